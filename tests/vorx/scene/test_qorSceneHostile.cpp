// Scenes whose graph holds more node instances than any scene can: refused whole with the
// module's error, in a child held to CPU and memory limits, while honest scenes still build.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "resourceLimits.h"
#include "vorx/base/qorStreams.h"
#include "vorx/geometry/x3dGeometryNodes.h"
#include "vorx/scene/qorSceneCore.h"
#include "vorx/x3d/x3dLoadSession.h"
#include "vorx/x3d/x3dReadClassic.h"
#include "vorx/x3d/x3dReadXml.h"
#include "vorx/x3d/x3dWrite.h"

using namespace vorx;

namespace {

const trevix::testing::TresourceLimits hostile{20, size_t(2) << 30, 60};
// Deep scenes are bounded by CPU and memory; the wall clock only waits longer on a busy machine.
const trevix::testing::TresourceLimits deep{20, size_t(2) << 30, 600};

TX3DFileRootNode* readText(const std::string& text) {
    TMemoryStream s;
    s.writeBuffer(text.data(), int64_t(text.size()));
    s.setPosition(0);
    return readX3DClassic(s, "file:///test/hostile.x3dv");
}

// levels nested Groups around a box, in the classic encoding.
std::string nestedGroups(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "Group { children [ ";
    text += "Shape { geometry Box { } }";
    for (int i = 0; i < levels; ++i) text += " ] }";
    return text;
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
    EXPECT_TRUE(trevix::testing::runsWithinLimits(deep, [] {
        installGeometryNodes();
        // 100,000 nested Groups with a box at the bottom and a moved sphere at every 10,000th level.
        std::string text = "#X3D V3.2 utf8\nPROFILE Interchange\n";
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
        const TBox3D box = scene.boundingBox();
        return shapeCount(scene) == 11 && box[0][0] == -1.0f && box[1][0] == 10.0f;
    }));
}

TEST(SceneHostile, DeepPrototypeBodyInstantiatedTwice) {
    EXPECT_TRUE(trevix::testing::runsWithinLimits(deep, [] {
        installGeometryNodes();
        const std::string text = "#X3D V3.2 utf8\nPROFILE Interchange\nPROTO Deep [ ] { " + nestedGroups(50000) +
            " }\nDeep { }\nTransform { translation 5 0 0 children Deep { } }\n";
        TqorSceneCore scene;
        scene.load(readText(text), true, false);
        const TBox3D box = scene.boundingBox();
        return shapeCount(scene) == 2 && box[0][0] == -1.0f && box[1][0] == 6.0f;
    }));
}

// Each encoding is a test of its own, so the two long runs can go side by side.
void deepSceneWrittenAndReadBack(TX3DEncoding encoding) {
    EXPECT_TRUE(trevix::testing::runsWithinLimits(deep, [encoding] {
        installGeometryNodes();
        std::unique_ptr<TX3DFileRootNode> root(
            readText("#X3D V3.2 utf8\nPROFILE Interchange\n" + nestedGroups(100000) + "\n"));
        TMemoryStream written;
        saveX3D(root.get(), written, "", "", x3dSaveVersion(root.get()), encoding);
        root.reset();
        written.setPosition(0);
        TqorSceneCore scene;
        scene.load(encoding == xeXML ? readX3DXml(written, "file:///test/deep.x3d")
                                     : readX3DClassic(written, "file:///test/deep.x3dv"),
                   true, false);
        const TBox3D box = scene.boundingBox();
        return shapeCount(scene) == 1 && box[0][0] == -1.0f && box[1][0] == 1.0f;
    }));
}

TEST(SceneHostile, DeepSceneWrittenAndReadBackInTheClassicEncoding) { deepSceneWrittenAndReadBack(xeClassic); }

TEST(SceneHostile, DeepSceneWrittenAndReadBackInXml) { deepSceneWrittenAndReadBack(xeXML); }
