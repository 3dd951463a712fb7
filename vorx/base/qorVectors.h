// The fixed-size vector and matrix records of the drawing module and every operation on them.
//
// Vectors are plain records of 2, 3 or 4 numbers laid out contiguously (component 0 is x, 1 y, 2 z,
// 3 w) and indexed by component number. Matrices are arrays of columns: element [c][r] is column
// c, row r, and points are column vectors multiplied on the right (p' = M p). In a 4x4 matrix the
// translation is column 3, rows 0-2; row 3 is the projective row, and a matrix is affine when that
// row is exactly (0, 0, 0, 1).
//
// Precision: a single-precision result is computed in double and rounded once to float when it is
// stored; a value one operation takes from another (a length, a dot product, a reciprocal) is
// rounded to float first. Comparisons that are not exact use 1e-7 (single) or 1e-12 (double),
// always as a strict less-than on the absolute difference.
//
// Nothing here allocates (but the text forms) or keeps state. Divisions that the operations do not
// guard (a zero normal, a zero vector adjusted to a length, a singular matrix handed to an inverse
// kernel) give infinities or NaN: the module's maths runs with floating-point exceptions masked.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "vorx/base/qorExceptions.h"

namespace vorx {

template <class T, int N>
struct TGenericVector {
    T data[N];

    constexpr T& operator[](int i) { return data[i]; }
    constexpr const T& operator[](int i) const { return data[i]; }
    friend bool operator==(const TGenericVector&, const TGenericVector&) = default;
};

using TVector2Single = TGenericVector<float, 2>;
using TVector3Single = TGenericVector<float, 3>;
using TVector4Single = TGenericVector<float, 4>;
using TVector2Double = TGenericVector<double, 2>;
using TVector3Double = TGenericVector<double, 3>;
using TVector4Double = TGenericVector<double, 4>;
using TVector2Byte = TGenericVector<uint8_t, 2>;
using TVector3Byte = TGenericVector<uint8_t, 3>;
using TVector4Byte = TGenericVector<uint8_t, 4>;
using TVector2Integer = TGenericVector<int32_t, 2>;
using TVector2SmallInt = TGenericVector<int16_t, 2>;
using TVector3Cardinal = TGenericVector<uint32_t, 3>;

template <class T, int N>
struct TGenericMatrix {
    TGenericVector<T, N> data[N];  // the columns

    constexpr TGenericVector<T, N>& operator[](int column) { return data[column]; }
    constexpr const TGenericVector<T, N>& operator[](int column) const { return data[column]; }
    friend bool operator==(const TGenericMatrix&, const TGenericMatrix&) = default;
};

using TMatrix3Single = TGenericMatrix<float, 3>;
using TMatrix3Double = TGenericMatrix<double, 3>;
using TMatrix4Single = TGenericMatrix<float, 4>;
using TMatrix4Double = TGenericMatrix<double, 4>;

static_assert(sizeof(TVector3Single) == 12 && sizeof(TVector3Double) == 24 && sizeof(TMatrix4Single) == 64);
static_assert(sizeof(TMatrix3Single) == 36 && sizeof(TMatrix4Double) == 128);

// Three vertices.
struct TTriangle3Single {
    TVector3Single data[3];

    constexpr TVector3Single& operator[](int i) { return data[i]; }
    constexpr const TVector3Single& operator[](int i) const { return data[i]; }
};

// ---- constants -----------------------------------------------------------------------------------

inline constexpr float singleEqualityEpsilon = 1e-7f;
inline constexpr double doubleEqualityEpsilon = 1e-12;

inline constexpr TVector2Single zeroVector2Single{};
inline constexpr TVector3Single zeroVector3Single{};
inline constexpr TVector4Single zeroVector4Single{};
inline constexpr TVector2Double zeroVector2Double{};
inline constexpr TVector3Double zeroVector3Double{};
inline constexpr TVector4Double zeroVector4Double{};
// The unit vectors along X, Y and Z.
inline constexpr TVector3Single unitVector3Single[3] = {{{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1}}};
inline constexpr TVector3Double unitVector3Double[3] = {{{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1}}};
inline constexpr TMatrix4Single identityMatrix4Single{{{{1, 0, 0, 0}}, {{0, 1, 0, 0}}, {{0, 0, 1, 0}}, {{0, 0, 0, 1}}}};
inline constexpr TMatrix4Double identityMatrix4Double{{{{1, 0, 0, 0}}, {{0, 1, 0, 0}}, {{0, 0, 1, 0}}, {{0, 0, 0, 1}}}};

// ---- exceptions ------------------------------------------------------------------------------------

class EVectorInvalidOp : public Exception {
public:
    using Exception::Exception;
};

// A transformation gave a point at infinity or met a direction it cannot transform.
class ETransformedResultInvalid : public EVectorInvalidOp {
public:
    using EVectorInvalidOp::EVectorInvalidOp;
};

class EPlanesParallel : public Exception {
public:
    using Exception::Exception;
};

class ELinesParallel : public Exception {
public:
    using Exception::Exception;
};

// ---- operators (floating-point vectors) -------------------------------------------------------------

template <class T>
concept qorFloat = std::is_floating_point_v<T>;

template <qorFloat T, int N>
constexpr TGenericVector<T, N> operator+(const TGenericVector<T, N>& a, const TGenericVector<T, N>& b) {
    TGenericVector<T, N> r;
    for (int i = 0; i < N; ++i) r[i] = a[i] + b[i];
    return r;
}

template <qorFloat T, int N>
constexpr TGenericVector<T, N> operator-(const TGenericVector<T, N>& a, const TGenericVector<T, N>& b) {
    TGenericVector<T, N> r;
    for (int i = 0; i < N; ++i) r[i] = a[i] - b[i];
    return r;
}

template <qorFloat T, int N>
constexpr TGenericVector<T, N> operator-(const TGenericVector<T, N>& a) {
    TGenericVector<T, N> r;
    for (int i = 0; i < N; ++i) r[i] = -a[i];
    return r;
}

// Component-wise product.
template <qorFloat T, int N>
constexpr TGenericVector<T, N> operator*(const TGenericVector<T, N>& a, const TGenericVector<T, N>& b) {
    TGenericVector<T, N> r;
    for (int i = 0; i < N; ++i) r[i] = a[i] * b[i];
    return r;
}

template <qorFloat T, int N>
constexpr TGenericVector<T, N> operator*(const TGenericVector<T, N>& v, T s) {
    TGenericVector<T, N> r;
    for (int i = 0; i < N; ++i) r[i] = v[i] * s;
    return r;
}

template <qorFloat T, int N>
constexpr TGenericVector<T, N> operator*(T s, const TGenericVector<T, N>& v) {
    return v * s;
}

// Each component divided by s (no test for 0).
template <qorFloat T, int N>
constexpr TGenericVector<T, N> operator/(const TGenericVector<T, N>& v, T s) {
    TGenericVector<T, N> r;
    for (int i = 0; i < N; ++i) r[i] = v[i] / s;
    return r;
}

template <qorFloat T, int N>
constexpr TGenericVector<T, N>& operator+=(TGenericVector<T, N>& a, const TGenericVector<T, N>& b) {
    for (int i = 0; i < N; ++i) a[i] += b[i];
    return a;
}

template <qorFloat T, int N>
constexpr TGenericVector<T, N>& operator-=(TGenericVector<T, N>& a, const TGenericVector<T, N>& b) {
    for (int i = 0; i < N; ++i) a[i] -= b[i];
    return a;
}

template <qorFloat T, int N>
constexpr TGenericVector<T, N>& operator*=(TGenericVector<T, N>& v, T s) {
    for (int i = 0; i < N; ++i) v[i] *= s;
    return v;
}

// The wider type the single-precision formulas are evaluated in.
template <class T>
using TWide = std::conditional_t<std::is_same_v<T, float>, double, T>;

// a . b over all N components, evaluated wide and rounded once.
template <qorFloat T, int N>
constexpr T dot(const TGenericVector<T, N>& a, const TGenericVector<T, N>& b) {
    TWide<T> s = TWide<T>(a[0]) * b[0];
    for (int i = 1; i < N; ++i) s += TWide<T>(a[i]) * b[i];
    return static_cast<T>(s);
}

template <qorFloat T>
constexpr TGenericVector<T, 3> cross(const TGenericVector<T, 3>& a, const TGenericVector<T, 3>& b) {
    using W = TWide<T>;
    return {{static_cast<T>(W(a[1]) * b[2] - W(a[2]) * b[1]), static_cast<T>(W(a[2]) * b[0] - W(a[0]) * b[2]),
             static_cast<T>(W(a[0]) * b[1] - W(a[1]) * b[0])}};
}

// ---- construction and conversion --------------------------------------------------------------------

constexpr TVector2Single vector2(float x, float y) { return {{x, y}}; }
constexpr TVector3Single vector3(float x, float y, float z) { return {{x, y, z}}; }
constexpr TVector4Single vector4(float x, float y, float z, float w) { return {{x, y, z, w}}; }
constexpr TVector3Double vector3Double(double x, double y, double z) { return {{x, y, z}}; }
constexpr TVector4Single vector4FromVector3(const TVector3Single& v, float w) { return {{v[0], v[1], v[2], w}}; }
constexpr TVector4Single vector4FromVector2(const TVector2Single& v, float z, float w) { return {{v[0], v[1], z, w}}; }
constexpr TVector3Single vector3FromVector2(const TVector2Single& v, float z) { return {{v[0], v[1], z}}; }
constexpr TVector2Integer vector2Integer(int32_t x, int32_t y) { return {{x, y}}; }
constexpr TVector2SmallInt vector2SmallInt(int16_t x, int16_t y) { return {{x, y}}; }
constexpr TVector3Cardinal vector3Cardinal(uint32_t x, uint32_t y, uint32_t z) { return {{x, y, z}}; }
constexpr TVector2Byte vector2Byte(uint8_t x, uint8_t y) { return {{x, y}}; }
constexpr TVector3Byte vector3Byte(uint8_t x, uint8_t y, uint8_t z) { return {{x, y, z}}; }
constexpr TVector4Byte vector4Byte(uint8_t x, uint8_t y, uint8_t z, uint8_t w) { return {{x, y, z, w}}; }

// Every component converted (rounded to float, or widened).
template <class To, class From, int N>
constexpr TGenericVector<To, N> vectorConvert(const TGenericVector<From, N>& v) {
    TGenericVector<To, N> r;
    for (int i = 0; i < N; ++i) r[i] = static_cast<To>(v[i]);
    return r;
}
template <class To, class From, int N>
constexpr TGenericMatrix<To, N> matrixConvert(const TGenericMatrix<From, N>& m) {
    TGenericMatrix<To, N> r;
    for (int c = 0; c < N; ++c) r[c] = vectorConvert<To>(m[c]);
    return r;
}
constexpr TVector2Single vector2DoubleToSingle(const TVector2Double& v) { return vectorConvert<float>(v); }
constexpr TVector3Single vector3DoubleToSingle(const TVector3Double& v) { return vectorConvert<float>(v); }
constexpr TVector4Single vector4DoubleToSingle(const TVector4Double& v) { return vectorConvert<float>(v); }
constexpr TVector3Double vector3SingleToDouble(const TVector3Single& v) { return vectorConvert<double>(v); }
constexpr TVector4Double vector4SingleToDouble(const TVector4Single& v) { return vectorConvert<double>(v); }
constexpr TMatrix3Single matrix3DoubleToSingle(const TMatrix3Double& m) { return matrixConvert<float>(m); }
constexpr TMatrix4Single matrix4DoubleToSingle(const TMatrix4Double& m) { return matrixConvert<float>(m); }
constexpr TMatrix4Double matrix4SingleToDouble(const TMatrix4Single& m) { return matrixConvert<double>(m); }

// The low three bytes of c (red, green, blue), each divided by 255.
TVector3Single vector3FromColor(int32_t c);
// Each component times 255, rounded to nearest (ties to even), clamped to 0 .. 255.
TVector3Byte vector3ToByte(const TVector3Single& v);

inline void vector2Copy(const TVector2Single& source, TVector2Single& dest) { std::memcpy(&dest, &source, 8); }
inline void vector3Copy(const TVector3Single& source, TVector3Single& dest) { std::memcpy(&dest, &source, 12); }
inline void vector2Swap(TVector2Single& a, TVector2Single& b) {
    const TVector2Single t = a;
    a = b;
    b = t;
}
inline void vector3Swap(TVector3Single& a, TVector3Single& b) {
    const TVector3Single t = a;
    a = b;
    b = t;
}

// ---- arithmetic under its named forms ----------------------------------------------------------------

constexpr TVector2Single vector2Add(const TVector2Single& a, const TVector2Single& b) { return a + b; }
constexpr TVector3Single vector3Add(const TVector3Single& a, const TVector3Single& b) { return a + b; }
constexpr TVector4Single vector4Add(const TVector4Single& a, const TVector4Single& b) { return a + b; }
constexpr TVector3Double vector3DoubleAdd(const TVector3Double& a, const TVector3Double& b) { return a + b; }
constexpr void vector3AddInPlace(TVector3Single& a, const TVector3Single& b) { a += b; }
constexpr TVector2Single vector2Subtract(const TVector2Single& a, const TVector2Single& b) { return a - b; }
constexpr TVector3Single vector3Subtract(const TVector3Single& a, const TVector3Single& b) { return a - b; }
constexpr TVector3Double vector3DoubleSubtract(const TVector3Double& a, const TVector3Double& b) { return a - b; }
constexpr TVector2Single vector2Scale(const TVector2Single& v, float s) { return v * s; }
constexpr TVector3Single vector3Scale(const TVector3Single& v, float s) { return v * s; }
constexpr TVector4Single vector4Scale(const TVector4Single& v, float s) { return v * s; }
constexpr TVector3Double vector3DoubleScale(const TVector3Double& v, double s) { return v * s; }
constexpr void vector2ScaleInPlace(TVector2Single& v, float s) { v *= s; }
constexpr void vector3ScaleInPlace(TVector3Single& v, float s) { v *= s; }
constexpr TVector3Single vector3Negate(const TVector3Single& v) { return -v; }
constexpr void vector2NegateInPlace(TVector2Single& v) { v = -v; }
constexpr void vector3NegateInPlace(TVector3Single& v) { v = -v; }
constexpr void vector4DoubleNegateInPlace(TVector4Double& v) { v = -v; }
inline constexpr auto& vector2Dot = dot<float, 2>;
inline constexpr auto& vector3Dot = dot<float, 3>;
inline constexpr auto& vector4Dot = dot<float, 4>;
inline constexpr auto& vector3DoubleDot = dot<double, 3>;
inline constexpr auto& vector3Cross = cross<float>;
inline constexpr auto& vector3DoubleCross = cross<double>;

// ---- lengths, distances, normalisation --------------------------------------------------------------

constexpr float vector2LengthSqr(const TVector2Single& v) { return dot(v, v); }
constexpr float vector3LengthSqr(const TVector3Single& v) { return dot(v, v); }
constexpr float vector4LengthSqr(const TVector4Single& v) { return dot(v, v); }
inline float vector2Length(const TVector2Single& v) { return std::sqrt(vector2LengthSqr(v)); }
inline float vector3Length(const TVector3Single& v) { return std::sqrt(vector3LengthSqr(v)); }
inline float pointsDistance2D(const TVector2Single& a, const TVector2Single& b) { return vector2Length(b - a); }
inline float pointsDistance(const TVector3Single& a, const TVector3Single& b) { return vector3Length(b - a); }
constexpr float pointsDistance2DSqr(const TVector2Single& a, const TVector2Single& b) {
    return vector2LengthSqr(b - a);
}
constexpr float pointsDistanceSqr(const TVector3Single& a, const TVector3Single& b) { return vector3LengthSqr(b - a); }
constexpr float vector3Average(const TVector3Single& v) { return static_cast<float>((double(v[0]) + v[1] + v[2]) / 3); }
// A vector of length exactly 0 is left as it is.
void vector2NormalizeInPlace(TVector2Single& v);
void vector3NormalizeInPlace(TVector3Single& v);
TVector3Single vector3Normalized(const TVector3Single& v);
// All four components divided by the length of (x, y, z); no test for a zero normal.
void planeNormalizeInPlace(TVector4Single& plane);
void planeNormalizeInPlace(TVector4Double& plane);
// v scaled by length / |v|; no test for a zero vector.
TVector3Single vector3AdjustToLength(const TVector3Single& v, float length);
void vector3AdjustToLengthInPlace(TVector3Single& v, float length);
// The mean of the components, or of their absolute values when they differ in sign.
float approximateScale3(const TVector3Single& v);
float approximateScale2(const TVector2Single& v);

// ---- zero tests and comparisons ------------------------------------------------------------------------

constexpr bool singleIsZero(float x) { return (x < 0 ? -x : x) < singleEqualityEpsilon; }
constexpr bool doubleIsZero(double x) { return (x < 0 ? -x : x) < doubleEqualityEpsilon; }
constexpr bool floatsEqual(float a, float b) { return singleIsZero(b - a); }
constexpr bool doublesEqual(double a, double b) { return doubleIsZero(b - a); }

constexpr bool vector3IsZero(const TVector3Single& v) {
    return singleIsZero(v[0]) && singleIsZero(v[1]) && singleIsZero(v[2]);
}

// Every byte is 0, so -0.0 is not perfectly zero.
template <class T, int N>
bool vectorIsPerfectlyZero(const TGenericVector<T, N>& v) {
    static constexpr TGenericVector<T, N> zero{};
    return std::memcmp(&v, &zero, sizeof v) == 0;
}
inline bool vector2IsPerfectlyZero(const TVector2Single& v) { return vectorIsPerfectlyZero(v); }
inline bool vector3IsPerfectlyZero(const TVector3Single& v) { return vectorIsPerfectlyZero(v); }
inline bool vector4IsPerfectlyZero(const TVector4Single& v) { return vectorIsPerfectlyZero(v); }

// Every component pair differs by less than the precision's epsilon.
template <qorFloat T, int N>
constexpr bool vectorEquals(const TGenericVector<T, N>& a, const TGenericVector<T, N>& b) {
    for (int i = 0; i < N; ++i) {
        const T d = b[i] - a[i];
        if (!((d < 0 ? -d : d) < (std::is_same_v<T, float> ? T(singleEqualityEpsilon) : T(doubleEqualityEpsilon))))
            return false;
    }
    return true;
}
constexpr bool vector2Equals(const TVector2Single& a, const TVector2Single& b) { return vectorEquals(a, b); }
constexpr bool vector3Equals(const TVector3Single& a, const TVector3Single& b) { return vectorEquals(a, b); }
constexpr bool vector4Equals(const TVector4Single& a, const TVector4Single& b) { return vectorEquals(a, b); }
constexpr bool vector2DoubleEquals(const TVector2Double& a, const TVector2Double& b) { return vectorEquals(a, b); }
constexpr bool vector3DoubleEquals(const TVector3Double& a, const TVector3Double& b) { return vectorEquals(a, b); }
constexpr bool vector4DoubleEquals(const TVector4Double& a, const TVector4Double& b) { return vectorEquals(a, b); }
// eps = 0: every component exactly equal; else every |a - b| < eps.
bool vector3EqualsEps(const TVector3Single& a, const TVector3Single& b, float eps);

// Component by component as numbers: +0 equals -0 and a NaN equals nothing.
template <class T, int N>
constexpr bool vectorPerfectlyEquals(const TGenericVector<T, N>& a, const TGenericVector<T, N>& b) {
    for (int i = 0; i < N; ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}
// The named forms take either precision.
template <qorFloat T>
constexpr bool vector2PerfectlyEquals(const TGenericVector<T, 2>& a, const TGenericVector<T, 2>& b) {
    return vectorPerfectlyEquals(a, b);
}
template <qorFloat T>
constexpr bool vector3PerfectlyEquals(const TGenericVector<T, 3>& a, const TGenericVector<T, 3>& b) {
    return vectorPerfectlyEquals(a, b);
}
template <qorFloat T>
constexpr bool vector4PerfectlyEquals(const TGenericVector<T, 4>& a, const TGenericVector<T, 4>& b) {
    return vectorPerfectlyEquals(a, b);
}

// eps = 0: the same object or identical bytes; else every element pair differs by less than eps.
// Stops at the first differing element.
template <qorFloat T, int N>
bool matrixEqualsEps(const TGenericMatrix<T, N>& a, const TGenericMatrix<T, N>& b, T eps) {
    if (eps == 0) return &a == &b || std::memcmp(&a, &b, sizeof a) == 0;
    for (int c = 0; c < N; ++c)
        for (int r = 0; r < N; ++r) {
            const T d = a[c][r] - b[c][r];
            if (!((d < 0 ? -d : d) < eps)) return false;
        }
    return true;
}
inline constexpr auto& matrix3EqualsEps = matrixEqualsEps<float, 3>;
inline constexpr auto& matrix4EqualsEps = matrixEqualsEps<float, 4>;
inline constexpr auto& matrix3DoubleEqualsEps = matrixEqualsEps<double, 3>;
inline constexpr auto& matrix4DoubleEqualsEps = matrixEqualsEps<double, 4>;
// The same object or identical bytes.
template <class T, int N>
bool matrixPerfectlyEquals(const TGenericMatrix<T, N>& a, const TGenericMatrix<T, N>& b) {
    return &a == &b || std::memcmp(&a, &b, sizeof a) == 0;
}
template <qorFloat T>
bool matrix3PerfectlyEquals(const TGenericMatrix<T, 3>& a, const TGenericMatrix<T, 3>& b) {
    return matrixPerfectlyEquals(a, b);
}
template <qorFloat T>
bool matrix4PerfectlyEquals(const TGenericMatrix<T, 4>& a, const TGenericMatrix<T, 4>& b) {
    return matrixPerfectlyEquals(a, b);
}

// ---- interpolation -------------------------------------------------------------------------------------

// a + (b - a) t for every component.
template <qorFloat T, int N>
constexpr TGenericVector<T, N> vectorLerp(const TGenericVector<T, N>& a, const TGenericVector<T, N>& b, T t) {
    TGenericVector<T, N> r;
    for (int i = 0; i < N; ++i) r[i] = static_cast<T>(a[i] + (TWide<T>(b[i]) - a[i]) * t);
    return r;
}
template <qorFloat T, int N>
constexpr TGenericMatrix<T, N> matrixLerp(const TGenericMatrix<T, N>& a, const TGenericMatrix<T, N>& b, T t) {
    TGenericMatrix<T, N> r;
    for (int c = 0; c < N; ++c) r[c] = vectorLerp(a[c], b[c], t);
    return r;
}
inline constexpr auto& vector2Lerp = vectorLerp<float, 2>;
inline constexpr auto& vector3Lerp = vectorLerp<float, 3>;
inline constexpr auto& vector4Lerp = vectorLerp<float, 4>;
inline constexpr auto& matrix3Lerp = matrixLerp<float, 3>;
inline constexpr auto& matrix4Lerp = matrixLerp<float, 4>;
inline constexpr auto& vector2DoubleLerp = vectorLerp<double, 2>;
inline constexpr auto& vector3DoubleLerp = vectorLerp<double, 3>;
inline constexpr auto& vector4DoubleLerp = vectorLerp<double, 4>;
inline constexpr auto& matrix3DoubleLerp = matrixLerp<double, 3>;
inline constexpr auto& matrix4DoubleLerp = matrixLerp<double, 4>;
// Every component round(a + (b - a) t) to nearest, clamped to 0 .. 255.
TVector2Byte vector2ByteLerp(float t, const TVector2Byte& a, const TVector2Byte& b);
TVector3Byte vector3ByteLerp(float t, const TVector3Byte& a, const TVector3Byte& b);
TVector4Byte vector4ByteLerp(float t, const TVector4Byte& a, const TVector4Byte& b);

// ---- coordinates of a vector -------------------------------------------------------------------------------
// Ties: index 1 wins over 0 only when strictly greater (smaller), then 2 over the winner likewise.

int32_t maxVectorCoord(const TVector3Single& v);
int32_t minVectorCoord(const TVector3Single& v);
int32_t maxAbsVectorCoord(const TVector3Single& v);
int32_t maxAbsVectorCoordDouble(const TVector3Double& v);
int32_t maxVectorCoord2(const TVector2Single& v);

// ---- angles and rotations (radians unless named Deg) ---------------------------------------------------------

// The cosine of the angle between two vectors, clamped to [-1, 1]; EVectorInvalidOp
// "AngleZeroVector" when either is (nearly) zero.
float cosAngleBetweenVectors(const TVector3Single& a, const TVector3Single& b);
float angleRadBetweenVectors(const TVector3Single& a, const TVector3Single& b);
// For unit vectors: the dot product clamped to [-1, 1].
float cosAngleBetweenNormals(const TVector3Single& a, const TVector3Single& b);
float angleRadBetweenNormals(const TVector3Single& a, const TVector3Single& b);
// The angle that turns a towards b around axis: the unsigned angle between them, negated when the
// negative turn lands strictly nearer to b.
float rotationAngleRadBetweenVectors(const TVector3Single& a, const TVector3Single& b, const TVector3Single& axis);
float rotationAngleRadBetweenVectors(const TVector3Single& a, const TVector3Single& b);
// p turned right-handedly by angle around axis. A zero axis leaves p as it is, and with a
// non-zero angle writes the warning "RotateAxisMissing".
TVector3Single rotatePointAroundAxis(const TVector3Single& p, const TVector3Single& axis, double angle);
TVector3Single rotatePointAroundAxisDeg(const TVector3Single& p, const TVector3Single& axis, double degrees);
TVector2Single rotatePoint2D(const TVector2Single& p, double angle);
// Some vector orthogonal to v.
TVector3Single anyOrthogonalVector(const TVector3Single& v);
// A zero a is parallel to everything.
bool vectorsParallel(const TVector3Single& a, const TVector3Single& b);
// For parallel vectors: whether they point the same way (judged on a's largest coordinate).
bool parallelVectorsSameDirection(const TVector3Single& a, const TVector3Single& b);
// v turned, in the plane of v and dir, to the given angle from dir, keeping its length; when v is
// parallel to dir (or zero) it becomes fallback.
void setAngleToDirection(TVector3Single& v, const TVector3Single& dir, const TVector3Single& fallback, float angle);
void makeOrthogonalTo(TVector3Single& v, const TVector3Single& dir);

// ---- matrices ----------------------------------------------------------------------------------------------

// The product a b.
TMatrix4Single matrix4Multiply(const TMatrix4Single& a, const TMatrix4Single& b);
inline TMatrix4Single operator*(const TMatrix4Single& a, const TMatrix4Single& b) { return matrix4Multiply(a, b); }
TMatrix4Double matrix4Multiply(const TMatrix4Double& a, const TMatrix4Double& b);
inline TMatrix4Double operator*(const TMatrix4Double& a, const TMatrix4Double& b) { return matrix4Multiply(a, b); }

[[noreturn]] void raisePointAtInfinity();

// The projective row is exactly (0, 0, 0, 1) (-0 counts as 0). Tested on the bits, so that a loop
// over many points with one matrix can decide it once.
inline bool matrixIsAffine(const TMatrix4Single& m) {
    uint32_t b03, b13, b23, b33;
    std::memcpy(&b03, &m[0][3], 4);
    std::memcpy(&b13, &m[1][3], 4);
    std::memcpy(&b23, &m[2][3], 4);
    std::memcpy(&b33, &m[3][3], 4);
    return ((b03 | b13 | b23) << 1) == 0 && b33 == 0x3F800000u;
}

// m p for a point (w = 1), divided by the projective w when m is not affine; a w within 1e-7 of 0
// raises ETransformedResultInvalid "PntInf".
inline TVector3Single matrixMultPoint(const TMatrix4Single& m, const TVector3Single& p) {
    const double x = p[0], y = p[1], z = p[2];
    TVector3Single r{{static_cast<float>(x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0]),
                      static_cast<float>(x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1]),
                      static_cast<float>(x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2])}};
    if (matrixIsAffine(m)) return r;
    const float w = static_cast<float>(m[3][3] + (x * m[0][3] + y * m[1][3] + z * m[2][3]));
    if (singleIsZero(w)) raisePointAtInfinity();
    return r / w;
}
TVector2Single matrixMultPoint2D(const TMatrix4Single& m, const TVector2Single& p);
// The direction d through the 3x3 part of m. A projective m must give this direction a divisor
// of 0, else ETransformedResultInvalid ("DirToPnt: divisor = ...").
TVector3Single DirToPnt(const TMatrix4Single& m, const TVector3Single& d);
TVector4Single matrixMultVector4(const TMatrix4Single& m, const TVector4Single& v);
constexpr TVector4Single matrixRow(const TMatrix4Single& m, int r) { return {{m[0][r], m[1][r], m[2][r], m[3][r]}}; }
void matrix3TransposeInPlace(TMatrix3Single& m);

TMatrix4Single translationMatrix(const TVector3Single& v);
// The translation by v and its inverse.
void translationMatrices(const TVector3Single& v, TMatrix4Single& m, TMatrix4Single& inverse);
// m := m T(v) and inverse := T(-v) inverse, without full products.
void multMatricesTranslation(TMatrix4Single& m, TMatrix4Single& inverse, const TVector3Single& v);
TMatrix4Single scalingMatrix(const TVector3Single& s);
// The scaling and its inverse; with identityIfNoInverse set a (nearly) zero factor makes the
// inverse the identity.
void scalingMatrices(const TVector3Single& s, bool identityIfNoInverse, TMatrix4Single& m, TMatrix4Single& inverse);
// Upper 3x3 = v vT, row and column 3 = (0, 0, 0, 1).
TMatrix4Single outerProductMatrix(const TVector3Single& v);
// The rotation by angle around axis (normalised here; a zero axis gives diag(c, c, c, 1)).
TMatrix4Single rotationMatrixRad(float angle, const TVector3Single& axis);
TMatrix4Single rotationMatrixRadXYZ(float angle, float x, float y, float z);
void rotationMatrices(const TVector3Single& axis, float angle, TMatrix4Single& m, TMatrix4Single& inverse);
// Axis in x, y, z and the angle in w.
void rotationMatricesFromAxisAngle(const TVector4Single& rotation, TMatrix4Single& m, TMatrix4Single& inverse);

// v.x X + v.y Y + v.z Z.
TVector3Single transformToCoords(const TVector3Single& v, const TVector3Single& x, const TVector3Single& y,
                                 const TVector3Single& z);
// Local axes to outer coordinates: columns X, Y, Z and origin.
TMatrix4Single transformToCoordsMatrix(const TVector3Single& origin, const TVector3Single& x, const TVector3Single& y,
                                       const TVector3Single& z);
TMatrix4Single transformToCoordsRotationMatrix(const TVector3Single& x, const TVector3Single& y,
                                               const TVector3Single& z);
// Outer coordinates to local axes: rows X, Y, Z and the translation (-origin.X, -origin.Y, -origin.Z).
TMatrix4Single transformFromCoordsMatrix(const TVector3Single& origin, const TVector3Single& x, const TVector3Single& y,
                                         const TVector3Single& z);
TMatrix4Single transformFromCoordsRotationMatrix(const TVector3Single& x, const TVector3Single& y,
                                                 const TVector3Single& z);
// The column form (to outer coordinates), then the row form (its inverse for orthonormal axes).
void transformCoordsMatrices(const TVector3Single& x, const TVector3Single& y, const TVector3Single& z,
                             TMatrix4Single& toCoords, TMatrix4Single& fromCoords);
// The view matrix of a camera at eye looking along dir with up as up.
TMatrix4Single lookDirMatrix(const TVector3Single& eye, const TVector3Single& dir, const TVector3Single& up);
TMatrix4Single lookAtMatrix(const TVector3Single& eye, const TVector3Single& center, const TVector3Single& up);
// Rows dir x up, up and -dir as given (no normalisation), zero translation.
TMatrix4Single lookDirRotationMatrix(const TVector3Single& dir, const TVector3Single& up);

// The inverse, computed in double; false (and inverse untouched) when |det| < 1e-12.
bool tryMatrixInverse(const TMatrix4Single& m, TMatrix4Single& inverse);
bool tryMatrix4DoubleInverse(const TMatrix4Double& m, TMatrix4Double& inverse);
// The transpose of the inverse of m's upper 3x3, which carries normals; the 3x3 itself when it is
// singular (|det| < 1e-7).
TMatrix3Single normalMatrix(const TMatrix4Single& m);

// ---- text forms ---------------------------------------------------------------------------------------------

std::string floatToNiceStr(float x);  // "%f"
std::string floatToRawStr(float x);  // "%g"
std::string doubleToRawStr(double x);  // "%g"
std::string vectorToNiceStr(std::span<const float> components);  // "(1.00, 2.00)"
std::string singlesToRawStr(std::span<const float> components);  // joined by one blank
std::string doublesToRawStr(std::span<const double> components);
template <int N>
std::string vectorToNiceStr(const TGenericVector<float, N>& v) {
    return vectorToNiceStr(std::span<const float>(v.data, N));
}
template <int N>
std::string vectorToRawStr(const TGenericVector<float, N>& v) {
    return singlesToRawStr(std::span<const float>(v.data, N));
}
template <int N>
std::string vectorToRawStr(const TGenericVector<double, N>& v) {
    return doublesToRawStr(std::span<const double>(v.data, N));
}
// Four lines, one per row, each opened by indent: "[ ... ]" first and last, "| ... |" between,
// lines separated by CR LF. Elements by "%f" (nice) or "%g" (raw).
std::string matrix4ToNiceStr(const TMatrix4Single& m, std::string_view indent = {});
std::string matrix4ToRawStr(const TMatrix4Single& m, std::string_view indent = {});
// Exactly three (four) numbers separated by white space; a bad or missing number raises
// EConvertError, and so does a further token ("InputV too long").
TVector3Single vector3FromStr(std::string_view s);
TVector4Single vector4FromStr(std::string_view s);

// The model readers' name for vector3FromStr.
inline TVector3Single vector3FromText(std::string_view s) { return vector3FromStr(s); }

}  // namespace vorx
