// The walk and fly camera: moves the eye through a scene. Walking keeps the eye at a preferred
// height above the ground that the world reports, with falling, rising, jumping, crouching and
// head bobbing; flying moves freely. The world answers three questions through events: may the eye
// move there, how high above the ground is it, and how far did it fall.
#pragma once

#include <functional>

#include "vorx/api/view/qorCameras.h"

namespace vorx {

struct T3DTriangle;

class TWalkCamera : public TCamera {
public:
    explicit TWalkCamera(TComponent* owner = nullptr);
    std::string className() const override { return "TWalkCamera"; }

    bool Press(const TInputEvent& event) override;
    bool DeviceRotation(float x, float y, float z, float angle, float seconds) override;
    bool DeviceTranslation(float x, float y, float z, float length, float seconds) override;
    void Update(float seconds, bool& handleInput) override;
    bool MaySleepForInput() override { return false; }

    TVector3Single getPosition() override { return position; }
    void setPosition(const TVector3Single& value) override;
    TMatrix4Single getMatrix() override;
    TMatrix4Single getRotationMatrix() override;
    void getView(TVector3Single& p, TVector3Single& d, TVector3Single& u) override;
    using TCamera::getView;
    void setView(const TVector3Single& p, const TVector3Single& d, const TVector3Single& u, bool adjustUp) override;
    int32_t navigationType() override;

    // Without onHeight: no ground (false, the largest single, no triangle).
    virtual void height(const TVector3Single& at, bool& above, float& heightAbove, const T3DTriangle*& ground);
    // Without onMoveAllowed: every move is allowed as proposed.
    virtual bool moveAllowed(const TVector3Single& proposed, TVector3Single& newPosition, bool dueToGravity);

    // Turns in degrees: horizontally about gravity up (or up), vertically about the side vector,
    // keeping the direction at least minAngleFromGravityUp away from gravity up and down.
    void rotateHorizontal(float degrees);
    void rotateVertical(float degrees);

    std::function<bool(TWalkCamera*, const TVector3Single& proposed, bool dueToGravity, TVector3Single& newPosition)>
        onMoveAllowed;
    std::function<bool(TWalkCamera*, const TVector3Single& at, float& aboveHeight, const T3DTriangle*& aboveGround)>
        onHeight;
    std::function<void(TWalkCamera*, float fallHeight)> onFall;

    TVector3Single position{{0, 0, 0}}, direction{{0, 0, -1}}, up{{0, 1, 0}};
    float rotationHorizontalSpeed = 150;  // degrees per second
    float rotationVerticalSpeed = 100;
    bool preferGravityUpForRotations = true;
    bool preferGravityUpForMoving = true;
    bool isAbove = false;
    float aboveHeight = 0;
    const T3DTriangle* aboveGround = nullptr;
    TInputShortcut *inputForward, *inputBackward, *inputLeftRotate, *inputRightRotate, *inputLeftStrafe,
        *inputRightStrafe, *inputUpRotate, *inputDownRotate, *inputIncreasePreferredHeight,
        *inputDecreasePreferredHeight, *inputGravityUp, *inputMoveSpeedInc, *inputMoveSpeedDec, *inputJump,
        *inputCrouch, *inputRun;
    bool allowSlowerRotations = true;
    bool checkModifiers = true;
    float minAngleFromGravityUp = 0.17453292f;  // 10 degrees
    bool isWalkingOnTheGround = false, isWalking = false;
    bool falling = false;
    TVector3Single fallingStartPosition{};
    float fallSpeedStart = 0.5f;
    float fallSpeed = 0;
    float fallSpeedIncrease = 1.0833334f;
    bool gravity = true;
    float growSpeed = 1;
    float fallingEffectAngle = 0;  // degrees
    int32_t fallingEffectDirection = 0;
    bool fallingEffect = true;
    float jumpMaxHeight = 1;  // in units of preferredHeight
    bool isJumping = false;
    float jumpHeight = 0;
    float jumpTime = 0.125f;
    float jumpHorizontalSpeedMultiply = 2;
    float headBobbingPosition = 0;
    bool isCrouching = false;
    bool isOnTheGround = false;

private:
    // The eye height wanted now (crouching and head bobbing included) and the tolerance around it.
    void eyeHeight(float& h, float& e, float& margin) const;
    bool tryMove(const TVector3Single& proposed, bool dueToGravity);
    TVector3Single movingUp() const;
    // Forward (sign 1) or backward along the walking direction for the given time.
    void moveHorizontal(float time, float sign);
    void strafe(float time, float sign);  // sign 1: right
    void moveVertical(float time, float sign);
    float runFactor() const;
    void gravityStep(float seconds);
    bool fallingEffectRestore(float seconds);
    void endFall();

    // A random sign for the roll of a long fall.
    int32_t randomSign();

    float updateSeconds_ = 0;  // of the update under way, for head bobbing
    uint32_t randomState_ = 0x2545F491u;
};

}  // namespace vorx
