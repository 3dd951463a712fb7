#include "trevix/charts/vxTickSteps.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>

#include "trevix/charts/vxChartUtil.h"
#include "trevix/charts/vxDataSrc.h"
#include "trevix/foundation/vxDecimalRound.h"
#include "trevix/foundation/vxFile.h"

namespace trevix {

namespace {
constexpr double maxTickValue = 8.988465674311579e307;

// The nearest integer when x lies within 1e-10 of it, else x truncated toward zero.
long double truncRound(long double x) {
    const long double r = std::nearbyint(x);
    return std::fabs(x - r) < 1e-10L ? r : std::trunc(x);
}

long double firstTickAtOrBelow(long double step, long double low) {
    const long double c = step * truncRound(low / step);
    if (low >= c) return c;
    return c - low > step * 1e-7L ? c - step : c;
}

long double powTen(long double e) { return std::pow(10.0L, e); }
}  // namespace

// ---- ranges ------------------------------------------------------------------------------------

void TchRange::read(TvxFile& f) {
    f.readByte(flags);
    flags &= 3;
    min = max = 0.0;
    if (flags & 1) f.readDouble(min);
    if (flags & 2) f.readDouble(max);
}

void TchRange::write(TvxFile& f) const {
    f.writeByte(flags);
    if (flags & 1) f.writeDouble(min);
    if (flags & 2) f.writeDouble(max);
}

void TchRange::assign(const TchElement& src) {
    TchElement::assign(src);
    if (auto* r = dynamic_cast<const TchRange*>(&src)) {
        flags = r->flags;
        min = r->min;
        max = r->max;
    }
}

void TchRange::setBound(int32_t i, double x) {
    (i == 0 ? min : max) = x;
    changed(this);
}

void TchRange::setHasBound(int32_t i, bool flag) {
    const uint8_t bit = uint8_t(1u << i);
    flags = flag ? uint8_t(flags | bit) : uint8_t(flags & ~bit);
    changed(this);
}

void TchRange::clampRange(double& lo, double& hi) const {
    if (hasMin() && lo < min) lo = min;
    if (hasMax() && hi > max) hi = max;
}

// ---- extents -----------------------------------------------------------------------------------

void TchExtent::read(TvxFile& f) {
    uint8_t b = 0;
    f.readByte(b);
    const int32_t n = 2 * dimensionCount();
    flags = b & ((1u << n) - 1);
    double* v = valuesPtr();
    for (int32_t i = 0; i < n; ++i) {
        v[i] = 0.0;
        if (hasBound(i)) f.readDouble(v[i]);
    }
}

void TchExtent::write(TvxFile& f) const {
    f.writeByte(uint8_t(flags));
    const double* v = values();
    for (int32_t i = 0; i < 2 * dimensionCount() && i < 8; ++i)
        if (hasBound(i)) f.writeDouble(v[i]);
}

void TchExtent::assign(const TchElement& src) {
    TchElement::assign(src);
    auto* e = dynamic_cast<const TchExtent*>(&src);
    if (!e || e->dimensionCount() != dimensionCount()) return;
    flags = e->flags;
    std::copy_n(e->values(), 2 * dimensionCount(), valuesPtr());
}

void TchExtent::setHasBound(int32_t i, bool flag) {
    flags = flag ? (flags | (1u << i)) : (flags & ~(1u << i));
    changed(this);
}

double TchExtent::bound(int32_t i) const { return values()[i]; }

void TchExtent::setBound(int32_t i, double x) {
    valuesPtr()[i] = x;
    changed(this);
}

void TchExtent::setBoundFlagged(int32_t i, bool has, double x) {
    valuesPtr()[i] = x;
    setHasBound(i, has);
}

void TchExtent::setXRange(double lo, double hi) {
    setXMin(true, lo);
    setXMax(true, hi);
}

void TchExtent::setYRange(double lo, double hi) {
    setYMin(true, lo);
    setYMax(true, hi);
}

void TchExtent::setZRange(double lo, double hi) {
    setZMin(true, lo);
    setZMax(true, hi);
}

void TchExtent::setSymmetric(double x) {
    setXSymmetric(x);
    setYSymmetric(x);
}

void TchExtent::validatePair(int32_t lo, int32_t hi) {
    if (hasBound(lo) && hasBound(hi) && bound(hi) <= bound(lo)) flags &= ~((1u << lo) | (1u << hi));
}

void TchExtent::validate() {
    const int32_t d = dimensionCount();
    validatePair(0, d);
    validatePair(1, d + 1);
}

void Tch3Extent::validate() {
    TchExtent::validate();
    validatePair(2, 5);
}

void Tch3Extent::setSymmetric(double x) {
    TchExtent::setSymmetric(x);
    setZSymmetric(x);
}

// ---- step configuration ------------------------------------------------------------------------

void TchaxStepCfg::changed() {
    if (owner) owner->changed();
}

void TchaxStepCfg::assign(const TchaxStepCfg& o) {
    TchaxStepPreset::operator=(o);
    targetCount = o.targetCount;
    minStepMode = o.minStepMode;
    minSpacing = o.minSpacing;
    factors = o.factors;
    stepFlags = o.stepFlags;
    snapTolerance = o.snapTolerance;
}

void TchaxStepCfg::read(TvxFile& f) {
    uint8_t flags = 0;
    f.readByte(flags);
    f.readByte(density);
    f.readByte(minStepMode);
    f.readByte(gapPercent);
    extra = 0;
    if (flags & 1) f.readInt32(extra);
}

void TchaxStepCfg::write(TvxFile& f) const {
    f.writeByte(extra != 0 ? 1 : 0);
    f.writeByte(density);
    f.writeByte(minStepMode);
    f.writeByte(gapPercent);
    if (extra != 0) f.writeInt32(extra);
}

TchaxStepPreset TchaxStepCfg::makePreset(uint8_t level, uint8_t scale, int32_t index) {
    TchaxStepPreset p;
    p.level = level;
    p.scale = scale;
    p.density = uint8_t(index);
    p.gapPercent = 30;
    p.extra = 0;
    p.presetIndex = index;
    if (level == 1 && scale == 1) {
        if (index <= 8)
            p.density = uint8_t(20 + 10 * index);
        else if (index == 9) {
            p.density = 100;
            p.gapPercent = 15;
        } else
            p.density = 255;
    }
    return p;
}

bool TchaxStepCfg::applyPreset(const TchaxStepPreset& p, int32_t mode) {
    if (mode == 0) TchaxStepPreset::operator=(p);
    const bool derive = mode != 2;
    if (p.level == 1 || p.level == 2) {
        if (p.scale != 1 && p.scale != 2) return false;
        if (p.level == 2) return p.scale == 1 ? p.density <= 1 : p.density == 0;
        if (p.scale == 1) {
            if (p.density > 100) return false;
            if (derive) {
                stepFlags = uint8_t(4 | (p.density != 0 ? 2 : 0));
                factors = {1.0L, 0.5L, 0.2L};
                targetCount = std::clamp<int32_t>(p.density, 2, 100);
                snapTolerance = 0;
            }
            return true;
        }
        if (p.density > 3) return false;
        if (derive) {
            stepFlags = 4;
            static const std::vector<long double> logFactors[4] = {
                {1.0L}, {1.0L, 0.3L}, {1.0L, 0.5L}, {1.0L, 0.3L, 0.2L}};
            factors = logFactors[p.density];
            targetCount = 30 * int32_t(factors.size());
            snapTolerance = 0;
        }
        return true;
    }
    return true;
}

bool TchaxStepCfg::reapply() {
    const TchaxStepPreset p = *this;
    return applyPreset(p, 1);
}

void TchaxStepCfg::findPresetIndex() {
    for (int32_t i = 0; i <= 255; ++i) {
        const TchaxStepPreset p = makePreset(level, scale, i);
        if (p.density == density && p.gapPercent == gapPercent) {
            presetIndex = i;
            return;
        }
    }
}

int32_t TchaxStepCfg::densityCount() {
    int32_t n = 0;
    while (n < 31 && applyPreset(makePreset(level == 2 ? 2 : 1, scale, n), 2)) ++n;
    return n;
}

// ---- scale context -----------------------------------------------------------------------------

double TchScaleContext::worldPos(double x) const {
    if (!(stepCfg->stepFlags & 1)) x = forward(x);
    return (worldPosFn ? worldPosFn(x) : x) * projection;
}

double TchScaleContext::worldPosOfData(double x) const {
    x = forward(x);
    return (worldPosFn ? worldPosFn(x) : x) * projection;
}

double TchScaleContext::worldSpan() const { return std::fabs(worldPos(high) - worldPos(low)); }

double TchScaleContext::dataSpan() const { return std::fabs(high - low); }

double TchScaleContext::decadeStep(double n) const { return std::pow(10.0, std::floor(std::log10(dataSpan() / n))); }

void TchScaleContext::snapValue(double& v) const {
    const int32_t tol = stepCfg->snapTolerance;
    if (tol == 0 || !std::isfinite(v) || v == 0) return;
    const double e = worldPosOfData(v);
    if (!std::isfinite(e)) return;
    double r = std::pow(10.0, std::floor(std::log10(std::fabs(v)) - std::log10(9223372036854775807.0) + 1));
    while (v != 0 && std::isfinite(r)) {
        const double u = r * std::round(v / r);
        if (!(std::fabs(worldPosOfData(u) - e) < tol)) break;
        v = u;
        r *= 10;
    }
}

int32_t labelExponent(double x) {
    double b = 0.0;
    if (x > 0) {
        if (x > 0.9) {
            const double t = std::trunc(x) + 1;
            if (relativeEqual(1e-12, t, x)) x = t;
        }
        b = std::log10(x);
    }
    if (std::fabs(b) >= 1) return int32_t(std::lround(b));
    return b >= 0 ? 0 : -1;
}

void TchScaleContext::estimateMinSpacing(double h, double theta, bool steep, bool logScale) {
    const double gap = stepCfg->gapPercent * 0.01 * h;
    labelGap = gap;
    labelHeight = h;
    steepAxis = steep;
    labelCharWidth = !steep && theta == 0 ? h / 2 : 0.0;
    double e = h;
    if (!steep) {
        if (theta != 0) {
            e = h / std::cos(M_PI / 2 - theta);
        } else {
            double s = double(niceBetween(low, high));
            bool twoSizes = false;
            if (s == 0) {
                int32_t exponent;
                if (logScale) {
                    const int32_t e1 = labelExponent(std::fabs(low)), e2 = labelExponent(std::fabs(high));
                    twoSizes = e1 != e2;
                    exponent = std::abs(e1) > std::abs(e2) ? e1 : e2;
                } else {
                    exponent = labelExponent(std::max(std::fabs(low), std::fabs(high)));
                }
                s = std::pow(10.0, exponent);
            }
            double n = double(formatChartNumberW(labelFormat, s).size());
            if (twoSizes) {
                n += 1;
            } else {
                const double w = (h / 2) * n + gap;
                const double count = w > 0 ? std::max(worldSpan() / w, 1.0) : 1.0;
                const double p = dataSpan() / count;
                if (p <= 0.5) n = std::pow(0.5, 0.1) + n - std::pow(p, 0.1) + std::log10(count);
            }
            e = (h / 2) * n;
        }
    }
    stepCfg->minSpacing = gap + e;
}

// ---- tick generation ---------------------------------------------------------------------------

namespace {

struct TickRun {
    const TchScaleContext& ctx;
    const TchaxStepCfg& cfg;
    long double first = 0, step = 0;
    // Logarithmic steps.
    long double base = 0;
    int32_t exponent = 0;
    long double decades = 0;
    // Nice-step search.
    double target = 0;
    int32_t minCount = 1, maxCount = 2;
    int32_t bestCount = 0;
    double bestRatio = 0;

    long double nextLogStep(long double x, bool initial) const;
    void majorLinearStep();
    void searchNiceStep();
    void tryStep(long double c);
};

long double nextOf(std::initializer_list<int> digits, long double m) {
    for (int d : digits)
        if (d > m) return d;
    return 10;
}

long double TickRun::nextLogStep(long double x, bool initial) const {
    long double d0 = x - base;
    const long double b = base != 0 ? powTen(exponent - 1 - int64_t(decades) / 10) : 0;
    long double k;
    if (d0 >= b) {
        if (d0 <= 0) d0 = 1e-15L;
        long double g = std::log10(d0);
        if (std::fabs(g - std::nearbyint(g)) < 1e-9L) g = std::nearbyint(g);
        k = std::floor(g);
    } else {
        k = exponent - 1;
    }
    const long double unit = powTen(k);
    if (cfg.level != 1) return decades <= 10 && 9 * unit < 0.95L * (ctx.high - first) ? 10 * unit : unit;
    if (initial) return unit;
    const double o =
        (ctx.worldPosOfData(double(base + 10 * unit)) - ctx.worldPosOfData(double(base + unit))) / cfg.minSpacing;
    long double m = std::nearbyint(d0 / unit);
    if (m == 10) m = 1;
    const int r = cfg.density;
    long double next;
    if (o < 2 || r == 0) {
        long double s = (10 - m) * unit;
        const double inv = o > 0 ? 1 / o : 400;
        const int32_t n = int32_t(std::min(inv, 400.0));
        for (int32_t i = 1; i <= n && s <= maxTickValue; ++i) s += 9 * powTen(i) * unit;
        return s;
    }
    if (r == 1)
        next = nextOf({3}, m);
    else if (o < 3)
        next = m <= 1 ? 3 : (m == 2 ? 5 : 10);
    else if (r == 2)
        next = nextOf({5}, m);
    else if (o < 7)
        next = nextOf({2, 5}, m);
    else if (o < 10)
        next = nextOf({2, 4, 7}, m);
    else if (o < 20)
        next = nextOf({2, 4, 6, 8}, m);
    else
        return unit;
    return (next - m) * unit;
}

void TickRun::tryStep(long double c) {
    if (!(c > 0)) return;
    // A step no nearer the wanted count than the best so far is not walked: the walk could only
    // turn it down.
    const double ratio = double(ctx.dataSpan() / c);
    if (bestCount != 0 && !(std::fabs(ratio - target) < std::fabs(bestRatio - target))) return;
    const long double a = firstTickAtOrBelow(c, ctx.low);
    double p = ctx.worldPos(double(a));
    const long double limit = ctx.high + c * 1e-7L;
    int32_t n = 0;
    for (long double v = a + c; v <= limit; v = a + (n + 1) * c) {
        const double q = ctx.worldPos(double(v));
        ++n;
        if (!ctx.spacingOk(std::fabs(p - q)) || n > maxTickCount) return;
        p = q;
    }
    first = a;
    step = c;
    bestCount = n;
    bestRatio = ratio;
}

void TickRun::searchNiceStep() {
    const long double smallest = std::max<long double>(ctx.minStep, ctx.decadeStep(maxCount));
    const long double d = ctx.decadeStep(minCount);
    long double e = 10 * d;
    int32_t k = 1;
    while (smallest <= e && e > 0) {
        for (long double f : cfg.factors) {
            const long double c = e * f;
            if (c < smallest) break;
            tryStep(c);
        }
        --k;
        e = powTen(k) * d;
    }
    if (bestCount == 0) {
        const double t = std::clamp(target, double(minCount), double(std::max(minCount, maxCount)));
        const long double u = std::max<long double>(1, std::nearbyint(ctx.dataSpan() / d / t));
        step = std::max<long double>(u * d, ctx.minStep);
        first = firstTickAtOrBelow(step, ctx.low);
    }
}

void TickRun::majorLinearStep() {
    const double span = ctx.worldSpan();
    const double rc = std::round(span / cfg.minSpacing);
    maxCount = int32_t(std::clamp(rc, 2.0, 1e9));
    minCount = 1;
    target = (cfg.stepFlags & 2) ? span * cfg.targetCount / (cfg.minSpacing * 100) : cfg.targetCount;
    if (cfg.stepFlags & 4) {
        searchNiceStep();
        return;
    }
    const double n = std::clamp(std::round(target), double(minCount), double(maxCount));
    step = std::max<long double>(ctx.minStep, ctx.dataSpan() / n);
    if (ctx.minStep > 0 && step > ctx.minStep) step = ctx.minStep * truncRound(step / ctx.minStep);
    first = firstTickAtOrBelow(step, ctx.low);
}

// The label format of the ticks: at most 14 digits.
TchLblFormat tickFormat(const TchScaleContext& ctx) {
    TchLblFormat fmt = ctx.labelFormat;
    if (fmt.digits < 0 || fmt.digits > 14) fmt.digits = 14;
    return fmt;
}

// The steps of a short line can leave a single tick within its range (on -1 .. 1 every step above
// 1 gives 0 alone): its two ends are labelled instead, unless their labels would overlap.
void labelEndsWhenSparse(const TchScaleContext& ctx, double low, double high, TchValueTextArray& list) {
    const double slack = (high - low) * 1e-9;
    const auto inside = std::count_if(list.begin(), list.end(), [&](const TchValueText& t) {
        return t.value >= low - slack && t.value <= high + slack;
    });
    const double p = ctx.projection;
    if (inside >= 2 || !(p > 0 && p <= 1) || !(ctx.labelHeight > 0)) return;
    // Where the view cuts a box line, its end is unprojected from the picture: the digits below a
    // thousandth of the range's size are noise. They go inward, so that the labels stay within it.
    const double quantum = std::pow(10.0, std::floor(std::log10(high - low)) - 3);
    const double ends[2] = {std::clamp(std::ceil(low / quantum) * quantum, low, high),
                            std::clamp(std::floor(high / quantum) * quantum, low, high)};
    if (!std::isfinite(ends[0]) || !std::isfinite(ends[1]) || !(ends[0] < ends[1])) return;
    // Both labels stand at the same offset from their ends, so they lie as far apart as the ends
    // do: the distance along the line is projected onto the page's direction that the spacing
    // measures, and the rest of it runs across.
    const double along = std::fabs(ctx.worldPosOfData(ends[1]) - ctx.worldPosOfData(ends[0]));
    const double across = along / p * std::sqrt(std::max(0.0, 1 - p * p));
    const double dx = ctx.steepAxis ? across : along, dy = ctx.steepAxis ? along : across;
    const TchLblFormat fmt = tickFormat(ctx);
    const double chars = double(formatChartNumberW(fmt, ends[0]).size() + formatChartNumberW(fmt, ends[1]).size()) / 2;
    if (!(dx >= ctx.labelHeight / 2 * chars || dy >= ctx.labelHeight)) return;
    list.assign({TchValueText{{}, ends[0], 0.0, 0.0}, TchValueText{{}, ends[1], 0.0, 0.0}});
}

}  // namespace

void collectIntervalTicks(TchaxStepCfg& cfg, TchScaleContext ctx, TchValueTextArray& list) {
    if (!list.empty() || !(ctx.low < ctx.high)) return;
    const double dataLow = ctx.low, dataHigh = ctx.high;
    ctx.stepCfg = &cfg;
    cfg.reapply();
    TickRun run{ctx, cfg};
    const bool logScale = cfg.scale == 2;
    int64_t count = 0;
    if (logScale) {
        run.first = ctx.low;
        if (ctx.low <= 0 || ctx.high < ctx.minStep || ctx.high > maxTickValue) return;
        const long double l = ctx.high - (ctx.high - ctx.low) * 1e-4L;
        run.decades = (std::floor(std::log10(l)) - std::floor(std::log10((long double)ctx.low)) + 1) * 10;
        count = int64_t(std::min<long double>(run.decades, maxTickCount));
        run.base = commonDecimalPrefix(l, ctx.low, run.exponent);
        if (cfg.level == 1 && run.base == 0) {
            run.first = std::max<long double>(run.first, ctx.minStep);
            run.step = run.nextLogStep(run.first, true);
            run.first = run.step * truncRound(run.first / run.step);
        }
    } else {
        if (cfg.stepFlags & 1) {
            ctx.low = ctx.forward(ctx.low);
            ctx.high = ctx.forward(ctx.high);
        }
        if (cfg.level == 2) {
            run.first = ctx.low;
            if (cfg.density == 0)
                run.step = ctx.dataSpan() * 0.5L;
            else
                run.step =
                    differenceWidth(12, ctx.high, run.first) % 2 != 0 ? ctx.dataSpan() / 5.0L : ctx.dataSpan() * 0.25L;
        } else {
            run.majorLinearStep();
        }
        if (!(run.step > 0) || !std::isfinite(double(run.step))) return;
        const long double c = truncRound((ctx.high - run.first) / run.step) + 2;
        count = int64_t(std::min<long double>(c, maxTickCount));
    }
    if (count <= 0) return;

    list.reserve(size_t(count));
    long double cursor = run.first, step = run.step;
    for (int64_t i = 0; i < count; ++i) {
        if (run.first < 0 && std::fabs(cursor) < step * 1e-9L && cursor > run.first) cursor = 0;
        list.push_back({{}, double(cursor), 0.0, 0.0});
        if (cursor > ctx.high) break;
        if (logScale) step = run.nextLogStep(cursor, false);
        if (cursor < 0 && relativeEqual(1e-14, double(std::fabs(cursor)), double(step))) cursor = -step;
        cursor += step;
        if (!std::isfinite(double(cursor))) break;
    }
    if (cfg.stepFlags & 1)
        for (TchValueText& t : list) t.value = ctx.inverse(t.value);
    if (ctx.labelEndsWhenSparse) labelEndsWhenSparse(ctx, dataLow, dataHigh, list);

    const TchLblFormat fmt = tickFormat(ctx);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (TchValueText& t : list) {
        ctx.snapValue(t.value);
        if (fmt.kind != 0) t.text = formatChartNumberW(fmt, t.value);
        t.baseValue = nan;
    }
}

}  // namespace trevix
