#include "trevix/foundation/ui/vxFileDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <functional>
#include <memory>

#include "trevix/foundation/tempFolder.h"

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

    static inline std::unique_ptr<QApplication> app_;
};

TEST_F(FileDialogs, OpenWithFilterAndCancel) {
    TempFolder t;
    t.write("a.txt", "a");
    QStringList filters;
    whenShown([&](QFileDialog& d) {
        filters = d.nameFilters();
        d.selectFile(QString::fromStdString(t / "a.txt"));
        QMetaObject::invokeMethod(&d, "accept");
    });
    EXPECT_EQ(openFileDialog("Text (*.txt)|*.txt;*.text|All files (*.*)|*.*", t.path()), t / "a.txt");
    EXPECT_EQ(filters, (QStringList{"Text (*.txt *.text)", "All files (*)"}));

    whenShown([](QFileDialog& d) { d.reject(); });
    EXPECT_EQ(openFileDialog("", t.path()), "");
}

TEST_F(FileDialogs, SaveForExtensionAddsIt) {
    TempFolder t;
    whenShown([&](QFileDialog& d) {
        d.selectFile(QString::fromStdString(t / "out"));
        QMetaObject::invokeMethod(&d, "accept");
    });
    EXPECT_EQ(saveFileDialogForExt("csv", t / "start.csv"), t / "out.csv");
}

TEST_F(FileDialogs, SelectFolderEndsWithADelimiter) {
    TempFolder t;
    t.write("lib/x", "");
    QString caption;
    whenShown([&](QFileDialog& d) {
        caption = d.windowTitle();
        d.selectFile(QString::fromStdString(t / "lib"));
        QMetaObject::invokeMethod(&d, "accept");
    });
    EXPECT_EQ(selectFolder(t.path()), t / "lib/");
    EXPECT_EQ(caption, "Select Directory");
    whenShown([](QFileDialog& d) { d.reject(); });
    EXPECT_TRUE(selectFolderChars({}).empty());
}

}  // namespace
}  // namespace trevix
