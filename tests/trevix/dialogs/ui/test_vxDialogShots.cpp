// Screenshots of property dialogs before and after a change made in them: the controls that the
// change shows or hides, as a person sees them.
// A table row has a member named like a Qt keyword, which the precompiled Qt header defines.
#pragma push_macro("slots")
#undef slots
#include "trevix/tables/vxOsGrid.h"
#pragma pop_macro("slots")

#include "dialogsUiSupport.h"
#include "tableDialogSupport.h"

#include "uiShots.h"

#include <QLayout>

#include "trevix/dialogs/ui/vxBitTreeDlg.h"
#include "trevix/dialogs/ui/vxGridPropsDlg.h"
#include "trevix/dialogs/ui/vxWrPropsDlg.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix::testing {

namespace {

class DialogShots : public TdialogDocHome {};

// The dialog as shown once its layout has taken in what the last change showed or hid.
QImage shotOf(QWidget& d) {
    for (QLayout* l : d.findChildren<QLayout*>()) l->activate();
    return d.grab().toImage();
}

}  // namespace

// The table's caption tab with a caption bar, and without one ("First cell is caption").
TEST_F(DialogShots, TableCaptionTab) {
    TosGrid* table = addTwoByTwoTable(*doc);
    workDialogOf<TgridPropsDlg>([&] { table->runTableCommand(334); }, [&](TgridPropsDlg& d) {
        EXPECT_EQ(checkShot(shotOf(d), "table-caption"), "");
        pickEntry(d.layoutCBox, "First cell is caption");
        EXPECT_EQ(checkShot(shotOf(d), "table-caption-none"), "");
    });
}

// A straight connector's pen tab, before and after the taper form.
TEST_F(DialogShots, ConnectorPenTab) {
    auto* w = new Twr();
    w->routing = 0;
    w->points->clear();
    w->points->add(0, 0);
    w->points->add(6000, 0);
    doc->addObject(w);
    workDialogOf<TwrPropsDlg>([&] { w->visualPropsCmd(); }, [&](TwrPropsDlg& d) {
        EXPECT_EQ(checkShot(shotOf(d), "connector-pen"), "");
        pickEntry(d.i2StyleGrpCBox, "Penwidth: taper");
        EXPECT_EQ(checkShot(shotOf(d), "connector-pen-taper"), "");
    });
}

// The item's head without a pen, then with pen "2" and its colour button.
TEST_F(DialogShots, ItemHead) {
    Tbitem* item = Tbitem::createWithText("Item").release();
    doc->addObject(item);
    item->recalc();
    item->setLayout(2);
    workDialogOf<TbitTreeDlg>([&] { item->visualPropsCmd(); }, [&](TbitTreeDlg& d) {
        pickEntry(d.penCBox, "n.");
        EXPECT_EQ(checkShot(shotOf(d), "item-head"), "");
        pickEntry(d.penCBox, "2");
        EXPECT_EQ(checkShot(shotOf(d), "item-head-pen"), "");
    });
}

}  // namespace trevix::testing
