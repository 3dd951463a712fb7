#include "trevix/charts/vxDataSrc.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "trevix/charts/vxChart.h"
#include "trevix/foundation/vxCdObjs.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxUnicode.h"

namespace trevix {

namespace {

// A new source of the same class, unbound, holding the same settings and data.
template <class Src>
std::unique_ptr<TdataSrc> cloneByAssign(const Src& src) {
    auto c = std::make_unique<Src>(nullptr);
    c->assign(src);
    return c;
}

constexpr double inf = std::numeric_limits<double>::infinity();
double nanAsZero(double v) { return std::isnan(v) ? 0.0 : v; }
int8_t signByte(double v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Deviations of the pairs of one error kind, merged from the last pair to the first.
void fuzRange(const TsrcFuzValues& values, double coordinate, int32_t kind, double& minus, double& plus) {
    TfuzDeviation r;
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        if (fuzGroup(it->type) != (uint32_t(kind) & 0xFF)) continue;
        mergeFuzDeviation(r, fuzDeviations(it->type, coordinate, it->value), it->type, signByte(coordinate));
    }
    minus = r.minus;
    plus = r.plus;
}

}  // namespace

Tch2Range emptyExtent() { return {inf, inf, -inf, -inf}; }

void widenExtent(Tch2Range& e, double x, double y) {
    if (!std::isnan(x)) {
        e.xmin = std::min(e.xmin, x);
        e.xmax = std::max(e.xmax, x);
    }
    if (!std::isnan(y)) {
        e.ymin = std::min(e.ymin, y);
        e.ymax = std::max(e.ymax, y);
    }
}

// ---- base --------------------------------------------------------------------------------------

TdataSrc::TdataSrc(TvxChart* chart) : owner(chart), broadcaster_(std::make_unique<TvxBroadcaster>()) {}

TdataSrc::~TdataSrc() {
    // The listeners forget first, so nobody keeps a pointer to this source.
    broadcaster_.reset();
}

void TdataSrc::read(TvxFile& f) {
    uint16_t version = 0;
    f.readWord(version);
}

void TdataSrc::write(TvxFile& f) const {
    f.writeInt32(classid());
    f.writeWord(0);
}

void TdataSrc::assign(const TdataSrc& src) {
    ident = src.ident;
    name = src.name;
    clearCaches();
}

void TdataSrc::xValues(int32_t first, int32_t n, double* out) const {
    for (int32_t i = 0; i < n; ++i) out[i] = xValue(first + i);
}

void TdataSrc::values(int32_t first, int32_t n, int32_t col, double* out) const {
    for (int32_t i = 0; i < n; ++i) out[i] = value(first + i, col);
}

void TdataSrc::points(int32_t first, int32_t n, int32_t col, double* xs, double* ys) const {
    for (int32_t i = 0; i < n; ++i) point(first + i, col, xs[i], ys[i]);
}

void TdataSrc::point(int32_t row, int32_t col, double& x, double& y) const {
    x = xValue(row);
    y = value(row, col);
}

double TdataSrc::stackedValue(int32_t row, int32_t col) const {
    double s = 0;
    for (int32_t i = 0; i <= col; ++i) s += nanAsZero(value(row, i));
    return s;
}

void TdataSrc::xFuzRange(int32_t row, int32_t col, double& minus, double& plus, int32_t kind) const {
    fuzRange(xFuzValues(row, col), xValue(row), kind, minus, plus);
}

void TdataSrc::yFuzRange(int32_t row, int32_t col, double& minus, double& plus, int32_t kind) const {
    fuzRange(yFuzValues(row, col), value(row, col), kind, minus, plus);
}

void TdataSrc::xInterval(int32_t row, int32_t col, double& lo, double& hi, int32_t selector) const {
    const double x = xValue(row);
    double minus = 0, plus = 0;
    xFuzRange(row, col, minus, plus, selector & 0xFFFF);
    lo = x - ((selector & 0x10000) ? 0.0 : minus);
    hi = x + ((selector & 0x20000) ? 0.0 : plus);
}

void TdataSrc::yInterval(int32_t row, int32_t col, double& lo, double& hi, int32_t selector, bool stacked) const {
    const double base = stacked ? stackedValue(row, col) : value(row, col);
    double minus = 0, plus = 0;
    yFuzRange(row, col, minus, plus, selector & 0xFFFF);
    lo = base - ((selector & 0x10000) ? 0.0 : minus);
    hi = base + ((selector & 0x20000) ? 0.0 : plus);
}

Tch2Range TdataSrc::errorBox(int32_t row, int32_t col, int32_t selector, bool stacked) const {
    const int32_t xPart = selector & 0xFFFFFF;
    const int32_t yPart = int32_t((uint32_t(selector) >> 24) << 16) | (selector & 0xFFFF);
    Tch2Range box;
    xInterval(row, col, box.xmin, box.xmax, xPart);
    yInterval(row, col, box.ymin, box.ymax, yPart, stacked);
    return box;
}

void TdataSrc::endUpdate() {
    --updateCount_;
    if (updateCount_ <= 0) {
        updateCount_ = 0;
        clearCaches();
        notify();
    }
}

void TdataSrc::clearCaches() {
    totals_.clear();
    totalValid_.clear();
    extents_.clear();
    extentValid_.clear();
    errorExtents_.clear();
    errorSelectors_.clear();
}

void TdataSrc::notify() {
    if (!isUpdating()) broadcaster_->broadcast(this);
}

double TdataSrc::columnTotal(int32_t col) {
    if (col < 0) return 0;
    if (col >= static_cast<int32_t>(totals_.size())) {
        totals_.resize(static_cast<size_t>(col) + 1, 0);
        totalValid_.resize(static_cast<size_t>(col) + 1, 0);
    }
    if (totalValid_[size_t(col)]) return totals_[size_t(col)];
    double s = 0;
    for (int32_t r = 0, n = rowCount(); r < n; ++r) s += nanAsZero(value(r, col));
    totals_[size_t(col)] = s;
    totalValid_[size_t(col)] = 1;
    return s;
}

void TdataSrc::growExtentCache(int32_t col) {
    if (col >= static_cast<int32_t>(extents_.size())) {
        extents_.resize(static_cast<size_t>(col) + 1, emptyExtent());
        extentValid_.resize(static_cast<size_t>(col) + 1, 0);
    }
}

void TdataSrc::copyXRange(int32_t fromCol) {
    const Tch2Range& e = extents_[size_t(fromCol)];
    for (size_t i = 0; i < extents_.size(); ++i)
        if (int32_t(i) != fromCol && extentValid_[i]) {
            extents_[i].xmin = e.xmin;
            extents_[i].xmax = e.xmax;
        }
}

Tch2Range TdataSrc::columnExtent(int32_t col) {
    if (col < 0) return rowCount() == 0 ? zeroExtent() : emptyExtent();
    growExtentCache(col);
    if (extentValid_[size_t(col)]) return extents_[size_t(col)];
    Tch2Range e = zeroExtent();
    const int32_t rows = rowCount();
    if (rows > 0) {
        e = emptyExtent();
        if (col < columnCount()) {
            // Read a block at a time, in the order of the rows.
            constexpr int32_t block = 1024;
            double xs[block], ys[block];
            for (int32_t from = 0; from < rows; from += block) {
                const int32_t m = std::min(block, rows - from);
                points(from, m, col, xs, ys);
                for (int32_t i = 0; i < m; ++i) widenExtent(e, xs[i], ys[i]);
            }
        }
    }
    extents_[size_t(col)] = e;
    extentValid_[size_t(col)] = 1;
    copyXRange(col);
    return e;
}

Tch2Range TdataSrc::valueExtent(bool stacked) {
    Tch2Range e = columnExtent(0);
    const int32_t cols = columnCount();
    if (cols <= 1) return e;
    for (int32_t r = 0, n = rowCount(); r < n; ++r) {
        double v = 0;
        for (int32_t j = 1; j < cols; ++j) {
            if (!stacked)
                v = value(r, j);
            else if (j == 1)
                v = stackedValue(r, 1);
            else
                v += nanAsZero(value(r, j));
            widenExtent(e, std::numeric_limits<double>::quiet_NaN(), v);
        }
    }
    return e;
}

Tch2Range TdataSrc::columnErrorExtent(int32_t col, int32_t selector) {
    if (col < 0) return zeroExtent();
    if (col >= static_cast<int32_t>(errorExtents_.size())) {
        errorExtents_.resize(static_cast<size_t>(col) + 1, emptyExtent());
        errorSelectors_.resize(static_cast<size_t>(col) + 1, 0xFFFF);
    }
    if (errorSelectors_[size_t(col)] == selector) return errorExtents_[size_t(col)];
    Tch2Range e = zeroExtent();
    const int32_t rows = rowCount();
    if (rows > 0) {
        e = emptyExtent();
        if (col < columnCount())
            for (int32_t r = 0; r < rows; ++r) {
                const Tch2Range b = errorBox(r, col, selector, false);
                widenExtent(e, b.xmin, b.ymin);
                widenExtent(e, b.xmax, b.ymax);
            }
    }
    errorExtents_[size_t(col)] = e;
    errorSelectors_[size_t(col)] = selector;
    return e;
}

Tch2Range TdataSrc::errorExtent(bool stacked, const std::vector<int32_t>& selectors) {
    auto sel = [&](int32_t j) { return j < static_cast<int32_t>(selectors.size()) ? selectors[size_t(j)] : 0xFFFF; };
    Tch2Range e = columnErrorExtent(0, sel(0));
    const int32_t cols = columnCount();
    for (int32_t r = 0, n = cols > 1 ? rowCount() : 0; r < n; ++r)
        for (int32_t j = 1; j < cols; ++j) {
            const Tch2Range b = errorBox(r, j, sel(j), stacked);
            widenExtent(e, b.xmin, b.ymin);
            widenExtent(e, b.xmax, b.ymax);
        }
    return e;
}

TUnicodeCharArray TdataSrc::pointLabel(int32_t row, int32_t col, const TchLblFormat& cfg) {
    return labelText({xValue(row), rowLabel(row), value(row, col), col, cellLabel(row, col)}, cfg);
}

TUnicodeCharArray TdataSrc::labelText(const TLblSrc& src, const TchLblFormat& cfg) {
    auto xText = [&] { return src.rowText.empty() ? formatChartNumberW(cfg, src.x) : src.rowText; };
    auto percentText = [&] {
        const double total = columnTotal(src.column);
        TUnicodeCharArray t = formatChartNumberW(cfg, total == 0 ? 0.0 : src.value * (100 / total));
        t.push_back(u'%');
        return t;
    };
    auto joined = [&](TUnicodeCharArray a, const TUnicodeCharArray& b) {
        a.push_back(u':');
        a.push_back(u' ');
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    switch (cfg.kind) {
        case 1: return src.cellLabel;
        case 5: return xText();
        case 6: return formatChartNumberW(cfg, src.value);
        case 7: return percentText();
        case 9: return joined(xText(), formatChartNumberW(cfg, src.value));
        case 10: return joined(xText(), percentText());
        default: return {};
    }
}

void TdataSrc::collectValueTexts(const TchScaleContext& ctx, TchValueTextArray& list) {
    if (ctx.stepCfg) ctx.stepCfg->reapply();
    const double spacing = ctx.stepCfg ? ctx.stepCfg->minSpacing : 0.0;
    const double lo = ctx.low, hi = ctx.high;
    const bool useY = ctx.usesYValues();
    const bool rowTexts = xFormatKind() == 1;
    auto labelOf = [&](int32_t row, double v, double snapped) {
        const double x = xValue(row), y = yValue(row);
        TLblSrc src{useY ? x : v, rowTexts ? rowLabel(row) : TUnicodeCharArray{}, useY ? v : y, 0, rowCellLabel(row)};
        return TchValueText{labelText(src, ctx.labelFormat), snapped, ctx.plotBaseValue, useY ? x : y};
    };
    // Too close to the label kept before it on the page. Texts of the rows that run along the
    // axis need room for themselves: two neighbours stand half of each one's width apart, so
    // that they never run into each other.
    double lastHalf = 0;
    auto crowded = [&](double v, const TUnicodeCharArray& text, double& lastPos) {
        const double pos = ctx.worldPos(v);
        const double half = rowTexts ? ctx.labelCharWidth * double(text.size()) / 2 : 0.0;
        const double needed = std::max(spacing, lastHalf + half + (half > 0 ? ctx.labelGap : 0.0));
        if (lastPos != 2147483647.0 && std::fabs(pos - lastPos) < needed) return true;
        lastPos = pos;
        lastHalf = half;
        return false;
    };
    TchValueTextArray kept;
    int32_t lowRow = -1, highRow = -1;
    double lowValue = -std::numeric_limits<double>::infinity(), highValue = std::numeric_limits<double>::infinity();
    double lastPos = 2147483647.0;
    const int32_t n = rowCount();
    for (int32_t row = 0; row < n; ++row) {
        const double v = useY ? yValue(row) : xValue(row);
        if (std::isnan(v)) continue;
        double snapped = v;
        ctx.snapValue(snapped);
        if (v < lo) {
            if (snapped > lowValue) lowValue = snapped, lowRow = row;
        } else if (v > hi) {
            if (snapped < highValue) highValue = snapped, highRow = row;
        } else if (TchValueText label = labelOf(row, v, snapped); !crowded(snapped, label.text, lastPos)) {
            kept.push_back(std::move(label));
        }
    }
    // The nearest values beyond the ends label where the data leave the axis.
    if (lowRow >= 0) {
        const double v = useY ? yValue(lowRow) : xValue(lowRow);
        kept.insert(kept.begin(), labelOf(lowRow, v, lowValue));
    }
    if (highRow >= 0) {
        const double v = useY ? yValue(highRow) : xValue(highRow);
        kept.push_back(labelOf(highRow, v, highValue));
    }
    const auto byValue = [](const TchValueText& a, const TchValueText& b) { return a.value < b.value; };
    if (!isSortedByX() && !std::is_sorted(kept.begin(), kept.end(), byValue)) {
        std::stable_sort(kept.begin(), kept.end(), byValue);
        TchValueTextArray again;
        lastPos = 2147483647.0;
        lastHalf = 0;
        for (TchValueText& t : kept) {
            const bool outside = (t.value < lo && !sameValue(t.value, lo)) || (t.value > hi && !sameValue(t.value, hi));
            if (outside || !crowded(t.value, t.text, lastPos)) again.push_back(std::move(t));
        }
        kept = std::move(again);
    }
    list.insert(list.end(), std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
}

void TdataSrc::visibleRows(double lo, double hi, int32_t& first, int32_t& last) const {
    if (lo > hi) std::swap(lo, hi);
    const int32_t n = rowCount();
    first = 0;
    while (first < n && (std::isnan(xValue(first)) || xValue(first) < lo)) ++first;
    last = n - 1;
    while (last >= 0 && (std::isnan(xValue(last)) || xValue(last) > hi)) --last;
    if (last < first) {
        first = 0;
        last = -1;
    }
}

// ---- list source -------------------------------------------------------------------------------

namespace {
TgdColSpec spec(uint8_t kind, int32_t index = 0) { return {kind, Tgdm::defaultErrorParam, index}; }
}  // namespace

TListDataSrc::TListDataSrc(TvxChart* chart) : TdataSrc(chart) {
    setColumnCount(1);
    ensureStandardColumns();
}

TListDataSrc::~TListDataSrc() { broadcaster_.reset(); }

void TListDataSrc::ensureStandardColumns() {
    if (!gdm_) gdm_ = std::make_unique<Tgdm>();
    for (uint8_t k = gdkRowHeader; k <= gdkLabel; ++k) gdm_->ensureColOfKind(k);
}

void TListDataSrc::read(TvxFile& f) {
    TdataSrc::read(f);
    f.readShortString(ident);
    f.readCompactUnicodeChars(name);
    gdm_->clear();
    gdm_->read(f);
    uint8_t reserved = 0;
    f.readByte(reserved);
    ensureStandardColumns();
    clearCaches();
}

void TListDataSrc::write(TvxFile& f) const {
    TdataSrc::write(f);
    f.writeShortString(ident);
    f.writeCompactUnicodeChars(name);
    gdm_->write(f);
    f.writeByte(0);
}

std::unique_ptr<TdataSrc> TListDataSrc::clone() const { return cloneByAssign(*this); }

void TListDataSrc::assign(const TdataSrc& src) {
    TdataSrc::assign(src);
    if (auto* l = dynamic_cast<const TListDataSrc*>(&src)) gdm_->assign(*l->gdm_);
}

bool TListDataSrc::isDerived() const {
    for (int32_t c = 0; c < gdm_->columnCount(); ++c)
        if (gdm_->columnFaulty(c)) return true;
    return false;
}

bool TListDataSrc::checkColumns() {
    bool faulty = false;
    for (int32_t c = 0; c < gdm_->columnCount(); ++c) faulty = gdm_->columnFaulty(c) || faulty;
    return faulty;
}

int32_t TListDataSrc::columnCount() const { return gdm_ ? gdm_->yColCount() : 0; }

void TListDataSrc::setColumnCount(int32_t n) {
    if (!gdm_) gdm_ = std::make_unique<Tgdm>();
    gdm_->setYColCount(n);
}

TUnicodeCharArray TListDataSrc::columnName(int32_t col) const {
    const std::u16string s = gdm_->caption(gdm_->findCol(spec(gdkY, col)));
    return TUnicodeCharArray(s.begin(), s.end());
}

int32_t TListDataSrc::rowCount() const { return gdm_->dataRowCount(); }
int32_t TListDataSrc::editRowCount() const { return gdm_->editRowCount(); }
int32_t TListDataSrc::xFormatKind() const { return gdm_->xFormatKind(); }

TUnicodeCharArray TListDataSrc::rowLabel(int32_t row) const { return gdm_->getTextAt(row, spec(gdkX)); }
double TListDataSrc::xValue(int32_t row) const { return gdm_->getNumberAt(row, spec(gdkX)); }
double TListDataSrc::value(int32_t row, int32_t col) const { return gdm_->getNumberAt(row, spec(gdkY, col)); }
void TListDataSrc::xValues(int32_t first, int32_t n, double* out) const {
    gdm_->getNumbersAt(first, n, spec(gdkX), out);
}
void TListDataSrc::values(int32_t first, int32_t n, int32_t col, double* out) const {
    gdm_->getNumbersAt(first, n, spec(gdkY, col), out);
}
void TListDataSrc::points(int32_t first, int32_t n, int32_t col, double* xs, double* ys) const {
    xValues(first, n, xs);
    values(first, n, col, ys);
}

TsrcFuzValues TListDataSrc::xFuzValues(int32_t row, int32_t col) const {
    return gdm_->getFuzValues(gdkFuzX, row, uint32_t(col));
}

TsrcFuzValues TListDataSrc::yFuzValues(int32_t row, int32_t col) const {
    return gdm_->getFuzValues(gdkFuzY, row, uint32_t(col));
}

Tcolor32 TListDataSrc::cellColor(int32_t row, int32_t col) const {
    (void)col;
    return gdm_->getColorAt(row, spec(gdkColor));
}

TUnicodeCharArray TListDataSrc::cellLabel(int32_t row, int32_t col) const {
    (void)col;
    return gdm_->getTextAt(row, spec(gdkLabel));
}

void TListDataSrc::afterAppend(double x, double y) {
    if (!extentValid_.empty() && extentValid_[0]) {
        widenExtent(extents_[0], x, y);
        copyXRange(0);
    }
    errorExtents_.clear();
    errorSelectors_.clear();
    if (!totalValid_.empty() && totalValid_[0]) totals_[0] += nanAsZero(y);
    notify();
}

int32_t TListDataSrc::addPoint(Tcolor32 colour, double x, double y) {
    const int32_t row = rowCount();
    gdm_->setTextAt(row, spec(gdkRowHeader), {});
    gdm_->setNumberAt(row, spec(gdkX), x);
    gdm_->setNumberAt(row, spec(gdkY, 0), y);
    gdm_->setColorAt(row, spec(gdkColor), colour);
    gdm_->setTextAt(row, spec(gdkLabel), {});
    afterAppend(x, y);
    return row;
}

int32_t TListDataSrc::addLabeledPoint(const TUnicodeCharArray& label, double y, Tcolor32 colour) {
    const int32_t row = rowCount();
    gdm_->setTextAt(row, spec(gdkX), label);
    gdm_->setNumberAt(row, spec(gdkY, 0), y);
    gdm_->setColorAt(row, spec(gdkColor), colour);
    gdm_->setTextAt(row, spec(gdkLabel), {});
    afterAppend(row + 1, y);
    return row;
}

int32_t TListDataSrc::setXValue(int32_t row, double x) {
    const double old = xValue(row);
    if (std::fabs(x - old) < 1e-7) return row;
    gdm_->setNumberAt(row, spec(gdkX), x);
    errorExtents_.clear();
    errorSelectors_.clear();
    if (!extentValid_.empty() && extentValid_[0]) {
        Tch2Range& e = extents_[0];
        if (!std::isnan(x)) {
            if (x <= e.xmin)
                e.xmin = x;
            else if (x >= e.xmax)
                e.xmax = x;
        }
        if (!std::isnan(old) && (old == e.xmax || old == e.xmin)) {
            double lo = inf, hi = -inf;
            for (int32_t r = 0, n = rowCount(); r < n; ++r) {
                const double v = xValue(r);
                if (std::isnan(v)) continue;
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
            if (old == e.xmax) e.xmax = hi;
            if (old == e.xmin) e.xmin = lo;
        }
        copyXRange(0);
    }
    notify();
    return row;
}

void TListDataSrc::setYValue(int32_t row, double y) {
    const double old = value(row, 0);
    if (std::fabs(y - old) < 1e-7) return;
    gdm_->setNumberAt(row, spec(gdkY, 0), y);
    if (!totalValid_.empty() && totalValid_[0]) totals_[0] += nanAsZero(y) - nanAsZero(old);
    errorExtents_.clear();
    errorSelectors_.clear();
    if (!extentValid_.empty() && extentValid_[0]) {
        Tch2Range& e = extents_[0];
        widenExtent(e, std::numeric_limits<double>::quiet_NaN(), y);
        if (!std::isnan(old) && (old == e.ymax || old == e.ymin)) {
            double lo = inf, hi = -inf;
            for (int32_t r = 0, n = rowCount(); r < n; ++r) {
                const double v = value(r, 0);
                if (std::isnan(v)) continue;
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
            if (old == e.ymax) e.ymax = hi;
            if (old == e.ymin) e.ymin = lo;
        }
    }
    notify();
}

void TListDataSrc::setCell(int32_t row, int32_t col, double v) { gdm_->setNumberAt(row, spec(gdkY, col), v); }

void TListDataSrc::setGridCell(int32_t row, int32_t gridCol, double v) {
    TgdCol* c = gdm_->colAt(gridCol);
    if (c) gdm_->setNumber(row + 2, gridCol, v);
}

void TListDataSrc::clearData() {
    gdm_->setDataRowCount(0);
    std::fill(totals_.begin(), totals_.end(), 0.0);
    std::fill(totalValid_.begin(), totalValid_.end(), 1);
    std::fill(extents_.begin(), extents_.end(), emptyExtent());
    std::fill(extentValid_.begin(), extentValid_.end(), 1);
    std::fill(errorExtents_.begin(), errorExtents_.end(), emptyExtent());
    std::fill(errorSelectors_.begin(), errorSelectors_.end(), 0);
    notify();
}

// ---- column lists ------------------------------------------------------------------------------

TsrcColinfos::TsrcColinfos(int32_t n) {
    for (int32_t i = 0; i < n; ++i) items.push_back({i, true});
}

void TsrcColinfos::read(TvxFile& f) {
    int32_t n = 0;
    f.readInt32(n);
    items.clear();
    if (n <= 0) return;
    requireBytes(f, int64_t(n) * 5);
    items.resize(size_t(n));
    for (auto& it : items) {
        f.readInt32(it.column);
        f.readBool(it.enabled);
    }
}

void TsrcColinfos::write(TvxFile& f) const {
    f.writeInt32(count());
    for (auto& it : items) {
        f.writeInt32(it.column);
        f.writeBool(it.enabled);
    }
}

bool TsrcColinfos::containsColumn(int32_t c) const {
    return std::any_of(items.begin(), items.end(), [&](const TsrcColinfo& i) { return i.column == c; });
}

bool TsrcColinfos::isIdentity(int32_t n) const {
    if (items.empty()) return true;
    if (count() != n) return false;
    for (int32_t i = 0; i < n; ++i)
        if (items[size_t(i)].column != i || !items[size_t(i)].enabled) return false;
    return true;
}

int32_t TsrcColinfos::enabledCount() const {
    return int32_t(std::count_if(items.begin(), items.end(), [](const TsrcColinfo& i) { return i.enabled; }));
}

// ---- filter source -----------------------------------------------------------------------------

TfilterDataSrc::TfilterDataSrc(TvxChart* chart)
    : TdataSrc(chart), columns_(std::make_unique<TsrcColinfos>()) {
    listener_ = std::make_unique<TvxListener>(reinterpret_cast<void**>(&viewed_), [this](TObject*) { changed(); });
}

TfilterDataSrc::~TfilterDataSrc() {
    broadcaster_.reset();
    listener_.reset();
}

TdataSrc* TfilterDataSrc::viewedSource() const {
    if (!viewed_ && owner) {
        auto* self = const_cast<TfilterDataSrc*>(this);
        TdataSrc* src = viewedName.empty() ? owner->addListSource() : owner->sourceByName(viewedName);
        if (src != this) self->setViewedSource(src);
    }
    return viewed_;
}

void TfilterDataSrc::setViewedSource(TdataSrc* src) {
    if (src == viewed_ || src == this) return;
    broadcaster_->lock();
    const bool hadSource = viewed_ != nullptr;
    if (viewed_) viewed_->broadcaster()->removeListener(listener_.get());
    viewed_ = src;
    if (src) {
        src->broadcaster()->addListener(listener_.get());
        if (hadSource || viewedName.empty()) columns_ = std::make_unique<TsrcColinfos>(src->columnCount());
        viewedName = src->name;
    } else {
        columns_ = std::make_unique<TsrcColinfos>();
        viewedName.clear();
    }
    cachedRow_ = -1;
    broadcaster_->unlock();
}

void TfilterDataSrc::setColumnList(std::unique_ptr<TsrcColinfos> list) {
    columns_ = list ? std::move(list) : std::make_unique<TsrcColinfos>();
    cachedRow_ = -1;
    changed();
}

void TfilterDataSrc::setRowOrder(bool reversed) {
    rowOrder = reversed ? 1 : 0;
    cachedRow_ = -1;
    changed();
}

void TfilterDataSrc::setPercent(bool on) {
    percent = on;
    cachedRow_ = -1;
    changed();
}

bool TfilterDataSrc::isIdentityMapping() const {
    TdataSrc* v = viewedSource();
    return columns_->isIdentity(v ? v->seriesCount() : 0);
}

int32_t TfilterDataSrc::mappedColumn(int32_t col) const {
    return col >= 0 && col < columns_->count() ? columns_->items[size_t(col)].column : col;
}

void TfilterDataSrc::read(TvxFile& f) {
    TdataSrc::read(f);
    f.readShortString(ident);
    f.readCompactUnicodeChars(name);
    f.readShortString(text1);
    f.readShortString(text2);
    f.readShortString(text3);
    f.readCompactUnicodeChars(viewedName);
    columns_->read(f);
    f.readByte(mode);
    f.readByte(rowOrder);
    f.readByte(extraFlag);
    if (extraFlag) {
        f.readByte(extraByte);
        f.readInt32(extraInt);
    }
    f.readBool(percent);
    cachedRow_ = -1;
    clearCaches();
}

void TfilterDataSrc::write(TvxFile& f) const {
    TdataSrc::write(f);
    f.writeShortString(ident);
    f.writeCompactUnicodeChars(name);
    f.writeShortString(text1);
    f.writeShortString(text2);
    f.writeShortString(text3);
    f.writeCompactUnicodeChars(viewedName);
    columns_->write(f);
    f.writeByte(mode);
    f.writeByte(rowOrder);
    f.writeByte(extraFlag);
    if (extraFlag) {
        f.writeByte(extraByte);
        f.writeInt32(extraInt);
    }
    f.writeBool(percent);
}

std::unique_ptr<TdataSrc> TfilterDataSrc::clone() const { return cloneByAssign(*this); }

void TfilterDataSrc::assign(const TdataSrc& src) {
    TdataSrc::assign(src);
    if (auto* s = dynamic_cast<const TfilterDataSrc*>(&src)) {
        text1 = s->text1;
        text2 = s->text2;
        text3 = s->text3;
        viewedName = s->viewedName;
        *columns_ = *s->columns_;
        mode = s->mode;
        rowOrder = s->rowOrder;
        extraFlag = s->extraFlag;
        extraByte = s->extraByte;
        extraInt = s->extraInt;
        percent = s->percent;
    }
    cachedRow_ = -1;
}

bool TfilterDataSrc::isDerived() const { return !isIdentityMapping() || rowOrder == 1 || percent; }

bool TfilterDataSrc::checkColumns() {
    TdataSrc* v = viewedSource();
    const int32_t n = v ? v->seriesCount() : 0;
    if (columns_->isIdentity(n)) {
        columns_->items.clear();
    } else {
        auto& items = columns_->items;
        items.erase(std::remove_if(items.begin(), items.end(), [&](const TsrcColinfo& i) { return i.column >= n; }),
                    items.end());
    }
    cachedRow_ = -1;
    return false;
}

int32_t TfilterDataSrc::seriesCount() const {
    TdataSrc* v = viewedSource();
    return v ? v->seriesCount() : 0;
}

int32_t TfilterDataSrc::columnCount() const {
    return columns_->items.empty() ? seriesCount() : columns_->enabledCount();
}

int32_t TfilterDataSrc::sourceColumn(int32_t col) const {
    TdataSrc* v = viewedSource();
    return v ? v->sourceColumn(mappedColumn(col)) : col;
}

TUnicodeCharArray TfilterDataSrc::columnName(int32_t col) const {
    TdataSrc* v = viewedSource();
    return v ? v->columnName(mappedColumn(col)) : TUnicodeCharArray{};
}

int32_t TfilterDataSrc::rowCount() const {
    TdataSrc* v = viewedSource();
    return v ? v->rowCount() : 0;
}

int32_t TfilterDataSrc::xFormatKind() const {
    TdataSrc* v = viewedSource();
    return v ? v->xFormatKind() : 0;
}

bool TfilterDataSrc::isSortedByX() const {
    TdataSrc* v = viewedSource();
    return v && v->isSortedByX();
}

void TfilterDataSrc::endUpdate() {
    cachedRow_ = -1;
    TdataSrc::endUpdate();
}

void TfilterDataSrc::refill(int32_t r) const {
    TdataSrc* v = viewed_;
    const int32_t viewedRow = rowOrder == 1 ? v->rowCount() - r - 1 : r;
    TrowRecord& rec = record_;
    rec.label = v->rowLabel(viewedRow);
    rec.x = v->xValue(rowOrder == 1 ? r : viewedRow);
    const int32_t cols = columnCount();
    const size_t extra = cols > 1 ? size_t(cols - 1) : 0;
    rec.values.assign(extra, 0.0);
    rec.colors.assign(extra, 0);
    rec.labels.assign(extra, {});
    rec.xFuz.assign(extra, {});
    rec.yFuz.assign(extra, {});
    rec.xFuz0.clear();
    rec.yFuz0.clear();
    auto fill = [&](int32_t k, int32_t c) {
        auto readdress = [&](TsrcFuzValues values) {
            for (auto& p : values) p.type = readdressFuzType(p.type, uint32_t(k));
            return values;
        };
        const double value = v->value(viewedRow, c);
        TsrcFuzValues xf = readdress(v->xFuzValues(viewedRow, c));
        TsrcFuzValues yf = readdress(v->yFuzValues(viewedRow, c));
        const Tcolor32 color = v->cellColor(viewedRow, c);
        TUnicodeCharArray label = v->cellLabel(viewedRow, c);
        if (k == 0) {
            rec.value0 = value;
            rec.xFuz0 = std::move(xf);
            rec.yFuz0 = std::move(yf);
            rec.color0 = color;
            rec.label0 = std::move(label);
        } else if (size_t(k - 1) < extra) {
            rec.values[size_t(k - 1)] = value;
            rec.xFuz[size_t(k - 1)] = std::move(xf);
            rec.yFuz[size_t(k - 1)] = std::move(yf);
            rec.colors[size_t(k - 1)] = color;
            rec.labels[size_t(k - 1)] = std::move(label);
        }
    };
    if (!columns_->items.empty()) {
        int32_t k = 0;
        for (auto& it : columns_->items)
            if (it.enabled) fill(k++, it.column);
    } else {
        for (int32_t c = 0; c < cols; ++c) fill(c, c);
    }
}

const TfilterDataSrc::TrowRecord* TfilterDataSrc::rowRecord(int32_t row) const {
    if (!viewedSource()) return nullptr;
    if (row != cachedRow_) {
        if (!(extraFlag && extraInt != 1)) refill(row);
        if (percent) {
            double total = nanAsZero(record_.value0);
            for (double v : record_.values) total += nanAsZero(v);
            if (total != 0) {
                const double f = 1 / (total * 0.01);
                record_.value0 *= f;
                for (double& v : record_.values) v *= f;
                record_.yFuz0.clear();
                for (auto& y : record_.yFuz) y.clear();
            }
        }
        cachedRow_ = row;
    }
    return &record_;
}

namespace {
using TrowRecord = TfilterDataSrc::TrowRecord;
// Column c of a row record's (first, array) pair: the last one past the end; nothing without a
// record.
template <class T>
T pick(const TrowRecord* r, T TrowRecord::*first, std::vector<T> TrowRecord::*rest, int32_t c) {
    if (!r) return T{};
    const std::vector<T>& more = r->*rest;
    const int32_t m = std::min<int32_t>(c, static_cast<int32_t>(more.size()));
    return m <= 0 ? r->*first : more[size_t(m - 1)];
}
}  // namespace

TUnicodeCharArray TfilterDataSrc::rowLabel(int32_t row) const {
    const TrowRecord* r = rowRecord(row);
    return r ? r->label : TUnicodeCharArray{};
}

double TfilterDataSrc::xValue(int32_t row) const {
    const TrowRecord* r = rowRecord(row);
    return r ? r->x : 0.0;
}

double TfilterDataSrc::value(int32_t row, int32_t col) const {
    return pick(rowRecord(row), &TrowRecord::value0, &TrowRecord::values, col);
}

TsrcFuzValues TfilterDataSrc::xFuzValues(int32_t row, int32_t col) const {
    return pick(rowRecord(row), &TrowRecord::xFuz0, &TrowRecord::xFuz, col);
}

TsrcFuzValues TfilterDataSrc::yFuzValues(int32_t row, int32_t col) const {
    return pick(rowRecord(row), &TrowRecord::yFuz0, &TrowRecord::yFuz, col);
}

Tcolor32 TfilterDataSrc::cellColor(int32_t row, int32_t col) const {
    return pick(rowRecord(row), &TrowRecord::color0, &TrowRecord::colors, col);
}

TUnicodeCharArray TfilterDataSrc::cellLabel(int32_t row, int32_t col) const {
    return pick(rowRecord(row), &TrowRecord::label0, &TrowRecord::labels, col);
}

TintervalAxisSrc::TintervalAxisSrc(TvxChart* chart)
    : TdataSrc(chart), stepCfg_(std::make_unique<TchaxStepCfg>(this)) {}

TintervalAxisSrc::~TintervalAxisSrc() = default;

void TintervalAxisSrc::assign(const TdataSrc& src) {
    TdataSrc::assign(src);
    if (auto* s = dynamic_cast<const TintervalAxisSrc*>(&src)) stepCfg_->assign(*s->stepCfg_);
}

void TintervalAxisSrc::read(TvxFile& f) {
    TdataSrc::read(f);
    stepCfg_->read(f);
}

void TintervalAxisSrc::write(TvxFile& f) const {
    TdataSrc::write(f);
    stepCfg_->write(f);
}

void TintervalAxisSrc::collectValueTexts(const TchScaleContext& ctx, TchValueTextArray& list) {
    collectIntervalTicks(*stepCfg_, ctx, list);
}

std::unique_ptr<TdataSrc> TintervalAxisSrc::clone() const { return cloneByAssign(*this); }

// ---- the chart's list --------------------------------------------------------------------------

TdataSrcs::~TdataSrcs() = default;

void TdataSrcs::read(TvxFile& f) {
    int16_t n = 0;
    f.readSmallInt(n);
    // Each source holds at least its class id, version, ident, name, column count and reserved byte.
    if (n > 0) requireBytes(f, int64_t(n) * 12);
    for (int16_t i = 0; i < n; ++i) {
        int32_t id = 0;
        f.readInt32(id);
        if (id != TListDataSrc::classIdValue) throw TvxException(unknownClassIdText);
        auto src = std::make_unique<TListDataSrc>(chart_);
        src->read(f);
        add(std::move(src));
    }
}

void TdataSrcs::write(TvxFile& f) const {
    f.writeSmallInt(static_cast<int16_t>(items_.size()));
    for (auto& s : items_) s->write(f);
}

void TdataSrcs::assignFrom(const TdataSrcs& list) {
    items_.clear();
    for (auto& s : list.items_) add(s->clone());
}

int32_t TdataSrcs::add(std::unique_ptr<TdataSrc> src) {
    src->owner = chart_;
    items_.push_back(std::move(src));
    return count() - 1;
}

void TdataSrcs::addSorted(std::unique_ptr<TdataSrc> src) {
    add(std::move(src));
    sortByName();
}

void TdataSrcs::sortByName() {
    std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
        return compareUnicodeChars(a->name, b->name) < 0;
    });
}

void TdataSrcs::deleteAt(int32_t i) {
    if (i >= 0 && i < count()) items_.erase(items_.begin() + i);
}

int32_t TdataSrcs::indexOf(const TdataSrc* src) const {
    for (int32_t i = 0; i < count(); ++i)
        if (items_[size_t(i)].get() == src) return i;
    return -1;
}

}  // namespace trevix
