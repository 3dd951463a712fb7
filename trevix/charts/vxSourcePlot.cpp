// The data plot: binding to a source of the chart by name, its own filter for hidden series,
// reversed rows and percent, values and points, legend items and the point-label choices.
#include <algorithm>
#include <cmath>
#include <limits>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxBroadcast.h"
#include "trevix/charts/vxChLegend.h"
#include "trevix/charts/vxChMarks.h"
#include "trevix/charts/vxChSymbols.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxDataPlot.h"
#include "trevix/charts/vxDataSrc.h"
#include "trevix/charts/vxSubPlot.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"

namespace trevix {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

void orderPair(double& a, double& b) {
    if ((std::isfinite(a) || std::isfinite(b)) && a > b) std::swap(a, b);
}

}  // namespace

TdataPlot::TdataPlot(TvxChart* chart, int32_t index) : TcustomDataPlot(chart, index) {
    sourceListener_ = std::make_unique<TvxListener>(reinterpret_cast<void**>(&source_),
                                                    [this](TObject* sender) { onSourceChanged(sender); });
}

TdataPlot::~TdataPlot() {
    // Leaving the source's listeners clears source_, so the own filter is held aside first.
    TdataSrc* own = ownsSource_ ? source_ : nullptr;
    sourceListener_.reset();
    source_ = nullptr;
    delete own;
}

// ---- binding ------------------------------------------------------------------------------------

TdataSrc* TdataPlot::source() const {
    if (!source_) bindSourceByName();
    return source_;
}

bool TdataPlot::ownsFilter() const { return source_ && ownsSource_; }

TfilterDataSrc* TdataPlot::filter() const { return ownsFilter() ? static_cast<TfilterDataSrc*>(source_) : nullptr; }

TdataSrc* TdataPlot::baseSource() const {
    if (TfilterDataSrc* f = filter()) return f->viewedSource();
    return source();
}

TListDataSrc* TdataPlot::listSource() const {
    if (auto* l = dynamic_cast<TListDataSrc*>(baseSource())) return l;
    throw TvxException("Required: datalist");
}

void TdataPlot::setSource(TdataSrc* src) {
    TfilterDataSrc* f = filter();
    if (!f) return replaceSource(src);
    f->broadcaster()->lock();
    f->setViewedSource(src);
    f->broadcaster()->unlock();
}

void TdataPlot::replaceSource(TdataSrc* src) {
    if (src == source_) return;
    if (TdataSrc* previous = source_) {
        // Removing the listener clears source_.
        previous->broadcaster()->removeListener(sourceListener_.get());
        if (ownsSource_) delete previous;
    }
    ownsSource_ = dynamic_cast<TfilterDataSrc*>(src) != nullptr && (!chart || chart->dataSrcs->indexOf(src) < 0);
    source_ = src;
    sourceName = src ? src->name : TUnicodeCharArray{};
    if (src) src->broadcaster()->addListener(sourceListener_.get());
    onSourceChanged(this);
}

TUnicodeCharArray TdataPlot::boundName() const {
    if (TfilterDataSrc* f = filter()) return f->viewedName;
    return sourceName;
}

void TdataPlot::bindSourceByName() const {
    auto* self = const_cast<TdataPlot*>(this);
    if (!chart) return;
    const TUnicodeCharArray name = boundName();
    if (name.empty()) {
        TListDataSrc* s = chart->addListSource();
        self->setSource(s);
        self->sourceName = s->name;
    } else {
        self->setSource(chart->sourceByName(name));
    }
}

void TdataPlot::renameSource(const TUnicodeCharArray& oldName, const TUnicodeCharArray& newName) {
    if (source_) {
        sourceName = source_->name;
        if (TfilterDataSrc* f = filter()) {
            TdataSrc* v = f->viewedSource();
            if (v)
                f->viewedName = v->name;
            else if (f->viewedName == oldName)
                f->viewedName = newName;
        }
    } else if (sourceName == oldName) {
        sourceName = newName;
    }
}

void TdataPlot::sourceRemoved(TdataSrc* src, bool keepName) {
    if (!src || (src != source_ && src != baseSource())) return;
    if (TfilterDataSrc* f = filter(); f && src != source_) {
        // The viewed source goes: the own filter goes with it.
        f->broadcaster()->lock();
        f->setViewedSource(nullptr);
        f->broadcaster()->unlock();
    }
    replaceSource(nullptr);
    if (keepName) sourceName = src->name;
}

int32_t TdataPlot::seriesCount() const {
    TdataSrc* s = source();
    return s ? s->seriesCount() : 0;
}

int32_t TdataPlot::firstSeries() const {
    if (singleColumn < 0) return 0;
    return hasColumnSelection() ? 0 : singleColumn;
}

int32_t TdataPlot::valueColumnCount() const {
    if (!isMultiSeries() || singleColumn >= 0) return 1;
    TdataSrc* s = source();
    return s ? s->columnCount() : 0;
}

bool TdataPlot::hasColumnSelection() const { return ownsFilter() && filter()->columnList().count() > 0; }

int32_t TdataPlot::columnOfSelection(int32_t i) const {
    if (singleColumn < 0) return i;
    if (!hasColumnSelection()) return singleColumn;
    const auto& items = filter()->columnList().items;
    for (size_t k = 0; k < items.size(); ++k)
        if (items[k].column == singleColumn) return int32_t(k);
    return i;
}

bool TdataPlot::reversedRows() const { return ownsFilter() && filter()->rowOrder == 1; }

void TdataPlot::setReversedRows(bool on) {
    if (on == reversedRows()) return;
    ensureFilter();
    filter()->setRowOrder(on);
    normalizeFilter();
}

bool TdataPlot::percentOfRowTotal() const { return ownsFilter() && filter()->percent; }

void TdataPlot::setPercentOfRowTotal(bool on) {
    if (on == percentOfRowTotal()) return;
    ensureFilter();
    filter()->setPercent(on);
    normalizeFilter();
    if (TdataSrc* s = source()) s->changed();
}

void TdataPlot::exchangeColumns(int32_t a, int32_t b) {
    rebuildColumnSelection();
    TfilterDataSrc* f = filter();
    auto list = std::make_unique<TsrcColinfos>(f->columnList());
    if (a >= 0 && b >= 0 && a < list->count() && b < list->count()) {
        std::swap(list->items[size_t(a)], list->items[size_t(b)]);
        f->setColumnList(std::move(list));
    }
    normalizeFilter();
}

int32_t TdataPlot::valueCount() const {
    TdataSrc* s = source();
    return s ? s->rowCount() : 0;
}

void TdataPlot::beginLayout() {
    if (TdataSrc* s = source()) s->beginLayout();
}

void TdataPlot::endLayout() {
    if (TdataSrc* s = source()) s->endLayout();
}

void TdataPlot::onSourceChanged(TObject* sender) {
    // Our own filter edits broadcast back to us; they are part of the sync in hand.
    if (!source_ || sender == this || syncing_) return;
    syncing_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{syncing_};
    TdataSrc* const before = source_;
    syncColumns();
    syncSubPlots();
    // The sync may have dropped our own filter, the very source that told us: the change is then ours.
    notifyChanged(sender == before && source_ != before ? this : sender);
}

void TdataPlot::syncColumns() {
    validateSingleColumn();
    if (singleColumn < 0) {
        rebuildColumnSelection();
    } else {
        for (int32_t i = 0; i < subPlots->count(); ++i) setSubPlotShown(i, i == 0);
    }
    normalizeFilter();
}

void TdataPlot::validateSingleColumn() {
    if (singleColumn < 0) singleColumn = isMultiSeries() ? -1 : 0;
    if (singleColumn >= seriesCount()) singleColumn = 0;
}

void TdataPlot::rebuildColumnSelection() {
    ensureFilter();
    TfilterDataSrc* f = filter();
    if (!f) return;
    auto list = std::make_unique<TsrcColinfos>(f->columnList());
    const bool wasEmpty = list->count() == 0;
    TdataSrc* viewed = f->viewedSource();
    const int32_t n = viewed ? viewed->seriesCount() : 0;
    bool grew = false;
    while (list->count() < n) {
        int32_t c = 0;
        while (list->containsColumn(c)) ++c;
        list->items.push_back({c, wasEmpty});
        grew = true;
    }
    if (grew) f->setColumnList(std::move(list));
}

TfilterDataSrc* TdataPlot::takeNewFilter() {
    auto* f = new TfilterDataSrc(chart);
    f->broadcaster()->lock();
    replaceSource(f);
    ownsSource_ = true;
    return f;
}

void TdataPlot::ensureFilter() {
    if (ownsFilter()) return;
    TdataSrc* previous = source();
    TfilterDataSrc* f = takeNewFilter();
    f->setViewedSource(previous);
    f->broadcaster()->unlock();
}

void TdataPlot::normalizeFilter() {
    TfilterDataSrc* f = filter();
    if (!f) return;
    if (!acceptsRowOrder(f->rowOrder)) f->rowOrder = 0;
    if (!canStackSeries()) f->percent = false;
    validateSingleColumn();
    if (singleColumn >= 0) {
        auto list = std::make_unique<TsrcColinfos>();
        f->setColumnList(std::move(list));
        if (f->isDerived()) {
            auto one = std::make_unique<TsrcColinfos>();
            one->items.push_back({singleColumn, true});
            f->setColumnList(std::move(one));
        }
    }
    f->checkColumns();
    if (!f->isDerived()) dropFilter();
}

void TdataPlot::dropFilter() {
    TfilterDataSrc* f = filter();
    if (!f) return;
    TdataSrc* v = f->viewedSource();
    f->broadcaster()->lock();
    f->setViewedSource(nullptr);
    f->broadcaster()->unlock();
    replaceSource(v);
}

// ---- sub-plots ----------------------------------------------------------------------------------

int32_t TdataPlot::subPlotCount() const { return isMultiSeries() && singleColumn < 0 ? seriesCount() : 1; }

int32_t TdataPlot::columnOfSubPlot(int32_t i) const {
    if (singleColumn >= 0) return singleColumn;
    if (TfilterDataSrc* f = filter(); f && i >= 0 && i < f->columnList().count())
        return f->columnList().items[size_t(i)].column;
    return i;
}

bool TdataPlot::isSubPlotShown(int32_t i) const {
    if (TfilterDataSrc* f = filter(); f && i >= 0 && i < f->columnList().count())
        return f->columnList().items[size_t(i)].enabled;
    return true;
}

void TdataPlot::setSubPlotShown(int32_t i, bool on) {
    TsubPlot* sp = subPlotAt(i);
    if (!sp) return;
    if (on != isSubPlotShown(i)) {
        rebuildColumnSelection();
        if (TfilterDataSrc* f = filter(); f && i < f->columnList().count()) {
            auto list = std::make_unique<TsrcColinfos>(f->columnList());
            list->items[size_t(i)].enabled = on;
            f->setColumnList(std::move(list));
        }
        normalizeFilter();
    }
    sp->shown = on;
}

TUnicodeCharArray TdataPlot::getColumnName(int32_t i) const {
    TdataSrc* s = source();
    return s ? s->columnName(columnOfSelection(i)) : TUnicodeCharArray{};
}

// ---- values and points --------------------------------------------------------------------------

double TdataPlot::valueAt(int32_t row, int32_t column) const {
    if (column < 0) return baseValue();
    TdataSrc* s = source();
    if (!s) return nan;
    return isStacked() ? s->stackedValue(row, column) : s->value(row, column);
}

double TdataPlot::pointX(int32_t row) const {
    TdataSrc* s = source();
    return xToAxis(s ? s->xValue(row) : nan);
}

double TdataPlot::pointY(int32_t row, int32_t column) const { return yToAxis(valueAt(row, column)); }

TcoP TdataPlot::dataPoint(int32_t row, int32_t column) const {
    const TcoP p{pointX(row), pointY(row, column)};
    return isHorizontal() ? TcoP{p.y, p.x} : p;
}

void TdataPlot::dataPoints(int32_t first, int32_t n, int32_t column, TcoP* out) const {
    TdataSrc* s = source();
    const bool stacked = column >= 0 && s && isStacked();
    const double base = column < 0 ? baseValue() : nan;
    const bool horizontal = isHorizontal();
    // In blocks that stay in the cache: the values read, then taken to the axes.
    constexpr int32_t block = 1024;
    double xs[block], ys[block];
    for (int32_t from = 0; from < n; from += block) {
        const int32_t m = std::min(block, n - from), row = first + from;
        if (s)
            s->xValues(row, m, xs);
        else
            std::fill(xs, xs + m, nan);
        if (column < 0)
            std::fill(ys, ys + m, base);
        else if (!s)
            std::fill(ys, ys + m, nan);
        else if (stacked)
            for (int32_t i = 0; i < m; ++i) ys[i] = s->stackedValue(row + i, column);
        else
            s->values(row, m, column, ys);
        xToAxisAll(xs, size_t(m));
        yToAxisAll(ys, size_t(m));
        for (int32_t i = 0; i < m; ++i) out[from + i] = horizontal ? TcoP{ys[i], xs[i]} : TcoP{xs[i], ys[i]};
    }
}

Tch2Range TdataPlot::rangeOf(int32_t row, int32_t column, int32_t code) const {
    TdataSrc* s = source();
    double xlo = nan, xhi = nan, ylo = nan, yhi = nan;
    if (s) {
        const int32_t selector = errorSelectorOf(code);
        s->xInterval(row, column, xlo, xhi, xRangeCode(selector));
        s->yInterval(row, column, ylo, yhi, yRangeCode(selector), isStacked());
    }
    Tch2Range r{xToAxis(xlo), yToAxis(ylo), xToAxis(xhi), yToAxis(yhi)};
    if (isHorizontal()) r = {r.ymin, r.xmin, r.ymax, r.xmax};
    return r;
}

Tch2Range TdataPlot::getDataExtent2D() {
    TdataSrc* s = source();
    if (!s) return {0, 0, 0, 0};
    if (anyRangeSymbol()) {
        std::vector<int32_t> codes;
        for (int32_t k = 0; k < valueColumnCount(); ++k) codes.push_back(errorSelectorOf(rangeCodeOfColumn(firstSeries() + k)));
        if (codes.empty()) return {0, 0, 0, 0};
        if (codes.size() == 1) return s->columnErrorExtent(firstSeries(), codes[0]);
        return s->errorExtent(isStacked(), codes);
    }
    if (valueColumnCount() > 1) return s->valueExtent(isStacked());
    return s->columnExtent(firstSeries());
}

Tch2Range TdataPlot::transformedDataRect() {
    const Tch2Range e = getDataExtent2D();
    const TcoP a = transformPoint({e.xmin, e.ymin});
    const TcoP b = transformPoint({e.xmax, e.ymax});
    Tch2Range r{a.x, a.y, b.x, b.y};
    orderPair(r.xmin, r.xmax);
    orderPair(r.ymin, r.ymax);
    return r;
}

bool TdataPlot::pointMarker(int32_t column, int32_t row, Tcolor32& marker) const {
    marker = 0;
    TdataSrc* s = source();
    if (!s || row >= valueCount()) return false;
    marker = s->cellColor(row, column);
    return marker != 0;
}

TUnicodeCharArray TdataPlot::pointLabelText(int32_t column, int32_t row) const {
    TdataSrc* s = source();
    if (!s) return {};
    return s->pointLabel(row, column, legend->content.kind != 0 ? legend->content : lblFormatDefault());
}

double TdataPlot::lastX() const {
    const int32_t n = valueCount();
    return n == 0 ? 0.0 : source()->xValue(n - 1);
}

void TdataPlot::appendValue(double v) { listSource()->addPoint(0, lastX() + 1, v); }
void TdataPlot::appendRow(Tcolor32 marker, double v, double x) { listSource()->addPoint(marker, x, v); }
void TdataPlot::appendLabeledValue(const TUnicodeCharArray& text, Tcolor32 marker, double v) {
    listSource()->addLabeledPoint(text, v, marker);
}
void TdataPlot::setListCell(int32_t row, int32_t column, double v) { listSource()->setCell(row, column, v); }

// ---- legend -------------------------------------------------------------------------------------

bool TdataPlot::legendReversed() const {
    const TchLegend* l = chart ? chart->legend.get() : nullptr;
    const uint8_t order = l ? l->itemOrder : 0;
    const int32_t tracks = l ? l->trackCount : 1;
    if (isStacked()) {
        if (isHorizontal()) return false;
        return (order == 0 && tracks == 1) || (order == 1 && tracks > 1);
    }
    return isHorizontal() && !reversedRows() && order == 0;
}

TchLegendItem* TdataPlot::createLegendItem(const TpenStyle* pen, const TfillStyle* fill, const TUnicodeCharArray& text,
                                           const TplotPntSym* symbol) {
    if (symbol && symbol->isSet()) return new TchLegendItemLinePointer(text, pen, symbol);
    if (fill && fill->isVisible()) return new TchLegendItemBrushRect(text, fill->color, fill, pen);
    return new TchLegendItemLine(text, pen);
}

void TdataPlot::collectLegendItems(std::vector<TObject*>& list) {
    TsubPlot* first = subPlotAt(0);
    switch (legend->mode) {
        case 0: list.push_back(createLegendItem(mainPen(), first->fill(), getDisplayName(), mainPointSymbol())); break;
        case 1: {
            const int32_t n = subPlots->count();
            const bool rev = legendReversed();
            for (int32_t k = 0; k < n; ++k) {
                const int32_t i = rev ? n - 1 - k : k;
                TsubPlot* sp = subPlots->item(i);
                if (!sp->shown) continue;
                const TplotPntSym* sym = hasPointSymbol(i) ? sp->pointSymbol.get() : nullptr;
                list.push_back(createLegendItem(sp->pen(), sp->fill(), getSubPlotDisplayName(i), sym));
            }
            break;
        }
        default: {
            const int32_t c0 = firstSeries(), c1 = lastValueColumn();
            const bool rev = legendReversed();
            for (int32_t k = c0; k <= c1; ++k) {
                const int32_t c = rev ? c1 - (k - c0) : k;
                TsubPlot* sp = subPlots->itemOrNil(c - c0);
                if (!sp) continue;
                for (int32_t row = 0; row < valueCount(); ++row) {
                    TchLegendItem* item = createLegendItem(mainPen(), first->fill(), pointLabelText(c, row), mainPointSymbol());
                    item->color = sp->fill()->color;
                    Tcolor32 m = 0;
                    if (sp->fillColorsVary() && pointMarker(c, row, m)) item->color = m;
                    list.push_back(item);
                }
            }
            break;
        }
    }
}

// ---- point-label choices ------------------------------------------------------------------------

TpntLblCfg* TdataPlot::subPlotLabelConfig(int32_t i, bool create) {
    if (create) subPlotAt(i);
    return subPlotOrFirst(i)->labels.get();
}

bool TdataPlot::labelKindAt(int32_t i, int32_t k, uint8_t& code) const {
    (void)i;
    static const uint8_t codes[6] = {5, 6, 7, 9, 10, 1};
    code = k >= 0 && k <= 5 ? codes[k] : 0;
    return k >= 0 && k <= 5;
}

bool TdataPlot::labelPositionAt(int32_t i, int32_t k, uint8_t& code) const {
    (void)i;
    static const uint8_t codes[6] = {0, 1, 2, 3, 4, 6};
    code = k >= 0 && k <= 5 ? codes[k] : 0;
    return k >= 0 && k <= 5;
}

bool TdataPlot::labelAutoHideAt(int32_t i, int32_t k, uint8_t& code) const {
    (void)i;
    code = k == 1 ? 1 : 0;
    return k == 0 || k == 1;
}

int32_t TdataPlot::labelPositionIndexOf(int32_t i, uint8_t code) const {
    uint8_t c = 0;
    for (int32_t k = 0; labelPositionAt(i, k, c); ++k)
        if (c == code) return k;
    return -1;
}

int32_t TdataPlot::getLabelKindIndex(int32_t i) const {
    const uint8_t kind = const_cast<TdataPlot*>(this)->subPlotLabelConfig(i, false)->content.kind;
    uint8_t c = 0;
    for (int32_t k = 0; labelKindAt(i, k, c); ++k)
        if (c == kind) return k;
    return -1;
}

void TdataPlot::setLabelKindIndex(int32_t i, int32_t k) {
    TpntLblCfg* cfg = subPlotLabelConfig(i, true);
    uint8_t code = 0;
    labelKindAt(i, k, code);
    cfg->setContentKind(code);
}

TUnicodeCharArray TdataPlot::getLabelKindText(int32_t k) const {
    static const char16_t* const texts[6] = {u"x", u"y", u"y%", u"x: y", u"x: y%", u"Listed label"};
    return k >= 0 && k <= 5 ? ucText(texts[k]) : TUnicodeCharArray{};
}

int32_t TdataPlot::getLabelPositionIndex(int32_t i) const {
    return labelPositionIndexOf(i, const_cast<TdataPlot*>(this)->subPlotLabelConfig(i, false)->position);
}

void TdataPlot::setLabelPositionIndex(int32_t i, int32_t k) {
    TpntLblCfg* cfg = subPlotLabelConfig(i, true);
    labelPositionAt(i, k, cfg->position);
    if (cfg->position != 0 && cfg->content.kind == 0) cfg->setContentKind(6);
}

TUnicodeCharArray TdataPlot::getLabelPositionText(int32_t k) const {
    static const char16_t* const texts[6] = {u"None", u"y.outside", u"y.inside", u"y.above", u"y.below", u"y.center"};
    return k >= 0 && k <= 5 ? ucText(texts[k]) : TUnicodeCharArray{};
}

int32_t TdataPlot::getLabelAutoHideIndex(int32_t i) const {
    return const_cast<TdataPlot*>(this)->subPlotLabelConfig(i, false)->overlapPolicy == 1 ? 1 : 0;
}

void TdataPlot::setLabelAutoHideIndex(int32_t i, int32_t k) {
    TpntLblCfg* cfg = subPlotLabelConfig(i, true);
    labelAutoHideAt(i, k, cfg->overlapPolicy);
}

TUnicodeCharArray TdataPlot::getLabelAutoHideText(int32_t k) const {
    static const char16_t* const texts[2] = {u"All", u"Auto-Hide"};
    return k == 0 || k == 1 ? ucText(texts[k]) : TUnicodeCharArray{};
}

namespace {

template <class F>
int32_t lastChoice(F choiceAt) {
    uint8_t code = 0;
    int32_t k = 0;
    while (choiceAt(k, code)) ++k;
    return k - 1;
}

}  // namespace

int32_t TdataPlot::labelKindIndexMax(int32_t i) const {
    return lastChoice([&](int32_t k, uint8_t& c) { return labelKindAt(i, k, c); });
}

int32_t TdataPlot::labelPositionIndexMax(int32_t i) const {
    return lastChoice([&](int32_t k, uint8_t& c) { return labelPositionAt(i, k, c); });
}

int32_t TdataPlot::labelAutoHideIndexMax(int32_t i) const {
    return lastChoice([&](int32_t k, uint8_t& c) { return labelAutoHideAt(i, k, c); });
}

const TvxFont* TdataPlot::getLabelFont(int32_t i) const {
    return const_cast<TdataPlot*>(this)->subPlotLabelConfig(i, false)->font.get();
}

void TdataPlot::setLabelFont(int32_t i, const TvxFont& font) { font.assignTo(*subPlotLabelConfig(i, true)->font); }

TpntLblCfg* TdataPlot::getLabelConfig(int32_t i) {
    TpntLblCfg* cfg = subPlotLabelConfig(i, false);
    cfg->plot = this;
    cfg->subPlotIndex = i;
    return cfg;
}

Tcolor32 TdataPlot::getLabelLeaderColor(int32_t i) const {
    TpntLblCfg* cfg = const_cast<TdataPlot*>(this)->subPlotLabelConfig(i, false);
    return cfg->linkKind != 0 ? cfg->leaderPen->color : 0;
}

void TdataPlot::setLabelLeaderColor(int32_t i, Tcolor32 c) {
    TpntLblCfg* cfg = subPlotLabelConfig(i, true);
    if (c != 0) {
        if (cfg->linkKind == 0) cfg->linkKind = 1;
        cfg->leaderPen->setColorWidth(c, TvxSysBase::thinPenWidth);
    } else {
        cfg->linkKind = 0;
        cfg->leaderPen->setNone();
    }
}

// ---- stream and copy ----------------------------------------------------------------------------

void TdataPlot::write(TvxFile& f) {
    TcustomDataPlot::write(f);
    const bool own = ownsFilter();
    f.writeBool(own);
    if (own) {
        filter()->write(f);
    } else {
        f.writeShortString(text1);
        f.writeShortString(text2);
        f.writeShortString(text3);
        f.writeCompactUnicodeChars(sourceName);
    }
    f.writeInt32(singleColumn);
    f.writeUInt32(curveStyle);
}

void TdataPlot::read(TvxFile& f) {
    TcustomDataPlot::read(f);
    bool own = false;
    f.readBool(own);
    if (own) {
        int32_t id = 0;
        f.readInt32(id);
        TfilterDataSrc* filt = takeNewFilter();
        filt->read(f);
        filt->broadcaster()->unlock();
    } else {
        replaceSource(nullptr);
        f.readShortString(text1);
        f.readShortString(text2);
        f.readShortString(text3);
        f.readCompactUnicodeChars(sourceName);
    }
    f.readInt32(singleColumn);
    f.readUInt32(curveStyle);
    // The sub-plots follow the columns once the binding is known.
    syncSubPlots();
}

void TdataPlot::assign(const TbasicDataPlot& src) {
    TcustomDataPlot::assign(src);
    auto* p = dynamic_cast<const TdataPlot*>(&src);
    if (!p || p == this) return;
    replaceSource(nullptr);
    if (TfilterDataSrc* pf = p->filter()) {
        auto* filt = new TfilterDataSrc(chart);
        filt->broadcaster()->lock();
        replaceSource(filt);
        ownsSource_ = true;
        filt->assign(*pf);
        filt->broadcaster()->unlock();
    }
    text1 = p->text1;
    text2 = p->text2;
    text3 = p->text3;
    sourceName = p->sourceName;
    singleColumn = p->singleColumn;
    curveStyle = p->curveStyle;
}

void TdataPlot::storeToCfg(TdiffPlotCfg& cfg) {
    TcustomDataPlot::storeToCfg(cfg);
    cfg.name = sourceName;
    if (extent->dimensionCount() == 2) {
        const TchExtent& e = *extent;
        cfg.extent2D = {e.xMin(), e.yMin(), e.xMax(), e.yMax()};
    }
}

void TdataPlot::loadFromCfg(TdiffPlotCfg& cfg) {
    if (!source_ && sourceName.empty()) sourceName = cfg.name;
    syncColumns();
}

void TdataPlot::updateOwnerRefs() {
    TcustomDataPlot::updateOwnerRefs();
    if (source_) source_->owner = chart;
}

}  // namespace trevix
