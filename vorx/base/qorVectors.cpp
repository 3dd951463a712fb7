#include "vorx/base/qorVectors.h"

#include <algorithm>
#include <numbers>

#include "vorx/base/qorFormat.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorMatrixKernels.h"
#include "vorx/base/qorNumeric.h"
#include "vorx/base/qorStringUtils.h"

namespace vorx {

// ---- construction and conversion ---------------------------------------------------------------------

TVector3Single vector3FromColor(int32_t c) {
    const auto u = static_cast<uint32_t>(c);
    return {{static_cast<float>((u & 0xFF) / 255.0), static_cast<float>(((u >> 8) & 0xFF) / 255.0),
             static_cast<float>(((u >> 16) & 0xFF) / 255.0)}};
}

namespace {

uint8_t roundToByte(double v) {
    const double r = std::nearbyint(v);  // the default rounding mode: to nearest, ties to even
    return static_cast<uint8_t>(r < 0 ? 0 : (r > 255 ? 255 : r));
}

}  // namespace

TVector3Byte vector3ToByte(const TVector3Single& v) {
    return {{roundToByte(double(v[0]) * 255), roundToByte(double(v[1]) * 255), roundToByte(double(v[2]) * 255)}};
}

// ---- lengths and normalisation -------------------------------------------------------------------------

void vector2NormalizeInPlace(TVector2Single& v) {
    const float length = vector2Length(v);
    if (length != 0) v = v / length;
}

void vector3NormalizeInPlace(TVector3Single& v) {
    const float length = vector3Length(v);
    if (length != 0) v = v / length;
}

TVector3Single vector3Normalized(const TVector3Single& v) {
    TVector3Single r = v;
    vector3NormalizeInPlace(r);
    return r;
}

void planeNormalizeInPlace(TVector4Single& plane) {
    const float length = vector3Length({{plane[0], plane[1], plane[2]}});
    plane = plane / length;
}

void planeNormalizeInPlace(TVector4Double& plane) {
    const TVector3Double n{{plane[0], plane[1], plane[2]}};
    plane = plane / std::sqrt(dot(n, n));
}

TVector3Single vector3AdjustToLength(const TVector3Single& v, float length) {
    const float factor = static_cast<float>(double(length) / vector3Length(v));
    return v * factor;
}

void vector3AdjustToLengthInPlace(TVector3Single& v, float length) { v = vector3AdjustToLength(v, length); }

float approximateScale3(const TVector3Single& v) {
    const double x = v[0], y = v[1], z = v[2];
    if (x * y < 0 || x * z < 0 || y * z < 0)
        return static_cast<float>((std::fabs(x) + std::fabs(y) + std::fabs(z)) / 3);
    return static_cast<float>((x + y + z) / 3);
}

float approximateScale2(const TVector2Single& v) {
    const double x = v[0], y = v[1];
    if (x * y < 0) return static_cast<float>((std::fabs(x) + std::fabs(y)) * 0.5);
    return static_cast<float>((x + y) * 0.5);
}

bool vector3EqualsEps(const TVector3Single& a, const TVector3Single& b, float eps) {
    if (eps == 0) return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a[i] - b[i]) < eps)) return false;
    return true;
}

// ---- interpolation -----------------------------------------------------------------------------------------

namespace {

template <int N>
TGenericVector<uint8_t, N> byteLerp(float t, const TGenericVector<uint8_t, N>& a, const TGenericVector<uint8_t, N>& b) {
    TGenericVector<uint8_t, N> r;
    for (int i = 0; i < N; ++i) r[i] = roundToByte(a[i] + (double(b[i]) - a[i]) * t);
    return r;
}

}  // namespace

TVector2Byte vector2ByteLerp(float t, const TVector2Byte& a, const TVector2Byte& b) { return byteLerp(t, a, b); }
TVector3Byte vector3ByteLerp(float t, const TVector3Byte& a, const TVector3Byte& b) { return byteLerp(t, a, b); }
TVector4Byte vector4ByteLerp(float t, const TVector4Byte& a, const TVector4Byte& b) { return byteLerp(t, a, b); }

// ---- coordinates of a vector ----------------------------------------------------------------------------------

namespace {

template <class T, class Better>
int32_t pickCoord(T x, T y, T z, Better better) {
    int32_t i = 0;
    T best = x;
    if (better(y, best)) {
        i = 1;
        best = y;
    }
    if (better(z, best)) i = 2;
    return i;
}

}  // namespace

int32_t maxVectorCoord(const TVector3Single& v) {
    return pickCoord(v[0], v[1], v[2], [](float a, float b) { return a > b; });
}

int32_t minVectorCoord(const TVector3Single& v) {
    return pickCoord(v[0], v[1], v[2], [](float a, float b) { return a < b; });
}

int32_t maxAbsVectorCoord(const TVector3Single& v) {
    return pickCoord(std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2]), [](float a, float b) { return a > b; });
}

int32_t maxAbsVectorCoordDouble(const TVector3Double& v) {
    return pickCoord(std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2]), [](double a, double b) { return a > b; });
}

int32_t maxVectorCoord2(const TVector2Single& v) { return v[1] > v[0] ? 1 : 0; }

// ---- angles and rotations ---------------------------------------------------------------------------------------

float cosAngleBetweenVectors(const TVector3Single& a, const TVector3Single& b) {
    const long double p = static_cast<long double>(vector3LengthSqr(a)) * vector3LengthSqr(b);
    if (p < singleEqualityEpsilon) throw EVectorInvalidOp("AngleZeroVector");
    const float c = static_cast<float>(vector3Dot(a, b) / std::sqrt(p));
    return std::clamp(c, -1.0f, 1.0f);
}

float angleRadBetweenVectors(const TVector3Single& a, const TVector3Single& b) {
    return std::acos(cosAngleBetweenVectors(a, b));
}

float cosAngleBetweenNormals(const TVector3Single& a, const TVector3Single& b) {
    return std::clamp(vector3Dot(a, b), -1.0f, 1.0f);
}

float angleRadBetweenNormals(const TVector3Single& a, const TVector3Single& b) {
    return std::acos(cosAngleBetweenNormals(a, b));
}

float rotationAngleRadBetweenVectors(const TVector3Single& a, const TVector3Single& b, const TVector3Single& axis) {
    const float angle = angleRadBetweenVectors(a, b);
    const TVector3Single positive = rotatePointAroundAxis(a, axis, angle);
    const TVector3Single negative = rotatePointAroundAxis(a, axis, -angle);
    return pointsDistanceSqr(negative, b) < pointsDistanceSqr(positive, b) ? -angle : angle;
}

float rotationAngleRadBetweenVectors(const TVector3Single& a, const TVector3Single& b) {
    return rotationAngleRadBetweenVectors(a, b, vector3Cross(a, b));
}

TVector3Single rotatePointAroundAxis(const TVector3Single& p, const TVector3Single& axis, double angle) {
    const float a = vector3Length(axis);
    if (a == 0) {
        if (angle != 0) writelnWarning(defaultLogCategory, "RotateAxisMissing");
        return p;
    }
    const double c = std::cos(angle), s = std::sin(angle), e = 1 - c;
    const float f = 1 / a;
    const double ux = static_cast<float>(f * axis[0]), uy = static_cast<float>(f * axis[1]),
                 uz = static_cast<float>(f * axis[2]);
    const double x = p[0], y = p[1], z = p[2];
    return {{static_cast<float>((c + ux * ux * e) * x + (ux * uy * e - s * uz) * y + (ux * uz * e + s * uy) * z),
             static_cast<float>((ux * uy * e + s * uz) * x + (c + uy * uy * e) * y + (uy * uz * e - s * ux) * z),
             static_cast<float>((ux * uz * e - s * uy) * x + (uy * uz * e + s * ux) * y + (c + uz * uz * e) * z)}};
}

TVector3Single rotatePointAroundAxisDeg(const TVector3Single& p, const TVector3Single& axis, double degrees) {
    return rotatePointAroundAxis(p, axis, static_cast<double>(degrees * std::numbers::pi_v<long double> / 180));
}

TVector2Single rotatePoint2D(const TVector2Single& p, double angle) {
    const double c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
    return {{static_cast<float>(c * p[0] - s * p[1]), static_cast<float>(s * p[0] + c * p[1])}};
}

TVector3Single anyOrthogonalVector(const TVector3Single& v) {
    if (singleIsZero(v[0]) && singleIsZero(v[1])) return {{0, v[2], -v[1]}};
    return {{v[1], -v[0], 0}};
}

bool vectorsParallel(const TVector3Single& a, const TVector3Single& b) {
    const int32_t i = maxAbsVectorCoord(a);
    if (singleIsZero(a[i])) return true;
    const float k = b[i] / a[i];
    int32_t j1, j2;
    restOf3DCoords(i, j1, j2);
    return floatsEqual(b[j1], k * a[j1]) && floatsEqual(b[j2], k * a[j2]);
}

bool parallelVectorsSameDirection(const TVector3Single& a, const TVector3Single& b) {
    const int32_t i = maxAbsVectorCoord(a);
    return (a[i] > 0) == (b[i] > 0);
}

void setAngleToDirection(TVector3Single& v, const TVector3Single& dir, const TVector3Single& fallback, float angle) {
    const float length = vector3Length(v);
    const TVector3Single n = vector3Cross(v, dir);
    if (vector3IsZero(n)) {
        v = fallback;
        return;
    }
    v = vector3AdjustToLength(rotatePointAroundAxis(dir, n, -angle), length);
}

void makeOrthogonalTo(TVector3Single& v, const TVector3Single& dir) {
    setAngleToDirection(v, dir, anyOrthogonalVector(dir), static_cast<float>(std::numbers::pi * 0.5));
}

// ---- matrices ---------------------------------------------------------------------------------------------------

TMatrix4Single matrix4Multiply(const TMatrix4Single& a, const TMatrix4Single& b) {
    TMatrix4Single r;
    matrixKernels::multiply4(a, b, r);
    return r;
}

TMatrix4Double matrix4Multiply(const TMatrix4Double& a, const TMatrix4Double& b) {
    TDouble4 ac[4];
    std::memcpy(ac, &a, sizeof ac);
    TMatrix4Double r;
    for (int i = 0; i < 4; ++i) {
        const TVector4Double& bi = b[i];
        const TDouble4 column = ac[0] * bi[0] + ac[1] * bi[1] + ac[2] * bi[2] + ac[3] * bi[3];
        std::memcpy(&r[i], &column, sizeof column);
    }
    return r;
}

void raisePointAtInfinity() { throw ETransformedResultInvalid("PntInf"); }

TVector2Single matrixMultPoint2D(const TMatrix4Single& m, const TVector2Single& p) {
    const TVector3Single r = matrixMultPoint(m, {{p[0], p[1], 0}});
    return {{r[0], r[1]}};
}

TVector3Single DirToPnt(const TMatrix4Single& m, const TVector3Single& d) {
    const double x = d[0], y = d[1], z = d[2];
    const TVector3Single r{{static_cast<float>(x * m[0][0] + y * m[1][0] + z * m[2][0]),
                            static_cast<float>(x * m[0][1] + y * m[1][1] + z * m[2][1]),
                            static_cast<float>(x * m[0][2] + y * m[1][2] + z * m[2][2])}};
    if (m[0][3] == 0 && m[1][3] == 0 && m[2][3] == 0) return r;
    const float q = static_cast<float>(x * m[0][3] + y * m[1][3] + z * m[2][3]);
    if (!singleIsZero(q))
        throw ETransformedResultInvalid(format("DirToPnt: divisor = %f (%g), matrix = ", {q, q}) + "\r\n" +
                                        matrix4ToRawStr(m, "  "));
    return r;
}

TVector4Single matrixMultVector4(const TMatrix4Single& m, const TVector4Single& v) {
    TDouble4 m0, m1, m2, m3;
    widen(m[0], m0);
    widen(m[1], m1);
    widen(m[2], m2);
    widen(m[3], m3);
    TVector4Single r;
    narrow(m0 * double(v[0]) + m1 * double(v[1]) + m2 * double(v[2]) + m3 * double(v[3]), r);
    return r;
}

void matrix3TransposeInPlace(TMatrix3Single& m) {
    std::swap(m[0][1], m[1][0]);
    std::swap(m[0][2], m[2][0]);
    std::swap(m[1][2], m[2][1]);
}

TMatrix4Single translationMatrix(const TVector3Single& v) {
    TMatrix4Single m = identityMatrix4Single;
    m[3] = {{v[0], v[1], v[2], 1}};
    return m;
}

void translationMatrices(const TVector3Single& v, TMatrix4Single& m, TMatrix4Single& inverse) {
    m = translationMatrix(v);
    inverse = translationMatrix(-v);
}

void multMatricesTranslation(TMatrix4Single& m, TMatrix4Single& inverse, const TVector3Single& v) {
    for (int r = 0; r < 4; ++r)
        m[3][r] =
            static_cast<float>(double(v[0]) * m[0][r] + double(v[1]) * m[1][r] + double(v[2]) * m[2][r] + m[3][r]);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r) inverse[c][r] = static_cast<float>(inverse[c][r] - double(inverse[c][3]) * v[r]);
}

TMatrix4Single scalingMatrix(const TVector3Single& s) {
    TMatrix4Single m{};
    m[0][0] = s[0];
    m[1][1] = s[1];
    m[2][2] = s[2];
    m[3][3] = 1;
    return m;
}

void scalingMatrices(const TVector3Single& s, bool identityIfNoInverse, TMatrix4Single& m, TMatrix4Single& inverse) {
    m = scalingMatrix(s);
    if (identityIfNoInverse && (singleIsZero(s[0]) || singleIsZero(s[1]) || singleIsZero(s[2]))) {
        inverse = identityMatrix4Single;
        return;
    }
    inverse = scalingMatrix({{1 / s[0], 1 / s[1], 1 / s[2]}});
}

TMatrix4Single outerProductMatrix(const TVector3Single& v) {
    TMatrix4Single m{};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) m[c][r] = v[c] * v[r];
    m[3][3] = 1;
    return m;
}

namespace {

// The rotation by angle around axis, and with inverse given also its inverse (the same with the
// sine terms negated).
void buildRotation(float angle, const TVector3Single& axis, TMatrix4Single& m, TMatrix4Single* inverse) {
    const TVector3Single u = vector3Normalized(axis);
    m = outerProductMatrix(u);
    const double c = static_cast<float>(std::cos(double(angle)));
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) {
            const double e = m[col][row];
            m[col][row] = static_cast<float>(col == row ? e + (1 - e) * c : e - c * e);
        }
    const float s = static_cast<float>(std::sin(double(angle)));
    const float sx = s * u[0], sy = s * u[1], sz = s * u[2];
    if (inverse) {
        *inverse = m;
        TMatrix4Single& n = *inverse;
        n[1][0] += sz;
        n[2][0] -= sy;
        n[0][1] -= sz;
        n[2][1] += sx;
        n[0][2] += sy;
        n[1][2] -= sx;
    }
    m[1][0] -= sz;
    m[2][0] += sy;
    m[0][1] += sz;
    m[2][1] -= sx;
    m[0][2] -= sy;
    m[1][2] += sx;
}

}  // namespace

TMatrix4Single rotationMatrixRad(float angle, const TVector3Single& axis) {
    TMatrix4Single m;
    buildRotation(angle, axis, m, nullptr);
    return m;
}

TMatrix4Single rotationMatrixRadXYZ(float angle, float x, float y, float z) {
    return rotationMatrixRad(angle, {{x, y, z}});
}

void rotationMatrices(const TVector3Single& axis, float angle, TMatrix4Single& m, TMatrix4Single& inverse) {
    buildRotation(angle, axis, m, &inverse);
}

void rotationMatricesFromAxisAngle(const TVector4Single& rotation, TMatrix4Single& m, TMatrix4Single& inverse) {
    rotationMatrices({{rotation[0], rotation[1], rotation[2]}}, rotation[3], m, inverse);
}

TVector3Single transformToCoords(const TVector3Single& v, const TVector3Single& x, const TVector3Single& y,
                                 const TVector3Single& z) {
    TVector3Single r;
    for (int i = 0; i < 3; ++i)
        r[i] = static_cast<float>(double(v[0]) * x[i] + double(v[1]) * y[i] + double(v[2]) * z[i]);
    return r;
}

TMatrix4Single transformToCoordsMatrix(const TVector3Single& origin, const TVector3Single& x, const TVector3Single& y,
                                       const TVector3Single& z) {
    return {{{{x[0], x[1], x[2], 0}},
             {{y[0], y[1], y[2], 0}},
             {{z[0], z[1], z[2], 0}},
             {{origin[0], origin[1], origin[2], 1}}}};
}

TMatrix4Single transformToCoordsRotationMatrix(const TVector3Single& x, const TVector3Single& y,
                                               const TVector3Single& z) {
    return transformToCoordsMatrix(zeroVector3Single, x, y, z);
}

TMatrix4Single transformFromCoordsMatrix(const TVector3Single& origin, const TVector3Single& x, const TVector3Single& y,
                                         const TVector3Single& z) {
    TMatrix4Single m{};
    for (int c = 0; c < 3; ++c) m[c] = {{x[c], y[c], z[c], 0}};
    m[3] = {{-vector3Dot(origin, x), -vector3Dot(origin, y), -vector3Dot(origin, z), 1}};
    return m;
}

TMatrix4Single transformFromCoordsRotationMatrix(const TVector3Single& x, const TVector3Single& y,
                                                 const TVector3Single& z) {
    TMatrix4Single m{};
    for (int c = 0; c < 3; ++c) m[c] = {{x[c], y[c], z[c], 0}};
    m[3][3] = 1;
    return m;
}

void transformCoordsMatrices(const TVector3Single& x, const TVector3Single& y, const TVector3Single& z,
                             TMatrix4Single& toCoords, TMatrix4Single& fromCoords) {
    toCoords = transformToCoordsRotationMatrix(x, y, z);
    fromCoords = transformFromCoordsRotationMatrix(x, y, z);
}

TMatrix4Single lookDirMatrix(const TVector3Single& eye, const TVector3Single& dir, const TVector3Single& up) {
    const TVector3Single side = vector3Normalized(vector3Cross(dir, up));
    const TVector3Single d = vector3Normalized(dir);
    const TVector3Single trueUp = vector3Cross(side, d);
    return transformFromCoordsMatrix(eye, side, trueUp, -d);
}

TMatrix4Single lookAtMatrix(const TVector3Single& eye, const TVector3Single& center, const TVector3Single& up) {
    return lookDirMatrix(eye, center - eye, up);
}

TMatrix4Single lookDirRotationMatrix(const TVector3Single& dir, const TVector3Single& up) {
    return transformFromCoordsRotationMatrix(vector3Cross(dir, up), up, -dir);
}

bool tryMatrixInverse(const TMatrix4Single& m, TMatrix4Single& inverse) {
    return matrixKernels::inverse4(m, doubleEqualityEpsilon, inverse);
}

bool tryMatrix4DoubleInverse(const TMatrix4Double& m, TMatrix4Double& inverse) {
    return matrixKernels::inverse4Portable(m, doubleEqualityEpsilon, inverse);
}

TMatrix3Single normalMatrix(const TMatrix4Single& m) {
    TMatrix3Single m3;
    for (int c = 0; c < 3; ++c) m3[c] = {{m[c][0], m[c][1], m[c][2]}};
    const float det = matrix3Determinant(m3);
    if (singleIsZero(det)) return m3;
    TMatrix3Single r = matrix3Inverse(m3, det);
    matrix3TransposeInPlace(r);
    return r;
}

// ---- text forms ------------------------------------------------------------------------------------------------

std::string floatToNiceStr(float x) { return format("%f", {x}); }
std::string floatToRawStr(float x) { return format("%g", {x}); }
std::string doubleToRawStr(double x) { return format("%g", {x}); }

std::string vectorToNiceStr(std::span<const float> components) {
    std::string s = "(";
    for (size_t i = 0; i < components.size(); ++i) {
        if (i) s += ", ";
        s += floatToNiceStr(components[i]);
    }
    return s + ")";
}

namespace {

template <class T, class F>
std::string joinRaw(std::span<const T> components, F toText) {
    std::string s;
    for (size_t i = 0; i < components.size(); ++i) {
        if (i) s += ' ';
        s += toText(components[i]);
    }
    return s;
}

std::string matrixText(const TMatrix4Single& m, std::string_view indent, std::string (*toText)(float)) {
    std::string e[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) e[r][c] = toText(m[c][r]);
    return format("%s[ %4s %4s %4s %4s ]\r\n%s| %4s %4s %4s %4s |\r\n%s| %4s %4s %4s %4s |\r\n%s[ %4s %4s %4s %4s ]",
                  {indent, e[0][0], e[0][1], e[0][2], e[0][3], indent, e[1][0], e[1][1], e[1][2], e[1][3],
                   indent, e[2][0], e[2][1], e[2][2], e[2][3], indent, e[3][0], e[3][1], e[3][2], e[3][3]});
}

template <int N>
TGenericVector<float, N> vectorFromStr(std::string_view s) {
    static constexpr TSetOfChars delimiters{" \t\r\n"};
    TGenericVector<float, N> v;
    int32_t pos = 1;
    for (int i = 0; i < N; ++i) v[i] = static_cast<float>(strToFloat(nextToken(s, pos, delimiters)));
    if (!nextToken(s, pos, delimiters).empty()) throw EConvertError("InputV too long");
    return v;
}

}  // namespace

std::string singlesToRawStr(std::span<const float> components) { return joinRaw(components, floatToRawStr); }
std::string doublesToRawStr(std::span<const double> components) { return joinRaw(components, doubleToRawStr); }
std::string matrix4ToNiceStr(const TMatrix4Single& m, std::string_view indent) {
    return matrixText(m, indent, floatToNiceStr);
}
std::string matrix4ToRawStr(const TMatrix4Single& m, std::string_view indent) {
    return matrixText(m, indent, floatToRawStr);
}

TVector3Single vector3FromStr(std::string_view s) { return vectorFromStr<3>(s); }
TVector4Single vector4FromStr(std::string_view s) { return vectorFromStr<4>(s); }

}  // namespace vorx
