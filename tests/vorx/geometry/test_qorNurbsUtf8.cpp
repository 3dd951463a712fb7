// NURBS evaluation against a direct Cox-de Boor sum, and UTF-8 decoding of bounded text.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "vorx/geometry/qorNurbs.h"
#include "vorx/geometry/qorUtf8.h"

using namespace vorx;

namespace {

// Lists cannot be copied or moved: the helpers hand out owned ones.
std::unique_ptr<TDoubleList> doubles(std::initializer_list<double> values) {
    auto list = std::make_unique<TDoubleList>();
    list->addArray(values);
    return list;
}

std::vector<double> valuesOf(const TDoubleList& list) { return {list.list(), list.list() + list.count()}; }

// The basis function of control point i and order k at u, by the recursive definition (0/0 = 0).
double coxDeBoor(const std::vector<double>& knots, int i, int k, double u) {
    if (k == 1) return knots[i] <= u && u < knots[i + 1] ? 1 : 0;
    double result = 0;
    if (const double d = knots[i + k - 1] - knots[i]; d != 0)
        result += (u - knots[i]) / d * coxDeBoor(knots, i, k - 1, u);
    if (const double d = knots[i + k] - knots[i + 1]; d != 0)
        result += (knots[i + k] - u) / d * coxDeBoor(knots, i + 1, k - 1, u);
    return result;
}

// Points already carry their weights: the sum of the points over the sum of the weights.
TVector3Single directCurvePoint(const TVector3SingleList& points, const std::vector<double>& weights, int order,
                                const std::vector<double>& knots, double u) {
    double sum[3] = {0, 0, 0}, w = 0;
    for (int i = 0; i < points.count(); ++i) {
        const double b = coxDeBoor(knots, i, order, u);
        for (int a = 0; a < 3; ++a) sum[a] += points.list()[i][a] * b;
        w += weights[i] * b;
    }
    return {{float(sum[0] / w), float(sum[1] / w), float(sum[2] / w)}};
}

void expectNear(const TVector3Single& actual, const TVector3Single& expected, float tolerance) {
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(actual[a], expected[a], tolerance) << "axis " << a;
}

std::unique_ptr<TDoubleList> uniformKnots(int32_t dimension, int32_t order) {
    auto knots = std::make_unique<TDoubleList>();
    nurbsUniformKnotIfNeeded(*knots, dimension, order);
    return knots;
}

}  // namespace

TEST(NurbsEvaluation, TessellationCounts) {
    struct Case {
        int32_t tessellation, dimension, expected;
    };
    for (const Case& c : {Case{0, 4, 9}, Case{5, 4, 6}, Case{-2, 4, 9}, Case{-1, 0, 1},
                          Case{-2147483647, 4, 2147483647}, Case{2147483647, 4, 2147483647}})
        EXPECT_EQ(nurbsTessellationCount(c.tessellation, c.dimension), c.expected)
            << c.tessellation << ", " << c.dimension;
}

// Counts of points are brought within the limit before anything is sized for them.
TEST(NurbsEvaluation, TessellationCountsStayWithinTheLimit) {
    constexpr int32_t most = int32_t(nurbsMaxTessellationPoints);
    struct Case {
        int32_t u, v;
    };
    for (const Case& c : {Case{9, 7}, Case{1025, 1024}, Case{2147483647, 2147483647}, Case{2147483647, 2},
                          Case{3, 2147483647}, Case{1, 2147483647}, Case{100000, 100000}}) {
        int32_t u = c.u, v = c.v;
        nurbsLimitCounts(u, v);
        EXPECT_LE(int64_t(u) * v, nurbsMaxTessellationPoints) << c.u << " x " << c.v;
        EXPECT_GE(u, std::min(c.u, 2));
        EXPECT_GE(v, std::min(c.v, 2));
        if (int64_t(c.u) * c.v <= nurbsMaxTessellationPoints) {
            EXPECT_TRUE(u == c.u && v == c.v);
        }
        if (c.u == c.v) {
            EXPECT_EQ(u, v);
        }
    }
    int32_t count = 2147483647;
    nurbsLimitCounts(count);
    EXPECT_EQ(count, most);
}

TEST(NurbsEvaluation, UniformKnotsReplaceOnlyAListOfTheWrongLength) {
    const auto unsortedOwner = doubles({5, 1, 4, 2, 3, 0, 9});
    TDoubleList& unsorted = *unsortedOwner;
    nurbsUniformKnotIfNeeded(unsorted, 4, 3);
    EXPECT_EQ(valuesOf(unsorted), (std::vector<double>{5, 1, 4, 2, 3, 0, 9}));

    EXPECT_EQ(valuesOf(*uniformKnots(4, 3)), (std::vector<double>{0, 0, 0, 0.5, 1, 1, 1}));
    const auto tooLongOwner = doubles({0, 0, 0, 0, 0, 0, 0, 0, 0});
    TDoubleList& tooLong = *tooLongOwner;
    nurbsUniformKnotIfNeeded(tooLong, 5, 3);
    const std::vector<double> five = valuesOf(tooLong);
    ASSERT_EQ(five.size(), 8u);
    const std::vector<double> expected{0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1};
    for (size_t i = 0; i < five.size(); ++i) EXPECT_NEAR(five[i], expected[i], 1e-7) << i;

    // Fewer points than the order: finite knots, no division by zero.
    EXPECT_EQ(valuesOf(*uniformKnots(2, 4)), (std::vector<double>{0, 0, 1, 1, 1, 1}));
}

TEST(NurbsEvaluation, SpansAtTheEndsAndInside) {
    const auto knotsOwner = doubles({0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1});
    const TDoubleList& knots = *knotsOwner;
    EXPECT_EQ(nurbsFindSpan(5, 3, knots, 1), 4);
    EXPECT_EQ(nurbsFindSpan(5, 3, knots, 0), 2);
    EXPECT_EQ(nurbsFindSpan(5, 3, knots, 0.5f), 3);
    EXPECT_EQ(nurbsFindSpan(5, 3, knots, 0.9f), 4);
    EXPECT_EQ(nurbsFindSpan(5, 3, knots, -1), 2);
    const int32_t nanSpan = nurbsFindSpan(5, 3, knots, std::nanf(""));
    EXPECT_GE(nanSpan, 2);
    EXPECT_LE(nanSpan, 4);
}

TEST(NurbsEvaluation, BasisFunctionsSumToOneAndTheirDerivativesToZero) {
    const auto knotsOwner = doubles({0, 0, 0, 0, 0.3, 0.7, 1, 1, 1, 1});
    const TDoubleList& knots = *knotsOwner;
    for (float u : {0.0f, 0.1f, 0.5f, 0.8f, 1.0f}) {
        double basis[4], derivatives[4];
        nurbsBasisFunctions(nurbsFindSpan(6, 4, knots, u), 4, knots, u, basis, derivatives);
        EXPECT_NEAR(basis[0] + basis[1] + basis[2] + basis[3], 1, 1e-6) << u;
        EXPECT_NEAR(derivatives[0] + derivatives[1] + derivatives[2] + derivatives[3], 0, 1e-4) << u;
    }
}

TEST(NurbsEvaluation, ClampedCurveEndsOnItsEndPointsWithTangentsAlongTheFirstAndLastLegs) {
    TVector3SingleList points;
    points.addArray({{{1, 0, 0}}, {{2, 2, 0}}, {{4, 2, 0}}, {{5, 0, 3}}});
    const auto knotsOwner = uniformKnots(4, 3);
    const TDoubleList& knots = *knotsOwner;
    TVector3Single p, t;
    ASSERT_TRUE(nurbsCurvePoint(points, 3, knots, nullptr, 0, p, &t));
    expectNear(p, {{1, 0, 0}}, 1e-6f);
    expectNear(t, vector3Normalized({{1, 2, 0}}), 1e-5f);
    ASSERT_TRUE(nurbsCurvePoint(points, 3, knots, nullptr, 1, p, &t));
    expectNear(p, {{5, 0, 3}}, 1e-6f);
    expectNear(t, vector3Normalized({{1, -2, 3}}), 1e-5f);
}

TEST(NurbsEvaluation, RandomCurvesAndSurfacesAgreeWithTheDirectSum) {
    std::mt19937 random(71);
    std::uniform_real_distribution<float> coordinate(-5, 5), weight(0.5f, 2), parameter(0, 0.999f);
    for (int round = 0; round < 20; ++round) {
        const int order = 2 + round % 4, count = order + round % 5;
        TVector3SingleList points;
        TDoubleList weights;
        std::vector<double> weightValues;
        for (int i = 0; i < count; ++i) {
            points.add({{coordinate(random), coordinate(random), coordinate(random)}});
            weightValues.push_back(weight(random));
            weights.add(weightValues.back());
        }
        const auto knotsOwner = uniformKnots(count, order);
        const TDoubleList& knots = *knotsOwner;
        for (int sample = 0; sample < 10; ++sample) {
            const float u = parameter(random);
            TVector3Single p;
            ASSERT_TRUE(nurbsCurvePoint(points, order, knots, &weights, u, p));
            expectNear(p, directCurvePoint(points, weightValues, order, valuesOf(knots), u), 1e-5f);
        }
    }
    // Surfaces: the direct sum over the tensor product of the two bases.
    for (int round = 0; round < 10; ++round) {
        const int uOrder = 2 + round % 3, vOrder = 2 + (round + 1) % 3;
        const int uDim = uOrder + round % 3, vDim = vOrder + (round + 2) % 3;
        TVector3SingleList points;
        TDoubleList weights;
        for (int i = 0; i < uDim * vDim; ++i) {
            points.add({{coordinate(random), coordinate(random), coordinate(random)}});
            weights.add(weight(random));
        }
        const auto uKnotsOwner = uniformKnots(uDim, uOrder), vKnotsOwner = uniformKnots(vDim, vOrder);
        const TDoubleList &uKnots = *uKnotsOwner, &vKnots = *vKnotsOwner;
        for (int sample = 0; sample < 5; ++sample) {
            const float u = parameter(random), v = parameter(random);
            double sum[3] = {0, 0, 0}, w = 0;
            for (int b = 0; b < vDim; ++b)
                for (int a = 0; a < uDim; ++a) {
                    const double f =
                        coxDeBoor(valuesOf(uKnots), a, uOrder, u) * coxDeBoor(valuesOf(vKnots), b, vOrder, v);
                    for (int axis = 0; axis < 3; ++axis) sum[axis] += points.list()[a + b * uDim][axis] * f;
                    w += weights.list()[a + b * uDim] * f;
                }
            TVector3Single p, normal;
            ASSERT_TRUE(
                nurbsSurfacePoint(points, uDim, vDim, uOrder, vOrder, uKnots, vKnots, &weights, u, v, p, &normal));
            expectNear(p, {{float(sum[0] / w), float(sum[1] / w), float(sum[2] / w)}}, 1e-5f);
        }
    }
}

TEST(NurbsEvaluation, FlatSurfaceNormalIsTheCrossOfUThenV) {
    TVector3SingleList points;
    for (int b = 0; b < 3; ++b)
        for (int a = 0; a < 3; ++a) points.add({{float(a), float(b), 0}});
    const auto knotsOwner = uniformKnots(3, 2);
    const TDoubleList& knots = *knotsOwner;
    TVector3Single p, normal;
    ASSERT_TRUE(nurbsSurfacePoint(points, 3, 3, 2, 2, knots, knots, nullptr, 0.25f, 0.75f, p, &normal));
    expectNear(p, {{0.5f, 1.5f, 0}}, 1e-6f);
    expectNear(normal, {{0, 0, 1}}, 1e-6f);
}

TEST(NurbsEvaluation, InputThatDoesNotFitGivesNoPointAndReadsNothingOutside) {
    TVector3SingleList two;
    two.addArray({{{1, 1, 1}}, {{2, 2, 2}}});
    TVector3Single p{{9, 9, 9}}, t{{9, 9, 9}};
    EXPECT_FALSE(nurbsCurvePoint(two, 3, *uniformKnots(2, 3), nullptr, 0.5f, p, &t));  // fewer points than the order
    expectNear(p, {}, 0);
    expectNear(t, {}, 0);
    EXPECT_FALSE(nurbsCurvePoint(two, 2, *doubles({0, 1}), nullptr, 0.5f, p));  // short knots
    EXPECT_FALSE(nurbsCurvePoint(two, 1, *uniformKnots(2, 1), nullptr, 0.5f, p));  // order below 2
    // A net smaller than its dimensions.
    TVector3SingleList eight;
    for (int i = 0; i < 8; ++i) eight.add({{float(i), 0, 0}});
    EXPECT_FALSE(
        nurbsSurfacePoint(eight, 3, 3, 2, 2, *uniformKnots(3, 2), *uniformKnots(3, 2), nullptr, 0.5f, 0.5f, p));
}

TEST(NurbsEvaluation, BoundingBoxDividesByWeights) {
    TVector3SingleList points;
    points.addArray({{{2, 0, 0}}, {{3, 1, 0}}, {{4, 1, 0}}});
    // A weight of exactly 0 counts as 1 in the box.
    const TBox3D weighted = nurbsBoundingBox(points, *doubles({2, 0, 2}));
    EXPECT_EQ(weighted, box3D({{1, 0, 0}}, {{3, 1, 0}}));
    TSingleList singles;
    singles.addArray({2.0f, 0.0f, 2.0f});
    EXPECT_EQ(nurbsBoundingBox(points, singles), weighted);
    // Weights of another count are ignored.
    EXPECT_EQ(nurbsBoundingBox(points, *doubles({2})), box3D({{2, 0, 0}}, {{4, 1, 0}}));
    EXPECT_EQ(nurbsBoundingBox(TVector3SingleList(), TDoubleList()), emptyBox3D);
    TMatrix4Single shift = identityMatrix4Single;
    shift[3][0] = 10;
    EXPECT_EQ(nurbsBoundingBox(points, *doubles({2, 0, 2}), shift), box3D({{11, 0, 0}}, {{13, 1, 0}}));
}

TEST(Utf8Decode, ByteTable) {
    struct Case {
        std::string bytes;
        int32_t code, length;
    };
    for (const Case& c :
         {Case{"\x41", 0x41, 1}, Case{"\xC3\xA9", 0xE9, 2}, Case{"\xE2\x82\xAC", 0x20AC, 3},
          Case{"\xF0\x9F\x98\x80", 0x1F600, 4}, Case{std::string("\xC0\x80", 2), 0, 2},
          Case{std::string("\xC3\0", 2), 0xC3, 1}, Case{"\x80", 0x80, 1}, Case{"\xF8\x88\x80\x80\x80", 0xF8, 1},
          Case{"\xE0\x80\xAF", 0, 3}, Case{"\xF0\x80\x80\xAF", 0, 4}, Case{"\xE2\x41\x80", 0xE2, 1},
          Case{std::string("\0x", 2), 0, 1}, Case{"", 0, 0}}) {
        int32_t length = -1;
        EXPECT_EQ(utf8Decode(c.bytes, length), c.code) << c.bytes;
        EXPECT_EQ(length, c.length) << c.bytes;
    }
}

TEST(Utf8Decode, TruncatedSequencesAtTheEndOfABoundedTextStopAtTheEnd) {
    // Each view ends before its sequence does; the byte after the end is a continuation byte that
    // must not be read.
    for (const char* bytes : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
        const std::string full(bytes);
        for (size_t cut = 1; cut < full.size(); ++cut) {
            const std::string buffer = full + "\x80\x80\x80";
            int32_t length = -1;
            EXPECT_EQ(utf8Decode(std::string_view(buffer.data(), cut), length), static_cast<uint8_t>(full[0]));
            EXPECT_EQ(length, 1);
        }
    }
}
