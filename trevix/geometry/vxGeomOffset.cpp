#include "trevix/geometry/vxGeomOffset.h"

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <memory>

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

bool sameIntPoint(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) {
    return a.X == b.X && a.Y == b.Y;
}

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

}  // namespace

void offsetCurve(const TcurveOffsetCfg& cfg, TcoPointArray& out) {
    out.clear();
    const double scale = cfg.scale;
    const double delta = scale * cfg.delta;
    const double arcTolerance = cfg.arcTolerance * scale;
    if (!std::isfinite(delta) || !std::isfinite(arcTolerance) || !std::isfinite(cfg.miterLimit)) return;

    ClipperLib::Paths solution;
    try {
        ClipperLib::Path path;
        if (!integerPath(cfg, path)) return;
        ClipperLib::ClipperOffset offset(cfg.miterLimit, arcTolerance);
        const ClipperLib::JoinType join = cfg.miterJoin == 1 ? ClipperLib::jtMiter : ClipperLib::jtRound;
        const ClipperLib::EndType ends = cfg.closed      ? ClipperLib::etClosedPolygon
                                         : cfg.roundEnds ? ClipperLib::etOpenRound
                                                         : ClipperLib::etOpenButt;
        offset.AddPath(path, join, ends);
        offset.Execute(solution, delta);
    } catch (...) {
        // Out-of-range coordinates, exhausted memory: the stroke cannot be outlined.
        solution.clear();
    }
    if (solution.empty()) return;

    const ClipperLib::Path& first = solution.front();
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
