// Marks drawn at a point: the arrow head at the end of an axis or a leader, the point symbol of
// a series and its range symbol (error whiskers or an ellipse), with the range code that tells a
// data source which error sides a range symbol asks for.
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/charts/vxChElement.h"

namespace trevix {

class TfaceStyle;

class TchArrow : public TchElement {
public:
    explicit TchArrow(TvxChart* owner = nullptr) : TchElement(owner) {}
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    void assign(const TchElement& src) override;
    // The head with its tip at tip, pointing at angle (clockwise from +x); nothing when hidden.
    void draw(TchDrawer& drawer, const TcoP& tip, double angle, const TpenStyle* pen) const;
    // The two barb points and, for a filled head, the back point.
    void headPoints(const TcoP& tip, double angle, TcoP& b1, TcoP& b2, TcoP& back) const;

    uint8_t spareFlag = 0;
    double baseLength = 375.0;
    double width = 187.5;
    double length = 0.0;
};

class TplotPntSym : public TchElement {
public:
    explicit TplotPntSym(TvxChart* owner = nullptr);
    ~TplotPntSym() override;
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    void assign(const TchElement& src) override;
    bool isSet() const { return kind != 0; }
    bool isFilled() const { return kind < 6 || kind > 8; }
    void drawAt(TchDrawer& drawer, const TcoP& centre, int32_t marker) const;
    void drawScaled(TchDrawer& drawer, const TcoP& centre, const TcoP& halfSize, double angle) const;

    uint8_t kind = 0;
    float halfWidth = 150.0f;
    float halfHeight = 150.0f;
    bool spareFlag = true;
    std::unique_ptr<TfaceStyle> face;
};

// The point a range symbol is drawn for.
struct TrangeSymbolPoint {
    double x = 0, y = 0;
    TcoRect errorBox;  // left x low, top y high, right x high, bottom y low
    Tcolor32 lowColor = 0, highColor = 0;
    uint8_t swapped = 0;
};

class TplotFuzSym : public TchElement {
public:
    explicit TplotFuzSym(TvxChart* owner = nullptr);
    ~TplotFuzSym() override;
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    void assign(const TchElement& src) override;
    void setKind(uint8_t k);
    void clear() { setKind(0); }
    bool hasRangeSymbol() const { return kind != 0; }
    bool hasWhiskers() const { return kind >= 1 && kind <= 3; }
    bool isBubble() const { return kind == 4; }
    int32_t rangeCode() const;
    void draw(TchDrawer& drawer, const TrangeSymbolPoint& p) const;
    TcoP pointMargins(bool xWanted, bool yWanted, bool swapped) const;

    // All sides shown.
    void clearSideMarks();
    // One side of a whisker alone: "x high only" hides the x low side, and so on.
    bool xHighOnly() const { return xLowHidden & 1; }
    bool xLowOnly() const { return xHighHidden & 1; }
    bool yHighOnly() const { return yLowHidden & 1; }
    bool yLowOnly() const { return yHighHidden & 1; }
    void setOnlySide(bool yAxis, bool high);

    uint8_t entryCount = 1;
    uint8_t column = 0;
    uint8_t kind = 0;
    uint8_t capFlag = 0;
    float capSize = 150.0f;
    std::unique_ptr<TfaceStyle> face;
    uint16_t xLowHidden = 0, xHighHidden = 0, yLowHidden = 0, yHighHidden = 0;
    // The plot and sub-plot that last handed out this symbol; neither stored nor copied.
    TObject* plot = nullptr;
    int32_t subPlotIndex = 0;
};

// The range code: bits 0-15 the column, 16/17 the x low/high side, 24/25 the y sides.
inline constexpr int32_t noRangeColumn = 0xFFFF;
inline constexpr int32_t emptyRangeCode = 0;
inline bool rangeCodeHasSides(int32_t c) { return (c & 0xFF0000) != 0 || uint32_t(c) > 0xFFFFFFu; }
inline int32_t xRangeCode(int32_t c) { return c & 0xFFFFFF; }
inline int32_t yRangeCode(int32_t c) { return int32_t(((uint32_t(c) >> 8) & 0xFF0000u) | (uint32_t(c) & 0xFFFFu)); }
inline bool sameRangeCode(int32_t a, int32_t b) { return a == b; }
// The error selector that asks a source for the sides a range code wants: a source leaves out
// the deviation of each side whose selector bit is set.
inline int32_t errorSelectorOf(int32_t c) {
    return int32_t((uint32_t(c) & 0xFFFFu) | (~uint32_t(c) & 0x03030000u));
}
inline bool wantsLowSide(int32_t c) { return c & 0x10000; }
inline bool wantsHighSide(int32_t c) { return c & 0x20000; }

}  // namespace trevix
