// The examine camera driven by synthetic drags, wheel turns and keys at fixed time steps.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/vorx/api/view/testContainer.h"
#include "vorx/api/view/qorCameras.h"
#include "vorx/api/view/qorWalkCamera.h"

using namespace vorx;
using vorx::test::TTestContainer;

namespace {

constexpr float eps = 1e-5f;
const TBox3D cube = box3D({{-1, -1, -1}}, {{1, 1, 1}});  // average size 2

void expectNear(const TVector3Single& a, const TVector3Single& b, float tolerance = eps) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << "component " << i;
}

struct View {
    TVector3Single position, direction, up;
};

View viewOf(TCamera& camera) {
    View v;
    camera.getView(v.position, v.direction, v.up);
    return v;
}

void expectView(TCamera& camera, const TVector3Single& position, const TVector3Single& direction,
                const TVector3Single& up) {
    const View v = viewOf(camera);
    expectNear(v.position, position);
    expectNear(v.direction, direction);
    expectNear(v.up, up);
}

// A camera over the unit cube in a 200 x 100 container at 100 pixels per inch.
struct ExamineFixture : ::testing::Test {
    ExamineFixture() {
        camera.SetContainer(&container);
        camera.initFromBox(cube, 0.1f);
        camera.setMouseDraggingEnabled(true);
    }
    void step(int count = 1, float seconds = 0.02f) {
        for (int i = 0; i < count; ++i) {
            bool handleInput = true;
            camera.Update(seconds, handleInput);
        }
    }
    void drag(TVector2Single from, TVector2Single to, TMouseButton button = mbLeft) {
        container.mouse = from;
        container.buttons = mouseButtonBit(button);
        camera.Press(MouseButtonEvent(from, button, 0));
        camera.Motion(MotionEventOf(from, to, container.buttons, 0));
        container.buttons = 0;
        camera.Release(MouseButtonEvent(to, button, 0));
    }

    TTestContainer container;
    TExamineCamera camera;
};

TEST(ExamineCamera, NewCameraListensToEverythingButDragsOnlyWhenEnabled) {
    TExamineCamera camera;
    EXPECT_EQ(camera.input, 7);
    EXPECT_FALSE(camera.mouseDraggingAllowed());
    camera.setMouseDraggingEnabled(true);
    EXPECT_TRUE(camera.mouseDraggingAllowed());
    EXPECT_EQ(camera.navigationType(), 0);
    camera.turntable = true;
    EXPECT_EQ(camera.navigationType(), 1);
    camera.setInput(0);
    EXPECT_EQ(camera.navigationType(), 4);
    // An empty box: the home view looks down -z from (0, 0, 10).
    camera.initFromBox(emptyBox3D, 1);
    expectView(camera, {{0, 0, 10}}, {{0, 0, -1}}, {{0, 1, 0}});
}

TEST_F(ExamineFixture, HomeViewShowsTheWholeBoxAndSetViewRoundTrips) {
    expectView(camera, {{0, 0, 5}}, {{0, 0, -1}}, {{0, 1, 0}});
    EXPECT_NEAR(camera.getPosition()[2], 5, eps);

    // A view looking along +x from the left, up tilted: up is made orthogonal to the direction.
    camera.setView({{-4, 0.5f, 0.25f}}, {{1, 0, 0}}, {{0.3f, 1, 0}}, true);
    expectView(camera, {{-4, 0.5f, 0.25f}}, {{1, 0, 0}}, {{0, 1, 0}});
    // The matrix carries the eye to the origin and the direction to -z.
    const TMatrix4Single m = camera.getMatrix();
    expectNear(matrixMultPoint(m, {{-4, 0.5f, 0.25f}}), {{0, 0, 0}});
    expectNear(matrixMultPoint(m, {{-3, 0.5f, 0.25f}}), {{0, 0, -1}});
    camera.goHome();
    expectView(camera, {{0, 0, 5}}, {{0, 0, -1}}, {{0, 1, 0}});
}

TEST_F(ExamineFixture, ZoomIsRefusedOnPointlessBoxesAndWhenItWouldEndFarther) {
    for (TBox3D box : {emptyBox3D, box3D({{1, 2, 3}}, {{1, 2, 3}})}) {
        TExamineCamera other;
        other.initFromBox(box, 0.1f);
        const TVector3Single before = other.moveAmount;
        EXPECT_FALSE(other.zoom(0.5f));
        EXPECT_FALSE(other.zoom(-0.5f));
        EXPECT_EQ(other.moveAmount, before);
    }

    camera.setView({{0, 0, 1.05f}}, {{0, 0, -1}}, {{0, 1, 0}}, true);
    EXPECT_FALSE(camera.zoom(5));  // would pass through the box and end 7.95 behind it
    expectView(camera, {{0, 0, 1.05f}}, {{0, 0, -1}}, {{0, 1, 0}});
    EXPECT_TRUE(camera.zoom(0.5f));  // into the box: nearer (0) than before
    expectView(camera, {{0, 0, 0.05f}}, {{0, 0, -1}}, {{0, 1, 0}});
    EXPECT_TRUE(camera.zoom(-3));  // zooming out is never refused
    expectView(camera, {{0, 0, 6.05f}}, {{0, 0, -1}}, {{0, 1, 0}});
}

TEST_F(ExamineFixture, OneWheelStepZoomsByATenthOrAThirtiethOfTheBox) {
    EXPECT_TRUE(camera.Press(WheelEvent({{100, 50}}, 1, true)));
    expectView(camera, {{0, 0, 5 - 0.2f}}, {{0, 0, -1}}, {{0, 1, 0}});
    camera.goHome();
    camera.turntable = true;
    EXPECT_TRUE(camera.Press(WheelEvent({{100, 50}}, 1, true)));
    expectView(camera, {{0, 0, 5 - 2.0f / 30}}, {{0, 0, -1}}, {{0, 1, 0}});
    // With a modifier held the wheel does nothing.
    container.keyDown(K_Ctrl);
    EXPECT_FALSE(camera.Press(WheelEvent({{100, 50}}, 1, true)));
    expectView(camera, {{0, 0, 5 - 2.0f / 30}}, {{0, 0, -1}}, {{0, 1, 0}});
}

TEST_F(ExamineFixture, KeySpinIsLimitedAndGoesOnUntilStopped) {
    container.keyDown(K_Up);  // the decreasing x rotation
    float fastest = 0;
    for (int i = 0; i < 250; ++i) {
        step();
        fastest = std::max(fastest, std::abs(camera.rotationsAnim[0]));
    }
    EXPECT_FLOAT_EQ(fastest, 6);
    EXPECT_FLOAT_EQ(camera.rotationsAnim[0], -6);
    container.keys.keyUp(K_Up);

    const View before = viewOf(camera);
    step(10);
    EXPECT_GT(std::abs(viewOf(camera).direction[1] - before.direction[1]) + std::abs(viewOf(camera).direction[2] - before.direction[2]), 0.1f);

    // Space stops the spin (and is then handled); a second Space finds nothing to stop.
    EXPECT_TRUE(camera.Press(KeyEvent({{0, 0}}, K_Space, ' ')));
    EXPECT_FALSE(camera.Press(KeyEvent({{0, 0}}, K_Space, ' ')));
    const View stopped = viewOf(camera);
    step(10);
    expectView(camera, stopped.position, stopped.direction, stopped.up);

    // A left click stops it too, and so does setView.
    container.keyDown(K_Right);
    step(5);
    container.keys.keyUp(K_Right);
    EXPECT_GT(camera.rotationsAnim[1], 0);
    EXPECT_TRUE(camera.Press(MouseButtonEvent({{0, 0}}, mbLeft, 0)));
    EXPECT_EQ(camera.rotationsAnim, (TVector3Single{}));
    container.keyDown(K_Right);
    step(5);
    container.keys.keyUp(K_Right);
    camera.setView({{0, 0, 5}}, {{0, 0, -1}}, {{0, 1, 0}}, true);
    EXPECT_EQ(camera.rotationsAnim, (TVector3Single{}));

    // With Ctrl the arrows move instead: a fiftieth of a second moves by 0.02 x the box size.
    container.keyDown(K_Ctrl);
    container.keyDown(K_Right);
    step();
    expectView(camera, {{-0.04f, 0, 5}}, {{0, 0, -1}}, {{0, 1, 0}});
}

TEST_F(ExamineFixture, TrackballDragAcrossTheLineLeftOfTheCentreRollsByTheSmallAngle) {
    // Left of the centre, crossing the horizontal line through it from above to below.
    drag({{10, 51}}, {{10, 49}});
    const View v = viewOf(camera);
    const float roll = std::acos(std::clamp(vector3Dot(v.up, {{0, 1, 0}}), -1.0f, 1.0f));
    EXPECT_LT(roll, 0.05f);
    EXPECT_GT(roll, 0.03f);  // 0.9 of the 0.044 rad the pointer swept around the centre

    // Through the middle the drag turns about the screen axes, one radian per 100 pixels.
    camera.goHome();
    drag({{95, 50}}, {{105, 50}});
    const View turned = viewOf(camera);
    EXPECT_NEAR(std::atan2(-turned.direction[0], -turned.direction[2]), -0.1f, 1e-3f);
}

TEST_F(ExamineFixture, RightDragZoomsAndShiftDragPans) {
    drag({{100, 50}}, {{100, 30}}, mbRight);  // 20 pixels up over 2 x 100 pixels: zoom(0.1)
    expectView(camera, {{0, 0, 4.8f}}, {{0, 0, -1}}, {{0, 1, 0}});
    camera.goHome();
    container.keyDown(K_Shift);
    drag({{100, 50}}, {{150, 50}});  // 50 pixels right: the model follows by 2 x 50 / 200
    expectView(camera, {{-0.5f, 0, 5}}, {{0, 0, -1}}, {{0, 1, 0}});
    // Without a pressed drag nothing moves.
    EXPECT_FALSE(camera.Motion(MotionEventOf({{0, 0}}, {{50, 50}}, mouseButtonBit(mbLeft), 0)));
}

TEST_F(ExamineFixture, AnimateToTheCurrentViewStartsNothing) {
    const View v = viewOf(camera);
    camera.animateTo(v.position, v.direction, v.up, 1.0);
    EXPECT_FALSE(camera.isAnimating());

    camera.animateTo({{0, 0, 3}}, {{0, 0, -1}}, {{0, 1, 0}}, 1.0);
    EXPECT_TRUE(camera.isAnimating());
    step(1, 0.5f);
    expectView(camera, {{0, 0, 4}}, {{0, 0, -1}}, {{0, 1, 0}});
    EXPECT_FALSE(camera.Press(WheelEvent({{100, 50}}, 1, true)));  // no zoom during an animation
    step(1, 0.6f);
    EXPECT_FALSE(camera.isAnimating());
    expectView(camera, {{0, 0, 3}}, {{0, 0, -1}}, {{0, 1, 0}});
}

TEST_F(ExamineFixture, SetHomeViewCanCarryTheCurrentViewAlong) {
    camera.setView({{1, 0, 5}}, {{0, 0, -1}}, {{0, 1, 0}}, true);
    // The home view turns by 90 degrees about y and moves by (0, 1, 0): the current view follows.
    camera.setHomeView({{0, 1, 5}}, {{-1, 0, 0}}, {{0, 1, 0}}, true);
    expectView(camera, {{1, 1, 5}}, {{-1, 0, 0}}, {{0, 1, 0}});
    expectNear(camera.initialDirection, {{-1, 0, 0}});
}

TEST_F(ExamineFixture, ViewStaysOrthonormalAfterManyRandomSteps) {
    std::mt19937 random(78);
    std::uniform_real_distribution<float> x(0, 200), y(0, 100);
    const TKey keys[] = {K_Up, K_Down, K_Left, K_Right};
    for (int i = 0; i < 10000; ++i) {
        switch (random() % 4) {
            case 0: drag({{x(random), y(random)}}, {{x(random), y(random)}}); break;
            case 1: camera.Press(WheelEvent({{100, 50}}, (random() % 2) ? 1.f : -1.f, true)); break;
            case 2: {
                const TKey k = keys[random() % 4];
                container.keyDown(k);
                step();
                container.keys.keyUp(k);
                break;
            }
            default: step(); break;
        }
    }
    const View v = viewOf(camera);
    EXPECT_NEAR(vector3Length(v.direction), 1, eps);
    EXPECT_NEAR(vector3Length(v.up), 1, eps);
    EXPECT_NEAR(vector3Dot(v.direction, v.up), 0, eps);
}

TEST_F(ExamineFixture, DeviceInputTurnsAndMoves) {
    EXPECT_TRUE(camera.DeviceTranslation(10, 0, 0, 500, 0.1f));  // 10 x 2 x 0.01 along x
    expectView(camera, {{-0.2f, 0, 5}}, {{0, 0, -1}}, {{0, 1, 0}});
    EXPECT_TRUE(camera.DeviceRotation(0, 1, 0, 50, 0.1f));  // 0.1 rad about y
    EXPECT_NEAR(std::atan2(-viewOf(camera).direction[0], -viewOf(camera).direction[2]), -0.1f, 1e-5f);
    camera.setInput(ciNormal);
    EXPECT_FALSE(camera.DeviceRotation(0, 1, 0, 50, 0.1f));
}

TEST_F(ExamineFixture, MouseRayGoesThroughTheViewportCentreAlongTheView) {
    camera.setView({{1, 2, 3}}, {{1, 0, 0}}, {{0, 1, 0}}, true);
    TViewProjection projection{};
    projection.kind = ptPerspective;
    projection.angleX = 60;
    projection.angleY = 30;
    TVector3Single origin, direction;
    // The viewport sits at (50, 20); pixel centres are at +0.5.
    camera.mouseRay(rectangle(50, 20, 200, 100), {{149.5f, 69.5f}}, projection, origin, direction);
    expectNear(origin, {{1, 2, 3}});
    expectNear(vector3Normalized(direction), {{1, 0, 0}});
}

TEST_F(ExamineFixture, AWalkCameraTakesOverTheViewAndSettings) {
    camera.setView({{3, 1, 2}}, {{0, 0, -1}}, {{0, 1, 0}}, true);
    camera.setRadius(0.5f);
    camera.setGravityUp({{0, 0, 2}});
    TWalkCamera walk;
    walk.assign(camera);
    expectView(walk, {{3, 1, 2}}, {{0, 0, -1}}, {{0, 1, 0}});
    expectNear(walk.gravityUp, {{0, 0, 1}});
    EXPECT_EQ(walk.radius, 0.5f);
    EXPECT_EQ(walk.modelBox, cube);
    expectNear(walk.initialPosition, {{0, 0, 5}});
    // The eye height is raised so the collision sphere stays clear of the ground.
    EXPECT_NEAR(walk.preferredHeight, 0.5f * 1.01f / (0.98f * 0.5f), eps);
}

}  // namespace
