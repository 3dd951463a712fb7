#include "trevix/geometry/vxPointList.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxMath.h"
#include "trevix/foundation/vxMathVec.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/geometry/vxGeomBezier.h"
#include "trevix/geometry/vxGeomEllipse.h"
#include "trevix/geometry/vxGeomRect.h"
#include "trevix/geometry/vxGeomVec.h"

namespace trevix {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Before a flattener appends its points one by one: memory for about `expected` more points
// (at most a million ahead, and at least twice what the storage had), so that appending moves the
// points rarely. No slots are zero-filled ahead of the points and trimmed back afterwards: the
// storage keeps exactly the points in use.
void reserveRoom(TPs& list, int32_t expected) {
    const size_t size = list.points.size(), more = size_t(std::clamp(expected, 0, 1 << 20));
    if (size + more > list.points.capacity()) list.points.reserve(size + std::max(size, more));
}

}  // namespace

TPs::TPs() : TvxBaseList(sizeof(TcoP), 0) {}

void TPs::readFrom(TvxFile& file) {
    TcoPointArray a;
    file.readCoPointArray(a);
    points = std::move(a);
    resizeStorage(points, static_cast<int32_t>(points.size()));
    setCountRaw(capacity());
}

void TPs::writeTo(TvxFile& file) const { file.writeCoPointArray(points, count()); }

void TPs::exchange(int32_t i, int32_t j) { std::swap(points[i], points[j]); }

// ---- making and copying -------------------------------------------------------------------------

void TPs::copyRangeTo(TPs& other, int32_t start, int32_t n) const {
    if (&other == this) return;
    if (n < 0) n = 0;
    other.setCount(n);
    std::copy_n(points.begin() + start, n, other.points.begin());
    if (n == count()) {
        other.cachedBounds = cachedBounds;
        other.closedState = closedState;
    }
}

std::unique_ptr<TPs> TPs::copyRange(int32_t start, int32_t n) const {
    auto list = std::make_unique<TPs>();
    copyRangeTo(*list, start, n);
    return list;
}

void TPs::assignArray(TcoPointArray array, int32_t n) {
    sections.clear();
    closedState = 0;
    const int32_t length = static_cast<int32_t>(array.size());
    points = std::move(array);
    // The storage is taken as it is: its length is the capacity.
    setCountRaw(0);
    resizeStorage(points, length);
    setCountRaw(n >= 0 && n < length ? n : length);
}

// ---- single points ------------------------------------------------------------------------------

void TPs::cornerRect(TcoRect& r) const {
    r.left = points[0].x;
    r.top = points[0].y;
    r.right = points[1].x;
    r.bottom = points[1].y;
}

void TPs::setTwoPoints(double x1, double y1, double x2, double y2) {
    setCount(2);
    points[0] = TcoP{x1, y1};
    points[1] = TcoP{x2, y2};
}

void TPs::setFromRect(const TcoRect& r) { setTwoPoints(r.left, r.top, r.right, r.bottom); }

void TPs::setCornerPoints(const TcoRect& r) {
    points[0] = TcoP{r.left, r.top};
    points[1] = TcoP{r.right, r.bottom};
}

// ---- appending and inserting --------------------------------------------------------------------

int32_t TPs::add(double x, double y) {
    const int32_t n = count();
    // A full storage with memory reserved beyond it grows by the one point, without the
    // zero-filled slot of a resize.
    if (n == capacity() && size_t(n) == points.size() && points.size() < points.capacity()) {
        points.push_back(TcoP{x, y});
        setCapacityRaw(n + 1);
        setCountRaw(n + 1);
        return n;
    }
    const int32_t i = addOne();
    points[i] = TcoP{x, y};
    return i;
}

int32_t TPs::addNoRepeat(const TcoP& p) {
    const int32_t n = count();
    if (n > 0 && points[n - 1].x == p.x && points[n - 1].y == p.y) return n - 1;
    return addPoint(p);
}

int32_t TPs::addNudgedXY(double x, double y) {
    const int32_t n = count();
    if (n > 0) {
        const TcoP& last = points[n - 1];
        const bool sameX = x == last.x, sameY = y == last.y;
        if (sameX && sameY) return n - 1;
        if (sameY)
            y += 1e-6;
        else if (sameX)
            x += 1e-6;
    }
    return add(x, y);
}

void TPs::addPoints(const TcoPointArray& array, int32_t lastIndex) { appendFromArray(array, 0, lastIndex + 1); }

void TPs::appendFrom(const TPs& other, int32_t start, int32_t n) {
    if (n <= 0) return;
    if (&other == this) {
        // Growing may move the storage the points come from.
        const TcoPointArray copy(points.begin() + start, points.begin() + start + n);
        appendFromArray(copy, 0, n);
        return;
    }
    const int32_t at = count();
    makeRoom(at, n);
    std::copy_n(other.points.begin() + start, n, points.begin() + at);
}

void TPs::appendFromArray(const TcoPointArray& array, int32_t start, int32_t n) {
    if (n <= 0) return;
    const int32_t at = count();
    makeRoom(at, n);
    std::copy_n(array.begin() + start, n, points.begin() + at);
}

void TPs::insertPoint(int32_t i, const TcoP& p) {
    makeRoom(i, 1);
    points[i] = p;
}

void TPs::setPointsAt(int32_t i, const TcoPointArray& array, int32_t n, int32_t start) {
    if (n < 1) return;
    if (count() < i + n) setCount(i + n);
    std::copy_n(array.begin() + start, n, points.begin() + i);
}

void TPs::deleteLast() {
    if (count() > 0) extract(count() - 1);
}

// ---- moving -------------------------------------------------------------------------------------

void TPs::movePoint(int32_t i, double dx, double dy) {
    points[i].x += dx;
    points[i].y += dy;
}

TPs& TPs::translate(double dx, double dy) {
    for (int32_t i = 0; i < count(); ++i) movePoint(i, dx, dy);
    return *this;
}

void TPs::scaleAbout(double cx, double cy, double sx, double sy) {
    for (int32_t i = 0; i < count(); ++i) {
        points[i].x = (points[i].x - cx) * sx + cx;
        points[i].y = (points[i].y - cy) * sy + cy;
    }
}

// ---- boxes --------------------------------------------------------------------------------------

void TPs::bounds(TcoRect& r) const { r = coRectOfPointArray(points.data(), static_cast<size_t>(count())); }

void TPs::strokeBounds(bool closed, TcoRect& r, double w) const {
    if (static_cast<int32_t>(points.size()) == count()) {
        r = coRectOfThickPolyline(points, closed, w);
        return;
    }
    const TcoPointArray used(points.begin(), points.begin() + count());
    r = coRectOfThickPolyline(used, closed, w);
}

void TPs::updateBounds(bool closed, double w) { strokeBounds(closed, cachedBounds, w); }

bool TPs::endsInOrder(int32_t kind) const {
    if (count() == 0) return false;
    const TcoP& f = points[0];
    const TcoP& l = points[count() - 1];
    // Written as negations so that a comparison with NaN answers true.
    switch (kind) {
        case 0: return !(f.x < l.x);
        case 1: return !(f.x >= l.x);
        case 2: return !(f.y > l.y);
        case 3: return !(f.y <= l.y);
        default: return false;
    }
}

// ---- figures ------------------------------------------------------------------------------------

void TPs::closeFigure(uint8_t kind, bool closed) {
    const int32_t covered = coveredCount();
    if (covered < count()) addSection(covered, count() - covered, kind, closed);
}

void TPs::addSection(int32_t start, int32_t n, uint8_t kind, bool closed) {
    sections.push_back(TPsSection{start, n, kind, closed});
}

void TPs::clearSections() {
    sections.clear();
    closedState = 0;
}

void TPs::sectionInfo(int32_t i, TPsSection& s) const {
    if (i >= 0 && i < static_cast<int32_t>(sections.size()))
        s = sections[i];
    else
        s = TPsSection{};
}

int32_t TPs::coveredCount() const {
    int32_t n = 0;
    for (const TPsSection& s : sections) n += s.count;
    return n;
}

void TPs::pointsCopy(int32_t start, int32_t n, TcoPointArray& out) const {
    // Sections are recorded by callers; a run that reaches past the points is cut at the end.
    start = std::clamp(start, 0, count());
    n = std::clamp(n, 0, count() - start);
    out.assign(points.begin() + start, points.begin() + start + n);
}

void TPs::pointsCopyRange(int32_t first, int32_t last, TcoPointArray& out) const {
    pointsCopy(first, last - first + 1, out);
}

void TPs::figurePoints(int32_t i, TcoPointArray& out) const {
    if (i < 0 || i >= static_cast<int32_t>(sections.size())) {
        out.clear();
        return;
    }
    pointsCopy(sections[i].start, sections[i].count, out);
}

void TPs::splitFigures(TcoPointMatrix& figures, TboolArray& closedFlags) const {
    figures.resize(sections.size());
    closedFlags.resize(sections.size());
    for (size_t i = 0; i < sections.size(); ++i) {
        figurePoints(static_cast<int32_t>(i), figures[i]);
        closedFlags[i] = sections[i].closed ? 1 : 0;
    }
}

TPs& TPs::setClosed(bool flag) {
    closedState = flag ? 2 : 1;
    return *this;
}

// ---- curve flattening ---------------------------------------------------------------------------

namespace {

// A cubic is cut into at most 2^16 pieces (subdivision stops below depth 15). That keeps a curve
// within a fifth of a pixel up to sizes of about 10^8 pixels, far beyond what any device shows, and
// a damaged or absurdly zoomed curve costs no more.
constexpr int kMaxDepth = 15;

bool finitePoint(const TcoP& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Both controls lie within the flatness of the chord's line and inside the circle on the chord.
bool isFlat(const TcoP& q0, const TcoP& q1, const TcoP& q2, const TcoP& q3, double flatness) {
    const double dx = q3.x - q0.x, dy = q3.y - q0.y;
    const double tol = std::sqrt(dx * dx + dy * dy) * flatness;
    const double c1 = (q1.x - q0.x) * dy - (q1.y - q0.y) * dx;
    const double c2 = dx * (q2.y - q0.y) - dy * (q2.x - q0.x);
    // Both tests let NaN pass: a curve that is not a number is never worth subdividing.
    if (std::fabs(c1) > tol || std::fabs(c2) > tol) return false;
    const double in1 = (q1.x - q0.x) * (q1.x - q3.x) + (q1.y - q0.y) * (q1.y - q3.y);
    const double in2 = (q2.x - q0.x) * (q2.x - q3.x) + (q2.y - q0.y) * (q2.y - q3.y);
    return !(in1 > 0) && !(in2 > 0);
}

// skipStart: the start point is in the list already (perhaps nudged), so the first piece does
// not bring it again.
void subdivide(TPs& list, const TcoP& q0, const TcoP& q1, const TcoP& q2, const TcoP& q3, double flatness, int depth,
               bool& skipStart) {
    if (depth > kMaxDepth || list.count() >= TPs::maxFlattenedPoints || isFlat(q0, q1, q2, q3, flatness)) {
        if (skipStart)
            skipStart = false;
        else
            list.addNudged(q0);
        return;
    }
    auto mid = [](const TcoP& a, const TcoP& b) { return TcoP{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    const TcoP m01 = mid(q0, q1), m12 = mid(q1, q2), m23 = mid(q2, q3);
    const TcoP m012 = mid(m01, m12), m123 = mid(m12, m23);
    const TcoP m = mid(m012, m123);
    subdivide(list, q0, m01, m012, m, flatness, depth + 1, skipStart);
    subdivide(list, m, m123, m23, q3, flatness, depth + 1, skipStart);
}

}  // namespace

void TPs::addCubicBezier(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3, double penWidth,
                         double pixelsPerUnit, bool addStart, bool addEnd) {
    // A straight segment; so is a curve that is not finite or a device scale that is not: neither can
    // be flattened to any tolerance.
    if ((sameCoPoint(p0, p1) && sameCoPoint(p2, p3)) || !std::isfinite(pixelsPerUnit) || !finitePoint(p0) ||
        !finitePoint(p1) || !finitePoint(p2) || !finitePoint(p3)) {
        if (addStart) addNoRepeat(p0);
        if (addEnd) addNoRepeat(p3);
        return;
    }
    if (pixelsPerUnit <= 0) pixelsPerUnit = 1.0 / 150;
    const double flatness = std::fmax(0.2 / pixelsPerUnit, 0.01 * penWidth);
    reserveRoom(*this, 100);
    if (addStart) addNudged(p0);
    // The first flat piece brings the start point again. It is left out when the list ends with it
    // already, also where appending nudged it a hair off its place.
    bool skipStart = false;
    if (const int32_t n = count(); n > 0)
        skipStart = std::fabs(points[n - 1].x - p0.x) <= 1e-6 && std::fabs(points[n - 1].y - p0.y) <= 1e-6;
    if (!isFlat(p0, p1, p2, p3, flatness)) subdivide(*this, p0, p1, p2, p3, flatness, 0, skipStart);
    if (addEnd) addNudged(p3);
}

void TPs::addQuadratic(const TcoP& p0, const TcoP& c, const TcoP& p2, double penWidth, double pixelsPerUnit,
                       bool addStart, bool addEnd) {
    const TbezierPiece q = quadToCubic(p0, c, p2);
    addCubicBezier(q[0], q[1], q[2], q[3], penWidth, pixelsPerUnit, addStart, addEnd);
}

void TPs::addBezierChain(const TcoPointArray& chain, int32_t n, double penWidth, double pixelsPerUnit, bool closed) {
    n = std::min(n, static_cast<int32_t>(chain.size()));
    for (int32_t i = 0; i + 3 <= n - 1; i += 3) {
        const bool lastPiece = i + 6 > n - 1;
        addCubicBezier(chain[i], chain[i + 1], chain[i + 2], chain[i + 3], penWidth, pixelsPerUnit, true,
                       lastPiece && !closed);
    }
}

void TPs::addBezierChainOf(const TPs& chain, double penWidth, double pixelsPerUnit, bool closed) {
    if (&chain == this) {
        const TcoPointArray copy(points.begin(), points.begin() + count());
        addBezierChain(copy, static_cast<int32_t>(copy.size()), penWidth, pixelsPerUnit, closed);
        return;
    }
    addBezierChain(chain.points, chain.count(), penWidth, pixelsPerUnit, closed);
}

namespace {

// More steps than this would only cost memory: they keep an arc within a fifth of a pixel up to a
// radius of about 10^8 pixels, far beyond what any device shows.
constexpr int32_t kMaxArcSteps = int32_t(1) << 16;

int32_t arcStepCount(double pixelsPerUnit, double rx, double ry, double sweep) {
    const double v = pixelsPerUnit * 0.15 * (rx + ry) / 2 * sweep;
    int32_t n = 0;  // no size at all counts as below 40
    if (v >= kMaxArcSteps)
        n = kMaxArcSteps;
    else if (v > 0)
        n = roundHalfUp(v);
    if (n < 40)
        n = 40;
    else if (n < 60)
        n = 60;
    return n;
}

}  // namespace

void TPs::addEllipticArc(const TarcParams& arc, int32_t direction, double, double pixelsPerUnit, bool includeFirst,
                         bool includeLast) {
    // An arc that is not finite, or a device scale that is not, has no points to draw.
    for (double v : {arc.cx, arc.cy, arc.rx, arc.ry, arc.rotation, arc.start, arc.end, pixelsPerUnit})
        if (!std::isfinite(v)) return;
    const double lo = std::min(arc.start, arc.end), hi = std::max(arc.start, arc.end);
    const double a = normalizeRadians(lo), b = normalizeRadians(hi);
    double sweep = a <= b ? b - a : b + kTwoPi - a;
    // A whole turn normalises to no sweep at all; it is the full ellipse.
    if (nearlyZero(sweep) && hi - lo >= kTwoPi - 1e-7) sweep = kTwoPi;

    // What the path has room for; an arc of no room is its chord.
    const int32_t n = std::clamp(maxFlattenedPoints - count(), 1, arcStepCount(pixelsPerUnit, arc.rx, arc.ry, sweep));
    const double minStep = 2 / pixelsPerUnit;
    const double step = direction == 1 ? sweep / n : -sweep / n;
    const double from = direction == 1 ? lo : hi;
    const int32_t i0 = includeFirst ? 0 : 1;
    const int32_t i1 = includeLast ? n : n - 1;

    reserveRoom(*this, i1 - i0 + 1);
    const bool unrotated = arc.rotation == 0;
    const double cr = std::cos(arc.rotation), sr = std::sin(arc.rotation);
    TcoP prev{0, 0};
    for (int32_t i = i0; i <= i1; ++i) {
        const double t = i * step + from;
        const double s = std::sin(t), c = std::cos(t);
        TcoP p;
        if (unrotated)
            p = TcoP{c * arc.rx + arc.cx, s * arc.ry + arc.cy};
        else
            p = TcoP{cr * arc.rx * c + arc.cx - sr * arc.ry * s, sr * arc.rx * c + arc.cy + cr * arc.ry * s};
        if (std::fabs(p.x - prev.x) + std::fabs(p.y - prev.y) > minStep || i == i0 || i == i1) {
            addNudged(p);
            prev = p;
        }
    }
}

void TPs::addArc(const TarcParams& arc, double penWidth, double pixelsPerUnit, bool includeFirst, bool includeLast) {
    addEllipticArc(arc, arc.start < arc.end ? 1 : 0, penWidth, pixelsPerUnit, includeFirst, includeLast);
}

namespace {

// The corner at B between the arms u = A - B and v = C - B is rounded when both arms are longer
// than two radii (in |x| + |y|) and the corner is not nearly straight. r receives the radius used.
bool cornerCanBeRounded(const TcoP& a, const TcoP& b, const TcoP& c, double radius, double& r) {
    const TcoP u = coPSub(a, b), v = coPSub(c, b);
    if (!(std::fabs(u.x) + std::fabs(u.y) > 2 * radius) || !(std::fabs(v.x) + std::fabs(v.y) > 2 * radius))
        return false;
    const double dot = coPDot(u, v);
    if (!(dot >= 0) && !(std::fabs(coPCross(u, v) / dot) > 0.9)) return false;
    r = std::min(0.4 * std::min(coPLength(u), coPLength(v)), radius);
    return true;
}

}  // namespace

void TPs::roundCorners(double radius, double pixelsPerUnit) {
    const int32_t n = count();
    if (!sections.empty() || n <= 2) return;
    const TcoPointArray p(points.begin(), points.begin() + n);
    setCount(0);
    const bool closed = closedState == 2;
    const int32_t last = closed ? n - 1 : n - 3;
    double r = 0;
    // On a closed list the rounded corner at the first point comes last and stands for it.
    bool roundedJustNow = closed && cornerCanBeRounded(p[n - 1], p[0], p[1], radius, r);
    for (int32_t k = 0; k <= last; ++k) {
        const TcoP& a = p[k % n];
        const TcoP& b = p[(k + 1) % n];
        const TcoP& c = p[(k + 2) % n];
        const bool atEnd = !closed && k == last;
        if (!roundedJustNow) addPoint(a);
        roundedJustNow = cornerCanBeRounded(a, b, c, radius, r);
        if (roundedJustNow) {
            TcoP a1, a2;
            pointBeforeEnd(a, b, r, a1);
            pointBeforeEnd(c, b, r, a2);
            addQuadratic(a1, b, a2, 0, pixelsPerUnit, true, true);
            if (atEnd) addPoint(c);
        } else if (atEnd) {
            addPoint(b);
            addPoint(c);
        }
    }
    setCapacity(count());
}

}  // namespace trevix
