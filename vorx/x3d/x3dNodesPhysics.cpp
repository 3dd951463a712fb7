#include "vorx/x3d/x3dNodesPhysics.h"

#include "vorx/x3d/x3dNodesDeclare.h"
#include "vorx/x3d/x3dNodesGeometry.h"
#include "vorx/x3d/x3dNodesNetworking.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"

namespace vorx {

namespace {

constexpr float physicsPi = 3.141593f;
constexpr TMatrix3Single physicsIdentity3 = {{vector3(1, 0, 0), vector3(0, 1, 0), vector3(0, 0, 1)}};

// Short forms for the many plain fields of these nodes; all exposed unless named fixed.
class TPhysicsDeclarer : public TX3DNodeDeclarer {
public:
    using TX3DNodeDeclarer::TX3DNodeDeclarer;
    void f(const char* name, float value) { exposed<TSFFloat>(name, value); }
    void i(const char* name, int32_t value) { exposed<TSFInt32>(name, value); }
    void b(const char* name, bool value) { exposed<TSFBool>(name, value); }
    void v2(const char* name, float x, float y) { exposed<TSFVec2f>(name, vector2(x, y)); }
    void v3(const char* name, float x, float y, float z) { exposed<TSFVec3f>(name, vector3(x, y, z)); }
    void rotation(const char* name) { exposed<TSFRotation>(name, vector3(0, 0, 1), 0.0f); }
    void strings(const char* name, std::initializer_list<std::string> values, bool isExposed = true) {
        field<TMFString>(isExposed, name, values);
    }
    void node(const char* name, std::initializer_list<TX3DNodeClass> classes, bool isExposed = true) {
        field<TSFNode>(isExposed, name, classes);
    }
    void nodes(const char* name, std::initializer_list<TX3DNodeClass> classes, bool isExposed = true) {
        field<TMFNode>(isExposed, name, classes);
    }
    void outFloats(std::initializer_list<const char*> names) {
        for (const char* n : names) out<TSFFloatEvent>(n);
    }
    void outVec3s(std::initializer_list<const char*> names) {
        for (const char* n : names) out<TSFVec3fEvent>(n);
    }
    void bbox() {
        fixed<TSFVec3f>("bboxCenter", vector3(0, 0, 0));
        fixed<TSFVec3f>("bboxSize", vector3(-1, -1, -1));
    }
};

}  // namespace

// ---- rigid-body physics --------------------------------------------------------------------------

TAbstractNBodyCollidableNode::TAbstractNBodyCollidableNode(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl) {
    TPhysicsDeclarer d(this);
    d.b("enabled", true);
    d.rotation("rotation");
    d.v3("translation", 0, 0, 0);
    d.bbox();
}

TAbstractNBodyCollisionSpaceNode::TAbstractNBodyCollisionSpaceNode(const std::string& name, const std::string& baseUrl)
    : TAbstractNode(name, baseUrl) {
    defaultContainerField.clear();
    TPhysicsDeclarer d(this);
    d.b("enabled", true);
    d.bbox();
}

TAbstractRigidJointNode::TAbstractRigidJointNode(const std::string& name, const std::string& baseUrl)
    : TAbstractNode(name, baseUrl) {
    defaultContainerField = "joints";
    TPhysicsDeclarer d(this);
    d.node("body1", {nodeClassOf<TRigidBodyNode>()});
    d.node("body2", {nodeClassOf<TRigidBodyNode>()});
    d.strings("forceOutput", {"NONE"});
}

TBallJointNode::TBallJointNode(const std::string& name, const std::string& baseUrl)
    : TAbstractRigidJointNode(name, baseUrl) {
    TPhysicsDeclarer d(this);
    d.v3("anchorPoint", 0, 0, 0);
    d.outVec3s({"body1AnchorPoint", "body2AnchorPoint"});
}

TCollidableOffsetNode::TCollidableOffsetNode(const std::string& name, const std::string& baseUrl)
    : TAbstractNBodyCollidableNode(name, baseUrl) {
    TPhysicsDeclarer(this).node("collidable", {nodeClassOf<TAbstractNBodyCollidableNode>()}, false);
}

TCollidableShapeNode::TCollidableShapeNode(const std::string& name, const std::string& baseUrl)
    : TAbstractNBodyCollidableNode(name, baseUrl) {
    TPhysicsDeclarer(this).node("shape", {nodeClassOf<TShapeNode>()}, false);
}

TCollisionCollectionNode::TCollisionCollectionNode(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl) {
    TPhysicsDeclarer d(this);
    d.strings("appliedParameters", {"BOUNCE"});
    d.f("bounce", 0);
    d.nodes("collidables",
            {nodeClassOf<TAbstractNBodyCollisionSpaceNode>(), nodeClassOf<TAbstractNBodyCollidableNode>()});
    d.b("enabled", true);
    d.v2("frictionCoefficients", 0, 0);
    d.f("minBounceSpeed", 0.1f);
    d.v2("slipFactors", 0, 0);
    d.f("softnessConstantForceMix", 0.0001f);
    d.f("softnessErrorCorrection", 0.8f);
    d.v2("surfaceSpeed", 0, 0);
}

TCollisionSensorNode::TCollisionSensorNode(const std::string& name, const std::string& baseUrl)
    : TAbstractSensorNode(name, baseUrl) {
    TPhysicsDeclarer d(this);
    d.node("collider", {nodeClassOf<TCollisionCollectionNode>()});
    d.out<TMFNodeEvent>("intersections");
    d.out<TMFNodeEvent>("contacts");
}

TCollisionSpaceNode::TCollisionSpaceNode(const std::string& name, const std::string& baseUrl)
    : TAbstractNBodyCollisionSpaceNode(name, baseUrl) {
    defaultContainerField = "children";
    TPhysicsDeclarer d(this);
    d.nodes("collidables",
            {nodeClassOf<TAbstractNBodyCollisionSpaceNode>(), nodeClassOf<TAbstractNBodyCollidableNode>()});
    d.b("useGeometry", false);
}

TContactNode::TContactNode(const std::string& name, const std::string& baseUrl) : TAbstractNode(name, baseUrl) {
    defaultContainerField = "children";
    TPhysicsDeclarer d(this);
    d.strings("appliedParameters", {"BOUNCE"});
    d.node("body1", {nodeClassOf<TRigidBodyNode>()});
    d.node("body2", {nodeClassOf<TRigidBodyNode>()});
    d.f("bounce", 0);
    d.v3("contactNormal", 0, 1, 0);
    d.f("depth", 0);
    d.v2("frictionCoefficients", 0, 0);
    d.v3("frictionDirection", 0, 1, 0);
    d.node("geometry1", {nodeClassOf<TAbstractNBodyCollidableNode>()});
    d.node("geometry2", {nodeClassOf<TAbstractNBodyCollidableNode>()});
    d.f("minBounceSpeed", 0);
    d.v3("position", 0, 0, 0);
    d.v2("slipCoefficients", 0, 0);
    d.f("softnessConstantForceMix", 0.0001f);
    d.f("softnessErrorCorrection", 0.8f);
    d.v2("surfaceSpeed", 0, 0);
}

TDoubleAxisHingeJointNode::TDoubleAxisHingeJointNode(const std::string& name, const std::string& baseUrl)
    : TAbstractRigidJointNode(name, baseUrl) {
    TPhysicsDeclarer d(this);
    d.v3("anchorPoint", 0, 0, 0);
    d.v3("axis1", 0, 0, 0);
    d.v3("axis2", 0, 0, 0);
    d.f("desiredAngularVelocity1", 0);
    d.f("desiredAngularVelocity2", 0);
    d.f("maxAngle1", physicsPi);
    d.f("maxTorque1", 0);
    d.f("maxTorque2", 0);
    d.f("minAngle1", -physicsPi);
    d.f("stopBounce1", 0);
    d.f("stopConstantForceMix1", 0.001f);
    d.f("stopErrorCorrection1", 0.8f);
    d.f("suspensionErrorCorrection", 0.8f);
    d.f("suspensionForce", 0);
    d.outVec3s({"body1AnchorPoint", "body1Axis", "body2AnchorPoint", "body2Axis"});
    d.outFloats({"hinge1Angle", "hinge1AngleRate", "hinge2Angle", "hinge2AngleRate"});
}

TMotorJointNode::TMotorJointNode(const std::string& name, const std::string& baseUrl)
    : TAbstractRigidJointNode(name, baseUrl) {
    TPhysicsDeclarer d(this);
    for (const char* n : {"axis1Angle", "axis1Torque", "axis2Angle", "axis2Torque", "axis3Angle", "axis3Torque"})
        d.f(n, 0);
    d.i("enabledAxes", 1);
    for (const char* n : {"motor1Axis", "motor2Axis", "motor3Axis"}) d.v3(n, 0, 0, 0);
    for (const char* n : {"stop1", "stop2", "stop3"}) {
        d.f((std::string(n) + "Bounce").c_str(), 0);
        d.f((std::string(n) + "ErrorCorrection").c_str(), 0.8f);
    }
    d.outFloats({"motor1Angle", "motor1AngleRate", "motor2Angle", "motor2AngleRate", "motor3Angle", "motor3AngleRate"});
    d.fixed<TSFBool>("autoCalc", false);
}

TRigidBodyNode::TRigidBodyNode(const std::string& name, const std::string& baseUrl) : TAbstractNode(name, baseUrl) {
    defaultContainerField = "bodies";
    TPhysicsDeclarer d(this);
    d.f("angularDampingFactor", 0.001f);
    d.v3("angularVelocity", 0, 0, 0);
    d.b("autoDamp", false);
    d.b("autoDisable", false);
    d.v3("centerOfMass", 0, 0, 0);
    d.f("disableAngularSpeed", 0);
    d.f("disableLinearSpeed", 0);
    d.f("disableTime", 0);
    d.b("enabled", true);
    d.v3("finiteRotationAxis", 0, 0, 0);
    d.b("fixed", false);
    d.exposed<TMFVec3f>("forces");
    d.nodes("geometry", {nodeClassOf<TAbstractNBodyCollidableNode>()});
    d.exposed<TSFMatrix3f>("inertia", physicsIdentity3);
    d.f("linearDampingFactor", 0.001f);
    d.v3("linearVelocity", 0, 0, 0);
    d.f("mass", 1);
    // Sphere, Box and Cone belong to the geometry library above this one.
    d.node("massDensityModel", {nodeClassOf<TAbstractGeometryNode>()});
    d.rotation("orientation");
    d.v3("position", 0, 0, 0);
    d.exposed<TMFVec3f>("torques");
    d.b("useFiniteRotation", false);
    d.b("useGlobalGravity", true);
}

TRigidBodyCollectionNode::TRigidBodyCollectionNode(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl) {
    TPhysicsDeclarer d(this);
    d.in<TMFNodeEvent>("set_contacts");
    d.b("autoDisable", false);
    d.nodes("bodies", {nodeClassOf<TRigidBodyNode>()});
    d.f("constantForceMix", 0.0001f);
    d.f("contactSurfaceThickness", 0);
    d.f("disableAngularSpeed", 0);
    d.f("disableLinearSpeed", 0);
    d.f("disableTime", 0);
    d.b("enabled", true);
    d.f("errorCorrection", 0.8f);
    d.v3("gravity", 0, -9.8f, 0);
    d.i("iterations", 10);
    d.nodes("joints", {nodeClassOf<TAbstractRigidJointNode>()});
    d.f("maxCorrectionSpeed", -1);
    d.b("preferAccuracy", false);
    d.node("collider", {nodeClassOf<TCollisionCollectionNode>()}, false);
}

TSingleAxisHingeJointNode::TSingleAxisHingeJointNode(const std::string& name, const std::string& baseUrl)
    : TAbstractRigidJointNode(name, baseUrl) {
    TPhysicsDeclarer d(this);
    d.v3("anchorPoint", 0, 0, 0);
    d.v3("axis", 0, 0, 0);
    d.f("maxAngle", physicsPi);
    d.f("minAngle", -physicsPi);
    d.f("stopBounce", 0);
    d.f("stopErrorCorrection", 0.8f);
    d.outFloats({"angle", "angleRate"});
    d.outVec3s({"body1AnchorPoint", "body2AnchorPoint"});
}

TSliderJointNode::TSliderJointNode(const std::string& name, const std::string& baseUrl)
    : TAbstractRigidJointNode(name, baseUrl) {
    TPhysicsDeclarer d(this);
    d.v3("axis", 0, 1, 0);
    d.f("maxSeparation", 1);
    d.f("minSeparation", 0);
    d.f("sliderForce", 0);
    d.f("stopBounce", 0);
    d.f("stopErrorCorrection", 1);
    d.outFloats({"separation", "separationRate"});
}

TUniversalJointNode::TUniversalJointNode(const std::string& name, const std::string& baseUrl)
    : TAbstractRigidJointNode(name, baseUrl) {
    TPhysicsDeclarer d(this);
    d.v3("anchorPoint", 0, 0, 0);
    d.v3("axis1", 0, 0, 0);
    d.v3("axis2", 0, 0, 0);
    d.f("stop1Bounce", 0);
    d.f("stop1ErrorCorrection", 0.8f);
    d.f("stop2Bounce", 0);
    d.f("stop2ErrorCorrection", 0.8f);
    d.outVec3s({"body1AnchorPoint", "body1Axis", "body2AnchorPoint", "body2Axis"});
}

// ---- picking -------------------------------------------------------------------------------------

TAbstractPickSensorNode::TAbstractPickSensorNode(const std::string& name, const std::string& baseUrl)
    : TAbstractSensorNode(name, baseUrl) {
    TPhysicsDeclarer d(this);
    d.strings("objectType", {"ALL"});
    d.node("pickingGeometry", {nodeClassOf<TAbstractGeometryNode>()});
    d.nodes("pickTarget",
            {nodeClassOf<TAbstractGroupingNode>(), nodeClassOf<TAbstractShapeNode>(), nodeClassOf<TInlineNode>()});
    d.out<TMFNodeEvent>("pickedGeometry");
    d.fixed<TSFString>("intersectionType", std::string("BOUNDS"));
    d.fixed<TSFString>("sortOrder", std::string("CLOSEST"));
}

TLinePickSensorNode::TLinePickSensorNode(const std::string& name, const std::string& baseUrl)
    : TAbstractPickSensorNode(name, baseUrl) {
    TPhysicsDeclarer d(this);
    for (const char* n : {"pickedNormal", "pickedPoint", "pickedTextureCoordinate"}) d.out<TMFVec3fEvent>(n);
}

TPickableGroupNode::TPickableGroupNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGroupingNode(name, baseUrl) {
    TPhysicsDeclarer d(this);
    d.strings("objectType", {"ALL"});
    d.b("pickable", true);
}

TPointPickSensorNode::TPointPickSensorNode(const std::string& name, const std::string& baseUrl)
    : TAbstractPickSensorNode(name, baseUrl) {
    TPhysicsDeclarer(this).out<TMFVec3fEvent>("pickedPoint");
}

// ---- particles -----------------------------------------------------------------------------------

TAbstractParticleEmitterNode::TAbstractParticleEmitterNode(const std::string& name, const std::string& baseUrl)
    : TAbstractNode(name, baseUrl) {
    defaultContainerField = "emitter";
    TPhysicsDeclarer d(this);
    d.f("speed", 0);
    d.f("variation", 0.25f);
    d.fixed<TSFFloat>("mass", 0.0f);
    d.fixed<TSFFloat>("surfaceArea", 0.0f);
}

TAbstractParticlePhysicsModelNode::TAbstractParticlePhysicsModelNode(const std::string& name,
                                                                     const std::string& baseUrl)
    : TAbstractNode(name, baseUrl) {
    defaultContainerField = "physics";
    TPhysicsDeclarer(this).b("enabled", true);
}

TBoundedPhysicsModelNode::TBoundedPhysicsModelNode(const std::string& name, const std::string& baseUrl)
    : TAbstractParticlePhysicsModelNode(name, baseUrl) {
    TPhysicsDeclarer(this).node("geometry", {nodeClassOf<TAbstractGeometryNode>()});
}

TConeEmitterNode::TConeEmitterNode(const std::string& name, const std::string& baseUrl)
    : TAbstractParticleEmitterNode(name, baseUrl) {
    TPhysicsDeclarer d(this);
    d.f("angle", 0.7853982f);
    d.v3("direction", 0, 1, 0);
    d.v3("position", 0, 0, 0);
}

TExplosionEmitterNode::TExplosionEmitterNode(const std::string& name, const std::string& baseUrl)
    : TAbstractParticleEmitterNode(name, baseUrl) {
    TPhysicsDeclarer(this).v3("position", 0, 0, 0);
}

TForcePhysicsModelNode::TForcePhysicsModelNode(const std::string& name, const std::string& baseUrl)
    : TAbstractParticlePhysicsModelNode(name, baseUrl) {
    TPhysicsDeclarer(this).v3("force", 0, -9.8f, 0);
}

TParticleSystemNode::TParticleSystemNode(const std::string& name, const std::string& baseUrl)
    : TAbstractShapeNode(name, baseUrl) {
    TPhysicsDeclarer d(this);
    d.b("createParticles", true);
    d.b("enabled", true);
    d.f("lifetimeVariation", 0.25f);
    d.i("maxParticles", 200);
    d.f("particleLifetime", 5);
    d.v2("particleSize", 0.02f, 0.02f);
    d.out<TSFBoolEvent>("isActive");
    d.node("colorRamp", {nodeClassOf<TAbstractColorNode>()}, false);
    d.fixed<TMFFloat>("colorKey");
    d.node("emitter", {nodeClassOf<TAbstractParticleEmitterNode>()}, false);
    d.fixed<TSFString>("geometryType", std::string("QUAD"));
    d.nodes("physics", {nodeClassOf<TAbstractParticlePhysicsModelNode>()}, false);
    d.node("texCoordRamp", {nodeClassOf<TTextureCoordinateNode>()}, false);
    d.fixed<TMFFloat>("texCoordKey");
}

TPointEmitterNode::TPointEmitterNode(const std::string& name, const std::string& baseUrl)
    : TAbstractParticleEmitterNode(name, baseUrl) {
    TPhysicsDeclarer d(this);
    d.v3("direction", 0, 1, 0);
    d.v3("position", 0, 0, 0);
}

TPolylineEmitterNode::TPolylineEmitterNode(const std::string& name, const std::string& baseUrl)
    : TAbstractParticleEmitterNode(name, baseUrl) {
    TPhysicsDeclarer d(this);
    d.in<TSFInt32Event>("set_coordinate");
    d.node("coord", {nodeClassOf<TAbstractCoordinateNode>()});
    d.v3("direction", 0, 1, 0);
    d.fixed<TMFInt32>("coordIndex", std::initializer_list<int32_t>{-1});
}

TSurfaceEmitterNode::TSurfaceEmitterNode(const std::string& name, const std::string& baseUrl)
    : TAbstractParticleEmitterNode(name, baseUrl) {
    TPhysicsDeclarer d(this);
    d.in<TSFInt32Event>("set_coordinate");
    d.fixed<TMFInt32>("coordIndex", std::initializer_list<int32_t>{-1});
    d.node("surface", {nodeClassOf<TAbstractGeometryNode>()}, false);
}

TVolumeEmitterNode::TVolumeEmitterNode(const std::string& name, const std::string& baseUrl)
    : TAbstractParticleEmitterNode(name, baseUrl) {
    TPhysicsDeclarer d(this);
    d.in<TSFInt32Event>("set_coordinate");
    d.node("coord", {nodeClassOf<TAbstractCoordinateNode>()});
    d.v3("direction", 0, 1, 0);
    d.fixed<TMFInt32>("coordIndex", std::initializer_list<int32_t>{-1});
    d.fixed<TSFBool>("internal", true);
}

TWindPhysicsModelNode::TWindPhysicsModelNode(const std::string& name, const std::string& baseUrl)
    : TAbstractParticlePhysicsModelNode(name, baseUrl) {
    TPhysicsDeclarer d(this);
    d.v3("direction", 0, 0, 0);
    d.f("gustiness", 0.1f);
    d.f("speed", 0.1f);
    d.f("turbulence", 0);
}

void registerRigidBodyPhysicsNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TBallJointNode>(), nodeClassOf<TCollidableOffsetNode>(),
                             nodeClassOf<TCollidableShapeNode>(), nodeClassOf<TCollisionCollectionNode>(),
                             nodeClassOf<TCollisionSensorNode>(), nodeClassOf<TCollisionSpaceNode>(),
                             nodeClassOf<TContactNode>(), nodeClassOf<TDoubleAxisHingeJointNode>(),
                             nodeClassOf<TMotorJointNode>(), nodeClassOf<TRigidBodyNode>(),
                             nodeClassOf<TRigidBodyCollectionNode>(), nodeClassOf<TSingleAxisHingeJointNode>(),
                             nodeClassOf<TSliderJointNode>(), nodeClassOf<TUniversalJointNode>()});
}

void registerPickingNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TLinePickSensorNode>(), nodeClassOf<TPickableGroupNode>(),
                             nodeClassOf<TPointPickSensorNode>(), nodeClassOf<TPrimitivePickSensorNode>(),
                             nodeClassOf<TVolumePickSensorNode>()});
}

void registerParticleSystemsNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TBoundedPhysicsModelNode>(), nodeClassOf<TConeEmitterNode>(),
                             nodeClassOf<TExplosionEmitterNode>(), nodeClassOf<TForcePhysicsModelNode>(),
                             nodeClassOf<TParticleSystemNode>(), nodeClassOf<TPointEmitterNode>(),
                             nodeClassOf<TPolylineEmitterNode>(), nodeClassOf<TSurfaceEmitterNode>(),
                             nodeClassOf<TVolumeEmitterNode>(), nodeClassOf<TWindPhysicsModelNode>()});
}

}  // namespace vorx
