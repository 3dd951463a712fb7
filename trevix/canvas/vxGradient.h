// Gradient fills: colour stops spread along a vector (TLinearGradient) or outward from a focus to a
// circle (TradialGradient), with a spread method beyond them, an optional transform (an operation
// list applied in box units) and a reference rectangle that ties the gradient to the painted
// object. The geometry is in fractions of the reference rectangle (box units) unless absoluteCoords
// says it is in lengths; normalize brings every gradient into box units with as simple a transform
// as it can.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class T2AT;
class T2atOp;
class TLcsOps;
class TvxFile;

// One colour stop, 16 bytes as stored: the padding is written as held (zero) and ignored on read.
struct TgradientStop {
    double offset = 0;  // 0 to 1
    Tcolor32 color = 0;
    uint32_t padding = 0;
};
static_assert(sizeof(TgradientStop) == 16);
using TgradientStops = std::vector<TgradientStop>;

// Spread methods.
inline constexpr uint8_t spreadPad = 0;
inline constexpr uint8_t spreadReflect = 1;
inline constexpr uint8_t spreadRepeat = 2;

class TbaseGradient : public TObject {
public:
    TbaseGradient();
    ~TbaseGradient() override;
    TbaseGradient(const TbaseGradient&) = delete;
    TbaseGradient& operator=(const TbaseGradient&) = delete;

    // A new gradient of the same class with this one's fields.
    virtual std::unique_ptr<TbaseGradient> clone() const = 0;

    // ---- virtual operations, in slot order
    virtual void read(TvxFile& f);
    // Writes units 0 and leaves the gradient with units 0: stored gradients are in box units.
    virtual void write(TvxFile& f);
    virtual void assignTo(TbaseGradient& other) const;
    virtual bool equals(const TbaseGradient* other) const;
    // A gradient with a transform equals no gradient, not even its own copy.
    virtual bool equalsBase(const TbaseGradient& other, bool withUnits) const;
    virtual void normalize();
    virtual void snapToAxis() {}
    // The colour that covers the largest share of the vector.
    virtual Tcolor32 dominantColor() const;
    virtual bool equalsGeometry(const TbaseGradient&) const { return true; }
    // Copies the geometry and the auto-direction flag.
    virtual void assignGeometry(TbaseGradient& other) const { other.autoDirection = autoDirection; }
    virtual void fitToBox() {}
    // The geometry's coordinates as fractions of the reference rectangle.
    virtual void unitCoords(std::vector<double>&) const {}
    virtual void setUnitCoords(const std::vector<double>&) {}
    virtual void setAutoDirection(bool on) { autoDirection = on ? 1 : 0; }
    virtual void orientAlong(const TcoP&, const TcoP&) {}
    virtual TcoP centre() const { return TcoP{}; }
    virtual void moveBy(double, double) {}
    virtual void scaleBy(double, double) {}
    virtual void transformBy(const T2AT&) {}
    // The geometry's defining points mapped through at.
    virtual void transformPoints(TcoPointArray&, const T2AT&) const {}
    // Folds the transform into the geometry as far as it goes (see the implementation).
    virtual void bakeTransform();

    void assignFrom(const TbaseGradient* source);

    // ---- stops
    Tcolor32 firstColor() const { return stops.empty() ? 0 : stops.front().color; }
    Tcolor32 lastColor() const { return stops.empty() ? 0 : stops.back().color; }
    bool hasTranslucentStop() const;
    bool isTwoStopFull() const;
    bool isThreeStopFull() const;
    void setStop(int32_t index, Tcolor32 color, double offset);
    void insertFirstStop(Tcolor32 color, double offset);
    void appendStop(Tcolor32 color, double offset);
    void moveStop(int32_t index, double value, bool push);
    void setStopRgb(int32_t index, Tcolor32 c);
    void setStopAlpha(int32_t index, uint8_t a);
    void makeStopsOpaque();
    void setStopCount(int32_t count);
    void reverseStops();
    void completeStops();
    void setStops(const TgradientStops& s) { stops = s; }

    // ---- transform
    TLcsOps& ensureOps();
    int32_t opCount() const;
    bool hasOps() const { return ops != nullptr; }
    bool isSinglePositiveScale() const;
    void addOpFirst(std::unique_ptr<T2atOp> op);
    void addOpLast(std::unique_ptr<T2atOp> op);
    void dropIneffectiveOps();
    void dropLastOp();
    // Applies the operations to at, those centred on their owner about centre().
    void buildTransform(T2AT& at) const;
    void opsMatrix(TM33& m) const;
    // The rectangle's corners (top-left, top-right, bottom-right, bottom-left) through the
    // inverse of the transform; the plain corners without one.
    void mappedCorners(const TcoRect& rect, TcoP corners[4]) const;
    // Replaces the operations by the rotation or reflection, and stretch or scale, of a matrix's
    // linear part, all about the gradient's centre.
    void decomposeInto(const TM33& m);
    // Appends a stretch or a scale operation about the gradient's centre.
    void addScaleOrStretch(bool stretch, double sx, double sy);

    void copyAutoDirection(TbaseGradient& to) const { to.autoDirection = autoDirection; }

    // ---- SVG (through the system object's SVG writer; empty texts without one)
    std::string stopsSvg() const;
    std::string spreadSvg(bool force) const;
    std::string transformSvg();
    void prepareForExport(bool makeAbsolute);

    // Brings the gradient to units 0 without absolute coordinates (see the implementation).
    void convertUnits();

    // Stream flag bits.
    static constexpr uint8_t sfOps = 1;
    static constexpr uint8_t sfLegacy = 2;
    static constexpr uint8_t sfAutoDirection = 4;

    uint8_t streamFlags = 0;
    // How refRect is tied: 0 it follows the painted object, 1 fixed in world coordinates, 3 SVG
    // user space with y downward; 2 and 4 are steps of the unit conversion.
    uint8_t units = 0;
    double placementLength = 0;  // for units 3: the height that turns y downward into y upward
    TcoRect refRect;
    std::unique_ptr<TLcsOps> ops;
    uint8_t opacity = 255;
    TgradientStops stops;
    uint8_t legacyByte = 0;
    uint8_t spread = spreadPad;
    uint8_t absoluteCoords = 0;
    uint8_t autoDirection = 0;
    uint8_t inEditor = 0;

protected:
    virtual void readGeometry(TvxFile& f) = 0;
    virtual void writeGeometry(TvxFile& f) const = 0;
};

class TLinearGradient : public TbaseGradient {
public:
    TLinearGradient() = default;
    std::unique_ptr<TbaseGradient> clone() const override;

    void snapToAxis() override;
    bool equalsGeometry(const TbaseGradient& other) const override;
    void assignGeometry(TbaseGradient& other) const override;
    void fitToBox() override;
    void unitCoords(std::vector<double>& values) const override;
    void setUnitCoords(const std::vector<double>& values) override;
    // On: the vector (0.4, 0.5)-(0.6, 0.5).
    void setAutoDirection(bool on) override;
    // Turns the vector to run along the line p-q (only with auto direction, outside the editor).
    void orientAlong(const TcoP& p, const TcoP& q) override;
    TcoP centre() const override { return TcoP{(x1 + x2) / 2, (y1 + y2) / 2}; }
    void moveBy(double dx, double dy) override;
    void scaleBy(double sx, double sy) override;
    void transformBy(const T2AT& at) override;
    void transformPoints(TcoPointArray& points, const T2AT& at) const override;
    void bakeTransform() override;

    TcoP start() const { return TcoP{x1, y1}; }
    TcoP end() const { return TcoP{x2, y2}; }
    void setStart(const TcoP& p) { x1 = p.x, y1 = p.y; }
    void setEnd(const TcoP& p) { x2 = p.x, y2 = p.y; }
    double length() const;
    // The start and the direction of the vector (0 to 2 pi).
    void startAndAngle(TcoP& point, double& angle) const;

    // 0 horizontal, 1 vertical, 2 diagonal, 3 anti-diagonal, 4 auto direction; then the stops.
    void setDirection(int32_t direction, const TgradientStops& s);
    void setHorizontal(double a, double b);
    void setVertical(double a, double b);

    bool isHorizontal() const { return y1 == y2; }
    bool isVertical() const { return x1 == x2; }
    bool isDiagonal() const { return x1 != x2 && y1 != y2; }
    bool isHorizontalInBox() const;
    bool isVerticalInBox() const;
    // The same without transform operations.
    bool isPureHorizontalInBox() const { return !hasOps() && isHorizontalInBox(); }
    bool isPureVerticalInBox() const { return !hasOps() && isVerticalInBox(); }
    bool isDiagonalDown() const { return x1 == 0 && y1 == 0 && x2 == 1 && y2 == 1; }
    bool isAntiDiagonal() const { return x1 == 1 && y1 == 0 && x2 == 0 && y2 == 1; }
    bool matchesHorizontalPreset() const;
    bool matchesVerticalPreset() const;
    bool matchesDiagonalPreset() const;
    bool matchesAntiDiagonalPreset() const;

    // The stops over 0..1 in n pixels, and the ramp along the box axis with the spread applied.
    Tcolor32Array colourRamp(int32_t n) const;
    Tcolor32Array axisRamp(int32_t n) const;

    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;

protected:
    void readGeometry(TvxFile& f) override;
    void writeGeometry(TvxFile& f) const override;

private:
    bool meetsBox(const TcoRect& box) const;
    bool presetBase() const;
};

class TradialGradient : public TbaseGradient {
public:
    TradialGradient() = default;
    std::unique_ptr<TbaseGradient> clone() const override;

    void snapToAxis() override;
    bool equalsGeometry(const TbaseGradient& other) const override;
    void assignGeometry(TbaseGradient& other) const override;
    void unitCoords(std::vector<double>& values) const override;
    void setUnitCoords(const std::vector<double>& values) override;
    TcoP centre() const override { return TcoP{cx, cy}; }
    void moveBy(double dx, double dy) override;
    void scaleBy(double sx, double sy) override;
    void transformBy(const T2AT& at) override;
    void transformPoints(TcoPointArray& points, const T2AT& at) const override;

    // r at least 1e-6; a focus outside the circle goes onto it.
    void setGeometry(double cx, double cy, double r, double fx, double fy);
    TcoP focus() const { return TcoP{fx, fy}; }
    void setCentreKeepOffset(const TcoP& p);
    void setFocus(const TcoP& p) { setGeometry(cx, cy, r, p.x, p.y); }
    void setRadius(double radius) { setGeometry(cx, cy, radius, fx, fy); }
    void setRadiusTo(const TcoP& p);
    void setDefaultGeometry() { cx = cy = r = fx = fy = 0.5; }
    bool focusAtCentre() const { return fx == cx && fy == cy; }
    bool isDefaultGeometry() const { return cx == 0.5 && cy == 0.5 && r == 0.5 && fx == 0.5 && fy == 0.5; }
    // The focus handle of the gradient dialog.
    TcoP focusHandle() const;
    bool matchesTwoStopPreset() const;
    bool matchesThreeStopPreset() const;

    // n × n pixels, row 0 first.
    Tcolor32Array radialPixels(int32_t n) const;

    double cx = 0.5, cy = 0.5, r = 0.5, fx = 0.5, fy = 0.5;

protected:
    void readGeometry(TvxFile& f) override;
    void writeGeometry(TvxFile& f) const override;
};

}  // namespace trevix
