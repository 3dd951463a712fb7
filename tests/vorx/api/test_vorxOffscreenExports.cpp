// The exports that create offscreen windows, paint them and pass the 3D view dialog's input on,
// on Mesa's software renderer.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "../scene/logCapture.h"
#include "vorx/api/vorxHandles.h"
#include "vorx/api/vorxMathNodes.h"
#include "vorx/api/vorxModelBox.h"
#include "vorx/api/vorxOffscreenExports.h"
#include "vorx/api/vorxSceneCfg.h"
#include "vorx/api/vorxWindowHandlers.h"
#include "vorx/base/vorxApi.h"
#include "vorx/geometry/x3dGeometryNodes.h"
#include "vorx/mesaFolder.h"
#include "vorx/scene/qorScene.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesLighting.h"
#include "unitModelBox.h"

using namespace vorx;

namespace offscreenExportsTest {
namespace {

struct Picture {
    Picture(int32_t w, int32_t h) : bytes(size_t(w) * h * 4, 255) { record = {bytes.data(), w, h, w * 4}; }
    int32_t differingPixels(const Picture& other) const {
        int32_t n = 0;
        for (size_t i = 0; i + 3 < bytes.size(); i += 4)
            if (std::memcmp(&bytes[i], &other.bytes[i], 3) != 0) ++n;
        return n;
    }
    int32_t pixelsUnlike(uint8_t value) const {
        int32_t n = 0;
        for (size_t i = 0; i + 3 < bytes.size(); i += 4)
            if (bytes[i] != value || bytes[i + 1] != value || bytes[i + 2] != value) ++n;
        return n;
    }
    std::vector<uint8_t> bytes;
    TvorxPicture record;
};

bool allZero(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    return std::all_of(b, b + n, [](uint8_t v) { return v == 0; });
}

TOffscreenWindow* windowOf(vorxHandle h) { return vorxApi().handles.find<TOffscreenWindow>(h); }

// Records the input events that reach the window's container.
class TInputRecorder : public TUIControl {
public:
    using TUIControl::TUIControl;
    bool TakesPointAt(const TVector2Single&) override { return true; }
    bool Press(const TInputEvent& event) override {
        events.push_back(event);
        return false;
    }
    std::vector<TInputEvent> events;
};

class OffscreenExports : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        mesa = vorxtest::mesaFolder();
        if (mesa.empty()) GTEST_SKIP() << "no GL ES library";
        setGlesLibFolder(-1, nullptr, -1);
        setGlesLibFolder(0, mesa.c_str(), 0);
        installGeometryNodes();
        installSceneEventHandler();  // as libvorx.so does when it loads
    }
    void TearDown() override {
        for (vorxHandle h : windows) offWnd_destroy(h);
        scenes.clear();
        setGlesPrefTileW(2048);
        setGlesLibFolder(-1, nullptr, -1);
    }

    vorxHandle keep(vorxHandle h) {
        if (h) windows.push_back(h);
        return h;
    }

    // A plot as the main program draws one: a surface and a curve in their model box, lit, seen
    // from above a corner.
    void showPlot(vorxHandle window) {
        auto* root = new TGroupNode("", "");
        auto* light = new TDirectionalLightNode("", "");
        light->fdDirection->setValue({-0.3f, -0.5f, -1});
        root->addChild(light);
        tbboxNode* box = apitest::unitModelBox();
        root->addChild(box);
        root->addChild(createMathShape(apitest::unitBoxCurve({{-1, -1, 0.5}, {0, 1, 0.5}, {1, -1, 0.5}}, 0.08f), false));

        TtiledSceneManager* sm = windowOf(window)->sceneManager;
        auto scene = std::make_unique<TqorScene>();
        scene->load(root, true, false);
        sm->Items()->addChild(scene.get());
        sm->SetPrimaryScene(scene.get());
        const TVector3Single eye{3.5f, 2.5f, 4.5f};
        sm->RequireCamera()->setView(eye, vector3(-eye[0], -eye[1], -eye[2]), vector3(0, 1, 0), true);
        scenes.push_back(std::move(scene));
    }

    std::string mesa;
    std::vector<vorxHandle> windows;
    std::vector<std::unique_ptr<TqorScene>> scenes;
};

TEST_F(OffscreenExports, WindowsAreCreatedClosedWithTheirPaintModeAndTheTileWidthOfTheirTime) {
    setGlesPrefTileW(1024);
    const struct {
        vorxHandle window;
        uint8_t paintMode;
    } cases[] = {{keep(offWnd_create()), 0}, {keep(dlgOffWnd_create(true)), 1}, {keep(dlgOffWnd_create(false)), 2}};
    setGlesPrefTileW(512);  // only windows made from now on
    for (const auto& c : cases) {
        ASSERT_NE(c.window, nullptr);
        TOffscreenWindow* w = windowOf(c.window);
        EXPECT_EQ(w->paintMode, c.paintMode);
        EXPECT_EQ(w->tileWidth, 1024);
        EXPECT_TRUE(w->closed());
    }
    // Without a GL library no window is made.
    setGlesLibFolder(-1, nullptr, -1);
    EXPECT_EQ(offWnd_create(), nullptr);
    EXPECT_EQ(dlgOffWnd_create(true), nullptr);
}

TEST_F(OffscreenExports, DestroyingAWindowEndsItsHandleAndItsSceneManagersHandle) {
    const vorxHandle window = offWnd_create();
    ASSERT_NE(window, nullptr);
    TqorSceneManager* sm = windowOf(window)->sceneManager;
    const vorxHandle smHandle = vorxApi().handles.handleOfObject(sm);
    EXPECT_TRUE(vorxApi().handles.contains(smHandle));
    ASSERT_EQ(offWnd_openForExport(window, 64, 48), 0);
    offWnd_destroy(window);
    EXPECT_FALSE(vorxApi().handles.contains(window));
    EXPECT_FALSE(vorxApi().handles.contains(smHandle));
    EXPECT_EQ(vorxApi().handles.handleOfObject(sm), nullptr);
    TExportBox box;
    std::memset(&box, 0xAB, sizeof box);
    offWnd_getExportBox(&box, window);
    EXPECT_TRUE(allZero(&box, sizeof box));
    EXPECT_EQ(offWnd_openForExport(window, 64, 48), -1);
    offWnd_destroy(window);  // a second time: nothing
}

TEST_F(OffscreenExports, OpeningGivesTheLargestTileForNegativeSizesAndMinusTwoWhenNoContextOpens) {
    setGlesPrefTileW(256);
    const vorxHandle window = keep(dlgOffWnd_create(false));
    ASSERT_EQ(offWnd_openForExport(window, -1, 100), 0);
    TOffscreenWindow* w = windowOf(window);
    EXPECT_FALSE(w->closed());
    EXPECT_EQ(std::make_pair(w->exportWidth, w->exportHeight), std::make_pair(256, 100));
    ASSERT_EQ(offWnd_openForExport(window, 200, -5), 0);  // open already: only the size changes
    EXPECT_EQ(std::make_pair(w->exportWidth, w->exportHeight), std::make_pair(200, 256));

    // Libraries that load but are no GL: the window is made, opening it fails.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vorxNoGl" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    for (const char* name : {"libGLESv2.so.2", "libEGL.so.1"}) {
        std::filesystem::remove(dir / name);
        std::filesystem::create_symlink("/lib/x86_64-linux-gnu/libz.so.1", dir / name);
    }
    offWnd_destroy(window);
    windows.clear();
    setGlesLibFolder(-1, nullptr, -1);
    setGlesLibFolder(0, (dir.string() + "/").c_str(), 0);
    const vorxHandle broken = keep(offWnd_create());
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(offWnd_openForExport(broken, 64, 64), -2);
    EXPECT_TRUE(windowOf(broken)->closed());
    std::filesystem::remove_all(dir);
}

TEST_F(OffscreenExports, DialogInputReachesTheWindowTurnedUpsideDownAndUntranslated) {
    const vorxHandle window = keep(dlgOffWnd_create(false));
    TOffscreenWindow* w = windowOf(window);
    auto* recorder = new TInputRecorder(w);
    w->container()->Controls().InsertBack(recorder);

    // Created, never opened: the dialog's input does not count.
    dlgOffWnd_onMouseDown(window, 0, 0, 10, 0);
    dlgOffWnd_onMouseWheel(window, 0, 240, 0, 0);
    const uint16_t shift = 16, ctrl = 17;
    dlgOffWnd_onKeyDown(window, &shift, 0);
    EXPECT_EQ(w->mousePressed, 0);
    EXPECT_FALSE(w->keysPressed().isKeyDown(K_Shift));
    EXPECT_TRUE(recorder->events.empty());

    ASSERT_EQ(offWnd_openForExport(window, 200, 300), 0);
    dlgOffWnd_onMouseDown(window, 1, 0, 10, 0);  // the dialog's right button
    EXPECT_EQ(w->mousePosition[0], 10);
    EXPECT_EQ(w->mousePosition[1], 299);
    EXPECT_EQ(w->mousePressed, mouseButtonBit(mbMiddle));
    dlgOffWnd_onMouseMove(window, 0, 20, 100);
    EXPECT_EQ(w->mousePosition[0], 20);
    EXPECT_EQ(w->mousePosition[1], 199);
    EXPECT_EQ(w->mousePressed, mouseButtonBit(mbMiddle));
    dlgOffWnd_onMouseUp(window, 1, 0, 20, 299);
    EXPECT_EQ(w->mousePosition[1], 0);
    EXPECT_EQ(w->mousePressed, 0);
    dlgOffWnd_onMouseDown(window, 7, 0, 1, 1);  // no such button
    EXPECT_EQ(w->mousePressed, 0);

    recorder->events.clear();
    dlgOffWnd_onMouseWheel(window, 0, 240, 5, 5);
    ASSERT_EQ(recorder->events.size(), 1u);
    EXPECT_EQ(recorder->events[0].eventType, itMouseWheel);
    EXPECT_EQ(recorder->events[0].mouseWheelScroll, 2.0f);
    EXPECT_TRUE(recorder->events[0].mouseWheelVertical);

    // Only Shift counts, as key state without an event.
    recorder->events.clear();
    dlgOffWnd_onKeyDown(window, &ctrl, 0);
    EXPECT_FALSE(w->keysPressed().isKeyDown(TKey(17)));
    dlgOffWnd_onKeyUp(window, &shift, 0);  // not held
    EXPECT_FALSE(w->keysPressed().isKeyDown(K_Shift));
    dlgOffWnd_onKeyDown(window, &shift, 0);
    dlgOffWnd_onKeyDown(window, &shift, 0);
    EXPECT_TRUE(w->keysPressed().isKeyDown(K_Shift));
    EXPECT_TRUE(w->keysPressed().modifiers() & mkShift);
    dlgOffWnd_onKeyUp(window, &shift, 0);
    EXPECT_FALSE(w->keysPressed().isKeyDown(K_Shift));
    dlgOffWnd_onKeyDown(window, nullptr, 0);
    EXPECT_TRUE(recorder->events.empty());
}

// The dialog's paint and the picture exports of one plot: the background export gives the picture
// the dialog painted and keeps the export box, the foreground export draws its labels (a negative
// height counts as its size), the plain export draws the module's labels over the picture.
TEST_F(OffscreenExports, PicturesAndLabelsOfAPlot) {
    const vorxHandle window = keep(dlgOffWnd_create(false));
    showPlot(window);
    ASSERT_EQ(offWnd_openForExport(window, 320, 240), 0);
    Picture painted(320, 240);
    dlgOffWnd_onPaint(window, &painted.record);
    EXPECT_EQ(windowOf(window)->targetDC, nullptr);
    EXPECT_GT(painted.pixelsUnlike(255), 1000);
    TExportBox box;
    offWnd_getExportBox(&box, window);
    EXPECT_FALSE(allZero(&box, sizeof box));
    int32_t labelled = 0;
    for (const auto& axis : box.edges)
        for (const TBoxEdgeRec& edge : axis) labelled += edge.labelled;
    EXPECT_EQ(labelled, 3);

    Picture background(320, 240), labels(320, 240), withLabels(320, 240);
    offWnd_bgExportToCanvas(window, &background.record, 320, 240);
    EXPECT_TRUE(windowOf(window)->closed());
    // A window without a scene keeps no export box, whatever the last picture of another window.
    const vorxHandle empty = keep(offWnd_create());
    Picture emptyPicture(320, 240);
    offWnd_bgExportToCanvas(empty, &emptyPicture.record, 320, 240);
    TExportBox emptyBox;
    offWnd_getExportBox(&emptyBox, empty);
    EXPECT_TRUE(allZero(&emptyBox, sizeof emptyBox));
    // The export of the same view gives the picture the dialog painted.
    EXPECT_LT(background.differingPixels(painted), 320 * 240 / 200);
    offWnd_fgExportToCanvas(window, &labels.record, 320, -240);
    EXPECT_GT(labels.pixelsUnlike(255), 50);
    Picture labelsAgain(320, 240);
    offWnd_fgExportToCanvas(window, &labelsAgain.record, 320, 240);
    EXPECT_EQ(labels.differingPixels(labelsAgain), 0);

    // The module's own labels go over the picture.
    offWnd_exportToCanvas(window, &withLabels.record, 320, 240);
    EXPECT_GT(withLabels.differingPixels(painted), 500);

    // The dialog that asks for the module's labels gets them with each paint.
    const vorxHandle labelling = keep(dlgOffWnd_create(true));
    showPlot(labelling);
    ASSERT_EQ(offWnd_openForExport(labelling, 320, 240), 0);
    Picture paintedWithLabels(320, 240);
    dlgOffWnd_onPaint(labelling, &paintedWithLabels.record);
    EXPECT_LT(paintedWithLabels.differingPixels(withLabels), 320 * 240 / 200);

    // A window that only draws pictures keeps no export box.
    const vorxHandle plain = keep(offWnd_create());
    showPlot(plain);
    Picture plainPicture(320, 240);
    offWnd_bgExportToCanvas(plain, &plainPicture.record, 320, 240);
    EXPECT_GT(plainPicture.pixelsUnlike(255), 1000);
    offWnd_exportToCanvas(plain, nullptr, 320, 240);  // no picture: nothing to copy onto
    offWnd_getExportBox(&box, plain);
    // Kind-2 exports keep the box whatever the window's own paint mode.
    EXPECT_FALSE(allZero(&box, sizeof box));
}

// Two windows open at once both draw the plot: the renderers share one cache of programs and
// buffers, which the second window's context uses as the first's does. Nothing goes wrong on the
// way, and what would is told in the log.
TEST_F(OffscreenExports, TwoWindowsOpenAtOnceBothDraw) {
    LogCapture log;
    const vorxHandle first = keep(dlgOffWnd_create(false));
    const vorxHandle second = keep(dlgOffWnd_create(false));
    showPlot(first);
    showPlot(second);
    ASSERT_EQ(offWnd_openForExport(first, 320, 240), 0);
    ASSERT_EQ(offWnd_openForExport(second, 320, 240), 0);
    Picture a(320, 240), b(320, 240), again(320, 240);
    dlgOffWnd_onPaint(first, &a.record);
    dlgOffWnd_onPaint(second, &b.record);
    dlgOffWnd_onPaint(first, &again.record);
    EXPECT_GT(a.pixelsUnlike(255), 1000);
    EXPECT_LT(b.differingPixels(a), 320 * 240 / 200);
    EXPECT_LT(again.differingPixels(a), 320 * 240 / 200);
    EXPECT_EQ(log.text().find("Warning"), std::string::npos) << log.text();
}

// A picture larger than the surface is drawn tile by tile; the model boxes still see the view of
// the whole picture, so the labels land where they land on an untiled picture.
TEST_F(OffscreenExports, TiledPicturesKeepTheExportBoxOfTheWholePicture) {
    TExportBox boxes[2];
    Picture pictures[2] = {Picture(320, 240), Picture(320, 240)};
    for (int tiled = 0; tiled < 2; ++tiled) {
        setGlesPrefTileW(tiled ? 128 : 2048);
        const vorxHandle window = keep(offWnd_create());
        showPlot(window);
        offWnd_bgExportToCanvas(window, &pictures[tiled].record, 320, 240);
        offWnd_getExportBox(&boxes[tiled], window);
    }
    EXPECT_LT(pictures[1].differingPixels(pictures[0]), 320 * 240 / 50);
    for (int a = 0; a < 3; ++a)
        for (int k = 0; k < 4; ++k) {
            const TBoxEdgeRec &whole = boxes[0].edges[a][k], &tiled = boxes[1].edges[a][k];
            EXPECT_EQ(tiled.labelled, whole.labelled);
            EXPECT_EQ(tiled.hidden, whole.hidden);
            for (int i = 0; i < 4; ++i) EXPECT_NEAR(tiled.shares[i], whole.shares[i], 1e-3) << a << k << i;
        }
}

}  // namespace
}  // namespace offscreenExportsTest

namespace offscreenExportsTest {
namespace {

// Run alone in a child process by the test below: the loaded module makes a window, paints and
// draws labels, and the process ends with the module still loaded, so the module's unload code
// runs after the exit handlers.
TEST(OffscreenExportsUnload, DISABLED_PaintThenExit) {
    void* library = dlopen(VORX_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
#define OFFSCREEN_TEST_BIND(name) auto name##_ = reinterpret_cast<decltype(&::name)>(dlsym(library, #name))
    OFFSCREEN_TEST_BIND(setGlesLibFolder);
    OFFSCREEN_TEST_BIND(dlgOffWnd_create);
    OFFSCREEN_TEST_BIND(offWnd_openForExport);
    OFFSCREEN_TEST_BIND(dlgOffWnd_onPaint);
    OFFSCREEN_TEST_BIND(offWnd_fgExportToCanvas);
    OFFSCREEN_TEST_BIND(offWnd_getSm);
    OFFSCREEN_TEST_BIND(sm_setScene);
    OFFSCREEN_TEST_BIND(sceneCfg_create);
    OFFSCREEN_TEST_BIND(sceneCfg_setType);
    OFFSCREEN_TEST_BIND(sceneCfg_destroy);
#undef OFFSCREEN_TEST_BIND
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setGlesLibFolder_(0, vorxtest::mesaFolder().c_str(), 0);
    const vorxHandle window = dlgOffWnd_create_(true);
    ASSERT_NE(window, nullptr);
    // A plot scene of its own, its configuration destroyed, the window left open.
    const vorxHandle cfg = sceneCfg_create_();
    sceneCfg_setType_(cfg, 0);
    sm_setScene_(offWnd_getSm_(window), cfg);
    sceneCfg_destroy_(cfg);
    ASSERT_EQ(offWnd_openForExport_(window, 64, 48), 0);
    Picture picture(64, 48);
    dlgOffWnd_onPaint_(window, &picture.record);
    offWnd_fgExportToCanvas_(window, &picture.record, 64, 48);
}

TEST(OffscreenExportsUnload, TheModuleUnloadsCleanlyAfterPainting) {
    if (vorxtest::mesaFolder().empty()) GTEST_SKIP() << "no GL ES library";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const int status = std::system(("'" + self +
                                    "' --gtest_also_run_disabled_tests"
                                    " --gtest_filter=OffscreenExportsUnload.DISABLED_PaintThenExit > /dev/null 2>&1")
                                       .c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace offscreenExportsTest
