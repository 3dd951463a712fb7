#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chartsTestSupport.h"
#include "trevix/charts/vxDataSrc.h"
#include "trevix/foundation/vxCdObjs.h"
#include "trevix/foundation/vxExceptions.h"
#include "expectRaises.h"

using namespace trevix;
using namespace trevix::testing;

namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();

std::unique_ptr<TListDataSrc> listOf(std::initializer_list<std::pair<double, double>> points) {
    auto src = std::make_unique<TListDataSrc>(nullptr);
    for (auto [x, y] : points) src->addPoint(0, x, y);
    return src;
}

struct Tpoint {
    double x, y;
};

std::vector<Tpoint> pointsOf(TdataSrc& s, int32_t col = 0) {
    std::vector<Tpoint> r;
    for (int32_t row = 0; row < s.rowCount(); ++row) r.push_back({s.xValue(row), s.value(row, col)});
    return r;
}

TEST(DataSources, ExtentsTotalsAndStackedSums) {
    auto empty = std::make_unique<TListDataSrc>(nullptr);
    EXPECT_EQ(empty->columnExtent(0), zeroExtent());
    EXPECT_EQ(empty->columnTotal(0), 0);

    auto src = listOf({{1, 4}, {2, nan}, {3, -2}});
    EXPECT_EQ(src->columnTotal(0), 2);  // NaN counts as 0
    EXPECT_EQ(src->columnExtent(0), (Tch2Range{1, -2, 3, 4}));  // and is skipped by extents
    src->setColumnCount(2);
    src->setCell(0, 1, 10);
    src->setCell(1, 1, 5);
    src->setCell(2, 1, nan);
    src->changed();
    EXPECT_EQ(src->stackedValue(1, 1), 5);
    EXPECT_EQ(src->valueExtent(false), (Tch2Range{1, -2, 3, 10}));
    EXPECT_EQ(src->valueExtent(true), (Tch2Range{1, -2, 3, 14}));
}

TEST(DataSources, CachedExtentsFollowSinglePointWrites) {
    auto src = listOf({{1, 10}, {2, 20}, {5, 30}});
    EXPECT_EQ(src->columnExtent(0), (Tch2Range{1, 10, 5, 30}));
    // Moving the point that holds xmax recomputes it from all rows.
    src->setXValue(2, 3);
    EXPECT_EQ(src->columnExtent(0), (Tch2Range{1, 10, 3, 30}));
    // A NaN x set beyond the extent widens it at once.
    src->setXValue(0, nan);
    src->setXValue(0, 9);
    EXPECT_EQ(src->columnExtent(0).xmax, 9);
    src->setYValue(2, 5);
    EXPECT_EQ(src->columnExtent(0), (Tch2Range{2, 5, 9, 20}));
    EXPECT_EQ(src->columnTotal(0), 35);
    src->clearData();
    EXPECT_EQ(src->columnExtent(0), emptyExtent());  // the cache slot it had
    EXPECT_EQ(src->rowCount(), 0);
}

TEST(DataSources, FiltersReverseAndScaleToPercent) {
    auto list = listOf({{1, 10}, {2, 20}, {3, 30}});
    TfilterDataSrc reversed(nullptr);
    reversed.setViewedSource(list.get());
    reversed.setRowOrder(true);
    const auto r = pointsOf(reversed);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].x, 1);
    EXPECT_EQ(r[0].y, 30);
    EXPECT_EQ(r[1].y, 20);
    EXPECT_EQ(r[2].y, 10);
    EXPECT_TRUE(reversed.isDerived());

    auto rows = std::make_unique<TListDataSrc>(nullptr);
    rows->setColumnCount(3);
    const double cells[2][3] = {{2, 3, 5}, {0, 0, 0}};
    for (int32_t row = 0; row < 2; ++row) {
        rows->addPoint(0, row, cells[row][0]);
        for (int32_t c = 1; c < 3; ++c) rows->setCell(row, c, cells[row][c]);
    }
    rows->changed();
    TfilterDataSrc percent(nullptr);
    percent.setViewedSource(rows.get());
    percent.setPercent(true);
    ASSERT_EQ(percent.columnCount(), 3);
    EXPECT_DOUBLE_EQ(percent.value(0, 0), 20);
    EXPECT_DOUBLE_EQ(percent.value(0, 1), 30);
    EXPECT_DOUBLE_EQ(percent.value(0, 2), 50);
    EXPECT_EQ(percent.value(1, 0), 0);  // a zero total stays
    EXPECT_EQ(percent.value(1, 2), 0);
    EXPECT_DOUBLE_EQ(percent.value(0, 7), 50);  // past the end: the last column
}

TEST(DataSources, FilterColumnListsAndIdentity) {
    auto list = std::make_unique<TListDataSrc>(nullptr);
    list->setColumnCount(2);
    list->addPoint(0, 1, 10);
    list->setCell(0, 1, 11);
    list->changed();
    TfilterDataSrc f(nullptr);
    f.setViewedSource(list.get());
    EXPECT_TRUE(f.isIdentityMapping());
    EXPECT_FALSE(f.isDerived());
    auto cols = std::make_unique<TsrcColinfos>();
    cols->items = {{1, true}, {0, false}};
    f.setColumnList(std::move(cols));
    EXPECT_TRUE(f.isDerived());
    EXPECT_EQ(f.columnCount(), 1);
    EXPECT_EQ(f.value(0, 0), 11);
    EXPECT_EQ(f.sourceColumn(1), 0);
    // A change of the viewed source reaches the filter; freeing it clears the filter's reference.
    list->setYValue(0, 12);
    list.reset();
    EXPECT_EQ(f.rowCount(), 0);
}

TEST(DataSources, ErrorIntervalsHonourTheSelectorBits) {
    auto src = listOf({{4, 10}});
    Tgdm* g = src->gdm();
    const TsrcValFuzType dx = makeFuzType(0, 0, 0, 1);  // symmetric deviation of column 0
    g->setNumberAt(0, {gdkFuzX, dx, 0}, 0.5);
    src->changed();
    double lo, hi;
    src->xInterval(0, 0, lo, hi, 0);
    EXPECT_EQ(lo, 3.5);
    EXPECT_EQ(hi, 4.5);
    src->xInterval(0, 0, lo, hi, 0x10000);
    EXPECT_EQ(lo, 4);  // bit 16: no lower deviation
    EXPECT_EQ(hi, 4.5);
    EXPECT_EQ(src->columnErrorExtent(0, 0), (Tch2Range{3.5, 10, 4.5, 10}));
}

TEST(DataSources, LabelsAndVisibleRows) {
    auto src = listOf({{1, 1}, {2, 3}});
    EXPECT_EQ(src->pointLabel(1, 0, makeLblFormat(7)), (TUnicodeCharArray{u'7', u'5', u'%'}));
    EXPECT_EQ(src->pointLabel(1, 0, makeLblFormat(9)), (TUnicodeCharArray{u'2', u':', u' ', u'3'}));
    int32_t first, last;
    src->visibleRows(5, 2, first, last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 1);
    src->visibleRows(10, 20, first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, -1);
}

// Labels at the data: the rows in the range at the minimum spacing on the page (here 100 units a
// value, 50 apart), with the nearest row beyond each end; unsorted rows are sorted and thinned again.
TEST(DataSources, ValueLabelsAtTheData) {
    struct Case {
        const char* name;
        std::vector<double> xs;
        double low, high;
        std::vector<double> expected;
    } cases[] = {
        {"nearest beyond both ends", {0, 1, 2, 3, 4, 5}, 1.5, 3.5, {1, 2, 3, 4}},
        {"too close on the page", {1, 1.2, 1.4, 2, 3}, 0, 10, {1, 2, 3}},
        {"NaN rows take no label", {1, nan, 2}, 0, 10, {1, 2}},
        {"unsorted rows sorted and thinned again", {3, 1, 2, 1.1}, 0, 10, {1, 2, 3}},
        {"all beyond the range", {-2, -1, 11, 12}, 0, 10, {-1, 11}},
    };
    for (const Case& c : cases) {
        auto src = std::make_unique<TListDataSrc>(nullptr);
        for (double x : c.xs) src->addPoint(0, x, x * 10);
        TchaxStepCfg cfg(nullptr);
        cfg.minSpacing = 50;
        TchScaleContext ctx;
        ctx.low = c.low;
        ctx.high = c.high;
        ctx.worldPosFn = [](double x) { return x * 100; };
        ctx.stepCfg = &cfg;
        ctx.labelFormat = makeLblFormat(5);
        ctx.plotBaseValue = 7;
        TchValueTextArray list{{{u'k'}, -100, 0, 0}};  // what an earlier plot put there stays
        src->collectValueTexts(ctx, list);
        std::vector<double> values;
        for (size_t i = 1; i < list.size(); ++i) values.push_back(list[i].value);
        EXPECT_EQ(values, c.expected) << c.name;
        EXPECT_EQ(list[0].value, -100) << c.name;
        for (size_t i = 1; i < list.size(); ++i) {
            EXPECT_EQ(list[i].other, list[i].value * 10) << c.name;
            EXPECT_EQ(list[i].baseValue, 7) << c.name;
        }
    }

    // On a value axis the values of the first column, with the x as the other coordinate; texts
    // of the x column label their rows.
    auto named = std::make_unique<TListDataSrc>(nullptr);
    named->addLabeledPoint({u'J', u'a', u'n'}, 4, 0);
    named->addLabeledPoint({u'F', u'e', u'b'}, 2, 0);
    ASSERT_EQ(named->xFormatKind(), 1);
    TchaxStepCfg cfg(nullptr);
    TchScaleContext ctx;
    ctx.low = 0;
    ctx.high = 10;
    ctx.stepCfg = &cfg;
    ctx.labelFormat = makeLblFormat(5);
    TchValueTextArray byRow;
    named->collectValueTexts(ctx, byRow);
    ASSERT_EQ(byRow.size(), 2u);
    EXPECT_EQ(byRow[0].text, (TUnicodeCharArray{u'J', u'a', u'n'}));
    EXPECT_EQ(byRow[1].value, 2);
    ctx.labelFormat = makeLblFormat(6);
    TchValueTextArray byValue;
    named->collectValueTexts(ctx, byValue);
    ASSERT_EQ(byValue.size(), 2u);
    EXPECT_EQ(byValue[0].value, 2) << "sorted by value";
    EXPECT_EQ(byValue[0].other, 2);
    EXPECT_EQ(byValue[0].text, TUnicodeCharArray{u'2'});
}

// Texts of the rows along the axis keep apart by their own widths (30 units a character here),
// where the spacing of numbers (50 units) would let them run into each other.
TEST(DataSources, RowTextsAlongTheAxisKeepApartByTheirWidths) {
    auto src = std::make_unique<TListDataSrc>(nullptr);
    for (const char16_t* word : {u"name", u"alpha", u"beta", u"gamma", u"delta", u"epsilon"})
        src->addLabeledPoint(TUnicodeCharArray(word, word + std::char_traits<char16_t>::length(word)), 1, 0);
    TchaxStepCfg cfg(nullptr);
    cfg.minSpacing = 50;
    TchScaleContext ctx;
    ctx.low = 0;
    ctx.high = 10;
    ctx.worldPosFn = [](double x) { return x * 100; };
    ctx.stepCfg = &cfg;
    ctx.labelFormat = makeLblFormat(5);
    for (const auto& [charWidth, expected] : {std::pair{30.0, std::vector<double>{1, 3, 5}},
                                              std::pair{0.0, std::vector<double>{1, 2, 3, 4, 5, 6}}}) {
        ctx.labelCharWidth = charWidth;
        ctx.labelGap = 10;
        TchValueTextArray list;
        src->collectValueTexts(ctx, list);
        std::vector<double> values;
        for (const TchValueText& t : list) values.push_back(t.value);
        EXPECT_EQ(values, expected) << charWidth;
    }
}

TEST(DataSources, SourceListsRoundTripAndRefuseForeignClasses) {
    TdataSrcs list(nullptr);
    auto a = listOf({{1, 2}, {3, 4}});
    a->name = {u'B'};
    a->ident = "id";
    list.add(std::move(a));
    auto labelled = std::make_unique<TListDataSrc>(nullptr);
    labelled->name = {u'A'};
    labelled->addLabeledPoint({u'q'}, 7, 0xFF00FF00);
    list.addSorted(std::move(labelled));
    EXPECT_EQ(list.item(0)->name, TUnicodeCharArray{u'A'});

    auto out = TvxFile::createMemory();
    list.write(*out);
    const std::string bytes = bytesOf(*out);
    TdataSrcs back(nullptr);
    back.read(*fileOf(bytes));
    ASSERT_EQ(back.count(), 2);
    EXPECT_EQ(back.item(0)->xValue(0), 1);  // a text x reads as its position
    EXPECT_EQ(back.item(0)->rowLabel(0), TUnicodeCharArray{u'q'});
    EXPECT_EQ(back.item(0)->rowColor(0), 0xFF00FF00u);
    EXPECT_EQ(back.item(1)->value(1, 0), 4);
    auto again = TvxFile::createMemory();
    back.write(*again);
    EXPECT_EQ(bytesOf(*again), bytes);

    // A filter's class id has no place in the chart's list.
    std::string foreign = bytes;
    foreign[2] = '\xF7';
    TdataSrcs bad(nullptr);
    expectRaises<TvxException>([&] { bad.read(*fileOf(foreign)); }, unknownClassIdText);
    // A count beyond the bytes left is refused before anything is made.
    TdataSrcs huge(nullptr);
    EXPECT_THROW(huge.read(*fileOf(std::string("\xFF\x7F", 2) + bytes.substr(2, 20))), TvxException);
    EXPECT_EQ(huge.count(), 0);
}

TEST(DataSources, FiltersRoundTrip) {
    TfilterDataSrc f(nullptr);
    f.viewedName = {u'L'};
    f.extraFlag = 1;
    f.extraInt = 7;
    f.percent = true;
    auto cols = std::make_unique<TsrcColinfos>();
    cols->items = {{2, true}, {0, false}};
    f.setColumnList(std::move(cols));
    auto out = TvxFile::createMemory();
    f.write(*out);
    const std::string bytes = bytesOf(*out);
    auto in = fileOf(bytes);
    int32_t id = 0;
    in->readInt32(id);
    EXPECT_EQ(id, TfilterDataSrc::classIdValue);
    TfilterDataSrc back(nullptr);
    back.read(*in);
    EXPECT_EQ(back.columnList().count(), 2);
    EXPECT_EQ(back.extraInt, 7);
    auto again = TvxFile::createMemory();
    back.write(*again);
    EXPECT_EQ(bytesOf(*again), bytes);
}

TEST(GridDataModel, DeviationsAndCaptions) {
    struct Case {
        TsrcValFuzType type;
        double v, f, minus, plus;
    } cases[] = {
        {makeFuzType(0, 0, 3, 3), -2, 0.5, 0.5, 0},  // the upper deviation moves below
        {makeFuzType(0, 0, 1, 0), 10, 7, 3, 0},
        {makeFuzType(0, 0, 1, 0), 10, 12, 0, 2},
        {makeFuzType(0, 0, 0, 2), -4, 0.5, 2, 2},
        {makeFuzType(0, 0, 0, 1), nan, 1, 0, 0},
    };
    for (const Case& c : cases) {
        const TfuzDeviation d = fuzDeviations(c.type, c.v, c.f);
        EXPECT_EQ(d.minus, c.minus) << std::hex << c.type;
        EXPECT_EQ(d.plus, c.plus) << std::hex << c.type;
    }
    EXPECT_EQ(fuzTypeCaption(makeFuzType(0, 0, 2, 2), gdkFuzY), u"-|rdy|");
    EXPECT_EQ(fuzTypeCaption(makeFuzType(0, 0, 3, 0), gdkFuzXY), u"xyHigh");
    Tgdm g;
    g.setYColCount(2);
    const auto ys = g.colsOfKind(gdkY);
    EXPECT_EQ(g.caption(ys[0]), u"y0");
    EXPECT_EQ(g.caption(ys[1]), u"y1");
}

TEST(GridDataModel, EmptyColumnsAreDroppedWhenStored) {
    auto src = std::make_unique<TListDataSrc>(nullptr);
    Tgdm* g = src->gdm();
    g->setNumberAt(0, {gdkX, 0, 0}, 1);
    auto out = TvxFile::createMemory();
    g->write(*out);
    auto in = fileOf(bytesOf(*out));
    int16_t stored = 0;
    in->readSmallInt(stored);
    EXPECT_EQ(stored, 1);  // only x holds data; one y column of zeros without a name is dropped
    g->setYColCount(2);
    auto out2 = TvxFile::createMemory();
    g->write(*out2);
    auto in2 = fileOf(bytesOf(*out2));
    in2->readSmallInt(stored);
    EXPECT_EQ(stored, 3);  // two y columns are kept even when empty
}

}  // namespace
