// The base of every chart part that is neither a plot nor an axis, the margins, and the text
// element on which every drawn label of a chart is built, with the 2D geometry labels need.
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxFile;
class TvxChart;
class TchDrawer;
class TfillStyle;
class TpenStyle;
class TvxFont;

class TchElement : public TObject {
public:
    explicit TchElement(TvxChart* owner = nullptr) : owner(owner) {}

    // ---- virtual operations, in slot order
    virtual void read(TvxFile& f) { (void)f; }
    virtual void write(TvxFile& f) const { (void)f; }
    // Copies the fields of the levels the source shares with this element.
    virtual void assign(const TchElement& src) { visible = src.visible; }
    virtual void changed(TObject* sender);

    TvxChart* owner = nullptr;
    bool visible = false;
};

class TchMargins : public TchElement {
public:
    using TchElement::TchElement;
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    void assign(const TchElement& src) override;

    // 0 left, 1 top, 2 right, 3 bottom.
    double margin(int32_t index) const;
    // Announces a change only when the value differs (any NaN counts as different).
    void setMargin(int32_t index, double value);
    double left() const { return margins.left; }
    double top() const { return margins.top; }
    double right() const { return margins.right; }
    double bottom() const { return margins.bottom; }
    void setLeft(double v) { setMargin(0, v); }
    void setTop(double v) { setMargin(1, v); }
    void setRight(double v) { setMargin(2, v); }
    void setBottom(double v) { setMargin(3, v); }
    // The rectangle grown by the margins, y up.
    TcoRect inflateRect(const TcoRect& r) const;

    TcoRect margins{0, 0, 0, 0, true};
};

class TchLblMargins : public TchMargins {
public:
    using TchMargins::TchMargins;
};

class TchTextElement : public TchElement {
public:
    explicit TchTextElement(TvxChart* owner = nullptr);
    ~TchTextElement() override;
    void assign(const TchElement& src) override;

    // ---- virtual operations added, in slot order
    virtual const TpenStyle* linkPen() const { return nullptr; }
    virtual void drawLink(TchDrawer& drawer, const TcoP& anchor, const TcoP& linkEnd);
    virtual double angle() const { return 0; }
    virtual const TpenStyle* framePen() const { return nullptr; }
    virtual const TfillStyle* labelFill() const { return nullptr; }
    virtual void applyFont(TchDrawer& drawer);
    virtual const TvxFont* labelFont() const { return nullptr; }

    bool hasFrameOrFill() const;
    // Centred on the origin; with a frame or fill, grown by margins of 0.2 h across and 0.1 h up.
    TcoRect labelRect(TchDrawer& drawer, const TcoP& textSize);
    TcoPointArray labelPolygon(TchDrawer& drawer, const TcoP& textSize);
    // The axis-parallel size of the rotated label.
    TcoP labelSize(TchDrawer& drawer, const TUnicodeCharArray& text);
    // One label at centre for the anchor; lastOutline carries the outline of the label drawn
    // before it in the same series.
    void drawLabel(TchDrawer& drawer, const TcoP& anchor, Tcolor32 backColor, TcoPointArray& lastOutline,
                   const TUnicodeCharArray& text, const TcoP& centre);

    uint8_t shape = 0;  // 0-3 a rectangle, others no outline
    double calloutAngle = 0;
    uint8_t spareFlag = 0;
    uint8_t overlapPolicy = 0;  // 1: hide a label that overlaps the one before
    uint8_t linkKind = 0;  // 1: straight leader line
    std::unique_ptr<TchLblMargins> margins;
};

TcoP rotatePoint(const TcoP& p, double angle);
int32_t orientationSign(const TcoP& p, const TcoP& a, const TcoP& b);
bool inClosedRange(double x, double a, double b);
bool pointInCoRect(const TcoP& p, const TcoRect& r);
bool pointInPolygon(const TcoP& p, const TcoPointArray& polygon);
bool segmentsIntersect(const TcoP& a1, const TcoP& a2, const TcoP& b1, const TcoP& b2);
bool polygonsOverlap(const TcoPointArray& a, const TcoPointArray& b);
TcoPointArray makeCallout(const TcoPointArray& polygon, const TcoP& centre, const TcoP& anchor, double angle);

// Colour of the text on a coloured background: the font colour when its brightness differs from
// the background's by 128 or more, else black on a light and white on a dark background.
Tcolor32 pickContrastColor32(Tcolor32 back, Tcolor32 font, Tcolor32 light, Tcolor32 dark);

void readDoublePair(TvxFile& f, double v[2]);
void writeDoublePair(TvxFile& f, const double v[2]);
void readDoubleQuad(TvxFile& f, double v[4]);
void writeDoubleQuad(TvxFile& f, const double v[4]);
void readDoubleSextet(TvxFile& f, double v[6]);
void writeDoubleSextet(TvxFile& f, const double v[6]);
void copyHorizontalSpan(double dest[4], const double source[4]);
void colorToRgbaSingles(Tcolor32 c, float out[4]);

}  // namespace trevix
