#include <gtest/gtest.h>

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
