#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <memory>

#include <unistd.h>
#include <string>

#include "chartsTestSupport.h"
#include "goldenPng.h"
#include "programRun.h"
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
    chart->boxChanged = 1;
    chart->recalc();
    chart->moveWithSubsBy(300, -4300);  // below and right of the doc's origin
    doc.layers->update();
    doc.updateExtent();
    Tfocus loaded;
    const std::string once = expectReadsBackSame(doc, loaded);
    TvxChart* back = onlyChart(loaded);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->axes->count(), 3);
    EXPECT_TRUE(back->legend->visible);

    // The program renders the doc with its chart: axes, labels and title leave ink inside the
    // chart's rectangle.
    const auto folder = std::filesystem::temp_directory_path() / ("trevixChartDoc" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string docFile = (folder / "chart.fc").string(), out = (folder / "chart.png").string();
    std::ofstream(docFile, std::ios::binary) << once;
    std::string output;
    ASSERT_EQ(runProgram("--render " + docFile + " " + out, output), 0) << output;
    Tpicture rendered;
    ASSERT_TRUE(readPng(out, rendered));
    size_t dark = 0;
    for (Tcolor32 c : rendered.pixels)
        if ((c & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && ((c >> 16) & 0xFF) < 0x60) ++dark;
    EXPECT_GT(dark, 200u);
    if (!HasFailure()) std::filesystem::remove_all(folder);

    // A damaged chart record is refused with the program's exception.
    std::string damaged = once;
    const size_t at = damaged.find(std::string("\xF6\xFF\xFF\x7F\0\0", 6));
    ASSERT_NE(at, std::string::npos);
    damaged[at] = '\x01';
    Tfocus refused;
    EXPECT_THROW(readDoc(refused, damaged), TvxException);
}

}  // namespace
