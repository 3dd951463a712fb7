#include "vorx/base/qorQuaternions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vorx {

TQuaternionSingle quatFromAxisAngle(const TVector3Single& axis, float angle, bool normalizeAxis) {
    const double half = double(angle) / 2;
    double s = std::sin(half);
    if (normalizeAxis) {
        if (vector3IsZero(axis)) return quatIdentityRot;
        s /= vector3Length(axis);
    }
    return {{{static_cast<float>(axis[0] * s), static_cast<float>(axis[1] * s), static_cast<float>(axis[2] * s)}},
            static_cast<float>(std::cos(half))};
}

TQuaternionSingle quatFromAxisAngle(const TVector4Single& axisAngle) {
    return quatFromAxisAngle({{axisAngle[0], axisAngle[1], axisAngle[2]}}, axisAngle[3], true);
}

void quatToAxisAngle(const TQuaternionSingle& q, TVector3Single& axis, float& angle) {
    const double w = std::clamp(double(q.realPart), -1.0, 1.0);
    const float half = std::acos(static_cast<float>(w));
    angle = static_cast<float>(2.0 * half);
    // sin(half), exact in double for a w of single precision.
    const float s = static_cast<float>(std::sqrt(1 - w * w));
    if (std::fabs(s) <= 0.0001f)
        axis = {{0, 0, 1}};
    else
        axis = q.vectorPart / s;
}

TVector4Single quatToAxisAngle(const TQuaternionSingle& q) {
    TVector3Single axis;
    float angle;
    quatToAxisAngle(q, axis, angle);
    return vector4FromVector3(axis, angle);
}

TQuaternionSingle quatConjugate(const TQuaternionSingle& q) { return {-q.vectorPart, q.realPart}; }

TQuaternionSingle quatMultiply(const TQuaternionSingle& q1, const TQuaternionSingle& q2) {
    const TVector3Double a = vector3SingleToDouble(q1.vectorPart), b = vector3SingleToDouble(q2.vectorPart);
    const double w1 = q1.realPart, w2 = q2.realPart;
    const TVector3Double v = vector3DoubleCross(a, b) + a * w2 + b * w1;
    return {vector3DoubleToSingle(v), static_cast<float>(w1 * w2 - vector3DoubleDot(a, b))};
}

TQuaternionSingle quatRotate(const TQuaternionSingle& q, const TQuaternionSingle& p) {
    return quatMultiply(quatMultiply(q, p), quatConjugate(q));
}

TVector3Single quatRotate(const TQuaternionSingle& q, const TVector3Single& v) {
    return quatRotate(q, TQuaternionSingle{v, 0}).vectorPart;
}

TMatrix4Single quatToRotationMatrix(const TQuaternionSingle& q) {
    const double x = q.vectorPart[0], y = q.vectorPart[1], z = q.vectorPart[2], w = q.realPart;
    auto f = [](double v) { return static_cast<float>(v); };
    // Stored by columns: element [c][r].
    return {{{{f(1 - 2 * (y * y + z * z)), f(2 * (x * y + z * w)), f(2 * (x * z - y * w)), 0}},
             {{f(2 * (x * y - z * w)), f(1 - 2 * (x * x + z * z)), f(2 * (y * z + x * w)), 0}},
             {{f(2 * (x * z + y * w)), f(2 * (y * z - x * w)), f(1 - 2 * (x * x + y * y)), 0}},
             {{0, 0, 0, 1}}}};
}

void quatLazyNormalize(TQuaternionSingle& q) {
    const double len2 = double(vector3LengthSqr(q.vectorPart)) + double(q.realPart) * q.realPart;
    if (len2 - 1 > 0.001) {
        const double f = 1 / std::sqrt(len2);
        q = {vector3DoubleToSingle(vector3SingleToDouble(q.vectorPart) * f), static_cast<float>(q.realPart * f)};
    }
}

TQuatSlerp::TQuatSlerp(const TQuaternionSingle& q1, const TQuaternionSingle& q2)
    : a_(vector4FromVector3(q1.vectorPart, q1.realPart)), b_(vector4FromVector3(q2.vectorPart, q2.realPart)) {
    double cosTheta = vector4Dot(a_, b_);
    if (cosTheta < 0) {
        cosTheta = -cosTheta;
        sign_ = -1;
    }
    cosTheta_ = std::min(cosTheta, 1.0);
    theta_ = std::acos(cosTheta_);
    sinThetaWide_ = std::sin(theta_);
    sinTheta_ = static_cast<float>(sinThetaWide_);
    inverseSinTheta_ = 1 / double(sinTheta_);
    // Nearly the same rotation: a plain linear mix.
    linear_ = sinTheta_ <= 0.001f;
}

TQuaternionSingle TQuatSlerp::at(float t) const {
    double fa, fb;
    if (linear_) {
        fa = sign_ * (1 - double(t));
        fb = t;
    } else {
        // sin((1 - t) theta) from the sine and cosine of t theta, one library call for both.
        const float angle = static_cast<float>(double(t) * theta_);
        const double s = std::sin(angle), c = std::cos(angle);
        fa = sign_ * (sinThetaWide_ * c - cosTheta_ * s) * inverseSinTheta_;
        fb = s * inverseSinTheta_;
    }
    TVector4Single r;
    for (int i = 0; i < 4; ++i) r[i] = static_cast<float>(a_[i] * fa + b_[i] * fb);
    return {{{r[0], r[1], r[2]}}, r[3]};
}

TQuaternionSingle quatSlerp(const TQuaternionSingle& q1, const TQuaternionSingle& q2, float t) {
    return TQuatSlerp(q1, q2).at(t);
}

TVector4Single slerpAxisAngle4(const TVector4Single& r1, const TVector4Single& r2, float t) {
    return quatToAxisAngle(quatSlerp(quatFromAxisAngle(r1), quatFromAxisAngle(r2), t));
}

TVector4Single TAxisAngleSlerp::at(const TVector4Single& r1, const TVector4Single& r2, float t) {
    // Compared bit for bit, so that a key that is not a number still finds its own set-up.
    if (!known_ || std::memcmp(&r1, &r1_, sizeof r1) != 0 || std::memcmp(&r2, &r2_, sizeof r2) != 0) {
        slerp_ = TQuatSlerp(quatFromAxisAngle(r1), quatFromAxisAngle(r2));
        r1_ = r1;
        r2_ = r2;
        known_ = true;
    }
    return quatToAxisAngle(slerp_.at(t));
}

TVector2Single cubicBezierPoint(const TVector2Single& p0, const TVector2Single& p1, const TVector2Single& p2,
                                const TVector2Single& p3, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float s = 1 - t;
    return p0 * (s * s * s) + p1 * (3 * t * s * s) + p2 * (3 * t * t * s) + p3 * (t * t * t);
}

}  // namespace vorx
