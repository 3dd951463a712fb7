// The distance connector: its stream, the geometry of its extension and dimension lines, the gap
// its text cuts, its hits and its SVG.
#include <gtest/gtest.h>

#include <cstring>

#include "connectorsTestSupport.h"

#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/connectors/vxDistR.h"
#include "trevix/convert/svgWriterSys.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/foundation/vxSysBase.h"

namespace trevix::testing {

namespace {

using TdistRTest = TwrParts;

size_t distRCountOf(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

Tpt distRPt(const TcoP& p) { return {p.x, p.y}; }

}  // namespace

// The two fields take nine bytes after the connector's own part and come back exactly.
TEST_F(TdistRTest, ItsNineBytesRoundTrip) {
    auto d = TdistR::createDefault();
    d->dimOffset = -1234.5678;
    d->optionFlag = 1;
    const std::string bytes = streamOf(*d);
    std::unique_ptr<T2obj> back = readBack(bytes);
    auto* r = dynamic_cast<TdistR*>(back.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->dimOffset, -1234.5678);
    EXPECT_EQ(r->optionFlag, 1);
    // The record ends with the two fields.
    double offset = 0;
    std::memcpy(&offset, bytes.data() + bytes.size() - 9, 8);
    EXPECT_EQ(offset, -1234.5678);
    EXPECT_EQ(bytes.back(), 1);
    const std::string again = streamOf(*r);
    EXPECT_EQ(streamOf(*readBack(again)), again);
    auto copy = d->u_createCopy();
    auto* c = dynamic_cast<TdistR*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->dimOffset, -1234.5678);
    EXPECT_EQ(c->optionFlag, 1);
}

// The default: extension lines 1650 units long, the dimension line 1500 units off. Reversed points
// put it on the other side; coincident points collapse every line onto the ends.
TEST_F(TdistRTest, TheGeometryFollowsTheEnds) {
    auto d = TdistR::createDefault();
    EXPECT_EQ(pointsOf(*d), (std::vector<Tpt>{{0, 0}, {1000, 0}}));
    EXPECT_EQ(d->dimOffset, 1500);
    EXPECT_EQ(d->routing, 0);
    d->layout();
    EXPECT_EQ(distRPt(d->ext1End), (Tpt{0, 1650}));
    EXPECT_EQ(distRPt(d->ext2End), (Tpt{1000, 1650}));
    EXPECT_EQ(distRPt(d->dimStart), (Tpt{0, 1500}));
    EXPECT_EQ(distRPt(d->dimEnd), (Tpt{1000, 1500}));
    EXPECT_LE(d->top, 1650 + d->pen->width / 2 + 1e-9);
    EXPECT_GE(d->top, 1650);

    d->points->setXY(0, 1000, 0);
    d->points->setXY(1, 0, 0);
    d->layout();
    EXPECT_EQ(distRPt(d->dimStart), (Tpt{1000, -1500})) << "the other side";

    d->points->setXY(0, 500, 500);
    d->points->setXY(1, 500, 500);
    d->layout();
    EXPECT_EQ(distRPt(d->ext1End), (Tpt{500, 500}));
    EXPECT_EQ(distRPt(d->dimEnd), (Tpt{500, 500}));
    // A record with one point has no segment: its normal is zero.
    TdistR one;
    one.points->add(10, 20);
    EXPECT_EQ(distRPt(one.normal()), (Tpt{0, 0}));
    one.dirty = true;
    one.recalc();
}

// The text on the line splits the dimension line in two, on the canvas path and in the SVG; with
// noGap 1 it stays whole. The hit test uses the whole line, arrow heads or not.
TEST_F(TdistRTest, TheTextGapAndTheHits) {
    TsvgWriterSys sys;
    auto d = TdistR::createDefault();
    showTextOnTheLine(*d, 300, 200);
    d->dirty = true;
    d->recalc();
    ASSERT_TRUE(d->hasTextGap());
    EXPECT_NEAR(d->gapStart.y, 1500, 1e-9);
    EXPECT_LT(d->gapStart.x, 500);
    EXPECT_GT(d->gapEnd.x, 500);
    std::string svg = bytesOf([&](TvxFile& f) { d->writeSvgBody(f); });
    EXPECT_EQ(distRCountOf(svg, "<line"), 4u) << svg;
    d->noGap = 1;
    svg = bytesOf([&](TvxFile& f) { d->writeSvgBody(f); });
    EXPECT_EQ(distRCountOf(svg, "<line"), 3u) << svg;

    d->startArrow = std::make_unique<TLineArrow>();
    d->startArrow->kind = TLineArrow::kindTriangle;
    d->startArrow->presetLength(TLineArrow::kindTriangle, d->pen->width, 0);
    d->dirty = true;
    d->recalc();
    EXPECT_EQ(distRPt(d->startArrow->tip), (Tpt{0, 1500})) << "the head points out at the extension line";
    EXPECT_GT(d->startArrow->base.x, 0);
    struct Case {
        TcoP at;
        bool hit;
    };
    for (const Case c : {Case{{1, 1500}, true}, Case{{500, 1500 + 149}, true}, Case{{0, 800}, true}, Case{{1000, 1640}, true},
                         Case{{500, 800}, false}, Case{{500, 1500 + 160}, false}}) {
        TSL s(nullptr);
        s.world = s.local = c.at;
        EXPECT_EQ(d->hitParts(s), c.hit) << c.at.x << ", " << c.at.y;
        if (c.hit) {
            EXPECT_EQ(s.hitCode, Twr::hitLineCode);
        }
    }
}

}  // namespace trevix::testing
