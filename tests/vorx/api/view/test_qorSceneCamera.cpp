// The walk camera set from a scene's bound NavigationInfo and viewpoint.
#include <gtest/gtest.h>

#include "vorx/api/view/qorWalkCamera.h"
#include "vorx/scene/qorSceneCore.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesNavigation.h"

using namespace vorx;

TEST(SceneCamera, WalkCameraTakesAvatarAndView) {
    TqorSceneCore scene;
    auto* group = new TGroupNode("", "");
    auto* nav = new TNavigationInfoNode("", "");
    nav->fdAvatarSize->setItems(std::vector<float>{0.5f, 2, 0.3f});
    nav->fdSpeed->setValue(3);
    auto* viewpoint = new TViewpointNode("", "");
    viewpoint->fdPosition->setValue(vector3(1, 2, 3));
    group->fdChildren->add(nav);
    group->fdChildren->add(viewpoint);
    scene.load(group, true, false);

    TWalkCamera camera;
    TBox3D box = emptyBox3D;
    box.includePoint(vector3(-10, 0, -10));
    box.includePoint(vector3(10, 5, 10));
    scene.applyNavigationInfo(camera, box);
    EXPECT_FLOAT_EQ(camera.radius, 0.5f);
    EXPECT_GE(camera.preferredHeight, 2.0f);
    EXPECT_FLOAT_EQ(camera.climbHeight, 0.3f);
    EXPECT_FLOAT_EQ(camera.moveSpeed, 3);
    EXPECT_EQ(camera.modelBox[1][1], 5);

    scene.applyViewpoint(camera, false, false);
    TVector3Single position, direction, up;
    camera.getView(position, direction, up);
    EXPECT_FLOAT_EQ(position[2], 3);
    EXPECT_FALSE(camera.isAnimating());
    // Later views animate (the default transition is one second).
    viewpoint->fdPosition->setValue(vector3(1, 2, 9));
    scene.applyViewpoint(camera, false, true);
    EXPECT_TRUE(camera.isAnimating());
}
