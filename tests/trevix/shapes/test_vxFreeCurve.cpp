// Free curves and fill groups: their records, outlines, forms, hits and styles.
#include "shapesTestSupport.h"

#include <functional>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/geometry/vxFunclets.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxLayers.h"
#include "trevix/shapes/vxFillGroup.h"
#include "trevix/shapes/vxFreeCurve.h"

#include <cstdlib>
#include <fstream>

namespace trevix::testing {

namespace {

// A closed square polyline, counter-clockwise unless turned.
TgeFreeCurve* newSquare(TCSystem& cs, double x, double y, double s, bool clockwise = false) {
    TcoPointArray pts{{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}, {x, y}};
    if (clockwise) std::reverse(pts.begin(), pts.end());
    return curveIn(cs, 0, true, pts);
}

std::string objectBytes(T2obj& o) {
    return bytesOf([&](TvxFile& f) { o.u_write(f); });
}

std::unique_ptr<T2obj> readBack(const std::string& bytes) { return TCSystem::readObject(*fileOver(bytes)); }

TgeFreeCurve& asCurve(T2obj& o) { return dynamic_cast<TgeFreeCurve&>(o); }

// The shape record as its parts write it, for comparing the tail of an object record.
std::string expectedShapeTail(TgeFreeCurve& c) {
    std::string t = bytesOf([&](TvxFile& f) { c.points->writeTo(f); });
    t += char(c.closed ? 1 : 0);
    t += char(c.form);
    if (!c.c2Joints.empty() || c.segFuncs) {
        if (!c.c2Joints.empty()) t += '\1' + bytesOf([&](TvxFile& f) { f.writeIRanges(c.c2Joints); });
        if (c.segFuncs) t += '\2' + bytesOf([&](TvxFile& f) { c.segFuncs->writeTo(f); });
        t += '\0';
    }
    t += bytesOf([&](TvxFile& f) { c.face->write(f); });
    if (c.face->fill->kind > fkNone) t += char(c.face->fill->fillRule);
    if (c.scalePen) t += char(c.scalePen);
    if (c.startArrow) t += bytesOf([&](TvxFile& f) { c.startArrow->write(f); });
    if (c.endArrow) t += bytesOf([&](TvxFile& f) { c.endArrow->write(f); });
    return t;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

template <class F>
void addFunc(TgeFreeCurve& c, int32_t segment, F setUp) {
    if (!c.segFuncs) c.segFuncs = std::make_unique<Tfunclets>();
    auto f = setUp();
    f->segment = segment;
    c.segFuncs->add(f.release());
    c.segFuncs->sortBySegment();
    c.pointsChanged();
}

// An open Bezier curve of four nodes along a wave.
TgeFreeCurve* newWave(TCSystem& cs) {
    return curveIn(cs, 1, false,
                    {{0, 0}, {300, 400}, {700, 400}, {1000, 0}, {1300, -400}, {1700, -400}, {2000, 0},
                     {2300, 400}, {2700, 400}, {3000, 0}});
}

}  // namespace

using TfreeCurve = TshapesParts;

// Each kind of record reads back into a curve that writes the same bytes, and its own data follow
// the object base's in the order points, closed, form, extra data, face, fill rule, scale-pen byte,
// arrows.
TEST_F(TfreeCurve, RecordsOfEveryFormRoundTripByteForByte) {
    struct Tcase {
        const char* name;
        std::function<TgeFreeCurve*(TCSystem&)> make;
        bool extraBit;
    };
    const std::vector<Tcase> cases = {
        {"open polyline", [](TCSystem& cs) { return curveIn(cs, 0, false, {{0, 0}, {500, 200}, {900, 0}}); }, false},
        {"closed polyline", [](TCSystem& cs) { return newSquare(cs, 0, 0, 800); }, false},
        {"open Bezier", [](TCSystem& cs) { return newWave(cs); }, false},
        {"closed Bezier triangle",
         [](TCSystem& cs) {
             auto* c = new TgeFreeCurve();
             cs.addObject(c);
             c->initTriangle();
             return c;
         },
         false},
        {"C2 joints",
         [](TCSystem& cs) {
             auto* c = newWave(cs);
             c->c2Joints = {{1, 2}};
             return c;
         },
         true},
        {"parabolic segment",
         [](TCSystem& cs) {
             auto* c = newWave(cs);
             addFunc(*c, 1, [] { return std::make_unique<TftParabolicArc>(); });
             return c;
         },
         true},
        {"elliptic segments in both modes",
         [](TCSystem& cs) {
             auto* c = newWave(cs);
             addFunc(*c, 0, [] { return std::make_unique<TftEllipticArc>(); });
             addFunc(*c, 2, [] {
                 auto e = std::make_unique<TftEllipticArc>();
                 e->mode = 1;
                 e->through = TcoP{2500, 500};
                 return e;
             });
             return c;
         },
         true},
        {"arrows",
         [](TCSystem& cs) {
             auto* c = curveIn(cs, 0, false, {{0, 0}, {1000, 0}});
             c->newStartArrow().kind = TLineArrow::kindTriangle;
             c->newEndArrow().kind = TLineArrow::kindDot;
             return c;
         },
         false},
        {"scale-pen",
         [](TCSystem& cs) {
             auto* c = newSquare(cs, 0, 0, 400);
             c->scalePen = 1;
             return c;
         },
         false},
        {"fill without fill-rule byte", [](TCSystem& cs) { return curveIn(cs, 0, false, {{0, 0}, {10, 10}}); },
         false},
        {"even-odd fill",
         [](TCSystem& cs) {
             auto* c = newSquare(cs, 0, 0, 400);
             c->face->fill->fillRule = 1;
             return c;
         },
         false},
    };
    for (const Tcase& k : cases) {
        SCOPED_TRACE(k.name);
        TCSystem cs;
        TgeFreeCurve* c = k.make(cs);
        const std::string bytes = objectBytes(*c);
        EXPECT_EQ(c->headerBit(hdr::kindExtra), k.extraBit);
        EXPECT_TRUE(endsWith(bytes, expectedShapeTail(*c)));
        std::unique_ptr<T2obj> back = readBack(bytes);
        ASSERT_NE(dynamic_cast<TgeFreeCurve*>(back.get()), nullptr);
        EXPECT_EQ(objectBytes(*back), bytes);
        TgeFreeCurve& b = asCurve(*back);
        EXPECT_EQ(b.points->count(), c->points->count());
        EXPECT_EQ(b.closed, c->closed);
        EXPECT_EQ(b.fillRule(), c->fillRule());
        EXPECT_EQ(b.scalePen, c->scalePen);
        EXPECT_EQ(b.startArrow != nullptr, c->startArrow != nullptr);
        EXPECT_EQ(b.c2Joints.size(), c->c2Joints.size());
        // Seeds for fuzz_shapes when asked for: the kind byte, then the record after its class id.
        if (const char* dir = std::getenv("TREVIX_WRITE_FUZZ_SEEDS")) {
            std::string name = k.name;
            std::replace(name.begin(), name.end(), ' ', '-');
            std::ofstream(std::string(dir) + "/fuzz_shapes/" + name, std::ios::binary) << '\0' << bytes.substr(4);
        }
    }
}

// An open curve's default fill paints nothing: no fill-rule byte, and the rule reads back as 0
// even when the curve in memory had another one.
TEST_F(TfreeCurve, AFillThatPaintsNothingStoresNoFillRule) {
    TCSystem cs;
    TgeFreeCurve* c = curveIn(cs, 0, false, {{0, 0}, {10, 10}});
    c->face->fill->fillRule = 1;
    const std::string withoutRule = objectBytes(*c);
    c->face->fill->setColor(0xFF0000FF);
    const std::string withRule = objectBytes(*c);
    EXPECT_EQ(withRule.size(), withoutRule.size() + bytesOf([&](TvxFile& f) { c->face->fill->write(f); }).size() -
                                   bytesOf([&](TvxFile& f) {
                                       TfillStyle none;
                                       none.setNone();
                                       none.write(f);
                                   }).size() + 1);
    EXPECT_EQ(asCurve(*readBack(withoutRule)).fillRule(), 0);
    EXPECT_EQ(asCurve(*readBack(withRule)).fillRule(), 1);
}

// Damaged extra data: a segment function of an unknown class refuses the record with the
// program's exception; unknown tags carry no data and are passed over.
TEST_F(TfreeCurve, DamagedExtraDataIsRefusedOrPassedOver) {
    TCSystem cs;
    TgeFreeCurve* c = newWave(cs);
    addFunc(*c, 0, [] { return std::make_unique<TftParabolicArc>(); });
    const std::string good = objectBytes(*c);
    const std::string funcs = '\2' + bytesOf([&](TvxFile& f) { c->segFuncs->writeTo(f); });
    const size_t at = good.find(funcs);
    ASSERT_NE(at, std::string::npos);
    std::string unknownClass = good;
    unknownClass[at + 5] = 7;  // the first function's class id
    try {
        readBack(unknownClass);
        ADD_FAILURE() << "an unknown segment function was read";
    } catch (const TvxException& e) {
        EXPECT_STREQ(e.what(), "Unknown Class-ID");
    }
    std::string extraTag = good;
    extraTag.insert(at, "\x09");
    std::unique_ptr<T2obj> back = readBack(extraTag);
    EXPECT_EQ(objectBytes(*back), good);
}

TEST_F(TfreeCurve, FormsConvertAndClose) {
    TCSystem cs;
    auto* t = new TgeFreeCurve();
    cs.addObject(t);
    t->initTriangle();
    EXPECT_EQ(t->points->count(), 10);
    EXPECT_EQ(t->nodeCount(), 4);
    EXPECT_EQ(t->typeCaption(), "Closed Curve");
    t->toPolyline();
    EXPECT_EQ(t->form, 0);
    EXPECT_EQ(t->points->count(), 4);

    // A handle off its node keeps the Bezier form; the line's caption follows its handles.
    auto* line = new TgeFreeCurve();
    cs.addObject(line);
    line->initOpenLine();
    EXPECT_EQ(line->typeCaption(), "Straight Line");
    line->points->setXY(1, 300, 200);
    EXPECT_EQ(line->typeCaption(), "Open Curve");
    line->toPolyline();
    EXPECT_EQ(line->form, 1);
    // A C2 joint keeps the form too.
    TgeFreeCurve* wave = curveIn(cs, 0, false, {{0, 0}, {1000, 0}, {2000, 0}});
    wave->toBezier();
    wave->c2Joints = {{1, 1}};
    wave->toPolyline();
    EXPECT_EQ(wave->form, 1);

    // Closing a curve that already ends on its first point with enough points only sets the state.
    TgeFreeCurve* ring = curveIn(cs, 0, false, {{0, 0}, {100, 0}, {0, 100}, {0, 0}});
    ring->closeOutline();
    EXPECT_TRUE(ring->closed);
    EXPECT_EQ(ring->points->count(), 4);
    TgeFreeCurve* open = curveIn(cs, 0, false, {{0, 0}, {100, 0}, {0, 100}});
    open->closeOutline();
    EXPECT_EQ(open->points->count(), 4);
    EXPECT_EQ(open->form, 0);
    EXPECT_TRUE(sameCoPoint(open->points->points[3], TcoP{0, 0}));
}

TEST_F(TfreeCurve, OutlinesEndAsTheCurveDoes) {
    TCSystem cs;
    TgeFreeCurve* open = curveIn(cs, 0, false, {{0, 0}, {100, 0}, {100, 0}, {200, 50}});
    TcoPointArray o = pointsOf(open->builtOutline());
    ASSERT_EQ(o.size(), 3u);  // the repeated point once
    EXPECT_TRUE(sameCoPoint(o.back(), TcoP{200, 50}));
    TgeFreeCurve* square = newSquare(cs, 0, 0, 100);
    o = pointsOf(square->builtOutline());
    EXPECT_EQ(o.size(), 4u);  // the closing point is not repeated
    // The box is the outline grown by half the pen.
    const double h = square->halfPenWidth();
    EXPECT_NEAR(square->left, -h, 1e-9);
    EXPECT_NEAR(square->width, 100 + 2 * h, 1e-9);
    EXPECT_NEAR(square->height, 100 + 2 * h, 1e-9);
}

TEST_F(TfreeCurve, InnerBoxKeepsAPositiveSize) {
    TCSystem cs;
    TgeFreeCurve* c = newSquare(cs, 0, 0, 100);
    c->face->pen->setWidth(0);
    c->pointsChanged();
    const TcoRect b = c->innerBox();
    EXPECT_DOUBLE_EQ(b.right - b.left, 100);
    c->face->pen->setWidth(50);
    c->width = 50;
    EXPECT_NEAR(c->innerBox().right - c->innerBox().left, 1e-8, 1e-12);
}

TEST_F(TfreeCurve, HitsFollowTheFillRuleAndTheOutline) {
    TCSystem cs;
    TgeFreeCurve* square = newSquare(cs, 0, 0, 1000);
    TSL sl(nullptr);
    auto hitAt = [&](TgeCurve& c, double x, double y) {
        sl.setPoint(x, y);
        sl.local = TcoP{x, y};
        sl.hitCode = TSL::noHit;
        return c.hitTest(sl);
    };
    EXPECT_TRUE(hitAt(*square, 500, 500));
    EXPECT_EQ(sl.hitCode, hitShape);
    EXPECT_EQ(sl.target, square);
    EXPECT_FALSE(hitAt(*square, 2000, 500));
    EXPECT_EQ(sl.target, nullptr);
    // Without a painting fill only the outline hits.
    square->face->fill->setNone();
    EXPECT_FALSE(hitAt(*square, 500, 500));
    EXPECT_TRUE(hitAt(*square, 1000, 500));
    EXPECT_EQ(square->hitIndex, 1);
    // An empty curve is never hit.
    TgeFreeCurve* empty = curveIn(cs, 0, false, {});
    EXPECT_FALSE(hitAt(*empty, 0, 0));
}

TEST_F(TfreeCurve, OrientationDecidesSolidAndHole) {
    TCSystem cs;
    TgeFreeCurve* c = newSquare(cs, 0, 0, 100);
    EXPECT_TRUE(c->isSolid());
    c->toggleHoleSolid();
    EXPECT_FALSE(c->isSolid());
    // Reversing a curve mirrors its C2 joints and renumbers its segment functions.
    TgeFreeCurve* wave = newWave(cs);
    wave->c2Joints = {{1, 1}};
    addFunc(*wave, 0, [] { return std::make_unique<TftParabolicArc>(); });
    wave->toggleHoleSolid();
    ASSERT_EQ(wave->c2Joints.size(), 1u);
    EXPECT_EQ(wave->c2Joints[0].first, 2);
    EXPECT_EQ(wave->segFuncs->item(0)->segment, 2);
}

// Heads are filled on closed or filled curves, and at an end whose segment is an arc.
TEST_F(TfreeCurve, ArrowHeadsAreFilledByTheCurvesStyleAndItsArcEnds) {
    struct Tcase {
        const char* name;
        bool closed, visibleFill;
        int32_t arcSegment;  // -1 none
        uint8_t startFilled, endFilled;
    };
    const Tcase cases[] = {
        {"open, no fill", false, false, -1, 0, 0},
        {"open with a fill", false, true, -1, 1, 1},
        {"closed", true, false, -1, 1, 1},
        {"an arc at the start", false, false, 0, 1, 0},
        {"an arc at the end", false, false, 2, 0, 1},
        {"an arc in the middle", false, false, 1, 0, 0},
    };
    for (const Tcase& t : cases) {
        SCOPED_TRACE(t.name);
        TCSystem cs;
        TgeFreeCurve* c = newWave(cs);
        c->closed = t.closed;
        if (t.visibleFill)
            c->fill()->setColor(0xFF00FF00);
        else
            c->fill()->setNone();
        c->newStartArrow().kind = TLineArrow::kindTriangle;
        c->newEndArrow().kind = TLineArrow::kindTriangle;
        if (t.arcSegment >= 0) addFunc(*c, t.arcSegment, [] { return std::make_unique<TftParabolicArc>(); });
        c->placeArrows();
        EXPECT_EQ(c->startArrow->filled, t.startFilled);
        EXPECT_EQ(c->endArrow->filled, t.endFilled);
        // The flag is not part of the record.
        const std::string bytes = objectBytes(*c);
        c->startArrow->filled = 1 - t.startFilled;
        EXPECT_EQ(objectBytes(*c), bytes);
    }
}

TEST_F(TfreeCurve, AnArrowWithoutHeadIsDroppedWithItsBit) {
    TCSystem cs;
    TgeFreeCurve* c = curveIn(cs, 0, false, {{0, 0}, {1000, 0}});
    c->newStartArrow();
    TLineArrow& head = c->newEndArrow();
    head.kind = TLineArrow::kindTriangle;
    head.ratio = 1500;
    c->dropEmptyArrows();
    EXPECT_EQ(c->startArrow, nullptr);
    objectBytes(*c);
    EXPECT_FALSE(c->headerBit(hdr::startArrow));
    EXPECT_TRUE(c->headerBit(hdr::endArrow));
    // The head pulls the line back only while the outline is built.
    c->pointsChanged();
    EXPECT_TRUE(sameCoPoint(c->points->points[1], TcoP{1000, 0}));
    EXPECT_LT(c->builtOutline().lastX(), 1000);
}

// The segment functions follow the node structure: the function of a closed curve's closing
// segment moves to segment 0 when the last node goes.
TEST_F(TfreeCurve, SegmentFunctionsAreRenumberedAndTrimmed) {
    TCSystem cs;
    auto* c = new TgeFreeCurve();
    cs.addObject(c);
    c->initTriangle();
    c->points->setXY(1, 400, -200);
    addFunc(*c, 2, [] { return std::make_unique<TftParabolicArc>(); });
    ASSERT_TRUE(c->deleteNode(0));
    ASSERT_NE(c->segFuncs, nullptr);
    EXPECT_EQ(c->segFuncs->count(), 1);
    EXPECT_EQ(c->segFuncs->item(0)->segment, 1);
    // A function beyond the last node and a duplicate are freed.
    addFunc(*c, 1, [] { return std::make_unique<TftEllipticArc>(); });
    addFunc(*c, 9, [] { return std::make_unique<TftEllipticArc>(); });
    c->trimFuncs();
    EXPECT_EQ(c->segFuncs->count(), 1);
}

// ---- fill groups ---------------------------------------------------------------------------------------

namespace {

struct TfillGroupDoc {
    Tfocus doc;
    TgeFreeCurve* outer;
    TgeFreeCurve* inner;
    TgeFreeCurve* third;
    TgeFillGroup* group;

    TfillGroupDoc() {
        outer = newSquare(doc, 0, 0, 3000);
        inner = newSquare(doc, 1000, 1000, 1000, true);
        third = newSquare(doc, 4000, 0, 500);
        group = outer->makeFillGroup();
        for (TgeFreeCurve* c : {inner, third}) c->joinGroup(group);
        group->spreadStyle();
        group->markDirty();
        group->recalc();
    }
};

}  // namespace

TEST_F(TfreeCurve, AFillGroupOfThreeRoundTripsInItsDoc) {
    TfillGroupDoc d;
    Tfocus again;
    const std::string first = expectDocRoundTrip(d.doc, again);
    // The members find their group again.
    TgeFillGroup* g = nullptr;
    for (int32_t i = 0; i < again.layers->count(); ++i)
        if (auto* x = dynamic_cast<TgeFillGroup*>(again.layers->obj(i))) g = x;
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->memberCount(), 3);
    EXPECT_TRUE(g->curve(1)->inFillGroup());
    // A seed for the doc fuzz target, when asked for.
    if (const char* dir = std::getenv("TREVIX_WRITE_FUZZ_SEEDS"))
        std::ofstream(std::string(dir) + "/fuzz_doc/fill-group-and-free-curves.fc", std::ios::binary) << first;
}

// A layer of a fill group followed by its members is one fill group (what an imported group of a
// compound path leaves in its doc); one more shape, or a group behind its members, is not.
TEST_F(TfreeCurve, ALayerKnowsWhenItHoldsOneFillGroup) {
    TfillGroupDoc d;
    TLayer2& layer = *d.doc.layers;
    EXPECT_EQ(d.inner->fillGroupLid(), d.group->u_Lid());
    EXPECT_FALSE(layer.isOneFillGroup());
    layer.moveBefore(d.outer, d.group);
    ASSERT_EQ(layer.obj(0), d.group);
    EXPECT_TRUE(layer.isOneFillGroup());
    newSquare(d.doc, 6000, 0, 500);
    EXPECT_FALSE(layer.isOneFillGroup());
}

TEST_F(TfreeCurve, AFillGroupHitsByItsRuleOverAllMembers) {
    TfillGroupDoc d;
    TSL sl(nullptr);
    auto hitAt = [&](double x, double y) {
        sl.setPoint(x, y);
        sl.local = TcoP{x, y};
        return d.group->hitTest(sl);
    };
    EXPECT_TRUE(hitAt(500, 500));
    EXPECT_EQ(sl.hitCode, hitFillGroup);
    EXPECT_FALSE(hitAt(1500, 1500));  // the hole of opposite orientation
    d.group->fill()->fillRule = 1;
    d.group->spreadStyle();
    EXPECT_FALSE(hitAt(1500, 1500));
    d.inner->toggleHoleSolid();
    d.group->buildOutlines();
    EXPECT_FALSE(hitAt(1500, 1500));  // even-odd ignores the orientation
    d.group->fill()->fillRule = 0;
    EXPECT_TRUE(hitAt(1500, 1500));
    d.group->fill()->fillRule = 2;
    EXPECT_FALSE(hitAt(500, 500));
}

TEST_F(TfreeCurve, AFillGroupSharesOneStyle) {
    TfillGroupDoc d;
    EXPECT_EQ(&d.third->styleFace(), d.outer->face.get());
    d.group->setFillColor(0xFF336699);
    for (TgeFreeCurve* c : {d.outer, d.inner, d.third}) EXPECT_TRUE(c->face->fill->isSolidColor(0xFF336699));
    d.group->setPenColor(0xFF112233);
    for (TgeFreeCurve* c : {d.outer, d.inner, d.third}) EXPECT_EQ(c->face->pen->color, 0xFF112233u);
    d.group->setScalePen(1);
    EXPECT_EQ(d.third->scalePen, 1);
}

// Resizing goes through the members' points while they all accept the scales; a member that
// refuses them sends the resize through a transform operation, and scale-pen 0 keeps the pen.
TEST_F(TfreeCurve, AFillGroupResizesThroughPointsOrATransform) {
    {
        TfillGroupDoc d;
        const double pen = d.group->penWidth();
        TcoRect r = d.group->boundsRect();
        r.right = r.left + (r.right - r.left) * 2;
        d.group->setBox(r);
        EXPECT_EQ(d.group->transformOpCount(), 0);
        EXPECT_NEAR(d.group->width, r.right - r.left, 1e-6);
        EXPECT_EQ(d.outer->transformOpCount(), 0);
        EXPECT_DOUBLE_EQ(d.group->penWidth(), pen);
    }
    {
        TfillGroupDoc d;
        const double pen = d.group->penWidth();
        d.group->freeAspect = true;
        d.third->form = 4;  // a form that keeps its aspect ratio refuses a stretch
        TcoRect r = d.group->boundsRect();
        r.right = r.left + (r.right - r.left) * 2;
        d.group->setBox(r);
        EXPECT_GT(d.group->transformOpCount(), 0);
        EXPECT_DOUBLE_EQ(d.group->penWidth(), pen);
        EXPECT_DOUBLE_EQ(d.third->penWidth(), pen);
    }
}

TEST_F(TfreeCurve, DeletingMembersKeepsTheStyleAndDissolvesTheGroup) {
    TfillGroupDoc d;
    d.group->setFillColor(0xFFAA0000);
    d.outer->face->pen->setColor(0xFF00AA00);
    d.group->beforeMemberDeleted(*d.outer);
    d.outer->leaveGroup();
    d.outer->u_del();
    d.group->afterMemberDeleted();
    freeDeferredObjects();
    EXPECT_EQ(d.group->memberCount(), 2);
    EXPECT_EQ(d.group->pen()->color, 0xFF00AA00u);
    EXPECT_TRUE(d.group->fill()->isSolidColor(0xFFAA0000));
    TgeFillGroup* g = d.group;
    d.third->leaveGroup();
    d.third->u_del();
    g->afterMemberDeleted();
    EXPECT_FALSE(d.inner->inGroup());
    EXPECT_EQ(d.doc.layers->indexOf(g), -1);
    freeDeferredObjects();
}

}  // namespace trevix::testing
