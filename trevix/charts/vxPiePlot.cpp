#include "trevix/charts/vxPiePlot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxChDrawer.h"
#include "trevix/charts/vxChLegend.h"
#include "trevix/charts/vxChMarks.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxDataSrc.h"
#include "trevix/charts/vxLineBarPlots.h"
#include "trevix/charts/vxSubPlot.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"

namespace trevix {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double mm = TvxSysBase::unitsPerMm;

bool angleIn(double a, double lo, double hi) { return a >= lo && a <= hi; }

// The smallest positive s for which s * dir lies on the line through one of the polygon's edges;
// 0 when there is none.
double rayToOutline(const TcoPointArray& poly, const TcoP& dir) {
    double best = 0;
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const TcoP& p = poly[(i + n - 1) % n];
        const TcoP& q = poly[i];
        const TcoP e{q.x - p.x, q.y - p.y};
        const double den = dir.x * e.y - dir.y * e.x;
        if (std::fabs(den) < 1e-300) continue;
        const double s = (p.x * e.y - p.y * e.x) / den;
        if (s > 0 && (best == 0 || s < best)) best = s;
    }
    return best;
}

void growTo(TcoRect& r, const TcoP& p) {
    r.left = std::min(r.left, p.x);
    r.right = std::max(r.right, p.x);
    r.bottom = std::min(r.bottom, p.y);
    r.top = std::max(r.top, p.y);
}

void growByArc(TcoRect& r, const TcoP& c, double a1, double a2, double radius) {
    Tch2Range e{r.left, r.bottom, r.right, r.top};
    includeArc(e, c, a1, a2, radius);
    r = {e.xmin, e.ymax, e.xmax, e.ymin, true};
}

}  // namespace

TpiePlot::TpiePlot(TvxChart* chart, int32_t index) : TplotKind(chart, index) { initPlot(); }

void TpiePlot::read(TvxFile& f) {
    TdataPlot::read(f);
    f.readSingle(reservedSingle);
    f.readSingle(fixedRadius);
    f.readBool(rotateLabels);
}

void TpiePlot::write(TvxFile& f) {
    TdataPlot::write(f);
    f.writeSingle(reservedSingle);
    f.writeSingle(fixedRadius);
    f.writeBool(rotateLabels);
}

void TpiePlot::assign(const TbasicDataPlot& src) {
    TdataPlot::assign(src);
    if (auto* p = dynamic_cast<const TpiePlot*>(&src)) {
        reservedSingle = p->reservedSingle;
        fixedRadius = p->fixedRadius;
        rotateLabels = p->rotateLabels;
    }
}

void TpiePlot::applyCfg(TdiffPlotCfg& cfg) {
    TdataPlot::applyCfg(cfg);
    curveStyle = 0;
    applyStyleFrom(&cfg);
}

void TpiePlot::applyStyleFrom(TdiffPlotCfg* cfg) {
    for (int32_t i = 0; i < subPlots->count(); ++i) {
        TsubPlot* sp = subPlots->item(i);
        sp->pen()->setColorWidth(0xFF808000, TvxSysBase::thinPenWidth);
        if (cfg) {
            TsubPlot* from = cfg->subPlots->itemOrNil(i);
            if (from && from->fill()->isVisible()) from->fill()->assignTo(*sp->fill());
        }
        if (!sp->fill()->isVisible()) sp->fill()->setColor(0xFFC0C0C0);
        sp->setFillColorsVary(subPlots->count() == 1);
    }
}

// ---- face offsets -------------------------------------------------------------------------------

uint8_t TpiePlot::getFaceOffset(int32_t i, int32_t j) const {
    const TsubPlot* sp = existingSubPlot(i);
    return sp ? sp->faceOffset(j) : 0;
}

void TpiePlot::setFaceOffset(int32_t i, int32_t j, uint8_t v) {
    TsubPlot* sp = v != 0 ? subPlotAt(i) : subPlots->itemOrNil(i);
    if (!sp || sp->faceOffset(j) == v) return;
    sp->setFaceOffset(j, v);
    notifyChanged(this);
}

void TpiePlot::setFaceOffsetLimit(int32_t i, int32_t limit) {
    TsubPlot* sp = subPlots->itemOrNil(i);
    if (!sp && limit > 0) sp = subPlotAt(i);
    if (sp) sp->pieValue = limit;
}

int32_t TpiePlot::getFaceOffsetLimit(int32_t i) const {
    if (const TsubPlot* sp = existingSubPlot(i)) return sp->pieValue;
    return std::min(valueCount() - 1, 0);
}

int32_t TpiePlot::defaultFaceOffsetLimit(int32_t i) const {
    (void)i;
    return valueCount() - 1;
}

// ---- label choices and legend -------------------------------------------------------------------

bool TpiePlot::labelPositionAt(int32_t i, int32_t k, uint8_t& code) const {
    (void)i;
    static const uint8_t codes[4] = {0, 2, 1, 5};
    code = k >= 0 && k <= 3 ? codes[k] : 0;
    return k >= 0 && k <= 3;
}

TUnicodeCharArray TpiePlot::getLabelPositionText(int32_t k) const {
    uint8_t code = 0;
    if (!labelPositionAt(0, k, code)) return {};
    switch (code) {
        case 2: return ucText(u"Inside");
        case 1: return ucText(u"Outside");
        case 5: return ucText(u"Left, Right");
        default: return ucText(u"None");
    }
}

void TpiePlot::normalizeLabelConfig(TpntLblCfg& cfg, int32_t i) {
    if (cfg.position == 6) cfg.position = 2;
    TdataPlot::normalizeLabelConfig(cfg, i);
}

TchLegendItem* TpiePlot::createLegendItem(const TpenStyle* pen, const TfillStyle* fill, const TUnicodeCharArray& text,
                                          const TplotPntSym* symbol) {
    (void)symbol;
    return new TchLegendItemBrushRect(text, fill ? fill->color : 0, fill, pen);
}

// ---- layout -------------------------------------------------------------------------------------

void TpiePlot::fitRadius(TchDrawer& drawer) {
    const TcoRect& plot = chart->plotRect;
    center = {(plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2};
    if (fixedRadius != 0) {
        radius = fixedRadius;
        layoutSlices(drawer);
        return;
    }
    double lo = mm;
    double hi = std::max(plot.right - plot.left, plot.top - plot.bottom) / 2;
    // Bisection on a bounded number of rounds: a plot rectangle of NaN or infinite size still ends.
    for (int32_t round = 0; round < 200; ++round) {
        radius = (lo + hi) / 2;
        const TcoRect b = layoutSlices(drawer);
        const bool fits = b.left >= plot.left && b.right <= plot.right && b.bottom >= plot.bottom && b.top <= plot.top;
        if (fits)
            lo = radius;
        else
            hi = radius - 1;
        if (!(lo < hi - 1)) break;
    }
}

TcoRect TpiePlot::layoutSlices(TchDrawer& drawer) {
    TcoRect bounds{center.x, center.y, center.x, center.y, true};
    slices.clear();
    TdataSrc* src = source();
    if (!src) return bounds;
    const int32_t n = valueCount();
    slices.reserve(size_t(std::max(n, 0)));
    const int32_t col = firstSeries();
    const double total = src->columnTotal(col);
    const bool labelsFromSource = src->xFormatKind() == 1;
    const double d = secondValue;
    std::vector<size_t> labelled;
    double angle = 0;
    for (int32_t row = 0; row < n; ++row) {
        const double v = src->value(row, col);
        if (std::isnan(v)) continue;
        TpieSlice s;
        s.row = row;
        s.startAngle = angle;
        s.endAngle = total == 0 ? angle : angle + v / total * 2 * pi;
        s.shown = labelsFromSource ? !src->rowLabel(row).empty() : !std::isnan(src->xValue(row));
        if (s.shown) {
            const double m = s.middle();
            s.center = center;
            if (getFaceOffset(0, row) > 0) s.center = {center.x + 0.2 * radius * std::cos(m), center.y + 0.2 * radius * std::sin(m)};
            growByArc(bounds, s.center, s.startAngle, s.endAngle, radius);
            if (d > 0) growByArc(bounds, {s.center.x + d, s.center.y + d}, s.startAngle, s.endAngle, radius);
            s.anchor = {s.center.x + radius * std::cos(m), s.center.y + radius * std::sin(m)};
            labelled.push_back(slices.size());
        }
        angle = s.endAngle;
        slices.push_back(std::move(s));
    }
    if (labels_ && labels_->isShown() && !labelled.empty()) {
        const size_t k = labelled.size();
        // First pass: from the horizontal toward the vertical in the first and third quarter.
        for (size_t j = 0; j < k; ++j) {
            TpieSlice& s = slices[labelled[j]];
            const double m = s.middle();
            if (angleIn(m, 0, pi / 2) || angleIn(m, pi, 1.5 * pi))
                placeSliceLabel(drawer, s, slices[labelled[(j + k - 1) % k]], k, bounds);
        }
        // Second pass, backwards, for the second and fourth quarter.
        for (size_t j = k; j-- > 0;) {
            TpieSlice& s = slices[labelled[j]];
            const double m = s.middle();
            if (angleIn(m, pi / 2, pi) || angleIn(m, 1.5 * pi, 2 * pi))
                placeSliceLabel(drawer, s, slices[labelled[(j + 1) % k]], k, bounds);
        }
    }
    bounds.left -= mm;
    bounds.right += mm;
    bounds.bottom -= mm;
    bounds.top += mm;
    return bounds;
}

void TpiePlot::placeSliceLabel(TchDrawer& drawer, TpieSlice& slice, const TpieSlice& neighbour, size_t labelledCount,
                               TcoRect& bounds) {
    TpntLblCfg& L = *labels_;
    slice.labelText = source()->pointLabel(slice.row, firstSeries(), L.content);
    if (slice.labelText.empty()) return;
    const double m = slice.middle();
    if (rotateLabels) L.labelAngle = float(m);
    L.applyFont(drawer);
    double w = 0, h = 0;
    drawer.textExtent(slice.labelText, false, w, h);
    const TcoPointArray outline = L.labelPolygon(drawer, {w, h});
    auto offset = [&](double a) {
        // The outline's extent from its centre toward the anchor.
        const double e = rayToOutline(outline, {-std::cos(a), -std::sin(a)});
        const double s = L.distance + e;
        return TcoP{s * std::cos(a), s * std::sin(a)};
    };
    const uint8_t code = L.position;
    TcoP off{0, 0};
    if (code == 1) {
        off = offset(m);
        slice.labelPos = {slice.anchor.x + off.x, slice.anchor.y + off.y};
    } else if (code == 2) {
        off = offset(m);
        slice.labelPos = {slice.anchor.x - off.x, slice.anchor.y - off.y};
    } else if (code == 5) {
        off = offset(angleIn(m, pi / 2, 1.5 * pi) ? pi : 0);
        slice.labelPos = {slice.anchor.x + off.x, slice.anchor.y + off.y};
    } else {
        slice.labelPos = slice.anchor;
    }
    if ((code == 1 || code == 5) && labelledCount > 2) {
        const TcoRect r = L.labelRect(drawer, {w, h});
        const double lh = 1.1 * (r.top - r.bottom);
        const TcoRect& plot = chart->plotRect;
        if (angleIn(m, 0, pi))
            slice.labelPos.y = std::max(slice.labelPos.y, std::min(neighbour.labelPos.y + lh, plot.top - mm - lh / 2));
        else
            slice.labelPos.y = std::min(slice.labelPos.y, std::max(neighbour.labelPos.y - lh, plot.bottom + mm + lh / 2));
    }
    for (const TcoP& p : outline) growTo(bounds, {p.x + slice.labelPos.x, p.y + slice.labelPos.y});
}

// ---- drawing ------------------------------------------------------------------------------------

void TpiePlot::draw(TchDrawer& drawer) {
    if (isEmpty() || !chart) return;
    TsubPlot* s = subPlots->itemOrNil(0);
    if (!s || !s->shown) return;
    TpntLblCfg& L = *s->labels;
    labels_ = &L;
    struct Forget {
        TpntLblCfg*& ref;
        ~Forget() { ref = nullptr; }
    } forget{labels_};
    L.labelAngle = 0;
    fitRadius(drawer);
    drawer.setPen(s->pen());
    const int32_t col = firstSeries();
    const TcoRect square{center.x - radius, center.y + radius, center.x + radius, center.y - radius, true};
    for (TpieSlice& slice : slices) {
        if (!slice.shown) continue;
        drawer.setFill(s->fill());
        Tcolor32 m = 0;
        slice.marker = 0;
        if (s->fillColorsVary() && pointMarker(col, slice.row, m)) {
            drawer.setFillColor(m);
            slice.marker = m;
        }
        const double dx = slice.center.x - center.x, dy = slice.center.y - center.y;
        const TcoRect r{square.left + dx, square.top + dy, square.right + dx, square.bottom + dy, true};
        drawer.drawPie(slice.startAngle, slice.sweep(), r);
    }
    if (!L.isShown()) return;
    TcoPointArray lastOutline;
    const TfillStyle* labelFill = L.labelFill();
    const bool fillInvisible = !labelFill || TfillStyle::isNilOrInvisible(labelFill);
    for (const TpieSlice& slice : slices) {
        if (!slice.shown || slice.labelText.empty()) continue;
        if (rotateLabels) L.labelAngle = float(slice.middle());
        const Tcolor32 back = L.position == 2 && fillInvisible ? slice.marker : 0;
        L.drawLabel(drawer, slice.anchor, back, lastOutline, slice.labelText, slice.labelPos);
    }
}

}  // namespace trevix
