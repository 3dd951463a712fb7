#include "vorx/api/view/qorCameras.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorx {

namespace {

constexpr TVector3Single defaultDirection{{0, 0, -1}};
constexpr TVector3Single defaultUp{{0, 1, 0}};

TMatrix4Single uniformScaling(float s) { return scalingMatrix({{s, s, s}}); }

// The rotation of q made unit length first: drags and spins multiply rotations for as long as the
// camera lives, and the view read back from the matrix must stay orthonormal.
TMatrix4Single unitRotationMatrix(const TQuaternionSingle& q) {
    const double len = std::sqrt(double(vector3LengthSqr(q.vectorPart)) + double(q.realPart) * q.realPart);
    if (len == 0) return identityMatrix4Single;
    const double f = 1 / len;
    return quatToRotationMatrix(
        {vector3DoubleToSingle(vector3SingleToDouble(q.vectorPart) * f), static_cast<float>(q.realPart * f)});
}

}  // namespace

// ---- orientation ---------------------------------------------------------------------------------------------

void viewForWholeBox(const TBox3D& box, int32_t directionAxis, int32_t upAxis, bool directionPositive,
                     bool upPositive, TVector3Single& position, TVector3Single& direction, TVector3Single& up,
                     TVector3Single& gravityUp) {
    direction = directionPositive ? unitVector3Single[directionAxis] : -unitVector3Single[directionAxis];
    up = upPositive ? unitVector3Single[upAxis] : -unitVector3Single[upAxis];
    gravityUp = up;
    if (box.isEmpty()) {
        position = {{0, 0, 10}};
        return;
    }
    position = box.center();
    const float away = 2 * box.averageSize();
    position[directionAxis] = directionPositive ? box[0][directionAxis] - away : box[1][directionAxis] + away;
}

void TCamera::wholeModelView(TVector3Single& position, TVector3Single& direction, TVector3Single& up,
                             TVector3Single& gravity) {
    viewForWholeBox(modelBox, 2, 1, false, true, position, direction, up, gravity);
}

// ---- TCamera -------------------------------------------------------------------------------------------------

TCamera::TCamera(TComponent* owner) : TInputListener(owner) { frustum.init(identityMatrix4Single, identityMatrix4Single); }

const TKeysPressed* TCamera::keysPressed() const { return container_ ? container_->KeysPressed() : nullptr; }

TMouseButtons TCamera::mousePressed() const { return container_ ? container_->MousePressed() : 0; }

bool TCamera::Press(const TInputEvent& event) {
    const bool result = TInputListener::Press(event);
    if (event.eventType == itMouseButton && mouseDraggingAllowed()) {
        dragStart = container_ ? container_->MousePosition() : event.position;
        draggingFinger = event.fingerIndex;
    }
    return result;
}

bool TCamera::Release(const TInputEvent& event) {
    const bool result = TInputListener::Release(event);
    if (event.eventType == itMouseButton) draggingFinger = -1;
    return result;
}

void TCamera::Update(float seconds, bool& handleInput) {
    TInputListener::Update(seconds, handleInput);
    if (!animating) return;
    animationCurrentTime += seconds;
    if (animationCurrentTime > animationEndTime) {
        animating = false;
        setView(animationEndPosition, animationEndDirection, animationEndUp, true);
        return;
    }
    const float t = static_cast<float>(animationCurrentTime / animationEndTime);
    setView(animationBeginPosition + (animationEndPosition - animationBeginPosition) * t,
            animationBeginDirection + (animationEndDirection - animationBeginDirection) * t,
            animationBeginUp + (animationEndUp - animationBeginUp) * t, true);
}

void TCamera::ContentChanged(bool changes) {
    frustum.init(projectionMatrix, getMatrix());
    TInputListener::ContentChanged(changes);
}

void TCamera::setProjectionMatrix(const TMatrix4Single& value) {
    projectionMatrix = value;
    frustum.init(projectionMatrix, getMatrix());
}

void TCamera::getView(TVector3Single& position, TVector3Single& direction, TVector3Single& up,
                      TVector3Single& gravity) {
    getView(position, direction, up);
    gravity = gravityUp;
}

void TCamera::scheduleVisibleChange() {
    if (visibleChangeLock > 0)
        visibleChangePending = true;
    else
        ContentChanged(false);
}

void TCamera::endVisibleChangeSchedule() {
    --visibleChangeLock;
    if (visibleChangeLock == 0 && visibleChangePending) {
        visibleChangePending = false;
        ContentChanged(false);
    }
}

void TCamera::animateTo(const TVector3Single& position, const TVector3Single& direction, const TVector3Single& up,
                        double seconds) {
    getView(animationBeginPosition, animationBeginDirection, animationBeginUp);
    animationEndPosition = position;
    animationEndDirection = direction;
    animationEndUp = up;
    animationEndTime = seconds;
    animationCurrentTime = 0;
    animating = !(vector3PerfectlyEquals(animationBeginPosition, animationEndPosition) &&
                  vector3PerfectlyEquals(animationBeginDirection, animationEndDirection) &&
                  vector3PerfectlyEquals(animationBeginUp, animationEndUp));
}

void TCamera::setHomeView(const TVector3Single& position, const TVector3Single& directionIn,
                          const TVector3Single& upIn, bool transformCurrentCamera) {
    const TVector3Single direction = vector3Normalized(directionIn);
    TVector3Single up = vector3Normalized(upIn);
    makeOrthogonalTo(up, direction);
    if (transformCurrentCamera) {
        TVector3Single p, d, u;
        getView(p, d, u);
        p = p + (position - initialPosition);
        if (!vector3PerfectlyEquals(initialDirection, direction) || !vector3PerfectlyEquals(initialUp, up)) {
            const TQuaternionSingle qOld = orientationFromDirectionUp(initialDirection, initialUp);
            const TQuaternionSingle qNew = orientationFromDirectionUp(direction, up);
            const TQuaternionSingle q = qNew * quatConjugate(qOld) * orientationFromDirectionUp(d, u);
            d = quatRotate(q, defaultDirection);
            u = quatRotate(q, defaultUp);
        }
        setView(p, d, u, true);
    }
    initialPosition = position;
    initialDirection = direction;
    initialUp = up;
}

void TCamera::goHome() { setView(initialPosition, initialDirection, initialUp, true); }

void TCamera::assign(TCamera& source) {
    setRadius(source.radius);
    setInput(source.input);
    mouseDraggingEnabled = source.mouseDraggingEnabled;
    projectionMatrix = source.projectionMatrix;
    preferredHeight = source.preferredHeight;
    moveHorizontalSpeed = source.moveHorizontalSpeed;
    moveVerticalSpeed = source.moveVerticalSpeed;
    moveSpeed = source.moveSpeed;
    headBobbing = source.headBobbing;
    headBobbingTime = source.headBobbingTime;
    climbHeight = source.climbHeight;
    modelBox = source.modelBox;
    crouchHeight = source.crouchHeight;
    fixPreferredHeight();
    setHomeView(source.initialPosition, source.initialDirection, source.initialUp, false);
    TVector3Single p, d, u, g;
    source.getView(p, d, u, g);
    setGravityUp(g);
    setView(p, d, u, true);
}

void TCamera::mouseRay(const TRectangle& viewport, const TVector2Single& windowPosition,
                       const TViewProjection& projection, TVector3Single& rayOrigin, TVector3Single& rayDirection) {
    TVector3Single p, d, u;
    getView(p, d, u);
    primaryRay(static_cast<int32_t>(viewport.width), static_cast<int32_t>(viewport.height), p, d, u, projection,
               windowPosition[0] - viewport.left, windowPosition[1] - viewport.bottom, rayOrigin, rayDirection);
}

void TCamera::setGravityUp(const TVector3Single& value) { gravityUp = vector3Normalized(value); }

void TCamera::fixPreferredHeight() {
    const float least = radius * 1.01f / ((1 - headBobbing) * crouchHeight);
    preferredHeight = std::max(preferredHeight, least);
}

// ---- TExamineCamera ------------------------------------------------------------------------------------------

TExamineCamera::TExamineCamera(TComponent* owner) : TCamera(owner) {
    auto make = [this](TKey k1, TKey k2, char c, bool buttonUse, TMouseButton button) {
        auto* s = new TInputShortcut(this);
        s->AssignDefaults(k1, k2, c, buttonUse, button, mwNone);
        return s;
    };
    inputMove[0][0] = make(K_Left, K_None, 0, false, mbLeft);
    inputMove[0][1] = make(K_Right, K_None, 0, false, mbLeft);
    inputMove[1][0] = make(K_Down, K_None, 0, false, mbLeft);
    inputMove[1][1] = make(K_Up, K_None, 0, false, mbLeft);
    inputMove[2][0] = make(K_None, K_None, 0, false, mbLeft);
    inputMove[2][1] = make(K_None, K_None, 0, false, mbLeft);
    inputRotate[0][0] = make(K_Up, K_None, 0, false, mbLeft);
    inputRotate[0][1] = make(K_Down, K_None, 0, false, mbLeft);
    inputRotate[1][0] = make(K_Left, K_None, 0, false, mbLeft);
    inputRotate[1][1] = make(K_Right, K_None, 0, false, mbLeft);
    inputRotate[2][0] = make(K_None, K_None, 0, false, mbLeft);
    inputRotate[2][1] = make(K_None, K_None, 0, false, mbLeft);
    inputScaleLarger = make(K_Numpad_Plus, K_None, '+', false, mbLeft);
    inputScaleSmaller = make(K_Numpad_Minus, K_None, '-', false, mbLeft);
    inputHome = make(K_None, K_None, 0, false, mbLeft);
    inputStopRotating = make(K_Space, K_None, 0, true, mbLeft);
}

TVector3Single TExamineCamera::boxCenter() const { return modelBox.isEmpty() ? TVector3Single{} : modelBox.center(); }

TMatrix4Single TExamineCamera::getMatrix() {
    const TVector3Single c = boxCenter();
    return translationMatrix(moveAmount + c) * unitRotationMatrix(rotations) * uniformScaling(scaleFactor) *
           translationMatrix(-c);
}

TMatrix4Single TExamineCamera::getInverseMatrix() {
    const TVector3Single c = boxCenter();
    return translationMatrix(c) * uniformScaling(1 / scaleFactor) * unitRotationMatrix(quatConjugate(rotations)) *
           translationMatrix(-(moveAmount + c));
}

TMatrix4Single TExamineCamera::getRotationMatrix() { return unitRotationMatrix(rotations); }

void TExamineCamera::ContentChanged(bool changes) {
    const TMatrix4Single inverse = getInverseMatrix();
    position = matrixMultPoint(inverse, {});
    direction = DirToPnt(inverse, defaultDirection);
    up = DirToPnt(inverse, defaultUp);
    if (scaleFactor != 1) {
        direction = vector3Normalized(direction);
        up = vector3Normalized(up);
    }
    TCamera::ContentChanged(changes);
}

void TExamineCamera::getView(TVector3Single& p, TVector3Single& d, TVector3Single& u) {
    p = position;
    d = direction;
    u = up;
}

TVector3Single TExamineCamera::getPosition() { return matrixMultPoint(getInverseMatrix(), {}); }

void TExamineCamera::setPosition(const TVector3Single& value) {
    const TVector3Single c = boxCenter();
    moveAmount = quatRotate(rotations, c - value) - c;
    scheduleVisibleChange();
}

void TExamineCamera::setView(const TVector3Single& p, const TVector3Single& dIn, const TVector3Single& uIn,
                             bool adjustUp) {
    TVector3Single d = dIn, u = uIn;
    if (adjustUp)
        makeOrthogonalTo(u, d);
    else
        makeOrthogonalTo(d, u);
    const TVector3Single c = boxCenter();
    rotations = quatConjugate(orientationFromDirectionUp(d, u));
    moveAmount = quatRotate(rotations, -p + c) - c;
    rotationsAnim = {};
    scaleFactor = 1;
    scheduleVisibleChange();
}

int32_t TExamineCamera::navigationType() {
    if (input == 0) return 4;
    return turntable ? 1 : 0;
}

void TExamineCamera::initFromBox(const TBox3D& box, float newRadius) {
    modelBox = box;
    setRadius(newRadius);
    TVector3Single p, d, u, g;
    viewForWholeBox(box, 2, 1, false, true, p, d, u, g);
    setGravityUp(u);
    setHomeView(p, d, u, false);
    goHome();
}

bool TExamineCamera::stopRotating() {
    if (vector3IsPerfectlyZero(rotationsAnim)) return false;
    rotationsAnim = {};
    scheduleVisibleChange();
    return true;
}

void TExamineCamera::scaleBy(float factor) {
    scaleFactor *= factor;
    scheduleVisibleChange();
}

void TExamineCamera::moveBy(int32_t axis, float amount) {
    moveAmount[axis] += amount;
    scheduleVisibleChange();
}

void TExamineCamera::setRotations(const TQuaternionSingle& value) {
    rotations = value;
    scheduleVisibleChange();
}

void TExamineCamera::setScaleFactor(float value) {
    scaleFactor = value;
    scheduleVisibleChange();
}

void TExamineCamera::setMoveAmount(const TVector3Single& value) {
    moveAmount = value;
    scheduleVisibleChange();
}

bool TExamineCamera::zoom(float factor) {
    if (modelBox.isEmptyOrZero()) return false;
    const TVector3Single oldMoveAmount = moveAmount;
    const TVector3Single oldPosition = getPosition();
    moveAmount[2] += factor * modelBox.averageSize();
    if (factor > 0 && modelBox.pointDistance(getPosition()) > modelBox.pointDistance(oldPosition)) {
        moveAmount = oldMoveAmount;
        return false;
    }
    ContentChanged(false);
    return true;
}

void TExamineCamera::keyRotate(int32_t axis, float sign, float seconds) {
    if (rotationAccelerate)
        rotationsAnim[axis] = std::clamp(rotationsAnim[axis] + rotationAccelerationSpeed * seconds * sign, -6.0f, 6.0f);
    else
        rotations = quatFromAxisAngle(unitVector3Single[axis], rotationSpeed * seconds * sign, false) * rotations;
    scheduleVisibleChange();
}

void TExamineCamera::Update(float seconds, bool& handleInput) {
    TCamera::Update(seconds, handleInput);
    if (animating) return;

    if (!vector3IsPerfectlyZero(rotationsAnim)) {
        for (int32_t axis = 0; axis < 3; ++axis) {
            if (rotationsAnim[axis] == 0) continue;
            const TQuaternionSingle q =
                quatFromAxisAngle(unitVector3Single[axis], seconds * rotationsAnim[axis], false);
            // The turntable spins about the model's own vertical axis.
            rotations = axis == 1 && turntable ? rotations * q : q * rotations;
        }
        quatLazyNormalize(rotations);
        scheduleVisibleChange();
    }

    if (!handleInput || !(input & ciNormal)) return;

    float moveChange = seconds * keysMoveSpeed;
    if (!modelBox.isEmptyOrZero()) moveChange *= modelBox.averageSize();

    const TModifierKeys mods = modifiers();
    if (mods == mkCtrl) {
        for (int32_t axis = 0; axis < 3; ++axis) {
            if (isPressedNow(inputMove[axis][1])) {
                moveBy(axis, moveChange);
                handleInput = !exclusiveEvents;
            }
            if (isPressedNow(inputMove[axis][0])) {
                moveBy(axis, -moveChange);
                handleInput = !exclusiveEvents;
            }
        }
    } else if (mods == 0) {
        for (int32_t axis = 0; axis < 3; ++axis) {
            if (isPressedNow(inputRotate[axis][1])) {
                keyRotate(axis, +1, seconds);
                handleInput = !exclusiveEvents;
            }
            if (isPressedNow(inputRotate[axis][0])) {
                keyRotate(axis, -1, seconds);
                handleInput = !exclusiveEvents;
            }
        }
    }

    if (isPressedNow(inputScaleLarger)) scaleBy(std::pow(1.5f, seconds));
    if (isPressedNow(inputScaleSmaller)) scaleBy(std::pow(1 / 1.5f, seconds));
}

bool TExamineCamera::Press(const TInputEvent& event) {
    if (TCamera::Press(event)) return true;
    if (!(input & ciNormal) || animating || modifiers() != 0) return false;
    if (event.eventType == itMouseWheel) {
        const float factor = event.mouseWheelScroll / (turntable ? 30.0f : 10.0f);
        return zoom(factor) ? exclusiveEvents : false;
    }
    bool handled = false;
    if (inputStopRotating->IsEvent(event) && stopRotating()) handled = true;
    if (inputHome->IsEvent(event)) {
        goHome();
        handled = true;
    }
    return handled ? exclusiveEvents : false;
}

TQuaternionSingle TExamineCamera::trackballDelta(const TMotionEvent& event, float size) {
    const float dx = event.position[0] - event.oldPosition[0];
    const float dy = event.oldPosition[1] - event.position[1];
    auto qx = [&](float k) { return quatFromAxisAngle(unitVector3Single[0], k * dy / size, false); };
    auto qy = [&](float k) { return quatFromAxisAngle(unitVector3Single[1], k * dx / size, false); };
    if (!containerSizeKnown()) return qx(1) * qy(1);
    const double hw = containerWidth() / 2.0, hh = containerHeight() / 2.0;
    auto angleAt = [&](const TVector2Single& p) { return std::atan2((p[1] - hh) / hh, (p[0] - hw) / hw); };
    double roll = angleAt(event.oldPosition) - angleAt(event.position);
    // Crossing the line left of the centre flips atan2 by a full turn: take the short way round.
    if (roll > std::numbers::pi) roll -= 2 * std::numbers::pi;
    if (roll < -std::numbers::pi) roll += 2 * std::numbers::pi;
    const double mx = (event.oldPosition[0] + event.position[0]) / 2.0;
    const double my = (event.oldPosition[1] + event.position[1]) / 2.0;
    const float t = static_cast<float>(
        std::min(1.0, std::sqrt(((mx - hw) / hw) * ((mx - hw) / hw) + ((my - hh) / hh) * ((my - hh) / hh))));
    return quatFromAxisAngle(defaultDirection, static_cast<float>(roll) * t, false) * qx(1 - t) * qy(1 - t);
}

bool TExamineCamera::Motion(const TMotionEvent& event) {
    if (!container_ || container_->MousePressed() == 0 || !mouseDraggingAllowed() || draggingFinger < 0 ||
        draggingFinger != event.fingerIndex || animating)
        return false;
    const TMouseButtons buttons = container_->MousePressed();
    const bool left = buttons & mouseButtonBit(mbLeft);
    const bool middle = buttons & mouseButtonBit(mbMiddle);
    const bool right = buttons & mouseButtonBit(mbRight);
    const float size = container_->Dpi();
    const TModifierKeys m = modifiers() & (mkCtrl | mkShift);
    const float dx = event.position[0] - event.oldPosition[0];
    const float dy = event.oldPosition[1] - event.position[1];
    bool handled = false;

    if (left && m == 0) {
        if (turntable) {
            const float k = containerSizeKnown() && containerWidth() > 0
                                ? static_cast<float>(2 * std::numbers::pi * size / containerWidth())
                                : 1.0f;
            const TQuaternionSingle qy = quatFromAxisAngle(unitVector3Single[1], k * dx / size, false);
            const TQuaternionSingle qx = quatFromAxisAngle(unitVector3Single[0], k * dy / size, false);
            rotations = qx * rotations * qy;
        } else {
            rotations = trackballDelta(event, size) * rotations;
        }
        scheduleVisibleChange();
        handled = true;
    }
    if (turntable ? middle : ((right && m == 0) || (left && m == mkCtrl))) {
        zoom((event.oldPosition[1] - event.position[1]) / (2 * size));
        handled = true;
    }
    if (!modelBox.isEmpty() && (turntable ? right : ((middle && m == 0) || (left && m == mkShift)))) {
        const float a = modelBox.averageSize();
        moveAmount[0] -= a * dragMoveSpeed * (event.oldPosition[0] - event.position[0]) / (2 * size);
        moveAmount[1] -= a * dragMoveSpeed * (event.oldPosition[1] - event.position[1]) / (2 * size);
        scheduleVisibleChange();
        handled = true;
    }
    return handled ? exclusiveEvents : false;
}

bool TExamineCamera::DeviceTranslation(float x, float y, float z, float length, float seconds) {
    if (!(input & ci3dMouse) || modelBox.isEmptyOrZero()) return false;
    const float h = seconds * length / 5000;
    const float a = modelBox.averageSize();
    if (std::abs(x) > 5) moveBy(0, x * a * h);
    if (std::abs(y) > 5) moveBy(1, y * a * h);
    if (std::abs(z) > 5) zoom(h * z * 0.5f);
    return true;
}

bool TExamineCamera::DeviceRotation(float x, float y, float z, float angle, float seconds) {
    if (!(input & ci3dMouse)) return false;
    const float v = seconds * angle / 50;
    TQuaternionSingle q = rotations;
    bool applied = false;
    if (std::abs(x) > 0.4f) {
        q = quatFromAxisAngle(unitVector3Single[0], x * v, false) * q;
        applied = true;
    }
    if (std::abs(y) > 0.4f) {
        const TQuaternionSingle qy = quatFromAxisAngle(unitVector3Single[1], y * v, false);
        q = turntable ? q * qy : qy * q;
        applied = true;
    }
    if (std::abs(z) > 0.4f && !turntable) {
        q = quatFromAxisAngle(unitVector3Single[2], z * v, false) * q;
        applied = true;
    }
    if (applied) {
        rotations = q;
        scheduleVisibleChange();
    }
    return true;
}

}  // namespace vorx
