#include "trevix/charts/vxLineBarPlots.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxChDrawer.h"
#include "trevix/charts/vxChLegend.h"
#include "trevix/charts/vxChMarks.h"
#include "trevix/charts/vxChSymbols.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxDataSrc.h"
#include "trevix/charts/vxSpProps.h"
#include "trevix/charts/vxSubPlot.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxSysBase.h"

namespace trevix {

namespace {

constexpr double pi = 3.14159265358979323846;

bool hasNaN(const TcoP& p) { return std::isnan(p.x) || std::isnan(p.y); }
bool pointsNear(const TcoP& a, const TcoP& b, double tol) {
    return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol;
}
bool emptyRange(const Tch2Range& r) { return !(r.xmin <= r.xmax) || !(r.ymin <= r.ymax); }

Tch2Range intersect(const Tch2Range& a, const Tch2Range& b) {
    return {std::max(a.xmin, b.xmin), std::max(a.ymin, b.ymin), std::min(a.xmax, b.xmax), std::min(a.ymax, b.ymax)};
}

// Moves end e of p-q onto the bound v of axis k (0 x, 1 y); o is the other axis.
void moveOntoBound(TcoP& e, const TcoP& p, const TcoP& q, int32_t k, double v) {
    auto c = [](TcoP& pt, int32_t i) -> double& { return i == 0 ? pt.x : pt.y; };
    auto cc = [](const TcoP& pt, int32_t i) { return i == 0 ? pt.x : pt.y; };
    const int32_t o = 1 - k;
    const double dk = cc(q, k) - cc(p, k);
    const double t = (v - cc(p, k)) / dk;
    if (std::isinf(cc(e, o)) || std::isinf(dk)) {
    } else if (std::isinf(cc(p, o))) {
        if (t < 0.5) c(e, o) = cc(p, o);
    } else if (std::isinf(cc(q, o))) {
        if (t > 0.5) c(e, o) = cc(q, o);
    } else {
        c(e, o) = cc(e, o) + (cc(q, o) - cc(p, o)) / dk * (v - cc(e, k));
    }
    c(e, k) = v;
}

// sameCoPoint of two world points of a series, which compares each difference in long double
// against 1e-7: the difference in double lies within a unit of its last place of that one, so
// where it lies far from the bound it decides the same, and only near the bound is the long
// double asked (also for NaN).
bool sameSeriesPoint(const TcoP& p, const TcoP& q) {
    const double dx = std::fabs(q.x - p.x), dy = std::fabs(q.y - p.y);
    if (dx > 2e-7 || dy > 2e-7) return false;
    if (dx < 5e-8 && dy < 5e-8) return true;
    return sameCoPoint(p, q);
}

}  // namespace

bool clipSegment(TcoP& p, TcoP& q, const Tch2Range& view) {
    // Both ends on the view's side of every bound (the usual segment of a series): kept whole, as
    // the bounds below would keep it.
    auto inside = [&](const TcoP& e) {
        return !(e.x < view.xmin) && !(e.x > view.xmax) && !(e.y < view.ymin) && !(e.y > view.ymax);
    };
    if (inside(p) && inside(q)) return true;
    struct Bound {
        int32_t axis;
        double value;
        bool isMin;
    };
    const Bound bounds[4] = {{0, view.xmin, true}, {0, view.xmax, false}, {1, view.ymin, true}, {1, view.ymax, false}};
    for (const Bound& b : bounds) {
        auto outside = [&](const TcoP& e) {
            const double v = b.axis == 0 ? e.x : e.y;
            return b.isMin ? v < b.value : v > b.value;
        };
        const bool po = outside(p), qo = outside(q);
        if (!po && !qo) continue;
        if (po && qo) return false;
        const TcoP pp = p, qq = q;
        moveOntoBound(po ? p : q, pp, qq, b.axis, b.value);
    }
    return true;
}

TcoP clampToRect(const TcoP& p, const Tch2Range& r) {
    TcoP q = p;
    if (!std::isnan(q.x)) q.x = std::clamp(q.x, r.xmin, r.xmax);
    if (!std::isnan(q.y)) q.y = std::clamp(q.y, r.ymin, r.ymax);
    return q;
}

void includeArc(Tch2Range& rect, const TcoP& centre, double a1, double a2, double r) {
    if (a1 > a2) std::swap(a1, a2);
    auto include = [&](double a) {
        const double x = centre.x + r * std::cos(a), y = centre.y + r * std::sin(a);
        rect.xmin = std::min(rect.xmin, x), rect.xmax = std::max(rect.xmax, x);
        rect.ymin = std::min(rect.ymin, y), rect.ymax = std::max(rect.ymax, y);
    };
    include(a1);
    include(a2);
    const int32_t k0 = int32_t(std::floor(a1 / (pi / 2)));
    for (int32_t k = k0; k <= k0 + 4; ++k) {
        const double a = k * (pi / 2);
        if (a > a1 && a < a2) include(a);
    }
}

void widenInterval(double& a, double& b, double f) {
    if (!std::isfinite(a) || !std::isfinite(b)) return;
    const double d = b - a;
    a -= f * d;
    b += f * d;
}

// ---- line plot ----------------------------------------------------------------------------------

TLinePlot::TLinePlot(TvxChart* chart, int32_t index) : TplotKind(chart, index) { initPlot(); }

TLinePlot* TLinePlot::createPointsOnly(TvxChart* chart, int32_t index) {
    auto* p = new TLinePlot(chart, index);
    p->lineMode = 0;
    return p;
}

void TLinePlot::read(TvxFile& f) {
    TdataPlot::read(f);
    f.readByte(lineMode);
}

void TLinePlot::write(TvxFile& f) {
    TdataPlot::write(f);
    f.writeByte(lineMode);
}

void TLinePlot::assign(const TbasicDataPlot& src) {
    TdataPlot::assign(src);
    if (auto* p = dynamic_cast<const TLinePlot*>(&src)) lineMode = p->lineMode;
}

void TLinePlot::applyCfg(TdiffPlotCfg& cfg) {
    const bool wasPoints = lineMode == 0;
    TcustomDataPlot::applyCfg(cfg);
    if ((curveStyle & 0xFFFF) > 2) curveStyle = 0;
    lineMode = wasPoints ? 0 : (lineMode == 0 ? 1 : lineMode);
    applyStyleFrom(&cfg);
}

void TLinePlot::setLineOn(bool on) {
    if (on == hasLine()) return;
    lineMode = on ? 1 : 0;
    notifyChanged(this);
}

const TpenStyle* TLinePlot::mainPen() const { return lineMode != 0 ? subPlotOrFirst(0)->pen() : nullptr; }

void TLinePlot::applyStyleFrom(TdiffPlotCfg* cfg) {
    for (int32_t i = 0; i < subPlots->count(); ++i) {
        TsubPlot* sp = subPlots->item(i);
        sp->fill()->setNone();
        if (lineMode == 0) {
            if (!hasPointSymbol(i)) setPointSymbolIndex(i, i + 1);
            continue;
        }
        if (cfg) {
            TsubPlot* from = cfg->subPlots->itemOrNil(i);
            if (from && from->pen()->isVisible()) from->pen()->assignTo(*sp->pen());
        }
        ensurePenVisible(i, 0xFF000000, TvxSysBase::thinPenWidth);
    }
}

bool TLinePlot::rangeSymbolKindAt(int32_t i, int32_t k, uint8_t& code) const {
    (void)i;
    code = k >= 0 && k <= 4 ? uint8_t(k) : 0;
    return k >= 0 && k <= 4;
}

void TLinePlot::getPointColors(int32_t row, int32_t column, Tcolor32& next, Tcolor32& current) const {
    if (row == firstRow || row == lastRow) {
        next = current = 0;
        return;
    }
    TbasicPointsPlot::getPointColors(row, column, next, current);
}

Tch2Range TLinePlot::getDataExtent2D() {
    Tch2Range r = TdataPlot::getDataExtent2D();
    if (anyFillVisible()) {
        const double b = baseValue();
        r.ymin = std::min(r.ymin, b);
        r.ymax = std::max(r.ymax, b);
    }
    return r;
}

void TLinePlot::restoreFirstColumn() {
    if (savedPoints_.empty()) return;
    pointBuf = savedPoints_;
    rangeBuf = savedRanges_;
    bufColumn = savedColumn_;
}

void TLinePlot::draw(TchDrawer& drawer) {
    if (!chart || isEmpty()) return;
    view = transformedDataRect();
    if (lineMode == 2) {
        const TcoP o = transformPoint({0, 0});
        view.xmin = std::min(view.xmin, o.x), view.xmax = std::max(view.xmax, o.x);
        view.ymin = std::min(view.ymin, o.y), view.ymax = std::max(view.ymax, o.y);
    }
    view = intersect(view, chart->range2D);
    if (emptyRange(view)) return;
        preparePoints(view, lineMode != 2);
    if (pointBuf.empty()) return;
    savedPoints_.clear();
    savedRanges_.clear();
    if (valueColumnCount() > 1) {
        savedPoints_ = pointBuf;
        savedRanges_ = rangeBuf;
        savedColumn_ = bufColumn;
    }
    const int32_t c0 = firstSeries(), c1 = lastValueColumn();
    if (!isStacked()) {
        for (int32_t c = c0; c <= c1; ++c) {
            drawFill(drawer, c);
            drawLine(drawer, c);
            drawDropLines(drawer, c);
            drawColumnRanges(drawer, c);
            drawColumnSymbols(drawer, c);
            drawColumnLabels(drawer, c);
        }
        return;
    }
    if (anyFillVisible()) drawFill(drawer, -1);
    if (anyPenVisible()) {
        restoreFirstColumn();
        for (int32_t c = c0; c <= c1; ++c) drawLine(drawer, c);
    }
    drawDropLines(drawer, c1);
    if (anyRangeSymbol() || anyPointSymbol() || anyLabelsVisible()) {
        restoreFirstColumn();
        for (int32_t c = c0; c <= c1; ++c) {
            drawColumnRanges(drawer, c);
            drawColumnSymbols(drawer, c);
            drawColumnLabels(drawer, c);
        }
    }
}

void TLinePlot::drawLine(TchDrawer& drawer, int32_t c) {
    if (lineMode == 0) return;
    drawer.setFill(nullptr);
    const TpenStyle* pen = mainPen();
    if (TsubPlot* sp = subPlots->itemOrNil(c - firstSeries())) {
        if (sp->pen()->isInvisible() || !sp->shown) return;
        pen = sp->pen();
    }
    drawer.setPen(pen);
    if (c > firstSeries()) selectColumn(c);
    TcoPointArray points;
    std::vector<int32_t> starts;
    buildPolylines(drawer, pen ? pen->width / 2 : 0, points, starts);
    for (size_t r = 0; r < starts.size(); ++r) {
        const int32_t end = r + 1 < starts.size() ? starts[r + 1] : int32_t(points.size());
        drawer.strokePolyline(points, starts[r], end - starts[r]);
    }
}

void TLinePlot::buildPolylines(TchDrawer& drawer, double tolerance, TcoPointArray& points, std::vector<int32_t>& starts) {
    (void)drawer;
    points.clear();
    starts.clear();
    points.reserve(pointBuf.size() + 1);
    auto addSegment = [&](const TcoP& a, const TcoP& b) -> bool {
        TcoP p = a, q = b;
        if (!clipSegment(p, q, view)) return true;
        const TcoP pw = chart->pointToWorld(p), qw = chart->pointToWorld(q);
        if (pointsNear(pw, qw, tolerance)) return false;
        const int32_t runLength = starts.empty() ? 0 : int32_t(points.size()) - starts.back();
        if (points.empty() || !sameSeriesPoint(pw, points.back()) || runLength > maxRunPoints) {
            starts.push_back(int32_t(points.size()));
            points.push_back(pw);
        }
        points.push_back(qw);
        return true;
    };
    const bool horizontal = isHorizontal();
    bool haveFrom = false;
    TcoP from{0, 0};
    if (lineMode == 1) {
        // The segments of a series mostly lie in the view at both ends, where the clip keeps them
        // as they are: those take the world point of their start from the segment before, and go
        // to addSegment only when an end lies outside.
        // The view and the mapping in locals: the points stored do not make them be read again.
        const Tch2Range v = view;
        const double sx = chart->scale.x, sy = chart->scale.y, ox = chart->offset.x, oy = chart->offset.y;
        const double tol = tolerance;
        auto inside = [&](const TcoP& e) { return !(e.x < v.xmin) && !(e.x > v.xmax) && !(e.y < v.ymin) && !(e.y > v.ymax); };
        auto toWorld = [&](const TcoP& e) { return TcoP{e.x * sx + ox, e.y * sy + oy}; };
        // The mapping is monotone on each axis, so where the view's corners map to finite world
        // points every point in it does, and a point stored joins the next segment's start, which
        // is that same point.
        auto finite = [](const TcoP& w) { return std::isfinite(w.x) && std::isfinite(w.y); };
        const bool worldFinite = finite(toWorld({v.xmin, v.ymin})) && finite(toWorld({v.xmax, v.ymax}));
        bool fromInside = false;
        TcoP fromWorld{0, 0};
        const TcoP* const end = pointBuf.data() + pointBuf.size();
        for (const TcoP* it = pointBuf.data(); it != end; ++it) {
            const TcoP b = *it;
            if (hasNaN(b)) {
                haveFrom = false;
                continue;
            }
            const bool bInside = inside(b);
            if (haveFrom && fromInside && bInside) {
                const TcoP qw = toWorld(b);
                if (pointsNear(fromWorld, qw, tol)) continue;
                const int32_t runLength = starts.empty() ? 0 : int32_t(points.size()) - starts.back();
                if (points.empty() || !sameSeriesPoint(fromWorld, points.back()) || runLength > maxRunPoints) {
                    starts.push_back(int32_t(points.size()));
                    points.push_back(fromWorld);
                }
                points.push_back(qw);
                from = b, fromWorld = qw;
                if (!worldFinite) continue;
                // The run goes on while the points stay in the view (a NaN is not in it); the
                // outer loop takes the point that ends it, and one that would make the run too long.
                const int32_t runStart = starts.back();
                while (it + 1 != end) {
                    const TcoP c = it[1];
                    if (!(c.x >= v.xmin && c.x <= v.xmax && c.y >= v.ymin && c.y <= v.ymax)) break;
                    if (int32_t(points.size()) - runStart > maxRunPoints) break;
                    ++it;
                    const TcoP cw = toWorld(c);
                    if (pointsNear(fromWorld, cw, tol)) continue;
                    points.push_back(cw);
                    from = c, fromWorld = cw;
                }
                continue;
            }
            if (!haveFrom || addSegment(from, b)) {
                from = b, fromInside = bInside;
                if (bInside) fromWorld = toWorld(b);
            }
            haveFrom = true;
        }
        return;
    }
    for (const TcoP& b : pointBuf) {
        if (hasNaN(b)) {
            haveFrom = false;
            continue;
        }
        if (!haveFrom) {
            from = b;
            haveFrom = true;
            continue;
        }
        switch (lineMode) {
            case 3:
            case 4: {
                const bool cornerXFirst = (lineMode == 3) != horizontal;
                const TcoP corner = cornerXFirst ? TcoP{b.x, from.y} : TcoP{from.x, b.y};
                TcoP start = from;
                if (addSegment(start, corner)) start = corner;
                if (addSegment(start, b)) start = b;
                from = start;
                break;
            }
            default: from = b; break;
        }
    }
}

void TLinePlot::drawFill(TchDrawer& drawer, int32_t c) {
    if (isEmpty() || lineMode == 0) return;
    if (c >= 0)
        if (TsubPlot* sp = subPlots->itemOrNil(c - firstSeries()); sp && sp->fill()->isInvisible()) return;
    const double b = baseValueClamped();
    const bool horizontal = isHorizontal();
    auto valueOf = [&](const TcoP& p) { return horizontal ? p.x : p.y; };
    auto withValue = [&](TcoP p, double v) {
        (horizontal ? p.x : p.y) = v;
        return p;
    };
    const int32_t c0 = c < 0 ? firstSeries() : c, c1 = c < 0 ? lastValueColumn() : c;
    // Runs of defined points over the buffered rows; with stacked columns a run's x stay the same.
    std::vector<std::pair<int32_t, int32_t>> runs;
    {
        int32_t start = -1;
        for (int32_t i = 0; i <= int32_t(pointBuf.size()); ++i) {
            const bool defined = i < int32_t(pointBuf.size()) && !hasNaN(pointBuf[size_t(i)]);
            if (defined && start < 0) start = i;
            if (!defined && start >= 0) {
                runs.push_back({start, i - 1});
                start = -1;
            }
        }
    }
    for (const auto& run : runs) {
        TcoPointArray saved;
        TcoP prevFirst{0, 0}, prevLast{0, 0};
        for (int32_t col = c0; col <= c1; ++col) {
            if (col != bufColumn) selectColumn(col);
            TcoPointArray poly;
            auto append = [&](const TcoP& p) {
                if (hasNaN(p)) return;
                const TcoP w = chart->pointToWorld(p);
                if (!poly.empty() && sameCoPoint(w, poly.back())) return;
                poly.push_back(w);
            };
            const TcoP first = pointBuf[size_t(run.first)], last = pointBuf[size_t(run.second)];
            double lowStart = b, lowEnd = b;
            if (!saved.empty()) {
                // This column's area starts where the column below ended its top edge.
                lowStart = valueOf(clampToRect(prevFirst, view));
                lowEnd = valueOf(clampToRect(prevLast, view));
            }
            append(withValue(clampToRect(first, view), lowStart));
            for (int32_t i = run.first; i < run.second; ++i) {
                TcoP h = pointBuf[size_t(i)], d = pointBuf[size_t(i + 1)];
                if (lineMode == 3) d = withValue(d, valueOf(h));
                if (lineMode == 4) h = withValue(h, valueOf(d));
                TcoP hc = h, dc = d;
                if (clipSegment(hc, dc, view)) {
                    append(hc);
                    append(dc);
                } else {
                    append(clampToRect(h, view));
                    append(clampToRect(d, view));
                }
            }
            append(withValue(clampToRect(last, view), lowEnd));
            TcoPointArray own = poly;
            if (!saved.empty()) poly.insert(poly.end(), saved.rbegin(), saved.rend());
            saved = own;
            prevFirst = first;
            prevLast = last;
            drawer.setFill(subPlotOrFirst(0)->fill());
            drawer.setPen(nullptr);
            TsubPlot* sp = subPlots->itemOrNil(col - firstSeries());
            if (sp && (sp->fill()->isInvisible() || !sp->shown)) continue;
            if (sp) drawer.setFill(sp->fill());
            if (poly.size() >= 3) drawer.fillPolygon(poly, 0, int32_t(poly.size()));
        }
    }
}

void TLinePlot::drawDropLines(TchDrawer& drawer, int32_t c) {
    if ((isStacked() && c != lastValueColumn()) || !hasDropLine() || isEmpty()) return;
    if (c != bufColumn) selectColumn(c);
    drawer.setPen(dropLinePen());
    const double base = baseValueClamped();
    for (const TcoP& pt : pointBuf) {
        if (hasNaN(pt)) continue;
        const TcoP p = clampToRect(pt, view);
        TcoP q = p;
        (isHorizontal() ? q.x : q.y) = base;
        drawer.line(chart->pointToWorld(p), chart->pointToWorld(q));
    }
}

}  // namespace trevix

// ---- bars plot ----------------------------------------------------------------------------------

namespace trevix {

TbarsPlot::TbarsPlot(TvxChart* chart, int32_t index) : TplotKind(chart, index) {
    initPlot();
    padXLow = padXHigh = float(2 * TvxSysBase::unitsPerMm);
    resetWidth();
}

TbarsPlot::~TbarsPlot() = default;

void TbarsPlot::resetWidth() {
    widthMode = 0;
    widthFraction = 0.7f;
}

void TbarsPlot::read(TvxFile& f) {
    TdataPlot::read(f);
    f.readByte(widthMode);
    f.readSingle(widthFraction);
    f.readSingle(overlap);
    f.readSingle(barShift);
}

void TbarsPlot::write(TvxFile& f) {
    TdataPlot::write(f);
    f.writeByte(widthMode);
    f.writeSingle(widthFraction);
    f.writeSingle(overlap);
    f.writeSingle(barShift);
}

void TbarsPlot::assign(const TbasicDataPlot& src) {
    TdataPlot::assign(src);
    if (auto* p = dynamic_cast<const TbarsPlot*>(&src)) {
        widthMode = p->widthMode;
        widthFraction = p->widthFraction;
        overlap = p->overlap;
        barShift = p->barShift;
    }
}

void TbarsPlot::applyCfg(TdiffPlotCfg& cfg) {
    TcustomDataPlot::applyCfg(cfg);
    curveStyle = 0;
    padXLow = padXHigh = float(2 * TvxSysBase::unitsPerMm);
    applyStyleFrom(&cfg);
}

void TbarsPlot::applyStyleFrom(TdiffPlotCfg* cfg) {
    for (int32_t i = 0; i < subPlots->count(); ++i) {
        TsubPlot* sp = subPlots->item(i);
        sp->pen()->setNone();
        if (cfg) {
            TsubPlot* from = cfg->subPlots->itemOrNil(i);
            if (from && from->fill()->isVisible()) from->fill()->assignTo(*sp->fill());
        }
        if (sp->fill()->isInvisible()) sp->fill()->setColor(0xFFC0C0C0);
        sp->setFillColorsVary(subPlots->count() == 1);
    }
}

bool TbarsPlot::rangeSymbolKindAt(int32_t i, int32_t k, uint8_t& code) const {
    (void)i;
    code = k == 1 ? 2 : 0;
    return k == 0 || k == 1;
}

bool TbarsPlot::acceptsRowOrder(uint8_t code) const {
    if (code == 0) return true;
    return code == 1 && source_ && source_->xFormatKind() == 1;
}

TchLegendItem* TbarsPlot::createLegendItem(const TpenStyle* pen, const TfillStyle* fill, const TUnicodeCharArray& text,
                                           const TplotPntSym* symbol) {
    (void)symbol;
    return new TchLegendItemBrushRect(text, fill ? fill->color : 0, fill, pen);
}

void TbarsPlot::barWidth(int32_t row, int32_t mode, double x, double& s, double& hw) const {
    double d;
    if (widthMode != 0) {
        d = neighbourGap(row, mode, x);
    } else {
        d = minXStep;
        if (mode == 2) {
            const double xd = xFromAxis(x);
            d = 2 * std::min(std::fabs(xToAxisClamped(xd + d / 2) - x), std::fabs(xToAxisClamped(xd - d / 2) - x));
        }
    }
    s = barShift * d;
    hw = d * widthFraction * 0.5;
}

void TbarsPlot::clusterWidths(int32_t n, double W, double& w, double& t) const {
    if (n > 1 && overlap > 0) {
        w = W / ((n - 1) * (1 - overlap) + 1);
        t = (1 - overlap) * w;
    } else {
        w = W / std::max(n, 1);
        t = w;
    }
}

double TbarsPlot::clusterCentre(int32_t row, int32_t column, double c) const {
    if (!std::isfinite(c)) return c;
    double s = 0, hw = 0;
    barWidth(row, 2, c, s, hw);
    c += s;
    const int32_t n = valueColumnCount();
    if (n > 1 && !isStacked()) {
        double w = 0, t = 0;
        clusterWidths(n, 2 * hw, w, t);
        const int32_t j = isHorizontal() && reversedRows() ? lastValueColumn() - column : column - firstSeries();
        c = j * t + (c - hw) + w / 2;
    }
    return c;
}

TcoP TbarsPlot::getPoint(int32_t row, int32_t column) const {
    TcoP p = dataPoint(row, column);
    adjustPointRange(row, column, p);
    return p;
}

void TbarsPlot::adjustPointRange(int32_t row, int32_t column, TcoP& p) const {
    double& c = isHorizontal() ? p.y : p.x;
    c = clusterCentre(row, column, c);
}

Tcolor32 TbarsPlot::getLabelColor(TchDrawer& drawer, int32_t row, TpntLblCfg& cfg, int32_t column) {
    if (cfg.face->fill && cfg.face->fill->isVisible()) return 0;
    placeLabel(drawer, row, cfg, column);
    if (!cfg.labelInside) return 0;
    if (!cfg.labelFits) {
        Tcolor32 c = chart && chart->plotFace ? chart->plotFace->fill->mainColor() : 0;
        if (c == 0 && chart && chart->innerFace) c = chart->innerFace->fill->mainColor();
        return c;
    }
    const TsubPlot* sp = existingSubPlot(column - firstSeries());
    Tcolor32 m = 0;
    if (sp && sp->fillColorsVary() && pointMarker(column, row, m)) return m;
    return 0;
}

Tch2Range TbarsPlot::getDataExtent2D() {
    Tch2Range r = TdataPlot::getDataExtent2D();
    const double b = baseValue();
    r.ymin = std::min(r.ymin, b);
    r.ymax = std::max(r.ymax, b);
    if (isEmpty()) return r;
    if (widthMode == 0) updateMinXStep();
    TdataSrc* src = source();
    const int32_t n = valueCount();
    for (int32_t row = 0; row < n; ++row) {
        const double x = src->xValue(row);
        if (std::isnan(x)) continue;
        double s = 0, hw = 0;
        barWidth(row, 1, x, s, hw);
        r.xmin = std::min(r.xmin, x + s - hw);
        break;
    }
    for (int32_t row = n - 1; row >= 0; --row) {
        const double x = src->xValue(row);
        if (std::isnan(x)) continue;
        double s = 0, hw = 0;
        barWidth(row, 1, x, s, hw);
        r.xmax = std::max(r.xmax, x + s + hw);
        break;
    }
    return r;
}

Tch2Range TbarsPlot::barRect(double x, double hw, int32_t j, int32_t n, const std::vector<double>& v) const {
    double w = 0, t = 0;
    clusterWidths(n, 2 * hw, w, t);
    double c0, c1, v0, v1;
    if (isStacked()) {
        c0 = x - hw, c1 = x + hw;
        v0 = v[size_t(j)], v1 = v[size_t(j + 1)];
    } else {
        const int32_t e = isHorizontal() && reversedRows() ? n - j - 1 : j;
        c0 = x - hw + e * t;
        c1 = c0 + w;
        v0 = v[0], v1 = v[size_t(j + 1)];
    }
    auto order = [](double& a, double& b) {
        if ((std::isfinite(a) || std::isfinite(b)) && a > b) std::swap(a, b);
    };
    order(c0, c1);
    order(v0, v1);
    return isHorizontal() ? Tch2Range{v0, c0, v1, c1} : Tch2Range{c0, v0, c1, v1};
}

void TbarsPlot::drawBarRect(TchDrawer& drawer, int32_t row, int32_t column, const Tch2Range& r) {
    const Tch2Range& range = chart->range2D;
    const Tch2Range vis = intersect(r, range);
    if (emptyRange(vis)) return;
    TchBarRec bar;
    bar.clipped = !(vis == r);
    bar.whole = chart->rectToWorld(r);
    bar.visible = chart->rectToWorld(vis);
    TsubPlot* first = subPlotAt(0);
    bar.color = first->fill()->color;
    first->applyStyle(drawer);
    TsubPlot* sp = subPlots->itemOrNil(column - firstSeries());
    if (sp) sp->applyStyle(drawer);
    Tcolor32 m = 0;
    if (sp && sp->fillColorsVary() && pointMarker(column, row, m)) {
        drawer.setFillColor(m);
        bar.color = m;
    }
    if (auto* e = static_cast<TspGrpEdgeLighting*>(groupProps->find(TspGrpEdgeLighting::id)); e && e->lighting) {
        if (!lightingFace_) lightingFace_ = std::make_unique<TfaceStyle>();
        lightingFace_->setLighting(e->lighting->clone());
        bar.lighting = lightingFace_.get();
    }
    drawer.drawBar(bar);
}

void TbarsPlot::draw(TchDrawer& drawer) {
    if (!chart || isEmpty()) return;
    if (widthMode == 0) updateMinXStep();
    preparePoints(chart->range2D, true);
    const double b = baseValueTransformed();
    const int32_t n = valueColumnCount();
    if (n == 0) return;
    const bool horizontal = isHorizontal();
    const bool stacked = isStacked();
    const bool longestFirst = n > 1 && !stacked && overlap > 0;
    std::vector<double> v(size_t(n) + 1);
    std::vector<bool> done(size_t(n), false);
    for (int32_t row = firstRow; row <= lastRow; ++row) {
        const TcoP pt = pointBuf[size_t(row - firstRow)];
        double x = horizontal ? pt.y : pt.x;
        if (!std::isfinite(x)) continue;
        double s = 0, hw = 0;
        barWidth(row, 2, x, s, hw);
        x += s;
        v[0] = b;
        v[1] = horizontal ? pt.x : pt.y;
        for (int32_t j = 1; j < n; ++j) v[size_t(j + 1)] = pointY(row, firstSeries() + j);
        for (int32_t j = 0; j < n; ++j)
            if (std::isnan(v[size_t(j + 1)])) v[size_t(j + 1)] = stacked ? v[size_t(j)] : v[0];
        if (!longestFirst) {
            for (int32_t j = 0; j < n; ++j) drawBarRect(drawer, row, firstSeries() + j, barRect(x, hw, j, n, v));
            continue;
        }
        std::fill(done.begin(), done.end(), false);
        for (int32_t k = 0; k < n; ++k) {
            int32_t best = -1;
            for (int32_t j = 0; j < n; ++j)
                if (!done[size_t(j)] &&
                    (best < 0 || std::fabs(v[size_t(j + 1)] - v[0]) >= std::fabs(v[size_t(best + 1)] - v[0])))
                    best = j;
            done[size_t(best)] = true;
            drawBarRect(drawer, row, firstSeries() + best, barRect(x, hw, best, n, v));
        }
    }
    drawAllRanges(drawer);
    drawAllLabels(drawer);
}

}  // namespace trevix
