// What the style dialogs may edit of a shape's pen, and the points other objects snap onto.
#include "shapesTestSupport.h"

#include <cmath>
#include <numbers>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/shapes/vxFreeCurve.h"
#include "trevix/shapes/vxGeArc.h"
#include "trevix/shapes/vxKnot.h"
#include "trevix/shapes/vxShapePresets.h"

namespace trevix::testing {

namespace {

TgeFreeCurve* optionsCurve(TCSystem& cs, bool closed) {
    auto* c = new TgeFreeCurve();
    cs.addObject(c);
    const TcoPointArray open{{0, 0}, {1000, 500}, {2000, 0}};
    const TcoPointArray loop{{0, 0}, {1000, 0}, {1000, 1000}, {0, 0}};
    c->setFromPoints(0, closed ? loop : open, nullptr, closed);
    c->pointsChanged();
    return c;
}

bool anchorsMatch(const TcoP& a, const TcoP& b) { return std::fabs(a.x - b.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6; }

}  // namespace

using TshapeOptions = TshapesParts;

// Open lines offer the line pen kinds and caps; closed or filled shapes every kind and no caps;
// an ellipse has no joins, an arc has them only when its outline closes; arrow heads cover caps.
TEST_F(TshapeOptions, StyleOptionsFollowTheShapesForm) {
    struct Texpect {
        const char* name;
        uint8_t penKinds;
        uint8_t joins, caps, noCaps, startCovered, endCovered;
    };
    const uint8_t all = TpenStyle::allEditOptions, line = TpenStyle::lineEditOptions;
    TCSystem cs;
    struct Tcase {
        TgeCurve* shape;
        Texpect expect;
    };
    TgeFreeCurve* arrowed = optionsCurve(cs, false);
    arrowed->newEndArrow().kind = TLineArrow::kindTriangle;
    arrowed->newStartArrow().kind = TLineArrow::kindNone;
    TgeFreeCurve* filledOpen = optionsCurve(cs, false);
    filledOpen->face->fill->setColor(0xFF00FF00);
    const std::vector<Tcase> cases = {
        {optionsCurve(cs, false), {"open curve", line, 1, 1, 0, 0, 0}},
        {arrowed, {"open curve with an end arrow", line, 1, 1, 0, 0, 1}},
        {filledOpen, {"filled open curve", all, 1, 1, 0, 0, 0}},
        {optionsCurve(cs, true), {"closed curve", all, 1, 0, 1, 0, 0}},
        {newEllipse(cs), {"ellipse", all, 0, 0, 1, 0, 0}},
        {newArc(cs, TgeArc::formCircularArc), {"open arc", line, 0, 1, 0, 0, 0}},
        {newArc(cs, TgeArc::formEllipticSector), {"sector", all, 1, 0, 1, 0, 0}},
    };
    for (const Tcase& k : cases) {
        SCOPED_TRACE(k.expect.name);
        TstyleOptions o;
        o.optionFlags[4] = 7;  // stale content is cleared
        EXPECT_TRUE(k.shape->getStyleOptions(o));
        EXPECT_EQ(o.owner, k.shape);
        EXPECT_EQ(o.penProperties, k.expect.penKinds);
        EXPECT_EQ(o.optionFlags[0], k.expect.joins);
        EXPECT_EQ(o.optionFlags[1], k.expect.caps);
        EXPECT_EQ(o.leadingFlags[2], k.expect.noCaps);
        EXPECT_EQ(o.leadingFlags[0], k.expect.startCovered);
        EXPECT_EQ(o.leadingFlags[1], k.expect.endCovered);
        EXPECT_EQ(o.optionFlags[4], 0);
        EXPECT_EQ(o.anyOption, 1);
        const TPs& ol = k.shape->builtOutline();
        EXPECT_TRUE(anchorsMatch(o.startPoint, ol.points[0]));
        EXPECT_TRUE(anchorsMatch(o.endPoint, ol.points[size_t(ol.count() - 1)]));
    }

    TLineKnot* bar = newLineKnot(cs, false);
    TstyleOptions o;
    EXPECT_TRUE(bar->getStyleOptions(o));
    EXPECT_EQ(o.owner, bar);
    EXPECT_TRUE(anchorsMatch(o.startPoint, bar->p1));
    EXPECT_TRUE(anchorsMatch(o.endPoint, bar->p2));
    EXPECT_EQ(o.penProperties, TpenStyle::lineEditOptions);
    EXPECT_EQ(o.optionFlags[0], 0);
    EXPECT_EQ(o.optionFlags[1], 0);
    EXPECT_EQ(o.leadingFlags[0] | o.leadingFlags[1] | o.leadingFlags[2], 0);
    EXPECT_EQ(o.anyOption, 1);
}

// An arc offers its two ends, caught within the standard length or the pen's width; a knot its
// centre, within 1.3 radii; other objects nothing.
TEST_F(TshapeOptions, SnapAnchors) {
    TCSystem cs;
    TgeArc* arc = newArc(cs, TgeArc::formCircularArc);
    arc->face->pen->setWidth(20);
    TsnapAnchors a;
    arc->snapAnchors(a);
    EXPECT_EQ(a.form, 1);
    ASSERT_EQ(a.points.size(), 2u);
    EXPECT_TRUE(anchorsMatch(a.points[0], arc->startPoint()));
    EXPECT_TRUE(anchorsMatch(a.points[1], arc->endPoint()));
    EXPECT_DOUBLE_EQ(a.distance, TvxSysBase::stdLen);
    arc->face->pen->setWidth(300);
    arc->snapAnchors(a);
    EXPECT_DOUBLE_EQ(a.distance, 300);
    // A turned arc offers its ends where they show.
    arc->rotateBy(std::numbers::pi / 2);
    arc->snapAnchors(a);
    EXPECT_TRUE(anchorsMatch(a.points[0], arc->mapPoint(arc->startPoint())));
    EXPECT_FALSE(anchorsMatch(a.points[0], arc->startPoint()));

    Tknot* k = newKnot(cs);
    k->setCentre(4000, 3000);
    k->snapAnchors(a);
    EXPECT_EQ(a.form, 1);
    ASSERT_EQ(a.points.size(), 1u);
    EXPECT_TRUE(anchorsMatch(a.points[0], {4000, 3000}));
    EXPECT_DOUBLE_EQ(a.distance, 1.3 * k->radius());
    k->diameter = 0;
    k->snapAnchors(a);
    EXPECT_DOUBLE_EQ(a.distance, TvxSysBase::stdLen);

    optionsCurve(cs, false)->snapAnchors(a);
    EXPECT_EQ(a.form, 0);
    EXPECT_TRUE(a.points.empty());
}

}  // namespace trevix::testing
