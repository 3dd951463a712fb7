// The font size dialog: how sizes show in its list and how a typed text reads back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <limits>

#include "trevix/dialogs/textui/vxFontSizeDlg.h"
#include "trevix/uikit/ui/vxButton.h"

namespace trevix {
namespace {

TEST(FontSizeDialog, SizesShowWithAtMostTwoFractionDigits) {
    const struct {
        double points;
        const char* text;
    } cases[] = {{12, "12"}, {10.5, "10.5"}, {10.126, "10.13"}, {9.999, "10"}, {1000, "1000"}};
    for (const auto& c : cases) EXPECT_EQ(fontSizeText(c.points), c.text) << c.points;
}

// Unreadable text reads 10; readable sizes are kept within 2 to 1000 points.
TEST(FontSizeDialog, TypedTextReadsAsAClampedSize) {
    const struct {
        const char* text;
        double points;
    } cases[] = {{"14", 14}, {" 7.5 ", 7.5}, {"abc", 10}, {"", 10}, {"12pt", 10},
                 {"1", 2},   {"5000", 1000}, {"nan", 10}, {"-inf", 10}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(fontSizeFromText(c.text), c.points) << c.text;
}

// Typed into the dialog and confirmed, the size comes back (rounded when whole points are
// asked); Cancel leaves the size alone.
TEST(FontSizeDialog, OkGivesTheTypedSizeAndCancelNothing) {
    const struct {
        const char* typed;
        bool whole;
        bool ok;
        double expected;
    } cases[] = {{"13.4", false, true, 13.4}, {"13.6", true, true, 14}, {"xyz", false, true, 10},
                 {"20", false, false, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto* dlg = dynamic_cast<TfontSizeDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->windowTitle(), "Font Size");
            EXPECT_EQ(dlg->CBox->currentText(), "11");
            dlg->CBox->lineEdit()->selectAll();
            QTest::keyClicks(dlg->CBox->lineEdit(), c.typed);
            answered = true;
            if (c.ok)
                QTest::mouseClick(dlg->okBtn, Qt::LeftButton);
            else
                QTest::mouseClick(dlg->cancelBtn, Qt::LeftButton);
        });
        double points = 11;
        EXPECT_EQ(runFontSizeDialog(points, c.whole), c.ok);
        EXPECT_TRUE(answered);
        EXPECT_DOUBLE_EQ(points, c.expected);
    }
}

}  // namespace
}  // namespace trevix
