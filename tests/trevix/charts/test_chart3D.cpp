#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "chartPictureSupport.h"
#include "chartsTestSupport.h"
#include "dibCanvas.h"
#include "plotRecorder.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/charts/vxChAxis.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxChart3D.h"
#include "trevix/charts/vxChartsInit.h"
#include "trevix/charts/vxPlotList.h"
#include "trevix/charts/vxVec3Helpers.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/plots/vxUvSurf.h"
#include "vorx/base/vorxApi.h"

using namespace trevix;
using namespace trevix::testing;

namespace chart3dtest {

// A 3D plot kind standing in for the surface plots: a unit box, two free parameters, a picture
// width factor, and a count of its drawings into the scene.
class TstandIn3DPlot : public TbasicDataPlot {
public:
    static constexpr int32_t classIdValue = 0x7FFFFFE0;
    TstandIn3DPlot(TvxChart* chart, int32_t index) : TbasicDataPlot(chart, index) { init(); }
    int32_t classid() const override { return classIdValue; }
    int32_t dimensionCount() const override { return 3; }
    int32_t paramCount() const override { return 2; }
    bool isEmpty() const override { return false; }
    Tch3Range extent3D() override { return {{-1, -1, -1, 1, 1, 1}}; }
    void draw(TchDrawer& drawer) override {
        (void)drawer;
        ++drawings;
    }
    double* pictureWidthFactor() override { return &factor; }
    int32_t drawings = 0;
    double factor = 0;
};

// The drawing module finds no GL library: the scene renders into a white picture.
class Chart3D : public ::testing::Test {
protected:
    TglesFolderEnv saved;
    void SetUp() override {
        installCharts();
        registerPlotClasses<TstandIn3DPlot>();
        saved = glesFolderEnv();
        glesFolderEnv().systemGlesDir = [] { return std::string(); };
        glesFolderEnv().programDir = [] { return std::string("/nonexistent/"); };
        resetGlesFolders();
    }
    void TearDown() override {
        glesFolderEnv() = saved;
        resetGlesFolders();
        setGlesLibFolder(-1, nullptr, -1);
    }
};

TEST_F(Chart3D, ThePictureIsRenderedOnceUntilTheNextChange) {
    TvxChart chart;
    auto* plot = new TstandIn3DPlot(&chart, -1);
    ASSERT_TRUE(chart.is3D());
    EXPECT_EQ(chart.aspect, -1);
    TplotRecorder d;
    const TcoRect rect{0, 20000, 40000, 0, true};
    chart.drawChart(d, rect);
    ASSERT_TRUE(chart.has3DPicture());
    EXPECT_EQ(plot->drawings, 1);
    const double aspect = chart.aspect;
    EXPECT_GT(aspect, 1.5);
    EXPECT_LT(aspect, 2.5);
    EXPECT_EQ(plot->factor, 0.6);  // a picture of the largest width, 2048 pixels
    const uint32_t white = chart.pic3D.picture->pixels[0];
    EXPECT_EQ(white, 0xFFFFFFFFu);

    chart.drawChart(d, rect);
    EXPECT_EQ(plot->drawings, 1) << "drawn twice, rendered once";

    // A change drops the picture; the aspect taken at the first drawing stays.
    chart.changed(&chart);
    EXPECT_FALSE(chart.has3DPicture());
    chart.drawChart(d, TcoRect{0, 40000, 20000, 0, true});
    EXPECT_EQ(plot->drawings, 2);
    EXPECT_EQ(chart.aspect, aspect);

    // The record keeps aspect and camera.
    chart.viewCfg.position[0] = 1.5f;
    auto f = TvxFile::createMemory();
    chart.writeChart(*f);
    const std::string bytes = bytesOf(*f);
    EXPECT_NE(bytes.find(std::string(reinterpret_cast<const char*>(&aspect), 8)), std::string::npos);
    const float x = 1.5f;
    EXPECT_NE(bytes.find(std::string(reinterpret_cast<const char*>(&x), 4)), std::string::npos);
}

TEST_F(Chart3D, BoxColoursSurfaceFactorsAndSampling) {
    TvxChart chart;
    auto* plot = new TstandIn3DPlot(&chart, -1);
    chart.ensureAxes3D();
    TchAxis* x = chart.axis3DAt(0, 0);
    ASSERT_NE(x, nullptr);
    x->linePen->setColor(0x00FF0000);  // transparent: sent as unset
    chart.axis3DAt(1, 0)->linePen->setColor(0xFF00FF00);
    chart.axis3DAt(2, 0)->visible = false;
    Tcolor32 sets[3][3];
    chart.boxColorSets(sets);
    EXPECT_EQ(sets[0][0] >> 24, 0u);
    EXPECT_EQ(sets[0][1], 0xFF00FF00u);
    EXPECT_EQ(sets[0][2], 0u);
    for (Tcolor32 c : sets[1]) EXPECT_EQ(c, 0u);

    struct Tcase {
        int32_t width;
        double factor;
        int32_t result;
    };
    for (const Tcase& c : {Tcase{1000, 0.4, 1}, Tcase{1000, 0.4, -1}, Tcase{1600, 0.6, 1}, Tcase{3200, 0.8, 1}}) {
        EXPECT_EQ(chart.adjustSurfaceFactor(c.width), c.result) << c.width;
        EXPECT_EQ(plot->factor, c.factor);
    }

    setPlotQuality(1);
    EXPECT_EQ(plotSampleFactor(), 0.5);
    EXPECT_EQ(meshTolerance(), 0.1);
    setPlotQuality(0);
    EXPECT_EQ(plotSampleFactor(), 1.0);
}

TEST_F(Chart3D, ViewPicturesWithoutAWindowAreWhiteAndFramed) {
    TvxChart chart;
    new TstandIn3DPlot(&chart, -1);
    TchViewCallbacks cb;
    chart.aspect = 2;
    viewCallbacks(chart, cb);
    EXPECT_EQ(cb.aspect, 2);
    const std::unique_ptr<TwinDib> pic = cb.viewExportPicture(0, 101, 2);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->width, 101);
    EXPECT_EQ(pic->height, 51);
    EXPECT_EQ(pic->pixels[50 * 101 + 100], 0xFFFFFFFFu);
    EXPECT_EQ(cb.viewExportPicture(0, 0, 2), nullptr);

    std::vector<uint8_t> device(size_t(100 * 40 * 4), 0);
    cb.viewPaint(0, TvorxPictureRef{device.data(), 100, 40, 100 * 4}, 100, 40, 2);
    ASSERT_NE(chart.viewDib, nullptr);
    EXPECT_EQ(chart.viewDib->width, 80);
    EXPECT_EQ(chart.viewDib->height, 40);
    size_t grey = 0, white = 0;
    for (size_t i = 0; i < device.size(); i += 4) {
        if (device[i] == 0xFF && device[i + 1] == 0xFF && device[i + 2] == 0xFF) ++white;
        if (device[i] < 0xF0 && device[i] == device[i + 1] && device[i] == device[i + 2]) ++grey;
    }
    EXPECT_GT(white, 2000u);
    EXPECT_GE(grey, 40u) << "a grey frame around the scene";
    chart.freeViewPictures();
    EXPECT_EQ(chart.viewDib, nullptr);
}

TEST_F(Chart3D, LibraryFoldersInTheirOrderThenTheSystemsOwn) {
    struct Tcall {
        int32_t index;
        std::string path;
        int32_t mode;
    };
    std::vector<Tcall> calls;
    int32_t tile = 0;
    int32_t setting = -1, version = 10;
    uint64_t memory = 8ull << 30;
    TglesFolderEnv& env = glesFolderEnv();
    env.programDir = [] { return std::string("/prog/"); };
    env.useMode = [&] { return setting; };
    env.windowsVersion = [&] { return version; };
    env.physicalMemory = [&] { return memory; };
    env.systemGlesDir = [] { return std::string("/usr/lib/mesa/"); };
    env.setFolder = [&](int32_t i, const std::string& p, int32_t m) { calls.push_back({i, p, m}); };
    env.setTileWidth = [&](int32_t w) { tile = w; };
    auto modesOf = [&](const std::string& folder) {
        std::vector<int32_t> m;
        for (const Tcall& c : calls)
            if (c.path == folder) m.push_back(c.mode);
        return m;
    };

    setupGlesFolders();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().index, -1);
    EXPECT_EQ(modesOf("/prog/canvas/glesEA/"), (std::vector<int32_t>{2, 3, 4, 5, 1, 6}));
    EXPECT_EQ(modesOf("/prog/canvas/glesEB/"), (std::vector<int32_t>{2, 1}));
    EXPECT_TRUE(modesOf("/prog/canvas/glesBasic/").empty());
    EXPECT_EQ(calls.back().path, "/usr/lib/mesa/");
    EXPECT_EQ(calls.back().index, int32_t(calls.size()) - 2);
    EXPECT_EQ(tile, 0);

    calls.clear();
    setupGlesFolders();
    EXPECT_TRUE(calls.empty()) << "the setting did not change";

    // An older system starts with the basic folder; little memory asks for narrower tiles.
    setting = -2;
    version = 9;
    memory = 256ull << 20;
    setupGlesFolders();
    EXPECT_EQ(modesOf("/prog/canvas/glesBasic/"), (std::vector<int32_t>{0}));
    EXPECT_EQ(calls[1].path, "/prog/canvas/glesBasic/");
    EXPECT_EQ(tile, 1024);
    calls.clear();
    setting = 4;
    setupGlesFolders();
    EXPECT_EQ(modesOf("/prog/canvas/glesEA/"), (std::vector<int32_t>{4, 2, 3, 5, 1, 6}));
    EXPECT_EQ(modesOf("/prog/canvas/glesEB/"), (std::vector<int32_t>{4, 1}));
}

TEST(Vec3Helpers, VectorsBoxesAndTriangles) {
    using namespace trevix::vec3;
    Vec3d zero = makeVec3d(0, 0, 0);
    normalizeVec3d(zero);
    EXPECT_EQ(zero.x, 0);
    EXPECT_EQ(zero.z, 0);
    const Vec3d n = normalizedVec3d(makeVec3d(3, 0, 4));
    EXPECT_DOUBLE_EQ(n.x, 0.6);
    EXPECT_DOUBLE_EQ(n.z, 0.8);
    const Vec3d c = crossVec3d(makeVec3d(1, 0, 0), makeVec3d(0, 1, 0));
    EXPECT_EQ(c.z, 1);

    const Box3d empty = emptyBox3d();
    EXPECT_TRUE(box3dIsEmpty(empty));
    EXPECT_FALSE(box3dContains(empty, zero));
    const Box3d unit{{0, 0, 0}, {1, 1, 1}};
    EXPECT_TRUE(box3dContains(unit, makeVec3d(1, 0.5, 0)));
    EXPECT_FALSE(box3dContains(unit, makeVec3d(std::nan(""), 0.5, 0)));

    const Triangle3d line{{makeVec3d(0, 0, 0), makeVec3d(1, 1, 1), makeVec3d(2, 2, 2)}};
    EXPECT_FALSE(triangleIsProper(line));
    const Triangle3d flat{{makeVec3d(0, 0, 0), makeVec3d(1, 0, 0), makeVec3d(0, 1, 0)}};
    EXPECT_TRUE(triangleIsProper(flat));
    EXPECT_EQ(triangleUnitNormal(flat).z, 1);
    EXPECT_EQ(axisName(2), "z");
    EXPECT_EQ(axisName(3), "");

    const TchViewCfg v = defaultViewCfg();
    TvxChart chart;
    EXPECT_EQ(std::memcmp(&v, &chart.viewCfg, sizeof v), 0) << "a new chart's camera is the default one";
}

}  // namespace chart3dtest

namespace chart3dtest {

// With the system's GL library found by the folder registration alone, a 3D chart renders its
// box on Mesa into the cached picture and draws that picture into the chart.
TEST_F(Chart3D, TheSystemsLibraryRendersTheBox) {
    glesFolderEnv().systemGlesDir = [] { return systemGlesFolder(); };
    if (systemGlesFolder().empty()) GTEST_SKIP() << "no GL ES library";
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    TvxChart chart;
    new TstandIn3DPlot(&chart, -1);
    chart.ensureAxes3D();
    for (uint8_t i = 0; i < 3; ++i) chart.axis3DAt(i, 0)->linePen->setColorWidth(0xFF0000C0, 20);
    // 25 units a pixel: about six pixels a millimetre.
    TdibCanvas canvas(320, 240, 0xFFFFFFFF, 25);
    TchCanvasDrawer drawer(canvas.dib);
    chart.drawChart(drawer, TcoRect{0, 6000, 8000, 0, true});
    ASSERT_TRUE(chart.has3DPicture());
    ASSERT_NE(drawer.offscreenWindow, 0u) << "the module found no library in the registered folders";
    const TwinDib& pic = *chart.pic3D.picture;
    int64_t blue = 0;
    for (int32_t i = 0; i < pic.width * pic.height; ++i) {
        const Tcolor32 c = pic.pixels[i];
        if ((c & 0xFF) > 0x60 && ((c >> 16) & 0xFF) < 0x60) ++blue;
    }
    EXPECT_GT(blue, 50) << "the box edges in the axes' colour";
    int64_t drawn = 0;
    for (int32_t y = 0; y < 240; ++y)
        for (int32_t x = 0; x < 320; ++x) drawn += (canvas.at(x, y) & 0xFF) > 0x60 && ((canvas.at(x, y) >> 16) & 0xFF) < 0x60;
    EXPECT_GT(drawn, 20) << "the picture is drawn into the chart";
    writePng("chart3D-box.png", canvas.picture());  // kept beside the test program

    // The labelled edges of the export box carry tick labels; the rectangle holds them all.
    const TcoRect area{1000, 5000, 7000, 1000, true};
    TplotRecorder rec;
    TcoRect r;
    chart.layoutBoxLabels(chart.pic3D.exportBox, rec, r, area);
    EXPECT_LE(r.left, area.left);
    EXPECT_GE(r.top, area.top);
    chart.drawBoxLabels(chart.pic3D.exportBox, rec, area);
    EXPECT_GE(rec.texts.size(), 3u) << "labels on the three axes";
    EXPECT_EQ(chart.plotRect.left, 0) << "the plot rectangle is restored";
}

// In a chart of 400 x 200 pixels every edge of the box that is drawn shows along its whole length.
// A tube of a fixed model width is half a pixel across there and drops out wherever it falls
// between pixel centres (the front face lost its top and right edges).
TEST_F(Chart3D, EveryDrawnBoxEdgeShowsInASmallChart) {
    glesFolderEnv().systemGlesDir = [] { return systemGlesFolder(); };
    if (systemGlesFolder().empty()) GTEST_SKIP() << "no GL ES library";
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    TchartSvgSys sys;
    TvxChart chart;
    new TstandIn3DPlot(&chart, -1);
    chart.ensureAxes3D();
    const double u = TvxSysBase::unitsPerPx96;
    TdibCanvas canvas(400, 200, 0xFFFFFFFF, u);
    TchCanvasDrawer drawer(canvas.dib);
    chart.drawChart(drawer, TcoRect{0, 200 * u, 400 * u, 0, true});
    ASSERT_NE(drawer.offscreenWindow, 0u) << "the module found no library in the registered folders";
    ASSERT_TRUE(chart.has3DPicture());
    const TwinDib& pic = *chart.pic3D.picture;
    TExportBox box;
    ASSERT_EQ(chart.pic3D.exportBox.size(), sizeof box);
    std::memcpy(static_cast<void*>(&box), chart.pic3D.exportBox.data(), sizeof box);
    auto inkNear = [&](float x, float y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int px = int(x) + dx, py = int(y) + dy;
                if (px >= 0 && py >= 0 && px < pic.width && py < pic.height &&
                    (pic.pixels[py * pic.width + px] & 0xFFFFFF) != 0xFFFFFF)
                    return true;
            }
        return false;
    };
    int drawn = 0;
    for (const auto& edges : box.edges)
        for (const TBoxEdgeRec& e : edges) {
            if (e.hidden || e.edgeClass == 1) continue;
            ++drawn;
            int inked = 0;
            for (int i = 1; i < 20; ++i) {
                const float t = float(i) / 20;
                inked += inkNear(e.picture0[0] + t * (e.picture1[0] - e.picture0[0]),
                                 e.picture0[1] + t * (e.picture1[1] - e.picture0[1]));
            }
            EXPECT_EQ(inked, 19) << "axis " << int(e.axis) << " from (" << e.picture0[0] << ", " << e.picture0[1]
                                 << ") to (" << e.picture1[0] << ", " << e.picture1[1] << ")";
        }
    EXPECT_GE(drawn, 9);
    writePng("chart3D-box-400x200.png", canvas.picture());
}

// The plane z = 0 across the box, tessellated as the formula surfaces are, green in front (the
// side from which its triangles run counter-clockwise, here the top) and royal blue behind.
class TstandInSurfacePlot : public TstandIn3DPlot {
public:
    using TstandIn3DPlot::TstandIn3DPlot;
    void draw(TchDrawer& drawer) override {
        tuvSurfCfg cfg;
        cfg.pointAt = [](double u, double v, TvorxPnt& p) { p = {2 * u - 1, 2 * v - 1, 0}; };
        const double box[6] = {-1, -1, -1, 1, 1, 1};
        std::copy(box, box + 6, cfg.clipBox);
        TchUvSurf surf(cfg);
        for (int k : {0, 2}) {
            double rgba[4];
            color32ToRgbaF(k == 0 ? 0xFF32CD32 : 0xFF4169E1, rgba);
            for (int i = 0; i < 4; ++i) surf.style.colors[k][i] = float(rgba[i]);
        }
        surf.style.uLines.count = surf.style.vLines.count = 0;
        TSurfRec rec;
        surf.buildSurfRecord(rec);
        drawer.sceneAddSurfaceRecord(&rec, surf.memoryEstimate);
    }
};

// Rendered on Mesa and lit by the camera's headlight, the surface shows its front colour from
// above and its back colour from below, never the black of an unlit side.
TEST_F(Chart3D, ASurfaceShowsItsFillFromAboveAndItsBackFillFromBelow) {
    glesFolderEnv().systemGlesDir = [] { return systemGlesFolder(); };
    if (systemGlesFolder().empty()) GTEST_SKIP() << "no GL ES library";
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    for (bool above : {true, false}) {
        SCOPED_TRACE(above ? "above" : "below");
        TvxChart chart;
        new TstandInSurfacePlot(&chart, -1);
        chart.ensureAxes3D();
        chart.aspect = 1.25;
        const float side = above ? 1.0f : -1.0f;
        const float position[3] = {1.66f, -3.83f, 3.38f * side}, direction[3] = {-0.32f, 0.67f, -0.67f * side},
                    up[3] = {-0.4f, 0.54f, 0.74f * side};
        std::copy(position, position + 3, chart.viewCfg.position);
        std::copy(direction, direction + 3, chart.viewCfg.direction);
        std::copy(up, up + 3, chart.viewCfg.up);
        chart.viewCfg.single2 = 0.5236f;
        TdibCanvas canvas(320, 240, 0xFFFFFFFF, 25);
        TchCanvasDrawer drawer(canvas.dib);
        chart.drawChart(drawer, TcoRect{0, 6000, 8000, 0, true});
        ASSERT_NE(drawer.offscreenWindow, 0u) << "the module found no library in the registered folders";
        ASSERT_TRUE(chart.has3DPicture());
        const TwinDib& pic = *chart.pic3D.picture;
        int64_t front = 0, back = 0, dark = 0;
        for (int32_t i = 0; i < pic.width * pic.height; ++i) {
            const int r = (pic.pixels[i] >> 16) & 0xFF, g = (pic.pixels[i] >> 8) & 0xFF, b = pic.pixels[i] & 0xFF;
            front += g > 100 && g > r + 50 && g > b + 50;
            back += b > 100 && b > r + 50 && b > g + 30;
            dark += r < 40 && g < 40 && b < 40;
        }
        const int64_t all = int64_t(pic.width) * pic.height;
        EXPECT_GT(above ? front : back, all / 10);
        EXPECT_LT(above ? back : front, all / 100);
        EXPECT_LT(dark, all / 100);
        writePng(above ? "chart3D-surface-above.png" : "chart3D-surface-below.png", canvas.picture());
    }
}

}  // namespace chart3dtest

// ---- the box labels, from export boxes made here --------------------------------------------


namespace chart3dtest {

// The labelled edge of one axis: its ends as fractions of the picture (x right, y down) and whether
// the module flipped its ticks.
struct TlabelledEdge {
    float x0, y0, x1, y1;
    bool flip;
};

// An export box whose axes k = 0, 1, 2 each label the given edge over lo .. hi; the other three
// edges of each axis are not labelled.
std::vector<uint8_t> exportBoxOf(const TlabelledEdge (&edges)[3], double lo, double hi) {
    TExportBox box;
    std::memset(static_cast<void*>(&box), 0, sizeof box);
    for (uint8_t k = 0; k < 3; ++k) {
        for (TBoxEdgeRec& e : box.edges[k]) e.axis = k;
        TBoxEdgeRec& e = box.edges[k][1];
        const TlabelledEdge& g = edges[k];
        e.labelled = 1;
        e.flip = g.flip ? 1 : 0;
        const float shares[4] = {g.x0, g.y0, g.x1, g.y1};
        std::memcpy(e.shares, shares, sizeof shares);
        e.picture0[0] = g.x0 * 100, e.picture0[1] = g.y0 * 100;
        e.picture1[0] = g.x1 * 100, e.picture1[1] = g.y1 * 100;
        e.labelData0[k] = lo;
        e.labelData1[k] = hi;
    }
    std::vector<uint8_t> bytes(sizeof box);
    std::memcpy(bytes.data(), &box, sizeof box);
    return bytes;
}

// The box of a chart seen from the front left: x along the front edge, y to the right and back,
// z up the left edge with a longer title; the cached picture is white, so nothing is rendered and
// the labels are all there is to see.
TEST_F(Chart3D, TheLabelledBoxOnTheCanvasAndInSvg) {
    checkChartPictures(
        "chart3DBoxLabels",
        [](TvxChart& chart) {
            new TstandIn3DPlot(&chart, -1);
            chart.ensureAxes3D();
            chart.aspect = 4.0 / 3;
            chart.axis3DAt(2, 0)->title->setCaption(u16("Height"));
            const TlabelledEdge edges[3] = {{0.3f, 0.78f, 0.62f, 0.93f, false},
                                            {0.68f, 0.9f, 0.92f, 0.68f, false},
                                            {0.3f, 0.78f, 0.3f, 0.12f, true}};
            chart.pic3D.exportBox = exportBoxOf(edges, -1, 1);
            chart.pic3D.picture = std::make_unique<TsmallWinDib>();
            chart.pic3D.picture->createDib(160, 120);
            chart.pic3D.picture->clear(0xFFFFFFFF);
        },
        [](TvxChart& chart) {
            for (uint8_t k = 0; k < 3; ++k) EXPECT_GE(chart.axis3DAt(k, 0)->ticks.size(), 3u) << int(k);
        },
        0);
}

// The box of a chart of 400 x 200 pixels seen from the front, its picture 300 x 150 pixels beside
// the labels: its depth line is short and slanted. Every step that fits there leaves a single
// multiple within -1 .. 1 (0, with -2 and 2 beyond it); the line is labelled at its two ends
// instead, whose labels stand clear of each other.
TEST_F(Chart3D, AShortDepthLineIsLabelledAtItsEnds) {
    TchartSvgSys sys;  // fonts of 10 points
    TvxChart chart;
    new TstandIn3DPlot(&chart, -1);
    chart.ensureAxes3D();
    const double u = TvxSysBase::unitsPerPx96;
    const TcoRect pic{0, 150 * u, 300 * u, 0, true};
    const TlabelledEdge edges[3] = {{0.313f, 0.873f, 0.687f, 0.873f, false},
                                    {0.687f, 0.873f, 0.633f, 0.767f, false},
                                    {0.313f, 0.873f, 0.313f, 0.127f, true}};
    TplotRecorder rec;
    chart.drawBoxLabels(exportBoxOf(edges, -1, 1), rec, pic);
    for (uint8_t k = 0; k < 3; ++k) {
        std::vector<double> inside;
        for (const TchValueText& t : chart.axis3DAt(k, 0)->ticks)
            if (t.value >= -1 && t.value <= 1) inside.push_back(t.value);
        EXPECT_GE(inside.size(), 2u) << int(k);
        if (k == 1) { EXPECT_EQ(inside, (std::vector<double>{-1, 1})); }
    }
}

// On a steep axis the labels nearest to the middle height are kept for the title, which then sits
// between them instead of over one; a flat axis puts its title straight out from its middle.
TEST_F(Chart3D, TheTitleOfASteepAxisKeepsClearOfItsLabels) {
    TchartSvgSys sys;  // fonts of 10 points
    TvxChart chart;
    new TstandIn3DPlot(&chart, -1);
    chart.ensureAxes3D();
    TplotRecorder rec;
    const TcoRect pic{0, 4000, 4000, 0, true};
    TchAxis* z = chart.axis3DAt(2, 0);
    z->outerLength = 150;
    z->makeDrawHelper(rec, chart, 0, pic);
    auto& h = dynamic_cast<TchAxisDrawHelperVorx&>(*z->drawHelper());

    // Five labels left of a vertical line; the three nearest to its middle height stay.
    h.setLine({500, 0}, {500, 1000}, true);
    h.trackedLabels.assign(3, TtrackedAxisLblRect{});
    h.measuring = true;
    for (double y : {0.0, 250.0, 500.0, 750.0, 1000.0}) h.placeLabel(u16("1"), {500, y}, {400, y});
    std::vector<double> kept;
    for (const TtrackedAxisLblRect& s : h.trackedLabels)
        if (s.used) kept.push_back(s.distance);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<double>{0, 250, 250}));
    // Right-aligned at the anchor, centred on its height.
    EXPECT_EQ(h.measuredBounds.left, 300);
    EXPECT_EQ(h.measuredBounds.right, 400);
    EXPECT_EQ(h.measuredBounds.top, 1050);
    EXPECT_EQ(h.measuredBounds.bottom, -50);
    h.measuring = false;

    // The whole axis, ticks every 0.5: a tick label sits at the middle height, where the title
    // would go.
    const TlabelledEdge edges[3] = {{0, 0, 0, 0, false}, {0, 0, 0, 0, false}, {0.5f, 1.0f, 0.5f, 0.0f, true}};
    const std::vector<uint8_t> box = exportBoxOf(edges, -1, 1);
    chart.axis3DAt(0, 0)->visible = chart.axis3DAt(1, 0)->visible = false;
    chart.drawBoxLabels(box, rec, pic);
    ASSERT_GE(rec.texts.size(), 4u);
    const TplotRecorder::Text title = rec.texts.back();
    EXPECT_EQ(title.text, u16("z"));
    // The recorder's text is 100 high with its baseline 80 below its top.
    auto centreOf = [](const TplotRecorder::Text& t) { return t.at.y + 30; };
    double above = 1e9, below = -1e9;
    bool middleLabel = false;
    for (size_t i = 0; i + 1 < rec.texts.size(); ++i) {
        const double c = centreOf(rec.texts[i]);
        middleLabel = middleLabel || c == 2000;
        if (c - 50 > centreOf(title)) above = std::min(above, c - 50);
        if (c + 50 < centreOf(title)) below = std::max(below, c + 50);
    }
    ASSERT_TRUE(middleLabel);
    EXPECT_DOUBLE_EQ(centreOf(title), (above + below) / 2) << "between the nearest labels";
    EXPECT_GE(above - below, 100) << "with room for the title";
    EXPECT_LT(title.at.x, 2000 - 150) << "beyond the ticks";

    // A flat axis: the title lies out from the middle by its distance, the tick and the label size.
    rec.texts.clear();
    const TlabelledEdge flat[3] = {{0.0f, 1.0f, 1.0f, 1.0f, false}, {0, 0, 0, 0, false}, {0, 0, 0, 0, false}};
    chart.axis3DAt(0, 0)->visible = true;
    chart.axis3DAt(2, 0)->visible = false;
    TchAxis* x = chart.axis3DAt(0, 0);
    x->outerLength = 150;
    chart.drawBoxLabels(exportBoxOf(flat, -1, 1), rec, pic);
    ASSERT_FALSE(rec.texts.empty());
    const TplotRecorder::Text& t = rec.texts.back();
    EXPECT_EQ(t.text, u16("x"));
    EXPECT_DOUBLE_EQ(t.at.x, 2000);
    const double dist = x->title->distance + 150 + x->marks().font->size;
    EXPECT_DOUBLE_EQ(t.at.y, -dist - 80) << "hanging below the anchor";
}

}  // namespace chart3dtest
