// How shapes are painted: the layer and the opacity, stroke rules, paint order, the path cache,
// and the paths and marker vertices of the basic shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "svgTestSupport.h"
#include "trevix/svg/vxSvgElements.h"

namespace trevix::testing {

namespace {

bool samePixels(const TImage32& a, const TImage32& b) {
    return a.width() == b.width() && a.height() == b.height() &&
        std::equal(a.pixels(), a.pixels() + size_t(a.width()) * size_t(a.height()), b.pixels());
}

// A drawing state for building paths at a scale.
TDrawData scaled(double s) {
    TDrawData dd;
    dd.matrix.m[0][0] = dd.matrix.m[1][1] = s;
    dd.viewportWidth = dd.viewportHeight = 100;
    dd.fontInfo.size.SetValue(16);
    return dd;
}

}  // namespace

TEST(SvgPainting, GroupOpacityFoldsIntoALonePaintAndNeedsALayerOtherwise) {
    Tdrawn lone("<rect x='10' y='10' width='50' height='50' fill='red' opacity='0.5'/>");
    EXPECT_EQ(lone.reader.tempImagesTaken, 0);
    EXPECT_TRUE(colourNear(lone.at(30, 30), 0xFFFF7F7F));
    Tdrawn withChild("<rect x='10' y='10' width='50' height='50' fill='red' opacity='0.5'><rect/></rect>");
    EXPECT_EQ(withChild.reader.tempImagesTaken, 1);
    EXPECT_TRUE(colourNear(withChild.at(30, 30), 0xFFFF7F7F));
    // Fill and stroke through one layer: where they overlap the stroke covers the fill at full
    // strength before the layer is faded.
    Tdrawn both("<rect x='20' y='20' width='50' height='50' fill='red' stroke='blue' stroke-width='10' opacity='0.5'/>");
    EXPECT_EQ(both.reader.tempImagesTaken, 1);
    EXPECT_TRUE(colourNear(both.at(22, 40), 0xFF7F7FFF));
    EXPECT_TRUE(colourNear(both.at(45, 45), 0xFFFF7F7F));
    Tdrawn almost("<rect width='50' height='50' fill='red' stroke='blue' opacity='0.9995'/>");
    EXPECT_EQ(almost.reader.tempImagesTaken, 0);
}

TEST(SvgPainting, HiddenShapesDrawNothingNotEvenTheirChildren) {
    Tdrawn doc("<rect width='50' height='50' fill='red' visibility='hidden'><rect width='20' height='20' fill='blue'/></rect>"
               "<circle cx='80' cy='80' r='10' fill='red' display='none'/>");
    EXPECT_EQ(doc.at(10, 10), 0xFFFFFFFFu);
    EXPECT_EQ(doc.at(80, 80), 0xFFFFFFFFu);
}

TEST(SvgPainting, MiterLimitsBelowOneCountAsOneAndUnsetAsFour) {
    // A 20 degree turn: its miter is 5.8 half widths long, beyond 4 and within 10.
    const std::string corner = "<polyline points='10,20 90,34.1 10,48.3' fill='none' stroke='black' stroke-width='6'";
    auto draw = [&](const std::string& extra) { return Tdrawn(corner + extra + "/>").image; };
    EXPECT_TRUE(samePixels(draw(" stroke-miterlimit='0.5'"), draw(" stroke-miterlimit='1'")));
    EXPECT_TRUE(samePixels(draw(""), draw(" stroke-miterlimit='4'")));
    EXPECT_FALSE(samePixels(draw(""), draw(" stroke-miterlimit='10'")));
}

TEST(SvgPainting, PaintOrderDecidesWhetherFillOrStrokeLiesOnTop) {
    const std::pair<const char*, Tcolor32> orders[] = {{"normal", 0xFF0000FF}, {"stroke", 0xFFFF0000},
                                                       {"markers stroke", 0xFFFF0000}, {"fill markers", 0xFF0000FF},
                                                       {"stroke markers", 0xFFFF0000}, {"markers", 0xFF0000FF}};
    for (const auto& [order, top] : orders) {
        Tdrawn doc(std::string("<rect x='20' y='20' width='60' height='60' fill='red' stroke='blue' stroke-width='20' "
                               "paint-order='") +
                   order + "'/>");
        EXPECT_EQ(doc.at(25, 50), top) << order;  // inside the rectangle, under the stroke's inner half
        EXPECT_EQ(doc.at(15, 50), 0xFF0000FFu) << order;
    }
}

TEST(SvgPainting, NonScalingStrokesKeepTheirWidthOnTheScreen) {
    Tdrawn doc("<line id='l' x1='5' y1='25' x2='45' y2='25' stroke='black' stroke-width='10' transform='scale(2)' "
               "vector-effect='non-scaling-stroke'/>");
    // Device y 50: the stroke covers 45 .. 55, not 40 .. 60.
    EXPECT_EQ(doc.at(50, 46), 0xFF000000u);
    EXPECT_EQ(doc.at(50, 42), 0xFFFFFFFFu);
    TDrawData dd = scaled(2);
    dd.strokeWidth.SetValue(10);
    dd.vectorEffect = 3;
    double width, factor;
    doc.element<TLineElement>("l")->GetStrokeWidths(dd, width, factor);
    EXPECT_DOUBLE_EQ(factor, 0.5);
    EXPECT_DOUBLE_EQ(width, 5);
}

TEST(SvgPainting, DashedClosedPathsEndTheirDashesByTheJoin) {
    // Dashes of 20 with gaps of 20 along the top edge from (10, 30): the first dash ends at x 30.
    const std::string rect = "<rect x='10' y='30' width='80' height='40' fill='none' stroke='black' stroke-width='10' "
                             "stroke-dasharray='20 20' stroke-linejoin='";
    Tdrawn round(rect + "round'/>");
    Tdrawn miter(rect + "miter'/>");
    EXPECT_EQ(round.at(32, 30), 0xFF000000u);  // a round end reaches past the dash
    EXPECT_EQ(miter.at(32, 30), 0xFFFFFFFFu);
}

TEST(SvgPainting, OpenShapesFillAsIfClosedAndCurrentColorFollowsTheElements) {
    Tdrawn doc("<polyline points='10,10 90,10 50,90' fill='currentColor'/>"
               "<rect x='0' y='0' width='5' height='5' color='#00ff00' fill='currentColor'/>");
    EXPECT_EQ(doc.at(50, 40), 0xFF000000u);  // black: no colour set before it
    EXPECT_EQ(doc.at(2, 2), 0xFF00FF00u);
    EXPECT_EQ(doc.reader.currentColor, 0xFF00FF00u);
}

TEST(SvgShapes, RectsTakeTheirCornersAndNeedASize) {
    // The outline passes the corner r (sqrt 2 - 1) from it.
    auto cornerGap = [](TRectElement* r) {
        r->GetPaths(scaled(4), 2);
        const TcoPointArray& path = r->closedPaths.at(0);
        double best = 1e9;
        for (size_t i = 0; i < path.size(); ++i) {
            const TcoP a = path[i], b = path[(i + 1) % path.size()];
            const double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
            const double t = len > 0 ? std::clamp(-(a.x * dx + a.y * dy) / len, 0.0, 1.0) : 0.0;
            best = std::min(best, std::hypot(a.x + t * dx, a.y + t * dy));
        }
        return best;
    };
    Tdrawn doc("<rect id='both' width='10' height='10' rx='3'/><rect id='ry' width='10' height='10' ry='2'/>"
               "<rect id='flat' width='10' height='0' rx='2'/><rect id='none' height='10'/>");
    EXPECT_TRUE(doc.element<TRectElement>("both")->IsCurved());
    EXPECT_NEAR(cornerGap(doc.element<TRectElement>("both")), 3 * (std::sqrt(2.0) - 1), 0.02);
    EXPECT_NEAR(cornerGap(doc.element<TRectElement>("ry")), 2 * (std::sqrt(2.0) - 1), 0.02);
    for (const char* empty : {"flat", "none"}) {
        TRectElement* r = doc.element<TRectElement>(empty);
        r->GetPaths(scaled(1), 2);
        EXPECT_FALSE(r->HasPaths()) << empty;
    }
}

TEST(SvgShapes, PointsEllipsesAndTheirPaths) {
    Tdrawn doc("<polyline id='five' points='1 2, 3 4 5'/><ellipse id='e' rx='5'/>");
    EXPECT_EQ(doc.element<TPolyElement>("five")->points.size(), 2u);
    TEllipseElement* e = doc.element<TEllipseElement>("e");
    e->GetPaths(scaled(1), 2);
    EXPECT_EQ(e->ellipseRect, (TdRect{-5, -5, 5, 5}));
}

TEST(SvgShapes, CurvedPathsAreRebuiltOnlyWhenMagnifiedByMoreThanAFifth) {
    Tdrawn doc("<path id='p' d='M 0 0 A 50 50 0 1 1 0 1 Z'/>");
    TPathElement* p = doc.element<TPathElement>("p");
    p->GetPaths(scaled(1), 2);
    const size_t first = p->closedPaths.at(0).size();
    p->GetPaths(scaled(1.1), 2);
    EXPECT_EQ(p->cachedScale, 1.0);  // the finer-than-needed paths of before serve
    EXPECT_EQ(p->closedPaths.at(0).size(), first);
    p->GetPaths(scaled(1.3), 2);
    EXPECT_DOUBLE_EQ(p->cachedScale, 1.3);
    EXPECT_GT(p->closedPaths.at(0).size(), first);
    p->GetPaths(scaled(0.5), 2);  // smaller: the finer paths stay
    EXPECT_DOUBLE_EQ(p->cachedScale, 1.3);
}

TEST(SvgShapes, MarkerVerticesAndDirections) {
    Tdrawn doc("<polygon id='tri' points='0,0 10,0 10,10'/><polyline id='one' points='4,5'/>"
               "<path id='closed' d='M0 0 L10 0 L10 10 Z'/><line id='line' x1='0' y1='0' x2='0' y2='5'/>"
               "<rect id='rect' width='10' height='5'/>");
    const TDrawData dd = scaled(1);
    TcoPointMatrix points;
    std::vector<TcoArray> angles;
    doc.element<TPolyElement>("tri")->GetMarkerPaths(dd, points, angles);
    ASSERT_EQ(points.size(), 1u);
    const TcoPointArray expected{{0, 0}, {10, 0}, {10, 10}, {0, 0}};
    ASSERT_EQ(points[0].size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(points[0][i].x, expected[i].x);
        EXPECT_EQ(points[0][i].y, expected[i].y);
    }
    doc.element<TPolyElement>("one")->GetMarkerPaths(dd, points, angles);
    ASSERT_EQ(points[0].size(), 1u);
    EXPECT_EQ(angles[0][0], 0);
    doc.element<TPathElement>("closed")->GetMarkerPaths(dd, points, angles);
    ASSERT_EQ(angles[0].size(), 4u);
    EXPECT_DOUBLE_EQ(angles[0].front(), angles[0].back());  // the start marker follows the closing bisector
    EXPECT_NEAR(angles[0][1], std::numbers::pi / 4, 1e-12);
    doc.element<TLineElement>("line")->GetMarkerPaths(dd, points, angles);
    EXPECT_EQ(angles[0], (TcoArray{std::numbers::pi / 2, std::numbers::pi / 2}));
    doc.element<TRectElement>("rect")->GetMarkerPaths(dd, points, angles);
    EXPECT_EQ(points[0].size(), 5u);
    EXPECT_EQ(angles[0][4], angles[0][0]);
}

}  // namespace trevix::testing
