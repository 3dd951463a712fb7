// What every node class builds on: the change kinds a field reports to the scene, the node
// interfaces, the abstract node, child, bindable, sensor and info classes, the metadata nodes and
// WorldInfo, the update mode of generated textures, and the transformation and projection matrices
// that nodes compute.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vorx/base/qorRectangles.h"
#include "vorx/x3d/X3DFieldsMulti.h"
#include "vorx/x3d/x3dNodeFields.h"
#include "vorx/x3d/x3dNodesManager.h"
#include "vorx/x3d/x3dTraverse.h"

namespace vorx {

// The change kinds of TX3DChanges: what the scene does when a field that carries the kind changes.
enum TX3DChange : int {
    xcRedrawProjection,
    xcRedrawLook,
    xcRedraw,
    xcTransform,
    xcCoordinates,
    xcVrml1StateLook,
    xcVrml1StateGeometry,
    xcMaterial,
    xcTransparency,
    xcLightInstance,
    xcLightShadowPosition,
    xcShadowVolumeLight,
    xcSwitchChoice,
    xcColorNode,
    xcTexCoordNode,
    xcTextureTransform,
    xcGeometry,
    xcSensorBox,
    xcTimeDependent,
    xcViewpointPose,
    xcViewpointLens,
    xcTextureImage,
    xcTextureUse,
    xcTextureParams,
    xcShadowCaster,
    xcGeneratedTexture,
    xcFontStyle,
    xcHeadlight,
    xcClipPlane,
    xcSensorDisabled,
    xcNavigation,
    xcScreenEffect,
    xcBackground,
    xcEverything,
    xcShadowMaps,
    xcShapeNode
};

// ---- matrices ------------------------------------------------------------------------------------

// m := m T(translation + center) R(rotation) R(scaleOrientation) S(scale) R(scaleOrientation)^-1
// T(-center), and mInverse := the inverse product times mInverse. Rotations by an angle of exactly
// 0 are left out, and so are the scale steps for a scale of exactly (1, 1, 1). Rotations are an
// axis and an angle (w).
void transformMatricesMult(TMatrix4Single& m, TMatrix4Single& mInverse, const TVector3Single& center,
                           const TVector4Single& rotation, const TVector3Single& scale,
                           const TVector4Single& scaleOrientation, const TVector3Single& translation);
// The orthographic projection of the rectangle (left, bottom, width, height) from near to far.
TMatrix4Single orthographicProjection(const TFloatRectangle& rect, float zNear, float zFar);
// The perspective projection; far = 0 puts the far plane at infinity.
TMatrix4Single perspectiveProjection(float fovYRad, float aspect, float zNear, float zFar);

// What a grouping node gathers of its active children (through their addToGroupingState) into
// the state those children see.
class TGroupingTraverseHelper {
public:
    explicit TGroupingTraverseHelper(TTraverseState& state) : state(state) {}
    TTraverseState& state;
    // The group's first pointing-device sensor has replaced the sensors from outside the group.
    bool pointingDeviceSensorsStarted = false;
};

// ---- node types and URNs -------------------------------------------------------------------------

inline constexpr std::string_view urnVrml97Node = "urn:web3d:vrml97:node:";
inline constexpr std::string_view urnX3DNode = "urn:web3d:x3d:node:";
// The URN is one of the prefixes (the X3D one alone unless vrml97 too) followed by typeName.
bool urnMatchingNodeType(std::string_view urn, std::string_view typeName, bool vrml97Too);

// In a node class body: its node type.
#define X3D_NODE_TYPE_NAME(TypeName) \
    static std::string classNodeTypeName() { return TypeName; }
// Its node type and the URN prefixes it answers to.
#define X3D_NODE_TYPE(TypeName, Vrml97UrnToo) \
    X3D_NODE_TYPE_NAME(TypeName) \
    static bool classUrnMatching(std::string_view urn) { return urnMatchingNodeType(urn, TypeName, Vrml97UrnToo); }
// Only for files of VRML 97 and later.
#define X3D_NODE_NOT_VRML1 \
    static bool classForVrmlVersion(const TX3DVersion& version) { return version.major > 1; }

// Node-valued fields with a NULL or empty default that take any node, for the fields whose node
// classes do not exist yet.
TSFNode* newSFNodeOfAnyClass(TX3DNode* parentNode, bool exposed, std::string name);
TMFNode* newMFNodeOfAnyClass(TX3DNode* parentNode, bool exposed, std::string name);

// ---- node interfaces -----------------------------------------------------------------------------

// Nodes that grouping nodes take as children.
class IX3DChildNode {
public:
    static constexpr std::string_view interfaceName = "IX3DChildNode";
    virtual ~IX3DChildNode() = default;
};

// Nodes that every metadata field takes.
class IX3DMetadataNode {
public:
    static constexpr std::string_view interfaceName = "IX3DMetadataNode";
    virtual ~IX3DMetadataNode() = default;
};

class IX3DSensorNode {
public:
    static constexpr std::string_view interfaceName = "IX3DSensorNode";
    virtual ~IX3DSensorNode() = default;
    virtual TSFBool* enabledField() const = 0;
    virtual TSFBoolEvent* isActiveEvent() const = 0;
};

// Nodes that state their own bounding box.
class IX3DBoundedObject {
public:
    static constexpr std::string_view interfaceName = "IX3DBoundedObject";
    virtual ~IX3DBoundedObject() = default;
    virtual TSFVec3f* bboxCenterField() const = 0;
    virtual TSFVec3f* bboxSizeField() const = 0;
};

// The interfaces answered from the members of node class N: fdEnabled and eventIsActive of a
// sensor, fdBboxCenter and fdBboxSize of a bounded object.
template <class N>
class TX3DSensorNodeOf : public IX3DSensorNode {
public:
    TSFBool* enabledField() const override { return static_cast<const N*>(this)->fdEnabled; }
    TSFBoolEvent* isActiveEvent() const override { return static_cast<const N*>(this)->eventIsActive; }
};
template <class N>
class TX3DBoundedObjectOf : public IX3DBoundedObject {
public:
    TSFVec3f* bboxCenterField() const override { return static_cast<const N*>(this)->fdBboxCenter; }
    TSFVec3f* bboxSizeField() const override { return static_cast<const N*>(this)->fdBboxSize; }
};

// ---- abstract classes ----------------------------------------------------------------------------

// Every node of the X3D catalogue: a metadata field first.
class TAbstractNode : public TX3DNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractNode)
    TX3DLazyField<TSFNode> fdMetadata;

protected:
    // For the member initialisers of node classes, which run in the fields' registration order.
    template <class F>
    F* addFieldWith(F* field, TX3DChanges changes = {}) {
        field->setChangeAlways(changes);
        addField(field);
        return field;
    }
    // For a node field made on first use: makes the field name, which takes nodes of the classes
    // Allowed and reports the given changes, and adds it.
    template <class F, class... Allowed>
    auto nodeFieldMaker(bool exposed, const char* name, TX3DChanges changes = {}) {
        return [this, exposed, name, changes] {
            return addFieldWith(new F(this, exposed, name, {nodeClassOf<Allowed>()...}), changes);
        };
    }
    template <class E>
    E* addEventWith(E* event) {
        addEvent(event);
        return event;
    }
};

class TAbstractChildNode : public TAbstractNode, public IX3DChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractChildNode)
};

// Viewpoints, backgrounds, fogs and navigation infos: nodes of which the scene binds one at a time.
// They remember the transformation under which they were last traversed.
class TAbstractBindableNode : public TAbstractChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractBindableNode)

    TSFBoolEvent* const eventSet_bind;
    TSFTimeEvent* const eventBindTime;
    TSFBoolEvent* const eventIsBound;

    const TMatrix4Single& transform() const { return transform_; }
    float transformScale() const { return transformScale_; }
    void beforeTraverse(TTraverseStateStack& stateStack) override;

private:
    void setBindReceive(TX3DEvent* event, TX3DField* value, const TX3DTime& time);

    TMatrix4Single transform_ = identityMatrix4Single;
    float transformScale_ = 1;
};

class TAbstractSensorNode : public TAbstractChildNode, public TX3DSensorNodeOf<TAbstractSensorNode> {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractSensorNode)

    TSFBool* const fdEnabled;
    TSFBoolEvent* const eventIsActive;
};

class TAbstractInfoNode : public TAbstractChildNode {
    X3D_NODE_CLASS(TAbstractInfoNode)
    using TAbstractChildNode::TAbstractChildNode;
};

// ---- metadata and WorldInfo ----------------------------------------------------------------------

// The fields all metadata nodes share: name and reference (the value follows in each class).
class TAbstractMetadataNode : public TAbstractNode, public IX3DMetadataNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractMetadataNode)
    TSFString* const fdName;
    TSFString* const fdReference;
};

class TMetadataBooleanNode : public TAbstractMetadataNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TMetadataBooleanNode)
    X3D_NODE_TYPE("MetadataBoolean", false)
    TMFBool* const fdValue;
};

class TMetadataDoubleNode : public TAbstractMetadataNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TMetadataDoubleNode)
    X3D_NODE_TYPE("MetadataDouble", false)
    TMFDouble* const fdValue;
};

class TMetadataFloatNode : public TAbstractMetadataNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TMetadataFloatNode)
    X3D_NODE_TYPE("MetadataFloat", false)
    TMFFloat* const fdValue;
};

class TMetadataIntegerNode : public TAbstractMetadataNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TMetadataIntegerNode)
    X3D_NODE_TYPE("MetadataInteger", false)
    TMFInt32* const fdValue;
};

class TMetadataSetNode : public TAbstractMetadataNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TMetadataSetNode)
    X3D_NODE_TYPE("MetadataSet", false)
    TMFNode* const fdValue;
};

class TMetadataStringNode : public TAbstractMetadataNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TMetadataStringNode)
    X3D_NODE_TYPE("MetadataString", false)
    TMFString* const fdValue;
};

class TWorldInfoNode : public TAbstractInfoNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TWorldInfoNode)
    X3D_NODE_TYPE("WorldInfo", true)
    TMFString* const fdInfo;
    TSFString* const fdTitle;
};

// ---- generated textures --------------------------------------------------------------------------

X3D_DECLARE_FIELD_CLASS(TSFTextureUpdate)

// When a generated texture is rendered again: "NONE", "NEXT_FRAME_ONLY" or "ALWAYS". Any value
// but NONE asks the scene for a redisplay when it changes.
class TSFTextureUpdate : public TSFStringEnum {
    X3D_FIELD_CLASS_BODY(TSFTextureUpdate)
public:
    enum : int32_t { upNone, upNextFrameOnly, upAlways };
    TSFTextureUpdate(TX3DNode* parentNode, bool exposed, std::string name);
    TSFTextureUpdate(TX3DNode* parentNode, bool exposed, std::string name, int32_t defaultValue);
    void executeChanges(TX3DChanges& changes) const override;
};

// What the renderer needs of a generated texture node: its update field and whether the texture
// must be rendered again (true at first; the scene sets it again on xcGeneratedTexture).
class TGeneratedTextureHandler {
public:
    TSFTextureUpdate* fdUpdate = nullptr;
    bool updateNeeded = true;
};

// The node classes of the core component, in their registration order.
void registerCoreNodes(TNodesManager& manager);

}  // namespace vorx
