// Clicks on a connector: the hit band around its line, the objects at its ends that take clicks
// inside them, the modes in which a connector answers no hits, and the box around the drawn line.
#include <gtest/gtest.h>

#include "connectorsTestSupport.h"

#include "trevix/canvas/vxPenStyle.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/core/vxPenEffects.h"

namespace trevix::testing {

namespace {

class TtestKnot : public TtestShape {
public:
    int32_t u_classid() override { return classId::knot; }
};

class TwrHit : public TwrInContainer {
protected:
    TtestShape* small = nullptr;
    TtestShape* large = nullptr;
    Twr* w = nullptr;
    void SetUp() override {
        TwrInContainer::SetUp();
        // A 600 x 300 shape (its smaller side is within 4 hit radii) joined from the middle of its
        // right side (600, 850) to the left side of a 3000 x 3000 shape at (3000, 500).
        small = placed<TtestShape>(cs, 0, 1000, 600, 300);
        large = placed<TtestShape>(cs, 3000, 2000, 3000, 3000);
        w = stepWire(cs, small, 2, large, 1);
    }
    // The container's objects from the bottom layer up.
    std::vector<T2obj*> layerOrder() {
        std::vector<T2obj*> out;
        for (int32_t i = 0; i < cs.layers->count(); ++i) out.push_back(cs.layers->obj(i));
        return out;
    }
    bool hitAt(double x, double y) {
        TSL s(nullptr);
        s.local = {x, y};
        const bool hit = w->acceptsHit() && w->hitTest(s);
        EXPECT_EQ(s.hitObject, hit ? w : nullptr);
        if (hit) {
            EXPECT_EQ(s.hitCode, Twr::hitLineCode);
        }
        return hit;
    }
};

}  // namespace

TEST_F(TwrHit, TheHitRadiusIsHalfThePenButAtLeastOneMillimetre) {
    for (const auto& [penWidth, radius] : {std::pair{0.0, 150.0}, {100.0, 150.0}, {299.0, 150.0}, {500.0, 250.0}}) {
        w->pen->setWidth(penWidth);
        EXPECT_EQ(w->hitRadius(), radius) << penWidth;
    }
}

TEST_F(TwrHit, EndObjectsTakeClicksInsideThemUnlessLargeOrAtTheEnd) {
    ASSERT_EQ(pointsOf(*w).front(), (Tpt{600, 850}));
    ASSERT_EQ(pointsOf(*w).back(), (Tpt{3000, 500}));
    struct Case {
        double x, y;
        bool hit;
        const char* what;
    } cases[] = {
        {500, 850, false, "inside the small shape, on the band, 100 from the end: the shape's"},
        {565, 850, false, "35 from the end is at least 0.1 of the smaller side (30)"},
        {575, 850, true, "25 from the end, within 0.1 of the smaller side: the connector's"},
        {700, 900, true, "outside the shape, on the band"},
        {700, 1100, false, "250 off the line"},
        {3100, 500, true, "inside the large shape, on the band: the connector's"},
        {3100, 900, false, "inside the large shape, off the band"},
    };
    for (const Case& c : cases) EXPECT_EQ(hitAt(c.x, c.y), c.hit) << c.what;
}

TEST_F(TwrHit, AKnotTakesEveryClickInsideIt) {
    TtestKnot knot;
    withBox(knot, 0, 100, 100, 100);
    const TcoP end{100, 50};
    EXPECT_TRUE(w->endClaimsPoint(&knot, end, {99, 50}));
    EXPECT_TRUE(w->endClaimsPoint(&knot, end, {100, 50}));  // edges included
    EXPECT_FALSE(w->endClaimsPoint(&knot, end, {101, 50}));
    EXPECT_FALSE(w->endClaimsPoint(nullptr, end, {99, 50}));
}

TEST_F(TwrHit, NoHitsWhileANewConnectorIsBeingDrawn) {
    ASSERT_TRUE(hitAt(700, 900));
    for (int16_t m : {Twr::modeDrawingNew1, Twr::modeDrawingNew2}) {
        w->mode = m;
        EXPECT_FALSE(w->acceptsHit()) << m;
    }
}

TEST_F(TwrHit, TheBoxHoldsTheStrokedLineAndTheArrowHeads) {
    w->pen->setWidth(400);
    w->recalcBounds();
    // A pen this wide stops half its width before the objects, so the end points bound the
    // line along it; across it the box takes half the pen.
    EXPECT_DOUBLE_EQ(w->left, 600);
    EXPECT_DOUBLE_EQ(w->left + w->width, 3000);
    EXPECT_DOUBLE_EQ(w->top, 850 + 200);
    EXPECT_DOUBLE_EQ(w->top - w->height, 500 - 200);
}

TEST_F(TwrHit, AnOldStreamWithoutABoxGetsItsBoxFromThePath) {
    w->pen->setWidth(100);
    w->recalcBounds();
    const double l = w->left, t = w->top, wd = w->width, h = w->height;
    // Before version 11 the box record is the layer index alone.
    const int32_t old = Twr::boxVersion - 1;
    auto f = fileOver(bytesOf([](TvxFile& out) { out.writeInt32(7); }, old), old);
    w->readBox(*f);
    EXPECT_EQ(f->position(), 4);
    EXPECT_EQ(w->layerIndex, 7);
    w->afterRead();
    EXPECT_TRUE(w->dirty);
    w->recalc();
    EXPECT_FALSE(w->dirty);
    EXPECT_DOUBLE_EQ(w->left, l);
    EXPECT_DOUBLE_EQ(w->top, t);
    EXPECT_DOUBLE_EQ(w->width, wd);
    EXPECT_DOUBLE_EQ(w->height, h);
}

TEST_F(TwrHit, SendToBackStepsPastTheUpperEndObjectThenTheLowerOne) {
    // Layer from the bottom: small, large, w, then a free shape on top.
    auto* top = placed<TtestShape>(cs, 8000, 0);
    cs.layers->moveAfter(top, w);
    ASSERT_EQ(layerOrder(), (std::vector<T2obj*>{small, large, top, w}));
    w->sendToBack();  // more than one place above the upper end object: just above it
    EXPECT_EQ(layerOrder(), (std::vector<T2obj*>{small, large, w, top}));
    w->sendToBack();  // just above it: just below it
    EXPECT_EQ(layerOrder(), (std::vector<T2obj*>{small, w, large, top}));
    w->sendToBack();  // now just above the lower end object: below that
    EXPECT_EQ(layerOrder(), (std::vector<T2obj*>{w, small, large, top}));
    w->sendToBack();  // below both: stays
    EXPECT_EQ(layerOrder(), (std::vector<T2obj*>{w, small, large, top}));

    w->detachStart();
    w->detachEnd();
    cs.layers->moveAfter(top, w);
    w->sendToBack();  // a free connector goes to the bottom at once
    EXPECT_EQ(layerOrder(), (std::vector<T2obj*>{w, small, large, top}));
}

TEST_F(TwrHit, OnlyAFreeConnectorMovesAndItSnapsOnlyToConnectorsAndKnots) {
    EXPECT_FALSE(w->canMove(false));
    auto* other = new Twr();
    other->points->add(0, -2000);
    other->points->add(2000, -2000);
    cs.addObject(other);
    EXPECT_TRUE(other->canMove(false));
    EXPECT_TRUE(other->snapsToGrid());
    EXPECT_FALSE(other->canSnapTo(small));
    EXPECT_FALSE(other->canSnapTo(nullptr));
    EXPECT_TRUE(other->canSnapTo(w));
    auto* knot = placed<TtestKnot>(cs, 5000, -3000, 100, 100);
    EXPECT_TRUE(other->canSnapTo(knot));
}

TEST_F(TwrHit, BringToFrontGoesAboveTheUpperEndObjectOrTheTopmostConnectorAtAnEnd) {
    auto* top = placed<TtestShape>(cs, 8000, 0);
    cs.layers->moveBefore(small, w);
    ASSERT_EQ(layerOrder(), (std::vector<T2obj*>{w, small, large, top}));
    w->relayerAboveHolder();  // just above the upper end object, not on top of the layer
    EXPECT_EQ(layerOrder(), (std::vector<T2obj*>{small, large, w, top}));
    Twr* second = stepWire(cs, small, 3, placed<TtestShape>(cs, 0, 5000), 4);
    cs.layers->moveBefore(small, w);
    // From the top down, the second connector at the small shape is met before w itself.
    w->relayerAboveHolder();
    EXPECT_EQ(cs.layers->indexOf(w), cs.layers->indexOf(second) + 1);
    w->relayerAboveHolder();  // already above its reference: stays
    EXPECT_EQ(cs.layers->indexOf(w), cs.layers->indexOf(second) + 1);
}

}  // namespace trevix::testing

namespace trevix::testing {

// After drawing or attaching, a connector stands just above its upper end object; a taper from
// an attached end stands just below the object at its wide end.
TEST_F(TwrHit, RestackGoesAboveTheUpperEndObjectOrBelowATapersObject) {
    auto* top = placed<TtestShape>(cs, 8000, 0);
    cs.layers->moveAfter(top, w);
    ASSERT_EQ(layerOrder(), (std::vector<T2obj*>{small, large, top, w}));
    w->restack();
    EXPECT_EQ(layerOrder(), (std::vector<T2obj*>{small, large, w, top}));
    w->restack();
    EXPECT_EQ(layerOrder(), (std::vector<T2obj*>{small, large, w, top})) << "in place already";
    w->addTaper();
    w->restack();
    const auto* taper = static_cast<const TpenEffectTaper*>(w->penEffects->find(TpenEffectTaper::id));
    ASSERT_NE(taper, nullptr);
    T2obj* wide = taper->end() == 0 ? static_cast<T2obj*>(small) : large;
    EXPECT_EQ(cs.layers->indexOf(w) + 1, cs.layers->indexOf(wide));
}

}  // namespace trevix::testing
