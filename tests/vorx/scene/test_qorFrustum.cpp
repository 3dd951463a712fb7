#include <gtest/gtest.h>

#include "vorx/scene/qorFrustum.h"

using namespace vorx;

namespace {

// A 90-degree perspective with aspect 1 and near 1 (far 0 is infinitely far), by columns.
TMatrix4Single perspective90(float nearValue, float farValue) {
    TMatrix4Single m{};
    m[0][0] = 1;
    m[1][1] = 1;
    m[2][3] = -1;
    if (farValue == 0) {
        m[2][2] = -1;
        m[3][2] = -2 * nearValue;
    } else {
        m[2][2] = -(farValue + nearValue) / (farValue - nearValue);
        m[3][2] = -2 * farValue * nearValue / (farValue - nearValue);
    }
    return m;
}

TMatrix4Single identity() {
    TMatrix4Single m{};
    for (int i = 0; i < 4; ++i) m[i][i] = 1;
    return m;
}

}  // namespace

TEST(Frustum, PlanesAreNormalisedAndFarIsDetected) {
    TFrustum f;
    f.init(perspective90(1, 100), identity());
    EXPECT_FALSE(f.zFarInfinity);
    for (const auto& p : f.planes) EXPECT_NEAR(p[0] * p[0] + p[1] * p[1] + p[2] * p[2], 1.0f, 1e-6f);
    // The near plane is z = -1 facing -z, the far plane z = -100 facing +z.
    EXPECT_NEAR(f.planes[fpNear][2], -1, 1e-6);
    EXPECT_NEAR(f.planes[fpNear][3], -1, 1e-5);
    EXPECT_NEAR(f.planes[fpFar][3], 100, 1e-3);

    f.init(perspective90(1, 0), identity());
    EXPECT_TRUE(f.zFarInfinity);
    // Far away along the view the sphere test and both box tests ignore the missing far plane.
    EXPECT_TRUE(f.mayMeetSphere(vector3(0, 0, -1e6f), 1));
    const TBox3D farBox = box3D(vector3(-1, -1, -2e6f), vector3(1, 1, -1e6f));
    EXPECT_EQ(f.mayMeetBox(farBox), 2);
    EXPECT_TRUE(f.mayMeetBoxQuick(farBox));
}

TEST(Frustum, SphereAndBoxTests) {
    TFrustum f;
    f.init(perspective90(1, 100), identity());
    // Behind the near plane by exactly the radius: touching counts as possibly visible.
    EXPECT_TRUE(f.mayMeetSphere(vector3(0, 0, 1), 4));
    EXPECT_FALSE(f.mayMeetSphere(vector3(0, 0, 1.5f), 4));
    EXPECT_TRUE(f.mayMeetSphere(vector3(0, 0, -50), 0));

    struct Case {
        TBox3D box;
        uint8_t full;
        bool quick;
    } cases[] = {
        {emptyBox3D, 0, false},
        {box3D(vector3(-1, -1, -10), vector3(1, 1, -5)), 2, true},
        {box3D(vector3(-1, -1, -2), vector3(1, 1, 0)), 1, true},  // straddles the near plane
        {box3D(vector3(-1, -1, 1), vector3(1, 1, 3)), 0, false},  // behind the eye
        {box3D(vector3(20, -1, -10), vector3(30, 1, -5)), 0, false},  // right of the view
        {box3D(vector3(-1, -1, -200), vector3(1, 1, -50)), 1, true},  // through the far plane
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.mayMeetBox(c.box), c.full);
        EXPECT_EQ(f.mayMeetBoxQuick(c.box), c.quick);
    }
}

TEST(Frustum, MovedTransformedAndCorners) {
    TFrustum f;
    f.init(perspective90(1, 100), identity());
    TFrustum moved = f;
    moved.moved(vector3(0, 0, -10));
    // The eye is now at z = -10: a box at z in [-12, -11] is in front of it, at [-5, -1] behind.
    EXPECT_EQ(moved.mayMeetBox(box3D(vector3(-0.1f, -0.1f, -12), vector3(0.1f, 0.1f, -11.5f))), 2);
    EXPECT_EQ(moved.mayMeetBox(box3D(vector3(-0.1f, -0.1f, -5), vector3(0.1f, 0.1f, -1))), 0);

    // Carried by a translation the result agrees with moved (up to normalisation).
    TMatrix4Single t = identity();
    t[3][2] = -10;
    const TFrustum carried = f.transformed(t);
    for (int i = 0; i < 6; ++i) {
        TVector4Single p = carried.planes[i];
        const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(p[k] / len, moved.planes[i][k], 1e-4) << i << " " << k;
    }

    TVector4Single points[8];
    f.calculatePoints(points);
    EXPECT_NEAR(points[0][0], -1, 1e-4);
    EXPECT_NEAR(points[0][1], -1, 1e-4);
    EXPECT_NEAR(points[0][2], -1, 1e-4);
    EXPECT_NEAR(points[6][0], 100, 1e-2);
    EXPECT_NEAR(points[6][2], -100, 1e-2);
    EXPECT_EQ(points[6][3], 1);

    TFrustum inf;
    inf.init(perspective90(1, 0), identity());
    const TFrustum infCarried = inf.transformed(t);
    EXPECT_TRUE(infCarried.zFarInfinity);
    EXPECT_EQ(infCarried.planes[fpFar][3], 0);
    inf.calculatePoints(points);
    // Directions from the eye through the near corners.
    EXPECT_NEAR(points[4][0], -1, 1e-4);
    EXPECT_NEAR(points[4][2], -1, 1e-4);
    EXPECT_EQ(points[4][3], 0);
}
