// Humanoids: joint transformations in humanoid space and the skin points they move.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "vorx/x3d/x3dNodesHAnim.h"
#include "vorx/x3d/x3dTraverse.h"
#include "x3dTextFiles.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class X3DHAnim : public X3DNodesTest {
protected:
    Warnings warnings;
};

const char* const humanoidText = R"(#X3D V3.2 utf8
PROFILE Full
DEF H HAnimHumanoid {
	skeleton [
		DEF J HAnimJoint {
			translation 1 0 0
			skinCoordIndex [ 0 1 ]
			skinCoordWeight [ 0.5 ]
			children DEF K HAnimJoint {
				center 0 2 0
			}
		}
		DEF BAD HAnimJoint {
			skinCoordIndex 5
		}
	]
	joints [ USE J USE BAD ]
	skinCoord DEF C Coordinate {
		point [ 0 0 0, 1 1 1, 2 2 2 ]
	}
	skin Shape {
	}
}
)";

TEST_F(X3DHAnim, SkinFollowsWeightedJointsAndDoesNotAccumulate) {
    std::unique_ptr<TX3DFileRootNode> root = readClassicText(humanoidText);
    EXPECT_EQ(warnings.list, std::vector<std::string>{"X3d|Joint.skinCoord invalid 5 (> 3)"});
    auto* humanoid = static_cast<THAnimHumanoidNode*>(root->findNode(nodeClassOf<THAnimHumanoidNode>(), "H", false));
    ASSERT_NE(humanoid->vertexJoints(), nullptr);
    const TVertexJointsList& list = *humanoid->vertexJoints();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].weights, std::vector<float>{0.5f});
    EXPECT_EQ(list[1].weights, std::vector<float>{1.0f}) << "an index past the weights weighs 1";
    EXPECT_EQ(list[2].count(), 0);
    auto* coord = static_cast<TCoordinateNode*>(root->findNode(nodeClassOf<TCoordinateNode>(), "C", false));
    for (int pass = 0; pass < 2; ++pass) {
        root->traverse(nullptr,
                       [](TX3DNode*, TTraverseStateStack&, TTraversalParentLink*, bool&) -> void* { return nullptr; });
        const auto& p = coord->fdPoint->items();
        EXPECT_EQ(p.items(0), vector3(0.5f, 0, 0)) << "half-way to the joint's place, pass " << pass;
        EXPECT_EQ(p.items(1), vector3(2, 1, 1)) << "weight 1 follows the joint";
        EXPECT_EQ(p.items(2), vector3(2, 2, 2)) << "no joint: rest position";
    }
    // The child joint's center, given in humanoid space, follows its parent.
    auto* child = static_cast<THAnimJointNode*>(root->findNode(nodeClassOf<THAnimJointNode>(), "K", false));
    EXPECT_EQ(child->fdCenter->value(), vector3(1, 2, 0));
    EXPECT_EQ(child->transformPoint(vector3(0, 0, 0)), vector3(1, 0, 0));
}

TEST_F(X3DHAnim, OlderNamesReadIntoTheSameClasses) {
    // humanoidBody is read as the skeleton and written back as skeleton.
    std::unique_ptr<TX3DFileRootNode> root =
        readClassicText("#X3D V3.2 utf8\nPROFILE Full\nHAnimHumanoid { humanoidBody HAnimJoint { name \"root\" } }\n");
    EXPECT_TRUE(warnings.list.empty()) << warnings.list[0];
    const std::string text = save(root.get(), xeClassic);
    EXPECT_NE(text.find("skeleton HAnimJoint"), std::string::npos) << text;
    EXPECT_EQ(text.find("humanoidBody"), std::string::npos);
    // The VRML 97 names behave as the X3D classes.
    std::unique_ptr<TX3DFileRootNode> old = readClassicText(
        "#VRML V2.0 utf8\nDEF H Humanoid { humanoidBody DEF J Joint { translation 0 1 0 children Segment { } } "
        "skinCoord Coordinate { point 0 0 0 } joints USE J }\n",
        "file:///test/a.wrl");
    EXPECT_TRUE(warnings.list.empty()) << warnings.list[0];
    auto* humanoid = dynamic_cast<THumanoidNode*>(old->findNode(nodeClassOf<THAnimHumanoidNode>(), "H", false));
    ASSERT_NE(humanoid, nullptr);
    EXPECT_EQ(humanoid->fdSkeleton->count(), 1);
    EXPECT_NE(humanoid->vertexJoints(), nullptr);
    EXPECT_TRUE(nodeClassOf<TJointNode>()->urnMatching("urn:web3d:vrml97:node:Joint"));
    EXPECT_FALSE(nodeClassOf<THAnimJointNode>()->urnMatching("urn:web3d:vrml97:node:HAnimJoint"));
}

}  // namespace
