// The engine's own nodes for rendering features and scene tuning: blend modes, shadow maps,
// projected and generated texture coordinates, screen effects, shader effects, shader and rendered
// textures, inlines that replace named nodes, navigation extras and octree limits. The renderer
// gives the rendering nodes their effect; these classes hold the node side.
#pragma once

#include <memory>
#include <string>

#include "vorx/x3d/x3dNodesNavigation.h"
#include "vorx/x3d/x3dNodesNetworking.h"
#include "vorx/x3d/x3dNodesShaders.h"
#include "vorx/x3d/x3dNodesTexturing.h"

namespace vorx {

class TAbstractLightNode;

class TBlendModeNode : public TAbstractAppearanceChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TBlendModeNode)
    X3D_NODE_TYPE_NAME("BlendMode")

    TSFString* const fdSrcFactor;
    TSFString* const fdDestFactor;
    TSFColor* const fdColor;
    TSFFloat* const fdColorTransparency;
};

// An Inline that, after each load, puts nodes of its own in place of the loaded nodes of the
// names it lists.
class TPelkoInlineNode : public TInlineNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TPelkoInlineNode)
    X3D_NODE_TYPE_NAME("PelkoInline")
    static bool classUrnMatching(std::string_view) { return false; }
    static bool classForVrmlVersion(const TX3DVersion&) { return true; }

    TMFString* const fdReplaceNames;
    TMFNode* const fdReplaceNodes;

    // The pairs of names and nodes used by the last load.
    int32_t replaceCount() const { return replaceCount_; }

protected:
    void afterLoadInlined() override;

private:
    int32_t replaceCount_ = 0;
};

// Octree limits: -1 keeps the engine's default.
struct TOctreeLimits {
    int32_t maxDepth = 0;
    int32_t leafCapacity = 0;
};

class TPelkoOctreePropertiesNode : public TAbstractNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TPelkoOctreePropertiesNode)
    X3D_NODE_TYPE_NAME("PelkoOctreeProperties")

    TSFInt32* const fdMaxDepth;
    TSFInt32* const fdLeafCapacity;

    // Copies the values of 0 and more into limits; -1 keeps the limit, other values warn.
    void octreeLimits(TOctreeLimits& limits) const;
};

enum TOctreeKind : int32_t { okRendering, okDynamicCollisions, okVisibleTriangles, okStaticCollisions };

class TPelkoNavigationInfoNode : public TNavigationInfoNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TPelkoNavigationInfoNode)
    X3D_NODE_TYPE_NAME("PelkoNavigationInfo")
    static bool classUrnMatching(std::string_view) { return false; }
    static bool classForVrmlVersion(const TX3DVersion&) { return true; }

    TSFBool* const fdTimeOriginAtLoad;
    TSFNode* const fdOctreeRendering;
    TSFNode* const fdOctreeDynamicCollisions;
    TSFNode* const fdOctreeVisibleTriangles;
    TSFNode* const fdOctreeStaticCollisions;
    TSFFloat* const fdHeadBobbing;
    TSFFloat* const fdHeadBobbingTime;
    TSFNode* const fdHeadlightNode;

    // The octree properties of the kind (0 .. 3); EInternalError "OctreeProps unknown" else.
    TPelkoOctreePropertiesNode* octreeProperties(int32_t kind) const;
    bool timeOriginAtLoad() const { return fdTimeOriginAtLoad->value(); }
};

class TGeneratedShadowMapNode : public TAbstractTextureNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TGeneratedShadowMapNode)
    X3D_NODE_TYPE_NAME("GeneratedShadowMap")

    TSFTextureUpdate* const fdUpdate;
    TSFInt32* const fdSize;
    // A weak link: the light is watched, not kept.
    TSFNode* const fdLight;
    TSFFloat* const fdScale;
    TSFFloat* const fdBias;
    TSFString* const fdCompareMode;

    TGeneratedTextureHandler& generatedTextureHandler() { return handler_; }
    TAbstractLightNode* light() const;

private:
    TGeneratedTextureHandler handler_;
};

class TScreenEffectNode : public TAbstractChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TScreenEffectNode)
    X3D_NODE_TYPE_NAME("ScreenEffect")
    ~TScreenEffectNode() override;

    TSFBool* const fdEnabled;
    TMFNodeShaders* const fdShaders;
    TSFBool* const fdNeedsDepth;

    // For the scene's use.
    TTraverseState& stateForShaderPrepare() { return *state_; }
    // The inherited children, then the shaders.
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;

private:
    std::unique_ptr<TTraverseState> state_;
};

// MultiTextureCoordinate under the engine's own type name.
class TMultiGeneratedTextureCoordinateNode : public TMultiTextureCoordinateNode {
    X3D_NODE_CLASS(TMultiGeneratedTextureCoordinateNode)
    X3D_NODE_TYPE_NAME("MultiGeneratedTextureCoordinate")
    static bool classUrnMatching(std::string_view) { return false; }
    static bool classForVrmlVersion(const TX3DVersion&) { return true; }
    using TMultiTextureCoordinateNode::TMultiTextureCoordinateNode;
};

class TEffectNode : public TAbstractChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TEffectNode)
    X3D_NODE_TYPE_NAME("Effect")

    TSFStringEnum* const fdLanguage;
    TMFNode* const fdParts;
    TSFBool* const fdEnabled;

    int32_t language() const { return fdLanguage->enumValue(); }
    // Joins the effects of the group's children.
    void addToGroupingState(TGroupingTraverseHelper& helper) override;
};

class TEffectPartNode : public TAbstractNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TEffectPartNode)
    X3D_NODE_TYPE_NAME("EffectPart")

    TSFStringEnum* const fdType;
    TMFString* const fdUrl;

    // The source from url, read on the first call after url changed.
    const std::string& contents();
    // url becomes the single "data:text/plain," item of the source; no reading follows.
    void setContents(const std::string& source);
    int32_t shaderType() const { return fdType->enumValue(); }
    void setShaderType(int32_t value) { fdType->sendEnumValue(value); }
    void setUrl(std::span<const std::string> values) { fdUrl->send(values); }

private:
    void urlChanged(TX3DEvent* event, TX3DField* value, const TX3DTime& time);

    TShaderPartSource source_;
};

class TShaderTextureNode : public TAbstractTextureNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TShaderTextureNode)
    X3D_NODE_TYPE_NAME("ShaderTexture")
    TSFString* const fdDefaultTexCoord;
};

class TRenderedTextureNode : public TAbstractTextureNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TRenderedTextureNode)
    X3D_NODE_TYPE_NAME("RenderedTexture")

    TSFNode* const fdViewpoint;
    TSFNode* const fdBackground;
    TSFNode* const fdFog;
    TSFNode* const fdEnvironment;
    TSFNode* const fdScene;
    TMFInt32* const fdDimensions;
    TMFBool* const fdDepthMap;
    TSFNode* const fdForeground;
    TMFInt32* const fdZOffset;
    TMFNode* const fdTargets;
    TSFString* const fdDescription;
    TSFMatrix4fEvent* const eventViewing;
    TSFMatrix4fEvent* const eventProjection;
    TSFTextureUpdate* const fdUpdate;
    TSFString* const fdFrameBufferMode;
    TMFNode* const fdExcludeNodes;
    TSFString* const fdTriggerName;
    TSFTimeEvent* const eventTriggerSlot;
    TSFImageEvent* const eventImage_changed;
    TSFNode* const fdTextureProperties;
    TSFBool* const fdRepeatS;
    TSFBool* const fdRepeatT;
    TSFBool* const fdRepeatR;
    TSFBoolEvent* const eventRendering;

    TGeneratedTextureHandler& generatedTextureHandler() { return handler_; }
    TTexturePropertiesNode* textureProperties() const;

private:
    TGeneratedTextureHandler handler_;
};

// The engine's rendering and scene nodes (Text3D joins them from the geometry library), and
// RenderedTexture, registered with the engine's event utilities.
void registerExtensionNodes(TNodesManager& manager);
void registerRenderedTextureNode(TNodesManager& manager);

}  // namespace vorx
