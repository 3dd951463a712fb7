#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "vorx/base/qorApplicationProperties.h"
#include "vorx/base/qorMatrixKernels.h"
#include "vorx/base/qorModule.h"
#include "vorx/base/qorNumeric.h"
#include "vorx/base/qorVectors.h"
#include "expectRaises.h"

using namespace vorx;

namespace {

constexpr float halfPi = std::numbers::pi_v<float> / 2;

void expectNear(const TVector3Single& a, const TVector3Single& b, float tolerance = 1e-6f) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << "component " << i;
}

TMatrix4Single randomMatrix(std::mt19937& rng) {
    std::uniform_real_distribution<float> u(-2, 2);
    TMatrix4Single m;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) m[c][r] = u(rng);
    return m;
}

// The plain triple loop, in double, as the reference for every product.
TMatrix4Double referenceProduct(const TMatrix4Double& a, const TMatrix4Double& b) {
    TMatrix4Double r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k) r[c][row] += a[k][row] * b[c][k];
    return r;
}

struct WarningCatcher {
    std::vector<std::string> heard;
    void onWarning(TObject*, const std::string& category, const std::string& message) {
        heard.push_back(category + "|" + message);
    }
};

}  // namespace

TEST(Vectors, LengthsAndNormalisation) {
    TVector3Single v = zeroVector3Single;
    vector3NormalizeInPlace(v);
    EXPECT_EQ(v, zeroVector3Single);
    EXPECT_EQ(vector3Normalized({{3, 4, 0}}), (TVector3Single{{0.6f, 0.8f, 0}}));
    EXPECT_FLOAT_EQ(vector3Length({{3, 4, 12}}), 13);
    EXPECT_FLOAT_EQ(pointsDistanceSqr({{1, 1, 1}}, {{2, 3, 4}}), 14);
    EXPECT_EQ(vector3Cross({{1, 0, 0}}, {{0, 1, 0}}), (TVector3Single{{0, 0, 1}}));
    TVector4Single plane{{0, 0, 2, 4}};
    planeNormalizeInPlace(plane);
    EXPECT_EQ(plane, (TVector4Single{{0, 0, 1, 2}}));
    EXPECT_FLOAT_EQ(approximateScale3({{0, 1, -1}}), 2.0f / 3);
    EXPECT_FLOAT_EQ(approximateScale3({{2, 2, 2}}), 2);
    EXPECT_FLOAT_EQ(approximateScale2({{-2, 4}}), 3);
    expectNear(vector3AdjustToLength({{0, 3, 4}}, 10), {{0, 6, 8}});
}

TEST(Vectors, ZeroTestsAndComparisonsAreStrict) {
    EXPECT_TRUE(vector3IsZero({{1e-8f, -1e-8f, 0}}));
    EXPECT_FALSE(vector3IsZero({{1e-7f, 0, 0}}));
    EXPECT_FALSE(vector3IsPerfectlyZero({{-0.0f, 0, 0}}));
    EXPECT_TRUE(vector3PerfectlyEquals(TVector3Single{{-0.0f, 0, 0}}, TVector3Single{{0, 0, 0}}));
    EXPECT_FALSE(vector3PerfectlyEquals(TVector3Double{{NAN, 0, 0}}, TVector3Double{{NAN, 0, 0}}));
    // Two vectors exactly one epsilon apart are not equal.
    const double d = double(singleEqualityEpsilon);
    EXPECT_FALSE(vector3Equals({{0, 0, 0}}, {{0, static_cast<float>(d), 0}}));
    EXPECT_TRUE(vector3Equals({{0, 0, 0}}, {{0, 9e-8f, 0}}));
    EXPECT_FALSE(doublesEqual(1, 1 + 1e-12));
    EXPECT_TRUE(doublesEqual(1, 1 + 5e-13));
    EXPECT_TRUE(vector3EqualsEps({{1, 2, 3}}, {{1, 2, 3}}, 0));
    EXPECT_FALSE(vector3EqualsEps({{1, 2, 3}}, {{1, 2, 3.0001f}}, 0));
    EXPECT_TRUE(vector3EqualsEps({{1, 2, 3}}, {{1, 2, 3.0001f}}, 0.001f));
    const TMatrix4Single m = translationMatrix({{1, 2, 3}});
    TMatrix4Single n = m;
    EXPECT_TRUE(matrix4EqualsEps(m, n, 0));
    n[3][0] += 1e-5f;
    EXPECT_FALSE(matrix4PerfectlyEquals(m, n));
    EXPECT_TRUE(matrix4EqualsEps(m, n, 1e-4f));
    EXPECT_FALSE(matrix4EqualsEps(m, n, 1e-6f));
}

TEST(Vectors, ConversionsInterpolationAndCoordinates) {
    EXPECT_EQ(vector3ToByte({{1.0f, 0.5f, -1}}), (TVector3Byte{{255, 128, 0}}));  // 127.5 to the even 128
    EXPECT_EQ(vector3ToByte({{2, 0.502f, 0}}), (TVector3Byte{{255, 128, 0}}));
    const TVector3Single c = vector3FromColor(0x00FF8000);
    EXPECT_EQ(c[0], 0);
    EXPECT_FLOAT_EQ(c[1], 128.0f / 255);
    EXPECT_EQ(c[2], 1);
    EXPECT_EQ(vector3ByteLerp(0.5f, {{0, 255, 10}}, {{255, 0, 10}}), (TVector3Byte{{128, 128, 10}}));
    EXPECT_EQ(vector3Lerp({{0, 0, 0}}, {{2, 4, 6}}, 0.5f), (TVector3Single{{1, 2, 3}}));

    struct Case {
        TVector3Single v;
        int32_t max, min, maxAbs;
    };
    for (const Case& k : {Case{{{1, 1, 1}}, 0, 0, 0}, Case{{{-3, 3, 1}}, 1, 0, 0}, Case{{{0, 2, 2}}, 1, 0, 1},
                          Case{{{5, -7, 5}}, 0, 1, 1}}) {
        EXPECT_EQ(maxVectorCoord(k.v), k.max);
        EXPECT_EQ(minVectorCoord(k.v), k.min);
        EXPECT_EQ(maxAbsVectorCoord(k.v), k.maxAbs);
    }
    EXPECT_EQ(maxVectorCoord2({{2, 2}}), 0);
}

TEST(Vectors, AnglesAndRotations) {
    EXPECT_THROW(
        {
            try {
                cosAngleBetweenVectors({{1, 0, 0}}, {{0, 0, 0}});
            } catch (const EVectorInvalidOp& e) {
                EXPECT_STREQ(e.what(), "AngleZeroVector");
                throw;
            }
        },
        EVectorInvalidOp);
    // Parallel vectors give exactly 1 even where rounding gives slightly more.
    EXPECT_EQ(cosAngleBetweenVectors({{0.1f, 0.2f, 0.3f}}, {{0.3f, 0.6f, 0.9f}}), 1);
    EXPECT_NEAR(angleRadBetweenVectors({{1, 0, 0}}, {{0, 2, 0}}), halfPi, 1e-6);
    EXPECT_NEAR(rotationAngleRadBetweenVectors({{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1}}), halfPi, 1e-6);
    EXPECT_NEAR(rotationAngleRadBetweenVectors({{1, 0, 0}}, {{0, -1, 0}}, {{0, 0, 1}}), -halfPi, 1e-6);

    expectNear(rotatePointAroundAxis({{1, 0, 0}}, {{0, 0, 1}}, halfPi), {{0, 1, 0}});
    expectNear(rotatePointAroundAxisDeg({{1, 0, 0}}, {{0, 0, 5}}, 90), {{0, 1, 0}});
    const TVector2Single p2 = rotatePoint2D({{1, 0}}, halfPi);
    EXPECT_NEAR(p2[0], 0, 1e-7);
    EXPECT_NEAR(p2[1], 1, 1e-7);

    // A zero axis returns the point, and warns only when there is an angle to apply.
    moduleFinalize();
    WarningCatcher catcher;
    applicationProperties()->onWarning.add(warningEvent<&WarningCatcher::onWarning>(&catcher));
    EXPECT_EQ(rotatePointAroundAxis({{1, 2, 3}}, {{0, 0, 0}}, 0), (TVector3Single{{1, 2, 3}}));
    EXPECT_TRUE(catcher.heard.empty());
    EXPECT_EQ(rotatePointAroundAxis({{1, 2, 3}}, {{0, 0, 0}}, 1), (TVector3Single{{1, 2, 3}}));
    EXPECT_EQ(catcher.heard, (std::vector<std::string>{"qor|RotateAxisMissing"}));
    moduleFinalize();

    const TVector3Single o = anyOrthogonalVector({{0, 0, 5}});
    EXPECT_EQ(o, (TVector3Single{{0, 5, -0.0f}}));
    EXPECT_TRUE(std::signbit(o[2]));
    EXPECT_EQ(vector3Dot(anyOrthogonalVector({{1, 2, 3}}), {{1, 2, 3}}), 0);

    EXPECT_TRUE(vectorsParallel({{1, 2, 3}}, {{-2, -4, -6}}));
    EXPECT_TRUE(vectorsParallel({{0, 0, 0}}, {{1, 2, 3}}));
    EXPECT_FALSE(vectorsParallel({{1, 2, 3}}, {{1, 2, 4}}));
    EXPECT_FALSE(parallelVectorsSameDirection({{1, 2, 3}}, {{-2, -4, -6}}));

    TVector3Single v{{1, 1, 0}};
    makeOrthogonalTo(v, {{1, 0, 0}});
    EXPECT_NEAR(vector3Dot(v, {{1, 0, 0}}), 0, 1e-6);
    EXPECT_NEAR(vector3Length(v), std::sqrt(2.0f), 1e-6);
    EXPECT_GT(v[1], 0);  // stays on v's side of dir
    v = {{3, 0, 0}};
    makeOrthogonalTo(v, {{1, 0, 0}});
    EXPECT_EQ(v, anyOrthogonalVector({{1, 0, 0}}));
}

TEST(Vectors, TransformingPointsAndDirections) {
    const TVector3Single p{{0.1f, -7.3f, 1e6f}};
    EXPECT_EQ(matrixMultPoint(identityMatrix4Single, p), p);
    EXPECT_EQ(matrixMultPoint(translationMatrix({{1, 2, 3}}), {{1, 1, 1}}), (TVector3Single{{2, 3, 4}}));
    // A projective matrix divides by w; a w of 0 is a point at infinity.
    TMatrix4Single perspective = identityMatrix4Single;
    perspective[2][3] = -1;  // w = -z
    perspective[3][3] = 0;
    expectNear(matrixMultPoint(perspective, {{2, 4, -2}}), {{1, 2, -1}});
    EXPECT_THROW(
        {
            try {
                matrixMultPoint(perspective, {{1, 1, 0}});
            } catch (const ETransformedResultInvalid& e) {
                EXPECT_STREQ(e.what(), "PntInf");
                throw;
            }
        },
        ETransformedResultInvalid);

    // Directions ignore the translation; a projective matrix refuses a direction it cannot carry.
    TMatrix4Single m = rotationMatrixRad(halfPi, {{0, 0, 1}});
    m[3] = {{10, 20, 30, 1}};
    expectNear(DirToPnt(m, {{1, 0, 0}}), {{0, 1, 0}});
    expectNear(DirToPnt(perspective, {{1, 0, 0}}), {{1, 0, 0}});
    try {
        DirToPnt(perspective, {{0, 0, 2}});
        FAIL();
    } catch (const ETransformedResultInvalid& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("DirToPnt: divisor = -2.00 (-2), matrix = \r\n  [ ", 0), 0u) << text;
    }
    EXPECT_EQ(matrixMultVector4(translationMatrix({{1, 2, 3}}), {{1, 1, 1, 0}}), (TVector4Single{{1, 1, 1, 0}}));
    EXPECT_EQ(matrixRow(translationMatrix({{1, 2, 3}}), 1), (TVector4Single{{0, 1, 0, 2}}));
}

TEST(Vectors, MatrixBuildersAgreeWithTheirDefinitions) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-3, 3);
    for (int i = 0; i < 200; ++i) {
        const TVector3Single axis{{u(rng), u(rng), u(rng)}}, p{{u(rng), u(rng), u(rng)}};
        const float angle = u(rng);
        // The rotation matrix turns a point as rotatePointAroundAxis does, and its inverse back.
        TMatrix4Single rot, inv;
        rotationMatrices(axis, angle, rot, inv);
        EXPECT_EQ(rot, rotationMatrixRad(angle, axis));
        const TVector3Single turned = matrixMultPoint(rot, p);
        expectNear(turned, rotatePointAroundAxis(p, axis, angle), 1e-5f);
        expectNear(matrixMultPoint(inv, turned), p, 1e-5f);

        // Translating in place equals the full products on both sides.
        const TVector3Single v{{u(rng), u(rng), u(rng)}};
        TMatrix4Single m = rot, mInv = inv;
        multMatricesTranslation(m, mInv, v);
        EXPECT_TRUE(matrix4EqualsEps(m, rot * translationMatrix(v), 1e-5f));
        EXPECT_TRUE(matrix4EqualsEps(mInv, translationMatrix(-v) * inv, 1e-5f));
    }
    EXPECT_EQ(rotationMatrixRad(1, {{0, 0, 0}})[0][0], static_cast<float>(std::cos(1.0)));

    TMatrix4Single scale, scaleInv;
    scalingMatrices({{2, 0, 4}}, true, scale, scaleInv);
    EXPECT_EQ(scaleInv, identityMatrix4Single);
    scalingMatrices({{2, 4, 8}}, false, scale, scaleInv);
    EXPECT_EQ(scaleInv, scalingMatrix({{0.5f, 0.25f, 0.125f}}));

    // A camera at eye looking at center: eye goes to the origin, center onto -z, up onto +y.
    const TVector3Single eye{{1, 2, 3}}, center{{1, 2, -7}};
    const TMatrix4Single view = lookAtMatrix(eye, center, {{0, 1, 0}});
    expectNear(matrixMultPoint(view, eye), {{0, 0, 0}});
    expectNear(matrixMultPoint(view, center), {{0, 0, -10}});
    expectNear(matrixMultPoint(view, {{1, 3, 3}}), {{0, 1, 0}});
    // Coordinates matrices: the column form carries local axes out, the row form back in.
    const TVector3Single x{{0, 1, 0}}, y{{0, 0, 1}}, z{{1, 0, 0}};
    TMatrix4Single to, from;
    transformCoordsMatrices(x, y, z, to, from);
    expectNear(matrixMultPoint(from, matrixMultPoint(to, {{1, 2, 3}})), {{1, 2, 3}});
    expectNear(transformToCoords({{1, 2, 3}}, x, y, z), matrixMultPoint(to, {{1, 2, 3}}));
    expectNear(matrixMultPoint(transformFromCoordsMatrix({{5, 0, 0}}, x, y, z), {{5, 1, 0}}), {{1, 0, 0}});
}

TEST(Vectors, ProductsAreRoundedOnceFromTheExactSum) {
    std::mt19937 rng(3);
    for (int i = 0; i < 200; ++i) {
        const TMatrix4Single a = randomMatrix(rng), b = randomMatrix(rng);
        const TMatrix4Double exact = referenceProduct(matrix4SingleToDouble(a), matrix4SingleToDouble(b));
        EXPECT_EQ(a * b, matrix4DoubleToSingle(exact));
        EXPECT_TRUE(matrix4DoubleEqualsEps(matrix4SingleToDouble(a) * matrix4SingleToDouble(b), exact, 1e-14));
    }
}

TEST(Vectors, InversesUndoTheirMatrixAndRefuseSingularOnes) {
    std::mt19937 rng(7);
    for (int i = 0; i < 500; ++i) {
        const TMatrix4Single m = randomMatrix(rng);
        const TMatrix4Double md = matrix4SingleToDouble(m);
        if (std::fabs(matrix4Determinant(md)) < 1e-3) continue;  // ill-conditioned: no fair tolerance
        TMatrix4Double invD;
        ASSERT_TRUE(tryMatrix4DoubleInverse(md, invD));
        EXPECT_TRUE(matrix4DoubleEqualsEps(md * invD, identityMatrix4Double, 1e-9));
        TMatrix4Single inv;
        ASSERT_TRUE(tryMatrixInverse(m, inv));
        EXPECT_EQ(inv, matrix4DoubleToSingle(invD));
        EXPECT_TRUE(matrix4EqualsEps(m * inv, identityMatrix4Single, 1e-3f));
    }
    TMatrix4Single inv;
    ASSERT_TRUE(tryMatrixInverse(scalingMatrix({{2, 4, 8}}), inv));
    EXPECT_EQ(inv, scalingMatrix({{0.5f, 0.25f, 0.125f}}));

    // Singular within 1e-12: failure, and the output is left alone.
    const TMatrix4Single tiny = scalingMatrix({{1e-13f, 1, 1}});
    TMatrix4Single untouched = translationMatrix({{9, 9, 9}});
    EXPECT_FALSE(tryMatrixInverse(tiny, untouched));
    EXPECT_EQ(untouched, translationMatrix({{9, 9, 9}}));
    TMatrix4Single rankTwo = identityMatrix4Single;
    rankTwo[2] = rankTwo[1];
    EXPECT_FALSE(tryMatrixInverse(rankTwo, untouched));
    TMatrix4Double untouchedD = identityMatrix4Double;
    EXPECT_FALSE(tryMatrix4DoubleInverse(matrix4SingleToDouble(rankTwo), untouchedD));

    // Normals: the transposed inverse of the 3x3, or the 3x3 itself when singular.
    const TMatrix3Single n = normalMatrix(scalingMatrix({{2, 4, 8}}));
    EXPECT_FLOAT_EQ(n[1][1], 0.25f);
    EXPECT_EQ(normalMatrix(scalingMatrix({{0, 1, 1}}))[0][0], 0);
}

// The four-lane kernels must give the portable kernels' bits on every input, singular ones too.
TEST(Vectors, FourLaneKernelsMatchThePortableOnes) {
    if (!matrixKernels::haveAvx()) GTEST_SKIP() << "no AVX on this processor";
    std::mt19937 rng(19);
    std::uniform_real_distribution<float> u(-1e3f, 1e3f);
    for (int i = 0; i < 2000; ++i) {
        TMatrix4Single a = randomMatrix(rng), b = randomMatrix(rng);
        if (i % 3 == 0) a[i % 4] = a[(i + 1) % 4];  // singular
        if (i % 5 == 0) b[1][2] = u(rng) * 1e20f;  // wide range
        TMatrix4Single p1, p2;
        matrixKernels::multiply4Portable(a, b, p1);
        matrixKernels::multiply4Avx(a, b, p2);
        ASSERT_TRUE(matrix4PerfectlyEquals(p1, p2)) << i;
        TMatrix4Single i1 = identityMatrix4Single, i2 = identityMatrix4Single;
        const bool ok1 = matrixKernels::inverse4Portable(a, 1e-12, i1);
        ASSERT_EQ(matrixKernels::inverse4Avx(a, 1e-12, i2), ok1) << i;
        ASSERT_TRUE(matrix4PerfectlyEquals(i1, i2)) << i;
    }
}

TEST(Vectors, TextForms) {
    EXPECT_EQ(vectorToNiceStr(TVector3Single{{1, 2.5f, -3}}), "(1.00, 2.50, -3.00)");
    EXPECT_EQ(vectorToRawStr(TVector3Single{{1, 2.5f, -3}}), "1 2.5 -3");
    EXPECT_EQ(doublesToRawStr(std::vector<double>{0.25, 1e20}), "0.25 1E20");
    EXPECT_EQ(matrix4ToRawStr(identityMatrix4Single, "  "),
              "  [    1    0    0    0 ]\r\n"
              "  |    0    1    0    0 |\r\n"
              "  |    0    0    1    0 |\r\n"
              "  [    0    0    0    1 ]");
    EXPECT_EQ(matrix4ToNiceStr(translationMatrix({{12, 0, 0}})).substr(0, 28), "[ 1.00 0.00 0.00 12.00 ]\r\n| ");

    EXPECT_EQ(vector3FromStr(" 1 2.5\t-3\r\n"), (TVector3Single{{1, 2.5f, -3}}));
    EXPECT_EQ(vector4FromStr("1 2 3 4"), (TVector4Single{{1, 2, 3, 4}}));
    expectRaises<EConvertError>([&] { vector3FromStr("1 2 3 4"); }, "InputV too long");
    EXPECT_THROW(vector3FromStr("1 2"), EConvertError);
    EXPECT_THROW(vector3FromStr("1 x 3"), EConvertError);
}
