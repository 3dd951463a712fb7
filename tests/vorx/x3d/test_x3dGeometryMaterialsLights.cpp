// What geometries, materials, line properties and lights compute: coordinate ranges, boxes,
// counts and texture axes of the geometry base; material information; line kinds; light
// projections, attenuation and light instances.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesLighting.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "x3dSceneRecorder.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class X3DGeometryBase : public X3DNodesTest {};
class X3DMaterials : public X3DNodesTest {};
class X3DLights : public X3DNodesTest {};

// An indexed geometry over a Coordinate node.
class TTestIndexedSetNode : public TAbstractGeometryNode {
    X3D_NODE_CLASS(TTestIndexedSetNode)
public:
    X3D_NODE_TYPE("TestIndexedSet", false)
    TTestIndexedSetNode(const std::string& name, const std::string& baseUrl)
        : TAbstractGeometryNode(name, baseUrl),
          fdCoord(addFieldWith(new TSFNode(this, true, "coord", {nodeClassOf<TAbstractCoordinateNode>()}))),
          fdCoordIndex(addFieldWith(new TMFInt32(this, false, "coordIndex", {}))) {}
    TSFNode* const fdCoord;
    TMFInt32* const fdCoordIndex;

    bool internalCoord(const TTraverseState&, TMFVec3f*& coord) override {
        auto* c = dynamic_cast<TCoordinateNode*>(fdCoord->value());
        coord = c ? c->fdPoint.get() : nullptr;
        return true;
    }
    TMFLong* coordIndexField() const override { return fdCoordIndex; }
};

// Coordinates split by a list of counts, as line sets do.
class TTestLineSetNode : public TTestIndexedSetNode {
    X3D_NODE_CLASS(TTestLineSetNode)
public:
    X3D_NODE_TYPE("TestLineSet", false)
    using TTestIndexedSetNode::TTestIndexedSetNode;
    TMFLong* coordIndexField() const override { return nullptr; }
    bool coordRangesCounts(const TTraverseState&, const TLongIntList*& counts, std::string& rangeKind,
                           int32_t& minCount, std::string& countName) override {
        counts = &fdCoordIndex->items();
        rangeKind = "lines";
        minCount = 2;
        countName = "Vertex count";
        return true;
    }
};

// A geometry without coordinates that knows its own box, like the primitives.
class TTestCubeNode : public TAbstractGeometryNode {
    X3D_NODE_CLASS(TTestCubeNode)
public:
    X3D_NODE_TYPE("TestCube", false)
    using TAbstractGeometryNode::TAbstractGeometryNode;
    TBox3D localBoundingBox(const TTraverseState&, TAbstractGeometryNode*, const TTraverseState*) override {
        return box3D(vector3(-1, -1, -1), vector3(1, 1, 1));
    }
};

TCoordinateNode* coordinates(std::initializer_list<TVector3Single> points) {
    auto* c = new TCoordinateNode("", "");
    c->fdPoint->setItems(points);
    return c;
}

using Range = std::tuple<int32_t, int32_t, int32_t>;

std::vector<Range> ranges(TAbstractGeometryNode& geometry) {
    std::vector<Range> result;
    TTraverseState state;
    geometry.makeCoordRanges(state, [&](int32_t n, int32_t b, int32_t e) { result.emplace_back(n, b, e); });
    return result;
}

bool boxEquals(const TBox3D& a, const TBox3D& b) {
    return vector3EqualsEps(a[0], b[0], 1e-5f) && vector3EqualsEps(a[1], b[1], 1e-5f);
}

}  // namespace

TEST_F(X3DGeometryBase, AnIndexSplitsAtEveryNegativeValue) {
    std::unique_ptr<TTestIndexedSetNode> set(new TTestIndexedSetNode("", ""));
    set->fdCoord->setValue(coordinates({{}, {}, {}, {}, {}}));
    set->fdCoordIndex->setItems({0, 1, 2, -1, -1, 3, 4});
    EXPECT_EQ(ranges(*set), (std::vector<Range>{{0, 0, 3}, {1, 4, 4}, {2, 5, 7}}));
    set->fdCoordIndex->setItems({0, 1, -1, 2});
    EXPECT_EQ(ranges(*set), (std::vector<Range>{{0, 0, 2}, {1, 3, 4}}));
    set->fdCoordIndex->setItems({});
    EXPECT_TRUE(ranges(*set).empty());
    // Without a Coordinate node there is nothing to split.
    set->fdCoord->setValue(nullptr);
    set->fdCoordIndex->setItems({0, 1});
    EXPECT_TRUE(ranges(*set).empty());
}

TEST_F(X3DGeometryBase, CountsThatAreTooSmallOrOverrunTheCoordinatesWarn) {
    std::unique_ptr<TTestLineSetNode> lines(new TTestLineSetNode("", ""));
    lines->fdCoord->setValue(coordinates({{}, {}, {}, {}, {}}));
    lines->fdCoordIndex->setItems({2, 1, 3});
    Warnings warnings;
    EXPECT_EQ(ranges(*lines), (std::vector<Range>{{0, 0, 2}}));
    EXPECT_EQ(warnings.list, (std::vector<std::string>{"X3d|Vertex count is less than 2 in TestLineSet",
                                                       "X3d|Split lines too large in TestLineSet"}));
    // A negative count (from a file) takes no coordinates: no range starts before the first.
    warnings.clear();
    lines->fdCoordIndex->setItems({-5, 3});
    EXPECT_EQ(ranges(*lines), (std::vector<Range>{{1, 0, 3}}));
    EXPECT_EQ(warnings.list, std::vector<std::string>{"X3d|Vertex count is less than 2 in TestLineSet"});
}

TEST_F(X3DGeometryBase, BoxesAndCountsOfCoordinateBasedGeometries) {
    std::unique_ptr<TTestIndexedSetNode> set(new TTestIndexedSetNode("S", ""));
    TTraverseState state;
    state.transformation = translationMatrix(vector3(10, 0, 0));
    // No Coordinate node: an empty box and no vertices.
    EXPECT_TRUE(set->boundingBox(state, nullptr, nullptr).isEmpty());
    EXPECT_EQ(set->verticesCount(state, false, nullptr, nullptr), 0);

    set->fdCoord->setValue(coordinates({vector3(1, 2, 3), vector3(4, 5, 6), vector3(-1, -1, -1)}));
    set->fdCoordIndex->setItems({0, 1, -1});
    EXPECT_EQ(set->verticesCount(state, true, nullptr, nullptr), 3);
    EXPECT_TRUE(boxEquals(set->localBoundingBox(state, nullptr, nullptr), box3D(vector3(1, 2, 3), vector3(4, 5, 6))));
    EXPECT_TRUE(boxEquals(set->boundingBox(state, nullptr, nullptr), box3D(vector3(11, 2, 3), vector3(14, 5, 6))));

    // An index past the coordinates warns once and counts as the origin beside real points.
    Warnings warnings;
    set->fdCoordIndex->setItems({0, 7});
    EXPECT_TRUE(boxEquals(set->localBoundingBox(state, nullptr, nullptr), box3D(vector3(0, 0, 0), vector3(1, 2, 3))));
    EXPECT_EQ(warnings.list, std::vector<std::string>{"X3d|Node TestIndexedSet(S): index 7 invalid (>= 3)"});
    set->fdCoordIndex->setItems({7});
    EXPECT_TRUE(set->localBoundingBox(state, nullptr, nullptr).isEmpty());
}

TEST_F(X3DGeometryBase, GeometriesWithoutCoordinatesAnswerThroughTheirBoxOrAProxy) {
    std::unique_ptr<TTestCubeNode> cube(new TTestCubeNode("", ""));
    TTraverseState state;
    state.transformation = scalingMatrix(vector3(2, 2, 2));
    EXPECT_TRUE(boxEquals(cube->boundingBox(state, nullptr, nullptr), box3D(vector3(-2, -2, -2), vector3(2, 2, 2))));
    EXPECT_THROW(
        {
            try {
                cube->coordinates(state);
            } catch (const ENotCoordinateBasedNode& e) {
                EXPECT_STREQ(e.what(), "Node TestCube is not coord-based");
                throw;
            }
        },
        ENotCoordinateBasedNode);
    TTestIndexedSetNode proxy("", "");
    proxy.fdCoord->setValue(coordinates({vector3(1, 1, 1), vector3(3, 3, 3)}));
    proxy.fdCoordIndex->setItems({0, 1});
    TTraverseState proxyState;
    EXPECT_EQ(cube->verticesCount(state, false, &proxy, &proxyState), 2);
    EXPECT_TRUE(boxEquals(cube->boundingBox(state, &proxy, &proxyState), box3D(vector3(1, 1, 1), vector3(3, 3, 3))));
    try {
        cube->verticesCount(state, false, nullptr, nullptr);
        ADD_FAILURE();
    } catch (const EInternalError& e) {
        EXPECT_NE(std::string(e.what()).find("TTestCubeNode: VertexCount missing"), std::string::npos);
    }
    EXPECT_THROW(cube->trianglesCount(state, false, nullptr, nullptr), EInternalError);
    EXPECT_THROW(ranges(*cube), ENotCoordinateBasedNode);
}

TEST_F(X3DGeometryBase, TextureAxesAreChosenOnceAndSolidAndConvexDefaultToTrue) {
    struct Case {
        TVector3Single size;
        int32_t s, t;
    };
    for (const Case& c : {Case{vector3(1, 3, 3), 1, 2}, Case{vector3(2, 2, 2), 0, 1}, Case{vector3(1, 2, 5), 2, 1}}) {
        TTestCubeNode cube("", "");
        int32_t s = -1, t = -1;
        cube.textureCoordinateAxes(c.size, s, t);
        EXPECT_EQ(s, c.s) << vectorToRawStr(c.size);
        EXPECT_EQ(t, c.t) << vectorToRawStr(c.size);
        cube.textureCoordinateAxes(vector3(9, 0, 0), s, t);
        EXPECT_EQ(s, c.s);
        EXPECT_EQ(t, c.t);
    }
    TTestCubeNode cube("", "");
    EXPECT_TRUE(cube.solid());
    EXPECT_TRUE(cube.convex());
    cube.setSolid(false);
    EXPECT_FALSE(cube.solid());
    EXPECT_EQ(cube.transformationChange(), ntcGeometry);
    EXPECT_EQ(cube.defaultContainerField, "geometry");
}

TEST_F(X3DMaterials, MaterialInformation) {
    std::unique_ptr<TMaterialNode> m(new TMaterialNode("", ""));
    TPhongMaterialInfo* info = m->materialInfo();
    EXPECT_EQ(m->materialInfo(), info);
    EXPECT_TRUE(vector3EqualsEps(info->ambientColor(), vector3(0.16f, 0.16f, 0.16f), 1e-6f));
    EXPECT_FLOAT_EQ(info->shininessExp(), 0.2f * 128);
    EXPECT_FLOAT_EQ(info->opacity(), 1);
    EXPECT_FALSE(info->pureEmissive());
    m->fdMirror->setValue(0.5f);
    m->fdTransparency->setValue(0.5f);
    EXPECT_TRUE(vector3PerfectlyEquals(info->reflSpecular(), vector3(0.5f, 0.5f, 0.5f)));
    EXPECT_TRUE(vector3EqualsEps(info->transDiffuse(), vector3(0.4f, 0.4f, 0.4f), 1e-6f));
    EXPECT_TRUE(vector3PerfectlyEquals(info->transSpecular(), vector3(0.5f, 0.5f, 0.5f)));
    EXPECT_TRUE(vector3EqualsEps(info->reflDiffuse(), vector3(0.8f, 0.8f, 0.8f), 1e-6f));
    // Only the first entry of a list counts.
    m->fdReflDiffuse->setItems({vector3(1, 0, 0), vector3(0, 1, 0)});
    EXPECT_TRUE(vector3PerfectlyEquals(info->reflDiffuse(), vector3(1, 0, 0)));
    EXPECT_FLOAT_EQ(m->opacity(), 0.5f);

    for (auto [shininess, exponent] : {std::pair{2.0f, 128.0f}, {-1.0f, 0.0f}, {0.5f, 64.0f}}) {
        m->fdShininess->setValue(shininess);
        EXPECT_FLOAT_EQ(m->shininessExp(), exponent);
        EXPECT_FLOAT_EQ(info->shininessExp(), exponent);
    }

    m->forcePureEmissive();
    EXPECT_TRUE(m->pureEmissive());
    EXPECT_TRUE(info->pureEmissive());
    m->fdDiffuseColor->setValue(vector3(-0.0f, 0, 0));
    EXPECT_FALSE(m->pureEmissive());
    EXPECT_FALSE(info->pureEmissive());
}

TEST_F(X3DMaterials, LineKindsAndShapeAccessors) {
    std::unique_ptr<TLinePropertiesNode> p(new TLinePropertiesNode("", ""));
    const std::pair<int32_t, TLineType> kinds[] = {{1, TLineType::solid},    {2, TLineType::dashed},
                                                   {3, TLineType::dotted},   {4, TLineType::dashDot},
                                                   {5, TLineType::dashDotDot}, {7, TLineType::solid},
                                                   {0, TLineType::solid}};
    for (auto [number, kind] : kinds) {
        p->fdLinetype->setValue(number);
        EXPECT_EQ(p->lineType(), kind) << number;
    }
    p->setLineType(TLineType::solid);
    EXPECT_EQ(p->fdLinetype->value(), 1);
    p->setLineType(TLineType::dashDotDot);
    EXPECT_EQ(p->fdLinetype->value(), 5);
    EXPECT_THROW(p->setLineType(TLineType(9)), EInternalError);

    // The first setMaterial makes the one Appearance, in the shape's scene; the next reuse it.
    RecordingScene scene;
    std::unique_ptr<TShapeNode> shape(new TShapeNode("", "base/"));
    shape->scene = &scene;
    shape->setMaterial(nullptr);
    EXPECT_EQ(shape->appearance(), nullptr);
    auto* first = new TMaterialNode("", "");
    shape->setMaterial(first);
    TAppearanceNode* appearance = shape->appearance();
    ASSERT_NE(appearance, nullptr);
    EXPECT_EQ(appearance->scene, &scene);
    EXPECT_EQ(appearance->baseUrl, "base/");
    EXPECT_EQ(shape->material(), first);
    shape->setMaterial(new TMaterialNode("", ""));
    EXPECT_EQ(shape->appearance(), appearance);
    shape->setLineProperties(new TLinePropertiesNode("", ""));
    EXPECT_EQ(shape->appearance(), appearance);
    EXPECT_NE(shape->lineProperties(), nullptr);

    // An appearance of another class answers nullptr; a shape without geometry enumerates nothing.
    std::vector<TX3DNode*> active;
    auto collect = [&](TX3DNode*, TX3DNode* child) -> void* {
        active.push_back(child);
        return nullptr;
    };
    shape->directEnumerateActive(collect);
    EXPECT_TRUE(active.empty());
    auto* geometry = new TTestCubeNode("", "");
    shape->setGeometry(geometry);
    shape->directEnumerateActive(collect);
    EXPECT_EQ(active, (std::vector<TX3DNode*>{appearance, geometry}));
    EXPECT_EQ(shape->geometry(), geometry);
}

TEST_F(X3DLights, ProjectionsAndTheirFallbacks) {
    std::unique_ptr<TDirectionalLightNode> d(new TDirectionalLightNode("", ""));
    EXPECT_TRUE(matrix4PerfectlyEquals(d->projectionMatrix(), orthographicProjection({-10, -10, 20, 20}, 1, 100)));
    const TMatrix4Single ortho = d->projectionMatrix();
    EXPECT_FLOAT_EQ(ortho[0][0], 0.1f);
    EXPECT_FLOAT_EQ(ortho[2][2], -2.0f / 99);
    EXPECT_FLOAT_EQ(ortho[3][2], -101.0f / 99);
    d->fdProjectionRectangle->setValue(vector4(0, 0, 4, 2));
    d->fdProjectionNear->setValue(2);
    EXPECT_TRUE(matrix4PerfectlyEquals(d->projectionMatrix(), orthographicProjection({0, 0, 4, 2}, 2, 100)));

    std::unique_ptr<TSpotLightNode> s(new TSpotLightNode("", ""));
    s->fdCutOffAngle->setValue(0.5f);
    for (auto [projectionAngle, angle] : {std::pair{0.0f, 1.0f}, {-1.0f, 1.0f}, {0.3f, 0.3f}}) {
        s->fdProjectionAngle->setValue(projectionAngle);
        EXPECT_TRUE(matrix4PerfectlyEquals(s->projectionMatrix(), perspectiveProjection(angle, 1, 1, 100)))
            << projectionAngle;
    }
    const TMatrix4Single p = perspectiveProjection(1, 2, 1, 0);
    EXPECT_FLOAT_EQ(p[1][1], float(1 / std::tan(0.5)));
    EXPECT_FLOAT_EQ(p[0][0], float(1 / std::tan(0.5)) / 2);
    EXPECT_EQ(p[2][2], -1);
    EXPECT_EQ(p[3][2], -2);
    EXPECT_EQ(p[2][3], -1);

    // Up: (0, 1, 0) for a zero up; another vector where up is parallel to the direction.
    TVector3Single pos, dir, side, up;
    s->projectionVectors(pos, dir, side, up);
    EXPECT_TRUE(vector3EqualsEps(up, vector3(0, 1, 0), 1e-6f));
    EXPECT_TRUE(vector3EqualsEps(side, vector3(1, 0, 0), 1e-6f));
    s->fdUp->setValue(vector3(0, 0, 5));
    s->projectionVectors(pos, dir, side, up);
    EXPECT_NEAR(vector3Dot(up, dir), 0, 1e-6f);
    EXPECT_NEAR(vector3Length(up), 1, 1e-6f);

    std::unique_ptr<TPointLightNode> point(new TPointLightNode("", ""));
    EXPECT_TRUE(vector3IsPerfectlyZero(point->projectionDirectionLocal()));
    EXPECT_TRUE(matrix4PerfectlyEquals(point->projectionMatrix(), identityMatrix4Single));
    EXPECT_TRUE(matrix4PerfectlyEquals(point->projectionViewMatrix(), identityMatrix4Single));
    float zNear, zFar;
    point->boxDistances(box3D(vector3(-1, -1, -1), vector3(1, 2, 1)), zNear, zFar);
    EXPECT_EQ(zNear, 0);
    EXPECT_FLOAT_EQ(zFar, 6);
}

TEST_F(X3DLights, AttenuationScopePositionAndInstances) {
    std::unique_ptr<TPointLightNode> point(new TPointLightNode("P", ""));
    const std::pair<TVector3Single, bool> attenuations[] = {{vector3(0, 0, 0), false},
                                                            {vector3(1, 0, 0), false},
                                                            {vector3(1, 0, 0.5f), true},
                                                            {vector3(2, 0, 0), true},
                                                            {vector3(NAN, 0, 0), true}};
    for (auto [attenuation, used] : attenuations) {
        point->fdAttenuation->setValue(attenuation);
        EXPECT_EQ(point->attenuationUsed(), used) << vectorToRawStr(attenuation);
    }
    EXPECT_TRUE(vector4PerfectlyEquals(point->position(), vector4(0, 0, 0, 1)));
    std::unique_ptr<TDirectionalLightNode> d(new TDirectionalLightNode("", ""));
    EXPECT_TRUE(vector4PerfectlyEquals(d->position(), vector4(-0.0f, -0.0f, 1, 0)));

    // Read without a global field: PointLight is global, DirectionalLight is not.
    TX3DReaderNames reader("file:///test/", x3d33);
    auto lexer = TX3DLexer::createForPartialString("PointLight { } DirectionalLight { }", x3d33);
    std::unique_ptr<TX3DNode> readPoint(parseNode(*lexer, reader, false));
    std::unique_ptr<TX3DNode> readDirectional(parseNode(*lexer, reader, false));
    EXPECT_EQ(static_cast<TAbstractLightNode*>(readPoint.get())->scope(), 0);
    EXPECT_EQ(static_cast<TAbstractLightNode*>(readDirectional.get())->scope(), 1);

    // A group light under a scale of 2 reaches its group's shapes with twice its radius.
    std::unique_ptr<TTransformNode> t(new TTransformNode("", ""));
    t->fdScale->setValue(vector3(2, 2, 2));
    t->fdTranslation->setValue(vector3(0, 0, 1));
    point->fdGlobal->setValue(false);
    point->fdLocation->setValue(vector3(1, 0, 0));
    auto* spot = new TSpotLightNode("", "");
    spot->fdGlobal->setValue(false);
    t->fdChildren->add(point.release());
    t->fdChildren->add(spot);
    t->fdChildren->add(new TShapeNode("", ""));
    std::vector<TLightInstance> lights;
    t->traverse(nodeClassOf<TShapeNode>(), [&](TX3DNode*, TTraverseStateStack& stack, TTraversalParentLink*,
                                               bool&) -> void* {
        for (int32_t i = 0; i < stack.top().lights->count(); ++i) lights.push_back(stack.top().lights->item(i));
        return nullptr;
    });
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_FLOAT_EQ(lights[0].radius, 200);
    EXPECT_TRUE(vector3EqualsEps(lights[0].location, vector3(2, 0, 1), 1e-6f));
    EXPECT_FALSE(lights[0].appended);
    EXPECT_FLOAT_EQ(lights[1].radius, 200);
    EXPECT_TRUE(vector3EqualsEps(lights[1].direction, vector3(0, 0, -2), 1e-6f));
    EXPECT_EQ(spot->transformationChange(), ntcLight);
}
