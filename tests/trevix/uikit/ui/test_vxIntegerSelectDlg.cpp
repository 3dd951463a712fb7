#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "trevix/model/vxObjUi.h"
#include "trevix/uikit/ui/vxIntegerSelectDlg.h"

namespace trevix {
namespace {

// Once the dialog shows: the number at index pick (none for -1) chosen by keys as a person
// does, then the close button clicked.
void pickAndCloseWhenShown(int pick, std::string* caption = nullptr, QString* shown = nullptr) {
    QTimer::singleShot(0, [=] {
        auto* dlg = qobject_cast<TintegerSelectDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        if (caption) *caption = dlg->windowTitle().toStdString();
        if (shown) *shown = dlg->numbers()->currentText();
        if (pick >= 0) {
            dlg->numbers()->setFocus();
            while (dlg->numbers()->currentIndex() < pick) QTest::keyClick(dlg->numbers(), Qt::Key_Down);
        }
        QTest::mouseClick(dlg->closeBtn(), Qt::LeftButton);
    });
}

TEST(IntegerSelectDlg, ClosingGivesTheNumberShown) {
    std::string caption;
    QString shown;
    pickAndCloseWhenShown(-1, &caption, &shown);
    EXPECT_EQ(objectUi().chooseInteger("Insert Rows above", 1, 10, 1), 1) << "the commands ask through it";
    EXPECT_EQ(caption, "Insert Rows above");
    EXPECT_EQ(shown, "1");
    pickAndCloseWhenShown(3);
    EXPECT_EQ(chooseIntegerByDialog("Insert Columns left", 1, 10, 1), 4);
}

TEST(IntegerSelectDlg, AStartOutsideTheListSelectsTheFirstAndAnEmptyListGivesMinusOne) {
    TintegerSelectDlg outside("n", 1, 10, 42);
    EXPECT_EQ(outside.value(), 1);
    EXPECT_EQ(outside.numbers()->count(), 10);
    TintegerSelectDlg inside("n", 1, 10, 7);
    EXPECT_EQ(inside.value(), 7);
    TintegerSelectDlg empty("n", 5, 4, 5);
    EXPECT_EQ(empty.value(), -1);
}

}  // namespace
}  // namespace trevix
