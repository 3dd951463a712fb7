// TpenStyle: the stroke description of objects, connectors, table borders, chart lines and dialogs:
// whether and how wide a line is, solid or in one of four bar patterns, what it paints (a colour or
// a whole fill), its ends and corners, and an optional edge pen that draws lines along both sides
// of the stroke. A pen streams inline in its owner's record, compares and copies itself, and offers
// the geometry helpers that objects draw and lay out strokes with.
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/canvas/penCodes.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TcurvePath;
class TusedFiles;
class TvxCanvas;
class TvxFile;

// The outline of the edge lines of a stroke.
struct TpenEdgeOutline {
    TcoPointArray left;  // the left side line, in the direction of the stroke
    TcoPointArray right;  // the right side line
    TcoPointArray caps;  // the outline around the ends
    TcoP leftFirst, leftLast, rightFirst, rightLast;
    uint8_t closed = 0;
};

// Line-end options of rounded polylines.
struct TlineEndTrim {
    double radius = 0;
    double second = 0;  // taken over from the source
    uint8_t atStart = 0;
    uint8_t atEnd = 0;
    double trimLength = 0;
    double plainLength = 0;
    uint8_t style = 0;
};

// Copies the radius and the second value of the source and clears the rest.
void initLineEndTrim(const TlineEndTrim& source, TlineEndTrim& record);
// The end point p of a polyline pulled back toward next (next2 the point after it) so that it
// keeps its distance from the rounded corner at next.
void trimLineEnd(const TcoP& p, const TcoP& next, const TcoP& next2, TcoP& q, double trimLength, double plainLength,
                 double radius);

class TpenStyle : public TObject {
public:
    // Kinds a style dialog may offer, one bit per kind.
    static constexpr uint8_t optionsSolid = 2;
    static constexpr uint8_t optionsNoneSolid = 3;
    static constexpr uint8_t optionsBars = 120;
    static constexpr uint8_t optionsSolidBars = 122;
    static constexpr uint8_t allEditOptions = 123;
    // What a style dialog offers for a pen that draws a line alone: a line of no pen would vanish.
    static constexpr uint8_t lineEditOptions = optionsSolidBars;
    static constexpr uint8_t defaultEdgeFlags = 15;

    // Edge flag bits.
    static constexpr uint8_t edgeLeft = 1;
    static constexpr uint8_t edgeRight = 2;
    static constexpr uint8_t edgeStart = 4;
    static constexpr uint8_t edgeEnd = 8;

    TpenStyle() = default;
    ~TpenStyle() override;
    TpenStyle(const TpenStyle&) = delete;
    TpenStyle& operator=(const TpenStyle&) = delete;
    static std::unique_ptr<TpenStyle> create() { return std::make_unique<TpenStyle>(); }
    static std::unique_ptr<TpenStyle> createNone();
    static std::unique_ptr<TpenStyle> createColorWidth(Tcolor32 c, double w);

    std::unique_ptr<TpenStyle> clone() const;
    // A clone without edge pen whose width is the core width.
    std::unique_ptr<TpenStyle> corePen() const;
    std::unique_ptr<TpenStyle> copyWithInnerWidth() const;
    // A clone of the edge pen at this pen's full width; nullptr without an edge pen.
    std::unique_ptr<TpenStyle> edgePen() const;
    std::unique_ptr<TpenStyle> colorlessCopy() const;
    std::unique_ptr<TpenStyle> edgePaintedCopy() const;

    // ---- stream and copy
    void read(TvxFile& f);
    void write(TvxFile& f);
    void assignTo(TpenStyle& other) const;
    void assignFrom(const TpenStyle* source);
    bool equals(const TpenStyle* other) const;
    void copyPaintFrom(const TpenStyle& other);
    bool paintEquals(const TpenStyle& other) const;
    void copyEdgeFrom(const TpenStyle& other);
    bool edgeEquals(const TpenStyle& other) const;
    void collectUsedFiles(TusedFiles& collector) const;

    // ---- kind, colour and width
    void setNone();
    void setColor(Tcolor32 c);
    void setWidth(double w);
    void setColorWidth(Tcolor32 c, double w);
    void setColorWidthOrNone(Tcolor32 c, double w);
    void setBarsShort(Tcolor32 c, double w);
    void setBarsLong(Tcolor32 c, double w);
    void setBarsLongShort(Tcolor32 c, double w);
    void setBarsLongShortShort(Tcolor32 c, double w);
    // Kind, width and pattern factor only.
    void setBarsKind(TpenKind k, double w);
    void setKindColorWidth(uint8_t kind, Tcolor32 c, double w);
    void setMarkPen(double w);
    void setRgbKeepAlpha(Tcolor32 c) { color = withAlphaOf(color, c); }
    void setAlpha(uint8_t a);
    void setEdgeMode(uint8_t m);
    void scaleBy(double f);
    void setJoinForRadius(double r) { join = r != 0 ? pjRound : pjMiter; }

    // ---- fill of the pen
    void ensureFill();
    void syncPaintFromFill();
    void dropFill();
    void setTwoColorGradient(int32_t direction, Tcolor32 c1, Tcolor32 c2);
    void setGradientStops(int32_t direction, const TgradientStops& stops);
    bool fillIsSolid() const { return fill && fill->kind == fkColor; }
    bool fillIsTexture() const { return fill && fill->kind == fkTexture; }
    bool fillIsLinearGradient() const { return fill && fill->isLinear(); }
    TLinearGradient* linearGradient() const { return fill ? fill->linearGradient() : nullptr; }
    // The linear gradient when it follows the stroke's direction.
    TLinearGradient* directedGradient() const;
    void copyGradientDirection(const TpenStyle& other);
    bool hasGradientInEditor() const;
    void setFillBounds(const TcoRect& rect, uint8_t anchoring, bool scaled);
    void setFillBounds(const TcoRect& rect) { setFillBounds(rect, 0, false); }
    void setFillBoundsScaled(const TcoRect& rect) { setFillBounds(rect, 0, true); }
    void setFillBounds(const TcoRect& rect, uint8_t anchoring) { setFillBounds(rect, anchoring, true); }
    void setFillBoundsIfRelative(const TcoRect& rect, bool scaled);
    void setFillAnchoring(uint8_t a);
    void setFillPlacement(double length, const TcoRect& rect);
    // With a fill: the path's stroke bounds for the pen width as the relative placement.
    void setFillBoundsFromPath(const TcurvePath& path);
    void normalizeGradient();

    // ---- edge pen
    void ensureEdgePen();
    void setEdgePen(Tcolor32 c, double w);
    void removeEdgePen();
    void dropDeadEdgePen();
    bool hasEdgePen() const { return edgeFlags != 0 && outlinePen && outlinePen->kind != pkNone; }
    void setEdgeStartFlag(bool on);
    void setEdgeEndFlagBit(bool on);
    void setEdgeEndFlag(int32_t which, bool on);
    bool edgeFlagOf(int32_t end) const;
    // The arrow record's integer: start arrow in its low byte, end arrow in the second, a
    // both-ends marker in the third.
    void edgeStartFromArrows(int32_t arrows);
    void edgeEndFromArrows(int32_t arrows);
    void edgeFlagsFromArrows(int32_t arrows);
    double edgeWidth() const { return hasEdgePen() ? outlinePen->width : 0; }
    void setCoreWidthRaw(double w);
    void setCoreWidth(double w);
    void setCoreColorWidth(Tcolor32 c, double w);
    void takeEdgePaint();
    bool paintEqualsEdge() const;
    // 0 no edge pen, 1 with an edge pen and a plain kind, 2 with a patterned kind.
    uint8_t edgeKind() const;
    TpenStyle* partPen(bool edgePart);

    // ---- queries
    double coreWidth() const;
    double innerWidth() const;
    double effectiveWidth() const { return widthScaled ? width * widthScale : width; }
    double effectiveWidthRatio() const;
    bool isInvisible() const;
    bool isVisible() const { return !isInvisible(); }
    uint8_t alpha() const;
    double alphaF() const { return alpha() / 255.0; }
    bool needsBlending() const;
    bool isPatterned() const { return kind > pkSolid; }
    double patternedWidth() const { return isPatterned() ? width : 0; }
    bool isPlainOpaque() const { return kind == pkSolid && !needsBlending(); }
    // Plain and opaque, and at least 3 device pixels wide on the canvas.
    bool isWideOpaque(const TvxCanvas& canvas) const;
    bool isPureColor() const { return kind == pkSolid && paint == 0 && !hasEdgePen(); }
    bool isPureColorOf(Tcolor32 c) const { return isPureColor() && color == c; }
    bool isColorPen() const { return kind != pkNone && paint == 0; }
    bool isColorPenOf(Tcolor32 c) const { return isColorPen() && color == c; }
    bool paintMatchesFill(const TfillStyle& f) const;
    bool paintsFill() const { return paint == 1; }
    bool hasFill() const;
    Tcolor32 mainColor() const;
    Tcolor32 mainColorOpaque() const { return opaque(mainColor()); }
    Tcolor32 firstColor() const;
    Tcolor32 lastColor() const;
    TColor colorAsTColor() const { return argbToColor(color); }
    uint32_t colorAsGdi() const { return swapRedBlue(color) & 0xFFFFFF; }
    // Miter joins only: the miter ratio at a corner angle, true when it fits the limit.
    bool miterFits(double angle, double& ratio) const;
    double miterExtension() const;

    // ---- width scale
    void setWidthScale(double f);
    void bakeWidthScale();
    void copyScaleToEdgePen();
    // The outward shift that keeps a scaled stroke's outer border in place; false when none.
    bool scaleShift(double& d) const;
    void adjustRectForScale(const TcoRect& frame, const TcoRect& x, TcoRect& y) const;
    void adjustRadiiForScale(const TcoRect& frame, const TcoP& centre, double rx, double ry, double& rxOut,
                             double& ryOut) const;
    // result is the input array itself when no point moved.
    const TcoPointArray& adjustPointsForScale(const TcoRect& frame, const TcoPointArray& points,
                                              TcoPointArray& storage) const;
    const TcoPointArray& adjustBezierForScale(const TcoRect& frame, const TcoPointArray& points,
                                              TcoPointArray& storage) const;
    void prepareForExport();

    // ---- outlines
    void edgeOutline(const TcoPointArray& points, bool noCaps, TpenEdgeOutline& out) const;
    void edgeOutlineOfSegment(const TcoP& p1, const TcoP& p2, TpenEdgeOutline& out) const;
    // The outer outline of the stroke along a closed path.
    void closedStrokeOutline(const TcurvePath& path, bool noCaps, TcoPointArray& out) const;
    void shortenForEdgeCaps(TcoPointArray& points) const;

    uint8_t streamFlags = 0;
    TpenKind kind = pkNone;
    double width = 0;
    float patternFactor = 1.0f;
    uint8_t widthScaled = 0;
    float widthScale = 1.0f;
    uint8_t paint = 0;  // 0 the colour, 1 the fill
    Tcolor32 color = 0;
    uint8_t blendMode = pbmPaint;  // a TpenBlendMode
    uint8_t edgeMode = 0;
    uint8_t profileKind = ppNone;  // a TpenProfile
    float profileLength = 0;
    std::unique_ptr<TfillStyle> fill;
    uint8_t cap = pcFlat;  // a TpenCap
    uint8_t join = pjRound;  // a TpenJoin
    float miterLimit = 4.0f;
    uint8_t edgeFlags = 0;
    uint8_t edgeActive = 0;
    std::unique_ptr<TpenStyle> outlinePen;
    uint8_t edgeOnly = 0;
    uint8_t edgeOnlyArg = 0;

private:
    void readRecord(TvxFile& f, int32_t depth);
    void setBars(TpenKind k, float factor, double w);
    void edgeBands(const TcoRect& frame, double bands[4][2]) const;
};

}  // namespace trevix
