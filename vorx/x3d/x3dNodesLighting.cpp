#include "vorx/x3d/x3dNodesLighting.h"

#include <cmath>
#include <numbers>

namespace vorx {

// ---- TAbstractLightNode --------------------------------------------------------------------------

// The shadow map and effect classes join the allowed classes of defaultShadowMap and effects when
// they exist; until then those fields take any node.
TAbstractLightNode::TAbstractLightNode(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      fdGlobal(addFieldWith(new TSFBool(this, true, "global", false), {xcEverything})),
      fdOn(addFieldWith(new TSFBool(this, true, "on", true), {xcRedrawLook})),
      fdIntensity(addFieldWith(new TSFFloat(this, true, "intensity", 1), {xcRedrawLook})),
      fdColor(addFieldWith(new TSFColor(this, true, "color", vector3(1, 1, 1)), {xcRedrawLook})),
      fdAmbientIntensity(addFieldWith(new TSFFloat(this, true, "ambientIntensity", 0), {xcRedrawLook})),
      fdShadowVolumes(addFieldWith(new TSFBool(this, true, "shadowVolumes", false), {xcShadowVolumeLight})),
      fdShadowVolumesMain(addFieldWith(new TSFBool(this, true, "shadowVolumesMain", false), {xcShadowVolumeLight})),
      fdShowProxyGeometry(addFieldWith(new TSFBool(this, true, "showProxyGeometry", false))),
      fdProjectionNear(addFieldWith(new TSFFloat(this, true, "projectionNear", 0), {xcRedrawProjection})),
      fdProjectionFar(addFieldWith(new TSFFloat(this, true, "projectionFar", 0), {xcRedrawProjection})),
      fdUp(addFieldWith(new TSFVec3f(this, true, "up", vector3(0, 0, 0)), {xcRedrawProjection})),
      fdDefaultShadowMap(addFieldWith(newSFNodeOfAnyClass(this, false, "defaultShadowMap"), {xcEverything})),
      fdShadows(addFieldWith(new TSFBool(this, false, "shadows", false), {xcShadowMaps})),
      fdEffects(addFieldWith(newMFNodeOfAnyClass(this, false, "effects"), {xcEverything})) {}

TVector3Single TAbstractLightNode::projectionWorldLocation() const {
    return matrixMultPoint(transform_, projectionLocationLocal());
}

TVector3Single TAbstractLightNode::projectionWorldDirection() const {
    return DirToPnt(transform_, projectionDirectionLocal());
}

void TAbstractLightNode::projectionVectors(TVector3Single& pos, TVector3Single& dir, TVector3Single& side,
                                           TVector3Single& up) const {
    pos = projectionWorldLocation();
    dir = projectionWorldDirection();
    up = fdUp->value();
    if (vector3IsPerfectlyZero(up)) up = vector3(0, 1, 0);
    up = DirToPnt(transform_, up);
    if (vectorsParallel(up, dir)) up = anyOrthogonalVector(dir);
    side = vector3Normalized(vector3Cross(dir, up));
    vector3NormalizeInPlace(dir);
    up = vector3Cross(side, dir);
}

TMatrix4Single TAbstractLightNode::viewMatrixOfProjectionVectors() const {
    TVector3Single pos, dir, side, up;
    projectionVectors(pos, dir, side, up);
    return transformFromCoordsMatrix(pos, side, up, -dir);
}

TMatrix4Single TAbstractLightNode::viewRotationMatrixOfProjectionVectors() const {
    TVector3Single pos, dir, side, up;
    projectionVectors(pos, dir, side, up);
    return lookDirRotationMatrix(dir, up);
}

void TAbstractLightNode::projectionNearFar(float& zNear, float& zFar) const {
    zNear = fdProjectionNear->value();
    if (zNear == 0) zNear = 1;
    zFar = fdProjectionFar->value();
    if (zFar == 0) zFar = 100;
}

TLightInstance TAbstractLightNode::createLightInstance(const TTraverseState& state) const {
    TLightInstance instance{const_cast<TAbstractLightNode*>(this), state.transformation, state.transformationScale, {},
                            {},
                            0,
                            false};
    updateLightInstance(instance);
    return instance;
}

void TAbstractLightNode::beforeTraverse(TTraverseStateStack& stateStack) {
    TAbstractChildNode::beforeTraverse(stateStack);
    transform_ = stateStack.top().transformation;
    invertedTransform_ = stateStack.top().inverseTransformation;
}

void TAbstractLightNode::middleTraverse(TTraverseStateStack& stateStack) {
    TAbstractChildNode::middleTraverse(stateStack);
    // Global and group lights are gathered by the scene and by grouping nodes.
    if (scope() == 2) stateStack.top().addLight(createLightInstance(stateStack.top()));
}

void TAbstractLightNode::addToGroupingState(TGroupingTraverseHelper& helper) {
    if (scope() == 1) helper.state.addLight(createLightInstance(helper.state));
}

// ---- directional ---------------------------------------------------------------------------------

TAbstractDirectionalLightNode::TAbstractDirectionalLightNode(const std::string& name, const std::string& baseUrl)
    : TAbstractLightNode(name, baseUrl),
      fdDirection(addFieldWith(new TSFVec3f(this, true, "direction", vector3(0, 0, -1)),
                               {xcLightInstance, xcLightShadowPosition})),
      fdProjectionRectangle(
          addFieldWith(new TSFVec4f(this, true, "projectionRectangle", vector4(0, 0, 0, 0)), {xcRedrawProjection})),
      fdProjectionLocation(
          addFieldWith(new TSFVec3f(this, true, "projectionLocation", vector3(0, 0, 0)), {xcRedrawProjection})) {}

TMatrix4Single TAbstractDirectionalLightNode::projectionMatrix() const {
    float zNear, zFar;
    projectionNearFar(zNear, zFar);
    TVector4Single rect = fdProjectionRectangle->value();
    if (vector4IsPerfectlyZero(rect)) rect = vector4(-10, -10, 10, 10);
    return orthographicProjection({rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1]}, zNear, zFar);
}

void TAbstractDirectionalLightNode::boxDistances(const TBox3D& box, float& zNear, float& zFar) const {
    box.directionDistances(projectionWorldLocation(), projectionWorldDirection(), zNear, zFar);
}

void TAbstractDirectionalLightNode::updateLightInstance(TLightInstance& instance) const {
    instance.direction = DirToPnt(instance.transform, fdDirection->value());
}

TVector4Single TAbstractDirectionalLightNode::position() const {
    return vector4FromVector3(-fdDirection->value(), 0);
}

TDirectionalLightNode::TDirectionalLightNode(const std::string& name, const std::string& baseUrl)
    : TAbstractDirectionalLightNode(name, baseUrl) {
    fdGlobal->setValue(false);
}

// ---- positional ----------------------------------------------------------------------------------

TAbstractPositionalLightNode::TAbstractPositionalLightNode(const std::string& name, const std::string& baseUrl)
    : TAbstractLightNode(name, baseUrl),
      fdLocation(
          addFieldWith(new TSFVec3f(this, true, "location", vector3(0, 0, 0)), {xcLightInstance, xcLightShadowPosition})),
      fdAttenuation(addFieldWith(new TSFVec3f(this, true, "attenuation", vector3(1, 0, 0)), {xcRedrawLook})),
      fdRadius(addFieldWith(new TSFFloat(this, true, "radius", 100), {xcLightInstance})) {}

void TAbstractPositionalLightNode::updateLightInstance(TLightInstance& instance) const {
    instance.location = matrixMultPoint(instance.transform, fdLocation->value());
    instance.radius = instance.transformScale * fdRadius->value();
}

TVector4Single TAbstractPositionalLightNode::position() const { return vector4FromVector3(fdLocation->value(), 1); }

bool TAbstractPositionalLightNode::attenuationUsed() const {
    const TVector3Single& a = fdAttenuation->value();
    const bool constantOnly = (a[0] == 1 || a[0] == 0) && a[1] == 0 && a[2] == 0;
    return !constantOnly;
}

void TAbstractPointLightNode::boxDistances(const TBox3D& box, float& zNear, float& zFar) const {
    box.pointMinMaxDistanceSqr(projectionWorldLocation(), zNear, zFar);
}

TPointLightNode::TPointLightNode(const std::string& name, const std::string& baseUrl)
    : TAbstractPointLightNode(name, baseUrl) {
    // Only the value: the declared default stays FALSE, so the field is written.
    fdGlobal->setValue(true);
}

// ---- spot ----------------------------------------------------------------------------------------

TSpotLightNode::TSpotLightNode(const std::string& name, const std::string& baseUrl)
    : TAbstractPositionalLightNode(name, baseUrl),
      fdBeamWidth(addFieldWith(new TSFFloat(this, true, "beamWidth", std::numbers::pi_v<float> / 2), {xcRedrawLook})),
      fdCutOffAngle(
          addFieldWith(new TSFFloat(this, true, "cutOffAngle", std::numbers::pi_v<float> / 4), {xcRedrawLook})),
      fdDirection(addFieldWith(new TSFVec3f(this, true, "direction", vector3(0, 0, -1)),
                               {xcLightInstance, xcLightShadowPosition})),
      fdProjectionAngle((fdGlobal->setValue(true),
                         addFieldWith(new TSFFloat(this, true, "projectionAngle", 0), {xcRedrawProjection}))) {}

TMatrix4Single TSpotLightNode::projectionMatrix() const {
    float angle = fdProjectionAngle->value();
    if (angle <= 0) angle = 2 * fdCutOffAngle->value();
    float zNear, zFar;
    projectionNearFar(zNear, zFar);
    return perspectiveProjection(angle, 1, zNear, zFar);
}

void TSpotLightNode::boxDistances(const TBox3D& box, float& zNear, float& zFar) const {
    box.directionDistances(projectionWorldLocation(), projectionWorldDirection(), zNear, zFar);
}

void TSpotLightNode::updateLightInstance(TLightInstance& instance) const {
    TAbstractPositionalLightNode::updateLightInstance(instance);
    instance.direction = DirToPnt(instance.transform, fdDirection->value());
}

void registerLightingNodes(TNodesManager& manager) {
    manager.registerClasses(
        {nodeClassOf<TDirectionalLightNode>(), nodeClassOf<TPointLightNode>(), nodeClassOf<TSpotLightNode>()});
}

}  // namespace vorx
