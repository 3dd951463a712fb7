#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxUiColors.h"
#include "trevix/uikit/ui/vxDlg.h"
#include "uiShots.h"

namespace trevix {
namespace {

// A dialog with an edit, a combo box and a tree whose items can be edited in place.
class TkeyDlg : public TvxDlg {
public:
    TkeyDlg() {
        resize(300, 200);
        edit = new QLineEdit(this);
        combo = new QComboBox(this);
        combo->addItems({"a", "b"});
        combo->move(0, 30);
        tree = new QTreeWidget(this);
        tree->setGeometry(0, 60, 200, 100);
        auto* item = new QTreeWidgetItem(tree, {"x"});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        closeOnEscape = closeOnEnter = true;
    }
    QLineEdit* edit;
    QComboBox* combo;
    QTreeWidget* tree;
};

struct TkeyCase {
    const char* name;
    std::function<QWidget*(TkeyDlg&)> target;  // where the key goes
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int result;  // -1: the dialog stays open
};

TEST(Dlg, EnterAndEscapeInAModalDialog) {
    const auto edit = [](TkeyDlg& d) -> QWidget* { return d.edit; };
    const TkeyCase cases[] = {
        {"enter", edit, Qt::Key_Return, Qt::NoModifier, 1},
        {"keypad enter", edit, Qt::Key_Enter, Qt::KeypadModifier, 1},
        {"escape", edit, Qt::Key_Escape, Qt::NoModifier, 2},
        {"shift escape", edit, Qt::Key_Escape, Qt::ShiftModifier, -1},
        {"ctrl enter", edit, Qt::Key_Return, Qt::ControlModifier, -1},
        {"escape over a dropped combo box",
         [](TkeyDlg& d) -> QWidget* {
             d.combo->setFocus();
             d.combo->showPopup();
             return d.combo;
         },
         Qt::Key_Escape, Qt::NoModifier, -1},
        {"escape in an in-place editor",
         [](TkeyDlg& d) -> QWidget* {
             d.tree->setFocus();
             d.tree->editItem(d.tree->topLevelItem(0));
             QApplication::processEvents();
             return QApplication::focusWidget();
         },
         Qt::Key_Escape, Qt::NoModifier, -1},
    };
    for (const TkeyCase& c : cases) {
        TkeyDlg dlg;
        bool openAfterKey = false;
        QTimer::singleShot(0, &dlg, [&] {
            // Focus reaches a widget only once the window is active; a failed case still closes
            // the dialog, so that the run goes on.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg)) << c.name;
            QWidget* target = c.target(dlg);
            if (!target) {
                ADD_FAILURE() << c.name << ": no widget to take the key";
                dlg.done(7);
                return;
            }
            QTest::keyClick(target, c.key, c.modifiers);
            QApplication::processEvents();
            openAfterKey = dlg.isVisible();
            if (openAfterKey) dlg.done(7);
        });
        const int r = dlg.showModal();
        if (c.result < 0) {
            EXPECT_TRUE(openAfterKey) << c.name;
            EXPECT_EQ(r, 7) << c.name;
        } else {
            EXPECT_EQ(r, c.result) << c.name;
        }
    }
}

TEST(Dlg, EscapeClosesAModelessDialog) {
    TkeyDlg dlg;
    showOver(dlg, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QTest::keyClick(dlg.edit, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(dlg.isVisible());
}

TEST(Dlg, WithoutItsFlagEscapePressesTheCancelButtonAndEnterStays) {
    TkeyDlg dlg;
    dlg.closeOnEscape = dlg.closeOnEnter = false;
    auto* close = new TvxCloseDlgBtn(&dlg);
    close->move(0, 170);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), &dlg);
    cancel->move(100, 170);
    int cancelled = 0;
    QObject::connect(cancel, &QAbstractButton::clicked, [&] { ++cancelled; });
    showOver(dlg, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const auto key = [&](Qt::Key k) {
        QTest::keyClick(dlg.edit, k);
        QApplication::processEvents();
    };
    key(Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    cancel->setEnabled(false);  // the dialog cannot be left now
    key(Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(cancelled, 0);
    cancel->setEnabled(true);
    key(Qt::Key_Escape);  // Cancel before Close
    EXPECT_EQ(cancelled, 1);
    cancel->hide();
    key(Qt::Key_Escape);
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), 1);  // as the close button ends it
}

TEST(Dlg, ReplacingHidesTheParentAndBringsItBack) {
    TvxDlg parent;
    bool hiddenWhileChild = false, parentLoopRunning = false;
    int childResult = 0;
    QTimer::singleShot(0, &parent, [&] {
        TvxDlg child(&parent);
        QTimer::singleShot(0, &child, [&] {
            hiddenWhileChild = !parent.isVisible();
            child.done(2);
        });
        childResult = child.showModalReplacing(&parent);
        parentLoopRunning = parent.isVisible();
        EXPECT_EQ(child.replacedDlg(), nullptr);
        parent.done(5);
    });
    EXPECT_EQ(parent.showModal(), 5);
    EXPECT_TRUE(hiddenWhileChild);
    EXPECT_TRUE(parentLoopRunning);
    EXPECT_EQ(childResult, 2);
}

TEST(Dlg, F1TogglesHelpButtons) {
    showHelpButtons = false;
    TvxDlg dlg;
    auto* help = new TvxHelpBtn(&dlg);
    showHelpButtons = true;
    dlg.loaded();  // as a dialog's resource is loaded with the flag off
    showHelpButtons = false;
    dlg.loaded();
    showHelpButtons = true;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_TRUE(help->isHidden());
    QTest::keyClick(&dlg, Qt::Key_F1);
    EXPECT_FALSE(help->isHidden());
    QTest::keyClick(&dlg, Qt::Key_F1);
    EXPECT_TRUE(help->isHidden());
}

std::vector<void*> releasedDcs;

TEST(Dlg, ControlDcsAreReleasedWhenReplacedAndAtTheEnd) {
    int a = 0, b = 0, c = 0;
    QWidget first, second;
    releasedDcs.clear();
    {
        TvxDlg dlg;
        dlg.cacheControlDc(&first, &a);  // without a release hook nothing is remembered
        EXPECT_TRUE(dlg.controlDcs().empty());
        setDcReleaseHook([](void* dc) { releasedDcs.push_back(dc); });
        dlg.cacheControlDc(&first, &a);
        dlg.cacheControlDc(&second, &b);
        dlg.cacheControlDc(&first, &a);  // the same context again: nothing to release
        EXPECT_TRUE(releasedDcs.empty());
        dlg.cacheControlDc(&first, &c);
        EXPECT_EQ(releasedDcs, std::vector<void*>{&a});
        ASSERT_EQ(dlg.controlDcs().size(), 2u);
        EXPECT_EQ(dlg.controlDcs()[0].second, &c);
    }
    EXPECT_EQ(releasedDcs, (std::vector<void*>{&a, &c, &b}));
    setDcReleaseHook(nullptr);
}

// A dialog that maximises itself while it is being shown.
class TmaxOnShowDlg : public TvxDlg {
public:
    std::vector<Qt::WindowStates> seen;

protected:
    void showEvent(QShowEvent* event) override {
        setWindowState(Qt::WindowMaximized);
        seen.push_back(lastWindowState());
        TvxDlg::showEvent(event);
    }
};

TEST(Dlg, WindowStateIsNotTrackedDuringTheShowEvent) {
    TmaxOnShowDlg dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // The state set in the show event is taken once the dialog shows, not by the tracker.
    EXPECT_EQ(dlg.seen, std::vector<Qt::WindowStates>{Qt::WindowNoState});
    EXPECT_TRUE(dlg.lastWindowState() & Qt::WindowMaximized);
    EXPECT_FALSE(dlg.inShowEvent());
}

TEST(Dlg, ASizeableDialogLargerThanItsScreenScrolls) {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    TvxDlg big;
    auto* far = new QLabel("far corner", &big);
    auto* hidden = new QLabel("hidden", &big);
    hidden->hide();
    big.resize(screen.width() + 200, 300);
    far->move(screen.width() + 100, 250);
    big.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&big));
    EXPECT_TRUE(big.autoScroll());
    auto* area = big.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(far->parentWidget(), area->widget());
    EXPECT_EQ(far->pos(), QPoint(screen.width() + 100, 250));  // the contents keep their places
    EXPECT_LE(big.width(), screen.width());
    EXPECT_TRUE(hidden->isHidden());

    TvxDlg fixed;
    fixed.setFixedSize(screen.width() + 10, 100);
    fixed.show();
    EXPECT_FALSE(fixed.autoScroll());
    TvxDlg small;
    small.show();
    EXPECT_FALSE(small.autoScroll());
}

TEST(Dlg, ButtonPanelHeights) {
    TvxDlg dlg;
    dlg.resize(200, 100);
    QWidget panel(&dlg);
    fitButtonPanelHeight(dlg, panel, false);
    EXPECT_EQ(panel.height(), 5);  // margins only
    for (int i = 0; i < 3; ++i) (new TvxOkDlgBtn(&panel))->resize(80, 26);
    fitButtonPanelHeight(dlg, panel, true);
    EXPECT_EQ(panel.height(), 32);
    fitButtonPanelHeight(dlg, panel, false);  // 81 + 81 fits in 190, the third wraps
    EXPECT_EQ(panel.height(), 3 + 2 * 27 + 3 - 1);
}

TEST(Dlg, DialogWithButtonPanel) {
    TvxDlg dlg;
    dlg.resize(260, 90);
    QWidget panel(&dlg);
    panel.setGeometry(0, 50, 260, 40);
    auto* ok = new TvxOkDlgBtn(&panel);
    auto* cancel = new TvxCancelDlgBtn(&panel);
    auto* help = new TvxHelpBtn(&panel);
    ok->setGeometry(4, 3, 70, 26);
    cancel->setGeometry(78, 3, 70, 26);
    help->setGeometry(152, 3, 26, 26);
    fitButtonPanelHeight(dlg, panel, false);
    EXPECT_EQ(panel.height(), 32);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(testing::checkShot(dlg.grab().toImage(), "dialog"), "");
}

}  // namespace
}  // namespace trevix
