// The sticky-side dialog opened by an object's "Sticky left side" command.
#include "dialogsUiSupport.h"

#include <QTest>

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxAdConns.h"
#include "trevix/dialogs/ui/vxAdConnDlg.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix::testing {

namespace {

class TadConnDlgTest : public TdialogDocHome {
protected:
    TSL sl{nullptr};
    Tbitem* item = nullptr;
    void SetUp() override {
        TdialogDocHome::SetUp();
        item = added(Tbitem::createRichText());
    }
    void work(const std::function<void(TadConnDlg&)>& use) {
        item->signal = &sl;
        sl.subKind = 561;
        workDialogOf<TadConnDlg>([&] { item->doCommonCmd(); }, use);
        item->signal = nullptr;
    }
};

void chooseDistance(TadConnDlg& d, const char* entry) {
    const int i = d.CBox->findText(entry);
    d.CBox->setCurrentIndex(i);
    emit d.CBox->activated(i);
}

}  // namespace

// A new list starts at "None"; a chosen distance stays when the dialog is closed, in one step.
TEST_F(TadConnDlgTest, AChosenDistanceStaysInOneStep) {
    ASSERT_FALSE(item->stickies);
    doc->save();
    work([&](TadConnDlg& d) {
        ASSERT_TRUE(item->stickies);
        EXPECT_EQ(item->stickies->distance, -1);
        EXPECT_EQ(d.CBox->currentText().toStdString(), "None");
        chooseDistance(d, "20");
    });
    EXPECT_EQ(item->stickies->distance, 20);
    EXPECT_EQ(lastStepCaption(), item->typeCaption() + "/Sticky left side");
    expectOneStepBackRestores();
}

// Escape takes the choice back; a stored distance the list does not offer shows "None" and stays.
TEST_F(TadConnDlgTest, EscapeRestoresAndAnUnlistedDistanceStays) {
    item->stickies = std::make_unique<TadConns>();
    item->stickies->distance = 5;
    work([&](TadConnDlg& d) {
        chooseDistance(d, "10");
        EXPECT_EQ(item->stickies->distance, 10);
        QTest::keyClick(d.CBox, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), 2);
    });
    EXPECT_EQ(item->stickies->distance, 5);

    item->stickies->distance = 7;
    work([&](TadConnDlg& d) {
        EXPECT_EQ(d.CBox->currentText().toStdString(), "None");
        QTest::keyClick(d.CBox, Qt::Key_Return);
        EXPECT_EQ(d.result(), 1);
    });
    EXPECT_EQ(item->stickies->distance, 7);
}

}  // namespace trevix::testing
