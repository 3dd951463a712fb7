// The view of the whole picture that the tiled scene manager keeps for the model boxes, and when
// it counts as changed.
#include <gtest/gtest.h>

#include "vorx/api/view/qorTiledSceneManager.h"

using namespace vorx;

namespace {

TEST(TiledSceneManager, TheViewOfThePictureAndItsChanges) {
    TtiledSceneManager sm;
    EXPECT_TRUE(sm.viewParams.changed);
    EXPECT_FALSE(sm.viewParams.perspective);
    TViewProjection perspective{};
    perspective.kind = ptPerspective;
    perspective.angleX = 60;
    perspective.angleY = 40;
    perspective.nearValue = 0.5f;
    perspective.farValue = 100;

    // Without tiles: always changed, a 1 x 1 picture.
    sm.UpdateViewParams(perspective);
    sm.UpdateViewParams(perspective);
    EXPECT_TRUE(sm.viewParams.changed);
    EXPECT_EQ(sm.viewParams.width, 1);
    EXPECT_TRUE(sm.viewParams.perspective);

    TtdContext tiles;
    tiles.imageWidth = 300;
    tiles.imageHeight = 200;
    sm.tileContext = &tiles;
    sm.UpdateViewParams(perspective);
    EXPECT_TRUE(sm.viewParams.changed) << "a new picture size";
    EXPECT_EQ(std::make_pair(sm.viewParams.width, sm.viewParams.height), std::make_pair(300, 200));
    sm.UpdateViewParams(perspective);
    EXPECT_FALSE(sm.viewParams.changed) << "same size, camera and projection";

    TExamineCamera* camera = sm.ExamineCameraOf(true);
    camera->moveBy(0, 1e-3f);
    sm.UpdateViewParams(perspective);
    EXPECT_TRUE(sm.viewParams.changed) << "the camera moved";
    EXPECT_FLOAT_EQ(sm.viewParams.modelview[3][0], camera->getMatrix()[3][0]);

    TViewProjection ortho = perspective;
    ortho.kind = ptOrthographic;
    ortho.dimensions = vector4(-1, -1, 2, 2);
    sm.UpdateViewParams(ortho);
    EXPECT_TRUE(sm.viewParams.changed) << "another projection";
    EXPECT_FALSE(sm.viewParams.perspective);
    sm.tileContext = nullptr;
}

}  // namespace
