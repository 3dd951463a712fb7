// The offscreen window on Mesa's software renderer: opening with its retries, export sizes, and
// pictures drawn tile by tile onto a caller's picture record.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <vector>

#include "../../scene/logCapture.h"
#include "../../mesaFolder.h"
#include "vorx/api/view/qorOffscreenWindow.h"
#include "vorx/api/view/qorTileContext.h"
#include "expectRaises.h"

using namespace vorx;

namespace {

// A folder whose GL and EGL "libraries" load but are no GL at all (the zlib of the system).
std::string brokenGlFolder() {
    static const std::string folder = [] {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vorxNoEgl" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        for (const char* name : {"libGLESv2.so.2", "libEGL.so.1"}) {
            std::filesystem::remove(dir / name);
            std::filesystem::create_symlink("/lib/x86_64-linux-gnu/libz.so.1", dir / name);
        }
        return dir.string() + "/";
    }();
    return folder;
}

class OffscreenWindow : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        if (!vorxtest::searchMesaOnly(&mesa)) GTEST_SKIP() << "no GL ES library";
    }
    void TearDown() override {
        egl() = savedEgl;
        setGlesSearchFolder(-1, "", 0);
    }
    std::string mesa;
    TEGLEntryPoints savedEgl = egl();
};

struct Picture {
    Picture(int32_t w, int32_t h) : bytes(size_t(w) * h * 4, 0) { record = {bytes.data(), w, h, w * 4}; }
    std::array<int, 4> at(int32_t x, int32_t y) const {
        const uint8_t* p = bytes.data() + (size_t(y) * record.width + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    std::vector<uint8_t> bytes;
    TvorxPicture record;
};

// Clears the window to one colour when drawn.
void paintWith(TOffscreenWindow& window, float r, float g, float b) {
    window.container()->onRender = [=](TUIContainer*) {
        gles().glClearColor(r, g, b, 1);
        gles().glClear(GL_COLOR_BUFFER_BIT);
    };
}

TEST_F(OffscreenWindow, ExportSizesFollowTheSurfaceLimitAndTheTileWidth) {
    TOffscreenWindow window;
    EXPECT_EQ(window.samples(), 4);
    EXPECT_TRUE(window.closed());
    window.SetExportSize(-1, -1);  // before a display exists
    EXPECT_EQ(std::make_pair(window.exportWidth, window.exportHeight), std::make_pair(800, 600));
    EXPECT_EQ(std::make_pair(window.width(), window.height()), std::make_pair(800, 600));
    window.SetExportSize(3000, 200);
    EXPECT_EQ(std::make_pair(window.width(), window.height()), std::make_pair(800, 200));

    window.OpenForExport(5000, 3000);
    ASSERT_FALSE(window.closed());
    EXPECT_EQ(std::make_pair(window.surfaceWidth, window.surfaceHeight), std::make_pair(2048, 2048));
    EXPECT_EQ(std::make_pair(window.exportWidth, window.exportHeight), std::make_pair(5000, 3000));
    int32_t tiles = 0, columns = 0, rows = 0;
    window.onTileContext = [&](TtdContext* c) {
        if (!c) return;
        ++tiles;
        columns = c->columns;
        rows = c->rows;
    };
    window.Paint();
    EXPECT_EQ(tiles, 6);
    EXPECT_EQ(std::make_pair(columns, rows), std::make_pair(3, 2));
    window.OpenForExport(-1, -1);  // open already: only the size changes
    EXPECT_EQ(std::make_pair(window.exportWidth, window.exportHeight), std::make_pair(2048, 2048));
}

TEST_F(OffscreenWindow, TilesLandUnscaledTopStripFirstAndOnlyTheirPictureShareIsKept) {
    TOffscreenWindow window;
    window.tileWidth = 1000;
    window.OpenForExport(2500, 1500);
    ASSERT_FALSE(window.closed());
    ASSERT_EQ(std::make_pair(window.surfaceWidth, window.surfaceHeight), std::make_pair(1000, 1000));
    // Each tile: magenta everywhere, its own colour over the part that belongs to the picture.
    TtdContext* tile = nullptr;
    window.onTileContext = [&](TtdContext* c) { tile = c; };
    std::vector<std::array<int32_t, 4>> delivered;
    window.container()->onRender = [&](TUIContainer*) {
        if (!tile) return;  // the draw event after the last tile
        gles().glClearColor(1, 0, 1, 1);
        gles().glClear(GL_COLOR_BUFFER_BIT);
        gles().glEnable(GL_SCISSOR_TEST);
        gles().glScissor(0, 0, tile->currentInnerWidth(), tile->currentInnerHeight());
        gles().glClearColor(float(tile->currentColumn) / 4, float(tile->currentRow) / 2, 0, 1);
        gles().glClear(GL_COLOR_BUFFER_BIT);
        gles().glDisable(GL_SCISSOR_TEST);
        delivered.push_back({tile->currentColumn, tile->currentRow, tile->currentInnerWidth(), tile->currentInnerHeight()});
    };
    Picture picture(2500, 1500);
    window.targetDC = &picture.record;
    window.Paint();
    ASSERT_EQ(delivered.size(), 6u);
    // Top row first, 500 high; the last column 500 wide.
    EXPECT_EQ(delivered[0], (std::array<int32_t, 4>{0, 1, 1000, 500}));
    EXPECT_EQ(delivered[2], (std::array<int32_t, 4>{2, 1, 500, 500}));
    EXPECT_EQ(delivered[5], (std::array<int32_t, 4>{2, 0, 500, 1000}));
    const struct {
        int32_t x, y, column, row;
    } probes[] = {{0, 0, 0, 1}, {999, 499, 0, 1}, {1000, 0, 1, 1}, {2499, 499, 2, 1},
                  {0, 500, 0, 0}, {1999, 1499, 1, 0}, {2000, 500, 2, 0}, {2499, 1499, 2, 0}};
    for (const auto& probe : probes) {
        SCOPED_TRACE(std::to_string(probe.x) + "," + std::to_string(probe.y));
        const std::array<int, 4> p = picture.at(probe.x, probe.y);
        EXPECT_EQ(p[0], 0);  // blue: no magenta anywhere
        EXPECT_NEAR(p[2], probe.column * 255 / 4, 1);
        EXPECT_NEAR(p[1], probe.row * 255 / 2, 1);
        EXPECT_EQ(p[3], 255);
    }
}

// The window keeps its tile buffers between paints: pictures of other sizes and tilings drawn in
// turn show nothing of the one before.
TEST_F(OffscreenWindow, PaintsOfChangingSizesShowNothingOfThePaintBefore) {
    TOffscreenWindow window;
    window.tileWidth = 1000;
    const struct {
        int32_t width, height;
        float r, g, b;
    } paints[] = {{2500, 1500, 1, 0, 0}, {600, 400, 0, 1, 0}, {1200, 900, 0, 0, 1}, {2500, 1500, 1, 1, 0}};
    for (const auto& paint : paints) {
        SCOPED_TRACE(std::to_string(paint.width) + "x" + std::to_string(paint.height));
        window.OpenForExport(paint.width, paint.height);
        ASSERT_FALSE(window.closed());
        paintWith(window, paint.r, paint.g, paint.b);
        Picture picture(paint.width, paint.height);
        window.targetDC = &picture.record;
        window.Paint();
        const std::array<int, 4> expected{int(paint.b * 255), int(paint.g * 255), int(paint.r * 255), 255};
        int32_t wrong = 0;
        for (int32_t y = 0; y < paint.height; ++y)
            for (int32_t x = 0; x < paint.width; ++x) wrong += picture.at(x, y) != expected;
        EXPECT_EQ(wrong, 0);
    }
}

GLenum refusedReadError = GL_NO_ERROR;
PFNGLREADPIXELSPROC realReadPixels = nullptr;
PFNGLGETERRORPROC realGetError = nullptr;

TEST_F(OffscreenWindow, AReadBackThatRefusesBgraGivesTheSameColours) {
    TOffscreenWindow window;
    window.OpenForExport(64, 32);
    ASSERT_FALSE(window.closed());
    paintWith(window, 0.2f, 0.4f, 0.8f);
    Picture direct(64, 32), swapped(64, 32);
    window.targetDC = &direct.record;
    window.Paint();
    realReadPixels = gles().glReadPixels;
    realGetError = gles().glGetError;
    gles().glReadPixels = [](GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* pixels) {
        if (format == GL_BGRA_EXT) refusedReadError = GL_INVALID_OPERATION;
        else realReadPixels(x, y, w, h, format, type, pixels);
    };
    gles().glGetError = []() -> GLenum {
        const GLenum e = refusedReadError;
        refusedReadError = GL_NO_ERROR;
        return e != GL_NO_ERROR ? e : realGetError();
    };
    window.targetDC = &swapped.record;
    window.Paint();
    gles().glReadPixels = realReadPixels;
    gles().glGetError = realGetError;
    EXPECT_EQ(direct.at(10, 10), (std::array<int, 4>{204, 102, 51, 255}));
    EXPECT_EQ(swapped.bytes, direct.bytes);
}

PFNEGLCHOOSECONFIGPROC realChooseConfig = nullptr;

TEST_F(OffscreenWindow, OpeningRetriesWithoutSamplesThenWithTheNextLibraryFolder) {
    // A configuration that refuses samples: the window logs the retry and draws with one sample.
    {
        LogCapture log;
        realChooseConfig = egl().eglChooseConfig;
        ASSERT_TRUE(loadGlesLibraries());
        realChooseConfig = egl().eglChooseConfig;
        egl().eglChooseConfig = [](EGLDisplay d, const EGLint* a, EGLConfig* c, EGLint size, EGLint* n) -> EGLBoolean {
            for (const EGLint* p = a; *p != EGL_NONE; p += 2)
                if (p[0] == EGL_SAMPLES) return EGL_FALSE;
            return realChooseConfig(d, a, c, size, n);
        };
        TOffscreenWindow window;
        window.OpenForExport(16, 16);
        ASSERT_FALSE(window.closed());
        EXPECT_EQ(window.antiAliasing(), 0);
        EXPECT_EQ(window.samples(), 1);
        EXPECT_NE(log.text().find("Init failed, retry AA0"), std::string::npos);
        paintWith(window, 1, 0, 0);
        Picture picture(16, 16);
        window.targetDC = &picture.record;
        window.Paint();
        EXPECT_EQ(picture.at(8, 8), (std::array<int, 4>{0, 0, 255, 255}));
        window.CloseWindow(false);
        egl().eglChooseConfig = realChooseConfig;
    }
    // A first folder whose libraries give no EGL: the next folder's libraries open the window.
    {
        LogCapture log;
        setGlesSearchFolder(-1, "", 0);
        setGlesSearchFolder(0, brokenGlFolder(), 0);
        setGlesSearchFolder(1, mesa, 0);
        TOffscreenWindow window;
        window.OpenForExport(16, 16);
        EXPECT_FALSE(window.closed());
        EXPECT_EQ(glesLibraries().glesCurrentIndex, 1);
        EXPECT_NE(log.text().find("load failed, retry other dll"), std::string::npos);
    }
    // No folder works.
    setGlesSearchFolder(-1, "", 0);
    setGlesSearchFolder(0, brokenGlFolder(), 0);
    TOffscreenWindow window;
    expectRaises<EGLContextNotPossible>([&] { window.OpenForExport(16, 16); }, "Each context failed",
                                        "opened without GL");
    EXPECT_TRUE(window.closed());
}

PFNEGLMAKECURRENTPROC realMakeCurrent = nullptr;
int32_t integerQueries = 0;

// A context that EGL makes but will not make current, and one made current that gives no GL
// version: each counts as no context, so the window stays closed after its retries and no GL
// query runs in between (a driver reached without a context of its own may not survive it).
TEST_F(OffscreenWindow, AContextThatIsNotCurrentOpensNothingAndAsksGLNothing) {
    ASSERT_TRUE(loadGlesLibraries());
    const TGLESEntryPoints savedGles = gles();
    realMakeCurrent = egl().eglMakeCurrent;
    gles().glGetIntegerv = [](GLenum, GLint* values) {
        ++integerQueries;
        if (values) *values = 0;
    };
    egl().eglMakeCurrent = [](EGLDisplay d, EGLSurface draw, EGLSurface read, EGLContext c) -> EGLBoolean {
        return c == EGL_NO_CONTEXT ? realMakeCurrent(d, draw, read, c) : EGL_FALSE;
    };
    {
        LogCapture log;
        integerQueries = 0;
        TOffscreenWindow window;
        expectRaises<EGLContextNotPossible>([&] { window.OpenForExport(16, 16); }, "Each context failed",
                                            "opened without a current context");
        EXPECT_TRUE(window.closed());
        EXPECT_EQ(integerQueries, 0);
        EXPECT_NE(log.text().find("EEglMakeCurrent"), std::string::npos) << log.text();
    }
    egl().eglMakeCurrent = realMakeCurrent;
    gles().glGetString = [](GLenum) -> const GLubyte* { return nullptr; };
    {
        integerQueries = 0;
        TOffscreenWindow window;
        expectRaises<EGLContextNotPossible>([&] { window.OpenForExport(16, 16); }, "Each context failed",
                                            "opened on a context without a version");
        EXPECT_TRUE(window.closed());
        EXPECT_EQ(integerQueries, 0);
    }
    gles() = savedGles;
    // The real entry points open the window again.
    TOffscreenWindow window;
    window.OpenForExport(16, 16);
    EXPECT_FALSE(window.closed());
}

TEST(EglNames, CoverTheStandardCodesAndNumberTheRest) {
    EXPECT_EQ(EglErrorName(0x3000), "EGL_SUCCESS");
    EXPECT_EQ(EglErrorName(0x3009), "EGL_BAD_MATCH");
    EXPECT_EQ(EglErrorName(0x300E), "EGL_CONTEXT_LOST");
    EXPECT_EQ(EglErrorName(0x300F), "EGL error 12303");
    EXPECT_EQ(angleDisplayAttributes(2), (std::vector<EGLint>{0x3203, 0x3208, 0x3209, 0x320B, EGL_NONE}));
    EXPECT_TRUE(angleDisplayAttributes(1).empty());
    EXPECT_TRUE(angleDisplayAttributes(9).empty());
}

}  // namespace

namespace {

TEST_F(OffscreenWindow, AnExportReopensTheWindowForThePictureAndClosesItAgain) {
    TOffscreenWindow window;
    window.OpenForExport(16, 16);
    paintWith(window, 0, 0, 1);
    Picture other(4, 4);
    window.targetDC = &other.record;
    Picture picture(300, 200);
    ExportToDC(window, &picture.record, 300, 200, 2);
    EXPECT_TRUE(window.closed());
    EXPECT_EQ(window.targetDC, &other.record);
    EXPECT_EQ(window.paintMode, 0);
    EXPECT_EQ(std::make_pair(window.exportWidth, window.exportHeight), std::make_pair(300, 200));
    EXPECT_EQ(picture.at(0, 0), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(picture.at(299, 199), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(other.at(0, 0), (std::array<int, 4>{0, 0, 0, 0}));

    // A picture record smaller than the picture takes what fits; one without pixels takes nothing.
    Picture small(30, 20);
    ExportToDC(window, &small.record, 300, 200, 1);
    EXPECT_EQ(small.at(29, 19), (std::array<int, 4>{255, 0, 0, 255}));
    TvorxPicture none{nullptr, 300, 200, 1200};
    ExportToDC(window, &none, 300, 200, 1);
    EXPECT_TRUE(window.closed());
}

}  // namespace

namespace {

TEST_F(OffscreenWindow, AnAngleUseModeFallsBackToTheDefaultDisplayOnMesa) {
    for (int32_t mode : {2, 3, 8, 42}) {
        SCOPED_TRACE(mode);
        setGlesSearchFolder(-1, "", 0);
        setGlesSearchFolder(0, mesa, mode);
        TOffscreenWindow window;
        window.OpenForExport(8, 8);
        EXPECT_FALSE(window.closed());
        EXPECT_NE(window.eglDisplay(), EGL_NO_DISPLAY);
    }
}

}  // namespace

namespace {

TEST_F(OffscreenWindow, CarriesATiledSceneManagerThatTilesOnlyPicturesLargerThanTheSurface) {
    TOffscreenWindow window;
    ASSERT_NE(window.sceneManager, nullptr);
    EXPECT_EQ(window.sceneManager->name(), "SceneManager");
    ASSERT_EQ(window.container()->Controls().count(), 1);
    EXPECT_EQ(window.container()->Controls()[0], window.sceneManager);
    std::vector<bool> tiling;
    window.onTileContext = [&](TtdContext* c) {
        if (c) tiling.push_back(window.sceneManager->tiling);
        else EXPECT_EQ(window.sceneManager->tileContext, nullptr);
    };
    window.tileWidth = 64;
    window.OpenForExport(64, 64);
    EXPECT_FALSE(window.sceneManager->shadowVolumes);  // no stencil asked for
    window.Paint();
    window.SetExportSize(100, 64);
    window.Paint();
    EXPECT_EQ(tiling, (std::vector<bool>{false, true, true}));
}

}  // namespace
