// The orientation from a direction and up vector, and the camera placed before a box.
#include <gtest/gtest.h>

#include "vorx/geometry/qorViewHelpers.h"

using namespace vorx;

namespace {

TVector3Single turn(const TVector4Single& r, const TVector3Single& v) {
    return rotatePointAroundAxis(v, vector3(r[0], r[1], r[2]), r[3]);
}

void expectNear(const TVector3Single& a, const TVector3Single& b) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-5f) << i;
}

}  // namespace

TEST(ViewHelpers, OrientationTurnsTheDefaultDirectionAndUp) {
    struct Case {
        TVector3Single direction, up;
    };
    for (const Case& c : {Case{vector3(0, 0, -1), vector3(0, 1, 0)}, Case{vector3(0, 0, 1), vector3(0, 1, 0)},
                          Case{vector3(1, 0, 0), vector3(0, 0, 1)}, Case{vector3(0, -1, 0), vector3(1, 0, 0)},
                          Case{vector3(1, 2, 3), vector3(-2, 1, 0)}}) {
        SCOPED_TRACE(testing::Message() << c.direction[0] << ' ' << c.direction[1] << ' ' << c.direction[2]);
        TVector3Single axis;
        float angle = 0;
        orientationFromDirectionUp(c.direction, c.up, axis, angle);
        const TVector4Single r = vector4(axis[0], axis[1], axis[2], angle);
        expectNear(turn(r, vector3(0, 0, -1)), vector3Normalized(c.direction));
        expectNear(turn(r, vector3(0, 1, 0)), vector3Normalized(c.up));
    }
}

TEST(ViewHelpers, CameraStandsTwoLargestSizesBeforeTheBox) {
    TVector3Single position, direction, up, gravityUp;
    cameraViewpointForBox(box3D(vector3(0, 0, 0), vector3(2, 4, 1)), 2, 1, false, true, position, direction, up,
                          gravityUp);
    EXPECT_EQ(position, vector3(1, 2, 9));
    EXPECT_EQ(direction, vector3(0, 0, -1));
    EXPECT_EQ(up, vector3(0, 1, 0));
    EXPECT_EQ(gravityUp, up);
    cameraViewpointForBox(box3D(vector3(0, 0, 0), vector3(2, 4, 1)), 0, 2, true, false, position, direction, up,
                          gravityUp);
    EXPECT_EQ(position, vector3(-8, 2, 0.5f));
    EXPECT_EQ(direction, vector3(1, 0, 0));
    EXPECT_EQ(up, vector3(0, 0, -1));
    cameraViewpointForBox(emptyBox3D, 2, 1, false, true, position, direction, up, gravityUp);
    EXPECT_EQ(position, vector3(0, 0, 10));
}
