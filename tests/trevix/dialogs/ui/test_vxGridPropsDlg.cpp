// The table's properties dialog opened by the table's command.
// A table row has a member named like a Qt keyword, which the precompiled Qt header defines.
#pragma push_macro("slots")
#undef slots
#include "trevix/tables/vxGridCells.h"
#include "trevix/tables/vxOsGrid.h"
#pragma pop_macro("slots")

#include "dialogsUiSupport.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "tableDialogSupport.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

#include "trevix/core/vxGridStyles.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/dialogs/ui/vxGridPropsDlg.h"
#include "trevix/canvas/vxGradient.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/core/vxBgzEffects.h"
#include "trevix/uikit/ui/vxTexBtn.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/dialogs/ui/vxEffectFrame.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/dialogs/ui/vxSubsFrames.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/uikit/ui/vxSpinEdit.h"
#include "trevix/tables/vxOsGrid.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix::testing {

namespace {

class TgridPropsDlgTest : public TdialogDocHome {
protected:
    TosGrid* table = nullptr;
    void SetUp() override {
        TdialogDocHome::SetUp();
        table = addTwoByTwoTable(*doc);
    }
    void work(const std::function<void(TgridPropsDlg&)>& use) {
        workDialogOf<TgridPropsDlg>([&] { table->runTableCommand(334); }, use);
    }
};

// Types into an editable width combo and leaves it (the focus change is sent directly: offscreen
// windows do not always take the focus).
void typeAndLeave(TvxComboBox* box, const char* text) {
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box->lineEdit(), &out);
}

}  // namespace

// Widths typed into the border combos: numbers of standard lengths, clamped; text that is no
// number counts 1 for the outline and 0 for the padding; the count is held as a 32-bit float.
TEST_F(TgridPropsDlgTest, BorderWidthsFromTypedText) {
    struct Case {
        bool outline;
        const char* typed;
        double width;
    };
    const Case cases[] = {
        {true, "2.5", 125}, {true, "abc", 50}, {true, "5000", 50000}, {true, "-3", 0},
        {false, "7", 350},  {false, "abc", 0}, {false, "0.333", double(0.333f) * 50},
    };
    work([&](TgridPropsDlg& d) {
        for (const Case& c : cases) {
            typeAndLeave(c.outline ? d.borderWCBox : d.borderSpWCBox, c.typed);
            const TosGridBorderStyle& b = *table->outerBorder;
            EXPECT_DOUBLE_EQ(c.outline ? b.firstWidth : b.secondWidth, c.width) << c.typed;
        }
        EXPECT_EQ(table->outerBorder->kind, TosGridBorderStyle::kindDouble);
        pickEntry(d.borderSpWCBox, "0");
        pickEntry(d.borderWCBox, "0");
        EXPECT_EQ(table->outerBorder->kind, TosGridBorderStyle::kindNone);
        pickEntry(d.borderWCBox, "3");
        EXPECT_DOUBLE_EQ(table->outerBorder->firstWidth, 150);
        EXPECT_EQ(table->outerBorder->kind, TosGridBorderStyle::kindSingle);
    });
    EXPECT_EQ(TgridPropsDlg::textOfWidth(125), "2.5");
    EXPECT_EQ(TgridPropsDlg::textOfWidth(50.0 / 3), "0.33");
    EXPECT_EQ(TgridPropsDlg::textOfWidth(0), "0");
}

// Caption layout and cell spacing in one showing, which a step back takes back byte-exact.
TEST_F(TgridPropsDlgTest, CaptionLayoutAndSpacingInOneStep) {
    table->cellStyle->lineWidth = 60;
    doc->save();
    const int32_t steps = vx->history->stepCount();
    work([&](TgridPropsDlg& d) {
        EXPECT_EQ(d.bcSpacingWCBox->currentIndex(), -1) << "60 units is none of the entries";
        pickEntry(d.bcSpacingWCBox, "line width 3");
        EXPECT_DOUBLE_EQ(table->cellStyle->lineWidth, 100);
        EXPECT_TRUE(!d.QGrpBox->isHidden());
        pickEntry(d.layoutCBox, "First cell is caption");
        EXPECT_EQ(table->captionMode(), captionMode::none);
        EXPECT_TRUE(d.QGrpBox->isHidden());
        EXPECT_TRUE(d.topBackPenGrpBox->isHidden());
        EXPECT_TRUE(d.topBackFillGrpBox->isHidden());
        pickEntry(d.layoutCBox, "Long bar, centric text");
        EXPECT_EQ(table->captionMode(), captionMode::above);
        EXPECT_FALSE(d.QGrpBox->isHidden());
        EXPECT_FALSE(d.topBackPenGrpBox->isHidden());
        // The caption bar's fill, chosen in its frame, is the table's at once.
        framePickColor(d.topBackFillFrame->colorBtn, 0xFF336699);
        EXPECT_TRUE(table->tableFace->fill->isSolidColor(0xFF336699));
    });
    EXPECT_EQ(vx->history->stepCount(), steps + 1);
    EXPECT_EQ(lastStepCaption(), "Table/Visual Properties");
    expectOneStepBackRestores();
}

// "Back" gives the caption text a background of its own, "no colour" takes it away; the caption
// bar keeps the table's face. One step back restores.
TEST_F(TgridPropsDlgTest, TheCaptionTextsBack) {
    const std::unique_ptr<TfillStyle> barFill = table->tableFace->fill->clone();
    doc->save();
    work([&](TgridPropsDlg& d) {
        EXPECT_EQ(d.QbackColorLbl->text().toStdString(), "Back");
        EXPECT_TRUE(d.QbackColorBtn->user1()->noColorAllowed);
        EXPECT_EQ(frameColorOf(d.QbackColorBtn), 0xFFFFFFFFu) << "a new caption stands on white";
        framePickColor(d.QbackColorBtn, 0xFFFFEE88);
        EXPECT_TRUE(table->captionFace->fill->isSolidColor(0xFFFFEE88));
        EXPECT_TRUE(table->tableFace->fill->equals(barFill.get())) << "the caption bar keeps its fill";
        EXPECT_EQ(d.captionHelpBtn->helpTitle().toStdString(), "Caption");
    });
    expectOneStepBackRestores();
    work([&](TgridPropsDlg& d) {
        framePickColor(d.QbackColorBtn, 0xFF102030);
        framePickColor(d.QbackColorBtn, 0);
        EXPECT_FALSE(table->captionFace->fill->isVisible());
    });
}

// The effect a table opens with picks its entry: a shadow straight down is "Drop Shadow B", any
// other shadow "Drop Shadow RB", whose edits then make both offsets positive.
TEST_F(TgridPropsDlgTest, EffectEntryOfTheStoredShadow) {
    struct Case {
        float dx, dy;
        const char* entry;
        double offsetMm;
    };
    const Case cases[] = {{0, 300, "Drop Shadow B", 2}, {-150, 150, "Drop Shadow RB", 1}, {300, 150, "Drop Shadow RB", 2}};
    for (const Case& c : cases) {
        auto s = std::make_unique<TvxDropShadow>();
        s->dx = c.dx;
        s->dy = c.dy;
        table->effect = std::move(s);
        work([&](TgridPropsDlg& d) {
            EXPECT_EQ(d.bgzEffectFrame->CBox->currentText().toStdString(), c.entry) << c.dx << "," << c.dy;
            EXPECT_DOUBLE_EQ(double(d.bgzEffectFrame->offEd->Value()), c.offsetMm);
            if (c.dx < 0) {
                d.bgzEffectFrame->alphaEd->setValue(150);
                auto* shadow = dynamic_cast<TvxDropShadow*>(table->effect.get());
                ASSERT_TRUE(shadow);
                EXPECT_EQ(shadow->dx, 150.0f);
                EXPECT_EQ(shadow->dy, 150.0f);
                EXPECT_EQ(shadow->color >> 24, 150u);
            }
        });
    }
}

// Effect, spacing to the neighbours and the sub-objects' settings in one showing: the table takes
// each at once, and one step back brings the doc's bytes back.
// The effect list takes a click anywhere on it: the frame's number fields, made before they move
// into their rows, leave nothing over it.
TEST_F(TgridPropsDlgTest, TheEffectListIsTheWidgetUnderItsText) {
    work([&](TgridPropsDlg& d) {
        d.pages->setCurrentWidget(d.effTS);
        TvxDropDown* list = d.bgzEffectFrame->CBox;
        for (int x : {4, list->width() / 3, list->width() - 4})
            EXPECT_EQ(d.childAt(list->mapTo(&d, QPoint(x, list->height() / 2))), list) << "at x " << x;
    });
}

TEST_F(TgridPropsDlgTest, EffectSpacingAndSubPaneInOneStep) {
    table->spaceBeforeSteps = 2;  // 0.6 mm shows as "1"
    table->setIndent(10 * TvxSysBase::unitsPerPt);
    doc->save();
    work([&](TgridPropsDlg& d) {
        TbgzEffectFrame& e = *d.bgzEffectFrame;
        EXPECT_EQ(e.CBox->currentText().toStdString(), "Color effect: None");
        pickEntry(e.CBox, "Drop Shadow RB");
        typeValue(e.offEd, "2");
        auto* shadow = dynamic_cast<TvxDropShadow*>(table->effect.get());
        ASSERT_TRUE(shadow);
        EXPECT_EQ(shadow->dx, 300.0f);
        EXPECT_EQ(shadow->dy, 300.0f);
        // Another direction starts from a new shadow: the typed offset is not carried over.
        pickEntry(e.CBox, "Drop Shadow B");
        shadow = dynamic_cast<TvxDropShadow*>(table->effect.get());
        ASSERT_TRUE(shadow);
        EXPECT_EQ(shadow->dx, 0.0f);
        EXPECT_EQ(shadow->dy, 150.0f);
        EXPECT_EQ(shadow->blur, 150.0f);
        EXPECT_EQ(shadow->color >> 24, 100u);
        EXPECT_DOUBLE_EQ(double(e.offEd->Value()), 1);
        // A glow's colour keeps the glow's opacity.
        pickEntry(e.CBox, "Glow");
        auto* glow = dynamic_cast<TvxGlow*>(table->effect.get());
        ASSERT_TRUE(glow);
        glow->color = 0x80FF0000;
        framePickColor(e.glowColorBtn, 0xFF0000FF);
        EXPECT_EQ(glow->color, 0x800000FFu);
        EXPECT_FALSE(e.offEd->isVisibleTo(&e));

        TPNSubSpacingFrame& sp = *d.PNSubSpacingFrame;
        EXPECT_EQ(sp.preSpacingCBox->currentText().toStdString(), "1");
        EXPECT_EQ(sp.nextSpacingCBox->currentText().toStdString(), "Auto");
        pickEntry(sp.preSpacingCBox, "2");
        EXPECT_EQ(table->spaceBeforeSteps, 3) << "0.9 mm";

        TsubsFrame& subs = *d.subsFrame;
        EXPECT_EQ(subs.indentCBox->currentIndex(), 0) << "10 pt is none of the indents";
        pickEntry(subs.indentCBox, "Medium indent");
        EXPECT_FLOAT_EQ(table->indent, float(18 * TvxSysBase::unitsPerPt));
        pickEntry(subs.topCBox, "3");
        EXPECT_EQ(table->gapAboveSubs, 6) << "half millimetres";
    });
    expectOneStepBackRestores();
}

// The caption bar's pen pattern and scale, a standard width, a texture that keeps its scale when
// another is picked, and a linear gradient preset with its stop colours; one step back restores.
TEST_F(TgridPropsDlgTest, CaptionPenPatternTextureAndGradientInOneStep) {
    auto& chooser = TvxTexBtn::chooseTexture();
    const auto savedChooser = chooser;
    std::string nextTexture = "Bricks";
    chooser = [&](QWidget*, std::string& id) {
        id = nextTexture;
        return true;
    };
    doc->save();
    work([&](TgridPropsDlg& d) {
        TpenStyleFrame& pf = *d.topBackPenFrame;
        TpenStyle& pen = *table->tableFace->pen;
        // Every pen kind, a pen painting with a fill, and "..." for the pen dialog once there is
        // a pen to edit.
        EXPECT_EQ(pf.options().owner, table);
        EXPECT_EQ(pf.options().penProperties, TpenStyle::allEditOptions);
        EXPECT_EQ(pf.options().optionFlags[TstyleOptions::canFillPen], 1);
        EXPECT_TRUE(pf.moreBtn->isHidden()) << "the caption bar starts without a pen";
        EXPECT_TRUE(pf.pathScaleEd->isHidden());
        pickEntry(pf.TypeCBox, "Bars: long");
        EXPECT_FALSE(pf.moreBtn->isHidden());
        EXPECT_FLOAT_EQ(pen.patternFactor, 12);
        EXPECT_FALSE(pf.pathScaleEd->isHidden());
        EXPECT_DOUBLE_EQ(double(pf.pathScaleEd->Value()), 12);
        typeValue(pf.pathScaleEd, "20");
        EXPECT_FLOAT_EQ(pen.patternFactor, 20);
        TpenWPop widths(pf);
        TvxMenuItem twoMm;
        twoMm.tag = 6;
        widths.doCommand(&twoMm);
        EXPECT_DOUBLE_EQ(pen.coreWidth(), 2 * TvxSysBase::unitsPerMm);
        EXPECT_DOUBLE_EQ(double(pf.wEd->Value()), 2);

        TfillStyleFrame& ff = *d.topBackFillFrame;
        TfillStyle& fill = *table->tableFace->fill;
        QStringList kinds;
        for (int i = 0; i < ff.typeCBox->count(); ++i) kinds << ff.typeCBox->itemText(i);
        EXPECT_EQ(kinds, QStringList({"Color", "Texture", "Linear Gradient"}));
        pickEntry(ff.typeCBox, "Texture");
        EXPECT_EQ(fill.kind, fkTexture);
        EXPECT_FALSE(ff.texPanel->isHidden());
        QTest::mouseClick(ff.texBtn, Qt::LeftButton);
        EXPECT_EQ(fill.textureName(), "Bricks");
        typeValue(ff.texScaleEd, "2.4");
        EXPECT_DOUBLE_EQ(fill.texture->scale, 2.4);
        nextTexture = "Sand";
        QTest::mouseClick(ff.texBtn, Qt::LeftButton);
        EXPECT_EQ(fill.textureName(), "Sand");
        EXPECT_DOUBLE_EQ(fill.texture->scale, 2.4) << "another texture keeps the scale";

        pickEntry(ff.typeCBox, "Linear Gradient");
        ASSERT_TRUE(fill.isLinear());
        pickEntry(ff.gradientCBox, "Top..Bottom | ");
        EXPECT_TRUE(fill.linearGradient()->matchesVerticalPreset());
        EXPECT_FALSE(ff.color1Btn->isHidden());
        EXPECT_TRUE(ff.color2Btn->isHidden());
        EXPECT_TRUE(ff.xColorsBtn->isHidden());
        framePickColor(ff.color1Btn, 0xFF112233);
        ASSERT_EQ(fill.gradient->stops.size(), 2u);
        EXPECT_EQ(fill.gradient->stops[1].color, 0xFF112233u);
        EXPECT_EQ(fill.gradient->stops[1].offset, 1);
    });
    chooser = savedChooser;
    expectOneStepBackRestores();
}

}  // namespace trevix::testing
