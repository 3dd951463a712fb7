// The background's sky and ground rings, its textured sides, its radius rule, and what it draws on
// llvmpipe.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "glFixtures.h"
#include "goldenImage.h"
#include "vorx/geometry/x3dGeometryNodes.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/scene/gl/qorBackground.h"
#include "vorx/scene/gl/qorRenderContext.h"
#include "vorx/x3d/x3dFileRoot.h"
#include "vorx/x3d/x3dNodesEnvironment.h"
#include "vorx/x3d/x3dTextFiles.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class BackgroundTest : public SceneRenderTest {
protected:
    void TearDown() override {
        background.freeGLResources(cache);
        SceneRenderTest::TearDown();
    }
    TAbstractBackgroundNode* backgroundOf(const std::string& node) {
        root = readClassicText("#X3D V3.3 utf8\nPROFILE Interchange\n" + node + "\n");
        return root ? dynamic_cast<TAbstractBackgroundNode*>(root->fdChildren->item(0)) : nullptr;
    }
    // Points and index entries of the sky and ground mesh, 0 without one.
    std::pair<int32_t, int32_t> meshSize() {
        for (const auto& shape : background.shapes())
            if (auto* faces = dynamic_cast<TIndexedFaceSetNode*>(shape->originalGeometry()))
                return {static_cast<TCoordinateNode*>(faces->fdCoord->value())->fdPoint->count(),
                        faces->fdCoordIndex->count()};
        return {0, 0};
    }

    TBackground background;
};

}  // namespace

TEST_F(BackgroundTest, SkyAndGroundRings) {
    struct Case {
        const char* node;
        int32_t points;  // 24 per ring, one per pole
        int32_t indexes;  // 4 per cap triangle, 5 per ring quad
        int warnings;
    } cases[] = {
        {"Background { skyColor 0 0 1 }", 0, 0, 0},
        // A top cap to the horizon and, as 1.57 <= pi + 1 + 0.01, a closing cap at the bottom.
        {"Background { skyColor [ 0 0 1, 1 1 1 ] skyAngle 1.57 }", 26, 2 * 24 * 4, 0},
        // The third colour has no angle: warned and left out.
        {"Background { skyColor [ 0 0 1, 1 1 1, 1 0 0 ] skyAngle 1.57 }", 26, 2 * 24 * 4, 1},
        // The ground's last angle limits the sky to pi - 1.5: the ring at 2.5 and the closing cap
        // are not built; the ground adds a cap.
        {"Background { skyColor [ 0 0 1, 0 1 1, 1 1 1, 1 0 0 ] skyAngle [ 1, 2, 2.5 ] "
         "groundColor [ 0 1 0, 0 0.5 0 ] groundAngle 1.5 }",
         1 + 24 + 24 + 1 + 24, 24 * 4 + 24 * 5 + 24 * 4, 0},
        {"Background { skyColor [ ] }", 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        TestWarnings warnings;
        TAbstractBackgroundNode* node = backgroundOf(c.node);
        ASSERT_TRUE(node);
        background.clearColor = {{0, 0, 0, 1}};
        background.build(*node, 10);
        EXPECT_EQ(meshSize(), std::make_pair(c.points, c.indexes));
        EXPECT_EQ(int(warnings.lines.size()), c.warnings);
        if (c.warnings) {
            EXPECT_EQ(warnings.lines[0], "VRML/X3D: BgColor missing");
        }
        if (node->fdSkyColor->count() > 0) {
            EXPECT_EQ(background.clearColor, vector4FromVector3(node->fdSkyColor->items().list()[0], 1));
        }
    }
}

TEST_F(BackgroundTest, RadiusRule) {
    // near 0.1, far 100: the range 0.1732 .. 100 keeps 10.156 .. 90.017.
    EXPECT_FLOAT_EQ(TBackground::sphereRadiusFor(5, 100, 0.1f), (0.1732051f + 100) / 2);
    EXPECT_FLOAT_EQ(TBackground::sphereRadiusFor(50, 100, 0.1f), 50);
    EXPECT_FLOAT_EQ(TBackground::sphereRadiusFor(11, 100, 0.1f), 11);
    EXPECT_FLOAT_EQ(TBackground::sphereRadiusFor(91, 100, 0.1f), (0.1732051f + 100) / 2);
}

// A sky from blue at the top to white at the horizon, and a top side texture seen from below.
TEST_F(BackgroundTest, DrawsSkyAndSides) {
    const auto folder = std::filesystem::temp_directory_path() / ("vorx_background_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    TRGBImage red(2, 2);
    red.clear(TVector4Byte{{220, 20, 20, 255}});
    saveGoldenPng(red, (folder / "red.png").string());

    TAbstractBackgroundNode* node = backgroundOf("Background { skyColor [ 0 0 1, 1 1 1 ] skyAngle 1.57 topUrl \"file://" +
                                                 (folder / "red.png").string() + "\" }");
    ASSERT_TRUE(node);
    TestWarnings warnings;
    background.build(*node, 10);
    ASSERT_EQ(background.shapes().size(), 2u);
    // The top side lies at y = +R / sqrt(3).
    auto* quad = dynamic_cast<TQuadSetNode*>(background.shapes()[1]->originalGeometry());
    ASSERT_TRUE(quad);
    const float half = 10 * 1.1547004f / 2;
    TMFVec3f* corners = static_cast<TCoordinateNode*>(quad->fdCoord->value())->fdPoint;
    ASSERT_EQ(corners->count(), 4);
    for (int32_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(corners->items().list()[i][1], half);

    TGLRenderer renderer(nullptr, cache);
    background.render(renderer, identityMatrix4Single);
    std::unique_ptr<TRGBImage> ahead = saveScreenRGB({0, 0, 64, 64});
    // Looking along -z: blue everywhere, red growing towards the horizon.
    int32_t minRed = 255, maxRed = 0;
    for (int32_t y = 0; y < 64; y += 8) {
        const TVector3Byte p = *ahead->pixelAt(32, y);
        EXPECT_GT(int(p[2]), 200) << y;
        minRed = std::min<int32_t>(minRed, p[0]);
        maxRed = std::max<int32_t>(maxRed, p[0]);
    }
    EXPECT_GT(maxRed - minRed, 20);
    // Looking up: the red top side covers the view.
    background.render(renderer, lookDirMatrix(vector3(0, 0, 0), vector3(0, 1, 0), vector3(0, 0, 1)));
    std::unique_ptr<TRGBImage> up = saveScreenRGB({0, 0, 64, 64});
    const TVector3Byte centre = *up->pixelAt(32, 32);
    EXPECT_GT(int(centre[0]), int(centre[2]) + 100) << int(centre[0]) << " " << int(centre[1]) << " " << int(centre[2]);
    EXPECT_TRUE(warnings.lines.empty()) << warnings.lines[0];
    std::filesystem::remove_all(folder);
}
