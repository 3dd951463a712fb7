#include "trevix/geometry/vxGeomOffset.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "trevix/geometry/vxPointList.h"

namespace trevix {

namespace {

// The offsetter's coordinates must stay within its range (about 4.6e18); a value that is not a
// number, or too large, makes the offset fail.
bool toInt(double v, ClipperLib::cInt& out) {
    const double r = std::nearbyint(v);  // to nearest, halves to even
    if (!(std::fabs(r) <= static_cast<double>(ClipperLib::hiRange))) return false;
    out = static_cast<ClipperLib::cInt>(r);
    return true;
}

// A round join or end takes at most this many steps for a whole turn: a larger offset gets a
// coarser tolerance (3e-4 of the offset). Round joins of a huge offset overlap one another, and
// their union costs time in proportion to their steps, however large the offset is.
constexpr double maxRoundSteps = 128;
const double roundStepSagitta = 1 - std::cos(std::numbers::pi / maxRoundSteps);

bool sameIntPoint(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) { return a.X == b.X && a.Y == b.Y; }

// The integer path of the configuration; false when a point cannot be represented.
bool integerPath(const TcurveOffsetCfg& cfg, ClipperLib::Path& path) {
    const double scale = cfg.scale;
    path.reserve(cfg.points.size());
    for (const TcoP& p : cfg.points) {
        ClipperLib::IntPoint q;
        if (!toInt(scale * p.x, q.X) || !toInt(scale * p.y, q.Y)) return false;
        if (!path.empty() && sameIntPoint(path.back(), q)) continue;
        path.push_back(q);
    }
    if (cfg.closed && path.size() > 1 && sameIntPoint(path.back(), path.front())) path.pop_back();
    return true;
}

// The offsetter sweeps its scan lines along y: edges that share one horizontal band all stay
// active together, and a long stroke running along x costs time quadratic in its length. Such a
// path is offset with x and y exchanged (an isotropic operation gives the mirrored outline) and
// the outline is mirrored back.
bool widerThanHigh(const ClipperLib::Path& path) {
    if (path.empty()) return false;
    ClipperLib::cInt minX = path[0].X, maxX = minX, minY = path[0].Y, maxY = minY;
    for (const ClipperLib::IntPoint& q : path) {
        minX = std::min(minX, q.X), maxX = std::max(maxX, q.X);
        minY = std::min(minY, q.Y), maxY = std::max(maxY, q.Y);
    }
    return maxX - minX > maxY - minY;
}

void exchangeXY(ClipperLib::Path& path) {
    for (ClipperLib::IntPoint& q : path) std::swap(q.X, q.Y);
}

}  // namespace

void offsetCurve(const TcurveOffsetCfg& cfg, TcoPointArray& out) {
    out.clear();
    const double scale = cfg.scale;
    const double delta = scale * cfg.delta;
    const double givenTolerance = cfg.arcTolerance * scale;
    if (!std::isfinite(delta) || !std::isfinite(givenTolerance) || !std::isfinite(cfg.miterLimit)) return;
    const double arcTolerance = std::fmax(givenTolerance, std::fabs(delta) * roundStepSagitta);

    ClipperLib::Paths solution;
    bool exchanged = false;
    try {
        ClipperLib::Path path;
        if (!integerPath(cfg, path)) return;
        exchanged = widerThanHigh(path);
        if (exchanged) exchangeXY(path);
        ClipperLib::ClipperOffset offset(cfg.miterLimit, arcTolerance);
        const ClipperLib::JoinType join = cfg.miterJoin == 1 ? ClipperLib::jtMiter : ClipperLib::jtRound;
        const ClipperLib::EndType ends = cfg.closed ? ClipperLib::etClosedPolygon
            : cfg.roundEnds                         ? ClipperLib::etOpenRound
                                                    : ClipperLib::etOpenButt;
        offset.AddPath(path, join, ends);
        offset.Execute(solution, delta);
    } catch (...) {
        // Out-of-range coordinates, exhausted memory: the stroke cannot be outlined.
        solution.clear();
    }
    if (solution.empty()) return;

    ClipperLib::Path& first = solution.front();
    if (exchanged) {
        // Mirroring turned the outline's direction around: mirror back and restore it.
        exchangeXY(first);
        std::reverse(first.begin(), first.end());
    }
    out.reserve(first.size());
    const ClipperLib::IntPoint* kept = nullptr;
    for (const ClipperLib::IntPoint& q : first) {
        if (kept && sameIntPoint(*kept, q)) continue;
        out.push_back(TcoP{static_cast<double>(q.X) / scale, static_cast<double>(q.Y) / scale});
        kept = &q;
    }
    if (cfg.closed && out.size() > 1 && sameIntPoint(*kept, first.front())) out.pop_back();
}

bool hasRepeatedPoints(const TcoPointArray& points) {
    for (size_t i = 1; i < points.size(); ++i)
        if (points[i].x == points[i - 1].x && points[i].y == points[i - 1].y) return true;
    return false;
}

TcoPointArray withoutRepeatedPoints(const TcoPointArray& points) {
    TcoPointArray out;
    out.reserve(points.size());
    for (const TcoP& p : points)
        if (out.empty() || out.back().x != p.x || out.back().y != p.y) out.push_back(p);
    return out;
}

const TcoPointArray& dropRepeatedPoints(const TcoPointArray& points, bool enabled, TcoPointArray& storage) {
    if (!enabled || !hasRepeatedPoints(points)) return points;
    storage = withoutRepeatedPoints(points);
    return storage;
}

namespace {

// The scratch list of corner rounding, made on first use and kept for the program's run.
std::unique_ptr<TPs> scratchPointList;

}  // namespace

void roundPointArrayCorners(TcoPointArray& points, int32_t closedState, double radius, double pixelsPerUnit) {
    if (points.size() < 3) return;
    if (!scratchPointList) scratchPointList = std::make_unique<TPs>();
    TPs& list = *scratchPointList;
    list.clear();
    list.appendFromArray(points, 0, static_cast<int32_t>(points.size()));
    list.setClosed(closedState == 2);
    list.roundCorners(radius, pixelsPerUnit);
    points.assign(list.points.begin(), list.points.begin() + list.count());
    list.clear();
}

void roundPointArrayCorners(TcoPointArray& points, double radius, double pixelsPerUnit) {
    roundPointArrayCorners(points, 1, radius, pixelsPerUnit);
}

}  // namespace trevix
