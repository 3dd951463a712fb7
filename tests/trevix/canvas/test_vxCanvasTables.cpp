#include "trevix/canvas/vxCanvasTables.h"

#include "trevix/canvas/vxSignal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace trevix {
namespace {

TEST(CanvasTables, LookupTables) {
    ASSERT_EQ(sqrtTable.size(), 65026u);
    EXPECT_EQ(sqrtTable[2], 1);
    EXPECT_EQ(sqrtTable[6], 2);
    EXPECT_EQ(sqrtTable[65025], 255);

    ASSERT_EQ(edgeRamp.size(), 256u);
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(edgeRamp[size_t(i)], 0) << i;
    EXPECT_EQ(edgeRamp[127], 117);
    EXPECT_EQ(edgeRamp[170], 180);
    EXPECT_EQ(edgeRamp[254], 253);
    EXPECT_EQ(edgeRamp[255], 253);

    ASSERT_EQ(gaussEdgeTable.size(), 256u);
    EXPECT_EQ(gaussEdgeTable[0], 244);
    EXPECT_EQ(gaussEdgeTable[127], 123);
    EXPECT_EQ(gaussEdgeTable[255], 0);
    for (size_t k = 1; k < 256; ++k) EXPECT_LE(gaussEdgeTable[k], gaussEdgeTable[k - 1]) << k;

    EXPECT_EQ(canvasUnitVector.x, 1);
    EXPECT_EQ(canvasUnitVector.y, 0);
    EXPECT_EQ(canvasUnitVector.z, 0);
    EXPECT_NE(spareSignal, nullptr);
}

TEST(CanvasTables, DistanceAndEdgeAlpha) {
    EXPECT_DOUBLE_EQ(pointDistance(1, 2, 4, 6), 5.0);
    EXPECT_EQ(edgeAlpha15(2.0, 1.0), 180);  // ramp entry 170
    EXPECT_EQ(edgeAlpha15(2.5, 1.0), 255);
    EXPECT_EQ(edgeAlpha15(1.0, 1.0), 0);
    EXPECT_EQ(edgeAlpha1(0.5, 0), 119);  // ramp entry 128
    EXPECT_EQ(edgeAlpha1(3, 1), 255);
    EXPECT_EQ(edgeAlpha1(-1, 0), 0);
    EXPECT_EQ(edgeAlpha1(std::nan(""), 0), 0);  // never an index out of the ramp
}

TEST(CanvasTables, LinePixelStampsClearOnlyAfterManyPasses) {
    prepareLinePixels(0, 5);  // nothing for an empty shape
    prepareLinePixels(3, 2);
    ASSERT_EQ(linePixelMatrix.size(), 2u);
    ASSERT_EQ(linePixelMatrix[0].size(), 3u);
    EXPECT_EQ(linePixelGeneration, 2);
    linePixelMatrix[1][2].stamp = linePixelGeneration;
    for (int call = 2; call <= 65530; ++call) prepareLinePixels(3, 2);
    EXPECT_EQ(linePixelGeneration, 65531);
    EXPECT_EQ(linePixelMatrix[1][2].stamp, 2);  // stale stamps stay until the wrap
    prepareLinePixels(3, 2);  // the 65531st pass clears
    EXPECT_EQ(linePixelGeneration, 2);
    EXPECT_EQ(linePixelMatrix[1][2].stamp, 0);

    linePixelMatrix[0][0].stamp = 2;
    prepareLinePixels(4, 2);  // a new shape clears too
    EXPECT_EQ(linePixelMatrix[0].size(), 4u);
    EXPECT_EQ(linePixelMatrix[0][0].stamp, 0);
    EXPECT_EQ(linePixelGeneration, 2);
}

TEST(CanvasTables, CanvasLockIsReentrant) {
    // A paint that draws through code which takes the lock again must not deadlock.
    TcanvasLockScope outer;
    lockCanvas();
    unlockCanvas();
}

}  // namespace
}  // namespace trevix
