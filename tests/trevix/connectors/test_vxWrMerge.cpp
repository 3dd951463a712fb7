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

class TwrMerge : public TwrThreeFromA {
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
    // One segment has no junction with another.
    EXPECT_TRUE(m.junctions().empty());
}

// The junctions take points more than 10 units inside a segment, the branch dot any point
// strictly inside it; a slanted segment (the merger never builds one) holds none.
TEST(TmrSegHolds, PointsStrictlyInsideAStraightSegment) {
    struct Tcase {
        TcoP p0, p1, p;
        double margin;
        bool holds;
    };
    const Tcase cases[] = {
        {{0, 0}, {100, 0}, {50, 0}, 10, true},
        {{100, 0}, {0, 0}, {89, 0}, 10, true},
        {{0, 0}, {100, 0}, {90, 0}, 10, false},
        {{0, 0}, {100, 0}, {95, 0}, 0, true},
        {{0, 0}, {100, 0}, {100, 0}, 0, false},
        {{0, 0}, {100, 0}, {50, 1e-6}, 0, false},
        {{0, 100}, {0, 0}, {0, 11}, 10, true},
        {{0, 0}, {0, 100}, {0, 0}, 0, false},
        {{0, 0}, {0, 100}, {1e-6, 50}, 0, false},
        {{0, 0}, {100, 100}, {0, 50}, 0, false},
        {{0, 0}, {100, 100}, {50, 50}, 0, false},
    };
    for (const Tcase& c : cases) {
        TmrSeg s;
        s.p0 = c.p0;
        s.p1 = c.p1;
        EXPECT_EQ(s.holdsInside(c.p, c.margin), c.holds)
            << c.p0.x << "," << c.p0.y << " - " << c.p1.x << "," << c.p1.y << " at " << c.p.x << "," << c.p.y
            << " margin " << c.margin;
    }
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

// The merged output, written in layer order: the first connector writes the shared trunk once,
// each writes its own route from where it leaves; D parts inside the trunk and gets a dot there,
// B and C part at its end and share one dot there, of the size the pen asks for. Nobody keeps
// merge state afterwards.
TEST_F(TwrMerge, TheSharedTrunkIsWrittenOnceWithItsDots) {
    TsvgSystem system;
    auto svgOf = [](Twr& w) {
        auto f = newFile(docFormatVersion);
        w.writeSvgPath(*f);
        return bytesOf(static_cast<const TvxFile&>(*f));
    };
    auto count = [](const std::string& svg, const std::string& what) {
        int n = 0;
        for (size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1)) ++n;
        return n;
    };
    for (Twr* w : {toB, toC, toD}) w->mergeMode = 1;
    std::vector<std::string> written;
    for (Twr* w : {toB, toC, toD}) written.push_back(svgOf(*w));
    const std::string all = written[0] + written[1] + written[2];
    // The trunk and three own routes.
    EXPECT_EQ(count(all, "<path"), 4) << all;
    EXPECT_EQ(count(written[0], "<path"), 2) << written[0];
    EXPECT_EQ(count(all, "<circle"), 2) << all;
    EXPECT_EQ(count(all, "r=\"0.7\""), 2) << all;
    EXPECT_EQ(count(written[0], "<circle"), 0) << "B shares its branch point with C, which draws it";
    for (Twr* w : {toB, toC, toD}) EXPECT_EQ(w->mergeInfo, nullptr);
    // Arrows at the merged start are drawn once, on the trunk.
    auto arrowed = [](Twr* w) {
        w->startArrow = std::make_unique<TLineArrow>();
        w->startArrow->kind = TLineArrow::kindTriangle;
        w->startArrow->presetLength(TLineArrow::kindTriangle, 52.5, 0);
    };
    auto svgAll = [&] {
        std::string out;
        for (Twr* w : {toB, toC, toD}) out += svgOf(*w);
        return out;
    };
    const std::string plain = svgAll();
    arrowed(toB);
    const std::string one = svgAll();
    arrowed(toC);
    arrowed(toD);
    EXPECT_EQ(svgAll().size(), one.size()) << svgAll();
    EXPECT_GT(one.size(), plain.size());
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
