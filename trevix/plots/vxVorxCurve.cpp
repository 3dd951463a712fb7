#include "trevix/plots/vxVorxCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "trevix/charts/vxDomainGaps.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/plots/vxPlotIds.h"
#include "trevix/plots/vxPointReduction.h"

namespace trevix {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Points beyond this count are dropped without a message.
constexpr int32_t maxCurvePoints = 4000000;
constexpr int32_t maxRefineRounds = 100;

bool hasNaN(const TvorxPnt& p) { return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z); }
bool allFinite(const TvorxPnt& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
double coord(const TvorxPnt& p, int i) { return i == 0 ? p.x : i == 1 ? p.y : p.z; }
double maxAxisDistance(const TvorxPnt& a, const TvorxPnt& b) {
    return std::max({std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z)});
}
double distSq(const TvorxPnt& a, const TvorxPnt& b) {
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}
double applyTransform(const TaxisTransform& f, double v) { return f ? f(v) : v; }

// Per axis: |a - b| below (or up to) the limit when either is finite; two infinities on the same side.
bool withinPerAxis(const TvorxPnt& a, const TvorxPnt& b, const double lim[3], bool inclusive) {
    for (int i = 0; i < 3; ++i) {
        const double x = coord(a, i), y = coord(b, i);
        if (std::isfinite(x) || std::isfinite(y)) {
            const double d = std::fabs(x - y);
            if (inclusive ? !(d <= lim[i]) : !(d < lim[i])) return false;
        } else if ((x < 0) != (y < 0)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::atomic<bool>& curveCancelFlag() {
    static std::atomic<bool> flag{false};
    return flag;
}

tdim3Curve::tdim3Curve() : id_(acquireSceneItemId()) {
    points.setCapacity(100);
    applyCfg(tdim3CurveCfg{});
}

tdim3Curve::tdim3Curve(const tdim3CurveCfg& cfg) : tdim3Curve() { applyCfg(cfg); }

tdim3Curve::~tdim3Curve() { releaseSceneItemId(id_); }

void tdim3Curve::applyCfg(const tdim3CurveCfg& cfg) {
    pointFn = cfg.pointAt;
    gaps = cfg.gaps;
    xTransform = cfg.xTransform;
    yTransform = cfg.yTransform;
    zTransform = cfg.zTransform;
    for (int i = 0; i < 3; ++i) {
        clipMin[i] = cfg.boxMin[i];
        clipMax[i] = cfg.boxMax[i];
        const double half = (clipMax[i] - clipMin[i]) / 2;
        outerMin[i] = clipMin[i] - half;
        outerMax[i] = clipMax[i] + half;
        resolution[i] = cfg.resolution[i];
    }
    reductionFactor = cfg.reductionFactor;
    minResolution = std::min({resolution[0], resolution[1], resolution[2]});
    minResolutionSq = minResolution * minResolution;
    stepFn = [this](const TvorxPnt& p, double t) { return nextParameter(p, t); };
    bisectFn = [](double a, double b) { return (a + b) / 2; };
    emptyLists();
    sampled = false;
}

void tdim3Curve::pointAt(double t, TvorxPnt& raw) {
    if (pointFn)
        pointFn(t, raw);
    else
        raw = {0, 0, 0};
}

void tdim3Curve::defaultBox(double min[3], double max[3]) const {
    for (int i = 0; i < 3; ++i) {
        min[i] = -100;
        max[i] = 100;
    }
}

void tdim3Curve::update() {
    sample(tMin, tMax);
    if (!points.minMax(pointsMin, pointsMax)) {
        constexpr double inf = std::numeric_limits<double>::infinity();
        pointsMin = {inf, inf, inf};
        pointsMax = {-inf, -inf, -inf};
    }
}

void tdim3Curve::getPointsBox(TvorxPnt& min, TvorxPnt& max) {
    if (!sampled) update();
    min = pointsMin;
    max = pointsMax;
}

void tdim3Curve::buildCurveRecord(TCurveRec& rec) {
    rec = TCurveRec{};
    rec.id = id_;
    TvorxPnt lo, hi;
    getPointsBox(lo, hi);
    const double box[6] = {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z};
    std::copy(box, box + 6, rec.bbox);
    memoryEstimate = 68 * runs.count + 128 * points.count;
    rec.counts = runs.detach();
    rec.points = points.detach();
    // The module owns both arrays now; the next record samples afresh into new ones.
    sampled = false;
    rec.lineWidth = tubeDiameter;
    std::copy(color, color + 4, rec.color);
}

void tdim3Curve::emptyLists() {
    runs.setCount(0);
    if (!points.handle) points.setCapacity(100);
    points.setCount(0);
    runStart_ = 0;
    pending_ = false;
}

void tdim3Curve::sample(double t0, double t1) {
    emptyLists();
    sampled = false;
    if (!(t1 > t0)) return;
    noGaps_ = gaps && gaps->joinAcrossGaps;
    if (!gaps || gaps->count() == 0) {
        sampleRange(t0, t1);
        return;
    }
    double cur = t0;
    for (int32_t i = 0; i < gaps->count(); ++i) {
        const double lo = gaps->lo(i), hi = gaps->hi(i);
        const double segEnd = lo < t1 ? lo : t1;
        if (cur < segEnd) sampleRange(cur, segEnd);
        cur = std::max(cur, hi);
        if (cur >= t1) break;
    }
    sampleRange(cur, t1);
}

bool tdim3Curve::evalRaw(double t, TvorxPnt& raw) {
    raw = {nan, nan, nan};
    pointAt(t, raw);
    return !hasNaN(raw);
}

TvorxPnt tdim3Curve::transformed(const TvorxPnt& raw) const {
    if (hasNaN(raw)) return {nan, nan, nan};
    return {applyTransform(xTransform, raw.x), applyTransform(yTransform, raw.y), applyTransform(zTransform, raw.z)};
}

bool tdim3Curve::inBox(const TvorxPnt& p) const {
    for (int i = 0; i < 3; ++i)
        if (!(coord(p, i) >= clipMin[i] && coord(p, i) <= clipMax[i])) return false;
    return true;
}

bool tdim3Curve::near(const TvorxPnt& a, const TvorxPnt& b) const { return withinPerAxis(a, b, nearDist_, false); }
bool tdim3Curve::close(const TvorxPnt& a, const TvorxPnt& b) const { return withinPerAxis(a, b, farDist_, true); }

void tdim3Curve::sampleRange(double t0, double t1) {
    sampled = true;
    if (!(std::isfinite(t0) && std::isfinite(t1) && t0 < t1)) return;
    range = t1 - t0;
    stepFloor = range / 10000;
    const double a0 = std::fabs(t0), a1 = std::fabs(t1);
    const double s = std::min(a0, a1) > 0 ? std::min(a0, a1) : std::max(a0, a1);
    dtMin = 1e-9 * s;
    if (dtMin < 1e-300) return;
    const double m = std::max(a0, a1);
    while (!(m + dtMin > m)) {
        dtMin *= 10;
        if (!std::isfinite(dtMin)) return;
    }
    if (dtMin > stepFloor) return;
    step = range / 1000;
    for (int i = 0; i < 3; ++i) {
        nearDist_[i] = resolution[i] / 1000;
        farDist_[i] = 4 * resolution[i];
    }
    runStart_ = points.count;
    try {
        sampleSteps(t0, t1);
    } catch (...) {
        emptyLists();
        throw;
    }
    pending_ = false;
    if (curveCancelFlag()) {
        emptyLists();
        throw TvxException("Plot cancelled");
    }
}

bool tdim3Curve::bisectBorder(double tUndefined, double tDefined, const TvorxPnt& defined, TvorxPnt& found) {
    TvorxPnt older = defined, newer = defined;
    bool any = false;
    for (;;) {
        if (!(std::fabs(tDefined - tUndefined) > dtMin)) break;
        const double tMid = bisectFn(tDefined, tUndefined);
        TvorxPnt raw;
        bool lastUndefined;
        if (!evalRaw(tMid, raw)) {
            tUndefined = tMid;
            lastUndefined = true;
        } else {
            tDefined = tMid;
            older = newer;
            newer = transformed(raw);
            any = true;
            lastUndefined = false;
        }
        if (!(lastUndefined || (!hasNaN(older) && !hasNaN(newer) && inBox(newer) && !near(older, newer)))) break;
    }
    found = newer;
    return any;
}

void tdim3Curve::sampleSteps(double t0, double t1) {
    TvorxPnt raw;
    evalRaw(t0, raw);
    TvorxPnt P = transformed(raw);
    Tstate state = Tstate::start;
    bool last = false;
    curveCancelFlag() = false;
    double tPrev = t0, tCur = t0;
    while (!last && !curveCancelFlag()) {
        if (tCur > t1) {
            tCur = t1;
            last = true;
        }
        if (!evalRaw(tCur, raw)) {
            if (state == Tstate::valid) {
                TvorxPnt edge;
                if (bisectBorder(tCur, tPrev, P, edge) && !hasNaN(edge)) addClippedPoint(edge);
            }
            state = Tstate::undefined;
        } else {
            TvorxPnt C = transformed(raw);
            if (!hasNaN(C)) {
                bool beyondSameFace = false;
                for (int i = 0; i < 3 && !beyondSameFace; ++i)
                    beyondSameFace = (coord(P, i) < clipMin[i] && coord(C, i) < clipMin[i]) ||
                                     (coord(P, i) > clipMax[i] && coord(C, i) > clipMax[i]);
                if (state == Tstate::valid && !hasNaN(P) && !beyondSameFace) {
                    for (int32_t round = 0; round < maxRefineRounds; ++round) {
                        if (close(P, C)) break;
                        const double tMid = bisectFn(tPrev, tCur);
                        TvorxPnt rawMid;
                        if (!evalRaw(tMid, rawMid)) {
                            state = Tstate::undefined;
                            break;
                        }
                        const TvorxPnt M = transformed(rawMid);
                        if (hasNaN(M)) {
                            state = Tstate::jump;
                            break;
                        }
                        if (allFinite(M) && maxAxisDistance(M, P) < maxAxisDistance(M, C)) {
                            // The change lies between M and C.
                            if (near(M, P)) {
                                state = Tstate::jump;
                                break;
                            }
                            if (std::fabs(tCur - tMid) < dtMin) break;
                            tPrev = tMid;
                            P = M;
                            addClippedPoint(M);
                        } else {
                            if (near(M, C)) {
                                state = Tstate::jump;
                                break;
                            }
                            if (std::fabs(tMid - tPrev) < dtMin) break;
                            tCur = tMid;
                            C = M;
                            last = false;
                        }
                        if (!inBox(P) && !inBox(C)) {
                            state = Tstate::jump;
                            break;
                        }
                    }
                }
                if (state != Tstate::valid) {
                    if (!noGaps_) endRun();
                    if (state == Tstate::undefined) {
                        // The curve comes back: find where its defined stretch starts.
                        TvorxPnt edge;
                        if (bisectBorder(tPrev, tCur, C, edge) && !hasNaN(edge) && !near(edge, C)) addClippedPoint(edge);
                    }
                    state = Tstate::valid;
                }
                addClippedPoint(C);
                P = C;
            }
        }
        tPrev = tCur;
        tCur = stepFn(P, tCur);
    }
    endRun();
}

double tdim3Curve::nextParameter(const TvorxPnt& p, double t) {
    bool outside = hasNaN(p);
    for (int i = 0; i < 3 && !outside; ++i) outside = coord(p, i) < outerMin[i] || coord(p, i) > outerMax[i];
    if (outside) {
        const double r = t + std::max(step, 10 * dtMin);
        if (step < stepFloor) step *= 2;
        return r;
    }
    enum { none, growing, shrinking } dir = none;
    for (;;) {
        if (step <= dtMin) {
            step = 2 * dtMin;
            return t + step;
        }
        const double tn = t + step;
        TvorxPnt raw;
        if (!evalRaw(tn, raw)) {
            if (dir == shrinking) {
                step *= 2;
                return tn + 2 * dtMin;
            }
            return tn;
        }
        const TvorxPnt q = transformed(raw);
        if (!allFinite(q)) return tn;
        if (distSq(p, q) <= minResolutionSq) {
            if (dir == shrinking) return tn;
            if (step > range) {
                step = stepFloor;
                return t + step;
            }
            step *= 2;
            dir = growing;
        } else {
            step /= 2;
            if (dir == growing) return t + step;
            dir = shrinking;
        }
    }
}

void tdim3Curve::addClippedPoint(const TvorxPnt& q) {
    if (points.count > maxCurvePoints) return;
    const double box[6] = {clipMin[0], clipMin[1], clipMin[2], clipMax[0], clipMax[1], clipMax[2]};
    if (inBox(q)) {
        if (pending_) {
            // Where the line from the outside point enters the box.
            const TvorxPnt& s = pendingPoint_;
            const double dir[3] = {q.x - s.x, q.y - s.y, q.z - s.z};
            TvorxPnt hit;
            if (!aaBoxD_TryRayClosestIntersection(box, &hit.x, &s.x, dir)) hit = s;
            points.addIfNew(hit);
            pending_ = false;
        }
        points.addIfNew(q);
        return;
    }
    pending_ = true;
    pendingPoint_ = q;
    if (points.count > runStart_) {
        TvorxPnt lastIn;
        points.last(lastIn);
        const double dir[3] = {lastIn.x - q.x, lastIn.y - q.y, lastIn.z - q.z};
        TvorxPnt hit;
        if (aaBoxD_TryRayClosestIntersection(box, &hit.x, &q.x, dir)) points.addIfNew(hit);
        endRun();
    }
}

void tdim3Curve::endRun() {
    const int32_t n = points.count - runStart_;
    if (n > 0) {
        std::vector<TvorxPnt> kept;
        const int32_t r =
            reducePointRange(points.data(), runStart_, points.count - 1, kept, minResolution * reductionFactor);
        if (r > 0 && r < n) {
            std::copy(kept.begin(), kept.end(), points.data() + runStart_);
            points.setCount(runStart_ + r);
        }
    }
    if (points.count - runStart_ < 2) {
        points.setCount(runStart_);
    } else {
        runs.add(points.count - runStart_);
        runStart_ = points.count;
    }
}

}  // namespace trevix
