// What interpolators send for a fraction: the key range, single and array mixes, missing key
// values, the cubic Bezier easing with and without its table, and nothing without a receiver.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "vorx/x3d/x3dNodesInterpolators.h"
#include "x3dSceneRecorder.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class X3DInterpolators : public X3DNodesTest {};

void sendFraction(TAbstractInterpolatorNode& node, float fraction) { node.eventSet_fraction->send(fraction, {1, 1}); }

}  // namespace

TEST_F(X3DInterpolators, ScalarKeysAnswerTheirRange) {
    TScalarInterpolatorNode node("", "");
    Receiver<TSFFloat> out(node.eventValue_changed);
    node.fdKey->setItems({0, 1});
    node.fdKeyValue->setItems({0, 10});
    for (auto [fraction, expected] : {std::pair{-1.0f, 0.0f}, {0.25f, 2.5f}, {1.0f, 10.0f}, {2.0f, 10.0f}}) {
        sendFraction(node, fraction);
        EXPECT_FLOAT_EQ(out.last.value(), expected) << fraction;
    }
    // A repeated key: the fraction on it answers the first of the pair.
    node.fdKey->setItems({0, 0.5f, 0.5f, 1});
    node.fdKeyValue->setItems({0, 5, 7, 10});
    sendFraction(node, 0.5f);
    EXPECT_FLOAT_EQ(out.last.value(), 5);
    // Too few key values give zero; no keys send nothing.
    node.fdKey->setItems({0, 1});
    node.fdKeyValue->setItems({4});
    sendFraction(node, 0.5f);
    EXPECT_FLOAT_EQ(out.last.value(), 0);
    node.fdKey->setItems({});
    const int sends = out.sends;
    sendFraction(node, 0.5f);
    EXPECT_EQ(out.sends, sends);
}

TEST_F(X3DInterpolators, NothingIsComputedWithoutAReceiverAndSplinesSendNothing) {
    // An easing without its table warns when computed: without a receiver it is not.
    Warnings warnings;
    TCubicBezierPositionInterpolatorNode node("", "");
    node.fdKey->setItems({0, 1});
    node.fdControlPoints->setItems({vector4(0.25f, 0.1f, 0.25f, 1)});
    sendFraction(node, 0.5f);
    EXPECT_EQ(warnings.list, std::vector<std::string>{});
    TSplineScalarInterpolatorNode spline("", "");
    Receiver<TSFFloat> splineOut(spline.eventValue_changed);
    spline.fdKey->setItems({0, 1});
    spline.fdKeyValue->setItems({0, 1});
    sendFraction(spline, 0.5f);
    EXPECT_EQ(splineOut.sends, 0);
}

TEST_F(X3DInterpolators, ArraysMixGroupsOfKeyValuesPerKey) {
    TCoordinateInterpolatorNode node("", "");
    Receiver<TMFVec3f> out(node.eventValue_changed);
    node.fdKey->setItems({0, 1});
    node.fdKeyValue->setItems(
        {vector3(0, 0, 0), vector3(2, 0, 0), vector3(10, 0, 0), vector3(20, 0, 0), vector3(99, 99, 99)});
    sendFraction(node, 0.5f);
    ASSERT_EQ(out.last.count(), 2);
    EXPECT_FLOAT_EQ(out.last.items().items(0)[0], 5);
    EXPECT_FLOAT_EQ(out.last.items().items(1)[0], 11);
    sendFraction(node, 1);
    EXPECT_FLOAT_EQ(out.last.items().items(1)[0], 20);
    node.fdKeyValue->setItems({vector3(1, 1, 1)});
    sendFraction(node, 0.5f);
    EXPECT_EQ(out.last.count(), 0);
    EXPECT_EQ(out.sends, 3);

    TNormalInterpolatorNode normals("", "");
    Receiver<TMFVec3f> normalsOut(normals.eventValue_changed);
    normals.fdKey->setItems({0, 1});
    normals.fdKeyValue->setItems({vector3(1, 0, 0), vector3(0, 1, 0)});
    sendFraction(normals, 0.5f);
    EXPECT_NEAR(normalsOut.last.items().items(0)[0], std::sqrt(0.5f), 1e-6);
}

TEST_F(X3DInterpolators, ColoursGoTheShortWayRoundTheHue) {
    TColorInterpolatorNode node("", "");
    Receiver<TSFColor> out(node.eventValue_changed);
    node.fdKey->setItems({0, 1});
    node.fdKeyValue->setItems({vector3(1, 0, 0), vector3(0, 0, 1)});
    sendFraction(node, 0.5f);
    const TVector3Single c = out.last.value();
    EXPECT_GT(c[0], 0.5f);
    EXPECT_GT(c[2], 0.5f);
    EXPECT_LT(c[1], 0.01f);
}

TEST_F(X3DInterpolators, AnglesMixTheShorterWay) {
    const float twoPi = float(2 * std::numbers::pi);
    const float a = angleLerp(0.5f, 0.1f, twoPi - 0.1f);
    EXPECT_TRUE(std::fabs(a) < 1e-5f || std::fabs(a - twoPi) < 1e-5f) << a;
    EXPECT_NEAR(angleLerp(0.25f, 0, 2), 0.5f, 1e-6);
    EXPECT_NEAR(angleLerp(0.25f, 2, 0), 1.5f, 1e-6);
}

TEST_F(X3DInterpolators, BezierEasingWithAndWithoutItsTable) {
    Warnings warnings;
    TCubicBezierPositionInterpolatorNode node("B", "");
    Receiver<TSFVec3f> out(node.eventValue_changed);
    node.fdKey->setItems({0, 1});
    node.fdKeyValue->setItems({vector3(0, 0, 0), vector3(10, 0, 0)});

    // Without control points the mix is linear.
    sendFraction(node, 0.3f);
    EXPECT_FLOAT_EQ(out.last.value()[0], 3);

    node.fdControlPoints->setItems({vector4(0.25f, 0.1f, 0.25f, 1)});
    sendFraction(node, 0.3f);
    const float eased = out.last.value()[0];
    EXPECT_GT(eased, 3.5f);
    sendFraction(node, 0.6f);
    EXPECT_EQ(warnings.list, std::vector<std::string>{"qor|BezierInterpolator: cp-optimize missing"});

    // The table gives the same values and no further warning; a copy has its own table.
    node.optimize();
    sendFraction(node, 0.3f);
    EXPECT_FLOAT_EQ(out.last.value()[0], eased);
    std::unique_ptr<TX3DNode> copy(node.deepCopy());
    auto* bezier = static_cast<TCubicBezierPositionInterpolatorNode*>(copy.get());
    Receiver<TSFVec3f> copyOut(bezier->eventValue_changed);
    sendFraction(*bezier, 0.3f);
    EXPECT_FLOAT_EQ(copyOut.last.value()[0], eased);
    EXPECT_EQ(warnings.list.size(), 1u);
    EXPECT_FLOAT_EQ(node.bezierEase(0, 0), 0);
    EXPECT_FLOAT_EQ(node.bezierEase(0, 1), 1);

    // Orientation: the axis as given, the angle the short way.
    TCubicBezier2DOrientationInterpolatorNode turn("", "");
    Receiver<TSFRotation> turnOut(turn.eventValue_changed);
    turn.fdKey->setItems({0, 1});
    turn.fdKeyValue->setItems({0.5f, 1.5f});
    turn.fdAxis->setValue(vector3(0, 2, 0));
    sendFraction(turn, 0.5f);
    EXPECT_FLOAT_EQ(turnOut.last.valueAsVector4()[1], 2);
    EXPECT_FLOAT_EQ(turnOut.last.valueAsVector4()[3], 1);
}

TEST_F(X3DInterpolators, TheGroupsEnterTheRegistry) {
    for (const char* type : {"ColorInterpolator", "EaseInEaseOut", "SquadOrientationInterpolator",
                             "VectorInterpolator", "CubicBezierPositionInterpolator"})
        EXPECT_NE(nodesManager().nodeTypeNameToClass(type, x3d33), nullptr) << type;
    EXPECT_EQ(nodesManager().urnToClass("urn:web3d:vrml97:node:PositionInterpolator2D"), nullptr);
    EXPECT_EQ(nodesManager().urnToClass("urn:web3d:vrml97:node:ScalarInterpolator"),
              nodeClassOf<TScalarInterpolatorNode>());
}
