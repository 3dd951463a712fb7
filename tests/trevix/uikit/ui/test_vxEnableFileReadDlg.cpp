#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <fstream>
#include <thread>

#include "boxAnswerer.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxEnableFileReadDlg.h"
#include "uiShots.h"

namespace trevix {
namespace {

using testing::TboxAnswerer;

// Once the dialog shows: a short retry wait, then "use file" clicked as a person clicks it;
// before the click runs, whatever the test has to do meanwhile.
void clickUseFileWhenShown(std::function<void()> meanwhile, std::string* caption = nullptr) {
    QTimer::singleShot(0, [meanwhile, caption] {
        auto* dlg = qobject_cast<TenableFileReadDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        if (caption) *caption = dlg->windowTitle().toStdString();
        dlg->retryDelayMs = 300;
        if (meanwhile) meanwhile();
        QTest::mouseClick(dlg->useFileBtn(), Qt::LeftButton);
    });
}

TEST(EnableFileReadDlg, AFileReadableAfterTheWaitGivesOne) {
    const std::string path = QDir::temp().filePath("trevix-in-use-%1.png").arg(QCoreApplication::applicationPid()).toStdString();
    QFile::remove(QString::fromStdString(path));
    std::thread other;
    std::string caption;
    // The other program lets go of the file while the dialog waits.
    clickUseFileWhenShown(
        [&] {
            other = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                std::ofstream(path) << "<svg/>";
            });
        },
        &caption);
    TboxAnswerer answerer(QMessageBox::No);
    EXPECT_TRUE(waitUntilReadable(path));
    other.join();
    EXPECT_TRUE(answerer.seen.empty());
    EXPECT_EQ(caption, "file help");  // not a picture kind the caption names
    QFile::remove(QString::fromStdString(path));
}

TEST(EnableFileReadDlg, GivingUpGivesTwo) {
    const std::string path = "/nonexistent-trevix-folder/picture.SVG";
    std::string caption;
    clickUseFileWhenShown(nullptr, &caption);
    TboxAnswerer answerer(QMessageBox::No);
    EXPECT_FALSE(waitUntilReadable(path));
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].text, "File-usage still impossible, try again ?");
    EXPECT_EQ(caption, "Image File");

    TenableFileReadDlg dlg;
    dlg.setFile("notes.txt");
    EXPECT_EQ(dlg.windowTitle(), "file help");
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(testing::checkShot(dlg.grab().toImage(), "file-in-use"), "");
}

}  // namespace
}  // namespace trevix
