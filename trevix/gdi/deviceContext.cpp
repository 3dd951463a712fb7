#include "trevix/gdi/deviceContext.h"
#include "trevix/gdi/emfPath.h"
#include "trevix/gdi/glyphSpans.h"
#include "trevix/gdi/runStamps.h"
#include "trevix/gdi/vxBlend.h"
#include "trevix/geometry/vxGeomLine.h"
#include "trevix/geometry/vxGeomTRect.h"
#include "trevix/geometry/vxGeomVec.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace trevix {

namespace {

constexpr double pi = std::numbers::pi;

int32_t screenPpi = 96;

constexpr size_t maxClipRects = 64;

int32_t clampToInt(double v) {
    if (!(v > -2e9)) return -2000000000;
    if (!(v < 2e9)) return 2000000000;
    return static_cast<int32_t>(std::floor(v));
}

// Segments enough to keep a flattened arc within a quarter pixel of the curve.
int32_t arcSegments(double deviceRadius, double sweep) {
    if (!std::isfinite(sweep)) return 4;
    if (!(deviceRadius > 0.5))
        return static_cast<int32_t>(std::clamp(std::ceil(std::fabs(sweep) / (pi / 4)), 2.0, 8.0));
    double step = 2 * std::acos(std::max(0.0, 1 - 0.25 / deviceRadius));
    double n = std::ceil(std::fabs(sweep) / std::max(step, 1e-3));
    return static_cast<int32_t>(std::clamp(std::isfinite(n) ? n : 1024.0, 4.0, 1024.0));
}

// The device length of one logical unit (the square root of the map's area scale).
double unitScale(const TM33& m) { return std::sqrt(std::fabs(m33Determinant(m))); }

// The start point is taken by value: callers pass the last point of out, which appending moves.
void flattenBezier(const TcoP p0, const TcoP& p1, const TcoP& p2, const TcoP& p3, TcoPointArray& out) {
    double len = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
        std::hypot(p3.x - p2.x, p3.y - p2.y);
    const double steps = std::ceil(std::sqrt(std::max(len, 0.0)) * 2);
    const int32_t n = std::isfinite(steps) ? static_cast<int32_t>(std::clamp(steps, 2.0, 256.0)) : 2;
    for (int32_t i = 1; i <= n; ++i) {
        double t = double(i) / n, u = 1 - t;
        double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
}

// The dash pattern of a pen style in units of the pen (empty for a style without dashes).
struct DashPattern {
    const double* lengths = nullptr;  // on, off, on, off ...
    int32_t count = 0;
};

// The dash pattern of a pen drawn width pixels wide, with scale device pixels a logical unit;
// unit receives the device length of one unit of the pattern. The standard patterns are those of
// a thin pen, and grow with the pen from three pixels on; user lengths of a geometric pen are
// logical, those of a cosmetic one pixels (user lengths are kept in storage).
DashPattern dashPatternOf(const Pen& pen, double width, double scale, std::vector<double>& storage, double& unit) {
    static const double dash[] = {18, 6};
    static const double dot[] = {3, 3};
    static const double dashDot[] = {9, 6, 3, 6};
    static const double dashDotDot[] = {9, 3, 3, 3, 3, 3};
    static const double alternate[] = {1, 1};
    unit = std::max(1.0, width / 3);
    switch (pen.style & penStyleMask) {
        case penDash: return {dash, 2};
        case penDot: return {dot, 2};
        case penDashDot: return {dashDot, 4};
        case penDashDotDot: return {dashDotDot, 6};
        case penAlternate: unit = 1; return {alternate, 2};
        case penUserStyle: {
            const bool geometric = !pen.extended || (pen.style & penGeometric);
            unit = geometric && std::isfinite(scale) ? scale : 1.0;
            storage.clear();
            double period = 0;
            for (size_t i = 0; i < pen.dashes.size() && i < 32; ++i) {
                storage.push_back(double(pen.dashes[i]));
                period += storage.back();
            }
            // A pattern of no length draws solid.
            if (!(period * unit > 1e-3)) return {};
            return {storage.data(), int32_t(storage.size())};
        }
        default: return {};
    }
}

// True when the pen's own ends fill the gaps of the pattern: square ends as wide as the longest
// gap, or round ends so wide that what they leave of a gap is less than a sixteenth of a pixel
// deep (a round end of radius r leaves about g^2 / (8r) of a gap g). Such a line draws as one
// stroke; drawing its dashes one by one would only cost time.
bool endsCloseGaps(const DashPattern& pattern, double unit, const DevicePen& pen) {
    double gap = 0;
    for (int32_t i = 1; i < pattern.count; i += 2) gap = std::max(gap, pattern.lengths[i] * unit);
    if (pen.endcap == penEndcapSquare) return pen.width >= gap;
    if (pen.endcap == penEndcapRound) return pen.width >= 4 * gap * gap;
    return false;
}

// Walks a dash pattern along polylines and collects the dashes. Stretches outside the reach
// (the part of the device that strokes can touch) only move the pattern on, so a line that runs
// far beyond the picture costs no more than what shows of it.
class DashWalker {
public:
    DashWalker(const DashPattern& pattern, double unit, int64_t budget, TcoPointMatrix& outLines,
               std::vector<bool>& outClosed)
        : pattern_(pattern), unit_(unit), outLines_(outLines), outClosed_(outClosed), budget_(budget) {
        for (int32_t i = 0; i < pattern.count; ++i) period_ += pattern.lengths[i] * unit;
    }

    // Starts a new polyline at the beginning of the pattern.
    void startLine() {
        finishDash();
        index_ = 0;
        on_ = true;
        left_ = pattern_.lengths[0] * unit_;
    }

    // The segment a -> b, drawn where it lies inside reach (all of it without a reach).
    bool segment(TcoP a, TcoP b, const TRect* reach) {
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        if (!std::isfinite(length)) return false;
        double t0 = 0, t1 = 1;
        if (reach && !clipToReach(a, b, *reach, t0, t1)) {
            skip(length);
            return true;
        }
        const TcoP p{a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0};
        const TcoP q{a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1};
        if (t0 > 0) skip(length * t0);
        if (!walk(p, q, length * (t1 - t0))) return false;
        if (t1 < 1) skip(length * (1 - t1));
        return true;
    }

    void finishDash() {
        if (on_ && current_.size() >= 2) {
            outLines_.push_back(std::move(current_));
            outClosed_.push_back(false);
        }
        current_.clear();
    }

    bool exhausted() const { return budget_ <= 0; }

private:
    // The parameter range of a -> b inside the rectangle; false when it holds no more than a point.
    static bool clipToReach(TcoP a, TcoP b, const TRect& r, double& t0, double& t1) {
        return segmentParamsInBox(a.x, a.y, b.x - a.x, b.y - a.y, r.Left, r.Top, r.Right, r.Bottom, t0, t1) && t0 < t1;
    }

    void next() {
        index_ = (index_ + 1) % pattern_.count;
        on_ = !on_;
        left_ = pattern_.lengths[index_] * unit_;
    }

    // Moves the pattern on by a length without drawing; a dash in progress ends where the
    // skipped stretch begins.
    void skip(double length) {
        if (on_ && !current_.empty()) finishDash();
        current_.clear();
        if (length < left_) {
            left_ -= length;
            return;
        }
        length -= left_;
        next();
        // Whole periods change nothing.
        if (period_ > 0 && length >= period_) length = std::fmod(length, period_);
        while (length >= left_) {
            length -= left_;
            next();
        }
        left_ -= length;
    }

    bool walk(TcoP a, TcoP b, double seg) {
        if (on_ && current_.empty()) current_.push_back(a);
        while (seg > left_) {
            // Dashes past the budget are drawn no more: a damaged metafile's long thin dashes
            // must not hang the drawing.
            if (--budget_ <= 0) return false;
            const double t = left_ / seg;
            const TcoP m{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            if (on_) {
                current_.push_back(m);
                outLines_.push_back(std::move(current_));
                outClosed_.push_back(false);
                current_.clear();
            } else {
                current_.push_back(m);
            }
            seg -= left_;
            a = m;
            next();
        }
        left_ -= seg;
        if (on_) current_.push_back(b);
        return true;
    }

    const DashPattern& pattern_;
    double unit_;
    double period_ = 0;
    TcoPointMatrix& outLines_;
    std::vector<bool>& outClosed_;
    int32_t index_ = 0;
    bool on_ = true;
    double left_ = 0;
    TcoPointArray current_;
    int64_t budget_;
};

// The runs of segments of polylines that can touch reach: a segment wholly beyond it (its
// bounding box outside) is left out and the line goes on as a new open piece after it. The ends
// and joins that this makes lie at points outside reach, farther from what shows than a stroke
// reaches, so a line that runs far past the picture costs only what shows of it.
void cutToReach(const TcoPointMatrix& lines, const std::vector<bool>& closed, const TRect& reach, TcoPointMatrix& out,
                std::vector<bool>& outClosed) {
    for (size_t k = 0; k < lines.size(); ++k) {
        const TcoPointArray& p = lines[k];
        const size_t n = p.size();
        const bool isClosed = k < closed.size() && closed[k];
        const size_t segments = n < 2 ? 0 : isClosed ? n : n - 1;
        auto within = [&](size_t i) {
            const TcoP &a = p[i], &b = p[(i + 1) % n];
            return !(std::max(a.x, b.x) < reach.Left || std::min(a.x, b.x) > reach.Right ||
                     std::max(a.y, b.y) < reach.Top || std::min(a.y, b.y) > reach.Bottom);
        };
        size_t first = segments;  // the first segment beyond reach
        for (size_t i = 0; i < segments && first == segments; ++i)
            if (!within(i)) first = i;
        if (first == segments) {
            out.push_back(p);
            outClosed.push_back(isClosed);
            continue;
        }
        // A closed line is walked from the segment after one beyond reach, so no run wraps round.
        const size_t start = isClosed ? first + 1 : 0;
        TcoPointArray run;
        for (size_t s = 0; s < segments; ++s) {
            const size_t i = (start + s) % n;
            if (within(i)) {
                if (run.empty()) run.push_back(p[i]);
                run.push_back(p[(i + 1) % n]);
            } else if (!run.empty()) {
                out.push_back(std::move(run));
                outClosed.push_back(false);
                run = {};
            }
        }
        if (!run.empty()) {
            out.push_back(std::move(run));
            outClosed.push_back(false);
        }
    }
}

// Splits polylines into the dashes of a pattern (lengths in device pixels times unit), with at
// most budget dash ends; reach, when given, is the device rectangle beyond which nothing of the
// stroke can show.
void dashPolylines(const TcoPointMatrix& lines, const std::vector<bool>& closed, const DashPattern& pattern,
                   double unit, const TRect* reach, int64_t budget, TcoPointMatrix& outLines,
                   std::vector<bool>& outClosed) {
    DashWalker walker(pattern, unit, budget, outLines, outClosed);
    for (size_t k = 0; k < lines.size() && !walker.exhausted(); ++k) {
        TcoPointArray pts = lines[k];
        if (k < closed.size() && closed[k] && !pts.empty()) pts.push_back(pts.front());
        walker.startLine();
        for (size_t i = 0; i + 1 < pts.size(); ++i)
            if (!walker.segment(pts[i], pts[i + 1], reach)) break;
        walker.finishDash();
    }
}

}  // namespace

Pen stockBlackPen() { return Pen{}; }
Pen stockNullPen() { return Pen{penNull, 0, 0xFF000000, false}; }
Brush stockWhiteBrush() { return Brush{}; }
Brush stockNullBrush() { return Brush{brushNull, 0xFF000000, 0}; }

LogFont stockSystemFont() {
    LogFont f;
    f.height = -13;
    f.weight = fontWeightBold;
    f.faceName = u"System";
    return f;
}

int32_t screenPixelsPerInch() { return screenPpi; }
void setScreenPixelsPerInch(int32_t ppi) { screenPpi = ppi > 0 ? ppi : 96; }

DeviceCaps screenDeviceCaps() {
    DeviceCaps c;
    c.horzRes = 1920;
    c.vertRes = 1080;
    c.logPixelsX = c.logPixelsY = screenPpi;
    c.horzSize = static_cast<int32_t>(std::lround(c.horzRes * 25.4 / screenPpi));
    c.vertSize = static_cast<int32_t>(std::lround(c.vertRes * 25.4 / screenPpi));
    return c;
}

// ---- the context -----------------------------------------------------------------------------

DeviceContext::DeviceContext() = default;
DeviceContext::DeviceContext(const TdibPixels& target) : target_(target) {}
namespace {
DcDestroyedHook dcDestroyedHook = nullptr;
}  // namespace

void setDcDestroyedHook(DcDestroyedHook hook) { dcDestroyedHook = hook; }

DeviceContext::~DeviceContext() {
    if (dcDestroyedHook) dcDestroyedHook(this);
}

DeviceCaps DeviceContext::deviceCaps() const {
    if (!target_.pixels) return screenDeviceCaps();
    DeviceCaps c;
    c.horzRes = target_.width;
    c.vertRes = target_.height;
    c.horzSize = static_cast<int32_t>(std::lround(target_.width * 25.4 / c.logPixelsX));
    c.vertSize = static_cast<int32_t>(std::lround(target_.height * 25.4 / c.logPixelsY));
    return c;
}

LogFont DeviceContext::selectFont(const LogFont& font) {
    LogFont previous = state_.font;
    state_.font = font;
    if (state_.font.faceName.size() > 31) state_.font.faceName.resize(31);
    return previous;
}

Pen DeviceContext::selectPen(const Pen& pen) {
    Pen previous = state_.pen;
    state_.pen = pen;
    return previous;
}

Brush DeviceContext::selectBrush(const Brush& brush) {
    Brush previous = state_.brush;
    state_.brush = brush;
    return previous;
}

void DeviceContext::setTextColor(uint32_t argb) { state_.textColor = argb; }
void DeviceContext::setBkColor(uint32_t argb) { state_.bkColor = argb; }
void DeviceContext::setBkMode(int32_t mode) {
    if (mode == bkTransparent || mode == bkOpaque) state_.bkMode = mode;
}
void DeviceContext::setPolyFillMode(int32_t mode) {
    if (mode == fillAlternate || mode == fillWinding) state_.polyFillMode = mode;
}
void DeviceContext::setArcDirection(int32_t direction) {
    if (direction == arcCounterClockwise || direction == arcClockwise) state_.arcDirection = direction;
}
bool DeviceContext::setMiterLimit(double limit) {
    if (!(limit >= 1) || !std::isfinite(limit)) return false;
    state_.miterLimit = limit;
    return true;
}

uint32_t DeviceContext::setTextAlign(uint32_t align) {
    uint32_t previous = state_.textAlign;
    state_.textAlign = align;
    return previous;
}

int32_t DeviceContext::setGraphicsMode(int32_t mode) {
    if (mode != gmCompatible && mode != gmAdvanced) return 0;
    int32_t previous = state_.graphicsMode;
    state_.graphicsMode = mode;
    return previous;
}

bool DeviceContext::setWorldTransform(const TxForm& x) {
    if (state_.graphicsMode != gmAdvanced) return false;
    double det = double(x.m11) * x.m22 - double(x.m12) * x.m21;
    if (!std::isfinite(det) || det == 0 || !std::isfinite(x.dx) || !std::isfinite(x.dy)) return false;
    state_.world = x;
    return true;
}

bool DeviceContext::modifyWorldTransform(const TxForm& x, int32_t mode) {
    if (state_.graphicsMode != gmAdvanced) return false;
    const TM33 w = m33OfXForm(state_.world), m = m33OfXForm(x);
    TM33 r;
    switch (mode) {
        case mwtIdentity: state_.world = TxForm{}; return true;
        case mwtLeftMultiply: r = m33Then(m, w); break;
        case mwtRightMultiply: r = m33Then(w, m); break;
        default: return false;
    }
    TxForm out{float(r.m11), float(r.m21), float(r.m12), float(r.m22), float(r.m13), float(r.m23)};
    return setWorldTransform(out);
}

void DeviceContext::setMapMode(int32_t mode) {
    if (mode < 1 || mode > 8) return;
    state_.mapMode = mode;
    if (mode == mmText) {
        state_.windowExt = {1, 1};
        state_.viewportExt = {1, 1};
    }
}

void DeviceContext::setWindowOrg(int32_t x, int32_t y) { state_.windowOrg = {x, y}; }
void DeviceContext::setViewportOrg(int32_t x, int32_t y) { state_.viewportOrg = {x, y}; }

bool DeviceContext::setWindowExt(int32_t x, int32_t y) {
    if (state_.mapMode != mmIsotropic && state_.mapMode != mmAnisotropic) return true;
    if (x == 0 || y == 0) return false;
    state_.windowExt = {x, y};
    return true;
}

bool DeviceContext::setViewportExt(int32_t x, int32_t y) {
    if (state_.mapMode != mmIsotropic && state_.mapMode != mmAnisotropic) return true;
    if (x == 0 || y == 0) return false;
    if (state_.mapMode == mmIsotropic) {
        // Keep the aspect: the smaller scale wins in both directions.
        const double wx = std::fabs(double(state_.windowExt.X)), wy = std::fabs(double(state_.windowExt.Y));
        const double s = std::min(std::fabs(double(x)) / wx, std::fabs(double(y)) / wy);
        x = clampToInt(std::round((x < 0 ? -1 : 1) * s * wx));
        y = clampToInt(std::round((y < 0 ? -1 : 1) * s * wy));
        if (x == 0 || y == 0) return false;
    }
    state_.viewportExt = {x, y};
    return true;
}

TM33 DeviceContext::logicalToDeviceMap() const {
    const State& s = state_;
    TM33 page;
    page.m11 = double(s.viewportExt.X) / s.windowExt.X;
    page.m22 = double(s.viewportExt.Y) / s.windowExt.Y;
    page.m13 = s.viewportOrg.X - s.windowOrg.X * page.m11;
    page.m23 = s.viewportOrg.Y - s.windowOrg.Y * page.m22;
    return m33Then(m33Then(m33OfXForm(s.world), page), placement_);
}

TcoP DeviceContext::logicalToDevice(double x, double y) const { return m33Map(logicalToDeviceMap(), x, y); }

bool DeviceContext::deviceToLogical(double x, double y, TcoP& p) const {
    const TM33 m = logicalToDeviceMap();
    double det = m33Determinant(m);
    if (!std::isfinite(det) || det == 0) return false;
    double ux = x - m.m13, uy = y - m.m23;
    p.x = (ux * m.m22 - uy * m.m12) / det;
    p.y = (uy * m.m11 - ux * m.m21) / det;
    return true;
}

int32_t DeviceContext::saveDC() {
    if (saved_.size() >= size_t(maxSaveDepth)) return 0;
    saved_.push_back(state_);
    return static_cast<int32_t>(saved_.size());
}

bool DeviceContext::restoreDC(int32_t level) {
    const int32_t depth = static_cast<int32_t>(saved_.size());
    int32_t target = level < 0 ? depth + level : level - 1;  // index of the state to restore
    if (level == 0 || target < 0 || target >= depth) return false;
    state_ = saved_[size_t(target)];
    saved_.resize(size_t(target));
    return true;
}

// ---- clipping ----------------------------------------------------------------------------------

void DeviceContext::setClipRect(const TRect& r) {
    state_.hasClip = true;
    state_.clip.clear();
    if (!tRectIsEmpty(r)) state_.clip.push_back(r);
}

void DeviceContext::clearClip() {
    state_.hasClip = false;
    state_.clip.clear();
}

void DeviceContext::selectClipRects(const std::vector<TRect>& input) {
    state_.hasClip = true;
    state_.clip.clear();
    // A region of many rectangles is clipped by its bounding box: each rectangle costs a pass of
    // every drawing call.
    std::vector<TRect> rects = input;
    if (rects.size() > maxClipRects) {
        TRect box = rects.front();
        for (const TRect& r : rects)
            box = {std::min(box.Left, r.Left), std::min(box.Top, r.Top), std::max(box.Right, r.Right),
                   std::max(box.Bottom, r.Bottom)};
        rects.assign(1, box);
    }
    // Keep the rectangles disjoint: each takes only what the ones before left.
    for (const TRect& r : rects) {
        std::vector<TRect> pieces{r};
        for (const TRect& k : state_.clip) {
            std::vector<TRect> next;
            for (const TRect& p : pieces) {
                TRect i = tRectIntersection(p, k);
                if (tRectIsEmpty(i)) {
                    next.push_back(p);
                    continue;
                }
                if (p.Top < i.Top) next.push_back({p.Left, p.Top, p.Right, i.Top});
                if (i.Bottom < p.Bottom) next.push_back({p.Left, i.Bottom, p.Right, p.Bottom});
                if (p.Left < i.Left) next.push_back({p.Left, i.Top, i.Left, i.Bottom});
                if (i.Right < p.Right) next.push_back({i.Right, i.Top, p.Right, i.Bottom});
            }
            pieces.swap(next);
        }
        for (const TRect& p : pieces)
            if (!tRectIsEmpty(p)) state_.clip.push_back(p);
        if (state_.clip.size() > maxClipRects) {
            // Too many pieces after all: the bounding box instead.
            TRect box = state_.clip.front();
            for (const TRect& r : state_.clip)
                box = {std::min(box.Left, r.Left), std::min(box.Top, r.Top), std::max(box.Right, r.Right),
                       std::max(box.Bottom, r.Bottom)};
            state_.clip.assign(1, box);
            return;
        }
    }
}

void DeviceContext::intersectClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const TM33 m = logicalToDeviceMap();
    double xs[4], ys[4];
    const double lx[4] = {double(left), double(right), double(right), double(left)};
    const double ly[4] = {double(top), double(top), double(bottom), double(bottom)};
    for (int i = 0; i < 4; ++i) {
        TcoP p = m33Map(m, lx[i], ly[i]);
        xs[i] = p.x;
        ys[i] = p.y;
    }
    TRect r{
        clampToInt(std::round(*std::min_element(xs, xs + 4))), clampToInt(std::round(*std::min_element(ys, ys + 4))),
        clampToInt(std::round(*std::max_element(xs, xs + 4))), clampToInt(std::round(*std::max_element(ys, ys + 4)))};
    if (!state_.hasClip) {
        setClipRect(r);
        return;
    }
    // Cut in place: a text drawn clips this way each time, and needs no new list for it.
    size_t kept = 0;
    for (const TRect& c : state_.clip) {
        const TRect i = tRectIntersection(c, r);
        if (!tRectIsEmpty(i)) state_.clip[kept++] = i;
    }
    state_.clip.resize(kept);
}

bool DeviceContext::clipBox(TRect& r) const {
    bool hasTarget = target_.pixels && target_.width > 0 && target_.height > 0;
    if (!state_.hasClip && !hasTarget) return false;
    if (state_.hasClip) {
        if (state_.clip.empty()) {
            r = TRect{};
            return false;
        }
        r = state_.clip.front();
        for (const TRect& c : state_.clip) {
            r.Left = std::min(r.Left, c.Left);
            r.Top = std::min(r.Top, c.Top);
            r.Right = std::max(r.Right, c.Right);
            r.Bottom = std::max(r.Bottom, c.Bottom);
        }
        if (hasTarget) r = tRectIntersection(r, TRect{0, 0, target_.width, target_.height});
    } else {
        r = TRect{0, 0, target_.width, target_.height};
    }
    return !tRectIsEmpty(r);
}

int32_t DeviceContext::getClipBox(TRect& r) const {
    TRect box;
    if (!clipBox(box)) {
        if (!state_.hasClip && !target_.pixels) {
            // No clip and no pixels: the whole device.
            DeviceCaps c = deviceCaps();
            box = TRect{0, 0, c.horzRes, c.vertRes};
        } else {
            r = TRect{};
            return regionNull;
        }
    }
    double xs[4], ys[4];
    const double dx[4] = {double(box.Left), double(box.Right), double(box.Right), double(box.Left)};
    const double dy[4] = {double(box.Top), double(box.Top), double(box.Bottom), double(box.Bottom)};
    for (int i = 0; i < 4; ++i) {
        TcoP p;
        if (!deviceToLogical(dx[i], dy[i], p)) return regionError;
        xs[i] = p.x;
        ys[i] = p.y;
    }
    r = TRect{clampToInt(std::floor(*std::min_element(xs, xs + 4) + 1e-9)),
              clampToInt(std::floor(*std::min_element(ys, ys + 4) + 1e-9)),
              clampToInt(std::ceil(*std::max_element(xs, xs + 4) - 1e-9)),
              clampToInt(std::ceil(*std::max_element(ys, ys + 4) - 1e-9))};
    return state_.hasClip && state_.clip.size() > 1 ? regionComplex : regionSimple;
}

bool DeviceContext::effectiveClip(std::vector<TRect>& rects) const {
    rects.clear();
    const bool hasTarget = target_.pixels && target_.width > 0 && target_.height > 0;
    const TRect all{0, 0, target_.width, target_.height};
    if (state_.hasClip) {
        for (const TRect& c : state_.clip) {
            TRect i = hasTarget ? tRectIntersection(c, all) : c;
            if (!tRectIsEmpty(i)) rects.push_back(i);
        }
        return true;
    }
    if (hasTarget) {
        rects.push_back(all);
        return true;
    }
    return false;
}

// ---- text ------------------------------------------------------------------------------------

namespace {

// The font as the cache resolves it: the angles and hints do not change the face.
LogFont faceOf(const LogFont& f) {
    LogFont k = f;
    k.escapement = k.orientation = 0;
    k.width = 0;
    k.outPrecision = k.clipPrecision = k.quality = k.pitchAndFamily = 0;
    return k;
}

}  // namespace

FontInstance* DeviceContext::fontInstance() const { return FontCache::instance().resolve(faceOf(state_.font)); }

bool DeviceContext::textMetrics(TextMetrics& m) const {
    FontInstance* fi = fontInstance();
    if (!fi) return false;
    m = fi->textMetrics();
    return true;
}

bool DeviceContext::outlineMetrics(OutlineMetrics& m) const {
    FontInstance* fi = fontInstance();
    return fi && fi->outlineMetrics(m);
}

namespace {

// A list kept for the thread gives its room back after a long text.
template <class Tlist>
void dropIfLarge(Tlist& kept) {
    if (kept.capacity() > 4096) Tlist().swap(kept);
}

}  // namespace

bool DeviceContext::layout(FontInstance& fi, const char16_t* text, int32_t count, std::vector<PlacedGlyph>& out,
                           int32_t& width) const {
    out.clear();
    width = 0;
    if (count <= 0 || !text) return true;
    const int32_t extra = state_.charExtra * 64;
    // The shaped glyphs go through a vector kept for the thread, so that a text drawn does not
    // allocate for them; layout calls nothing that lays out again.
    thread_local std::vector<ShapedGlyph> shaped;
    if (fi.shape(text, count, shaped)) {
        out.reserve(shaped.size());
        int32_t x = 0;
        for (size_t i = 0; i < shaped.size(); ++i) {
            const ShapedGlyph& g = shaped[i];
            out.push_back({g.glyph, x + g.xOffset, g.yOffset});
            x += g.advance;
            // The extra spacing goes after each character, not after each mark placed on it.
            bool lastOfCluster = i + 1 == shaped.size() || shaped[i + 1].cluster != g.cluster;
            if (lastOfCluster) x += extra;
        }
        width = x;
        dropIfLarge(shaped);
        return true;
    }
    // Without shaping: one glyph per character through the character map.
    int32_t x = 0;
    for (int32_t i = 0; i < count;) {
        int32_t units = 1;
        uint32_t c = codePointAt(text, count, i, units);
        uint32_t glyph = fi.glyphOf(c);
        out.push_back({glyph, x, 0});
        x += fi.glyphAdvance(glyph) + extra;
        i += units;
    }
    width = x;
    return true;
}

bool DeviceContext::textExtent(const char16_t* text, int32_t count, int32_t& width, int32_t& height) const {
    width = 0;
    height = 0;
    FontInstance* fi = fontInstance();
    if (!fi) return false;
    std::vector<PlacedGlyph> glyphs;
    int32_t w = 0;
    if (!layout(*fi, text, count, glyphs, w)) return false;
    width = (w + 32) >> 6;
    height = fi->textMetrics().height;
    return true;
}

int32_t DeviceContext::glyphIndices(const char16_t* text, int32_t count, uint16_t* glyphs, bool markMissing) const {
    FontInstance* fi = fontInstance();
    if (!fi) return -1;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t g = fi->glyphOf(text[i]);
        glyphs[i] = g == 0 && markMissing ? 0xFFFF : static_cast<uint16_t>(g);
    }
    return std::max(count, 0);
}

bool DeviceContext::characterAdvances(const char16_t* text, int32_t count, std::vector<int32_t>& dx) const {
    dx.assign(size_t(std::max(count, 0)), 0);
    FontInstance* fi = fontInstance();
    if (!fi) return false;
    if (count <= 0) return true;
    // Each unit starts at the rounded position of its character; the advance is the distance to
    // the next one, so that rounding never accumulates.
    std::vector<ShapedGlyph> shaped;
    std::vector<int32_t> start(size_t(count) + 1, -1);
    int32_t x = 0;
    const int32_t extra = state_.charExtra * 64;
    if (fi->shape(text, count, shaped)) {
        for (size_t i = 0; i < shaped.size(); ++i) {
            uint32_t c = std::min<uint32_t>(shaped[i].cluster, uint32_t(count));
            if (start[c] < 0) start[c] = x;
            x += shaped[i].advance;
            if (i + 1 == shaped.size() || shaped[i + 1].cluster != shaped[i].cluster) x += extra;
        }
    } else {
        for (int32_t i = 0; i < count;) {
            int32_t units = 1;
            uint32_t c = codePointAt(text, count, i, units);
            start[size_t(i)] = x;
            x += fi->glyphAdvance(fi->glyphOf(c)) + extra;
            i += units;
        }
    }
    start[size_t(count)] = x;
    for (int32_t i = count - 1; i >= 0; --i)
        if (start[size_t(i)] < 0) start[size_t(i)] = start[size_t(i) + 1];
    for (int32_t i = 0; i < count; ++i)
        dx[size_t(i)] = ((start[size_t(i) + 1] + 32) >> 6) - ((start[size_t(i)] + 32) >> 6);
    return true;
}

bool DeviceContext::layoutRun(int32_t x, int32_t y, uint32_t options, const char16_t* text, int32_t count,
                              const int32_t* dx, GlyphRun& run) {
    FontInstance* fi = fontInstance();
    if (!fi) return false;
    // The run starts afresh; its vectors keep their room.
    std::vector<uint32_t> glyphs = std::move(run.glyphs);
    std::vector<TcoP> positions = std::move(run.positions);
    std::u16string characters = std::move(run.text);
    run = GlyphRun{};
    glyphs.clear();
    positions.clear();
    characters.clear();
    run.glyphs = std::move(glyphs);
    run.positions = std::move(positions);
    run.text = std::move(characters);
    run.font = state_.font;
    run.font.escapement = run.font.orientation = 0;
    run.color = state_.textColor;
    if (count > 0 && text && !(options & textOutGlyphIndex)) run.text.assign(text, size_t(count));

    // Glyphs and their offsets along the baseline, in logical pixels.
    double width = 0;
    if (count > 0 && text) {
        run.glyphs.reserve(size_t(count));
        run.positions.reserve(size_t(count));
        if (options & textOutGlyphIndex) {
            for (int32_t i = 0; i < count; ++i) {
                run.glyphs.push_back(text[i]);
                run.positions.push_back({width, 0});
                width += dx ? dx[i] : (fi->glyphAdvance(text[i]) + state_.charExtra * 64) / 64.0;
            }
        } else if (dx) {
            for (int32_t i = 0; i < count;) {
                int32_t units = 1;
                uint32_t c = codePointAt(text, count, i, units);
                run.glyphs.push_back(fi->glyphOf(c));
                run.positions.push_back({width, 0});
                for (int32_t k = 0; k < units; ++k) width += dx[i + k];
                i += units;
            }
        } else {
            thread_local std::vector<PlacedGlyph> placed;
            int32_t w = 0;
            layout(*fi, text, count, placed, w);
            for (const PlacedGlyph& g : placed) {
                run.glyphs.push_back(g.glyph);
                run.positions.push_back({g.x / 64.0, -g.y / 64.0});
            }
            width = ((w + 32) >> 6);
            dropIfLarge(placed);
        }
    }
    run.width = width;

    // The anchor in glyph space: where (x, y) lies relative to the first glyph's origin.
    const TextMetrics& tm = fi->textMetrics();
    double ax = 0, ay = 0;
    switch (state_.textAlign & textAlignHorzMask) {
        case textAlignRight: ax = width; break;
        case textAlignCenter: ax = width / 2; break;
        default: break;
    }
    switch (state_.textAlign & textAlignVertMask) {
        case textAlignBaseline: ay = 0; break;
        case textAlignBottom: ay = tm.descent; break;
        default: ay = -tm.ascent; break;
    }

    // Glyph space -> logical: the escapement turns the baseline counter-clockwise on the screen.
    const double a = state_.font.escapement / 10.0 * pi / 180.0;
    const double ca = std::cos(a), sa = std::sin(a);
    TM33 glyphToLogical{ca, sa, 0, -sa, ca, 0, 0, 0, 1};
    int32_t px = x, py = y;
    if (updatesCurrentPosition()) {
        px = state_.position.X;
        py = state_.position.Y;
    }
    TcoP anchorOffset = m33Map(glyphToLogical, -ax, -ay);
    glyphToLogical.m13 = px + anchorOffset.x;
    glyphToLogical.m23 = py + anchorOffset.y;
    const TM33 m = m33Then(glyphToLogical, logicalToDeviceMap());
    run.m11 = m.m11;
    run.m12 = m.m21;
    run.m21 = m.m12;
    run.m22 = m.m22;
    run.origin = {m.m13, m.m23};

    if (updatesCurrentPosition()) {
        // Right-aligned text grows to the left of the position and moves it there.
        double advance = (state_.textAlign & textAlignHorzMask) == textAlignRight ? -width
            : (state_.textAlign & textAlignHorzMask) == textAlignCenter           ? 0
                                                                                  : width;
        state_.position.X = clampToInt(std::round(px + advance * ca));
        state_.position.Y = clampToInt(std::round(py - advance * sa));
    }
    (void)options;
    return true;
}

bool DeviceContext::extTextOut(int32_t x, int32_t y, uint32_t options, const TRect* rect, const char16_t* text,
                               int32_t count, const int32_t* dx) {
    // The run is kept for the thread, so that a text drawn does not allocate for its characters,
    // glyphs and places; a text drawn while another is (none is now) gets a run of its own.
    thread_local GlyphRun kept;
    thread_local bool keptInUse = false;
    struct TkeptRun {
        bool& inUse;
        GlyphRun own;
        GlyphRun& run;
        explicit TkeptRun(bool& used, GlyphRun& k) : inUse(used), run(used ? own : k) {
            if (&run == &k) inUse = true;
        }
        ~TkeptRun() {
            if (&run == &own) return;
            inUse = false;
            dropIfLarge(run.glyphs);
            dropIfLarge(run.positions);
            dropIfLarge(run.text);
        }
    } keep(keptInUse, kept);
    GlyphRun& run = keep.run;
    if (!layoutRun(x, y, options, text, count, dx, run)) return false;
    const TM33 map = logicalToDeviceMap();
    auto rectPolygon = [&](const TRect& r) {
        TcoPointArray p;
        for (TcoP c : {TcoP{double(r.Left), double(r.Top)}, TcoP{double(r.Right), double(r.Top)},
                       TcoP{double(r.Right), double(r.Bottom)}, TcoP{double(r.Left), double(r.Bottom)}}) {
            TcoP d = m33Map(map, c.x, c.y);
            p.push_back({d.x - 0.5, d.y - 0.5});
        }
        return p;
    };
    if ((options & textOutOpaque) && rect) {
        fillDevicePolygons({rectPolygon(*rect)}, true, state_.bkColor | 0xFF000000);
    } else if (state_.bkMode == bkOpaque && run.width > 0) {
        // The text's cell in the background colour.
        TextMetrics tm;
        if (textMetrics(tm)) {
            TcoPointArray cell;
            const TM33 g{run.m11, run.m21, run.origin.x, run.m12, run.m22, run.origin.y, 0, 0, 1};
            for (TcoP c : {TcoP{0, double(-tm.ascent)}, TcoP{run.width, double(-tm.ascent)},
                           TcoP{run.width, double(tm.descent)}, TcoP{0, double(tm.descent)}}) {
                TcoP d = m33Map(g, c.x, c.y);
                cell.push_back({d.x - 0.5, d.y - 0.5});
            }
            fillDevicePolygons({cell}, true, state_.bkColor | 0xFF000000);
        }
    }
    if (run.glyphs.empty()) return true;
    if ((options & textOutClipped) && rect) {
        // The clip rectangle for this output alone.
        // With no room left to save the state, the text is not drawn rather than left unclipped.
        const int32_t saved = saveDC();
        if (saved == 0) return true;
        intersectClipRect(rect->Left, rect->Top, rect->Right, rect->Bottom);
        drawDeviceGlyphs(run);
        restoreDC(saved);
        return true;
    }
    drawDeviceGlyphs(run);
    return true;
}

void DeviceContext::blendTarget(int32_t x, int32_t y, uint32_t argb, const TRect& clip) {
    if (x < clip.Left || x >= clip.Right || y < clip.Top || y >= clip.Bottom) return;
    uint32_t& p = target_.pixels[static_cast<ptrdiff_t>(y) * target_.stride + x];
    p = blendOver(argb, p);
}

void DeviceContext::blitGlyph(const GlyphImage& image, int32_t left, int32_t top, const TRect& clip, uint32_t argb) {
    // The part of the image inside the clip; the image's own size is far below 2^31.
    const int32_t x0 = std::max(clip.Left, left),
                  x1 = static_cast<int32_t>(std::min<int64_t>(clip.Right, int64_t(left) + image.width));
    const int32_t y0 = std::max(clip.Top, top),
                  y1 = static_cast<int32_t>(std::min<int64_t>(clip.Bottom, int64_t(top) + image.rows));
    if (x0 >= x1 || y0 >= y1) return;
    for (int32_t y = y0; y < y1; ++y) blitGlyphRow(image, left, top, y, x0, x1, argb);
}

void DeviceContext::blitGlyphRow(const GlyphImage& image, int32_t left, int32_t top, int32_t y, int32_t x0, int32_t x1,
                                 uint32_t argb) {
    const uint32_t colour = argb & 0xFFFFFF, alpha = argb >> 24;
    const uint8_t* src = image.data.data() + static_cast<ptrdiff_t>(y - top) * image.pitch;
    uint32_t* dst = target_.pixels + static_cast<ptrdiff_t>(y) * target_.stride;
    switch (image.format) {
        case GlyphFormat::gray: blendCoverageRow(dst + x0, src + (x0 - left), x1 - x0, argb); break;
        case GlyphFormat::mono: {
            const uint32_t a = (alpha * 255 + 127) / 255;
            for (int32_t x = x0; x < x1; ++x) {
                const int32_t col = x - left;
                if (src[col >> 3] & (0x80 >> (col & 7))) dst[x] = blendOver((a << 24) | colour, dst[x]);
            }
            break;
        }
        case GlyphFormat::bgra:
            // Premultiplied colour glyphs keep their own colours.
            for (int32_t x = x0; x < x1; ++x) {
                const uint8_t* q = src + static_cast<ptrdiff_t>(x - left) * 4;
                const uint32_t a = q[3];
                if (a == 0) continue;
                auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
                dst[x] = blendOver((a << 24) | (un(q[2]) << 16) | (un(q[1]) << 8) | un(q[0]), dst[x]);
            }
            break;
    }
}

void DeviceContext::fillTargetRect(const TRect& r, const TRect& clip, uint32_t argb) {
    TRect c = tRectIntersection(r, clip);
    for (int32_t y = c.Top; y < c.Bottom; ++y)
        for (int32_t x = c.Left; x < c.Right; ++x) blendTarget(x, y, argb, clip);
}

namespace {

// Runs of text whose box holds more than this many pixels are blended glyph by glyph rather
// than through a mask of the whole run.
constexpr int64_t maxCoverageMask = int64_t(1) << 20;

// Glyph images above this many pixels are rendered piecewise, clipped.
constexpr double largeGlyphPixels = 1 << 20;

// The most glyphs of a run that is stamped: a longer one's key would be too long.
constexpr size_t mostStampedGlyphs = 512;

// The instance's face as the key of a stamped run holds it.
void addFontKey(TkeyWriter<TrunStamps>& key, const LogFont& f) {
    const int32_t numbers[] = {f.height, f.width, f.escapement, f.orientation, f.weight};
    const uint8_t flags[] = {uint8_t(f.italic),  uint8_t(f.underline),    uint8_t(f.strikeOut),     f.charSet,
                             f.outPrecision,      f.clipPrecision,         f.quality,                f.pitchAndFamily};
    key.add(numbers);
    key.add(flags);
    const uint32_t nameLength = uint32_t(f.faceName.size());
    key.add(nameLength);
    key.addBytes(f.faceName.data(), f.faceName.size() * sizeof(char16_t));
}

bool largeGlyph(FT_Outline& outline) {
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    return (double(box.xMax - box.xMin) / 64 + 2) * (double(box.yMax - box.yMin) / 64 + 2) > largeGlyphPixels;
}

// A glyph so large that its image would exceed largeGlyphPixels is rendered here from its
// outline, scaled by outlineScale (above 1 for text beyond the largest instance), only inside the
// clip rectangles within reach, and true returned; false leaves the glyph to its image. (x, y) is
// the glyph's origin on the device.
bool drawLargeGlyph(FontInstance& fi, uint32_t glyph, double outlineScale, int32_t x, int32_t y, uint32_t color,
                    const TdibPixels& pixels, const std::vector<TRect>& clips, const TRect& reach) {
    FT_Face face = fi.face();
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_COLOR) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return outlineScale > 1;  // no bitmap that large
    if (fi.embolden()) FT_Outline_Embolden(&slot->outline, std::max<FT_Pos>(fi.emPixels() * 64 / 24, 32));
    if (outlineScale <= 1 && !largeGlyph(slot->outline)) return false;
    // A glyph wholly outside the clip costs nothing more.
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    const double k = outlineScale / 64;
    if (x + box.xMax * k < reach.Left || x + box.xMin * k > reach.Right || y - box.yMin * k < reach.Top ||
        y - box.yMax * k > reach.Bottom)
        return true;
    for (const TRect& clip : clips) {
        if (outlineScale > 1)
            renderScaledOutlineSpans(slot->library, slot->outline, outlineScale, x, y, clip, pixels,
                                     colourOverSink(color));
        else
            renderOutlineSpans(slot->library, slot->outline, x, y, clip, pixels, colourOverSink(color));
    }
    return true;
}

}  // namespace

void DeviceContext::drawDeviceGlyphs(const GlyphRun& run) {
    std::vector<TRect> clips;
    if (!target_.pixels || !effectiveClip(clips) || clips.empty()) return;
    const double det = run.m11 * run.m22 - run.m12 * run.m21;
    const double s = std::sqrt(std::fabs(det));
    if (!(s > 1e-6) || !std::isfinite(s)) return;
    const bool upright = std::fabs(run.m12) < 1e-9 && std::fabs(run.m21) < 1e-9 && run.m11 > 0 && run.m22 > 0 &&
        std::fabs(run.m11 - run.m22) < 1e-9;
    // The face at the device size of the text, up to the largest size an instance is made at;
    // larger glyphs are drawn from that instance's outlines scaled by the rest.
    LogFont f = faceOf(run.font);
    const int32_t h = f.height == 0 ? -defaultFontEmHeight : f.height;
    const double wanted = h * s;
    if (!std::isfinite(wanted)) return;
    double outlineScale = 1;
    if (std::fabs(wanted) > largestFontEmPixels) {
        f.height = wanted < 0 ? -largestFontEmPixels : largestFontEmPixels;
        outlineScale = std::fabs(wanted) / largestFontEmPixels;
    } else if (std::fabs(s - 1) > 1e-9) {
        f.height = static_cast<int32_t>(std::lround(wanted));
        if (f.height == 0) f.height = h < 0 ? -1 : 1;
    }
    FontInstance* fi = FontCache::instance().resolve(f);
    if (!fi) return;
    // The transform of the glyph images: glyph space y downward, FreeType's y upward.
    const long xx = std::lround(run.m11 / s * 65536), xy = std::lround(-run.m21 / s * 65536);
    const long yx = std::lround(-run.m12 / s * 65536), yy = std::lround(run.m22 / s * 65536);
    if (!upright) fi->setGlyphTransform(xx, xy, yx, yy);
    const TRect bounds{0, 0, target_.width, target_.height};
    // A glyph lies within a few em of its origin, however it is turned: glyphs farther from the
    // clip than that are not rendered, so that large text running past a small target costs no
    // glyph images.
    TRect reach = clips.front();
    for (const TRect& c : clips) {
        reach.Left = std::min(reach.Left, c.Left);
        reach.Top = std::min(reach.Top, c.Top);
        reach.Right = std::max(reach.Right, c.Right);
        reach.Bottom = std::max(reach.Bottom, c.Bottom);
    }
    const double margin = 3.0 * std::max(fi->emPixels(), std::abs(f.height)) * outlineScale + 2;
    // The pixel that glyph i's origin falls on; false when it lies out of the reach.
    const auto glyphPixel = [&](size_t i, double& fx, double& fy) {
        const TcoP& p = run.positions[i];
        const double gx = run.origin.x + p.x * run.m11 + p.y * run.m21;
        const double gy = run.origin.y + p.x * run.m12 + p.y * run.m22;
        fx = std::floor(gx + 0.5), fy = std::floor(gy + 0.5);
        if (!std::isfinite(fx) || !std::isfinite(fy) || std::fabs(fx) > 1e7 || std::fabs(fy) > 1e7) return false;
        return !(fx + margin < reach.Left || fx - margin > reach.Right || fy + margin < reach.Top ||
                 fy - margin > reach.Bottom);
    };
    // Glyphs drawn from their outlines go one by one below; the others are first all rendered
    // and then blended row by row across the run, so that the target is walked along its rows as
    // a run of text lies on them, not down each narrow glyph in turn. Each pixel still gets its
    // glyphs in their order. Should rendering a glyph drop an image found before, the run is
    // blended glyph by glyph instead.
    const bool byOutline = outlineScale > 1 || fi->emPixels() >= 256;
    if (!byOutline) {
        // An upright run in one clip rectangle, without lines under or through it, is stamped:
        // its pixels follow from the face at its size, the glyphs, the pixels their origins fall
        // on, the colour, the clip and what lies under it.
        TrunStamps* stamps = nullptr;
        if (upright && clips.size() == 1 && !run.font.underline && !run.font.strikeOut && runStamps_ &&
            run.glyphs.size() <= mostStampedGlyphs)
            stamps = runStamps_();
        bool stamping = false;
        // A run is told by the pixels of its glyphs from the clip's first pixel (the anchor) and
        // the clip's size: the glyphs land on whole pixels and nothing is drawn beyond the clip,
        // so the run drawn with its clip anywhere else by whole pixels has the same pixels moved,
        // and its stamp serves it there (the text of an item scrolled or moved).
        int32_t anchorX = 0, anchorY = 0;
        const TRect stampClip = tRectIntersection(clips.front(), bounds);
        if (stamps) {
            anchorX = stampClip.Left;
            anchorY = stampClip.Top;
            stamps->startKey('g');
            {
                TkeyWriter<TrunStamps> key(*stamps);
                addFontKey(key, f);
                const int32_t place[] = {int32_t(run.color),  stampClip.Right - anchorX, stampClip.Bottom - anchorY,
                                         target_.width, target_.height, target_.stride};
                key.add(place);
                for (size_t i = 0; i < run.glyphs.size(); ++i) {
                    double fx = 0, fy = 0;
                    // A glyph out of reach is not drawn, wherever it lies.
                    const bool drawn = glyphPixel(i, fx, fy);
                    const int32_t glyph[] = {int32_t(run.glyphs[i]), drawn ? int32_t(fx) - anchorX : INT32_MIN,
                                             drawn ? int32_t(fy) - anchorY : 0};
                    key.add(glyph);
                }
            }
            if (stamps->replayMoved(target_, anchorX, anchorY,
                                    TRect{stampClip.Left, stampClip.Top, stampClip.Right - 1, stampClip.Bottom - 1}))
                return;
            stamping = stamps->seenBefore();
        }
        struct Tplaced {
            const GlyphImage* image;
            int32_t left, top;
        };
        std::vector<Tplaced> placed;
        placed.reserve(run.glyphs.size());
        const uint64_t replaced = fi->glyphImagesReplaced();
        int32_t runTop = INT32_MAX, runBottom = INT32_MIN, runLeft = INT32_MAX, runRight = INT32_MIN;
        bool allGray = true;
        for (size_t i = 0; i < run.glyphs.size(); ++i) {
            double fx = 0, fy = 0;
            if (!glyphPixel(i, fx, fy)) continue;
            const GlyphImage* image = fi->glyphImage(run.glyphs[i]);
            if (!image || image->width <= 0 || image->rows <= 0) continue;
            const int32_t left = static_cast<int32_t>(fx) + image->left;
            const int32_t top = static_cast<int32_t>(fy) - image->top;
            placed.push_back({image, left, top});
            runTop = std::min(runTop, top);
            runBottom = std::max(runBottom, top + image->rows);
            runLeft = std::min(runLeft, left);
            runRight = std::max(runRight, left + image->width);
            allGray = allGray && image->format == GlyphFormat::gray;
        }
        if (fi->glyphImagesReplaced() == replaced) {
            for (const TRect& clipRect : clips) {
                const TRect clip = tRectIntersection(clipRect, bounds);
                const int32_t y0 = std::max(runTop, clip.Top), y1 = std::min(runBottom, clip.Bottom);
                const int32_t xFrom = std::max(runLeft, clip.Left), xTo = std::min(runRight, clip.Right);
                if (y0 >= y1 || xFrom >= xTo) continue;
                const int64_t maskStride = int64_t(xTo - xFrom) + 8;
                if (allGray && maskStride * (y1 - y0) <= maxCoverageMask) {
                    // The run is blended as one layer: the coverages of its glyphs are first
                    // gathered into a mask, glyph by glyph, weighted by the colour's opacity; where
                    // glyphs overlap, the mask takes what blending the one over the other gives,
                    // 1 - (1 - a)(1 - b). Then each row of the target is blended once.
                    const uint32_t alpha = run.color >> 24;
                    const uint32_t opaqueColour = run.color | 0xFF000000u;
                    // The target's pixels under the run are asked for from memory first: a run of small
                    // text touches a few cache lines of each of many rows, which arrive while the mask
                    // is gathered.
                    for (int32_t y = y0; y < y1; ++y) {
                        const char* row = reinterpret_cast<const char*>(target_.pixels + ptrdiff_t(y) * target_.stride);
                        for (ptrdiff_t b = ptrdiff_t(xFrom) * 4; b < ptrdiff_t(xTo) * 4 + 63; b += 64)
                            __builtin_prefetch(row + std::min(b, ptrdiff_t(xTo) * 4 - 1), 1);
                    }
                    const TRect box{xFrom, y0, xTo - 1, y1 - 1};
                    const bool recording = stamping && TrunStamps::fits(box);
                    if (recording) stamps->recordAt(target_, box, anchorX, anchorY);
                    thread_local std::vector<uint8_t> mask;
                    mask.assign(size_t(maskStride * (y1 - y0)), 0);
                    for (const Tplaced& g : placed) {
                        const int32_t x0 = std::max(xFrom, g.left), x1 = std::min(xTo, g.left + g.image->width);
                        const int32_t gy0 = std::max(y0, g.top), gy1 = std::min(y1, g.top + g.image->rows);
                        const uint8_t* const data = g.image->data.data();
                        const int64_t size = int64_t(g.image->data.size());
                        for (int32_t y = gy0; y < gy1 && x0 < x1; ++y) {
                            const uint8_t* src = data + ptrdiff_t(y - g.top) * g.image->pitch + (x0 - g.left);
                            addCoverageRow(mask.data() + (y - y0) * maskStride + (x0 - xFrom), src, x1 - x0,
                                           size - (src - data), alpha);
                        }
                    }
                    for (int32_t y = y0; y < y1; ++y)
                        blendCoverageRow(target_.pixels + ptrdiff_t(y) * target_.stride + xFrom,
                                         mask.data() + (y - y0) * maskStride, xTo - xFrom, opaqueColour);
                    if (recording) stamps->finish(target_);
                    continue;
                }
                for (int32_t y = y0; y < y1; ++y) {
                    for (const Tplaced& g : placed) {
                        if (y < g.top || y >= g.top + g.image->rows) continue;
                        const int32_t x0 = std::max(clip.Left, g.left),
                                      x1 = static_cast<int32_t>(
                                          std::min<int64_t>(clip.Right, int64_t(g.left) + g.image->width));
                        if (x0 < x1) blitGlyphRow(*g.image, g.left, g.top, y, x0, x1, run.color);
                    }
                }
            }
            if (!upright) fi->setGlyphTransform(0x10000, 0, 0, 0x10000);
            drawRunDecorations(run, clips, upright);
            return;
        }
    }
    for (size_t i = 0; i < run.glyphs.size(); ++i) {
        double fx = 0, fy = 0;
        if (!glyphPixel(i, fx, fy)) continue;
        if ((outlineScale > 1 || fi->emPixels() >= 256) &&
            drawLargeGlyph(*fi, run.glyphs[i], outlineScale, static_cast<int32_t>(fx), static_cast<int32_t>(fy),
                           run.color, target_, clips, reach))
            continue;
        const GlyphImage* image = fi->glyphImage(run.glyphs[i]);
        if (!image) continue;
        const int32_t left = static_cast<int32_t>(fx) + image->left;
        const int32_t top = static_cast<int32_t>(fy) - image->top;
        for (const TRect& clip : clips) blitGlyph(*image, left, top, tRectIntersection(clip, bounds), run.color);
    }
    if (!upright) fi->setGlyphTransform(0x10000, 0, 0, 0x10000);
    drawRunDecorations(run, clips, upright);
}

void DeviceContext::drawRunDecorations(const GlyphRun& run, const std::vector<TRect>& clips, bool upright) {
    if (!run.font.underline && !run.font.strikeOut) return;
    FontInstance* base = FontCache::instance().resolve(faceOf(run.font));
    if (!base) return;
    const TextMetrics& tm = base->textMetrics();
    OutlineMetrics om;
    if (!base->outlineMetrics(om)) {
        om.underlinePosition = -std::max(1, tm.descent / 2);
        om.underlineSize = 1;
        om.strikeoutPosition = tm.ascent / 3;
        om.strikeoutSize = 1;
    }
    auto bar = [&](double top, double size) {
        if (upright && std::fabs(run.origin.x) < 1e7 && std::fabs(run.origin.y) < 1e7 && run.width * run.m11 < 1e7) {
            const double k = run.m11;
            TRect r{static_cast<int32_t>(std::lround(run.origin.x)),
                    static_cast<int32_t>(std::lround(run.origin.y + top * k)),
                    static_cast<int32_t>(std::lround(run.origin.x + run.width * k)), 0};
            r.Bottom = r.Top + std::max(1, static_cast<int32_t>(std::lround(size * k)));
            for (const TRect& clip : clips) fillTargetRect(r, clip, run.color);
            return;
        }
        if (upright) return;
        TcoPointArray q;
        for (TcoP c : {TcoP{0, top}, TcoP{run.width, top}, TcoP{run.width, top + size}, TcoP{0, top + size}})
            q.push_back({run.origin.x + c.x * run.m11 + c.y * run.m21 - 0.5,
                         run.origin.y + c.x * run.m12 + c.y * run.m22 - 0.5});
        fillDevicePolygons({q}, true, run.color);
    };
    if (run.font.underline) {
        double size = std::max(1, om.underlineSize);
        bar(-om.underlinePosition - std::floor(size / 2), size);
    }
    if (run.font.strikeOut) bar(-om.strikeoutPosition, std::max(1, om.strikeoutSize));
}

// ---- shapes ------------------------------------------------------------------------------------

void DeviceContext::fillDevicePolygons(const TcoPointMatrix&, bool, uint32_t) {}
void DeviceContext::strokeDevicePolylines(const TcoPointMatrix&, const std::vector<bool>&, const DevicePen&) {}
void DeviceContext::drawDeviceImage(const ArgbImage&, const TRect&, const TcoP[3]) {}

bool DeviceContext::devicePen(DevicePen& out) const {
    const Pen& p = state_.pen;
    if (p.isNull()) return false;
    out.color = p.color;
    const bool geometric = !p.extended || (p.style & penGeometric);
    double w = geometric && p.width > 0 ? p.width * unitScale(logicalToDeviceMap()) : 1.0;
    out.width = std::isfinite(w) ? std::max(w, 1.0) : 1.0;
    out.endcap = p.style & penEndcapMask;
    out.join = p.style & penJoinMask;
    out.miterLimit = state_.miterLimit;
    return true;
}

TcoPointArray DeviceContext::toDevice(const TPoint* points, int32_t count) const {
    TcoPointArray out;
    if (!points || count <= 0) return out;
    const TM33 m = logicalToDeviceMap();
    out.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) out.push_back(m33Map(m, points[i].X, points[i].Y));
    return out;
}

TcoPointArray DeviceContext::toDevice(const TcoPointArray& logical) const {
    TcoPointArray out;
    const TM33 m = logicalToDeviceMap();
    out.reserve(logical.size());
    for (const TcoP& p : logical) out.push_back(m33Map(m, p.x, p.y));
    return out;
}

void DeviceContext::drawShape(const TcoPointMatrix& logical, bool closed, bool fill) {
    TcoPointMatrix device;
    device.reserve(logical.size());
    for (const TcoPointArray& p : logical) device.push_back(toDevice(p));
    drawDevicePath(device, std::vector<bool>(device.size(), closed), fill, true);
}

void DeviceContext::drawDevicePath(const std::vector<TcoPointArray>& device, const std::vector<bool>& flags, bool fill,
                                   bool stroke) {
    // A hatched brush fills in its colour; the metafile player draws the hatches where it can.
    const Brush& brush = state_.brush;
    if (fill && (brush.style == brushSolid || brush.style == brushHatched))
        fillDevicePolygons(device, state_.polyFillMode == fillWinding, brush.color);
    DevicePen pen;
    if (!stroke || !devicePen(pen)) return;
    std::vector<double> userLengths;
    double unit = 1;
    const DashPattern pattern =
        dashPatternOf(state_.pen, pen.width, unitScale(logicalToDeviceMap()), userLengths, unit);
    // What the stroke can touch: the clip box grown by the farthest a square end (half the pen's
    // diagonal) or a miter (the miter limit in half widths) reaches beyond a segment's end, and
    // a little for smoothing.
    TRect box;
    const bool bounded = clipBox(box);
    // Pixels clipped away whole take no stroke: walking a long line's dashes would only cost time.
    if (!bounded && target_.pixels) return;
    const double grow = pen.width * (pen.join == penJoinMiter ? std::max(pen.miterLimit / 2, 0.75) : 0.75) + 2;
    const TRect reach{clampToInt(box.Left - grow), clampToInt(box.Top - grow), clampToInt(box.Right + grow),
                      clampToInt(box.Bottom + grow)};
    TcoPointMatrix pieces;
    std::vector<bool> pieceFlags;
    if (pattern.count > 0 && !endsCloseGaps(pattern, unit, pen)) {
        // At most 200,000 dash ends, and no more than four a pixel of the clip box: past that the
        // dashes pile up on the same pixels, and each one more only costs time. A damaged
        // metafile's tiny dashes of a pen wider than the picture then cost what the picture can
        // show, record after record.
        constexpr double mostEnds = 200000, fewestEnds = 4096;
        const double budget = bounded ? std::clamp(4 * (double(box.Right) - box.Left) * (double(box.Bottom) - box.Top),
                                                   fewestEnds, mostEnds)
                                      : mostEnds;
        dashPolylines(device, flags, pattern, unit, bounded ? &reach : nullptr, static_cast<int64_t>(budget), pieces,
                      pieceFlags);
        strokeDevicePolylines(pieces, pieceFlags, pen);
    } else if (bounded) {
        cutToReach(device, flags, reach, pieces, pieceFlags);
        strokeDevicePolylines(pieces, pieceFlags, pen);
    } else {
        strokeDevicePolylines(device, flags, pen);
    }
}

namespace {

void appendPoints(TcoPointArray& p, const TPoint* points, int32_t count) {
    for (int32_t i = 0; i < count; ++i) p.push_back({double(points[i].X), double(points[i].Y)});
}

// The n polygons of counts[k] points each, taken from points in order; false without points or
// counts, for no polygon and for a negative count.
bool polygonsOf(const TPoint* points, const int32_t* counts, int32_t n, TcoPointMatrix& all) {
    if (!points || !counts || n <= 0) return false;
    for (int32_t k = 0; k < n; ++k) {
        if (counts[k] < 0) return false;
        TcoPointArray p;
        appendPoints(p, points, counts[k]);
        points += counts[k];
        all.push_back(std::move(p));
    }
    return true;
}

TcoPointArray pointsOf(const TPoint* points, int32_t count) {
    TcoPointArray p;
    appendPoints(p, points, count);
    return p;
}

}  // namespace

void DeviceContext::moveTo(int32_t x, int32_t y) { state_.position = {x, y}; }

bool DeviceContext::lineTo(int32_t x, int32_t y) {
    TcoPointArray line{{double(state_.position.X), double(state_.position.Y)}, {double(x), double(y)}};
    state_.position = {x, y};
    drawShape({line}, false, false);
    return true;
}

bool DeviceContext::polyline(const TPoint* points, int32_t count) {
    if (!points || count < 2) return false;
    drawShape({pointsOf(points, count)}, false, false);
    return true;
}

bool DeviceContext::polylineTo(const TPoint* points, int32_t count) {
    if (!points || count < 1) return false;
    TcoPointArray p{{double(state_.position.X), double(state_.position.Y)}};
    appendPoints(p, points, count);
    state_.position = points[count - 1];
    drawShape({p}, false, false);
    return true;
}

bool DeviceContext::polygon(const TPoint* points, int32_t count) {
    if (!points || count < 2) return false;
    drawShape({pointsOf(points, count)}, true, true);
    return true;
}

bool DeviceContext::polyPolygon(const TPoint* points, const int32_t* counts, int32_t polygons) {
    TcoPointMatrix all;
    if (!polygonsOf(points, counts, polygons, all)) return false;
    drawShape(all, true, true);
    return true;
}

bool DeviceContext::polyPolyline(const TPoint* points, const int32_t* counts, int32_t polylines) {
    TcoPointMatrix all;
    if (!polygonsOf(points, counts, polylines, all)) return false;
    drawShape(all, false, false);
    return true;
}

bool DeviceContext::polyBezier(const TPoint* points, int32_t count) {
    if (!points || count < 4 || (count - 1) % 3 != 0) return false;
    TcoPointArray p{{double(points[0].X), double(points[0].Y)}};
    for (int32_t i = 1; i + 2 < count; i += 3) {
        auto at = [&](int32_t k) { return TcoP{double(points[k].X), double(points[k].Y)}; };
        flattenBezier(p.back(), at(i), at(i + 1), at(i + 2), p);
    }
    drawShape({p}, false, false);
    return true;
}

bool DeviceContext::polyBezierTo(const TPoint* points, int32_t count) {
    if (!points || count < 3 || count % 3 != 0) return false;
    TcoPointArray p{{double(state_.position.X), double(state_.position.Y)}};
    for (int32_t i = 0; i + 2 < count; i += 3) {
        auto at = [&](int32_t k) { return TcoP{double(points[k].X), double(points[k].Y)}; };
        flattenBezier(p.back(), at(i), at(i + 1), at(i + 2), p);
    }
    state_.position = points[count - 1];
    drawShape({p}, false, false);
    return true;
}

bool DeviceContext::rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // The outline runs through the outermost pixels; right and bottom lie outside.
    double l = std::min(left, right), r = std::max(left, right) - 1.0;
    double t = std::min(top, bottom), b = std::max(top, bottom) - 1.0;
    drawShape({TcoPointArray{{l, t}, {r, t}, {r, b}, {l, b}}}, true, true);
    return true;
}

TcoPointArray DeviceContext::ellipsePoints(double left, double top, double right, double bottom) {
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    const double rx = std::fabs(right - left) / 2, ry = std::fabs(bottom - top) / 2;
    const int32_t n = arcSegments(std::max(rx, ry), 2 * pi);
    TcoPointArray p;
    p.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        double t = 2 * pi * i / n;
        p.push_back({cx + rx * std::cos(t), cy - ry * std::sin(t)});
    }
    return p;
}

bool DeviceContext::ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    TcoPointArray p = ellipsePoints(std::min(left, right), std::min(top, bottom), std::max(left, right) - 1.0,
                                    std::max(top, bottom) - 1.0);
    if (p.size() < 3) return false;
    // As many points as the device size needs: more when enlarged, fewer when shrunk, so that a
    // large logical ellipse drawn small costs what its pixels cost.
    const double s = unitScale(logicalToDeviceMap());
    if (s > 1.5 || s < 1) {
        const double rx = std::fabs(double(right) - left) / 2.0 * s, ry = std::fabs(double(bottom) - top) / 2.0 * s;
        const int32_t n = arcSegments(std::max(rx, ry), 2 * pi);
        if (s > 1.5 ? size_t(n) > p.size() : size_t(n) < p.size()) {
            const double cx = (double(std::min(left, right)) + std::max(left, right) - 1.0) / 2;
            const double cy = (double(std::min(top, bottom)) + std::max(top, bottom) - 1.0) / 2;
            const double lrx = (std::fabs(double(right) - left) - 1.0) / 2,
                         lry = (std::fabs(double(bottom) - top) - 1.0) / 2;
            p.clear();
            for (int32_t i = 0; i < n; ++i) {
                double t = 2 * pi * i / n;
                p.push_back({cx + lrx * std::cos(t), cy - lry * std::sin(t)});
            }
        }
    }
    drawShape({p}, true, true);
    return true;
}

namespace {

// The arc in the box from the ray through start to the ray through end, in the arc direction.
TcoPointArray arcPoints(const TRect& box, TPoint start, TPoint end, bool clockwise, double deviceScale) {
    return arcOutline(box, {double(start.X), double(start.Y)}, {double(end.X), double(end.Y)}, clockwise, deviceScale);
}

}  // namespace

bool DeviceContext::arc(const TRect& box, TPoint start, TPoint end) {
    TcoPointArray p = arcPoints(box, start, end, state_.arcDirection == arcClockwise, unitScale(logicalToDeviceMap()));
    if (p.size() < 2) return false;
    drawShape({p}, false, false);
    return true;
}

bool DeviceContext::chord(const TRect& box, TPoint start, TPoint end) {
    TcoPointArray p = arcPoints(box, start, end, state_.arcDirection == arcClockwise, unitScale(logicalToDeviceMap()));
    if (p.size() < 2) return false;
    drawShape({p}, true, true);
    return true;
}

bool DeviceContext::pie(const TRect& box, TPoint start, TPoint end) {
    TcoPointArray p = arcPoints(box, start, end, state_.arcDirection == arcClockwise, unitScale(logicalToDeviceMap()));
    if (p.size() < 2) return false;
    // In doubles: a box near the edges of the integer range must not overflow on the way.
    p.push_back({(double(std::min(box.Left, box.Right)) + std::max(box.Left, box.Right) - 1.0) / 2,
                 (double(std::min(box.Top, box.Bottom)) + std::max(box.Top, box.Bottom) - 1.0) / 2});
    drawShape({p}, true, true);
    return true;
}

bool DeviceContext::fillRect(const TRect& r, const Brush& brush) {
    if (brush.isNull() || brush.style != brushSolid) return true;
    const TM33 m = logicalToDeviceMap();
    TcoPointArray p;
    for (TcoP c : {TcoP{double(r.Left), double(r.Top)}, TcoP{double(r.Right), double(r.Top)},
                   TcoP{double(r.Right), double(r.Bottom)}, TcoP{double(r.Left), double(r.Bottom)}}) {
        TcoP d = m33Map(m, c.x, c.y);
        p.push_back({d.x - 0.5, d.y - 0.5});
    }
    fillDevicePolygons({p}, true, brush.color);
    return true;
}

bool DeviceContext::patBlt(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop) {
    Brush b;
    switch (rop) {
        case 0x00F00021: b = state_.brush; break;  // PATCOPY
        case 0x00000042: b = Brush{brushSolid, 0xFF000000, 0}; break;  // BLACKNESS
        case 0x00FF0062: b = Brush{brushSolid, 0xFFFFFFFF, 0}; break;  // WHITENESS
        default: return false;
    }
    return fillRect(TRect{x, y, clampToInt(double(x) + width), clampToInt(double(y) + height)}, b);
}

bool DeviceContext::stretchPixels(int32_t x, int32_t y, int32_t width, int32_t height, const ArgbImage& image,
                                  int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight) {
    if (!image.pixels || image.width <= 0 || image.height <= 0 || srcWidth == 0 || srcHeight == 0) return false;
    TRect source;
    TcoP c[3];
    if (imagePlacement(x, y, width, height, image, srcX, srcY, srcWidth, srcHeight, source, c))
        drawDeviceImage(image, source, c);
    return true;
}

bool DeviceContext::imagePlacement(int32_t x, int32_t y, int32_t width, int32_t height, const ArgbImage& image,
                                   int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight, TRect& source,
                                   TcoP corners[3]) const {
    // A negative source size mirrors; keep the source rectangle ordered and swap the corners.
    // Sizes come from files: work in 64 bits.
    double x0 = x, x1 = double(x) + width, y0 = y, y1 = double(y) + height;
    int64_t sx = srcX, sy = srcY, sw = srcWidth, sh = srcHeight;
    if (sw == 0 || sh == 0) return false;
    if (sw < 0) {
        sx += sw;
        sw = -sw;
        std::swap(x0, x1);
    }
    if (sh < 0) {
        sy += sh;
        sh = -sh;
        std::swap(y0, y1);
    }
    const int64_t sl = std::max<int64_t>(sx, 0), st = std::max<int64_t>(sy, 0);
    const int64_t sr = std::min<int64_t>(sx + sw, image.width), sb = std::min<int64_t>(sy + sh, image.height);
    if (sl >= sr || st >= sb) return false;
    source = TRect{int32_t(sl), int32_t(st), int32_t(sr), int32_t(sb)};
    // Cut the destination in proportion to the source that is left.
    const double kx = (x1 - x0) / double(sw), ky = (y1 - y0) / double(sh);
    const double dl = x0 + double(source.Left - sx) * kx, dr = x0 + double(source.Right - sx) * kx;
    const double dt = y0 + double(source.Top - sy) * ky, db = y0 + double(source.Bottom - sy) * ky;
    const TM33 m = logicalToDeviceMap();
    corners[0] = m33Map(m, dl, dt);
    corners[1] = m33Map(m, dr, dt);
    corners[2] = m33Map(m, dl, db);
    for (int i = 0; i < 3; ++i) {
        corners[i].x -= 0.5;
        corners[i].y -= 0.5;
    }
    return true;
}

}  // namespace trevix
