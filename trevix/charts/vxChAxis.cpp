#include "trevix/charts/vxChAxis.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxAxisTransform.h"
#include "trevix/charts/vxBroadcast.h"
#include "trevix/charts/vxChDrawer.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxDataPlot.h"
#include "trevix/charts/vxChartUtil.h"
#include "trevix/charts/vxDataSrc.h"
#include "trevix/charts/vxPlotList.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxMath.h"
#include "trevix/geometry/vxGeomRect.h"
#include "trevix/foundation/vxSysBase.h"
#include "vorx/base/vorxApi.h"

namespace trevix {

namespace {


double rectEdge(const TcoRect& r, int32_t side) {
    switch (side) {
    case 0: return r.left;
    case 1: return r.top;
    case 2: return r.right;
    default: return r.bottom;
    }
}

void setRectEdge(TcoRect& r, int32_t side, double v) {
    switch (side) {
    case 0: r.left = v; break;
    case 1: r.top = v; break;
    case 2: r.right = v; break;
    default: r.bottom = v; break;
    }
}

// Outward is toward smaller values on the left and bottom sides.
double outward(int32_t side) { return side == 0 || side == 3 ? -1.0 : 1.0; }

}  // namespace

// ---- common part -------------------------------------------------------------------------------

TchBasicAxis::TchBasicAxis(TvxChart* owner)
    : owner(owner),
      arrow(std::make_unique<TchArrow>(owner)),
      gridPen(TpenStyle::createNone()),
      stripes(std::make_unique<TchStripes>()) {}

TchBasicAxis::~TchBasicAxis() = default;

void TchBasicAxis::read(TvxFile& f) {
    uint16_t version = 0;
    f.readWord(version);
    f.readBool(visible);
    marks_->read(f);
    f.readByte(tickStyle);
    if (tickStyle == 3 || tickStyle == 4) f.readSingle(outerLength);
    if (tickStyle == 2 || tickStyle == 4) f.readSingle(innerLength);
    if (tickStyle != 1) f.readColor(tickColor);
    stripes->read(f);
    gridPen->read(f);
}

void TchBasicAxis::write(TvxFile& f) const {
    f.writeWord(0);
    f.writeBool(visible);
    marks_->write(f);
    f.writeByte(tickStyle);
    if (tickStyle == 3 || tickStyle == 4) f.writeSingle(outerLength);
    if (tickStyle == 2 || tickStyle == 4) f.writeSingle(innerLength);
    if (tickStyle != 1) f.writeColor(tickColor);
    stripes->write(f);
    gridPen->write(f);
}

void TchBasicAxis::assign(const TchBasicAxis& src) {
    visible = src.visible;
    arrow->assign(*src.arrow);
    marks_->assign(*src.marks_);
    tickStyle = src.tickStyle;
    outerLength = src.outerLength;
    innerLength = src.innerLength;
    tickColor = src.tickColor;
    stripes->copyFrom(*src.stripes);
    src.gridPen->assignTo(*gridPen);
}

void TchBasicAxis::partChanged(TObject* sender) {
    if (!owner) return;
    if (dynamic_cast<TchaxTransform*>(sender) || dynamic_cast<TchaxTransforms*>(sender)) owner->unsetNotify();
    owner->invalidateView();
}

TchaxStepCfg& TchBasicAxis::stepCfg() const { return marks_->ownSource().stepCfg(); }

void TchBasicAxis::stepCfgScale() const { stepCfg().scale = isLogScale() ? 2 : 1; }

double TchBasicAxis::labelLineHeight() const {
    const TvxFont* f = marks_->labelFont();
    return f ? f->size : 0.0;
}

// ---- minor axes --------------------------------------------------------------------------------

TchMinorAxis::TchMinorAxis(TchMinorAxes* axes)
    : TchBasicAxis(axes && axes->parent ? axes->parent->owner : nullptr), axes(axes) {
    marks_ = std::make_unique<TchaxMinorMarks>(owner);
    outerLength = 75.0f;
}

uint8_t TchMinorAxis::position() const { return axes && axes->parent ? axes->parent->position() : 0; }

bool TchMinorAxis::isLogScale() const { return axes && axes->parent && axes->parent->isLogScale(); }

void TchMinorAxis::minorTicks(double a, double b, TchValueTextArray& list) {
    list.clear();
    if (!visible || !axes || !axes->parent) return;
    TchScaleContext ctx;
    axes->parent->buildScaleContext(ctx, a, b);
    ctx.labelFormat = marks().content;
    stepCfgScale();
    ctx.stepCfg = &stepCfg();
    if (TdataSrc* src = marks().valueSource()) src->collectValueTexts(ctx, list);
}

TchMinorAxis* TchMinorAxes::add(std::unique_ptr<TchMinorAxis> a) {
    a->axes = this;
    items_.push_back(std::move(a));
    return items_.back().get();
}

void TchMinorAxes::read(TvxFile& f) {
    uint8_t n = 0;
    f.readByte(n);
    // A minor axis record holds at least its version, visibility, marks and tick style.
    requireBytes(f, int64_t(n) * 8);
    for (int32_t i = 0; i < n; ++i) {
        auto a = std::make_unique<TchMinorAxis>(this);
        a->read(f);
        add(std::move(a));
    }
}

void TchMinorAxes::write(TvxFile& f) const {
    f.writeByte(uint8_t(items_.size()));
    for (auto& a : items_) a->write(f);
}

void TchMinorAxes::assignFrom(const TchMinorAxes& other) {
    items_.clear();
    for (auto& a : other.items_) {
        auto c = std::make_unique<TchMinorAxis>(this);
        c->assign(*a);
        add(std::move(c));
    }
}

// ---- axis --------------------------------------------------------------------------------------

TchAxis::TchAxis(TvxChart* chart)
    : TchBasicAxis(chart),
      rangeBounds(std::make_unique<TchRange>(chart)),
      transforms(std::make_unique<TchaxTransforms>()),
      linePen(TpenStyle::createColorWidth(0xFF000000, TvxSysBase::thinPenWidth)),
      minorAxes(std::make_unique<TchMinorAxes>(this)),
      title(std::make_unique<TchaxTitle>(chart)) {
    marks_ = std::make_unique<TchaxMarks>(chart);
    outerLength = float(TvxSysBase::unitsPerMm);
    listener_ = std::make_unique<TvxListener>(nullptr, [this](TObject* sender) { partChanged(sender); });
    transforms->broadcaster()->addListener(listener_.get());
    if (chart && chart->axes) chart->axes->add(std::unique_ptr<TchAxis>(this));
}

TchAxis::~TchAxis() = default;

TchAxis* TchAxis::createAt(TvxChart* chart, uint8_t position, double value) {
    auto* a = new TchAxis(chart);
    a->position_ = position;
    a->crossMode = 1;
    a->crossAxisIndex = -1;
    a->crossValue = value;
    a->marks().visible = false;
    return a;
}

TchAxis* TchAxis::cloneFor(TvxChart* chart) const {
    auto* a = new TchAxis(chart);
    a->assign(*this);
    return a;
}

void TchAxis::read(TvxFile& f) {
    TchBasicAxis::read(f);
    f.readSmallInt(group);
    f.readByte(position_);
    if (is3D()) {
        f.readByte(axis3DKind);
        f.readByte(variant3D);
    }
    f.readByte(crossMode);
    if (crossMode == 1) f.readSmallInt(crossAxisIndex);
    f.readDouble(crossValue);
    f.readSingle(offset);
    f.readByte(drawMode);
    f.readSingle(minBand);
    rangeBounds->read(f);
    transforms->readFrom(f);
    arrow->read(f);
    linePen->read(f);
    minorAxes->read(f);
    title->read(f);
}

void TchAxis::write(TvxFile& f) const {
    TchBasicAxis::write(f);
    f.writeSmallInt(group);
    f.writeByte(position_);
    if (is3D()) {
        f.writeByte(axis3DKind);
        f.writeByte(variant3D);
    }
    f.writeByte(crossMode);
    if (crossMode == 1) f.writeSmallInt(crossAxisIndex);
    f.writeDouble(crossValue);
    f.writeSingle(offset);
    f.writeByte(drawMode);
    f.writeSingle(minBand);
    rangeBounds->write(f);
    transforms->writeTo(f);
    arrow->write(f);
    linePen->write(f);
    minorAxes->write(f);
    title->write(f);
}

void TchAxis::assign(const TchBasicAxis& src) {
    TchBasicAxis::assign(src);
    auto* a = dynamic_cast<const TchAxis*>(&src);
    if (!a) return;
    group = a->group;
    position_ = a->position_;
    axis3DKind = a->axis3DKind;
    variant3D = a->variant3D;
    crossMode = a->crossMode;
    crossAxisIndex = a->crossAxisIndex;
    crossValue = a->crossValue;
    offset = a->offset;
    drawMode = a->drawMode;
    minBand = a->minBand;
    rangeBounds->assign(*a->rangeBounds);
    transforms->assignFrom(*a->transforms);
    a->linePen->assignTo(*linePen);
    minorAxes->assignFrom(*a->minorAxes);
    title->assign(*a->title);
}

int32_t TchAxis::defaultSide() const { return position_ == 0 || position_ == 3 ? -1 : 1; }

int32_t TchAxis::labelSide(double r0, double r1) const {
    const int32_t side = defaultSide();
    if (crossMode != 1 || std::isnan(r0)) return side;
    const int32_t s = r1 > r0 ? 1 : (r1 < r0 ? -1 : 0);
    if (relativeEqual(1e-12, crossValue, r0) && side == s) return -side;
    if (relativeEqual(1e-12, crossValue, r1) && side == -s) return -side;
    return side;
}

void TchAxis::setPosition(uint8_t p) {
    if (p == position_) return;
    position_ = p;
    if (owner) owner->changed(nullptr);
}

bool TchAxis::isLogScale() const { return transforms->isLogScale(); }

int32_t TchAxis::direction() const {
    switch (position_) {
    case 1:
    case 3: return 1;
    case 0:
    case 2: return 2;
    default: return 0;
    }
}

bool TchAxis::shown() const { return marks().visible || gridPen->isVisible(); }

int32_t TchAxis::indexInChart() const { return owner && owner->axes ? owner->axes->indexOf(this) : -1; }

bool TchAxis::hasSingleShownMinorAxis() const { return minorAxes->count() == 1 && minorAxes->item(0)->visible; }

bool TchAxis::minorGridPenVisible() const {
    return hasSingleShownMinorAxis() && minorAxes->item(0)->gridPen->isVisible();
}

TchMinorAxis* TchAxis::ensureMinorAxis() {
    if (TchMinorAxis* m = firstMinorAxis()) return m;
    TchMinorAxis* m = minorAxes->add(std::make_unique<TchMinorAxis>(minorAxes.get()));
    m->gridPen = TpenStyle::createColorWidth(0xFFC0C0C0, TvxSysBase::thinPenWidth);
    m->stepCfg().setMinorPreset(isLogScale() ? 2 : 1, 0);
    m->stepCfg().minSpacing = 3 * m->gridPen->width;
    return m;
}

void TchAxis::clearTransforms() { transforms->clearTransforms(); }
bool TchAxis::isReversed() const { return transforms->isReversed(); }
void TchAxis::setReversed(bool flag) { transforms->setReversed(flag); }
double TchAxis::scaleFactor() const { return transforms->scaleFactor(); }
void TchAxis::setScaleFactor(double x) { transforms->setScaleFactor(x); }
int32_t TchAxis::scaleKind() const { return transforms->scaleKind(); }
double TchAxis::autoScale() const { return transforms->autoScale(); }

void TchAxis::setLinearScale() {
    clearTransforms();
    stepCfg().setMajorPreset(1, 5);
    if (TchMinorAxis* m = firstMinorAxis()) m->stepCfg().setMinorPreset(1, 0);
}

void TchAxis::setLogScale(double base) {
    transforms->setLogBase(base);
    stepCfg().setMajorPreset(2, 1);
    if (TchMinorAxis* m = firstMinorAxis()) m->stepCfg().setMinorPreset(2, 0);
}

// ---- ticks -------------------------------------------------------------------------------------

void TchAxis::buildScaleContext(TchScaleContext& ctx, double low, double high) {
    ctx.low = low;
    ctx.high = high;
    ctx.labelFormat = marks().content;
    TchaxTransforms* chain = transforms.get();
    ctx.forwardFn = [chain](double x) { return chain->forward(x); };
    ctx.inverseFn = [chain](double y) { return chain->inverse(y); };
    TchAxisDrawHelper* helper = drawHelper_.get();
    ctx.worldPosFn = [helper](double t) { return helper ? helper->toWorld(t) : t; };
    ctx.stepCfg = &stepCfg();
    stepCfgScale();
    estimateMinSpacing(ctx);
    ctx.minStep = ctx.stepCfg->minStepMode == 2 ? 1.0 : 0.0;
    ctx.labelEndsWhenSparse = is3D();
}

void TchAxis::estimateMinSpacing(TchScaleContext& ctx) {
    bool steep = isVertical();
    ctx.projection = 1;
    if (is3D()) {
        if (auto* v = dynamic_cast<TchAxisDrawHelperVorx*>(drawHelper_.get())) {
            const double dx = v->p1.x - v->p0.x, dy = v->p1.y - v->p0.y;
            const double len = std::hypot(dx, dy);
            steep = std::fabs(dy) > std::fabs(dx);
            if (len > 0) ctx.projection = steep ? std::fabs(dy) / len : std::fabs(dx) / len;
        }
    }
    ctx.estimateMinSpacing(labelLineHeight(), marks().labelAngle, steep, isLogScale());
}

void TchAxis::collectPlots() {
    plots.clear();
    if (!owner || !owner->plots) return;
    const int32_t me = indexInChart();
    for (int32_t i = 0; i < owner->plots->count(); ++i) {
        TbasicDataPlot* p = owner->plots->item(i);
        if (p->shown() && (p->axisIndex(axisRoleX) == me || p->axisIndex(axisRoleY) == me)) plots.push_back(p);
    }
    if (!plots.empty()) return;
    for (int32_t i = 0; i < owner->plots->count(); ++i) {
        TbasicDataPlot* p = owner->plots->item(i);
        if (p->shown() && p->axisIndex(axisRoleZ) == me) plots.push_back(p);
    }
}

void TchAxis::collectTicksForRange(double t0, double t1) {
    if (drawHelper_) {
        drawHelper_->spanLow = std::min(t0, t1);
        drawHelper_->spanHigh = std::max(t0, t1);
    }
    double lo = transforms->inverseFinite(t0), hi = transforms->inverseFinite(t1);
    if (lo > hi) std::swap(lo, hi);
    marks().valueRange->clampRange(lo, hi);
    collectTicks(lo, hi);
    if (drawHelper_) {
        const double a = transforms->forward(lo), b = transforms->forward(hi);
        drawHelper_->spanLow = std::min(a, b);
        drawHelper_->spanHigh = std::max(a, b);
    }
}

void TchAxis::collectTicks(double lo, double hi) {
    TchScaleContext ctx;
    buildScaleContext(ctx, lo, hi);
    ticks.clear();
    collectPlots();
    const int32_t me = indexInChart();
    if (ctx.stepCfg->minStepMode == 0) {
        ctx.minStep = 0;
        for (TbasicDataPlot* p : plots)
            if (p->axisIndex(axisRoleX) == me && p->prefersUnitXStep()) ctx.minStep = 1;
    }
    TdataSrc* marksSource = marks().valueSource();
    for (TbasicDataPlot* p : plots) {
        // The data extent, in data units like the range.
        const Tch2Range e = p->isDataPlot() ? static_cast<TcustomDataPlot*>(p)->getDataExtent2D() : p->extent2D();
        bool labelled = false;
        if (p->axisIndex(axisRoleY) == me) {
            ctx.labelFormat.kind = 6;
            if (p->isDataPlot() && marks().limitStepByData) {
                ctx.low = std::max(ctx.low, e.ymin);
                ctx.high = std::min(ctx.high, e.ymax);
            }
        } else {
            ctx.labelFormat.kind = 5;
            // A source whose x column holds texts labels its rows.
            labelled = p->isDataPlot() && p->labelSource() && p->labelSource()->xFormatKind() == 1;
            if (p->isDataPlot() && (labelled || marks().limitStepByData)) {
                ctx.low = std::max(ctx.low, e.xmin);
                ctx.high = std::min(ctx.high, e.xmax);
            }
        }
        ctx.plotBaseValue = p->fillBaseValue();
        // A plot whose source offers labels puts its own at its data; the marks label the rest.
        TdataSrc* src = labelled ? p->labelSource() : marksSource;
        if (src) src->collectValueTexts(ctx, ticks);
    }
    if (ticks.empty() && marksSource) marksSource->collectValueTexts(ctx, ticks);
}

// ---- layout ------------------------------------------------------------------------------------

double TchAxis::crossPosition(const TcoRect& rect) {
    if (!visible) return 0;
    const int32_t side = position_ <= 3 ? position_ : 3;
    if (atPlotEdge()) return rectEdge(rect, side);
    switch (crossMode) {
    case 0: {
        const double c = rectEdge(rect, side), d = rectEdge(rect, (side + 2) % 4);
        const double e = crossValue * 0.01;
        return std::round((1 - e) * c + e * d);
    }
    case 1: {
        TchAxis* other = owner ? (isVertical() ? owner->axisAt(3, 0) : owner->axisAt(0, 0)) : nullptr;
        const double t = other ? other->transforms->forward(crossValue) : crossValue;
        if (std::isfinite(t) && owner) return isVertical() ? owner->xToWorld(t) : owner->yToWorld(t);
        visible = false;
        return 0;
    }
    case 2:
        if (!owner) return 0;
        return isVertical() ? owner->xToWorld(crossValue) : owner->yToWorld(crossValue);
    default: visible = false; return 0;
    }
}

double TchAxis::titleBand(TchDrawer& drawer) {
    if (!title->captionShown || title->caption.empty() || !title->visible) return 0;
    const TcoP size = title->labelSize(drawer, title->caption);
    return (isHorizontal() ? size.y : size.x) + title->distance;
}

void TchAxis::makeDrawHelper(TchDrawer& drawer, TvxChart& chart, double offsetLimit, const TcoRect& plotRect) {
    drawHelper_.reset();
    if (is3D())
        drawHelper_ = std::make_unique<TchAxisDrawHelperVorx>();
    else if (isVertical())
        drawHelper_ = std::make_unique<TchAxisDrawHelperY>();
    else
        drawHelper_ = std::make_unique<TchAxisDrawHelperX>();
    TchAxisDrawHelper& h = *drawHelper_;
    h.axis = this;
    h.mainAxis = this;
    TchaxTransforms* chain = transforms.get();
    h.forwardFn = [chain](double x) { return chain->forward(x); };
    h.plotRect = plotRect;
    h.drawer = &drawer;
    h.chart = &chart;
    const double m = std::min<double>(offsetLimit, offset);
    h.offset = {-m, -m};
}

void TchAxis::measureAxis(const Tch2Range& rangeRect, TchAxisGroup& grp) {
    TchAxisDrawHelper& h = *drawHelper_;
    TchDrawer& drawer = *h.drawer;
    if (isVertical())
        collectTicksForRange(rangeRect.ymin, rangeRect.ymax);
    else
        collectTicksForRange(rangeRect.xmin, rangeRect.xmax);
    const bool vertical = isVertical();
    // Across the axis a vertical axis needs the labels' widths, a horizontal one their heights.
    double band = marks().measureLabels(drawer, !vertical, ticks, tickLength());
    for (size_t i = 1; i < ticks.size(); ++i)
        for (int32_t k = 0; k < minorAxes->count(); ++k) {
            TchMinorAxis* m = minorAxes->item(k);
            TchValueTextArray minor;
            m->minorTicks(ticks[i - 1].value, ticks[i].value, minor);
            band = std::max(band, m->basicMarks().measureLabels(drawer, !vertical, minor, m->tickLength()));
        }
    double low = 0, high = 0;
    h.worldSpan(low, high);
    int32_t first = -1, last = -1;
    double firstPos = 0, lastPos = 0;
    for (size_t i = 0; i < ticks.size(); ++i) {
        const double w = h.valueToWorld(ticks[i].value);
        if (!(w >= low && w <= high)) continue;
        if (first < 0 || w < firstPos) first = int32_t(i), firstPos = w;
        if (last < 0 || w > lastPos) last = int32_t(i), lastPos = w;
    }
    grp.markBand = std::max(grp.markBand, band);
    grp.titleBand = std::max(grp.titleBand, titleBand(drawer));
    grp.minBand = std::max<double>(grp.minBand, minBand);
    if (first >= 0 && marks().visible && marks().autoMargins) {
        for (int32_t i : {first, last}) {
            const TcoP size = marks().labelSize(drawer, ticks[size_t(i)].text);
            const double half = (vertical ? size.y : size.x) / 2;
            const double pos = h.valueToWorld(ticks[size_t(i)].value);
            grp.lowOverhang = std::max(grp.lowOverhang, half - (pos - low));
            grp.highOverhang = std::max(grp.highOverhang, half - (high - pos));
        }
    }
    grp.markBand = std::max(grp.markBand, linePen->width);
    if (arrow->visible) {
        grp.markBand = std::max(grp.markBand, arrow->width);
        grp.highOverhang = std::max(grp.highOverhang, arrow->baseLength);
    }
    middle = (low + high) / 2;
}

void TchAxis::drawAxis2D(int32_t part) {
    if (!visible || position_ > 3 || !drawHelper_) return;
    TchAxisDrawHelper& h = *drawHelper_;
    const double at = rectEdge(axisRect, position_);
    if (!atPlotEdge()) {
        const TcoRect& p = h.plotRect;
        const bool inside = isVertical() ? (at > p.left && at < p.right) : (at > p.bottom && at < p.top);
        if (!inside) return;
    }
    h.part = part;
    if (marks().visible) h.drawer->setFont(marks().labelFont(), marks().angle());
    h.prepare();
    if (part == 1) h.drawAxisLine(linePen.get(), at);
    for (size_t i = 0; i < ticks.size(); ++i) {
        h.drawValue(ticks[i].text, h.forwardFn(ticks[i].value), at);
        if (i > 0) drawMinorBetween(ticks[i - 1].value, ticks[i].value);
    }
    if (part == 1) drawTitle();
    h.finish();
}

void TchAxis::drawMinorBetween(double a, double b) {
    TchAxisDrawHelper& h = *drawHelper_;
    const double at = rectEdge(axisRect, position_);
    for (int32_t k = 0; k < minorAxes->count(); ++k) {
        TchMinorAxis* m = minorAxes->item(k);
        TchValueTextArray minor;
        m->minorTicks(a, b, minor);
        if (minor.empty()) continue;
        std::unique_ptr<TchAxisDrawHelper> c = h.copy();
        c->axis = m;
        const double fa = h.forwardFn(a), fb = h.forwardFn(b);
        c->spanLow = std::max(c->spanLow, std::min(fa, fb));
        c->spanHigh = std::min(c->spanHigh, std::max(fa, fb));
        if (c->spanLow >= c->spanHigh) continue;
        const double d = (c->spanHigh - c->spanLow) * 1e-6;
        c->spanLow += d;
        c->spanHigh -= d;
        c->tolerance = 1.0;
        c->prepare();
        for (const TchValueText& t : minor) c->drawValue(t.text, c->forwardFn(t.value), at);
        c->finish();
    }
}

void TchAxis::draw3DAxis(const TBoxEdgeRec& e, const TcoRect& r) {
    auto* h = dynamic_cast<TchAxisDrawHelperVorx*>(drawHelper_.get());
    if (!visible || !h || !e.labelled || e.hidden) return;
    if (!(std::hypot(e.picture1[0] - e.picture0[0], e.picture1[1] - e.picture0[1]) >= 1)) return;
    const double W = r.right - r.left, H = r.top - r.bottom;
    if (!(W > 0)) return;
    TchDrawer& drawer = *h->drawer;
    // The module's fractions run right and down the picture.
    const TcoP p0{r.left + e.shares[0] * W, r.bottom + (1 - e.shares[1]) * H};
    const TcoP p1{r.left + e.shares[2] * W, r.bottom + (1 - e.shares[3]) * H};
    h->prepare();
    // The module turns its ticks away from the box in the picture; flipped, they keep the side
    // of the line's left normal in the chart's upward world.
    h->setLine(p0, p1, e.flip != 0);
    const uint8_t k = e.axis < 3 ? e.axis : 0;
    h->lineLow = e.labelData0[k];
    h->lineHigh = e.labelData1[k];
    h->spanLow = std::min(h->lineLow, h->lineHigh);
    h->spanHigh = std::max(h->lineLow, h->lineHigh);
    const bool penVisible = linePen && linePen->isVisible();
    if (!h->measuring && (penVisible || arrow->visible)) {
        drawer.setPen(linePen.get());
        if (penVisible) h->line(p0, p1);
    }
    if (marks().visible) {
        marks().applyFont(drawer);
        h->trackedLabels.assign(3, TtrackedAxisLblRect{});
        collectTicksForRange(h->spanLow, h->spanHigh);
        for (const TchValueText& tick : ticks) h->drawValue3D(tick.text, h->forwardFn(tick.value));
    }
    draw3DTitle();
    h->finish();
}

// The title beside the middle of a 3D axis line. On a steep line it keeps clear of the tick
// labels nearest to the middle height, which the ticks left in the tracked slots.
void TchAxis::draw3DTitle() {
    auto* h = dynamic_cast<TchAxisDrawHelperVorx*>(drawHelper_.get());
    if (!h) return;
    if (!title->visible || !title->captionShown || title->caption.empty()) {
        h->trackedLabels.clear();
        return;
    }
    title->applyFont(*h->drawer);
    TcoP p{(h->p0.x + h->p1.x) / 2, (h->p0.y + h->p1.y) / 2};
    double dist = title->distance;
    if (marks().visible) {
        dist += h->tickLength;
        if (!marks().labelsHidden()) dist += marks().font->size;
    }
    TcoP anchor{p.x + h->normal.x * dist, p.y + h->normal.y * dist};
    const TtrackedAxisLblRects& slots = h->trackedLabels;
    if (!slots.empty() && h->steep()) {
        const double s = title->font->size;
        double y = anchor.y;
        const double lo = y - s / 2, hi = y + s / 2;
        const TcoP& a = h->p0;
        const TcoP& b = h->p1;
        const TtrackedAxisLblRect* accepted = nullptr;
        for (const TtrackedAxisLblRect& R : slots) {
            if (!R.used || !rangesOverlap(R.rect.bottom, R.rect.top, lo, hi)) continue;
            if (accepted && R.distance > accepted->distance) continue;
            accepted = &R;
            const bool falling = a.y > b.y;
            const bool above = (a.x < b.x && (p.x < anchor.x) == falling) ||
                               (a.x > b.x && (p.x > anchor.x) == falling) || s > R.rect.bottom - h->plotRect.bottom;
            y = above ? R.rect.top + 0.001 : R.rect.bottom - 0.001;
        }
        // Between the nearest labels above and below, or clear of the one there is.
        bool hasA = false, hasB = false;
        double A = 0, B = 0;
        for (const TtrackedAxisLblRect& R : slots) {
            if (!R.used) continue;
            if (R.rect.bottom > y && (!hasA || R.rect.bottom < A)) A = R.rect.bottom, hasA = true;
            if (R.rect.top < y && (!hasB || R.rect.top > B)) B = R.rect.top, hasB = true;
        }
        if (hasA && hasB)
            y = (A + B) / 2;
        else if (hasA)
            y = A - s / 2;
        else if (hasB)
            y = B + s / 2;
        p.y += y - anchor.y;
        anchor.y = y;
    }
    h->trackedLabels.clear();
    h->placeLabel(title->caption, p, anchor);
}

void TchAxis::drawTitle() {
    if (is3D()) return draw3DTitle();
    if (!drawHelper_ || !owner || !owner->axes) return;
    TchAxisDrawHelper& h = *drawHelper_;
    auto& groups = owner->axes->groups();
    const double band = groupIndex >= 0 && groupIndex < int32_t(groups.size()) ? groups[size_t(groupIndex)].titleBand : 0;
    if (band == 0 || title->caption.empty()) return;
    const double t = (title->distance + band) / 2;
    TcoP anchor;
    switch (position_) {
    case 0: anchor = {labelRect.left - t + h.offset.x, middle}; break;
    case 1: anchor = {middle, labelRect.top + t + h.offset.y}; break;
    case 2: anchor = {labelRect.right + t + h.offset.x, middle}; break;
    default: anchor = {middle, labelRect.bottom - t + h.offset.y}; break;
    }
    TcoPointArray outline;
    title->drawLabel(*h.drawer, anchor, 0, outline, title->caption, anchor);
}

// ---- the list ----------------------------------------------------------------------------------

TchAxes::~TchAxes() {
    layoutList_.clear();
    drawList_.clear();
    items_.clear();
}

void TchAxes::read(TvxFile& f) {
    int16_t n = 0;
    f.readSmallInt(n);
    if (n < 0) throw TvxException("Invalid axis count");
    // An axis record holds at least the common part, the placement and the empty lists.
    requireBytes(f, int64_t(n) * 32);
    for (int32_t i = 0; i < n; ++i) {
        TchAxis* a = i < count() ? item(i) : nullptr;
        if (!a) {
            a = new TchAxis(chart);  // enters the chart's list when it is this one
            if (indexOf(a) < 0) add(std::unique_ptr<TchAxis>(a));
        }
        a->read(f);
    }
}

void TchAxes::write(TvxFile& f) const {
    f.writeSmallInt(int16_t(items_.size()));
    for (auto& a : items_) a->write(f);
}

void TchAxes::assignFrom(const TchAxes& other) {
    layoutList_.clear();
    drawList_.clear();
    items_.clear();
    for (auto& a : other.items_) {
        TchAxis* c = a->cloneFor(chart);
        if (indexOf(c) < 0) add(std::unique_ptr<TchAxis>(c));
    }
}

int32_t TchAxes::indexOf(const TchAxis* a) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == a) return int32_t(i);
    return -1;
}

TchAxis* TchAxes::add(std::unique_ptr<TchAxis> a) {
    a->owner = chart;
    items_.push_back(std::move(a));
    return items_.back().get();
}

void TchAxes::deleteAt(int32_t i) {
    TchAxis* a = item(i);
    std::erase(layoutList_, a);
    std::erase(drawList_, a);
    items_.erase(items_.begin() + i);
}

std::unique_ptr<TchAxis> TchAxes::extract(TchAxis* a) {
    const int32_t i = indexOf(a);
    if (i < 0) return nullptr;
    std::erase(layoutList_, a);
    std::erase(drawList_, a);
    std::unique_ptr<TchAxis> r = std::move(items_[size_t(i)]);
    items_.erase(items_.begin() + i);
    return r;
}

TchAxis* TchAxes::axisAt(uint8_t position, int32_t n) const {
    for (auto& a : items_)
        if (!a->is3D() && a->position() == position && n-- == 0) return a.get();
    return nullptr;
}

TchAxis* TchAxes::axis3DAt(uint8_t kind, int32_t n) const {
    for (auto& a : items_)
        if (a->is3D() && a->axis3DKind == kind && n-- == 0) return a.get();
    return nullptr;
}

TchAxis* TchAxes::axisCrossingAt(int32_t direction, int32_t n, double x) const {
    for (auto& a : items_)
        if (!a->is3D() && a->direction() == direction && a->crossMode == 1 && a->crossValue == x && n-- == 0)
            return a.get();
    return nullptr;
}

std::vector<TchAxis*> TchAxes::collectSorted(bool byGroup, bool all) const {
    std::vector<TchAxis*> list;
    for (auto& a : items_)
        if (!a->is3D() && (all || a->visible)) list.push_back(a.get());
    auto byOffset = [this](const TchAxis* a, const TchAxis* b) {
        const float d = a->offset - b->offset;
        if (d != 0) return d < 0;
        return indexOf(a) > indexOf(b);  // the later axis of the list first
    };
    if (byGroup)
        std::stable_sort(list.begin(), list.end(), [&](const TchAxis* a, const TchAxis* b) {
            if (a->group != b->group) return a->group < b->group;
            return byOffset(a, b);
        });
    else
        std::stable_sort(list.begin(), list.end(), byOffset);
    return list;
}

void TchAxes::buildGroups() {
    layoutList_ = collectSorted(true, false);
    groups_.clear();
    const TchAxis* prev = nullptr;
    for (TchAxis* a : layoutList_) {
        if (prev && a->group != 0 && a->group == prev->group)
            ++groups_.back().count;
        else
            groups_.push_back({1, 0, 0, 0, 0, 0});
        a->groupIndex = int32_t(groups_.size()) - 1;
        prev = a;
    }
}

void TchAxes::measureGroups(const Tch2Range& rangeRect, double margins[6], double maxOffset) {
    std::fill(margins, margins + 6, 0.0);
    size_t at = 0;
    for (TchAxisGroup& g : groups_) {
        g.lowOverhang = g.highOverhang = g.minBand = g.markBand = g.titleBand = 0;
        TchAxis* last = nullptr;
        for (int32_t k = 0; k < g.count && at < layoutList_.size(); ++k, ++at) {
            TchAxis* a = layoutList_[at];
            last = a;
            try {
                if (a->visible && a->drawHelper()) a->measureAxis(rangeRect, g);
            } catch (const std::exception&) {
                a->visible = false;
            }
        }
        if (last && last->visible && last->atPlotEdge()) {
            const int32_t side = last->position();
            const double k = side == 0 || side == 3 ? 1.0 : -1.0;
            margins[side] += std::max(std::min<double>(maxOffset, last->offset) * k +
                                          (g.titleBand + g.markBand + g.minBand),
                                      0.0);
        }
    }
    at = 0;
    for (TchAxisGroup& g : groups_) {
        if (at >= layoutList_.size()) break;
        const TchAxis* first = layoutList_[at];
        at += size_t(g.count);
        if (first->isVertical()) {
            margins[3] = std::max(margins[3], g.lowOverhang);
            margins[1] = std::max(margins[1], g.highOverhang);
        } else {
            margins[0] = std::max(margins[0], g.lowOverhang);
            margins[2] = std::max(margins[2], g.highOverhang);
        }
    }
}

void TchAxes::layoutGroups(const TcoRect& plotRect) {
    TcoRect r = plotRect;
    size_t at = 0;
    for (TchAxisGroup& g : groups_) {
        if (at >= layoutList_.size()) break;
        TchAxis* s = layoutList_[at];
        const int32_t side = s->position();
        TcoRect a = r;
        setRectEdge(a, side, s->crossPosition(r));
        TcoRect b = a;
        setRectEdge(b, side, rectEdge(a, side) + outward(side) * g.markBand);
        TchAxis* last = s;
        for (int32_t k = 0; k < g.count && at < layoutList_.size(); ++k, ++at) {
            last = layoutList_[at];
            last->axisRect = a;
            last->labelRect = b;
        }
        if (last->atPlotEdge())
            setRectEdge(r, side, rectEdge(r, side) + outward(side) * (g.minBand + g.markBand + g.titleBand));
    }
    drawList_ = collectSorted(false, false);
}

void TchAxes::drawPass(int32_t pass) {
    for (TchAxis* a : drawList_) {
        try {
            switch (a->drawMode) {
            case 0:
            case 1:
                if (pass == 0) a->drawAxis2D(0);
                if (pass == 1) a->drawAxis2D(1);
                break;
            case 2:
                if (pass == 0) a->drawAxis2D(0);
                if (pass == 2) a->drawAxis2D(1);
                break;
            case 3:
                if (pass == 2) {
                    a->drawAxis2D(0);
                    a->drawAxis2D(1);
                }
                break;
            default: break;
            }
        } catch (const std::exception&) {
            a->visible = false;
        }
    }
}

// ---- draw helpers ------------------------------------------------------------------------------

void TchAxisDrawHelper::prepare() {
    innerLength = axis->innerLength;
    tickLength = axis->tickLength();
    lastOutline.clear();
    trackedLabels.clear();
}

bool TchAxisDrawHelper::inWorldRange(double w) const {
    double low = 0, high = 0;
    worldSpan(low, high);
    if (w >= low - tolerance && w <= high + tolerance) return true;
    return relativeEqual(1e-12, w, low) || relativeEqual(1e-12, w, high);
}

void TchAxisDrawHelper::line(const TcoP& p, const TcoP& q) {
    if (measuring) return;
    drawer->line({p.x + offset.x, p.y + offset.y}, {q.x + offset.x, q.y + offset.y});
}

bool TchAxisDrawHelper::nextStripe() {
    if (axis->stripes->count() == 0) return false;
    axis->stripes->applyStripe(*drawer, bandNumber);
    ++bandNumber;
    return true;
}

void TchAxisDrawHelper::drawLineAndArrow(const TpenStyle* pen, const TcoP& from, double angle, const TcoP& to) {
    const bool penVisible = pen && pen->isVisible();
    if (!penVisible && !axis->arrow->visible) return;
    if (measuring) return;
    drawer->setPen(pen);
    if (penVisible) line(from, to);
    axis->arrow->draw(*drawer, {to.x + offset.x, to.y + offset.y}, angle, pen);
}

void TchAxisDrawHelper::drawLabel(const TcoP& point, const TUnicodeCharArray& text) {
    TchaxBasicMarks& marks = axis->basicMarks();
    if (marks.labelsHidden() || measuring) return;
    const TcoP p{point.x + offset.x, point.y + offset.y};
    marks.drawLabel(*drawer, p, 0, lastOutline, text, p);
}

void TchAxisDrawHelper::drawValue(const TUnicodeCharArray& label, double t, double across) {
    const double w = toWorld(t);
    if (!inWorldRange(w) || !(t >= spanLow && t <= spanHigh)) return;
    if (part == 0 && axis->gridPen->isVisible()) {
        drawer->setPen(axis->gridPen.get());
        drawer->setFill(nullptr);
        drawGridLine(w);
        bandStart = w;
    } else if (part == 1 && axis->basicMarks().visible) {
        drawer->setPenColorThin(axis->tickColor);
        drawTick(label, across, w);
    }
}

std::unique_ptr<TchAxisDrawHelper> TchAxisDrawHelper::copy() const {
    std::unique_ptr<TchAxisDrawHelper> c = create();
    c->drawer = drawer;
    c->axis = axis;
    c->mainAxis = mainAxis;
    c->forwardFn = forwardFn;
    c->plotRect = plotRect;
    c->chart = chart;
    c->offset = offset;
    c->part = part;
    c->spanLow = spanLow;
    c->spanHigh = spanHigh;
    c->innerLength = innerLength;
    c->tickLength = tickLength;
    c->measuring = measuring;
    return c;
}

bool TchAxisDrawHelper::labelsFlipped(uint8_t flipPosition) const {
    bool flip = mainAxis->position() == flipPosition;
    if (mainAxis->crossesAtValue() && chart) {
        TchAxis* crossed = mainAxis->isVertical() ? chart->axisAt(3, 0) : chart->axisAt(0, 0);
        const Tch2Range& r = chart->range2D;
        double r0 = mainAxis->isVertical() ? r.xmin : r.ymin, r1 = mainAxis->isVertical() ? r.xmax : r.ymax;
        if (crossed) {
            r0 = crossed->transforms->inverse(r0);
            r1 = crossed->transforms->inverse(r1);
        }
        if (mainAxis->labelSide(r0, r1) != mainAxis->defaultSide()) flip = !flip;
    }
    return flip;
}

void TchAxisDrawHelperX::prepare() {
    TchAxisDrawHelper::prepare();
    bandStart = plotRect.left;
}

void TchAxisDrawHelperX::finish() {
    // The last band belongs to the grid part; the axis part must not paint over its line.
    if (part == 0 && axis->gridPen->isVisible() && nextStripe() && !measuring)
        drawer->fillRect({bandStart + 1 + offset.x, plotRect.top + 1 + offset.y, plotRect.right + offset.x,
                          plotRect.bottom + offset.y, true});
}

void TchAxisDrawHelperX::drawAxisLine(const TpenStyle* pen, double y) {
    const double ext = axis->arrow->visible ? axis->arrow->baseLength : 0.0;
    drawLineAndArrow(pen, {plotRect.left, y}, 0, {plotRect.right + ext, y});
}

void TchAxisDrawHelperX::drawTick(const TUnicodeCharArray& label, double y, double x) {
    TchaxBasicMarks& marks = axis->basicMarks();
    const TcoP d = marks.labelOffset(*drawer, label);
    double labelDist = d.y + tickLength, outer = tickLength, inner = innerLength;
    if (labelsFlipped(1)) {
        labelDist = -labelDist;
        std::swap(outer, inner);
    }
    line({x, y - outer}, {x, y + inner});
    if (marks.labelsHidden()) return;
    const double theta = marks.labelAngle;
    double ax = x;
    if (!nearlyEqual(theta, 0) && !nearlyEqual(theta, M_PI / 2)) {
        ax = x - d.x + 0.5 * marks.font->size * std::cos(M_PI / 2 - theta);
        labelDist -= tickLength;
    }
    drawLabel({ax, y - labelDist}, label);
}

void TchAxisDrawHelperX::drawGridLine(double w) {
    if (nextStripe() && !measuring)
        drawer->fillRect({bandStart + 1 + offset.x, plotRect.top + 1 + offset.y, w + offset.x,
                          plotRect.bottom + offset.y, true});
    line({w, plotRect.bottom}, {w, plotRect.top});
}

double TchAxisDrawHelperX::toWorld(double t) const { return chart ? chart->xToWorld(t) : t; }

void TchAxisDrawHelperX::worldSpan(double& low, double& high) const {
    low = plotRect.left;
    high = plotRect.right;
}

void TchAxisDrawHelperY::prepare() {
    TchAxisDrawHelper::prepare();
    bandStart = plotRect.bottom;
}

void TchAxisDrawHelperY::finish() {
    if (part == 0 && axis->gridPen->isVisible() && nextStripe() && !measuring)
        drawer->fillRect({plotRect.left + 1 + offset.x, plotRect.top - 1 + offset.y, plotRect.right + offset.x,
                          bandStart + offset.y, true});
}

void TchAxisDrawHelperY::drawAxisLine(const TpenStyle* pen, double x) {
    const double ext = axis->arrow->visible ? axis->arrow->baseLength : 0.0;
    drawLineAndArrow(pen, {x, plotRect.bottom}, -M_PI / 2, {x, plotRect.top + ext});
}

void TchAxisDrawHelperY::drawTick(const TUnicodeCharArray& label, double x, double y) {
    TchaxBasicMarks& marks = axis->basicMarks();
    const TcoP d = marks.labelOffset(*drawer, label);
    double labelDist = d.x + tickLength, outer = tickLength, inner = innerLength;
    if (labelsFlipped(0)) {
        labelDist = -labelDist;
        std::swap(outer, inner);
    }
    line({x + outer, y}, {x - inner, y});
    if (!marks.labelsHidden()) drawLabel({x + labelDist, y}, label);
}

void TchAxisDrawHelperY::drawGridLine(double w) {
    if (nextStripe() && !measuring)
        drawer->fillRect({plotRect.left + 1 + offset.x, w + offset.y, plotRect.right + offset.x,
                          bandStart + offset.y, true});
    line({plotRect.right, w}, {plotRect.left, w});
}

double TchAxisDrawHelperY::toWorld(double t) const { return chart ? chart->yToWorld(t) : t; }

void TchAxisDrawHelperY::worldSpan(double& low, double& high) const {
    low = plotRect.bottom;
    high = plotRect.top;
}

double TchAxisDrawHelperVorx::toWorld(double t) const {
    return lineHigh != lineLow ? length * (t - lineLow) / (lineHigh - lineLow) : 0.0;
}

void TchAxisDrawHelperVorx::worldSpan(double& low, double& high) const {
    low = 0;
    high = length;
}

void TchAxisDrawHelperVorx::setLine(const TcoP& a, const TcoP& b, bool labelSide) {
    p0 = a;
    p1 = b;
    length = std::hypot(b.x - a.x, b.y - a.y);
    normal = length > 0 ? TcoP{-(b.y - a.y) / length, (b.x - a.x) / length} : TcoP{0, 0};
    if (!labelSide) normal = {-normal.x, -normal.y};
}

TcoP TchAxisDrawHelperVorx::pointAt(double w) const {
    if (length <= 0) return p0;
    return {p0.x + (p1.x - p0.x) * w / length, p0.y + (p1.y - p0.y) * w / length};
}

void TchAxisDrawHelperVorx::drawValue3D(const TUnicodeCharArray& label, double t) {
    const double w = toWorld(t);
    TchaxBasicMarks& marks = axis->basicMarks();
    if (!inWorldRange(w) || !(t >= spanLow && t <= spanHigh) || !marks.visible) return;
    const TcoP p = pointAt(w);
    if (!measuring) {
        drawer->setPenColorThin(axis->tickColor);
        line(p, {p.x + normal.x * tickLength, p.y + normal.y * tickLength});
    }
    if (marks.labelsHidden() || label.empty()) return;
    const double dist = marks.distance + tickLength * (steep() ? 1.6 : 1.0);
    placeLabel(label, p, {p.x + normal.x * dist, p.y + normal.y * dist});
}

void TchAxisDrawHelperVorx::placeLabel(const TUnicodeCharArray& text, const TcoP& p, const TcoP& anchor) {
    double w = 0, h = 0;
    drawer->textExtent(text, false, w, h);
    const double ax = anchor.x - p.x, ay = anchor.y - p.y;
    const int32_t align = steep() ? (ax >= 0 ? 0 : 1) : 2;
    const double left = align == 0 ? anchor.x : align == 1 ? anchor.x - w : anchor.x - w / 2;
    const double top = std::fabs(ax) >= std::fabs(ay) ? anchor.y + h / 2 : ay > 0 ? anchor.y + h : anchor.y;
    const TcoRect rect{left, top, left + w, top - h, true};
    if (!trackedLabels.empty()) {
        // The slots keep the labels nearest to the line's middle height.
        size_t far = 0;
        for (size_t i = 1; i < trackedLabels.size(); ++i)
            if (trackedLabels[i].distance > trackedLabels[far].distance) far = i;
        const double d = std::fabs(top - h / 2 - (p0.y + p1.y) / 2);
        if (d < trackedLabels[far].distance) trackedLabels[far] = {rect, d, true};
    }
    if (measuring) {
        coRectUnion(measuredBounds, rect);
        return;
    }
    drawer->setTextAlign(align);
    drawer->textOut(text, anchor.x, top - 0.8 * h);
    drawer->setTextAlign(0);
}

// ---- span --------------------------------------------------------------------------------------

void TchAxisSpan::init(TchAxis* a, double wLow, double wHigh, double marginLow, double marginHigh, double& dLow,
                       double& dHigh) {
    axis = a;
    worldLow = wLow;
    worldHigh = wHigh;
    innerLow = (long double)wLow + marginLow;
    innerHigh = (long double)wHigh - marginHigh;
    dataLow = &dLow;
    dataHigh = &dHigh;
}

double TchAxisSpan::scale(int32_t sign) const {
    const long double span = innerHigh - innerLow;
    const int32_t s = span > 0 ? 1 : (span < 0 ? -1 : 0);
    if (*dataHigh != *dataLow && s == sign) return double(span / ((long double)*dataHigh - *dataLow));
    return 1.0;
}

double TchAxisSpan::offset(double s) const {
    return double((innerLow + innerHigh) / 2 - s * ((long double)*dataLow + *dataHigh) / 2);
}

void TchAxisSpan::widenData(const std::function<double(double)>& fromWorld) {
    *dataLow = fromWorld(worldLow);
    *dataHigh = fromWorld(worldHigh);
}

}  // namespace trevix
