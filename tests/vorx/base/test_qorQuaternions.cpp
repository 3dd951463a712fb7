#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "vorx/base/qorQuaternions.h"

using namespace vorx;

namespace {

constexpr float pi = std::numbers::pi_v<float>;

float quatLength(const TQuaternionSingle& q) {
    return std::sqrt(vector3LengthSqr(q.vectorPart) + q.realPart * q.realPart);
}

void expectNear(const TVector3Single& a, const TVector3Single& b, float tolerance = 1e-5f) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << "component " << i;
}

}  // namespace

TEST(Quaternions, AxisAngleAndRotation) {
    EXPECT_EQ(quatFromAxisAngle({{0, 0, 0}}, 1, true), quatIdentityRot);
    TVector3Single axis;
    float angle;
    quatToAxisAngle(quatIdentityRot, axis, angle);
    EXPECT_EQ(axis, (TVector3Single{{0, 0, 1}}));
    EXPECT_EQ(angle, 0);
    const TVector4Single back = quatToAxisAngle(quatFromAxisAngle({{0, 2, 0}}, 1.5f, true));
    expectNear({{back[0], back[1], back[2]}}, {{0, 1, 0}});
    EXPECT_NEAR(back[3], 1.5f, 1e-6);

    const TQuaternionSingle quarter = quatFromAxisAngle({{0, 0, 1}}, pi / 2, false);
    expectNear(quatRotate(quarter, vector3(1, 0, 0)), {{0, 1, 0}});
    expectNear(matrixMultPoint(quatToRotationMatrix(quarter), {{1, 0, 0}}), {{0, 1, 0}});
    EXPECT_EQ(quatConjugate(quarter).vectorPart, -quarter.vectorPart);

    // Against the matrix form, for random rotations and vectors, and composition as products.
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> u(-3, 3);
    for (int i = 0; i < 200; ++i) {
        const TVector3Single ax{{u(rng), u(rng), u(rng)}}, v{{u(rng), u(rng), u(rng)}};
        const float a = u(rng);
        const TQuaternionSingle q = quatFromAxisAngle(ax, a, true);
        EXPECT_NEAR(quatLength(q), 1, 1e-6);
        expectNear(quatRotate(q, v), matrixMultPoint(rotationMatrixRad(a, ax), v), 2e-5f);
        expectNear(matrixMultPoint(quatToRotationMatrix(q), v), quatRotate(q, v), 2e-5f);
        const TQuaternionSingle r = quatFromAxisAngle({{u(rng), u(rng), u(rng)}}, u(rng), true);
        expectNear(quatRotate(r * q, v), quatRotate(r, quatRotate(q, v)), 5e-5f);
    }
}

TEST(Quaternions, SlerpKeepsUnitLengthAndTakesTheShortWay) {
    const TQuaternionSingle a = quatFromAxisAngle({{0, 0, 1}}, 0.2f, true);
    const TQuaternionSingle b = quatFromAxisAngle({{0, 0, 1}}, 1.0f, true);
    for (auto [t, expected] : {std::pair{0.0f, a}, std::pair{1.0f, b}}) {
        const TQuaternionSingle q = quatSlerp(a, b, t);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(q.vectorPart[i], expected.vectorPart[i], 1e-6);
        EXPECT_NEAR(q.realPart, expected.realPart, 1e-6);
    }
    // -b is the same rotation as b: the short way still ends at angle 1 about z.
    const TQuaternionSingle negB{-b.vectorPart, -b.realPart};
    for (float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
        const TQuaternionSingle q = quatSlerp(a, negB, t);
        EXPECT_NEAR(quatLength(q), 1, 1e-6);
        float angle;
        TVector3Single axis;
        quatToAxisAngle(q.realPart < 0 ? TQuaternionSingle{-q.vectorPart, -q.realPart} : q, axis, angle);
        EXPECT_NEAR(angle, 0.2f + 0.8f * t, 1e-5) << t;
    }
    // Between q and -q every t gives that rotation.
    const TQuaternionSingle negA{-a.vectorPart, -a.realPart};
    for (float t : {0.0f, 0.25f, 1.0f})
        expectNear(quatRotate(quatSlerp(a, negA, t), vector3(1, 0, 0)), quatRotate(a, vector3(1, 0, 0)));

    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-3, 3), t01(0, 1);
    for (int i = 0; i < 200; ++i) {
        const TQuaternionSingle p = quatFromAxisAngle({{u(rng), u(rng), u(rng)}}, u(rng), true);
        const TQuaternionSingle q = quatFromAxisAngle({{u(rng), u(rng), u(rng)}}, u(rng), true);
        const TQuaternionSingle m = quatSlerp(p, q, t01(rng));
        EXPECT_NEAR(quatLength(m), 1, 1e-5);
        // Never farther from p than q is (the short way).
        const float dp = std::fabs(
            vector4Dot(vector4FromVector3(m.vectorPart, m.realPart), vector4FromVector3(p.vectorPart, p.realPart)));
        const float dq = std::fabs(
            vector4Dot(vector4FromVector3(q.vectorPart, q.realPart), vector4FromVector3(p.vectorPart, p.realPart)));
        EXPECT_GE(dp, dq - 1e-5f);
    }
    const TVector4Single half = slerpAxisAngle4({{0, 0, 1, 0}}, {{0, 0, 3, 2}}, 0.5f);
    EXPECT_NEAR(half[2], 1, 1e-6);
    EXPECT_NEAR(half[3], 1, 1e-6);
}

// The kept set-up answers as the one-off mix does, and a new pair of rotations replaces it.
TEST(Quaternions, AxisAngleSlerpKeepsOnlyTheLastPair) {
    TAxisAngleSlerp slerp;
    const TVector4Single r1{{0, 1, 0, 0.3f}}, r2{{1, 0, 0, 2.5f}}, r3{{0, 0, 1, -1}};
    for (const auto& [from, to] : {std::pair{r1, r2}, std::pair{r1, r2}, std::pair{r1, r3}, std::pair{r3, r2}})
        for (float t : {0.0f, 0.4f, 1.0f}) EXPECT_EQ(slerp.at(from, to, t), slerpAxisAngle4(from, to, t)) << t;
    // Against the ends: the rotations themselves.
    const TVector4Single end = slerp.at(r1, r2, 1);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(end[i], r2[i], 2e-6) << i;
}

TEST(Quaternions, LazyNormalisationAndBezierPoints) {
    struct Case {
        float scale;  // applied to the identity: squared length scale^2
        bool rescaled;
    };
    for (const Case& k : {Case{std::sqrt(1.0005f), false}, Case{std::sqrt(0.5f), false}, Case{2, true}}) {
        TQuaternionSingle q{{{0, 0, 0}}, k.scale};
        quatLazyNormalize(q);
        EXPECT_EQ(q.realPart, k.rescaled ? 1 : k.scale) << k.scale;
    }

    const TVector2Single p0{{0, 0}}, p1{{0.25f, 1}}, p2{{0.75f, 1}}, p3{{1, 0}};
    EXPECT_EQ(cubicBezierPoint(p0, p1, p2, p3, 0), p0);
    EXPECT_EQ(cubicBezierPoint(p0, p1, p2, p3, 1), p3);
    EXPECT_EQ(cubicBezierPoint(p0, p1, p2, p3, 2), p3);
    EXPECT_EQ(cubicBezierPoint(p0, p1, p2, p3, -1), p0);
    EXPECT_EQ(cubicBezierPoint(p0, p1, p2, p3, 0.5f), (TVector2Single{{0.5f, 0.75f}}));
}
