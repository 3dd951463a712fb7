// The camera and view exports on offscreen windows, the standalone window's exports, and what
// the windows hand to the model boxes of their scenes (in process, against vorx_api).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "vorx/api/vorxHandles.h"
#include "vorx/api/vorxModelBox.h"
#include "vorx/api/vorxSceneEvents.h"
#include "vorx/api/vorxWindowHandlers.h"
#include "vorx/base/vorxApi.h"
#include "vorx/geometry/x3dGeometryNodes.h"
#include "vorx/mesaFolder.h"
#include "vorx/scene/qorScene.h"
#include "vorx/x3d/x3dNodesNavigation.h"
#include "vorx/x3d/x3dTextFiles.h"
#include "unitModelBox.h"

using namespace vorx;

namespace {

class CameraExports : public ::testing::Test {
protected:
    void SetUp() override {
        installGeometryNodes();
        installSceneEventHandler();
        auto owned = std::make_unique<TOffscreenWindow>();
        window = owned.get();
        handle = vorxApi().handles.adopt(std::move(owned));
    }
    void TearDown() override {
        if (scene) window->sceneManager->SetPrimaryScene(nullptr);
        if (scene) window->sceneManager->Items()->removeChild(scene.get());
        vorxApi().handles.destroy<TOffscreenWindow>(handle);
        scene.reset();
        setGlesSearchFolder(-1, "", 0);
    }
    // The window's main scene: the text's nodes, then a model box over (-1, -1, -1) .. (1, 1, 1).
    void load(const std::string& body) {
        scene = std::make_unique<TqorScene>();
        std::unique_ptr<TX3DFileRootNode> root = x3dtest::readClassicText("#X3D V3.3 utf8\nPROFILE Interchange\n" + body);
        tbboxNode* box = apitest::unitModelBox();
        root->addChild(box);
        scene->load(root.release(), true, false);
        window->sceneManager->Items()->addChild(scene.get());
        window->sceneManager->SetPrimaryScene(scene.get());
    }

    TOffscreenWindow* window = nullptr;
    vorxHandle handle = nullptr;
    std::unique_ptr<TqorScene> scene;
};

TViewCfgRec viewRecord(const float position[3], const float direction[3], const float up[3], float fov) {
    TViewCfgRec rec;
    std::memset(&rec, 0xAB, sizeof rec);  // the reserved bytes too
    std::memcpy(rec.position, position, sizeof rec.position);
    std::memcpy(rec.direction, direction, sizeof rec.direction);
    std::memcpy(rec.up, up, sizeof rec.up);
    rec.fieldOfView = fov;
    return rec;
}

// A view set through the record reads back unchanged, with 0 in both reserved bytes and the
// field of view only where the first viewpoint has one.
TEST_F(CameraExports, ViewRecordsRoundTrip) {
    struct Case {
        const char* viewpoint;
        float fovBack;
    };
    const float position[3] = {0.5f, -6, 2}, direction[3] = {0, 0.6f, -0.8f}, up[3] = {0, 0.8f, 0.6f};
    for (const Case& c : {Case{"Viewpoint { fieldOfView 0.5 }", 0.7f}, Case{"OrthoViewpoint { }", 0}}) {
        SCOPED_TRACE(c.viewpoint);
        load(std::string(c.viewpoint) + " Shape { geometry Box { } }");
        const TViewCfgRec rec = viewRecord(position, direction, up, 0.7f);
        offWnd_setViewCfg(handle, &rec);
        TViewCfgRec back;
        std::memset(&back, 0xCD, sizeof back);
        offWnd_getViewCfg(&back, handle);
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&back);
        EXPECT_EQ(bytes[0], 0);
        EXPECT_EQ(bytes[37], 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(back.position[i], position[i], 1e-4f);
            EXPECT_NEAR(back.direction[i], direction[i], 1e-5f);
            EXPECT_NEAR(back.up[i], up[i], 1e-5f);
        }
        EXPECT_FLOAT_EQ(back.fieldOfView, c.fovBack);
        // Reading and applying the view again changes nothing.
        offWnd_viewCfgTest2(handle);
        TViewCfgRec again;
        offWnd_getViewCfg(&again, handle);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(again.position[i], back.position[i], 1e-4f);
            EXPECT_NEAR(again.direction[i], back.direction[i], 1e-5f);
            EXPECT_NEAR(again.up[i], back.up[i], 1e-5f);
        }
        EXPECT_FLOAT_EQ(again.fieldOfView, back.fieldOfView);
        // The window's scene manager is no window: 42 zero bytes, and setting through it does nothing.
        const vorxHandle sm = vorxApi().handles.enlist(window->sceneManager);
        offWnd_getViewCfg(&again, sm);
        EXPECT_TRUE(std::all_of(reinterpret_cast<const uint8_t*>(&again), reinterpret_cast<const uint8_t*>(&again + 1),
                                [](uint8_t b) { return b == 0; }));
        const TViewCfgRec other = viewRecord(up, direction, up, 0.2f);
        offWnd_setViewCfg(sm, &other);
        offWnd_getViewCfg(&again, handle);
        EXPECT_NEAR(again.position[1], back.position[1], 1e-4f);
        vorxApi().handles.forget(window->sceneManager);
        TearDown();
        SetUp();
    }
}

TEST_F(CameraExports, CameraExportsDriveTheWindowsCamera) {
    load("Viewpoint { fieldOfView 0.5 } Shape { geometry Box { size 2 2 2 } }");
    offWnd_camera_reset(handle);
    TExamineCamera* camera = window->sceneManager->ExamineCameraOf(false);
    ASSERT_NE(camera, nullptr);
    EXPECT_NEAR(firstPerspectiveViewpoint(*window->sceneManager)->fdFieldOfView->value(), std::numbers::pi_v<float> / 6,
                1e-6f);
    offWnd_camera_scale(handle, 2);
    EXPECT_FLOAT_EQ(camera->scaleFactor, 2);
    offWnd_camera_fovScale(handle, 2);  // pi / 3
    EXPECT_FLOAT_EQ(camera->scaleFactor, 4);
    offWnd_camera_fovScale(handle, 4);  // 4 pi / 3 is past pi
    EXPECT_FLOAT_EQ(camera->scaleFactor, 4);
    const TVector3Single moved = camera->moveAmount;
    offWnd_camera_move(handle, 2, 0.5);  // half the average size, about 2 (the box's lines stand out a little)
    EXPECT_NEAR(camera->moveAmount[2] - moved[2], 1, 0.01f);
    EXPECT_TRUE(offWnd_camera_zoom(handle, 0.1));
    const TQuaternionSingle before = camera->rotations;
    offWnd_rotateAroundEyeAxis(handle, 0, 0.3);
    offWnd_rotateAroundWorldAxis(handle, 1, 0.3);
    offWnd_rotateAroundUpVector(handle, 0.3);
    EXPECT_NE(std::memcmp(&before, &camera->rotations, sizeof before), 0);
}

// The fixed view for checking the model boxes: 480 x 360, flagged perspective only under a
// Viewpoint; it reaches the boxes through the paint-job handler.
TEST_F(CameraExports, TheFixedCheckViewReachesTheModelBoxes) {
    for (const char* viewpoint : {"Viewpoint { }", "OrthoViewpoint { }"}) {
        SCOPED_TRACE(viewpoint);
        load(viewpoint);
        sceneEventHandler().view = TViewParams{};
        offWnd_viewCfgTest1(handle);
        const TViewParams& view = sceneEventHandler().view;
        EXPECT_EQ(view.width, 480);
        EXPECT_EQ(view.height, 360);
        EXPECT_EQ(view.perspective, std::string(viewpoint) == "Viewpoint { }");
        // The modelview is a pure rotation.
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(std::hypot(view.modelview[c][0], view.modelview[c][1], view.modelview[c][2]), 1, 1e-6);
        EXPECT_EQ(view.modelview[3][0], 0);
        TearDown();
        SetUp();
    }
}

TEST_F(CameraExports, StandaloneWindowHandles) {
    EXPECT_EQ(wnd_getSm(nullptr), nullptr);
    wnd_run(nullptr);  // refused without effect
    EXPECT_EQ(qorApplication().openWindowsCount(), 0);
    try {
        wnd_getSm(handle);  // an offscreen window is no standalone window
        ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Invalid type cast");
    }

    struct CountingWindow : TqorWindow {
        void CameraChangedWindowHook() override { ++cameraChanges; }
        int cameraChanges = 0;
    };
    auto owned = std::make_unique<CountingWindow>();
    CountingWindow* standalone = owned.get();
    const vorxHandle wnd = vorxApi().handles.adopt(std::move(owned));
    const vorxHandle sm = wnd_getSm(wnd);
    ASSERT_EQ(sm, vorxApi().handles.handleOfObject(standalone->sceneManager));
    TqorSceneManager* found = nullptr;
    EXPECT_TRUE(checkHandle(sm, found));  // the scene-manager exports take it
    EXPECT_EQ(standalone->sceneManager->name(), "SceneManager");
    // Camera changes reach the window.
    standalone->sceneManager->CameraChanged(standalone->sceneManager->RequireCamera());
    EXPECT_GE(standalone->cameraChanges, 1);
    vorxApi().handles.forget(standalone->sceneManager);
    vorxApi().handles.destroy<TqorWindow>(wnd);
}

}  // namespace
