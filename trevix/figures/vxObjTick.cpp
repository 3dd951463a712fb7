#include "trevix/figures/vxObjTick.h"

#include <algorithm>
#include <cmath>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/canvas/vxWriterServices.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/figures/vxOwnerText.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/vx2obj.h"
#include "trevix/text/vxCatt.h"

namespace trevix {

namespace {

constexpr uint8_t tickFlagNoBackground = 0x08;
constexpr uint8_t tickFlagWhite = 0x10;
constexpr uint8_t tickFlagBlack = 0x20;
constexpr double tickSizeTolerance = 1e-7;

}  // namespace

TobjTick::TobjTick(TObject* owner) : owner(owner) { initBox(); }

void TobjTick::readPart(TvxFile& f) {
    uint8_t flags = 0;
    f.readByte(flags);
    background = 0;
    if (!(flags & tickFlagNoBackground)) f.readColor(background);
    if (flags & tickFlagWhite)
        color = opaqueWhite;
    else if (flags & tickFlagBlack)
        color = opaqueBlack;
    else
        f.readColor(color);
    f.readDouble(size);
    readBox(f);
}

void TobjTick::writePart(TvxFile& f) const {
    uint8_t flags = 0;
    if (background == 0) flags |= tickFlagNoBackground;
    if (color == opaqueWhite) flags |= tickFlagWhite;
    if (color == opaqueBlack) flags |= tickFlagBlack;
    f.writeByte(flags);
    if (!(flags & tickFlagNoBackground)) f.writeColor(background);
    if (!(flags & (tickFlagWhite | tickFlagBlack))) f.writeColor(color);
    f.writeDouble(size);
}

std::unique_ptr<TobjPart> TobjTick::clonePart(TObject* newOwner) const {
    auto t = std::make_unique<TobjTick>(newOwner);
    copyTo(*t);
    return t;
}

void TobjTick::copyTo(TobjTick& target) const {
    target.copyBox(*this);
    target.boxChanged = boxChanged;
    target.size = size;
    target.color = color;
    target.background = background;
}

void TobjTick::readBox(TvxFile&) { boxChanged = 1; }
void TobjTick::writeBox(TvxFile&) {}

std::unique_ptr<TvxFont> TobjTick::tickFont() const {
    auto font = std::make_unique<TvxFont>();
    font->setName("Marlett");
    font->setSize(size);
    font->color = color;
    font->background = background;
    return font;
}

void TobjTick::recalc() {
    if (!boxChanged) return;
    size = ownerTextSize(owner);
    TvxCanvas& canvas = textMeasuringCanvas();
    canvas.setFont(*tickFont(), 1);
    double w = 0, h = 0;
    canvas.textExtent(w, h, &glyph, 1);
    width = w;
    height = h;
    boxChanged = 0;
}

bool TobjTick::setPartSize(double value) {
    if (std::fabs(value - size) < tickSizeTolerance) return false;
    size = value;
    boxChanged = 1;
    return true;
}

void TobjTick::setPartColor(bool ofBackground, Tcolor32 value) {
    if (ofBackground)
        background = value;
    else
        color = value;
}

bool TobjTick::hitTest(TSL& signal) {
    if (!containsPoint(signal.world.x, signal.world.y)) return false;
    signal.hitCode = hitCode;
    return true;
}

void TobjTick::setPosAtBase(double x, double baseY) {
    left = x;
    top = baseY + tickFont()->ascent();
}

double TobjTick::ownerBaseline() const { return ownerBaselineOr(owner, top - tickFont()->ascent()); }

void TobjTick::drawPart(TvxCanvas& canvas) {
    if (background != 0) {
        TcoRect r{left, top, right(), bottom(), true};
        if (auto* obj = dynamic_cast<T2obj*>(owner)) {
            // Widened to the owner's text line.
            const TcaretInfo caret = obj->caretInfo();
            const double lineTop = obj->quantity ? caret.baseline + obj->quantity->firstAscent() : r.top;
            r.top = std::max(r.top, lineTop);
            r.bottom = std::min(r.bottom, lineTop - caret.lineHeight);
        }
        canvas.setFillColor(background);
        canvas.fillRect(r);
    }
    std::unique_ptr<TvxFont> font = tickFont();
    font->setSize(size * 1.2);
    font->background = 0;
    canvas.setFont(*font, 1);
    canvas.textOut(&glyph, 1, left, ownerBaseline() - size / 10);
}

void TobjTick::writeHtml(TvxFile& f, bool spacing) const {
    ThtmlWriterServices* w = vxSys().htmlWriter();
    if (!w) return;
    std::u16string text(1, glyph);
    if (spacing) text.insert(text.begin(), u' ');
    f.writeChars(w->spanChars(tickFont().get(), text.data(), int32_t(text.size())));
}

void TobjTick::writeSvg(TvxFile& f) const {
    TsvgWriterServices* w = vxSys().svgWriter();
    if (!w) return;
    TsvgShapes shapes(*w);
    if (background != 0)
        f.writeNewLineText(shapes.rectElement(boundsRect(), *TfaceStyle::createFillColor(background), 0));
    const TcoP base{left, ownerBaseline()};
    f.writeNewLineText("<g transform=\"translate(" + shapes.pointText(base, false) + ")" + shapes.uprightScale() + "\">" +
                       shapes.textElement(*tickFont(), std::u16string(1, glyph), 'L', 0, 0) + "</g>");
}

}  // namespace trevix
