#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <memory>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "chartsTestSupport.h"
#include "goldenPng.h"
#include "programRun.h"
#include "resourceLimits.h"
#include "trevix/tables/tablesTestSupport.h"
#include "trevix/charts/vxChAxis.h"
#include "trevix/charts/vxChLegend.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxChart3D.h"
#include "trevix/charts/vxChartsInit.h"
#include "trevix/charts/vxChartTemplates.h"
#include "trevix/plots/vxChart3.h"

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

// A 3D chart rendered by the program under an address-space limit: at 2 GiB Mesa's software
// renderer is given the drawing threads that fit and the picture is the one drawn without a limit;
// with no room for a GL context the chart draws its white picture, tells why, and the program
// writes the picture all the same.
TEST_F(TchartDoc, A3DChartRendersUnderAnAddressSpaceLimitOrShowsItsWhitePicture) {
    if (!TREVIX_TESTS_LIMIT_ADDRESS_SPACE) GTEST_SKIP() << "the sanitizer reserves the address space";
    if (systemGlesFolder().empty()) GTEST_SKIP() << "no GL ES library";
    installPlots3D();
    Tfocus doc;
    TvxChart* chart = makeChartFromTemplate(u"Chart", 14).release();
    doc.addObject(chart);
    chart->moveWithSubsBy(300, -4300);
    doc.layers->update();
    doc.updateExtent();
    const auto folder = std::filesystem::temp_directory_path() / ("trevixChart3DLimit" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string docFile = (folder / "chart3d.fc").string();
    std::ofstream(docFile, std::ios::binary) << bytesOfDoc(doc);
    const auto render = [&](const std::string& limit, const std::string& out, std::string& output) {
        const std::string prefix = limit.empty() ? "" : "prlimit --as=" + limit + " ";
        FILE* p = ::popen((prefix + TREVIX_PROGRAM + " --render " + docFile + " " + out + " 2>&1").c_str(), "r");
        if (!p) return -1;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p)) output += buffer;
        const int status = ::pclose(p);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const auto inkOf = [](const Tpicture& picture) {
        size_t ink = 0;
        for (Tcolor32 c : picture.pixels) ink += (c & 0xFFFFFF) != 0xFFFFFF;
        return ink;
    };
    std::string free, limited, tight;
    ASSERT_EQ(render("", (folder / "free.png").string(), free), 0) << free;
    EXPECT_EQ(render("2147483648", (folder / "limited.png").string(), limited), 0) << limited;
    Tpicture freePicture, limitedPicture, tightPicture;
    ASSERT_TRUE(readPng((folder / "free.png").string(), freePicture));
    ASSERT_TRUE(readPng((folder / "limited.png").string(), limitedPicture));
    EXPECT_EQ(limitedPicture.pixels, freePicture.pixels) << "the picture under 2 GiB is the one drawn freely";
    EXPECT_EQ(limited.find("3D picture failed"), std::string::npos) << limited;

    EXPECT_EQ(render("419430400", (folder / "tight.png").string(), tight), 0) << tight;
    EXPECT_NE(tight.find("trevix: 3D picture failed: "), std::string::npos) << tight;
    ASSERT_TRUE(readPng((folder / "tight.png").string(), tightPicture));
    EXPECT_GT(inkOf(tightPicture), 0u) << "the chart's labels are drawn around the white picture";
    EXPECT_LT(inkOf(tightPicture), inkOf(freePicture)) << "the white picture holds no rendered box";
    if (!HasFailure()) std::filesystem::remove_all(folder);
}

}  // namespace
