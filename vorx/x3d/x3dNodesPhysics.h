// Rigid-body physics, picking and particle nodes as declarations: files keep them with all their
// fields and routes to their events are accepted, but no body is simulated, no pick is computed and
// no particle is emitted; no input is handled and no output is sent. A ParticleSystem is a shape.
#pragma once

#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesRendering.h"

namespace vorx {

// Declares a node class whose fields its constructor adds.
#define X3D_DECLARED_NODE(Class, TypeName, Base) \
    class Class : public Base { \
        X3D_NODE_CLASS_AND_CONSTRUCTOR(Class) \
        X3D_NODE_TYPE(TypeName, false) \
    };
#define X3D_DECLARED_ABSTRACT_NODE(Class, Base) \
    class Class : public Base { \
        X3D_NODE_CLASS_AND_CONSTRUCTOR(Class) \
    };

// ---- rigid-body physics --------------------------------------------------------------------------

X3D_DECLARED_ABSTRACT_NODE(TAbstractNBodyCollidableNode, TAbstractChildNode)
X3D_DECLARED_ABSTRACT_NODE(TAbstractNBodyCollisionSpaceNode, TAbstractNode)
X3D_DECLARED_ABSTRACT_NODE(TAbstractRigidJointNode, TAbstractNode)
X3D_DECLARED_NODE(TBallJointNode, "BallJoint", TAbstractRigidJointNode)
X3D_DECLARED_NODE(TCollidableOffsetNode, "CollidableOffset", TAbstractNBodyCollidableNode)
X3D_DECLARED_NODE(TCollidableShapeNode, "CollidableShape", TAbstractNBodyCollidableNode)
X3D_DECLARED_NODE(TCollisionCollectionNode, "CollisionCollection", TAbstractChildNode)
X3D_DECLARED_NODE(TCollisionSensorNode, "CollisionSensor", TAbstractSensorNode)
X3D_DECLARED_NODE(TCollisionSpaceNode, "CollisionSpace", TAbstractNBodyCollisionSpaceNode)
X3D_DECLARED_NODE(TContactNode, "Contact", TAbstractNode)
X3D_DECLARED_NODE(TDoubleAxisHingeJointNode, "DoubleAxisHingeJoint", TAbstractRigidJointNode)
X3D_DECLARED_NODE(TMotorJointNode, "MotorJoint", TAbstractRigidJointNode)
X3D_DECLARED_NODE(TRigidBodyNode, "RigidBody", TAbstractNode)
X3D_DECLARED_NODE(TRigidBodyCollectionNode, "RigidBodyCollection", TAbstractChildNode)
X3D_DECLARED_NODE(TSingleAxisHingeJointNode, "SingleAxisHingeJoint", TAbstractRigidJointNode)
X3D_DECLARED_NODE(TSliderJointNode, "SliderJoint", TAbstractRigidJointNode)
X3D_DECLARED_NODE(TUniversalJointNode, "UniversalJoint", TAbstractRigidJointNode)

// ---- picking -------------------------------------------------------------------------------------

X3D_DECLARED_ABSTRACT_NODE(TAbstractPickSensorNode, TAbstractSensorNode)
X3D_DECLARED_NODE(TLinePickSensorNode, "LinePickSensor", TAbstractPickSensorNode)
X3D_DECLARED_NODE(TPickableGroupNode, "PickableGroup", TAbstractGroupingNode)
X3D_DECLARED_NODE(TPointPickSensorNode, "PointPickSensor", TAbstractPickSensorNode)

class TPrimitivePickSensorNode : public TAbstractPickSensorNode {
    X3D_NODE_CLASS(TPrimitivePickSensorNode)
    X3D_NODE_TYPE("PrimitivePickSensor", false)
    using TAbstractPickSensorNode::TAbstractPickSensorNode;
};

class TVolumePickSensorNode : public TAbstractPickSensorNode {
    X3D_NODE_CLASS(TVolumePickSensorNode)
    X3D_NODE_TYPE("VolumePickSensor", false)
    using TAbstractPickSensorNode::TAbstractPickSensorNode;
};

// ---- particles -----------------------------------------------------------------------------------

X3D_DECLARED_ABSTRACT_NODE(TAbstractParticleEmitterNode, TAbstractNode)
X3D_DECLARED_ABSTRACT_NODE(TAbstractParticlePhysicsModelNode, TAbstractNode)
X3D_DECLARED_NODE(TBoundedPhysicsModelNode, "BoundedPhysicsModel", TAbstractParticlePhysicsModelNode)
X3D_DECLARED_NODE(TConeEmitterNode, "ConeEmitter", TAbstractParticleEmitterNode)
X3D_DECLARED_NODE(TExplosionEmitterNode, "ExplosionEmitter", TAbstractParticleEmitterNode)
X3D_DECLARED_NODE(TForcePhysicsModelNode, "ForcePhysicsModel", TAbstractParticlePhysicsModelNode)
X3D_DECLARED_NODE(TParticleSystemNode, "ParticleSystem", TAbstractShapeNode)
X3D_DECLARED_NODE(TPointEmitterNode, "PointEmitter", TAbstractParticleEmitterNode)
X3D_DECLARED_NODE(TPolylineEmitterNode, "PolylineEmitter", TAbstractParticleEmitterNode)
X3D_DECLARED_NODE(TSurfaceEmitterNode, "SurfaceEmitter", TAbstractParticleEmitterNode)
X3D_DECLARED_NODE(TVolumeEmitterNode, "VolumeEmitter", TAbstractParticleEmitterNode)
X3D_DECLARED_NODE(TWindPhysicsModelNode, "WindPhysicsModel", TAbstractParticlePhysicsModelNode)

#undef X3D_DECLARED_NODE
#undef X3D_DECLARED_ABSTRACT_NODE

void registerRigidBodyPhysicsNodes(TNodesManager& manager);
void registerPickingNodes(TNodesManager& manager);
void registerParticleSystemsNodes(TNodesManager& manager);

}  // namespace vorx
