// A connector's side of end merging: the groups at an end point and the merge popup's commands,
// taking over another end's settings, the branch form of the partners' last pieces, the merge of
// one segment, the route a merged connector draws and the cut line at its leaving corner.
#include <gtest/gtest.h>

#include <numbers>

#include "connectorsTestSupport.h"

#include "trevix/canvas/vxPenStyle.h"
#include "trevix/connectors/vxWrMerge.h"
#include "trevix/core/drawTestSupport.h"
#include "trevix/geometry/vxPointList.h"

namespace trevix::testing {

namespace {

class TwrMergeEnds : public TwrThreeFromA {
protected:
    static void effectOn(Twr* w, uint8_t flags, Tcolor32 color = 0) {
        w->ensureMergeEffects();
        TwrEndMergeEffect& e = w->mergeEffects->startEffect;
        e.flags = flags;
        e.color = static_cast<int32_t>(color);
    }
};

struct TpopupPair {
    uint8_t first, second;
    bool operator==(const TpopupPair&) const = default;
};
std::ostream& operator<<(std::ostream& o, const TpopupPair& p) {
    return o << "(" << int(p.first) << ", " << int(p.second) << ")";
}

TpopupPair popupOf(const Twr* w, uint8_t changes = 0) {
    uint8_t s[2] = {99, 99};
    w->mergeStateOf(0, changes, s);
    return {s[0], s[1]};
}

}  // namespace

// B and C have equal pens, D a wider one: the groups are {B, C} led by B and {D}.
TEST_F(TwrMergeEnds, GroupsLeadersAndPartners) {
    toD->pen->width = 75;
    EXPECT_EQ(toC->mergeGroupLeader(0, 1), toB->connOf(0));
    EXPECT_EQ(toC->mergeGroupLeader(0, 2), toD->connOf(0));
    EXPECT_EQ(toC->mergeGroupLeader(0, 9), toD->connOf(0)) << "the rank is clamped";
    EXPECT_TRUE(toC->inTopMergeGroup(0));
    EXPECT_FALSE(toD->inTopMergeGroup(0));
    EXPECT_EQ(toD->mergePartnerConn(0), toB->connOf(0));
    EXPECT_EQ(toB->mergePartnerConn(0), toD->connOf(0));
    // With one group there is no second leader to adopt from; a free end has no groups.
    toD->pen->width = 52.5;
    EXPECT_EQ(toB->mergeGroupLeader(0, 2), toB->connOf(0));
    EXPECT_EQ(toB->mergePartnerConn(0), nullptr);
    toD->detachStart();
    EXPECT_EQ(toD->mergeGroupLeader(0, 1), nullptr);
    EXPECT_TRUE(toD->inTopMergeGroup(0));
    EXPECT_EQ(toD->mergePartnerConn(0), nullptr);
}

TEST_F(TwrMergeEnds, TheMergePopupsPairs) {
    toD->pen->width = 75;
    EXPECT_EQ(popupOf(toB), (TpopupPair{1, 5})) << "leads the largest group, no effects";
    EXPECT_EQ(popupOf(toD), (TpopupPair{3, 1})) << "outside it";
    EXPECT_EQ(popupOf(toD, 1), (TpopupPair{1, 3})) << "after a pen change in the dialog";
    // With a stored effect on the leader: D does not pass the merging test, then D's own
    // different effect offers adopting it.
    effectOn(toB, TwrEndMergeEffect::flagAnyWidth);
    EXPECT_EQ(popupOf(toB), (TpopupPair{0, 5}));
    effectOn(toD, TwrEndMergeEffect::flagColor, 0xFF00FF00);
    EXPECT_EQ(popupOf(toB), (TpopupPair{0, 4}));
    toD->mergeEffects.reset();
    toD->pen->width = 52.5;
    EXPECT_EQ(popupOf(toB), (TpopupPair{1, 5})) << "every sharer merges";
    // An end outside the top group whose effect equals or differs from the leader's.
    toC->pen->width = 75;
    effectOn(toC, TwrEndMergeEffect::flagAnyWidth);
    EXPECT_EQ(popupOf(toC), (TpopupPair{3, 1}));
    EXPECT_EQ(popupOf(toC, 2), (TpopupPair{1, 3}));
    effectOn(toC, TwrEndMergeEffect::flagColor, 0xFF0000FF);
    EXPECT_EQ(popupOf(toC), (TpopupPair{2, 0}));
}

// Setting 2 takes the width and the effect, setting 3 also the pen kind and paint; an effect
// whose colour the pen now has is dropped.
TEST_F(TwrMergeEnds, TakingMergeSettings) {
    toB->pen->setColorWidth(0xFFFF0000, 90);
    effectOn(toB, TwrEndMergeEffect::flagColor | TwrEndMergeEffect::flagAnyWidth, 0xFF00FF00);
    toC->takeMergeSettings(0, *toB, 2, 0);
    EXPECT_EQ(toC->pen->width, 90);
    EXPECT_EQ(toC->pen->color, 0xFF000000u) << "no colour with setting 2";
    ASSERT_NE(toC->mergeEffects, nullptr);
    EXPECT_TRUE(toC->mergeEffects->startEffect.equals(toB->mergeEffects->startEffect));
    effectOn(toB, TwrEndMergeEffect::flagColor, 0xFFFF0000);
    toD->takeMergeSettings(0, *toB, 3, 0);
    EXPECT_EQ(toD->pen->color, 0xFFFF0000u);
    EXPECT_EQ(toD->pen->width, 90);
    EXPECT_EQ(toD->mergeEffects, nullptr) << "the colour override equals the pen now";
    // Between the ends of one connector only the effect moves.
    toB->takeMergeSettings(1, *toB, 3, 0);
    EXPECT_EQ(toB->pen->width, 90);
    EXPECT_EQ(toB->mergeEffects, nullptr) << "both effects name the pen's own colour";
}

// The far end leaves upward and turns into a horizontal piece of 600: the 45-degree branch point
// lies 600 above the far end at the piece's other corner, and the first corner moves onto the
// line to it. At a right angle the form only squares the last piece.
TEST_F(TwrMergeEnds, BranchPointAndForm) {
    auto* w = new Twr();
    cs.addObject(w);
    w->routing = 1;
    for (const TcoP& p : {TcoP{2400, 1000}, TcoP{2400, 500}, TcoP{3000, 500}, TcoP{3000, 0}}) w->points->add(p.x, p.y);
    uint8_t kind = 9;
    double offset = 0;
    w->branchTurn(0, kind, offset);
    EXPECT_EQ(kind, 0) << "a left turn at the first corner";
    EXPECT_EQ(offset, 600);
    TwrBranchShape shape;
    w->branchPoint(0, shape, std::numbers::pi / 4);
    EXPECT_EQ(shape.form, 3);
    EXPECT_NEAR(shape.branchPt.x, 2400, 1e-9);
    EXPECT_NEAR(shape.branchPt.y, 600, 1e-9);
    w->applyBranchForm(0, shape);
    EXPECT_NEAR(w->points->getX(2), 2500, 1e-9);
    EXPECT_NEAR(w->points->getY(2), 500, 1e-9);
    TwrBranchShape square;
    w->branchPoint(0, square, std::numbers::pi / 2);
    EXPECT_EQ(square.form, 2);
    w->applyBranchForm(0, square);
    EXPECT_EQ(pointsOf(*w), (std::vector<Tpt>{{2400, 1000}, {2400, 500}, {3000, 500}, {3000, 0}}));
}

// The merge of a segment is taken from mergers built for the purpose; nobody keeps merge state.
TEST_F(TwrMergeEnds, MergeInfoOfASegmentLeavesNoState) {
    std::unique_ptr<TwrEndMergeInfo> info;
    ASSERT_TRUE(toD->mergeInfoOfSeg(0, true, info));
    EXPECT_EQ(info->mergedEnds, 1);
    EXPECT_EQ(info->onShared, 1);
    EXPECT_EQ(info->atTrunk, 1);
    EXPECT_EQ(info->partners.size(), 3u);
    EXPECT_EQ(info->conn, toD->connOf(0));
    ASSERT_TRUE(toD->mergeInfoOfSeg(2, true, info));
    EXPECT_EQ(info->onShared, 0);
    EXPECT_EQ(info->lastLoose, 0);
    for (Twr* w : {toB, toC, toD}) EXPECT_EQ(w->mergeInfo, nullptr);
    toD->pen->width = 75;
    EXPECT_FALSE(toD->mergeInfoOfSeg(0, true, info));
    EXPECT_EQ(info, nullptr);
}

// The route a merged connector draws itself, and the cut line at its leaving corner: D leaves the
// trunk at 1500 inside it; with rounded corners its line keeps the trunk piece before the corner
// and is masked on the trunk's far side of the corner; with square corners it starts at the
// leaving point, drawn back under the trunk, and has no cut line; B leaves at the trunk's end, where nothing is cut.
TEST_F(TwrMergeEnds, MergedRoutesAndCutLines) {
    struct Case {
        const char* what;
        uint8_t style;
        std::vector<Tpt> route;
        bool cutStart;
        bool cut;
    };
    const Case cases[] = {
        // A thin opaque line stops only a hundredth of half its width short of the trunk.
        {"square corners", 0, {{1500, 700 - 0.2625}, {1500, 0}, {2000, 0}}, false, false},
        {"rounded corners", 1, {{1000, 700}, {1500, 700}, {1500, 0}, {2000, 0}}, true, true},
    };
    for (const Case& c : cases) {
        for (Twr* w : {toB, toC, toD}) {
            w->lineStyle = c.style;
            w->cornerRadius = 100;
        }
        toD->buildMergers(true);
        ASSERT_EQ(toD->mergeCountOf(0), 1) << c.what;
        EXPECT_EQ((Tpt{toD->mergeLeavingPoint(0).x, toD->mergeLeavingPoint(0).y}), (Tpt{1500, 700})) << c.what;
        TcoPointArray route;
        TcornerPathRec rec;
        toD->mergedRoute(route, rec);
        ASSERT_EQ(route.size(), c.route.size()) << c.what;
        for (size_t i = 0; i < route.size(); ++i) {
            EXPECT_NEAR(route[i].x, c.route[i].x, 1e-9) << c.what << " " << i;
            EXPECT_NEAR(route[i].y, c.route[i].y, 1e-9) << c.what << " " << i;
        }
        EXPECT_EQ(rec.cutStart != 0, c.cutStart) << c.what;
        TcoP p, q;
        double width = 0;
        ASSERT_NE(toD->mergerOf(0), nullptr);
        EXPECT_EQ(toD->mergerOf(0)->cutLine(*toD, p, q, width), c.cut) << c.what;
        if (c.cut) {
            // D leaves downward toward the trunk's start: the line covers 1.1 radii back over the
            // corner and half a pen width beyond it, a pen wide.
            EXPECT_DOUBLE_EQ(p.y, 700);
            EXPECT_DOUBLE_EQ(q.y, 700);
            EXPECT_DOUBLE_EQ(p.x, 1500 - 110);
            EXPECT_DOUBLE_EQ(q.x, 1500 + 52.5 / 2);
            EXPECT_DOUBLE_EQ(width, 52.5);
            // In SVG the line masks the connector's own path.
            TsvgSystem system;
            toD->mergeInfo.reset();
            toB->mergeInfo.reset();
            toC->mergeInfo.reset();
            auto f = newFile(docFormatVersion);
            toD->writeSvgPath(*f);
            const std::string svg = bytesOf(static_cast<const TvxFile&>(*f));
            const size_t defs = svg.find("<defs><mask id=\"mask0\" maskUnits=\"userSpaceOnUse\"");
            ASSERT_NE(defs, std::string::npos) << svg;
            EXPECT_NE(svg.find("<line", defs), std::string::npos) << svg;
            EXPECT_NE(svg.find("<path mask=\"url(#mask0)\"", defs), std::string::npos) << svg;
        }
        EXPECT_FALSE(toB->mergerOf(0) && toB->mergerOf(0)->cutLine(*toB, p, q, width)) << c.what;
        for (Twr* w : {toB, toC, toD}) w->mergeInfo.reset();
    }
}

}  // namespace trevix::testing
