#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "recordingCanvas.h"
#include "styleTestUtil.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxCurvePath.h"
#include "trevix/geometry/vxGeomRect.h"

using namespace trevix;
using namespace styletest;

TEST(PenStyle, StreamForms) {
    TpenStyle none;
    none.width = 7;
    none.color = 0xFF00FF00;
    EXPECT_EQ(bytesOf(none), std::vector<uint8_t>{0});
    TpenStyle back;
    back.width = 3;
    back.read(*fileOf({0}));
    EXPECT_EQ(back.kind, pkNone);
    EXPECT_EQ(back.width, 0);

    TpenStyle black;
    black.setColorWidth(0xFF000000, 52.5);
    std::vector<uint8_t> expected = {1, 0};
    appendDouble(expected, 52.5);
    appendU32(expected, 0xFF000000);
    EXPECT_EQ(bytesOf(black), expected);

    TpenStyle dashed;
    dashed.setBarsLong(0xFF0000FF, 30);
    expected = {4, 0};
    appendDouble(expected, 30);
    appendSingle(expected, 12.0f);
    appendU32(expected, 0xFF0000FF);
    EXPECT_EQ(bytesOf(dashed), expected);

    // The old record: kind, width, factor and colour, no flags byte.
    std::vector<uint8_t> old = {4};
    appendDouble(old, 30);
    appendSingle(old, 12.0f);
    appendU32(old, 0xFF0000FF);
    TpenStyle oldPen;
    oldPen.read(*fileOf(old, 19));
    EXPECT_TRUE(oldPen.equals(&dashed));
}

TEST(PenStyle, EveryPartRoundTrips) {
    TpenStyle pen;
    pen.setColorWidth(0, 120);  // a pen that paints its fill stores no colour
    pen.cap = 1;
    pen.join = 1;
    pen.miterLimit = 3.5f;
    pen.widthScaled = 1;
    pen.setTwoColorGradient(2, 0xFF000000, 0xFFFFFFFF);
    pen.setEdgePen(0xFF00FF00, 10);
    pen.setEdgeEndFlagBit(false);
    auto bytes = bytesOf(pen);
    EXPECT_EQ(bytes[1], 0x01 | 0x02 | 0x04 | 0x08 | 0x10);
    TpenStyle back;
    back.read(*fileOf(bytes));
    EXPECT_TRUE(back.equals(&pen));
    EXPECT_EQ(back.widthScaled, 1);
    EXPECT_EQ(back.edgeFlags, 7);
    EXPECT_TRUE(back.fillIsLinearGradient());
    EXPECT_EQ(bytesOf(back), bytes);
}

TEST(PenStyle, RoundJoinsKeepNoMiterLimit) {
    TpenStyle pen;
    pen.setColorWidth(0xFF000000, 10);
    pen.miterLimit = 9;
    TpenStyle back;
    back.read(*fileOf(bytesOf(pen)));
    EXPECT_EQ(back.miterLimit, 4.0f);
    EXPECT_TRUE(back.equals(&pen));
    pen.join = 1;
    back.join = 1;
    EXPECT_FALSE(back.equals(&pen));
}

TEST(PenStyle, DeeplyNestedEdgePensAreDamagedData) {
    // Every record announces another edge pen.
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 100; ++i) {
        bytes.push_back(1);
        bytes.push_back(0x04);
        appendDouble(bytes, 1);
        appendU32(bytes, 0xFF000000);
        bytes.push_back(15);
        bytes.push_back(1);
    }
    TpenStyle pen;
    EXPECT_THROW(pen.read(*fileOf(bytes)), TvxException);
}

TEST(PenStyle, Setters) {
    TpenStyle pen;
    pen.setColorWidthOrNone(0xFF000000, 0);
    EXPECT_EQ(pen.kind, pkNone);
    pen.setKindColorWidth(5, 0, 0);
    EXPECT_EQ(pen.kind, pkBarsLongShort);
    EXPECT_EQ(pen.patternFactor, 18.0f);
    EXPECT_EQ(pen.width, TvxSysBase::thinPenWidth);
    EXPECT_EQ(pen.color, 0xFF000000u);
    pen.setKindColorWidth(2, 0xFF00FF00, 5);  // not offered: unchanged
    EXPECT_EQ(pen.kind, pkBarsLongShort);
    pen.setMarkPen(20);
    EXPECT_EQ(pen.blendMode, 3);
    EXPECT_EQ(pen.edgeMode, 1);
    EXPECT_EQ(pen.color, 0xFFFF0000u);

    pen.setColorWidth(0xFF000000, 100);
    pen.setEdgePen(0xFF0000FF, 10);
    pen.setAlpha(128);
    EXPECT_EQ(alphaOf(pen.color), 255);
    EXPECT_EQ(alphaOf(pen.outlinePen->color), 255);
    EXPECT_DOUBLE_EQ(pen.coreWidth(), 80);
    EXPECT_DOUBLE_EQ(pen.innerWidth(), 90);
    EXPECT_DOUBLE_EQ(pen.edgePen()->width, 100);
    pen.setCoreWidth(50);
    EXPECT_DOUBLE_EQ(pen.width, 70);
    EXPECT_DOUBLE_EQ(pen.corePen()->width, 50);
    EXPECT_FALSE(pen.corePen()->hasEdgePen());
}

TEST(PenStyle, Visibility) {
    TpenStyle pen;
    pen.setColorWidth(0x00FF0000, 10);
    EXPECT_TRUE(pen.isInvisible());
    pen.setEdgePen(0xFF000000, 2);
    EXPECT_FALSE(pen.isInvisible());

    // The unit pattern (the dotted selection frame) draws whatever its colour.
    TpenStyle dotted;
    dotted.setColorWidth(0, 10);
    dotted.kind = pkUnitPattern;
    EXPECT_FALSE(dotted.isInvisible());

    pen.setColorWidth(0x80FF0000, 10);
    EXPECT_TRUE(pen.needsBlending());
    pen.setColor(0xFFFF0000);
    EXPECT_FALSE(pen.needsBlending());
    pen.setTwoColorGradient(0, 0xFF000000, 0x80FFFFFF);
    EXPECT_TRUE(pen.needsBlending());
    EXPECT_TRUE(pen.hasFill());
    pen.dropFill();  // a gradient stays
    EXPECT_TRUE(pen.paintsFill());
    pen.fill->setColor(0xFF445566);
    pen.dropFill();
    EXPECT_FALSE(pen.paintsFill());
    EXPECT_EQ(pen.color, 0xFF445566u);
}

TEST(PenStyle, MiterAndArrows) {
    TpenStyle pen;
    pen.setColorWidth(0xFF000000, 10);
    double ratio = -1;
    EXPECT_FALSE(pen.miterFits(0, ratio));  // round joins: no answer
    EXPECT_EQ(ratio, -1);
    pen.join = 1;
    EXPECT_FALSE(pen.miterFits(0, ratio));
    EXPECT_EQ(ratio, 1e7);
    EXPECT_TRUE(pen.miterFits(std::numbers::pi / 2, ratio));
    EXPECT_DOUBLE_EQ(pen.miterExtension(), 15);

    pen.setEdgePen(0xFF000000, 1);
    pen.edgeFlagsFromArrows(0x000100);  // an end arrow only
    EXPECT_TRUE(pen.edgeFlagOf(0));
    EXPECT_FALSE(pen.edgeFlagOf(1));
    pen.edgeFlagsFromArrows(0x010000);  // both ends marked
    EXPECT_EQ(pen.edgeFlags & 12, 0);
    pen.edgeStartFromArrows(0);
    pen.edgeEndFromArrows(0);
    EXPECT_EQ(pen.edgeFlags, 15);
}

TEST(PenStyle, ScaledStrokeAdjustment) {
    TpenStyle pen;
    pen.setColorWidth(0xFF000000, 100);
    double d = 0;
    EXPECT_FALSE(pen.scaleShift(d));
    pen.widthScaled = 1;
    pen.setWidthScale(0.5);
    ASSERT_TRUE(pen.scaleShift(d));
    EXPECT_DOUBLE_EQ(d, 25);
    const TcoRect frame{0, 1000, 1000, 0, true};
    TcoRect y;
    pen.adjustRectForScale(frame, TcoRect{50, 950, 500, 50, true}, y);  // left, top, bottom in their bands
    EXPECT_EQ(y.left, 25);
    EXPECT_EQ(y.top, 975);
    EXPECT_EQ(y.right, 500);
    EXPECT_EQ(y.bottom, 25);
    TcoPointArray storage;
    const TcoPointArray inside = {{500, 500}, {600, 600}};
    EXPECT_EQ(&pen.adjustPointsForScale(frame, inside, storage), &inside);
    const TcoPointArray onEdge = {{50, 500}, {950, 500}};
    const TcoPointArray& moved = pen.adjustPointsForScale(frame, onEdge, storage);
    EXPECT_EQ(moved[0].x, 25);
    EXPECT_EQ(moved[1].x, 975);
    const TcoPointArray bezier = {{50, 500}, {60, 600}, {70, 700}, {500, 950}};
    const TcoPointArray& b = pen.adjustBezierForScale(frame, bezier, storage);
    EXPECT_EQ(b[0].x, 25);
    EXPECT_EQ(b[1].x, 35);  // the control point follows its vertex
    EXPECT_EQ(b[3].y, 975);
    EXPECT_EQ(b[2].y, 725);
    double rx = 0, ry = 0;
    pen.adjustRadiiForScale(frame, TcoP{500, 500}, 450, 100, rx, ry);
    EXPECT_EQ(rx, 475);
    EXPECT_EQ(ry, 100);

    pen.bakeWidthScale();
    EXPECT_EQ(pen.width, 50);
    EXPECT_EQ(pen.widthScaled, 0);
}

TEST(PenStyle, EdgeOutlines) {
    TpenStyle pen;
    pen.setColorWidth(0xFF000000, 100);
    pen.setEdgePen(0xFF0000FF, 20);  // edge flags 15
    const TcoPointArray line = {{0, 0}, {1000, 0}};
    TpenEdgeOutline out;
    pen.edgeOutline(line, false, out);
    ASSERT_FALSE(out.left.empty());
    ASSERT_FALSE(out.right.empty());
    // The edge lines run at half the inner width on either side: left above (y up), right below.
    for (const TcoP& p : out.left) EXPECT_NEAR(p.y, 40, 1);
    for (const TcoP& p : out.right) EXPECT_NEAR(p.y, -40, 1);
    EXPECT_EQ(out.closed, 1);
    EXPECT_EQ(out.caps.size(), out.left.size() + out.right.size());
    EXPECT_NEAR(out.leftFirst.x, 0, 1);
    EXPECT_NEAR(out.rightLast.x, 1000, 1);

    pen.edgeOutline(line, true, out);
    EXPECT_TRUE(out.caps.empty());
    EXPECT_EQ(out.closed, 0);

    pen.setEdgeEndFlagBit(false);
    pen.edgeOutlineOfSegment(line[0], line[1], out);
    EXPECT_EQ(out.closed, 0);
    EXPECT_NEAR(out.caps.front().x, 1000, 1);  // the right side reversed first

    TcoPointArray shortened = line;
    pen.shortenForEdgeCaps(shortened);
    EXPECT_EQ(shortened[0].x, 10);
    EXPECT_EQ(shortened[1].x, 1000);
}

TEST(PenStyle, ClosedStrokeOutlineGrowsByHalfTheWidth) {
    TpenStyle pen;
    pen.setColorWidth(0xFF000000, 100);
    pen.join = 1;
    TcurvePath square;
    square.setRect(TcoRect{0, 1000, 1000, 0, true});
    TcoPointArray out;
    pen.closedStrokeOutline(square, false, out);
    const TcoRect r = coRectOfPointArray(out);
    EXPECT_NEAR(r.left, -50, 0.01);
    EXPECT_NEAR(r.right, 1050, 0.01);
    EXPECT_NEAR(r.top, 1050, 0.01);
    EXPECT_NEAR(r.bottom, -50, 0.01);
}

TEST(PenStyle, TrimLineEnd) {
    TcoP q;
    trimLineEnd(TcoP{0, 0}, TcoP{100, 0}, TcoP{100, 100}, q, 10, 40, 0);
    EXPECT_NEAR(q.x, 80, 1e-9);  // half the plain length before the corner
    trimLineEnd(TcoP{0, 0}, TcoP{100, 0}, TcoP{100, 100}, q, 10, 40, 30);
    EXPECT_NEAR(q.x, 60, 1e-9);  // the trim length before the rounding starts
    trimLineEnd(TcoP{95, 0}, TcoP{100, 0}, TcoP{100, 100}, q, 10, 40, 0);
    EXPECT_EQ(q.x, 95);
    TlineEndTrim source{5, 6, 1, 1, 7, 8, 9}, record;
    initLineEndTrim(source, record);
    EXPECT_EQ(record.second, 6);
    EXPECT_EQ(record.trimLength, 0);
}

TEST(PenStyle, CanvasAndPathPlacement) {
    test::TrecordingCanvas canvas;
    ASSERT_TRUE(canvas.mapWorldRect(TcoRect{0, 500, 1000, 0, true}, 200, 100));  // 0.2 pixels per unit
    TpenStyle pen;
    pen.setColorWidth(0xFF000000, 15);
    EXPECT_TRUE(pen.isWideOpaque(canvas));
    pen.width = 14;
    EXPECT_FALSE(pen.isWideOpaque(canvas));
    pen.width = 50;
    pen.color = 0x80000000;
    EXPECT_FALSE(pen.isWideOpaque(canvas));

    TcurvePath path;
    path.setRect(TcoRect{0, 100, 200, 0, true});
    pen.setTwoColorGradient(0, 1, 2);
    pen.setFillBoundsFromPath(path);
    const TcoRect& r = pen.fill->gradient->refRect;
    EXPECT_EQ(r.left, -25);  // the stroke's bounds
    EXPECT_EQ(r.top, 125);
}
