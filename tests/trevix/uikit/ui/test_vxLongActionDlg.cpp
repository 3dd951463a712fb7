#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include "trevix/core/ui/vxQtFrame.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxLongActionDlg.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "uiShots.h"

namespace trevix {
namespace {

// Clicks the button once it shows, from the event loop of the modal dialog.
void clickWhenVisible(QAbstractButton* button, int ms = 30) {
    QTimer::singleShot(ms, button, [button] {
        if (!button->isVisible()) return clickWhenVisible(button, 20);
        QTest::mouseClick(button, Qt::LeftButton);
    });
}

// The start, by a click or by the dialog itself, and the ways out before and after it.
TEST(LongActionDlg, StartByClickByTimerOrNot) {
    enum class Tway { clickStart, autoStart, cancelFirst };
    for (const Tway way : {Tway::clickStart, Tway::autoStart, Tway::cancelFirst}) {
        SCOPED_TRACE(static_cast<int>(way));
        TvxLongActionForm dlg;
        EXPECT_EQ(dlg.windowTitle(), "Action");
        EXPECT_FALSE(dlg.stopBtn()->isVisibleTo(&dlg));
        EXPECT_FALSE(dlg.closeDlgBtn()->isVisibleTo(&dlg));
        int runs = 0;
        qint64 startedAfterMs = -1;
        bool startGreyedWhileRunning = false;
        QElapsedTimer shown;
        dlg.onStart = [&](TvxLongActionDlg& d) {
            ++runs;
            startedAfterMs = shown.elapsed();
            startGreyedWhileRunning = !dlg.startBtn()->isEnabled() && !dlg.cancelStartBtn()->isVisible();
            d.setBarMax(250);
            d.setBarPosition(200);
            d.setText(2, "Checking");
            d.processMessages();
            d.showCloseButton();
        };
        bool stillIdle = false;
        if (way == Tway::autoStart) dlg.setStartEnabled(false);
        if (way == Tway::clickStart) {
            // Nothing runs while Start waits for its click.
            QTimer::singleShot(350, &dlg, [&] {
                stillIdle = runs == 0;
                QTest::mouseClick(dlg.startBtn(), Qt::LeftButton);
            });
        }
        if (way == Tway::cancelFirst) clickWhenVisible(dlg.cancelStartBtn(), 250);
        if (way != Tway::cancelFirst) clickWhenVisible(dlg.closeDlgBtn());
        shown.start();
        dlg.showModal();
        EXPECT_EQ(dlg.result(), way == Tway::cancelFirst ? 2 : 1);
        EXPECT_EQ(runs, way == Tway::cancelFirst ? 0 : 1);
        if (way == Tway::cancelFirst) continue;
        EXPECT_TRUE(startGreyedWhileRunning);
        EXPECT_EQ(dlg.bar()->maximum(), 250);
        EXPECT_EQ(dlg.bar()->value(), 200);
        EXPECT_EQ(dlg.label(2)->text(), "Checking");
        if (way == Tway::clickStart) {
            EXPECT_TRUE(stillIdle);
        }
        if (way == Tway::autoStart) {
            EXPECT_GE(startedAfterMs, 190);
            EXPECT_LT(startedAfterMs, 2000);
        }
    }
}

// The stop button only raises the flag: the operation sees it and the dialog stays open.
TEST(LongActionDlg, StopAsksAndDoesNotClose) {
    TvxLongActionForm dlg;
    bool sawStop = false;
    bool openAfterStop = false;
    dlg.onStart = [&](TvxLongActionDlg& d) {
        d.setStopButtonVisible(true);
        QTimer::singleShot(50, &dlg, [&] { QTest::mouseClick(dlg.stopBtn(), Qt::LeftButton); });
        QElapsedTimer t;
        t.start();
        while (!d.cancelRequested && t.elapsed() < 5000) d.processMessages();
        sawStop = d.cancelRequested;
        openAfterStop = dlg.isVisible();
        d.showCloseButton();
    };
    dlg.setStartEnabled(false);
    clickWhenVisible(dlg.closeDlgBtn());
    dlg.showModal();
    EXPECT_TRUE(sawStop);
    EXPECT_TRUE(openAfterStop);
    EXPECT_EQ(dlg.result(), 1);
}

// Progress reports routed through the dialog reach its handler; the frame hands out this dialog.
TEST(LongActionDlg, ProgressAndTheFramesDialog) {
    TvxLongActionForm dlg;
    std::vector<std::pair<int64_t, int64_t>> seen;
    dlg.progress(1, 2);  // no handler: nothing happens
    dlg.onProgress = [&](TvxLongActionDlg&, int64_t a, int64_t b) { seen.emplace_back(a, b); };
    dlg.progress(3, 40);
    EXPECT_EQ(seen, (std::vector<std::pair<int64_t, int64_t>>{{3, 40}}));

    ASSERT_NE(longActionDlgFactory, nullptr);
    const std::unique_ptr<TvxLongActionDlg> made = longActionDlgFactory();
    EXPECT_NE(dynamic_cast<TvxLongActionForm*>(made.get()), nullptr);
}

TEST(LongActionDlg, Picture) {
    TvxLongActionForm dlg;
    dlg.setText(1, "Rebuilding the documents index");
    dlg.setText(2, "12 of 40 docs");
    dlg.setBarMax(40);
    dlg.setBarPosition(12);
    dlg.setStopButtonVisible(true);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(testing::checkShot(dlg.grab().toImage(), "long-action"), "");
}

}  // namespace
}  // namespace trevix
