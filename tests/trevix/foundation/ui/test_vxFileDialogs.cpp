#include "trevix/foundation/ui/vxFileDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "trevix/foundation/tempFolder.h"
#include "trevix/foundation/vxSysUtils.h"

namespace trevix {
namespace {

using testing::TempFolder;

class FileDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) app_ = std::make_unique<QApplication>(argc, argv);
    }
    static void TearDownTestSuite() { app_.reset(); }

    // Runs the action on the file dialog as soon as it is shown.
    static void whenShown(std::function<void(QFileDialog&)> action) {
        QTimer::singleShot(0, [action] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dlg = qobject_cast<QFileDialog*>(w); dlg && dlg->isVisible()) return action(*dlg);
            ADD_FAILURE() << "no file dialog";
        });
    }

    // Picks the path in the dialog and accepts it, as a click on the dialog's button does.
    static void accept(QFileDialog& d, const std::string& path) {
        d.selectFile(QString::fromStdString(path));
        QMetaObject::invokeMethod(&d, "accept");
    }

    static inline std::unique_ptr<QApplication> app_;
};

TEST_F(FileDialogs, OpenWithFilterAndCancel) {
    TempFolder t;
    t.write("a.txt", "a");
    QStringList filters;
    whenShown([&](QFileDialog& d) {
        filters = d.nameFilters();
        accept(d, t / "a.txt");
    });
    EXPECT_EQ(openFileDialog("Text (*.txt)|*.txt;*.text|All files (*.*)|*.*", t.path()), t / "a.txt");
    EXPECT_EQ(filters, (QStringList{"Text (*.txt *.text)", "All files (*)"}));

    whenShown([](QFileDialog& d) { d.reject(); });
    EXPECT_EQ(openFileDialog("", t.path()), "");
}

TEST_F(FileDialogs, SaveForExtensionAddsIt) {
    TempFolder t;
    whenShown([&](QFileDialog& d) { accept(d, t / "out"); });
    EXPECT_EQ(saveFileDialogForExt("csv", t / "start.csv"), t / "out.csv");
}

// A save dialog given a bare name opens in the user's documents folder (the home folder without
// one), never in the process's working folder.
TEST_F(FileDialogs, ABareNameStartsInTheDocumentsFolder) {
    TempFolder t;
    t.write("work/x", "");
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const std::filesystem::path oldWork = std::filesystem::current_path();
    setenv("HOME", t.path().c_str(), 1);
    std::filesystem::current_path(t / "work");
    initSysUtilsFor(13);  // a system that names its special folders
    for (const bool withDocuments : {false, true}) {
        if (withDocuments) t.write("Documents/y", "");
        QString folder;
        whenShown([&](QFileDialog& d) {
            folder = d.directory().absolutePath();
            d.reject();
        });
        saveFileDialogForExt("svg", "Trip report.svg");
        const std::string home = t.path().substr(0, t.path().size() - 1);
        EXPECT_EQ(folder.toStdString(), withDocuments ? t / "Documents" : home) << withDocuments;
    }
    initSysUtils();
    std::filesystem::current_path(oldWork);
    setenv("HOME", oldHome.c_str(), 1);
}

TEST_F(FileDialogs, SelectFolderEndsWithADelimiter) {
    TempFolder t;
    t.write("lib/x", "");
    QString caption;
    whenShown([&](QFileDialog& d) {
        caption = d.windowTitle();
        accept(d, t / "lib");
    });
    EXPECT_EQ(selectFolder(t.path()), t / "lib/");
    EXPECT_EQ(caption, "Select Directory");
    whenShown([](QFileDialog& d) { d.reject(); });
    EXPECT_TRUE(selectFolderChars({}).empty());
}

}  // namespace
}  // namespace trevix
