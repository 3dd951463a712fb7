// Arcs: forms, sweeps, outlines under arrow heads, resizing about the centre, the label and SVG.
#include "shapesTestSupport.h"

#include <cmath>
#include <numbers>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/convert/svgWriterSys.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/core/vxRectDimers.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/shapes/vxGeArc.h"
#include "trevix/shapes/vxShapePresets.h"

namespace trevix::testing {

namespace {

constexpr double pi = std::numbers::pi;

std::string arcBytes(T2obj& o) {
    return bytesOf([&](TvxFile& f) { o.u_write(f); });
}

bool closeTo(const TcoP& a, const TcoP& b, double tol = 1e-6) {
    return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol;
}

TtestText& giveLabel(TgeArc& a, double w, double h) {
    auto text = std::make_unique<TtestText>();
    text->width = w;
    text->height = h;
    text->shown = true;
    TtestText& t = *text;
    a.quantity = std::move(text);
    return t;
}

}  // namespace

using TgeArcs = TshapesParts;

TEST_F(TgeArcs, EachFormRoundTripsWithItsCaptionAndOutline) {
    struct Tform {
        uint8_t form;
        const char* caption;
        bool closed;
        bool circular;
    };
    const std::vector<Tform> forms = {{5, "Elliptic Arc", false, false},    {6, "Circular Arc", false, true},
                                      {7, "Elliptic Segment", true, false}, {8, "Circular Segment", true, true},
                                      {9, "Elliptic Sector", true, false},  {10, "Circular Sector", true, true}};
    for (const Tform& k : forms) {
        SCOPED_TRACE(k.caption);
        TCSystem cs;
        TgeArc* a = newArc(cs, k.form);
        EXPECT_EQ(a->typeCaption(), k.caption);
        EXPECT_EQ(a->closed, k.closed);
        EXPECT_EQ(a->kindKeepsAspect(), k.circular);
        EXPECT_DOUBLE_EQ(a->startAngle, 7 * pi / 4);
        EXPECT_DOUBLE_EQ(a->endAngle, 5 * pi / 4);
        EXPECT_DOUBLE_EQ(a->sweep(), 3 * pi / 2);
        EXPECT_EQ(a->fill()->kind > fkNone, k.closed) << "open arcs have no fill";
        // A sector ends at the centre.
        EXPECT_EQ(closeTo(a->builtOutline().lastPoint(), a->centre()), k.form >= 9);
        // Angles as set, a label, and arrows travel with the record.
        a->setStartAngle(-pi / 2);
        a->setEndAngle(7.5);
        giveLabel(*a, 600, 300).text = u"r = 5 mm";
        a->labelPos = 70;
        a->labelOutside = 1;
        a->labelFlags = 3;
        a->labelFace->fill->setColor(0xFF336699);
        a->newEndArrow().kind = TLineArrow::kindTriangle;
        const std::string bytes = arcBytes(*a);
        std::unique_ptr<T2obj> back = TCSystem::readObject(*fileOver(bytes));
        auto* b = dynamic_cast<TgeArc*>(back.get());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(arcBytes(*b), bytes);
        EXPECT_EQ(b->startAngle, -pi / 2);
        EXPECT_EQ(b->endAngle, 7.5);
        EXPECT_EQ(b->labelPos, 70);
        EXPECT_EQ(b->labelOutside, 1);
        EXPECT_EQ(b->labelFlags, 3);
        EXPECT_TRUE(b->labelFace->fill->isSolidColor(0xFF336699));
        std::unique_ptr<Tdim> copy = a->u_createCopy();
        EXPECT_EQ(arcBytes(dynamic_cast<TgeArc&>(*copy)), bytes);
    }
    TgeArc odd;
    odd.form = 11;
    EXPECT_EQ(odd.typeCaption(), "");
}

TEST_F(TgeArcs, SweepsCountCounterClockwiseFromStartToEnd) {
    TgeArc a;
    struct Tcase {
        double start, end, sweep;
    };
    for (const Tcase& k : std::vector<Tcase>{{7 * pi / 4, 5 * pi / 4, 3 * pi / 2},
                                             {5 * pi / 4, 7 * pi / 4, pi / 2},
                                             {0, 0, 0},
                                             {-pi / 2, 0, pi / 2},
                                             {2 * pi, pi, pi}}) {
        a.setStartAngle(k.start);
        a.setEndAngle(k.end);
        EXPECT_NEAR(a.sweep(), k.sweep, 1e-12) << k.start << " to " << k.end;
    }
    a.setStartAngle(-pi / 2);
    EXPECT_DOUBLE_EQ(a.normStart(), 3 * pi / 2);
    EXPECT_EQ(a.startAngle, -pi / 2) << "stored as set";
}

TEST_F(TgeArcs, OutlinesAreCutByTheArcLengthOnScreenAndStopUnderArrowHeads) {
    TCSystem cs;
    TgeArc* a = newCircularArc(cs);
    // 0.15 x the arc length of radius 1250 over 3 pi / 2.
    const double tenth = 0.15 * 1250 * 3 * pi / 2;
    for (auto [pixels, count] : std::vector<std::pair<double, int32_t>>{{20, 41}, {50, 61}}) {
        TscaleCanvas canvas(pixels / tenth);
        TcurrentCanvasScope scope(&canvas);
        a->outline.reset();
        EXPECT_EQ(a->builtOutline().count(), count) << pixels;
    }
    const TcoP start = a->startPoint();
    EXPECT_TRUE(closeTo(a->builtOutline().firstPoint(), start));
    // A start arrow whose head cuts the line: the outline begins at the head's base.
    TLineArrow& head = a->newStartArrow();
    head.kind = TLineArrow::kindTriangle;
    head.ratio = 1500;
    a->outline.reset();
    const TcoP first = a->builtOutline().firstPoint();
    EXPECT_FALSE(closeTo(first, start, 1));
    EXPECT_NEAR(std::hypot(first.x - 1250, first.y - 1250), 1250, 1e-6) << "still on the circle";
    EXPECT_TRUE(closeTo(head.tip, start)) << "the tip stays at the start point";
}

TEST_F(TgeArcs, ResizingKeepsTheCentreAndACircularBoxSquare) {
    TCSystem cs;
    TgeArc* a = newCircularSegment(cs);
    const TcoP c = a->centre();
    a->makeHandles();
    EXPECT_EQ(a->handles->count(), 4) << "corner handles only";
    TcoRect r = a->box();
    const TcoRect before = r;
    // Within 50 units of the centre nothing changes.
    a->resizeBoxByHandle(r, 4, {c.x + 40, c.y + 500});
    EXPECT_EQ(r.left, before.left);
    EXPECT_EQ(r.top, before.top);
    a->resizeBoxByHandle(r, 5, {c.x + 2000, c.y + 10});
    EXPECT_DOUBLE_EQ(r.right - r.left, 4000);
    EXPECT_DOUBLE_EQ(r.top - r.bottom, 4000);
    EXPECT_DOUBLE_EQ((r.left + r.right) / 2, c.x);
    EXPECT_DOUBLE_EQ((r.top + r.bottom) / 2, c.y);
    // An elliptic arc takes the pointer's y apart.
    a->setForm(TgeArc::formEllipticSegment);
    r = a->box();
    a->resizeBoxByHandle(r, 6, {c.x + 2000, c.y - 300});
    EXPECT_DOUBLE_EQ(r.top - r.bottom, 600);
    EXPECT_DOUBLE_EQ(r.right - r.left, 4000);

    // Switching from an elliptic sector to a circular arc squares the box, opens it and keeps
    // the angles.
    TgeArc* s = newEllipticSector(cs);
    s->setRadiusY(400);
    s->setStartAngle(1);
    s->setEndAngle(2);
    s->setForm(TgeArc::formCircularArc);
    EXPECT_FALSE(s->closed);
    EXPECT_DOUBLE_EQ(s->radiusY(), s->radiusX());
    EXPECT_EQ(s->startAngle, 1);
    EXPECT_EQ(s->endAngle, 2);
}

TEST_F(TgeArcs, TheLabelSitsBesideTheArcAtItsPosition) {
    TCSystem cs;
    TgeArc* a = newCircularArc(cs);
    TtestText& label = giveLabel(*a, 600, 300);
    a->labelOutside = 1;
    a->dirty = true;
    a->recalc();
    // Position 0 is the start angle 7 pi / 4 (fourth quadrant): outside, the box's top-left
    // corner is at the anchor, 0.6 pen widths and 1 mm outside the circle.
    const double d = 0.6 * a->penWidth() + 150;
    const TcoP c = a->centre();
    const double r = 1250 + d;
    EXPECT_NEAR(label.left, c.x + r * std::cos(7 * pi / 4), 1e-6);
    EXPECT_NEAR(label.top, c.y + r * std::sin(7 * pi / 4), 1e-6);
    EXPECT_LE(a->top - a->height, label.top - label.height) << "the box holds the label";
    // Inside, the box lies towards the centre, touching the anchor with its top-right corner.
    a->labelOutside = 0;
    a->placeLabel();
    const double ri = 1250 - d;
    EXPECT_NEAR(label.left, c.x + ri * std::cos(7 * pi / 4) - 600, 1e-6);
    EXPECT_NEAR(label.top, c.y + ri * std::sin(7 * pi / 4) + 300, 1e-6);
    // The end of the arc is position 255.
    a->labelPos = 255;
    EXPECT_NEAR(a->labelAngle(), 5 * pi / 4, 1e-12);
}

TEST_F(TgeArcs, SvgArcsRunInTheDirectionOfThePoints) {
    TsvgWriterSys sys;
    TCSystem cs;
    TgeArc* a = newCircularSector(cs);
    a->setStartAngle(0);
    a->setEndAngle(pi / 2);
    const std::string ccw = written([&](TvxFile& f) { a->svgPathData(f); });
    EXPECT_EQ(ccw, "M 2500,1250 A 1250,1250 0 0,1 1250,2500 L 1250,1250 Z");
    a->toggleHoleSolid();
    // From the end to the start with the sweep flag off.
    const std::string cw = written([&](TvxFile& f) { a->svgPathData(f); });
    EXPECT_EQ(cw, "M 1250,2500 A 1250,1250 0 0,0 2500,1250 L 1250,1250 Z");
    // The start arrow is handed out as the end arrow.
    a->newStartArrow();
    EXPECT_EQ(a->outlineEndArrow(), a->startArrowOf());
    // Open arcs close nothing, segments with Z; the default arc is a large one.
    TgeArc* open = newCircularArc(cs);
    const std::string svg = written([&](TvxFile& f) { open->svgExport(f); });
    EXPECT_NE(svg.find(" 0 1,1 "), std::string::npos) << svg;
    EXPECT_EQ(svg.find("Z\""), std::string::npos);
    TgeArc* seg = newCircularSegment(cs);
    EXPECT_NE(written([&](TvxFile& f) { seg->svgExport(f); }).find("Z\""), std::string::npos);
    // Equal angles write only the move.
    seg->setEndAngle(seg->startAngle);
    EXPECT_EQ(written([&](TvxFile& f) { seg->svgPathData(f); }).find("A "), std::string::npos);
}

TEST_F(TgeArcs, TheSecondClickShowsTheAngleHandlesWhichDragAnEndAroundTheEllipse) {
    Tfocus doc;
    TgeArc* a = newCircularArc(doc);
    TSL s(nullptr);
    auto send = [&](uint8_t action, const TcoP& p, int32_t hit) {
        s.reset();
        s.world = s.local = p;
        s.pointerAction = action;
        // As the view sends it: the arc in charge is the target, and it is what a hit names.
        s.setTarget(a);
        s.hitObject = hit == TSL::noHit ? nullptr : a;
        s.hitCode = hit;
        a->u_actOnSignal(s);
    };
    const TcoP top = a->pointAt(3 * pi / 4);  // away from the box handles
    send(TSL::paLeftDown, top, hitShape);
    send(TSL::paLeftUp, top, hitShape);
    EXPECT_EQ(a->mode, shapeSelected);
    send(TSL::paLeftDown, top, hitShape);
    send(TSL::paLeftUp, top, hitShape);
    EXPECT_EQ(a->mode, 213) << "arc editing";
    // The start handle sits on the start point; dragging it to angle 0 moves the start there.
    doc.changed = 0;
    send(TSL::paLeftDown, a->startPoint(), hitShape);
    EXPECT_EQ(a->mode, 395);
    ASSERT_NE(a->pressedHandle, nullptr);
    EXPECT_EQ(a->pressedHandle->which, 0);
    const TcoP right{a->centre().x + 3000, a->centre().y};
    send(TSL::paMove, right, TSL::noHit);
    EXPECT_EQ(a->mode, 397);
    EXPECT_EQ(doc.changed, 1) << "a drag marks the doc changed";
    send(TSL::paLeftUp, right, TSL::noHit);
    EXPECT_EQ(a->mode, 213);
    EXPECT_NEAR(a->startAngle, 0, 1e-12);
    EXPECT_TRUE(closeTo(a->builtOutline().firstPoint(), {2500, 1250}));
    // A read-only doc keeps its arc out of editing.
    TgeArc* b = newCircularArc(doc);
    doc.checkedOut = true;
    b->enterArcEdit(false);
    EXPECT_NE(b->mode, 213);
}

}  // namespace trevix::testing
