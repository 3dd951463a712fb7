#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dibCanvas.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxChDrawer.h"
#include "trevix/charts/vxChElement.h"

using namespace trevix;
using namespace trevix::testing;

namespace {

// Texts measure 40 x 10; every drawn text is counted.
struct TmeasureDrawer : TchCanvasDrawer {
    using TchCanvasDrawer::TchCanvasDrawer;
    int32_t texts = 0;
    int32_t lines = 0;
    TcoP lastLineEnd;
    void textExtent(const TUnicodeCharArray&, bool, double& w, double& h) override {
        w = 40;
        h = 10;
    }
    void textOut(const TUnicodeCharArray&, double, double) override { ++texts; }
    void line(const TcoP& a, const TcoP& b) override {
        ++lines;
        lastLineEnd = b;
        TchCanvasDrawer::line(a, b);
    }
};

struct Tlabel : TchTextElement {
    TfillStyle fill;
    std::unique_ptr<TpenStyle> pen = TpenStyle::createColorWidth(0xFF000000, 1);
    bool filled = false;
    const TfillStyle* labelFill() const override { return filled ? &fill : nullptr; }
    const TpenStyle* linkPen() const override { return pen.get(); }
};

class ChartLabels : public ::testing::Test {
protected:
    TdibCanvas canvas{100, 100};
    TmeasureDrawer drawer{canvas.dib};
};

TEST_F(ChartLabels, AFilledLabelTakesMarginsOfItsTextHeight) {
    Tlabel plain;
    EXPECT_EQ(plain.labelSize(drawer, {u'a'}).x, 40);
    EXPECT_EQ(plain.labelSize(drawer, {u'a'}).y, 10);
    Tlabel filled;
    filled.filled = true;
    filled.fill.setColor(0xFFFFFF00);
    const TcoP s = filled.labelSize(drawer, {u'a'});
    EXPECT_DOUBLE_EQ(s.x, 44);  // 0.4 h wider
    EXPECT_DOUBLE_EQ(s.y, 12);  // 0.2 h taller
}

TEST_F(ChartLabels, OverlappingLabelsAreSkippedAgainstTheLastDrawn) {
    Tlabel l;
    l.overlapPolicy = 1;
    TcoPointArray last;
    l.drawLabel(drawer, {0, 0}, 0, last, {u'a'}, {50, 50});
    l.drawLabel(drawer, {0, 0}, 0, last, {u'b'}, {60, 52});  // overlaps the first: skipped
    EXPECT_EQ(drawer.texts, 1);
    EXPECT_DOUBLE_EQ(last[0].x, 30);  // the outline stays the first label's
    l.drawLabel(drawer, {0, 0}, 0, last, {u'c'}, {95, 50});  // overlaps the second only
    EXPECT_EQ(drawer.texts, 2);
    l.overlapPolicy = 0;
    l.drawLabel(drawer, {0, 0}, 0, last, {u'd'}, {85, 50});
    EXPECT_EQ(drawer.texts, 3);
}

TEST_F(ChartLabels, AnUnfilledLabelsLeaderEndsAtItsBox) {
    Tlabel l;
    l.linkKind = 1;
    TcoPointArray last;
    l.drawLabel(drawer, {50, 0}, 0, last, {u'a'}, {50, 50});
    ASSERT_EQ(drawer.lines, 1);
    EXPECT_NEAR(drawer.lastLineEnd.y, 45, 1e-9);  // the bottom edge of the 40 x 10 box
    l.filled = true;
    l.fill.setColor(0xFFFFFFFF);
    l.drawLabel(drawer, {50, 0}, 0, last, {u'a'}, {50, 50});
    EXPECT_NEAR(drawer.lastLineEnd.y, 50, 1e-9);  // a filled label's leader reaches its centre
}

TEST(ChartGeometry, PointsInPolygonsAndCallouts) {
    const TcoPointArray square{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    EXPECT_TRUE(pointInPolygon({0, 5}, square));  // on an edge
    EXPECT_TRUE(pointInPolygon({10, 10}, square));  // on a vertex
    EXPECT_TRUE(pointInPolygon({5, 5}, square));
    EXPECT_FALSE(pointInPolygon({11, 5}, square));
    EXPECT_FALSE(pointInPolygon({5, 5}, {}));
    EXPECT_FALSE(pointInPolygon({std::nan(""), 5}, square));
    EXPECT_TRUE(polygonsOverlap(square, {{5, 5}, {5, 20}, {20, 20}}));
    EXPECT_FALSE(polygonsOverlap(square, {}));

    // An anchor inside the box gives no callout.
    EXPECT_EQ(makeCallout(square, {5, 5}, {6, 6}, 0.5).size(), square.size());
    // A wedge to an anchor below replaces the part of the bottom edge it opens on.
    const TcoPointArray c = makeCallout(square, {5, 5}, {5, -20}, 0.3);
    ASSERT_GT(c.size(), square.size());
    bool hasAnchor = false;
    for (const TcoP& p : c) hasAnchor = hasAnchor || (p.x == 5 && p.y == -20);
    EXPECT_TRUE(hasAnchor);
    for (const TcoP& p : c) {
        if (p.y == 0) { EXPECT_TRUE(p.x <= 5 - 0.5 || p.x >= 5 + 0.5 || p.x == 0 || p.x == 10) << p.x; }
    }
}

TEST(ChartMargins, OnlyRealChangesAreAnnounced) {
    TchMargins m;
    m.setLeft(2);
    EXPECT_EQ(m.left(), 2);
    const TcoRect r = m.inflateRect({0, 10, 10, 0, true});
    EXPECT_EQ(r.left, -2);
    m.setTop(std::numeric_limits<double>::quiet_NaN());
    m.setTop(1);  // any value replaces a NaN
    EXPECT_EQ(m.top(), 1);
    EXPECT_EQ(pickContrastColor32(0xFFFFFFFF, 0xFFFFFF00, 0xFFFFFFFF, 0xFF000000), 0xFF000000u);
    EXPECT_EQ(pickContrastColor32(0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000), 0xFFFFFFFFu);
}

}  // namespace
