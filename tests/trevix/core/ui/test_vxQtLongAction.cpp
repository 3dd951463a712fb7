#include "trevix/core/ui/vxQtLongAction.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace trevix {
namespace {

// Clicks the first visible button with the text, from the event loop of the modal dialog; on a
// busy machine the button may show later, so the click is tried again until it is there.
void clickLater(TvxQtLongActionDlg& dlg, const QString& text, int ms) {
    QTimer::singleShot(ms, dlg.dialog(), [&dlg, text] {
        for (QPushButton* b : dlg.dialog()->findChildren<QPushButton*>())
            if (b->isVisible() && b->text() == text) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        clickLater(dlg, text, 20);
    });
}

// Start runs the operation, which shows its texts and bar and finally the Close button that
// ends the dialog; Cancel before the start ends the dialog without running it.
TEST(TvxQtLongActionDlg, StartRunsTheOperationAndCancelLeavesBeforeIt) {
    for (const bool start : {true, false}) {
        TvxQtLongActionDlg dlg;
        dlg.setText(1, "Please press Start and wait.");
        dlg.setBarVisible(false);
        int runs = 0;
        bool closeHiddenWhileRunning = false;
        dlg.onStart = [&](TvxLongActionDlg& d) {
            ++runs;
            closeHiddenWhileRunning = !dlg.closeButton()->isVisible() && !dlg.startButton()->isEnabled();
            d.setBarMax(250);
            d.setBarVisible(true);
            d.setBarPosition(200);
            d.processMessages();
            d.setText(1, "The task was solved successfully.");
            d.showCloseButton();
        };
        clickLater(dlg, start ? "Start" : "Cancel", 50);
        if (start) clickLater(dlg, "Close", 150);
        dlg.showModal();
        EXPECT_EQ(runs, start ? 1 : 0);
        EXPECT_EQ(dlg.dialog()->result(), start ? 1 : 2);
        if (!start) continue;
        EXPECT_TRUE(closeHiddenWhileRunning);
        EXPECT_EQ(dlg.bar()->maximum(), 250);
        EXPECT_EQ(dlg.bar()->value(), 200);
        EXPECT_EQ(dlg.dialog()->findChildren<QLabel*>().at(0)->text(), "The task was solved successfully.");
    }
}

}  // namespace
}  // namespace trevix
