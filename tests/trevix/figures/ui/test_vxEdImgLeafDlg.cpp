// The picture editor dialog as a person uses it: the command shown, "Start Edit", the check box
// and "Close Dialog".
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "trevix/core/ui/vxQtFrame.h"
#include "tests/trevix/figures/ui/appFrameSuite.h"
#include "trevix/core/vxTvx.h"
#include "trevix/figures/ui/vxEdImgLeafDlg.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {
namespace {

class TedImgLeafUi : public TappFrameSuite {
protected:
};

std::string waitForText(const std::string& path) {
    for (int i = 0; i < 300 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST_F(TedImgLeafUi, TheResultSaysWhetherAStartedEditIsAccepted) {
    struct Case {
        bool start;
        bool accept;
        int result;
    };
    for (const Case c : {Case{false, true, 2}, Case{true, true, 1}, Case{true, false, 2}}) {
        TedImgLeafDlg dlg;
        dlg.setup("/bin/true %1", "/tmp/editImg/leaf.bmp");
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Edit special file: leaf.bmp"));
        EXPECT_TRUE(dlg.acceptChkBox->isChecked());
        dlg.show();
        if (c.start) QTest::mouseClick(dlg.editBtn, Qt::LeftButton);
        if (!c.accept) QTest::mouseClick(dlg.acceptChkBox, Qt::LeftButton, {}, QPoint(4, dlg.acceptChkBox->height() / 2));
        QTest::mouseClick(dlg.closeDlgBtn, Qt::LeftButton);
        EXPECT_EQ(dlg.result(), c.result) << c.start << c.accept;
    }
}

TEST_F(TedImgLeafUi, StartEditRunsTheCommandWithTheFileInPlaceOfTheFirstMark) {
    QTemporaryDir dir;
    const std::string out = dir.path().toStdString() + "/args";
    const std::string file = dir.path().toStdString() + "/a picture; x.bmp";
    TedImgLeafDlg dlg;
    dlg.setup("/bin/sh -c \"printf '%s|%s' \\\"$0\\\" \\\"$1\\\" > '" + out + "'\" %1 %1", file);
    dlg.show();
    // The user's own change to the command is what runs and what the caller keeps.
    dlg.tCmdEdit->setText(dlg.tCmdEdit->text() + QStringLiteral(" "));
    QTest::mouseClick(dlg.editBtn, Qt::LeftButton);
    EXPECT_EQ(waitForText(out), file + "|%1");
    EXPECT_EQ(dlg.commandText().back(), ' ');
}

}  // namespace trevix
