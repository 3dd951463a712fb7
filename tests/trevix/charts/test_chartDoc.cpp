#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chartsTestSupport.h"
#include "trevix/tables/tablesTestSupport.h"
#include "trevix/charts/vxChAxis.h"
#include "trevix/charts/vxChLegend.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxChartsInit.h"

using namespace trevix;
using namespace trevix::testing;

namespace {

class TchartDoc : public TtablesTest {
protected:
    void SetUp() override {
        TtablesTest::SetUp();
        installCharts();
    }
};

TvxChart* onlyChart(Tfocus& doc) {
    for (int32_t lid = 0; lid < doc.lidTable->count(); ++lid)
        if (auto* c = dynamic_cast<TvxChart*>(doc.lidTable->objAt(lid))) return c;
    return nullptr;
}

TEST_F(TchartDoc, ADocWithAChartReadsAndWritesTheSameBytes) {
    Tfocus doc;
    auto* chart = new TvxChart();
    chart->quantity->setWideText(u"Chart", nullptr);
    chart->quantity->updateSize();
    doc.addObject(chart);
    chart->setInnerRect({0, 3000, 4500, 0, true});
    auto* right = TchAxis::createAt(chart, 2, 10.0);
    right->setLog10Scale();
    chart->bottomAxis()->ensureMinorAxis();
    chart->leftAxis()->title->setCaption({u'y'});
    chart->bottomAxis()->arrow->visible = true;
    chart->legend->visible = true;
    chart->recalc();
    const std::string once = bytesOfDoc(doc);
    Tfocus loaded;
    readDoc(loaded, once);
    EXPECT_EQ(bytesOfDoc(loaded), once);
    TvxChart* back = onlyChart(loaded);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->axes->count(), 3);
    EXPECT_TRUE(back->legend->visible);

    // A damaged chart record is refused with the program's exception.
    std::string damaged = once;
    const size_t at = damaged.find(std::string("\xF6\xFF\xFF\x7F\0\0", 6));
    ASSERT_NE(at, std::string::npos);
    damaged[at] = '\x01';
    Tfocus refused;
    EXPECT_THROW(readDoc(refused, damaged), TvxException);
}

}  // namespace
