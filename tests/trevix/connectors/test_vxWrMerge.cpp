// Ends that meet at one point and side merge: the segments their routes share, pruned of what only
// one runs through, the junction dots where they part, and the pens that may merge.
#include <gtest/gtest.h>

#include "connectorsTestSupport.h"

#include "trevix/canvas/vxPenStyle.h"
#include "trevix/connectors/vxWrMerge.h"
#include "trevix/core/drawTestSupport.h"
#include "trevix/core/vxLineArrow.h"

namespace trevix::testing {

namespace {

class TwrMerge : public TmodelParts {
protected:
    TCSystem cs;
    TtestShape* a = nullptr;
    Twr* toB = nullptr;
    Twr* toC = nullptr;
    Twr* toD = nullptr;
    void SetUp() override {
        TmodelParts::SetUp();
        installText();
        installConnectors();
        // Three step connectors leave the middle of A's right side (1000, 700): to B and C, whose
        // left sides lie at x 3000 (a Z with its middle leg at x 2000), and to D at x 2000 (its leg
        // at x 1500).
        a = placed<TtestShape>(cs, 0, 1000, 1000, 600);
        toB = stepWire(cs, a, 2, placed<TtestShape>(cs, 3000, 1200, 1000, 600), 1);
        toC = stepWire(cs, a, 2, placed<TtestShape>(cs, 3000, -500, 1000, 600), 1);
        toD = stepWire(cs, a, 2, placed<TtestShape>(cs, 2000, 300, 600, 600), 1);
    }
};

}  // namespace

TEST_F(TwrMerge, RoutesFromOnePortShareTheirTrunk) {
    ASSERT_EQ(pointsOf(*toB), (std::vector<Tpt>{{1000, 700}, {2000, 700}, {2000, 900}, {3000, 900}}));
    ASSERT_EQ(pointsOf(*toD), (std::vector<Tpt>{{1000, 700}, {1500, 700}, {1500, 0}, {2000, 0}}));
    TwrEndMerger m;
    m.build(*toB, 0, true);
    // The trunk along y 700 to the farthest leg; the legs each run alone and are pruned.
    ASSERT_EQ(m.segs.size(), 1u);
    EXPECT_EQ((Tpt{m.segs[0].p0.x, m.segs[0].p0.y}), (Tpt{1000, 700}));
    EXPECT_EQ((Tpt{m.segs[0].p1.x, m.segs[0].p1.y}), (Tpt{2000, 700}));
    EXPECT_EQ(m.segs[0].conns.size(), 3u);
    // D parts from the trunk inside it; B and C at its end.
    const std::vector<TcoP> dots = m.junctions();
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_EQ((Tpt{dots[0].x, dots[0].y}), (Tpt{1500, 700}));
}

TEST_F(TwrMerge, PensThatDifferDoNotMergeAndStraightConnectorsNever) {
    toD->pen->width = 150;
    TwrEndMerger m;
    m.build(*toB, 0, true);
    ASSERT_EQ(m.segs.size(), 1u);
    EXPECT_EQ(m.segs[0].conns.size(), 2u);
    EXPECT_TRUE(m.junctions().empty());
    // D, whose pen differs, merges with none.
    TwrEndMerger alone;
    alone.build(*toD, 0, true);
    EXPECT_TRUE(alone.segs.empty());
    toB->routing = 0;
    EXPECT_FALSE(endCanMerge(*toB, 0));
    TwrEndMerger none;
    none.build(*toB, 0, true);
    EXPECT_TRUE(none.segs.empty());
}

// The merged output: the leading connector writes the shared trunk once with a junction dot of
// the size its pen asks for; the others write only their own routes.
TEST_F(TwrMerge, TheSharedTrunkIsWrittenOnceWithItsDots) {
    TsvgSystem system;
    auto svgOf = [](Twr& w) {
        auto f = newFile(docFormatVersion);
        w.writeSvgPath(*f);
        return bytesOf(static_cast<const TvxFile&>(*f));
    };
    for (Twr* w : {toB, toC, toD}) w->mergeMode = 1;
    TwrEndMerger m;
    m.build(*toB, 0, true);
    Twr* lead = dynamic_cast<Twr*>(m.leadConn->connector());
    ASSERT_NE(lead, nullptr);
    int lines = 0, circles = 0;
    for (Twr* w : {toB, toC, toD}) {
        const std::string svg = svgOf(*w);
        for (size_t at = svg.find("<line"); at != std::string::npos; at = svg.find("<line", at + 1)) ++lines;
        for (size_t at = svg.find("<circle"); at != std::string::npos; at = svg.find("<circle", at + 1)) ++circles;
        if (w == lead) {
            EXPECT_NE(svg.find("r=\"0.7\""), std::string::npos) << svg;
        }
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(circles, 1);
    // Arrows at the merged start are drawn once, by the lead.
    auto arrowed = [](Twr* w) {
        w->startArrow = std::make_unique<TLineArrow>();
        w->startArrow->kind = TLineArrow::kindTriangle;
        w->startArrow->presetLength(TLineArrow::kindTriangle, 52.5, 0);
    };
    auto svgAll = [&] {
        std::string all;
        for (Twr* w : {toB, toC, toD}) all += svgOf(*w);
        return all;
    };
    const std::string plain = svgAll();
    arrowed(toB);
    const std::string one = svgAll();
    arrowed(toC);
    arrowed(toD);
    EXPECT_EQ(svgAll().size(), one.size()) << svgAll();
    EXPECT_GT(one.size(), plain.size());
    // Writing leaves copies with the partners but frees the writer's own state.
    EXPECT_NE(toB->mergeInfo, nullptr);
    EXPECT_EQ(toD->mergeInfo, nullptr);
}

// Every partner counts the segments it shares and holds its own copy of the merge; a partner
// pruned from the merge holds none.
TEST_F(TwrMerge, PartnersCountTheirSharedSegmentsAndHoldCopies) {
    toD->pen->width = 150;
    TwrEndMerger m;
    m.build(*toB, 0, true);
    for (Twr* w : {toB, toC}) {
        ASSERT_NE(w->mergeInfo, nullptr);
        EXPECT_EQ(w->mergeInfo->countOf(0), 1);
        EXPECT_EQ(w->mergeInfo->countOf(1), 0);
        ASSERT_NE(w->mergeInfo->mergerOf(0), nullptr);
        EXPECT_NE(w->mergeInfo->mergerOf(0), &m);
        EXPECT_EQ(w->mergeInfo->segOf(0, *w), &w->mergeInfo->mergerOf(0)->segs[0]);
        EXPECT_TRUE(w->mergeInfo->anyMerged());
    }
    EXPECT_EQ(toD->mergeInfo, nullptr);
    // Building again counts afresh; a count that falls to 0 frees the copy.
    m.build(*toB, 0, true);
    EXPECT_EQ(toB->mergeInfo->countOf(0), 1);
    toB->mergeInfo->addCount(0, -1);
    EXPECT_EQ(toB->mergeInfo->mergerOf(0), nullptr);
    EXPECT_TRUE(toB->mergeInfo->idle());
}

// The lead, in the order of the end object's connections (B, C, D): arrowed partners over plain
// ones; each partner takes the lead with a pen wider than any before it, or with a fixed lead at
// least as long as any before it. The trunk starts at the lead point.
TEST_F(TwrMerge, TheLeadFollowsArrowsPensAndLeadLengths) {
    for (Twr* w : {toB, toC, toD}) {
        w->mergeEffects = std::make_unique<TwrEndMergeEffects>();
        w->mergeEffects->startEffect.setAnyWidth(true);
    }
    struct Case {
        const char* what;
        Twr* wide;
        Twr* fixed;
        Twr* arrowed;
        Twr* leads;
    };
    const Case cases[] = {
        {"widest pen", toD, nullptr, nullptr, toD},
        {"fixed lead after the wider pen", toC, toD, nullptr, toD},
        {"wider pen after the fixed lead", toD, toC, nullptr, toD},
        {"arrow over pen and lead", toD, toC, toB, toB},
    };
    for (const Case& c : cases) {
        for (Twr* w : {toB, toC, toD}) {
            w->pen->width = w == c.wide ? 75 : 52.5;
            w->startLeadMode = w == c.fixed ? 1 : 0;
            w->startLead = w == c.fixed ? 300 : 0;
            w->startArrow.reset();
        }
        if (c.arrowed) {
            c.arrowed->startArrow = std::make_unique<TLineArrow>();
            c.arrowed->startArrow->kind = TLineArrow::kindTriangle;
            c.arrowed->startArrow->presetLength(TLineArrow::kindTriangle, 52.5, 0);
        }
        TwrEndMerger m;
        m.build(*toB, 0, true);
        ASSERT_FALSE(m.segs.empty()) << c.what;
        EXPECT_EQ(m.leadConn, c.leads->connOf(0)) << c.what;
        const TcoP p0 = m.segs[0].p0;
        EXPECT_EQ((Tpt{p0.x, p0.y}), (Tpt{m.leadPt.x, m.leadPt.y})) << c.what;
        EXPECT_DOUBLE_EQ(p0.y, 700) << c.what;
        if (c.arrowed) {
            EXPECT_EQ(m.arrow, c.arrowed->startArrow.get()) << c.what;
            EXPECT_GT(p0.x, 1000) << c.what;
        } else if (c.fixed == c.leads) {
            EXPECT_DOUBLE_EQ(p0.x, 1300) << c.what;
        } else {
            EXPECT_DOUBLE_EQ(p0.x, 1000) << c.what;
        }
    }
}

}  // namespace trevix::testing
