// What viewpoints, navigation infos, billboards, collisions and LODs compute: camera vectors and
// matrices, the field-of-view rules, the billboard turn, what a collision shows a traversal, and
// the VRML 97 LOD's "level".
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "vorx/x3d/x3dNodesNavigation.h"
#include "x3dSceneRecorder.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class X3DNavigation : public X3DNodesTest {};

constexpr float pi = std::numbers::pi_v<float>;

void expectVector(const TVector3Single& v, float x, float y, float z) {
    EXPECT_NEAR(v[0], x, 1e-5f);
    EXPECT_NEAR(v[1], y, 1e-5f);
    EXPECT_NEAR(v[2], z, 1e-5f);
}

}  // namespace

TEST_F(X3DNavigation, ViewpointCameraVectorsAndMatrices) {
    Warnings warnings;
    TViewpointNode vp("", "");
    TVector3Single position, direction, up, gravityUp;
    vp.getView(position, direction, up, gravityUp);
    expectVector(position, 0, 0, 10);
    expectVector(direction, 0, 0, -1);
    expectVector(up, 0, 1, 0);
    expectVector(gravityUp, 0, 1, 0);
    EXPECT_EQ(vp.smartDescription(), "Viewpoint");
    expectVector(matrixMultPoint(vp.cameraMatrix(), vector3(0, 0, 0)), 0, 0, -10);

    // A zero direction warns on each call and falls back to the orientation; a zero gravity
    // silently means up.
    vp.fdDirection->setItems({vector3(0, 0, 0)});
    vp.fdOrientation->setValue(vector4(0, 1, 0, pi / 2));
    vp.fdGravityUp->setValue(vector3(0, 0, 0));
    vp.getView(position, direction, up, gravityUp);
    vp.getView(position, direction, up, gravityUp);
    expectVector(direction, -1, 0, 0);
    expectVector(gravityUp, 0, 1, 0);
    EXPECT_EQ(warnings.list, std::vector<std::string>(2, "X3d|EViewpointDirZero"));

    const TMatrix4Single p = vp.projectionMatrix();
    EXPECT_NEAR(p[0][0], 1 / std::tan(pi / 8), 1e-5);
    EXPECT_NEAR(p[2][2], -101.0f / 99, 1e-6);
    EXPECT_NEAR(p[3][2], -200.0f / 99, 1e-5);
    EXPECT_EQ(p[2][3], -1);
}

TEST_F(X3DNavigation, FieldOfViewRules) {
    EXPECT_NEAR(TViewpointNode::horizontalFieldOfView(pi / 4, 2), 2 * std::atan(2 * std::tan(pi / 8)), 1e-6);
    EXPECT_NEAR(TViewpointNode::horizontalFieldOfView(pi / 4, 0.5f), pi / 4, 1e-6);
    EXPECT_NEAR(TViewpointNode::horizontalFieldOfView(4, 1), pi - 0.01f, 1e-6);
    float angles[2];
    TViewpointNode::fieldOfViewAngles(false, angles, 0.5, pi / 4);
    EXPECT_NEAR(angles[0], pi / 4, 1e-6);
    EXPECT_NEAR(angles[1], 2 * std::atan(2 * std::tan(pi / 8)), 1e-5);
    TViewpointNode::fieldOfViewAngles(true, angles, 2, pi / 4);
    EXPECT_FLOAT_EQ(angles[1], pi / 4);

    struct Case {
        TFloatRectangle in;
        float aspect;
        TFloatRectangle out;
    } cases[] = {{{-1, -1, 2, 2}, 2, {-2, -1, 4, 2}},
                 {{-1, -1, 2, 2}, 0.5f, {-1, -2, 2, 4}},
                 {{-1, -1, 0, 2}, 2, {-1, -1, 0, 2}},
                 {{-1, -1, 2, 2}, 1, {-1, -1, 2, 2}}};
    for (const Case& c : cases) {
        TFloatRectangle r = c.in;
        TOrthoViewpointNode::aspectFieldOfView(r, c.aspect);
        EXPECT_EQ(r, c.out) << c.aspect;
    }

    TOrthoViewpointNode ortho("", "");
    EXPECT_EQ(ortho.fieldOfViewRectangle(), (TFloatRectangle{-1, -1, 2, 2}));
    ortho.fdFieldOfView->setItems({0, 0, 4});
    EXPECT_EQ(ortho.fieldOfViewRectangle(), (TFloatRectangle{0, 0, 4, 2}));
    EXPECT_FLOAT_EQ(ortho.projectionMatrix()[0][0], 0.5f);
    EXPECT_FALSE(ortho.perspective());
}

TEST_F(X3DNavigation, BillboardTurnsAboutItsAxisTowardsTheCamera) {
    TBillboardNode billboard("", "");
    TTraverseStateStack stack;
    stack.pushClear();
    TTraverseState& state = stack.top();
    auto applied = [&](const TVector3Single& camera) {
        state.transformation = state.inverseTransformation = identityMatrix4Single;
        billboard.setCamera(camera, vector3(0, 0, -1), vector3(0, 1, 0));
        billboard.applyTransformation(state);
        return state.transformation;
    };
    // No camera yet, the camera on the local +Z axis, the camera straight above: no change.
    billboard.applyTransformation(state);
    EXPECT_EQ(state.transformation, identityMatrix4Single);
    const TMatrix4Single onAxis = applied(vector3(0, 0, 5));
    expectVector(matrixMultPoint(onAxis, vector3(0, 0, 1)), 0, 0, 1);
    EXPECT_EQ(applied(vector3(0, 7, 0)), identityMatrix4Single);
    // The camera on +X: the local +Z turns to +X.
    expectVector(DirToPnt(applied(vector3(3, 1, 0)), vector3(0, 0, 1)), 1, 0, 0);

    // Screen-aligned: the local axes follow the camera.
    billboard.fdAxisOfRotation->setValue(vector3(0, 0, 0));
    state.transformation = state.inverseTransformation = identityMatrix4Single;
    billboard.setCamera(vector3(0, 0, 0), vector3(1, 0, 0), vector3(0, 1, 0));
    billboard.applyTransformation(state);
    expectVector(DirToPnt(state.transformation, vector3(0, 0, 1)), -1, 0, 0);
}

TEST_F(X3DNavigation, CollisionShowsATraversalItsProxyAndChildrenWithTheirCounts) {
    TCollisionNode collision("", "");
    auto* child = new TTransformNode("child", "");
    auto* proxy = new TGroupNode("proxy", "");
    collision.fdChildren->add(child);
    collision.fdProxy->setValue(proxy);
    TTraverseStateStack stack;
    stack.pushClear();
    TTraverseState& state = stack.top();
    std::vector<std::string> seen;
    auto record = [&](TX3DNode*, TX3DNode* node) -> void* {
        seen.push_back(node->name + " " + std::to_string(state.insideInvisible) + " " +
                       std::to_string(state.insideIgnoreCollision));
        return nullptr;
    };
    collision.directEnumerateActiveForTraverse(record, stack);
    collision.fdEnabled->setValue(false);
    collision.directEnumerateActiveForTraverse(record, stack);
    EXPECT_EQ(seen, (std::vector<std::string>{"proxy 1 0", "child 0 1", "child 0 1"}));
    seen.clear();
    collision.directEnumerateActive(record);
    EXPECT_EQ(seen, (std::vector<std::string>{"proxy 0 0", "child 0 0"}));

    // A handler that fails leaves the counts as they were.
    collision.fdEnabled->setValue(true);
    EXPECT_THROW(collision.directEnumerateActiveForTraverse(
                     [](TX3DNode*, TX3DNode*) -> void* { throw std::runtime_error("stop"); }, stack),
                 std::runtime_error);
    EXPECT_EQ(state.insideInvisible, 0);
    EXPECT_EQ(state.insideIgnoreCollision, 0);

    // A loader's proxy: a Transform at the box centre; the child alone stays.
    TBox3D box{{vector3(0, 0, 0), vector3(2, 4, 6)}};
    collision.setProxyAndChild(child, box);
    auto* made = dynamic_cast<TTransformNode*>(collision.fdProxy->value());
    ASSERT_NE(made, nullptr);
    expectVector(made->fdTranslation->value(), 1, 2, 3);
    ASSERT_EQ(collision.fdChildren->count(), 1);
    EXPECT_EQ(collision.fdChildren->item(0), child);
}

TEST_F(X3DNavigation, BindRequestsGoToTheScene) {
    RecordingScene scene;
    TNavigationInfoNode info("N", "");
    TViewpointNode vp("V", "");
    scene.attach(&info);
    scene.attach(&vp);
    info.eventSet_bind->send(true, {1, 1});
    vp.eventSet_bind->send(false, {1, 2});
    EXPECT_EQ(scene.binds, (std::vector<std::string>{"N bound", "V unbound"}));
    EXPECT_EQ(info.blendingSort(), TNavigationInfoNode::bsDefault);
    info.setBlendingSort(TNavigationInfoNode::bs3D);
    EXPECT_EQ(info.blendingSort(), TNavigationInfoNode::bs3D);
}

TEST_F(X3DNavigation, Vrml97LodReadsAndWritesLevel) {
    TX3DReaderNames reader("file:///test/", vrml97);
    auto lexer = TX3DLexer::createForPartialString("LOD { level [ Group { } Group { } ] range [ 10 ] }", vrml97);
    std::unique_ptr<TX3DNode> node(parseNode(*lexer, reader, false));
    auto* lod = dynamic_cast<TLODNode_2*>(node.get());
    ASSERT_NE(lod, nullptr);
    EXPECT_EQ(lod->fdChildren->count(), 2);
    const std::string text = writeNode(*lod, xeClassic, vrml97);
    EXPECT_NE(text.find("level ["), std::string::npos) << text;
    EXPECT_EQ(text.find("children"), std::string::npos) << text;
    int active = 0;
    lod->directEnumerateActive([&](TX3DNode*, TX3DNode*) -> void* { return ++active, nullptr; });
    EXPECT_EQ(active, 1);
    EXPECT_EQ(lod->anyEvent("levelIndex_changed"), lod->eventLevel_changed);
    EXPECT_EQ(nodesManager().nodeTypeNameToClass("LOD", x3d33), nodeClassOf<TLODNode>());
}
