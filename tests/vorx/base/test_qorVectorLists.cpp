#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "vorx/base/qorVectorLists.h"

using namespace vorx;

TEST(VectorLists, BlocksAndRanges) {
    TVector3SingleList list;
    list.addArray({{{1, 1, 1}}, {{2, 2, 2}}});
    list.addArray(std::span<const TVector3Single>());
    EXPECT_EQ(list.count(), 2);
    list.addArray({{{3, 3, 3}}, {{4, 4, 4}}, {{5, 5, 5}}});
    ASSERT_EQ(list.count(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list.items(i)[0], float(i + 1));
    EXPECT_EQ(list.last(), (TVector3Single{{5, 5, 5}}));
    // Items are packed: the list is an array of 3 n floats.
    EXPECT_EQ(reinterpret_cast<const float*>(list.list())[7], 3);
    EXPECT_THROW(list.items(5), EListError);

    TVector3SingleList grown;
    grown.addSubRange(TVector3SingleList(), 0, 3);  // an empty source still grows the list
    ASSERT_EQ(grown.count(), 3);
    EXPECT_EQ(grown.items(2), zeroVector3Single);
    grown.addSubRange(list, 1, 2);
    ASSERT_EQ(grown.count(), 5);
    EXPECT_EQ(grown.items(3), (TVector3Single{{2, 2, 2}}));
    EXPECT_EQ(grown.items(4), (TVector3Single{{3, 3, 3}}));
    grown.assignArray(std::span<const TVector3Single>(list.list(), 2));
    EXPECT_EQ(grown.count(), 2);

    TVector3SingleList lerped;
    lerped.assignLerp(0, list, grown, 3, 0, 2);
    EXPECT_EQ(lerped.items(0), list.items(3));
    lerped.assignLerp(1, list, grown, 3, 0, 2);
    EXPECT_EQ(lerped.items(1), grown.items(1));
    lerped.assignLerp(0.5f, list, grown, 3, 0, 1);
    EXPECT_EQ(lerped.count(), 1);
    EXPECT_EQ(lerped.items(0), (TVector3Single{{2.5f, 2.5f, 2.5f}}));
}

// Long runs are mixed in blocks with a tail; every number lies within a rounding or two of the
// double-precision mix, the ends are exact, and a list mixed into itself gives the same numbers.
TEST(VectorLists, LerpOfLongListsStaysWithinRoundingOfTheExactMix) {
    std::mt19937 rng(67);
    std::uniform_real_distribution<float> u(-1000, 1000);
    TVector3SingleList a, b, mixed;
    for (int i = 0; i < 1003; ++i) {
        a.add({{u(rng), u(rng), u(rng) * 1e-6f}});
        b.add({{u(rng), u(rng) * 1e6f, u(rng)}});
    }
    for (float t : {0.0f, 1.0f, 0.3f, 0.999f}) {
        SCOPED_TRACE(t);
        for (int32_t n : {1003, 7, 2}) {
            mixed.assignLerp(t, a, b, 1003 - n, 0, n);
            ASSERT_EQ(mixed.count(), n);
            for (int32_t i = 0; i < n; ++i)
                for (int k = 0; k < 3; ++k) {
                    const double from = a.items(1003 - n + i)[k], to = b.items(i)[k];
                    const double exact = from + (to - from) * double(t);
                    const float got = mixed.items(i)[k];
                    if (t == 0 || t == 1)
                        ASSERT_EQ(got, t == 0 ? float(from) : float(to)) << i;
                    else
                        ASSERT_NEAR(got, exact, 3 * (std::fabs(from) + std::fabs(to)) * 6e-8) << i;
                }
        }
    }
    TVector3SingleList copy;
    copy.assignLerp(0.3f, a, b, 0, 0, 1003);
    a.assignLerp(0.3f, a, b, 0, 0, 1003);
    for (int32_t i = 0; i < 1003; ++i) ASSERT_EQ(a.items(i), copy.items(i)) << i;
}

TEST(VectorLists, MinMaxAndPerItemOperations) {
    TVector2SingleList flat;
    TVector2Single lo{{9, 9}}, hi{{9, 9}};
    EXPECT_FALSE(flat.minMax(lo, hi));
    EXPECT_EQ(lo, (TVector2Single{{9, 9}}));
    flat.addArray({{{1, 5}}, {{3, -1}}});
    ASSERT_TRUE(flat.minMax(lo, hi));
    EXPECT_EQ(lo, (TVector2Single{{1, -1}}));
    EXPECT_EQ(hi, (TVector2Single{{3, 5}}));

    TVector3DoubleList points;
    points.add({{1, 2, 3}});
    TVector3Double dlo, dhi;
    ASSERT_TRUE(points.minMax(dlo, dhi));
    EXPECT_EQ(dlo, dhi);
    points.add({{NAN, -4, 8}});  // a component that is not a number is passed over
    ASSERT_TRUE(points.minMax(dlo, dhi));
    EXPECT_EQ(dlo, (TVector3Double{{1, -4, 3}}));
    EXPECT_EQ(dhi, (TVector3Double{{1, 2, 8}}));

    TVector3SingleList normals;
    normals.addArray({{{0, 3, 4}}, {{0, 0, 0}}});
    normals.normalize();
    EXPECT_EQ(normals.items(0), (TVector3Single{{0, 0.6f, 0.8f}}));
    EXPECT_EQ(normals.items(1), zeroVector3Single);
    normals.negate();
    EXPECT_EQ(normals.items(0), (TVector3Single{{-0.0f, -0.6f, -0.8f}}));
    TVector3SingleList a, b, mixed;
    a.add({{2, 0, 0}});
    b.add({{0, 2, 0}});
    mixed.assignLerpNormals(0.5f, a, b, 0, 0, 1);
    EXPECT_NEAR(vector3Length(mixed.items(0)), 1, 1e-6);
    a.items(0) = {{1, 0, 0}};
    b.items(0) = {{0, 0, 1}};
    mixed.assignLerpRgbInHsv(0.5f, a, b, 0, 0, 1);
    EXPECT_EQ(mixed.items(0), (TVector3Single{{1, 0, 1}}));  // red to blue through magenta
    const auto four = a.toVector4Single(1);
    EXPECT_EQ(four->items(0), (TVector4Single{{1, 0, 0, 1}}));
}

TEST(VectorLists, ConversionsToSingle) {
    TVector3DoubleList d;
    d.add({{0.1, 0.2, 0.3}});
    d.add({{1e40, -1, 0}});
    const auto s = d.toVector3Single();
    ASSERT_EQ(s->count(), 2);
    EXPECT_EQ(s->items(0), (TVector3Single{{0.1f, 0.2f, 0.3f}}));
    EXPECT_TRUE(std::isinf(s->items(1)[0]));
    TMatrix4DoubleList m;
    m.add(identityMatrix4Double);
    m.add(matrix4SingleToDouble(translationMatrix({{1, 2, 3}})));
    const auto ms = m.toMatrix4Single();
    EXPECT_EQ(ms->item(1), translationMatrix({{1, 2, 3}}));
    TVector2DoubleList d2;
    d2.add({{0.5, 0.25}});
    EXPECT_EQ(d2.toVector2Single()->items(0), (TVector2Single{{0.5f, 0.25f}}));
}
