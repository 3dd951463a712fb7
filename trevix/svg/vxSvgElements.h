// The SVG elements that put pixels on the page: TDrawObjElement, the shapes drawn from vector
// paths (TShapeElement: their paths built, cached, measured and painted with fill, stroke and
// markers in paint order, through a layer when the group opacity needs one), the svg element
// with its viewBox, and the six basic shapes.
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/image32/svgPath.h"
#include "trevix/svg/vxSvgReader.h"

namespace trevix {

class TDrawObjElement : public TBaseElement {
public:
    using TBaseElement::TBaseElement;

    TdRect GetBounds(const TDrawData& dd) override;
    bool CanDraw() const override { return drawable; }
    bool DrawnByParent() const override { return !IsNonRendering() && drawable && conditionsHold; }
    virtual bool IsNonRendering() const { return false; }
    virtual TdRect GetLocalBounds(const TDrawData& dd);
    // The bounds in the element's user space, children included.
    virtual TdRect CalcBounds(const TDrawData& dd);
    virtual TdRect GetOwnBounds(const TDrawData& dd);
    // After the element's own transform and the matrix of dd.
    virtual TdRect GetBoundsInParent(const TDrawData& dd);
    virtual bool HasNoChildren() const { return childs_.empty(); }
    // x, y, width and height; mapped through dd's matrix unless untransformed.
    virtual TdRect GetRect(const TDrawData& dd, bool untransformed);

    bool drawable = true;  // false for display="none"
    // overflow: visible or auto; a new viewport (an inner svg, a used symbol) clips otherwise.
    bool overflowShown = false;
};

class TShapeElement : public TDrawObjElement {
public:
    TShapeElement(TBaseElement* parent, TSvgXmlEl* xmlEl);

    TdRect GetBounds(const TDrawData& dd) override;
    void Draw(TImage32& image, const TDrawData& dd) override;
    TdRect GetRect(const TDrawData& dd, bool untransformed) override;

    bool HasPaths() const { return !openPaths.empty() || !closedPaths.empty(); }
    virtual double GetPathLength();
    // Builds the paths unless the cached ones serve: mode 1 with the element's own transform
    // applied, 2 without it.
    virtual void GetPaths(const TDrawData& dd, uint8_t mode) {
        (void)dd;
        (void)mode;
    }
    // The cache test: true when the cached paths serve dd and mode; otherwise records the new key
    // (the caller then builds the paths).
    virtual bool PathsValid(const TDrawData& dd, uint8_t mode);
    virtual void BeforePathsCheck(const TDrawData&) {}
    virtual void AfterPathsCheck(const TDrawData&) {}
    // Paths that depend on the precision scale.
    virtual bool IsCurved() const { return false; }
    virtual void ClearPaths();
    virtual void ApplyOwnTransform();
    // The vertices at which markers stand and the direction (radians) at each, per path.
    virtual void GetMarkerPaths(const TDrawData& dd, TcoPointMatrix& points, std::vector<TcoArray>& angles);

    // The stroke width in user units and the factor of a non-scaling stroke.
    void GetStrokeWidths(const TDrawData& dd, double& width, double& factor);
    double GetPrecisionScale(const TDrawData& dd);
    double GetPathLengthRatio();
    void DrawFilled(TImage32& image, TDrawData& dd);
    void DrawMarkers(TImage32& image, TDrawData& dd);
    void DrawStroke(TImage32& image, TDrawData& dd, bool closed);

    TcoPointMatrix openPaths;
    TcoPointMatrix closedPaths;
    uint8_t cachedMode = 0;
    double cachedScale = 0;
    double cachedViewportWidth = 0;
    double cachedViewportHeight = 0;
    float cachedFontSize = 0;
    double authorPathLength = -1;
    double measuredPathLength = -1;
};

// The renderer of a paint server prepared for dd (a gradient takes dd's fill opacity); none when
// the element is no paint server or cannot paint.
TCustomRenderer* PreparePaintServer(TSvgReader& reader, TBaseElement* server, const TDrawData& dd);
// A paint server's renderer over the polygons at the paint's opacity.
void DrawServerPolygon(TSvgReader& reader, TImage32& image, const TPathsD& paths, TFillRule rule,
                       TCustomRenderer& renderer, float opacity);

class TSvgElement : public TDrawObjElement {
public:
    using TDrawObjElement::TDrawObjElement;

    bool CanDraw() const override;
    void Draw(TImage32& image, const TDrawData& dd) override;
    // The width and height for pictures: both attributes when set and neither a percentage,
    // else the viewBox's size, else 300 x 150.
    void GetSize(double& width, double& height) const;
    double Aspect() const;
    bool HasValidViewBox() const;
    // x, y from the attributes (0 when unset), width and height from them or else dd's viewport.
    TdRect GetViewportRect(const TDrawData& dd) const;

    TviewBoxAlign preserveAspect;
    TdRect viewboxWH{0, 0, -1, -1};  // x, y, width, height; width -1: not set
};

class TPathElement : public TShapeElement {
public:
    using TShapeElement::TShapeElement;
    bool IsCurved() const override { return true; }
    void GetPaths(const TDrawData& dd, uint8_t mode) override;
    void GetMarkerPaths(const TDrawData& dd, TcoPointMatrix& points, std::vector<TcoArray>& angles) override;

    TSvgPath svgPath;
};

class TPolyElement : public TShapeElement {
public:
    using TShapeElement::TShapeElement;
    bool IsPolygon() const;
    void GetPaths(const TDrawData& dd, uint8_t mode) override;
    TdRect GetRect(const TDrawData& dd, bool untransformed) override;
    void GetMarkerPaths(const TDrawData& dd, TcoPointMatrix& points, std::vector<TcoArray>& angles) override;
    // Reads the numbers two at a time up to the first pair that does not read whole.
    void ParsePoints(std::string_view text);

    TcoPointArray points;
};

class TLineElement : public TShapeElement {
public:
    using TShapeElement::TShapeElement;
    void GetPaths(const TDrawData& dd, uint8_t mode) override;
    TdRect GetRect(const TDrawData& dd, bool untransformed) override;
    void GetMarkerPaths(const TDrawData& dd, TcoPointMatrix& points, std::vector<TcoArray>& angles) override;

    TValuePoint pt1;
    TValuePoint pt2;
};

// A circle or an ellipse: a closed ellipse path about the centre.
class TEllipticElement : public TShapeElement {
public:
    using TShapeElement::TShapeElement;
    bool IsCurved() const override { return true; }
    TdRect GetRect(const TDrawData& dd, bool untransformed) override;

    TdRect ellipseRect;
    TValuePoint centre;

protected:
    // The path of the ellipse with radii r about the resolved centre.
    void AddEllipse(const TDrawData& dd, uint8_t mode, const TcoP& r);
};

class TCircleElement : public TEllipticElement {
public:
    using TEllipticElement::TEllipticElement;
    void GetPaths(const TDrawData& dd, uint8_t mode) override;

    TValue radius;
};

class TEllipseElement : public TEllipticElement {
public:
    using TEllipticElement::TEllipticElement;
    void GetPaths(const TDrawData& dd, uint8_t mode) override;

    TValuePoint radii;
};

class TRectElement : public TShapeElement {
public:
    TRectElement(TBaseElement* parent, TSvgXmlEl* xmlEl);
    bool IsCurved() const override;
    void GetPaths(const TDrawData& dd, uint8_t mode) override;
    void GetMarkerPaths(const TDrawData& dd, TcoPointMatrix& points, std::vector<TcoArray>& angles) override;

    TValuePoint radii;
};

}  // namespace trevix
