// The cell dialogs opened by the table's cell commands.
// A table row has a member named like a Qt keyword, which the precompiled Qt header defines.
#pragma push_macro("slots")
#undef slots
#include "trevix/tables/vxGridCells.h"
#include "trevix/tables/vxOsGrid.h"
#pragma pop_macro("slots")

#include "dialogsUiSupport.h"
#include "tableDialogSupport.h"

#include <QAbstractButton>
#include <QTimer>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/dialogs/ui/vxCellPropsDlg.h"
#include "trevix/dialogs/ui/vxLitEdgeFrame.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/uikit/ui/vxSpinEdit.h"
#include <QTest>
#include "trevix/foundation/vxSysBase.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxColorDlg.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix::testing {

namespace {

class TcellPropsDlgTest : public TdialogDocHome {
protected:
    TosGrid* table = nullptr;
    void SetUp() override {
        TdialogDocHome::SetUp();
        table = addTwoByTwoTable(*doc);
    }
    template <class D = TcellPropsDlg>
    void work(int32_t command, const std::function<void(D&)>& use) {
        workDialogOf<D>([&] { table->runTableCommand(command); }, use);
    }
    uint8_t kindAt(int32_t r, int32_t c, uint8_t side) {
        uint8_t k = 0;
        Tcolor32 color = 0;
        table->cell(r, c)->getBorder(side, k, color);
        return k;
    }
};

}  // namespace

// The current cell: border kind with its colour, margin, back shape, pads and position, all in
// one step that a step back takes back byte-exact.
TEST_F(TcellPropsDlgTest, TheCurrentCellInOneStep) {
    table->selectCell(table->cell(0, 1));
    TosGridCell* c = table->cell(0, 1);
    doc->save();
    work<TcellPropsDlg>(335, [&](TcellPropsDlg& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Selected Cell");
        EXPECT_TRUE(d.bottomHelpBtn->isHidden());
        pickEntry(d.borderKindBox[TosGridCell::sideLeft], "None");
        EXPECT_EQ(kindAt(0, 1, TosGridCell::sideLeft), 1);
        EXPECT_FALSE(d.borderColorBtn[TosGridCell::sideLeft]->isEnabled());
        pickEntry(d.borderKindBox[TosGridCell::sideLeft], "Dots");
        EXPECT_TRUE(d.borderColorBtn[TosGridCell::sideLeft]->isEnabled());
        uint8_t kind = 0;
        Tcolor32 color = 0;
        c->getBorder(TosGridCell::sideLeft, kind, color);
        EXPECT_EQ(kind, 5);
        EXPECT_EQ(color, 0xffc0c0c0u);
        pickEntry(d.marginBox, "7");
        EXPECT_DOUBLE_EQ(c->margin, 300);
        pickEntry(d.marginBox, "None");
        EXPECT_DOUBLE_EQ(c->margin, 0);
        pickEntry(d.backShapeBox, "Rounded rectangle");
        EXPECT_DOUBLE_EQ(c->radius, 150);
        EXPECT_EQ(d.cornerSizeBox->currentIndex(), 1) << "150 units is the second corner size";
        pickEntry(d.cornerSizeBox, "Corner Size: 4");
        EXPECT_DOUBLE_EQ(c->radius, 300);
        pickEntry(d.padBox[TosGridCell::sideTop], "0");
        EXPECT_EQ(c->paddingSides & 2, 0);
        d.positionBtn[4]->click();
        EXPECT_EQ(c->alignment, 12);
        EXPECT_TRUE(d.positionBtn[4]->isChecked());
    });
    EXPECT_EQ(lastStepCaption(), "Table/Cell Properties");
    expectOneStepBackRestores();
}

// "OwnerCell / Properties" of a cell's content opens the dialog on the cell that holds it.
TEST_F(TcellPropsDlgTest, TheContentsCellFromTheContentsPopup) {
    Tbitem* content = Tbitem::createWithWideText(u"in the cell", nullptr, false).release();
    doc->addObject(content);
    content->putIntoCell(table, 1, 0);
    TosGridCell* c = table->cell(1, 0);
    TSL sl{nullptr};
    content->signal = &sl;
    sl.subKind = 482;
    doc->save();
    workDialogOf<TcellPropsDlg>([&] { content->doCommonCmd(); },
                                [&](TcellPropsDlg& d) { pickEntry(d.marginBox, "7"); });
    content->signal = nullptr;
    EXPECT_DOUBLE_EQ(c->margin, 300);
    EXPECT_DOUBLE_EQ(table->cell(0, 0)->margin, 0);
    EXPECT_EQ(lastStepCaption(), "Table/Cell Properties");
    expectOneStepBackRestores();
}

// Every selected cell: a border choice changes only that side of each selected cell.
TEST_F(TcellPropsDlgTest, EverySelectedCellTakesOnlyTheChangedSide) {
    table->selectRowRange(0, 1);
    const uint8_t leftBefore[] = {kindAt(0, 0, TosGridCell::sideLeft), kindAt(0, 1, TosGridCell::sideLeft)};
    const uint8_t otherRowTop = kindAt(1, 0, TosGridCell::sideTop);
    work<TcellBorderDlg>(438, [&](TcellBorderDlg& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "For each selected Cell");
        EXPECT_EQ(d.pages->currentWidget(), d.borderPage);
        pickEntry(d.borderKindBox[TosGridCell::sideTop], "Highlight");
    });
    for (int32_t col : {0, 1}) {
        EXPECT_EQ(kindAt(0, col, TosGridCell::sideTop), 3) << col;
        EXPECT_EQ(kindAt(0, col, TosGridCell::sideLeft), leftBefore[col]) << col;
    }
    EXPECT_EQ(kindAt(1, 0, TosGridCell::sideTop), otherRowTop) << "an unselected cell keeps its side";
    EXPECT_EQ(lastStepCaption(), "Table/Selected Cells / Border");

    // The back fill of every selected cell; the unselected row keeps its own.
    const bool otherRowFill = table->cell(1, 0)->face->fill->isSolidColor(0xFF224466);
    work<TcellBackDlg>(436, [&](TcellBackDlg& d) {
        EXPECT_EQ(d.pages->currentWidget(), d.backPage);
        framePickColor(d.backFillFrame->colorBtn, 0xFF224466);
    });
    for (int32_t col : {0, 1}) EXPECT_TRUE(table->cell(0, col)->face->fill->isSolidColor(0xFF224466)) << col;
    EXPECT_EQ(table->cell(1, 0)->face->fill->isSolidColor(0xFF224466), otherRowFill);
    work<TcellTincoDlg>(437, [&](TcellTincoDlg& d) { EXPECT_EQ(d.pages->currentWidget(), d.positionPage); });
}

// "Object color:" shows only where a cell holds an object. The spread flag goes to the cell, or
// to every selected cell; "Change color" offers the colour dialog, whose colour goes to the
// object alone, the cell keeping its fill. One step back restores.
TEST_F(TcellPropsDlgTest, TheObjectColorOfTheObjectInTheCell) {
    table->selectCell(table->cell(0, 0));
    work<TcellPropsDlg>(335, [](TcellPropsDlg& d) { EXPECT_TRUE(d.objColorGrpBox->isHidden()) << "an empty cell"; });
    Tbitem* content = Tbitem::createWithWideText(u"held", nullptr, false).release();
    doc->addObject(content);
    content->putIntoCell(table, 1, 0);
    TosGridCell* c = table->cell(1, 0);
    c->face->fill->setColor(0xFFEEEEEE);
    table->selectCell(c);
    doc->save();
    work<TcellPropsDlg>(335, [&](TcellPropsDlg& d) {
        ASSERT_FALSE(d.objColorGrpBox->isHidden());
        EXPECT_EQ(d.objColorGrpBox->title().toStdString(), "Object color:");
        EXPECT_EQ(d.spreadCBox->currentText().toStdString(), "Spread allowed");
        EXPECT_TRUE(d.objColorBtn->user1()->noColorAllowed);
        EXPECT_EQ(d.objColorHelpBtn->helpTitle().toStdString(), "Object color:");
        pickEntry(d.spreadCBox, "Never spread");
        EXPECT_TRUE(c->flags & TosGridCell::flagNeverSpread);
        bool offered = false;
        QTimer::singleShot(0, [&] {
            if (auto* colours = qobject_cast<TvxColorDlg*>(QApplication::activeModalWidget())) {
                offered = true;
                colours->chosenColor = 0x00336699;  // blue 0x33, green 0x66, red 0x99
                colours->done(1);
            }
        });
        d.changeColorBtn->click();
        EXPECT_TRUE(offered) << "no colour dialog";
        EXPECT_TRUE(content->face->fill->isSolidColor(0xFF996633));
        EXPECT_TRUE(c->face->fill->isSolidColor(0xFFEEEEEE)) << "the cell keeps its own fill";
    });
    expectOneStepBackRestores();

    // Every selected cell: shown when one of them holds an object; each takes the flag.
    table->selectRowRange(1, 1);
    work<TcellBackDlg>(436, [&](TcellBackDlg& d) {
        ASSERT_FALSE(d.objColorGrpBox->isHidden());
        pickEntry(d.spreadCBox, "Never spread");
    });
    for (int32_t col : {0, 1}) EXPECT_TRUE(table->cell(1, col)->flags & TosGridCell::flagNeverSpread) << col;
    EXPECT_FALSE(table->cell(0, 0)->flags & TosGridCell::flagNeverSpread);
    table->selectRowRange(0, 1);
    work<TcellBackDlg>(436, [](TcellBackDlg& d) { EXPECT_TRUE(d.objColorGrpBox->isHidden()) << "no object in row 0"; });
}

// The back edge of every selected cell: "Flat" shows no width; "3D (B)" makes an edge a third
// of a millimetre wide... lit from the bottom, which every selected cell takes; one step goes back.
TEST_F(TcellPropsDlgTest, TheBackEdgeOfEverySelectedCell) {
    table->selectRowRange(0, 1);
    doc->save();
    work<TcellBackDlg>(436, [&](TcellBackDlg& d) {
        // "..." opens the pen dialog with the table's options, once the cells have a pen.
        TpenStyleFrame& pen = *d.backPenFrame;
        EXPECT_EQ(pen.options().owner, table);
        EXPECT_TRUE(pen.moreBtn->isHidden()) << "no pen, nothing for the pen dialog";
        pickEntry(pen.TypeCBox, "Solid");
        EXPECT_FALSE(pen.moreBtn->isHidden()) << "the pen dialog is one click away";
        TLitEdgeFrame& f = *d.backEdgeFrame;
        EXPECT_EQ(f.mainCBox->currentText().toStdString(), "Flat");
        EXPECT_TRUE(f.wEd->isHidden());
        EXPECT_TRUE(f.dlgBtn->isHidden());
        pickEntry(f.mainCBox, "3D (B)");
        for (int32_t col : {0, 1}) {
            const TfaceLighting* e = table->cell(0, col)->face->lighting.get();
            ASSERT_TRUE(e) << col;
            EXPECT_EQ(e->lightingType(), 2);
            EXPECT_DOUBLE_EQ(e->bandWidth, TvxSysBase::stdPenWidth);
        }
        EXPECT_FALSE(table->cell(1, 0)->face->lighting) << "an unselected cell keeps no edge";
        EXPECT_FALSE(f.wEd->isHidden());
        f.wEd->setFocus();
        f.wEd->selectAll();
        QTest::keyClicks(f.wEd, "2");
        QTest::keyClick(f.wEd, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(table->cell(0, 1)->face->lighting->bandWidth, 300);
    });
    expectOneStepBackRestores();
}

// The edge dialog's lists: a profile none of the presets shows opens as "Preset" and is reset;
// "None" in the glossy streak makes a black streak of width 0.
TEST_F(TcellPropsDlgTest, TheEdgeDialogsPresets) {
    TosGridCell* c = table->cell(0, 0);
    std::unique_ptr<TfaceLighting> edge = TfaceLighting::createForType(1, true);
    edge->depthFactor = 1.3f;
    c->setLighting(edge.get());
    table->selectCell(c);
    work<TcellPropsDlg>(335, [&](TcellPropsDlg& d) {
        EXPECT_EQ(d.backEdgeFrame->mainCBox->currentText().toStdString(), "3D (RB)");
        workDialogOf<TLitEdgeDlg>([&] { d.backEdgeFrame->dlgBtn->click(); },
                                  [&](TLitEdgeDlg& e) {
                                      EXPECT_EQ(e.zsCBox->currentText().toStdString(), "Preset");
                                      pickEntry(e.specCBox, "None");
                                      pickEntry(e.ambCBox, "3");
                                      pickEntry(e.zsCBox, "2");
                                  });
    });
    const TfaceLighting& l = *c->face->lighting;
    EXPECT_FLOAT_EQ(l.depthFactor, 1.4f);
    EXPECT_EQ(l.level, 0);
    ASSERT_TRUE(l.lightSource(0));
    EXPECT_EQ(l.lightSource(0)->color3, 0xFF000000u);
    EXPECT_EQ(l.lightSource(0)->flags & 1, 1);
    EXPECT_EQ(l.lightSource(0)->color1, 0xFFEBEBEBu) << "the third grey, 235";
}

}  // namespace trevix::testing
