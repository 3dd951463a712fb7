#include "vorx/x3d/x3dNodesNavigation.h"

#include <cmath>
#include <numbers>

#include "vorx/base/qorLog.h"
#include "vorx/base/qorNonCopyable.h"
#include "vorx/base/qorPlanes.h"
#include "vorx/x3d/x3dNodesRendering.h"

namespace vorx {

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// The first item of a vector list field when there is one and it is not zero (else the warning,
// when there is a zero item), else the fallback.
TVector3Single firstItemOr(const TMFVec3f& field, const TVector3Single& fallback, std::string_view zeroWarning) {
    if (field.count() > 0) {
        const TVector3Single v = field.items().items(0);
        if (!vector3IsZero(v)) return v;
        writelnWarning("X3d", zeroWarning);
    }
    return fallback;
}

}  // namespace

// ---- viewpoints ----------------------------------------------------------------------------------

TAbstractViewpointNode::TAbstractViewpointNode(const std::string& name, const std::string& baseUrl)
    : TAbstractBindableNode(name, baseUrl),
      fdOrientation(addFieldWith(new TSFRotation(this, true, "orientation", vector3(0, 0, 1), 0), {xcViewpointPose})),
      fdDirection(addFieldWith(new TMFVec3f(this, true, "direction", {}), {xcViewpointPose})),
      fdUp(addFieldWith(new TMFVec3f(this, true, "up", {}), {xcViewpointPose})),
      fdGravityUp(addFieldWith(new TSFVec3f(this, true, "gravityUp", vector3(0, 1, 0)), {xcViewpointPose})),
      eventCameraMatrix(addEventWith(new TSFMatrix4fEvent(this, "cameraMatrix", false))),
      eventCameraInverseMatrix(addEventWith(new TSFMatrix4fEvent(this, "cameraInverseMatrix", false))),
      eventCameraRotationMatrix(addEventWith(new TSFMatrix3fEvent(this, "cameraRotationMatrix", false))),
      eventCameraRotationInverseMatrix(addEventWith(new TSFMatrix3fEvent(this, "cameraRotationInverseMatrix", false))),
      fdCameraMatrixSendAlsoOnOffscreenRendering(
          addFieldWith(new TSFBool(this, false, "cameraMatrixSendAlsoOnOffscreenRendering", false))),
      fdDescription(addFieldWith(new TSFString(this, true, "description", ""))) {
    defaultContainerField = "children";
}

void TAbstractViewpointNode::getView(TVector3Single& position, TVector3Single& direction, TVector3Single& up,
                                     TVector3Single& gravityUp) const {
    position = this->position();
    const TVector4Single o = fdOrientation->valueAsVector4();
    const TVector3Single axis = vector3(o[0], o[1], o[2]);
    direction = firstItemOr(*fdDirection, rotatePointAroundAxis(vector3(0, 0, -1), axis, o[3]), "EViewpointDirZero");
    up = firstItemOr(*fdUp, rotatePointAroundAxis(vector3(0, 1, 0), axis, o[3]), "EViewpointUpZero");
    gravityUp = vector3IsZero(fdGravityUp->value()) ? vector3(0, 1, 0) : fdGravityUp->value();

    const TMatrix4Single& m = transform();
    position = matrixMultPoint(m, position);
    direction = vector3Normalized(DirToPnt(m, direction));
    up = vector3Normalized(DirToPnt(m, up));
    gravityUp = vector3Normalized(DirToPnt(m, gravityUp));
}

std::string TAbstractViewpointNode::smartDescription() const {
    if (!fdDescription->value().empty()) return fdDescription->value();
    return name.empty() ? nodeTypeName() : name;
}

TMatrix4Single TAbstractViewpointNode::cameraMatrix() const {
    TVector3Single position, direction, up, gravityUp;
    getView(position, direction, up, gravityUp);
    return lookDirMatrix(position, direction, up);
}

TAbstractX3DViewpointNode::TAbstractX3DViewpointNode(const std::string& name, const std::string& baseUrl)
    : TAbstractViewpointNode(name, baseUrl),
      fdCenterOfRotation(addFieldWith(new TSFVec3f(this, true, "centerOfRotation", vector3(0, 0, 0)))),
      fdJump(addFieldWith(new TSFBool(this, true, "jump", true))),
      fdRetainUserOffsets(addFieldWith(new TSFBool(this, true, "retainUserOffsets", false))) {}

TViewpointNode::TViewpointNode(const std::string& name, const std::string& baseUrl)
    : TAbstractX3DViewpointNode(name, baseUrl),
      fdFieldOfView(addFieldWith(new TSFFloat(this, true, "fieldOfView", pi / 4), {xcViewpointLens})),
      fdFieldOfViewForceVertical(
          addFieldWith(new TSFBool(this, true, "fieldOfViewForceVertical", false), {xcViewpointLens})),
      fdPosition(addFieldWith(new TSFVec3f(this, true, "position", vector3(0, 0, 10)), {xcViewpointPose})) {}

TMatrix4Single TViewpointNode::projectionMatrix() const {
    return perspectiveProjection(fdFieldOfView->value(), 1, 1, 100);
}

float TViewpointNode::horizontalFieldOfView(float fieldOfView, float aspect) {
    const float fov = std::clamp(fieldOfView, 0.01f, pi - 0.01f);
    if (aspect >= 1) return std::min(float(2 * std::atan(std::tan(fov / 2) * aspect)), pi);
    if (2 * std::atan(std::tan(fov / 2) / aspect) > pi) return float(2 * std::atan(std::tan(pi / 2) * aspect));
    return fov;
}

void TViewpointNode::fieldOfViewAngles(bool forceVertical, float angles[2], double aspect, float fieldOfView) {
    if (forceVertical) {
        angles[1] = fieldOfView;
        angles[0] = float(2 * std::atan(std::tan(fieldOfView / 2) * aspect));
    } else {
        angles[0] = horizontalFieldOfView(fieldOfView, float(aspect));
        angles[1] = float(2 * std::atan(std::tan(angles[0] / 2) / aspect));
    }
}

TOrthoViewpointNode::TOrthoViewpointNode(const std::string& name, const std::string& baseUrl)
    : TAbstractX3DViewpointNode(name, baseUrl),
      fdFieldOfView(addFieldWith(new TMFFloat(this, true, "fieldOfView", {-1, -1, 1, 1}), {xcViewpointLens})),
      fdPosition(addFieldWith(new TSFVec3f(this, true, "position", vector3(0, 0, 10)), {xcViewpointPose})) {}

TFloatRectangle TOrthoViewpointNode::fieldOfViewRectangle() const {
    TFloatRectangle r{-1, -1, 2, 2};
    const TSingleList& v = fdFieldOfView->items();
    if (v.count() > 0) r.left = v.items(0);
    if (v.count() > 1) r.bottom = v.items(1);
    if (v.count() > 2) r.width = v.items(2) - r.left;
    if (v.count() > 3) r.height = v.items(3) - r.bottom;
    return r;
}

TMatrix4Single TOrthoViewpointNode::projectionMatrix() const {
    return orthographicProjection(fieldOfViewRectangle(), 1, 100);
}

void TOrthoViewpointNode::aspectFieldOfView(TFloatRectangle& rect, float aspect) {
    auto scale = [](float& min, float& length, float factor) {
        const float max = min + length;
        if (max < min) {
            if (isLogEnabled()) writelnLog("OrthoViewpoint", "Fov max < min");
            return;
        }
        const float c = (min + max) / 2, half = (max - min) * factor / 2;
        min = c - half;
        length = (c + half) - min;
    };
    if (rect.width <= 0 || rect.height <= 0) {
        if (isLogEnabled()) writelnLog("OrthoViewpoint", "Fov range 0");
        return;
    }
    const float r = rect.width / rect.height;
    if (r > aspect)
        scale(rect.bottom, rect.height, r / aspect);
    else if (r < aspect)
        scale(rect.left, rect.width, aspect / r);
}

TViewpointGroupNode::TViewpointGroupNode(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      fdCenter(addFieldWith(new TSFVec3f(this, true, "center", vector3(0, 0, 0)))),
      fdChildren(addFieldWith(new TMFNode(this, true, "children",
                                          {nodeClassOf<TAbstractX3DViewpointNode>(), nodeClassOf<TViewpointGroupNode>()}))),
      fdDescription(addFieldWith(new TSFString(this, true, "description", ""))),
      fdDisplayed(addFieldWith(new TSFBool(this, true, "displayed", true))),
      fdRetainUserOffsets(addFieldWith(new TSFBool(this, true, "retainUserOffsets", false))),
      fdSize(addFieldWith(new TSFVec3f(this, true, "size", vector3(0, 0, 0)))) {
    defaultContainerField = "children";
}

void* TViewpointGroupNode::directEnumerateActive(const TEnumerateChildrenFunction& handler) {
    if (void* result = TX3DNode::directEnumerateActive(handler)) return result;
    for (int32_t i = 0; i < fdChildren->count(); ++i)
        if (TX3DNode* child = fdChildren->item(i))
            if (void* result = handler(this, child)) return result;
    return nullptr;
}

// ---- NavigationInfo ------------------------------------------------------------------------------

TNavigationInfoNode::TNavigationInfoNode(const std::string& name, const std::string& baseUrl)
    : TAbstractBindableNode(name, baseUrl),
      fdAvatarSize(addFieldWith(new TMFFloat(this, true, "avatarSize", {0.25f, 1.6f, 0.75f}), {xcNavigation})),
      fdHeadlight(addFieldWith(new TSFBool(this, true, "headlight", true), {xcHeadlight})),
      fdSpeed(addFieldWith(new TSFFloat(this, true, "speed", 1), {xcNavigation})),
      fdTransitionTime(addFieldWith(new TSFTime(this, true, "transitionTime", 1))),
      fdTransitionType(addFieldWith(new TMFString(this, true, "transitionType", {"LINEAR"}))),
      fdType(addFieldWith(new TMFString(this, true, "type", {"EXAMINE", "ANY"}), {xcNavigation})),
      fdVisibilityLimit(addFieldWith(new TSFFloat(this, true, "visibilityLimit", 0))),
      eventTransitionComplete(addEventWith(new TSFBoolEvent(this, "transitionComplete", false))),
      fdBlendingSort(addFieldWith(
          new TSFStringEnum(this, true, "blendingSort", {"DEFAULT", "NONE", "2D", "3D"}, bsDefault), {})) {
    defaultContainerField = "children";
}

// ---- Billboard -----------------------------------------------------------------------------------

TBillboardNode::TBillboardNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGroupingNode(name, baseUrl),
      fdAxisOfRotation(addFieldWith(new TSFVec3f(this, true, "axisOfRotation", vector3(0, 1, 0)))) {
    defaultContainerField = "children";
}

void TBillboardNode::setCamera(const TVector3Single& position, const TVector3Single& direction,
                               const TVector3Single& up) {
    cameraPosition_ = position;
    cameraDirection_ = direction;
    cameraUp_ = up;
    cameraSet_ = true;
}

void TBillboardNode::applyTransformation(TTraverseState& state) {
    if (!cameraSet_) return;
    const TVector3Single axis = fdAxisOfRotation->value();
    TMatrix4Single r, rInverse;
    if (axis[0] == 0 && axis[1] == 0 && axis[2] == 0) {
        TVector3Single d = vector3Normalized(DirToPnt(state.inverseTransformation, cameraDirection_));
        const TVector3Single u = vector3Normalized(DirToPnt(state.inverseTransformation, cameraUp_));
        makeOrthogonalTo(d, u);
        transformCoordsMatrices(vector3Cross(d, u), u, -d, r, rInverse);
    } else {
        try {
            const TVector3Single c = matrixMultPoint(state.inverseTransformation, cameraPosition_);
            const TVector4Single plane = vector4FromVector3(axis, 0);
            const TVector3Single z = pointOnPlaneClosestToPoint(plane, vector3(0, 0, 1));
            const TVector3Single cp = pointOnPlaneClosestToPoint(plane, c);
            if (vector3IsZero(z) || vector3IsZero(cp)) return;
            rotationMatrices(axis, rotationAngleRadBetweenVectors(z, cp, axis), r, rInverse);
        } catch (const EVectorInvalidOp&) {
            return;
        }
    }
    state.transformation = state.transformation * r;
    state.inverseTransformation = rInverse * state.inverseTransformation;
}

// ---- Collision -----------------------------------------------------------------------------------

TCollisionNode::TCollisionNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGroupingNode(name, baseUrl),
      fdEnabled(addFieldWith(new TSFBool(this, true, "enabled", true), {xcEverything})),
      eventCollideTime(addEventWith(new TSFTimeEvent(this, "collideTime", false))),
      eventIsActive(addEventWith(new TSFBoolEvent(this, "isActive", false))),
      fdProxy(addFieldWith(new TSFNode(this, false, "proxy", interfaceIdOf<IX3DChildNode>()), {xcEverything})) {
    defaultContainerField = "children";
    fdEnabled->addAlternativeName("collide", 2);
}

void* TCollisionNode::directEnumerateActive(const TEnumerateChildrenFunction& handler) {
    if (TX3DNode* proxy = fdProxy->value())
        if (void* result = handler(this, proxy)) return result;
    return TAbstractGroupingNode::directEnumerateActive(handler);
}

namespace {

// Raises a nesting count for its lifetime.
class NestingRaise : private TNonCopyable {
public:
    explicit NestingRaise(int32_t& count) : count_(count) { ++count_; }
    ~NestingRaise() { --count_; }

private:
    int32_t& count_;
};

}  // namespace

void* TCollisionNode::directEnumerateActiveForTraverse(const TEnumerateChildrenFunction& handler,
                                                       TTraverseStateStack& stateStack) {
    TTraverseState& state = stateStack.top();
    TX3DNode* proxy = fdProxy->value();
    if (fdEnabled->value() && !proxy) return TAbstractGroupingNode::directEnumerateActive(handler);
    if (fdEnabled->value()) {
        NestingRaise invisible(state.insideInvisible);
        if (void* result = handler(this, proxy)) return result;
    }
    NestingRaise ignore(state.insideIgnoreCollision);
    return TAbstractGroupingNode::directEnumerateActive(handler);
}

void TCollisionNode::setProxyAndChild(TX3DNode* child, const TBox3D& box) {
    auto* proxy = new TTransformNode("", baseUrl);
    if (!box.isEmpty()) {
        // The Box geometry class, when the geometry nodes are registered.
        if (TX3DNodeClass boxClass = nodesManager().nodeTypeNameToClass("Box", TX3DVersion{3, 2})) {
            auto* shape = new TShapeNode("", baseUrl);
            TX3DNode* boxNode = boxClass->create("", baseUrl);
            if (auto* size = dynamic_cast<TSFVec3f*>(boxNode->fieldOrEvent("size"))) size->setValue(box.size());
            shape->fdGeometry->setValue(boxNode);
            proxy->fdChildren->add(shape);
        }
        proxy->fdTranslation->setValue(box.center());
    }
    fdProxy->setValue(proxy);
    // Added first, so that a child that is among the children already is not freed on the way.
    fdChildren->add(child);
    while (fdChildren->count() > 1) fdChildren->deleteItem(0);
}

// ---- LOD -----------------------------------------------------------------------------------------

TAbstractLODNode::TAbstractLODNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGroupingNode(name, baseUrl),
      fdCenter(addFieldWith(new TSFVec3f(this, false, "center", vector3(0, 0, 0)), {xcRedraw})),
      fdRange(addFieldWith(new TMFFloat(this, false, "range", {}), {xcRedraw})),
      fdForceTransitions(addFieldWith(new TSFBool(this, false, "forceTransitions", false))),
      eventLevel_changed(addEventWith(new TSFInt32Event(this, "level_changed", false))) {
    defaultContainerField = "children";
}

void* TAbstractLODNode::directEnumerateActive(const TEnumerateChildrenFunction& handler) {
    if (fdChildren->count() == 0) return nullptr;
    TX3DNode* child = fdChildren->item(0);
    return child ? handler(this, child) : nullptr;
}

TLODNode_2::TLODNode_2(const std::string& name, const std::string& baseUrl) : TAbstractLODNode(name, baseUrl) {
    fdChildren->addAlternativeName("level", 2);
    eventLevel_changed->addAlternativeName("levelIndex_changed", 2);
}

void registerNavigationNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TViewpointNode>(), nodeClassOf<TOrthoViewpointNode>(),
                             nodeClassOf<TViewpointGroupNode>(), nodeClassOf<TNavigationInfoNode>(),
                             nodeClassOf<TBillboardNode>(), nodeClassOf<TCollisionNode>(), nodeClassOf<TLODNode_2>(),
                             nodeClassOf<TLODNode>()});
}

}  // namespace vorx
