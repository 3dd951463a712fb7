#include "vorx/x3d/x3dNodesHAnim.h"

#include "vorx/base/qorLog.h"
#include "vorx/x3d/x3dNodesNavigation.h"

namespace vorx {

namespace {

// The Transform composition on the state's ordinary transformation.
void hanimTransform(TTraverseState& state, const TVector3Single& center, const TVector4Single& rotation,
                    const TVector3Single& scale, const TVector4Single& scaleOrientation,
                    const TVector3Single& translation) {
    transformMatricesMult(state.transformation, state.inverseTransformation, center, rotation, scale, scaleOrientation,
                          translation);
    state.transformationScale *= approximateScale3(scale);
}

TSFRotation* hanimRotation(TX3DNode* node, const char* name, bool transforms = true) {
    auto* f = new TSFRotation(node, true, name, vector3(0, 0, 1), 0);
    if (transforms) f->setChangeAlways({xcTransform});
    node->addField(f);
    return f;
}

TSFVec3f* hanimVector(TX3DNode* node, const char* name, const TVector3Single& value, bool transforms) {
    auto* f = new TSFVec3f(node, true, name, value);
    if (transforms) f->setChangeAlways({xcTransform});
    node->addField(f);
    return f;
}

}  // namespace

// ---- Displacer -----------------------------------------------------------------------------------

THAnimDisplacerNode::THAnimDisplacerNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGeometricPropertyNode(name, baseUrl),
      fdCoordIndex(addFieldWith(new TMFInt32(this, true, "coordIndex", {}))),
      fdDisplacements(addFieldWith(new TMFVec3f(this, true, "displacements", {}))),
      fdName(addFieldWith(new TSFString(this, true, "name", ""))),
      fdWeight(addFieldWith(new TSFFloat(this, true, "weight", 0))) {
    defaultContainerField = "displacers";
}

// ---- Humanoid ------------------------------------------------------------------------------------

THAnimHumanoidNode::THAnimHumanoidNode(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      fdCenter(hanimVector(this, "center", vector3(0, 0, 0), true)),
      fdInfo(addFieldWith(new TMFString(this, true, "info", {}))),
      fdJoints(addFieldWith(new TMFNode(this, true, "joints", {nodeClassOf<THAnimJointNode>()}))),
      fdName(addFieldWith(new TSFString(this, true, "name", ""))),
      fdRotation(hanimRotation(this, "rotation")),
      fdScale(hanimVector(this, "scale", vector3(1, 1, 1), true)),
      fdScaleOrientation(hanimRotation(this, "scaleOrientation")),
      fdSegments(addFieldWith(new TMFNode(this, true, "segments", {nodeClassOf<THAnimSegmentNode>()}))),
      fdSites(addFieldWith(new TMFNode(this, true, "sites", {nodeClassOf<THAnimSiteNode>()}))),
      fdSkeleton(addFieldWith(
          new TMFNode(this, true, "skeleton", {nodeClassOf<THAnimJointNode>(), nodeClassOf<THAnimSiteNode>()}))),
      fdSkin(addFieldWith(new TMFNode(this, true, "skin", {nodeClassOf<TAbstractChildNode>()}))),
      fdSkinCoord(addFieldWith(new TSFNode(this, true, "skinCoord", {nodeClassOf<TAbstractCoordinateNode>()}))),
      fdSkinNormal(addFieldWith(new TSFNode(this, true, "skinNormal", {nodeClassOf<TAbstractNormalNode>()}))),
      fdTranslation(hanimVector(this, "translation", vector3(0, 0, 0), true)),
      fdVersion(addFieldWith(new TSFString(this, true, "version", ""))),
      fdViewpoints(addFieldWith(new TMFNode(this, true, "viewpoints",
                                            {nodeClassOf<THAnimSiteNode>(), nodeClassOf<TAbstractX3DViewpointNode>(),
                                             nodeClassOf<TViewpointGroupNode>()}))),
      fdBboxCenter(addFieldWith(new TSFVec3f(this, false, "bboxCenter", vector3(0, 0, 0)))),
      fdBboxSize(addFieldWith(new TSFVec3f(this, false, "bboxSize", vector3(-1, -1, -1)))) {
    // The older name of the skeleton is read, never written.
    fdSkeleton->addAlternativeName("humanoidBody", 0);
}

void THAnimHumanoidNode::afterParse(TX3DReader& reader) {
    TAbstractChildNode::afterParse(reader);
    buildVertexJoints();
}

void THAnimHumanoidNode::buildVertexJoints() {
    vertexJoints_.reset();
    auto* coord = dynamic_cast<TCoordinateNode*>(fdSkinCoord->value());
    if (!coord) return;
    vertexJoints_ = std::make_unique<TVertexJointsList>();
    const int32_t pointCount = coord->fdPoint->count();
    vertexJoints_->resize(size_t(pointCount));
    for (int32_t i = 0; i < pointCount; ++i) (*vertexJoints_)[size_t(i)].rest = coord->fdPoint->items().items(i);
    const TX3DNodeList& joints = fdJoints->items();
    for (int32_t j = 0; j < joints.count(); ++j) {
        auto* joint = dynamic_cast<THAnimJointNode*>(joints.items(j));
        if (!joint) continue;
        const int32_t weightCount = joint->fdSkinCoordWeight->count();
        for (int32_t i = 0; i < joint->fdSkinCoordIndex->count(); ++i) {
            const int32_t v = joint->fdSkinCoordIndex->items().items(i);
            if (v < 0 || v >= pointCount) {
                writelnWarningFormat("X3d", "Joint.skinCoord invalid %d (> %d)", {v, pointCount});
                continue;
            }
            TVertexJointsList::addJoint((*vertexJoints_)[size_t(v)], joint,
                                        i < weightCount ? joint->fdSkinCoordWeight->items().items(i) : 1.0f);
        }
    }
}

TMFVec3f* THAnimHumanoidNode::updateSkin() {
    auto* coord = dynamic_cast<TCoordinateNode*>(fdSkinCoord->value());
    if (!coord || !vertexJoints_) return nullptr;
    TMFVec3f* points = coord->fdPoint;
    if (points->count() != int32_t(vertexJoints_->size())) return nullptr;
    for (size_t i = 0; i < vertexJoints_->size(); ++i) {
        const TVertexJoints& record = (*vertexJoints_)[i];
        float w = 0;
        TVector3Single p{};
        for (int32_t k = 0; k < record.count(); ++k) {
            const float weight = record.weights[size_t(k)];
            w += weight;
            p = p + record.joints[size_t(k)]->transformPoint(record.rest) * weight;
        }
        points->items().items(int32_t(i)) = record.rest * (1 - w) + p;
    }
    return points;
}

void THAnimHumanoidNode::beforeTraverse(TTraverseStateStack& stateStack) {
    TAbstractChildNode::beforeTraverse(stateStack);
    stateStack.push();
    TTraverseState& state = stateStack.top();
    state.humanoid = this;
    state.humanoidTransformation = identityMatrix4Single;
    state.humanoidInverseTransformation = identityMatrix4Single;
    hanimTransform(state, fdCenter->value(), fdRotation->valueAsVector4(), fdScale->value(),
                   fdScaleOrientation->valueAsVector4(), fdTranslation->value());
}

void THAnimHumanoidNode::afterTraverse(TTraverseStateStack& stateStack) {
    updateSkin();
    stateStack.pop();
    TAbstractChildNode::afterTraverse(stateStack);
}

void* THAnimHumanoidNode::directEnumerateActive(const TEnumerateChildrenFunction& handler) {
    for (TMFNode* list : {fdSkeleton, fdSkin, fdViewpoints}) {
        const TX3DNodeList& items = list->items();
        for (int32_t i = 0; i < items.count(); ++i)
            if (TX3DNode* child = items.items(i))
                if (void* result = handler(this, child)) return result;
    }
    return nullptr;
}

// ---- Joint ---------------------------------------------------------------------------------------

THAnimJointNode::THAnimJointNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGroupingNode(name, baseUrl),
      fdCenter(hanimVector(this, "center", vector3(0, 0, 0), true)),
      fdDisplacers(addFieldWith(new TMFNode(this, true, "displacers", {nodeClassOf<THAnimDisplacerNode>()}))),
      fdLimitOrientation(hanimRotation(this, "limitOrientation", false)),
      fdLlimit(addFieldWith(new TMFFloat(this, true, "llimit", {}))),
      fdName(addFieldWith(new TSFString(this, true, "name", ""))),
      fdRotation(hanimRotation(this, "rotation")),
      fdScale(hanimVector(this, "scale", vector3(1, 1, 1), true)),
      fdScaleOrientation(hanimRotation(this, "scaleOrientation")),
      fdSkinCoordIndex(addFieldWith(new TMFInt32(this, true, "skinCoordIndex", {}))),
      fdSkinCoordWeight(addFieldWith(new TMFFloat(this, true, "skinCoordWeight", {}))),
      fdStiffness(addFieldWith(new TMFFloat(this, true, "stiffness", {0, 0, 0}))),
      fdTranslation(hanimVector(this, "translation", vector3(0, 0, 0), true)),
      fdUlimit(addFieldWith(new TMFFloat(this, true, "ulimit", {}))) {}

void THAnimJointNode::afterParse(TX3DReader& reader) {
    TAbstractGroupingNode::afterParse(reader);
    initialCenter_ = fdCenter->value();
}

void THAnimJointNode::applyTransformation(TTraverseState& state) {
    // The center is given in humanoid space.
    const TVector3Single center = matrixMultPoint(state.humanoidInverseTransformation, fdCenter->value());
    hanimTransform(state, center, fdRotation->valueAsVector4(), fdScale->value(), fdScaleOrientation->valueAsVector4(),
                   fdTranslation->value());
    transformMatricesMult(state.humanoidTransformation, state.humanoidInverseTransformation, center,
                          fdRotation->valueAsVector4(), fdScale->value(), fdScaleOrientation->valueAsVector4(),
                          fdTranslation->value());
    humanoidTransformation_ = state.humanoidTransformation;
    const TX3DNodeList& items = fdChildren->items();
    for (int32_t i = 0; i < items.count(); ++i) {
        auto* child = dynamic_cast<THAnimJointNode*>(items.items(i));
        if (!child) continue;
        const TVector3Single n = matrixMultPoint(humanoidTransformation_, child->initialCenter_);
        if (n == child->fdCenter->value()) continue;
        child->fdCenter->setValue(n);
        static_cast<TSFVec3fEvent*>(child->fdCenter->eventOut())->send(n);
    }
}

// ---- Segment and Site ----------------------------------------------------------------------------

THAnimSegmentNode::THAnimSegmentNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGroupingNode(name, baseUrl),
      fdCenterOfMass(addFieldWith(new TSFVec3f(this, true, "centerOfMass", vector3(0, 0, 0)))),
      fdCoord(addFieldWith(new TSFNode(this, true, "coord", {nodeClassOf<TAbstractCoordinateNode>()}))),
      fdDisplacers(addFieldWith(new TMFNode(this, true, "displacers", {nodeClassOf<THAnimDisplacerNode>()}))),
      fdMass(addFieldWith(new TSFFloat(this, true, "mass", 0))),
      fdMomentsOfInertia(addFieldWith(new TMFFloat(this, true, "momentsOfInertia", {0, 0, 0, 0, 0, 0, 0, 0, 0}))),
      fdName(addFieldWith(new TSFString(this, true, "name", ""))),
      fdRotation(hanimRotation(this, "rotation")),
      fdScale(hanimVector(this, "scale", vector3(1, 1, 1), true)),
      fdTranslation(hanimVector(this, "translation", vector3(0, 0, 0), true)) {}

void THAnimSegmentNode::applyTransformation(TTraverseState& state) {
    hanimTransform(state, vector3(0, 0, 0), fdRotation->valueAsVector4(), fdScale->value(), vector4(0, 0, 0, 0),
                   fdTranslation->value());
}

void THAnimSiteNode::applyTransformation(TTraverseState& state) {
    hanimTransform(state, fdCenter->value(), fdRotation->valueAsVector4(), fdScale->value(),
                   fdScaleOrientation->valueAsVector4(), fdTranslation->value());
}

void registerHAnimNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<THAnimDisplacerNode>(), nodeClassOf<THAnimHumanoidNode>(),
                             nodeClassOf<THAnimJointNode>(), nodeClassOf<THAnimSegmentNode>(),
                             nodeClassOf<THAnimSiteNode>()});
}

void registerHAnimVrml97Nodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TDisplacerNode>(), nodeClassOf<THumanoidNode>(), nodeClassOf<TJointNode>(),
                             nodeClassOf<TSegmentNode>(), nodeClassOf<TSiteNode>()});
}

}  // namespace vorx
