// The SVG filters of three looks that SVG has no plain attribute for: the lit 3D edge of a face,
// the drop shadow and the glow. The writer registers them while objects write themselves and
// writes each distinct filter once into the file's <defs>.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TfaceLighting;

class TsvgFilter {
public:
    virtual ~TsvgFilter() = default;
    virtual std::unique_ptr<TsvgFilter> clone() const = 0;
    // Copies the settings of a filter of the same class; nothing for another class.
    virtual void assign(const TsvgFilter& other) = 0;
    // Same class and settings (numbers within 1e-7).
    virtual bool equals(const TsvgFilter& other) const = 0;
    // Lengths from doc units to the output's: times scale. inDefs: the writer is writing its
    // definitions (the lengths are output lengths already for some filters).
    virtual void scaleToOutput(double scale, bool inDefs) = 0;
    // The whole <filter> element; its lines are joined by CR LF.
    virtual std::string writeSvg(const std::string& id) const = 0;

    // ---- texts the filters are built from
    static std::string number(double x);
    static std::string opening(const std::string& id, int32_t x, int32_t y, int32_t w, int32_t h);
    static std::string blur(double stdDeviation, const std::string& result);
    static std::string flood(Tcolor32 color, const std::string& result);
    static std::string numberAttr(const std::string& name, double x);
};

// A filter class Self: its copies, and its assignment and comparison from filters of its own
// class (Self::sameSettings compares the settings).
template <class Self>
class TsvgFilterOf : public TsvgFilter {
public:
    std::unique_ptr<TsvgFilter> clone() const override { return std::make_unique<Self>(self()); }
    void assign(const TsvgFilter& other) override {
        if (const auto* o = dynamic_cast<const Self*>(&other)) static_cast<Self&>(*this) = *o;
    }
    bool equals(const TsvgFilter& other) const override {
        const auto* o = dynamic_cast<const Self*>(&other);
        return o && self().sameSettings(*o);
    }

private:
    const Self& self() const { return static_cast<const Self&>(*this); }
};

// The edge light of a face: its blurred alpha as a relief, lit diffusely and specularly from the
// light source's side, kept to a band along the edges and laid over the face.
class TsvgLighting : public TsvgFilterOf<TsvgLighting> {
public:
    // From the lighting's depth and first light source over the face rectangle; edgeLevel is
    // the writer's "3D edges" choice (2 brighter, 3 brightest).
    void setup(const TfaceLighting& lighting, const TcoRect& rect, uint8_t edgeLevel);
    // A face whose light vector has no length (a flat rectangle) cannot be lit.
    bool canLight() const { return lightLength > 0; }

    bool sameSettings(const TsvgLighting& o) const;
    void scaleToOutput(double scale, bool inDefs) override;
    std::string writeSvg(const std::string& id) const override;

    float blurBase = 0;
    float constant = 1.0f;
    TcoP lightFrom;
    TcoP lightTo;
    double lightAngle = 0;
    double light[3] = {};
    double half[3] = {};
    double viewDotLight = 0;
    double lightLength = 0;
    double black[4] = {};
    double sourceColor[4] = {};
    double lightingColor[4] = {};
    int32_t specularExponent = 20;
    double specular[3] = {};
    double transferBase[3] = {};
    double slopes[3] = {};
    double intercepts[3] = {};
};

class TsvgDropShadow : public TsvgFilterOf<TsvgDropShadow> {
public:
    TsvgDropShadow() = default;
    TsvgDropShadow(float dx, float dy, float blur, Tcolor32 color) : dx(dx), dy(dy), blurSize(blur), color(color) {}
    bool sameSettings(const TsvgDropShadow& o) const;
    void scaleToOutput(double scale, bool inDefs) override;
    std::string writeSvg(const std::string& id) const override;

    float dx = 0;
    float dy = 0;
    float blurSize = 0;
    Tcolor32 color = 0;
};

class TsvgGlow : public TsvgFilterOf<TsvgGlow> {
public:
    TsvgGlow() = default;
    TsvgGlow(float radius, Tcolor32 color) : radius(radius), color(color) {}
    bool sameSettings(const TsvgGlow& o) const;
    void scaleToOutput(double scale, bool inDefs) override;
    std::string writeSvg(const std::string& id) const override;

    float radius = 0;
    Tcolor32 color = 0;
};

}  // namespace trevix
