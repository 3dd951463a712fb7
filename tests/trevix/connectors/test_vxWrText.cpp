// The connector's text along its path: the segment the anchor picks, the box beside or on the
// line, turned with it, the gap it cuts, and end segments measured against the drawn ends.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "connectorsTestSupport.h"

#include "trevix/canvas/vxPenStyle.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/model/vxObjParts.h"

namespace trevix::testing {

namespace {

using TwrText = TwrParts;

std::unique_ptr<Twr> stepThrough(const TcoPointArray& pts) {
    auto w = std::make_unique<Twr>();
    w->routing = 1;
    for (const TcoP& p : pts) w->points->add(p.x, p.y);
    return w;
}

// Segment lengths 100, 1000, 1200, 100, 1000, 800: the long ones are 1, 2, 4 and 5.
const TcoPointArray mixedRoute{{0, 0}, {100, 0}, {100, 1000}, {1300, 1000}, {1300, 1100}, {2300, 1100}, {2300, 1900}};

}  // namespace

TEST_F(TwrText, TheAnchorPicksTheSegment) {
    struct Case {
        const char* what;
        TcoPointArray route;
        uint8_t kind;
        int32_t count;
        int32_t segment;
    };
    const TcoPointArray shortRoute{{0, 0}, {100, 0}, {100, 100}, {200, 100}};
    const TcoPointArray equalRoute{{0, 0}, {800, 0}, {800, 100}, {1600, 100}};
    const Case cases[] = {
        {"the longest", mixedRoute, 1, 1, 2},
        {"the first of two longest", equalRoute, 0, 1, 0},
        {"first long from the start", mixedRoute, 5, 1, 1},
        {"first long from the end", mixedRoute, 9, 1, 5},
        {"all short, from the start: the last", shortRoute, 4, 1, 2},
        {"all short, from the end: the first", shortRoute, 11, 1, 0},
        {"counted 1: second long from the start", mixedRoute, 13, 1, 2},
        {"counted -1: second long from the end", mixedRoute, 13, -1, 4},
        {"counted 0: first long from the end", mixedRoute, 13, 0, 5},
    };
    for (const Case& c : cases) {
        auto w = stepThrough(c.route);
        w->labelAnchor.kind = c.kind;
        w->labelAnchor.index = c.count;
        EXPECT_EQ(w->labelSegmentIndex(), c.segment) << c.what;
    }
}

// On the line (side 2) the box is centred on the segment's middle and the line stops before it
// and resumes after it; beside it (side A) the box stands clear of the line. A box turned with
// a vertical segment reads upward.
TEST_F(TwrText, TheBoxOnAndBesideTheLineAndItsGap) {
    auto w = stepThrough(mixedRoute);
    showTextOnTheLine(*w, 600, 300);
    w->placeText();
    // Segment 2 runs from (100, 1000) to (1300, 1000).
    EXPECT_DOUBLE_EQ(w->labelAnchor.offset, 0);
    EXPECT_DOUBLE_EQ(w->quantity->left + 300, 700);
    EXPECT_DOUBLE_EQ(w->quantity->top - 150, 1000);
    ASSERT_TRUE(w->hasTextGap());
    const double reach = 300 + w->textClearance() / 2;
    EXPECT_DOUBLE_EQ(w->gapStart.x, 700 - reach);
    EXPECT_DOUBLE_EQ(w->gapEnd.x, 700 + reach);
    EXPECT_DOUBLE_EQ(w->gapStart.y, 1000);
    w->noGap = 1;
    EXPECT_FALSE(w->hasTextGap()) << "the line runs through the text";
    w->noGap = 0;
    w->labelAnchor.side = 0;
    w->placeText();
    EXPECT_FALSE(w->hasTextGap());
    EXPECT_DOUBLE_EQ(w->quantity->top - 300, 1000 + w->textClearance()) << "above the line by the clearance";
    // The first long segment from the start (1) runs upward; the box turns by a quarter turn.
    w->labelAnchor.kind = 5;
    w->placeText();
    EXPECT_NEAR(w->labelAnchor.offset, std::numbers::pi / 2, 1e-12);
    // Kept horizontal, the angle is 0.
    w->labelAnchor.flag = 0;
    w->placeText();
    EXPECT_EQ(w->labelAnchor.offset, 0);
}

// Text on the last segment sits on the line as drawn, which ends at the arrow's base; on a middle
// segment the stored corners count.
TEST_F(TwrText, EndSegmentsAreMeasuredToTheDrawnEnds) {
    auto w = stepThrough({{0, 0}, {1000, 0}, {1000, 200}, {3000, 200}});
    showTextOnTheLine(*w, 400, 200);
    w->endArrow = std::make_unique<TLineArrow>();
    w->endArrow->kind = TLineArrow::kindTriangle;
    w->endArrow->presetLength(TLineArrow::kindTriangle, w->pen->width, 0);
    w->pullEnds();
    const double base = w->points->lastPoint().x;
    w->restoreEnds();
    ASSERT_LT(base, 3000);
    w->placeText();
    EXPECT_DOUBLE_EQ(w->quantity->left + 200, (1000 + base) / 2);
    EXPECT_EQ(w->points->lastPoint().x, 3000) << "the stored end stays";
}

}  // namespace trevix::testing
