// What a connector answers about its ends and its line to other objects: the upper and lower end
// object, the records that share an end's point, and whether a cut line meets the line.
#include <gtest/gtest.h>

#include "connectorsTestSupport.h"

#include "trevix/canvas/vxPenStyle.h"

namespace trevix::testing {

namespace {

class TwrEnds : public TwrTwoShapes {
protected:
    TwrEnds() : TwrTwoShapes({0, 1000, 600, 300}, {3000, 2000, 3000, 3000}) {}
};

}  // namespace

TEST_F(TwrEnds, UpperAndLowerEndObjectsFollowTheLayerOrder) {
    Twr* w = stepWire(cs, a, 2, b, 1);
    EXPECT_EQ(w->upperEndObj(), b);
    EXPECT_EQ(w->lowerEndObj(), a);
    cs.layers->moveAfter(b, a);
    EXPECT_EQ(w->upperEndObj(), a);
    EXPECT_EQ(w->lowerEndObj(), b);
    // One attached end answers both; none answers nil.
    w->detachStart();
    EXPECT_EQ(w->upperEndObj(), b);
    EXPECT_EQ(w->lowerEndObj(), b);
    w->detachEnd();
    EXPECT_EQ(w->upperEndObj(), nullptr);
    EXPECT_EQ(w->lowerEndObj(), nullptr);
}

TEST_F(TwrEnds, SharedConnectionsAreTheRecordsOnTheSamePointAndSide) {
    Twr* w1 = stepWire(cs, a, 2, b, 1);
    Twr* w2 = stepWire(cs, a, 2, b, 1);
    Twr* w3 = stepWire(cs, a, 3, b, 3);
    EXPECT_EQ(w1->sharedConnCount(1, false), 2);
    EXPECT_EQ(w2->sharedConnCount(0, false), 2);
    EXPECT_TRUE(w1->endHitsOtherConn(1));
    EXPECT_EQ(w3->sharedConnCount(1, false), 1);
    EXPECT_FALSE(w3->endHitsOtherConn(0));
    EXPECT_FALSE(w3->anyEndShared());
    const auto list = w1->sharedConnsAt(1, false);
    ASSERT_EQ(list->count(), 2);
    EXPECT_TRUE(list->indexOf(w1->endConn) >= 0 && list->indexOf(w2->endConn) >= 0);
    // A free end shares nothing.
    w1->detachEnd();
    EXPECT_EQ(w1->sharedConnCount(1, false), 0);
    EXPECT_FALSE(w1->endHitsOtherConn(1));
    EXPECT_EQ(w2->sharedConnCount(1, false), 1);
}

TEST_F(TwrEnds, ACutLineMeetsTheFirstToLastLineWithinThePenWidth) {
    auto w = Twr::createStraight();
    const TcoP p = w->points->firstPoint();
    const TcoP q = w->points->lastPoint();
    ASSERT_EQ(p.y, q.y);
    const double mid = (p.x + q.x) / 2;
    struct Case {
        const char* what;
        TcoP a, b;
        double penWidth;
        bool hit;
    } cases[] = {
        {"crossing", {mid, p.y - 500}, {mid, p.y + 500}, 0, true},
        {"ending just short", {mid, p.y + 40}, {mid, p.y + 500}, 0, true},
        {"ending too short", {mid, p.y + 80}, {mid, p.y + 500}, 0, false},
        {"wide pen reaches", {mid, p.y + 80}, {mid, p.y + 500}, 100, true},
        {"beyond the end", {q.x + 200, p.y - 500}, {q.x + 200, p.y + 500}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w->pen->width = c.penWidth;
        std::vector<TcoP> hits;
        EXPECT_EQ(w->lineCrossings(c.a, c.b, &hits), c.hit);
        EXPECT_EQ(hits.size(), c.hit ? 1u : 0u);
    }
    std::vector<TcoP> hits;
    w->pen->width = 0;
    ASSERT_TRUE(w->lineCrossings({mid, p.y - 500}, {mid, p.y + 500}, &hits));
    EXPECT_NEAR(hits[0].x, mid, 1e-6);
    EXPECT_NEAR(hits[0].y, p.y, 1e-6);
}

}  // namespace trevix::testing
