// The geometry of the frame outlines: corners, folds and brackets, the side-form polygons and
// their paddings, handles and anchors, the cloud's bump layout and curve, the circle, ellipse and
// rhombus paddings, and the stars.
#include "shapesTestSupport.h"

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxGeomHit.h"
#include "trevix/canvas/recordingCanvas.h"
#include "trevix/geometry/expectPoint.h"

#include <cmath>
#include <numbers>

namespace trevix::testing {

namespace {

constexpr double pw = 52.5;  // the standard pen width

// A frame of a kind with the default style (blue pen of the standard width), without owner.
template <class T>
std::unique_ptr<T> styled() {
    auto frame = std::make_unique<T>(nullptr);
    frame->applyDefaultStyle();
    return frame;
}

void expectPoint(const TcoP& p, const TcoP& expected, double tolerance = 1e-9) {
    testing::expectPoint(p, expected.x, expected.y, tolerance);
}

void expectRect(const TcoRect& r, const TcoRect& expected) {
    EXPECT_NEAR(r.left, expected.left, 1e-9);
    EXPECT_NEAR(r.top, expected.top, 1e-9);
    EXPECT_NEAR(r.right, expected.right, 1e-9);
    EXPECT_NEAR(r.bottom, expected.bottom, 1e-9);
}

void expectPoints(const TcoPointArray& actual, const TcoPointArray& expected, double tolerance = 1e-3) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(actual[i].x, expected[i].x, tolerance);
        EXPECT_NEAR(actual[i].y, expected[i].y, tolerance);
    }
}

const TcoRect box3000x2000{0, 2000, 3000, 0, true};

// A structured object that records the kinds its frame tells it of.
class TstarOwner : public TtestPanel {
public:
    std::vector<int> told;
    void frameShapeChanged(uint8_t kind) override { told.push_back(kind); }
};

}  // namespace

using TframeGeometry = TshapesParts;

// ---- Every kind -----------------------------------------------------------------------------------

// The content rectangle inside the outer rectangle that the paddings make of a content size is
// that content again, for every kind, in both size modes (the owners lay out centred).
TEST_F(TframeGeometry, TheContentRectangleGivesBackTheContentThePaddingsWereMadeFor) {
    struct Case {
        double w, h;
        double minWidth, minHeight;  // 0: size mode 0
    };
    for (uint8_t kind = 1; kind <= lastFrameKind; ++kind) {
        for (const Case& c : {Case{1000, 400, 0, 0}, Case{60, 1500, 0, 0}, Case{2500, 40, 0, 0},
                              Case{800, 300, 4000, 0}, Case{800, 300, 0, 2500}}) {
            SCOPED_TRACE(::testing::Message() << "kind " << int(kind) << " content " << c.w << " x " << c.h);
            std::unique_ptr<TframeBasic> frame = createFrameOfKind(kind, nullptr);
            frame->applyDefaultStyle();
            if (c.minWidth > 0) frame->setMinWidth(c.minWidth, 150);
            if (c.minHeight > 0) frame->setMinHeight(c.minHeight, 150);
            const TframePaddings p = frame->computePaddings(alignCentre, c.w, c.h);
            const TcoRect outer{-p.left, c.h + p.top, c.w + p.right, -p.bottom, true};
            if (c.minWidth > 0) {
                EXPECT_NEAR(outer.right - outer.left, c.minWidth, 1e-6);
            }
            if (c.minHeight > 0) {
                EXPECT_NEAR(outer.top - outer.bottom, c.minHeight, 1e-6);
            }
            const TcoRect inner = frame->innerRect(outer, alignCentre);
            EXPECT_NEAR(inner.left, 0, 1e-6);
            EXPECT_NEAR(inner.right, c.w, 1e-6);
            EXPECT_NEAR(inner.bottom, 0, 1e-6);
            EXPECT_NEAR(inner.top, c.h, 1e-6);
        }
    }
}

// ---- Rounded rectangle, paper sheet, bracket ------------------------------------------------------

TEST_F(TframeGeometry, CornersTakeOnlyPositiveSizesAndTheirInsetFollowsTheRadii) {
    auto round = styled<TframeRoundRect>();
    struct Case {
        double w, h;
        uint8_t mode;
    };
    for (const Case& c : {Case{300, 200, 2}, Case{0, 200, 2}, Case{-1, 5, 2}, Case{300, 300, 1}}) {
        round->setCorner(c.w, c.h);
        EXPECT_EQ(round->cornerMode, c.mode) << c.w << " x " << c.h;
    }
    round->setCorner(300, 200);
    EXPECT_EQ(round->cornerWidth, 300);
    EXPECT_EQ(round->cornerHeight, 200);
    round->setCorner(400, 400);
    EXPECT_NEAR(round->cornerInset(), 117.16, 1e-9);
    // 400 x 200: the whole degree where both insets come closest, within 0° to 45°.
    round->setCorner(400, 200);
    EXPECT_NEAR(round->cornerInset(), 400 * (1 - std::cos(37 * std::numbers::pi / 180)), 1e-9);
    // A padding wide enough takes the corner in.
    round->resetCorner();
    round->setHPadding(1000);
    EXPECT_EQ(round->cornerInset(), 0);
    // The default style brings the class's corner back.
    round->applyDefaultStyle();
    EXPECT_EQ(round->cornerMode, 1);
    auto paper = styled<TframePaperRect>();
    paper->cornerMode = 2;
    paper->applyDefaultStyle();
    EXPECT_EQ(paper->cornerMode, 0);
}

TEST_F(TframeGeometry, ThePaperSheetKeepsItsContentBelowTheFold) {
    auto paper = styled<TframePaperRect>();
    const TframePaddings p = paper->computePaddings(alignCentre, 1000, 400);
    EXPECT_NEAR(p.right, pw + 37.5, 1e-9);
    EXPECT_NEAR(p.top, pw + pw / 2 + 450, 1e-9);  // 528.75
    EXPECT_NEAR(p.bottom, pw + 37.5, 1e-9);
    // A wide right padding clears the fold: the top stays as the rectangle's.
    paper->setHPadding(1200);
    EXPECT_NEAR(paper->computePaddings(alignCentre, 1000, 400).top, pw + 37.5, 1e-9);

    const TcoRect r{0, 1000, 2000, 0, true};
    expectPoints(paper->paperPoints(r, 0, false), {{0, 1000}, {0, 0}, {2000, 0}, {2000, 550}, {1550, 1000}});
    expectPoints(paper->paperPoints(r, 1, true), {{1523.75, 973.75}, {1523.75, 523.75}, {1973.75, 523.75}});
    EXPECT_TRUE(paper->paperPoints(r, 2, false).empty());
}

TEST_F(TframeGeometry, BracketLegsStopAtTheSideAcross) {
    auto bracket = styled<TframeBracket>();
    const TcoRect r{0, 600 + pw, 3000, 0, true};  // 600 high inside the pen
    const double h = pw / 2;
    struct Case {
        uint8_t side;
        double leg;
        TcoPointArray points;
    };
    for (const Case& c :
         {Case{1, 10000, {{3000 - h, 600 + h - 600}, {3000 - h, 600 + h}, {h, 600 + h}, {h, 600 + h - 600}}},
          Case{0, 450, {{h + 450, 600 + h}, {h, 600 + h}, {h, h}, {h + 450, h}}}, Case{3, 0, {{h, h}, {3000 - h, h}}},
          Case{2, -5, {{3000 - h, h}, {3000 - h, 600 + h}}}, Case{4, 450, {}}}) {
        SCOPED_TRACE(int(c.side));
        bracket->setBracketSide(c.side);
        bracket->setLegLength(c.leg);
        expectPoints(bracket->bracketPoints(r), c.points);
    }
}

// ---- Side forms -------------------------------------------------------------------------------------

TEST_F(TframeGeometry, SideFormPolygonsFollowTheFormsOfTheirSides) {
    auto sideForms = std::make_unique<TframeSideForms>(nullptr);
    expectPoints(sideForms->outlineOf(box3000x2000), TcoPointArray{{0, 2000}, {0, 0}, {3000, 0}, {3000, 2000}});
    struct Case {
        uint8_t kind;
        TcoPointArray points;
    };
    for (const Case& c : {Case{8, {{450, 2000}, {0, 1000}, {450, 0}, {2550, 0}, {3000, 1000}, {2550, 2000}}},
                          Case{9, {{0, 1550}, {0, 450}, {1500, 0}, {3000, 450}, {3000, 1550}, {1500, 2000}}},
                          Case{10, {{450, 2000}, {0, 0}, {2550, 0}, {3000, 2000}}},
                          Case{11, {{450, 2000}, {0, 0}, {3000, 0}, {2550, 2000}}},
                          Case{13, {{580.645, 2000}, {0, 0}, {3000, 450}, {2550, 1550}}}}) {
        SCOPED_TRACE(int(c.kind));
        auto frame = createFrameOfKind(c.kind, nullptr);
        expectPoints(static_cast<TframeSideForms&>(*frame).outlineOf(box3000x2000), c.points);
    }
    // A tip turned inward is a notch whose vertex lies on the core's side.
    auto tips = styled<TframeHTips>();
    tips->setSlants(-450, 450);
    const TcoPointArray notch = tips->outlineOf(box3000x2000);
    expectPoint(notch[1], TcoP{450, 1000});
    EXPECT_EQ(notch.size(), 6u);
    // A parallelogram without slant is the rectangle, its repeated points left out.
    auto pgram = styled<TframePGram>();
    pgram->setSlant(0);
    expectPoints(pgram->outlineOf(box3000x2000), TcoPointArray{{0, 2000}, {0, 0}, {3000, 0}, {3000, 2000}});
}

TEST_F(TframeGeometry, SideFormMarksAddTheMiddlesOfTheSides) {
    // The parallelogram: side midpoints before each point the tables add plainly, and the
    // middles of the straight bottom and top.
    auto pgram = styled<TframePGram>();
    expectPoints(pgram->markPointsOf(box3000x2000),
                 {{450, 2000}, {225, 1000}, {0, 0}, {1500, 0}, {2550, 0}, {2775, 1000}, {3000, 2000}, {1500, 2000}});
    // The quadrilateral: where its sides cross the middle lines.
    auto quad = styled<TframeQuad>();
    const TcoPointArray marks = quad->markPointsOf(box3000x2000);
    expectPoints(marks,
                 {{580.645, 2000},
                  {290.323, 1000},
                  {0, 0},
                  {1500, 225},
                  {3000, 450},
                  {2775, 1000},
                  {2550, 1550},
                  {1500, 1789.926}});
    // Pen-inset marks are the marks of the rectangle shrunk by half the pen.
    expectPoints(quad->markPoints(coRectInflated(box3000x2000, pw / 2)), marks);
}

TEST_F(TframeGeometry, SideFormPaddingsLetTheSlantsReachIntoThePadding) {
    auto tips = styled<TframeHTips>();
    TframePaddings p = tips->computePaddings(alignCentre, 1000, 400);
    const double tipInset = 450 - 37.5 * 450 / 237.5;  // 378.95
    EXPECT_NEAR(p.left, pw + 37.5 + tipInset, 1e-9);
    EXPECT_NEAR(p.right, p.left, 1e-9);
    EXPECT_NEAR(p.top, pw + 37.5, 1e-9);
    expectRect(tips->sideInsets, TcoRect{p.left, p.top, p.right, p.bottom, true});
    // A notch and a wide slant reach in by their whole slant, or at least past the content.
    tips->setSlants(-450, 5000);
    p = tips->computePaddings(alignCentre, 1000, 400);
    EXPECT_NEAR(p.left, pw + 37.5 + 450, 1e-9);
    EXPECT_NEAR(p.right, pw + 37.5 + 5000 - (1000 + 75) / 2.0, 1e-9);
    // In minimum-width mode the extra width goes to the sides by the alignment.
    auto trapezium = styled<TframeTrapezium2>();
    trapezium->setMinWidth(5000, 150);
    p = trapezium->computePaddings(alignLeft, 1000, 400);
    EXPECT_NEAR(1000 + p.left + p.right, 5000, 1e-9);
    EXPECT_GT(p.right, p.left);
}

TEST_F(TframeGeometry, SideHandlesAndAnchorsGoByTheSides) {
    auto pgram = styled<TframePGram>();
    // A point on the left strip between the outer and the core's side hits handle 200.
    TframeHit hit;
    EXPECT_TRUE(pgram->hitOutline(box3000x2000, hit, 230, 1000, 5));
    EXPECT_EQ(hit.handle, 200);
    EXPECT_EQ(hit.direction, 1);
    EXPECT_NEAR(hit.point.x, 225, 1e-9);
    // Deep inside the core there is no hit; near the bottom edge the direction is 4.
    TframeHit inside;
    EXPECT_FALSE(pgram->hitOutline(box3000x2000, inside, 1500, 1000, 5));
    TframeHit bottom;
    EXPECT_TRUE(pgram->hitOutline(box3000x2000, bottom, 100, 3, 5));
    EXPECT_EQ(bottom.handle, 200);
    EXPECT_EQ(bottom.direction, 4);
    expectRect(pgram->handleRect(box3000x2000, 202), TcoRect{2550, 2000, 3000, 0, true});
    expectRect(pgram->handleRect(box3000x2000, 7), box3000x2000);
    auto quad = styled<TframeQuad>();
    expectRect(quad->handleRect(box3000x2000, 201), TcoRect{0, 2000, 3000, 1550, true});

    struct Case {
        uint8_t kind;
        TcoP in;
        uint8_t code;
        TcoP out;
    };
    for (const Case& c :
         {Case{10, {5, 40}, 200, {50, 50}}, Case{8, {5, 40}, 200, {0, 50}}, Case{8, {95, 60}, 202, {100, 50}},
          Case{8, {50, 99}, 201, {50, 0}}, Case{9, {40, 2}, 203, {50, 0}}, Case{17, {50, 99}, 201, {50, 100}}}) {
        SCOPED_TRACE(int(c.kind));
        auto frame = createFrameOfKind(c.kind, nullptr);
        TframeAnchor out;
        ASSERT_TRUE(frame->anchorToOutline({1, c.in}, out));
        EXPECT_EQ(out.kind, c.code);
        expectPoint(out.point, c.out);
    }
    TframeAnchor untouched{9, {1, 2}};
    EXPECT_FALSE(pgram->anchorToOutline({0, {5, 40}}, untouched));
    EXPECT_EQ(untouched.kind, 9);
    EXPECT_TRUE(quad->reprojectsAnchors());
    EXPECT_FALSE(pgram->reprojectsAnchors());
}

TEST_F(TframeGeometry, SideFormsContainAndClipByTheirOutline) {
    auto tips = styled<TframeHTips>();
    EXPECT_TRUE(tips->containsPoint(box3000x2000, 1500, 1000));
    EXPECT_TRUE(tips->containsPoint(box3000x2000, 100, 1000));  // inside the left tip
    EXPECT_FALSE(tips->containsPoint(box3000x2000, 100, 1900));  // beside it
    TcoP out;
    EXPECT_TRUE(tips->clipLineToOutline(box3000x2000, {-1000, 1000}, out));
    expectPoint(out, TcoP{0, 1000});
    EXPECT_FALSE(tips->clipLineToOutline(box3000x2000, {1600, 1100}, out));
    expectPoint(out, TcoP{0, 0});
}

// ---- Cloud --------------------------------------------------------------------------------------------

TEST_F(TframeGeometry, CloudStylesSetTheBumpCounts) {
    auto cloud = styled<TframeCloud>();
    for (const TcloudBumps& b : cloud->bumps) EXPECT_EQ(b.bumpCount, 3);
    EXPECT_EQ(cloud->cloudStyle(), 0);
    cloud->setCloudStyle(2);
    EXPECT_EQ(cloud->bumps[1].bumpCount, 5);
    EXPECT_EQ(cloud->bumps[3].bumpCount, 5);
    EXPECT_EQ(cloud->bumps[0].bumpCount, 3);
    EXPECT_EQ(cloud->cloudStyle(), 2);
    // An unknown style keeps the counts but drops the cached outline.
    cloud->outlinePoints(box3000x2000, true);
    EXPECT_TRUE(cloud->cacheRect.valid);
    cloud->setCloudStyle(3);
    EXPECT_EQ(cloud->bumps[1].bumpCount, 5);
    EXPECT_FALSE(cloud->cacheRect.valid);
    // A stored cloud with four bumps on the left has no style.
    cloud->bumps[0].bumpCount = 4;
    auto back = createFrameOfKind(17, nullptr);
    auto f = fileOver(bytesOf([&](TvxFile& out) { cloud->write(out); }));
    uint8_t kind = 0;
    f->readByte(kind);
    back->read(*f);
    EXPECT_EQ(static_cast<TframeCloud&>(*back).cloudStyle(), -1);
    std::string name;
    EXPECT_TRUE(TframeCloud::cloudStyleName(1, name));
    EXPECT_EQ(name, "St3");
    EXPECT_FALSE(TframeCloud::cloudStyleName(3, name));
    EXPECT_EQ(name, "");
}

// The bump depths (the slants) are the wanted thickness limited to 4 % .. 70 % of the bump
// radius, and the paddings are those of the side forms with the corner inset added to the slants.
TEST_F(TframeGeometry, TheCloudFitsItsBumpsToTheContent) {
    struct Case {
        double w, h;
        double thickness;  // on every side; 0: the defaults 450, 450, 450, 150
        int32_t style;
        double minWidth;  // 0: size mode 0
        double slants[4];  // left, top, right, bottom
        double paddings[4];
    };
    const Case cases[] = {
        {3000, 1000, 0, 0, 0, {125.416667, 358.75, 125.416667, 150}, {298.098001, 531.431334, 298.098001, 322.681334}},
        {200,
         100,
         0,
         0,
         0,
         {20.416667, 32.083333, 20.416667, 32.083333},
         {110.416667, 122.083333, 110.416667, 122.083333}},
        {3000,
         1000,
         10000,
         0,
         0,
         {125.416667, 358.75, 125.416667, 358.75},
         {298.098001, 531.431334, 298.098001, 531.431334}},
        {2000, 600, 0, 2, 0, {78.75, 145.25, 78.75, 145.25}, {212.737769, 279.237769, 212.737769, 279.237769}},
        {1000, 500, 0, 0, 6000, {67.083333, 134.166667, 67.083333, 134.166667}, {2500, 224.166667, 2500, 224.166667}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
        auto cloud = styled<TframeCloud>();
        if (c.thickness > 0) cloud->setSlant(c.thickness);
        cloud->setCloudStyle(c.style);
        if (c.minWidth > 0) cloud->setMinWidth(c.minWidth, 150);
        const TframePaddings p = cloud->computePaddings(alignCentre, c.w, c.h);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(cloud->sides[i].slant, c.slants[i], 1e-6) << i;
        EXPECT_NEAR(p.left, c.paddings[0], 1e-6);
        EXPECT_NEAR(p.top, c.paddings[1], 1e-6);
        EXPECT_NEAR(p.right, c.paddings[2], 1e-6);
        EXPECT_NEAR(p.bottom, c.paddings[3], 1e-6);
    }
}

TEST_F(TframeGeometry, CloudBumpsCoverTheirSides) {
    auto cloud = styled<TframeCloud>();
    cloud->computePaddings(alignCentre, 3000, 1000);
    const TcoRect outer{0, 2000, 4000, 0, true};
    const TcoRect core = cloud->coreRect(coRectInflated(outer, -pw / 2));
    const double chord = (core.top - core.bottom) / 3;
    const TcoPointArray chain = cloud->cloudPath(outer, false);
    // Start, then per bump three points and its end: 12 bumps.
    const TcoPointArray points = cloud->markPointsOf(outer);
    ASSERT_EQ(points.size(), 1u + 12 * 4);
    EXPECT_NEAR(points[0].x, core.left - pw / 2, 1e-9);
    EXPECT_NEAR(points[0].y, core.top - chord / 2, 1e-9);
    // The two side bumps of the left side span 1.2 and 0.8 chords, stepping out and back in.
    EXPECT_NEAR(points[0].y - points[4].y, 1.2 * chord, 1e-9);
    EXPECT_NEAR(points[4].y - points[8].y, 0.8 * chord, 1e-9);
    EXPECT_NEAR(points[4].x, points[0].x - cloud->sides[0].slant / 3, 1e-9);
    EXPECT_NEAR(points[8].x, points[0].x, 1e-9);
    // The bump's apex lies outside the walk, away from the content.
    EXPECT_LT(points[2].x, points[0].x);
    expectPoint(points.back(), points.front());
    EXPECT_EQ(cloud->markPoints(outer).size(), 25u);
    // The curve is a closed chain of cubic pieces through the bump ends, not pushed out by the pen.
    ASSERT_EQ(chain.size(), 1u + 12 * 12);
    EXPECT_NEAR(chain[0].x, points[0].x + pw / 2, 1e-9);
    EXPECT_NEAR(chain[12].y, points[4].y, 1e-9);
    expectPoint(chain.back(), chain.front());
    for (const TcoP& p : cloud->outlineOf(outer)) EXPECT_TRUE(coRectContainsXY(coRectInflated(outer, 1e-6), p.x, p.y));
}

TEST_F(TframeGeometry, TheCloudOutlineIsCachedPerRectangleAndZoom) {
    auto cloud = styled<TframeCloud>();
    cloud->computePaddings(alignCentre, 3000, 1000);
    const TcoRect outer{0, 2000, 4000, 0, true};
    test::TrecordingCanvas canvas;
    canvas.mapWorldRect(outer, 400, 200);
    const TcurrentCanvasScope current(&canvas);
    const TcoPointArray first = cloud->outlinePoints(outer, true);
    ASSERT_GT(first.size(), 100u);
    cloud->outlineCache.front().x = -1;  // marks the cache
    EXPECT_EQ(cloud->outlinePoints(outer, true).front().x, -1);
    canvas.mapWorldRect(outer, 4000, 2000);  // zoomed in: finer, rebuilt
    const TcoPointArray zoomed = cloud->outlinePoints(outer, true);
    EXPECT_GT(zoomed.size(), first.size());
    EXPECT_NE(zoomed.front().x, -1);
    // A layout that changes the depths drops the cache.
    cloud->computePaddings(alignCentre, 300, 100);
    EXPECT_FALSE(cloud->cacheRect.valid);
}

// ---- Circle, ellipse, rhombus ------------------------------------------------------------------------

TEST_F(TframeGeometry, RoundAndDiamondFramesPutTheirPaddingsAroundTheContent) {
    auto circle = styled<TframeCircle>();
    TframePaddings p = circle->computePaddings(alignCentre, 300, 400);
    EXPECT_NEAR(circle->hPadding, 375, 1e-9);
    EXPECT_NEAR(circle->vPadding, 275, 1e-9);
    EXPECT_NEAR(p.left, 240, 1e-9);
    EXPECT_NEAR(p.top, 190, 1e-9);
    circle->setMinWidth(3000, 150);
    EXPECT_EQ(circle->minHeight, 3000);
    p = circle->computePaddings(alignCentre, 300, 400);
    EXPECT_NEAR(300 + p.left + p.right, 3000, 1e-9);
    EXPECT_NEAR(400 + p.top + p.bottom, 3000, 1e-9);

    auto ellipse = styled<TframeEllipse>();
    p = ellipse->computePaddings(alignCentre, 1000, 500);
    EXPECT_NEAR(p.left, pw + 830.85 - 500, 0.01);
    EXPECT_NEAR(p.top, pw + 477.3 - 250, 0.01);
    ellipse->setMinHeight(4000, 150);
    p = ellipse->computePaddings(alignCentre, 1000, 500);
    EXPECT_NEAR(500 + p.top + p.bottom, 4000, 1e-9);

    auto rhombus = styled<TframeRhombus>();
    p = rhombus->computePaddings(alignCentre, 1000, 500);
    EXPECT_NEAR(p.left, 705, 1e-9);
    EXPECT_NEAR(p.right, 705, 1e-9);
    EXPECT_NEAR(p.top, pw + 100 + 250 + 52.5, 1e-9);
}

TEST_F(TframeGeometry, RoundAndDiamondOutlinesHitClipAndAnchor) {
    const TcoRect r{0, 1000, 2000, 0, true};
    auto ellipse = styled<TframeEllipse>();
    TframeHit hit;
    EXPECT_TRUE(ellipse->hitOutline(r, hit, 2003, 500, 5));
    expectPoint(hit.point, TcoP{2000, 500});
    EXPECT_FALSE(ellipse->hitOutline(r, hit, 1900, 500, 5));
    EXPECT_TRUE(ellipse->containsPoint(r, 1900, 500));
    EXPECT_FALSE(ellipse->containsPoint(r, 1950, 950));
    TcoP out;
    ellipse->clipLineToOutline(r, {1000, 3000}, out);
    EXPECT_NEAR(out.y, 1000, 1e-9);

    auto rhombus = styled<TframeRhombus>();
    EXPECT_TRUE(rhombus->hitOutline(r, hit, 1002, 999, 5));
    expectPoint(hit.point, TcoP{1000, 1000});
    EXPECT_TRUE(rhombus->containsPoint(r, 1000, 900));
    EXPECT_FALSE(rhombus->containsPoint(r, 200, 900));
    EXPECT_TRUE(rhombus->clipLineToOutline(r, {3000, 500}, out));
    expectPoint(out, TcoP{2000, 500});

    struct Case {
        uint8_t kind;
        TcoP in, out;
    };
    for (const Case& c : {Case{2, {100, 50}, {100, 50}}, Case{2, {100, 100}, {85.355339, 85.355339}},
                          Case{3, {50, 0}, {50, 0}}, Case{5, {100, 100}, {75, 75}}, Case{5, {50, 60}, {50, 100}}}) {
        SCOPED_TRACE(int(c.kind));
        TframeAnchor a;
        ASSERT_TRUE(createFrameOfKind(c.kind, nullptr)->anchorToOutline({1, c.in}, a));
        EXPECT_NEAR(a.point.x, c.out.x, 1e-6);
        EXPECT_NEAR(a.point.y, c.out.y, 1e-6);
    }
}

TEST_F(TframeGeometry, ConnectorsAttachToAPieceOfTheOutline) {
    const TcoRect r{0, 1000, 2000, 0, true};
    auto rhombus = styled<TframeRhombus>();
    // At a side's middle the piece runs half the width each way along the side.
    TframeConnEnd mid;
    mid.p = {500, 250};
    mid.w = 200;
    rhombus->connectorSidePiece(r, mid);
    EXPECT_TRUE(mid.diamond);
    EXPECT_NEAR(std::hypot(mid.a.x - mid.b.x, mid.a.y - mid.b.y), 200, 1e-9);
    // At a vertex the two ends lie on both sides, a chord of the width apart.
    TframeConnEnd vertex;
    vertex.p = {2000, 500};
    vertex.w = 200;
    rhombus->connectorSidePiece(r, vertex);
    EXPECT_NEAR(std::hypot(vertex.a.x - vertex.b.x, vertex.a.y - vertex.b.y), 200, 1e-9);
    EXPECT_NEAR(vertex.a.x, vertex.b.x, 1e-9);
    TframeConnEnd point;
    point.p = {2000, 500};
    rhombus->connectorSidePiece(r, point);
    expectPoint(point.a, point.p);
    // The rectangle grows by the hover margin when asked.
    auto rect = styled<TframeRect>();
    TframeConnEnd hover;
    hover.p = {2100, 500};
    hover.w = 100;
    hover.hoverMargin = true;
    rect->connectorSidePiece(r, hover);
    EXPECT_EQ(hover.a.x, 2000 + pw + 15);
}

// ---- Stars --------------------------------------------------------------------------------------------

TEST_F(TframeGeometry, StarsChooseTheirPointsStepsAndTurnsFromTheirTables) {
    auto star = styled<TframeStarE>();
    EXPECT_EQ(star->pointCount, 12);
    EXPECT_EQ(star->density, 3.0);
    EXPECT_EQ(star->densityIndex(), 4);
    const TcoRect r{0, 1000, 1000, 0, true};
    const TcoPointArray points = TframeStar::starPoints(r, 12, 3, star->startAngle());
    ASSERT_EQ(points.size(), 24u);
    EXPECT_NEAR(points[0].x, 500, 1e-9);  // a point at the top
    EXPECT_NEAR(points[0].y, 1000, 1e-9);
    EXPECT_NEAR(std::hypot(points[1].x - 500, points[1].y - 500), 500 * star->ratio(), 1e-9);

    star->setPointCountIndex(0);
    EXPECT_EQ(star->pointCount, 5);
    EXPECT_EQ(star->density, 2.0);
    EXPECT_NEAR(star->ratio(), 0.381966, 1e-6);
    star->setPointCountIndex(10);
    EXPECT_EQ(star->pointCount, 5);
    star->setDensityIndex(6);  // n = 5 has the steps 0 .. 5
    EXPECT_EQ(star->density, 2.0);
    star->setDensityIndex(5);
    EXPECT_EQ(star->density, 2.0);
    star->setDensityIndex(0);
    EXPECT_EQ(star->density, 1.5);
    star->resetDensity();
    EXPECT_EQ(star->density, 2.0);
    // Default steps: the first whole step of each count.
    const double defaultSteps[10] = {2, 2, 2, 2, 2, 2, 2, 3, 4, 5};
    for (int32_t i = 0; i < 10; ++i) {
        star->setPointCountIndex(i);
        EXPECT_NEAR(star->density, defaultSteps[i], 1e-12) << star->pointCount;
    }

    star->setPointCountIndex(6);  // n = 12
    star->setTurnIndex(6);
    EXPECT_NEAR(star->startAngle(), std::numbers::pi / 2 + std::numbers::pi / 12, 1e-12);  // half a point
    star->setTurnIndex(12);
    EXPECT_EQ(star->turnIndex, 6);
}

TEST_F(TframeGeometry, StarOutlinesHitClipAnchorAndAreCachedForTheirRectangle) {
    TstarOwner owner;
    auto star = std::make_unique<TframeStarC>(&owner);
    star->applyDefaultStyle();
    const TcoRect r{0, 1000, 1000, 0, true};
    const TcoPointArray inset = star->starOutline(r, true);
    const TcoPointArray outer = star->starOutline(r, false);
    EXPECT_NEAR(inset[0].y, 1000 - pw / 2, 1e-9);
    EXPECT_NEAR(outer[0].y, 1000, 1e-9);

    TframeHit hit;
    EXPECT_TRUE(star->hitOutline(r, hit, outer[0].x + 3, outer[0].y + 3, 5));
    expectPoint(hit.point, outer[0]);
    EXPECT_TRUE(star->hitOutline(r, hit, (outer[1].x + outer[2].x) / 2, (outer[1].y + outer[2].y) / 2, 5));
    EXPECT_FALSE(star->hitOutline(r, hit, 1020, 1020, 5));
    EXPECT_TRUE(star->containsPoint(r, 500, 500));
    EXPECT_FALSE(star->containsPoint(r, 10, 10));
    TcoP out;
    EXPECT_TRUE(star->clipLineToOutline(r, {500, 5000}, out));
    EXPECT_NEAR(out.y, outer[0].y, 1e-6);
    EXPECT_FALSE(star->clipLineToOutline(r, {500, 510}, out));
    expectPoint(out, TcoP{0, 0});
    // An anchor between two points lands on the star's edge, in its own direction.
    TframeAnchor a;
    ASSERT_TRUE(star->anchorToOutline({1, {100, 50 + 50 * std::tan(std::numbers::pi / 24)}}, a));
    const double d = std::hypot(a.point.x - 50, a.point.y - 50);
    EXPECT_GT(d, 50 * star->ratio());
    EXPECT_LT(d, 50);
    EXPECT_NEAR(std::atan2(a.point.y - 50, a.point.x - 50), std::numbers::pi / 24, 1e-9);

    // A new pen width alone keeps the cached polygon; a turn drops it and tells the owner.
    star->face->pen->width = 200;
    expectPoints(star->starOutline(r, true), inset, 0);
    star->setTurnIndex(3);
    EXPECT_GT(std::fabs(star->starOutline(r, true)[0].x - inset[0].x), 1);
    EXPECT_EQ(owner.told, (std::vector<int>{15}));
}

TEST_F(TframeGeometry, StarPaddingsPutTheInnerPointsAroundTheContent) {
    auto starC = styled<TframeStarC>();
    const TframePaddings p = starC->computePaddings(alignCentre, 300, 400);
    const double q = starC->ratio();
    const double s = 100 + pw + 500 + 75;
    const double e = s / 2 * (1 - q) / q;
    EXPECT_NEAR(p.left, pw / 2 + e + (s - 300) / 2, 1e-9);
    EXPECT_NEAR(300 + p.left + p.right, 400 + p.top + p.bottom, 1e-9);  // square
    // The inner points of the star lie on the circle of the content's diagonal, padded.
    const TcoRect outer{-p.left, 400 + p.top, 300 + p.right, -p.bottom, true};
    const TcoPointArray points =
        TframeStar::starPoints(coRectInflated(outer, -pw / 2), starC->pointCount, starC->density, starC->startAngle());
    EXPECT_NEAR(std::hypot(points[1].x - 150, points[1].y - 200), s / 2, 1e-6);

    auto starE = styled<TframeStarE>();
    starE->setMinWidth(8000, 150);
    const TframePaddings pe = starE->computePaddings(alignCentre, 1000, 500);
    EXPECT_NEAR(1000 + pe.left + pe.right, 8000, 1e-6);
}

}  // namespace trevix::testing
