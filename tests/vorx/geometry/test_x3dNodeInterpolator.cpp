// Animation-frames files and their key frames baked into one scene: frames per key step, shared
// equal frames, frames too different to interpolate, backwards animations, names, triggers, and
// the errors of the file.
#include "../scene/logCapture.h"
#include "loaderTestSupport.h"
#include "vorx/geometry/x3dNodeInterpolator.h"
#include "vorx/x3d/x3dLoad.h"
#include "vorx/x3d/x3dNodesEventUtils.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesNavigation.h"
#include "vorx/x3d/x3dNodesTime.h"

using namespace loadertest;

namespace {

// An inline key frame: one Transform named T at the translation.
std::string frame(const std::string& time, const std::string& translation, const std::string& name = "T") {
    return "<frame time=\"" + time + "\"><X3D><Scene><Transform DEF=\"" + name + "\" translation=\"" + translation +
        "\"/></Scene></X3D></frame>";
}

struct Baked {
    TSwitchNode* frames = nullptr;
    TIntegerSequencerNode* sequencer = nullptr;
    TTimeSensorNode* timeSensor = nullptr;
};

// The parts of animation number i of a loaded scene.
Baked bakedOf(TX3DFileRootNode& root, int i) {
    Baked b;
    auto* choose = dynamic_cast<TSwitchNode*>(root.fdChildren->item(root.fdChildren->count() - 1));
    auto* collision = dynamic_cast<TCollisionNode*>(choose->fdChildren->item(i));
    auto* group = dynamic_cast<TGroupNode*>(collision->fdChildren->item(0));
    b.sequencer = dynamic_cast<TIntegerSequencerNode*>(group->fdChildren->item(0));
    b.frames = dynamic_cast<TSwitchNode*>(group->fdChildren->item(1));
    b.timeSensor = dynamic_cast<TTimeSensorNode*>(root.fdChildren->item(i * 3));
    return b;
}

TVector3Single translationOf(TX3DNode* frameRoot) {
    auto* root = dynamic_cast<TX3DFileRootNode*>(frameRoot);
    return dynamic_cast<TTransformNode*>(root->fdChildren->item(0))->fdTranslation->value();
}

}  // namespace

TEST_F(LoaderTest, AnimFramesBakeFramesPerKeyStep) {
    struct Case {
        const char* name;
        std::string frames;
        int32_t count;
    };
    for (const Case& c : {Case{"one second", frame("0", "0 0 0") + frame("1", "3 0 0"), 31},
                          Case{"short step", frame("0", "0 0 0") + frame("0.01", "3 0 0"), 2},
                          Case{"negative start", frame("-1", "0 0 0") + frame("-0.5", "3 0 0"), 16}}) {
        SCOPED_TRACE(c.name);
        Root root(dynamic_cast<TX3DFileRootNode*>(
            loadModel(write("a.qor-anim-frames", "<animation>" + c.frames + "</animation>"), false)));
        ASSERT_NE(root, nullptr);
        const Baked b = bakedOf(*root, 0);
        ASSERT_EQ(b.frames->fdChildren->count(), c.count);
        EXPECT_EQ(translationOf(b.frames->fdChildren->item(0)), vector3(0, 0, 0));
        EXPECT_EQ(translationOf(b.frames->fdChildren->item(c.count - 1)), vector3(3, 0, 0));
        if (c.count == 31) {
            EXPECT_NEAR(translationOf(b.frames->fdChildren->item(10))[0], 1.0f, 1e-5f);
            EXPECT_FLOAT_EQ(b.timeSensor->fdCycleInterval->value(), 1);
        }
        EXPECT_EQ(itemsOf(b.sequencer->fdKeyValue).size(), size_t(c.count));
    }
}

TEST_F(LoaderTest, AnimFramesShareEqualFramesAndHoldDifferentOnes) {
    {
        Root root(dynamic_cast<TX3DFileRootNode*>(loadModel(
            write("a.qor-anim-frames", "<animation>" + frame("0", "1 2 3") + frame("0.1", "1 2 3") + "</animation>"),
            false)));
        const Baked b = bakedOf(*root, 0);
        ASSERT_EQ(b.frames->fdChildren->count(), 4);
        for (int32_t i = 1; i < 4; ++i) EXPECT_EQ(b.frames->fdChildren->item(i), b.frames->fdChildren->item(0));
    }
    LogCapture log;
    Root root(dynamic_cast<TX3DFileRootNode*>(loadModel(
        write("a.qor-anim-frames",
              "<animation>" + frame("0", "0 0 0", "A") + frame("0.1", "1 0 0", "B") + "</animation>"),
        false)));
    const Baked b = bakedOf(*root, 0);
    ASSERT_EQ(b.frames->fdChildren->count(), 4);
    EXPECT_EQ(b.frames->fdChildren->item(1), b.frames->fdChildren->item(0));
    EXPECT_EQ(b.frames->fdChildren->item(2), b.frames->fdChildren->item(0));
    EXPECT_EQ(translationOf(b.frames->fdChildren->item(3)), vector3(1, 0, 0));
    EXPECT_NE(log.text().find("Nodes (0, 1) too differentModels different: Names: A <> B"), std::string::npos)
        << log.text();
}

TEST_F(LoaderTest, AnimFramesSceneOfTwoAnimations) {
    const std::string text =
        "<animations><animation name=\"walk cycle-1\" scenes_per_time=\"10\" loop=\"true\" backwards=\"true\">" +
        frame("0", "0 0 0") + frame("0.2", "2 0 0") + "</animation><animation name=\"second\">" + frame("0", "0 0 0") +
        frame("1", "1 0 0") + "</animation></animations>";
    Root root(dynamic_cast<TX3DFileRootNode*>(loadModel(write("a.qor-anim-frames", text), false)));
    const Baked walk = bakedOf(*root, 0);
    EXPECT_EQ(walk.timeSensor->name, "walk_cycle_1");
    EXPECT_EQ(walk.sequencer->name, "walk_cycle_1_IntegerSequencer");
    EXPECT_EQ(walk.frames->name, "walk_cycle_1_Switch_ChooseAnimationFrame");
    EXPECT_TRUE(walk.timeSensor->fdLoop->value());
    EXPECT_NEAR(walk.timeSensor->fdCycleInterval->value(), 0.4, 1e-6);
    ASSERT_EQ(walk.frames->fdChildren->count(), 3);
    EXPECT_EQ(itemsOf(walk.sequencer->fdKeyValue), (std::vector<int32_t>{0, 1, 2, 2, 1, 0}));
    const TSingleList& keys = walk.sequencer->fdKey->items();
    ASSERT_EQ(keys.count(), 6);
    for (int32_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(keys.list()[i], float(i) / 6);

    auto* trigger = dynamic_cast<TIntegerTriggerNode*>(root->fdChildren->item(5));
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->name, "second_IntegerTrigger");
    EXPECT_EQ(trigger->fdIntegerKey->value(), 1);
    auto* choose = dynamic_cast<TSwitchNode*>(root->fdChildren->item(6));
    ASSERT_NE(choose, nullptr);
    EXPECT_EQ(choose->name, "ChooseAnimation");
    EXPECT_EQ(choose->fdWhichChoice->value(), 0);
    EXPECT_EQ(root->routesCount(), 10);
    EXPECT_EQ(root->exportsCount(), 2);
}

TEST_F(LoaderTest, AnimFramesKeepNodesUsedTwiceShared) {
    // Every level uses the level below twice: 2^40 paths, 41 nodes.
    const auto chain = [](const std::string& leaf) {
        std::string x = "<Transform DEF=\"L40\" translation=\"" + leaf + "\"/>";
        for (int i = 39; i >= 0; --i)
            x = "<Group DEF=\"L" + std::to_string(i) + "\">" + x + "<Group USE=\"L" + std::to_string(i + 1) +
                "\"/></Group>";
        return x;
    };
    const auto keyFrame = [&](const std::string& time, const std::string& leaf) {
        return "<frame time=\"" + time + "\"><X3D><Scene>" + chain(leaf) + "</Scene></X3D></frame>";
    };
    Root root(dynamic_cast<TX3DFileRootNode*>(loadModel(
        write("a.qor-anim-frames", "<animation>" + keyFrame("0", "0 0 0") + keyFrame("0.1", "3 0 0") + "</animation>"),
        false)));
    const Baked b = bakedOf(*root, 0);
    ASSERT_EQ(b.frames->fdChildren->count(), 4);
    TX3DNode* level = dynamic_cast<TX3DFileRootNode*>(b.frames->fdChildren->item(1))->fdChildren->item(0);
    for (int i = 0; i < 40; ++i) {
        TMFNode* children = dynamic_cast<TGroupNode*>(level)->fdChildren;
        ASSERT_EQ(children->count(), 2);
        EXPECT_EQ(children->item(0), children->item(1));
        level = children->item(0);
    }
    EXPECT_NEAR(dynamic_cast<TTransformNode*>(level)->fdTranslation->value()[0], 1.0f, 1e-5f);
}

TEST_F(LoaderTest, NodesLerpOfAGraphWithItselfIsTheSameNode) {
    auto* t = new TTransformNode("T", "");
    std::unique_ptr<TX3DNode> owner(t);
    EXPECT_EQ(nodesLerp(t, t, 0.5f), t);
    EXPECT_TRUE(nodesMerge(t, t, 0));
}

TEST_F(LoaderTest, AnimFramesErrors) {
    struct Case {
        std::string text;
        const char* message;
    };
    const std::string ok = frame("0", "0 0 0");
    write("b.qor-anim-frames", "<animation><frame time=\"0\" url=\"a.qor-anim-frames\"/></animation>");
    write("sub/model.x3dv", "#X3D V3.2 utf8\nPROFILE Interchange\nTransform { translation 5 0 0 }\n");
    for (const Case& c : {
             Case{"<animation>" + ok + frame("1", "0 0 0") + frame("1", "0 0 0") + "</animation>",
                  "<animation>: timeGrow needed"},
             Case{"<animation fps=\"30\">" + ok + "</animation>", "<animation>: attr (fps) unknown"},
             Case{"<animation><frame time=\"0\"/></animation>", "Child X3D missing"},
             Case{"<animation><frame/></animation>", "<frame>: time missing"},
             Case{"<animation><other/></animation>", "<frame> missing"},
             Case{"<animation/>", "frames missing"},
             Case{"<animations/>", "Animations missing"},
             Case{"<animations><frame/></animations>", "<animation> needed"},
             Case{"<scene/>", "<animations> missing"},
             // A frame naming the file being loaded, directly or through another file, would load
             // it again without end.
             Case{"<animation><frame time=\"0\" url=\"a.qor-anim-frames\"/></animation>", "backref"},
             Case{"<animation><frame time=\"0\" url=\"b.qor-anim-frames\"/></animation>", "backref"},
         }) {
        SCOPED_TRACE(c.text);
        try {
            delete loadModel(write("a.qor-anim-frames", c.text), false);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            if (std::string(c.message) == "backref")
                EXPECT_EQ(e.message(), "Backref prevents loading " + absoluteUri(write("a.qor-anim-frames", c.text)));
            else
                EXPECT_EQ(e.message(), c.message);
        }
    }
    // A relative file_name is found beside the animation file.
    std::unique_ptr<TniAnimationList> list = TNodeInterpolator::loadAnimFramesToKeyNodes(write(
        "a.qor-anim-frames", "<animation><frame time=\"0\" file_name=\"sub/model.x3dv\" bounding_box_center=\"1 1 1\" "
                             "bounding_box_size=\"2 2 2\"/></animation>"));
    ASSERT_EQ(list->size(), 1u);
    TniAnimation& a = *(*list)[0];
    EXPECT_EQ(a.name, "animation");
    EXPECT_EQ(a.scenesPerTime, 30);
    EXPECT_FLOAT_EQ(a.equalityEpsilon, 0.001f);
    EXPECT_FALSE(a.loop || a.backwards);
    EXPECT_EQ(a.boundingBox.data[0], vector3(0, 0, 0));
    EXPECT_EQ(a.boundingBox.data[1], vector3(2, 2, 2));
    ASSERT_EQ(a.keyNodes.count(), 1);
    EXPECT_EQ(translationOf(a.keyNodes.items(0)), vector3(5, 0, 0));
    list->freeKeyNodes();
}
