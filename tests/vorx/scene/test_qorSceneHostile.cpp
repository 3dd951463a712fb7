// Scenes whose graph holds more node instances than any scene can: refused whole with the
// module's error, in a child held to CPU and memory limits, while honest scenes still build.
#include <gtest/gtest.h>

#include <string>

#include "resourceLimits.h"
#include "vorx/base/qorStreams.h"
#include "vorx/geometry/x3dGeometryNodes.h"
#include "vorx/scene/qorSceneCore.h"
#include "vorx/x3d/x3dLoadSession.h"
#include "vorx/x3d/x3dReadClassic.h"
#include "vorx/x3d/x3dWrite.h"

using namespace vorx;

namespace {

const trevix::testing::TresourceLimits hostile{20, size_t(2) << 30, 60};

TX3DFileRootNode* readText(const std::string& text) {
    TMemoryStream s;
    s.writeBuffer(text.data(), int64_t(text.size()));
    s.setPosition(0);
    return readX3DClassic(s, "file:///test/hostile.x3dv");
}

int32_t shapeCount(TqorSceneCore& scene) {
    int32_t n = 0;
    scene.shapes().traverse([&](TShape&) { ++n; }, false, false, false);
    return n;
}

}  // namespace

TEST(SceneHostile, UseFanOutIsRefusedAndTheSceneLeftEmpty) {
    EXPECT_TRUE(trevix::testing::runsWithinLimits(hostile, [] {
        installGeometryNodes();
        std::string text = "#X3D V3.2 utf8\nPROFILE Interchange\nDEF L0 Shape { geometry Box { } }\n";
        for (int i = 1; i <= 40; ++i)
            text += "DEF L" + std::to_string(i) + " Group { children [ USE L" + std::to_string(i - 1) + " USE L" +
                std::to_string(i - 1) + " ] }\n";
        TqorSceneCore scene;
        try {
            scene.load(readText(text), true, false);
        } catch (const EX3DExpansionError& e) {
            return std::string(e.what()).starts_with("Scene: more than") && !scene.rootNode() &&
                shapeCount(scene) == 0 && scene.boundingBox().isEmpty();
        }
        return false;
    }));
}

TEST(SceneHostile, HonestScenesBuild) {
    EXPECT_TRUE(trevix::testing::runsWithinLimits(hostile, [] {
        installGeometryNodes();
        // A prototype used 10,000 times.
        std::string text =
            "#X3D V3.2 utf8\nPROFILE Interchange\nPROTO Q [ initializeOnly SFVec3f t 0 0 0 ] "
            "{ Transform { translation IS t children Shape { geometry Box { } } } }\n";
        for (int i = 0; i < 10000; ++i) text += "Q { t " + std::to_string(i) + " 0 0 }\n";
        TqorSceneCore scene;
        scene.load(readText(text), true, false);
        // A shape used 2048 times through USE, from a file of a few hundred bytes.
        std::string fan = "#X3D V3.2 utf8\nPROFILE Interchange\nDEF L0 Shape { geometry Box { } }\n";
        for (int i = 1; i <= 11; ++i)
            fan += "DEF L" + std::to_string(i) + " Group { children [ USE L" + std::to_string(i - 1) + " USE L" +
                std::to_string(i - 1) + " ] }\n";
        TqorSceneCore fanScene;
        fanScene.load(readText(fan), true, false);
        return shapeCount(scene) == 10000 && shapeCount(fanScene) == (1 << 12) - 1;
    }));
}

TEST(SceneHostile, DeepButHonestNestingLoadsBuildsAndWalks) {
    EXPECT_TRUE(trevix::testing::runsWithinLimits(hostile, [] {
        installGeometryNodes();
        // A prototype whose body nests 50,000 Groups deep, used twice; then 100,000 nested Groups
        // with a box at the bottom and a moved sphere at every 10,000th level.
        std::string text = "#X3D V3.2 utf8\nPROFILE Interchange\nPROTO Deep [] { ";
        for (int i = 0; i < 50000; ++i) text += "Group { children ";
        text += "Shape { geometry Box { size 4 4 4 } }";
        for (int i = 0; i < 50000; ++i) text += " }";
        text += " }\nTransform { translation -10 0 0 children Deep { } }\nDeep { }\n";
        const int levels = 100000;
        for (int i = 0; i < levels; ++i) {
            text += "Group { children [ ";
            if (i % 10000 == 0)
                text += "Transform { translation " + std::to_string(i / 10000) +
                    " 0 0 children Shape { geometry Sphere { } } } ";
        }
        text += "Shape { geometry Box { } }";
        for (int i = 0; i < levels; ++i) text += " ] }";
        text += "\n";
        TqorSceneCore scene;
        scene.load(readText(text), true, false);
        // A second walk of the graph, as a change of the root rebuilds it.
        scene.changedAll();
        const TBox3D box = scene.boundingBox();
        // Written out and read back, the graph is as deep.
        TMemoryStream written;
        saveX3D(scene.rootNode(), written, "", "", x3dSaveVersion(scene.rootNode()), xeClassic);
        written.setPosition(0);
        TqorSceneCore again;
        again.load(readX3DClassic(written, "file:///test/again.x3dv"), true, false);
        return shapeCount(again) == 13 && shapeCount(scene) == 13 && box[0][0] == -12.0f && box[1][0] == 10.0f;
    }));
}
