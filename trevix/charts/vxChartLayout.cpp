// The chart's layout and drawing: data ranges from the plots, axes around the plot rectangle in
// a few rounds, the legend, the data-to-world transform, then frame, axes, plots and legend.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxAxisTransform.h"
#include "trevix/charts/vxChAxis.h"
#include "trevix/charts/vxChLegend.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxPlotList.h"
#include "trevix/charts/vxTickSteps.h"
#include "trevix/foundation/vxDecimalRound.h"
#include "trevix/foundation/vxSysBase.h"

namespace trevix {

namespace {

constexpr int32_t maxLayoutRounds = 10;
// The room between the content rectangle's edge and the axis labels that reach it: 1 mm.
constexpr double labelClearance = TvxSysBase::unitsPerMm;

// A set minimum or maximum replaces the end; then open or empty ranges get a width of 2.
void fixRange(double& lo, double& hi, bool minSet, double minValue, double maxValue, bool maxSet) {
    if (minSet) lo = minValue;
    if (maxSet) hi = maxValue;
    const bool loInf = std::isinf(lo), hiInf = std::isinf(hi);
    if (!loInf && !hiInf) {
        if (lo == hi) {
            lo -= 1;
            hi += 1;
        } else if (lo > hi) {
            std::swap(lo, hi);
        }
    } else if (!loInf) {
        hi = lo + 2;
    } else if (!hiInf) {
        lo = hi - 2;
    } else {
        lo = -1;
        hi = 1;
    }
}

void widen(double& lo, double& hi, double v) {
    if (std::isnan(v)) return;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
}

TcoRect shrunk(const TcoRect& r, const TcoRect& m) {
    return {r.left + m.left, r.top - m.top, r.right - m.right, r.bottom + m.bottom, true};
}

int32_t effectiveTickStyle(const TchAxis* a, const TchAxis* b) {
    if (!a || !a->visible) return 1;
    if (a->tickStyle != 0) return a->tickStyle;
    if (b && b->visible && b->hasTicks()) return 2;
    return 3;
}

// v times the axis's present factor, rounded; near 1 it becomes 1.
void setFactorFrom(TchAxis* axis, double v, bool& changedFlag) {
    if (!axis) return;
    v *= axis->scaleFactor();
    v = std::fabs(v) <= 3 ? double(roundSignificant(3, v)) : double(roundHalfEven(0, v));
    if (v > 0.5 && v < 2) v = 1;
    axis->setScaleFactor(v);
    changedFlag = true;
}

}  // namespace

// ---- ranges ------------------------------------------------------------------------------------

void TvxChart::prepareRanges() {
    for (int32_t i = 0; i < plots->count(); ++i) plots->item(i)->beginLayout();
    computeRanges();
}

void TvxChart::computeRanges() {
    if (is3D())
        computeRange3D();
    else
        computeRange2D();
}

void TvxChart::computeRange2D() {
    const Tch2Range data = dataRange2D();
    if (!userRangeSet) userRange2D = data;
    range2D = userRange2D;
}

Tch2Range TvxChart::dataRange2D() {
    ++noNotify;
    fixedRange2D->validate();
    --noNotify;
    for (int32_t i = 0; i < axes->count(); ++i)
        if (!axes->item(i)->is3D()) axes->item(i)->transforms->reset();
    Tch2Range r = emptyRange2D();
    for (int32_t i = 0; i < plots->count(); ++i) {
        TbasicDataPlot* p = plots->item(i);
        if (!p->shown() || p->dimensionCount() > 2 || !p->usesAxes()) continue;
        try {
            const Tch2Range e = p->extent2D();
            r.xmin = minIgnoringNaN(e.xmin, r.xmin);
            r.ymin = minIgnoringNaN(e.ymin, r.ymin);
            if (!std::isnan(e.xmax)) r.xmax = std::max(r.xmax, e.xmax);
            if (!std::isnan(e.ymax)) r.ymax = std::max(r.ymax, e.ymax);
        } catch (const std::exception&) {
            p->hideAfterFailure();
        }
    }
    for (int32_t i = 0; i < axes->count(); ++i) {
        TchAxis* a = axes->item(i);
        if (a->is3D() || !a->visible) continue;
        for (int32_t b = 0; b < 2; ++b) {
            if (!a->rangeBounds->hasBound(b)) continue;
            const double t = a->transforms->forward(a->rangeBounds->bound(b));
            if (a->isVertical())
                widen(r.ymin, r.ymax, t);
            else
                widen(r.xmin, r.xmax, t);
        }
    }
    const Tch2Extent& fx = *fixedRange2D;
    fixRange(r.xmin, r.xmax, fx.hasXMin(), fx.xMin(), fx.xMax(), fx.hasXMax());
    fixRange(r.ymin, r.ymax, fx.hasYMin(), fx.yMin(), fx.yMax(), fx.hasYMax());
    return r;
}

void TvxChart::computeRange3D() {
    prevRange3D = range3D;
    const Tch3Range r = dataRange3D();
    range3D = r;
    equalize3D();
    box3D = range3D;
}

bool clearsReportOnRebuild(const TvxChart& chart) {
    const Tch3Range& before = chart.prevRange3D;
    if (isEmptyRange3D(before)) return false;
    for (int32_t k = 0; k < 6; ++k) {
        const double a = before.v[k], b = chart.range3D.v[k];
        if (!sameValue(a, b) && !(std::isnan(a) && std::isnan(b))) return true;
    }
    return false;
}

Tch3Range TvxChart::dataRange3D() {
    ++noNotify;
    fixedRange3D->validate();
    --noNotify;
    for (int32_t i = 0; i < axes->count(); ++i)
        if (axes->item(i)->is3D()) axes->item(i)->transforms->reset();
    Tch3Range r = emptyRange3D();
    for (int32_t i = 0; i < plots->count(); ++i) {
        TbasicDataPlot* p = plots->item(i);
        if (!p->shown() || p->dimensionCount() != 3 || !p->usesAxes()) continue;
        try {
            const Tch3Range e = p->extent3D();
            for (int32_t k = 0; k < 3; ++k) {
                widen(r.v[k], r.v[k + 3], e.v[k]);
                widen(r.v[k], r.v[k + 3], e.v[k + 3]);
            }
        } catch (const std::exception&) {
            p->hideAfterFailure();
        }
    }
    for (int32_t i = 0; i < axes->count(); ++i) {
        TchAxis* a = axes->item(i);
        if (!a->is3D() || !a->visible || a->axis3DKind > 2) continue;
        for (int32_t b = 0; b < 2; ++b)
            if (a->rangeBounds->hasBound(b))
                widen(r.v[a->axis3DKind], r.v[a->axis3DKind + 3], a->transforms->forward(a->rangeBounds->bound(b)));
    }
    const Tch3Extent& fx = *fixedRange3D;
    for (int32_t k = 0; k < 3; ++k)
        fixRange(r.v[k], r.v[k + 3], fx.hasBound(k), fx.bound(k), fx.bound(k + 3), fx.hasBound(k + 3));
    return r;
}

void TvxChart::equalize3D() {
    scale3DChanged = false;
    if (!equalScale3D) return;
    TchAxis* ax[3] = {axis3DAt(0, 0), axis3DAt(1, 0), axis3DAt(2, 0)};
    const double d[3] = {range3D.v[3] - range3D.v[0], range3D.v[4] - range3D.v[1], range3D.v[5] - range3D.v[2]};
    bool changedScale = false;
    bool acted = false;
    // An axis far out of proportion to both others is brought to their mean.
    for (int32_t k = 0; k < 3 && !acted; ++k) {
        const double s = d[k], a = d[k == 0 ? 1 : 0], b = d[k == 2 ? 1 : 2];
        const double r1 = s / a, r2 = s / b;
        const double hi = std::max(r1, r2), lo = std::min(r1, r2);
        if ((hi < 0.05 || lo > 20) && hi / lo < 10) {
            setFactorFrom(ax[k], (a + b) * 0.5 / s, changedScale);
            acted = true;
        }
    }
    // Otherwise the smallest and the largest span meet the middle one when they are far apart.
    static const int32_t pairs[6][5] = {{0, 2, 0, 1, 2}, {0, 1, 0, 2, 1}, {1, 0, 1, 2, 0},
                                        {1, 2, 1, 0, 2}, {2, 0, 2, 1, 0}, {2, 1, 2, 0, 1}};
    for (int32_t i = 0; i < 6 && !acted; ++i) {
        const double p = d[pairs[i][2]], q = d[pairs[i][3]], r = d[pairs[i][4]];
        if (p < q && q < r) {
            if (r / p >= 20) {
                setFactorFrom(ax[pairs[i][0]], q / p, changedScale);
                setFactorFrom(ax[pairs[i][1]], q / r, changedScale);
            }
            acted = true;
        }
    }
    const double fx = ax[0] ? ax[0]->scaleFactor() : 1, fy = ax[1] ? ax[1]->scaleFactor() : 1,
                 fz = ax[2] ? ax[2]->scaleFactor() : 1;
    if (!(fx == 1 && fy == 1 && fz == 1) && std::fabs(fx / fy - 1) < 0.01 && std::fabs(fx / fz - 1) < 0.01) {
        for (TchAxis* a : ax)
            if (a) a->setScaleFactor(1);
        changedScale = true;
    }
    if (changedScale) {
        scale3DChanged = true;
        range3D = dataRange3D();
    }
}

// ---- axes --------------------------------------------------------------------------------------

void TvxChart::layoutAxes(TchDrawer& drawer) {
    if (is3D())
        layoutAxes3D(drawer);
    else
        layoutAxes2D(drawer);
}

void TvxChart::layoutAxes2D(TchDrawer& drawer) {
    if (!showAxes) {
        computeTransform(plotsLabelRect(drawer));
        return;
    }
    axes->buildGroups();
    TchAxis *top = topAxis(), *bottom = bottomAxis(), *right = rightAxis(), *left = leftAxis();
    const int32_t mx = effectiveTickStyle(top, bottom), my = effectiveTickStyle(right, left);
    for (int32_t i = 0; i < axes->count(); ++i) {
        TchAxis* a = axes->item(i);
        if (a->is3D() || !a->visible || a->tickStyle != 0) continue;
        int32_t c = 4;
        if (a->atPlotEdge()) {
            switch (a->position()) {
            case 1: c = mx; break;
            case 2: c = my; break;
            default: c = mx == 2 || my == 2 ? 2 : 3; break;
            }
        }
        a->outerLength = c == 3 || c == 4 ? float(TvxSysBase::unitsPerMm) : 0.0f;
        a->innerLength = c == 2 || c == 4 ? float(TvxSysBase::unitsPerMm) : 0.0f;
        for (int32_t k = 0; k < a->minorAxes->count(); ++k) {
            a->minorAxes->item(k)->outerLength = a->outerLength / 2;
            a->minorAxes->item(k)->innerLength = a->innerLength / 2;
        }
    }
    auto eachHelper = [this](auto fn) {
        for (int32_t i = 0; i < axes->count(); ++i)
            if (TchAxisDrawHelper* h = axes->item(i)->drawHelper()) fn(*h);
    };
    for (int32_t i = 0; i < axes->count(); ++i) {
        TchAxis* a = axes->item(i);
        if (!a->is3D() && a->visible) a->makeDrawHelper(drawer, *this, 0, plotRect);
    }
    computeTransform({0, 0, 0, 0, true});
    const TcoRect r0 = plotRect;
    for (int32_t round = 0; round < maxLayoutRounds; ++round) {
        double m[6];
        axes->measureGroups(range2D, m, 0);
        m[0] = std::max(m[0], 0.0);
        m[3] = std::max(m[3], 0.0);
        // Labels measured to the edge would touch the panel's frame there, and their outer
        // pixels would merge with it: a side that labels reach keeps them clear of the edge.
        for (int32_t side = 0; side < 4; ++side)
            if (m[side] > 0) m[side] += labelClearance;
        plotRect = shrunk(r0, {m[0], m[1], m[2], m[3], true});
        eachHelper([this](TchAxisDrawHelper& h) { h.plotRect = plotRect; });
        const Tch2Range prev = range2D;
        range2D = userRange2D;
        computeTransform(plotsLabelRect(drawer));
        if (round >= 1 && sameRange2D(prev, range2D)) break;
        if (round >= 3 && hasEqualScalePlot()) break;
    }
    axes->layoutGroups(plotRect);
}

void TvxChart::layoutAxes3D(TchDrawer& drawer) {
    ensureAxes3D();
    axes->buildGroups();
    for (int32_t i = 0; i < axes->count(); ++i) {
        TchAxis* a = axes->item(i);
        if (!a->is3D() || !a->visible) continue;
        if (a->tickStyle == 0) {
            a->outerLength = float(TvxSysBase::unitsPerMm);
            a->innerLength = 0;
        }
        a->makeDrawHelper(drawer, *this, 0, plotRect);
    }
}

void TvxChart::ensureAxes3D() {
    static const Tcolor32 colors[3] = {0xFFFF0000, 0xFF008000, 0xFF0000FF};
    static const char16_t names[3] = {u'x', u'y', u'z'};
    for (uint8_t kind = 0; kind < 3; ++kind) {
        TchAxis* a = axis3DAt(kind, 0);
        if (!a) {
            a = new TchAxis(this);  // enters the chart's axes
            a->initPosition(4);
            a->axis3DKind = kind;
            a->variant3D = 0;
            a->linePen->setColor(colors[kind]);
            a->tickColor = colors[kind];
            a->stepCfg().extra = 10;
            a->marks().font->shrinkPt();
            a->title->setCaption(TUnicodeCharArray{names[kind]});
            a->title->font->shrinkPt();
        }
        a->visible = true;
    }
}

void TvxChart::cleanupAxes() {
    std::vector<std::array<TchAxis*, 3>> refs(size_t(plots->count()));
    for (int32_t i = 0; i < plots->count(); ++i)
        for (int32_t role = 0; role < 3; ++role) {
            const int16_t k = plots->item(i)->axisIndex(role);
            refs[size_t(i)][size_t(role)] = k >= 0 && k < axes->count() ? axes->item(k) : nullptr;
        }
    for (int32_t i = 0; i < axes->count(); ++i) axes->item(i)->collectPlots();
    const bool chart3D = is3D();
    for (int32_t i = axes->count() - 1; i >= 0; --i) {
        TchAxis* a = axes->item(i);
        if (a == leftAxis() || a == bottomAxis() || !a->plots.empty()) continue;
        if (a->is3D() && !chart3D) a->visible = false;
        if (!a->visible) axes->deleteAt(i);
    }
    for (int32_t i = 0; i < plots->count(); ++i)
        for (int32_t role = 0; role < 3; ++role)
            if (plots->item(i)->axisIndex(role) >= 0)
                plots->item(i)->setAxisIndex(role, int16_t(axes->indexOf(refs[size_t(i)][size_t(role)])));
}

// ---- legend ------------------------------------------------------------------------------------

void TvxChart::legendItems(bool all, TchLegendLayout& info) {
    for (int32_t i = 0; i < plots->count(); ++i) {
        TbasicDataPlot* p = plots->item(i);
        auto* pl = dynamic_cast<TplotLegend*>(p->plotLegend());
        if (!all && !(p->shown() && pl && pl->visible)) continue;
        std::vector<TObject*> added;
        try {
            p->addLegendItems(added);
        } catch (const std::exception&) {
            if (pl) pl->visible = false;
        }
        int32_t index = 0;
        for (TObject* o : added) {
            std::unique_ptr<TchLegendItem> item(dynamic_cast<TchLegendItem*>(o));
            if (!item) {
                delete o;
                continue;
            }
            item->plot = p;
            if (pl) pl->applyTo(*item, index++, *legend);
            info.items.push_back(std::move(item));
        }
    }
    for (auto& item : info.items)
        if (!item->font) item->font = legend->itemFont.get();
}

void TvxChart::layoutLegend(TchDrawer& drawer, TchLegendLayout& info) {
    info.drawer = &drawer;
    try {
        legendItems(false, info);
        legend->prepareItems(info.items);
        legend->insertGroupTitles(info.items);
        legend->layout(info, plotRect);
    } catch (...) {
        info.items.clear();
        throw;
    }
}

void TvxChart::placeLegendByAxes() {
    if (legend->outside || is3D()) return;
    switch (legend->horizontalPlacement()) {
    case 2: legend->dockLeftAt(xToWorld(0)); break;
    case 4: legend->dockRightAt(xToWorld(1)); break;
    default: break;
    }
    switch (legend->verticalPlacement()) {
    case 5: legend->dockTopAt(yToWorld(1)); break;
    case 7: legend->dockBottomAt(yToWorld(0)); break;
    default: break;
    }
}

// ---- transform and drawing ---------------------------------------------------------------------

TcoRect TvxChart::plotsLabelRect(TchDrawer& drawer) {
    TcoRect inset{0, 0, 0, 0, true};
    TchDrawer* const keep = layoutDrawer;
    layoutDrawer = &drawer;
    try {
        for (int32_t i = 0; i < plots->count(); ++i)
            if (plots->item(i)->shown()) plots->item(i)->addSymbolMargins(inset);
    } catch (...) {
        layoutDrawer = keep;
        throw;
    }
    layoutDrawer = keep;
    const TcoRect& m = rangeMargins->margins;
    inset.left += m.left;
    inset.top += m.top;
    inset.right += m.right;
    inset.bottom += m.bottom;
    return inset;
}

TcoRect TvxChart::framedPlotRect(double key) const {
    const TpenStyle* pen = plotFace->pen.get();
    if (key > 0 || !pen || pen->isInvisible()) return plotRect;
    const double h = pen->width / 2;
    return {plotRect.left + h, plotRect.top - h, plotRect.right - h, plotRect.bottom + h, true};
}

void TvxChart::computeTransform(const TcoRect& inset) {
    TchAxisSpan sx, sy;
    sx.init(bottomAxis(), plotRect.left, plotRect.right, inset.left, inset.right, range2D.xmin, range2D.xmax);
    sy.init(leftAxis(), plotRect.bottom, plotRect.top, inset.bottom, inset.top, range2D.ymin, range2D.ymax);
    scale.x = sx.scale(1);
    scale.y = sy.scale(1);
    if (hasEqualScalePlot()) {
        const double fx = std::fabs(sx.axis ? sx.axis->autoScale() : 1.0);
        const double fy = std::fabs(sy.axis ? sy.axis->autoScale() : 1.0);
        if (fx > 0 && fy > 0) {
            if (std::fabs(scale.y * fy) >= std::fabs(scale.x * fx))
                scale.y = std::fabs(scale.x) * (scale.y < 0 ? -1 : 1) * fx / fy;
            else
                scale.x = std::fabs(scale.y) * (scale.x < 0 ? -1 : 1) * fy / fx;
        }
    }
    offset.x = sx.offset(scale.x);
    offset.y = sy.offset(scale.y);
    sx.widenData([this](double w) { return xFromWorld(w); });
    sy.widenData([this](double w) { return yFromWorld(w); });
}

void TvxChart::drawFrame(TchDrawer& drawer) {
    if (is3D()) {
        plotFace->fill = TfillStyle::createColor(0xFFFFFFFF);
        return;
    }
    drawer.setFill(plotFace->fill.get());
    drawer.setPen(plotFace->pen.get());
    drawer.drawRect(plotRect);
}

void TvxChart::drawPlots(TchDrawer& drawer) {
    // The drawing module renders the plots of a 3D chart into its picture.
    if (is3D())
        draw3D(drawer);
    else
        draw2DPlots(drawer);
}

void TvxChart::draw2DPlots(TchDrawer& drawer) {
    if (showAxes) {
        axes->drawPass(0);
        axes->drawPass(1);
    }
    if (plots->count() > 0) {
        std::vector<TbasicDataPlot*> list;
        for (int32_t i = 0; i < plots->count(); ++i) list.push_back(plots->item(i));
        std::stable_sort(list.begin(), list.end(),
                         [](const TbasicDataPlot* a, const TbasicDataPlot* b) { return a->firstValue > b->firstValue; });
        bool pushed = false;
        TcoRect saved, current;
        for (TbasicDataPlot* p : list) {
            if (!p->shown()) continue;
            const double a = std::min(0.0, p->firstValue), b = std::min(0.0, p->secondValue);
            const TcoP keepOffset = offset;
            const TcoRect keepRect = plotRect;
            offset.x -= a;
            offset.y -= a;
            plotRect = {plotRect.left - a, plotRect.top - a + b, plotRect.right - a + b, plotRect.bottom - a, true};
            const TcoRect clip = framedPlotRect(p->firstValue);
            if (!pushed || !(clip.left == current.left && clip.top == current.top && clip.right == current.right &&
                             clip.bottom == current.bottom)) {
                if (pushed) drawer.popClip(saved);
                drawer.pushClip(clip, saved);
                pushed = true;
                current = clip;
            }
            try {
                p->draw(drawer);
            } catch (const std::exception&) {
                p->hideAfterFailure();
            }
            offset = keepOffset;
            plotRect = keepRect;
        }
        if (pushed) drawer.popClip(saved);
    }
    if (showAxes) axes->drawPass(2);
}

void TvxChart::drawChart(TchDrawer& drawer, const TcoRect& rect) {
    struct EndLayout {
        TvxChart& c;
        ~EndLayout() {
            for (int32_t i = 0; i < c.plots->count(); ++i) c.plots->item(i)->endLayout();
        }
    } endLayout{*this};
    ++noNotify;
    struct Notify {
        int32_t& n;
        ~Notify() { --n; }
    } notify{noNotify};
    prepareRanges();
    plotRect = shrunk(rect, margins->margins);
    TchLegendLayout info;
    if (legend->visible) layoutLegend(drawer, info);
    layoutAxes(drawer);
    if (legend->visible) placeLegendByAxes();
    drawFrame(drawer);
    drawPlots(drawer);
    if (legend->visible) legend->draw(info);
}

// ---- user actions ------------------------------------------------------------------------------

bool TvxChart::isUnitRange() const {
    return userRange2D.xmin == 0 && userRange2D.xmax == 1 && userRange2D.ymin == 0 && userRange2D.ymax == 1;
}

void TvxChart::setUserRange(const Tch2Range& range) {
    Tch2Range r = range;
    auto snap = [](double& lo, double& hi) {
        if (std::fabs(lo) < 1e-12 && sameValue(hi, 1)) {
            lo = 0;
            hi = 1;
        }
    };
    snap(r.xmin, r.xmax);
    snap(r.ymin, r.ymax);
    auto store = [&] {
        userRange2D = r;
        userRangeSet = !isUnitRange();
    };
    if (sameRange2D(r, userRange2D)) return store();
    const Tch2Extent& z = *zoomLimits2D;
    const double sx = std::fabs(r.xmax - r.xmin), sy = std::fabs(r.ymax - r.ymin);
    if ((z.hasXMin() && sx < z.xMin()) || (z.hasXMax() && sx > z.xMax())) return;
    if ((z.hasYMin() && sy < z.yMin()) || (z.hasYMax() && sy > z.yMax())) return;
    store();
    changed(this);
}

void TvxChart::setPlotsFlag(bool value, int32_t dim) {
    if (dim == 0) dim = dimension();
    bool any = false;
    for (int32_t i = 0; i < plots->count(); ++i) {
        TbasicDataPlot* p = plots->item(i);
        if (p->dimensionCount() != dim) continue;
        const bool v = p->dimensionCount() == 3 ? true : value;
        if (p->equalScaleFlag() != v) {
            p->setEqualScale(v);
            any = true;
        }
    }
    if (any) changed(this);
}

}  // namespace trevix
