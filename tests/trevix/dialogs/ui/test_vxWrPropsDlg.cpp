// The connector's properties dialog opened by the connector's command.
#include "dialogsUiSupport.h"

#include <QTest>
#include <algorithm>
#include <vector>

#include "trevix/connectors/vxDistR.h"
#include "trevix/connectors/vxWrMerge.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/core/vxPenEffects.h"
#include "trevix/model/vxFrameBasic.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxKnot.h"
#include "trevix/model/vxWConns.h"
#include "trevix/dialogs/ui/vxArrowFrame.h"
#include "trevix/dialogs/ui/vxExPenPop.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/dialogs/ui/vxValueFormatDlg.h"
#include "trevix/dialogs/ui/vxWrMergeDlg.h"
#include "trevix/quantities/vxValueFormat.h"
#include "trevix/text/vxQLabel.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/dialogs/ui/vxWrPropsDlg.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/vxColorBtns.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/canvas/vxGradient.h"
#include "trevix/uikit/ui/vxSpinEdit.h"

namespace trevix::testing {

namespace {

class TwrPropsDlgTest : public TdialogDocHome {
protected:
    template <class W = Twr>
    W* connectorIn(const TcoPointArray& pts, uint8_t routing) {
        auto* w = new W();
        w->routing = routing;
        w->points->clear();
        for (const TcoP& p : pts) w->points->add(p.x, p.y);
        doc->addObject(w);
        return w;
    }
    void work(Twr& w, const std::function<void(TwrPropsDlg&)>& use) {
        workDialogOf<TwrPropsDlg>([&] { w.visualPropsCmd(); }, use);
    }
};

QStringList entries(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

bool tabShown(const TwrPropsDlg& d, QWidget* tab) { return d.pages->isTabVisible(d.pages->indexOf(tab)); }

}  // namespace

// Corners, their radius and the label's segment on a step connector: one showing is one step, and
// a step back brings the doc's bytes back.
TEST_F(TwrPropsDlgTest, AStepConnectorsCornersAndLabelSegmentInOneStep) {
    Twr* w = connectorIn({{0, 0}, {3000, 0}, {3000, 3000}, {6000, 3000}}, 1);
    doc->save();
    const int32_t steps = vx->history->stepCount();
    work(*w, [&](TwrPropsDlg& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Step Connector");
        pickEntry(d.i3rcmCBox, "Round");
        EXPECT_EQ(w->lineStyle, 1);
        EXPECT_DOUBLE_EQ(w->cornerRadius, 525) << "the default radius of 3.5 mm";
        EXPECT_FALSE(d.radiusEd->isHidden());
        typeValue(d.radiusEd, "2");
        EXPECT_DOUBLE_EQ(w->cornerRadius, 300);
        typeValue(d.penFrame->wEd, "0.7");
        EXPECT_DOUBLE_EQ(w->pen->coreWidth(), 105);
        pickEntry(d.qSegCBox, "First but...");
        pickEntry(d.qRelSegCBox, "3");
        EXPECT_EQ(w->labelAnchor.kind, 13);
        EXPECT_EQ(w->labelAnchor.index, 3);
        pickEntry(d.qSegCBox, "Last but...");
        pickEntry(d.qRelSegCBox, "3");
        EXPECT_EQ(w->labelAnchor.index, -3);
        pickEntry(d.qSegCBox, "Last");
        EXPECT_EQ(w->labelAnchor.kind, 9);
        EXPECT_TRUE(d.qRelSegCBox->isHidden());
        pickEntry(d.qOffsetCBox, "Other");
        EXPECT_EQ(w->labelAnchor.kind, 11);
        typeValue(d.qOffsetEd, "25");
        EXPECT_DOUBLE_EQ(w->labelAnchor.at, 0.25);
        EXPECT_EQ(d.i3rcmAsVxDefaultBtn->text().remove('&').toStdString(), "be pref");
        pickEntry(d.i3rcmCBox, "Sharp");
        EXPECT_TRUE(d.radiusEd->isHidden());
        EXPECT_EQ(d.i3rcmAsVxDefaultBtn->text().remove('&').toStdString(), "is pref") << "sharp corners are preferred";
        pickEntry(d.i3rcmCBox, "Bevel");
    });
    EXPECT_EQ(vx->history->stepCount(), steps + 1);
    EXPECT_EQ(lastStepCaption(), "Connector/Visual Properties");
    EXPECT_EQ(w->lineStyle, 3);
    expectOneStepBackRestores();
}

// What each kind of connector offers.
TEST_F(TwrPropsDlgTest, TheTabsAndLabelSidesFollowTheKind) {
    TdistR* dist = connectorIn<TdistR>({{0, 0}, {3000, 0}}, 0);
    work(*dist, [&](TwrPropsDlg& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Distance Connector");
        EXPECT_TRUE(tabShown(d, d.heightTS));
        EXPECT_FALSE(tabShown(d, d.otherTS));
        EXPECT_TRUE(d.i2rcmGrpBox->isHidden());
        EXPECT_TRUE(d.i3rcmGrpBox->isHidden());
        EXPECT_TRUE(d.exPenBtn->isHidden()) << "no pen suggestions for a distance";
        EXPECT_TRUE(d.LGapCBox->isHidden());
        EXPECT_TRUE(d.qSegGrpBox->isHidden());
        EXPECT_EQ(entries(d.qSideCBox), QStringList({"Side A", "On Broken Line", "Side B"}));
        EXPECT_FALSE(d.distValueChkBox->isHidden());
        d.distValueChkBox->click();
        EXPECT_TRUE(dist->lengthLabel);
        d.distValueChkBox->click();
        EXPECT_FALSE(dist->lengthLabel);
        typeValue(d.distRHeightEd, "12");
        EXPECT_DOUBLE_EQ(dist->dimOffset, 1800);
        typeValue(d.distRHeightEd, "1");
        EXPECT_DOUBLE_EQ(dist->dimOffset, 300) << "held at the 2 mm least height";
    });
    Twr* step = connectorIn({{0, 5000}, {3000, 5000}, {3000, 8000}}, 1);
    work(*step, [&](TwrPropsDlg& d) {
        EXPECT_FALSE(tabShown(d, d.heightTS));
        EXPECT_FALSE(d.i3rcmGrpBox->isHidden());
        EXPECT_FALSE(d.exPenBtn->isHidden());
        EXPECT_FALSE(d.qSegGrpBox->isHidden());
        EXPECT_TRUE(d.i2rcmGrpBox->isHidden());
        EXPECT_EQ(entries(d.qSideCBox), QStringList({"Side A", "On Line", "Side B"}));
        EXPECT_TRUE(d.distValueChkBox->isHidden()) << "a step connector has no length label";
        pickEntry(d.qSideCBox, "On Line");
        EXPECT_EQ(step->labelAnchor.side, 2);
        EXPECT_EQ(step->noGap, 1);
    });
    Twr* straight = connectorIn({{0, 9000}, {3000, 9000}}, 0);
    work(*straight, [&](TwrPropsDlg& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Straight Connector");
        EXPECT_FALSE(d.i2rcmGrpBox->isHidden());
        EXPECT_TRUE(d.i3rcmGrpBox->isHidden());
        EXPECT_EQ(entries(d.qSideCBox), QStringList({"Side A", "On Broken Line", "On Line", "Side B"}));
        pickEntry(d.qSideCBox, "On Broken Line");
        EXPECT_EQ(straight->labelAnchor.side, 2);
        EXPECT_EQ(straight->noGap, 0);
        pickEntry(d.qSideCBox, "Side B");
        EXPECT_EQ(straight->labelAnchor.side, 1);
        pickEntry(d.i2StyleGrpCBox, "Penwidth: taper");
        EXPECT_TRUE(straight->hasTaper());
        pickEntry(d.i2StyleGrpCBox, "Penwidth: uniform");
        EXPECT_FALSE(straight->hasTaper());
    });
}

// The gap combos: "Auto", a listed length, and a length that none of the entries shows.
// The pen frame offers what the connector allows and shows "..." for the pen dialog: corners
// only on a step route, opacity, a fill pen and its direction only on a plain connector, no
// outline on a distance connector.
TEST_F(TwrPropsDlgTest, ThePenFrameOffersTheConnectorsStyleOptions) {
    struct Tcase {
        const char* name;
        bool distance;
        uint8_t routing;
        bool headAtEnd;
        uint8_t joins, plain, outline;
    };
    const Tcase cases[] = {
        {"straight", false, 0, true, 0, 1, 1},
        {"step", false, 1, false, 1, 1, 1},
        {"distance", true, 0, false, 0, 0, 0},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        const TcoPointArray pts = c.routing == 1 ? TcoPointArray{{0, 0}, {3000, 0}, {3000, 3000}}
                                                 : TcoPointArray{{0, 0}, {3000, 0}};
        Twr* w = c.distance ? connectorIn<TdistR>(pts, c.routing) : connectorIn(pts, c.routing);
        if (c.headAtEnd) {
            w->endArrow = std::make_unique<TLineArrow>();
            w->endArrow->kind = TLineArrow::kindTriangle;
        }
        work(*w, [&](TwrPropsDlg& d) {
            const TstyleOptions& o = d.penFrame->options();
            EXPECT_EQ(o.owner, w);
            EXPECT_EQ(o.startPoint.x, 0);
            EXPECT_EQ(o.endPoint.y, c.routing == 1 ? 3000 : 0);
            EXPECT_EQ(o.leadingFlags[TstyleOptions::startCapCovered], 0);
            EXPECT_EQ(o.leadingFlags[TstyleOptions::endCapCovered], c.headAtEnd ? 1 : 0);
            EXPECT_EQ(o.penProperties, TpenStyle::lineEditOptions) << "no invisible pen for a line";
            EXPECT_EQ(o.optionFlags[TstyleOptions::canJoins], c.joins);
            EXPECT_EQ(o.optionFlags[TstyleOptions::canCaps], 0);
            EXPECT_EQ(o.optionFlags[TstyleOptions::canOpacity], c.plain);
            EXPECT_EQ(o.optionFlags[TstyleOptions::canFillPen], c.plain);
            EXPECT_EQ(o.optionFlags[TstyleOptions::canAutoDirection], c.plain);
            EXPECT_EQ(o.optionFlags[TstyleOptions::canScaling], 1);
            EXPECT_EQ(o.optionFlags[TstyleOptions::canOutline], c.outline);
            EXPECT_EQ(o.anyOption, 1);
            EXPECT_FALSE(d.penFrame->moreBtn->isHidden());
        });
    }
}

TEST_F(TwrPropsDlgTest, GapCombosShowAndStoreTheEndsGaps) {
    Twr* w = connectorIn({{0, 0}, {3000, 0}}, 0);
    w->startLeadMode = 1;
    w->startLead = 0.3 * TvxSysBase::unitsPerMm;  // no entry
    w->endLeadMode = 1;
    w->endLead = -0.35 * TvxSysBase::unitsPerMm;
    work(*w, [&](TwrPropsDlg& d) {
        EXPECT_EQ(d.LArrowGrpBox->title().toStdString(), "Left Arrow");
        EXPECT_EQ(d.LGapCBox->currentIndex(), -1) << "an unlisted gap selects nothing";
        EXPECT_EQ(d.RGapCBox->currentText().toStdString(), "-0.35");
        pickEntry(d.LGapCBox, "1.5");
        EXPECT_EQ(w->startLeadMode, 1);
        EXPECT_DOUBLE_EQ(w->startLead, 225);
        pickEntry(d.RGapCBox, "Auto");
        EXPECT_EQ(w->endLeadMode, 0);
        EXPECT_EQ(w->endLead, 0);
    });
}

}  // namespace trevix::testing

namespace trevix::testing {

// "Text" on gives an empty label the placeholder "text"; off empties the label only when it still
// is exactly the placeholder.
TEST_F(TwrPropsDlgTest, TheVisibleBoxAndThePlaceholderText) {
    struct Case {
        std::u16string text;
        std::u16string afterOff;
    };
    const Case cases[] = {{u"text", u""}, {u"texts", u"texts"}, {u"Text", u"Text"}};
    for (const Case& c : cases) {
        Twr* w = connectorIn({{0, 0}, {3000, 0}}, 0);
        ASSERT_TRUE(w->quantity);
        w->quantity->setWideText(c.text, nullptr);
        w->quantity->setShown(true);
        work(*w, [&](TwrPropsDlg& d) { d.QVisibleChkBox->click(); });
        EXPECT_FALSE(w->qVisible());
        EXPECT_EQ(w->quantity->plainText(), c.afterOff);
    }
    Twr* w = connectorIn({{0, 0}, {3000, 0}}, 0);
    w->quantity->setWideText(u"", nullptr);
    w->quantity->setShown(false);
    work(*w, [&](TwrPropsDlg& d) { d.QVisibleChkBox->click(); });
    EXPECT_TRUE(w->qVisible());
    EXPECT_EQ(w->quantity->plainText(), u"text");
}

namespace {

// An item with a rectangle frame of the given fill and outline (0.5 mm), its box at x, y.
Tbitem* framedItemIn(Tfocus& doc, double x, double y, Tcolor32 fill, Tcolor32 outline) {
    Tbitem* item = Tbitem::createWithText("Item").release();
    doc.addObject(item);
    createFrameShape(*item, 1, false);
    item->frameShape->autoColor = false;
    item->frameShape->face->fill->setColor(fill);
    item->frameShape->face->pen->setColorWidth(outline, 75);
    item->recalc();
    item->moveBy(x - item->left, y - item->top);
    return item;
}

std::vector<std::string> captionsOf(const TexPenPop& pop) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < pop.menu()->count(); ++i) out.push_back(pop.menu()->item(i)->caption);
    return out;
}

TvxMenuItem* entryOf(const TexPenPop& pop, const std::string& caption) {
    for (int32_t i = 0; i < pop.menu()->count(); ++i)
        if (pop.menu()->item(i)->caption == caption) return pop.menu()->item(i);
    return nullptr;
}

}  // namespace

// "e." offers the joined items' outlines, named by where each item lies, and gradients between
// them; a suggestion is the connector's pen at once and goes back with the dialog's step.
TEST_F(TwrPropsDlgTest, PenSuggestionsFromTheJoinedItems) {
    constexpr Tcolor32 red = 0xFFFF0000, blue = 0xFF0000FF, green = 0xFF00FF00, black = 0xFF000000;
    Tbitem* a = framedItemIn(*doc, 0, 1000, red, blue);
    Tbitem* b = framedItemIn(*doc, 6000, 1000, green, black);
    Twr* w = stepWire(*doc, a, 2, b, 1);
    ASSERT_EQ(w->startObj(), a);
    ASSERT_EQ(w->endObj(), b);
    doc->save();
    const int32_t steps = vx->history->stepCount();
    work(*w, [&](TwrPropsDlg& d) {
        d.penSuggestions();
        TexPenPop* pop = d.penSuggestions();  // filled anew, not appended to
        ASSERT_NE(pop->menu(), nullptr);
        EXPECT_EQ(captionsOf(*pop), (std::vector<std::string>{"Examples:", "- Left-Object Outline",
                                                               "- Right-Object Outline", "- Gradient Outline",
                                                               "- Gradient"}));
        pop->clickItem(entryOf(*pop, "- Left-Object Outline"));
        TpenStyle& pen = *w->pen;
        ASSERT_TRUE(pen.hasEdgePen());
        EXPECT_EQ(pen.outlinePen->color, blue);
        EXPECT_DOUBLE_EQ(pen.outlinePen->width, TwrPenSuggestions::edgeWidth);
        EXPECT_EQ(pen.color, red);
        EXPECT_DOUBLE_EQ(pen.width, TwrPenSuggestions::mainWidth);
        pop->clickItem(entryOf(*pop, "Examples:"));
        EXPECT_EQ(pen.color, red) << "the heading does nothing";
        pop->clickItem(entryOf(*pop, "- Gradient"));
        EXPECT_FALSE(pen.hasEdgePen());
        ASSERT_TRUE(pen.fillIsLinearGradient());
        EXPECT_EQ(pen.firstColor(), blue);
        EXPECT_EQ(pen.lastColor(), black);
    });
    EXPECT_EQ(vx->history->stepCount(), steps + 1);
    expectOneStepBackRestores();
}

// Which suggestions two objects give: a second object that looks the same adds nothing; a free
// end is just "Object"; objects without frame outline give only the gradient of their fills.
TEST_F(TwrPropsDlgTest, PenSuggestionsOfferOnlyWhatTheObjectsGive) {
    Tbitem* a = framedItemIn(*doc, 0, 1000, 0xFFFF0000, 0xFF0000FF);
    Tbitem* same = framedItemIn(*doc, 0, -3000, 0xFFFF0000, 0xFF0000FF);
    Twr* down = stepWire(*doc, a, 4, same, 3);
    EXPECT_EQ(TwrPenSuggestions(*down).caption(0), "Top-Object Outline") << "a's partner lies below";
    for (int32_t kind : {1, 2, 3}) EXPECT_EQ(TwrPenSuggestions(*down).caption(kind), "") << kind;
    EXPECT_EQ(TwrPenSuggestions::positionWord(*same, *a), "Bottom-Object");

    Twr* loose = connectorIn({{0, 0}, {3000, 0}}, 0);
    loose->attachStart(a, infoAt(a, sideMiddle(*a, 2), 2));
    const TwrPenSuggestions free(*loose);
    EXPECT_EQ(free.caption(0), "Object Outline");
    EXPECT_EQ(free.caption(3), "");

    for (Tbitem* item : {a, same}) item->frameShape->face->pen->setNone();
    same->frameShape->face->fill->setColor(0xFF00FF00);
    const TwrPenSuggestions fills(*down);
    EXPECT_EQ(fills.caption(0) + fills.caption(1) + fills.caption(2), "");
    EXPECT_EQ(fills.caption(3), "Gradient");
}

// "Equal Style" on the end where two step connectors leave the same point: the popup offers the
// matchings the end allows, and spreading the pen gives the other connector this one's pen.
TEST_F(TwrPropsDlgTest, EqualStyleSpreadsThePenToTheJoinedConnector) {
    Tbitem* a = framedItemIn(*doc, 0, 1000, 0xFFFF0000, 0xFF0000FF);
    Tbitem* b = framedItemIn(*doc, 6000, 3000, 0xFF00FF00, 0xFF000000);
    Tbitem* c = framedItemIn(*doc, 6000, -2000, 0xFF00FF00, 0xFF000000);
    Twr* toB = stepWire(*doc, a, 2, b, 1);
    Twr* toC = stepWire(*doc, a, 2, c, 1);
    ASSERT_EQ(toB->sharedConnCount(0, false), 2);
    doc->save();
    work(*toB, [&](TwrPropsDlg& d) {
        EXPECT_FALSE(d.i3MergeGrpBox->isHidden());
        EXPECT_EQ(entries(d.MergeCBox), (QStringList{"Left:", "Right:"}));
        EXPECT_EQ(d.MergeCBox->currentIndex(), 0) << "the joined end is the left one";
        EXPECT_TRUE(d.MergeMatchBtn->isEnabled());
        typeValue(d.penFrame->wEd, "1");
        framePickColor(d.penFrame->colorBtn, 0xFF8000FF);
        TwrMergeMatchPop* pop = d.equalStylePop();
        ASSERT_NE(pop->menu(), nullptr);
        ASSERT_EQ(pop->menu()->count(), 3);
        TvxMenuItem* spread = nullptr;
        for (int32_t i = 0; i < 3; ++i)
            if (pop->menu()->item(i)->caption == "Spread this Connector-Pen") spread = pop->menu()->item(i);
        ASSERT_NE(spread, nullptr);
        pop->clickItem(spread);
        EXPECT_DOUBLE_EQ(toC->pen->width, toB->pen->width);
        EXPECT_EQ(toC->pen->color, 0xFF8000FFu);
    });
    expectOneStepBackRestores();
}

// The popup names the two matchings of a state, low byte first; the separator does nothing.
TEST(TwrMergeMatchPopTest, EntriesOfAState) {
    TwrMergeMatchPop pop;
    std::vector<int32_t> chosen;
    pop.onChosen = [&](int32_t n) { chosen.push_back(n); };
    pop.fillFor(uint16_t(2 | (5 << 8)));
    ASSERT_EQ(pop.menu()->count(), 3);
    EXPECT_EQ(pop.menu()->item(0)->caption, "Adopt common Merge-Line");
    EXPECT_EQ(pop.menu()->item(2)->caption, "Adopt other Connector-Pen");
    for (int32_t i = 0; i < 3; ++i) pop.clickItem(pop.menu()->item(i));
    EXPECT_EQ(chosen, (std::vector<int32_t>{2, 5}));
}

// "Details" shows the merge line of the chosen end in place of the connector dialog: a solid pen
// leaves the solidity alone, "Color = Other" gives an opaque black line of its own, and the count
// of equal merge lines follows; all of it goes back with the connector dialog's step.
TEST_F(TwrPropsDlgTest, MergeDetailsOfTheJoinedEnd) {
    Tbitem* a = framedItemIn(*doc, 0, 1000, 0xFFFF0000, 0xFF0000FF);
    Tbitem* b = framedItemIn(*doc, 6000, 3000, 0xFF00FF00, 0xFF000000);
    Tbitem* c = framedItemIn(*doc, 6000, -2000, 0xFF00FF00, 0xFF000000);
    Twr* toB = stepWire(*doc, a, 2, b, 1);
    stepWire(*doc, a, 2, c, 1);
    doc->save();
    const int32_t steps = vx->history->stepCount();
    work(*toB, [&](TwrPropsDlg& d) {
        workDialogOf<TwrMergeDlg>([&] { d.MergeDlgBtn->click(); }, [&](TwrMergeDlg& m) {
            EXPECT_EQ(m.windowTitle().toStdString(), "Connector / Left End / Resulting Merge-Line");
            EXPECT_EQ(m.penTypeCBox->currentIndex(), 0);
            EXPECT_FALSE(m.penTypeCBox->isEnabled()) << "the pen is solid already";
            EXPECT_EQ(m.numLbl->text().toStdString(), "Connectors with equal Merge-Line: 2");
            EXPECT_EQ(m.outlineLbl->text().toStdString(), "Outline: No");
            pickEntry(m.colorCBox, "Color = Other");
            ASSERT_TRUE(toB->mergeEffects);
            const TwrEndMergeEffect& line = toB->mergeEffects->effectOf(0);
            EXPECT_TRUE(line.flags & TwrEndMergeEffect::flagColor);
            EXPECT_EQ(uint32_t(line.color), 0xFF000000u);
            EXPECT_FALSE(m.colorBtn->isHidden());
            EXPECT_EQ(m.numLbl->text().toStdString(), "Connectors with equal Merge-Line: 0");
            pickEntry(m.penWCBox, "Pen-Width = Union-Pw.");
            EXPECT_TRUE(line.flags & TwrEndMergeEffect::flagAnyWidth);
            EXPECT_EQ(m.penWLbl->text(), "");
        });
    });
    EXPECT_EQ(vx->history->stepCount(), steps + 1);
    expectOneStepBackRestores();
}

// "Length" edits the length label's format at once; Cancel puts back the format it had.
TEST_F(TwrPropsDlgTest, LengthLabelFormat) {
    Twr* w = connectorIn({{0, 0}, {3000, 0}}, 0);
    doc->save();
    auto unitOf = [&] {
        std::u16string unit;
        w->lengthLabel->quantity->format->visibleUnitTextWords(unit);
        return QString::fromStdU16String(unit).toStdString();
    };
    work(*w, [&](TwrPropsDlg& d) {
        EXPECT_FALSE(d.distValueBtn->isEnabled());
        d.distValueChkBox->click();
        ASSERT_TRUE(w->lengthLabel);
        EXPECT_TRUE(d.distValueBtn->isEnabled());
        workDialogOf<TvalueFormatDlg>([&] { d.distValueBtn->click(); }, [&](TvalueFormatDlg& f) {
            EXPECT_EQ(f.windowTitle().toStdString(), "Value format");
            EXPECT_EQ(f.unitCBox->currentText().toStdString(), "cm");
            EXPECT_EQ(f.fracDigitCBox->currentIndex(), 2);
            pickEntry(f.unitCBox, "inch");
            EXPECT_EQ(unitOf(), "inch");
            f.unitHideChkBox->click();
            EXPECT_TRUE(w->lengthLabel->quantity->format->unitHidden());
        });
        EXPECT_EQ(unitOf(), "inch");
        workDialogOf<TvalueFormatDlg>([&] { d.distValueBtn->click(); }, [&](TvalueFormatDlg& f) {
            pickEntry(f.unitCBox, "mm");
            EXPECT_EQ(unitOf(), "mm");
            f.cancelBtn->click();
        });
        EXPECT_EQ(unitOf(), "inch") << "Cancel puts the format back";
        EXPECT_TRUE(w->lengthLabel->quantity->format->unitHidden());
    });
    expectOneStepBackRestores();
}

}  // namespace trevix::testing

namespace trevix::testing {

// The arrow frames: a head's outline on and off, its size and stretch, a new head at the other
// end; one showing is one step that goes back byte-exact.
TEST_F(TwrPropsDlgTest, ArrowHeadsOutlineSizeAndStretchInOneStep) {
    Twr* w = connectorIn({{0, 0}, {3000, 0}}, 0);
    w->endArrow = std::make_unique<TLineArrow>();
    TLineArrow& head = *w->endArrow;
    head.kind = TLineArrow::kindTriangle;
    head.color = 0xFFFF0000;
    head.ratio = 1000;
    head.fitToPen(*w->pen);
    ASSERT_FALSE(w->startArrow);
    doc->save();
    work(*w, [&](TwrPropsDlg& d) {
        TarrowFrame* endFrame = d.LArrowFrame->arrow() == &head ? d.LArrowFrame : d.RArrowFrame;
        TarrowFrame* startFrame = endFrame == d.LArrowFrame ? d.RArrowFrame : d.LArrowFrame;
        EXPECT_EQ(entries(endFrame->stretchCBox),
                  QStringList({"Stretch 1", "Stretch 2", "Stretch 3", "Stretch 4", "Stretch 5"}));
        EXPECT_EQ(endFrame->stretchCBox->currentText().toStdString(), "Stretch 4");
        EXPECT_TRUE(endFrame->oGrpBox->isHidden());

        // Outline on: a white head outlined in the head's red, a seventh of the head wide.
        endFrame->typeBtn->user1()->onArrowChange(TLineArrow::kindTriangle, true);
        ASSERT_TRUE(head.ownPen);
        EXPECT_EQ(head.color, 0xFFFFFFFFu);
        EXPECT_EQ(head.ownPen->color, 0xFFFF0000u);
        EXPECT_DOUBLE_EQ(head.ownPen->width, head.headWidth() / 7);
        EXPECT_FALSE(endFrame->oGrpBox->isHidden());
        // ... and off again: the head takes the outline's colour.
        endFrame->typeBtn->user1()->onArrowChange(TLineArrow::kindTriangle, false);
        EXPECT_FALSE(head.ownPen);
        EXPECT_EQ(head.color, 0xFFFF0000u);

        pickEntry(endFrame->sizeCBox, "Large 1");
        EXPECT_EQ(head.sizeClass, 2);
        pickEntry(endFrame->stretchCBox, "Stretch 2");
        EXPECT_EQ(head.ratio, 500);

        // The start had no symbol: its frame shows no head until one is chosen; a dot has a
        // single stretch, so no stretch list.
        EXPECT_TRUE(startFrame->sizeCBox->isHidden());
        startFrame->typeBtn->user1()->onArrowChange(TLineArrow::kindDot, false);
        ASSERT_TRUE(w->startArrow);
        EXPECT_EQ(w->startArrow->kind, TLineArrow::kindDot);
        EXPECT_FALSE(startFrame->sizeCBox->isHidden());
        EXPECT_TRUE(startFrame->stretchCBox->isHidden());
    });
    expectOneStepBackRestores();
}

// A head chosen or removed at one end reaches the pen: its edge pen closes or opens that end's
// line and the pen frame learns which ends are covered; the other end stays as it was.
TEST_F(TwrPropsDlgTest, ArrowChangesReachThePen) {
    Twr* w = connectorIn({{0, 0}, {3000, 0}}, 0);
    w->pen->setEdgePen(0xFF0000FF, 30);
    ASSERT_TRUE(w->pen->edgeFlagOf(0) && w->pen->edgeFlagOf(1));
    doc->save();
    work(*w, [&](TwrPropsDlg& d) {
        TarrowFrame* startFrame = d.LArrowFrame->arrow() == w->startArrow.get() ? d.LArrowFrame : d.RArrowFrame;
        EXPECT_FALSE(d.penFrame->endCovered(0));
        startFrame->typeBtn->user1()->onArrowChange(TLineArrow::kindTriangle, false);
        EXPECT_FALSE(w->pen->edgeFlagOf(0));
        EXPECT_TRUE(w->pen->edgeFlagOf(1));
        EXPECT_TRUE(d.penFrame->endCovered(0));
        EXPECT_FALSE(d.penFrame->endCovered(1));
        startFrame->typeBtn->user1()->onArrowChange(TLineArrow::kindNone, false);
        EXPECT_TRUE(w->pen->edgeFlagOf(0));
        EXPECT_FALSE(d.penFrame->endCovered(0));
        startFrame->typeBtn->user1()->onArrowChange(TLineArrow::kindDot, false);
    });
    EXPECT_FALSE(w->pen->edgeFlagOf(0));
    expectOneStepBackRestores();
}

// The arrow frames' colour buttons offer the connector's pen colours among their recent colours:
// a pen painted with a gradient its first and last colour, its edge pen that pen's colour.
TEST_F(TwrPropsDlgTest, ArrowColourButtonsOfferThePensColours) {
    Twr* w = connectorIn({{0, 0}, {3000, 0}}, 0);
    w->pen->ensureFill();
    w->pen->fill->setLinearStops(0, 2, true);
    w->pen->fill->gradient->setStop(0, 0xFF112233, 0);
    w->pen->fill->gradient->setStop(1, 0xFF445566, 1);
    w->pen->syncPaintFromFill();
    ASSERT_EQ(w->pen->paint, 1);
    w->pen->setEdgePen(0xFF0000FF, 30);
    work(*w, [&](TwrPropsDlg& d) {
        auto recent = [](TvxColorBtn* btn) {
            std::vector<Tcolor32> out;
            TwinColorList& list = btn->user1()->recentColors();
            for (int32_t i = 0; i < list.count(); ++i) out.push_back(colorToArgb(TColor(colorAt(list, i))));
            return out;
        };
        auto holds = [](const std::vector<Tcolor32>& list, Tcolor32 c) {
            return std::find(list.begin(), list.end(), c) != list.end();
        };
        const std::vector<Tcolor32> body = recent(d.LArrowFrame->colorBtn);
        EXPECT_TRUE(holds(body, 0xFF112233)) << "the gradient's first colour";
        EXPECT_TRUE(holds(body, 0xFF445566)) << "the gradient's last colour";
        EXPECT_TRUE(holds(recent(d.LArrowFrame->oColorBtn), 0xFF0000FF)) << "the edge pen's colour";
    });
}

// An end without a symbol that got no head in the dialog keeps none.
TEST_F(TwrPropsDlgTest, AnUntouchedEndGetsNoSymbol) {
    Twr* w = connectorIn({{0, 0}, {3000, 0}}, 0);
    ASSERT_FALSE(w->startArrow);
    ASSERT_FALSE(w->endArrow);
    work(*w, [&](TwrPropsDlg&) {});
    EXPECT_FALSE(w->startArrow);
    EXPECT_FALSE(w->endArrow);
}

// The outline dialog: "Open" only for triangles, and a typed outline width ends the automatic
// width.
TEST_F(TwrPropsDlgTest, TheOutlineDialogOfAnArrow) {
    struct Case {
        uint8_t kind;
        bool openEnabled;
    };
    for (const Case c : {Case{TLineArrow::kindTriangle, true}, Case{TLineArrow::kindDiamond, false}}) {
        Twr* w = connectorIn({{0, 0}, {3000, 0}}, 0);
        w->endArrow = std::make_unique<TLineArrow>();
        w->endArrow->kind = c.kind;
        w->endArrow->fitToPen(*w->pen);
        work(*w, [&](TwrPropsDlg& d) {
            TarrowFrame* f = d.LArrowFrame->arrow() == w->endArrow.get() ? d.LArrowFrame : d.RArrowFrame;
            workDialogOf<TarrowDlg>([&] { f->moreBtn->click(); },
                                    [&](TarrowDlg& a) {
                                        EXPECT_EQ(a.openChkBox->isEnabled(), c.openEnabled);
                                        EXPECT_TRUE(a.autoWChkBox->isChecked());
                                        typeValue(a.penFrame->wEd, "0.5");
                                        EXPECT_DOUBLE_EQ(w->endArrow->ownPen->width, 75);
                                        EXPECT_FALSE(a.autoWChkBox->isChecked());
                                        EXPECT_EQ(w->endArrow->penFlags & TLineArrow::penFlagAutoWidth, 0);
                                    });
            EXPECT_FALSE(f->oGrpBox->isHidden()) << "the dialog gave the head an outline";
        });
    }
}

// The Form group of a straight connector: the line forms of uniform width and of a taper, the
// callout, and "Reverse" turning the taper round.
TEST_F(TwrPropsDlgTest, TheLineFormsOfAStraightConnector) {
    Twr* w = connectorIn({{0, 0}, {3000, 0}}, 0);
    auto taper = [&] { return dynamic_cast<TpenEffectTaper*>(w->penEffects ? w->penEffects->find(TpenEffectTaper::id) : nullptr); };
    work(*w, [&](TwrPropsDlg& d) {
        EXPECT_EQ(entries(d.i2StyleCBox), QStringList({"Straight", "Wavy 1", "Wavy 2", "Wavy 3"}));
        EXPECT_EQ(d.i2StyleCBox->currentText().toStdString(), "Straight");
        EXPECT_TRUE(d.taperRevBtn->isHidden());
        pickEntry(d.i2StyleCBox, "Wavy 3");
        EXPECT_EQ(w->lineStyle, 2);
        EXPECT_EQ(w->curveSide, 2) << "the third wave variant";
        EXPECT_EQ(d.i2StyleCBox->currentText().toStdString(), "Wavy 3");
        pickEntry(d.i2StyleCBox, "Straight");
        EXPECT_EQ(w->lineStyle, 0);

        pickEntry(d.i2StyleGrpCBox, "Penwidth: taper");
        EXPECT_EQ(entries(d.i2StyleCBox), QStringList({"Straight", "Organic 1", "Organic 2", "Organic 3", "Callout"}));
        EXPECT_FALSE(d.taperRevBtn->isHidden());
        pickEntry(d.i2StyleCBox, "Callout");
        ASSERT_NE(taper(), nullptr);
        EXPECT_TRUE(taper()->isCallout());
        EXPECT_EQ(w->lineStyle, 0);
        EXPECT_EQ(d.i2StyleCBox->currentText().toStdString(), "Callout");
        pickEntry(d.i2StyleCBox, "Organic 1");
        EXPECT_FALSE(taper()->isCallout());
        EXPECT_EQ(w->lineStyle, 2);
        EXPECT_EQ(w->curveSide, 0);
        const int32_t end = taper()->end();
        d.taperRevBtn->click();
        EXPECT_NE(taper()->end(), end);
        EXPECT_EQ(d.i2StyleCBox->currentText().toStdString(), "Organic 1") << "refilled as it was";
        d.taperRevBtn->click();
        EXPECT_EQ(taper()->end(), end);
    });
}

// Every line form of the Form group, given to a connector between two knots, is in the doc read
// again from its file, with both ends on their knots.
TEST_F(TwrPropsDlgTest, EveryLineFormBetweenTwoKnotsIsKeptInTheSavedDoc) {
    struct Case {
        bool taper;
        const char* form;
        uint8_t lineStyle, curveSide;
        bool callout;
    };
    for (const Case& c : {Case{false, "Straight", 0, 0, false}, Case{false, "Wavy 1", 2, 0, false},
                          Case{false, "Wavy 2", 2, 1, false}, Case{false, "Wavy 3", 2, 2, false},
                          Case{true, "Straight", 0, 0, false}, Case{true, "Organic 1", 2, 0, false},
                          Case{true, "Organic 2", 2, 1, false}, Case{true, "Organic 3", 2, 2, false},
                          Case{true, "Callout", 0, 0, true}}) {
        SCOPED_TRACE(std::string(c.taper ? "taper, " : "") + c.form);
        doc->clear();
        Tknot* a = newKnot(*doc);
        a->setCentre(2000, -2000);
        a->recalc();
        Tknot* b = newKnot(*doc);
        b->setCentre(8000, -2300);
        b->recalc();
        Twr* w = connectorIn({{2000, -2000}, {8000, -2300}}, 0);
        TwConnInfo atA, atB;
        atA.setAt(a, {2000, -2000}, knotPointCode, 2);
        atB.setAt(b, {8000, -2300}, knotPointCode, 1);
        w->attachStart(a, atA);
        w->attachEndTo(b, atB);
        w->recalc();
        const int32_t lid = w->u_Lid();
        work(*w, [&](TwrPropsDlg& d) {
            if (c.taper) pickEntry(d.i2StyleGrpCBox, "Penwidth: taper");
            pickEntry(d.i2StyleCBox, c.form);
        });
        // Saved as the program saves it, and read from the file.
        ASSERT_TRUE(doc->save());
        Tfocus again;
        again.readFrom(*fileOver(fileBytes(*doc)));
        ASSERT_EQ(again.objectCount(), 3);
        auto* r = dynamic_cast<Twr*>(again.lidTable->objAt(lid));
        ASSERT_NE(r, nullptr) << "the connector is in the doc read again";
        EXPECT_EQ(r->lineStyle, c.lineStyle);
        if (c.lineStyle == 2) EXPECT_EQ(r->curveSide, c.curveSide);
        EXPECT_EQ(r->hasTaper(), c.taper);
        if (c.taper) EXPECT_EQ(dynamic_cast<TpenEffectTaper*>(r->penEffects->find(TpenEffectTaper::id))->isCallout(), c.callout);
        EXPECT_NE(r->startObj(), nullptr);
        EXPECT_NE(r->endObj(), nullptr);
        EXPECT_EQ(r->points->lastPoint().x, 8000);
        EXPECT_EQ(streamOf(*r), streamOf(*w)) << "the connector reads back whole";
        EXPECT_EQ(again.title->plainText(), doc->title->plainText()) << "the doc's second part reads";
    }
}

// "Alignment in text box" stands the label's lines left or centred; the label is laid out anew.
TEST_F(TwrPropsDlgTest, TheLabelsLinesStandLeftOrInTheMiddle) {
    Twr* w = connectorIn({{0, 0}, {9000, 0}}, 0);
    auto* q = dynamic_cast<TvxQ*>(w->quantity.get());
    ASSERT_NE(q, nullptr);
    q->setWideText(u"a\nmuch longer line", nullptr);
    q->setShown(true);
    q->updateSize();
    ASSERT_NE(q->richText, nullptr);
    ASSERT_EQ(q->richText->lines.count(), 2);
    auto shortLeft = [&] { return q->richText->lines.itemAs<TQLine>(0)->left; };
    EXPECT_GT(shortLeft(), 0) << "a new connector centres its lines";
    work(*w, [&](TwrPropsDlg& d) {
        EXPECT_EQ(d.LinesPlacingCBox->currentText().toStdString(), "Middle");
        pickEntry(d.LinesPlacingCBox, "Left");
        EXPECT_EQ(w->labelOption, 0);
        EXPECT_DOUBLE_EQ(shortLeft(), 0);
        pickEntry(d.LinesPlacingCBox, "Middle");
        EXPECT_EQ(w->labelOption, 1);
        EXPECT_GT(shortLeft(), 0);
        pickEntry(d.LinesPlacingCBox, "Left");
    });
    EXPECT_EQ(w->labelOption, 0);
}

// "Other Markers" of a step connector: the T-marker dot and whether it is the preferred one; the
// help buttons carry their pages' captions.
TEST_F(TwrPropsDlgTest, TheTMarkerOfAStepConnector) {
    Twr* w = connectorIn({{0, 0}, {3000, 0}, {3000, 3000}}, 1);
    w->mergeMode = 0;
    vx->connectorTMarker = 0;
    work(*w, [&](TwrPropsDlg& d) {
        EXPECT_TRUE(tabShown(d, d.otherTS));
        EXPECT_EQ(entries(d.emTwigCBox), QStringList({"None", "Dot"}));
        EXPECT_EQ(d.emTwigCBox->currentText().toStdString(), "None");
        EXPECT_EQ(d.emTwigAsVxDefaultBtn->text().remove('&').toStdString(), "is pref");
        pickEntry(d.emTwigCBox, "Dot");
        EXPECT_EQ(w->mergeMode, 1);
        EXPECT_EQ(d.emTwigAsVxDefaultBtn->text().remove('&').toStdString(), "be pref");
        EXPECT_FALSE(d.i3penHelpBtn->isHidden());
        EXPECT_EQ(d.i3penHelpBtn->helpTitle().toStdString(), "Pen");
        EXPECT_EQ(d.otherHelpBtn->helpTitle().toStdString(), "Other Markers");
        EXPECT_TRUE(d.i2rcmGrpBox->isHidden());
        EXPECT_TRUE(d.labelHelpBtn->isHidden()) << "no length label on a step connector";
    });
    EXPECT_EQ(w->mergeMode, 1);
    Twr* straight = connectorIn({{0, 5000}, {3000, 5000}}, 0);
    work(*straight, [&](TwrPropsDlg& d) {
        EXPECT_FALSE(tabShown(d, d.otherTS));
        EXPECT_TRUE(d.i3penHelpBtn->isHidden());
        EXPECT_FALSE(d.labelHelpBtn->isHidden());
        EXPECT_EQ(d.labelHelpBtn->helpTitle().toStdString(), "Label");
        EXPECT_EQ(d.i2rcmHelpBtn->helpTitle().toStdString(), "Form");
    });
}

}  // namespace trevix::testing
