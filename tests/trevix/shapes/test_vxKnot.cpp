// Knots and line knots with real connectors: records, connection points, "Become port of
// underlying image", resizing a bar under its wires and colour drops.
#include "shapesTestSupport.h"

#include <cmath>
#include <regex>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/connectors/vxConnectorsInit.h"
#include "trevix/connectors/vxWr.h"
#include "trevix/convert/svgWriterSys.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/core/vxRectDimers.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxWConns.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxKnot.h"
#include "trevix/text/vxTextInit.h"
#include "trevix/uikit/vxPopModel.h"

namespace trevix::testing {

namespace {

std::string knotBytes(T2obj& o) {
    return bytesOf([&](TvxFile& f) { o.u_write(f); });
}

std::unique_ptr<T2obj> knotBack(const std::string& bytes) { return TCSystem::readObject(*fileOver(bytes)); }

// A connector from a free point to the object at the info's point.
Twr* wireTo(TCSystem& cs, const TcoP& from, T2obj& obj, const TwConnInfo& info) {
    auto* w = new Twr();
    w->routing = 0;
    cs.addObject(w);
    w->points->add(from.x, from.y);
    w->points->add(info.docPt.x, info.docPt.y);
    w->attachEndTo(&obj, info);
    return w;
}

TSL& pointer(TSL& sl, double x, double y) {
    sl.reset();
    sl.world = sl.local = {x, y};
    return sl;
}

// The "Become port of underlying image" entry of the knot's menu: -1 missing, 0 disabled, 1 enabled.
int becomePortEntry(Tknot& k) {
    TvxPopModel menu;
    k.buildMenu(menu);
    for (int32_t i = 0; i < menu.menu()->count(); ++i)
        if (menu.menu()->item(i)->tag == cmdBecomePort) return menu.menu()->item(i)->enabled ? 1 : 0;
    return -1;
}

size_t knotCount(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

class TknotWires : public TshapesParts {
protected:
    void SetUp() override {
        TshapesParts::SetUp();
        installText();
        installConnectors();
    }
};

TEST_F(TknotWires, KnotRecordsKeepOnlyWhatDiffersFromTheDefaults) {
    TCSystem cs;
    Tknot* k = newKnot(cs);
    EXPECT_EQ(k->radius(), 150);
    EXPECT_EQ(k->width, 700);
    EXPECT_EQ(k->height, 700);
    const std::string plain = knotBytes(*k);
    // A diameter of 0 is not stored and reads back as the standard size.
    k->diameter = 0;
    EXPECT_EQ(k->radius(), 0);
    EXPECT_EQ(knotBytes(*k).size(), plain.size());
    auto back = knotBack(knotBytes(*k));
    EXPECT_EQ(dynamic_cast<Tknot&>(*back).diameter, -1.0);
    // A diameter and other directions add eight bytes and one.
    k->diameter = 400;
    k->directions = 1 << 3 | 1 << 4;
    k->face->fill->setColor(0xFF102030);
    const std::string full = knotBytes(*k);
    EXPECT_EQ(full.size(), plain.size() + 9);
    back = knotBack(full);
    auto& b = dynamic_cast<Tknot&>(*back);
    EXPECT_EQ(b.diameter, 400);
    EXPECT_EQ(b.directions, 1 << 3 | 1 << 4);
    EXPECT_TRUE(b.face->fill->isSolidColor(0xFF102030));
    EXPECT_EQ(knotBytes(b), full);
    // The written centre is not read: the box places the knot.
    k->diameter = -1;
    k->directions = TwPort::defaultDirections;
    k->left = 1000;
    k->top = 2000;
    std::string moved = knotBytes(*k);
    const std::string atOrigin = knotBytes(*newKnot(cs));
    ASSERT_EQ(moved.size(), atOrigin.size());
    back = knotBack(moved);
    EXPECT_EQ(back->left, 1000);
    EXPECT_EQ(back->top, 2000);

    TLineKnot* bar = newLineKnot(cs, true);
    bar->pen->setColorWidth(0xFF00FF00, 90);
    const std::string barBytes = knotBytes(*bar);
    back = knotBack(barBytes);
    auto& v = dynamic_cast<TLineKnot&>(*back);
    EXPECT_EQ(v.vertical, 1);
    EXPECT_EQ(v.p2.y, -1000);
    EXPECT_EQ(knotBytes(v), barBytes);
}

TEST_F(TknotWires, WiresEndAtTheCentreFromTheSideOfTheirSector) {
    Tfocus doc;
    Tknot* k = newKnot(doc);
    k->setCentre(5000, 5000);
    k->recalc();
    struct Tcase {
        double x, y;
        uint8_t side;
    };
    for (const Tcase& c : std::vector<Tcase>{{4700, 5050, 1}, {5300, 4950, 2}, {5020, 5300, 3}, {4990, 4700, 4}}) {
        TSL sl(nullptr);
        ASSERT_TRUE(k->hitConnectionPoint(pointer(sl, c.x, c.y)));
        EXPECT_EQ(sl.hitCode, 110);
        EXPECT_EQ(k->connTarget->side, c.side) << c.x << "," << c.y;
        EXPECT_EQ(k->connTarget->code, knotPointCode);
        EXPECT_EQ(k->connTarget->docPt.x, 5000);
        EXPECT_EQ(k->connTarget->docPt.y, 5000);
    }
    TSL outside(nullptr);
    EXPECT_FALSE(k->hitConnectionPoint(pointer(outside, 5400, 5000)));
    // Through the doc's hit test: the body, and the connection point once the knot shows its
    // ports (a connector looks for a place there).
    for (const bool ports : {false, true}) {
        if (ports) k->setMark(7, true);
        TSL at(nullptr);
        doc.hitTest(pointer(at, 4700, 5050));
        EXPECT_EQ(at.target, k);
        EXPECT_EQ(at.hitCode, ports ? 110 : hitKnot);
    }
    k->resetMarks();
    // A real connector attached from the left stays at the centre when the knot moves.
    TSL sl(nullptr);
    k->hitConnectionPoint(pointer(sl, 4700, 5050));
    Twr* w = wireTo(doc, {2000, 5000}, *k, *k->connTarget);
    EXPECT_EQ(w->endLid(1), k->u_Lid());
    EXPECT_EQ(k->connectionCount(), 1);
    EXPECT_EQ(k->connections->conn(0)->sideOf(), 1);
    const TcoP end = w->endPoint(1);
    EXPECT_DOUBLE_EQ(end.x, 5000);
    EXPECT_DOUBLE_EQ(end.y, 5000);
    EXPECT_DOUBLE_EQ(k->connections->conn(0)->docPoint().x, 5000);
}

TEST_F(TknotWires, AKnotBecomesAPortOfTheImageBelowIt) {
    Tfocus doc;
    auto* item = new Tbitem();
    setTextSize(*item, 1000, 300);
    giveImage(*item, 3000, 3000);
    item->layout = 5;
    item->image->shown = true;
    doc.addObject(item);
    item->dirty = true;
    item->recalc();
    const TcoRect img = item->image->boundsRect();
    const TcoP inside{(img.left + img.right) / 2, (img.top + img.bottom) / 2};

    Tknot* k = newKnot(doc);
    k->setCentre(inside.x, inside.y);
    TSL sl(nullptr);
    k->hitConnectionPoint(pointer(sl, inside.x - 200, inside.y));
    Twr* a = wireTo(doc, {inside.x - 8000, inside.y}, *k, *k->connTarget);
    k->hitConnectionPoint(pointer(sl, inside.x + 200, inside.y));
    Twr* b = wireTo(doc, {inside.x + 8000, inside.y}, *k, *k->connTarget);
    ASSERT_EQ(k->connectionCount(), 2);

    // Over a hidden image the knot stays; its menu offers the command disabled.
    item->image->shown = false;
    EXPECT_FALSE(k->canBecomePort());
    EXPECT_EQ(becomePortEntry(*k), 0);
    k->becomePort();
    EXPECT_EQ(k->connectionCount(), 2);
    EXPECT_EQ(a->endLid(1), k->u_Lid());

    item->image->shown = true;
    ASSERT_TRUE(k->canBecomePort());
    EXPECT_EQ(becomePortEntry(*k), 1);
    const int32_t knotLid = k->u_Lid();
    k->becomePort();
    freeDeferredObjects();
    for (int32_t i = 0; i < doc.layers->count(); ++i)
        EXPECT_EQ(doc.layers->obj(i)->u_classid() == classId::knot, false) << "no knot left behind";
    ASSERT_TRUE(item->ports);
    ASSERT_EQ(item->ports->count(), 1);
    EXPECT_EQ(item->ports->port(0)->code, 2);
    for (Twr* w : {a, b}) {
        EXPECT_EQ(w->endLid(1), item->u_Lid());
        EXPECT_NE(w->endLid(1), knotLid);
        EXPECT_NEAR(w->endPoint(1).x, inside.x, 1e-6);
        EXPECT_NEAR(w->endPoint(1).y, inside.y, 1e-6);
    }
    EXPECT_EQ(item->connectionCount(), 2);
}

TEST_F(TknotWires, ABarOffersItsEndsAndEdgesAndKeepsWiresWhenResized) {
    Tfocus doc;
    TLineKnot* bar = newLineKnot(doc, false);
    TvxPopModel barMenu;
    bar->buildMenu(barMenu);
    for (int32_t i = 0; i < barMenu.menu()->count(); ++i) EXPECT_NE(barMenu.menu()->item(i)->tag, cmdBecomePort);
    EXPECT_EQ(bar->width, 1000);
    EXPECT_DOUBLE_EQ(bar->height, bar->pen->width);
    EXPECT_EQ(bar->handles, nullptr);
    bar->makeHandles();
    EXPECT_EQ(bar->handles->count(), 2) << "handles only at the two ends";

    struct Tcase {
        double x, y;
        bool offered;
        uint8_t side;
        double px, py;
    };
    const double top = bar->lineBox().top, bottom = bar->lineBox().bottom;
    for (const Tcase& c : std::vector<Tcase>{{-100, 20, true, 1, 0, 0},
                                            {-400, 0, false, 0, 0, 0},
                                            {1090, -50, true, 2, 1000, 0},
                                            {400, 250, true, 3, 400, top},
                                            {600, -250, true, 4, 600, bottom}}) {
        TSL sl(nullptr);
        EXPECT_EQ(bar->hitConnectionPoint(pointer(sl, c.x, c.y)), c.offered) << c.x;
        if (!c.offered) continue;
        EXPECT_EQ(bar->connTarget->side, c.side) << c.x;
        EXPECT_DOUBLE_EQ(bar->connTarget->docPt.x, c.px);
        EXPECT_DOUBLE_EQ(bar->connTarget->docPt.y, c.py);
    }

    // Wires from above and below keep their x; a wire at the right end follows the end.
    TSL sl(nullptr);
    ASSERT_TRUE(bar->hitConnectionPoint(pointer(sl, 300, 250)));
    Twr* above = wireTo(doc, {300, 3000}, *bar, *bar->connTarget);
    ASSERT_TRUE(bar->hitConnectionPoint(pointer(sl, 700, -250)));
    Twr* below = wireTo(doc, {700, -3000}, *bar, *bar->connTarget);
    ASSERT_TRUE(bar->hitConnectionPoint(pointer(sl, 1100, 0)));
    Twr* end = wireTo(doc, {4000, 0}, *bar, *bar->connTarget);
    bar->pressHandle(1);
    bar->dragHandleTo({2000, 0});
    bar->releaseHandle();
    EXPECT_EQ(bar->p2.x, 2000);
    EXPECT_NEAR(above->endPoint(1).x, 300, 1e-6);
    EXPECT_NEAR(below->endPoint(1).x, 700, 1e-6);
    EXPECT_NEAR(end->endPoint(1).x, 2000, 1e-6);

    // A colour drop changes the pen and leaves the doc unchanged.
    doc.changed = 0;
    bar->dropColor(0xFFFF0000);
    EXPECT_EQ(bar->pen->color, 0xFFFF0000);
    EXPECT_EQ(doc.changed, 0);
    // A knot's colour drop is a change of the doc.
    Tknot* k = newKnot(doc);
    k->dropColor(0xFF00FF00);
    EXPECT_EQ(doc.changed, 1);
}

// A bar with an edge pen is written in a group. A patterned bar is the edge line under the core
// line, and each end whose flag closes it gets a line of the edge pen across it, one edge width
// wide. A solid bar is its own line with the flagged edge stripes as one path over it.
TEST_F(TknotWires, ABarWithAnEdgePenWritesItsFlaggedStripesInSvg) {
    TsvgWriterSys sys;
    Tfocus doc;
    TLineKnot* bar = newLineKnot(doc, false);
    bar->pen->setColorWidth(0xFF000000, 300);
    bar->pen->setEdgePen(0xFFFF0000, 60);
    struct Tcase {
        uint8_t kind;
        uint8_t flags;
        size_t lines;
        size_t stripes;  // subpaths of the solid bar's stripe path
        std::vector<double> endXs;  // the x of each line or stripe across an end
    };
    const uint8_t sides = TpenStyle::edgeLeft | TpenStyle::edgeRight;
    for (const Tcase& c : {Tcase{pkBarsLong, sides, 2, 0, {}},
                           Tcase{pkBarsLong, TpenStyle::defaultEdgeFlags, 4, 0, {0, 1000}},
                           Tcase{pkBarsLong, TpenStyle::edgeLeft | TpenStyle::edgeEnd, 3, 0, {1000}},
                           Tcase{pkSolid, sides, 1, 2, {}},
                           Tcase{pkSolid, TpenStyle::defaultEdgeFlags, 1, 4, {0, 1000}},
                           Tcase{pkSolid, TpenStyle::edgeLeft | TpenStyle::edgeEnd, 1, 2, {1000}}}) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.flags));
        bar->pen->kind = TpenKind(c.kind);
        bar->pen->edgeFlags = c.flags;
        const std::string svg = written([&](TvxFile& f) { bar->svgExport(f); });
        EXPECT_EQ(svg.find("<g>"), svg.find('<'));
        EXPECT_NE(svg.find("</g>"), std::string::npos);
        EXPECT_EQ(knotCount(svg, "<line"), c.lines) << svg;
        std::vector<double> across;
        if (c.kind == pkSolid) {
            // The bar's own line first, then the stripes drawn with the edge pen at its width.
            const size_t path = svg.find("<path");
            ASSERT_NE(path, std::string::npos) << svg;
            EXPECT_LT(svg.find("<line"), path);
            EXPECT_NE(svg.find("stroke-width: 300;"), std::string::npos) << svg;
            const std::string stripes = svg.substr(path);
            EXPECT_NE(stripes.find("stroke: #FF0000; stroke-width: 60;"), std::string::npos) << stripes;
            EXPECT_NE(stripes.find("fill: none;"), std::string::npos) << stripes;
            EXPECT_EQ(knotCount(stripes, "M "), c.stripes) << stripes;
            const std::regex vertical("M ([^,]+),[^ ]+ L \\1,");
            for (auto m = std::sregex_iterator(stripes.begin(), stripes.end(), vertical); m != std::sregex_iterator(); ++m)
                across.push_back(std::stod((*m)[1]));
            if (!c.endXs.empty()) {
                EXPECT_NE(stripes.find("1000,120 L 1000,-120"), std::string::npos) << stripes;
            }
        } else {
            const std::regex vertical("x1=\"([^\"]+)\" y1=\"[^\"]+\" x2=\"\\1\"");
            for (auto m = std::sregex_iterator(svg.begin(), svg.end(), vertical); m != std::sregex_iterator(); ++m)
                across.push_back(std::stod((*m)[1]));
            // Across the bar between the centres of its two edge stripes, one edge width wide.
            if (!c.endXs.empty()) {
                EXPECT_NE(svg.find("stroke-width: 60;"), std::string::npos) << svg;
                EXPECT_NE(svg.find("y1=\"120\" x2=\"1000\" y2=\"-120\""), std::string::npos) << svg;
            }
        }
        EXPECT_EQ(across, c.endXs) << svg;
    }
}

}  // namespace trevix::testing
