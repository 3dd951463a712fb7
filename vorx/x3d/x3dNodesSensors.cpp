#include "vorx/x3d/x3dNodesSensors.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "vorx/base/qorLog.h"
#include "vorx/base/qorPlanes.h"
#include "vorx/base/qorQuaternions.h"

namespace vorx {

namespace {

void logDrag(std::string_view text) {
    if (isLogEnabled()) writelnLog("Drag sensor", text);
}

// The plane through point with normal n.
TVector4Single planeThrough(const TVector3Single& n, const TVector3Single& point) {
    return vector4FromVector3(n, -(n[0] * point[0] + n[1] * point[1] + n[2] * point[2]));
}

// M := M R and I := R^-1 I for the axis rotation, unless its angle is exactly 0.
void applyAxisRotation(const TSFRotation& axisRotation, TMatrix4Single& m, TMatrix4Single& inverse) {
    if (axisRotation.rotationRad() == 0) return;
    TMatrix4Single r, rInverse;
    rotationMatrices(axisRotation.axis(), axisRotation.rotationRad(), r, rInverse);
    m = m * r;
    inverse = rInverse * inverse;
}

}  // namespace

// ---- TTransformedNodeList ------------------------------------------------------------------------

bool TTransformedNodeList::isEnabled(int32_t index) const {
    auto* sensor = dynamic_cast<const TAbstractPointingDeviceSensorNode*>(items(index));
    return !sensor || sensor->fdEnabled->value();
}

int32_t TTransformedNodeList::enabledCount() const {
    int32_t result = 0;
    for (int32_t i = 0; i < count(); ++i)
        if (isEnabled(i)) ++result;
    return result;
}

void TTransformedNodeList::assign(const TTransformedNodeList& source) {
    TX3DNodeList::assign(source);
    transformation = source.transformation;
    inverseTransformation = source.inverseTransformation;
}

// ---- abstract pointing-device sensors ------------------------------------------------------------

TAbstractPointingDeviceSensorNode::TAbstractPointingDeviceSensorNode(const std::string& name,
                                                                     const std::string& baseUrl)
    : TAbstractSensorNode(name, baseUrl),
      fdDescription(addFieldWith(new TSFString(this, true, "description", ""))),
      eventIsOver(addEventWith(new TSFBoolEvent(this, "isOver", false))) {
    defaultContainerField = "children";
}

void TAbstractPointingDeviceSensorNode::activate(const TX3DTime& time, const TMatrix4Single&, const TMatrix4Single&,
                                                 const TVector3Single&) {
    eventIsActive->send(true, time);
}

void TAbstractPointingDeviceSensorNode::deactivate(const TX3DTime& time) { eventIsActive->send(false, time); }

void TAbstractPointingDeviceSensorNode::addToGroupingState(TGroupingTraverseHelper& helper) {
    TTransformedNodeList& sensors = helper.state.pointingDeviceSensors;
    if (!helper.pointingDeviceSensorsStarted) {
        helper.pointingDeviceSensorsStarted = true;
        sensors.clear();
        sensors.transformation = helper.state.transformation;
        sensors.inverseTransformation = helper.state.inverseTransformation;
    }
    sensors.add(this);
}

TAbstractDragSensorNode::TAbstractDragSensorNode(const std::string& name, const std::string& baseUrl)
    : TAbstractPointingDeviceSensorNode(name, baseUrl),
      fdAutoOffset(addFieldWith(new TSFBool(this, true, "autoOffset", true))),
      eventTrackPoint_changed(addEventWith(new TSFVec3fEvent(this, "trackPoint_changed", false))) {
    fdEnabled->setChangeAlways(fdEnabled->changeAlways() + TX3DChanges{xcSensorDisabled});
}

void TAbstractDragSensorNode::drag(const TX3DTime&, const TVector3Single&, const TVector3Single&) {}

TAbstractTouchSensorNode::TAbstractTouchSensorNode(const std::string& name, const std::string& baseUrl)
    : TAbstractPointingDeviceSensorNode(name, baseUrl),
      eventTouchTime(addEventWith(new TSFTimeEvent(this, "touchTime", false))) {}

TTouchSensorNode::TTouchSensorNode(const std::string& name, const std::string& baseUrl)
    : TAbstractTouchSensorNode(name, baseUrl),
      eventHitNormal_changed(addEventWith(new TSFVec3fEvent(this, "hitNormal_changed", false))),
      eventHitPoint_changed(addEventWith(new TSFVec3fEvent(this, "hitPoint_changed", false))),
      eventHitTexCoord_changed(addEventWith(new TSFVec2fEvent(this, "hitTexCoord_changed", false))) {}

// ---- CylinderSensor ------------------------------------------------------------------------------

TCylinderSensorNode::TCylinderSensorNode(const std::string& name, const std::string& baseUrl)
    : TAbstractDragSensorNode(name, baseUrl),
      fdAxisRotation(addFieldWith(new TSFRotation(this, true, "axisRotation", vector3(0, 1, 0), 0))),
      fdDiskAngle(addFieldWith(new TSFFloat(this, true, "diskAngle", std::numbers::pi_v<float> / 12))),
      fdMaxAngle(addFieldWith(new TSFFloat(this, true, "maxAngle", -1))),
      fdMinAngle(addFieldWith(new TSFFloat(this, true, "minAngle", 0))),
      fdOffset(addFieldWith(new TSFFloat(this, true, "offset", 0))),
      eventRotation_changed(addEventWith(new TSFRotationEvent(this, "rotation_changed", false))) {}

void TCylinderSensorNode::activate(const TX3DTime& time, const TMatrix4Single& transform,
                                   const TMatrix4Single& inverseTransform, const TVector3Single& hitPoint) {
    TAbstractDragSensorNode::activate(time, transform, inverseTransform, hitPoint);
    TMatrix4Single m = transform;
    inverse_ = inverseTransform;
    applyAxisRotation(*fdAxisRotation, m, inverse_);
    TVector3Single localHit = matrixMultPoint(inverse_, hitPoint);
    diskMode_ = angleRadBetweenVectors(localHit, vector3(0, 1, 0)) < fdDiskAngle->value();
    localHit[1] = 0;
    startPoint_ = localHit;
    if (diskMode_) {
        plane_ = planeThrough(DirToPnt(m, vector3(0, 1, 0)), hitPoint);
    } else {
        axisOrigin_ = matrixMultPoint(m, vector3(0, 0, 0));
        axisDirection_ = DirToPnt(m, vector3(0, 1, 0));
        radius_ = std::sqrt(pointToLineDistanceSqr(hitPoint, axisOrigin_, axisDirection_));
    }
    rotationSent_ = false;
}

void TCylinderSensorNode::drag(const TX3DTime& time, const TVector3Single& rayOrigin,
                               const TVector3Single& rayDirection) {
    TVector3Single hit;
    const bool found = diskMode_ ? tryPlaneRayIntersection(plane_, rayOrigin, rayDirection, hit)
                                 : tryRayCylinderIntersection(axisOrigin_, axisDirection_, radius_, rayOrigin,
                                                              rayDirection, hit);
    if (!found) return;
    TVector3Single local;
    try {
        local = matrixMultPoint(inverse_, hit);
    } catch (const ETransformedResultInvalid&) {
        logDrag("EPTransform");
        return;
    }
    eventTrackPoint_changed->send(local, time);
    local[1] = 0;
    float angle = rotationAngleRadBetweenVectors(startPoint_, local, vector3(0, 1, 0)) + fdOffset->value();
    if (fdMinAngle->value() <= fdMaxAngle->value()) angle = std::clamp(angle, fdMinAngle->value(), fdMaxAngle->value());
    eventRotation_changed->send(vector4(0, 1, 0, angle), time);
    angle_ = angle;
    rotationSent_ = true;
}

void TCylinderSensorNode::deactivate(const TX3DTime& time) {
    if (fdAutoOffset->value() && rotationSent_) fdOffset->send(angle_);
    TAbstractDragSensorNode::deactivate(time);
}

// ---- PlaneSensor ---------------------------------------------------------------------------------

TPlaneSensorNode::TPlaneSensorNode(const std::string& name, const std::string& baseUrl)
    : TAbstractDragSensorNode(name, baseUrl),
      fdAxisRotation(addFieldWith(new TSFRotation(this, true, "axisRotation", vector3(0, 0, 1), 0))),
      fdMaxPosition(addFieldWith(new TSFVec2f(this, true, "maxPosition", vector2(-1, -1)))),
      fdMinPosition(addFieldWith(new TSFVec2f(this, true, "minPosition", vector2(0, 0)))),
      fdOffset(addFieldWith(new TSFVec3f(this, true, "offset", vector3(0, 0, 0)))),
      eventTranslation_changed(addEventWith(new TSFVec3fEvent(this, "translation_changed", false))) {}

void TPlaneSensorNode::activate(const TX3DTime& time, const TMatrix4Single& transform,
                                const TMatrix4Single& inverseTransform, const TVector3Single& hitPoint) {
    TAbstractDragSensorNode::activate(time, transform, inverseTransform, hitPoint);
    startPoint_ = hitPoint;
    inverse_ = inverseTransform;
    TMatrix4Single m = transform;
    applyAxisRotation(*fdAxisRotation, m, inverse_);
    try {
        plane_ = planeThrough(DirToPnt(m, vector3(0, 0, 1)), hitPoint);
        xAxis_ = vector3Normalized(DirToPnt(m, vector3(1, 0, 0)));
        yAxis_ = vector3Normalized(DirToPnt(m, vector3(0, 1, 0)));
    } catch (const ETransformedResultInvalid&) {
        plane_ = vector4(0, 0, 1, -hitPoint[2]);
        xAxis_ = vector3(1, 0, 0);
        yAxis_ = vector3(0, 1, 0);
        inverse_ = identityMatrix4Single;
        logDrag("EDTransform");
    }
    translationSent_ = false;
}

void TPlaneSensorNode::drag(const TX3DTime& time, const TVector3Single& rayOrigin, const TVector3Single& rayDirection) {
    TVector3Single p;
    if (!tryPlaneRayIntersection(plane_, rayOrigin, rayDirection, p)) return;
    TVector3Single track = p;
    try {
        track = matrixMultPoint(inverse_, p);
    } catch (const ETransformedResultInvalid&) {
        logDrag("EPTransform");
    }
    eventTrackPoint_changed->send(track, time);
    const TVector3Single d = p - startPoint_;
    auto dot = [](const TVector3Single& a, const TVector3Single& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    TVector3Single t = vector3(dot(d, xAxis_), dot(d, yAxis_), 0) + fdOffset->value();
    const TVector2Single min = fdMinPosition->value(), max = fdMaxPosition->value();
    if (min[0] <= max[0]) t[0] = std::clamp(t[0], min[0], max[0]);
    if (min[1] <= max[1]) t[1] = std::clamp(t[1], min[1], max[1]);
    eventTranslation_changed->send(t, time);
    translation_ = t;
    translationSent_ = true;
}

void TPlaneSensorNode::deactivate(const TX3DTime& time) {
    if (fdAutoOffset->value() && translationSent_) fdOffset->send(translation_);
    TAbstractDragSensorNode::deactivate(time);
}

// ---- SphereSensor --------------------------------------------------------------------------------

TSphereSensorNode::TSphereSensorNode(const std::string& name, const std::string& baseUrl)
    : TAbstractDragSensorNode(name, baseUrl),
      fdOffset(addFieldWith(new TSFRotation(this, true, "offset", vector3(0, 1, 0), 0))),
      eventRotation_changed(addEventWith(new TSFRotationEvent(this, "rotation_changed", false))) {}

void TSphereSensorNode::activate(const TX3DTime& time, const TMatrix4Single& transform,
                                 const TMatrix4Single& inverseTransform, const TVector3Single& hitPoint) {
    TAbstractDragSensorNode::activate(time, transform, inverseTransform, hitPoint);
    inverse_ = inverseTransform;
    startPoint_ = matrixMultPoint(inverseTransform, hitPoint);
    center_ = matrixMultPoint(transform, vector3(0, 0, 0));
    radius_ = pointsDistance(hitPoint, center_);
    rotationSent_ = false;
}

void TSphereSensorNode::drag(const TX3DTime& time, const TVector3Single& rayOrigin,
                             const TVector3Single& rayDirection) {
    TVector3Single p;
    if (!tryRaySphereIntersection(center_, radius_, rayOrigin, rayDirection, p)) return;
    TVector3Single local;
    try {
        local = matrixMultPoint(inverse_, p);
    } catch (const ETransformedResultInvalid&) {
        logDrag("EPTransform");
        return;
    }
    eventTrackPoint_changed->send(local, time);
    TQuaternionSingle q = quatFromAxisAngle(fdOffset->axis(), fdOffset->rotationRad(), false);
    const TVector3Single a = vector3Cross(startPoint_, local);
    if (!vector3IsZero(a))
        q = quatMultiply(quatFromAxisAngle(vector3Normalized(a), rotationAngleRadBetweenVectors(startPoint_, local), false),
                         q);
    rotation_ = quatToAxisAngle(q);
    eventRotation_changed->send(rotation_, time);
    rotationSent_ = true;
}

void TSphereSensorNode::deactivate(const TX3DTime& time) {
    if (fdAutoOffset->value() && rotationSent_) fdOffset->send(rotation_);
    TAbstractDragSensorNode::deactivate(time);
}

// ---- key sensors ---------------------------------------------------------------------------------

void TAbstractKeyDeviceSensorNode::keyDown(int32_t, char, const TX3DTime&) {}
void TAbstractKeyDeviceSensorNode::keyUp(int32_t, char, const TX3DTime&) {}

namespace {

// The X3D action key value of an engine key code, 0 for other keys.
int32_t actionKeyOf(int32_t key) {
    if (key >= keyF1 && key <= keyF12) return key - keyF1 + 1;
    switch (key) {
        case keyHome: return 13;
        case keyEnd: return 14;
        case keyPageUp: return 15;
        case keyPageDown: return 16;
        case keyUp: return 17;
        case keyDown: return 18;
        case keyLeft: return 19;
        case keyRight: return 20;
        default: return 0;
    }
}

}  // namespace

TKeySensorNode::TKeySensorNode(const std::string& name, const std::string& baseUrl)
    : TAbstractKeyDeviceSensorNode(name, baseUrl),
      eventActionKeyPress(addEventWith(new TSFInt32Event(this, "actionKeyPress", false))),
      eventActionKeyRelease(addEventWith(new TSFInt32Event(this, "actionKeyRelease", false))),
      eventAltKey(addEventWith(new TSFBoolEvent(this, "altKey", false))),
      eventControlKey(addEventWith(new TSFBoolEvent(this, "controlKey", false))),
      eventKeyPress(addEventWith(new TSFStringEvent(this, "keyPress", false))),
      eventKeyRelease(addEventWith(new TSFStringEvent(this, "keyRelease", false))),
      eventShiftKey(addEventWith(new TSFBoolEvent(this, "shiftKey", false))) {
    defaultContainerField = "children";
}

void TKeySensorNode::sendKey(int32_t key, char character, const TX3DTime& time, bool down) {
    if (!fdEnabled->value()) return;
    if (const int32_t action = actionKeyOf(key)) {
        (down ? eventActionKeyPress : eventActionKeyRelease)->send(action, time);
        eventIsActive->send(down, time);
    }
    if (character != 0) {
        (down ? eventKeyPress : eventKeyRelease)->send(std::string(1, character), time);
        eventIsActive->send(down, time);
    }
    bool* held = key == keyShift ? &shift_ : key == keyCtrl ? &control_ : key == keyAlt ? &alt_ : nullptr;
    if (held && *held != down) {
        (key == keyShift ? eventShiftKey : key == keyCtrl ? eventControlKey : eventAltKey)->send(down, time);
        eventIsActive->send(down, time);
        *held = down;
    }
}

void TKeySensorNode::keyDown(int32_t key, char character, const TX3DTime& time) { sendKey(key, character, time, true); }
void TKeySensorNode::keyUp(int32_t key, char character, const TX3DTime& time) { sendKey(key, character, time, false); }

TStringSensorNode::TStringSensorNode(const std::string& name, const std::string& baseUrl)
    : TAbstractKeyDeviceSensorNode(name, baseUrl),
      fdDeletionAllowed(addFieldWith(new TSFBool(this, true, "deletionAllowed", true))),
      eventEnteredText(addEventWith(new TSFStringEvent(this, "enteredText", false))),
      eventFinalText(addEventWith(new TSFStringEvent(this, "finalText", false))) {
    defaultContainerField = "children";
}

void TStringSensorNode::keyDown(int32_t key, char character, const TX3DTime& time) {
    if (!fdEnabled->value() || (character == 0 && key != keyBackspace && key != keyEnter)) return;
    if (!active_) {
        active_ = true;
        eventIsActive->send(true, time);
    }
    if (character == 8 || key == keyBackspace) {
        if (fdDeletionAllowed->value() && !text_.empty()) {
            text_.pop_back();
            eventEnteredText->send(text_, time);
        }
    } else if (character == 13 || key == keyEnter) {
        eventFinalText->send(text_, time);
        text_.clear();
        active_ = false;
        eventIsActive->send(false, time);
    } else {
        text_ += character;
        eventEnteredText->send(text_, time);
    }
}

void registerPointingDeviceSensorNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TCylinderSensorNode>(), nodeClassOf<TPlaneSensorNode>(),
                             nodeClassOf<TSphereSensorNode>(), nodeClassOf<TTouchSensorNode>()});
}

void registerKeyDeviceSensorNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TKeySensorNode>(), nodeClassOf<TStringSensorNode>()});
}

}  // namespace vorx
