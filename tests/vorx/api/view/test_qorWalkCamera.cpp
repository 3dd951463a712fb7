// The walk and fly camera over a stand-in world: flat ground at y = 0 that answers the camera's
// height and move questions and records falls.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tests/vorx/api/view/testContainer.h"
#include "vorx/api/view/qorWalkCamera.h"

using namespace vorx;
using vorx::test::TTestContainer;

namespace {

constexpr float eps = 1e-5f;

float degreesFromGravityUp(const TWalkCamera& camera) {
    return static_cast<float>(angleRadBetweenVectors(camera.direction, camera.gravityUp) * 180 / std::numbers::pi);
}

struct WalkFixture : ::testing::Test {
    WalkFixture() {
        camera.SetContainer(&container);
        camera.preferredHeight = 1.6f;
        camera.onHeight = [](TWalkCamera*, const TVector3Single& at, float& above, const T3DTriangle*&) {
            above = at[1];
            return true;
        };
        camera.onMoveAllowed = [](TWalkCamera*, const TVector3Single& proposed, bool, TVector3Single& newPosition) {
            newPosition = proposed;
            return proposed[1] >= 0;
        };
        camera.onFall = [this](TWalkCamera*, float height) { falls.push_back(height); };
    }
    void step(int count = 1, float seconds = 0.02f) {
        for (int i = 0; i < count; ++i) {
            bool handleInput = true;
            camera.Update(seconds, handleInput);
        }
    }
    void standOnGround() {
        camera.setView({{0, 1.6f * 0.98f, 0}}, {{0, 0, -1}}, {{0, 1, 0}}, true);
        step();
        ASSERT_TRUE(camera.isOnTheGround);
    }

    TTestContainer container;
    TWalkCamera camera;
    std::vector<float> falls;
};

TEST_F(WalkFixture, FallsToItsPreferredHeightAndReportsTheFall) {
    camera.setView({{0, 10, 0}}, {{0, 0, -1}}, {{0, 1, 0}}, true);
    step(1000);
    // At rest the head-bobbing wave is at its low point: 2 % below the preferred height.
    EXPECT_NEAR(camera.position[1], 1.6f * 0.98f, 1e-4f);
    EXPECT_TRUE(camera.isOnTheGround);
    EXPECT_FALSE(camera.falling);
    ASSERT_EQ(falls.size(), 1u);
    EXPECT_NEAR(falls[0], 10 - camera.position[1], 1e-3f);
    EXPECT_EQ(camera.fallingEffectAngle, 0);  // the roll of the long fall is undone on the ground
    EXPECT_EQ(camera.navigationType(), 2);
}

TEST_F(WalkFixture, FallSpeedGrowsByItsFactorPerFiftiethOfASecond) {
    camera.setView({{0, 100, 0}}, {{0, 0, -1}}, {{0, 1, 0}}, true);
    double expected = 0.5;
    for (int i = 0; i < 20; ++i) {
        step();
        expected *= 1.0833334;
        EXPECT_NEAR(camera.fallSpeed, expected, expected * 1e-5) << "step " << i;
    }
    // Half the step grows it by the square root of the factor.
    const float before = camera.fallSpeed;
    step(1, 0.01f);
    EXPECT_NEAR(camera.fallSpeed / before, std::sqrt(1.0833334f), eps);
}

TEST_F(WalkFixture, NoJumpDuringAFallOrAnotherJump) {
    camera.setView({{0, 10, 0}}, {{0, 0, -1}}, {{0, 1, 0}}, true);
    step();
    ASSERT_TRUE(camera.falling);
    camera.Press(KeyEvent({{0, 0}}, K_Space, ' '));
    EXPECT_FALSE(camera.isJumping);

    standOnGround();
    camera.Press(KeyEvent({{0, 0}}, K_Space, ' '));
    EXPECT_TRUE(camera.isJumping);
    step(2);
    const float height = camera.jumpHeight;
    EXPECT_GT(height, 0);
    camera.Press(KeyEvent({{0, 0}}, K_Space, ' '));
    EXPECT_EQ(camera.jumpHeight, height);  // the running jump goes on
    step(10);  // a jump reaches the preferred height in an eighth of a second, then ends
    EXPECT_FALSE(camera.isJumping);
    EXPECT_NEAR(camera.position[1], 1.6f * 0.98f + 1.6f, 0.2f);
}

TEST_F(WalkFixture, LookingStopsTenDegreesBeforeGravityUpAndDown) {
    for (int i = 0; i < 3; ++i) camera.rotateVertical(50);
    EXPECT_NEAR(degreesFromGravityUp(camera), 10, 1e-3f);
    EXPECT_NEAR(vector3Dot(camera.direction, camera.up), 0, eps);
    for (int i = 0; i < 6; ++i) camera.rotateVertical(-50);
    EXPECT_NEAR(degreesFromGravityUp(camera), 170, 1e-3f);
    // The wheel looks down by three degrees a notch, when dragging is allowed.
    camera.setView({{0, 0, 0}}, {{0, 0, -1}}, {{0, 1, 0}}, true);
    camera.setMouseDraggingEnabled(true);
    EXPECT_TRUE(camera.Press(WheelEvent({{0, 0}}, 1, true)));
    EXPECT_NEAR(degreesFromGravityUp(camera), 93, 1e-3f);
}

TEST_F(WalkFixture, WithoutGravitySpaceRisesAndCSinks) {
    camera.gravity = false;
    EXPECT_EQ(camera.navigationType(), 3);
    camera.setView({{0, 5, 0}}, {{0, 0, -1}}, {{0, 1, 0}}, true);
    container.keyDown(K_Space, ' ');
    step(50);
    EXPECT_NEAR(camera.position[1], 6, 1e-4f);
    container.keys.keyUp(K_Space);
    container.keyDown(K_C, 'c');
    step(25);
    EXPECT_NEAR(camera.position[1], 5.5f, 1e-4f);
    EXPECT_FALSE(camera.isCrouching);  // crouching needs gravity
    // Shift runs: twice as fast.
    container.keyDown(K_Shift);
    step(25);
    EXPECT_NEAR(camera.position[1], 4.5f, 1e-4f);
}

TEST_F(WalkFixture, CtrlTurnsAtATenthOfTheSpeedAndChangesTheEyeHeight) {
    container.keyDown(K_Left);
    step(5);  // 150 degrees per second for a tenth of a second
    EXPECT_NEAR(std::atan2(-camera.direction[0], -camera.direction[2]) * 180 / std::numbers::pi, 15, 1e-3);
    camera.setView({{0, 0, 0}}, {{0, 0, -1}}, {{0, 1, 0}}, true);
    container.keyDown(K_Ctrl);
    step(5);
    EXPECT_NEAR(std::atan2(-camera.direction[0], -camera.direction[2]) * 180 / std::numbers::pi, 1.5, 1e-3);
    container.keys.keyUp(K_Left);
    container.keyDown(K_Insert);
    step(10);
    EXPECT_NEAR(camera.preferredHeight, 1.6f + 0.2f * 0.2f, 1e-5f);
    // Ctrl with W does not walk.
    container.keyDown(K_W, 'w');
    const float z = camera.position[2];
    step(5);
    EXPECT_EQ(camera.position[2], z);
}

TEST_F(WalkFixture, WalkingLookingDownStaysOnTheGroundAndBobs) {
    standOnGround();
    camera.rotateVertical(-45);
    container.keyDown(K_W, 'w');
    step(50);
    EXPECT_NEAR(camera.position[2], -1, 1e-4f);
    EXPECT_NEAR(camera.position[0], 0, eps);
    EXPECT_TRUE(camera.isWalking);
    EXPECT_NEAR(camera.headBobbingPosition, 2, 1e-4f);  // one bob per half second
    // After stopping the bobbing settles on a whole phase.
    container.keys.keyUp(K_W);
    camera.headBobbingPosition = 2.3f;
    step(10);
    EXPECT_EQ(camera.headBobbingPosition, 2);
}

TEST(WalkCamera, WithoutTheWorldsAnswersItFallsForEver) {
    TWalkCamera camera;
    camera.preferredHeight = 1.6f;
    float lastY = 0, lastSpeed = 0;
    for (int i = 0; i < 200; ++i) {
        bool handleInput = true;
        camera.Update(0.02f, handleInput);
        EXPECT_LT(camera.position[1], lastY);
        EXPECT_GT(camera.fallSpeed, lastSpeed);
        lastY = camera.position[1];
        lastSpeed = camera.fallSpeed;
    }
    EXPECT_TRUE(camera.falling);
    EXPECT_FALSE(camera.isAbove);
    // Switching gravity off ends the fall.
    camera.gravity = false;
    bool handleInput = true;
    camera.Update(0.02f, handleInput);
    EXPECT_FALSE(camera.falling);
}

}  // namespace
