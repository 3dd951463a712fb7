// Ends that meet at one point and side merge: the segments their routes share, pruned of what only
// one runs through, the junction dots where they part, and the pens that may merge.
#include <gtest/gtest.h>

#include "connectorsTestSupport.h"

#include "trevix/canvas/vxPenStyle.h"
#include "trevix/connectors/vxWrMerge.h"
#include "trevix/core/drawTestSupport.h"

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
}

}  // namespace trevix::testing
