// Pointing-device sensors (touch and the cylinder, plane and sphere drag sensors) and key device
// sensors (keys and strings). The scene decides which sensor a click, a drag or a key reaches and
// calls the operations here, which send the sensors' output events.
#pragma once

#include <string>

#include "vorx/x3d/x3dNodesCore.h"

namespace vorx {

class TAbstractPointingDeviceSensorNode : public TAbstractSensorNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractPointingDeviceSensorNode)
    TSFString* const fdDescription;
    TSFBoolEvent* const eventIsOver;

    // transform maps the sensor's local coordinates to the world; hitPoint is in world coordinates.
    virtual void activate(const TX3DTime& time, const TMatrix4Single& transform, const TMatrix4Single& inverseTransform,
                          const TVector3Single& hitPoint);
    virtual void deactivate(const TX3DTime& time);
    // Joins the sensors of the group it is a child of.
    void addToGroupingState(TGroupingTraverseHelper& helper) override;
};

class TAbstractDragSensorNode : public TAbstractPointingDeviceSensorNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractDragSensorNode)
    TSFBool* const fdAutoOffset;
    TSFVec3fEvent* const eventTrackPoint_changed;
    // The pointer ray in world coordinates while the sensor is active.
    virtual void drag(const TX3DTime& time, const TVector3Single& rayOrigin, const TVector3Single& rayDirection);
};

class TAbstractTouchSensorNode : public TAbstractPointingDeviceSensorNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractTouchSensorNode)
    TSFTimeEvent* const eventTouchTime;
};

class TCylinderSensorNode : public TAbstractDragSensorNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TCylinderSensorNode)
    X3D_NODE_TYPE("CylinderSensor", true)
    TSFRotation* const fdAxisRotation;
    TSFFloat* const fdDiskAngle;
    TSFFloat* const fdMaxAngle;
    TSFFloat* const fdMinAngle;
    TSFFloat* const fdOffset;
    TSFRotationEvent* const eventRotation_changed;

    bool diskMode() const { return diskMode_; }
    float cylinderRadius() const { return radius_; }
    void activate(const TX3DTime& time, const TMatrix4Single& transform, const TMatrix4Single& inverseTransform,
                  const TVector3Single& hitPoint) override;
    void deactivate(const TX3DTime& time) override;
    void drag(const TX3DTime& time, const TVector3Single& rayOrigin, const TVector3Single& rayDirection) override;

private:
    bool diskMode_ = false;
    TVector4Single plane_{};
    TVector3Single axisOrigin_{}, axisDirection_{};
    float radius_ = 0;
    TVector3Single startPoint_{};
    TMatrix4Single inverse_{};
    bool rotationSent_ = false;
    float angle_ = 0;
};

class TPlaneSensorNode : public TAbstractDragSensorNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TPlaneSensorNode)
    X3D_NODE_TYPE("PlaneSensor", true)
    TSFRotation* const fdAxisRotation;
    TSFVec2f* const fdMaxPosition;
    TSFVec2f* const fdMinPosition;
    TSFVec3f* const fdOffset;
    TSFVec3fEvent* const eventTranslation_changed;

    void activate(const TX3DTime& time, const TMatrix4Single& transform, const TMatrix4Single& inverseTransform,
                  const TVector3Single& hitPoint) override;
    void deactivate(const TX3DTime& time) override;
    void drag(const TX3DTime& time, const TVector3Single& rayOrigin, const TVector3Single& rayDirection) override;

private:
    TVector4Single plane_{};
    TVector3Single xAxis_{}, yAxis_{};
    TVector3Single startPoint_{};
    TMatrix4Single inverse_{};
    bool translationSent_ = false;
    TVector3Single translation_{};
};

class TSphereSensorNode : public TAbstractDragSensorNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TSphereSensorNode)
    X3D_NODE_TYPE("SphereSensor", true)
    TSFRotation* const fdOffset;
    TSFRotationEvent* const eventRotation_changed;

    void activate(const TX3DTime& time, const TMatrix4Single& transform, const TMatrix4Single& inverseTransform,
                  const TVector3Single& hitPoint) override;
    void deactivate(const TX3DTime& time) override;
    void drag(const TX3DTime& time, const TVector3Single& rayOrigin, const TVector3Single& rayDirection) override;

private:
    TVector3Single center_{};
    float radius_ = 0;
    TVector3Single startPoint_{};
    TMatrix4Single inverse_{};
    bool rotationSent_ = false;
    TVector4Single rotation_{};
};

class TTouchSensorNode : public TAbstractTouchSensorNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TTouchSensorNode)
    X3D_NODE_TYPE("TouchSensor", true)
    TSFVec3fEvent* const eventHitNormal_changed;
    TSFVec3fEvent* const eventHitPoint_changed;
    TSFVec2fEvent* const eventHitTexCoord_changed;
};

// The engine's key codes that key sensors know.
enum : int32_t {
    keyBackspace = 8,
    keyEnter = 13,
    keyShift = 16,
    keyCtrl = 17,
    keyAlt = 18,
    keyPageUp = 33,
    keyPageDown = 34,
    keyEnd = 35,
    keyHome = 36,
    keyLeft = 37,
    keyUp = 38,
    keyRight = 39,
    keyDown = 40,
    keyF1 = 112,
    keyF12 = 123
};

class TAbstractKeyDeviceSensorNode : public TAbstractSensorNode {
    X3D_NODE_CLASS(TAbstractKeyDeviceSensorNode)
    using TAbstractSensorNode::TAbstractSensorNode;
    // character is the typed byte, or 0.
    virtual void keyDown(int32_t key, char character, const TX3DTime& time);
    virtual void keyUp(int32_t key, char character, const TX3DTime& time);
};

class TKeySensorNode : public TAbstractKeyDeviceSensorNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TKeySensorNode)
    X3D_NODE_TYPE("KeySensor", false)
    TSFInt32Event* const eventActionKeyPress;
    TSFInt32Event* const eventActionKeyRelease;
    TSFBoolEvent* const eventAltKey;
    TSFBoolEvent* const eventControlKey;
    TSFStringEvent* const eventKeyPress;
    TSFStringEvent* const eventKeyRelease;
    TSFBoolEvent* const eventShiftKey;

    void keyDown(int32_t key, char character, const TX3DTime& time) override;
    void keyUp(int32_t key, char character, const TX3DTime& time) override;

private:
    void sendKey(int32_t key, char character, const TX3DTime& time, bool down);
    bool alt_ = false, control_ = false, shift_ = false;
};

class TStringSensorNode : public TAbstractKeyDeviceSensorNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TStringSensorNode)
    X3D_NODE_TYPE("StringSensor", false)
    TSFBool* const fdDeletionAllowed;
    TSFStringEvent* const eventEnteredText;
    TSFStringEvent* const eventFinalText;

    void keyDown(int32_t key, char character, const TX3DTime& time) override;

private:
    std::string text_;
    bool active_ = false;
};

void registerPointingDeviceSensorNodes(TNodesManager& manager);
void registerKeyDeviceSensorNodes(TNodesManager& manager);

}  // namespace vorx
