#include "vorx/base/qorQuaternions.h"

#include <algorithm>
#include <cmath>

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
    const float half = static_cast<float>(std::acos(std::clamp(double(q.realPart), -1.0, 1.0)));
    angle = static_cast<float>(2.0 * half);
    const float s = static_cast<float>(std::sin(double(half)));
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

TQuaternionSingle quatSlerp(const TQuaternionSingle& q1, const TQuaternionSingle& q2, float t) {
    const TVector4Single a = vector4FromVector3(q1.vectorPart, q1.realPart);
    const TVector4Single b = vector4FromVector3(q2.vectorPart, q2.realPart);
    double cosTheta = vector4Dot(a, b);
    double sign = 1;
    if (cosTheta < 0) {
        cosTheta = -cosTheta;
        sign = -1;
    }
    cosTheta = std::min(cosTheta, 1.0);
    const double theta = std::acos(cosTheta);
    const float sinTheta = static_cast<float>(std::sin(theta));
    double fa, fb;
    if (sinTheta <= 0.001f) {
        // Nearly the same rotation: a plain linear mix.
        fa = sign * (1 - double(t));
        fb = t;
    } else {
        fa = sign * std::sin((1 - double(t)) * theta) / sinTheta;
        fb = std::sin(double(t) * theta) / sinTheta;
    }
    TVector4Single r;
    for (int i = 0; i < 4; ++i) r[i] = static_cast<float>(a[i] * fa + b[i] * fb);
    return {{{r[0], r[1], r[2]}}, r[3]};
}

TVector4Single slerpAxisAngle4(const TVector4Single& r1, const TVector4Single& r2, float t) {
    return quatToAxisAngle(quatSlerp(quatFromAxisAngle(r1), quatFromAxisAngle(r2), t));
}

TVector2Single cubicBezierPoint(const TVector2Single& p0, const TVector2Single& p1, const TVector2Single& p2,
                                const TVector2Single& p3, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float s = 1 - t;
    return p0 * (s * s * s) + p1 * (3 * t * s * s) + p2 * (3 * t * t * s) + p3 * (t * t * t);
}

}  // namespace vorx
