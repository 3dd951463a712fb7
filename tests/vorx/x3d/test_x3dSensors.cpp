// What pointing-device and key sensors send: the drag geometry of cylinder, plane and sphere
// sensors with clamping and automatic offsets, key and string sensors, and the sensors a grouping
// node puts into the traverse state.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesSensors.h"
#include "x3dSceneRecorder.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class X3DSensors : public X3DNodesTest {};

const TMatrix4Single identity = identityMatrix4Single;
constexpr TX3DTime at{1, 1};

// Drags the cylinder sensor to the point of the unit cylinder at the angle about +Y.
void dragCylinderTo(TCylinderSensorNode& sensor, float angle) {
    const TVector3Single p = vector3(std::cos(angle), 0, -std::sin(angle));
    sensor.drag(at, p * 3.0f, -p);
}

}  // namespace

TEST_F(X3DSensors, CylinderSensorModesClampingAndOffset) {
    TCylinderSensorNode sensor("", "");
    Receiver<TSFRotation> rotation(sensor.eventRotation_changed);
    sensor.activate(at, identity, identity, vector3(0, 1, 0.1f));
    EXPECT_TRUE(sensor.diskMode());
    sensor.activate(at, identity, identity, vector3(1, 0, 0));
    EXPECT_FALSE(sensor.diskMode());
    EXPECT_FLOAT_EQ(sensor.cylinderRadius(), 1);

    // Defaults (min 0 above max -1) never clamp.
    dragCylinderTo(sensor, 2);
    EXPECT_NEAR(rotation.last.rotationRad(), 2, 1e-4);
    sensor.fdMaxAngle->setValue(1);
    dragCylinderTo(sensor, 2);
    EXPECT_FLOAT_EQ(rotation.last.rotationRad(), 1);
    EXPECT_EQ(rotation.last.valueAsVector4(), vector4(0, 1, 0, 1));

    // The last angle becomes the offset, from which the next drag starts.
    sensor.fdMaxAngle->setValue(-1);
    dragCylinderTo(sensor, 0.5f);
    sensor.deactivate(at);
    EXPECT_NEAR(sensor.fdOffset->value(), 0.5f, 1e-5);
    sensor.activate(at, identity, identity, vector3(1, 0, 0));
    dragCylinderTo(sensor, 0);
    EXPECT_NEAR(rotation.last.rotationRad(), 0.5f, 1e-5);

    // A hit at the local origin has no angle to the axis.
    EXPECT_THROW(sensor.activate(at, identity, identity, vector3(0, 0, 0)), EVectorInvalidOp);
}

TEST_F(X3DSensors, PlaneAndSphereSensorsDrag) {
    TPlaneSensorNode plane("", "");
    Receiver<TSFVec3f> translation(plane.eventTranslation_changed);
    Receiver<TSFBool> active(plane.eventIsActive);
    plane.activate(at, identity, identity, vector3(0, 0, 0));
    EXPECT_TRUE(active.last.value());
    plane.drag(at, vector3(3, 4, 5), vector3(0, 0, -1));
    EXPECT_EQ(translation.last.value(), vector3(3, 4, 0));
    plane.fdMinPosition->setValue(vector2(0, 0));
    plane.fdMaxPosition->setValue(vector2(2, 10));
    plane.drag(at, vector3(3, 4, 5), vector3(0, 0, -1));
    EXPECT_EQ(translation.last.value(), vector3(2, 4, 0));
    plane.deactivate(at);
    EXPECT_EQ(plane.fdOffset->value(), vector3(2, 4, 0));
    EXPECT_FALSE(active.last.value());

    TSphereSensorNode sphere("", "");
    Receiver<TSFRotation> rotation(sphere.eventRotation_changed);
    sphere.activate(at, identity, identity, vector3(0, 0, 1));
    sphere.drag(at, vector3(5, 0, 0), vector3(-1, 0, 0));
    const TVector4Single r = rotation.last.valueAsVector4();
    EXPECT_NEAR(r[1], 1, 1e-5);
    EXPECT_NEAR(r[3], std::numbers::pi_v<float> / 2, 1e-5);
    // A ray that misses sends nothing.
    sphere.drag(at, vector3(5, 5, 0), vector3(1, 0, 0));
    EXPECT_EQ(rotation.sends, 1);
}

TEST_F(X3DSensors, StringAndKeySensors) {
    TStringSensorNode strings("", "");
    std::vector<std::string> heard;
    struct Recorder {
        std::vector<std::string>* out;
        void heard(TX3DEvent* e, TX3DField* v, const TX3DTime&) {
            if (auto* s = dynamic_cast<TSFString*>(v)) out->push_back(e->name() + " " + s->value());
            else if (auto* b = dynamic_cast<TSFBool*>(v)) out->push_back(e->name() + (b->value() ? " TRUE" : " FALSE"));
        }
    } recorder{&heard};
    for (TX3DEvent* e : {static_cast<TX3DEvent*>(strings.eventEnteredText), static_cast<TX3DEvent*>(strings.eventFinalText),
                         static_cast<TX3DEvent*>(strings.eventIsActive)})
        e->addNotification(eventReceive<&Recorder::heard>(&recorder));
    strings.keyDown('A', 'a', at);
    strings.keyDown('B', 'b', at);
    strings.keyUp('B', 'b', at);
    strings.keyDown(keyBackspace, 8, at);
    strings.keyDown(keyEnter, 13, at);
    EXPECT_EQ(heard, (std::vector<std::string>{"isActive TRUE", "enteredText a", "enteredText ab", "enteredText a",
                                               "finalText a", "isActive FALSE"}));
    heard.clear();
    strings.fdDeletionAllowed->setValue(false);
    strings.keyDown(keyBackspace, 0, at);
    strings.keyDown(keyShift, 0, at);
    EXPECT_EQ(heard, std::vector<std::string>{"isActive TRUE"});

    TKeySensorNode keys("", "");
    heard.clear();
    for (TX3DEvent* e : {static_cast<TX3DEvent*>(keys.eventShiftKey), static_cast<TX3DEvent*>(keys.eventIsActive)})
        e->addNotification(eventReceive<&Recorder::heard>(&recorder));
    Receiver<TSFInt32> action(keys.eventActionKeyPress);
    keys.keyDown(keyShift, 0, at);
    keys.keyDown(keyShift, 0, at);
    keys.keyUp(keyShift, 0, at);
    EXPECT_EQ(heard, (std::vector<std::string>{"shiftKey TRUE", "isActive TRUE", "shiftKey FALSE", "isActive FALSE"}));
    keys.keyDown(keyF1 + 2, 0, at);
    EXPECT_EQ(action.last.value(), 3);
    keys.keyDown(keyRight, 0, at);
    EXPECT_EQ(action.last.value(), 20);
    keys.fdEnabled->setValue(false);
    keys.keyDown(keyHome, 0, at);
    EXPECT_EQ(action.sends, 2);
}

TEST_F(X3DSensors, GroupsPutTheirSensorsIntoTheState) {
    auto* outer = new TGroupNode("", "");
    auto* touch = new TTouchSensorNode("", "");
    auto* inner = new TTransformNode("inner", "");
    inner->fdTranslation->setValue(vector3(1, 0, 0));
    auto* innerTouch = new TTouchSensorNode("", "");
    auto* leaf = new TTransformNode("leaf", "");
    outer->fdChildren->add(touch);
    outer->fdChildren->add(inner);
    outer->fdChildren->add(new TTransformNode("sibling", ""));
    inner->fdChildren->add(innerTouch);
    inner->fdChildren->add(leaf);
    touch->fdEnabled->setValue(false);

    std::vector<std::string> seen;
    outer->traverse(nodeClassOf<TTransformNode>(), [&](TX3DNode* node, TTraverseStateStack& stack,
                                                       TTraversalParentLink*, bool&) -> void* {
        const TTransformedNodeList& sensors = stack.top().pointingDeviceSensors;
        seen.push_back(node->name + " " + std::to_string(sensors.count()) + " " +
                       std::to_string(sensors.enabledCount()) + " " + std::to_string(int(sensors.transformation[3][0])));
        return nullptr;
    });
    // Inside the inner Transform its own sensor replaces the outer one, with the inner
    // transformation; a sibling without sensors keeps the outer (disabled) one.
    EXPECT_EQ(seen, (std::vector<std::string>{"inner 1 1 1", "leaf 1 1 1", "sibling 1 0 0"}));

    TTransformedNodeList list;
    list.add(touch);
    list.add(inner);
    EXPECT_EQ(list.enabledCount(), 1);
    delete outer;
}
