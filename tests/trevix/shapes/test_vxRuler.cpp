// Length rulers: the insert variants, records, the axes' frame of reference, dragging an end and
// SVG.
#include "shapesTestSupport.h"

#include <cmath>
#include <numbers>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/convert/svgWriterSys.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/core/vxAxis.h"
#include "trevix/core/vxCartCs.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/geometry/vxGeomVec.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/quantities/vxValueFormat.h"
#include "trevix/shapes/vxRuler.h"
#include "expectRaises.h"

namespace trevix::testing {

namespace {

std::string rulerBytes(T2obj& o) {
    return bytesOf([&](TvxFile& f) { o.u_write(f); });
}

}  // namespace

using TrulerTest = TshapesParts;

TEST_F(TrulerTest, ANewXRulerSpansFiveThousandUnitsInCentimetres) {
    Tfocus doc;
    TLenRuler* r = newRulerX(doc);
    EXPECT_EQ(r->typeCaption(), "Ruler");
    EXPECT_EQ(r->p1.x, 0);
    EXPECT_EQ(r->p2.x, 5000);
    EXPECT_EQ(r->bandAbove + r->bandBelow, 1000);
    EXPECT_EQ(r->refMode, Truler::refNone);
    ASSERT_EQ(r->axes.size(), 1u);
    TcsAxis& a = *r->axes[0];
    EXPECT_EQ(a.kind(), 1);
    EXPECT_EQ(r->axisFormatId(), 10);
    EXPECT_EQ(a.rangeStart, 0);
    EXPECT_EQ(a.rangeEnd, 1000);
    EXPECT_GE(r->width, 5000);
    // The frame of the container's units: the ends' x in metres, 5000 units being 33.3 mm.
    r->chooseRefMode();
    EXPECT_EQ(r->refMode, Truler::refUnits);
    EXPECT_NEAR(double(a.rangeEnd - a.rangeStart), 5000.0 / 150 / 1000, 1e-12);
    // The vertical variants put their labels on side 0; the distance rulers measure from 0.
    TLenRuler* y = newRulerY(doc);
    EXPECT_EQ(y->p2.y, 5000);
    EXPECT_EQ(y->axes[0]->kind(), 2);
    EXPECT_EQ(y->axes[0]->labelSide, 0);
    TLenRuler* d = newDistRulerY(doc);
    EXPECT_EQ(d->axes[0]->kind(), 3);
    d->p2.y = 3000;
    d->setRefMode(Truler::refUnits);
    EXPECT_EQ(d->axes[0]->rangeStart, 0);
    EXPECT_NEAR(double(d->axes[0]->rangeEnd), 3000.0 / 150 / 1000, 1e-12);
    EXPECT_EQ(newDistRulerX(doc)->axes[0]->labelSide, 1);
}

// A doc whose coordinate system has axes of the ruler's format is the ruler's frame: the ends
// read as the system's values there. Without such a system the ruler falls back to the units,
// and an axis left in the doc frame without one starts over.
TEST_F(TrulerTest, TheDocsCoordinateSystemIsTheFrameWhenItHasTheFormat) {
    Tfocus doc;
    doc.coordSystem = std::make_unique<TcartCs>([&doc] { return doc.pageRect(); });
    auto& cs = static_cast<TcartCs&>(*doc.coordSystem);
    ASSERT_TRUE(cs.ensurePair(TcartCs::typeLength));
    cs.setScale(2.0L, 5.0L, 0.001L, 0.002L);
    TLenRuler* x = newRulerX(doc);
    x->p1 = {1000, 400};
    x->p2 = {4000, 400};
    x->chooseRefMode();
    EXPECT_EQ(x->refMode, Truler::refDoc);
    long double ax = 0, ay = 0, bx = 0, by = 0;
    ASSERT_TRUE(cs.valueAt(x->p1, false, ax, ay));
    ASSERT_TRUE(cs.valueAt(x->p2, false, bx, by));
    EXPECT_EQ(x->axes[0]->rangeStart, ax);
    EXPECT_EQ(x->axes[0]->rangeEnd, bx);
    EXPECT_NEAR(double(bx - ax), 3.0, 1e-9) << "3000 units at a thousandth each";
    TLenRuler* y = newRulerY(doc);
    y->chooseRefMode();
    ASSERT_TRUE(cs.valueAt(y->p1, false, ax, ay));
    ASSERT_TRUE(cs.valueAt(y->p2, false, bx, by));
    EXPECT_EQ(y->axes[0]->rangeStart, ay);
    EXPECT_EQ(y->axes[0]->rangeEnd, by);
    TLenRuler* d = newDistRulerX(doc);
    d->chooseRefMode();
    EXPECT_EQ(d->refMode, Truler::refDoc);
    EXPECT_EQ(d->axes[0]->rangeStart, 0);
    EXPECT_EQ(d->axes[0]->rangeEnd, cs.valueDistance(d->p1, d->p2, false));

    doc.coordSystem.reset();
    x->chooseRefMode();
    EXPECT_EQ(x->refMode, Truler::refUnits);
    x->setRefMode(Truler::refDoc);
    std::unique_ptr<TcsAxis> fresh = x->axes[0]->clone();
    fresh->resetRange();
    EXPECT_EQ(x->axes[0]->rangeStart, fresh->rangeStart);
    EXPECT_EQ(x->axes[0]->rangeEnd, fresh->rangeEnd);
    x->axes[0]->setRange(7, 9);
    x->setRefMode(Truler::refPanel);
    EXPECT_EQ(x->axes[0]->rangeEnd, fresh->rangeEnd) << "no panel holds the ruler";
}

TEST_F(TrulerTest, RulersRoundTripAndRefuseAnUnknownAxis) {
    Tfocus doc;
    TLenRuler* rotated = newRulerX(doc);
    rotated->p2 = rotatePointAbout(rotated->p1, rotated->p2, 0.5);
    rotated->bandBelow = 700;
    rotated->spare = 7;
    rotated->face->fill->setColor(0xFFFFEE00);
    for (TLenRuler* r : {rotated, newRulerY(doc), newDistRulerX(doc), newDistRulerY(doc)}) {
        const std::string bytes = rulerBytes(*r);
        std::unique_ptr<T2obj> back = TCSystem::readObject(*fileOver(bytes));
        auto* b = dynamic_cast<TLenRuler*>(back.get());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(rulerBytes(*b), bytes);
        EXPECT_EQ(b->axes.size(), r->axes.size());
        std::unique_ptr<Tdim> copy = r->u_createCopy();
        EXPECT_EQ(rulerBytes(dynamic_cast<TLenRuler&>(*copy)), bytes);
    }
    // The axis record's kind byte follows the count; 4 names no axis.
    TLenRuler* r = newDistRulerX(doc);
    const std::string bytes = rulerBytes(*r);
    const std::string axisRecord = bytesOf([&](TvxFile& f) { r->axes[0]->write(f); });
    const size_t at = bytes.size() - axisRecord.size();
    ASSERT_EQ(bytes.substr(at), axisRecord);
    std::string damaged = bytes;
    damaged[at] = 4;
    expectRaises<TvxException>([&] { TCSystem::readObject(*fileOver(damaged)); }, "Unknown Class-ID",
                               "read an axis of kind 4");
    // A count larger than the stream is refused before anything is made.
    std::string counted = bytes;
    counted[at - 4] = '\x7f';
    EXPECT_THROW(TCSystem::readObject(*fileOver(counted)), TvxException);
}

TEST_F(TrulerTest, AnEndDraggedNearTheOtherStays) {
    Tfocus doc;
    TLenRuler* r = newRulerX(doc);
    r->pressHandle(0);
    r->dragHandleTo({4750, 0});  // within 300 units of the right end
    r->releaseHandle();
    EXPECT_EQ(r->p1.x, 0);
    r->pressHandle(0);
    r->dragHandleTo({4600, 0});
    r->releaseHandle();
    EXPECT_EQ(r->p1.x, 4600);
    r->pressHandle(1);
    r->dragHandleTo({4800, 0});
    r->releaseHandle();
    EXPECT_EQ(r->p2.x, 5000);
    TLenRuler* y = newRulerY(doc);
    y->pressHandle(2);
    y->dragHandleTo({0, 8000});
    y->releaseHandle();
    EXPECT_EQ(y->p2.y, 8000);
    y->pressHandle(3);
    y->dragHandleTo({0, 7800});
    y->releaseHandle();
    EXPECT_EQ(y->p1.y, 0);
}

TEST_F(TrulerTest, ARotatedRulerExportsInAGroupWithItsRotation) {
    TsvgWriterSys sys;
    Tfocus doc;
    TLenRuler* flat = newRulerX(doc);
    const std::string plain = written([&](TvxFile& f) { flat->svgExport(f); });
    EXPECT_EQ(plain.find("\n<g>"), 0u) << plain;
    EXPECT_NE(plain.find("<rect"), std::string::npos);
    EXPECT_NE(plain.find("</g>"), std::string::npos);
    TLenRuler* turned = newRulerX(doc);
    turned->p2 = rotatePointAbout(turned->p1, turned->p2, std::numbers::pi / 6);
    const std::string svg = written([&](TvxFile& f) { turned->svgExport(f); });
    EXPECT_NE(svg.find("<g transform=\" rotate(30,0,0 )\">"), std::string::npos) << svg;
    // The band is written unrotated in the group.
    EXPECT_NE(svg.find("width=\"5000\""), std::string::npos) << svg;
    TcoRect band;
    EXPECT_FALSE(quadToCoRect(turned->bandQuad(), band)) << "a slanted band is not drawn";
}

// A font dropped on a selected ruler goes to the labels of its shown axis and marks the doc changed;
// a ruler without a shown axis takes nothing. A background colour is the band's colour drop.
TEST_F(TrulerTest, AFontDropReachesTheShownAxisLabels) {
    Tfocus doc;
    TLenRuler* r = newRulerX(doc);
    TcsAxis& a = *r->axes[0];
    ASSERT_TRUE(a.labelFont);
    r->select();
    ASSERT_EQ(r->mode, 464);
    TSL sl(nullptr);
    sl.setFontSize(20, 0);
    const double wanted = sl.font->size;
    ASSERT_NE(a.labelFont->size, wanted);
    doc.changed = 0;
    r->u_actOnSignal(sl);
    EXPECT_DOUBLE_EQ(a.labelFont->size, wanted);
    EXPECT_EQ(doc.changed, 1);
    EXPECT_FALSE(r->dirty);

    a.visible = false;
    doc.changed = 0;
    sl.setFontSize(30, 0);
    r->u_actOnSignal(sl);
    EXPECT_DOUBLE_EQ(a.labelFont->size, wanted);
    EXPECT_EQ(doc.changed, 0);

    sl.reset();
    sl.kind = TSL::kindBackground;
    sl.color = 0xFF00FF00;
    r->u_actOnSignal(sl);
    EXPECT_TRUE(r->face->fill->isSolidColor(0xFF00FF00));
}

}  // namespace trevix::testing
