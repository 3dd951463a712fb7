// Background effects: a drop shadow or a glow painted behind an object's outline. The object asks
// its effect to draw each outline (rectangle, rounded rectangle, circle, ellipse, diamond,
// polygon, polyline or curve path) on the current canvas before it draws the outline itself.
// Both effects draw with a soft, wide pen (vxSoftStroke.h).
//
// Lengths are doc units, y grows upward.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "trevix/core/vxSoftStroke.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxFile;
class TcurvePath;

class TbgzEffect : public TObject {
public:
    static constexpr uint8_t streamVersion = 1;

    TbgzEffect() = default;
    ~TbgzEffect() override = default;

    // ---- virtual operations, in slot order
    virtual uint8_t classId() const = 0;
    // The stream form after the class id (which the owner's reader has taken).
    virtual void read(TvxFile& f);
    // The class id, a zero byte, the base field, then the subclass's fields.
    virtual void write(TvxFile& f) const;
    virtual void copyTo(TbgzEffect& other) const;
    virtual std::unique_ptr<TbgzEffect> clone() const = 0;
    virtual bool onlyWithFill() const { return false; }
    virtual bool hideInTree() const { return false; }
    virtual bool hideInCell() const { return false; }
    // Grows bounds by the area the effect paints for rect.
    virtual void addBounds(const TcoRect& rect, TcoRect& bounds) const = 0;
    virtual void drawRect(const TcoRect&) {}
    virtual void drawRoundRect(const TcoRect&, const TcornerRadii&) {}
    // Corners 4 and 5 of radius r, the others square.
    virtual void drawRectTopCorners(const TcoRect& rect, double r);
    virtual void drawCircle(const TcoRect&) {}
    virtual void drawEllipse(const TcoRect&) {}
    // The polygon of the four side midpoints.
    virtual void drawDiamond(const TcoRect& rect);
    virtual void drawPolygon(const TcoPointArray&) {}
    virtual void drawPolyline(const TcoPointArray&) {}
    virtual void drawCurvePath(const TcurvePath&) {}

    // ---- helpers
    void drawRoundRectXY(const TcoRect& rect, double rx, double ry);
    // The rectangle with its top-right corner cut off by the diagonal from (right, top - d) to
    // (right - d, top).
    void drawCutCornerRect(const TcoRect& rect, double d);
    // P, (P.x, bottom), (right, bottom), the corner (right, top) and the corner (left, top) each
    // rounded with r, (left, P.y).
    void drawTabOutline(const TcoRect& rect, const TcoP& p, double r);
    // The outline of upper with a band below it that reaches out to the right: from box's
    // bottom-right corner up to upper's bottom, left to upper's right, round upper's top
    // corners (radius r) and down upper's left side to box's bottom.
    void drawRectWithBand(const TcoRect& upper, const TcoRect& box, double r);

    // The object's stream form: the version byte, then write.
    static void writeEffect(TvxFile& f, const TbgzEffect& effect);
    // Reads the version byte and the class id and makes the effect; an unknown class id raises
    // "Unknown Class-ID".
    static std::unique_ptr<TbgzEffect> readEffect(TvxFile& f);

    uint8_t baseByte = 0;

protected:
    // Strokes contours with a soft pen on the current canvas; nothing without one.
    static void softStroke(const TcoPointMatrix& contours, const std::vector<bool>& closed, const TsoftPen& pen);
};

class TvxDropShadow : public TbgzEffect {
public:
    static constexpr uint8_t id = 0;
    static constexpr uint8_t flagOnlyWithFill = 0x02;
    static constexpr uint8_t flagHideInTree = 0x04;
    static constexpr uint8_t flagHideInCell = 0x08;
    // Direction codes of createDirection: "Drop Shadow RB" is 7, "Drop Shadow B" 3.
    static constexpr int32_t dropShadowRB = 7;
    static constexpr int32_t dropShadowB = 3;

    TvxDropShadow() = default;
    // The defaults with the offset of a direction code 0 to 7 (one millimetre along each axis).
    static std::unique_ptr<TvxDropShadow> createDirection(int32_t code);

    uint8_t classId() const override { return id; }
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    void copyTo(TbgzEffect& other) const override;
    std::unique_ptr<TbgzEffect> clone() const override;
    bool onlyWithFill() const override { return (flags & flagOnlyWithFill) != 0; }
    bool hideInTree() const override { return (flags & flagHideInTree) != 0; }
    bool hideInCell() const override { return (flags & flagHideInCell) != 0; }
    // The shadow rectangle of rect joins bounds.
    void addBounds(const TcoRect& rect, TcoRect& bounds) const override;
    void drawRect(const TcoRect& rect) override;
    void drawRoundRect(const TcoRect& rect, const TcornerRadii& radii) override;
    void drawCircle(const TcoRect& rect) override;
    void drawEllipse(const TcoRect& rect) override;
    void drawDiamond(const TcoRect& rect) override;
    void drawPolygon(const TcoPointArray& points) override;
    void drawPolyline(const TcoPointArray& points) override;
    void drawCurvePath(const TcurvePath& path) override;

    int32_t directionCode() const;
    // dx when it is larger in size than dy, else dy.
    double dominantOffset() const { return std::abs(dx) > std::abs(dy) ? dx : dy; }

    // The soft width, the pen width and the corner size of the shadow.
    double softWidth() const { return 2.0 * blur; }
    double penWidth() const;
    double cornerSize() const;
    // rect moved by (dx, -dy) and grown by the blur.
    TcoRect shadowRect(const TcoRect& rect) const;
    // Remembers rect; false when the offset exceeds its width or height (no shadow then).
    bool prepare(const TcoRect& rect);

    uint8_t flags = 0x0E;
    float dx = 150;
    float dy = 150;
    uint8_t byte1 = 1;
    float blur = 150;
    uint8_t byte2 = 0;
    Tcolor32 color = 0x64000000;
    TcoRect lastRect;
    uint8_t unstreamedByte = 0;

private:
    TsoftPen pen() const;
    void strokeShifted(TcoPointMatrix contours, const std::vector<bool>& closed) const;
};

class TvxGlow : public TbgzEffect {
public:
    static constexpr uint8_t id = 1;

    uint8_t classId() const override { return id; }
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    void copyTo(TbgzEffect& other) const override;
    std::unique_ptr<TbgzEffect> clone() const override;
    bool onlyWithFill() const override { return (flags & TvxDropShadow::flagOnlyWithFill) != 0; }
    bool hideInTree() const override { return (flags & TvxDropShadow::flagHideInTree) != 0; }
    bool hideInCell() const override { return (flags & TvxDropShadow::flagHideInCell) != 0; }
    // rect grown by the size.
    void addBounds(const TcoRect& rect, TcoRect& bounds) const override;
    void drawRect(const TcoRect& rect) override;
    void drawRoundRect(const TcoRect& rect, const TcornerRadii& radii) override;
    void drawCircle(const TcoRect& rect) override;
    void drawEllipse(const TcoRect& rect) override;
    void drawPolygon(const TcoPointArray& points) override;
    void drawCurvePath(const TcurvePath& path) override;

    uint8_t flags = 0x0C;
    uint8_t byte2 = 0;
    float size = 300;
    float softness = 0.5f;
    uint8_t byte3 = 0;
    Tcolor32 color = 0xFFFF0000;

private:
    TsoftPen pen() const;
};

}  // namespace trevix
