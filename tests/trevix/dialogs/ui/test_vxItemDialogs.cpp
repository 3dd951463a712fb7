// The item's layout dialog, opened by the item's Ctrl+L.
#include "dialogsUiSupport.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTextEdit>
#include <QTimer>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/geometry/vxLcsOps.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/core/vxUiTxtL.h"
#include "trevix/dialogs/ui/vxBitLayoutDlg.h"
#include "trevix/dialogs/ui/vxBitTreeDlg.h"
#include "trevix/dialogs/ui/vxObjPosmaDlg.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/dialogs/ui/vxSubsFrames.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/model/vxMarkerPart.h"
#include "trevix/dialogs/ui/vxTrDecoDlg.h"
#include "trevix/model/vxFrameBasic.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/uikit/ui/vxHelpDlg.h"
#include "trevix/uikit/ui/vxSpinEdit.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxFrames.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxItemUi.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix::testing {

namespace {

class TitemDialogsTest : public TdialogDocHome {
protected:
    Tbitem* item = nullptr;
    void SetUp() override {
        TdialogDocHome::SetUp();
        item = itemWithText("Item");
    }
    Tbitem* itemWithText(const std::string& text) {
        Tbitem* made = Tbitem::createWithText(text).release();
        doc->addObject(made);
        made->recalc();
        return made;
    }
    void openLayout(const std::function<void(TbitLayoutDlg&)>& use) {
        TSL sl{nullptr};
        sl.keyCode = 476;  // Ctrl+L
        sl.keyEvent = 1;
        item->signal = &sl;
        workDialogOf<TbitLayoutDlg>([&] { item->onHover(); }, use);
        item->signal = nullptr;
    }

    void openItemDlg(const std::function<void(TbitTreeDlg&)>& use) {
        workDialogOf<TbitTreeDlg>([&] { item->visualPropsCmd(); }, use);
    }
};

}  // namespace

// The head streak: "Top spacing" is 2 mm wide and a strength chosen afterwards counts double;
// the sub-frame's type and colour mode; all in the one step of Ctrl+E.
TEST_F(TitemDialogsTest, TreeDecorationStreakAndSubFrame) {
    item->addSubLid(*itemWithText("Sub"));
    item->recalc();
    doc->save();
    const int32_t steps = vx->history->stepCount();
    TSL sl{nullptr};
    sl.keyCode = 469;  // Ctrl+E
    sl.keyEvent = 1;
    item->signal = &sl;
    workDialogOf<TtrDecoDlg>([&] { item->handleIdleSignal(); }, [&](TtrDecoDlg& d) {
        EXPECT_TRUE(d.strengthCBox->isHidden()) << "no streak yet";
        pickEntry(d.streakCBox, "Top spacing");
        EXPECT_EQ(item->decorKind, 1);
        ASSERT_NE(item->decorPen, nullptr);
        EXPECT_DOUBLE_EQ(item->decorPen->width, 300);
        EXPECT_EQ(d.strengthCBox->currentText(), "Strength 3");
        pickEntry(d.strengthCBox, "Strength 1");
        EXPECT_DOUBLE_EQ(item->decorPen->width, 150);
        pickEntry(d.streakCBox, "Straight");
        EXPECT_EQ(item->decorKind, 2);
        EXPECT_DOUBLE_EQ(item->decorPen->width, 112.5);
        pickEntry(d.colorIdCBox, "Uniform");
        EXPECT_EQ(item->decorPenEffect, 0);
        EXPECT_TRUE(item->decorPen->isColorPen());

        pickEntry(d.frameTypeCBox, "Thick");
        EXPECT_EQ(item->linesKind, 2);
        EXPECT_DOUBLE_EQ(item->linesPen->width, 100);
        EXPECT_EQ(item->linesPen->color, 0xFFC0C0C0u);
        EXPECT_FALSE(d.frameColorBtn->isHidden());
        framePickColor(d.frameColorBtn, 0xFF6495ED);
        EXPECT_EQ(item->linesPen->color, 0xFF6495EDu);
        pickEntry(d.frameModeCBox, "Intensity");
        EXPECT_EQ(item->linesKind, 3);
        EXPECT_TRUE(d.frameColorBtn->isHidden());
        pickEntry(d.frameTypeCBox, "None (or support)");
        EXPECT_EQ(item->linesKind, 1);
        pickEntry(d.frameTypeCBox, "Thin");
    });
    item->signal = nullptr;
    EXPECT_EQ(vx->history->stepCount(), steps + 1);
    EXPECT_EQ(lastStepCaption(), "Tree decoration");
    expectOneStepBackRestores();
}

// The list markers of a sub-item whose tree numbers it: the tree's kind and "Place-independent"
// only, the number disabled; the colour through the colour-mode popup goes to the siblings that
// carry a marker. One step.
TEST_F(TitemDialogsTest, ListMarkersOfANumberedSubItem) {
    installFigures();
    Tbitem* a = itemWithText("a");
    Tbitem* b = itemWithText("b");
    Tbitem* c = itemWithText("c");
    a->joinTree(item, nullptr);
    b->joinTree(item, a);
    c->joinTree(item, b);
    item->setSubListMode(12);
    item->update();
    ASSERT_NE(a->listMarker(), nullptr);
    doc->save();
    const int32_t steps = vx->history->stepCount();
    workDialogOf<TobjPosmaView>([&] { b->listMarkerDialog(); }, [&](TobjPosmaView& d) {
        EXPECT_EQ(d.markerGrpBox->title().toStdString(), "Listmarker for Item:");
        ASSERT_EQ(d.markerCBox->count(), 2);
        EXPECT_EQ(d.markerCBox->itemText(0).toStdString(), "Decimal point: 1.");
        EXPECT_EQ(d.markerCBox->currentIndex(), 0);
        EXPECT_FALSE(d.numberEd->isEnabled());
        pickEntry(d.colorModeCBox, "Color: Intensity");
        framePickColor(d.colorBtn, 0xFF00AA00);
        EXPECT_EQ(d.colorModeCBox->currentIndex(), 0) << "a colour chosen by hand is manual";
        TpmColorCBoxPop* pop = d.colorPopup();
        ASSERT_NE(pop->menu(), nullptr);
        ASSERT_EQ(pop->menu()->count(), 3);
        pop->clickItem(pop->menu()->item(2));
        EXPECT_EQ(a->listMarker()->font->color, 0xFF00AA00u);
        EXPECT_EQ(c->listMarker()->font->color, 0xFF00AA00u);
    });
    EXPECT_EQ(vx->history->stepCount(), steps + 1);
    EXPECT_EQ(lastStepCaption(), "Item/Listmarker");
    expectOneStepBackRestores();
}

// A placeholder item shows no pen, relief or long-head controls, and its fill button edits the
// placeholder's colour.
TEST_F(TitemDialogsTest, APlaceholderItemsHead) {
    item->setLayout(0);
    openItemDlg([&](TbitTreeDlg& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Item");
        EXPECT_TRUE(d.penCBox->isHidden());
        EXPECT_TRUE(d.reliefCBox->isHidden());
        EXPECT_TRUE(d.longChkBox->isHidden());
        framePickColor(d.fillColorBtn, 0xFF112233);
        EXPECT_TRUE(item->placeholderStyle->face->fill->isSolidColor(0xFF112233));
    });
}

// Pen "2" on an item without a pen is a blue 52.5-wide pen; "3D" gives the head a lighting;
// "Circle" hides the frame's height controls. One showing is one step.
TEST_F(TitemDialogsTest, HeadPenReliefAndFrameInOneStep) {
    item->setLayout(2);
    item->face->pen->setNone();
    doc->save();
    const int32_t steps = vx->history->stepCount();
    openItemDlg([&](TbitTreeDlg& d) {
        EXPECT_EQ(d.penCBox->currentText(), "n.");
        EXPECT_TRUE(d.penColorBtn->isHidden());
        pickEntry(d.penCBox, "2");
        EXPECT_EQ(item->face->pen->color, 0xFF0000FFu);
        EXPECT_DOUBLE_EQ(item->face->pen->width, 52.5);
        EXPECT_FALSE(d.penColorBtn->isHidden());
        pickEntry(d.penCBox, "1");
        EXPECT_DOUBLE_EQ(item->face->pen->width, 37.5);
        pickEntry(d.reliefCBox, "3D");
        ASSERT_NE(item->face->lighting, nullptr);
        EXPECT_DOUBLE_EQ(item->face->lighting->bandWidth, 37.5);
        d.longChkBox->click();
        EXPECT_EQ(item->longShape, 1);

        EXPECT_TRUE(d.sizeGrpBox->isHidden()) << "no frame yet";
        pickEntry(d.frameKindCBox, "Ellipse");
        ASSERT_NE(item->frameShape, nullptr);
        EXPECT_EQ(item->frameShape->kind(), 3);
        EXPECT_FALSE(d.hModeCBox->isHidden());
        pickEntry(d.frameKindCBox, "Circle");
        EXPECT_EQ(item->frameShape->kind(), 2);
        EXPECT_TRUE(d.hModeCBox->isHidden());
        EXPECT_TRUE(d.hPaddingEd->isHidden());
        pickEntry(d.wModeCBox, "Width: minimum");
        EXPECT_EQ(item->frameShape->hSizeMode, 1);
        EXPECT_FALSE(d.wMinEd->isHidden());
    });
    EXPECT_EQ(vx->history->stepCount(), steps + 1);
    EXPECT_EQ(lastStepCaption(), "Item/Visual Properties");
    expectOneStepBackRestores();
}

// The head's "Text back:" colour (none allowed), the image button that opens the image dialog on
// the item's image and tells whether the image shows, and "List-marker"; a placeholder, whose
// text is hidden, shows no text back.
TEST_F(TitemDialogsTest, TheHeadsTextBackImageAndListMarker) {
    installFigures();
    installImageParts();
    item->setLayout(2);
    ASSERT_TRUE(item->newImagePart());
    doc->save();
    auto& imageDialog = itemUi().imageDialog;
    const auto installed = imageDialog;
    int dialogRuns = 0;
    imageDialog = [&](Tbitem& on, const uint8_t code[4]) {
        ++dialogRuns;
        EXPECT_EQ(&on, item);
        EXPECT_EQ(code[0], 1);
        EXPECT_NE(on.bitImg(), nullptr);
    };
    openItemDlg([&](TbitTreeDlg& d) {
        ASSERT_FALSE(d.textBackGrpBox->isHidden());
        EXPECT_EQ(d.textBackGrpBox->title().toStdString(), "Text back:");
        EXPECT_TRUE(d.textBackColorBtn->user1()->noColorAllowed);
        framePickColor(d.textBackColorBtn, 0xFFFFF0A0);
        EXPECT_TRUE(item->textFace->fill->isSolidColor(0xFFFFF0A0));
        EXPECT_EQ(d.imageBtn->text().toStdString(), "Image (visible)");
        d.imageBtn->click();
        EXPECT_EQ(dialogRuns, 1);
        // The dialog left the image empty, so the item dropped it.
        EXPECT_EQ(d.imageBtn->text().toStdString(), "Image (not visible)");
    });
    imageDialog = installed;
    expectOneStepBackRestores();
    openItemDlg([&](TbitTreeDlg& d) {
        workDialogOf<TobjPosmaView>([&] { d.posmaBtn->click(); }, [](TobjPosmaView& m) {
            EXPECT_EQ(m.markerGrpBox->title().toStdString(), "Listmarker for Item:");
        });
    });
    item->setLayout(0);
    openItemDlg([](TbitTreeDlg& d) { EXPECT_TRUE(d.textBackGrpBox->isHidden()); });
}

// The geometry group of each frame kind: its caption and fields show the frame's values, an
// edit sets them, and "Reset" brings the kind's defaults back; a kind without geometry hides
// the group.
TEST_F(TitemDialogsTest, TheFrameGeometryOfEachKind) {
    struct Case {
        const char* kind;
        const char* caption;
        std::vector<double> shown;  // the fields, in order
        int field;  // the field typed into
        const char* typed;
        std::function<void(TframeBasic&)> afterEdit, afterReset;
    };
    auto slants = [](TframeBasic& f) { return static_cast<TframeSideForms&>(f).sides; };
    const Case cases[] = {
        {"Rounded rectangle", "Rounded corner / size", {300, 300}, 0, "200",
         [](TframeBasic& f) {
             auto& r = static_cast<TframeRoundRect&>(f);
             EXPECT_EQ(r.cornerMode, 2);
             EXPECT_FLOAT_EQ(r.cornerWidth, 200);
             EXPECT_FLOAT_EQ(r.cornerHeight, 300);
         },
         [](TframeBasic& f) { EXPECT_EQ(static_cast<TframeRoundRect&>(f).cornerMode, 1); }},
        {"Paper sheet", "Triangle", {450}, 0, "300",
         [](TframeBasic& f) { EXPECT_FLOAT_EQ(static_cast<TframePaperRect&>(f).foldSize, 300); },
         [](TframeBasic& f) { EXPECT_FLOAT_EQ(static_cast<TframePaperRect&>(f).foldSize, 450); }},
        {"Horizontal tip", "Slant deltas", {450, 450}, 1, "-200",
         [&](TframeBasic& f) {
             EXPECT_DOUBLE_EQ(slants(f)[0].slant, 450);
             EXPECT_DOUBLE_EQ(slants(f)[2].slant, -200);
         },
         [&](TframeBasic& f) { EXPECT_DOUBLE_EQ(slants(f)[2].slant, 450); }},
        {"Vertical tip", "Slant deltas", {450, 450}, 0, "100",
         [&](TframeBasic& f) {
             EXPECT_DOUBLE_EQ(slants(f)[3].slant, 100) << "B is the bottom";
             EXPECT_DOUBLE_EQ(slants(f)[1].slant, 450);
         },
         [&](TframeBasic& f) { EXPECT_DOUBLE_EQ(slants(f)[3].slant, 450); }},
        {"Parallelogram", "Slant delta", {450}, 0, "200",
         [&](TframeBasic& f) {
             EXPECT_DOUBLE_EQ(slants(f)[0].slant, 200);
             EXPECT_DOUBLE_EQ(slants(f)[2].slant, -200);
         },
         [&](TframeBasic& f) { EXPECT_DOUBLE_EQ(slants(f)[0].slant, 450); }},
        {"Quadrilateral", "Slant deltas", {450, 450, 450, 450}, 2, "120",
         [&](TframeBasic& f) {
             EXPECT_DOUBLE_EQ(slants(f)[3].slant, 120) << "the third field is B";
             EXPECT_DOUBLE_EQ(slants(f)[2].slant, 450);
         },
         [&](TframeBasic& f) { EXPECT_DOUBLE_EQ(slants(f)[3].slant, 450); }},
        {"Bracket", "Bracket", {450}, 0, "250",
         [](TframeBasic& f) { EXPECT_FLOAT_EQ(static_cast<TframeBracket&>(f).legLength, 250); },
         [](TframeBasic& f) { EXPECT_FLOAT_EQ(static_cast<TframeBracket&>(f).legLength, 450); }},
        {"Cloud", "Style, Max. thickness", {450, 450, 150, 450}, 1, "300",
         [](TframeBasic& f) { EXPECT_DOUBLE_EQ(static_cast<TframeCloud&>(f).bumps[1].maxThickness, 300); },
         [](TframeBasic& f) {
             const auto& b = static_cast<TframeCloud&>(f).bumps;
             EXPECT_DOUBLE_EQ(b[1].maxThickness, 450);
             EXPECT_DOUBLE_EQ(b[3].maxThickness, 150);
         }},
    };
    openItemDlg([&](TbitTreeDlg& d) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.kind);
            pickEntry(d.frameKindCBox, c.kind);
            TframeBasic& f = *item->frameShape;
            ASSERT_FALSE(d.geomGrpBox->isHidden());
            EXPECT_EQ(d.geomGrpBox->title().toStdString(), c.caption);
            for (size_t i = 0; i < 4; ++i) {
                EXPECT_EQ(!d.geomEd[i]->isHidden(), i < c.shown.size()) << i;
                if (i < c.shown.size()) {
                    EXPECT_DOUBLE_EQ(double(d.geomEd[i]->Value()), c.shown[i]) << i;
                }
            }
            typeValue(d.geomEd[size_t(c.field)], c.typed);
            c.afterEdit(f);
            d.geomResetBtn->click();
            c.afterReset(f);
            EXPECT_DOUBLE_EQ(double(d.geomEd[size_t(c.field)]->Value()), c.shown[size_t(c.field)]);
        }

        // The bracket's side, the cloud's style.
        pickEntry(d.frameKindCBox, "Bracket");
        pickEntry(d.bracketSideCBox, "Top");
        EXPECT_EQ(static_cast<TframeBracket&>(*item->frameShape).bracketSide, 1);
        pickEntry(d.frameKindCBox, "Cloud");
        pickEntry(d.cloudStyleCBox, "St3");
        EXPECT_EQ(static_cast<TframeCloud&>(*item->frameShape).bumps[1].bumpCount, 4);

        // A star's point count refills the steps; Reset gives the default star, turn 0.
        pickEntry(d.frameKindCBox, "Star");
        EXPECT_EQ(d.geomGrpBox->title().toStdString(), "Star {n/d}");
        EXPECT_TRUE(d.geomEd[0]->isHidden());
        auto& star = static_cast<TframeStar&>(*item->frameShape);
        EXPECT_EQ(d.starNCBox->currentText().toStdString(), "n: 12");
        EXPECT_EQ(d.starDCBox->currentText().toStdString(), "d: 3");
        pickEntry(d.starNCBox, "n: 5");
        EXPECT_EQ(star.pointCount, 5);
        ASSERT_EQ(d.starDCBox->count(), 6);
        EXPECT_EQ(d.starDCBox->itemText(0).toStdString(), "d: 1.5");
        EXPECT_EQ(d.starDCBox->currentText().toStdString(), "d: 2");
        pickEntry(d.starDCBox, "d: 1.7");
        EXPECT_DOUBLE_EQ(star.density, 1.7);
        pickEntry(d.starTurnCBox, "Turn 3");
        EXPECT_EQ(star.turnIndex, 3);
        d.geomResetBtn->click();
        EXPECT_EQ(star.pointCount, 12);
        EXPECT_DOUBLE_EQ(star.density, 3);
        EXPECT_EQ(star.turnIndex, 0);
        EXPECT_EQ(d.starTurnCBox->currentText().toStdString(), "Turn 0");

        pickEntry(d.frameKindCBox, "Ellipse");
        EXPECT_TRUE(d.geomGrpBox->isHidden());
    });
}

// A placeholder item of variant 0: PH1 is pressed; PH2 switches the variant; a text layout
// shows the text again. All of it is one step.
TEST_F(TitemDialogsTest, LayoutButtonsAndThePlaceholderVariant) {
    item->setLayout(0);
    doc->save();
    const int32_t steps = vx->history->stepCount();
    openLayout([&](TbitLayoutDlg& d) {
        EXPECT_TRUE(d.button("PH1")->isChecked());
        d.button("PH2")->click();
        EXPECT_EQ(item->layout, 0);
        EXPECT_EQ(item->placeholderStyle->flags, 1);
        EXPECT_TRUE(d.button("PH2")->isChecked());
        d.button("LTImgLQ")->click();
        EXPECT_EQ(item->layout, 2);
        EXPECT_TRUE(item->quantity->shown);
    });
    EXPECT_EQ(vx->history->stepCount(), steps + 1);
    EXPECT_EQ(lastStepCaption(), "Item/ Layout");
    expectOneStepBackRestores();
}

// The free image is refused for an item with sub-items: the message, and the layout stays.
TEST_F(TitemDialogsTest, FreeImageRefusedWithSubItems) {
    Tbitem* sub = itemWithText("Sub");
    item->addSubLid(*sub);
    item->setLayout(2);
    std::string message;
    openLayout([&](TbitLayoutDlg& d) {
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                message = box->text().toStdString();
                box->accept();
            }
        });
        d.button("freeImg")->click();
        EXPECT_EQ(item->layout, 2);
        EXPECT_TRUE(d.button("LTImgLQ")->isChecked());
    });
    EXPECT_EQ(message, "Free-Image allowed only without sub-objects");
}

// The Position page: a free item copies its bounds as its horizontal or vertical extent; a
// transformed one copies nothing; a sub-item starts on the page for items in a tree.
TEST_F(TitemDialogsTest, PositionPageCopiesTheExtent) {
    ASSERT_TRUE(vx->clipboard);
    TvxCB& cb = *vx->clipboard;
    openItemDlg([&](TbitTreeDlg& d) {
        EXPECT_EQ(d.posCBox->currentText(), "for item in free space:");
        EXPECT_FALSE(d.freePosPanel->isHidden());
        EXPECT_TRUE(d.PNSubSpacingFrame->isHidden());
        d.copyRangeBtn->click();
        EXPECT_EQ(cb.kind, 21);
        EXPECT_DOUBLE_EQ(cb.copiedRange.left, item->boundsRect().left);
        EXPECT_DOUBLE_EQ(cb.copiedRange.right, item->boundsRect().right);
        pickEntry(d.rangeCBox, "yRange");
        d.copyRangeBtn->click();
        EXPECT_EQ(cb.kind, 22);
        EXPECT_DOUBLE_EQ(cb.copiedRange.top, item->boundsRect().top);
    });

    cb.beginPut();
    cb.kind = 16;
    cb.endPut();
    item->transform = std::make_unique<TLcsOps>();
    item->transform->add(new T2atRotate(1, 0.5));
    ASSERT_TRUE(item->hasTransform(false));
    openItemDlg([&](TbitTreeDlg& d) { d.copyRangeBtn->click(); });
    EXPECT_EQ(cb.kind, 16) << "a transformed item leaves the clipboard alone";

    Tbitem* sub = itemWithText("Sub");
    Tbitem* parent = itemWithText("Parent");
    parent->addSubLid(*sub);
    sub->setTreeParentLid(parent);
    ASSERT_TRUE(sub->inTree());
    workDialogOf<TbitTreeDlg>([&] { sub->visualPropsCmd(); }, [](TbitTreeDlg& d) {
        EXPECT_EQ(d.posCBox->currentText(), "for item in tree:");
        EXPECT_TRUE(d.freePosPanel->isHidden());
        pickEntry(d.posCBox, "for item in free space:");
        EXPECT_FALSE(d.freePosPanel->isHidden());
    });
}

// The help buttons of the head, the frame, the position and the transform: each titled by its
// group or page, each showing its own text.
TEST_F(TitemDialogsTest, EachHelpButtonShowsItsOwnText) {
    loadUiTextsFrom("&&&40 Head help.\n&&&42 Frame help.\n&&&43 Position help.\n&&&131 Transform help.\n");
    openItemDlg([&](TbitTreeDlg& d) {
        const struct {
            TvxHelpBtn* button;
            const char* title;
            const char* text;
        } cases[] = {{d.headHelpBtn, "Head", "Head help."},
                     {d.frameHelpBtn, "Frame", "Frame help."},
                     {d.posHelpBtn, "Position", "Position help."},
                     {d.lcsHelpBtn, "Transform", "Transform help."}};
        for (const auto& c : cases) {
            ASSERT_NE(c.button, nullptr) << c.title;
            EXPECT_EQ(c.button->helpTitle().toStdString(), c.title);
            c.button->showHelp();
            ASSERT_NE(helpWindow(), nullptr) << c.title;
            EXPECT_EQ(helpWindow()->view->toPlainText().toStdString(), c.text);
        }
        closeHelpWindow(nullptr);
    });
}

// A copied extent pasted with V onto another free item that draws its frame: the x range moves
// its left there and gives its frame that width (its top stays), the y range does the same with
// the top and the height; each paste is one step, the last goes back byte-exact. Items with a
// transform or without a frame take nothing.
TEST_F(TitemDialogsTest, PastingACopiedExtent) {
    createFrameShape(*item, 1, false);
    item->frameShape->setMinWidth(6000, 150);
    item->frameShape->setMinHeight(2400, 150);
    item->moveToInHolder({1500, 9000});
    item->update();
    const TcoRect source = item->boundsRect();
    auto framedItem = [&](const char* text, const TcoP& at) {
        Tbitem* made = itemWithText(text);
        createFrameShape(*made, 1, false);
        made->moveToInHolder(at);
        made->update();
        return made;
    };
    Tbitem* other = framedItem("Other", {9000, 6000});
    Tbitem* turned = framedItem("Turned", {9000, 3000});
    turned->transform = std::make_unique<TLcsOps>();
    turned->transform->add(new T2atRotate(1, 0.5));
    Tbitem* plain = itemWithText("Plain");
    ASSERT_TRUE(other->drawsFrame());
    auto pressV = [](Tbitem& target) {
        TSL sl{nullptr};
        sl.keyCode = 86;
        sl.keyEvent = 2;
        target.signal = &sl;
        target.handleIdleSignal();
        target.signal = nullptr;
    };
    auto copyRange = [&](const char* range) {
        openItemDlg([&](TbitTreeDlg& d) {
            pickEntry(d.rangeCBox, range);
            d.copyRangeBtn->click();
        });
    };

    copyRange("xRange");
    const int32_t steps = vx->history->stepCount();
    for (Tbitem* refusing : {turned, plain}) {
        const TcoRect b = refusing->boundsRect();
        pressV(*refusing);
        EXPECT_DOUBLE_EQ(refusing->boundsRect().left, b.left);
        EXPECT_DOUBLE_EQ(refusing->boundsRect().right, b.right);
    }
    EXPECT_EQ(vx->history->stepCount(), steps);

    TcoRect before = other->boundsRect();
    pressV(*other);
    EXPECT_EQ(vx->history->stepCount(), steps + 1);
    EXPECT_EQ(lastStepCaption(), "Paste xRange");
    TcoRect after = other->boundsRect();
    EXPECT_NEAR(after.left, source.left, 1e-6);
    EXPECT_NEAR(after.right - after.left, source.right - source.left, 1e-6);
    EXPECT_NEAR(after.top, before.top, 1e-6);

    copyRange("yRange");
    before = other->boundsRect();
    doc->save();
    pressV(*other);
    EXPECT_EQ(lastStepCaption(), "Paste yRange");
    after = other->boundsRect();
    EXPECT_NEAR(after.top, source.top, 1e-6);
    EXPECT_NEAR(after.top - after.bottom, source.top - source.bottom, 1e-6);
    EXPECT_NEAR(after.left, before.left, 1e-6);
    expectOneStepBackRestores();
}

// Every layout button shows a picture of its own; the item dialog's layout button shows the
// current layout's.
TEST_F(TitemDialogsTest, LayoutPictures) {
    std::vector<QImage> seen;
    for (uint8_t layout = 0; layout < 12; ++layout)
        for (uint8_t variant = 0; variant < (layout == 0 ? 2 : 1); ++variant) {
            const QImage img = bitLayoutPicture(layout, variant);
            ASSERT_FALSE(img.isNull());
            for (const QImage& other : seen) EXPECT_NE(img, other) << int(layout) << "/" << int(variant);
            seen.push_back(img);
        }
    item->setLayout(4);
    const QImage four = bitLayoutPicture(4, 0);
    openItemDlg([&](TbitTreeDlg& d) { EXPECT_EQ(d.layoutBtn->glyph(), four); });
    openLayout([&](TbitLayoutDlg& d) {
        auto* b = dynamic_cast<TvxButton*>(d.button("RTImgRQ"));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->glyph(), four);
    });
}

}  // namespace trevix::testing
