// The item's layout dialog, opened by the item's Ctrl+L.
#include "dialogsUiSupport.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

#include "trevix/dialogs/ui/vxBitLayoutDlg.h"
#include "trevix/shapes/vxItem.h"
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
};

}  // namespace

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

}  // namespace trevix::testing
