#include "vorx/geometry/qorViewHelpers.h"

#include <cmath>

#include "vorx/base/qorQuaternions.h"

namespace vorx {

namespace {

TVector3Single unitOrZero(const TVector3Single& v) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return length > 0 ? v / length : v;
}

// The unit quaternion of the rotation matrix with columns x, y and z.
TQuaternionSingle quatFromColumns(const TVector3Single& x, const TVector3Single& y, const TVector3Single& z) {
    const double m00 = x[0], m11 = y[1], m22 = z[2];
    const double trace = m00 + m11 + m22;
    double qx, qy, qz, qw;
    if (trace > 0) {
        const double s = std::sqrt(trace + 1) * 2;
        qw = s / 4;
        qx = (y[2] - z[1]) / s;
        qy = (z[0] - x[2]) / s;
        qz = (x[1] - y[0]) / s;
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1 + m00 - m11 - m22) * 2;
        qw = (y[2] - z[1]) / s;
        qx = s / 4;
        qy = (y[0] + x[1]) / s;
        qz = (z[0] + x[2]) / s;
    } else if (m11 > m22) {
        const double s = std::sqrt(1 + m11 - m00 - m22) * 2;
        qw = (z[0] - x[2]) / s;
        qx = (y[0] + x[1]) / s;
        qy = s / 4;
        qz = (z[1] + y[2]) / s;
    } else {
        const double s = std::sqrt(1 + m22 - m00 - m11) * 2;
        qw = (x[1] - y[0]) / s;
        qx = (z[0] + x[2]) / s;
        qy = (z[1] + y[2]) / s;
        qz = s / 4;
    }
    return {{{float(qx), float(qy), float(qz)}}, float(qw)};
}

}  // namespace

TVector4Single orientationFromDirectionUp(const TVector3Single& direction, const TVector3Single& up) {
    const TVector3Single d = unitOrZero(direction);
    TVector3Single side = unitOrZero(cross(d, up));
    if (side == TVector3Single{}) side = unitOrZero(cross(d, anyOrthogonalVector(d)));
    if (side == TVector3Single{}) return vector4(0, 0, 1, 0);
    const TVector3Single trueUp = cross(side, d);
    return quatToAxisAngle(quatFromColumns(side, trueUp, -d));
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
