#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "chartsTestSupport.h"
#include "trevix/charts/vxAxisTransform.h"
#include "trevix/charts/vxChSymbols.h"
#include "trevix/charts/vxDataSrc.h"
#include "trevix/charts/vxTickSteps.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "expectRaises.h"

using namespace trevix;
using namespace trevix::testing;

namespace {

const double inf = std::numeric_limits<double>::infinity();

std::vector<double> valuesOf(const TchValueTextArray& list) {
    std::vector<double> v;
    for (auto& t : list) v.push_back(t.value);
    return v;
}

// A context over low..high whose page position is the value times `pageScale`.
TchScaleContext contextOver(double low, double high, double pageScale = 1.0) {
    TchScaleContext ctx;
    ctx.low = low;
    ctx.high = high;
    ctx.worldPosFn = [pageScale](double x) { return x * pageScale; };
    return ctx;
}

TEST(AxisTransforms, KindsMapClampAndFit) {
    TchaxTransforms chain;
    chain.setLogBase(10);
    auto* log = chain.item(0);
    EXPECT_EQ(log->forward(0), -inf);
    EXPECT_EQ(log->forward(-3), -inf);
    EXPECT_EQ(log->forwardClamped(0), -6);
    EXPECT_EQ(log->midValue(1, 100), 10);
    EXPECT_EQ(chain.scaleKind(), 4);
    EXPECT_TRUE(chain.isLogScale());

    double lo = -5, hi = 100;
    log->fitRange(false, lo, hi);
    EXPECT_EQ(lo, -6);
    EXPECT_EQ(hi, 2);

    // The whole chain maps the fitted range onto 0..1.
    lo = -5, hi = 100;
    chain.reset();
    chain.fitRange(false, lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 1);
    EXPECT_NEAR(chain.forward(100), 1, 1e-15);
    EXPECT_NEAR(chain.forward(1), 0.75, 1e-15);
    EXPECT_NEAR(chain.inverse(0.75), 1, 1e-12);
    EXPECT_TRUE(std::isnan(chain.forward(std::nan(""))));

    // A disabled logarithm is skipped; the final transform still applies.
    log->enabled = false;
    EXPECT_NEAR(chain.forward(2), 2 * chain.autoScale() + double(chain.autoTransform()->autoOffset), 1e-12);
    log->enabled = true;
    EXPECT_EQ(chain.inverseFinite(1e6), 0);  // 10^(huge) overflows

    // A single value fits with scale 1; a reversed axis puts the largest value at the low target.
    TchaxTransformLinearAuto single(nullptr);
    lo = hi = 4;
    single.fitRange(false, lo, hi);
    EXPECT_EQ(single.forward(5), 1);
    TchaxTransformLinearAuto rev(nullptr);
    rev.sign = -1;
    lo = 2, hi = 10;
    rev.fitRange(false, lo, hi);
    EXPECT_EQ(rev.forward(10), 0);
    EXPECT_EQ(rev.forward(2), 1);
}

TEST(AxisTransforms, ScaleFactorOnChainsEndingLinearOrLogarithm) {
    TchaxTransforms chain;
    chain.setScaleFactor(3);
    ASSERT_EQ(chain.count(), 1);
    EXPECT_EQ(chain.scaleFactor(), 3);
    EXPECT_EQ(chain.scaleKind(), 3);
    chain.setScaleFactor(0);  // changes nothing
    chain.setScaleFactor(inf);
    EXPECT_EQ(chain.scaleFactor(), 3);
    chain.setScaleFactor(1);  // removes the factor
    EXPECT_EQ(chain.count(), 0);
    EXPECT_EQ(chain.scaleKind(), 1);
    chain.setReversed(true);
    EXPECT_EQ(chain.scaleKind(), 2);

    chain.setLogBase(2.718281828459045);
    EXPECT_FALSE(chain.isReversed());
    EXPECT_EQ(chain.scaleKind(), 5);
    chain.setScaleFactor(1);  // a chain ending with a logarithm keeps it
    EXPECT_EQ(chain.count(), 1);
    chain.setScaleFactor(2);
    ASSERT_EQ(chain.count(), 2);
    EXPECT_NE(chain.lastLinearTransform(), nullptr);
    EXPECT_EQ(chain.lastLinearTransform()->owner, &chain);
    EXPECT_NEAR(chain.item(1)->forward(chain.item(0)->forward(std::exp(1.0))), 2, 1e-15);
}

TEST(AxisTransforms, StreamsAndRejectsUnknownIds) {
    auto f = TvxFile::createMemory();
    TchaxTransformLinearAuto plain(nullptr);
    plain.write(*f);
    EXPECT_EQ(bytesOf(*f), std::string("\xF7\xFF\xFF\x7F\x00\x01\x00", 7));

    TchaxTransforms chain;
    chain.setLogBase(2);
    static_cast<TchaxTransformLogarithm*>(chain.item(0))->floorExponent = -3;
    chain.setScaleFactor(5);
    chain.item(1)->enabled = false;
    chain.autoTransform()->targetHigh = 7;
    chain.autoTransform()->sign = -1;
    auto out = TvxFile::createMemory();
    chain.writeTo(*out);
    const std::string bytes = bytesOf(*out);
    EXPECT_EQ(bytes.size(), 2u + 16 + 22 + 24);

    TchaxTransforms back;
    auto in = fileOf(bytes);
    back.readFrom(*in);
    auto again = TvxFile::createMemory();
    back.writeTo(*again);
    EXPECT_EQ(bytesOf(*again), bytes);
    EXPECT_TRUE(back.isReversed());
    EXPECT_FALSE(back.item(1)->enabled);

    TchaxTransforms copy;
    copy.assignFrom(chain);
    auto copied = TvxFile::createMemory();
    copy.writeTo(*copied);
    EXPECT_EQ(bytesOf(*copied), bytes);

    std::string bad = bytes;
    bad[2] = '\x10';  // the first item's class id
    TchaxTransforms broken;
    auto badIn = fileOf(bad);
    expectRaises<TvxException>([&] { broken.readFrom(*badIn); }, "Unknown Class-ID", "no exception");
    // A count the stream cannot hold is refused before anything is read.
    TchaxTransforms huge;
    auto hugeIn = fileOf(std::string("\xFF\x7F\0\0", 4));
    EXPECT_THROW(huge.readFrom(*hugeIn), TvxException);
}

TEST(TickSteps, GeneratedTicks) {
    struct Case {
        const char* name;
        double low, high, pageScale;
        uint8_t stepFlags;
        int32_t targetCount;
        double minStep;
        std::vector<double> expected;
    } cases[] = {
        {"0..10 by 2 keeps one tick beyond", 0, 10, 1, 0, 5, 0, {0, 2, 4, 6, 8, 10, 12}},
        {"-1 by 0.1 lands on exact zero", -1, 1, 100, 0, 20, 0, {}},
        {"integer minimum step", 0, 3, 10000, 0, 100, 1, {0, 1, 2, 3, 4}},
        {"empty range", 5, 5, 1, 0, 5, 0, {}},
    };
    for (const Case& c : cases) {
        TchaxStepCfg cfg(nullptr);
        cfg.stepFlags = c.stepFlags;
        cfg.targetCount = c.targetCount;
        TchScaleContext ctx = contextOver(c.low, c.high, c.pageScale);
        ctx.minStep = c.minStep;
        TchValueTextArray list;
        collectIntervalTicks(cfg, ctx, list);
        if (std::string(c.name).starts_with("-1")) {
            ASSERT_GE(list.size(), 21u) << c.name;
            EXPECT_EQ(list[10].value, 0.0) << c.name;
            EXPECT_EQ(list[9].value, -0.1) << c.name;
            continue;
        }
        EXPECT_EQ(valuesOf(list), c.expected) << c.name;
    }

    // A list that holds values already is left alone.
    TchaxStepCfg cfg(nullptr);
    TchValueTextArray given{{{}, 42, 0, 0}};
    collectIntervalTicks(cfg, contextOver(0, 10), given);
    EXPECT_EQ(valuesOf(given), std::vector<double>{42});
}

TEST(TickSteps, PresetsNiceStepsAndLabels) {
    TchaxStepCfg cfg(nullptr);
    ASSERT_TRUE(cfg.setMajorPreset(1, 5));
    EXPECT_EQ(cfg.density, 70);
    EXPECT_EQ(cfg.gapPercent, 30);
    ASSERT_TRUE(cfg.setMajorPreset(1, 9));
    EXPECT_EQ(cfg.density, 100);
    EXPECT_EQ(cfg.gapPercent, 15);
    EXPECT_FALSE(cfg.checkMajorPreset(1, 10));
    EXPECT_EQ(cfg.densityCount(), 10);
    cfg.scale = 2;
    EXPECT_EQ(cfg.densityCount(), 4);
    EXPECT_FALSE(cfg.checkMajorPreset(3, 0));

    // Linear major preset over 0..100 on 1000 units with labels 50 units apart at least.
    TchaxStepCfg lin(nullptr);
    lin.setMajorPreset(1, 5);
    lin.minSpacing = 50;
    TchScaleContext ctx = contextOver(0, 100, 10);
    ctx.labelFormat = makeLblFormat(6);
    ctx.labelFormat.digits = 40;  // digit counts outside 0..14 label with 14
    TchValueTextArray list;
    collectIntervalTicks(lin, ctx, list);
    ASSERT_GE(list.size(), 3u);
    const double step = list[1].value - list[0].value;
    EXPECT_GE(step * 10, 50);  // never closer than the minimum spacing
    EXPECT_EQ(list[0].value, 0);
    EXPECT_EQ(list[1].text, formatChartNumberW(makeLblFormat(6), step));
    EXPECT_TRUE(std::isnan(list[0].baseValue));

    // A density that asks for far more ticks than fit: the chosen step still keeps the spacing.
    TchaxStepCfg dense(nullptr);
    dense.setMajorPreset(1, 8);
    dense.minSpacing = 300;
    TchValueTextArray crowded;
    collectIntervalTicks(dense, contextOver(0, 100, 10), crowded);
    ASSERT_GE(crowded.size(), 2u);
    EXPECT_GE((crowded[1].value - crowded[0].value) * 10, 300);
}

TEST(TickSteps, LogarithmicTicks) {
    TchaxTransforms chain;
    chain.setLogBase(10);
    auto logCtx = [&](double low, double high) {
        TchScaleContext ctx = contextOver(low, high, 1000);
        ctx.forwardFn = [&chain](double x) { return chain.item(0)->forward(x); };
        return ctx;
    };
    struct Case {
        int32_t density;
        double low, high;
        std::vector<double> expected;
    } cases[] = {
        {0, 1, 1000, {1, 10, 100, 1000, 10000}},
        {1, 1, 100, {1, 3, 10, 30, 100, 300}},
        {0, 0, 1000, {}},   // low at or below zero gets no ticks
        {0, -5, 1000, {}},
    };
    for (const Case& c : cases) {
        TchaxStepCfg cfg(nullptr);
        ASSERT_TRUE(cfg.setMajorPreset(2, c.density));
        cfg.minSpacing = 1;
        TchValueTextArray list;
        collectIntervalTicks(cfg, logCtx(c.low, c.high), list);
        EXPECT_EQ(valuesOf(list), c.expected) << c.density << " " << c.low << ".." << c.high;
    }
}

TEST(ChartRanges, ClampValidateAndStream) {
    TchRange range;
    range.setHasMax(true);
    range.setMax(5);
    double lo = -10, hi = 10;
    range.clampRange(lo, hi);
    EXPECT_EQ(lo, -10);
    EXPECT_EQ(hi, 5);
    auto f = TvxFile::createMemory();
    range.write(*f);
    EXPECT_EQ(bytesOf(*f).size(), 9u);

    Tch2Extent e2;
    e2.setXMin(true, 5);
    e2.setXMax(true, 5);
    e2.setYRange(-1, 3);
    e2.validate();
    EXPECT_FALSE(e2.hasXMin());
    EXPECT_FALSE(e2.hasXMax());
    EXPECT_EQ(e2.yMax(), 3);

    Tch3Extent e3;
    e3.setSymmetric(2);
    e3.setHasBound(1, false);
    auto out = TvxFile::createMemory();
    e3.write(*out);
    const std::string bytes = bytesOf(*out);
    EXPECT_EQ(bytes.size(), 1u + 5 * 8);
    Tch3Extent back;
    back.v[1] = 9;
    auto in = fileOf(bytes);
    back.read(*in);
    EXPECT_EQ(back.flags, e3.flags);
    EXPECT_EQ(back.v[1], 0);  // unflagged bounds read as 0
    EXPECT_EQ(back.zMax(), 2);
    EXPECT_EQ(back.xMin(), -2);
}

}  // namespace

namespace {

TEST(ChartSymbols, ArrowHeadsRangeCodesAndSymbolRecords) {
    TchArrow arrow;
    TcoP b1, b2, back;
    arrow.headPoints({1000, 500}, 0, b1, b2, back);
    EXPECT_NEAR(b1.x, 625, 1e-9);
    EXPECT_NEAR(b2.x, 625, 1e-9);
    EXPECT_NEAR(std::max(b1.y, b2.y), 687.5, 1e-9);
    EXPECT_NEAR(std::min(b1.y, b2.y), 312.5, 1e-9);
    arrow.headPoints({0, 0}, -M_PI / 2, b1, b2, back);  // pointing up: the barbs lie below the tip
    EXPECT_NEAR(b1.y, -375, 1e-9);

    struct Case {
        uint8_t kind;
        uint16_t xLowHidden;
        int32_t code;
    } cases[] = {
        {1, 1, 5 | 0x20000},                           // x whiskers without the low side
        {2, 0, 5 | 0x3000000},                         // y whiskers only
        {4, 0, 5 | 0x30000 | 0x3000000},               // an ellipse wants every side
        {0, 0, 5},                                     // no symbol: the column alone
    };
    for (const Case& c : cases) {
        TplotFuzSym sym;
        sym.column = 5;
        sym.setKind(c.kind);
        sym.xLowHidden = c.xLowHidden;
        EXPECT_EQ(sym.rangeCode(), c.code) << int(c.kind);
    }
    EXPECT_FALSE(rangeCodeHasSides(5));
    EXPECT_TRUE(rangeCodeHasSides(5 | 0x1000000));
    EXPECT_EQ(yRangeCode(5 | 0x2000000), 5 | 0x20000);

    // A point symbol record keeps one half size: reading gives the height the width.
    TplotPntSym pnt;
    pnt.kind = 3;
    pnt.halfWidth = 100;
    pnt.halfHeight = 40;
    auto out = TvxFile::createMemory();
    pnt.write(*out);
    TplotPntSym back2;
    auto in = fileOf(bytesOf(*out));
    back2.read(*in);
    EXPECT_EQ(back2.halfHeight, 100);
    TplotFuzSym none;
    auto noneOut = TvxFile::createMemory();
    none.write(*noneOut);
    EXPECT_EQ(bytesOf(*noneOut), std::string(1, '\0'));
}

}  // namespace
