#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "chartPictureSupport.h"
#include "chartsTestSupport.h"
#include "dibCanvas.h"
#include "svgRenderCheck.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/charts/vxAxisTransform.h"
#include "trevix/charts/vxChAxis.h"
#include "trevix/charts/vxChLegend.h"
#include "trevix/charts/vxChSvgDrawer.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxPlotList.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxWaList.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/charts/vxChartsInit.h"
#include "expectRaises.h"

using namespace trevix;
using namespace trevix::testing;

namespace {

// A plot on the left (y) and bottom (x) axes with a fixed extent.
struct TrangePlot : TbasicDataPlot {
    Tch2Range extent;
    int32_t marginCalls = 0;
    bool growMargins = false;
    TrangePlot(TvxChart* c, Tch2Range e) : TbasicDataPlot(c, -1), extent(e) { init(); }
    bool usesAxes() const override { return true; }
    Tch2Range extent2D() override { return extent; }
    int16_t axisIndex(int32_t role) const override { return role == 0 ? 1 : role == 1 ? 0 : -1; }
    void addSymbolMargins(TcoRect& inset) override {
        ++marginCalls;
        if (growMargins) inset.left += 10.0 * marginCalls;
    }
};

// The chart of the record and picture tests: four axes, one crossing at a value on a logarithmic
// scale, a minor axis with a grid, stripes, titles, an arrow and a shown legend.
void furnish(TvxChart& chart) {
    TchAxis* left = chart.leftAxis();
    TchAxis* bottom = chart.bottomAxis();
    left->title->setCaption(u16("Value"));
    bottom->title->setCaption(u16("Time"));
    bottom->arrow->visible = true;
    bottom->marks().labelAngle = float(M_PI / 4);
    left->gridPen = TpenStyle::createColorWidth(0xFF808080, 20);
    for (int32_t w : {1, 2, 1}) left->stripes->add(std::make_unique<TchStripe>())->weight = w;
    left->stripes->item(0)->fill = TfillStyle::createColor(0xFFFFE0E0);
    left->stripes->item(1)->fill = TfillStyle::createColor(0xFFE0FFE0);
    left->stripes->item(2)->fill = TfillStyle::createColor(0xFFE0E0FF);
    TchMinorAxis* minor = bottom->ensureMinorAxis();
    minor->gridPen->setColor(0xFFC0C0C0);
    auto* top = new TchAxis(&chart);
    top->initPosition(1);
    top->tickStyle = 4;
    top->outerLength = 150;
    top->innerLength = 150;
    auto* right = TchAxis::createAt(&chart, 2, 10.0);
    right->setLog10Scale();
    right->marks().visible = true;
    auto* middle = new TchAxis(&chart);
    middle->initPosition(0);
    middle->crossValue = 50;
    middle->tickStyle = 1;
    middle->marks().visible = false;
    chart.legend->visible = true;
    chart.legend->groupTitles->add(u16("Group"));
    // A byte the chart keeps and copies but does not read.
    bottom->marks().content.extra = 3;
}

TEST(ChartRecord, WrittenReadAndWrittenAgainGivesTheSameBytes) {
    TvxChart chart;
    furnish(chart);
    chart.userRangeSet = true;
    chart.userRange2D = {0, 1, 2, 3};
    chart.fixedRange2D->setXMin(true, -4);
    const std::string bytes = chartBytes(chart);

    TvxChart back;
    auto in = fileOf(bytes);
    back.readChart(*in);
    EXPECT_EQ(in->position(), in->size());
    EXPECT_EQ(chartBytes(back), bytes);
    ASSERT_EQ(back.axes->count(), 5);  // more axes than the default two are made
    EXPECT_TRUE(back.axes->item(3)->isLogScale());
    EXPECT_EQ(back.axes->item(3)->crossMode, 1);
    EXPECT_TRUE(back.legend->visible);
    EXPECT_EQ(back.bottomAxis()->minorAxes->count(), 1);
    EXPECT_EQ(back.leftAxis()->title->caption, u16("Value"));
    EXPECT_EQ(back.fixedRange2D->xMin(), -4);

    TvxChart copy;
    copy.copyChart(chart);
    EXPECT_EQ(chartBytes(copy), bytes);
    EXPECT_EQ(copy.axes->count(), 5);
    EXPECT_EQ(copy.bottomAxis()->minorAxes->count(), 1);
}

TEST(ChartRecord, AxisCountsTickStylesAndDamage) {
    // Fewer axes than the default two: the rest keep their defaults.
    TvxChart one;
    one.axes->deleteAt(1);
    one.leftAxis()->group = 7;
    TvxChart back;
    auto in = fileOf(chartBytes(one));
    back.readChart(*in);
    ASSERT_EQ(back.axes->count(), 2);
    EXPECT_EQ(back.leftAxis()->group, 7);
    EXPECT_EQ(back.axes->item(1)->position(), 3);

    // Tick style 1 stores neither lengths nor colour; reading keeps the defaults.
    TvxChart plain;
    const size_t plainSize = chartBytes(plain).size();
    plain.leftAxis()->tickStyle = 1;
    plain.leftAxis()->tickColor = 0xFF00FF00;
    plain.leftAxis()->outerLength = 5;
    const std::string styled = chartBytes(plain);
    EXPECT_EQ(styled.size(), plainSize - 4);
    TvxChart read;
    auto styledIn = fileOf(styled);
    read.readChart(*styledIn);
    EXPECT_EQ(read.leftAxis()->outerLength, 150);
    EXPECT_EQ(read.leftAxis()->tickColor, 0xFF000000u);

    // A mark set whose source is not an interval source, and an axis count the bytes cannot hold.
    const std::string good = chartBytes(plain);
    std::string badSource = good;
    const size_t at = badSource.find(std::string("\xF6\xFF\xFF\x7F", 4));
    ASSERT_NE(at, std::string::npos);
    badSource[at] = '\xF5';
    TvxChart damaged;
    auto badIn = fileOf(badSource);
    expectRaises<TvxException>([&] { damaged.readChart(*badIn); }, "Unknown Class-ID", "no exception");
    std::string badCount = good;
    // int32 0, int16 source count, byte 1, dimFlags, levelTag, int32 plot count, then the axes.
    badCount[2 + 4 + 1 + 4 + 4 + 4] = '\xFF';
    badCount[2 + 4 + 1 + 4 + 4 + 4 + 1] = '\x7F';
    TvxChart huge;
    auto hugeIn = fileOf(badCount);
    EXPECT_THROW(huge.readChart(*hugeIn), TvxException);
}

TEST(ChartRecord, TheObjectFactoryMakesCharts) {
    installCharts();
    std::unique_ptr<T2obj> obj = createObjectOfClass(classId::chart);
    ASSERT_NE(obj, nullptr);
    EXPECT_NE(dynamic_cast<TvxChart*>(obj.get()), nullptr);
}

TEST(ChartLayout, DataRangesAndUserRanges) {
    {
        TvxChart chart;  // no data
        chart.computeRange2D();
        EXPECT_EQ(chart.range2D, (Tch2Range{-1, -1, 1, 1}));
    }
    {
        TvxChart chart;
        new TrangePlot(&chart, {5, 7, 5, 7});
        chart.computeRange2D();
        EXPECT_EQ(chart.range2D, (Tch2Range{4, 6, 6, 8}));
    }
    {
        TvxChart chart;
        chart.fixedRange2D->setXMin(true, 10);
        chart.computeRange2D();
        EXPECT_EQ(chart.range2D.xmin, 10);
        EXPECT_EQ(chart.range2D.xmax, 12);
    }
    TvxChart chart;
    chart.setUserRange({2, 2, 5, 5});
    EXPECT_TRUE(chart.userRangeSet);
    chart.setUserRange({1e-13, 0, 1 + 1e-14, 1});
    EXPECT_FALSE(chart.userRangeSet);  // the unit range gives way to the data
    EXPECT_EQ(chart.userRange2D.xmin, 0);
    chart.zoomLimits2D->setXMin(true, 1);
    chart.setUserRange({0, 0, 0.5, 3});
    EXPECT_EQ(chart.userRange2D, (Tch2Range{0, 0, 1, 1}));  // below the smallest span: nothing
}

TEST(ChartLayout, AtMostTenRounds) {
    TvxChart chart;
    auto* plot = new TrangePlot(&chart, {0, 0, 10, 10});
    plot->growMargins = true;  // the range moves at every round
    TdibCanvas canvas(100, 100, 0xFFFFFFFF, 60);
    TchCanvasDrawer drawer(canvas.dib);
    chart.prepareRanges();
    chart.plotRect = {0, 6000, 6000, 0, true};
    chart.layoutAxes2D(drawer);
    EXPECT_EQ(plot->marginCalls, 10);
}

TEST(ChartLayout, EqualScaleRoundingOf3DAxes) {
    TvxChart chart;
    chart.ensureAxes3D();
    chart.equalScale3D = true;
    chart.range3D = {{0, 0, 0, 1, 1, 100}};
    chart.equalize3D();
    EXPECT_TRUE(chart.scale3DChanged);
    EXPECT_DOUBLE_EQ(chart.axis3DAt(2, 0)->scaleFactor(), 0.01);
    EXPECT_EQ(chart.axis3DAt(0, 0)->scaleFactor(), 1);

    TvxChart even;
    even.ensureAxes3D();
    even.equalScale3D = true;
    even.axis3DAt(0, 0)->setScaleFactor(1.005);
    even.axis3DAt(2, 0)->setScaleFactor(0.998);
    even.range3D = {{0, 0, 0, 1, 1, 1}};
    even.equalize3D();
    for (uint8_t k = 0; k < 3; ++k) EXPECT_EQ(even.axis3DAt(k, 0)->scaleFactor(), 1) << int(k);
}

TEST(ChartAxes, CrossingsSidesGroupsAndOffsets) {
    TvxChart chart;
    TchAxis* left = chart.leftAxis();
    const TcoRect rect{100, 500, 301, 0, true};
    left->crossValue = 50;
    EXPECT_EQ(left->crossPosition(rect), 201);  // the rounded middle
    left->crossValue = 0;
    EXPECT_EQ(left->crossPosition(rect), 100);

    // A bottom axis crossing the left axis at its lower end keeps its labels outside.
    TchAxis* bottom = chart.bottomAxis();
    bottom->crossMode = 1;
    bottom->crossValue = 0;
    EXPECT_EQ(bottom->labelSide(0, 10), -1);  // below the plot already
    bottom->crossValue = 10;
    EXPECT_EQ(bottom->labelSide(0, 10), 1);  // at the upper end the labels go above
    EXPECT_EQ(bottom->labelSide(-5, 20), -1);
    EXPECT_EQ(bottom->labelSide(std::nan(""), 10), -1);

    // Cross mode 1 at a value a logarithmic axis cannot take hides the axis.
    bottom->crossMode = 0;
    TchAxis* v = TchAxis::createAt(&chart, 0, 0.0);
    bottom->setLog10Scale();
    v->crossPosition(rect);
    EXPECT_FALSE(v->visible);
    EXPECT_TRUE(bottom->firstMinorAxis() == nullptr);
    TchMinorAxis* minor = bottom->ensureMinorAxis();
    EXPECT_EQ(minor->position(), 3);
    EXPECT_TRUE(minor->isLogScale());

    // Two left axes of group 0 form two groups, of group 3 one.
    TvxChart grouped;
    auto* second = new TchAxis(&grouped);
    second->initPosition(0);
    grouped.axes->buildGroups();
    EXPECT_EQ(grouped.axes->groups().size(), 3u);
    grouped.leftAxis()->group = 3;
    second->group = 3;
    grouped.axes->buildGroups();
    EXPECT_EQ(grouped.axes->groups().size(), 2u);

    // An offset is drawn diagonally, limited by the chart's offset limit.
    TdibCanvas canvas(10, 10);
    TchCanvasDrawer drawer(canvas.dib);
    left->offset = 20;
    left->makeDrawHelper(drawer, chart, 10, rect);
    EXPECT_EQ(left->drawHelper()->offset.x, -10);
    EXPECT_EQ(left->drawHelper()->offset.y, -10);
}

TEST(ChartLegend, TracksOrderGroupTitlesAndCutting) {
    TdibCanvas canvas(100, 100);
    TchCanvasDrawer drawer(canvas.dib);
    TchLegend legend;
    legend.trackCount = 2;
    legend.symbolWidth = 300;
    auto fiveItems = [&](TchLegendLayout& info) {
        info.drawer = &drawer;
        for (int i = 0; i < 5; ++i) {
            info.items.push_back(std::make_unique<TchLegendItem>(u16("item"), 0));
            info.items.back()->font = legend.itemFont.get();
        }
    };
    for (uint8_t order : {0, 1}) {
        legend.itemOrder = order;
        TchLegendLayout info;
        fiveItems(info);
        TcoRect plot{0, 100000, 100000, 0, true};
        legend.layout(info, plot);
        EXPECT_EQ(info.columnCount, order == 0 ? 2 : 3);
        EXPECT_EQ(info.rowCount, order == 0 ? 3 : 2);
        EXPECT_LT(plot.right, 100000);  // outside at the right: the plot rectangle gives way
    }

    TchLegendItems items;
    for (int32_t order : {5, -1, 2, -1}) {
        items.push_back(std::make_unique<TchLegendItem>(u16(std::to_string(order).c_str()), 0));
        items.back()->order = order;
    }
    legend.prepareItems(items);
    EXPECT_EQ(items[0]->text, u16("2"));
    EXPECT_EQ(items[1]->text, u16("5"));
    EXPECT_EQ(items[2]->order, INT32_MAX - 1);  // the unordered keep their order
    EXPECT_EQ(items[3]->order, INT32_MAX);

    legend.groupTitles->add(u16("First"));
    legend.groupTitles->add(u16("Second"));
    TchLegendItems grouped;
    for (int32_t g : {0, 0, 1, 5}) {
        grouped.push_back(std::make_unique<TchLegendItem>(u16("x"), 0));
        grouped.back()->groupIndex = g;
    }
    legend.insertGroupTitles(grouped);
    ASSERT_EQ(grouped.size(), 6u);
    EXPECT_FALSE(grouped[0]->hasSymbol());
    EXPECT_EQ(grouped[0]->text, u16("First"));
    EXPECT_FALSE(grouped[3]->hasSymbol());
    EXPECT_EQ(grouped[3]->text, u16("Second"));

    // A plot rectangle narrower than the legend cuts it; items that no longer fit are not drawn.
    struct Tcount : TchCanvasDrawer {
        using TchCanvasDrawer::TchCanvasDrawer;
        int32_t texts = 0;
        void textOut(const TUnicodeCharArray& t, double x, double y) override {
            ++texts;
            TchCanvasDrawer::textOut(t, x, y);
        }
    } counting(canvas.dib);
    legend.itemOrder = 1;
    TchLegendLayout info;
    fiveItems(info);
    info.drawer = &counting;
    TcoRect narrow{0, 100000, 0, 0, true};
    narrow.right = 2 * legend.marginX + 2 * legend.spacing + legend.measureItems(drawer, info.items).x +
                   legend.symbolWidth / 2;
    legend.layout(info, narrow);
    legend.draw(info);
    EXPECT_EQ(counting.texts, 2);  // one column of the three fits, in two rows
}

TEST(ChartPictures, EmptyChartWithFourAxesOnTheCanvasAndInSvg) {
    checkChartPictures(
        "chartEmptyFourAxes",
        [](TvxChart& chart) {
            furnish(chart);
            chart.margins->margins = {600, 600, 600, 600, true};
        },
        [](TvxChart& chart) {
            // The stripes cycle A, B, B, C between the left axis's grid lines.
            EXPECT_EQ(chart.leftAxis()->stripes->stripeFor(0), chart.leftAxis()->stripes->item(0));
            EXPECT_EQ(chart.leftAxis()->stripes->stripeFor(2), chart.leftAxis()->stripes->item(1));
            EXPECT_EQ(chart.leftAxis()->stripes->stripeFor(3), chart.leftAxis()->stripes->item(2));
            EXPECT_GE(chart.leftAxis()->ticks.size(), 3u);
        });
}

}  // namespace
