#include "vorx/api/vorxMathNodes.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <span>

#include "vorx/api/vorxPlaneLineSet.h"
#include "vorx/api/vorxSurfaceLook.h"
#include "vorx/base/qorFormat.h"
#include "vorx/base/qorLog.h"
#include "vorx/geometry/x3dGeometryFields.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/geometry/x3dNodesExtrusion.h"
#include "vorx/x3d/x3dNodesManager.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"

namespace vorx {

// ---- the common base -------------------------------------------------------------------------

tabstractMathGeomNode::~tabstractMathGeomNode() = default;

void tabstractMathGeomNode::setRef(std::unique_ptr<tvorxGeomRef> ref) {
    ref_ = std::move(ref);
    if (ref_) ref_->node = this;
}

TBox3DDouble tabstractMathGeomNode::dataBox() const { return TBox3DDouble{}; }

TBoxTransform tabstractMathGeomNode::boxTransform() const {
    if (const tbboxNode* box = findModelBox(this, boxIndex)) return TBoxTransform(box->bbox.dataBox);
    return TBoxTransform(dataBox());
}

std::vector<TVector3Single> tabstractMathGeomNode::convertPoints(std::unique_ptr<TVector3DoubleList>& points) const {
    std::vector<TVector3Single> result;
    if (points) {
        const TBoxTransform transform = boxTransform();
        result.reserve(size_t(points->count()));
        for (int32_t i = 0; i < points->count(); ++i) result.push_back(transform.toModel(points->list()[i]));
    }
    points.reset();
    return result;
}

namespace {

// The records are packed: their doubles may sit at any address, so they are copied out bytewise.
TBox3DDouble mathBoxOf(const void* packedBox) {
    double bbox[6];
    std::memcpy(bbox, packedBox, sizeof bbox);
    TBox3DDouble box;
    for (int i = 0; i < 3; ++i) {
        box[0][i] = bbox[i];
        box[1][i] = bbox[3 + i];
    }
    return box;
}

}  // namespace

// ---- the surface -----------------------------------------------------------------------------

TBox3DDouble TmathSurfaceNode::dataBox() const {
    const tuvSurfRef* ref = surfRef();
    return ref ? mathBoxOf(ref->rec.bbox) : tabstractMathGeomNode::dataBox();
}

TAbstractGeometryNode* TmathSurfaceNode::createProxy(TTraverseState*&, bool) {
    auto* result = new TIndexedTriangleSetNode(name, baseUrl);
    auto* coord = new TCoordinateNode("", baseUrl);
    result->fdCoord->setValue(coord);
    tuvSurfRef* ref = surfRef();

    if (ref != convertedFrom_) {
        modelPoints_.clear();
        if (ref) {
            modelPoints_ = convertPoints(ref->points);
            ref->rec.points = nullptr;
        }
        convertedFrom_ = ref;
    }
    coord->fdPoint->setItems(std::span<const TVector3Single>(modelPoints_));
    const int32_t pointCount = int32_t(modelPoints_.size());

    std::vector<int32_t> index;
    if (ref && ref->indices) {
        const int32_t count = ref->indices->count();
        const int32_t* items = ref->indices->list();
        index.reserve(size_t(count));
        int32_t leftOut = count % 3 ? 1 : 0;
        for (int32_t t = 0; t + 2 < count; t += 3) {
            bool inside = true;
            for (int k = 0; k < 3; ++k) inside = inside && items[t + k] >= 0 && items[t + k] < pointCount;
            if (!inside) {
                ++leftOut;
                continue;
            }
            index.insert(index.end(), items + t, items + t + 3);
        }
        if (leftOut > 0)
            writelnWarning("X3d", format("MathSurf: %d triangles with indices outside the %d points left out",
                                         {int64_t(leftOut), int64_t(pointCount)}));
    }
    result->fdIndex->setItems(std::span<const int32_t>(index));

    if (ref && ref->texCoords) {
        auto* texCoord = new TTextureCoordinateNode("", baseUrl);
        std::vector<TVector2Single> uv;
        uv.reserve(size_t(ref->texCoords->count()));
        for (int32_t i = 0; i < ref->texCoords->count(); ++i)
            uv.push_back({ref->texCoords->list()[i].u, ref->texCoords->list()[i].v});
        texCoord->fdPoint->setItems(std::span<const TVector2Single>(uv));
        result->fdTexCoord->setValue(texCoord);
    }
    result->fdNormalPerVertex->setValue(true);
    if (ref && ref->normals) {
        auto* normal = new TNormalNode("", baseUrl);
        normal->fdVector->setItems(
            std::span<const TVector3Single>(ref->normals->list(), size_t(ref->normals->count())));
        result->fdNormal->setValue(normal);
    }
    result->fdSolid->setValue(false);
    result->fdCcw->setValue(true);
    return result;
}

// ---- the curve -------------------------------------------------------------------------------

TmathCurveNode::TmathCurveNode(const std::string& name, const std::string& baseUrl)
    : TPointLineFields(name, baseUrl),
      fdVertexCount(addFieldWith(new TMFInt32(this, true, "vertexCount", {}), {xcGeometry})) {}

TBox3DDouble TmathCurveNode::dataBox() const {
    const tdim3CurveRef* ref = curveRef();
    return ref ? mathBoxOf(ref->rec.bbox) : tabstractMathGeomNode::dataBox();
}

TAbstractGeometryNode* TmathCurveNode::createProxy(TTraverseState*&, bool) {
    auto* result = new TIndexedFaceSetNode(name, baseUrl);
    result->fdSolid->setValue(solid());
    tdim3CurveRef* ref = curveRef();

    if (fdVertexCount->count() == 0 && ref && ref->counts)
        fdVertexCount->setItems(std::span<const int32_t>(ref->counts->list(), size_t(ref->counts->count())));
    if (fdVertexCount->count() == 0) return result;

    auto* coord = dynamic_cast<TCoordinateNode*>(fdCoord->value());
    if (!coord) {
        coord = new TCoordinateNode("", baseUrl);
        fdCoord->setValue(coord);
        if (ref) {
            const std::vector<TVector3Single> points = convertPoints(ref->points);
            ref->rec.points = nullptr;
            coord->fdPoint->setItems(std::span<const TVector3Single>(points));
        }
    }
    const int32_t pointCount = coord->fdPoint->count();
    const TVector3Single* points = coord->fdPoint->items().list();

    auto* resultCoord = new TCoordinateNode("", baseUrl);
    result->fdCoord->setValue(resultCoord);

    std::unique_ptr<TExtrusionNode> extrusion(new TExtrusionNode("", baseUrl));
    extrusion->fdSolid->setValue(result->fdSolid->value());
    extrusion->minimizeFrameRotation = true;
    const float r = (ref ? ref->rec.lineWidth : 0) / 2;
    std::vector<TVector2Single> circle;
    for (int k = 0; k < 8; ++k) {
        const double angle = k * std::numbers::pi / 4;
        circle.push_back({float(r * std::sin(angle)), float(r * std::cos(angle))});
    }
    circle.push_back(circle.front());
    extrusion->fdCrossSection->setItems(std::span<const TVector2Single>(circle));

    std::vector<TVector3Single> tubePoints;
    std::vector<int32_t> tubeIndex;
    int32_t start = 0;
    for (int32_t i = 0; i < fdVertexCount->count(); ++i) {
        const int32_t n = fdVertexCount->items().list()[i];
        if (n < 0 || n > pointCount - start) {
            writelnWarning("X3d", format("MathCurve: polyline %d passes the end of the %d points; it and the rest "
                                         "are left out",
                                         {int64_t(i), int64_t(pointCount)}));
            break;
        }
        const int32_t first = start;
        start += n;
        if (n < 2) continue;  // no tube without a direction
        extrusion->fdSpine->setItems(std::span<const TVector3Single>(points + first, size_t(n)));
        TTraverseState* state = nullptr;
        std::unique_ptr<TAbstractGeometryNode> tube(extrusion->createProxy(state, false));
        auto* faces = dynamic_cast<TIndexedFaceSetNode*>(tube.get());
        auto* tubeCoord = faces ? dynamic_cast<TCoordinateNode*>(faces->fdCoord->value()) : nullptr;
        if (!tubeCoord) continue;
        const int32_t offset = int32_t(tubePoints.size());
        for (int32_t k = 0; k < faces->fdCoordIndex->count(); ++k) {
            const int32_t v = faces->fdCoordIndex->items().list()[k];
            tubeIndex.push_back(v < 0 ? v : v + offset);
        }
        const TVector3SingleList& added = tubeCoord->fdPoint->items();
        tubePoints.insert(tubePoints.end(), added.list(), added.list() + added.count());
    }
    resultCoord->fdPoint->setItems(std::span<const TVector3Single>(tubePoints));
    result->fdCoordIndex->setItems(std::span<const int32_t>(tubeIndex));
    return result;
}

// ---- finding a node by its reference ---------------------------------------------------------

tabstractMathGeomNode* TgetMathNodeHelper::search(TX3DNode* root) const {
    if (!root) return nullptr;
    return static_cast<tabstractMathGeomNode*>(root->searchNodes(
        [this](TX3DNode* node) -> TX3DNode* {
            auto* math = dynamic_cast<tabstractMathGeomNode*>(node);
            return math && math->ref() && math->ref()->id() == id ? math : nullptr;
        },
        false));
}

// ---- shapes of scene type 7 -----------------------------------------------------------------

TShapeNode* createMathShape(std::unique_ptr<tvorxGeomRef> ref, bool hideCurveInside) {
    auto* shape = new TShapeNode("", "");
    if (auto* surf = dynamic_cast<tuvSurfRef*>(ref.get())) {
        TSurfaceLook look;
        static_assert(sizeof(TSurfaceLook) == sizeof(TSurfRec) - offsetof(TSurfRec, frontColor));
        std::memcpy(&look, &surf->rec.frontColor, sizeof look);
        auto* node = new TmathSurfaceNode("", "");
        node->setRef(std::move(ref));
        shape->fdGeometry->setValue(node);
        applyLook(shape, look);
    } else if (auto* curve = dynamic_cast<tdim3CurveRef*>(ref.get())) {
        const TVector3Single colour{curve->rec.color[0], curve->rec.color[1], curve->rec.color[2]};
        auto* node = new TmathCurveNode("", "");
        node->setRef(std::move(ref));
        node->setSolid(hideCurveInside);
        shape->fdGeometry->setValue(node);
        setDiffuseColor(shape, colour);
    }
    return shape;
}

// ---- registration ------------------------------------------------------------------------------

static void registerPlotNodeClasses(TNodesManager& manager) {
    // The model box node is written as the Group it is; it is no node type of its own.
    manager.registerClasses(
        {nodeClassOf<TmathCurveNode>(), nodeClassOf<TmathSurfaceNode>(), nodeClassOf<TplaneLineSetNode>()});
}

void installPlotNodes() { addNodeClassesRegistration(&registerPlotNodeClasses); }

}  // namespace vorx
