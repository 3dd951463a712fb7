#include "vorx/geometry/qorViewHelpers.h"

#include <cmath>

#include "vorx/base/qorQuaternions.h"

namespace vorx {

namespace {

constexpr TVector3Single defaultDirection{{0, 0, -1}};
constexpr TVector3Single defaultUp{{0, 1, 0}};

// The angle between two unit vectors. atan2 keeps its precision where acos of a dot product near 1
// loses it (a dot product off by one unit in the last place gives 0.0005 rad through acos).
float angleBetweenUnitVectors(const TVector3Single& a, const TVector3Single& b) {
    const TVector3Double ad = vector3SingleToDouble(a), bd = vector3SingleToDouble(b);
    const TVector3Double c = vector3DoubleCross(ad, bd);
    return static_cast<float>(std::atan2(std::sqrt(vector3DoubleDot(c, c)), vector3DoubleDot(ad, bd)));
}

}  // namespace

TQuaternionSingle orientationFromDirectionUp(const TVector3Single& directionIn, const TVector3Single& upIn) {
    const TVector3Single direction = vector3Normalized(directionIn);
    const TVector3Single up = vector3Normalized(upIn);
    TVector3Single axis1 = vector3Cross(defaultDirection, direction);
    if (vector3IsZero(axis1)) axis1 = defaultUp;  // opposite directions: turn about up
    const TQuaternionSingle q1 =
        quatFromAxisAngle(vector3Normalized(axis1), angleBetweenUnitVectors(defaultDirection, direction), false);
    const TVector3Single u = quatRotate(q1, defaultUp);
    // u and up are both orthogonal to direction, so the second turn is about direction itself.
    const TVector3Single axis2 = vector3Dot(vector3Cross(u, up), direction) >= 0 ? direction : -direction;
    const TQuaternionSingle q2 = quatFromAxisAngle(axis2, angleBetweenUnitVectors(u, up), false);
    return q2 * q1;
}

void orientationFromDirectionUp(const TVector3Single& direction, const TVector3Single& up, TVector3Single& axis,
                                float& angle) {
    quatToAxisAngle(orientationFromDirectionUp(direction, up), axis, angle);
}

TMatrix4Single orientationMatrixFromDirectionUp(const TVector3Single& direction, const TVector3Single& up) {
    return quatToRotationMatrix(orientationFromDirectionUp(direction, up));
}

void cameraViewpointForBox(const TBox3D& box, int32_t directionAxis, int32_t upAxis, bool directionPositive,
                           bool upPositive, TVector3Single& position, TVector3Single& direction, TVector3Single& up,
                           TVector3Single& gravityUp) {
    direction = {};
    up = {};
    direction[directionAxis] = directionPositive ? 1 : -1;
    up[upAxis] = upPositive ? 1 : -1;
    gravityUp = up;
    if (box.isEmpty()) {
        position = vector3(0, 0, 10);
        return;
    }
    position = box.center();
    const float offset = 2 * box.maxSize(true, 0);
    position[directionAxis] = directionPositive ? box[0][directionAxis] - offset : box[1][directionAxis] + offset;
}

}  // namespace vorx
