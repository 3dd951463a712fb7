// Pictures of an offscreen window on Mesa's software renderer: the paint job that follows a
// picture, the view of the whole picture that the model boxes get, and a tiled picture against
// the same picture drawn in one tile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vorx/api/vorxHandles.h"
#include "vorx/api/vorxModelBox.h"
#include "vorx/api/vorxSceneEvents.h"
#include "vorx/api/vorxWindowHandlers.h"
#include "vorx/geometry/x3dGeometryNodes.h"
#include "vorx/mesaFolder.h"
#include "vorx/scene/qorScene.h"
#include "vorx/x3d/x3dTextFiles.h"
#include "unitModelBox.h"

using namespace vorx;

namespace {

struct WindowPicture {
    WindowPicture(int32_t w, int32_t h) : bytes(size_t(w) * h * 4, 0) { record = {bytes.data(), w, h, w * 4}; }
    const uint8_t* at(int32_t x, int32_t y) const { return bytes.data() + (size_t(y) * record.width + x) * 4; }
    std::vector<uint8_t> bytes;
    TvorxPicture record;
};

class WindowPictures : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        if (!vorxtest::searchMesaOnly()) GTEST_SKIP() << "no GL ES library";
        installGeometryNodes();
        installSceneEventHandler();
        window = std::make_unique<TOffscreenWindow>();
        setOffscreenRenderHandler(*window);
    }
    void TearDown() override {
        if (window && scene) {
            window->sceneManager->SetPrimaryScene(nullptr);
            window->sceneManager->Items()->removeChild(scene.get());
        }
        window.reset();
        scene.reset();
        setGlesSearchFolder(-1, "", 0);
    }
    // A plot-like scene: a lit box and a smaller sphere in a model box over (-1, -1, -1) .. (1, 1, 1),
    // seen from the first view.
    void loadPlot(bool withScene = true) {
        scene = std::make_unique<TqorScene>();
        std::unique_ptr<TX3DFileRootNode> root = x3dtest::readClassicText(
            "#X3D V3.3 utf8\nPROFILE Interchange\nViewpoint { }\n"
            "Shape { appearance Appearance { material Material { diffuseColor 0.9 0.6 0.2 } } geometry Box { size 1.6 1 1.2 } }\n"
            "Transform { translation 0.6 0.7 0.6 children Shape { appearance Appearance { material Material { "
            "diffuseColor 0.2 0.5 1 } } geometry Sphere { radius 0.3 } } }\n");
        tbboxNode* box = apitest::unitModelBox();
        root->addChild(box);
        scene->load(root.release(), true, false);
        if (!withScene) return;
        window->sceneManager->Items()->addChild(scene.get());
        window->sceneManager->SetPrimaryScene(scene.get());
        ApplyView(*window->sceneManager, TCameraViewCfg{});
    }

    std::unique_ptr<TOffscreenWindow> window;
    std::unique_ptr<TqorScene> scene;
};

bool exportBoxIsZero(const TExportBox& box) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&box);
    return std::all_of(b, b + sizeof box, [](uint8_t v) { return v == 0; });
}

// The labelled edges of an export box, each end on the picture.
std::vector<const TBoxEdgeRec*> labelledEdges(const TExportBox& box) {
    std::vector<const TBoxEdgeRec*> edges;
    for (const auto& axis : box.edges)
        for (const TBoxEdgeRec& e : axis)
            if (e.labelled) edges.push_back(&e);
    return edges;
}

// Paint mode 2 leaves the export box of the picture just drawn in the window, for the whole
// picture also when it is drawn in tiles; paint mode 0 runs no job.
TEST_F(WindowPictures, ThePaintJobFollowsThePicture) {
    loadPlot();
    std::memset(&window->exportBox, 0xAB, sizeof window->exportBox);
    const TExportBox untouched = window->exportBox;
    WindowPicture small(300, 200);
    ExportToDC(*window, &small.record, 300, 200, 0);
    EXPECT_EQ(std::memcmp(&window->exportBox, &untouched, sizeof untouched), 0) << "paint mode 0: no job";
    EXPECT_EQ(window->paintMode, 0);

    struct Case {
        int32_t width, height, tileWidth;
    };
    std::optional<TExportBox> first;
    for (const Case& c : {Case{300, 180, 2048}, Case{2500, 1500, 1000}}) {
        SCOPED_TRACE(c.width);
        window->tileWidth = c.tileWidth;
        WindowPicture picture(c.width, c.height);
        ExportToDC(*window, &picture.record, c.width, c.height, 2);
        EXPECT_EQ(window->sceneManager->viewParams.width, c.width);
        EXPECT_EQ(window->sceneManager->viewParams.height, c.height);
        const std::vector<const TBoxEdgeRec*> edges = labelledEdges(window->exportBox);
        ASSERT_FALSE(edges.empty());
        // The box fills much of the picture: its labelled edges lie on it, in whole-picture pixels.
        float widest = 0;
        for (const TBoxEdgeRec* e : edges) {
            // The record is packed: its ends are read through an aligned copy.
            float ends[2][2];
            std::memcpy(ends[0], e->picture0, sizeof ends[0]);
            std::memcpy(ends[1], e->picture1, sizeof ends[1]);
            for (const float* p : ends) {
                EXPECT_GE(p[0], -1);
                EXPECT_LE(p[0], c.width + 1);
                EXPECT_GE(p[1], -1);
                EXPECT_LE(p[1], c.height + 1);
            }
            widest = std::max(widest, std::fabs(ends[1][0] - ends[0][0]));
        }
        EXPECT_GT(widest, c.width / 8.0f);
        if (!first) {
            first = window->exportBox;
            continue;
        }
        // The same view at the same aspect: the same shares of the picture, tiles or not.
        for (int a = 0; a < 3; ++a)
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(window->exportBox.edges[a][i].labelled, first->edges[a][i].labelled);
                for (int k = 0; k < 4; ++k)
                    EXPECT_NEAR(window->exportBox.edges[a][i].shares[k], first->edges[a][i].shares[k], 1e-3f);
            }
    }
}

// The export box belongs to the view of the picture it comes with, also right after the camera
// moved.
TEST_F(WindowPictures, TheExportBoxFollowsATurnOfTheCamera) {
    loadPlot();
    WindowPicture picture(300, 180);
    ExportToDC(*window, &picture.record, 300, 180, 2);
    const TExportBox before = window->exportBox;
    RotateAroundAxis(*window->sceneManager, 1, 2, 0.6);
    ExportToDC(*window, &picture.record, 300, 180, 2);
    const TExportBox turned = window->exportBox;
    ExportToDC(*window, &picture.record, 300, 180, 2);
    EXPECT_NE(std::memcmp(&before, &turned, sizeof before), 0);
    for (int a = 0; a < 3; ++a)
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(turned.edges[a][i].shares[k], window->exportBox.edges[a][i].shares[k], 1e-4f);
}

TEST_F(WindowPictures, WithoutAMainSceneTheExportBoxStays) {
    loadPlot(false);
    std::memset(&window->exportBox, 0xAB, sizeof window->exportBox);
    const TExportBox untouched = window->exportBox;
    sceneEventHandler().job.exportBox = TExportBox{};  // what another window's last job left
    WindowPicture picture(100, 100);
    ExportToDC(*window, &picture.record, 100, 100, 2);
    EXPECT_EQ(std::memcmp(&window->exportBox, &untouched, sizeof untouched), 0);
    EXPECT_FALSE(exportBoxIsZero(window->exportBox));
}

// A picture larger than the surface, drawn tile by tile with each tile's share of the frustum,
// equals the same picture drawn in one tile: no seams, nothing shifted.
TEST_F(WindowPictures, ATiledPictureEqualsOneLargeTile) {
    loadPlot();
    const int32_t w = 2500, h = 1500;
    window->tileWidth = 4096;
    WindowPicture whole(w, h);
    ExportToDC(*window, &whole.record, w, h, 0);
    ASSERT_EQ(std::make_pair(window->surfaceWidth, window->surfaceHeight), std::make_pair(w, h)) << "one tile";
    window->tileWidth = 1000;
    WindowPicture tiled(w, h);
    ExportToDC(*window, &tiled.record, w, h, 0);
    ASSERT_EQ(window->surfaceWidth, 1000);

    int64_t differing = 0, covered = 0;
    std::vector<int64_t> differingAtSeams(2, 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* a = whole.at(x, y);
            const uint8_t* b = tiled.at(x, y);
            if (a[0] + a[1] + a[2] > 30) ++covered;
            int worst = 0;
            for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(int(a[k]) - int(b[k])));
            if (worst <= 24) continue;
            ++differing;
            if (x == 999 || x == 1000 || x == 1999 || x == 2000) ++differingAtSeams[0];
            if (y == 499 || y == 500) ++differingAtSeams[1];
        }
    EXPECT_GT(covered, int64_t(w) * h / 10) << "the plot fills a good part of the picture";
    EXPECT_LT(differing, int64_t(w) * h / 1000);
    // Any seam would differ along a whole tile edge.
    EXPECT_LT(differingAtSeams[0], h / 20);
    EXPECT_LT(differingAtSeams[1], w / 20);
}

}  // namespace
