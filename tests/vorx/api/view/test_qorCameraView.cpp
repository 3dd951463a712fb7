// The camera and view operations on a scene manager's examine camera: views taken and read back,
// the first view, and the turns, moves and field-of-view changes the exports drive.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "vorx/api/view/qorOffscreenWindow.h"
#include "vorx/geometry/x3dGeometryNodes.h"
#include "vorx/scene/qorScene.h"
#include "vorx/x3d/x3dNodesNavigation.h"
#include "vorx/x3d/x3dTextFiles.h"

using namespace vorx;

namespace {

constexpr float cameraPi = std::numbers::pi_v<float>;

// A scene manager (no GL needed) whose main scene is a box from (0, 0, 0) to (2, 4, 6).
class CameraView : public ::testing::Test {
protected:
    void SetUp() override { installGeometryNodes(); }
    void TearDown() override {
        if (sm) sm->SetPrimaryScene(nullptr);
        sm.reset();
        scene.reset();
    }
    void load(const std::string& viewpoint, bool withBox = true) {
        sm = std::make_unique<TqorSceneManager>();
        scene = std::make_unique<TqorScene>();
        const std::string box = withBox ? "Transform { translation 1 2 3 children Shape { geometry Box { size 2 4 6 } } }\n" : "";
        scene->load(x3dtest::readClassicText("#X3D V3.3 utf8\nPROFILE Interchange\n" + viewpoint + "\n" + box).release(),
                    true, false);
        sm->Items()->addChild(scene.get());
        sm->SetPrimaryScene(scene.get());
    }
    TExamineCamera& camera() { return *sm->ExamineCameraOf(true); }
    float fov() { return firstPerspectiveViewpoint(*sm)->fdFieldOfView->value(); }

    std::unique_ptr<TqorSceneManager> sm;
    std::unique_ptr<TqorScene> scene;
};

void expectViewNear(const TVector3Single& a, const TVector3Single& b, float tolerance = 1e-4f) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << "component " << i;
}

// A view from (1, 2, 20) down the -z axis, y up, kept as it is applied.
TCameraViewCfg viewDownZ(float scale) {
    TCameraViewCfg view;
    view.reset = false;
    view.position = vector3(1, 2, 20);
    view.direction = vector3(0, 0, -1);
    view.up = vector3(0, 1, 0);
    view.scale = scale;
    return view;
}

TEST_F(CameraView, AppliedViewReadsBack) {
    struct Case {
        const char* viewpoint;
        float fovBack;
    };
    for (const Case& c : {Case{"Viewpoint { fieldOfView 0.5 }", 0.9f}, Case{"OrthoViewpoint { }", 0.0f}}) {
        SCOPED_TRACE(c.viewpoint);
        load(c.viewpoint);
        TCameraViewCfg view;
        view.reset = false;
        view.position = vector3(3, -5, 1);
        view.direction = vector3(0, 1, 0);
        view.up = vector3(0, 0, 1);
        view.scale = 1;
        view.fieldOfView = 0.9f;
        ApplyView(*sm, view);
        // The camera takes the world box and a small radius.
        EXPECT_EQ(camera().modelBox[1][2], 6);
        EXPECT_FLOAT_EQ(camera().radius, 0.004f);

        TCameraViewCfg back;
        GetView(*sm, back);
        EXPECT_FALSE(back.reset);
        expectViewNear(back.position, view.position);
        expectViewNear(back.direction, view.direction);
        expectViewNear(back.up, view.up);
        EXPECT_FLOAT_EQ(back.scale, 1);
        EXPECT_EQ(back.reserved, 0);
        EXPECT_FLOAT_EQ(back.fieldOfView, c.fovBack);
    }
}

TEST_F(CameraView, GravityAndScaleOfAView) {
    load("Viewpoint { }");
    TCameraViewCfg view = viewDownZ(2);
    view.gravityUp = vector3(0, 0, 2);
    ApplyView(*sm, view);
    EXPECT_FLOAT_EQ(camera().scaleFactor, 2);
    expectViewNear(camera().gravityUp, vector3(0, 0, 1));
    // No gravity in the view keeps the camera's.
    view.gravityUp = {};
    view.scale = 1;
    ApplyView(*sm, view);
    expectViewNear(camera().gravityUp, vector3(0, 0, 1));
}

// Without a view the camera gets the first view: along +y with +z up when gravity points along
// z (else along -z with +y up), from in front of the box, turned by 36 degrees about the up axis
// and tilted by 18 degrees, with a field of view of pi / 6.
TEST_F(CameraView, ResetViewShowsTheBoxFromTheFront) {
    struct Case {
        TVector3Single gravity;
        int32_t upAxis, directionAxis;
        float directionSign;
    };
    for (const Case& c : {Case{vector3(0, 0, 1), 2, 1, 1}, Case{vector3(0, 1, 0), 1, 2, -1}}) {
        SCOPED_TRACE(c.upAxis);
        load("Viewpoint { fieldOfView 1 }");
        camera().setGravityUp(c.gravity);
        ApplyView(*sm, TCameraViewCfg{});
        EXPECT_NEAR(fov(), cameraPi / 6, 1e-6f);
        TCameraViewCfg back;
        GetView(*sm, back);
        expectViewNear(back.gravityUp, c.gravity);
        // Tilted by 18 degrees off the plane across the up axis.
        EXPECT_NEAR(std::fabs(back.direction[c.upAxis]), std::sin(0.1f * cameraPi), 1e-4f);
        // Turned by 36 degrees about the up axis away from the wanted direction.
        const float along = back.direction[c.directionAxis] * c.directionSign;
        const float across = back.direction[3 - c.upAxis - c.directionAxis];
        EXPECT_NEAR(std::atan2(std::fabs(across), along), 0.2f * cameraPi, 1e-4f);
        EXPECT_GT(back.up[c.upAxis], 0.9f);
        // The eye stays in front of the box.
        const float boxFront = c.directionSign > 0 ? 0.0f : 6.0f;
        EXPECT_LT((back.position[c.directionAxis] - boxFront) * c.directionSign, 0);
    }
}

// The field of view changes only while it stays in [0.2, pi); the scale follows it.
TEST_F(CameraView, FovScaleKeepsTheFieldOfViewInRange) {
    struct Case {
        float fov, factor, fovAfter, scaleAfter;
    };
    for (const Case& c : {Case{2.0f, 2, 2.0f, 1}, Case{0.3f, 0.5f, 0.3f, 1}, Case{0.5f, 2, 1.0f, 2},
                          Case{0.4f, 0.5f, 0.2f, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << c.fov << " x " << c.factor);
        load("Viewpoint { fieldOfView " + std::to_string(c.fov) + " }");
        FovScale(*sm, c.factor);
        EXPECT_FLOAT_EQ(fov(), c.fovAfter);
        EXPECT_FLOAT_EQ(camera().scaleFactor, c.scaleAfter);
    }
    // An orthographic viewpoint has no field of view to scale.
    load("OrthoViewpoint { }");
    FovScale(*sm, 2);
    EXPECT_FLOAT_EQ(camera().scaleFactor, 1);
}

TEST_F(CameraView, MovesScalesAndZooms) {
    load("Viewpoint { }");
    ApplyView(*sm, TCameraViewCfg{});
    const TVector3Single before = camera().moveAmount;
    CameraMove(*sm, 0, 0.5);  // half the average size 4
    EXPECT_NEAR(camera().moveAmount[0] - before[0], 2, 1e-5f);
    CameraMove(*sm, 3, 1);  // no such axis
    CameraScale(*sm, 3);
    EXPECT_FLOAT_EQ(camera().scaleFactor, 3);
    EXPECT_TRUE(CameraZoom(*sm, 0.1));
    EXPECT_NEAR(camera().moveAmount[2] - before[2], 0.4f, 1e-5f);
    EXPECT_NEAR(camera().moveAmount[0] - before[0], 2, 1e-5f);

    // A world without content gives the camera an empty box: no move, no zoom.
    load("Viewpoint { }", false);
    ApplyView(*sm, TCameraViewCfg{});
    const TVector3Single still = camera().moveAmount;
    CameraMove(*sm, 1, 1);
    expectViewNear(camera().moveAmount, still, 0);
    EXPECT_FALSE(CameraZoom(*sm, 0.1));
}

TEST_F(CameraView, TurnsAboutEyeWorldAndUpAxes) {
    load("Viewpoint { }");
    TCameraViewCfg view = viewDownZ(1);
    auto direction = [&] {
        TCameraViewCfg back;
        GetView(*sm, back);
        return back.direction;
    };
    struct Case {
        const char* what;
        std::function<void()> turn;
        TVector3Single direction;
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        // The world turns about y by 90 degrees: the eye, looking along -z, now looks along +x.
        {"world y", [&] { RotateAroundAxis(*sm, 1, 1, cameraPi / 2); }, vector3(1, 0, 0)},
        {"eye y", [&] { RotateAroundAxis(*sm, 0, 1, cameraPi / 2); }, vector3(1, 0, 0)},
        {"up vector", [&] { RotateAroundUpVector(*sm, cameraPi / 2); }, vector3(1, 0, 0)},
        // With the eye's up along world x, eye y and world y are different axes.
        {"world y, eye turned",
         [&] {
             view.up = vector3(1, 0, 0);
             ApplyView(*sm, view);
             RotateAroundAxis(*sm, 1, 1, cameraPi / 2);
         },
         vector3(1, 0, 0)},
        {"eye y, eye turned",
         [&] {
             view.up = vector3(1, 0, 0);
             ApplyView(*sm, view);
             RotateAroundAxis(*sm, 0, 1, cameraPi / 2);
         },
         vector3(0, -1, 0)},
        {"no such axis", [&] { RotateAroundAxis(*sm, 1, 3, 1); }, vector3(0, 0, -1)},
        {"no such mode", [&] { RotateAroundAxis(*sm, 2, 0, 1); }, vector3(0, 0, -1)},
        {"up between y and x",
         [&] {
             view.up = vector3(h, h, 0);
             ApplyView(*sm, view);
             RotateAroundUpVector(*sm, cameraPi / 2);
         },
         vector3(h, -h, 0)},  // about the eye's own up, not about world y
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view.up = vector3(0, 1, 0);
        ApplyView(*sm, view);
        c.turn();
        expectViewNear(direction(), c.direction);
    }
}

}  // namespace
