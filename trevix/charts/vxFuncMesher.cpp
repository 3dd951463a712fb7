#include "trevix/charts/vxFuncMesher.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "trevix/charts/vxChDrawer.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxDataPlot.h"
#include "trevix/charts/vxDomainGaps.h"
#include "trevix/foundation/vxExceptions.h"

namespace trevix {

namespace {

constexpr double meshNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double meshInf = std::numeric_limits<double>::infinity();

bool anyNaN(const TcoP& p) { return std::isnan(p.x) || std::isnan(p.y); }
bool bothFinite(const TcoP& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
double cheb(const TcoP& p, const TcoP& q) { return std::max(std::fabs(p.x - q.x), std::fabs(p.y - q.y)); }

// |a - b| within tol when either is finite; else both must have the same sign.
bool coordClose(double a, double b, double tol, bool inclusive) {
    if (std::isfinite(a) || std::isfinite(b)) {
        const double d = std::fabs(a - b);
        return inclusive ? d <= tol : d < tol;
    }
    return std::signbit(a) == std::signbit(b);
}

double lineXAtY(const TcoP& a, const TcoP& b, double y) {
    if (a.x == b.x) return a.x;
    if (a.y == b.y) return b.x;
    return a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
}

double lineYAtX(const TcoP& a, const TcoP& b, double x) {
    if (a.x == b.x) return b.y;
    return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}

struct TreduceState {
    const TcoPointArray& pts;
    std::vector<bool>& keep;
    double tol2;
};

void reduceSegment(TreduceState& s, int32_t a, int32_t b, int32_t depth) {
    if (a + 1 >= b) return;
    const TcoP P = s.pts[size_t(a)], Q = s.pts[size_t(b)];
    const double dx = Q.x - P.x, dy = Q.y - P.y, L = dx * dx + dy * dy;
    double best = -1;
    int32_t index = -1;
    for (int32_t k = a + 1; k < b; ++k) {
        const TcoP v{s.pts[size_t(k)].x - P.x, s.pts[size_t(k)].y - P.y};
        const double sdot = v.x * dx + v.y * dy;
        TcoP foot = P;
        if (sdot >= L)
            foot = Q;
        else if (sdot > 0)
            foot = {P.x + sdot / L * dx, P.y + sdot / L * dy};
        const double ex = s.pts[size_t(k)].x - foot.x, ey = s.pts[size_t(k)].y - foot.y;
        const double d2 = ex * ex + ey * ey;
        if (d2 > best) {
            best = d2;
            index = k;
        }
    }
    if (!(best > s.tol2)) return;
    if (depth > 3000) {
        for (int32_t k = a + 1; k < b; ++k) s.keep[size_t(k)] = true;
        return;
    }
    s.keep[size_t(index)] = true;
    reduceSegment(s, a, index, depth + 1);
    reduceSegment(s, index, b, depth + 1);
}

}  // namespace

std::atomic<bool>& plotCancelFlag() {
    static std::atomic<bool> flag{false};
    return flag;
}

std::vector<int32_t> reducePolyline(const TcoPointArray& points, int32_t first, int32_t last, double tol) {
    const int32_t n = last - first + 1;
    if (n < 3 || tol < 1e-150) return {};
    try {
        std::vector<bool> keep(size_t(points.size()), false);
        keep[size_t(first)] = keep[size_t(last)] = true;
        TreduceState s{points, keep, tol * tol};
        reduceSegment(s, first, last, 0);
        std::vector<int32_t> kept;
        for (int32_t k = first; k <= last; ++k)
            if (keep[size_t(k)]) kept.push_back(k);
        return kept;
    } catch (...) {
        return {};
    }
}

TplotFuncMesher::TplotFuncMesher(TcustomDataPlot& plot, double resolution, SampleFn sample, const TdomainGapsD* gaps)
    : plot_(plot), chart_(plot.chart), sample_(std::move(sample)), gaps_(gaps), resolution_(resolution) {
    horizontal_ = plot.isHorizontal();
    xStepping_ = plot.isFormulaKind();
    if (chart_) {
        view = chart_->range2D;
        resX = std::fabs(chart_->dxFromWorld(resolution));
        resY = std::fabs(chart_->dyFromWorld(resolution));
    }
    if (horizontal_) std::swap(resX, resY);
    resMin = std::min(resX, resY);
    resMin2 = resMin * resMin;
    const double w = view.xmax - view.xmin, h = view.ymax - view.ymin;
    viewExt = {view.xmin - w / 2, view.ymin - h / 2, view.xmax + w / 2, view.ymax + h / 2};
    if (plot.anyFillVisible()) {
        fillBase = plot.baseValueTransformed();
        fillMode = horizontal_ ? 2 : 1;
    }
    reset();
}

TplotFuncMesher::~TplotFuncMesher() = default;

void TplotFuncMesher::reset() {
    points_.clear();
    worldPoints_.clear();
    runLengths_.clear();
    fillWires_.clear();
    runStart_ = 0;
    pendingOutside_ = false;
    sampled_ = false;
}

bool TplotFuncMesher::eval(double t, TcoP& raw) {
    raw = {meshNaN, meshNaN};
    sample_(raw, t);
    return !anyNaN(raw);
}

TcoP TplotFuncMesher::toAxis(const TcoP& p) const {
    const double u = plot_.xToAxis(p.x), v = plot_.yToAxis(p.y);
    return horizontal_ ? TcoP{v, u} : TcoP{u, v};
}

bool TplotFuncMesher::inside(const TcoP& p) const {
    return p.x >= view.xmin && p.x <= view.xmax && p.y >= view.ymin && p.y <= view.ymax;
}

bool TplotFuncMesher::close(const TcoP& p, const TcoP& q) const {
    return coordClose(p.x, q.x, resX / 1000, false) && coordClose(p.y, q.y, resY / 1000, false);
}

bool TplotFuncMesher::near(const TcoP& p, const TcoP& q) const {
    return coordClose(p.x, q.x, 4 * resX, true) && coordClose(p.y, q.y, 4 * resY, true);
}

double TplotFuncMesher::mid(double a, double b) const {
    if (xStepping_) {
        const double xa = plot_.xToAxis(a), xb = plot_.xToAxis(b);
        const double m = plot_.xFromAxis((xa + xb) / 2);
        const double lo = std::min(a, b), hi = std::max(a, b);
        if (std::isfinite(xa) && std::isfinite(xb) && std::isfinite(m) && m > lo && m < hi) return m;
        return a / 2 + b / 2;
    }
    return (a + b) / 2;
}

double TplotFuncMesher::step(const TcoP& prev, double t) {
    const double fallback = t + std::max(stepSize_, 10 * eps_);
    if (xStepping_) {
        const double xa = plot_.xToAxis(t);
        if (!std::isfinite(xa)) return fallback;
        double xn = plot_.xFromAxis(xa + resX);
        if (std::isnan(xn)) return fallback;
        if (xn < t) {
            xn = plot_.xFromAxis(xa - resX);
            if (std::isnan(xn)) return fallback;
        }
        return xn > t ? xn : meshInf;
    }
    // Distance stepping: about one resolution unit of arc length.
    const bool outsideExt = anyNaN(prev) || prev.x < viewExt.xmin || prev.x > viewExt.xmax || prev.y < viewExt.ymin ||
                            prev.y > viewExt.ymax;
    if (outsideExt) {
        if (stepSize_ < minStep_) stepSize_ *= 2;
        return fallback;
    }
    int32_t mode = 0;
    while (stepSize_ > eps_) {
        double next = t + stepSize_;
        TcoP raw;
        if (!eval(next, raw)) {
            if (mode == 1) {
                stepSize_ *= 2;
                next += 2 * eps_;
            }
            return next;
        }
        const TcoP pa = toAxis(raw);
        if (!bothFinite(pa)) return next;
        const double dx = pa.x - prev.x, dy = pa.y - prev.y;
        if (dx * dx + dy * dy > resMin2) {
            stepSize_ /= 2;
            if (mode == 2) return t + stepSize_;
            mode = 1;
        } else {
            if (mode == 1) return next;
            if (stepSize_ > span_) {
                stepSize_ = minStep_;
                return t + stepSize_;
            }
            stepSize_ *= 2;
            mode = 2;
        }
    }
    stepSize_ = 2 * eps_;
    return t + stepSize_;
}

// ---- collecting points ----------------------------------------------------------------------------

void TplotFuncMesher::append(const TcoP& p) {
    if (points_.empty() || int32_t(points_.size()) == runStart_ || !(points_.back().x == p.x && points_.back().y == p.y))
        points_.push_back(p);
    if (fillMode == 0) return;
    const int32_t last = int32_t(points_.size()) - 1;
    TfuncFillWire* w = lastWire();
    if (!w) {
        fillWires_.push_back(std::make_unique<TfuncFillWire>());
        w = lastWire();
        w->start = w->end = points_.back();
        w->firstIndex = last;
    }
    if (w->firstIndex == -1) w->firstIndex = last;
    w->lastIndex = last;
    w->end = points_.back();
}

TcoP TplotFuncMesher::borderPoint(const TcoP& o, const TcoP& q) const {
    if (o.y > view.ymax) {
        const double x = lineXAtY(o, q, view.ymax);
        if (x >= view.xmin && x <= view.xmax) return {x, view.ymax};
    }
    if (o.y < view.ymin) {
        const double x = lineXAtY(o, q, view.ymin);
        if (x >= view.xmin && x <= view.xmax) return {x, view.ymin};
    }
    if (o.x > view.xmax) {
        const double y = lineYAtX(o, q, view.xmax);
        if (y >= view.ymin && y <= view.ymax) return {view.xmax, y};
    }
    if (o.x < view.xmin) {
        const double y = lineYAtX(o, q, view.xmin);
        if (y >= view.ymin && y <= view.ymax) return {view.xmin, y};
    }
    return o;
}

void TplotFuncMesher::add(const TcoP& p) {
    if (int64_t(points_.size()) > maxMeshPoints) return;
    if (inside(p)) {
        if (pendingOutside_) {
            append(borderPoint(pending_, p));
            pendingOutside_ = false;
        }
        append(p);
        return;
    }
    const bool hadPending = pendingOutside_;
    pending_ = p;
    pendingOutside_ = true;
    if (int32_t(points_.size()) > runStart_) {
        append(borderPoint(p, points_.back()));
        finishRun();
        return;
    }
    if (fillMode == 0) return;
    if (hadPending) {
        TfuncFillWire* w = lastWire();
        if (!w) return;
        w->lastIndex = int32_t(points_.size()) - 1;
        if (fillMode == 1) {
            if (w->lastIndex == -1) w->start.y = w->end.y = std::clamp(p.y, view.ymin, view.ymax);
            if ((p.y <= view.ymin && view.ymin < fillBase) || (fillBase < view.ymax && view.ymax <= p.y))
                w->end.x = std::clamp(p.x, view.xmin, view.xmax);
        } else {
            if (w->lastIndex == -1) w->start.x = w->end.x = std::clamp(p.x, view.xmin, view.xmax);
            if ((p.x <= view.xmin && view.xmin < fillBase) || (fillBase < view.xmax && view.xmax <= p.x))
                w->end.y = std::clamp(p.y, view.ymin, view.ymax);
        }
    } else {
        auto w = std::make_unique<TfuncFillWire>();
        w->start = w->end = {std::clamp(p.x, view.xmin, view.xmax), std::clamp(p.y, view.ymin, view.ymax)};
        fillWires_.push_back(std::move(w));
    }
}

void TplotFuncMesher::clampWireIndices() {
    TfuncFillWire* w = lastWire();
    if (!w) return;
    const int32_t last = int32_t(points_.size()) - 1;
    w->firstIndex = std::min(w->firstIndex, last);
    w->lastIndex = std::min(w->lastIndex, last);
}

void TplotFuncMesher::finishRun() {
    const int32_t n = int32_t(points_.size()) - runStart_;
    if (n <= 0) return;
    if (n > 2) {
        const std::vector<int32_t> kept =
            reducePolyline(points_, runStart_, int32_t(points_.size()) - 1, resMin * reduceFactor);
        if (!kept.empty() && int32_t(kept.size()) < n) {
            TcoPointArray run;
            run.reserve(kept.size());
            for (int32_t k : kept) run.push_back(points_[size_t(k)]);
            points_.resize(size_t(runStart_));
            points_.insert(points_.end(), run.begin(), run.end());
            clampWireIndices();
        }
    }
    const int32_t len = int32_t(points_.size()) - runStart_;
    if (len < 2) {
        points_.resize(size_t(runStart_));
        clampWireIndices();
        return;
    }
    runLengths_.push_back(len);
    runStart_ = int32_t(points_.size());
}

void TplotFuncMesher::flush() {
    finishRun();
    pendingOutside_ = false;
}

// ---- sampling -----------------------------------------------------------------------------------

void TplotFuncMesher::sampleWithGaps(double t0, double t1) {
    reset();
    if (t1 <= t0) return;
    if (!gaps_ || gaps_->count() == 0) {
        sampleRange(t0, t1);
        return;
    }
    double cur = t0;
    for (int32_t i = 0; i < gaps_->count(); ++i) {
        const double m = std::min(gaps_->lo(i), t1);
        if (cur < m) sampleRange(cur, m);
        cur = std::max(gaps_->hi(i), cur);
        if (cur >= t1) break;
    }
    sampleRange(cur, t1);
}

void TplotFuncMesher::sampleRange(double t0, double t1) {
    sampled_ = true;
    if (!std::isfinite(t0) || !std::isfinite(t1) || !(t0 < t1)) return;
    span_ = t1 - t0;
    minStep_ = span_ / 10000;
    const double m1 = std::min(std::fabs(t0), std::fabs(t1)), m2 = std::max(std::fabs(t0), std::fabs(t1));
    const double mag = m1 > 0 ? m1 : m2;
    eps_ = mag * 1e-9;
    if (eps_ < 1e-300) return;
    while (m2 + eps_ == m2) {
        eps_ *= 10;
        if (std::isinf(eps_)) return;
    }
    if (span_ / 10000 < eps_) return;
    stepSize_ = span_ / 1000;
    runStart_ = int32_t(points_.size());
    pendingOutside_ = false;

    std::atomic<bool>& cancel = plotCancelFlag();
    cancel = false;
    const bool joinGaps = gaps_ && gaps_->joinAcrossGaps;
    try {
        TcoP raw;
        TcoP prev = eval(t0, raw) ? toAxis(raw) : TcoP{meshNaN, meshNaN};
        int32_t state = 4;
        double tPrev = t0, tCur = t0;
        bool done = false;
        while (!done && !cancel) {
            if (tCur > t1) {
                tCur = t1;
                done = true;
            }
            if (!eval(tCur, raw)) {
                if (state == 0) {
                    // Bisect towards the edge of the undefined stretch from the defined side.
                    double a = tPrev;
                    TcoP pa = prev;
                    bool lastUndefined;
                    do {
                        const double tm = mid(a, tCur);
                        TcoP r;
                        lastUndefined = !eval(tm, r);
                        if (lastUndefined) {
                            tCur = tm;
                        } else {
                            a = tm;
                            prev = pa;
                            pa = toAxis(r);
                        }
                    } while (std::fabs(tCur - a) > eps_ &&
                             (lastUndefined || (!anyNaN(prev) && !anyNaN(pa) && inside(pa) && !close(prev, pa))));
                    if (!anyNaN(pa)) add(pa);
                }
                state = 1;
            } else {
                TcoP cur = toAxis(raw);
                if (!anyNaN(cur)) {
                    const bool beyond = (prev.x < view.xmin && cur.x < view.xmin) ||
                                        (prev.x > view.xmax && cur.x > view.xmax) ||
                                        (prev.y < view.ymin && cur.y < view.ymin) || (prev.y > view.ymax && cur.y > view.ymax);
                    if (state == 0 && !anyNaN(prev) && !beyond) {
                        for (int32_t pass = 0; pass < 100; ++pass) {
                            if (near(prev, cur)) break;
                            const double tm = mid(tCur, tPrev);
                            TcoP r;
                            if (!eval(tm, r)) {
                                state = 1;
                                break;
                            }
                            const TcoP pm = toAxis(r);
                            if (anyNaN(pm)) {
                                state = 3;
                                break;
                            }
                            if (bothFinite(pm) && cheb(prev, pm) < cheb(pm, cur)) {
                                if (close(prev, pm)) {
                                    state = 3;
                                    break;
                                }
                                if (std::fabs(tCur - tm) < eps_) break;
                                tPrev = tm;
                                prev = pm;
                                add(pm);
                            } else {
                                if (close(pm, cur)) {
                                    state = 3;
                                    break;
                                }
                                if (std::fabs(tm - tPrev) < eps_) break;
                                tCur = tm;
                                cur = pm;
                                done = false;
                            }
                            if (!inside(prev) && !inside(cur)) {
                                const bool keepFilling = fillMode != 0 && bothFinite(prev) && bothFinite(cur) &&
                                                         std::fabs(cur.x - prev.x) < 400 * resX &&
                                                         std::fabs(cur.y - prev.y) < 400 * resY;
                                if (!keepFilling) {
                                    state = 3;
                                    break;
                                }
                            }
                        }
                    }
                    if (state == 0) {
                        add(cur);
                    } else {
                        if (!joinGaps) flush();
                        if (state == 1) {
                            // Bisect towards the edge of the undefined stretch from the undefined side.
                            double a = tPrev, b = tCur;
                            TcoP pb = cur;
                            prev = cur;
                            bool lastUndefined;
                            do {
                                const double tm = mid(a, b);
                                TcoP r;
                                lastUndefined = !eval(tm, r);
                                if (lastUndefined) {
                                    a = tm;
                                } else {
                                    b = tm;
                                    prev = pb;
                                    pb = toAxis(r);
                                }
                            } while (std::fabs(a - b) > eps_ &&
                                     (lastUndefined || (!anyNaN(pb) && inside(pb) && !close(prev, pb))));
                            if (!anyNaN(pb) && !close(pb, cur)) add(pb);
                        }
                        add(cur);
                        state = 0;
                    }
                    prev = cur;
                }
            }
            tPrev = tCur;
            tCur = step(prev, tCur);
        }
    } catch (...) {
        reset();
        throw;
    }
    flush();
    if (cancel) {
        reset();
        throw TvxException("Plot cancelled");
    }
}

// ---- output -------------------------------------------------------------------------------------

void TplotFuncMesher::drawXRange(TchDrawer& drawer) {
    drawer_ = &drawer;
    if (!sampled_) {
        double a = horizontal_ ? view.ymin : view.xmin;
        double b = horizontal_ ? view.ymax : view.xmax;
        a = plot_.xFromAxis(a);
        b = plot_.xFromAxis(b);
        if (a > b) std::swap(a, b);
        sampleWithGaps(a, b);
    }
    emit();
}

void TplotFuncMesher::drawParamRange(TchDrawer& drawer, double t0, double t1) {
    drawer_ = &drawer;
    if (!sampled_) sampleWithGaps(t0, t1);
    emit();
}

void TplotFuncMesher::emit() {
    if (!sampled_ || !drawer_ || !chart_ || (points_.empty() && fillWires_.empty())) return;
    worldPoints_.clear();
    worldPoints_.reserve(points_.size());
    for (const TcoP& p : points_) worldPoints_.push_back(chart_->pointToWorld(p));
    if (fillMode != 0) {
        double base;
        if (fillMode == 1)
            base = chart_->yToWorld(std::clamp(fillBase, view.ymin, view.ymax));
        else
            base = chart_->xToWorld(std::clamp(fillBase, view.xmin, view.xmax));
        for (auto& w : fillWires_) {
            w->startWorld = chart_->pointToWorld(w->start);
            w->endWorld = chart_->pointToWorld(w->end);
            TchRunRec run;
            run.points = &worldPoints_;
            const bool valid = w->firstIndex >= 0 && w->lastIndex >= w->firstIndex;
            run.start = valid ? w->firstIndex : -1;
            run.count = valid ? w->lastIndex - w->firstIndex + 1 : 0;
            run.fillKind = fillMode;
            run.base = base;
            run.hasStart = run.hasEnd = true;
            run.startPoint = w->startWorld;
            run.endPoint = w->endWorld;
            drawer_->fillUnder(run);
        }
    }
    int32_t offset = 0;
    for (int32_t len : runLengths_) {
        TchRunRec run;
        run.points = &worldPoints_;
        run.start = offset;
        run.count = len;
        drawer_->drawLineRun(run);
        offset += len;
    }
    worldPoints_.clear();
}

template <class Visit>
void TplotFuncMesher::sweep(double a, double b, Visit visit) {
    if (resX == 0) return;
    double u = plot_.xFromAxis(a);
    {
        double lo = u, hi = u;
        if (gaps_ && gaps_->findOverlap(lo, hi, gapHint_)) {
            u = hi;
            a = plot_.xToAxis(u);
        }
    }
    if (a < b) visit(a, u);
    int32_t guard = 0;
    while (a < b && guard++ < maxMeshPoints) {
        double a2 = a + resX;
        double v = plot_.xFromAxis(a2);
        double lo = std::min(u, v), hi = std::max(u, v);
        if (gaps_ && gaps_->findOverlap(lo, hi, gapHint_)) {
            visit(plot_.xToAxis(lo), lo);
            a2 = plot_.xToAxis(hi);
            v = hi;
            if (a2 < b) visit(a2, v);
            if (!(a2 > a)) break;
        } else {
            visit(a2, v);
        }
        a = a2;
        u = v;
    }
}

void TplotFuncMesher::sweepYRange(double& min, double& max, double a, double b) {
    sweep(a, b, [&](double, double x) {
        TcoP p{meshNaN, meshNaN};
        sample_(p, x);
        if (std::isnan(p.y)) return;
        min = std::min(min, p.y);
        max = std::max(max, p.y);
    });
}

bool TplotFuncMesher::findNearest(const TnearRequest& request, TnearResult& result) {
    result.row = -1;
    const double limit = request.tolerance * request.tolerance + 1;
    result.distance = limit;
    if (!chart_) return false;
    double a = -meshInf, b = meshInf;
    if (request.hasPosition) {
        const double c = horizontal_ ? request.position.y : request.position.x;
        auto along = [&](double w) { return horizontal_ ? chart_->yFromWorld(w) : chart_->xFromWorld(w); };
        a = along(c - request.tolerance);
        b = along(c + request.tolerance);
        if (a > b) std::swap(a, b);
    }
    const double lo = horizontal_ ? view.ymin : view.xmin, hi = horizontal_ ? view.ymax : view.xmax;
    a = std::max(a, lo);
    b = std::min(b, hi);
    auto measure = request.distance ? request.distance : squaredDistanceTo;
    sweep(a, b, [&](double axisX, double x) {
        TcoP p{meshNaN, meshNaN};
        sample_(p, x);
        const double v = plot_.yToAxis(p.y);
        const TcoP q = horizontal_ ? TcoP{v, axisX} : TcoP{axisX, v};
        if (anyNaN(q) || !inside(q)) return;
        const TcoP w = chart_->pointToWorld(q);
        const double d = measure(request, w);
        if (d < result.distance) {
            result.distance = d;
            result.world = w;
            result.parameter = x;
            result.row = 0;
        }
    });
    return result.distance < limit;
}

}  // namespace trevix
