// The paint-job handler over the model boxes of a scene.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "vorx/api/vorxSceneEvents.h"
#include "vorx/x3d/x3dNodesGrouping.h"

using namespace vorx;

namespace {

TEST(SceneEventHandler, RunsViewsAndJobsOnEveryModelBoxTheLaterBoxWinning) {
    auto root = std::make_unique<TGroupNode>("", "");
    tbboxNode* first = tbboxNode::create("refBox0");
    tbboxNode* second = tbboxNode::create("refBox1");
    TBox3DDouble box;
    box[0] = {0, 0, 0};
    box[1] = {1, 2, 3};
    first->setBox(box, defaultBoxColors);
    box[1] = {10, 20, 30};
    second->setBox(box, defaultBoxColors);
    TX3DNodeList children;
    children.add(first);
    children.add(second);
    root->addChildren(children);

    TViewParams view;
    view.modelview = lookAtMatrix({3, 2.5f, 4}, {0, 0, 0}, {0, 1, 0});
    view.projection = perspectiveProjection(std::numbers::pi_v<float> / 4, 4.f / 3.f, 0.1f, 100);
    view.width = 400;
    view.height = 300;
    tsceneEventHandler handler;
    handler.UpdateView(root.get(), view);
    EXPECT_EQ(handler.view.width, 400);

    TExportJob job;
    job.kind = 2;
    handler.RunJob(root.get(), job);
    EXPECT_EQ(std::memcmp(&handler.job.exportBox, &second->bbox.exportBox, sizeof(TExportBox)), 0);
    EXPECT_NE(std::memcmp(&handler.job.exportBox, &first->bbox.exportBox, sizeof(TExportBox)), 0);

    std::vector<uint8_t> pixels(400 * 300 * 4, 0xFF);
    TvorxPicture picture{pixels.data(), 400, 300, 1600};
    job.kind = 1;
    job.dc = nullptr;
    handler.RunJob(root.get(), job);  // no picture: nothing to draw on
    EXPECT_EQ(handler.job.kind, 1);
    job.dc = &picture;
    handler.RunJob(nullptr, job);  // no scene: nothing at all
    EXPECT_EQ(handler.job.dc, nullptr);
    handler.RunJob(root.get(), job);
    int32_t inked = 0;
    for (uint8_t b : pixels) inked += b != 0xFF;
    EXPECT_GT(inked, 1000);
}

}  // namespace
