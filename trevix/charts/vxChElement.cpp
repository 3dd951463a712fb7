#include "trevix/charts/vxChElement.h"

#include <cmath>

#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxChDrawer.h"
#include "trevix/charts/vxChart.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/geometry/vxGeomLine.h"

namespace trevix {

void TchElement::changed(TObject* sender) {
    if (owner) owner->changed(sender);
}

// ---- margins -----------------------------------------------------------------------------------

void TchMargins::read(TvxFile& f) { f.readDoubleRect(margins); }
void TchMargins::write(TvxFile& f) const { f.writeDoubleRect(margins); }

void TchMargins::assign(const TchElement& src) {
    TchElement::assign(src);
    if (auto* m = dynamic_cast<const TchMargins*>(&src)) margins = m->margins;
}

double TchMargins::margin(int32_t index) const {
    switch (index) {
        case 0: return margins.left;
        case 1: return margins.top;
        case 2: return margins.right;
        case 3: return margins.bottom;
        default: return 0;
    }
}

void TchMargins::setMargin(int32_t index, double value) {
    double* slot = index == 0 ? &margins.left : index == 1 ? &margins.top : index == 2 ? &margins.right
                                                              : index == 3 ? &margins.bottom : nullptr;
    if (!slot) return;
    if (*slot == value) return;  // a NaN on either side never compares equal
    *slot = value;
    changed(this);
}

TcoRect TchMargins::inflateRect(const TcoRect& r) const {
    return {r.left - margins.left, r.top + margins.top, r.right + margins.right, r.bottom - margins.bottom, r.valid};
}

// ---- text element ------------------------------------------------------------------------------

TchTextElement::TchTextElement(TvxChart* owner)
    : TchElement(owner), margins(std::make_unique<TchLblMargins>(owner)) {}

TchTextElement::~TchTextElement() = default;

void TchTextElement::assign(const TchElement& src) {
    TchElement::assign(src);
    if (auto* t = dynamic_cast<const TchTextElement*>(&src)) {
        shape = t->shape;
        calloutAngle = t->calloutAngle;
        spareFlag = t->spareFlag;
        overlapPolicy = t->overlapPolicy;
        linkKind = t->linkKind;
        margins->assign(*t->margins);
    }
}

void TchTextElement::drawLink(TchDrawer& drawer, const TcoP& anchor, const TcoP& linkEnd) {
    const TpenStyle* pen = linkPen();
    if (sameCoPoint(anchor, linkEnd) || !pen || !pen->isVisible()) return;
    drawer.setPen(pen);
    drawer.line(anchor, linkEnd);
}

void TchTextElement::applyFont(TchDrawer& drawer) { drawer.setFont(labelFont(), angle()); }

bool TchTextElement::hasFrameOrFill() const {
    const TfillStyle* fill = labelFill();
    const TpenStyle* pen = framePen();
    return (fill && !TfillStyle::isNilOrInvisible(fill)) || (pen && pen->isVisible());
}

TcoRect TchTextElement::labelRect(TchDrawer& drawer, const TcoP& textSize) {
    (void)drawer;
    const double w = textSize.x, h = textSize.y;
    TcoRect r{-w / 2, h / 2, w / 2, -h / 2, true};
    if (hasFrameOrFill()) {
        margins->setTop(0.1 * h);
        margins->setBottom(0.1 * h);
        margins->setLeft(0.2 * h);
        margins->setRight(0.2 * h);
        r = margins->inflateRect(r);
    }
    return r;
}

TcoPointArray TchTextElement::labelPolygon(TchDrawer& drawer, const TcoP& textSize) {
    if (shape > 3) return {};
    const TcoRect r = labelRect(drawer, textSize);
    TcoPointArray p{{r.left, r.top}, {r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top}};
    const double a = angle();
    for (TcoP& q : p) q = rotatePoint(q, a);
    return p;
}

TcoP TchTextElement::labelSize(TchDrawer& drawer, const TUnicodeCharArray& text) {
    applyFont(drawer);
    double w = 0, h = 0;
    drawer.textExtent(text, false, w, h);
    const TcoRect r = labelRect(drawer, {w, h});
    const double rw = r.right - r.left, rh = r.top - r.bottom;
    const double a = angle();
    const TcoP p1 = rotatePoint({rw, rh}, a), p2 = rotatePoint({rw, -rh}, a);
    return {std::max(std::fabs(p1.x), std::fabs(p2.x)), std::max(std::fabs(p1.y), std::fabs(p2.y))};
}

void TchTextElement::drawLabel(TchDrawer& drawer, const TcoP& anchor, Tcolor32 backColor, TcoPointArray& lastOutline,
                               const TUnicodeCharArray& text, const TcoP& centre) {
    applyFont(drawer);
    const TfillStyle* fill = labelFill();
    const bool fillVisible = fill && !TfillStyle::isNilOrInvisible(fill);
    if (backColor != 0 && !fillVisible) {
        const TvxFont* font = labelFont();
        const Tcolor32 fontColor = font ? font->color : 0xFF000000;
        const Tcolor32 c = pickContrastColor32(backColor, fontColor, 0xFFFFFFFF, 0xFF000000);
        if (c != fontColor) drawer.setFontColor(c);
    }
    double w = 0, h = 0;
    drawer.textExtent(text, false, w, h);
    TcoPointArray outline = labelPolygon(drawer, {w, h});
    for (TcoP& p : outline) p = {p.x + centre.x, p.y + centre.y};
    if (calloutAngle > 0) outline = makeCallout(outline, centre, anchor, calloutAngle);
    if (overlapPolicy == 1 && polygonsOverlap(lastOutline, outline)) return;
    lastOutline = outline;
    if (linkKind == 1) {
        TcoP linkEnd = centre;
        if (!fillVisible) {
            const size_t n = outline.size();
            for (size_t i = 0; i < n; ++i) {
                TcoP hit;
                if (segmentIntersection(outline[i], outline[(i + 1) % n], centre, anchor, hit)) {
                    linkEnd = hit;
                    break;
                }
            }
        }
        drawLink(drawer, anchor, linkEnd);
    }
    drawer.setFill(fill);
    if (hasFrameOrFill()) {
        const TpenStyle* pen = framePen();
        drawer.setPen(pen && pen->isVisible() ? pen : nullptr);
        drawer.drawPolygon(outline, 0, static_cast<int32_t>(outline.size()));
    }
    const TcoP origin = rotatePoint({-0.5 * w, -0.3 * h}, angle());
    drawer.setTextAlign(0);
    drawer.textOut(text, origin.x + centre.x, origin.y + centre.y);
}

// ---- geometry ----------------------------------------------------------------------------------

TcoP rotatePoint(const TcoP& p, double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

int32_t orientationSign(const TcoP& p, const TcoP& a, const TcoP& b) {
    const double v = (p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x);
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

bool inClosedRange(double x, double a, double b) {
    if (a > b) std::swap(a, b);
    return a <= x && x <= b;
}

bool pointInCoRect(const TcoP& p, const TcoRect& r) {
    return inClosedRange(p.x, r.left, r.right) && inClosedRange(p.y, r.bottom, r.top);
}

namespace {
bool inBox(const TcoP& p, const TcoP& a, const TcoP& b) { return inClosedRange(p.x, a.x, b.x) && inClosedRange(p.y, a.y, b.y); }
// Exactly on the segment: in its box and on its line.
bool onSegment(const TcoP& p, const TcoP& a, const TcoP& b) { return inBox(p, a, b) && orientationSign(p, a, b) == 0; }
int32_t signOfD(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }
}  // namespace

bool pointInPolygon(const TcoP& p, const TcoPointArray& polygon) {
    const size_t n = polygon.size();
    if (n == 0) return false;
    for (size_t i = 0; i < n; ++i)
        if (onSegment(p, polygon[(i + n - 1) % n], polygon[i])) return true;
    int32_t crossings = 0;
    for (size_t i = 0; i < n; ++i) {
        const TcoP& prev = polygon[(i + n - 1) % n];
        const TcoP& cur = polygon[i];
        const int32_t s1 = signOfD(cur.y - p.y), s2 = signOfD(prev.y - p.y);
        if (s1 * s2 == -1) {
            if (orientationSign(p, prev, cur) == signOfD(cur.y - prev.y)) ++crossings;
        } else if (s1 * s2 == 0 && s1 + s2 == 1) {
            const double x = s1 == 0 ? cur.x : prev.x;
            if (p.x <= x) ++crossings;
        }
    }
    return crossings % 2 == 1;
}

bool segmentsIntersect(const TcoP& a1, const TcoP& a2, const TcoP& b1, const TcoP& b2) {
    const int32_t o1 = orientationSign(a1, b1, b2), o2 = orientationSign(a2, b1, b2);
    if (o1 != 0 || o2 != 0)
        return o1 * o2 <= 0 && orientationSign(b1, a1, a2) * orientationSign(b2, a1, a2) <= 0;
    return inBox(a1, b1, b2) || inBox(a2, b1, b2) || inBox(b1, a1, a2) || inBox(b2, a1, a2);
}

bool polygonsOverlap(const TcoPointArray& a, const TcoPointArray& b) {
    if (a.empty() || b.empty()) return false;
    if (pointInPolygon(a[0], b) || pointInPolygon(b[0], a)) return true;
    const size_t n = a.size(), m = b.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < m; ++j)
            if (segmentsIntersect(a[i], a[(i + 1) % n], b[j], b[(j + 1) % m])) return true;
    return false;
}

TcoPointArray makeCallout(const TcoPointArray& polygon, const TcoP& centre, const TcoP& anchor, double angle) {
    const int32_t n = static_cast<int32_t>(polygon.size());
    if (n < 3 || pointInPolygon(anchor, polygon) || !pointInPolygon(centre, polygon)) return polygon;
    int32_t e = -1;
    for (int32_t i = 0; i < n; ++i)
        if (segmentsIntersect(polygon[size_t(i)], polygon[size_t((i + 1) % n)], centre, anchor)) {
            e = i;
            break;
        }
    if (e < 0) return polygon;
    const TcoP dir{centre.x - anchor.x, centre.y - anchor.y};
    auto at = [&](int32_t i) -> const TcoP& { return polygon[size_t(((i % n) + n) % n)]; };
    auto side = [&](const TcoP& v) { return signOfD((v.y - anchor.y) * dir.x - (v.x - anchor.x) * dir.y); };
    auto cosAt = [&](const TcoP& v) {
        const TcoP d{v.x - anchor.x, v.y - anchor.y};
        const double len = std::sqrt((dir.x * dir.x + dir.y * dir.y) * (d.x * d.x + d.y * d.y));
        return len == 0 ? 1.0 : (d.x * dir.x + d.y * dir.y) / len;
    };
    const double cosHalf = std::cos(angle / 2);
    // One base point: the walk from index start in steps of step; index ends at the vertex
    // where the walk stopped.
    auto walk = [&](int32_t start, int32_t step, int32_t& index) -> TcoP {
        index = start;
        int32_t guard = 0;
        while (side(at(index)) == 0 && guard++ < n) index += step;
        const int32_t s = side(at(index));
        TcoP prev = at(index - step);
        double best = 2;
        for (guard = 0; guard < n; ++guard) {
            const TcoP cur = at(index);
            const double c = cosAt(cur);
            if (side(cur) != s) break;
            if (c > best) {
                const TcoP next = at(index + step);
                if (!(side(next) == s && cosAt(next) <= best)) break;
            }
            if (c > cosHalf) {
                best = c;
                prev = cur;
                index += step;
                continue;
            }
            const TcoP ray = rotatePoint(dir, s * angle / 2);
            const TcoP seg{cur.x - prev.x, cur.y - prev.y};
            const double denom = ray.x * seg.y - ray.y * seg.x;
            if (denom == 0) return cur;
            const double t = ((prev.x - anchor.x) * seg.y - (prev.y - anchor.y) * seg.x) / denom;
            if (t <= 0) return cur;
            return {anchor.x + t * ray.x, anchor.y + t * ray.y};
        }
        index -= step;
        return prev;
    };
    int32_t backEnd = 0, foreEnd = 0;
    const TcoP backBase = walk(e, -1, backEnd);
    const TcoP foreBase = walk(e + 1, 1, foreEnd);
    TcoPointArray r;
    auto add = [&](const TcoP& p) {
        if (r.empty() || !sameCoPoint(r.back(), p)) r.push_back(p);
    };
    for (int32_t i = foreEnd, k = 0; k < n; ++i, ++k) {
        add(at(i));
        if (((i % n) + n) % n == ((backEnd % n) + n) % n) break;
    }
    add(backBase);
    add(anchor);
    add(foreBase);
    return r;
}

Tcolor32 pickContrastColor32(Tcolor32 back, Tcolor32 font, Tcolor32 light, Tcolor32 dark) {
    auto brightness = [](Tcolor32 c) {
        return int32_t((61 * ((c >> 16) & 0xFF) + 174 * ((c >> 8) & 0xFF) + 21 * (c & 0xFF)) / 256);
    };
    const int32_t b = brightness(back);
    if (std::abs(brightness(font) - b) >= 128) return font;
    return b >= 128 ? dark : light;
}

// ---- streams -----------------------------------------------------------------------------------

void readDoublePair(TvxFile& f, double v[2]) {
    for (int i = 0; i < 2; ++i) f.readDouble(v[i]);
}
void writeDoublePair(TvxFile& f, const double v[2]) {
    for (int i = 0; i < 2; ++i) f.writeDouble(v[i]);
}
void readDoubleQuad(TvxFile& f, double v[4]) {
    for (int i = 0; i < 4; ++i) f.readDouble(v[i]);
}
void writeDoubleQuad(TvxFile& f, const double v[4]) {
    for (int i = 0; i < 4; ++i) f.writeDouble(v[i]);
}
void readDoubleSextet(TvxFile& f, double v[6]) {
    for (int i = 0; i < 6; ++i) f.readDouble(v[i]);
}
void writeDoubleSextet(TvxFile& f, const double v[6]) {
    for (int i = 0; i < 6; ++i) f.writeDouble(v[i]);
}

void copyHorizontalSpan(double dest[4], const double source[4]) {
    dest[0] = source[0];
    dest[2] = source[2];
}

void colorToRgbaSingles(Tcolor32 c, float out[4]) {
    out[0] = float((c >> 16) & 0xFF) / 255;
    out[1] = float((c >> 8) & 0xFF) / 255;
    out[2] = float(c & 0xFF) / 255;
    out[3] = float((c >> 24) & 0xFF) / 255;
}

}  // namespace trevix
