#include "trevix/views/controls/ui/vxHelpBtnUser.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <QTextBlock>

#include "trevix/uikit/ui/vxDlg.h"
#include "trevix/uikit/ui/vxHelpDlg.h"
#include "trevix/views/controls/ui/vxUcEdits.h"

namespace trevix {
namespace {

class HelpBtnTest : public ::testing::Test {
protected:
    void SetUp() override {
        installHelpBtnHook();
        loadUiTextsFrom("&&&40 Choose the options.\n&&&41 More at http://trevix.example/help-page.html, or ask.\n"
                        "&&&42 Second page.\n");
    }
    void TearDown() override {
        closeHelpWindow(nullptr);
        freeUiTexts();
    }
};

QString linkOf(const QTextBlock& block) {
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isAnchor()) return it.fragment().charFormat().anchorHref();
    return {};
}

// A person clicks the "?" of a dialog: the help window shows the title and the texts, with the
// web address as a link; the dialog's mode change rebuilds what the open window shows.
TEST_F(HelpBtnTest, clickShowsTheParagraphInTheHelpWindow) {
    TvxDlg dlg;
    dlg.setWindowTitle("Options:");
    auto* help = new TvxHelpBtn(&dlg);
    help->setGeometry(10, 10, 24, 24);
    ASSERT_NE(helpBtnUser(*help), nullptr);
    help->setHelpTitle(dlg.windowTitle());
    help->addHelpText(40);
    help->addHelpBreak();
    help->addHelpTextUnderlined(41);
    EXPECT_EQ(help->helpTitle(), "Options:");
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));

    QTest::mouseClick(help, Qt::LeftButton);
    TvxHelpDlg* window = helpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "?   Options");
    EXPECT_EQ(window->form, &dlg);
    EXPECT_EQ(window->helpButton, help);
    ASSERT_NE(dynamic_cast<TucView*>(window->view), nullptr);
    // The break id has no text here: two empty paragraphs, the second taking the next span.
    EXPECT_EQ(window->view->toPlainText(),
              "Choose the options.\n\nMore at http://trevix.example/help-page.html, or ask.");
    EXPECT_EQ(linkOf(window->view->document()->lastBlock()), "http://trevix.example/help-page.html");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    window->grab().toImage().save(QString::fromStdString(std::string(x11 ? "xvfb-" : "") + "helpWindow.png"));

    help->onRefresh = [](TvxHelpBtn& b) { b.setHelpText(42); };
    refreshHelpWindow(&dlg);
    EXPECT_EQ(helpWindow(), window);
    EXPECT_EQ(window->view->toPlainText(), "Second page.");

    help->hideHelp();
    EXPECT_EQ(helpWindow(), nullptr);
}

TEST_F(HelpBtnTest, anEmptyParagraphOrNoOwnerFlag) {
    TvxDlg dlg;
    auto* help = new TvxHelpBtn(&dlg);
    help->showHelp();
    EXPECT_EQ(helpWindow(), nullptr);  // nothing to show

    help->setHelpText(40);
    help->setOwnerFlag(0);
    help->showHelp();
    ASSERT_NE(helpWindow(), nullptr);
    EXPECT_EQ(helpWindow()->helpButton, nullptr);
    EXPECT_EQ(helpWindow()->form, &dlg);
    help->clearHelpText();
    EXPECT_EQ(helpBtnUser(*help)->helpParagraph->count(), 0);
}

// Escape (as Enter) closes the help window, which stays for the next help, and gives the focus
// back to the form it was shown over.
TEST_F(HelpBtnTest, escapeClosesTheWindowAndGivesTheFocusBack) {
    TvxDlg dlg;
    auto* help = new TvxHelpBtn(&dlg);
    help->setHelpText(40);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
        help->showHelp();
        TvxHelpDlg* window = helpWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        QTRY_VERIFY(window->isActiveWindow());
        QTest::keyClick(window->view, Qt::Key(key));
        EXPECT_FALSE(window->isVisible()) << key;
        EXPECT_EQ(helpWindow(), window);
        QTRY_VERIFY(dlg.isActiveWindow());
    }
}

TEST(HelpBtn, withoutABehaviourPartTheButtonDoesNothing) {
    const auto saved = TvxHelpBtn::createUserHook();
    TvxHelpBtn::createUserHook() = nullptr;
    TvxHelpBtn help;
    TvxHelpBtn::createUserHook() = saved;
    EXPECT_EQ(help.user, nullptr);
    help.setHelpTitle("x");
    help.addHelpText(40);
    help.showHelp();
    EXPECT_EQ(help.helpTitle(), "");
    EXPECT_EQ(helpWindow(), nullptr);
}

}  // namespace
}  // namespace trevix
