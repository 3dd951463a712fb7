#include "tablesTestSupport.h"

#include <cmath>
#include <functional>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/core/vxAxis.h"
#include "trevix/core/vxCartCs.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxObjs.h"
#include "trevix/model/vxObjId.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxPaste.h"
#include "trevix/shapes/vxRuler.h"
#include "trevix/tables/vxOsPanel.h"

using namespace trevix;
using namespace trevix::testing;

namespace {

class TpanelObject : public TtablesTest {};

TosPanel* addPanel(Tfocus& doc, double w = 3.0, double h = 2.0) {
    TosPanel* p = TosPanel::createSized(u"Panel", w, h).release();
    doc.addObject(p);
    p->recalc();
    return p;
}

TosPanel* onlyPanel(Tfocus& doc) {
    for (int32_t lid = 0; lid < doc.lidTable->count(); ++lid)
        if (auto* p = dynamic_cast<TosPanel*>(doc.lidTable->objAt(lid)); p && !p->inPanel()) return p;
    return nullptr;
}

void relayout(TosPanel& p) {
    p.boxChanged = 1;
    p.recalc();
}

}  // namespace

TEST_F(TpanelObject, ANewDefaultPanelHasItsSizeModeAndFaces) {
    Tfocus doc;
    TosPanel* p = TosPanel::createDefault(u"Panel").release();
    doc.addObject(p);
    EXPECT_DOUBLE_EQ(p->innerRect().right - p->innerRect().left, 4500);
    EXPECT_DOUBLE_EQ(p->innerRect().top - p->innerRect().bottom, 3000);
    EXPECT_EQ(p->titleMode(), TosPanel::titleAuto);
    for (TfaceStyle* f : {p->outerFace.get(), p->innerFace.get()}) {
        EXPECT_TRUE(f->fill->isSolidColor(0xFFF5F5F5));
        EXPECT_EQ(f->pen->color, 0xFFC0C0C0u);
        EXPECT_DOUBLE_EQ(f->pen->width, 52.5);
    }
    EXPECT_EQ(p->quantity->plainText(), u"Panel");
    EXPECT_EQ(p->getLighting(), nullptr);
    EXPECT_EQ(p->outerCornerPreset(), 0);
    EXPECT_EQ(p->innerCornerPreset(), 0);
    EXPECT_DOUBLE_EQ(p->outerRadius(), 262.5);
    p->recalc();
    EXPECT_EQ(p->effectiveTitleMode(), TosPanel::titleCentred);
    // The caption is centred over the inner rectangle, inside the header above it.
    const TcoRect in = p->innerRect();
    const double captionMiddle = p->quantity->left + p->quantity->width / 2;
    EXPECT_NEAR(captionMiddle, (in.left + in.right) / 2, 1e-6);
    EXPECT_GT(p->quantity->bottom(), in.top);
    EXPECT_LE(p->quantity->top, p->top);
    EXPECT_DOUBLE_EQ(p->left, in.left - 52.5);
    EXPECT_DOUBLE_EQ(p->right(), in.right + 52.5);
    EXPECT_DOUBLE_EQ(p->bottom(), in.bottom - 52.5);
}

TEST_F(TpanelObject, TheEffectiveTitleMode) {
    struct Tcase {
        const char* name;
        uint8_t stored;
        double widthCm;
        std::function<void(TosPanel&)> prepare;
        uint8_t effective;
    };
    const std::vector<Tcase> cases = {
        {"automatic outside a tree is centred", TosPanel::titleAuto, 3, nullptr, TosPanel::titleCentred},
        {"a tab that fits", TosPanel::titleTab, 8, nullptr, TosPanel::titleTab},
        {"a tab too narrow for its caption is centred", TosPanel::titleTab, 0.2, nullptr, TosPanel::titleCentred},
        {"left", TosPanel::titleLeft, 3, nullptr, TosPanel::titleLeft},
        {"none", TosPanel::titleNone, 3, nullptr, TosPanel::titleNone},
        {"nothing in the header and no outer face",
         TosPanel::titleCentred, 3,
         [](TosPanel& p) {
             p.quantity->setShown(false);
             p.outerFace->pen->setNone();
             p.outerFace->fill->setNone();
         },
         TosPanel::titleNone},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        Tfocus doc;
        TosPanel* p = addPanel(doc, c.widthCm, 2);
        p->setTitleMode(c.stored);
        if (c.prepare) c.prepare(*p);
        EXPECT_EQ(p->effectiveTitleMode(), c.effective);
    }
}

TEST_F(TpanelObject, SettingTitleModeNoneDropsCaptionAndSeparator) {
    Tfocus doc;
    TosPanel* p = addPanel(doc);
    p->separatorPen = TpenStyle::createColorWidth(0xFF000000, 30);
    p->setTitleMode(TosPanel::titleTab);
    EXPECT_EQ(p->separatorPen, nullptr);
    p->separatorPen = TpenStyle::createColorWidth(0xFF000000, 30);
    p->setTitleMode(TosPanel::titleNone);
    EXPECT_EQ(p->separatorPen, nullptr);
    EXPECT_FALSE(p->qVisible());
    EXPECT_FALSE(p->hasHeader());
    relayout(*p);
    // Without a header the frame hugs the inner rectangle.
    EXPECT_DOUBLE_EQ(p->top, p->innerRect().top + 52.5);
}

TEST_F(TpanelObject, CornerPresets) {
    TosPanel p;
    for (int32_t n = 0; n <= TosPanel::maxOuterPreset; ++n) {
        p.setOuterCornerPreset(n);
        EXPECT_EQ(p.outerCornerPreset(), n);
    }
    EXPECT_FLOAT_EQ(p.outerCorners.radius1, float(262.5 * 2.25));
    for (int32_t n = 0; n <= TosPanel::maxInnerPreset; ++n) {
        p.setInnerCornerPreset(n);
        EXPECT_EQ(p.innerCornerPreset(), n);
    }
    double r1 = 0, r2 = 0;
    p.setInnerCornerPreset(1);
    p.innerRadii(r1, r2);
    EXPECT_DOUBLE_EQ(r1, 262.5);
    p.setInnerCornerPreset(6);
    p.innerRadii(r1, r2);
    EXPECT_DOUBLE_EQ(r2, 262.5 * 2.25);
    // A record that matches no preset counts as the first.
    p.innerCorners = TpanelCorners{2, 2, 10, 20};
    EXPECT_EQ(p.innerCornerPreset(), 0);
    p.outerCorners.kind = 1;
    EXPECT_DOUBLE_EQ(p.outerRadius(), 0);
}

TEST_F(TpanelObject, DocsWithPanelsReadAndWriteBackToTheSameBytes) {
    struct Tcase {
        const char* name;
        std::function<void(Tfocus&, TosPanel&)> build;
        std::function<void(TosPanel&)> check;
    };
    const std::vector<Tcase> cases = {
        {"a plain panel", [](Tfocus&, TosPanel&) {},
         [](TosPanel& p) {
             EXPECT_EQ(p.titleMode(), TosPanel::titleAuto);
             EXPECT_EQ(p.quantity->plainText(), u"Panel");
         }},
        {"lighting, corners and separator",
         [](Tfocus&, TosPanel& p) {
             p.setLighting(TfaceLighting::createForType(1, false));
             p.setOuterCornerPreset(3);
             p.innerCorners = TpanelCorners{2, 2, 40, 80};
             p.separatorPen = TpenStyle::createColorWidth(0xFF102030, 30);
             p.setTitleMode(TosPanel::titleLeft);
         },
         [](TosPanel& p) {
             ASSERT_NE(p.getLighting(), nullptr);
             EXPECT_EQ(p.getLighting()->lightingType(), 1);
             EXPECT_EQ(p.outerCornerPreset(), 3);
             EXPECT_FLOAT_EQ(p.innerCorners.radius2, 80);
             ASSERT_NE(p.separatorPen, nullptr);
             EXPECT_EQ(p.separatorPen->color, 0xFF102030u);
             EXPECT_EQ(p.titleMode(), TosPanel::titleLeft);
         }},
        {"inner corners of sub-kind 1 take the default radius",
         [](Tfocus&, TosPanel& p) { p.setInnerCornerPreset(1); },
         [](TosPanel& p) {
             EXPECT_EQ(p.innerCornerPreset(), 1);
             EXPECT_FLOAT_EQ(p.innerCorners.radius1, 262.5f);
         }},
        {"members and a caption face",
         [](Tfocus& doc, TosPanel& p) {
             addMember(doc, p, u"one", p.innerRect().left + 200, p.innerRect().top - 200);
             addMember(doc, p, u"two", p.innerRect().left + 600, p.innerRect().top - 1200);
             p.captionFace->fill->setColor(0xFFFFE0E0);
             p.memberMarkerKind = 5;
         },
         [](TosPanel& p) {
             ASSERT_EQ(p.memberCount(), 2);
             EXPECT_EQ(p.member(0)->panel(), &p);
             EXPECT_EQ(p.member(1)->quantity->plainText(), u"two");
             EXPECT_TRUE(p.captionFace->fill->isSolidColor(0xFFFFE0E0));
             EXPECT_EQ(p.memberMarkerKind, 5);
         }},
        {"an axis",
         [](Tfocus&, TosPanel& p) {
             TcsAxis* a = p.ensureAxis(TosPanel::axisVertical);
             ASSERT_NE(a, nullptr);
             a->setRange(1000, 5000);
         },
         [](TosPanel& p) {
             ASSERT_TRUE(p.hasAxis(TosPanel::axisVertical));
             long double s = 0, e = 0;
             p.axis(TosPanel::axisVertical)->getRange(s, e);
             EXPECT_DOUBLE_EQ(double(s), 1000);
             EXPECT_DOUBLE_EQ(double(e), 5000);
         }},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        Tfocus doc;
        TosPanel* p = addPanel(doc);
        c.build(doc, *p);
        relayout(*p);
        Tfocus loaded;
        expectReadsBackSame(doc, loaded);
        TosPanel* lp = onlyPanel(loaded);
        ASSERT_NE(lp, nullptr);
        c.check(*lp);
        // A copy carries the same settings.
        auto copy = std::unique_ptr<Tdim>(lp->u_createCopy());
        auto* cp = dynamic_cast<TosPanel*>(copy.get());
        ASSERT_NE(cp, nullptr);
        EXPECT_EQ(cp->titleMode(), lp->titleMode());
        EXPECT_EQ(cp->outerCorners, lp->outerCorners);
        EXPECT_EQ(cp->innerCorners, lp->innerCorners);
        EXPECT_EQ(cp->hasAxis(TosPanel::axisVertical), lp->hasAxis(TosPanel::axisVertical));
        EXPECT_EQ(cp->memberCount(), lp->memberCount());
    }
    // A panel made with the plain constructor: no caption text and no size given.
    Tfocus doc;
    auto* plain = new TosPanel();
    doc.addObject(plain);
    plain->recalc();
    Tfocus loaded;
    expectReadsBackSame(doc, loaded);
}

namespace {

// The panel's record as older format versions hold it: no title box before version 9, and no
// tree part, tree list-marker byte or style part before version 29.
std::string oldPanelRecord(int32_t version) {
    std::unique_ptr<TosPanel> p = TosPanel::createSized(u"Old", 2, 1);
    p->quantity.reset();
    p->setOuterCornerPreset(2);
    p->innerFace->fill->setColor(0xFF00FF00);
    p->prepareHeader();
    return recordBytes(
        [&](TvxFile& f) {
            f.writeSet(p->header.data(), 16);
            p->objid->write(f, false, false);
            p->T2obj::writePlacement(f);
            p->members->write(f);
            f.writeByte(0);  // no note
            p->T2obj::writeBox(f);
            if (version >= versionPanelTitleBox) {
                f.writeByte(TosPanel::titleLeft);
                f.writeByte(1);
                f.writeByte(2);
                f.writeByte(2);  // outer corners: kind 2, sub-kind 2
                f.writeByte(2);
                f.writeSingle(300);
                f.writeSingle(300);
            }
            f.writeByte(4);  // the member marker kind
            // Faces of these versions are a pen and a fill.
            for (TfaceStyle* face : {p->outerFace.get(), p->innerFace.get()}) {
                if (version >= 20) {
                    face->pen->write(f);
                } else {  // a solid pen before version 20: kind, width, colour
                    f.writeByte(uint8_t(face->pen->kind));
                    f.writeDouble(face->pen->width);
                    f.writeColor(face->pen->color);
                }
                face->fill->write(f);
            }
            for (double d : {0.0, 1500.0, 3000.0, 0.0, 0.0}) f.writeDouble(d);
        },
        version);
}

}  // namespace

TEST_F(TpanelObject, OlderFormatVersionsReadToTheDefaults) {
    for (int32_t version : {8, 28}) {
        SCOPED_TRACE(version);
        const std::string bytes = oldPanelRecord(version);
        TosPanel p;
        p.subListMode = 9;
        auto f = streamOver(bytes, version);
        p.u_read(*f);
        EXPECT_EQ(f->position(), static_cast<int64_t>(bytes.size()));
        if (version >= versionPanelTitleBox) {
            EXPECT_EQ(p.titleMode(), TosPanel::titleLeft);
            EXPECT_FLOAT_EQ(p.outerCorners.radius1, 300);
        } else {
            EXPECT_EQ(p.titleMode(), TosPanel::titleAuto);
            EXPECT_EQ(p.outerCornerPreset(), 0);
        }
        EXPECT_EQ(p.separatorPen, nullptr);
        EXPECT_EQ(p.memberMarkerKind, 4);
        EXPECT_EQ(p.subListMode, 9);  // the tree's byte is not in these streams
        EXPECT_TRUE(p.innerFace->fill->isSolidColor(0xFF00FF00));
        EXPECT_DOUBLE_EQ(p.innerRect().right, 3000);
        EXPECT_NE(p.quantity, nullptr);
    }
}

// A ruler in a panel whose coordinate system has axes of the ruler's format reads its ends in
// that system, before the doc's.
TEST_F(TpanelObject, ARulerInAPanelWithAxesTakesThePanelsSystem) {
    Tfocus doc;
    TosPanel* p = addPanel(doc, 10, 6);
    ASSERT_TRUE(p->ensureAxis(TcartCs::typeLength));
    ASSERT_TRUE(p->cs->ensurePair(TcartCs::typeLength));
    p->cs->setScale(1.0L, 1.0L, 0.01L, 0.01L);
    EXPECT_EQ(p->coordinateSystem(), p->cs.get());
    TLenRuler* r = newRulerX(doc);
    r->p1 = {0, 0};
    r->p2 = {2000, 0};
    r->recalc();
    const TcoRect in = p->innerRect();
    r->putIntoPanel(p, TcoP{in.left + 300, in.top - 300});
    ASSERT_EQ(r->panel(), p);
    EXPECT_EQ(r->panelWithCs(TcartCs::typeLength), p->cs.get());
    r->chooseRefMode();
    EXPECT_EQ(r->refMode, Truler::refPanel);
    long double ax = 0, ay = 0, bx = 0, by = 0;
    ASSERT_TRUE(p->cs->valueAt(r->p1, false, ax, ay));
    ASSERT_TRUE(p->cs->valueAt(r->p2, false, bx, by));
    EXPECT_EQ(r->axes[0]->rangeStart, ax);
    EXPECT_EQ(r->axes[0]->rangeEnd, bx);
    EXPECT_NEAR(double(bx - ax), 20.0, 1e-9);
    // Moving the ruler within the panel keeps its range in the panel's values.
    r->moveBy(1000, 0);
    ASSERT_TRUE(p->cs->valueAt(r->p1, false, ax, ay));
    EXPECT_EQ(r->axes[0]->rangeStart, ax);
    // An axis of another format finds no panel.
    EXPECT_EQ(r->panelWithCs(TcartCs::typeDateTime), nullptr);
}

TEST_F(TpanelObject, ACoordinateSystemOfAnUnknownKindIsRefused) {
    Tfocus doc;
    TosPanel* p = addPanel(doc);
    p->ensureAxis(TosPanel::axisVertical);
    std::string bytes = bytesOfDoc(doc);
    // The kind byte 1 precedes the system's flags word and axis count; make it 2.
    std::string tail;
    {
        auto f = TvxFile::createMemory();
        p->cs->write(*f);
        const TMemoryStream* ms = f->memoryStream();
        tail = std::string(reinterpret_cast<const char*>(ms->memory()), static_cast<size_t>(ms->byteCount()));
    }
    const size_t at = bytes.rfind(tail);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes[at], 1);
    bytes[at] = 2;
    Tfocus loaded;
    EXPECT_THROW(readDoc(loaded, bytes), TvxException);
}

TEST_F(TpanelObject, MembersGrowTheInnerRectangleWhichNeverShrinks) {
    Tfocus doc;
    TosPanel* p = addPanel(doc);
    const TcoRect before = p->innerRect();
    Tbitem* m = addMember(doc, *p, u"member", before.left + 200, before.top - 200);
    EXPECT_EQ(m->panel(), p);
    relayout(*p);
    EXPECT_DOUBLE_EQ(p->innerRect().right, before.right);
    m->moveBy(before.right - before.left, 0);
    relayout(*p);
    EXPECT_NEAR(p->innerRect().right, m->boundsRect().right, 1e-6);
    EXPECT_GT(p->innerRect().right, before.right);
    const double grown = p->innerRect().right;
    m->moveBy(-(before.right - before.left), 0);
    relayout(*p);
    EXPECT_DOUBLE_EQ(p->innerRect().right, grown);
    EXPECT_DOUBLE_EQ(p->right(), grown + 52.5);
}

TEST_F(TpanelObject, DeletingAPanelTakesItsMembersAndPastingCopiesThem) {
    Tfocus doc;
    TosPanel* p = addPanel(doc);
    addMember(doc, *p, u"a", p->innerRect().left + 200, p->innerRect().top - 200);
    addMember(doc, *p, u"b", p->innerRect().left + 200, p->innerRect().top - 1200);
    std::unique_ptr<Tobjs> all = p->collectWithDependants();
    EXPECT_EQ(all->count(), 3);
    doc.pasteObjectsAt(*all, *doc.lidTable, undefinedPastePoint());
    int32_t panels = 0;
    for (int32_t i = 0; i < doc.layers->count(); ++i)
        if (auto* q = dynamic_cast<TosPanel*>(doc.layers->obj(i))) {
            ++panels;
            ASSERT_EQ(q->memberCount(), 2);
            for (int32_t k = 0; k < 2; ++k) EXPECT_EQ(q->member(k)->panel(), q);
        }
    EXPECT_EQ(panels, 2);
    const int32_t before = doc.layers->count();
    for (int32_t i = 0; i < all->count(); ++i) static_cast<T2obj*>(all->getItem(i))->u_del();
    freeDeferredObjects();
    EXPECT_EQ(doc.layers->count(), before - 3);
}

// A damaged doc in which two panels hold each other, or a panel holds itself, reads with those
// members dropped and lays out without end.
TEST_F(TpanelObject, PanelsHoldingEachOtherInADamagedDocAreTakenApart) {
    Tfocus doc;
    TosPanel* a = addPanel(doc);
    TosPanel* b = addPanel(doc);
    a->members->add(b->u_Lid());
    a->members->add(a->u_Lid());
    b->members->add(a->u_Lid());
    a->panelLid = b->u_Lid();
    b->panelLid = a->u_Lid();
    const std::string bytes = bytesOfDoc(doc);
    a->members->clear();
    b->members->clear();
    a->panelLid = b->panelLid = -1;
    Tfocus loaded;
    readDoc(loaded, bytes);
    int32_t held = 0;
    for (int32_t lid = 0; lid < loaded.lidTable->count(); ++lid)
        if (auto* p = dynamic_cast<TosPanel*>(loaded.lidTable->objAt(lid))) {
            held += p->memberCount();
            relayout(*p);
        }
    EXPECT_LE(held, 1);
}
