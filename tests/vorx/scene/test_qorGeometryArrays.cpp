// The layout of geometry arrays, and what a refused layout call leaves behind.
#include <gtest/gtest.h>

#include "vorx/scene/qorGeometryArrays.h"

using namespace vorx;

TEST(GeometryArrays, AttributesTakeTheirBytesInTheOrderAdded) {
    TGeometryArrays a;
    a.addColor();
    a.addColor();  // a second colour keeps the first
    EXPECT_TRUE(a.hasColor);
    EXPECT_EQ(a.colorOffset, 0);
    EXPECT_EQ(a.attributeStride, 16);

    a.addTexCoordGenerated(tgBounds2D, 0);  // computed by the renderer: no bytes
    a.addTexCoord3D(1);
    EXPECT_EQ(a.attributeStride, 28);
    EXPECT_EQ(a.texCoordSlots[1]->offset, 16);
    a.addFogCoordinate();
    a.addShaderAttributeMatrix3("m", false);
    EXPECT_EQ(a.fogCoordinateOffset, 28);
    EXPECT_EQ(a.shaderAttributes[0]->offset, 32);
    EXPECT_EQ(a.attributeStride, 32 + 36);

    a.setCount(3);
    EXPECT_EQ(static_cast<uint8_t*>(a.texCoord(1, 2)), a.attributeArray() + 2 * 68 + 16);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(a.normal(2)), a.coordinateArray() + 2 * 24 + 12);
    EXPECT_EQ(TGeometryArrays::nextNormal(a.normal(0)), a.normal(1));
    EXPECT_EQ(reinterpret_cast<uint8_t*>(a.shaderAttributeMatrix3("m", 1)), a.attributeArray() + 68 + 32);
}

TEST(GeometryArrays, ExplicitUnitLeavesLowerSlotsEmpty) {
    TGeometryArrays a;
    a.addTexCoord2D(2);
    ASSERT_EQ(a.texCoordSlots.size(), 3u);
    EXPECT_EQ(a.texCoordSlots[0], nullptr);
    EXPECT_EQ(a.texCoordSlots[1], nullptr);
    a.setCount(4);
    EXPECT_EQ(a.texCoord(1, 0), nullptr);
    EXPECT_EQ(a.texCoord(5, 0), nullptr);
    EXPECT_NE(a.texCoord(2, 3), nullptr);
}

TEST(GeometryArrays, LayoutConflictsRaiseAndChangeNothing) {
    TGeometryArrays a;
    a.addTexCoord2D(0);
    a.addShaderAttributeVector2("v", false);
    const int32_t stride = a.attributeStride;
    const struct {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { a.addTexCoord3D(0); }, "TexUnit 0 for dim 2: wrong dim 3"},
        {[&] { a.addTexCoordGenerated(tgCoord, 0); }, "TexUnit 0: wrong gen"},
        {[&] { a.addShaderAttributeVector3("v", false); }, "Attr v for type vec2: wrong type vec3"},
        {[&] { a.addShaderAttributeVector2("v", true); }, "Attr v for iuse False: wrong iuse True"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.message;
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_EQ(a.attributeStride, stride);
        EXPECT_EQ(a.texCoordSlots.size(), 1u);
        EXPECT_EQ(a.shaderAttributes.size(), 1u);
    }
    a.setCount(1);
    EXPECT_THROW(a.shaderAttributeVector2("w", 0), Exception);
    EXPECT_THROW(a.shaderAttributeFloat("v", 0), Exception);
}

TEST(GeometryArrays, CopiedUnitsFollowTheirSource) {
    TGeometryArrays a;
    a.addTexCoordGenerated(tgProjection, 0);
    a.texCoordSlots[0]->generationPlanes[1] = vector4(0, 2, 0, 1);
    a.texCoordSlots[0]->projectorMatrix = [] { return identityMatrix4Single; };
    a.addTexCoord4D(1);
    a.addTexCoordCopy(2, 0);
    a.addTexCoordCopy(3, 1);
    EXPECT_EQ(a.texCoordSlots[2]->generation, tgProjection);
    EXPECT_TRUE(vector4PerfectlyEquals(a.texCoordSlots[2]->generationPlanes[1], vector4(0, 2, 0, 1)));
    EXPECT_TRUE(bool(a.texCoordSlots[2]->projectorMatrix));
    EXPECT_EQ(a.texCoordSlots[3]->dimensions, 4);
    EXPECT_EQ(a.texCoordSlots[3]->offset, 16);
    EXPECT_EQ(a.attributeStride, 32);
}

TEST(GeometryArrays, ReleaseKeepsTheLayoutAndAddressesByOffset) {
    TGeometryArrays a;
    a.indexes = std::make_unique<TLongIntList>();
    a.indexes->addArray({0, 1, 2, 2, 1, 3});
    a.primitiveCounts = std::make_unique<TLongIntList>();
    a.primitiveCounts->add(6);
    a.faceRanges = std::make_unique<TFaceRefList>();
    a.addColor();
    a.setCount(4);
    EXPECT_TRUE(a.hasIndexes);
    EXPECT_EQ(a.indexesCount, 6);
    EXPECT_EQ(a.indexAddress(3), a.indexes->list() + 3);
    a.releaseData();
    EXPECT_TRUE(a.dataReleased);
    EXPECT_EQ(a.indexes, nullptr);
    EXPECT_EQ(a.faceRanges, nullptr);
    EXPECT_EQ(a.indexAddress(3), reinterpret_cast<const void*>(12));
    EXPECT_EQ(a.count, 4);
    EXPECT_EQ(a.indexesCount, 6);
    EXPECT_EQ(a.attributeStride, 16);
    EXPECT_NE(a.primitiveCounts, nullptr);
}
