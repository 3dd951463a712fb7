#include "vorx/x3d/x3dNodesEnvironment.h"

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorLog.h"
#include "vorx/x3d/x3dNodesExtensions.h"
#include "vorx/x3d/x3dNodesTexturing.h"

namespace vorx {

namespace {

// Binding a background or a fog changes the look of the whole view.
void bindChangesTheLook(TAbstractBindableNode* node) {
    node->eventSet_bind->addNotification(TX3DEventReceive{
        [](void* self, TX3DEvent*, TX3DField*, const TX3DTime&) {
            if (TAbstractX3DScene* scene = static_cast<TAbstractBindableNode*>(self)->scene)
                scene->visibleChangeHere(false, true);
        },
        node});
}

}  // namespace

// ---- sensors -------------------------------------------------------------------------------------

TAbstractEnvironmentalSensorNode::TAbstractEnvironmentalSensorNode(const std::string& name, const std::string& baseUrl)
    : TAbstractSensorNode(name, baseUrl),
      fdCenter(addFieldWith(new TSFVec3f(this, true, "center", vector3(0, 0, 0)), {xcSensorBox})),
      fdSize(addFieldWith(new TSFVec3f(this, true, "size", vector3(0, 0, 0)), {xcSensorBox})),
      eventEnterTime(addEventWith(new TSFTimeEvent(this, "enterTime", false))),
      eventExitTime(addEventWith(new TSFTimeEvent(this, "exitTime", false))) {}

TProximitySensorNode::TProximitySensorNode(const std::string& name, const std::string& baseUrl)
    : TAbstractEnvironmentalSensorNode(name, baseUrl),
      eventCenterOfRotation_changed(addEventWith(new TSFVec3fEvent(this, "centerOfRotation_changed", false))),
      eventOrientation_changed(addEventWith(new TSFRotationEvent(this, "orientation_changed", false))),
      eventPosition_changed(addEventWith(new TSFVec3fEvent(this, "position_changed", false))) {}

TTransformSensorNode::TTransformSensorNode(const std::string& name, const std::string& baseUrl)
    : TAbstractEnvironmentalSensorNode(name, baseUrl),
      fdTargetObject(addFieldWith(new TSFNode(this, true, "targetObject", {nodeClassOf<TAbstractGroupingNode>(),
                                                                          nodeClassOf<TAbstractShapeNode>()}))),
      eventOrientation_changed(addEventWith(new TSFRotationEvent(this, "orientation_changed", false))),
      eventPosition_changed(addEventWith(new TSFVec3fEvent(this, "position_changed", false))) {}

TBox3D TVisibilitySensorNode::box() const {
    const TVector3Single size = fdSize->value();
    // Written so that a NaN component passes.
    if (!(size[0] < 0) && !(size[1] < 0) && !(size[2] < 0)) return box3DAroundPointVec(fdCenter->value(), size);
    writelnWarning("X3d", "All VisibilitySensor.size components must be >= 0");
    return emptyBox3D;
}

void TVisibilitySensorNode::setIsActive(bool value, const TX3DTime& time) {
    if (value == lastActive_) return;
    lastActive_ = value;
    eventIsActive->send(value, time);
    (value ? eventEnterTime : eventExitTime)->send(time.seconds, time);
}

// ---- backgrounds ---------------------------------------------------------------------------------

TAbstractBackgroundNode::TAbstractBackgroundNode(const std::string& name, const std::string& baseUrl)
    : TAbstractBindableNode(name, baseUrl),
      fdGroundAngle(addFieldWith(new TMFFloat(this, true, "groundAngle", {}), {xcBackground})),
      fdGroundColor(addFieldWith(new TMFColor(this, true, "groundColor", {}), {xcBackground})),
      fdSkyAngle(addFieldWith(new TMFFloat(this, true, "skyAngle", {}), {xcBackground})),
      fdSkyColor(addFieldWith(new TMFColor(this, true, "skyColor", {vector3(0, 0, 0)}), {xcBackground})),
      fdTransparency(addFieldWith(new TSFFloat(this, true, "transparency", 0), {xcBackground})),
      fdShaders(addFieldWith(new TMFNodeShaders(this, true, "shaders", {nodeClassOf<TAbstractShaderNode>()}),
                             {xcEverything})),
      fdEffects(addFieldWith(new TMFNode(this, false, "effects", {nodeClassOf<TEffectNode>()}), {xcEverything})) {
    bindChangesTheLook(this);
}

TMatrix4Single TAbstractBackgroundNode::transformRotation() const {
    TMatrix4Single m = transform();
    m[3][0] = m[3][1] = m[3][2] = 0;
    return m;
}

void* TAbstractBackgroundNode::directEnumerateActive(const TEnumerateChildrenFunction& handler) {
    if (void* result = TAbstractBindableNode::directEnumerateActive(handler)) return result;
    return fdShaders->enumerate(handler);
}

TBackgroundNode::TBackgroundNode(const std::string& name, const std::string& baseUrl)
    : TAbstractBackgroundNode(name, baseUrl),
      fdBackUrl(addFieldWith(new TMFString(this, true, "backUrl", {}), {xcEverything})),
      fdBottomUrl(addFieldWith(new TMFString(this, true, "bottomUrl", {}), {xcEverything})),
      fdFrontUrl(addFieldWith(new TMFString(this, true, "frontUrl", {}), {xcEverything})),
      fdLeftUrl(addFieldWith(new TMFString(this, true, "leftUrl", {}), {xcEverything})),
      fdRightUrl(addFieldWith(new TMFString(this, true, "rightUrl", {}), {xcEverything})),
      fdTopUrl(addFieldWith(new TMFString(this, true, "topUrl", {}), {xcEverything})) {}

TAbstractTextureNode* TBackgroundNode::textureForSide(int32_t side) const {
    TMFString* const urls[] = {fdBackUrl, fdBottomUrl, fdFrontUrl, fdLeftUrl, fdRightUrl, fdTopUrl};
    if (side < bsBack || side > bsTop) throw EInternalError("BgTexSide unknown");
    const TMFString* url = urls[side];
    if (url->count() == 0) return nullptr;
    auto* texture = new TImageTextureNode("", baseUrl);
    texture->fdUrl->assignValue(url);
    return texture;
}

TTextureBackgroundNode::TTextureBackgroundNode(const std::string& name, const std::string& baseUrl)
    : TAbstractBackgroundNode(name, baseUrl),
      fdBackTexture(addFieldWith(new TSFNode(this, true, "backTexture", {nodeClassOf<TAbstractTextureNode>()}))),
      fdBottomTexture(addFieldWith(new TSFNode(this, true, "bottomTexture", {nodeClassOf<TAbstractTextureNode>()}))),
      fdFrontTexture(addFieldWith(new TSFNode(this, true, "frontTexture", {nodeClassOf<TAbstractTextureNode>()}))),
      fdLeftTexture(addFieldWith(new TSFNode(this, true, "leftTexture", {nodeClassOf<TAbstractTextureNode>()}))),
      fdRightTexture(addFieldWith(new TSFNode(this, true, "rightTexture", {nodeClassOf<TAbstractTextureNode>()}))),
      fdTopTexture(addFieldWith(new TSFNode(this, true, "topTexture", {nodeClassOf<TAbstractTextureNode>()}))) {}

TAbstractTextureNode* TTextureBackgroundNode::textureForSide(int32_t side) const {
    TSFNode* const fields[] = {fdBackTexture, fdBottomTexture, fdFrontTexture,
                               fdLeftTexture, fdRightTexture,  fdTopTexture};
    if (side < bsBack || side > bsTop) throw EInternalError("BgTexSide unknown");
    return dynamic_cast<TAbstractTextureNode*>(fields[side]->value());
}

// ---- fog -----------------------------------------------------------------------------------------

TFogType IAbstractFogObject::fogTypeValue() const {
    const std::string& s = fogTypeField()->value();
    if (s == "LINEAR") return ftLinear;
    if (s == "EXPONENTIAL") return ftExponential;
    writelnWarning("X3d", "Unknown fogtype: " + s);
    return ftLinear;
}

TFogNode::TFogNode(const std::string& name, const std::string& baseUrl)
    : TAbstractBindableNode(name, baseUrl),
      fdColor(addFieldWith(new TSFColor(this, true, "color", vector3(1, 1, 1)), {xcEverything})),
      fdFogType(addFieldWith(new TSFString(this, true, "fogType", "LINEAR"), {xcEverything})),
      fdVisibilityRange(addFieldWith(new TSFFloat(this, true, "visibilityRange", 0), {xcEverything})),
      fdVolumetric(addFieldWith(new TSFBool(this, true, "volumetric", false), {xcEverything})),
      fdVolumetricDirection(
          addFieldWith(new TSFVec3f(this, true, "volumetricDirection", vector3(0, -1, 0)), {xcEverything})),
      fdVolumetricVisibilityStart(
          addFieldWith(new TSFFloat(this, true, "volumetricVisibilityStart", 0), {xcEverything})),
      fdAlternative(addFieldWith(new TSFNode(this, true, "alternative", {nodeClassOf<TFogNode>()}), {xcEverything})) {
    bindChangesTheLook(this);
}

TLocalFogNode::TLocalFogNode(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      fdColor(addFieldWith(new TSFColor(this, true, "color", vector3(1, 1, 1)))),
      fdEnabled(addFieldWith(new TSFBool(this, true, "enabled", true))),
      fdFogType(addFieldWith(new TSFString(this, true, "fogType", "LINEAR"))),
      fdVisibilityRange(addFieldWith(new TSFFloat(this, true, "visibilityRange", 0))),
      fdVolumetric(addFieldWith(new TSFBool(this, true, "volumetric", false), {xcEverything})),
      fdVolumetricDirection(
          addFieldWith(new TSFVec3f(this, true, "volumetricDirection", vector3(0, -1, 0)), {xcEverything})),
      fdVolumetricVisibilityStart(
          addFieldWith(new TSFFloat(this, true, "volumetricVisibilityStart", 0), {xcEverything})) {}

void TLocalFogNode::beforeTraverse(TTraverseStateStack& stateStack) {
    TAbstractChildNode::beforeTraverse(stateStack);
    transformScale_ = stateStack.top().transformationScale;
}

void TLocalFogNode::addToGroupingState(TGroupingTraverseHelper& helper) { helper.state.localFog = this; }

void registerEnvironmentalSensorNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TProximitySensorNode>(), nodeClassOf<TTransformSensorNode>(),
                             nodeClassOf<TVisibilitySensorNode>()});
}

void registerEnvironmentalEffectsNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TBackgroundNode>(), nodeClassOf<TFogNode>(), nodeClassOf<TFogCoordinateNode>(),
                             nodeClassOf<TLocalFogNode>(), nodeClassOf<TTextureBackgroundNode>()});
}

}  // namespace vorx
