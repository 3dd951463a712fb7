#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chartsTestSupport.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxDataSrc.h"
#include "trevix/charts/vxPlotList.h"
#include "trevix/charts/vxSubPlot.h"
#include "trevix/dialogs/vxMainPops.h"
#include "trevix/uikit/vxPopModel.h"
#include "trevix/foundation/vxCdObjs.h"
#include "trevix/foundation/vxExceptions.h"

using namespace trevix;
using namespace trevix::testing;

namespace {

// Plot kinds of the test: one 2D and one 3D class under ids of the plot space.
class T2Dtest : public TbasicDataPlot {
public:
    static constexpr int32_t id = 0x7FFFFFF8;
    T2Dtest(TvxChart* c, int32_t i) : TbasicDataPlot(c, i) { init(); }
    int32_t classid() const override { return id; }
    TbasicDataPlot* clone(TvxChart* c) const override {
        auto* p = new T2Dtest(c, -1);
        p->assign(*this);
        return p;
    }
};

class T3Dtest : public TbasicDataPlot {
public:
    static constexpr int32_t id = 0x7FFFFFEF;
    T3Dtest(TvxChart* c, int32_t i) : TbasicDataPlot(c, i) { init(); }
    int32_t classid() const override { return id; }
    int32_t dimensionCount() const override { return 3; }
};

class PlotList : public ::testing::Test {
protected:
    void SetUp() override {
        registerPlotClass(T2Dtest::id, [](TvxChart* c, int32_t i) { return new T2Dtest(c, i); });
        registerPlotClass(T3Dtest::id, [](TvxChart* c, int32_t i) { return new T3Dtest(c, i); });
    }
};

TEST_F(PlotList, DimensionFlagsFollowThePlotKinds) {
    TvxChart chart;
    EXPECT_EQ(chart.computeDimFlags(), 0u);
    auto* p3 = new T3Dtest(&chart, -1);
    EXPECT_EQ(chart.computeDimFlags(), 3u);
    EXPECT_TRUE(p3->equalScaleFlag());  // 3D plots scale equally
    new T2Dtest(&chart, 0);
    EXPECT_EQ(chart.computeDimFlags(), 2u);
    EXPECT_EQ(chart.plots->item(0)->classid(), T2Dtest::id);  // inserted at its index
    EXPECT_TRUE(chart.is3D());
}

TEST_F(PlotList, ListsRoundTripInStreamOrder) {
    TvxChart chart;
    auto* a = new T3Dtest(&chart, -1);
    a->visible = false;
    auto* b = new T2Dtest(&chart, -1);
    b->settingA = 7;
    const std::string bytes = plotsBytes(*chart.plots);
    // count, then the 3D record without setting bytes (10 bytes) and the 2D one with them (12).
    EXPECT_EQ(bytes.size(), 4u + 10u + 12u);

    TvxChart other;
    other.plots->read(*fileOf(bytes));
    ASSERT_EQ(other.plots->count(), 2);
    EXPECT_EQ(other.plots->item(0)->classid(), T3Dtest::id);
    EXPECT_FALSE(other.plots->item(0)->visible);
    EXPECT_EQ(other.plots->item(1)->settingA, 7);
    EXPECT_EQ(other.plots->item(1)->chart, &other);
    EXPECT_EQ(plotsBytes(*other.plots), bytes);

    std::string unknown = bytes;
    unknown[4] = '\x01';  // class id 0x7FFFFF01 lies outside the plot space
    TvxChart bad;
    EXPECT_THROW(bad.plots->read(*fileOf(unknown)), TvxException);
    EXPECT_THROW(bad.plots->read(*fileOf(std::string("\xFF\xFF\xFF\x7F", 4))), TvxException);
}

TEST_F(PlotList, KindChangeCarriesSettingsOnlyFromATemplate) {
    TvxChart chart;
    auto* old = new T2Dtest(&chart, -1);
    old->settingB = 3;
    auto* fresh = new T2Dtest(&chart, -1);
    TdiffPlotCfg cfg;
    fresh->applyCfg(cfg);
    EXPECT_EQ(fresh->settingB, 0);
    cfg.templatePlot = old;
    fresh->applyCfg(cfg);
    EXPECT_EQ(fresh->settingB, 3);
}

TEST(ChartSources, NamesAndPurging) {
    TvxChart chart;
    EXPECT_EQ(chart.addListSource()->name, (TUnicodeCharArray{u'L', u'i', u's', u't', u' ', u'0'}));
    TdataSrc* l1 = chart.addListSource();
    l1->name = {u'L', u'i', u's', u't', u' ', u'2'};
    TUnicodeCharArray referenced{u'L', u'i', u's', u't', u' ', u'1'};
    chartUi().plotSourceName = [&](const TbasicDataPlot&) { return &referenced; };
    registerPlotClass(T2Dtest::id, [](TvxChart* c, int32_t i) { return new T2Dtest(c, i); });
    new T2Dtest(&chart, -1);
    EXPECT_EQ(chart.uniqueListName(), (TUnicodeCharArray{u'L', u'i', u's', u't', u' ', u'3'}));
    // Sources that no plot uses and that hold plain values go.
    chart.purgeSources();
    EXPECT_EQ(chart.dataSrcs->count(), 0);
    // A source of the referenced name is made on demand and then stays.
    TdataSrc* s = chart.sourceByName(referenced);
    EXPECT_EQ(chart.sourceByName(referenced), s);
    chart.purgeSources();
    EXPECT_EQ(chart.dataSrcs->count(), 1);
    chartUi().plotSourceName = nullptr;
}

TEST_F(PlotList, ThePlotsDialogOpensOnlyForAChartWithPlots) {
    TvxChart chart;
    int shown = 0;
    chartUi().plotsDialog = [&](TvxChart& c) {
        EXPECT_EQ(&c, &chart);
        ++shown;
    };
    chart.editPlots();
    EXPECT_EQ(shown, 0);
    new T2Dtest(&chart, -1);
    chart.editPlots();
    EXPECT_EQ(shown, 1);
    chartUi().plotsDialog = nullptr;
    // The chart's popup offers the dialog under "1" after the clipboard entries; its panel's
    // "Visual Properties" leave that key to it, so that no key stands for two entries.
    TvxPopModel menu;
    buildPanelMenu(menu, chart, 0);
    ASSERT_NE(menu.menu(), nullptr);
    std::map<std::string, std::vector<std::string>> byKey;
    const TvxMenuItem* plots = nullptr;
    const TvxMenuItem* panelProps = nullptr;
    for (int32_t i = 0; i < menu.menu()->count(); ++i) {
        const TvxMenuItem* it = menu.menu()->item(i);
        if (!it->shortcutText.empty()) byKey[it->shortcutText].push_back(it->caption);
        if (it->tag == TvxChart::cmdPlots) plots = it;
        if (it->caption == "Panel / Visual Properties") panelProps = it;
    }
    ASSERT_NE(plots, nullptr);
    EXPECT_EQ(plots->caption, "Plots");
    EXPECT_EQ(plots->shortcutText, "1");
    for (const auto& [key, captions] : byKey) EXPECT_EQ(captions.size(), 1u) << key << ": " << captions.front();
    ASSERT_NE(panelProps, nullptr);
    EXPECT_EQ(panelProps->shortcutText, "");
    EXPECT_EQ(chart.typeCaption(), "Chart");
    EXPECT_EQ(chart.u_classid(), 0x7FFFFFE8);
}

TEST(ChartSources, TransformAndChangesDuringDestruction) {
    TvxChart chart;
    chart.scale = {2, 4};
    chart.offset = {10, 20};
    EXPECT_EQ(chart.xToWorld(3), 16);
    EXPECT_EQ(chart.yFromWorld(28), 2);
    EXPECT_EQ(chart.dxFromWorld(4), 2);
    const TcoRect r = chart.rectToWorld({0, 0, 1, 1});
    EXPECT_EQ(r.top, 24);
    EXPECT_EQ(r.bottom, 20);
    chart.range2D = {0, 0, 1, 1};
    EXPECT_TRUE(chart.pointInRange({1 + 1e-14, 0.5}));
    EXPECT_FALSE(chart.pointInRange({0.5, std::nan("")}));
    chart.userRangeSet = true;
    chart.changed(nullptr, true);  // an extent changed: the user range gives way
    EXPECT_FALSE(chart.userRangeSet);
    chart.userRangeSet = true;
    ++chart.noNotify;
    chart.changed(nullptr, true);
    EXPECT_TRUE(chart.userRangeSet);
}

TEST(SubPlots, OverridesComeAndGoWithTheirValues) {
    TsubPlots list;
    TsubPlot* sp = list.addNew();
    EXPECT_EQ(sp->index(), 0);
    sp->setFaceOffset(5, 0);
    EXPECT_EQ(sp->overrides->count(), 0);
    sp->setFaceOffset(5, 1);
    EXPECT_EQ(sp->faceOffset(5), 1);
    sp->setFaceOffset(5, 0);
    EXPECT_EQ(sp->overrides->count(), 0);
    sp->setBackFillColor(0xFF112233);
    EXPECT_EQ(sp->backFillColor(), 0xFF112233u);
    sp->setBackFillColor(0);
    EXPECT_EQ(sp->backFillColor(), 0u);
    EXPECT_EQ(sp->overrides->count(), 0);
    sp->setFillColorsVary(true);
    EXPECT_TRUE(sp->fillColorsVary());
    sp->setGridDelta0(1, 1e-9f);
    EXPECT_EQ(sp->gridDelta0().delta, 0.0f);  // the class default
    sp->setGridDelta1(1, 2.5f);
    sp->setFaceOffset(1, 2);
    sp->setFaceOffset(9, 3);
    sp->trimFaceOffsets(4);
    EXPECT_EQ(sp->faceOffset(9), 0);
    EXPECT_EQ(sp->faceOffset(1), 2);

    TsubPlots copy;
    copy.assignFrom(list);
    TsubPlot* c = copy.item(0);
    EXPECT_EQ(c->owner, &copy);
    EXPECT_TRUE(c->fillColorsVary());
    EXPECT_EQ(c->gridDelta1().mode, 1);
    EXPECT_EQ(c->faceOffset(1), 2);
}

TEST(SubPlots, AListsEndClearsItsPlotsReference) {
    auto list = std::make_unique<TsubPlots>();
    TsubPlots* ref = list.get();
    TvxListener l(reinterpret_cast<void**>(&ref));
    list->broadcaster()->addListener(&l);
    list.reset();
    EXPECT_EQ(ref, nullptr);
}

TEST(Overrides, ListsStreamCloneAndHonourTheFormatVersion) {
    TspOverrides list;
    auto* offsets = static_cast<TspoVFaceOffsets*>(list.findOrAdd(TspoVFaceOffsets::id));
    offsets->list = {{3, 1}};
    static_cast<TspoColor*>(list.findOrAdd(TspoBackPenColor::id))->color = 0x7F00FF00;
    auto* grid = static_cast<TspoPenGridDelta*>(list.findOrAdd(TspoPenGridDelta1::id));
    grid->mode = 2;
    grid->value = 9;
    auto out = TvxFile::createMemory();
    list.writeTo(*out);
    const std::string bytes = bytesOf(*out);
    TspOverrides back;
    back.readFrom(*fileOf(bytes));
    ASSERT_EQ(back.count(), 3);
    EXPECT_EQ(static_cast<TspoVFaceOffsets*>(back.find(TspoVFaceOffsets::id))->list.size(), 1u);
    auto again = TvxFile::createMemory();
    back.writeTo(*again);
    EXPECT_EQ(bytesOf(*again), bytes);

    TspOverrides clones;
    clones.assignFrom(list);
    auto* g = static_cast<TspoPenGridDelta*>(clones.find(TspoPenGridDelta1::id));
    EXPECT_EQ(g->mode, 2);
    EXPECT_EQ(g->value, 0);  // the 16-bit base value is not copied

    // Before format version 80 a grid delta has no mode byte.
    std::string old;
    old += '\x01';
    old += std::string("\xF3\xFF\xFF\x7F", 4);
    old += std::string(2, '\0') + std::string("\x00\x01\x00\x00", 4);
    const float delta = 6.5f;
    old += std::string(reinterpret_cast<const char*>(&delta), 4);
    TspOverrides older;
    older.readFrom(*fileOf(old, 79));
    auto* od = static_cast<TspoPenGridDelta*>(older.find(TspoPenGridDelta0::id));
    ASSERT_NE(od, nullptr);
    EXPECT_EQ(od->mode, 0);
    EXPECT_EQ(od->delta, 6.5f);

    // A face-offset override whose scope is not 2 streams no list.
    TspoVFaceOffsets plain;
    plain.scope = 0;
    plain.list = {{1, 1}};
    auto one = TvxFile::createMemory();
    plain.writeTo(*one);
    EXPECT_EQ(bytesOf(*one).size(), 4u + 2u + 4u);

    std::string unknownId = "\x01" + std::string("\x00\x00\x00\x10", 4);
    TspGrpProps group;
    EXPECT_THROW(group.readFrom(*fileOf(unknownId)), TvxException);

    // The default edge lighting of bars: edge flags 3, half a millimetre, light from the right and
    // below; it streams back to itself.
    const std::unique_ptr<TspGrpEdgeLighting> edge = TspGrpEdgeLighting::createDefault();
    EXPECT_EQ(edge->lighting->flags, 3);
    EXPECT_EQ(edge->lighting->bandWidth, 75);
    EXPECT_EQ(edge->lighting->lightingType(), 1);
    auto edgeOut = TvxFile::createMemory();
    edge->writeTo(*edgeOut);
    const std::string edgeBytes = bytesOf(*edgeOut);
    TspGrpEdgeLighting edgeBack;
    auto edgeIn = fileOf(edgeBytes.substr(4));
    edgeBack.readFrom(*edgeIn);
    auto edgeAgain = TvxFile::createMemory();
    edgeBack.writeTo(*edgeAgain);
    EXPECT_EQ(bytesOf(*edgeAgain), edgeBytes);
}

}  // namespace
