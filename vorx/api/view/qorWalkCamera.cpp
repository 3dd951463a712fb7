#include "vorx/api/view/qorWalkCamera.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "vorx/base/qorNonCopyable.h"

namespace vorx {

namespace {

// Ends a visible-change schedule on every way out of an update.
class TVisibleChangeSchedule : private TNonCopyable {
public:
    explicit TVisibleChangeSchedule(TCamera& camera) : camera_(camera) { camera_.beginVisibleChangeSchedule(); }
    ~TVisibleChangeSchedule() { camera_.endVisibleChangeSchedule(); }

private:
    TCamera& camera_;
};

// -1 at phase 0, +1 at 0.5, -1 at 1.
float triangleWave(float phase) {
    const float p = phase - std::floor(phase);
    return p < 0.5f ? -1 + 4 * p : 3 - 4 * p;
}

}  // namespace

TWalkCamera::TWalkCamera(TComponent* owner) : TCamera(owner) {
    position = initialPosition;
    direction = initialDirection;
    up = initialUp;
    auto make = [this](TKey k1, TKey k2, char c) {
        auto* s = new TInputShortcut(this);
        s->AssignDefaults(k1, k2, c, false, mbLeft, mwNone);
        return s;
    };
    inputForward = make(K_W, K_Up, 0);
    inputBackward = make(K_S, K_Down, 0);
    inputLeftRotate = make(K_Left, K_None, 0);
    inputRightRotate = make(K_Right, K_None, 0);
    inputLeftStrafe = make(K_A, K_None, 0);
    inputRightStrafe = make(K_D, K_None, 0);
    inputUpRotate = make(K_None, K_None, 0);
    inputDownRotate = make(K_None, K_None, 0);
    inputIncreasePreferredHeight = make(K_Insert, K_None, 0);
    inputDecreasePreferredHeight = make(K_Delete, K_None, 0);
    inputGravityUp = make(K_None, K_None, 0);
    inputMoveSpeedInc = make(K_Numpad_Plus, K_None, '+');
    inputMoveSpeedDec = make(K_Numpad_Minus, K_None, '-');
    inputJump = make(K_Space, K_None, 0);
    inputCrouch = make(K_C, K_None, 0);
    inputRun = make(K_Shift, K_None, 0);
}

int32_t TWalkCamera::randomSign() {
    randomState_ = randomState_ * 1664525u + 1013904223u;
    return (randomState_ >> 31) ? 1 : -1;
}

// ---- view ----------------------------------------------------------------------------------------------------

void TWalkCamera::setPosition(const TVector3Single& value) {
    position = value;
    scheduleVisibleChange();
}

TMatrix4Single TWalkCamera::getMatrix() {
    TVector3Single u = up;
    if (fallingEffectAngle != 0) u = rotatePointAroundAxisDeg(u, direction, fallingEffectAngle);
    return lookDirMatrix(position, direction, u);
}

TMatrix4Single TWalkCamera::getRotationMatrix() { return lookDirRotationMatrix(direction, up); }

void TWalkCamera::getView(TVector3Single& p, TVector3Single& d, TVector3Single& u) {
    p = position;
    d = direction;
    u = up;
}

void TWalkCamera::setView(const TVector3Single& p, const TVector3Single& d, const TVector3Single& u, bool adjustUp) {
    position = p;
    direction = vector3Normalized(d);
    up = vector3Normalized(u);
    if (adjustUp)
        makeOrthogonalTo(up, direction);
    else
        makeOrthogonalTo(direction, up);
    scheduleVisibleChange();
}

int32_t TWalkCamera::navigationType() {
    if (input == 0) return 4;
    return gravity ? 2 : 3;
}

// ---- questions to the world ----------------------------------------------------------------------------------

void TWalkCamera::height(const TVector3Single& at, bool& above, float& heightAbove, const T3DTriangle*& ground) {
    if (onHeight) {
        heightAbove = FLT_MAX;
        ground = nullptr;
        above = onHeight(this, at, heightAbove, ground);
        return;
    }
    above = false;
    heightAbove = FLT_MAX;
    ground = nullptr;
}

bool TWalkCamera::moveAllowed(const TVector3Single& proposed, TVector3Single& newPosition, bool dueToGravity) {
    if (onMoveAllowed) return onMoveAllowed(this, proposed, dueToGravity, newPosition);
    newPosition = proposed;
    return true;
}

bool TWalkCamera::tryMove(const TVector3Single& proposed, bool dueToGravity) {
    TVector3Single newPosition;
    if (!moveAllowed(proposed, newPosition, dueToGravity)) return false;
    position = newPosition;
    scheduleVisibleChange();
    return true;
}

// ---- turning -------------------------------------------------------------------------------------------------

void TWalkCamera::rotateHorizontal(float degrees) {
    if (preferGravityUpForRotations) {
        // Upside down the turn goes the other way round, so that left stays left on the screen.
        const TVector3Single axis = vector3Dot(up, gravityUp) < 0 ? -gravityUp : gravityUp;
        direction = rotatePointAroundAxisDeg(direction, axis, degrees);
        up = rotatePointAroundAxisDeg(up, axis, degrees);
    } else {
        direction = rotatePointAroundAxisDeg(direction, up, degrees);
    }
    scheduleVisibleChange();
}

void TWalkCamera::rotateVertical(float degrees) {
    TVector3Single side;
    double radians = degrees * std::numbers::pi / 180;
    if (preferGravityUpForRotations && minAngleFromGravityUp != 0) {
        side = vector3Cross(direction, gravityUp);
        if (vector3IsZero(side)) {
            direction = initialDirection;
            up = initialUp;
            side = vector3Cross(direction, gravityUp);
            if (vector3IsZero(side)) {
                direction = anyOrthogonalVector(gravityUp);
                up = gravityUp;
                side = vector3Cross(direction, gravityUp);
            }
        }
        // A positive turn about direction x gravity up brings the direction nearer to gravity up.
        const double fromUp = angleRadBetweenVectors(direction, gravityUp);
        const double lowest = fromUp - (std::numbers::pi - minAngleFromGravityUp);
        const double highest = fromUp - minAngleFromGravityUp;
        radians = std::clamp(radians, std::min(lowest, highest), std::max(lowest, highest));
    } else {
        side = vector3Cross(direction, up);
    }
    direction = rotatePointAroundAxis(direction, side, radians);
    up = rotatePointAroundAxis(up, side, radians);
    scheduleVisibleChange();
}

// ---- moving --------------------------------------------------------------------------------------------------

float TWalkCamera::runFactor() const { return isPressedNow(inputRun) ? 2.0f : 1.0f; }

TVector3Single TWalkCamera::movingUp() const { return preferGravityUpForMoving ? gravityUp : up; }

void TWalkCamera::moveHorizontal(float time, float sign) {
    TVector3Single along = direction;
    if (preferGravityUpForMoving && !vectorsParallel(along, gravityUp)) {
        makeOrthogonalTo(along, gravityUp);
    }
    along = vector3Normalized(along);
    float distance = moveHorizontalSpeed * moveSpeed * time * runFactor();
    if (isJumping) distance *= jumpHorizontalSpeedMultiply;
    tryMove(position + along * (distance * sign), false);
    isWalking = true;
    if (gravity && headBobbing != 0 && !isJumping && !isWalkingOnTheGround) {
        isWalkingOnTheGround = true;
        headBobbingPosition += updateSeconds_ / headBobbingTime;
    }
}

void TWalkCamera::strafe(float time, float sign) {
    const TVector3Single saved = direction;
    direction = rotatePointAroundAxisDeg(direction, movingUp(), -90 * sign);
    moveHorizontal(time, 1);
    direction = saved;
}

void TWalkCamera::moveVertical(float time, float sign) {
    if (gravity) return;
    const float distance = moveVerticalSpeed * moveSpeed * time * runFactor();
    tryMove(position + vector3Normalized(movingUp()) * (distance * sign), false);
}

// ---- update --------------------------------------------------------------------------------------------------

void TWalkCamera::Update(float seconds, bool& handleInput) {
    TCamera::Update(seconds, handleInput);
    if (animating) return;
    updateSeconds_ = seconds;
    const TModifierKeys mods = modifiers();
    const TModifierKeys beyondRun = mods & ~inputRun->modifiers();
    isWalkingOnTheGround = false;
    isWalking = false;
    TVisibleChangeSchedule schedule(*this);

    if (handleInput && (input & ciNormal)) {
        handleInput = !exclusiveEvents;
        isCrouching = gravity && isPressedNow(inputCrouch);
        auto turningKeys = [&](float factor) {
            if (isPressedNow(inputRightRotate)) rotateHorizontal(-rotationHorizontalSpeed * seconds * factor);
            if (isPressedNow(inputLeftRotate)) rotateHorizontal(rotationHorizontalSpeed * seconds * factor);
            if (isPressedNow(inputUpRotate)) rotateVertical(rotationVerticalSpeed * seconds * factor);
            if (isPressedNow(inputDownRotate)) rotateVertical(-rotationVerticalSpeed * seconds * factor);
        };
        if (checkModifiers && beyondRun != 0) {
            if (beyondRun == mkCtrl) {
                if (allowSlowerRotations) turningKeys(0.1f);
                if (isPressedNow(inputIncreasePreferredHeight)) {
                    preferredHeight += moveSpeed * seconds * 0.2f;
                    fixPreferredHeight();
                }
                if (isPressedNow(inputDecreasePreferredHeight)) {
                    preferredHeight -= moveSpeed * seconds * 0.2f;
                    fixPreferredHeight();
                }
            }
        } else {
            turningKeys(1);
            if (isPressedNow(inputForward)) moveHorizontal(seconds, 1);
            if (isPressedNow(inputBackward)) moveHorizontal(seconds, -1);
            if (isPressedNow(inputRightStrafe)) strafe(seconds, 1);
            if (isPressedNow(inputLeftStrafe)) strafe(seconds, -1);
            if (!gravity) {
                if (isPressedNow(inputJump)) moveVertical(seconds, 1);
                if (isPressedNow(inputCrouch)) moveVertical(seconds, -1);
            }
            if (isPressedNow(inputMoveSpeedInc)) moveSpeed *= std::pow(10.0f, seconds);
            if (isPressedNow(inputMoveSpeedDec)) moveSpeed /= std::pow(10.0f, seconds);
        }
    }

    const TMouseButtons buttons = mousePressed();
    const bool left = buttons & mouseButtonBit(mbLeft), right = buttons & mouseButtonBit(mbRight);
    if (draggingFinger != -1 && mouseDraggingAllowed() && (left || right) && beyondRun == 0 && container_) {
        handleInput = !exclusiveEvents;
        const TVector2Single d = container_->MousePosition() - dragStart;
        auto factor = [](float v) { return std::abs(v) <= 5 ? 0.0f : std::min((std::abs(v) - 5) / 100, 1.0f); };
        const float fx = factor(d[0]), fy = factor(d[1]);
        if (left) {
            if (d[1] > 5) moveHorizontal(fy * seconds, 1);
            if (d[1] < -5) moveHorizontal(fy * seconds, -1);
            if (std::abs(d[0]) > 5) rotateHorizontal(d[0] * -0.25f * seconds);
        } else {
            if (d[0] < -5) strafe(fx * seconds, -1);
            if (d[0] > 5) strafe(fx * seconds, 1);
            if (d[1] > 5) moveVertical(fy * seconds, 1);
            if (d[1] < -5) moveVertical(fy * seconds, -1);
        }
    }

    isOnTheGround = false;
    gravityStep(seconds);
}

void TWalkCamera::eyeHeight(float& h, float& e, float& margin) const {
    h = isCrouching ? preferredHeight * crouchHeight : preferredHeight;
    e = h;
    if (gravity && headBobbing != 0) e = h + h * headBobbing * triangleWave(headBobbingPosition);
    margin = 0.01f * e;
}

bool TWalkCamera::fallingEffectRestore(float seconds) {
    const bool acts = fallingEffectDirection != 0 || fallingEffectAngle != 0;
    fallingEffectDirection = 0;
    if (fallingEffectAngle != 0) {
        fallingEffectAngle = std::fmod(fallingEffectAngle, 360.0f);
        const float change = 350 * seconds;
        if (fallingEffectAngle > 0)
            fallingEffectAngle = std::max(0.0f, fallingEffectAngle - change);
        else
            fallingEffectAngle = std::min(0.0f, fallingEffectAngle + change);
        scheduleVisibleChange();
    }
    return acts;
}

void TWalkCamera::endFall() {
    falling = false;
    const TVector3Single g = vector3Normalized(gravityUp);
    const float start = vector3Dot(fallingStartPosition, g), now = vector3Dot(position, g);
    if (start > now && onFall) onFall(this, start - now);
}

void TWalkCamera::gravityStep(float seconds) {
    if (!gravity) {
        falling = false;
        fallingEffectRestore(seconds);
        return;
    }
    height(position, isAbove, aboveHeight, aboveGround);
    float h, e, margin;
    eyeHeight(h, e, margin);
    isOnTheGround = isAbove && (h - h * headBobbing) * 0.99f <= aboveHeight && aboveHeight <= (h + h * headBobbing) * 1.01f;

    if (isJumping) {
        const float step = jumpMaxHeight * preferredHeight * seconds / jumpTime;
        jumpHeight += step;
        // A jump ends at its height, or where something above stops it.
        if (jumpHeight > jumpMaxHeight * preferredHeight || !tryMove(position + gravityUp * step, false))
            isJumping = false;
        return;
    }

    if (aboveHeight < e - margin) {
        if (falling) endFall();
        tryMove(position + gravityUp * std::min(moveVerticalSpeed * moveSpeed * growSpeed * seconds, e - aboveHeight),
                true);
        fallingEffectRestore(seconds);
        return;
    }

    if (aboveHeight > e + margin) {
        if (!falling) fallSpeed = fallSpeedStart;
        const float distance = std::min(moveVerticalSpeed * moveSpeed * fallSpeed * seconds, aboveHeight - e);
        const TVector3Single old = position;
        TVector3Single newPosition;
        if (moveAllowed(position - gravityUp * distance, newPosition, true) && newPosition != old) {
            position = newPosition;
            scheduleVisibleChange();
            if (!falling) {
                fallingStartPosition = old;
                falling = true;
            }
            if (aboveHeight >= 1.1f * e) {
                if (fallingEffect && fallSpeed > 3 * fallSpeedStart) {
                    if (fallSpeed > 5 * fallSpeedStart) {
                        if (fallingEffectDirection == 0) fallingEffectDirection = randomSign();
                        rotateHorizontal(fallingEffectDirection * 15 * seconds);
                    }
                    const float grow = 50 * seconds;
                    if (fallingEffectAngle == 0)
                        fallingEffectAngle = randomSign() * grow;
                    else
                        fallingEffectAngle += fallingEffectAngle > 0 ? grow : -grow;
                }
                fallSpeed *= std::pow(fallSpeedIncrease, 50 * seconds);
            } else if (falling) {
                endFall();
            }
            return;
        }
    }
    // A fall whose last step landed right at eye height ends here; left running, it would
    // forbid jumping for good.
    if (falling) endFall();

    if (fallingEffectRestore(seconds)) return;

    if (!isWalking) {
        const float target = std::round(headBobbingPosition);
        const float most = 5 * seconds;
        headBobbingPosition = headBobbingPosition < target ? std::min(target, headBobbingPosition + most)
                                                           : std::max(target, headBobbingPosition - most);
    }
}

// ---- events --------------------------------------------------------------------------------------------------

bool TWalkCamera::Press(const TInputEvent& event) {
    if (TCamera::Press(event)) return true;
    if (event.eventType == itKey && checkModifiers && (modifiers() & ~inputRun->modifiers()) != 0) return false;
    if (event.eventType == itMouseWheel && mouseDraggingAllowed() && event.mouseWheel() != mwNone) {
        rotateVertical(event.mouseWheelScroll * -3);
        return true;
    }
    if (!(input & ciNormal) || animating) return false;
    if (inputGravityUp->IsEvent(event)) {
        if (vectorsParallel(direction, gravityUp)) {
            up = gravityUp;
            direction = anyOrthogonalVector(gravityUp);
        } else {
            up = gravityUp;
            makeOrthogonalTo(direction, up);
        }
        scheduleVisibleChange();
        return exclusiveEvents;
    }
    if (inputJump->IsEvent(event)) {
        if (gravity && !isJumping && !falling) {
            height(position, isAbove, aboveHeight, aboveGround);
            float h, e, margin;
            eyeHeight(h, e, margin);
            if (aboveHeight <= e + margin) {
                isJumping = true;
                jumpHeight = 0;
            }
        }
        return exclusiveEvents;
    }
    return false;
}

bool TWalkCamera::DeviceTranslation(float x, float y, float z, float length, float seconds) {
    if (!(input & ci3dMouse)) return false;
    const float g = seconds * length / 5000;
    if (z > 5) moveHorizontal(std::abs(z) * g, -1);
    if (z < -5) moveHorizontal(std::abs(z) * g, 1);
    if (x > 5) strafe(std::abs(x) * g, 1);
    if (x < -5) strafe(std::abs(x) * g, -1);
    if (y > 5) moveVertical(std::abs(y) * g, 1);
    if (y < -5) moveVertical(std::abs(y) * g, -1);
    return true;
}

bool TWalkCamera::DeviceRotation(float x, float y, float, float angle, float seconds) {
    if (!(input & ci3dMouse)) return false;
    if (std::abs(x) > 0.4f) rotateVertical(x * angle * 2 * seconds);
    if (std::abs(y) > 0.4f) rotateHorizontal(y * angle * 2 * seconds);
    return true;
}

}  // namespace vorx
