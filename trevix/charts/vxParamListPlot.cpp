#include "trevix/charts/vxParamListPlot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxChDrawer.h"
#include "trevix/charts/vxChElement.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxChart3D.h"
#include "trevix/charts/vxDataSrc.h"
#include "trevix/charts/vxFuncMesher.h"
#include "trevix/charts/vxSubPlot.h"
#include "trevix/foundation/vxSysBase.h"

namespace trevix {

namespace {

constexpr double listNaN = std::numeric_limits<double>::quiet_NaN();

TcoP midpoint(const TcoP& a, const TcoP& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
TcoP blend(const TcoP& a, const TcoP& b, double wa) { return {a.x * wa + b.x * (1 - wa), a.y * wa + b.y * (1 - wa)}; }
bool defined(const TcoP& p) { return !std::isnan(p.x) && !std::isnan(p.y); }

void widenByLength(double& lo, double& hi) {
    if (!std::isfinite(lo) || !std::isfinite(hi)) return;
    const double len = hi - lo;
    lo -= len;
    hi += len;
}

}  // namespace

void bsplineToBezier(const TcoPointArray& d, TcoPointArray& b) {
    const int32_t k = (int32_t(b.size()) - 1) / 3;
    if (k < 2 || d.empty()) return;
    b[2] = midpoint(b[1], d.front());
    b[size_t(3 * k - 2)] = midpoint(b[size_t(3 * k - 1)], d.back());
    for (size_t i = 0; i + 1 < d.size(); ++i) {
        b[3 * i + 4] = blend(d[i], d[i + 1], 2.0 / 3);
        b[3 * i + 5] = blend(d[i], d[i + 1], 1.0 / 3);
    }
    for (int32_t j = 1; j < k; ++j) b[size_t(3 * j)] = midpoint(b[size_t(3 * j - 1)], b[size_t(3 * j + 1)]);
}

bool bezierMeetsBox(const TcoP p[4], const Tch2Range& v) {
    auto all = [&](auto test) { return test(p[0]) && test(p[1]) && test(p[2]) && test(p[3]); };
    if (all([&](const TcoP& q) { return q.x < v.xmin; }) || all([&](const TcoP& q) { return q.y < v.ymin; }) ||
        all([&](const TcoP& q) { return q.x > v.xmax; }) || all([&](const TcoP& q) { return q.y > v.ymax; }))
        return false;
    const double cx = p[3].x - p[0].x, cy = p[3].y - p[0].y;
    const double len = std::hypot(cx, cy);
    if (!(len > 0)) return true;
    const TcoP n{-cy / len, cx / len};
    auto dist = [&](const TcoP& q) { return (q.x - p[0].x) * n.x + (q.y - p[0].y) * n.y; };
    const double d1 = dist(p[1]), d2 = dist(p[2]);
    const double c = d1 * d2 > 0 ? 0.75 : 4.0 / 9;
    const double lo = c * std::min({0.0, d1, d2}), hi = c * std::max({0.0, d1, d2});
    const TcoPointArray band{{p[0].x + n.x * lo, p[0].y + n.y * lo},
                             {p[3].x + n.x * lo, p[3].y + n.y * lo},
                             {p[3].x + n.x * hi, p[3].y + n.y * hi},
                             {p[0].x + n.x * hi, p[0].y + n.y * hi}};
    const TcoPointArray box{{v.xmin, v.ymin}, {v.xmax, v.ymin}, {v.xmax, v.ymax}, {v.xmin, v.ymax}};
    return polygonsOverlap(band, box);
}

TparamListPlot::TparamListPlot(TvxChart* chart, int32_t index) : TplotKind(chart, index) {
    initPlot();
    curveStyle = styleBSpline;
    singleColumn = 0;
}

void TparamListPlot::applyCfg(TdiffPlotCfg& cfg) {
    TcustomDataPlot::applyCfg(cfg);
    if (styleCodeKind(curveStyle) < 8) curveStyle = styleBSpline;
    applyStyleFrom(&cfg);
}

void TparamListPlot::applyStyleFrom(TdiffPlotCfg* cfg) {
    TbasicPointsPlot::applyStyleFrom(cfg);
    ensurePenVisible(0, 0xFF000000, TvxSysBase::thinPenWidth);
}

TcoPointArray TparamListPlot::collectListPoints() const {
    TcoPointArray pts;
    TdataSrc* s = source();
    if (!s) return pts;
    const int32_t n = valueCount(), c = firstSeries();
    pts.reserve(size_t(std::max(n, 0)));
    for (int32_t row = 0; row < n; ++row) {
        double x = 0, y = 0;
        s->point(row, c, x, y);
        if (!std::isnan(x) && !std::isnan(y)) pts.push_back({x, y});
    }
    return pts;
}

void TparamListPlot::buildBezierPoints() {
    firstRow = 0;
    lastRow = valueCount() - 1;
    // The symbols and labels read the buffer by row from firstRow on: it must hold every row now.
    if (int32_t(pointBuf.size()) != lastRow + 1) {
        pointBuf.clear();
        for (int32_t row = 0; row <= lastRow; ++row) pointBuf.push_back(dataPoint(row, bufColumn));
        rangeBuf.clear();
    }
    bezierPoints = collectListPoints();
    if (bezierPoints.size() < 4) bezierPoints.clear();
}

void TparamListPlot::buildSplinePoints() {
    const TcoPointArray p = collectListPoints();
    bezierPoints.clear();
    if (p.size() < 4) return;
    const int32_t m = int32_t(p.size()) - 1;
    const int32_t k = m - 2;
    if (k == 1) {
        bezierPoints = p;
        return;
    }
    bezierPoints.assign(size_t(3 * k + 1), TcoP{0, 0});
    const TcoPointArray d(p.begin() + 2, p.begin() + m - 1);
    bezierPoints[0] = p[0];
    bezierPoints[1] = p[1];
    bezierPoints[size_t(3 * k - 1)] = p[size_t(m - 1)];
    bezierPoints[size_t(3 * k)] = p[size_t(m)];
    bsplineToBezier(d, bezierPoints);
}

void TparamListPlot::draw(TchDrawer& drawer) {
    if (isEmpty()) return;
    Tch2Range r = transformedDataRect();
    widenByLength(r.xmin, r.xmax);
    widenByLength(r.ymin, r.ymax);
    preparePoints(r, true);
    TsubPlot* sp = subPlotAt(0);
    drawer.setFill(sp->fill());
    drawer.setPen(sp->pen());
    if (curveStyle == styleControlPoints) {
        buildBezierPoints();
        drawCurve(drawer);
    } else if (curveStyle == styleBSpline) {
        buildSplinePoints();
        drawCurve(drawer);
    }
    drawColumnSymbols(drawer, firstSeries());
    drawColumnLabels(drawer, firstSeries());
}

void TparamListPlot::drawCurve(TchDrawer& drawer) {
    if (!hasSpecialScale() && drawer.isUniformScale()) {
        drawDirect(drawer);
        return;
    }
    resolution = drawer.pixelSize(plotSampleFactor());
    TplotFuncMesher mesher(*this, resolution, [this](TcoP& p, double t) { sampleCurve(p, t); }, nullptr);
    mesher.reduceFactor = meshTolerance();
    mesher.drawParamRange(drawer, 0, std::max(segmentCount(), 0));
}

void TparamListPlot::sampleCurve(TcoP& point, double t) const {
    point = {listNaN, listNaN};
    if (std::isnan(t)) return;
    double f = std::floor(t);
    // The end of the path belongs to its last segment.
    if (t == double(segmentCount()) && f > 0) f -= 1;
    const double u = t - f;
    const double iv = 3 * f;
    if (iv < 0 || iv + 3 > double(bezierPoints.size()) - 1) return;
    const size_t i = size_t(iv);
    const TcoP& p0 = bezierPoints[i];
    const TcoP& p1 = bezierPoints[i + 1];
    const TcoP& p2 = bezierPoints[i + 2];
    const TcoP& p3 = bezierPoints[i + 3];
    const double a = (1 - u) * (1 - u) * (1 - u), b = 3 * u * (1 - u) * (1 - u), c = 3 * u * u * (1 - u), d = u * u * u;
    point = {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

TcoP TparamListPlot::segmentPoint(int32_t j) const {
    const TcoP& p = bezierPoints[size_t(j)];
    const TcoP q{xToAxis(p.x), yToAxis(p.y)};
    return isHorizontal() ? TcoP{q.y, q.x} : q;
}

bool TparamListPlot::nextRun(int32_t start, int32_t& s, int32_t& e) const {
    const int32_t n = int32_t(bezierPoints.size());
    s = start;
    while (s < n && !defined(bezierPoints[size_t(s)])) ++s;
    if (s >= n) return false;
    e = s;
    while (e + 1 < n && defined(bezierPoints[size_t(e + 1)])) ++e;
    return true;
}

void TparamListPlot::drawDirect(TchDrawer& drawer) {
    uint8_t fillKind = 0;
    double base = 0;
    const Tch2Range& v = chart->range2D;
    if (anyFillVisible()) {
        double b = yToAxisClamped(0.0);
        if (isHorizontal()) {
            fillKind = 2;
            b = std::max(b, v.xmin);
            base = chart->xToWorld(b);
        } else {
            fillKind = 1;
            b = std::max(b, v.ymin);
            base = chart->yToWorld(b);
        }
    }
    int32_t s = 0, e = -1;
    for (int32_t start = 0; nextRun(start, s, e); start = e + 1) {
        const int32_t a = e - (e - s) % 3;
        if (a <= s) continue;
        TchAreaRec area;
        area.pathKind = 3;
        area.fillKind = fillKind;
        area.base = base;
        TcoPointArray& list = area.controls;
        bool dropped = false;
        for (int32_t j = s; j + 3 <= a; j += 3) {
            const TcoP P[4] = {segmentPoint(j), segmentPoint(j + 1), segmentPoint(j + 2), segmentPoint(j + 3)};
            bool keep = false;
            for (const TcoP& q : P) {
                if (fillKind == 1 && inClosedRange(q.x, v.xmin, v.xmax)) keep = true;
                if (fillKind == 2 && inClosedRange(q.y, v.ymin, v.ymax)) keep = true;
            }
            if (!keep) keep = bezierMeetsBox(P, v);
            if (!keep) {
                if (!list.empty()) dropped = true;
                continue;
            }
            const TcoP w0 = chart->pointToWorld(P[0]);
            if (list.empty()) {
                list.push_back(w0);
            } else if (dropped) {
                // A straight stretch from the last drawn point stands in for the segments left out.
                const TcoP last = list.back();
                list.push_back(last);
                list.push_back(w0);
                list.push_back(w0);
            }
            dropped = false;
            for (int32_t q = 1; q <= 3; ++q) list.push_back(chart->pointToWorld(P[q]));
        }
        list.shrink_to_fit();
        drawer.drawArea(area);
    }
}

}  // namespace trevix
