// The scene core over small classic-encoding scenes: what a rebuild makes of each node kind, the
// bindable stacks, field changes against a fresh rebuild, octrees and collisions, and the running
// world with stepped time and sensors.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "openTestWorld.h"
#include "logCapture.h"
#include "vorx/scene/qorKeysMouse.h"
#include "vorx/base/qorTimeUtils.h"
#include "vorx/geometry/geometryTestSupport.h"
#include "vorx/scene/qorSceneCore.h"
#include "vorx/x3d/x3dNodesEnvironment.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesLighting.h"
#include "vorx/x3d/x3dNodesNavigation.h"
#include "vorx/x3d/x3dNodesSensors.h"
#include "vorx/x3d/x3dNodesTime.h"
#include "vorx/x3d/x3dReadClassic.h"
#include "vorx/x3d/x3dTextFiles.h"

using namespace vorx;
using namespace x3dtest;

namespace {

TX3DNode* readSceneFixture(const std::string& name) {
    TMemoryStream s;
    s.loadFromFile(std::string(TREVIX_TEST_DATA) + "/fixtures/" + name);
    return readX3DClassic(s, "file:///test/" + name);
}

// A scene that counts its rebuilds and visible-change reports.
class CountingScene : public TqorSceneCore {
public:
    int rebuilds = 0;
    int visibleChanges = 0;
    void rebuildAll() override {
        ++rebuilds;
        TqorSceneCore::rebuildAll();
    }
    using TqorSceneCore::notifyVisibleChange;
    void notifyVisibleChange(TVisibleChanges changes) override {
        ++visibleChanges;
        TqorSceneCore::notifyVisibleChange(changes);
    }
};

// Records what the scene asks of the camera.
class FakeCamera : public ISceneCamera {
public:
    float radius = 0, preferredHeight = 0, climbHeight = -1, headBobbing = 0, headBobbingTime = 0, moveSpeed = 0;
    TBox3D box = emptyBox3D;
    std::vector<std::string> calls;
    bool animating = false;

    void setRadius(float value) override { radius = value; }
    float cameraRadius() override { return radius; }
    void setPreferredHeightFixed(float value) override { preferredHeight = value; }
    void setAvatarMotion(float climb, float bobbing, float bobbingTime, float speed) override {
        climbHeight = climb;
        headBobbing = bobbing;
        headBobbingTime = bobbingTime;
        moveSpeed = speed;
    }
    void setModelBox(const TBox3D& value) override { box = value; }
    TBox3D cameraModelBox() override { return box; }
    void wholeModelView(TVector3Single& p, TVector3Single& d, TVector3Single& u, TVector3Single& g) override {
        p = {{0, 0, 10}};
        d = {{0, 0, -1}};
        u = g = {{0, 1, 0}};
    }
    void setGravityUp(const TVector3Single&) override {}
    void setHomeView(const TVector3Single&, const TVector3Single&, const TVector3Single&, bool) override {}
    void setView(const TVector3Single& p, const TVector3Single&, const TVector3Single&, bool) override {
        calls.push_back("setView " + std::to_string(int(p[2])));
    }
    void animateTo(const TVector3Single& p, const TVector3Single&, const TVector3Single&, double) override {
        calls.push_back("animateTo " + std::to_string(int(p[2])));
        animating = true;
    }
    bool isAnimating() const override { return animating; }
};

// Events a node's output sends, as "<name> <value>".
class SceneEventLog {
public:
    std::vector<std::string> lines;
    void watchBool(TSFBoolEvent* event, const std::string& name) {
        names_[event] = name;
        event->addNotification(eventReceive<&SceneEventLog::heardBool>(this));
    }
    void watchAny(TX3DEvent* event, const std::string& name) {
        names_[event] = name;
        event->addNotification(eventReceive<&SceneEventLog::heardAny>(this));
    }

private:
    void heardBool(TX3DEvent* event, TX3DField* value, const TX3DTime&) {
        lines.push_back(names_[event] + (static_cast<TSFBool*>(value)->value() ? " TRUE" : " FALSE"));
    }
    void heardAny(TX3DEvent* event, TX3DField*, const TX3DTime&) { lines.push_back(names_[event]); }
    std::map<TX3DEvent*, std::string> names_;
};

template <class N>
N* sceneNode(TX3DNode* root, const std::string& name) {
    return dynamic_cast<N*>(root->findNode(nodeClassOf<N>(), name, false));
}

std::vector<TShape*> sceneShapes(TqorSceneCore& scene, bool onlyActive = false) {
    std::vector<TShape*> result;
    scene.shapes().traverse([&](TShape& s) { result.push_back(&s); }, onlyActive, false, false);
    return result;
}

class SceneCore : public geometrytest::GeometryTest {};

}  // namespace

// ---- rebuild -------------------------------------------------------------------------------------

TEST_F(SceneCore, WithoutRootEverythingIsEmpty) {
    TqorSceneCore scene;
    scene.load(nullptr, true, false);
    EXPECT_EQ(scene.shapes().children.size(), 0u);
    EXPECT_TRUE(scene.boundingBox().isEmpty());
    EXPECT_EQ(scene.trianglesCount(false), 0);
    EXPECT_EQ(scene.visibleShapeCount(), 0);
    EXPECT_EQ(scene.viewpointStack().count() + scene.navigationInfoStack().count(), 0);
    EXPECT_EQ(scene.globalLights().count(), 0);
}

TEST_F(SceneCore, SwitchOutOfRangeKeepsChildrenInactive) {
    TqorSceneCore scene;
    scene.load(readSceneFixture("switch_out_of_range.x3dv"), true, false);
    EXPECT_EQ(sceneShapes(scene).size(), 2u);
    EXPECT_EQ(sceneShapes(scene, true).size(), 0u);
    EXPECT_TRUE(scene.boundingBox().isEmpty());
    EXPECT_EQ(scene.trianglesCount(false), 0);
    EXPECT_EQ(scene.globalLights().count(), 0);

    // Choosing a child makes it count, through the change handling alone.
    TSwitchNode* sw = nullptr;
    scene.rootNode()->enumerateNodes([&](TX3DNode* n) { if (!sw) sw = dynamic_cast<TSwitchNode*>(n); }, false);
    ASSERT_NE(sw, nullptr);
    sw->setWhichChoice(1);
    EXPECT_EQ(sceneShapes(scene, true).size(), 1u);
    EXPECT_FLOAT_EQ(scene.boundingBox()[1][0], 2);
    EXPECT_EQ(scene.trianglesCount(false), 12);
}

TEST_F(SceneCore, OnlyTheFirstViewpointIsPushed) {
    TqorSceneCore scene;
    scene.load(readSceneFixture("two_viewpoints.x3dv"), true, false);
    ASSERT_EQ(scene.viewpointStack().count(), 1);
    EXPECT_EQ(scene.viewpointStack().top()->name, "First");
}

TEST_F(SceneCore, TransformUsedTwiceHasTwoInstances) {
    TqorSceneCore scene;
    scene.load(readSceneFixture("def_use_transform.x3dv"), true, false);
    auto* t = sceneNode<TTransformNode>(scene.rootNode(), "T");
    ASSERT_NE(t, nullptr);
    auto* instances = const_cast<TTransformNodeList&>(scene.transformNodes()).instances(t, false);
    ASSERT_NE(instances, nullptr);
    ASSERT_EQ(instances->size(), 2u);
    // Each keeps the state below the node: its own parent's translation.
    EXPECT_FLOAT_EQ((*instances)[0]->transformState->transformation[3][0], 10);
    EXPECT_FLOAT_EQ((*instances)[1]->transformState->transformation[3][1], 10);

    // One change of T moves both shapes and reports once.
    CountingScene counting;
    counting.load(readSceneFixture("def_use_transform.x3dv"), true, false);
    counting.visibleChanges = 0;
    sceneNode<TTransformNode>(counting.rootNode(), "T")->fdTranslation->send(vector3(2, 0, 0));
    const std::vector<TShape*> shapes = sceneShapes(counting);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_FLOAT_EQ(shapes[0]->boundingBox().center()[0], 12);
    EXPECT_FLOAT_EQ(shapes[1]->boundingBox().center()[0], 2);
    EXPECT_FLOAT_EQ(shapes[1]->boundingBox().center()[1], 10);
    EXPECT_EQ(counting.visibleChanges, 1);
}

TEST_F(SceneCore, GlobalLightsReachShapesByRadius) {
    TqorSceneCore scene;
    scene.load(readSceneFixture("lights.x3dv"), true, false);
    ASSERT_EQ(scene.globalLights().count(), 2);
    EXPECT_EQ(scene.globalLights().item(0).node->name, "Sun");
    const std::vector<TShape*> shapes = sceneShapes(scene);
    ASSERT_EQ(shapes.size(), 2u);
    const auto lightNames = [](TShape* s) {
        std::string names;
        const TLightInstancesList* lights = s->sourceState().lights.get();
        for (int32_t i = 0; lights && i < lights->count(); ++i) names += lights->item(i).node->name + " ";
        return names;
    };
    // Local lights its siblings through the state; global lights are added after the traversal.
    EXPECT_EQ(lightNames(shapes[0]), "Local Sun Lamp ");
    EXPECT_EQ(lightNames(shapes[1]), "Local Sun ");
}

TEST_F(SceneCore, StaticSceneUnregistersAndRegistersAgain) {
    CountingScene scene;
    scene.load(readSceneFixture("def_use_transform.x3dv"), true, false);
    const auto registered = [&] {
        int n = 0, all = 0;
        scene.rootNode()->enumerateNodes(
            [&](TX3DNode* node) {
                ++all;
                if (node->scene == &scene) ++n;
            },
            false);
        return std::pair{n, all};
    };
    EXPECT_EQ(registered().first, registered().second);
    scene.setStatic(true);
    EXPECT_EQ(registered().first, 0);
    const int rebuilds = scene.rebuilds;
    scene.setStatic(false);
    EXPECT_EQ(scene.rebuilds, rebuilds + 1);
    EXPECT_EQ(registered().first, registered().second);
}

TEST_F(SceneCore, GraphNotOwnedOutlivesTheScene) {
    std::unique_ptr<TX3DNode> root(readSceneFixture("def_use_transform.x3dv"));
    auto* t = sceneNode<TTransformNode>(root.get(), "T");
    {
        TqorSceneCore scene;
        scene.load(root.get(), false, false);
        scene.load(nullptr, true, false);
        EXPECT_EQ(t->scene, nullptr) << "replaced";
        scene.load(root.get(), false, false);
        EXPECT_EQ(t->scene, &scene);
    }
    EXPECT_EQ(t->scene, nullptr) << "the scene went";
    EXPECT_EQ(t->sceneData(), nullptr);
    t->fdTranslation->send(vector3(1, 1, 1));
}

TEST_F(SceneCore, RemovingChildrenDropsTheirShapesAndBindings) {
    CountingScene scene;
    scene.load(readClassicText("#X3D V3.2 utf8\nPROFILE Interchange\n"
                               "DEF G Group { children [ DEF Gone Transform { children [ DEF V Viewpoint { } "
                               "Shape { geometry Box { } } ] } Shape { geometry Box { size 4 4 4 } } ] }\n")
                   .release(),
               true, false);
    ASSERT_EQ(scene.viewpointStack().count(), 1);
    const int before = scene.rebuilds;
    auto* group = sceneNode<TGroupNode>(scene.rootNode(), "G");
    TX3DNodeList gone;
    gone.add(sceneNode<TTransformNode>(scene.rootNode(), "Gone"));
    group->removeChildren(gone);
    EXPECT_EQ(scene.rebuilds, before + 1);
    EXPECT_EQ(sceneShapes(scene).size(), 1u);
    EXPECT_EQ(scene.viewpointStack().count(), 0);
    EXPECT_FLOAT_EQ(scene.boundingBox()[1][0], 2);
}

TEST_F(SceneCore, FreeingTheSceneFreesEveryNodeOnce) {
    std::map<TX3DNode*, int> freed;
    std::set<TX3DNode*> nodes;
    struct Counter {
        std::map<TX3DNode*, int>* freed;
        void gone(TX3DNode* node) { ++(*freed)[node]; }
    } counter{&freed};
    anyNodeDestructionNotifications().add(nodeDestructionNotification<&Counter::gone>(&counter));
    {
        auto scene = std::make_unique<TqorSceneCore>();
        scene->load(readSceneFixture("changes.x3dv"), true, false);
        scene->rootNode()->enumerateNodes([&](TX3DNode* n) { nodes.insert(n); }, false);
        sceneNode<TTransformNode>(scene->rootNode(), "Moving")->fdTranslation->send(vector3(0, 1, 0));
        // A second load frees the first graph.
        scene->load(readSceneFixture("changes.x3dv"), true, false);
        for (TX3DNode* n : nodes) EXPECT_EQ(freed[n], 1);
        // The second graph may reuse the first one's addresses.
        nodes.clear();
        freed.clear();
        scene->rootNode()->enumerateNodes([&](TX3DNode* n) { nodes.insert(n); }, false);
    }
    anyNodeDestructionNotifications().remove(nodeDestructionNotification<&Counter::gone>(&counter));
    for (TX3DNode* n : nodes) EXPECT_EQ(freed[n], 1);
}

// ---- bindable stacks -----------------------------------------------------------------------------

TEST_F(SceneCore, SetBindMovesNodesOnTheStack) {
    TqorSceneCore scene;
    scene.load(readSceneFixture("bindables.x3dv"), true, false);
    TX3DNode* root = scene.rootNode();
    auto* a = sceneNode<TViewpointNode>(root, "A");
    auto* b = sceneNode<TViewpointNode>(root, "B");
    auto* c = sceneNode<TViewpointNode>(root, "C");
    int reports = 0;
    scene.viewpointStack().onBoundChanged = {[](void* n, TqorSceneCore*) { ++*static_cast<int*>(n); }, &reports};
    b->eventSet_bind->send(true, scene.nextTimeStamp());
    c->eventSet_bind->send(true, scene.nextTimeStamp());
    const auto names = [&] {
        std::string s;
        for (int32_t i = scene.viewpointStack().count() - 1; i >= 0; --i) s += scene.viewpointStack().items(i)->name;
        return s;
    };
    ASSERT_EQ(names(), "CBA");
    SceneEventLog log;
    for (auto* v : {a, b, c}) log.watchBool(v->eventIsBound, v->name + ".isBound");
    reports = 0;
    a->eventSet_bind->send(true, scene.nextTimeStamp());
    EXPECT_EQ(names(), "ABC");  // top first: A and C exchanged, B stays
    EXPECT_EQ(log.lines, (std::vector<std::string>{"C.isBound FALSE", "A.isBound TRUE"}));
    EXPECT_EQ(reports, 1);

    log.lines.clear();
    b->eventSet_bind->send(false, scene.nextTimeStamp());  // below the top: silent
    EXPECT_EQ(names(), "AC");
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(reports, 1);
    a->eventSet_bind->send(false, scene.nextTimeStamp());  // the top: the one below is bound
    EXPECT_EQ(names(), "C");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"A.isBound FALSE", "C.isBound TRUE"}));
    EXPECT_EQ(reports, 2);
}

TEST_F(SceneCore, NavigationTypes) {
    struct Case {
        const char* types;
        uint8_t expected;
        int warnings;
    };
    const Case cases[] = {{"[ \"ANY\" \"FLY\" ]", navFly, 0},
                          {"\"SOMETHING\"", navExamine, 1},
                          {"[ \"LOOKAT\" \"WALK\" ]", navExamine, 1},
                          {"[ \"walk\" \"TURNTABLE\" ]", navTurntable, 1},
                          {"[ ]", navExamine, 0}};
    for (const Case& c : cases) {
        TqorSceneCore scene;
        auto* nav = new TNavigationInfoNode("", "");
        readClassic(*nav->fdType, c.types);
        scene.load(nav, true, false);
        Warnings warnings;
        EXPECT_EQ(scene.navigationTypeOf(), c.expected) << c.types;
        EXPECT_EQ(int(warnings.list.size()), c.warnings) << c.types;
    }
    TqorSceneCore empty;
    EXPECT_EQ(empty.navigationTypeOf(), navExamine);
}

TEST_F(SceneCore, AvatarAndTransitions) {
    TqorSceneCore scene;
    FakeCamera camera;
    struct Handler {
        FakeCamera* camera;
        static void bound(void* self, TqorSceneCore* s) {
            s->applyViewpoint(*static_cast<Handler*>(self)->camera, false, true);
        }
    } handler{&camera};
    scene.viewpointStack().onBoundChanged = {&Handler::bound, &handler};
    scene.load(readSceneFixture("bindables.x3dv"), true, false);
    // The viewpoint bound by the load never animates, although animation is allowed.
    EXPECT_EQ(camera.calls, (std::vector<std::string>{"setView 10"}));

    // The headlight follows the bound NavigationInfo, and the other way round.
    auto* navigation = sceneNode<TNavigationInfoNode>(scene.rootNode(), "Nav");
    EXPECT_TRUE(scene.headlightOn());
    scene.setHeadlightOn(false);
    EXPECT_FALSE(navigation->fdHeadlight->value());
    navigation->fdHeadlight->send(true);
    EXPECT_TRUE(scene.headlightOn());

    scene.applyNavigationInfo(camera, scene.boundingBox());
    EXPECT_FLOAT_EQ(camera.radius, 0.25f);
    EXPECT_FLOAT_EQ(camera.preferredHeight, 1.0f);
    EXPECT_FLOAT_EQ(camera.climbHeight, 0);

    // transitionTime 0 teleports and completes at once.
    auto* nav = sceneNode<TNavigationInfoNode>(scene.rootNode(), "Nav");
    SceneEventLog log;
    log.watchBool(nav->eventTransitionComplete, "transitionComplete");
    camera.calls.clear();
    sceneNode<TViewpointNode>(scene.rootNode(), "C")->eventSet_bind->send(true, scene.nextTimeStamp());
    EXPECT_EQ(camera.calls, (std::vector<std::string>{"setView 30"}));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"transitionComplete TRUE"}));

    // With time, the view animates and completes at the first camera change after it ends.
    nav->fdTransitionTime->send(2.0);
    scene.setProcessEvents(true);
    camera.calls.clear();
    log.lines.clear();
    sceneNode<TViewpointNode>(scene.rootNode(), "B")->eventSet_bind->send(true, scene.nextTimeStamp());
    EXPECT_EQ(camera.calls, (std::vector<std::string>{"animateTo 20"}));
    EXPECT_TRUE(scene.inTransition());
    scene.cameraChanged(nullptr);
    EXPECT_TRUE(log.lines.empty());
    camera.animating = false;
    scene.cameraChanged(nullptr);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"transitionComplete TRUE"}));
    EXPECT_FALSE(scene.inTransition());
    scene.setProcessEvents(false);
}

TEST_F(SceneCore, AvatarDefaultsFromTheWorldBox) {
    TqorSceneCore scene;
    FakeCamera camera;
    TBox3D box = emptyBox3D;
    box.includePoint(vector3(0, 0, 0));
    box.includePoint(vector3(200, 200, 200));
    scene.applyNavigationInfo(camera, box);
    EXPECT_FLOAT_EQ(camera.radius, 1.0f);
    EXPECT_FLOAT_EQ(camera.preferredHeight, 4.0f);
    EXPECT_FLOAT_EQ(camera.moveSpeed, 20.0f);
    EXPECT_FLOAT_EQ(camera.headBobbing, 0.02f);
    scene.applyNavigationInfo(camera, emptyBox3D);
    EXPECT_FLOAT_EQ(camera.radius, 0.005f);
}

// ---- change notifications ------------------------------------------------------------------------

namespace {

// What the changes must keep equal to a rebuild: per shape (in tree order) its activity, world
// box and transformation; the global lights by name and place.
struct SceneSnapshot {
    std::vector<std::string> shapes;
    std::vector<std::string> lights;
    bool operator==(const SceneSnapshot&) const = default;
};

std::string vectorText(const float* v, int n) {
    std::string s;
    char buf[32];
    for (int i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%.3f ", double(v[i]) == 0 ? 0.0 : double(v[i]));
        s += buf;
    }
    return s;
}

SceneSnapshot snapshotOf(TqorSceneCore& scene) {
    SceneSnapshot result;
    std::set<TShape*> active;
    scene.shapes().traverse([&](TShape& s) { active.insert(&s); }, true, false, false);
    scene.shapes().traverse(
        [&](TShape& s) {
            const TBox3D box = s.boundingBox();
            std::string line = active.count(&s) ? "active " : "inactive ";
            line += box.isEmpty() ? "empty" : vectorText(&box[0][0], 3) + vectorText(&box[1][0], 3);
            line += " | " + vectorText(&s.sourceState().transformation[0][0], 16);
            const TLightInstancesList* lights = s.sourceState().lights.get();
            for (int32_t i = 0; lights && i < lights->count(); ++i)
                line += " " + lights->item(i).node->name + " " + vectorText(&lights->item(i).location[0], 3);
            result.shapes.push_back(line);
        },
        false, false, false);
    for (int32_t i = 0; i < scene.globalLights().count(); ++i) {
        const TLightInstance l = scene.globalLights().item(i);
        result.lights.push_back(l.node->name + " " + vectorText(&l.location[0], 3) + vectorText(&l.direction[0], 3));
    }
    return result;
}

}  // namespace

TEST_F(SceneCore, RandomChangesAgreeWithRebuild) {
    CountingScene scene;
    scene.load(readSceneFixture("changes.x3dv"), true, false);
    TX3DNode* root = scene.rootNode();
    std::vector<TTransformNode*> transforms;
    for (const char* n : {"Root", "Moving", "A", "B", "Near", "Far", "LampHolder"})
        transforms.push_back(sceneNode<TTransformNode>(root, n));
    auto* choice = sceneNode<TSwitchNode>(root, "Choice");
    auto* lamp = sceneNode<TPointLightNode>(root, "Lamp");
    auto* sun = sceneNode<TDirectionalLightNode>(root, "Sun");
    for (auto* t : transforms) ASSERT_NE(t, nullptr);
    ASSERT_TRUE(choice && lamp && sun);

    std::mt19937 random(81);
    std::uniform_real_distribution<float> coord(-3, 3);
    std::uniform_int_distribution<int> kind(0, 5), pick(0, int(transforms.size()) - 1), choiceOf(-1, 2);
    const int rebuildsBefore = scene.rebuilds;
    for (int step = 0; step < 300; ++step) {
        switch (kind(random)) {
            case 0:
                transforms[size_t(pick(random))]->fdTranslation->send(vector3(coord(random), coord(random), 0));
                break;
            case 1:
                transforms[size_t(pick(random))]->fdRotation->send(
                    TVector4Single{{0, 0, 1, coord(random)}});
                break;
            case 2:
                transforms[size_t(pick(random))]->fdScale->send(vector3(1 + coord(random) / 4, 1, 1));
                break;
            case 3:
                choice->setWhichChoice(choiceOf(random));
                break;
            case 4:
                lamp->fdLocation->send(vector3(coord(random), 0, 0));
                break;
            default:
                sun->fdDirection->send(vector3(coord(random), -1, 0));
                break;
        }
        const SceneSnapshot changed = snapshotOf(scene);
        TqorSceneCore fresh;
        fresh.load(root->deepCopy(), true, false);
        const SceneSnapshot rebuilt = snapshotOf(fresh);
        ASSERT_EQ(changed.shapes, rebuilt.shapes) << "after step " << step;
        ASSERT_EQ(changed.lights, rebuilt.lights) << "after step " << step;
    }
    EXPECT_EQ(scene.rebuilds, rebuildsBefore) << "field changes alone never rebuild";
}

TEST_F(SceneCore, LightUsedTwiceKeepsEachPlacement) {
    // Moving a group that holds a light and is used twice: each shape keeps the light of its own
    // use, as a rebuild would give it.
    TqorSceneCore scene;
    scene.load(readClassicText("#X3D V3.2 utf8\nPROFILE Interchange\n"
                               "DEF Lit Transform { children [ DEF Bulb PointLight { global FALSE } "
                               "Shape { geometry Box { } } ] }\n"
                               "Transform { translation 5 0 0 children USE Lit }\n")
                   .release(),
               true, false);
    sceneNode<TTransformNode>(scene.rootNode(), "Lit")->fdTranslation->send(vector3(0, 1, 0));
    const std::vector<TShape*> shapes = sceneShapes(scene);
    ASSERT_EQ(shapes.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const TLightInstancesList* lights = shapes[i]->sourceState().lights.get();
        ASSERT_TRUE(lights && lights->count() == 1);
        EXPECT_FLOAT_EQ(lights->item(0).location[0], i == 0 ? 0 : 5);
        EXPECT_FLOAT_EQ(lights->item(0).location[1], 1);
    }
}

TEST_F(SceneCore, VisibleChangesOnlyForActiveParts) {
    CountingScene scene;
    scene.load(readSceneFixture("changes.x3dv"), true, false);
    TX3DNode* root = scene.rootNode();
    scene.visibleChanges = 0;
    sceneNode<TTransformNode>(root, "B")->fdTranslation->send(vector3(0, -4, 0));  // inactive choice
    EXPECT_EQ(scene.visibleChanges, 0);
    sceneNode<TTransformNode>(root, "A")->fdTranslation->send(vector3(0, 4, 0));
    EXPECT_EQ(scene.visibleChanges, 1);
}

TEST_F(SceneCore, WholeGraphChangesRebuildOncePerBatch) {
    CountingScene scene;
    auto* root = readSceneFixture("changes.x3dv");
    auto* background = new TBackgroundNode("Sky", "");
    static_cast<TTransformNode*>(root->findNode(nodeClassOf<TTransformNode>(), "Root", false))->addChild(background);
    scene.load(root, true, false);
    const int before = scene.rebuilds;
    scene.beginChangeBatch();
    readClassic(*background->fdBackUrl, "\"a.png\"");
    background->fdBackUrl->changed();
    sceneNode<TTransformNode>(scene.rootNode(), "A")->fdTranslation->send(vector3(0, 1, 0));
    background->fdBackUrl->changed();
    EXPECT_EQ(scene.rebuilds, before);
    scene.endChangeBatch();
    EXPECT_EQ(scene.rebuilds, before + 1);
    // Alone, a whole-graph change rebuilds at once.
    background->fdBackUrl->changed();
    EXPECT_EQ(scene.rebuilds, before + 2);
}

TEST_F(SceneCore, HandlerExceptionClosesTheSchedule) {
    CountingScene scene;
    scene.load(readSceneFixture("changes.x3dv"), true, false);
    auto* sw = sceneNode<TSwitchNode>(scene.rootNode(), "Choice");
    // A transformation change on a node that is no transform is refused.
    TSFInt32* which = sw->fdWhichChoice;
    const TX3DChanges saved = which->changeAlways();
    which->setChangeAlways(TX3DChanges{xcTransform});
    EXPECT_THROW(which->changed(), ECheckFailed);
    which->setChangeAlways(saved);
    const int before = scene.rebuilds;
    scene.changedAll();
    EXPECT_EQ(scene.rebuilds, before + 1) << "the schedule was left open";
    EXPECT_EQ(scene.dirty(), 0);
}

// ---- spatial structures --------------------------------------------------------------------------

TEST_F(SceneCore, CollisionsWithoutOctreeUseTheBox) {
    TqorSceneCore scene;
    scene.load(readSceneFixture("def_use_transform.x3dv"), true, false);
    auto hit = scene.rayCollision(vector3(11, 0, 10), vector3(0, 0, -1), {});
    ASSERT_NE(hit, nullptr);
    EXPECT_FLOAT_EQ(hit->distance, 9);
    EXPECT_EQ(hit->first().triangle, nullptr);
    EXPECT_TRUE(scene.sphereCollision(vector3(11, 0, 0), 0.5f, {}));
    EXPECT_FALSE(scene.sphereCollision(vector3(30, 0, 0), 0.5f, {}));
    scene.pickable = false;
    EXPECT_EQ(scene.rayCollision(vector3(11, 0, 10), vector3(0, 0, -1), {}), nullptr);
}

TEST_F(SceneCore, OctreesFollowSpatialAndGeometry) {
    LogCapture log;
    Warnings warnings;
    TqorSceneCore scene;
    scene.name = "Demo";
    scene.load(readSceneFixture("def_use_transform.x3dv"), true, false);
    EXPECT_EQ(scene.octreeRendering(), nullptr);
    scene.setSpatial(spatialRendering | spatialCollidableTriangles);
    ASSERT_NE(scene.octreeRendering(), nullptr);
    TTriangleOctree* triangles = scene.octreeCollidableTriangles();
    ASSERT_NE(triangles, nullptr);
    EXPECT_EQ(triangles->trianglesCount(), 24);
    auto hit = scene.rayCollision(vector3(11, 0, 10), vector3(0, 0, -1), {});
    ASSERT_NE(hit, nullptr);
    EXPECT_FLOAT_EQ(hit->distance, 9);
    EXPECT_NE(hit->first().triangle, nullptr);

    sceneNode<TTransformNode>(scene.rootNode(), "T")->fdTranslation->send(vector3(3, 0, 0));
    bool warned = false;
    for (const std::string& w : warnings.list)
        if (w.find("Scene Demo needs dynamic collisions") != std::string::npos) warned = true;
    EXPECT_TRUE(warned);
    // Built again for the moved shapes.
    hit = scene.rayCollision(vector3(13, 0, 10), vector3(0, 0, -1), {});
    ASSERT_NE(hit, nullptr);
    EXPECT_FLOAT_EQ(hit->distance, 9);

    scene.setSpatial(spatialDynamicCollisions);
    for (TShape* s : sceneShapes(scene)) EXPECT_EQ(s->spatial(), TShape::spatialTriangles);
    EXPECT_TRUE(scene.sphereCollision(vector3(13, 0, 0), 1.5f, {}));
    scene.setSpatial(0);
    for (TShape* s : sceneShapes(scene)) EXPECT_EQ(s->spatial(), 0);
}

// ---- time and sensors ----------------------------------------------------------------------------

TEST_F(SceneCore, TimeSensorMovesTheShape) {
    TqorSceneCore scene;
    scene.load(readSceneFixture("animation.x3dv"), true, false);
    scene.setProcessEvents(true);
    scene.resetTime(0);
    scene.advanceTime(5);
    ASSERT_EQ(sceneShapes(scene).size(), 1u);
    EXPECT_NEAR(sceneShapes(scene)[0]->boundingBox().center()[0], 5, 1e-4);

    // Two viewports in one frame advance the time once; no time, no events.
    TFramesPerSecond fps;
    fps._updateBegin();
    uint8_t removeMe = 0;
    scene.update(1, removeMe);
    scene.update(1, removeMe);
    EXPECT_DOUBLE_EQ(scene.time(), 6);
    SceneEventLog log;
    log.watchAny(sceneNode<TTimeSensorNode>(scene.rootNode(), "Clock")->eventFraction_changed, "fraction");
    fps._updateBegin();
    scene.update(0, removeMe);
    EXPECT_DOUBLE_EQ(scene.time(), 6);
    EXPECT_TRUE(log.lines.empty());
    scene.setProcessEvents(false);
}

TEST_F(SceneCore, TimeStampsRestartEachStep) {
    TqorSceneCore scene;
    EXPECT_EQ(scene.nextTimeStamp().plusTicks, 1);
    EXPECT_EQ(scene.nextTimeStamp().plusTicks, 2);
    EXPECT_EQ(scene.nextTimeStamp().plusTicks, 3);
    scene.advanceTime(0.5);
    const TX3DTime t = scene.nextTimeStamp();
    EXPECT_EQ(t.plusTicks, 1);
    EXPECT_DOUBLE_EQ(t.seconds, 0.5);
}

TEST_F(SceneCore, TouchSensorOverAndTouch) {
    TqorSceneCore scene;
    scene.load(readSceneFixture("touch.x3dv"), true, false);
    scene.setProcessEvents(true);
    auto* touch = sceneNode<TTouchSensorNode>(scene.rootNode(), "Touch");
    SceneEventLog log;
    log.watchBool(touch->eventIsOver, "isOver");
    log.watchAny(touch->eventTouchTime, "touchTime");
    const std::vector<TShape*> shapes = sceneShapes(scene);
    ASSERT_EQ(shapes.size(), 3u);
    T3DTriangle left{}, right{}, outside{};
    left.shape = shapes[0];
    right.shape = shapes[1];
    outside.shape = shapes[2];
    const auto pick = [&](T3DTriangle* t) { return TRayHitEntry{&scene, vector3(0, 0, 1), t, {}, vector3(0, 0, -1)}; };

    TRayHitEntry p = pick(&left);
    scene.pointerMove(&p, 1);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"isOver TRUE"}));
    EXPECT_EQ(scene.cursor(), 7);
    log.lines.clear();
    p = pick(&right);
    scene.pointerMove(&p, 1);
    EXPECT_TRUE(log.lines.empty()) << "a sibling under the same sensor";

    EXPECT_TRUE(scene.pointerActivate(true, false, 1));
    EXPECT_TRUE(scene.pointerActivate(false, true, 1));
    EXPECT_TRUE(log.lines.empty()) << "a cancelled release sends no touchTime";
    scene.pointerActivate(true, false, 1);
    scene.pointerActivate(false, false, 1);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"touchTime"}));

    log.lines.clear();
    p = pick(&outside);
    scene.pointerMove(&p, 1);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"isOver FALSE"}));
    EXPECT_EQ(scene.cursor(), 0);
    scene.setProcessEvents(false);
}

namespace {

// A world that only knows where the camera is.
using SceneTestWorld = TopenTestWorld;

}  // namespace

TEST_F(SceneCore, ProximityAndLevelsFromTheCamera) {
    TqorSceneCore scene;
    scene.load(readClassicText("#X3D V3.2 utf8\nPROFILE Interchange\n"
                               "DEF Cube ProximitySensor { size 4 4 4 }\n"
                               "DEF Flat ProximitySensor { size 4 0 4 }\n"
                               "DEF Levels LOD { range [ 10 ] children [ Shape { geometry Box { } } "
                               "Shape { geometry Box { size 9 9 9 } } ] }\n")
                   .release(),
               true, false);
    SceneEventLog log;
    for (const char* name : {"Cube", "Flat"})
        log.watchBool(sceneNode<TProximitySensorNode>(scene.rootNode(), name)->eventIsActive,
                      std::string(name) + ".isActive");
    SceneEventLog levels;
    levels.watchAny(sceneNode<TAbstractLODNode>(scene.rootNode(), "Levels")->eventLevel_changed, "level_changed");
    SceneTestWorld world;
    world.addChild(&scene);
    world.cameraKnown = true;
    world.cameraPosition = vector3(0, 0, 1);
    scene.setProcessEvents(true);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Cube.isActive TRUE"})) << "a zero size never activates";
    EXPECT_EQ(levels.lines.size(), 1u);
    EXPECT_FLOAT_EQ(scene.boundingBox()[1][0], 1);

    log.lines.clear();
    world.cameraPosition = vector3(0, 0, 20);
    scene.cameraChanged(nullptr);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Cube.isActive FALSE"}));
    EXPECT_EQ(levels.lines.size(), 2u);
    EXPECT_FLOAT_EQ(scene.boundingBox()[1][0], 4.5f);
    scene.cameraChanged(nullptr);
    EXPECT_EQ(levels.lines.size(), 2u) << "an unchanged level is not sent again";
    scene.setProcessEvents(false);
    world.removeChild(&scene);
}

TEST_F(SceneCore, FailingRebuildRestoresDirtyAndStacks) {
    class FailingScene : public TqorSceneCore {
    public:
        TShape* createShape(TAbstractGeometryNode*, std::unique_ptr<TTraverseState>, TTraversalParentLink*) override {
            throw Exception("no shapes today");
        }
    };
    FailingScene scene;
    EXPECT_THROW(scene.load(readSceneFixture("bindables.x3dv"), true, false), Exception);
    EXPECT_EQ(scene.dirty(), 0);
    EXPECT_EQ(scene.viewpointStack().boundChangedSchedule, 0);
    EXPECT_EQ(scene.navigationInfoStack().boundChangedSchedule, 0);
}

TEST_F(SceneCore, KeysReachKeySensorsAndTheCamera) {
    TqorSceneCore scene;
    scene.load(readClassicText("#X3D V3.2 utf8\nPROFILE Interchange\nDEF Keys KeySensor { }\n").release(), true,
               false);
    SceneEventLog log;
    auto* keys = sceneNode<TKeySensorNode>(scene.rootNode(), "Keys");
    log.watchAny(keys->eventKeyPress, "keyPress");
    log.watchAny(keys->eventKeyRelease, "keyRelease");
    TInputEvent event;
    event.key = K_A;
    event.keyCharacter = 'a';
    EXPECT_FALSE(scene.press(event));
    EXPECT_TRUE(log.lines.empty()) << "not without event processing";
    scene.setProcessEvents(true);
    EXPECT_FALSE(scene.press(event)) << "the key also reaches the camera";
    EXPECT_FALSE(scene.release(event));
    TInputEvent mouse;
    mouse.eventType = itMouseButton;
    scene.press(mouse);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"keyPress", "keyRelease"}));
    scene.setProcessEvents(false);
}

TEST_F(SceneCore, CameraMatrixEventsOnScreenOnly) {
    TqorSceneCore scene;
    scene.load(readSceneFixture("two_viewpoints.x3dv"), true, false);
    auto* first = sceneNode<TViewpointNode>(scene.rootNode(), "First");
    SceneEventLog log;
    log.watchAny(first->eventCameraMatrix, "cameraMatrix");
    TRenderingCamera& camera = renderingCamera();
    camera.target = rtScreen;
    camera.fromMatrix(identityMatrix4Single, identityMatrix4Single, identityMatrix4Single, nullptr);
    EXPECT_TRUE(log.lines.empty()) << "not without event processing";
    scene.setProcessEvents(true);
    camera.fromMatrix(identityMatrix4Single, identityMatrix4Single, identityMatrix4Single, nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
    camera.target = rtShadowMap;
    camera.fromMatrix(identityMatrix4Single, identityMatrix4Single, identityMatrix4Single, nullptr);
    EXPECT_EQ(log.lines.size(), 1u) << "offscreen without cameraMatrixSendAlsoOnOffscreenRendering";
    camera.target = rtScreen;
    scene.setProcessEvents(false);
    camera.fromMatrix(identityMatrix4Single, identityMatrix4Single, identityMatrix4Single, nullptr);
    EXPECT_EQ(log.lines.size(), 1u) << "the scene left the camera's listeners";
}
