// The N-line dialogs: what may be renamed and deleted, names and their extension, copies in from
// another folder, and the N-line window kept in step with a rename.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "trevix/core/coreTestSupport.h"
#include "trevix/core/vxTvx.h"
#include "trevix/dialogs/ui/vxNLinesDlg.h"
#include "trevix/views/ui/vxNLineDlg.h"

namespace trevix {
namespace {

namespace fs = std::filesystem;

class NLinesDlgTest : public testing::TcoreHome {
protected:
    std::string folder;
    void SetUp() override {
        TcoreHome::SetUp();
        startTvx();
        folder = vx->nLinesDir();
        fs::create_directories(folder);
        for (const char* name : {"help.nl", "tempUnreadable.nl", "tempSearch.nl", "a.nl"}) write(folder + name, "");
    }
    static void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static void select(TNLinesDlg& dlg, const std::string& name) {
        const auto found = dlg.LV->findItems(QString::fromStdString(name), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name;
        dlg.LV->setCurrentItem(found.front());
    }
};

TEST_F(NLinesDlgTest, ReservedListsAreNeitherRenamedNorDeleted) {
    TNLinesDlg dlg;
    dlg.init(folder, {}, true);
    EXPECT_FALSE(dlg.loadBtn->isEnabled());  // nothing selected
    struct Tcase {
        const char* name;
        bool renamable, deletable;
    };
    for (const Tcase& c : {Tcase{"help.nl", false, false}, Tcase{"tempSearch.nl", false, false},
                           Tcase{"tempUnreadable.nl", false, true}, Tcase{"a.nl", true, true}}) {
        select(dlg, c.name);
        EXPECT_EQ(dlg.renameBtn->isEnabled(), c.renamable) << c.name;
        EXPECT_EQ(dlg.delNLBtn->isEnabled(), c.deletable) << c.name;
        EXPECT_TRUE(dlg.loadBtn->isEnabled() && dlg.saveAsBtn->isEnabled() && dlg.copyAsLinkBtn->isEnabled());
    }
    // The actions themselves refuse them too.
    select(dlg, "help.nl");
    dlg.deleteCurrent();
    dlg.renameTo("x.nl");
    EXPECT_TRUE(fs::exists(folder + "help.nl"));
    EXPECT_FALSE(fs::exists(folder + "x.nl"));
    select(dlg, "tempUnreadable.nl");
    dlg.deleteCurrent();
    EXPECT_FALSE(fs::exists(folder + "tempUnreadable.nl"));

    // A plain choice has no buttons that change files.
    TNLinesDlg choice;
    choice.init(folder, "a.nl", false);
    EXPECT_TRUE(choice.rightPanel->isHidden());
    EXPECT_EQ(choice.currentName(), "a.nl");
}

TEST_F(NLinesDlgTest, TypedNamesGetTheExtensionAndNoPathSeparator) {
    struct Tcase {
        const char* typed;
        int result;  // 0: the dialog stays open
        const char* name;
    };
    for (const Tcase& c : {Tcase{"x", 1, "x.nl"}, Tcase{"x.txt", 1, "x.txt.nl"}, Tcase{"x.", 1, "x.nl"},
                           Tcase{"y.NL", 1, "y.NL"}, Tcase{"", 2, ""}, Tcase{"../x", 0, "../x"},
                           Tcase{"a\\b", 0, "a\\b"}}) {
        TcrNLineNameDlg dlg;
        dlg.init("Add new N-Line", {});
        dlg.show();
        dlg.ed->setText(c.typed);
        dlg.okClicked();
        EXPECT_EQ(dlg.isVisible() ? 0 : dlg.result(), c.result) << c.typed;
        EXPECT_EQ(dlg.name(), c.name) << c.typed;
        EXPECT_EQ(dlg.refusedLabel->isVisible(), c.result == 0) << c.typed;
    }
    TNLinesDlg dlg;
    dlg.init(folder, {}, true);
    const auto before = std::distance(fs::directory_iterator(fs::path(folder).parent_path().parent_path()), {});
    dlg.addNew("../x.nl");
    EXPECT_FALSE(fs::exists(fs::path(folder) / ".." / "x.nl"));
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(folder).parent_path().parent_path()), {}), before);
    dlg.addNew("b.nl");
    EXPECT_TRUE(fs::exists(folder + "b.nl"));
    EXPECT_EQ(dlg.LV->count(), 5);
}

TEST_F(NLinesDlgTest, RenameDeleteAndAddFromFolderKeepTheResultInStep) {
    TNLinesDlg dlg;
    dlg.init(folder, "a.nl", true);
    std::vector<std::string> calls;
    dlg.onRenaming = [&](const std::string& o, const std::string& n) { calls.push_back("renaming " + o + " " + n); };
    dlg.onRenamed = [&](const std::string& o, const std::string& n) { calls.push_back("renamed " + o + " " + n); };
    dlg.onDeleted = [&](const std::string& n) { calls.push_back("deleted " + n); };
    write(folder + "taken.nl", "");
    dlg.refreshList();
    select(dlg, "a.nl");
    dlg.renameTo("taken.nl");  // onto an existing name: nothing
    EXPECT_TRUE(calls.empty());
    dlg.renameTo("c.nl");
    EXPECT_EQ(calls, (std::vector<std::string>{"renaming a.nl c.nl", "renamed a.nl c.nl"}));
    EXPECT_EQ(dlg.selectedName, "c.nl");
    EXPECT_TRUE(fs::exists(folder + "c.nl") && !fs::exists(folder + "a.nl"));

    select(dlg, "c.nl");
    dlg.deleteCurrent();
    EXPECT_EQ(calls.back(), "deleted c.nl");
    EXPECT_EQ(dlg.selectedName, "");

    // A file of another folder whose name is taken comes in under the name with 2.
    const std::string other = root.string() + "/other/";
    fs::create_directories(other);
    write(other + "taken.nl", "x\r\n");
    write(other + "notes.txt", "");
    EXPECT_EQ(dlg.addFromFile(other + "notes.txt"), "");
    EXPECT_EQ(dlg.addFromFile(other + "taken.nl"), "taken2.nl");
    ASSERT_FALSE(frame.boxes.empty());
    EXPECT_EQ(frame.boxes.back().text, "Added as taken2.nl");
    write(other + "fresh.nl", "");
    const size_t boxes = frame.boxes.size();
    EXPECT_EQ(dlg.addFromFile(other + "fresh.nl"), "fresh.nl");
    EXPECT_EQ(frame.boxes.size(), boxes);  // its own name: nothing to tell

    // "Save as" copies; the source stays.
    select(dlg, "fresh.nl");
    dlg.saveAs({}, "copy.nl");
    EXPECT_TRUE(fs::exists(folder + "copy.nl") && fs::exists(folder + "fresh.nl"));
}

// The N-line window's "N-Lines" opens the list; a rename there renames the line the window shows.
TEST_F(NLinesDlgTest, RenameInTheListFollowsInTheNLineWindow) {
    installNLineDialogs();
    TNLineDlg window;
    window.openByName("a.nl", -1, false, false);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<TNLinesDlg*>(QApplication::activeModalWidget());
        if (!dlg) return;
        seen = true;
        EXPECT_EQ(dlg->currentName(), "a.nl");
        dlg->renameTo("renamed.nl");
        EXPECT_EQ(window.nLineName, "renamed.nl");
        dlg->load();
    });
    window.chooseNLine();
    EXPECT_TRUE(seen);
    EXPECT_EQ(window.nLineName, "renamed.nl");
}

}  // namespace
}  // namespace trevix
