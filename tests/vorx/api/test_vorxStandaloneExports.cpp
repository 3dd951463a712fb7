// The standalone window through its exports on an X server (the xvfb run): wnd_create and wnd_run
// open a window that draws its scene until a close request ends the loop, and the window shows
// what the offscreen window draws of the same scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "vorx/api/view/xSentEvents.h"
#include "vorx/api/vorxHandles.h"
#include "vorx/api/vorxWindowHandlers.h"
#include "vorx/base/vorxApi.h"
#include "vorx/geometry/x3dGeometryNodes.h"
#include "vorx/mesaFolder.h"
#include "vorx/scene/qorScene.h"
#include "vorx/x3d/x3dTextFiles.h"

using namespace vorx;

namespace {

std::unique_ptr<TqorScene> standaloneScene() {
    auto scene = std::make_unique<TqorScene>();
    scene->load(x3dtest::readClassicText(
                    "#X3D V3.3 utf8\nPROFILE Interchange\nViewpoint { }\n"
                    "Background { skyColor 0.1 0.1 0.3 }\n"
                    "Shape { appearance Appearance { material Material { diffuseColor 0.9 0.6 0.2 } } "
                    "geometry Box { size 1.6 1 1.2 } }\n")
                    .release(),
                true, false);
    return scene;
}

TEST(StandaloneExports, RunDrawsTheSceneUntilACloseRequest) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs an X display (the xvfb run)";
    if (!vorxtest::searchMesaOnly()) GTEST_SKIP() << "no GL ES library";
    installGeometryNodes();
    installSceneEventHandler();
    qorApplication().terminated = false;

    const vorxHandle handle = wnd_create();
    ASSERT_NE(handle, nullptr);
    TqorWindow* window = nullptr;
    ASSERT_TRUE(checkHandle(handle, window));
    EXPECT_TRUE(window->closed());
    EXPECT_EQ(window->samples(), 4);
    window->setWidth(200);
    window->setHeight(150);
    window->setLeft(10);
    window->setTop(10);
    TqorSceneManager* sm = nullptr;
    ASSERT_TRUE(checkHandle(wnd_getSm(handle), sm));
    std::unique_ptr<TqorScene> scene = standaloneScene();
    sm->Items()->addChild(scene.get());
    sm->SetPrimaryScene(scene.get());
    ApplyView(*sm, TCameraViewCfg{});

    // After the label job of each frame: the frame's pixels; the third frame asks to close.
    int32_t frames = 0;
    std::vector<uint8_t> shown(size_t(200) * 150 * 4);
    auto labelJob = window->container()->onRender;
    window->container()->onRender = [&](TUIContainer* c) {
        labelJob(c);
        gles().glReadPixels(0, 0, 200, 150, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
        if (++frames == 3) vorxtest::sendCloseRequest(window->nativeHandle());
    };
    wnd_run(handle);  // returns once the close request closed the last window
    EXPECT_TRUE(window->closed());
    EXPECT_GE(frames, 3);

    // The offscreen window draws the same scene from the same view.
    TCameraViewCfg view;
    GetView(*sm, view);
    TOffscreenWindow offscreen;
    std::unique_ptr<TqorScene> same = standaloneScene();
    offscreen.sceneManager->Items()->addChild(same.get());
    offscreen.sceneManager->SetPrimaryScene(same.get());
    ApplyView(*offscreen.sceneManager, view);
    std::vector<uint8_t> pixels(size_t(200) * 150 * 4);
    TvorxPicture picture{pixels.data(), 200, 150, 200 * 4};
    ExportToDC(offscreen, &picture, 200, 150, 0);

    // The offscreen picture is B, G, R, A with the top row first; the window's pixels are R, G, B,
    // A from the bottom row. Only the edges may differ (the offscreen window draws with 4 samples).
    int32_t differing = 0, boxPixels = 0;
    for (int32_t y = 0; y < 150; ++y)
        for (int32_t x = 0; x < 200; ++x) {
            const uint8_t* a = &pixels[(size_t(y) * 200 + x) * 4];
            const uint8_t* b = &shown[(size_t(149 - y) * 200 + x) * 4];
            if (b[0] > 100) ++boxPixels;
            const int worst = std::max({std::abs(a[2] - b[0]), std::abs(a[1] - b[1]), std::abs(a[0] - b[2])});
            if (worst > 24) ++differing;
        }
    EXPECT_GT(boxPixels, 200 * 150 / 20) << "the box is in the window";
    EXPECT_LT(differing, 200 * 150 / 50);

    offscreen.sceneManager->SetPrimaryScene(nullptr);
    offscreen.sceneManager->Items()->removeChild(same.get());
    sm->SetPrimaryScene(nullptr);
    sm->Items()->removeChild(scene.get());
    vorxApi().handles.forget(sm);
    vorxApi().handles.destroy<TqorWindow>(handle);
    setGlesSearchFolder(-1, "", 0);
}

}  // namespace
