#include "vorx/x3d/x3dNodesFollowers.h"

namespace vorx {

TAbstractFollowerNode::TAbstractFollowerNode(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl), eventIsActive(addEventWith(new TSFBoolEvent(this, "isActive", false))) {}

TAbstractDamperNode::TAbstractDamperNode(const std::string& name, const std::string& baseUrl)
    : TAbstractFollowerNode(name, baseUrl),
      fdTau(addFieldWith(new TSFTime(this, true, "tau", 0))),
      fdTolerance(addFieldWith(new TSFFloat(this, true, "tolerance", -1))),
      fdOrder(addFieldWith(new TSFInt32(this, false, "order", 0))) {}

TAbstractChaserNode::TAbstractChaserNode(const std::string& name, const std::string& baseUrl)
    : TAbstractFollowerNode(name, baseUrl), fdDuration(addFieldWith(new TSFTime(this, false, "duration", 0))) {}

namespace {
const TVector4Single followerRotation = vector4(0, 1, 0, 0);
}  // namespace

TColorDamperNode::TColorDamperNode(const std::string& name, const std::string& baseUrl)
    : TFollowerOf(name, baseUrl, vector3(0.8f, 0.8f, 0.8f)) {}
TCoordinateDamperNode::TCoordinateDamperNode(const std::string& name, const std::string& baseUrl)
    : TFollowerOf(name, baseUrl, std::initializer_list<TVector3Single>{vector3(0, 0, 0)}) {}
TOrientationChaserNode::TOrientationChaserNode(const std::string& name, const std::string& baseUrl)
    : TFollowerOf(name, baseUrl, followerRotation) {}
TOrientationDamperNode::TOrientationDamperNode(const std::string& name, const std::string& baseUrl)
    : TFollowerOf(name, baseUrl, followerRotation) {}
TPositionChaserNode::TPositionChaserNode(const std::string& name, const std::string& baseUrl)
    : TFollowerOf(name, baseUrl, vector3(0, 0, 0)) {}
TPositionChaser2DNode::TPositionChaser2DNode(const std::string& name, const std::string& baseUrl)
    : TFollowerOf(name, baseUrl, vector2(0, 0)) {}
TPositionDamperNode::TPositionDamperNode(const std::string& name, const std::string& baseUrl)
    : TFollowerOf(name, baseUrl, vector3(0, 0, 0)) {}
TPositionDamper2DNode::TPositionDamper2DNode(const std::string& name, const std::string& baseUrl)
    : TFollowerOf(name, baseUrl, vector2(0, 0)) {}
TScalarChaserNode::TScalarChaserNode(const std::string& name, const std::string& baseUrl)
    : TFollowerOf(name, baseUrl, 0.0f) {}
TTexCoordDamper2DNode::TTexCoordDamper2DNode(const std::string& name, const std::string& baseUrl)
    : TFollowerOf(name, baseUrl, std::initializer_list<TVector2Single>{}) {}

void registerFollowerNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TColorDamperNode>(), nodeClassOf<TCoordinateDamperNode>(),
                             nodeClassOf<TOrientationChaserNode>(), nodeClassOf<TOrientationDamperNode>(),
                             nodeClassOf<TPositionChaserNode>(), nodeClassOf<TPositionChaser2DNode>(),
                             nodeClassOf<TPositionDamperNode>(), nodeClassOf<TPositionDamper2DNode>(),
                             nodeClassOf<TScalarChaserNode>(), nodeClassOf<TTexCoordDamper2DNode>()});
}

}  // namespace vorx
