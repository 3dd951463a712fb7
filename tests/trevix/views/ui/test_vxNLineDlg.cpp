// The N-line dialog: stepping along a line, into a sub-line and back with R, the Root button's
// cycle, and open dialogs kept in step when a line is renamed or deleted.
#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <string>

#include "trevix/core/coreTestSupport.h"
#include "trevix/core/vxNLine.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/views/ui/docWindowSupport.h"
#include "trevix/views/ui/vxNLineDlg.h"
#include "trevix/views/ui/vxNLineLv.h"
#include "trevix/views/ui/vxNLineWindow.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/tables/vxTablesInit.h"
#include "trevix/views/ui/vxCtrlUserHooks.h"
#include "trevix/views/ui/vxView.h"

namespace trevix {
namespace {

std::string dlgId(char c) { return std::string(36, c); }

class TnLineDlgTest : public testing::TcoreHome {
protected:
    TNLineDlg::Tservices saved;
    std::vector<std::string> followed;  // first letters of the ids followed
    std::vector<std::string> shownPaths;

    void SetUp() override {
        TcoreHome::SetUp();
        startTvx();
        TsingleFileLV::installServices();
        saved = TNLineDlg::services();
        auto& s = TNLineDlg::services();
        s.followLink = [this](TfocWindow*, TNLink& link, bool) {
            followed.push_back(link.targetId().substr(0, 1));
            return true;
        };
        s.showDoc = [this](TfocWindow*, const std::string& path) { shownPaths.push_back(path); };
        s.shownDocId = [](TfocWindow*) { return std::string(); };
    }
    void TearDown() override {
        TNLineDlg::services() = saved;
        TcoreHome::TearDown();
    }
    void writeLine(const std::string& name, const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& l : lines) text += l + "\r\n";
        testing::writeBytes(vx->nLinesDir() + name, text);
    }
    std::unique_ptr<TNLineDlg> openDlg(const std::string& name, int index = -1) {
        auto dlg = std::make_unique<TNLineDlg>();
        TNLine line(vx->nLinesDir() + name, true);
        line.selectedIndex = index;
        dlg->open(nullptr, line, {}, {});
        dlg->openByName(name, index, true, true);
        return dlg;
    }
};

TEST_F(TnLineDlgTest, StepsIntoASubLineAndBackWithR) {
    writeLine("main.nl", {dlgId('A'), "::sub:sub", dlgId('C')});
    writeLine("sub.nl", {dlgId('X'), dlgId('Y')});
    auto dlg = openDlg("main.nl");
    dlg->show();
    EXPECT_FALSE(dlg->prePosBtn->isEnabled() && dlg->part()->currentIndex() >= 0);

    dlg->goNext();
    EXPECT_EQ(followed, std::vector<std::string>{"A"});
    dlg->goNext();  // the sub-line link: down into the sub-line
    EXPECT_EQ(dlg->nLineName, "sub.nl");
    EXPECT_FALSE(dlg->superBtn->isHidden());
    EXPECT_EQ(dlg->superBtn->text(), "Super: main.nl");
    dlg->goNext();
    dlg->goNext();
    EXPECT_EQ(followed, (std::vector<std::string>{"A", "X", "Y"}));
    // On the last link with a line above, Next is off.
    EXPECT_FALSE(dlg->nextPosBtn->isEnabled());

    QTest::keyClick(dlg.get(), Qt::Key_R);
    EXPECT_EQ(dlg->nLineName, "main.nl");
    EXPECT_EQ(dlg->part()->currentIndex(), 1);
    EXPECT_TRUE(dlg->superBtn->isHidden());
    EXPECT_EQ(dlg->rootNLineName(), "main.nl");
}

TEST_F(TnLineDlgTest, NextWrapsAndPreviousOnTheFirstClearsTheMark) {
    writeLine("main.nl", {dlgId('A'), dlgId('B')});
    auto dlg = openDlg("main.nl", 1);
    EXPECT_EQ(dlg->part()->currentIndex(), 1);
    EXPECT_TRUE(dlg->nextPosBtn->isEnabled());
    dlg->goNext();
    EXPECT_EQ(dlg->part()->currentIndex(), 0);
    EXPECT_EQ(followed, std::vector<std::string>{"A"});
    dlg->goPrevious();
    EXPECT_EQ(dlg->part()->currentIndex(), -1);
    EXPECT_EQ(followed.size(), 1u);
    EXPECT_FALSE(dlg->prePosBtn->isEnabled());

    // A broken sub-line is not entered.
    writeLine("main.nl", {"::sub:gone"});
    dlg->openByName("main.nl");
    EXPECT_FALSE(dlg->goToLink(0, false));
    EXPECT_EQ(dlg->nLineName, "main.nl");
}

// However the dialog closes, a modified line is saved and the position taken from the list.
TEST_F(TnLineDlgTest, ClosingSavesTheModifiedLine) {
    writeLine("main.nl", {dlgId('A')});
    for (bool byReject : {true, false}) {
        SCOPED_TRACE(byReject);
        auto dlg = openDlg("main.nl", 0);
        dlg->show();
        TNLineDlg::services().askName = [](QWidget*, const std::string&, std::string& name) {
            name = "inner";
            return true;
        };
        dlg->part()->insertSubLine(true);
        dlg->part()->setCurrent(1);
        if (byReject)
            dlg->reject();
        else
            dlg->close();
        EXPECT_EQ(dlg->linkIndex, 1);
        std::string text;
        ASSERT_TRUE(readFileText(vx->nLinesDir() + "main.nl", text));
        EXPECT_NE(text.find("::sub:inner"), std::string::npos);
        writeLine("main.nl", {dlgId('A')});
    }
}

TEST_F(TnLineDlgTest, RootCyclesThroughTheRecentDocs) {
    writeLine("main.nl", {dlgId('A')});
    TNLineDlg dlg;
    TNLine line(vx->nLinesDir() + "main.nl", true);
    dlg.open(nullptr, line, {"1", "2", "3", "4", "5"}, "S");
    const std::vector<std::string> expected = {"S", "5", "4", "3", "2", "S"};
    for (size_t i = 0; i < expected.size(); ++i) dlg.goRoot();
    ASSERT_EQ(dlg.history, (std::vector<std::string>{"2", "3", "4", "5", "S"}));
    // No doc of these ids exists: each click shows the empty path, six times in all.
    EXPECT_EQ(shownPaths, std::vector<std::string>(6, ""));
    EXPECT_EQ(dlg.historyCursor, 3);
}

TEST_F(TnLineDlgTest, RenamedAndDeletedLinesFollowInEveryDialog) {
    writeLine("shared.nl", {dlgId('A')});
    writeLine("other.nl", {dlgId('B')});
    auto first = openDlg("shared.nl");
    auto second = openDlg("shared.nl");
    auto third = openDlg("other.nl");
    // Before the N-lines dialog uses a line, the asking dialog saves it when it shows it, else
    // the first other dialog that shows it.
    first->lv->modified = true;
    second->lv->modified = true;
    TNLineDlg::lineAboutToBeUsed(first.get(), "other.nl");
    EXPECT_TRUE(first->lv->modified);
    TNLineDlg::lineAboutToBeUsed(second.get(), "shared.nl");
    EXPECT_FALSE(second->lv->modified);
    EXPECT_TRUE(first->lv->modified);
    TNLineDlg::lineAboutToBeUsed(third.get(), "shared.nl");
    EXPECT_FALSE(first->lv->modified);

    ASSERT_EQ(std::rename((vx->nLinesDir() + "shared.nl").c_str(), (vx->nLinesDir() + "renamed.nl").c_str()), 0);
    TNLineDlg::lineRenamed("shared.nl", "renamed.nl");
    EXPECT_EQ(first->nLineName, "renamed.nl");
    EXPECT_EQ(second->nLineName, "renamed.nl");
    EXPECT_EQ(first->lv->count(), 1);
    EXPECT_EQ(third->nLineName, "other.nl");

    std::remove((vx->nLinesDir() + "renamed.nl").c_str());
    TNLineDlg::lineDeleted("renamed.nl");
    EXPECT_EQ(first->nLineName, "");
    EXPECT_EQ(second->lv->count(), 0);
    EXPECT_EQ(third->lv->count(), 1);
}

TEST_F(TnLineDlgTest, SubLineNamesStayInTheNLineFolder) {
    writeLine("main.nl", {dlgId('A')});
    auto dlg = openDlg("main.nl");
    std::string typed;
    TNLineDlg::services().askName = [&](QWidget*, const std::string& caption, std::string& name) {
        EXPECT_EQ(caption, "N subline");
        name = typed;
        return true;
    };
    const struct {
        std::string typed;
        bool taken;
    } cases[] = {{"inner", true}, {"inner2.nl", true}, {"../escape", false}, {"/tmp/abs", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        typed = c.typed;
        const int before = dlg->lv->count();
        dlg->part()->insertSubLine(true);
        EXPECT_EQ(dlg->lv->count(), before + (c.taken ? 1 : 0));
    }
    EXPECT_EQ(dlg->lv->linkAt(1)->linkText(), "::sub:inner");
}

// The window's N-line buttons: a right click opens the dialog once; while it is open a left click
// steps the dialog, and closing it lets the window step its own line again.
TEST_F(TnLineDlgTest, TheWindowsButtonsDriveTheOpenDialog) {
    installCtrlUserHooks();
    installTables();
    writeLine("main.nl", {dlgId('A'), dlgId('B')});
    Tfocus doc;
    doc.id = "shown";
    auto window = shownDocWindow(doc);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    openNLineFile(*window, "main.nl");
    TNLineDlg* dlg = nLineDialogOf(*window);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle(), "1 / Navigation-Line");
    EXPECT_EQ(dlg->history, std::vector<std::string>{"shown"});
    QTRY_COMPARE(dlg->lv->count(), 2);  // the first load follows the showing

    TvxButton* next = window->toolButton(TvxView::tbNLineNext);
    QTest::mouseClick(next, Qt::LeftButton);
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(followed, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(dlg->part()->currentIndex(), 1);
    window->runCommand(TvxView::cmdNLineDialog);
    EXPECT_EQ(nLineDialogOf(*window), dlg);

    dlg->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(nLineDialogOf(*window), nullptr);
    QTest::mouseClick(next, Qt::LeftButton);  // no dialog and no window list: nothing to follow
    EXPECT_EQ(followed.size(), 2u);
    window->setMasterDoc(nullptr);
    window.reset();
    freeDeferredObjects();
}

// A dialog closed on a help line hands its place to the help window's line.
TEST_F(TnLineDlgTest, ClosingOnAHelpLineMovesTheHelpWindowsLine) {
    installCtrlUserHooks();
    installTables();
    writeLine("help.nl", {dlgId('A'), dlgId('B'), dlgId('C')});
    vx->startWindowNLines();
    TNLine* help = vx->windowNLine(Tvx::lastWindowSlot);
    ASSERT_NE(help, nullptr);
    help->selectedIndex = -1;
    auto window = std::make_unique<TvxView>();
    window->setSlot(1);
    openNLineFile(*window, "help.nl");
    TNLineDlg* dlg = nLineDialogOf(*window);
    ASSERT_NE(dlg, nullptr);
    QTRY_COMPARE(dlg->lv->count(), 3);
    dlg->goNext();
    dlg->goNext();
    dlg->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(help->count(), 3);
    EXPECT_EQ(help->selectedIndex, 1);
    window.reset();
    vx->doneWindowNLines();
    freeDeferredObjects();
}

}  // namespace
}  // namespace trevix
