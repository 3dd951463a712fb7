#include "trevix/charts/vxChSymbols.h"

#include <cmath>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxChDrawer.h"
#include "trevix/charts/vxChartUtil.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"

namespace trevix {

namespace {

std::unique_ptr<TfaceStyle> whiteFaceWithoutPen() {
    auto face = std::make_unique<TfaceStyle>();
    face->pen = TpenStyle::createNone();
    face->fill = TfillStyle::createColor(0xFFFFFFFF);
    return face;
}

}  // namespace

// ---- arrow -------------------------------------------------------------------------------------

void TchArrow::read(TvxFile& f) { f.readByte(spareFlag); }
void TchArrow::write(TvxFile& f) const { f.writeByte(spareFlag); }

void TchArrow::assign(const TchElement& src) {
    TchElement::assign(src);
    if (auto* a = dynamic_cast<const TchArrow*>(&src)) {
        spareFlag = a->spareFlag;
        baseLength = a->baseLength;
        width = a->width;
        length = a->length;
    }
}

void TchArrow::headPoints(const TcoP& tip, double angle, TcoP& b1, TcoP& b2, TcoP& back) const {
    const double h = std::atan2(width, baseLength);
    const double d = std::sqrt(baseLength * baseLength + width * width);
    b1 = {tip.x - d * std::cos(angle - h), tip.y + d * std::sin(angle - h)};
    b2 = {tip.x - d * std::cos(angle + h), tip.y + d * std::sin(angle + h)};
    back = {tip.x - length * std::cos(angle), tip.y + length * std::sin(angle)};
}

void TchArrow::draw(TchDrawer& drawer, const TcoP& tip, double angle, const TpenStyle* pen) const {
    if (!visible) return;
    TcoP b1, b2, back;
    headPoints(tip, angle, b1, b2, back);
    if (length > 0) {
        drawer.setFillColor(pen ? pen->color : 0xFF000000);
        const TcoPointArray pts{b1, tip, b2, back};
        drawer.drawPolygon(pts, 0, 4);
    } else {
        const TcoPointArray pts{b1, tip, b2};
        drawer.strokePolyline(pts, 0, 3);
    }
}

// ---- point symbol ------------------------------------------------------------------------------

TplotPntSym::TplotPntSym(TvxChart* owner) : TchElement(owner), face(whiteFaceWithoutPen()) {}
TplotPntSym::~TplotPntSym() = default;

void TplotPntSym::read(TvxFile& f) {
    uint8_t version = 0;
    f.readByte(version);
    f.readByte(kind);
    if (kind == 0) return;
    f.readSingle(halfWidth);
    halfHeight = halfWidth;
    f.readBool(spareFlag);
    face->read(f);
}

void TplotPntSym::write(TvxFile& f) const {
    f.writeByte(0);
    f.writeByte(kind);
    if (kind == 0) return;
    f.writeSingle(halfWidth);
    f.writeBool(spareFlag);
    face->write(f);
}

void TplotPntSym::assign(const TchElement& src) {
    TchElement::assign(src);
    if (auto* s = dynamic_cast<const TplotPntSym*>(&src)) {
        kind = s->kind;
        halfWidth = s->halfWidth;
        halfHeight = s->halfHeight;
        spareFlag = s->spareFlag;
        s->face->assignTo(*face);
    }
}

void TplotPntSym::drawAt(TchDrawer& drawer, const TcoP& centre, int32_t marker) const {
    (void)marker;
    drawScaled(drawer, centre, {halfWidth, halfHeight}, 0);
}

void TplotPntSym::drawScaled(TchDrawer& drawer, const TcoP& centre, const TcoP& halfSize, double angle) const {
    static const char* const outlines[9] = {"", "1793z", "", "8426z", "183z", "729z", "28m46m", "19m73m", "28m46m19m73m"};
    if (kind == 0 || kind > 8) return;
    drawer.setFill(face->fill.get());
    drawer.setPen(face->pen.get());
    const double hx = halfSize.x, hy = halfSize.y;
    if (kind == 2) {
        drawer.drawEllipse({centre.x - hx, centre.y + hy, centre.x + hx, centre.y - hy, true});
        return;
    }
    TcoPointArray pts;
    for (const char* s = outlines[kind]; *s; ++s) {
        const char c = *s;
        if (c >= '1' && c <= '9') {
            const int k = c - '1';
            const TcoP off = rotatePoint({(k % 3 - 1) * hx, (k / 3 - 1) * hy}, angle);
            pts.push_back({centre.x + off.x, centre.y + off.y});
        } else if (!pts.empty()) {
            if (c == 'z')
                drawer.drawPolygon(pts, 0, int32_t(pts.size()));
            else
                drawer.strokePolyline(pts, 0, int32_t(pts.size()));
            pts.clear();
        }
    }
}

// ---- range symbol ------------------------------------------------------------------------------

TplotFuzSym::TplotFuzSym(TvxChart* owner) : TchElement(owner), face(whiteFaceWithoutPen()) {}
TplotFuzSym::~TplotFuzSym() = default;

void TplotFuzSym::read(TvxFile& f) {
    uint8_t present = 0;
    f.readByte(present);
    if (present == 0) {
        kind = 0;
        return;
    }
    uint8_t version = 0;
    f.readByte(version);
    f.readByte(entryCount);
    // Each entry holds at least its column and kind bytes.
    requireBytes(f, int64_t(entryCount) * 2);
    for (int32_t i = 0; i < entryCount; ++i) {
        f.readByte(column);
        f.readByte(kind);
        if (kind >= 1 && kind <= 3) {
            f.readByte(capFlag);
            f.readSingle(capSize);
        }
        if (kind >= 1 && kind <= 4) face->read(f);
        if (kind == 1 || kind == 3 || kind == 4) {
            f.readWord(xLowHidden);
            f.readWord(xHighHidden);
        }
        if (kind >= 2 && kind <= 4) {
            f.readWord(yLowHidden);
            f.readWord(yHighHidden);
        }
    }
}

void TplotFuzSym::write(TvxFile& f) const {
    f.writeByte(kind != 0 ? 1 : 0);
    if (kind == 0) return;
    f.writeByte(0);
    f.writeByte(entryCount);
    for (int32_t i = 0; i < entryCount; ++i) {
        f.writeByte(column);
        f.writeByte(kind);
        if (kind >= 1 && kind <= 3) {
            f.writeByte(capFlag);
            f.writeSingle(capSize);
        }
        if (kind >= 1 && kind <= 4) face->write(f);
        if (kind == 1 || kind == 3 || kind == 4) {
            f.writeWord(xLowHidden);
            f.writeWord(xHighHidden);
        }
        if (kind >= 2 && kind <= 4) {
            f.writeWord(yLowHidden);
            f.writeWord(yHighHidden);
        }
    }
}

void TplotFuzSym::assign(const TchElement& src) {
    TchElement::assign(src);
    if (auto* s = dynamic_cast<const TplotFuzSym*>(&src)) {
        entryCount = s->entryCount;
        column = s->column;
        kind = s->kind;
        capFlag = s->capFlag;
        capSize = s->capSize;
        s->face->assignTo(*face);
        xLowHidden = s->xLowHidden;
        xHighHidden = s->xHighHidden;
        yLowHidden = s->yLowHidden;
        yHighHidden = s->yHighHidden;
    }
}

void TplotFuzSym::clearSideMarks() {
    xLowHidden &= ~1u;
    xHighHidden &= ~1u;
    yLowHidden &= ~1u;
    yHighHidden &= ~1u;
}

void TplotFuzSym::setOnlySide(bool yAxis, bool high) {
    uint16_t& hidden = yAxis ? (high ? yLowHidden : yHighHidden) : (high ? xLowHidden : xHighHidden);
    hidden |= 1u;
}

void TplotFuzSym::setKind(uint8_t k) {
    kind = k;
    clearSideMarks();
    face->fill->setNone();
    if (k != 0 && face->pen->isInvisible()) face->pen = TpenStyle::createColorWidth(0xFF000000, TvxSysBase::thinPenWidth);
}

int32_t TplotFuzSym::rangeCode() const {
    uint32_t c = column;
    if (kind == 1 || kind == 3 || kind == 4) {
        if (!(xLowHidden & 1)) c |= 0x10000;
        if (!(xHighHidden & 1)) c |= 0x20000;
    }
    if (kind >= 2 && kind <= 4) {
        if (!(yLowHidden & 1)) c |= 0x1000000;
        if (!(yHighHidden & 1)) c |= 0x2000000;
    } else {
        c &= 0xFFFFFF;
    }
    return int32_t(c);
}

void TplotFuzSym::draw(TchDrawer& drawer, const TrangeSymbolPoint& p) const {
    const TfillStyle* fill = face->fill.get();
    const TpenStyle* pen = face->pen.get();
    drawer.setFill(fill);
    drawer.setPen(pen);
    const TcoRect& b = p.errorBox;
    const bool xValid = !sameValue(b.left, b.right);
    const bool yValid = !sameValue(b.top, b.bottom);
    if (kind == 4) {
        if (xValid && yValid)
            drawer.drawEllipse(b);
        else if (xValid)
            drawer.hLineXY(b.left, b.right, b.top);
        else if (yValid)
            drawer.vLineXY(b.left, b.top, b.bottom);
        return;
    }
    if (!hasWhiskers()) return;
    bool xBars = kind == 1 || kind == 3, yBars = kind == 2 || kind == 3;
    if (p.swapped) std::swap(xBars, yBars);
    const Tcolor32 own = pen->color;
    Tcolor32 lowPen = own, highPen = own;
    if (fill->isInvisible()) {
        if (p.lowColor) lowPen = pickContrastColor32(p.lowColor, own, lightenColor32(p.lowColor, 80), 0xFF000000);
        if (p.highColor) highPen = pickContrastColor32(p.highColor, own, lightenColor32(p.highColor, 80), 0xFF000000);
    }
    const bool split = lowPen != highPen;
    auto segment = [&](TcoP a, TcoP c, Tcolor32 color) {
        if (a.x == c.x && a.y == c.y) return;
        drawer.setPenColor(color);
        drawer.line(a, c);
    };
    // A cap across the whisker at its end, unless it sits on the point.
    auto hCap = [&](double x, Tcolor32 color) {
        if (capSize != 0 && x != p.x) segment({x, p.y - capSize}, {x, p.y + capSize}, color);
    };
    auto vCap = [&](double y, Tcolor32 color) {
        if (capSize != 0 && y != p.y) segment({p.x - capSize, y}, {p.x + capSize, y}, color);
    };
    if (xBars && xValid) {
        if (p.swapped) {
            if (split) {
                segment({b.left, p.y}, {p.x, p.y}, lowPen);
                segment({b.right, p.y}, {p.x, p.y}, highPen);
            } else {
                segment({b.left, p.y}, {b.right, p.y}, lowPen);
            }
            hCap(b.left, lowPen);
            hCap(b.right, highPen);
        } else {
            segment({b.left, p.y}, {b.right, p.y}, own);
            hCap(b.left, own);
            hCap(b.right, own);
        }
    }
    if (yBars && yValid) {
        if (!p.swapped) {
            if (split) {
                segment({p.x, p.y}, {p.x, b.bottom}, lowPen);
                segment({p.x, b.top}, {p.x, p.y}, highPen);
            } else {
                segment({p.x, b.top}, {p.x, b.bottom}, lowPen);
            }
            vCap(b.bottom, lowPen);
            vCap(b.top, highPen);
        } else {
            segment({p.x, b.top}, {p.x, b.bottom}, own);
            vCap(b.bottom, own);
            vCap(b.top, own);
        }
    }
}

TcoP TplotFuzSym::pointMargins(bool xWanted, bool yWanted, bool swapped) const {
    if (swapped) std::swap(xWanted, yWanted);
    const double w = face->pen->width / 2;
    const double c = std::max<double>(capSize, w);
    TcoP m{0, 0};
    switch (kind) {
    case 1:
        if (xWanted) m = {w, c};
        break;
    case 2:
        if (yWanted) m = {c, w};
        break;
    case 3:
        if (xWanted && yWanted)
            m = {w, w};
        else if (xWanted)
            m = {w, c};
        else if (yWanted)
            m = {c, w};
        break;
    case 4:
        if (xWanted && yWanted)
            m = {w, w};
        else if (xWanted)
            m.y = w;
        else if (yWanted)
            m.x = w;
        break;
    default: break;
    }
    if (swapped) std::swap(m.x, m.y);
    return m;
}

}  // namespace trevix
