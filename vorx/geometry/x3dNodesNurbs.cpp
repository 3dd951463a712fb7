#include "vorx/geometry/x3dNodesNurbs.h"

#include <cmath>
#include <memory>
#include <vector>

#include "vorx/base/qorFormat.h"
#include "vorx/base/qorLog.h"
#include "vorx/geometry/qorNurbs.h"
#include "vorx/geometry/qorViewHelpers.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/geometry/x3dNodesGeometry2D.h"
#include "vorx/geometry/x3dNodesPointLineSets.h"
#include "vorx/x3d/x3dNodesManager.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"

namespace vorx {

namespace {

// A field of a node without the catalogue's metadata field, added as it is made.
template <class F>
F* addedTo(TX3DNode* node, F* field) {
    node->addField(field);
    return field;
}

// The handler's answer for the first node of the fields that gives one.
void* enumerateFieldNodes(TX3DNode* node, std::initializer_list<TSFNode*> fields,
                          const TEnumerateChildrenFunction& handler) {
    for (TSFNode* field : fields)
        if (field->value())
            if (void* r = handler(node, field->value())) return r;
    return nullptr;
}

void* enumerateListNodes(TX3DNode* node, const TMFNode& list, const TEnumerateChildrenFunction& handler) {
    for (int32_t i = 0; i < list.count(); ++i)
        if (void* r = handler(node, list.item(i))) return r;
    return nullptr;
}

TSFNode* newControlPointField(TX3DNode* node) {
    return new TSFNode(node, true, "controlPoint", {nodeClassOf<TAbstractCoordinateNode>()});
}

bool nearlyEqual(const TVector3Single& a, const TVector3Single& b) {
    for (int axis = 0; axis < 3; ++axis)
        if (std::fabs(a[axis] - b[axis]) > 1e-6f) return false;
    return true;
}

// Whether a direction with the given number of points can be evaluated; warns when it cannot.
bool enoughPointsForOrder(int32_t points, int32_t order) {
    if (points >= order) return true;
    writelnWarningFormat("X3d", "ENurbs: %d control points, fewer than order %d", {points, order});
    return false;
}

struct TSurfaceInput {
    const TVector3SingleList* points;
    const TDoubleList* weights;
    const TDoubleList* uKnots;
    const TDoubleList* vKnots;
    int32_t uDimension, vDimension, uOrder, vOrder, uTessellation, vTessellation;
    bool uClosed, vClosed, ccw, solid;
    TX3DNode* texCoord;
};

// The input of a surface's control net with the knots given and the rest from its fields.
template <class TNode>
TSurfaceInput surfaceInput(const TNode& node, const TVector3SingleList& points, const TDoubleList& weights,
                           const TDoubleList& uKnots, const TDoubleList& vKnots, bool uClosed, bool vClosed, bool ccw) {
    return TSurfaceInput{&points,
                         &weights,
                         &uKnots,
                         &vKnots,
                         node.uFields.dimension->value(),
                         node.vFields.dimension->value(),
                         node.uFields.order->value(),
                         node.vFields.order->value(),
                         node.fdUTessellation->value(),
                         node.fdVTessellation->value(),
                         uClosed,
                         vClosed,
                         ccw,
                         node.fdSolid->value(),
                         node.fdTexCoord->value()};
}

TAbstractGeometryNode* nurbsSurfaceProxy(const TX3DNode& node, const TSurfaceInput* input) {
    std::unique_ptr<TIndexedQuadSetNode> quads(new TIndexedQuadSetNode(node.name, node.baseUrl));
    if (!input || input->points->count() == 0) return quads.release();
    const TVector3SingleList& p = *input->points;
    const int32_t u = input->uDimension, v = input->vDimension;
    if (int64_t(u) * v != p.count()) {
        writelnWarningFormat("X3d", "ENurbs: (%d <> (%d * %d = %d))", {p.count(), u, v, int64_t(u) * v});
        return quads.release();
    }
    if (u < 0 || v < 0) {
        writelnWarning("X3d", "ENurbs: dim < 0");
        return quads.release();
    }
    if (input->uOrder < 2 || input->vOrder < 2) {
        writelnWarning("X3d", "ENurbs: order < 2");
        return quads.release();
    }
    if (!enoughPointsForOrder(u, input->uOrder) || !enoughPointsForOrder(v, input->vOrder)) return quads.release();

    bool uClosed = false, vClosed = false;
    if (input->uClosed) {
        uClosed = true;
        for (int32_t b = 0; b < v && uClosed; ++b) uClosed = nearlyEqual(p.list()[b * u], p.list()[b * u + u - 1]);
        writelnLog("NURBS", uClosed ? "Closed: True" : "Closed: False");
    }
    if (input->vClosed) {
        vClosed = true;
        for (int32_t a = 0; a < u && vClosed; ++a) vClosed = nearlyEqual(p.list()[a], p.list()[(v - 1) * u + a]);
        writelnLog("NURBS", vClosed ? "Closed: True" : "Closed: False");
    }

    TDoubleList uKnots, vKnots;
    uKnots.addArray(std::span<const double>(input->uKnots->list(), size_t(input->uKnots->count())));
    vKnots.addArray(std::span<const double>(input->vKnots->list(), size_t(input->vKnots->count())));
    nurbsUniformKnotIfNeeded(uKnots, u, input->uOrder);
    nurbsUniformKnotIfNeeded(vKnots, v, input->vOrder);
    int32_t uCount = nurbsTessellationCount(input->uTessellation, u);
    int32_t vCount = nurbsTessellationCount(input->vTessellation, v);
    nurbsLimitCounts(uCount, vCount);
    const double uFirst = uKnots.first(), vFirst = vKnots.first();
    const double uStep = (uKnots.last() - uFirst) / (uCount - 1), vStep = (vKnots.last() - vFirst) / (vCount - 1);

    auto* coord = new TCoordinateNode("", node.baseUrl);
    quads->fdCoord->setValue(coord);
    std::vector<TVector3Single> points(size_t(uCount) * size_t(vCount));
    for (int32_t i = 0; i < uCount; ++i)
        for (int32_t j = 0; j < vCount; ++j)
            nurbsSurfacePoint(p, u, v, input->uOrder, input->vOrder, uKnots, vKnots, input->weights,
                              float(uFirst + i * uStep), float(vFirst + j * vStep), points[size_t(j) * uCount + i]);
    coord->fdPoint->setItems(std::span<const TVector3Single>(points));

    auto index = [&](int32_t a, int32_t b) {
        if (uClosed && a == uCount - 1) a = 0;
        if (vClosed && b == vCount - 1) b = 0;
        return a + b * uCount;
    };
    std::vector<int32_t> indices;
    indices.reserve(size_t(uCount - 1) * size_t(vCount - 1) * 4);
    for (int32_t i = 1; i < uCount; ++i)
        for (int32_t j = 1; j < vCount; ++j)
            for (int32_t q : {index(i, j), index(i - 1, j), index(i - 1, j - 1), index(i, j - 1)}) indices.push_back(q);
    quads->fdIndex->setItems(std::span<const int32_t>(indices));

    quads->fdSolid->setValue(input->solid);
    quads->fdCcw->setValue(input->ccw);
    quads->fdTexCoord->setValue(input->texCoord);
    if (!input->texCoord) {
        auto* texCoord = new TTextureCoordinateNode("", node.baseUrl);
        quads->fdTexCoord->setValue(texCoord);
        std::vector<TVector2Single> texPoints(points.size());
        for (int32_t i = 0; i < uCount; ++i)
            for (int32_t j = 0; j < vCount; ++j)
                texPoints[size_t(j) * uCount + i] = vector2(float(i) / float(uCount - 1), float(j) / float(vCount - 1));
        texCoord->fdPoint->setItems(std::span<const TVector2Single>(texPoints));
    }
    return quads.release();
}


// Two triangles a quad of the surface's tessellation; none without control points in both
// directions.
int32_t surfaceTrianglesCount(int32_t u, int32_t v, int32_t uTessellation, int32_t vTessellation) {
    if (u <= 0 || v <= 0) return 0;
    int32_t uCount = nurbsTessellationCount(uTessellation, u);
    int32_t vCount = nurbsTessellationCount(vTessellation, v);
    nurbsLimitCounts(uCount, vCount);
    const int64_t count = int64_t(uCount - 1) * (vCount - 1) * 2;
    return count > INT32_MAX ? INT32_MAX : int32_t(count);
}

// A line set through the tessellated curve; an empty one for too few points or an order below 2.
TAbstractGeometryNode* nurbsCurveProxy(const TX3DNode& node, const TVector3SingleList& points, int32_t order,
                                       TDoubleList& knots, const TDoubleList& weights, int32_t tessellation) {
    std::unique_ptr<TLineSetNode> lines(new TLineSetNode(node.name, node.baseUrl));
    if (points.count() == 0) return lines.release();
    if (order < 2) {
        writelnWarning("X3d", "ENURBS order < 2");
        return lines.release();
    }
    if (!enoughPointsForOrder(points.count(), order)) return lines.release();
    nurbsUniformKnotIfNeeded(knots, points.count(), order);
    int32_t count = nurbsTessellationCount(tessellation, points.count());
    nurbsLimitCounts(count);
    const double first = knots.first(), step = (knots.last() - first) / (count - 1);
    std::vector<TVector3Single> curve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        nurbsCurvePoint(points, order, knots, &weights, float(first + i * step), curve[size_t(i)]);
    auto* coord = new TCoordinateNode("", node.baseUrl);
    lines->fdCoord->setValue(coord);
    coord->fdPoint->setItems(std::span<const TVector3Single>(curve));
    lines->fdVertexCount->setItems({count});
    return lines.release();
}
}  // namespace

// ---- control nets -------------------------------------------------------------------------------

TCoordinateNode* TAbstractNurbsControlNetNode::controlCoordinate() const {
    return dynamic_cast<TCoordinateNode*>(controlPointField()->value());
}

TBox3D TAbstractNurbsControlNetNode::localBoundingBox(const TTraverseState&, TAbstractGeometryNode*,
                                                      const TTraverseState*) {
    TCoordinateNode* coord = controlCoordinate();
    return coord ? nurbsBoundingBox(coord->fdPoint->items(), weightField()->items()) : emptyBox3D;
}

TBox3D TAbstractNurbsControlNetNode::boundingBox(const TTraverseState& state, TAbstractGeometryNode*,
                                                 const TTraverseState*) {
    TCoordinateNode* coord = controlCoordinate();
    return coord ? nurbsBoundingBox(coord->fdPoint->items(), weightField()->items(), state.transformation) : emptyBox3D;
}

bool TAbstractNurbsControlNetNode::internalCoord(const TTraverseState&, TMFVec3f*& coord) {
    TCoordinateNode* node = controlCoordinate();
    coord = node ? node->fdPoint.get() : nullptr;
    return true;
}

// ---- NurbsCurve ---------------------------------------------------------------------------------

TNurbsCurveNode::TNurbsCurveNode(const std::string& name, const std::string& baseUrl)
    : TAbstractNurbsControlNetNode(name, baseUrl),
      fdControlPoint(addFieldWith(newControlPointField(this), {xcGeometry})),
      fdTessellation(addFieldWith(new TSFInt32(this, true, "tessellation", 0), {xcGeometry})),
      fdWeight(addFieldWith(new TMFDouble(this, true, "weight", {}), {xcGeometry})),
      fdClosed(addFieldWith(new TSFBool(this, false, "closed", false), {xcGeometry})),
      fdKnot(addFieldWith(new TMFDouble(this, false, "knot", {}), {xcGeometry})),
      fdOrder(addFieldWith(new TSFInt32(this, false, "order", 3), {xcGeometry})) {}

TAbstractGeometryNode* TNurbsCurveNode::createProxy(TTraverseState*&, bool) {
    TCoordinateNode* control = controlCoordinate();
    if (!control) return new TLineSetNode(name, baseUrl);
    TDoubleList knots;
    knots.addArray(std::span<const double>(fdKnot->items().list(), size_t(fdKnot->count())));
    return nurbsCurveProxy(*this, control->fdPoint->items(), fdOrder->value(), knots, fdWeight->items(),
                           fdTessellation->value());
}

void* TNurbsCurveNode::directEnumerateActive(const TEnumerateChildrenFunction& handler) {
    return fdControlPoint->value() ? handler(this, fdControlPoint->value()) : nullptr;
}

// ---- NURBS surfaces ------------------------------------------------------------------------------

TAbstractNurbsSurfaceGeometryNode::TAbstractNurbsSurfaceGeometryNode(const std::string& name,
                                                                     const std::string& baseUrl)
    : TAbstractNurbsControlNetNode(name, baseUrl),
      fdControlPoint(addFieldWith(newControlPointField(this), {xcGeometry})),
      fdTexCoord(addFieldWith(
          new TSFNode(this, true, "texCoord",
                      {nodeClassOf<TAbstractTextureCoordinateNode>(), nodeClassOf<TNurbsTextureCoordinateNode>()}),
          {xcGeometry})),
      fdUTessellation(addFieldWith(new TSFInt32(this, true, "uTessellation", 0), {xcGeometry})),
      fdVTessellation(addFieldWith(new TSFInt32(this, true, "vTessellation", 0), {xcGeometry})),
      fdWeight(addFieldWith(new TMFDouble(this, true, "weight", {}), {xcGeometry})),
      fdSolid(addFieldWith(new TSFBool(this, false, "solid", true), {xcGeometry})),
      fdUClosed(addFieldWith(new TSFBool(this, false, "uClosed", false), {xcGeometry})),
      uFields(this, 'u', 3, {xcGeometry}),
      fdVClosed(addFieldWith(new TSFBool(this, false, "vClosed", false), {xcGeometry})),
      vFields(this, 'v', 3, {xcGeometry}) {}

int32_t TAbstractNurbsSurfaceGeometryNode::trianglesCount(const TTraverseState&, bool, TAbstractGeometryNode*,
                                                          const TTraverseState*) {
    return surfaceTrianglesCount(uFields.dimension->value(), vFields.dimension->value(), fdUTessellation->value(),
                                 fdVTessellation->value());
}

TAbstractGeometryNode* TAbstractNurbsSurfaceGeometryNode::createProxy(TTraverseState*&, bool) {
    TCoordinateNode* control = controlCoordinate();
    if (!control) return nurbsSurfaceProxy(*this, nullptr);
    const TSurfaceInput input = surfaceInput(*this, control->fdPoint->items(), fdWeight->items(), uFields.knot->items(),
                                             vFields.knot->items(), fdUClosed->value(), fdVClosed->value(), true);
    return nurbsSurfaceProxy(*this, &input);
}

void* TAbstractNurbsSurfaceGeometryNode::directEnumerateActive(const TEnumerateChildrenFunction& handler) {
    return enumerateFieldNodes(this, {fdControlPoint, fdTexCoord}, handler);
}

TNurbsTrimmedSurfaceNode::TNurbsTrimmedSurfaceNode(const std::string& name, const std::string& baseUrl)
    : TAbstractNurbsSurfaceGeometryNode(name, baseUrl),
      eventAddTrimmingContour(addEventWith(new TMFNodeEvent(this, "addTrimmingContour", true))),
      eventRemoveTrimmingContour(addEventWith(new TMFNodeEvent(this, "removeTrimmingContour", true))),
      fdTrimmingContour(addFieldWith(newMFNodeOfAnyClass(this, true, "trimmingContour"), {xcGeometry})) {}

TAbstractGeometryNode* TNurbsTrimmedSurfaceNode::createProxy(TTraverseState*& state, bool overTriangulate) {
    TAbstractGeometryNode* proxy = TAbstractNurbsSurfaceGeometryNode::createProxy(state, overTriangulate);
    if (fdTrimmingContour->count() > 0) writelnWarning("X3d", "trimmingContour unsupported");
    return proxy;
}

void* TNurbsTrimmedSurfaceNode::directEnumerateActive(const TEnumerateChildrenFunction& handler) {
    return enumerateListNodes(this, *fdTrimmingContour, handler);
}

// ---- interpolators --------------------------------------------------------------------------------

TAbstractNurbsCurveInterpolatorNode::TAbstractNurbsCurveInterpolatorNode(const std::string& name,
                                                                         const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      eventSet_fraction(addEventWith(new TSFFloatEvent(this, "set_fraction", true))),
      fdControlPoint(addFieldWith(newControlPointField(this))),
      fdKnot(addFieldWith(new TMFDouble(this, true, "knot", {}))),
      fdOrder(addFieldWith(new TSFInt32(this, true, "order", 3))),
      fdWeight(addFieldWith(new TMFDouble(this, true, "weight", {}))) {
    eventSet_fraction->addNotification(eventReceive<&TAbstractNurbsCurveInterpolatorNode::fractionReceive>(this));
}

void TAbstractNurbsCurveInterpolatorNode::fractionReceive(TX3DEvent*, TX3DField* value, const TX3DTime& time) {
    if (!sendNeeded()) return;
    auto* control = dynamic_cast<TCoordinateNode*>(fdControlPoint->value());
    if (!control || control->fdPoint->count() == 0) return;
    const TVector3SingleList& points = control->fdPoint->items();
    const int32_t order = fdOrder->value();
    if (order < 2) {
        writelnWarning("X3d", "ENurbs: order < 2");
        return;
    }
    if (!enoughPointsForOrder(points.count(), order)) return;
    TDoubleList knots;
    knots.addArray(std::span<const double>(fdKnot->items().list(), size_t(fdKnot->count())));
    nurbsUniformKnotIfNeeded(knots, points.count(), order);
    TVector3Single point, tangent;
    nurbsCurvePoint(points, order, knots, &fdWeight->items(), static_cast<TSFFloat*>(value)->value(), point, &tangent);
    sendCurvePoint(point, tangent, time);
}

void* TAbstractNurbsCurveInterpolatorNode::directEnumerateActive(const TEnumerateChildrenFunction& handler) {
    return fdControlPoint->value() ? handler(this, fdControlPoint->value()) : nullptr;
}

TNurbsPositionInterpolatorNode::TNurbsPositionInterpolatorNode(const std::string& name, const std::string& baseUrl)
    : TAbstractNurbsCurveInterpolatorNode(name, baseUrl),
      eventValue_changed(addEventWith(new TSFVec3fEvent(this, "value_changed", false))) {}

bool TNurbsPositionInterpolatorNode::sendNeeded() const { return eventValue_changed->sendNeeded(); }

void TNurbsPositionInterpolatorNode::sendCurvePoint(const TVector3Single& point, const TVector3Single&,
                                                    const TX3DTime& time) {
    eventValue_changed->send(point, time);
}

TNurbsOrientationInterpolatorNode::TNurbsOrientationInterpolatorNode(const std::string& name,
                                                                     const std::string& baseUrl)
    : TAbstractNurbsCurveInterpolatorNode(name, baseUrl),
      eventValue_changed(addEventWith(new TSFRotationEvent(this, "value_changed", false))) {}

bool TNurbsOrientationInterpolatorNode::sendNeeded() const { return eventValue_changed->sendNeeded(); }

void TNurbsOrientationInterpolatorNode::sendCurvePoint(const TVector3Single&, const TVector3Single& tangent,
                                                       const TX3DTime& time) {
    TVector3Single axis{{0, 0, 1}};
    float angle = 0;
    if (!vector3IsPerfectlyZero(tangent)) orientationFromDirectionUp(tangent, anyOrthogonalVector(tangent), axis, angle);
    eventValue_changed->send(vector4(axis[0], axis[1], axis[2], angle), time);
}

TNurbsSurfaceInterpolatorNode::TNurbsSurfaceInterpolatorNode(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      eventSet_fraction(addEventWith(new TSFVec2fEvent(this, "set_fraction", true))),
      fdControlPoint(addFieldWith(newControlPointField(this))),
      fdWeight(addFieldWith(new TMFDouble(this, true, "weight", {}))),
      eventPosition_changed(addEventWith(new TSFVec3fEvent(this, "position_changed", false))),
      eventNormal_changed(addEventWith(new TSFVec3fEvent(this, "normal_changed", false))),
      uFields(this, 'u', 3),
      vFields(this, 'v', 3) {
    eventSet_fraction->addNotification(eventReceive<&TNurbsSurfaceInterpolatorNode::fractionReceive>(this));
}

void TNurbsSurfaceInterpolatorNode::fractionReceive(TX3DEvent*, TX3DField* value, const TX3DTime& time) {
    if (!eventPosition_changed->sendNeeded() && !eventNormal_changed->sendNeeded()) return;
    auto* control = dynamic_cast<TCoordinateNode*>(fdControlPoint->value());
    if (!control || control->fdPoint->count() == 0) return;
    const TVector3SingleList& p = control->fdPoint->items();
    const int32_t u = uFields.dimension->value(), v = vFields.dimension->value();
    const int32_t uOrder = uFields.order->value(), vOrder = vFields.order->value();
    if (int64_t(u) * v != p.count()) {
        writelnWarningFormat("X3d", "ENurbs: (%d <> (%d * %d = %d))", {p.count(), u, v, int64_t(u) * v});
        return;
    }
    if (u < 0 || v < 0) {
        writelnWarning("X3d", "ENurbs: dim < 0");
        return;
    }
    if (uOrder < 2 || vOrder < 2) {
        writelnWarning("X3d", "ENurbs: order < 2");
        return;
    }
    if (!enoughPointsForOrder(u, uOrder) || !enoughPointsForOrder(v, vOrder)) return;
    TDoubleList uKnots, vKnots;
    uKnots.addArray(std::span<const double>(uFields.knot->items().list(), size_t(uFields.knot->count())));
    vKnots.addArray(std::span<const double>(vFields.knot->items().list(), size_t(vFields.knot->count())));
    nurbsUniformKnotIfNeeded(uKnots, u, uOrder);
    nurbsUniformKnotIfNeeded(vKnots, v, vOrder);
    const TVector2Single fraction = static_cast<TSFVec2f*>(value)->value();
    TVector3Single point, normal;
    nurbsSurfacePoint(p, u, v, uOrder, vOrder, uKnots, vKnots, &fdWeight->items(), fraction[0], fraction[1], point,
                      &normal);
    eventPosition_changed->send(point, time);
    eventNormal_changed->send(normal, time);
}

void* TNurbsSurfaceInterpolatorNode::directEnumerateActive(const TEnumerateChildrenFunction& handler) {
    return fdControlPoint->value() ? handler(this, fdControlPoint->value()) : nullptr;
}

// ---- declarations ---------------------------------------------------------------------------------

TAbstractNurbsControlCurveNode::TAbstractNurbsControlCurveNode(const std::string& name, const std::string& baseUrl)
    : TAbstractNode(name, baseUrl), fdControlPoint(addFieldWith(new TMFVec2d(this, true, "controlPoint", {}))) {
    defaultContainerField = "children";
}

TContourPolyline2DNode::TContourPolyline2DNode(const std::string& name, const std::string& baseUrl)
    : TAbstractNurbsControlCurveNode(name, baseUrl) {
    defaultContainerField = "geometry";
}

TNurbsCurve2DNode::TNurbsCurve2DNode(const std::string& name, const std::string& baseUrl)
    : TAbstractNurbsControlCurveNode(name, baseUrl),
      fdTessellation(addFieldWith(new TSFInt32(this, true, "tessellation", 0))),
      fdWeight(addFieldWith(new TMFDouble(this, true, "weight", {}))),
      fdClosed(addFieldWith(new TSFBool(this, false, "closed", false))),
      fdKnot(addFieldWith(new TMFDouble(this, false, "knot", {}))),
      fdOrder(addFieldWith(new TSFInt32(this, false, "order", 3))) {}

TContour2DNode::TContour2DNode(const std::string& name, const std::string& baseUrl)
    : TAbstractNode(name, baseUrl),
      eventAddChildren(addEventWith(new TMFNodeEvent(this, "addChildren", true))),
      eventRemoveChildren(addEventWith(new TMFNodeEvent(this, "removeChildren", true))),
      fdChildren(addFieldWith(new TMFNode(this, true, "children",
                                          {nodeClassOf<TNurbsCurve2DNode>(), nodeClassOf<TContourPolyline2DNode>()}),
                              {xcEverything})) {
    defaultContainerField = "trimmingContour";
}

void* TContour2DNode::directEnumerateActive(const TEnumerateChildrenFunction& handler) {
    return enumerateListNodes(this, *fdChildren, handler);
}

TAbstractUndrawnNurbsSurfaceNode::TAbstractUndrawnNurbsSurfaceNode(const std::string& name, const std::string& baseUrl,
                                                                   const char* firstCurve,
                                                                   bool firstCurveIsControlCurve)
    : TUndrawnGeometry(name, baseUrl),
      fdFirstCurve(addFieldWith(new TSFNode(this, true, firstCurve, {nodeClassOf<TAbstractNurbsControlCurveNode>()}),
                                {xcGeometry})),
      fdTrajectoryCurve(
          addFieldWith(new TSFNode(this, true, "trajectoryCurve",
                                   {firstCurveIsControlCurve ? nodeClassOf<TAbstractNurbsControlCurveNode>()
                                                             : nodeClassOf<TNurbsCurveNode>()}),
                       {xcGeometry})),
      fdCcw(addFieldWith(new TSFBool(this, false, "ccw", true), {xcGeometry})),
      fdSolid(addFieldWith(new TSFBool(this, false, "solid", true), {xcGeometry})) {}

void* TAbstractUndrawnNurbsSurfaceNode::directEnumerateActive(const TEnumerateChildrenFunction& handler) {
    return enumerateFieldNodes(this, {fdFirstCurve, fdTrajectoryCurve}, handler);
}

TCoordinateDoubleNode::TCoordinateDoubleNode(const std::string& name, const std::string& baseUrl)
    : TAbstractCoordinateNode(name, baseUrl),
      fdPoint(addFieldWith(new TMFVec3d(this, true, "point", {}), {xcCoordinates})) {}

TNurbsTextureCoordinateNode::TNurbsTextureCoordinateNode(const std::string& name, const std::string& baseUrl)
    : TAbstractNode(name, baseUrl),
      fdControlPoint(addFieldWith(new TMFVec2f(this, true, "controlPoint", {}))),
      fdWeight(addFieldWith(new TMFFloat(this, true, "weight", {}))),
      uFields(this, 'u', 3),
      vFields(this, 'v', 3) {
    defaultContainerField = "texCoord";
}

TNurbsSetNode::TNurbsSetNode(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      eventAddGeometry(addEventWith(new TMFNodeEvent(this, "addGeometry", true))),
      eventRemoveGeometry(addEventWith(new TMFNodeEvent(this, "removeGeometry", true))),
      fdGeometry(addFieldWith(new TMFNode(this, true, "geometry", {nodeClassOf<TAbstractParametricGeometryNode>()}))),
      fdTessellationScale(addFieldWith(new TSFFloat(this, true, "tessellationScale", 1))),
      fdBboxCenter(addFieldWith(new TSFVec3f(this, false, "bboxCenter", vector3(0, 0, 0)))),
      fdBboxSize(addFieldWith(new TSFVec3f(this, false, "bboxSize", vector3(-1, -1, -1)))) {}

// ---- the VRML 97 NURBS extension -----------------------------------------------------------------

namespace {

void nurbsDoubles(const TSingleList& values, TDoubleList& result) {
    const std::vector<double> d(values.list(), values.list() + values.count());
    result.addArray(std::span<const double>(d));
}

TMFNode* newVrml97MFNode(TX3DNode* node, const char* name, std::initializer_list<TX3DNodeClass> classes) {
    return new TMFNode(node, true, name, classes);
}

}  // namespace

TNurbsCurveNode_2::TNurbsCurveNode_2(const std::string& name, const std::string& baseUrl)
    : TAbstractGeometryNode(name, baseUrl),
      fdControlPoint(addFieldWith(new TMFVec3f(this, true, "controlPoint", {}), {xcGeometry})),
      fdWeight(addFieldWith(new TMFFloat(this, true, "weight", {}), {xcGeometry})),
      fdTessellation(addFieldWith(new TSFInt32(this, true, "tessellation", 0), {xcGeometry})),
      fdKnot(addFieldWith(new TMFFloat(this, false, "knot", {}), {xcGeometry})),
      fdOrder(addFieldWith(new TSFInt32(this, false, "order", 3), {xcGeometry})) {}

TBox3D TNurbsCurveNode_2::localBoundingBox(const TTraverseState&, TAbstractGeometryNode*, const TTraverseState*) {
    return nurbsBoundingBox(fdControlPoint->items(), fdWeight->items());
}

TBox3D TNurbsCurveNode_2::boundingBox(const TTraverseState& state, TAbstractGeometryNode*, const TTraverseState*) {
    return nurbsBoundingBox(fdControlPoint->items(), fdWeight->items(), state.transformation);
}

TAbstractGeometryNode* TNurbsCurveNode_2::createProxy(TTraverseState*&, bool) {
    TDoubleList knots, weights;
    nurbsDoubles(fdKnot->items(), knots);
    nurbsDoubles(fdWeight->items(), weights);
    return nurbsCurveProxy(*this, fdControlPoint->items(), fdOrder->value(), knots, weights, fdTessellation->value());
}

TNurbsSurfaceNode::TNurbsSurfaceNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGeometryNode(name, baseUrl),
      fdControlPoint(addFieldWith(new TMFVec3f(this, true, "controlPoint", {}), {xcGeometry})),
      fdTexCoord(addFieldWith(new TSFNode(this, true, "texCoord",
                                          {nodeClassOf<TTextureCoordinateNode>(), nodeClassOf<TNurbsTextureSurfaceNode>()}),
                              {xcGeometry})),
      fdUTessellation(addFieldWith(new TSFInt32(this, true, "uTessellation", 0), {xcGeometry})),
      fdVTessellation(addFieldWith(new TSFInt32(this, true, "vTessellation", 0), {xcGeometry})),
      fdWeight(addFieldWith(new TMFFloat(this, true, "weight", {}), {xcGeometry})),
      fdCcw(addFieldWith(new TSFBool(this, false, "ccw", true), {xcGeometry})),
      fdSolid(addFieldWith(new TSFBool(this, false, "solid", true), {xcGeometry})),
      uFields(this, 'u', 3, {xcGeometry}),
      vFields(this, 'v', 3, {xcGeometry}) {}

TBox3D TNurbsSurfaceNode::localBoundingBox(const TTraverseState&, TAbstractGeometryNode*, const TTraverseState*) {
    return nurbsBoundingBox(fdControlPoint->items(), fdWeight->items());
}

TBox3D TNurbsSurfaceNode::boundingBox(const TTraverseState& state, TAbstractGeometryNode*, const TTraverseState*) {
    return nurbsBoundingBox(fdControlPoint->items(), fdWeight->items(), state.transformation);
}

int32_t TNurbsSurfaceNode::trianglesCount(const TTraverseState&, bool, TAbstractGeometryNode*, const TTraverseState*) {
    return surfaceTrianglesCount(uFields.dimension->value(), vFields.dimension->value(), fdUTessellation->value(),
                                 fdVTessellation->value());
}

TAbstractGeometryNode* TNurbsSurfaceNode::createProxy(TTraverseState*&, bool) {
    TDoubleList weights, uKnots, vKnots;
    nurbsDoubles(fdWeight->items(), weights);
    nurbsDoubles(uFields.knot->items(), uKnots);
    nurbsDoubles(vFields.knot->items(), vKnots);
    const TSurfaceInput input = surfaceInput(*this, fdControlPoint->items(), weights, uKnots, vKnots, true, true,
                                             fdCcw->value());
    return nurbsSurfaceProxy(*this, &input);
}

TNurbsTextureSurfaceNode::TNurbsTextureSurfaceNode(const std::string& name, const std::string& baseUrl)
    : TX3DNode(name, baseUrl),
      fdControlPoint(addedTo(this, new TMFVec2f(this, true, "controlPoint", {}))),
      fdWeight(addedTo(this, new TMFFloat(this, true, "weight", {}))),
      uFields(this, 'u', 3),
      vFields(this, 'v', 3) {}

TTrimmedSurfaceNode::TTrimmedSurfaceNode(const std::string& name, const std::string& baseUrl)
    : TAbstractUndrawnGeometryNode_2(name, baseUrl),
      eventAddTrimmingContour(addEventWith(new TMFNodeEvent(this, "addTrimmingContour", true))),
      eventRemoveTrimmingContour(addEventWith(new TMFNodeEvent(this, "removeTrimmingContour", true))),
      fdTrimmingContour(
          addFieldWith(newVrml97MFNode(this, "trimmingContour", {nodeClassOf<TContour2DNode_2>()}), {xcGeometry})),
      fdSurface(addFieldWith(new TSFNode(this, true, "surface", {nodeClassOf<TNurbsSurfaceNode>()}), {xcGeometry})) {}

TContour2DNode_2::TContour2DNode_2(const std::string& name, const std::string& baseUrl)
    : TAbstractUndrawnGeometryNode_2(name, baseUrl),
      eventAddChildren(addEventWith(new TMFNodeEvent(this, "addChildren", true))),
      eventRemoveChildren(addEventWith(new TMFNodeEvent(this, "removeChildren", true))),
      fdChildren(addFieldWith(newVrml97MFNode(this, "children",
                                              {nodeClassOf<TNurbsCurve2DNode>(), nodeClassOf<TContourPolyline2DNode>(),
                                               nodeClassOf<TPolyline2DNode>(), nodeClassOf<TContour2DNode_2>()}),
                              {xcGeometry})) {
    defaultContainerField = "trimmingContour";
}

void* TContour2DNode_2::directEnumerateActive(const TEnumerateChildrenFunction& handler) {
    return enumerateListNodes(this, *fdChildren, handler);
}

TNurbsGroupNode::TNurbsGroupNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGroupingNode(name, baseUrl),
      fdTessellationScale(addFieldWith(new TSFFloat(this, true, "tessellationScale", 1))) {}

TNurbsPositionInterpolatorNode_2::TNurbsPositionInterpolatorNode_2(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      eventSet_fraction(addEventWith(new TSFFloatEvent(this, "set_fraction", true))),
      fdDimension(addFieldWith(new TSFInt32(this, true, "dimension", 0))),
      fdKeyValue(addFieldWith(new TMFVec3f(this, true, "keyValue", {}))),
      fdKeyWeight(addFieldWith(new TMFFloat(this, true, "keyWeight", {}))),
      fdKnot(addFieldWith(new TMFFloat(this, true, "knot", {}))),
      fdOrder(addFieldWith(new TSFInt32(this, true, "order", 4))),
      eventValue_changed(addEventWith(new TSFVec3fEvent(this, "value_changed", false))) {
    eventSet_fraction->addNotification(eventReceive<&TNurbsPositionInterpolatorNode_2::fractionReceive>(this));
}

void TNurbsPositionInterpolatorNode_2::fractionReceive(TX3DEvent*, TX3DField* value, const TX3DTime& time) {
    if (!eventValue_changed->sendNeeded() || fdKeyValue->count() == 0) return;
    const TVector3SingleList& points = fdKeyValue->items();
    const int32_t order = fdOrder->value();
    if (order <= 1) {
        writelnWarning("X3d", "ENurbs: order < 2");
        return;
    }
    if (!enoughPointsForOrder(points.count(), order)) return;
    TDoubleList knots, weights;
    nurbsDoubles(fdKnot->items(), knots);
    nurbsUniformKnotIfNeeded(knots, points.count(), order);
    nurbsDoubles(fdKeyWeight->items(), weights);
    TVector3Single point;
    nurbsCurvePoint(points, order, knots, &weights, static_cast<TSFFloat*>(value)->value(), point);
    eventValue_changed->send(point, time);
}

TCoordinateDeformerNode::TCoordinateDeformerNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGroupingBaseNode(name, baseUrl),
      eventAddChildren(addEventWith(new TMFNodeEvent(this, "addChildren", true))),
      eventRemoveChildren(addEventWith(new TMFNodeEvent(this, "removeChildren", true))),
      fdChildren(addFieldWith(new TMFNode(this, true, "children", interfaceIdOf<IX3DChildNode>()))),
      fdControlPoint(addFieldWith(new TMFVec3f(this, true, "controlPoint", {}))),
      fdInputCoord(addFieldWith(newVrml97MFNode(this, "inputCoord", {nodeClassOf<TCoordinateNode>()}))),
      fdInputTransform(addFieldWith(newVrml97MFNode(this, "inputTransform", {nodeClassOf<TTransformNode>()}))),
      fdOutputCoord(addFieldWith(newVrml97MFNode(this, "outputCoord", {nodeClassOf<TCoordinateNode>()}))),
      fdWeight(addFieldWith(new TMFFloat(this, true, "weight", {}))),
      fdBboxCenter(addFieldWith(new TSFVec3f(this, false, "bboxCenter", vector3(0, 0, 0)))),
      fdBboxSize(addFieldWith(new TSFVec3f(this, false, "bboxSize", vector3(-1, -1, -1)))),
      uFields(this, 'u', 2),
      vFields(this, 'v', 2),
      wFields(this, 'w', 2) {}

void registerNurbsNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TCoordinateDoubleNode>(), nodeClassOf<TNurbsTextureCoordinateNode>(),
                             nodeClassOf<TNurbsSetNode>()});
    manager.registerClasses({nodeClassOf<TContourPolyline2DNode>(), nodeClassOf<TNurbsCurve2DNode>(),
                             nodeClassOf<TContour2DNode>(), nodeClassOf<TNurbsSweptSurfaceNode>(),
                             nodeClassOf<TNurbsSwungSurfaceNode>()});
    manager.registerClasses({nodeClassOf<TNurbsCurveNode>(), nodeClassOf<TNurbsPatchSurfaceNode>(),
                             nodeClassOf<TNurbsTrimmedSurfaceNode>(), nodeClassOf<TNurbsPositionInterpolatorNode>(),
                             nodeClassOf<TNurbsOrientationInterpolatorNode>(),
                             nodeClassOf<TNurbsSurfaceInterpolatorNode>()});
}

void registerVrml97NurbsNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TCoordinateDeformerNode>(), nodeClassOf<TNurbsCurveNode_2>(),
                             nodeClassOf<TNurbsGroupNode>(), nodeClassOf<TNurbsPositionInterpolatorNode_2>(),
                             nodeClassOf<TNurbsSurfaceNode>(), nodeClassOf<TNurbsTextureSurfaceNode>(),
                             nodeClassOf<TTrimmedSurfaceNode>(), nodeClassOf<TContour2DNode_2>()});
}

}  // namespace vorx
