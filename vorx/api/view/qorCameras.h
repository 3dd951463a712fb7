// Cameras: input listeners that turn key, pointer, wheel and 3D-device input into a view (a
// position, a direction and an up vector) and from it the modelview matrix, its rotation part and
// the view frustum that the renderer uses.
//
// TCamera is the common base with the home view, the visible-change schedule, pointer-drag
// bookkeeping and animated view changes. TExamineCamera turns a model in front of a fixed eye: a
// move amount, a rotation and a scale around the centre of the model box. Time enters only through
// Update.
#pragma once

#include <cstdint>

#include "vorx/api/view/qorInputs.h"
#include "vorx/api/view/qorUIControls.h"
#include "vorx/base/qorBoxes.h"
#include "vorx/base/qorQuaternions.h"
#include "vorx/geometry/qorViewHelpers.h"
#include "vorx/scene/qorBindableStacks.h"
#include "vorx/scene/qorFrustum.h"
#include "vorx/scene/qorProjection.h"

namespace vorx {

// The kinds of input a camera listens to.
using TCameraInput = uint8_t;
inline constexpr TCameraInput ciNormal = 1;  // keys
inline constexpr TCameraInput ciMouseDragging = 2;
inline constexpr TCameraInput ci3dMouse = 4;

class TCamera : public TInputListener, public ISceneCamera {
public:
    explicit TCamera(TComponent* owner = nullptr);
    std::string className() const override { return "TCamera"; }

    bool Press(const TInputEvent& event) override;
    bool Release(const TInputEvent& event) override;
    void Update(float seconds, bool& handleInput) override;
    // Rebuilds the frustum, then tells the listeners.
    void ContentChanged(bool changes) override;

    virtual void setInput(TCameraInput value) { input = value; }
    virtual void setMouseDraggingEnabled(bool value) { mouseDraggingEnabled = value; }
    virtual void setProjectionMatrix(const TMatrix4Single& value);
    virtual void setRadius(float value) { radius = value; }
    virtual TVector3Single getPosition() = 0;
    virtual void setPosition(const TVector3Single& value) = 0;
    virtual bool mouseDraggingAllowed() const { return (input & ciMouseDragging) && mouseDraggingEnabled; }
    virtual TMatrix4Single getMatrix() = 0;
    virtual TMatrix4Single getRotationMatrix() = 0;
    virtual void getView(TVector3Single& position, TVector3Single& direction, TVector3Single& up) = 0;
    // Makes up (with adjustUp, else direction) orthogonal to the other.
    virtual void setView(const TVector3Single& position, const TVector3Single& direction, const TVector3Single& up,
                         bool adjustUp) = 0;
    virtual bool isAnimating() const { return animating; }
    // Stores the home view with direction and up normalised and up made orthogonal; with
    // transformCurrentCamera the current view moves by the change of the home view.
    virtual void setHomeView(const TVector3Single& position, const TVector3Single& direction, const TVector3Single& up,
                             bool transformCurrentCamera);
    virtual void goHome();
    // 0 examine, 1 turntable, 2 walk, 3 fly, 4 none.
    virtual int32_t navigationType() = 0;
    // Takes the settings and the view of another camera.
    virtual void assign(TCamera& source);

    void getView(TVector3Single& position, TVector3Single& direction, TVector3Single& up, TVector3Single& gravity);

    // ---- what the scene sets from its bound NavigationInfo and viewpoint
    float cameraRadius() override { return radius; }
    void setPreferredHeightFixed(float value) override {
        preferredHeight = value;
        fixPreferredHeight();
    }
    void setAvatarMotion(float climb, float bobbing, float bobbingTime, float speed) override {
        climbHeight = climb;
        headBobbing = bobbing;
        headBobbingTime = bobbingTime;
        moveSpeed = speed;
    }
    void setModelBox(const TBox3D& box) override { modelBox = box; }
    TBox3D cameraModelBox() override { return modelBox; }
    void wholeModelView(TVector3Single& position, TVector3Single& direction, TVector3Single& up,
                        TVector3Single& gravity) override;
    void beginVisibleChangeSchedule() { ++visibleChangeLock; }
    void scheduleVisibleChange();
    void endVisibleChangeSchedule();
    void animateTo(const TVector3Single& position, const TVector3Single& direction, const TVector3Single& up,
                   double seconds) override;
    // The pick ray through a window position, relative to the viewport's left and bottom edges.
    void mouseRay(const TRectangle& viewport, const TVector2Single& windowPosition, const TViewProjection& projection,
                  TVector3Single& rayOrigin, TVector3Single& rayDirection);
    virtual void setGravityUp(const TVector3Single& value);
    // Raises preferredHeight to the least eye height that keeps the collision sphere off the ground.
    void fixPreferredHeight();

    int32_t visibleChangeLock = 0;
    bool visibleChangePending = false;
    TCameraInput input = ciNormal | ciMouseDragging | ci3dMouse;
    TVector3Single initialPosition{{0, 0, 0}};
    TVector3Single initialDirection{{0, 0, -1}};
    TVector3Single initialUp{{0, 1, 0}};
    TMatrix4Single projectionMatrix = identityMatrix4Single;
    float radius = 0.25f;
    bool mouseDraggingEnabled = false;
    float preferredHeight = 0;
    float moveHorizontalSpeed = 1, moveVerticalSpeed = 1, moveSpeed = 1;
    float headBobbing = 0.02f;
    float headBobbingTime = 0.5f;
    float climbHeight = 0;
    TBox3D modelBox = emptyBox3D;
    float crouchHeight = 0.5f;
    TVector3Single gravityUp{{0, 1, 0}};
    bool animating = false;
    double animationEndTime = 0, animationCurrentTime = 0;
    TVector3Single animationBeginPosition{}, animationBeginDirection{}, animationBeginUp{};
    TVector3Single animationEndPosition{}, animationEndDirection{}, animationEndUp{};
    TFrustum frustum{};
    int32_t draggingFinger = -1;
    TVector2Single dragStart{};

protected:
    // The keys held in the container, none without one.
    const TKeysPressed* keysPressed() const;
    TMouseButtons mousePressed() const;
    TModifierKeys modifiers() const { return modifiersDown(keysPressed()); }
    bool isPressedNow(const TInputShortcut* s) const { return s->IsPressedNow(keysPressed(), mousePressed()); }
};

// A view along one axis that shows the whole box: (0, 0, 10) for an empty box, else the box centre
// moved out of the box by twice its average size against the direction.
void viewForWholeBox(const TBox3D& box, int32_t directionAxis, int32_t upAxis, bool directionPositive,
                     bool upPositive, TVector3Single& position, TVector3Single& direction, TVector3Single& up,
                     TVector3Single& gravityUp);

class TExamineCamera : public TCamera {
public:
    explicit TExamineCamera(TComponent* owner = nullptr);
    std::string className() const override { return "TExamineCamera"; }

    bool Press(const TInputEvent& event) override;
    bool Motion(const TMotionEvent& event) override;
    bool DeviceRotation(float x, float y, float z, float angle, float seconds) override;
    bool DeviceTranslation(float x, float y, float z, float length, float seconds) override;
    void Update(float seconds, bool& handleInput) override;
    void ContentChanged(bool changes) override;
    bool MaySleepForInput() override { return false; }

    TVector3Single getPosition() override;
    void setPosition(const TVector3Single& value) override;
    TMatrix4Single getMatrix() override;
    TMatrix4Single getRotationMatrix() override;
    TMatrix4Single getInverseMatrix();
    void getView(TVector3Single& position, TVector3Single& direction, TVector3Single& up) override;
    using TCamera::getView;
    void setView(const TVector3Single& position, const TVector3Single& direction, const TVector3Single& up,
                 bool adjustUp) override;
    int32_t navigationType() override;

    // The box, the collision radius and a home view that shows the whole box, then goes home.
    void initFromBox(const TBox3D& box, float radius);
    // Stops a spin; false when nothing was spinning.
    bool stopRotating();
    void scaleBy(float factor);
    void moveBy(int32_t axis, float amount);
    // Moves the model toward the eye by factor times the box's average size; refused (false) on an
    // empty or single-point box, and when moving in would leave the eye farther from the box.
    bool zoom(float factor);
    void setRotations(const TQuaternionSingle& value);
    void setScaleFactor(float value);
    void setMoveAmount(const TVector3Single& value);

    TVector3Single moveAmount{{0, 0, 0}};
    TQuaternionSingle rotations = quatIdentityRot;
    float dragMoveSpeed = 1;
    float keysMoveSpeed = 1;
    TVector3Single rotationsAnim{{0, 0, 0}};  // spin speed about x, y and z, radians per second
    float scaleFactor = 1;
    bool rotationAccelerate = true;
    float rotationAccelerationSpeed = 5;
    float rotationSpeed = 2;
    TVector3Single position{{0, 0, 0}}, direction{{0, 0, -1}}, up{{0, 1, 0}};
    bool turntable = false;

    // Per axis: decrease, increase. Owned by the camera.
    TInputShortcut* inputMove[3][2];
    TInputShortcut* inputRotate[3][2];
    TInputShortcut* inputScaleLarger;
    TInputShortcut* inputScaleSmaller;
    TInputShortcut* inputHome;
    TInputShortcut* inputStopRotating;

private:
    TVector3Single boxCenter() const;
    void keyRotate(int32_t axis, float sign, float seconds);
    TQuaternionSingle trackballDelta(const TMotionEvent& event, float size);
};

}  // namespace vorx
