// Unit quaternions for rotations that are composed or interpolated (cameras, navigation, the
// rotation values of X3D and their interpolators), and the points of 2D cubic Bezier curves that
// shape eased interpolation.
#pragma once

#include "vorx/base/qorVectors.h"

namespace vorx {

// The vector part x, y, z, then the real part w. A rotation by angle a about the unit axis n is
// (n sin(a/2), cos(a/2)).
struct TQuaternionSingle {
    TVector3Single vectorPart{};
    float realPart = 1;

    friend bool operator==(const TQuaternionSingle&, const TQuaternionSingle&) = default;
};

inline constexpr TQuaternionSingle quatIdentityRot{{{0, 0, 0}}, 1};

// With normalizeAxis a (nearly) zero axis gives the identity.
TQuaternionSingle quatFromAxisAngle(const TVector3Single& axis, float angle, bool normalizeAxis);
// The axis in x, y, z and the angle in w (the X3D rotation layout); the axis is normalised.
TQuaternionSingle quatFromAxisAngle(const TVector4Single& axisAngle);
// A rotation by (nearly) zero angle gives the axis (0, 0, 1).
void quatToAxisAngle(const TQuaternionSingle& q, TVector3Single& axis, float& angle);
TVector4Single quatToAxisAngle(const TQuaternionSingle& q);
TQuaternionSingle quatConjugate(const TQuaternionSingle& q);
// q1 q2: the rotation q2 followed by q1.
TQuaternionSingle quatMultiply(const TQuaternionSingle& q1, const TQuaternionSingle& q2);
inline TQuaternionSingle operator*(const TQuaternionSingle& q1, const TQuaternionSingle& q2) {
    return quatMultiply(q1, q2);
}
// q p conjugate(q), for a unit q.
TQuaternionSingle quatRotate(const TQuaternionSingle& q, const TQuaternionSingle& p);
TVector3Single quatRotate(const TQuaternionSingle& q, const TVector3Single& v);
TMatrix4Single quatToRotationMatrix(const TQuaternionSingle& q);
// Rescaled to unit length only when its squared length exceeds 1 by more than 0.001.
void quatLazyNormalize(TQuaternionSingle& q);
// Spherical interpolation along the shorter way (not renormalised).
TQuaternionSingle quatSlerp(const TQuaternionSingle& q1, const TQuaternionSingle& q2, float t);
// The same between two axis-angle rotations.
TVector4Single slerpAxisAngle4(const TVector4Single& r1, const TVector4Single& r2, float t);

// quatSlerp between two fixed rotations, with the angle between them found once for any number
// of fractions.
class TQuatSlerp {
public:
    TQuatSlerp() = default;
    TQuatSlerp(const TQuaternionSingle& q1, const TQuaternionSingle& q2);
    TQuaternionSingle at(float t) const;

private:
    TVector4Single a_{}, b_{};
    double sign_ = 1;
    double cosTheta_ = 1;
    double sinThetaWide_ = 0;
    float sinTheta_ = 0;
    double inverseSinTheta_ = 0;
    double theta_ = 0;
    bool linear_ = true;
};

// slerpAxisAngle4 for a caller that mixes the same two rotations again and again (an interpolator
// between two keys): the set-up of the last pair is kept.
class TAxisAngleSlerp {
public:
    TVector4Single at(const TVector4Single& r1, const TVector4Single& r2, float t);

private:
    TVector4Single r1_{}, r2_{};
    bool known_ = false;
    TQuatSlerp slerp_;
};

// The point at t (held within 0 .. 1) of the cubic Bezier curve with the four control points.
TVector2Single cubicBezierPoint(const TVector2Single& p0, const TVector2Single& p1, const TVector2Single& p2,
                                const TVector2Single& p3, float t);

}  // namespace vorx
