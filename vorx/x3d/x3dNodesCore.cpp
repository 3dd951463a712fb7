#include "vorx/x3d/x3dNodesCore.h"

#include <cmath>

namespace vorx {

X3D_DEFINE_FIELD_CLASS(TSFTextureUpdate, "SFString", TSFStringEvent, TSFString)

// ---- matrices ------------------------------------------------------------------------------------

void transformMatricesMult(TMatrix4Single& m, TMatrix4Single& mInverse, const TVector3Single& center,
                           const TVector4Single& rotation, const TVector3Single& scale,
                           const TVector4Single& scaleOrientation, const TVector3Single& translation) {
    // Each step multiplies m on the right and the inverse on the left.
    auto step = [&](const TMatrix4Single& forward, const TMatrix4Single& backward) {
        m = m * forward;
        mInverse = backward * mInverse;
    };
    multMatricesTranslation(m, mInverse, translation + center);
    TMatrix4Single forward, backward;
    if (rotation[3] != 0) {
        rotationMatricesFromAxisAngle(rotation, forward, backward);
        step(forward, backward);
    }
    if (scale[0] != 1 || scale[1] != 1 || scale[2] != 1) {
        TMatrix4Single orientation, orientationInverse;
        const bool oriented = scaleOrientation[3] != 0;
        if (oriented) {
            rotationMatricesFromAxisAngle(scaleOrientation, orientation, orientationInverse);
            step(orientation, orientationInverse);
        }
        scalingMatrices(scale, true, forward, backward);
        step(forward, backward);
        if (oriented) step(orientationInverse, orientation);
    }
    multMatricesTranslation(m, mInverse, -center);
}

TMatrix4Single orthographicProjection(const TFloatRectangle& rect, float zNear, float zFar) {
    TMatrix4Single m = identityMatrix4Single;
    const float depth = zFar - zNear;
    m[0][0] = 2 / rect.width;
    m[1][1] = 2 / rect.height;
    m[2][2] = -2 / depth;
    m[3][0] = -(2 * rect.left + rect.width) / rect.width;
    m[3][1] = -(2 * rect.bottom + rect.height) / rect.height;
    m[3][2] = -(zFar + zNear) / depth;
    return m;
}

TMatrix4Single perspectiveProjection(float fovYRad, float aspect, float zNear, float zFar) {
    TMatrix4Single m{};
    const float f = static_cast<float>(1 / std::tan(double(fovYRad) / 2));
    m[0][0] = f / aspect;
    m[1][1] = f;
    m[2][3] = -1;
    if (zFar == 0) {
        m[2][2] = -1;
        m[3][2] = -2 * zNear;
    } else {
        m[2][2] = -(zFar + zNear) / (zFar - zNear);
        m[3][2] = -2 * zFar * zNear / (zFar - zNear);
    }
    return m;
}

bool urnMatchingNodeType(std::string_view urn, std::string_view typeName, bool vrml97Too) {
    auto matches = [&](std::string_view prefix) {
        return urn.size() == prefix.size() + typeName.size() && urn.starts_with(prefix) && urn.ends_with(typeName);
    };
    return matches(urnX3DNode) || (vrml97Too && matches(urnVrml97Node));
}

TSFNode* newSFNodeOfAnyClass(TX3DNode* parentNode, bool exposed, std::string name) {
    auto* field = new TSFNode(parentNode, exposed, std::move(name), std::initializer_list<TX3DNodeClass>{});
    field->allowAllChildren();
    return field;
}

TMFNode* newMFNodeOfAnyClass(TX3DNode* parentNode, bool exposed, std::string name) {
    auto* field = new TMFNode(parentNode, exposed, std::move(name), std::initializer_list<TX3DNodeClass>{});
    field->allowAllChildren();
    return field;
}

// ---- abstract classes ----------------------------------------------------------------------------

TAbstractNode::TAbstractNode(const std::string& name, const std::string& baseUrl)
    : TX3DNode(name, baseUrl),
      fdMetadata(this, [&] { return new TSFNode(this, true, "metadata", interfaceIdOf<IX3DMetadataNode>()); }) {
    addField(fdMetadata);
}

TAbstractChildNode::TAbstractChildNode(const std::string& name, const std::string& baseUrl)
    : TAbstractNode(name, baseUrl) {
    defaultContainerField = "children";
}

TAbstractBindableNode::TAbstractBindableNode(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      eventSet_bind(new TSFBoolEvent(this, "set_bind", true)),
      eventBindTime(new TSFTimeEvent(this, "bindTime", false)),
      eventIsBound(new TSFBoolEvent(this, "isBound", false)) {
    addEvent(eventSet_bind);
    addEvent(eventBindTime);
    addEvent(eventIsBound);
    eventSet_bind->addNotification(eventReceive<&TAbstractBindableNode::setBindReceive>(this));
}

void TAbstractBindableNode::setBindReceive(TX3DEvent*, TX3DField* value, const TX3DTime&) {
    if (scene) scene->setBind(this, static_cast<TSFBool*>(value)->value());
}

void TAbstractBindableNode::beforeTraverse(TTraverseStateStack& stateStack) {
    TAbstractChildNode::beforeTraverse(stateStack);
    transform_ = stateStack.top().transformation;
    transformScale_ = stateStack.top().transformationScale;
}

TAbstractSensorNode::TAbstractSensorNode(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      fdEnabled(new TSFBool(this, true, "enabled", true)),
      eventIsActive(new TSFBoolEvent(this, "isActive", false)) {
    addField(fdEnabled);
    addEvent(eventIsActive);
}

// ---- metadata and WorldInfo ----------------------------------------------------------------------

TAbstractMetadataNode::TAbstractMetadataNode(const std::string& name, const std::string& baseUrl)
    : TAbstractNode(name, baseUrl),
      fdName(new TSFString(this, true, "name", "")),
      fdReference(new TSFString(this, true, "reference", "")) {
    addField(fdName);
    addField(fdReference);
    defaultContainerField = "metadata";
}

TMetadataBooleanNode::TMetadataBooleanNode(const std::string& name, const std::string& baseUrl)
    : TAbstractMetadataNode(name, baseUrl), fdValue(new TMFBool(this, true, "value", {})) {
    addField(fdValue);
}

TMetadataDoubleNode::TMetadataDoubleNode(const std::string& name, const std::string& baseUrl)
    : TAbstractMetadataNode(name, baseUrl), fdValue(new TMFDouble(this, true, "value", {})) {
    addField(fdValue);
}

TMetadataFloatNode::TMetadataFloatNode(const std::string& name, const std::string& baseUrl)
    : TAbstractMetadataNode(name, baseUrl), fdValue(new TMFFloat(this, true, "value", {})) {
    addField(fdValue);
}

TMetadataIntegerNode::TMetadataIntegerNode(const std::string& name, const std::string& baseUrl)
    : TAbstractMetadataNode(name, baseUrl), fdValue(new TMFInt32(this, true, "value", {})) {
    addField(fdValue);
}

TMetadataSetNode::TMetadataSetNode(const std::string& name, const std::string& baseUrl)
    : TAbstractMetadataNode(name, baseUrl),
      fdValue(new TMFNode(this, true, "value", interfaceIdOf<IX3DMetadataNode>())) {
    addField(fdValue);
}

TMetadataStringNode::TMetadataStringNode(const std::string& name, const std::string& baseUrl)
    : TAbstractMetadataNode(name, baseUrl), fdValue(new TMFString(this, true, "value", {})) {
    addField(fdValue);
}

TWorldInfoNode::TWorldInfoNode(const std::string& name, const std::string& baseUrl)
    : TAbstractInfoNode(name, baseUrl),
      fdInfo(new TMFString(this, false, "info", {})),
      fdTitle(new TSFString(this, false, "title", "")) {
    addField(fdInfo);
    addField(fdTitle);
}

// ---- generated textures --------------------------------------------------------------------------

TSFTextureUpdate::TSFTextureUpdate(TX3DNode* parentNode, bool exposed, std::string name)
    : TSFTextureUpdate(parentNode, exposed, std::move(name), upNone) {}

TSFTextureUpdate::TSFTextureUpdate(TX3DNode* parentNode, bool exposed, std::string name, int32_t defaultValue)
    : TSFStringEnum(parentNode, exposed, std::move(name), {"NONE", "NEXT_FRAME_ONLY", "ALWAYS"}, defaultValue) {}

void TSFTextureUpdate::executeChanges(TX3DChanges& changes) const {
    changes = enumValue() == upNone ? TX3DChanges{} : TX3DChanges{xcRedraw};
}

void registerCoreNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TMetadataBooleanNode>(), nodeClassOf<TMetadataDoubleNode>(),
                             nodeClassOf<TMetadataFloatNode>(), nodeClassOf<TMetadataIntegerNode>(),
                             nodeClassOf<TMetadataSetNode>(), nodeClassOf<TMetadataStringNode>(),
                             nodeClassOf<TWorldInfoNode>()});
}

}  // namespace vorx
