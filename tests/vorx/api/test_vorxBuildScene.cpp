// Scenes built from configurations: the graph of each scene type, the plot and its model box, the
// scene operations of a scene manager and the scene-manager exports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "vorx/api/view/qorCameras.h"
#include "vorx/api/view/qorOffscreenWindow.h"
#include "vorx/api/vorxBuildScene.h"
#include "vorx/api/vorxHandles.h"
#include "vorx/api/vorxMathNodes.h"
#include "vorx/api/vorxModelBox.h"
#include "vorx/api/vorxSceneCfg.h"
#include "vorx/base/qorImages.h"
#include "vorx/mesaFolder.h"
#include "vorx/scene/gl/qorGLES.h"
#include "vorx/scene/goldenImage.h"
#include "vorx/geometry/x3dGeometryNodes.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/geometry/x3dNodesPointLineSets.h"
#include "vorx/geometry/x3dNodesPrimitives.h"
#include "vorx/geometry/x3dNodesText.h"
#include "vorx/scene/qorScene.h"
#include "vorx/x3d/x3dFileRoot.h"
#include "vorx/x3d/x3dNodesEnvironment.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesNavigation.h"
#include "vorx/x3d/x3dNodesRendering.h"

using namespace vorx;

namespace {

class BuildScene : public ::testing::Test {
protected:
    void SetUp() override {
        installGeometryNodes();
        installPlotNodes();
    }
    void TearDown() override { builtScenesFinalize(); }

    // The root's children in order.
    static std::vector<TX3DNode*> childrenOf(TqorScene* scene) {
        auto* root = dynamic_cast<TX3DFileRootNode*>(scene->rootNode());
        if (!root) return {};
        std::vector<TX3DNode*> nodes;
        for (int32_t i = 0; i < root->fdChildren->count(); ++i) nodes.push_back(root->fdChildren->item(i));
        return nodes;
    }
    // The root's children of a scene built from the default configuration with this scene type.
    static std::vector<TX3DNode*> childrenOfSceneType(int32_t sceneType) {
        tvorxSceneCfg cfg;
        cfg.sceneType = sceneType;
        return childrenOf(buildScene(cfg));
    }
    template <class N>
    static N* geometryOf(TX3DNode* node) {
        auto* shape = dynamic_cast<TShapeNode*>(node);
        return shape ? dynamic_cast<N*>(shape->fdGeometry->value()) : nullptr;
    }
    static TMaterialNode* materialOf(TX3DNode* node) {
        auto* shape = dynamic_cast<TShapeNode*>(node);
        return shape ? dynamic_cast<TMaterialNode*>(shape->material()) : nullptr;
    }
};

void expectVectorNear(const TVector3Single& actual, const TVector3Single& expected) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6) << "component " << i;
}

// The records are packed: their boxes may sit at any address, so they are written bytewise.
void setRecordBox(void* bbox, std::initializer_list<double> values) {
    std::memcpy(bbox, values.begin(), values.size() * sizeof(double));
}

// A curve of one polyline through the points, its box given.
void addPlotCurve(tvorxSceneCfg& cfg, int32_t id, std::vector<TVector3Double> points,
                  std::initializer_list<double> box) {
    TCurveRec rec{};
    rec.id = id;
    setRecordBox(rec.bbox, box);
    rec.lineWidth = 0.1f;
    auto counts = std::make_unique<TLongIntList>();
    counts->add(int32_t(points.size()));
    auto list = std::make_unique<TVector3DoubleList>();
    for (const TVector3Double& p : points) list->add(p);
    cfg.addCurve(rec, std::move(counts), std::move(list));
}

// One triangle with its box.
void addPlotSurface(tvorxSceneCfg& cfg, int32_t id, std::initializer_list<double> box) {
    TSurfRec rec{};
    rec.id = id;
    setRecordBox(rec.bbox, box);
    auto indices = std::make_unique<TLongIntList>();
    for (int32_t i : {0, 1, 2}) indices->add(i);
    auto points = std::make_unique<TVector3DoubleList>();
    points->add({0, 0, 0});
    points->add({1, 0, 0});
    points->add({0, 1, 0});
    cfg.addSurf(rec, std::move(indices), std::move(points), nullptr, nullptr);
}

void expectBox(const TBox3DDouble& box, std::initializer_list<double> expected) {
    const double* e = expected.begin();
    for (int corner = 0; corner < 2; ++corner)
        for (int axis = 0; axis < 3; ++axis) EXPECT_DOUBLE_EQ(box[corner][axis], *e++) << corner << " " << axis;
}

// ---- the graph -----------------------------------------------------------------------------------

TEST_F(BuildScene, ANewConfigurationShowsAWireframeBoxBeforeAWhiteBackground) {
    tvorxSceneCfg cfg;
    const std::vector<TX3DNode*> nodes = childrenOf(buildScene(cfg));
    ASSERT_EQ(nodes.size(), 3u);

    // Without zUp the viewpoint is an unnamed default one.
    auto* viewpoint = dynamic_cast<TViewpointNode*>(nodes[0]);
    ASSERT_TRUE(viewpoint);
    EXPECT_EQ(viewpoint->name, "");
    TViewpointNode defaults("", "");
    expectVectorNear(viewpoint->fdPosition->value(), defaults.fdPosition->value());
    EXPECT_EQ(viewpoint->fdOrientation->valueAsVector4(), defaults.fdOrientation->valueAsVector4());

    auto* background = dynamic_cast<TBackgroundNode*>(nodes[1]);
    ASSERT_TRUE(background);
    ASSERT_EQ(background->fdSkyColor->count(), 1);
    expectVectorNear(background->fdSkyColor->items().list()[0], {1, 1, 1});

    auto* box = geometryOf<TBoxNode>(nodes[2]);
    ASSERT_TRUE(box);
    expectVectorNear(box->fdSize->value(), {1, 1, 1});
    EXPECT_EQ(static_cast<TShapeNode*>(nodes[2])->shading(), TSFShading::shWireframe);
    ASSERT_TRUE(materialOf(nodes[2]));
    expectVectorNear(materialOf(nodes[2])->fdEmissiveColor->value(), {0, 0, 0});
}

TEST_F(BuildScene, ZUpNamesTheViewpointAndTurnsViewpointAndBackground) {
    tvorxSceneCfg cfg;
    cfg.zUp = true;
    cfg.sceneType = 3;
    const std::vector<TX3DNode*> nodes = childrenOf(buildScene(cfg));
    ASSERT_EQ(nodes.size(), 3u);
    auto* viewpoint = dynamic_cast<TViewpointNode*>(nodes[0]);
    ASSERT_TRUE(viewpoint);
    EXPECT_EQ(viewpoint->name, "viewZUp");
    expectVectorNear(viewpoint->fdPosition->value(), {0, -4, 0});
    const TVector4Single turn = viewpoint->fdOrientation->valueAsVector4();
    EXPECT_EQ(TVector3Single({turn[0], turn[1], turn[2]}), TVector3Single({1, 0, 0}));
    EXPECT_NEAR(turn[3], M_PI / 2, 1e-6);

    auto* transform = dynamic_cast<TTransformNode*>(nodes[1]);
    ASSERT_TRUE(transform);
    EXPECT_EQ(transform->fdRotation->valueAsVector4(), turn);
    ASSERT_EQ(transform->fdChildren->count(), 1);
    EXPECT_TRUE(dynamic_cast<TBackgroundNode*>(transform->fdChildren->item(0)));

    auto* sphere = geometryOf<TSphereNode>(nodes[2]);
    ASSERT_TRUE(sphere);
    EXPECT_FLOAT_EQ(sphere->fdRadius->value(), 2.0f);
    EXPECT_EQ(static_cast<TShapeNode*>(nodes[2])->shading(), TSFShading::shWireframe);
}

TEST_F(BuildScene, EachDemonstrationTypeAddsItsShapeAndOtherTypesNone) {
    struct Case {
        int32_t type;
        size_t children;
        std::function<void(const std::vector<TX3DNode*>&)> check;
    };
    const std::vector<Case> cases = {
        {2, 3,
         [](const std::vector<TX3DNode*>& n) {
             auto* box = geometryOf<TBoxNode>(n[2]);
             ASSERT_TRUE(box);
             EXPECT_EQ(box->name, "myBox");
             EXPECT_FALSE(box->fdSolid->value());
             ASSERT_TRUE(materialOf(n[2]));
             expectVectorNear(materialOf(n[2])->fdDiffuseColor->value(), {0.2f, 1, 0.2f});
             EXPECT_EQ(static_cast<TShapeNode*>(n[2])->appearance()->fdShaders->count(), 1);
         }},
        {4, 3,
         [](const std::vector<TX3DNode*>& n) {
             auto* sphere = geometryOf<TSphereNode>(n[2]);
             ASSERT_TRUE(sphere);
             EXPECT_FALSE(sphere->fdSolid->value());
             EXPECT_EQ(static_cast<TShapeNode*>(n[2])->shading(), TSFShading::shDefault);
             expectVectorNear(materialOf(n[2])->fdDiffuseColor->value(), {0.4f, 0.4f, 0.8f});
         }},
        {6, 3,
         [](const std::vector<TX3DNode*>& n) {
             auto* text = geometryOf<TTextNode>(n[2]);
             ASSERT_TRUE(text);
             ASSERT_EQ(text->fdString->count(), 2);
             EXPECT_EQ(text->fdString->items()[0], "TextLine1");
             EXPECT_EQ(text->fdString->items()[1], "TextLine2");
             expectVectorNear(materialOf(n[2])->fdEmissiveColor->value(), {0.5f, 0.5f, 0});
         }},
        {-1, 2, nullptr},
        {8, 2, nullptr},
        {999, 2, nullptr},
        {1001, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const std::vector<TX3DNode*> nodes = childrenOfSceneType(c.type);
        ASSERT_EQ(nodes.size(), c.children);
        EXPECT_TRUE(dynamic_cast<TViewpointNode*>(nodes[0]));
        EXPECT_TRUE(dynamic_cast<TBackgroundNode*>(nodes[1]));
        if (c.check) c.check(nodes);
    }
}

TEST_F(BuildScene, TheLineCubeDrawsEachOfItsTwelveEdgesOnce) {
    const std::vector<TX3DNode*> nodes = childrenOfSceneType(1);
    ASSERT_EQ(nodes.size(), 3u);
    auto* lines = geometryOf<TIndexedLineSetNode>(nodes[2]);
    ASSERT_TRUE(lines);
    auto* coord = dynamic_cast<TCoordinateNode*>(lines->fdCoord->value());
    ASSERT_TRUE(coord);
    ASSERT_EQ(coord->fdPoint->count(), 8);

    // Every segment of the polylines joins two corners that differ along one axis by the edge.
    std::set<std::pair<int32_t, int32_t>> edges;
    int32_t segments = 0;
    const auto& index = lines->fdCoordIndex->items();
    for (int32_t i = 0; i + 1 < index.count(); ++i) {
        const int32_t a = index.list()[i], b = index.list()[i + 1];
        if (a < 0 || b < 0) continue;
        ++segments;
        const TVector3Single d = coord->fdPoint->items().list()[b] - coord->fdPoint->items().list()[a];
        EXPECT_FLOAT_EQ(std::abs(d[0]) + std::abs(d[1]) + std::abs(d[2]), 1.0f) << a << "-" << b;
        EXPECT_EQ((d[0] != 0) + (d[1] != 0) + (d[2] != 0), 1) << a << "-" << b;
        edges.insert(std::minmax(a, b));
    }
    EXPECT_EQ(segments, 12);
    EXPECT_EQ(edges.size(), 12u);

    auto* shape = static_cast<TShapeNode*>(nodes[2]);
    expectVectorNear(materialOf(shape)->fdEmissiveColor->value(), {0.5f, 0.5f, 0});
    TLinePropertiesNode* lineProperties = shape->lineProperties();
    ASSERT_TRUE(lineProperties);
    EXPECT_EQ(lineProperties->fdLinetype->value(), 1);
    EXPECT_FLOAT_EQ(lineProperties->fdLinewidthScaleFactor->value(), 2.0f);
    EXPECT_TRUE(lineProperties->fdApplied->value());
}

TEST_F(BuildScene, TheSharedFaceSetIsOneNodeInBothShapes) {
    const std::vector<TX3DNode*> nodes = childrenOfSceneType(5);
    ASSERT_EQ(nodes.size(), 4u);
    auto* faces = geometryOf<TIndexedFaceSetNode>(nodes[2]);
    ASSERT_TRUE(faces);
    EXPECT_EQ(faces->name, "mySharedFaceSet");
    EXPECT_FALSE(faces->fdSolid->value());
    EXPECT_EQ(faces->fdCoordIndex->count(), 11);

    auto* moved = dynamic_cast<TTransformNode*>(nodes[3]);
    ASSERT_TRUE(moved);
    expectVectorNear(moved->fdTranslation->value(), {2, 0, 0});
    ASSERT_EQ(moved->fdChildren->count(), 1);
    TX3DNode* second = moved->fdChildren->item(0);
    ASSERT_EQ(geometryOf<TIndexedFaceSetNode>(second), faces);

    // A change of the shared node is a change of both shapes; their materials stay their own.
    auto* coord = dynamic_cast<TCoordinateNode*>(faces->fdCoord->value());
    ASSERT_TRUE(coord);
    coord->fdPoint->items().list()[6] = {1, 1, 2};
    for (TX3DNode* shape : {nodes[2], second}) {
        auto* c = dynamic_cast<TCoordinateNode*>(geometryOf<TIndexedFaceSetNode>(shape)->fdCoord->value());
        expectVectorNear(c->fdPoint->items().list()[6], {1, 1, 2});
    }
    expectVectorNear(materialOf(nodes[2])->fdDiffuseColor->value(), {0.2f, 1, 0.2f});
    expectVectorNear(materialOf(second)->fdDiffuseColor->value(), {1, 1, 0});
}

// ---- the plot --------------------------------------------------------------------------------------

TEST_F(BuildScene, APlotWithoutContentGetsTheDefaultModelBoxLast) {
    tvorxSceneCfg cfg;
    cfg.sceneType = vorxScenePlot;
    TqorScene* scene = buildScene(cfg);
    const std::vector<TX3DNode*> nodes = childrenOf(scene);
    ASSERT_EQ(nodes.size(), 3u);
    auto* box = dynamic_cast<tbboxNode*>(nodes[2]);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->name, "refBox0");
    expectBox(box->bbox.dataBox, {-10, -10, -10, 10, 10, 10});
}

TEST_F(BuildScene, AnAutomaticBoxGrowsByEveryRecordAndASetBoxStays) {
    for (bool automatic : {true, false}) {
        SCOPED_TRACE(automatic);
        tvorxSceneCfg cfg;
        cfg.sceneType = vorxScenePlot;
        if (!automatic) {
            cfg.bboxAuto = false;
            cfg.bbox = TBox3DDouble{{{0, 0, 0}, {1, 1, 1}}};
        }
        // The curve lies outside the set box.
        addPlotCurve(cfg, 1, {{5, 5, 5}, {6, 7, 8}}, {5, 5, 5, 6, 7, 8});
        addPlotSurface(cfg, 2, {-2, 0, 0, 1, 1, 1});
        TqorScene* scene = buildScene(cfg);
        const std::vector<TX3DNode*> nodes = childrenOf(scene);
        ASSERT_EQ(nodes.size(), 5u);
        EXPECT_TRUE(geometryOf<TmathCurveNode>(nodes[2]));
        EXPECT_TRUE(geometryOf<TmathSurfaceNode>(nodes[3]));
        auto* box = dynamic_cast<tbboxNode*>(nodes[4]);
        ASSERT_TRUE(box);
        if (automatic)
            expectBox(box->bbox.dataBox, {-2, 0, 0, 6, 7, 8});
        else
            expectBox(box->bbox.dataBox, {0, 0, 0, 1, 1, 1});
        // The curve maps through the scene's box, whichever it is.
        auto* curve = geometryOf<TmathCurveNode>(nodes[2]);
        EXPECT_EQ(findModelBox(curve, 0), box);
    }
}

TEST_F(BuildScene, AConfigurationBuiltTwiceGivesEachSceneItsOwnReferences) {
    tvorxSceneCfg cfg;
    cfg.sceneType = vorxScenePlot;
    addPlotCurve(cfg, 11, {{0, 0, 0}, {1, 1, 1}}, {0, 0, 0, 1, 1, 1});
    addPlotSurface(cfg, 12, {0, 0, 0, 1, 1, 0});
    TqorScene* first = buildScene(cfg);
    TqorScene* second = buildScene(cfg);
    for (int32_t id : {11, 12}) {
        SCOPED_TRACE(id);
        tabstractMathGeomNode* a = TgetMathNodeHelper(id).search(first->rootNode());
        tabstractMathGeomNode* b = TgetMathNodeHelper(id).search(second->rootNode());
        ASSERT_TRUE(a && b);
        EXPECT_NE(a, b);
        EXPECT_NE(a->ref(), b->ref());
        tvorxGeomRef* own = nullptr;
        ASSERT_TRUE(cfg.findRef(id, own));
        EXPECT_NE(own, a->ref());
        EXPECT_NE(own, b->ref());
        EXPECT_EQ(cfg.getDrawerNode(id), b);  // the last build's node
    }
    // Both scenes draw their data: each node converts its own copy of the points.
    auto* curveA = dynamic_cast<TmathCurveNode*>(TgetMathNodeHelper(11).search(first->rootNode()));
    auto* curveB = dynamic_cast<TmathCurveNode*>(TgetMathNodeHelper(11).search(second->rootNode()));
    TTraverseState state;
    for (TmathCurveNode* curve : {curveA, curveB}) {
        TTraverseState* s = &state;
        std::unique_ptr<TAbstractGeometryNode> proxy(curve->createProxy(s, false));
        auto* faces = dynamic_cast<TIndexedFaceSetNode*>(proxy.get());
        ASSERT_TRUE(faces);
        EXPECT_GT(faces->fdCoordIndex->count(), 0);
    }
    // The configuration outlives the scenes and still frees its own references cleanly.
    builtScenesFinalize();
    tvorxGeomRef* own = nullptr;
    EXPECT_TRUE(cfg.findRef(12, own));
    EXPECT_EQ(own->id(), 12);
}

TEST_F(BuildScene, AModelFileThatCannotBeReadBuildsNothing) {
    tvorxSceneCfg cfg;
    cfg.sceneType = vorxSceneModelFile;
    EXPECT_ANY_THROW(buildScene(cfg));
    cfg.fileName = (std::filesystem::temp_directory_path() / "vorxNoSuchModel.x3dv").string();
    EXPECT_ANY_THROW(buildScene(cfg));
    EXPECT_EQ(builtSceneCount(), 0);
}

// ---- scene managers --------------------------------------------------------------------------------

class SceneOperations : public BuildScene {
protected:
    TqorSceneManager sm;
};

TEST_F(SceneOperations, AddSceneMakesTheMainSceneAndZUpSetsTheCamerasGravity) {
    tvorxSceneCfg cfg;
    AddScene(sm, cfg);
    ASSERT_EQ(sm.Items()->childCount(), 1);
    TqorScene* scene = sm.PrimaryScene();
    ASSERT_TRUE(scene);
    EXPECT_EQ(sm.Items()->child(0), scene);
    EXPECT_EQ(scene->spatial(), spatialRendering);
    EXPECT_TRUE(scene->processEvents());

    cfg.zUp = true;
    AddScene(sm, cfg);
    ASSERT_EQ(sm.Items()->childCount(), 2);
    EXPECT_EQ(sm.PrimaryScene(), sm.Items()->child(1));
    TExamineCamera* camera = sm.ExamineCameraOf(false);
    ASSERT_TRUE(camera);
    expectVectorNear(camera->gravityUp, {0, 0, 1});
}

TEST_F(SceneOperations, AddSceneTakesTheConfiguredView) {
    tvorxSceneCfg cfg;
    cfg.view.reset = false;
    cfg.view.position = {1, 2, 8};
    cfg.view.direction = {0, 0, -1};
    cfg.view.up = {0, 1, 0};
    cfg.view.scale = 1;
    cfg.view.fieldOfView = 0.7f;
    AddScene(sm, cfg);
    TExamineCamera* camera = sm.ExamineCameraOf(false);
    ASSERT_TRUE(camera);
    TVector3Single position, direction, up;
    camera->getView(position, direction, up);
    expectVectorNear(position, {1, 2, 8});
    expectVectorNear(direction, {0, 0, -1});
    expectVectorNear(up, {0, 1, 0});
    auto* viewpoint = dynamic_cast<TViewpointNode*>(childrenOf(sm.PrimaryScene())[0]);
    ASSERT_TRUE(viewpoint);
    EXPECT_FLOAT_EQ(viewpoint->fdFieldOfView->value(), 0.7f);
}

TEST_F(SceneOperations, SetSceneFreesWhatWasBuiltAndLeavesOtherItemsToTheirOwners) {
    tvorxSceneCfg cfg;
    AddScene(sm, cfg);
    TqorScene foreign;
    sm.Items()->addChild(&foreign);
    AddScene(sm, cfg);
    EXPECT_EQ(builtSceneCount(), 2);

    cfg.sceneType = 4;
    SetScene(sm, &cfg);
    ASSERT_EQ(sm.Items()->childCount(), 1);
    EXPECT_EQ(builtSceneCount(), 1);
    ASSERT_TRUE(sm.PrimaryScene());
    EXPECT_TRUE(geometryOf<TSphereNode>(childrenOf(sm.PrimaryScene()).back()));
    EXPECT_EQ(foreign.world(), nullptr);

    SetScene(sm, nullptr);
    EXPECT_EQ(sm.Items()->childCount(), 0);
    EXPECT_EQ(sm.PrimaryScene(), nullptr);
    EXPECT_EQ(builtSceneCount(), 0);
}

TEST_F(SceneOperations, DrawerNodeSearchesTheMainScene) {
    tvorxSceneCfg cfg;
    cfg.sceneType = vorxScenePlot;
    addPlotCurve(cfg, 21, {{0, 0, 0}, {1, 1, 1}}, {0, 0, 0, 1, 1, 1});
    addPlotSurface(cfg, 22, {0, 0, 0, 1, 1, 0});
    EXPECT_EQ(DrawerNode(sm, 21), nullptr);
    AddScene(sm, cfg);
    EXPECT_TRUE(dynamic_cast<TmathCurveNode*>(DrawerNode(sm, 21)));
    EXPECT_TRUE(dynamic_cast<TmathSurfaceNode*>(DrawerNode(sm, 22)));
    EXPECT_EQ(DrawerNode(sm, 23), nullptr);
}

// ---- the exports -----------------------------------------------------------------------------------

class SceneExports : public BuildScene {
protected:
    void SetUp() override {
        BuildScene::SetUp();
        auto owned = std::make_unique<TOffscreenWindow>();
        window = owned.get();
        windowHandle = vorxApi().handles.adopt(std::move(owned));
        cfgHandle = vorxApi().handles.adopt(std::make_unique<tvorxSceneCfg>());
        cfg = vorxApi().handles.find<tvorxSceneCfg>(cfgHandle);
        sm = offWnd_getSm(windowHandle);
    }
    void TearDown() override {
        if (sm) vorxApi().handles.forget(window->sceneManager);
        vorxApi().handles.destroy<tvorxSceneCfg>(cfgHandle);
        vorxApi().handles.destroy<TOffscreenWindow>(windowHandle);
        BuildScene::TearDown();
    }

    std::string tempFile(const std::string& name) {
        const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                           ("vorxBuild" + std::to_string(getpid()) + "_" + name);
        std::filesystem::remove(path);
        files.push_back(path);
        return path.string();
    }
    static std::string contentOf(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TOffscreenWindow* window = nullptr;
    vorxHandle windowHandle = nullptr;
    vorxHandle cfgHandle = nullptr;
    tvorxSceneCfg* cfg = nullptr;
    vorxHandle sm = nullptr;
    std::vector<std::filesystem::path> files;

    ~SceneExports() override {
        for (const auto& f : files) std::filesystem::remove(f);
    }
};

TEST_F(SceneExports, TheWindowsSceneManagerTakesScenesAndHandsOutDrawingNodes) {
    ASSERT_EQ(sm, vorxApi().handles.handleOfObject(window->sceneManager));
    TqorSceneManager* manager = window->sceneManager;

    cfg->sceneType = vorxScenePlot;
    addPlotCurve(*cfg, 31, {{0, 0, 0}, {1, 1, 1}}, {0, 0, 0, 1, 1, 1});
    sm_setScene(sm, cfgHandle);
    ASSERT_TRUE(manager->PrimaryScene());
    EXPECT_EQ(sm_getDrawerNode(sm, 31), TvorxHandles::handleOf(DrawerNode(*manager, 31)));
    EXPECT_NE(sm_getDrawerNode(sm, 31), nullptr);
    EXPECT_EQ(sm_getDrawerNode(sm, 32), nullptr);

    sm_addScene(sm, cfgHandle);
    EXPECT_EQ(manager->Items()->childCount(), 2);
    // A handle that is no configuration changes nothing; null removes every scene.
    sm_setScene(sm, windowHandle);
    sm_addScene(sm, windowHandle);
    EXPECT_EQ(manager->Items()->childCount(), 2);
    sm_setScene(sm, nullptr);
    EXPECT_EQ(manager->Items()->childCount(), 0);
    EXPECT_EQ(manager->PrimaryScene(), nullptr);
}

TEST_F(SceneExports, HandlesOfAnotherKindGetNeutralResults) {
    EXPECT_EQ(offWnd_getSm(nullptr), nullptr);
    EXPECT_EQ(offWnd_getSm(cfgHandle), nullptr);
    EXPECT_EQ(offWnd_getSm(sm), nullptr);
    sm_setScene(windowHandle, cfgHandle);
    sm_addScene(cfgHandle, cfgHandle);
    sm_addScene(nullptr, cfgHandle);
    EXPECT_EQ(window->sceneManager->Items()->childCount(), 0);
    EXPECT_EQ(sm_getDrawerNode(windowHandle, 0), nullptr);
    EXPECT_EQ(sm_getDrawerNode(nullptr, 0), nullptr);
}

TEST_F(SceneExports, AnUnreadableModelFileReachesTheCallerOfSetScene) {
    cfg->sceneType = vorxSceneModelFile;
    sm_setScene(sm, nullptr);
    EXPECT_THROW(sm_setScene(sm, cfgHandle), std::exception);
    EXPECT_EQ(window->sceneManager->Items()->childCount(), 0);
    EXPECT_EQ(builtSceneCount(), 0);
}

TEST_F(SceneExports, SavesTheMainSceneInTheEncodingOfItsNameAndLoadsItBack) {
    const std::string withoutScene = tempFile("none.x3d");
    offWnd_x3dSave(windowHandle, withoutScene.c_str());
    EXPECT_FALSE(std::filesystem::exists(withoutScene));

    cfg->sceneType = vorxScenePlot;
    cfg->zUp = true;
    addPlotCurve(*cfg, 41, {{0, 0, 0}, {1, 1, 1}, {2, 0, 1}}, {0, 0, 0, 2, 1, 1});
    addPlotSurface(*cfg, 42, {0, 0, 0, 1, 1, 0});
    sm_setScene(sm, cfgHandle);

    struct Case {
        std::string name;
        std::string start;
    };
    for (const Case& c : {Case{"plot.x3dv", "#X3D V3.2 utf8"}, Case{"plot.wrl", "#X3D V3.2 utf8"},
                          Case{"plot.x3d", "<?xml"}}) {
        SCOPED_TRACE(c.name);
        const std::string file = tempFile(c.name);
        offWnd_x3dSave(windowHandle, file.c_str());
        const std::string text = contentOf(file);
        EXPECT_EQ(text.rfind(c.start, 0), 0u) << text.substr(0, 80);
        EXPECT_NE(text.find("testname"), std::string::npos);

        // Loaded back as a model file.
        tvorxSceneCfg model;
        model.sceneType = vorxSceneModelFile;
        model.fileName = file;
        TqorScene* loaded = buildScene(model);
        TX3DNode* root = loaded->rootNode();
        ASSERT_TRUE(root);
        // The curve and the surface come back as the geometry they drew.
        EXPECT_FALSE(root->findNode(nodeClassOf<tabstractMathGeomNode>(), false));
        auto* triangles = dynamic_cast<TIndexedTriangleSetNode*>(root->findNode(nodeClassOf<TIndexedTriangleSetNode>(), false));
        ASSERT_TRUE(triangles);
        EXPECT_EQ(triangles->fdIndex->count(), 3);
        auto* tube = dynamic_cast<TIndexedFaceSetNode*>(root->findNode(nodeClassOf<TIndexedFaceSetNode>(), false));
        ASSERT_TRUE(tube);
        EXPECT_GT(tube->fdCoordIndex->count(), 0);
        EXPECT_TRUE(root->findNode(nodeClassOf<TAbstractViewpointNode>(), "viewZUp", false));
    }
}

// ---- pictures --------------------------------------------------------------------------------------

class ScenePictures : public BuildScene {
protected:
    void SetUp() override {
        BuildScene::SetUp();
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        if (!vorxtest::searchMesaOnly()) GTEST_SKIP() << "no GL ES library";
        window = std::make_unique<TOffscreenWindow>();
    }
    void TearDown() override {
        if (window) SetScene(*window->sceneManager, nullptr);
        window.reset();
        setGlesSearchFolder(-1, "", 0);
        BuildScene::TearDown();
    }

    // The window's picture of its scene, as the exports draw it.
    std::unique_ptr<TRGBImage> picture() { return picture(*window); }
    static std::unique_ptr<TRGBImage> picture(TOffscreenWindow& from) {
        std::vector<uint8_t> bgra(size_t(width) * height * 4, 0);
        TvorxPicture dc{bgra.data(), width, height, width * 4};
        ExportToDC(from, &dc, width, height, 2);
        auto image = std::make_unique<TRGBImage>(width, height);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* p = bgra.data() + (size_t(y) * width + x) * 4;
                *image->pixelAt(x, height - 1 - y) = TVector3Byte{p[2], p[1], p[0]};  // images keep the bottom row first
            }
        return image;
    }

    static constexpr int32_t width = 160, height = 120;
    std::unique_ptr<TOffscreenWindow> window;
};

TEST_F(ScenePictures, DemonstrationScenes) {
    for (int32_t type = 0; type <= 6; ++type) {
        SCOPED_TRACE(type);
        tvorxSceneCfg cfg;
        cfg.sceneType = type;
        SetScene(*window->sceneManager, &cfg);
        EXPECT_EQ(compareWithGolden("demo_scene_" + std::to_string(type), *picture(), 8), "");
    }
}

}  // namespace

namespace {

// How many pixels differ by more than tolerance in some channel.
int differingPixels(TRGBImage& a, TRGBImage& b, int tolerance) {
    int bad = 0;
    for (int32_t y = 0; y < a.height(); ++y)
        for (int32_t x = 0; x < a.width(); ++x)
            for (int c = 0; c < 3; ++c)
                if (std::abs(int((*a.pixelAt(x, y))[c]) - int((*b.pixelAt(x, y))[c])) > tolerance) {
                    ++bad;
                    break;
                }
    return bad;
}

TEST_F(ScenePictures, ASavedPlotLoadsBackAsTheSamePicture) {
    tvorxSceneCfg cfg;
    cfg.sceneType = vorxScenePlot;
    cfg.zUp = true;
    addPlotCurve(cfg, 51, {{0, 0, 0}, {1, 1, 1}, {2, 0, 1}}, {0, 0, 0, 2, 1, 1});
    addPlotSurface(cfg, 52, {0, 0, 0, 1, 1, 0});
    // Without the model box's edges and grids: a box read from a file no longer follows the view.
    const float hidden[3] = {NAN, NAN, NAN};
    for (uint8_t group = 0; group < 3; ++group) cfg.setBBoxColors(group, hidden, hidden, hidden);
    // The plot in a window handed out as the exports hand windows out.
    vorxHandle handle = vorxApi().handles.adopt(std::make_unique<TOffscreenWindow>());
    TOffscreenWindow& saving = *vorxApi().handles.find<TOffscreenWindow>(handle);
    SetScene(*saving.sceneManager, &cfg);
    std::unique_ptr<TRGBImage> drawn = picture(saving);
    TRGBImage white(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) *white.pixelAt(x, y) = TVector3Byte{255, 255, 255};
    ASSERT_GT(differingPixels(*drawn, white, 16), width * height / 20);  // the plot is there to compare

    for (const char* name : {"plot.x3dv", "plot.x3d"}) {
        SCOPED_TRACE(name);
        const std::string file =
            (std::filesystem::temp_directory_path() / ("vorxBuildPicture" + std::to_string(getpid()) + "_" + name)).string();
        offWnd_x3dSave(handle, file.c_str());
        tvorxSceneCfg model;
        model.sceneType = vorxSceneModelFile;
        model.fileName = file;
        SetScene(*window->sceneManager, &model);
        std::unique_ptr<TRGBImage> loaded = picture();
        std::filesystem::remove(file);
        EXPECT_LT(differingPixels(*drawn, *loaded, 16), width * height / 100);
    }
    SetScene(*saving.sceneManager, nullptr);
    vorxApi().handles.destroy<TOffscreenWindow>(handle);
}

}  // namespace
