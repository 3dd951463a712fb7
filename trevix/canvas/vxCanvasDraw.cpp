// TvxCanvas: the drawing that is the same on every canvas, built on the primitives the concrete
// canvases supply, and the base bodies of the primitives that have one.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxPixelStamps.h"
#include "trevix/canvas/vxRestore.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/geometry/vxCurvePath.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxGeomRect.h"
#include "trevix/geometry/vxPointList.h"

namespace trevix {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double stdLen = TvxSysBase::stdLen;

TcoRect makeRect(double left, double top, double right, double bottom) {
    return TcoRect{left, top, right, bottom, true};
}

TcoRect grown(const TcoRect& r, double d) { return makeRect(r.left - d, r.top + d, r.right + d, r.bottom - d); }

TcornerRadii radiiOf(const TcornerRadius4& radii) {
    TcornerRadii c;
    cornerRadiiFromRadius4(radii, c);
    return c;
}

bool hasArea(const TcoRect& r) { return r.right > r.left && r.top > r.bottom; }

TcoPointArray pointsOf(const TPs& ps) { return TcoPointArray(ps.points.begin(), ps.points.begin() + ps.count()); }

// The start of every step from `from` toward `to` in steps of `step`, then `to` itself. A
// step that cannot advance (zero, negative, not finite, or too fine to count) gives the ends.
template <class F>
void alongSide(double from, double to, double step, F&& mark) {
    constexpr double maxMarks = 10000;
    const double n = (to - from) / step;
    if (step > 0 && n > 0 && n < maxMarks) {
        for (double v = from; v < to - 1e-7; v += step) mark(v);
    } else {
        mark(from);
    }
    mark(to);
}

}  // namespace

// ---- base bodies of the state setters ---------------------------------------------------

bool TvxCanvas::fillNeedsBounds() { return false; }

void TvxCanvas::setPenColor(Tcolor32 color) { setPenColorWidth(color, TvxSysBase::stdLenD); }

void TvxCanvas::setMarkPen(double) {}

void TvxCanvas::setCapPen(Tcolor32, double) {}

void TvxCanvas::setEdgeOnlyPen(bool, double) {}

bool TvxCanvas::isPenVisible() { return false; }

double TvxCanvas::penWidth() { return 0.0; }

void TvxCanvas::setPenWidth(double) {}

void TvxCanvas::adjustThinPen() {}

bool TvxCanvas::penHasFill() { return false; }

void TvxCanvas::setPenEdgeFlag(int32_t, bool) {}

void TvxCanvas::setFillAndPen(const TfillStyle& fill, const TpenStyle& pen) {
    setFill(fill);
    setPen(pen);
}

void TvxCanvas::setFontDefault(const TvxFont& font) { setFont(font, 0); }

void TvxCanvas::setFont(const TvxFont&, int32_t) {}

void TvxCanvas::setFontColor(Tcolor32) {}

void TvxCanvas::adjustFontWeight() {}

void TvxCanvas::setLightingGeometry(const TcoP&, const TcoP&, double) {}

void TvxCanvas::setLightingColors(Tcolor32, Tcolor32, Tcolor32) {}

void TvxCanvas::setLightingLevel(double) {}

void TvxCanvas::setLightingDepth(uint8_t, double, float) {}

// ---- style convenience ------------------------------------------------------------------

void TvxCanvas::setFillWithBounds(const TfillStyle& fill, const TcoRect& rect, bool flag) {
    setFill(fill);
    setFillBounds(rect, flag);
}

void TvxCanvas::setFillBoundsForPoints(const TPs& points, bool flag) {
    if (!fillNeedsBounds()) return;
    TcoRect r;
    points.bounds(r);
    setFillBounds(r, flag);
}

void TvxCanvas::setPenWithBounds(const TpenStyle& pen, const TcoRect& rect) {
    setPen(pen);
    setPenFillBounds(rect, true);
}

TcoRect TvxCanvas::penAdjustedRect(const TcoRect& rect, int32_t mode) {
    if (mode == paInward) return grown(rect, -penWidth() / 2);
    if (mode == paOutward) return grown(rect, penWidth() / 2);
    return rect;
}

void TvxCanvas::setPenFillBoundsForPoints(const TPs& points, bool closed) {
    if (!penHasFill()) return;
    TcoRect r;
    points.strokeBounds(closed, r, penWidth());
    setPenFillBounds(r, true);
}

void TvxCanvas::setPenFillBoundsForRect(const TcoRect& rect) {
    if (penHasFill()) setPenFillBounds(grown(rect, penWidth() / 2), true);
}

void TvxCanvas::setTempFont(const std::string& name, Tcolor32 color, double size) {
    const TvxFont* base = vxSys().defaultFont();
    std::unique_ptr<TvxFont> font = base ? base->clone() : std::make_unique<TvxFont>();
    font->setName(name);
    font->setSize(size);
    font->color = color;
    setFontDefault(*font);
}

void TvxCanvas::setTempFontSized(Tcolor32 color, double size) {
    const TvxFont* base = vxSys().defaultFont();
    setTempFont(base ? base->name : TvxFont().name, color, size);
}

// ---- text -------------------------------------------------------------------------------

void TvxCanvas::textOut(const char16_t*, int32_t, double, double) {}

void TvxCanvas::textExtent(double& width, double& height, const char16_t*, int32_t) { width = height = 0; }

double TvxCanvas::textWidth(const char16_t*, int32_t) { return 0; }

void TvxCanvas::textExtentRef(double& width, double& height, const char16_t*, int32_t) { width = height = 0; }

double TvxCanvas::textWidthRef(const char16_t* text, int32_t length) {
    double w = 0;
    double h = 0;
    textExtentRef(w, h, text, length);
    return w;
}

double TvxCanvas::textInkOverhang(const char16_t*, int32_t) { return 0; }

void TvxCanvas::resetTextState() {
    textFlag1 = false;
    textValue = -1.0;
    textFlag2 = false;
}

void TvxCanvas::textOutAll(std::u16string_view text, double x, double y) {
    textOut(text.data(), int32_t(text.size()), x, y);
}

void TvxCanvas::textOutChar(char16_t ch, double x, double y) { textOut(&ch, 1, x, y); }

void TvxCanvas::textOutUtf8(const std::string& s, double x, double y) {
    const TUnicodeCharArray text = utf8ToUnicodeChars(s);
    textOut(text.data(), int32_t(text.size()), x, y);
}

void TvxCanvas::textOutClipped(std::u16string_view text, const TcoRect& rect, double x, double y) {
    TRect saved;
    pushClip(grown(rect, stdLen), saved);
    textOutAll(text, x, y);
    popClip(saved);
}

void TvxCanvas::textExtentAll(double& width, double& height, std::u16string_view text) {
    textExtent(width, height, text.data(), int32_t(text.size()));
}

void TvxCanvas::textExtentChar(double& width, double& height, char16_t ch) { textExtent(width, height, &ch, 1); }

double TvxCanvas::textWidthAll(std::u16string_view text) { return textWidth(text.data(), int32_t(text.size())); }

double TvxCanvas::textWidthRefAll(std::u16string_view text) { return textWidthRef(text.data(), int32_t(text.size())); }

void TvxCanvas::setTextCapture(bool flag, TObject* target) {
    textCapture = flag;
    textCaptureTarget = target;
}

// ---- lines and frames -------------------------------------------------------------------

void TvxCanvas::lineBetween(const TcoP& p1, const TcoP& p2) { line(p1.x, p1.y, p2.x, p2.y); }

void TvxCanvas::strokeRectFramePx(const TcoRect& rect) { strokeRectSides(true, true, true, true, rect, false, true); }

void TvxCanvas::strokeRectFrame(const TcoRect& rect, bool cutCorners) {
    strokeRectSidesW(true, true, true, true, rect, cutCorners);
}

void TvxCanvas::strokeRectSidesW(bool left, bool top, bool right, bool bottom, const TcoRect& rect, bool cutCorners) {
    strokeRectSides(left, top, right, bottom, rect, cutCorners, false);
}

void TvxCanvas::strokePointsMode(const TcoPointArray& points, bool closed, uint8_t mode) {
    if (closed)
        strokePolygonMode(points, mode);
    else
        polylineMode(points, mode);
}

void TvxCanvas::drawExpandKnob(bool plus, double x, double y, double r, double margin) {
    setFillColor(0xFFFFFFFF);
    fillCircle(x, y, r);
    setPenColorWidth(0xFF000000, stdLen);
    line(x - r + margin, y, x + r - margin, y);
    if (plus) line(x, y + r - margin, x, y - r + margin);
}

// ---- rectangles -------------------------------------------------------------------------

void TvxCanvas::drawRectQuad(const TcoP& p1, const TcoP& p2, const TcoP& p3, const TcoP& p4) {
    TcoRect r;
    if (quadToCoRect(TcoQuad{p1, p2, p3, p4}, r)) drawRect(r);
}

void TvxCanvas::fillRectOpt(const TcoRect& rect, bool) { fillRect(rect); }

void TvxCanvas::fillRectColor(const TcoRect& rect, Tcolor32 color) {
    setFillColor(color);
    fillRect(rect);
}

void TvxCanvas::fillRectExceptCorner(const TcoRect& rect, double h, double w) {
    fillRect(makeRect(rect.left + w, rect.top, rect.right, rect.bottom));
    if (rect.bottom < rect.top - h) fillRect(makeRect(rect.left, rect.top - h, rect.left + w, rect.bottom));
}

void TvxCanvas::fillRectOutside(const TcoRect& outer, const TcoRect& inner) {
    const TcoRect bands[4] = {
        makeRect(outer.left, outer.top, inner.left, outer.bottom),
        makeRect(inner.left, outer.top, inner.right, inner.top),
        makeRect(inner.right, outer.top, outer.right, outer.bottom),
        makeRect(inner.left, inner.bottom, inner.right, outer.bottom),
    };
    for (const TcoRect& band : bands)
        if (hasArea(band)) fillRect(band);
}

namespace {

// A corner of a rounded rectangle's outline: its arc's centre, radii and pieces.
struct TroundCorner {
    TcoP centre;
    double rx = 0, ry = 0;
    TvxCanvasBase::TarcPieces pieces;
};

// A corner's radius as the rectangle allows it. A radius that is not finite rounds nothing, unless
// it is infinitely large: then it is as large as the corner allows.
double limitedRadius(double r, double max) { return std::isfinite(r) ? std::min(r, max) : r > 0 ? max : 0.0; }

// The four corners counter-clockwise: bottom-right, top-right, top-left, bottom-left.
void roundCorners(const TvxCanvasBase& canvas, const TcoRect& rect, const TcornerRadii& radii, TroundCorner out[4]) {
    const double maxX = maxRadiusX(rect, radii);
    const double maxY = maxRadiusY(rect, radii);
    TvxCanvasBase::TarcScale scale = canvas.arcScale();
    int i = 0;
    for (const int32_t code : {7, 5, 4, 6}) {
        double rx = 0;
        double ry = 0;
        getCornerRadius(radii, code, rx, ry);
        TcoP corner;
        coRectCorner(rect, code, corner);
        TroundCorner& c = out[i++];
        c.rx = limitedRadius(rx, maxX);
        c.ry = limitedRadius(ry, maxY);
        c.pieces = canvas.cornerArcPieces(code, true, c.rx, c.ry, corner, c.centre, scale);
    }
}

void appendCorners(TPs& points, const TroundCorner corners[4]) {
    for (int i = 0; i < 4; ++i) {
        const TroundCorner& c = corners[i];
        TvxCanvasBase::appendArcPieces(points, c.centre, c.rx, c.ry, c.pieces);
    }
}

// The outlines made last, by everything they follow from: the rectangle, the radii, the linear
// part of the canvas's local transform, its scale and the width of its world on its device (which
// give the arcs' pieces and the spacing of their points) and whether it paints lit edges only. An
// outline found needs no corners worked out. A slot keeps the outline its key came with a second
// time.
class TroundOutlines {
public:
    static constexpr size_t keyValues = 4 + 8 + 4 + 4;
    struct Tkey {
        double v[keyValues];
        bool operator==(const Tkey& o) const { return std::memcmp(v, o.v, sizeof v) == 0; }
    };
    static Tkey keyOf(const TvxCanvas& canvas, const TcoRect& rect, const TcornerRadii& radii) {
        Tkey k{};
        double* v = k.v;
        for (double x : {rect.left, rect.top, rect.right, rect.bottom}) *v++ = x;
        for (const TcoP& r : radii.r) {
            *v++ = r.x;
            *v++ = r.y;
        }
        const TM33& m = canvas.transform->matrix;
        for (double x : {m.m11, m.m12, m.m21, m.m22, canvas.scaleX, canvas.worldWidth, double(canvas.deviceWidth),
                         canvas.edgeOnlyMode ? 1.0 : 0.0})
            *v++ = x;
        return k;
    }
    // Sets out to the outline; its room is used again.
    void outline(const TvxCanvas& canvas, const TcoRect& rect, const TcornerRadii& radii, TcoPointArray& out) {
        const Tkey key = keyOf(canvas, rect, radii);
        // In four lanes, whose multiplications do not wait on each other.
        static_assert(keyValues % 4 == 0);
        uint64_t lanes[4] = {0x9E3779B97F4A7C15u, 0xC2B2AE3D27D4EB4Fu, 0x165667B19E3779F9u, 0x27D4EB2F165667C5u};
        for (size_t i = 0; i < keyValues; i += 4)
            for (size_t k = 0; k < 4; ++k) {
                uint64_t w;
                std::memcpy(&w, &key.v[i + k], sizeof w);
                uint64_t& h = lanes[k];
                h = (h ^ w) * 0xFF51AFD7ED558CCDu;
                h ^= h >> 32;
            }
        uint64_t h = lanes[0];
        for (size_t k = 1; k < 4; ++k) {
            h = (h ^ lanes[k]) * 0xFF51AFD7ED558CCDu;
            h ^= h >> 32;
        }
        if (slots_.empty()) {
            slots_.resize(slotCount);
            hashes_.assign(slotCount, 0);
        }
        // Four slots a hash, so that outlines whose hashes meet do not drive each other out. The
        // hashes of a set lie together apart from the slots: a key is compared only where its
        // hash is found, so an outline not kept reads one line of them.
        const size_t first = (h & (slotCount / ways - 1)) * ways;
        Tslot* const set = &slots_[first];
        uint64_t* const setHashes = &hashes_[first];
        Tslot* found = nullptr;
        for (size_t i = 0; i < ways && !found; ++i)
            if (setHashes[i] == h && set[i].used && set[i].key == key) found = &set[i];
        const size_t way = found ? size_t(found - set) : next_++ % ways;
        Tslot& slot = set[way];
        const bool again = found != nullptr;
        if (again && slot.kept) {
            out = slot.points;
            return;
        }
        TroundCorner corners[4];
        roundCorners(canvas, rect, radii, corners);
        // The corners are appended into room kept from the outline before: at a scale not shown
        // before every outline is made anew, and growing a fresh list corner by corner would ask
        // for memory several times each.
        TPs points;
        points.assignArray(std::move(room_), 0);
        appendCorners(points, corners);
        out.assign(points.points.begin(), points.points.begin() + points.count());
        if (points.points.capacity() <= roomKept) room_ = std::move(points.points);
        if (again && out.size() <= keptPointsLimit) {
            slot.points = out;
            slot.kept = true;
        } else {
            slot.key = key;
            slot.used = true;
            slot.kept = false;
            slot.points.clear();
            setHashes[way] = h;
        }
    }

private:
    static constexpr size_t slotCount = 2048, ways = 4;
    // Only outlines of a few corner pieces are kept, so the table stays within a few megabytes at
    // any zoom; a large outline costs little to make beside drawing it.
    static constexpr size_t keptPointsLimit = 256;
    // The room an outline is made in, given back when it grows past this many points.
    static constexpr size_t roomKept = 4096;
    TcoPointArray room_;
    size_t next_ = 0;
    struct Tslot {
        Tkey key{};
        bool used = false, kept = false;
        TcoPointArray points;
    };
    std::vector<Tslot> slots_;
    std::vector<uint64_t> hashes_;  // of each slot's key
};

// A point array kept for the thread and lent to one caller at a time, so that the rounded faces
// drawn paint after paint need no room of their own; while all are lent a caller gets a fresh
// one. An array grown past a large outline's room gives it back.
class TlentPoints {
public:
    TlentPoints() {
        Tpool& p = pool();
        for (size_t i = 0; i < kept && index_ == kept; ++i)
            if (!p.lent[i]) index_ = i;
        if (index_ < kept) p.lent[index_] = true;
    }
    ~TlentPoints() {
        if (index_ == kept) return;
        Tpool& p = pool();
        p.lent[index_] = false;
        if (p.arrays[index_].capacity() > roomKept) TcoPointArray().swap(p.arrays[index_]);
    }
    TlentPoints(const TlentPoints&) = delete;
    TlentPoints& operator=(const TlentPoints&) = delete;
    TcoPointArray& points() { return index_ == kept ? own_ : pool().arrays[index_]; }

private:
    static constexpr size_t kept = 4, roomKept = 4096;
    struct Tpool {
        TcoPointArray arrays[kept];
        bool lent[kept] = {};
    };
    static Tpool& pool() {
        thread_local Tpool p;
        return p;
    }
    size_t index_ = kept;
    TcoPointArray own_;
};

// The outline as the rounded rectangles' strokes have it: its last point a hair above its first.
void liftLastPoint(TcoPointArray& outline) {
    if (outline.size() > 1) outline.back().y = outline.front().y + 1e-5;
}

// A rounded rectangle's outline, made on first need. Besides the canvas's mapping it follows
// from the rectangle, the radii, the canvas's resolution and spacing of arc points (arcScale),
// and whether the canvas paints lit edges only.
class TroundFace final : public TmadeOutline {
public:
    TroundFace(const TvxCanvas& canvas, const TcoRect& rect, const TcornerRadii& radii)
        : canvas_(canvas), rect_(rect), radii_(radii) {}
    void addKey(TpixelStamps& stamps) const override {
        const TvxCanvasBase::TarcScale scale = canvas_.arcScale();
        TkeyWriter key(stamps);
        key.add('r');
        // Each value alone: the rectangle's flag is not read, and its padding is not a value.
        for (double v : {rect_.left, rect_.top, rect_.right, rect_.bottom}) key.add(v);
        for (const TcoP& r : radii_.r) {
            key.add(r.x);
            key.add(r.y);
        }
        key.add(scale.pixelsPerUnit);
        key.add(scale.spacing);
        key.add(canvas_.edgeOnlyMode);
    }
    const TcoPointArray& filled() override {
        if (!filled_) {
            filled_.emplace();
            canvas_.roundRectPolygonInto(rect_, radii_, filled_->points());
        }
        return filled_->points();
    }
    bool worldBox(TcoRect& r) const override {
        // Each corner's arc lies within its quarter of the rectangle.
        r = rect_;
        return true;
    }
    bool roundedBox(TcoRect& r, double& rx, double& ry) const override {
        // Each corner's pieces lie inside its quarter ellipse (roundCorners): the smallest radii
        // round a rectangle that holds them all.
        const double maxX = maxRadiusX(rect_, radii_), maxY = maxRadiusY(rect_, radii_);
        rx = ry = INFINITY;
        for (const int32_t code : {7, 5, 4, 6}) {
            double x = 0, y = 0;
            getCornerRadius(radii_, code, x, y);
            rx = std::min(rx, limitedRadius(x, maxX));
            ry = std::min(ry, limitedRadius(y, maxY));
        }
        if (!(rx >= 0 && ry >= 0)) return false;
        r = rect_;
        return true;
    }
    bool innerPoint(TcoP& p) const override {
        // Each corner's arc lies within its quarter of the rectangle: the middle stays inside.
        p = {(rect_.left + rect_.right) / 2, (rect_.top + rect_.bottom) / 2};
        return true;
    }
    const TcoPointArray& stroked() override {
        if (!stroked_) {
            const TcoPointArray& outline = filled();
            stroked_.emplace();
            stroked_->points() = outline;
            liftLastPoint(stroked_->points());
        }
        return stroked_->points();
    }

private:
    const TvxCanvas& canvas_;
    const TcoRect rect_;
    const TcornerRadii radii_;
    std::optional<TlentPoints> filled_, stroked_;
};

}  // namespace

void TvxCanvas::roundRectOutline(const TcoRect& rect, const TcornerRadii& radii, TPs& points) const {
    TroundCorner corners[4];
    roundCorners(*this, rect, radii, corners);
    appendCorners(points, corners);
}

void TvxCanvas::roundRectPolygonInto(const TcoRect& rect, const TcornerRadii& radii, TcoPointArray& out) const {
    // Drawing runs on the GUI thread.
    thread_local TroundOutlines outlines;
    outlines.outline(*this, rect, radii, out);
}

TcoPointArray TvxCanvas::roundRectPolygon(const TcoRect& rect, const TcornerRadii& radii) const {
    TcoPointArray out;
    roundRectPolygonInto(rect, radii, out);
    return out;
}

void TvxCanvas::fillRoundRectRadii(const TcoRect& rect, const TcornerRadii& radii) {
    if (!hasRoundCorner(radii)) {
        fillRect(rect);
        return;
    }
    TroundFace face(*this, rect, radii);
    fillOutline(face);
}

// No radius fills the plain rectangle.
void TvxCanvas::fillRoundRect(const TcoRect& rect, double r) { fillRoundRectRadii(rect, makeCornerRadii(r)); }

void TvxCanvas::fillRoundRectXY(const TcoRect& rect, double rx, double ry) {
    fillRoundRectRadii(rect, makeCornerRadiiXY(rx, ry));
}

void TvxCanvas::fillRoundRectCorners(const TcoRect& rect, const TcornerRadius4& radii) {
    fillRoundRectRadii(rect, radiiOf(radii));
}

void TvxCanvas::fillRoundRectTop(const TcoRect& rect, double r) {
    TcornerRadii c = makeCornerRadii(0);
    setCornerRadiusR(c, 4, r);
    setCornerRadiusR(c, 5, r);
    fillRoundRectRadii(rect, c);
}

void TvxCanvas::strokeRoundRectRadii(const TcoRect& rect, const TcornerRadii& radii) {
    if (nearlyZero(penWidth())) return;
    if (!hasRoundCorner(radii)) {
        strokeRect(rect);
        return;
    }
    TlentPoints outline;
    roundRectPolygonInto(rect, radii, outline.points());
    liftLastPoint(outline.points());
    strokePolygon(outline.points());
}

void TvxCanvas::strokeRoundRect(const TcoRect& rect, double r) {
    if (r == 0)
        strokeRect(rect);
    else
        strokeRoundRectRadii(rect, makeCornerRadii(r));
}

void TvxCanvas::strokeRoundRectXY(const TcoRect& rect, double rx, double ry) {
    strokeRoundRectRadii(rect, makeCornerRadiiXY(rx, ry));
}

void TvxCanvas::strokeRoundRectCorners(const TcoRect& rect, const TcornerRadius4& radii) {
    strokeRoundRectRadii(rect, radiiOf(radii));
}

bool TvxCanvas::outsideClipForPen(const TcoRect& rect) {
    if (!transform->isIdentity()) return false;
    TcoRect clip;
    getClipWorldRect(clip);
    return !coRectsOverlap(grown(rect, penWidth() / 2), clip);
}

void TvxCanvas::drawRoundRectRadii(const TcoRect& rect, const TcornerRadii& radii) {
    if (outsideClipForPen(rect)) return;
    if (!hasRoundCorner(radii)) {
        fillRoundRectRadii(rect, radii);
        strokeRoundRectRadii(rect, radii);
        return;
    }
    // The fill and the stroke follow one outline, made once.
    TroundFace face(*this, rect, radii);
    if (nearlyZero(penWidth()))
        fillOutline(face);
    else
        fillAndStrokeOutline(face);
}

void TvxCanvas::drawRoundRectXY(const TcoRect& rect, double rx, double ry) {
    drawRoundRectRadii(rect, makeCornerRadiiXY(rx, ry));
}

void TvxCanvas::drawRoundRectCorners(const TcoRect& rect, const TcornerRadius4& radii) {
    drawRoundRectRadii(rect, radiiOf(radii));
}

void TvxCanvas::strokeTabOutline(const TcoRect& rect, double rx, double ry) {
    rx = std::clamp(rx, 0.0, std::max(0.0, 0.499 * (rect.right - rect.left)));
    ry = std::clamp(ry, 0.0, std::max(0.0, 0.99 * (rect.top - rect.bottom)));
    TPs points;
    points.add(rect.right, rect.bottom);
    appendCornerArc(points, 5, true, rx, ry, TcoP{rect.right, rect.top});
    appendCornerArc(points, 4, true, rx, ry, TcoP{rect.left, rect.top});
    points.add(rect.left, rect.bottom);
    polyline(pointsOf(points));
}

// ---- circles and rings ------------------------------------------------------------------

void TvxCanvas::drawCirclePt(const TcoP& p, double r) { drawCircle(p.x, p.y, r); }

void TvxCanvas::drawCircleInRect(const TcoRect& rect) {
    if (outsideClipForPen(rect)) return;
    const double r = (rect.right - rect.left) / 2;
    drawCircle(rect.left + r, rect.bottom + r, r);
}

void TvxCanvas::fillCircleInRect(const TcoRect& rect) {
    const double r = (rect.right - rect.left) / 2;
    fillCircle(rect.left + r, rect.bottom + r, r);
}

void TvxCanvas::strokeCircleInRect(const TcoRect& rect) {
    const double r = (rect.right - rect.left) / 2;
    strokeCircle(rect.left + r, rect.bottom + r, r);
}

void TvxCanvas::drawRing(const TcoRect&) {}

void TvxCanvas::drawRingXYR(double x, double y, double r) { drawRing(makeRect(x - r, y + r, x + r, y - r)); }

void TvxCanvas::drawRingPt(const TcoP& p, double r) { drawRingXYR(p.x, p.y, r); }

void TvxCanvas::drawCircleClipped(double x, double y, double r) {
    TcoRect clip;
    getClipWorldRect(clip);
    if (clip.bottom >= y) {
        drawCircle(x, y, r);  // the clip already hides the lower half
    } else {
        TRect saved;
        pushClip(makeRect(clip.left, clip.top, clip.right, y), saved);
        drawCircle(x, y, r);
        popClip(saved);
    }
    hLine(x - r, x + r, y);
}

void TvxCanvas::fillAndStrokePolygon(const TcoPointArray& filled, const TcoPointArray& stroked) {
    fillPolygon(filled);
    strokePolygon(stroked);
}

void TvxCanvas::fillOutline(TmadeOutline& outline) { fillPolygon(outline.filled()); }

void TvxCanvas::fillAndStrokeOutline(TmadeOutline& outline) {
    const TcoPointArray& filled = outline.filled();
    fillAndStrokePolygon(filled, outline.stroked());
}

void TvxCanvas::fillTriangle(const TcoP& p1, const TcoP& p2, const TcoP& p3) { fillPolygon(TcoPointArray{p1, p2, p3}); }

void TvxCanvas::fillQuad(const TcoP& p1, const TcoP& p2, const TcoP& p3, const TcoP& p4) {
    fillPolygon(TcoPointArray{p1, p2, p3, p4});
}

// ---- arcs -------------------------------------------------------------------------------

void TvxCanvas::strokeArc(const TcoP& centre, bool ccw, double start, double end, double rx, double ry) {
    if (!mapsFinitely()) return;
    TPs points;
    appendArc(points, centre, rx, ry, start, end, ccw);
    polyline(pointsOf(points));
}

void TvxCanvas::strokeCircleArc(const TcoP& centre, bool ccw, double start, double end, double r) {
    strokeArc(centre, ccw, start, end, r, r);
}

namespace {

// The parameter angle of p on the circle of radius r about centre (a radius of 0 counts as 0.0001).
double parameterAngle(const TcoP& centre, const TcoP& p, double r) {
    const double q = r == 0 ? 0.0001 : r;
    return std::atan2((p.y - centre.y) / q, (p.x - centre.x) / q);
}

}  // namespace

void TvxCanvas::strokeArcThrough(const TcoP& centre, const TcoP& p1, bool ccw, const TcoP& p2, double r) {
    strokeArc(centre, ccw, parameterAngle(centre, p1, r), parameterAngle(centre, p2, r), r, r);
}

TcoPointArray TvxCanvas::arcPoints(const TcoP& centre, bool ccw, double start, double end, double r) const {
    TPs points;
    appendArc(points, centre, r, r, start, end, ccw);
    return pointsOf(points);
}

TcoPointArray TvxCanvas::arcPointsThrough(const TcoP& centre, const TcoP& p1, bool ccw, const TcoP& p2,
                                          double r) const {
    return arcPoints(centre, ccw, parameterAngle(centre, p1, r), parameterAngle(centre, p2, r), r);
}

// ---- curve paths ------------------------------------------------------------------------

bool TvxCanvas::paintAsBox(const TcurvePath& path, bool setBounds, void (TvxCanvas::*rectOp)(const TcoRect&),
                           void (TvxCanvas::*ellipseOp)(const TcoRect&)) {
    TcoRect r;
    void (TvxCanvas::*op)(const TcoRect&) = nullptr;
    if (path.getRect(r))
        op = rectOp;
    else if (path.getEllipseRect(r))
        op = ellipseOp;
    else
        return false;
    if (setBounds) setFillBounds(r, true);
    (this->*op)(r);
    return true;
}

std::unique_ptr<TPs> TvxCanvas::pathPoints(const TcurvePath& path, bool setBounds) {
    std::unique_ptr<TPs> points = path.toPs();
    if (setBounds) setFillBoundsForPoints(*points, true);
    return points;
}

namespace {

// The figures of the points, one contour each.
TcoPointMatrix figuresOf(const TPs& points) {
    TcoPointMatrix contours;
    TboolArray closed;
    points.splitFigures(contours, closed);
    return contours;
}

}  // namespace

void TvxCanvas::drawCurvePath(const TcurvePath& path, bool setBounds) {
    if (!mapsFinitely() || paintAsBox(path, setBounds, &TvxCanvas::drawRect, &TvxCanvas::drawEllipse)) return;
    TcurrentCanvasScope scope(this);
    const std::unique_ptr<TPs> points = pathPoints(path, setBounds);
    if (!points->sections.empty()) {
        drawPolyPolygon(figuresOf(*points));
    } else if (path.state == TcurvePath::psClosed) {
        drawPolygon(pointsOf(*points));
    } else {
        const TcoPointArray pts = pointsOf(*points);
        fillPolygon(pts);
        polyline(pts);
    }
}

void TvxCanvas::fillCurvePath(const TcurvePath& path, bool setBounds) {
    if (!mapsFinitely() || paintAsBox(path, setBounds, &TvxCanvas::fillRect, &TvxCanvas::fillEllipse)) return;
    TcurrentCanvasScope scope(this);
    const std::unique_ptr<TPs> points = pathPoints(path, setBounds);
    if (!points->sections.empty())
        fillPolyPolygon(figuresOf(*points));
    else
        fillPolygon(pointsOf(*points));
}

void TvxCanvas::strokeCurvePath(const TcurvePath& path, bool setBounds) {
    if (nearlyZero(penWidth()) || !mapsFinitely()) return;
    TcoRect r;
    if (path.getRect(r)) {
        if (setBounds) setPenFillBoundsForRect(r);
        strokeRect(r);
        return;
    }
    if (path.getEllipseRect(r)) {
        strokeEllipse(r);
        return;
    }
    TcurrentCanvasScope scope(this);
    const std::unique_ptr<TPs> points = path.toPs();
    if (setBounds) setPenFillBoundsForPoints(*points, path.state == TcurvePath::psClosed);
    if (!points->sections.empty()) {
        TcoPointMatrix contours;
        TboolArray closed;
        points->splitFigures(contours, closed);
        for (size_t i = 0; i < contours.size(); ++i) {
            if (closed[i])
                strokePolygon(contours[i]);
            else
                polyline(contours[i]);
        }
    } else if (path.state == TcurvePath::psClosed) {
        strokePolygon(pointsOf(*points));
    } else {
        polyline(pointsOf(*points));
    }
}

void TvxCanvas::strokeCurvePathWithPen(const TcurvePath& path, const TpenStyle& pen, bool setBounds) {
    setPen(pen);
    strokeCurvePath(path, setBounds);
}

// ---- selection marks --------------------------------------------------------------------

namespace {

TcoPointArray ellipseMarkPoints(const TcoRect& rect) {
    const double cx = (rect.left + rect.right) / 2;
    const double cy = (rect.top + rect.bottom) / 2;
    const double rx = (rect.right - rect.left) / 2;
    const double ry = (rect.top - rect.bottom) / 2;
    TcoPointArray pts{{rect.left, cy}, {cx, rect.top}, {rect.right, cy}, {cx, rect.bottom}};
    for (const double a : {pi / 4, 3 * pi / 4, 5 * pi / 4, 7 * pi / 4})
        pts.push_back(TcoP{cx + rx * std::cos(a), cy + ry * std::sin(a)});
    return pts;
}

}  // namespace

void TvxCanvas::drawPointMarks(const TcoPointArray& points, double s) {
    setPenColorWidth(0xFFFFFFFF, s / 3);
    setFillColor(0xFF808080);
    for (const TcoP& p : points) drawRingPt(p, s);
}

void TvxCanvas::drawRectMarks(const TcoRect& rect, double s) {
    setPenColorWidth(0xFFFFFFFF, s / 3);
    setFillColor(0xFF808080);
    const double step = 4 * s;
    alongSide(rect.left, rect.right, step, [&](double x) { drawRingXYR(x, rect.top, s); });
    alongSide(rect.bottom, rect.top, step, [&](double y) { drawRingXYR(rect.right, y, s); });
    alongSide(rect.left, rect.right, step, [&](double x) { drawRingXYR(x, rect.bottom, s); });
    alongSide(rect.bottom, rect.top, step, [&](double y) { drawRingXYR(rect.left, y, s); });
}

void TvxCanvas::drawEllipseMarks(const TcoRect& rect, double s) { drawPointMarks(ellipseMarkPoints(rect), s); }

void TvxCanvas::drawDiamondMarks(const TcoRect& rect, double s) { drawPointMarks(coRectDiamond(rect), s); }

void TvxCanvas::restoreMarkSquare(const TcoP& p, double s) {
    const double pixel = onePixelLocal();
    const double half = std::max(s, pixel) + 1.5 * pixel;
    restoreFromBuffer(makeRect(p.x - half, p.y + half, p.x + half, p.y - half));
}

void TvxCanvas::restorePointMarks(const TcoPointArray& points, double s) {
    for (const TcoP& p : points) restoreMarkSquare(p, s);
}

void TvxCanvas::restoreEllipseMarks(const TcoRect& rect, double s) { restorePointMarks(ellipseMarkPoints(rect), s); }

void TvxCanvas::restoreDiamondMarks(const TcoRect& rect, double s) { restorePointMarks(coRectDiamond(rect), s); }

// ---- background buffer and canvas images ------------------------------------------------

void TvxCanvas::restoreFromBuffer(const TcoRect& rect) {
    if (!bufferCanvas) return;
    if (transform->isUniformScale())
        drawCanvasImage(rect, *bufferCanvas);
    else
        restoreWorldRect(rect);
}

void TvxCanvas::restoreWorldRect(const TcoRect& rect) {
    if (!bufferCanvas) return;
    TcoRect bounds;
    transform->transformBounds(rect, bounds);
    drawCanvasImageUntransformed(bounds, *bufferCanvas);
}

void TvxCanvas::restoreFrameFromBuffer(const TcoRect& rect, double width) {
    const double p = onePixelLocal();
    const double a = std::max(width / 2, p) + p;
    restoreFromBuffer(makeRect(rect.left - a, rect.top + a, rect.left + a, rect.bottom - a));
    restoreFromBuffer(makeRect(rect.left - a, rect.top + a, rect.right + a, rect.top - a));
    restoreFromBuffer(makeRect(rect.right - a, rect.top + a, rect.right + a, rect.bottom - a));
    restoreFromBuffer(makeRect(rect.left - a, rect.bottom + a, rect.right + a, rect.bottom - a));
}

void TvxCanvas::restoreInflatedFromBuffer(const TcoRect& rect, double width) {
    TcoRect bounds;
    transform->transformBounds(rect, bounds);
    restoreDeviceRectFromBuffer(grown(bounds, width / 2));
}

void TvxCanvas::restoreDeviceRectFromBuffer(const TcoRect& rect) {
    if (bufferCanvas) drawCanvasImageUntransformed(rect, *bufferCanvas);
}

void TvxCanvas::restoreHLineBand(double width, double y, double x1, double x2) {
    if (x1 > x2) std::swap(x1, x2);
    const double p = onePixelLocal();
    const double a = std::max(width / 2, p) + p;
    restoreFromBuffer(makeRect(x1 - a, y + a, x2 + a, y - a));
}

void TvxCanvas::restoreVLineBand(double width, double x, double y1, double y2) {
    if (y1 > y2) std::swap(y1, y2);
    const double p = onePixelLocal();
    const double a = std::max(width / 2, p) + p;
    restoreFromBuffer(makeRect(x - a, y2 + a, x + a, y1 - a));
}

void TvxCanvas::restoreCircleBand(double x, double y, double r) {
    restoreFromBuffer(makeRect(x - r, y + r, x + r, y - r));
}

void TvxCanvas::restoreRectExceptCorner(const TcoRect& rect, double h, double w) {
    restoreFromBuffer(makeRect(rect.left + w, rect.top, rect.right, rect.bottom));
    if (rect.bottom < rect.top - h) restoreFromBuffer(makeRect(rect.left, rect.top - h, rect.left + w, rect.bottom));
}

void TvxCanvas::drawCanvasImage(const TcoRect& rect, TvxCanvas& source) {
    // The source draws with this canvas's matrix for the call, and gets its own back after it.
    std::optional<Trestore<TM33>> lentMatrix;
    if (!source.transform->sameMatrix(*transform)) lentMatrix.emplace(source.transform->matrix, transform->matrix);
    if (!(source.useExcludeRect && source.onGetExcludeRect)) {
        blitCanvas(rect, source, rect.left, rect.top);
        return;
    }
    TcoRect e;
    source.onGetExcludeRect(e);
    if (!transform->isIdentity()) {
        transform->inverseTransformXY(e.left, e.top, e.left, e.top);
        transform->inverseTransformXY(e.right, e.bottom, e.right, e.bottom);
    }
    if (e.left > e.right) std::swap(e.left, e.right);
    if (e.bottom > e.top) std::swap(e.bottom, e.top);
    // The parts of rect outside e: full-height bands left and right of it, and between them the
    // bands above and below it.
    const double midLeft = std::max(e.left, rect.left);
    const double midRight = std::min(e.right, rect.right);
    const TcoRect parts[4] = {
        makeRect(rect.left, rect.top, std::min(e.left, rect.right), rect.bottom),
        makeRect(std::max(e.right, rect.left), rect.top, rect.right, rect.bottom),
        makeRect(midLeft, rect.top, midRight, std::max(e.top, rect.bottom)),
        makeRect(midLeft, std::min(e.bottom, rect.top), midRight, rect.bottom),
    };
    for (const TcoRect& part : parts)
        if (hasArea(part)) blitCanvas(part, source, part.left, part.top);
}

void TvxCanvas::drawCanvasImageUntransformed(const TcoRect& rect, TvxCanvas& source) {
    const TM33 saved = transform->matrix;
    transform->setIdentity();
    try {
        drawCanvasImage(rect, source);
    } catch (...) {
        transform->matrix = saved;
        throw;
    }
    transform->matrix = saved;
}

bool TvxCanvas::lastMetafileOk() { return true; }

void TvxCanvas::createCaret(double, double, double, double) { rasterMarksDrawn = true; }

void TvxCanvas::destroyCaret() {}

}  // namespace trevix
