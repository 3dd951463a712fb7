#include "vorx/x3d/x3dNodesExtensions.h"

#include <algorithm>

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorLog.h"
#include "vorx/x3d/x3dNodesEnvironment.h"
#include "vorx/x3d/x3dNodesLighting.h"

namespace vorx {

TBlendModeNode::TBlendModeNode(const std::string& name, const std::string& baseUrl)
    : TAbstractAppearanceChildNode(name, baseUrl),
      fdSrcFactor(addFieldWith(new TSFString(this, true, "srcFactor", "src_alpha"), {xcRedrawLook})),
      fdDestFactor(addFieldWith(new TSFString(this, true, "destFactor", "one_minus_src_alpha"), {xcRedrawLook})),
      fdColor(addFieldWith(new TSFColor(this, true, "color", vector3(1, 1, 1)), {xcRedrawLook})),
      fdColorTransparency(addFieldWith(new TSFFloat(this, true, "colorTransparency", 0), {xcRedrawLook})) {
    defaultContainerField = "blendMode";
}

// ---- PelkoInline ---------------------------------------------------------------------------------

TPelkoInlineNode::TPelkoInlineNode(const std::string& name, const std::string& baseUrl)
    : TInlineNode(name, baseUrl),
      fdReplaceNames(addFieldWith(new TMFString(this, true, "replaceNames", {}))),
      fdReplaceNodes(addFieldWith(newMFNodeOfAnyClass(this, true, "replaceNodes"))) {}

void TPelkoInlineNode::afterLoadInlined() {
    const int32_t namesCount = fdReplaceNames->count();
    const int32_t nodesCount = fdReplaceNodes->count();
    replaceCount_ = std::min(namesCount, nodesCount);
    if (namesCount != replaceCount_ || nodesCount != replaceCount_)
        writelnWarning("X3d", "InlineNode: Replace count mismatch");
    TX3DNode* root = inlined();
    if (!root) return;
    const auto& names = fdReplaceNames->items();
    for (int32_t i = 0; i < replaceCount_; ++i)
        if (!names[i].empty() && names[i] == root->name) {
            replaceInlinedRoot(fdReplaceNodes->item(i));
            return;
        }
    root->enumerateReplaceChildren([this, &names](TX3DNode*, TX3DNode*& child) {
        if (!child) return;
        for (int32_t i = 0; i < replaceCount_; ++i)
            if (!names[i].empty() && names[i] == child->name) {
                child = fdReplaceNodes->item(i);
                return;
            }
    });
}

// ---- octree and navigation -----------------------------------------------------------------------

TPelkoOctreePropertiesNode::TPelkoOctreePropertiesNode(const std::string& name, const std::string& baseUrl)
    : TAbstractNode(name, baseUrl),
      fdMaxDepth(addFieldWith(new TSFInt32(this, true, "maxDepth", -1), {xcEverything})),
      fdLeafCapacity(addFieldWith(new TSFInt32(this, true, "leafCapacity", -1), {xcEverything})) {
    defaultContainerField = "";
}

void TPelkoOctreePropertiesNode::octreeLimits(TOctreeLimits& limits) const {
    const int32_t depth = fdMaxDepth->value();
    if (depth >= 0)
        limits.maxDepth = depth;
    else if (depth != -1)
        writelnWarning("X3d", "OctreeProps: need maxDepth >= -1");
    const int32_t capacity = fdLeafCapacity->value();
    if (capacity >= 0)
        limits.leafCapacity = capacity;
    else if (capacity != -1)
        writelnWarning("X3d", "OctreeProps: need leafCapacity >= -1");
}

TPelkoNavigationInfoNode::TPelkoNavigationInfoNode(const std::string& name, const std::string& baseUrl)
    : TNavigationInfoNode(name, baseUrl),
      fdTimeOriginAtLoad(addFieldWith(new TSFBool(this, false, "timeOriginAtLoad", false))),
      fdOctreeRendering(
          addFieldWith(new TSFNode(this, false, "octreeRendering", {nodeClassOf<TPelkoOctreePropertiesNode>()}))),
      fdOctreeDynamicCollisions(addFieldWith(
          new TSFNode(this, false, "octreeDynamicCollisions", {nodeClassOf<TPelkoOctreePropertiesNode>()}))),
      fdOctreeVisibleTriangles(addFieldWith(
          new TSFNode(this, false, "octreeVisibleTriangles", {nodeClassOf<TPelkoOctreePropertiesNode>()}))),
      fdOctreeStaticCollisions(addFieldWith(
          new TSFNode(this, false, "octreeStaticCollisions", {nodeClassOf<TPelkoOctreePropertiesNode>()}))),
      fdHeadBobbing(addFieldWith(new TSFFloat(this, true, "headBobbing", 0.02f, true), {xcNavigation})),
      fdHeadBobbingTime(addFieldWith(new TSFFloat(this, true, "headBobbingTime", 0.5f, true), {xcNavigation})),
      fdHeadlightNode(addFieldWith(new TSFNode(this, true, "headlightNode", {nodeClassOf<TAbstractLightNode>()}))) {
    fdOctreeStaticCollisions->addAlternativeName("octreeCollidableTriangles", 0);
}

TPelkoOctreePropertiesNode* TPelkoNavigationInfoNode::octreeProperties(int32_t kind) const {
    TSFNode* const fields[] = {fdOctreeRendering, fdOctreeDynamicCollisions, fdOctreeVisibleTriangles,
                               fdOctreeStaticCollisions};
    if (kind < okRendering || kind > okStaticCollisions) throw EInternalError("OctreeProps unknown");
    return dynamic_cast<TPelkoOctreePropertiesNode*>(fields[kind]->value());
}

// ---- generated textures --------------------------------------------------------------------------

TGeneratedShadowMapNode::TGeneratedShadowMapNode(const std::string& name, const std::string& baseUrl)
    : TAbstractTextureNode(name, baseUrl),
      fdUpdate(addFieldWith(new TSFTextureUpdate(this, true, "update"))),
      fdSize(addFieldWith(new TSFInt32(this, false, "size", 128, true), {xcTextureUse})),
      fdLight(addFieldWith(new TSFNode(this, true, "light", {nodeClassOf<TAbstractLightNode>()}),
                           {xcGeneratedTexture})),
      fdScale(addFieldWith(new TSFFloat(this, true, "scale", 4, true), {xcGeneratedTexture})),
      fdBias(addFieldWith(new TSFFloat(this, true, "bias", 4, true), {xcGeneratedTexture})),
      fdCompareMode(addFieldWith(new TSFString(this, true, "compareMode", "COMPARE_R_LEQUAL"), {xcTextureUse})) {
    fdLight->setWeakLink(true);
    handler_.fdUpdate = fdUpdate;
}

TAbstractLightNode* TGeneratedShadowMapNode::light() const {
    return dynamic_cast<TAbstractLightNode*>(fdLight->value());
}

TRenderedTextureNode::TRenderedTextureNode(const std::string& name, const std::string& baseUrl)
    : TAbstractTextureNode(name, baseUrl),
      fdViewpoint(addFieldWith(new TSFNode(this, true, "viewpoint", {nodeClassOf<TAbstractViewpointNode>()}),
                               {xcGeneratedTexture})),
      fdBackground(addFieldWith(new TSFNode(this, true, "background", {nodeClassOf<TAbstractBackgroundNode>()}),
                                {xcGeneratedTexture})),
      fdFog(addFieldWith(new TSFNode(this, true, "fog", {nodeClassOf<TFogNode>()}), {xcGeneratedTexture})),
      fdEnvironment(addFieldWith(newSFNodeOfAnyClass(this, true, "environment"), {xcGeneratedTexture})),
      fdScene(addFieldWith(newSFNodeOfAnyClass(this, true, "scene"), {xcGeneratedTexture})),
      fdDimensions(addFieldWith(new TMFInt32(this, true, "dimensions", {128, 128, 4, 1, 1}), {xcTextureUse})),
      fdDepthMap(addFieldWith(new TMFBool(this, true, "depthMap", {}), {xcTextureUse})),
      fdForeground(addFieldWith(newSFNodeOfAnyClass(this, true, "foreground"), {xcGeneratedTexture})),
      fdZOffset(addFieldWith(new TMFInt32(this, true, "zOffset", {}), {xcTextureUse})),
      fdTargets(addFieldWith(new TMFNode(this, true, "targets", {nodeClassOf<TAbstractTextureNode>()}),
                             {xcTextureUse})),
      fdDescription(addFieldWith(new TSFString(this, true, "description", ""))),
      eventViewing(addEventWith(new TSFMatrix4fEvent(this, "viewing", false))),
      eventProjection(addEventWith(new TSFMatrix4fEvent(this, "projection", false))),
      fdUpdate(addFieldWith(new TSFTextureUpdate(this, true, "update"))),
      fdFrameBufferMode(addFieldWith(new TSFString(this, true, "frameBufferMode", "auto"), {xcTextureUse})),
      fdExcludeNodes(addFieldWith(newMFNodeOfAnyClass(this, false, "excludeNodes"), {xcGeneratedTexture})),
      fdTriggerName(addFieldWith(new TSFString(this, false, "triggerName", "Render"))),
      eventTriggerSlot(addEventWith(new TSFTimeEvent(this, "triggerSlot", true))),
      eventImage_changed(addEventWith(new TSFImageEvent(this, "image_changed", false))),
      fdTextureProperties(addFieldWith(
          new TSFNode(this, false, "textureProperties", {nodeClassOf<TTexturePropertiesNode>()}), {xcTextureUse})),
      fdRepeatS(addFieldWith(new TSFBool(this, false, "repeatS", true), {xcTextureUse})),
      fdRepeatT(addFieldWith(new TSFBool(this, false, "repeatT", true), {xcTextureUse})),
      fdRepeatR(addFieldWith(new TSFBool(this, false, "repeatR", true), {xcTextureUse})),
      eventRendering(addEventWith(new TSFBoolEvent(this, "rendering", false))) {
    handler_.fdUpdate = fdUpdate;
}

TTexturePropertiesNode* TRenderedTextureNode::textureProperties() const {
    return dynamic_cast<TTexturePropertiesNode*>(fdTextureProperties->value());
}

TShaderTextureNode::TShaderTextureNode(const std::string& name, const std::string& baseUrl)
    : TAbstractTextureNode(name, baseUrl),
      fdDefaultTexCoord(addFieldWith(new TSFString(this, false, "defaultTexCoord", "BOUNDS2D"), {xcEverything})) {}

// ---- screen effects and effects ------------------------------------------------------------------

TScreenEffectNode::TScreenEffectNode(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      fdEnabled(addFieldWith(new TSFBool(this, true, "enabled", true), {xcScreenEffect})),
      fdShaders(addFieldWith(new TMFNodeShaders(this, true, "shaders", {nodeClassOf<TAbstractShaderNode>()}),
                             {xcEverything})),
      fdNeedsDepth(addFieldWith(new TSFBool(this, true, "needsDepth", false))),
      state_(std::make_unique<TTraverseState>()) {}

TScreenEffectNode::~TScreenEffectNode() = default;

void* TScreenEffectNode::directEnumerateActive(const TEnumerateChildrenFunction& handler) {
    if (void* result = TAbstractChildNode::directEnumerateActive(handler)) return result;
    return fdShaders->enumerate(handler);
}

TEffectNode::TEffectNode(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      fdLanguage(
          addFieldWith(new TSFStringEnum(this, false, "language", {"", "CG", "GLSL", "HLSL"}, 0), {xcEverything})),
      fdParts(addFieldWith(new TMFNode(this, false, "parts", {nodeClassOf<TEffectPartNode>()}), {xcEverything})),
      fdEnabled(addFieldWith(new TSFBool(this, true, "enabled", true), {xcRedrawLook})) {
    setHasInterfaceDeclarations({atInputOnly, atOutputOnly, atInitializeOnly, atInputOutput});
}

void TEffectNode::addToGroupingState(TGroupingTraverseHelper& helper) {
    auto& effects = helper.state.effects;
    if (!effects) effects = std::make_unique<TX3DNodeList>();
    effects->add(this);
}

TEffectPartNode::TEffectPartNode(const std::string& name, const std::string& baseUrl)
    : TAbstractNode(name, baseUrl),
      fdType(addFieldWith(new TSFStringEnum(this, false, "type", {"VERTEX", "GEOMETRY", "FRAGMENT"}, stVertex),
                          {xcEverything})),
      fdUrl(addFieldWith(new TMFString(this, true, "url", {}), {xcEverything})) {
    defaultContainerField = "parts";
    fdUrl->addNotification(eventReceive<&TEffectPartNode::urlChanged>(this));
}

void TEffectPartNode::urlChanged(TX3DEvent*, TX3DField*, const TX3DTime&) { source_.changed(); }

const std::string& TEffectPartNode::contents() { return source_.of(*this, *fdUrl); }

void TEffectPartNode::setContents(const std::string& source) { source_.set(*fdUrl, source); }

void registerExtensionNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TBlendModeNode>(), nodeClassOf<TPelkoInlineNode>(),
                             nodeClassOf<TPelkoNavigationInfoNode>(), nodeClassOf<TPelkoOctreePropertiesNode>(),
                             nodeClassOf<TGeneratedShadowMapNode>(), nodeClassOf<TProjectedTextureCoordinateNode>(),
                             nodeClassOf<TScreenEffectNode>(), nodeClassOf<TMultiGeneratedTextureCoordinateNode>(),
                             nodeClassOf<TEffectNode>(), nodeClassOf<TEffectPartNode>(),
                             nodeClassOf<TShaderTextureNode>()});
}

void registerRenderedTextureNode(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TRenderedTextureNode>()});
}

}  // namespace vorx
