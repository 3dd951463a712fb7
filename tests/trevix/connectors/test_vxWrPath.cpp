// The drawn path: ends pulled back by lead and arrow, the line styles, the taper, cleaning, the
// junction dots of merged ends, and the SVG that an independent renderer draws on the route.
#include <gtest/gtest.h>

#include "connectorsTestSupport.h"
#include "svgRenderCheck.h"

#include "trevix/canvas/vxPenStyle.h"
#include "trevix/connectors/vxWrMerge.h"
#include "trevix/core/drawTestSupport.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/core/vxPenEffects.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/core/vxPenEffects.h"
#include "trevix/text/vxQuantity.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace trevix::testing {

namespace {

class TwrPath : public TwrTwoShapes {
protected:
    TwrPath() : TwrTwoShapes({0, 1000, 1000, 600}, {3000, 1000, 1000, 600}) {}
    // A straight connector from the middle of A's right side to the middle of B's left side.
    Twr* straightWire(double penWidth) {
        auto* w = new Twr();
        cs.addObject(w);
        w->points->add(1000, 700);
        w->points->add(3000, 700);
        w->pen->width = penWidth;
        w->attachStart(a, infoAt(a, {1000, 700}, 2));
        w->attachEndTo(b, infoAt(b, {3000, 700}, 1));
        return w;
    }
};

// A tree whose list marker is 200 units wide.
class TmarkedTree : public TosTree {
public:
    double markerWidth() override { return 200; }
};

Tpt drawnStart(Twr& w) {
    TcoP s, e;
    w.drawnEnds(s, e);
    return {s.x, s.y};
}

Tpt drawnEnd(Twr& w) {
    TcoP s, e;
    w.drawnEnds(s, e);
    return {e.x, e.y};
}

}  // namespace

TEST_F(TwrPath, EndsArePulledBackByTheLeadAndTheArrow) {
    // A 1 mm pen stops half its width before each object; the standard pen reaches them.
    Twr* thick = straightWire(150);
    EXPECT_EQ(drawnStart(*thick), (Tpt{1075, 700}));
    EXPECT_EQ(drawnEnd(*thick), (Tpt{2925, 700}));
    Twr* thin = straightWire(52.5);
    EXPECT_EQ(drawnStart(*thin), (Tpt{1000, 700}));
    EXPECT_EQ(drawnEnd(*thin), (Tpt{3000, 700}));
    // An arrow: the line ends at its base, the tip sits on the attachment point.
    thin->endArrow = std::make_unique<TLineArrow>();
    thin->endArrow->kind = TLineArrow::kindTriangle;
    thin->endArrow->presetLength(TLineArrow::kindTriangle, 52.5, 0);
    const Tpt e = drawnEnd(*thin);
    EXPECT_EQ(e, (Tpt{thin->endArrow->base.x, thin->endArrow->base.y}));
    EXPECT_LT(e.x, 3000 - 50);
    EXPECT_EQ(e.y, 700);
    EXPECT_EQ((Tpt{thin->endArrow->tip.x, thin->endArrow->tip.y}), (Tpt{3000, 700}));
    // Pulled for a drawing and put back after it.
    thick->pullEnds();
    EXPECT_EQ(pointsOf(*thick), (std::vector<Tpt>{{1075, 700}, {2925, 700}}));
    thick->restoreEnds();
    EXPECT_EQ(pointsOf(*thick), (std::vector<Tpt>{{1000, 700}, {3000, 700}}));
}

// A tapered line reaches into a tree by the tree's marker width at the taper's end, and stops
// at the tree's edge at its other end.
TEST_F(TwrPath, ATaperedLineReachesIntoATreesMarker) {
    TosTree* tree = placed<TmarkedTree>(cs, 3000, 1000, 1000, 600);
    auto* w = new Twr();
    cs.addObject(w);
    w->points->add(1000, 700);
    w->points->add(3000, 700);
    w->attachStart(a, infoAt(a, {1000, 700}, 2));
    w->attachEndTo(tree, infoAt(tree, {3000, 700}, 1));
    EXPECT_DOUBLE_EQ(w->leadLengthAt(1), 0);  // a standard pen
    w->addTaper();
    auto* taper = static_cast<TpenEffectTaper*>(w->penEffects->find(TpenEffectTaper::id));
    ASSERT_NE(taper, nullptr);
    const double half = w->pen->width / 2;
    EXPECT_DOUBLE_EQ(w->leadLengthAt(taper->end()), taper->end() == 0 ? half : -200);
    EXPECT_DOUBLE_EQ(w->leadLengthAt(1 - taper->end()), taper->end() == 0 ? 0 : half);
    taper->toggleEnd();
    EXPECT_DOUBLE_EQ(w->leadLengthAt(1), taper->end() == 1 ? -200 : 0);
    EXPECT_DOUBLE_EQ(w->leadLengthAt(0), half);
}

// Drawing pulls the ends to where the line is drawn and puts them back. In this record (a fuzzer's
// selector byte, then a connector) three points lie at one place, so the middle one belongs to
// both ends: it comes back as it was, and the record writes the same bytes however often it is
// drawn.
TEST_F(TwrPath, AConnectorRecordIsTheSameBytesAfterAnyNumberOfPaints) {
    std::ifstream in(std::string(TREVIX_FIXTURES) + "/hostile-pictures/connector-record-3-close-points-134B.bin",
                     std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(bytes.size(), 5u);
    auto file = TvxFile::createMemory();
    file->writeBuf(reinterpret_cast<const uint8_t*>(bytes.data()) + 1, int32_t(bytes.size() - 1));
    file->rewind();
    file->version = docFormatVersion;
    int32_t id = 0;
    file->readInt32(id);
    ASSERT_EQ(id, classId::connector);
    Twr w;
    w.u_read(*file);
    auto written = [&w] {
        auto out = TvxFile::createMemory();
        out->version = docFormatVersion;
        w.u_write(*out);
        const TMemoryStream* ms = out->memoryStream();
        return std::string(reinterpret_cast<const char*>(ms->memory()), size_t(ms->byteCount()));
    };
    const std::string read = written();
    for (int paint = 0; paint < 3; ++paint) {
        w.startSide();
        w.endSide();
        w.pullEnds();
        w.displayPath();
        w.restoreEnds();
        EXPECT_EQ(written(), read) << "after paint " << paint;
    }
}

TEST_F(TwrPath, ANearlyUprightLineIsDrawnUpright) {
    Twr w;
    w.points->add(0, 0);
    w.points->add(30, 3000);
    w.pullEnds();
    EXPECT_EQ(pointsOf(w), (std::vector<Tpt>{{0, 0}, {0, 3000}}));
    w.restoreEnds();
    EXPECT_EQ(pointsOf(w), (std::vector<Tpt>{{0, 0}, {30, 3000}}));
}

TEST_F(TwrPath, CleaningDropsZeroLengthSegmentsBetweenLegsOfOneDirection) {
    Twr w;
    w.routing = 1;
    for (Tpt p : {Tpt{0, 0}, Tpt{1000, 0}, Tpt{1000, 0}, Tpt{2000, 0}, Tpt{2000, 1000}}) w.points->add(p.x, p.y);
    w.cleanPath();
    EXPECT_EQ(pointsOf(w), (std::vector<Tpt>{{0, 0}, {2000, 0}, {2000, 1000}}));
    // A zero-length segment at a corner stays: its neighbours turn.
    Twr z;
    z.routing = 1;
    for (Tpt p : {Tpt{0, 0}, Tpt{1000, 0}, Tpt{1000, 0}, Tpt{1000, 1000}, Tpt{2000, 1000}}) z.points->add(p.x, p.y);
    z.cleanPath();
    EXPECT_EQ(z.points->count(), 5);
}

TEST_F(TwrPath, ATaperSetsItsPenAndFillAndRemovingItRestoresThePen) {
    auto w = Twr::createStraight();
    w->addTaper();
    ASSERT_TRUE(w->hasTaper());
    EXPECT_TRUE(w->pen->hasEdgePen());
    EXPECT_EQ(w->pen->outlinePen->color, 0xFFB8860Bu);
    EXPECT_DOUBLE_EQ(w->pen->edgeWidth(), 75);
    EXPECT_DOUBLE_EQ(w->pen->coreWidth(), 450);
    EXPECT_EQ(w->pen->color, 0xFFFFD700u);
    // The outline is a closed triangle from the wide end to the point.
    const std::unique_ptr<TPs> outline = w->buildPathPoints();
    EXPECT_EQ(outline->count(), 3);
    EXPECT_EQ(outline->closedState, 2);
    w->removeTaper();
    EXPECT_FALSE(w->hasTaper());
    EXPECT_EQ(w->penEffects, nullptr);
    EXPECT_FALSE(w->pen->hasEdgePen());
    EXPECT_EQ(w->pen->color, 0xFF000000u);
    EXPECT_DOUBLE_EQ(w->pen->width, 52.5);
    // An outline of the user's own colour stays.
    w->addTaper();
    w->pen->outlinePen->color = 0xFF0000FF;
    w->removeTaper();
    EXPECT_TRUE(w->pen->hasEdgePen());
}

TEST_F(TwrPath, JunctionDotsGrowWithThePen) {
    struct Case {
        double penMm, dotMm;
    };
    for (const Case& c : {Case{0.35, 0.7}, Case{0.5, 0.7}, Case{0.3, 0.5}, Case{0.8, 0.9}, Case{1.5, 1.5}}) {
        SCOPED_TRACE(c.penMm);
        EXPECT_NEAR(mergeDotSize(c.penMm * 150), c.dotMm * 150, 1e-9);
    }
}

// Two step connectors' ends merge when their pens match; width and colour overrides of the merge
// effects let different pens merge.
TEST_F(TwrPath, ThePenTestOfMergingEnds) {
    auto x = Twr::createStep();
    auto y = Twr::createStep();
    EXPECT_TRUE(canMergeEnds(*x, 0, false, 0, *y));
    y->pen->width = 150;
    EXPECT_FALSE(canMergeEnds(*x, 0, true, 0, *y));
    for (Twr* w : {x.get(), y.get()}) {
        w->mergeEffects = std::make_unique<TwrEndMergeEffects>();
        w->mergeEffects->startEffect.setAnyWidth(true);
    }
    EXPECT_TRUE(canMergeEnds(*x, 0, true, 0, *y));
    EXPECT_FALSE(canMergeEnds(*x, 0, false, 0, *y));  // the bare pens still differ
    y->pen->width = x->pen->width;
    y->pen->color = 0xFFFF0000;
    EXPECT_FALSE(canMergeEnds(*x, 0, true, 0, *y));
    x->mergeEffects->startEffect.setColor(true, 0xFF00FF00);
    y->mergeEffects->startEffect.setColor(true, 0xFF00FF00);
    EXPECT_TRUE(canMergeEnds(*x, 0, true, 0, *y));
}

// Every connector's SVG is drawn by rsvg-convert: pixels on its route are drawn, pixels away from it
// stay white; a text gap leaves the line open under the text.
TEST_F(TwrPath, TheSvgIsDrawnOnTheRoute) {
    constexpr double upp = 20;  // doc units a pixel
    constexpr double pageW = 6600, pageH = 3600;
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Twr>()> make;
        std::vector<Tpt> on, off;
    };
    auto straight = [] {
        auto w = std::make_unique<Twr>();
        w->points->add(300, 1800);
        w->points->add(6300, 1800);
        w->pen->width = 150;
        return w;
    };
    auto step = [](uint8_t style) {
        auto w = std::make_unique<Twr>();
        w->routing = 1;
        for (Tpt p : {Tpt{300, 300}, Tpt{3300, 300}, Tpt{3300, 3300}, Tpt{6300, 3300}}) w->points->add(p.x, p.y);
        w->pen->width = 150;
        w->setLineStyle(style, true);
        return w;
    };
    const std::vector<Case> cases = {
        {"straight", straight, {{600, 1800}, {3300, 1800}, {6000, 1800}}, {{3300, 600}, {3300, 3000}}},
        {"step", [&] { return step(0); }, {{1800, 300}, {3300, 1800}, {4800, 3300}}, {{1800, 3000}, {4800, 600}}},
        {"rounded", [&] { return step(1); }, {{1800, 300}, {3300, 1800}, {4800, 3300}},
         {{3250, 350}, {3350, 3250}, {4800, 600}}},
        {"chamfered", [&] { return step(3); }, {{1800, 300}, {3300, 1800}}, {{3300, 300}, {3300, 3300}}},
        {"curve",
         [&] {
             auto w = straight();
             w->setLineStyle(2, true);
             return w;
         },
         {{600, 1800}, {6000, 1800}}, {{3300, 600}}},
        {"taper",
         [&] {
             auto w = straight();
             w->addTaper();
             return w;
         },
         {{600, 1800}, {1500, 1800}}, {{3300, 3000}, {3300, 600}}},
        {"arrow",
         [&] {
             auto w = straight();
             w->endArrow = std::make_unique<TLineArrow>();
             w->endArrow->kind = TLineArrow::kindTriangle;
             w->endArrow->sizeClass = 4;
             w->endArrow->presetLength(TLineArrow::kindTriangle, 150, 0);
             return w;
         },
         {{600, 1800}, {6200, 1800}}, {{3300, 3000}}},
        {"text gap",
         [&] {
             auto w = straight();
             w->quantity->setShown(true);
             w->labelAnchor.side = 2;
             w->gapStart = {2800, 1800};
             w->gapEnd = {3800, 1800};
             w->gapValid = true;
             return w;
         },
         {{600, 1800}, {2500, 1800}, {4100, 1800}}, {{3300, 1800}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TsvgSystem system;
        system.writer.setScale(1 / upp);
        std::unique_ptr<Twr> w = c.make();
        auto f = newFile(docFormatVersion);
        const std::string wText = std::to_string(int(pageW / upp)), hText = std::to_string(int(pageH / upp));
        f->writeChars("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + wText +
                      "\" height=\"" + hText + "\" viewBox=\"0 0 " + wText + " " + hText + "\">");
        f->writeNewLineText("<rect x=\"0\" y=\"0\" width=\"" + wText + "\" height=\"" + hText + "\" fill=\"#FFFFFF\"/>");
        f->writeNewLineText("<g transform=\"translate(0," + hText + ") scale(1,-1)\">");
        w->writeSvgPath(*f);
        f->writeNewLineText("</g>\n</svg>\n");
        const std::string svg = bytesOf(static_cast<const TvxFile&>(*f));
        EXPECT_TRUE(isWellFormedXml(svg)) << svg;
        Tpicture picture;
        ASSERT_TRUE(renderSvg(svg, std::string("wr_") + std::to_string(&c - cases.data()), picture));
        auto pixel = [&](Tpt p) {
            const int32_t x = int32_t(p.x / upp), y = int32_t((pageH - p.y) / upp);
            return picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)];
        };
        auto drawn = [](Tcolor32 c) { return ((c >> 16) & 0xFF) < 200 || ((c >> 8) & 0xFF) < 200 || (c & 0xFF) < 200; };
        for (Tpt p : c.on) EXPECT_TRUE(drawn(pixel(p))) << p << "\n" << svg;
        for (Tpt p : c.off) EXPECT_FALSE(drawn(pixel(p))) << p << "\n" << svg;
        // The points are as they were.
        EXPECT_EQ(pointsOf(*w), pointsOf(*c.make()));
    }
}

// The curve's control points by the sides its ends leave: a loop for one side at both ends, no
// curve where the start leaves away from the end, a swing between facing sides.
TEST_F(TwrPath, TheCurvesCases) {
    auto curveBetween = [&](T2obj* s, uint8_t ss, T2obj* e, uint8_t es) {
        auto* w = new Twr();
        cs.addObject(w);
        const TcoP p = sideMiddle(*s, ss), q = sideMiddle(*e, es);
        w->points->add(p.x, p.y);
        w->points->add(q.x, q.y);
        w->attachStart(s, infoAt(s, p, ss));
        w->attachEndTo(e, infoAt(e, q, es));
        w->setLineStyle(2, true);
        return w;
    };
    TcoP p0, c1, c2, p3;
    // Both from the top: a loop whose controls stand 1 cm out at 0.3 pi from the chord.
    Twr* loop = curveBetween(a, 3, b, 3);
    EXPECT_EQ(loop->curveControlPointsOf(p0, c1, c2, p3), 2);
    EXPECT_NEAR(std::hypot(c1.x - p0.x, c1.y - p0.y), 1500, 1e-3);
    EXPECT_NEAR(std::atan2(c1.y - p0.y, c1.x - p0.x), 0.3 * M_PI, 1e-6);
    EXPECT_NEAR(std::hypot(c2.x - p3.x, c2.y - p3.y), 1500, 1e-3);
    // The start leaves right, the end lies left of it: the straight line.
    Twr* none = curveBetween(b, 2, a, 1);
    EXPECT_EQ(none->curveControlPointsOf(p0, c1, c2, p3), 1);
    EXPECT_EQ((Tpt{c1.x, c1.y}), (Tpt{p0.x, p0.y}));
    EXPECT_EQ((Tpt{c2.x, c2.y}), (Tpt{p3.x, p3.y}));
    // Right side to a left side further right and higher: a swing, its controls inside the
    // rectangle of the ends.
    TtestShape* high = placed<TtestShape>(cs, 3000, 2000, 1000, 600);
    Twr* swing = curveBetween(a, 2, high, 1);
    EXPECT_EQ(swing->curveControlPointsOf(p0, c1, c2, p3), 0);
    for (TcoP c : {c1, c2}) {
        EXPECT_GE(c.x, p0.x);
        EXPECT_LE(c.x, p3.x);
        EXPECT_GE(c.y, p0.y);
        EXPECT_LE(c.y, p3.y);
    }
    EXPECT_FALSE(c1.x == p0.x && c1.y == p0.y);
    {
        // Written as one cubic piece, not as a flattened polyline.
        TsvgSystem system;
        auto f = newFile(docFormatVersion);
        swing->writeSvgPath(*f);
        const std::string svg = bytesOf(static_cast<const TvxFile&>(*f));
        EXPECT_NE(svg.find("<path"), std::string::npos) << svg;
        EXPECT_NE(svg.find(" C "), std::string::npos) << svg;
        EXPECT_EQ(svg.find("<polyline"), std::string::npos) << svg;
    }
    // A tapered connector's curve swings and bulges at half the angle.
    auto tapered = Twr::createStraight();
    tapered->addTaper();
    tapered->setLineStyle(2, true);
    EXPECT_FLOAT_EQ(tapered->curveShape.swingAngle, 0.15707964f);
    EXPECT_FLOAT_EQ(tapered->curveShape.bulgeAngle, 0.15707964f);
}

// A straight line with a text gap is written in two halves; with the line running through the
// text, in one piece.
TEST_F(TwrPath, ATextGapSplitsTheLineUnlessTheLineRunsThrough) {
    TsvgSystem system;
    auto w = Twr::createStraight();
    w->quantity->setShown(true);
    w->labelAnchor.side = 2;
    w->gapStart = {1000, 0};
    w->gapEnd = {2000, 0};
    w->gapValid = true;
    auto count = [&] {
        auto f = newFile(docFormatVersion);
        w->writeSvgPath(*f);
        const std::string svg = bytesOf(static_cast<const TvxFile&>(*f));
        int n = 0;
        for (size_t at = svg.find("<path"); at != std::string::npos; at = svg.find("<path", at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count(), 2);
    w->noGap = 1;
    EXPECT_EQ(count(), 1);
}

}  // namespace trevix::testing
