// Paint servers and markers: linear and radial gradients with their stops, patterns (one tile
// rendered into an image that the image renderer repeats) and markers drawn at a shape's
// vertices. Gradients and patterns take what they do not set themselves from the elements their
// href chain names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "trevix/image32/img32Gradient.h"
#include "trevix/svg/vxSvgElements.h"

namespace trevix {

inline constexpr uint32_t hashObjectBoundingBox = GetHash("objectBoundingBox");
inline constexpr uint32_t hashUserSpaceOnUse = GetHash("userSpaceOnUse");

class TFillElement : public TBaseElement {
public:
    using TBaseElement::TBaseElement;
    bool ResolvesStyleAtLoad() const override { return true; }
    void LoadAttributes() override;
    // Whether the server needs the painted element's box.
    virtual bool UsesBoundingBox() { return false; }
    // Follows the href chain once (at most 9 links) and settles the defaults.
    void ResolveHrefs();
    virtual bool InheritFrom(TFillElement& other);
    virtual bool SameFamily(const TFillElement& other) const = 0;

    std::string href;
    uint32_t units = 0;
    bool hrefsResolved = false;
    bool transformGiven = false;
};

struct TgradStop {
    float offset = 0;
    Tcolor32 colour = clInvalid;
    float opacity = floatUnset;
};

class TGradientElement : public TFillElement {
public:
    using TFillElement::TFillElement;
    bool LoadContent() override;
    bool UsesBoundingBox() override;
    bool InheritFrom(TFillElement& other) override;
    bool SameFamily(const TFillElement& other) const override;
    Tcolor32 GetStopColor(size_t index) const;
    void AddColorStops(TCustomGradientRenderer& renderer) const;
    // Takes the paint's opacity and resolves the references; with stops, the kind's geometry
    // then sets the renderer up. False when there is nothing to paint.
    bool PrepareRenderer(TCustomGradientRenderer& renderer, const TDrawData& dd);

    std::vector<TgradStop> stops;
    uint8_t spreadMethod = 0;  // 0 pad, 1 reflect, 2 repeat
    float paintOpacity = 1;

protected:
    // The reference rectangle of the units, the drawing state with its viewport set to it, and
    // the matrix from gradient space to the device (the transform, the box, the drawing's).
    TdRect ReferenceRect(TDrawData& dd) const;
    TdMatrix GradientMatrix(const TDrawData& dd) const;
    // The renderer set up for the gradient's geometry, dd with its viewport set to the reference
    // rectangle r.
    virtual bool PrepareGeometry(TCustomGradientRenderer& renderer, TDrawData& dd, const TdRect& r) = 0;
    // Gives the renderer the inverse of m scaled down by s so that extent spans at least 300 of
    // its whole units (s is 1 for a larger extent); false when m has no inverse.
    bool SetUnitMatrix(TCustomGradientRenderer& renderer, TdMatrix m, double extent, double& s) const;
};

class TRadGradElement : public TGradientElement {
public:
    using TGradientElement::TGradientElement;
    bool InheritFrom(TFillElement& other) override;

    TValuePoint radius;
    TValuePoint focal;
    TValuePoint centre;

protected:
    bool PrepareGeometry(TCustomGradientRenderer& renderer, TDrawData& dd, const TdRect& r) override;
};

class TLinGradElement : public TGradientElement {
public:
    using TGradientElement::TGradientElement;
    bool InheritFrom(TFillElement& other) override;

    TValuePoint startPt;
    TValuePoint endPt;

protected:
    bool PrepareGeometry(TCustomGradientRenderer& renderer, TDrawData& dd, const TdRect& r) override;
};

class TGradStopElement : public TBaseElement {
public:
    using TBaseElement::TBaseElement;
    bool ResolvesStyleAtLoad() const override { return true; }
    bool InheritDrawData(const TBaseElement& other) override;

    float offset = 0;
};

class TPatternElement : public TFillElement {
public:
    using TFillElement::TFillElement;
    bool UsesBoundingBox() override;
    bool InheritFrom(TFillElement& other) override;
    bool SameFamily(const TFillElement& other) const override;
    bool PrepareRenderer(TImageRenderer& renderer, const TDrawData& dd);

    TImageRenderer tileRenderer;
    // What the tile in tileRenderer was drawn for.
    struct TtileKey {
        int32_t width = 0, height = 0;
        TdMatrix content;
        double viewportWidth = 0, viewportHeight = 0;
        TdRect box;
        Tcolor32 currentColor = 0;
        double fontSize = 0;
        bool operator==(const TtileKey& o) const {
            auto same = [](const TdRect& a, const TdRect& b) {
                return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
            };
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    if (content.m[i][j] != o.content.m[i][j]) return false;
            return width == o.width && height == o.height && viewportWidth == o.viewportWidth &&
                viewportHeight == o.viewportHeight && same(box, o.box) && currentColor == o.currentColor &&
                fontSize == o.fontSize;
        }
    };
    std::optional<TtileKey> tileKey;
    TdRect viewBox{0, 0, -1, -1};  // x, y, width, height
    TviewBoxAlign aspect;
    uint32_t contentUnits = 0;
    // The element whose children form the tile: this one or the first of its href chain with any.
    TBaseElement* contentOwner = this;
};

class TMarkerElement : public TShapeElement {
public:
    using TShapeElement::TShapeElement;
    bool ResolvesStyleAtLoad() const override { return true; }
    void Draw(TImage32& image, const TDrawData& dd) override;
    bool CanDraw() const override;
    bool IsNonRendering() const override { return true; }
    void SetPosition(const TcoP& point, double angle);
    bool SetMidPositions(const TcoPointMatrix& points, const std::vector<TcoArray>& angles, size_t pathIndex);

    TcoPointArray positions;
    TcoArray angles;
    double strokeWidth = 1;
    TValue refX;
    TValue refY;
    uint8_t orientMode = 0;  // 0 a fixed angle, 1 auto, 2 auto-start-reverse
    double orientAngle = 0;  // radians
    TdRect viewBox{0, 0, -1, -1};
    TviewBoxAlign aspect;
    bool drawing = false;
};

}  // namespace trevix
