// Environmental sensors (ProximitySensor, TransformSensor, VisibilitySensor) and environmental
// effects: Background and TextureBackground with their side textures, Fog and LocalFog with the
// fog answers the renderer reads. The scene evaluates the sensors and draws backgrounds and fog.
#pragma once

#include <string>

#include "vorx/base/qorBoxes.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"

namespace vorx {

class TAbstractTextureNode;

class TAbstractEnvironmentalSensorNode : public TAbstractSensorNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractEnvironmentalSensorNode)

    TSFVec3f* const fdCenter;
    TSFVec3f* const fdSize;
    TSFTimeEvent* const eventEnterTime;
    TSFTimeEvent* const eventExitTime;
};

class TProximitySensorNode : public TAbstractEnvironmentalSensorNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TProximitySensorNode)
    X3D_NODE_TYPE("ProximitySensor", true)

    TSFVec3fEvent* const eventCenterOfRotation_changed;
    TSFRotationEvent* const eventOrientation_changed;
    TSFVec3fEvent* const eventPosition_changed;

    TNodeTransformationChange transformationChange() const override { return ntcProximitySensor; }
};

class TTransformSensorNode : public TAbstractEnvironmentalSensorNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TTransformSensorNode)
    X3D_NODE_TYPE("TransformSensor", false)

    TSFNode* const fdTargetObject;
    TSFRotationEvent* const eventOrientation_changed;
    TSFVec3fEvent* const eventPosition_changed;
};

class TVisibilitySensorNode : public TAbstractEnvironmentalSensorNode {
    X3D_NODE_CLASS(TVisibilitySensorNode)
    X3D_NODE_TYPE("VisibilitySensor", true)
    using TAbstractEnvironmentalSensorNode::TAbstractEnvironmentalSensorNode;

    TNodeTransformationChange transformationChange() const override { return ntcVisibilitySensor; }
    // The local box around center; empty (with a warning) for a negative size.
    TBox3D box() const;
    // The scene tells whether the box is visible: isActive and enterTime or exitTime go out when
    // the answer changes.
    void setIsActive(bool value, const TX3DTime& time);

private:
    bool lastActive_ = false;
};

// ---- backgrounds ---------------------------------------------------------------------------------

enum TBackgroundSide : int32_t { bsBack, bsBottom, bsFront, bsLeft, bsRight, bsTop };

class TAbstractBackgroundNode : public TAbstractBindableNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractBackgroundNode)

    TMFFloat* const fdGroundAngle;
    TMFColor* const fdGroundColor;
    TMFFloat* const fdSkyAngle;
    TMFColor* const fdSkyColor;
    TSFFloat* const fdTransparency;
    TMFNode* const fdShaders;
    TMFNode* const fdEffects;

    TNodeTransformationChange transformationChange() const override { return ntcBackground; }
    // The transformation of the last traversal without its translation.
    TMatrix4Single transformRotation() const;
    // The inherited children, then the shaders.
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;
};

class TBackgroundNode : public TAbstractBackgroundNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TBackgroundNode)
    X3D_NODE_TYPE("Background", true)

    TMFString* const fdBackUrl;
    TMFString* const fdBottomUrl;
    TMFString* const fdFrontUrl;
    TMFString* const fdLeftUrl;
    TMFString* const fdRightUrl;
    TMFString* const fdTopUrl;

    // A new ImageTexture (owned by the caller) with the side's URLs; nullptr when it has none.
    // EInternalError "BgTexSide unknown" for a side outside the six.
    TAbstractTextureNode* textureForSide(int32_t side) const;
};

class TTextureBackgroundNode : public TAbstractBackgroundNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TTextureBackgroundNode)
    X3D_NODE_TYPE("TextureBackground", false)

    TSFNode* const fdBackTexture;
    TSFNode* const fdBottomTexture;
    TSFNode* const fdFrontTexture;
    TSFNode* const fdLeftTexture;
    TSFNode* const fdRightTexture;
    TSFNode* const fdTopTexture;

    // The texture node of the side's field (the field keeps it), else nullptr.
    TAbstractTextureNode* textureForSide(int32_t side) const;
};

// ---- fog -----------------------------------------------------------------------------------------

enum TFogType : int32_t { ftLinear, ftExponential };

// What the renderer reads of a fog.
class IAbstractFogObject {
public:
    static constexpr std::string_view interfaceName = "IAbstractFogObject";
    virtual ~IAbstractFogObject() = default;
    virtual TSFColor* colorField() const = 0;
    virtual TSFString* fogTypeField() const = 0;
    virtual TSFFloat* visibilityRangeField() const = 0;
    virtual TSFBool* volumetricField() const = 0;
    virtual TSFVec3f* volumetricDirectionField() const = 0;
    virtual TSFFloat* volumetricVisibilityStartField() const = 0;
    // fogType "LINEAR" or "EXPONENTIAL"; anything else warns and gives linear fog.
    TFogType fogTypeValue() const;
};

// The fog interface answered from the like-named members of node class N.
template <class N>
class TAbstractFogObjectOf : public IAbstractFogObject {
public:
    TSFColor* colorField() const override { return self()->fdColor; }
    TSFString* fogTypeField() const override { return self()->fdFogType; }
    TSFFloat* visibilityRangeField() const override { return self()->fdVisibilityRange; }
    TSFBool* volumetricField() const override { return self()->fdVolumetric; }
    TSFVec3f* volumetricDirectionField() const override { return self()->fdVolumetricDirection; }
    TSFFloat* volumetricVisibilityStartField() const override { return self()->fdVolumetricVisibilityStart; }

private:
    const N* self() const { return static_cast<const N*>(this); }
};

class TFogNode : public TAbstractBindableNode, public TAbstractFogObjectOf<TFogNode> {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TFogNode)
    X3D_NODE_TYPE("Fog", true)

    TSFColor* const fdColor;
    TSFString* const fdFogType;
    TSFFloat* const fdVisibilityRange;
    TSFBool* const fdVolumetric;
    TSFVec3f* const fdVolumetricDirection;
    TSFFloat* const fdVolumetricVisibilityStart;
    TSFNode* const fdAlternative;

    TNodeTransformationChange transformationChange() const override { return ntcFog; }
};

class TLocalFogNode : public TAbstractChildNode, public TAbstractFogObjectOf<TLocalFogNode> {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TLocalFogNode)
    X3D_NODE_TYPE("LocalFog", false)

    TSFColor* const fdColor;
    TSFBool* const fdEnabled;
    TSFString* const fdFogType;
    TSFFloat* const fdVisibilityRange;
    TSFBool* const fdVolumetric;
    TSFVec3f* const fdVolumetricDirection;
    TSFFloat* const fdVolumetricVisibilityStart;

    // The transformation scale of the last traversal that passed the node.
    float transformScale() const { return transformScale_; }
    void beforeTraverse(TTraverseStateStack& stateStack) override;
    // Becomes the local fog of the group's children (a later one replaces it).
    void addToGroupingState(TGroupingTraverseHelper& helper) override;

private:
    float transformScale_ = 1;
};

void registerEnvironmentalSensorNodes(TNodesManager& manager);
void registerEnvironmentalEffectsNodes(TNodesManager& manager);

}  // namespace vorx
