#include "trevix/views/controls/ui/vxMemoUser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace trevix {
namespace {

std::string readMemoFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct MemoFolder {
    std::filesystem::path dir;
    MemoFolder() {
        dir = std::filesystem::temp_directory_path() / ("trevixMemo" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~MemoFolder() { std::filesystem::remove_all(dir); }
};

// Keeps a picture of what the person saw beside the test binary (xvfb-<name>.png on an X server).
void keepControlShot(const QImage& shot, const std::string& name) {
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    shot.save(QString::fromStdString((x11 ? "xvfb-" : "") + name + ".png"));
}

TvxMenuItem* memoItem(TvxMemoPop& pop, int32_t tag) {
    for (int32_t i = 0; i < pop.menu()->count(); ++i)
        if (pop.menu()->item(i)->tag == tag) return pop.menu()->item(i);
    return nullptr;
}

class MemoTest : public ::testing::Test {
protected:
    void SetUp() override { installMemoHook(); }
    void TearDown() override {
        TvxMemo::createUserHook() = nullptr;
        TvxMemoUser1::openInEditor() = [](const std::string& p) { (void)p; };
    }
};

TEST_F(MemoTest, menuItemsFollowKindAndState) {
    TvxMemo memo;
    auto& user = dynamic_cast<TvxMemoUser1&>(*memo.user);
    user.offerWrap = 1;
    user.enablePopup(1);
    user.enablePopup(0);  // a second call keeps the first popup
    ASSERT_EQ(user.popup->kind, 1);
    memo.setPlainText("abc");
    memo.setReadOnly(true);
    user.popup->rebuild();
    std::vector<std::string> captions;
    for (int32_t i = 0; i < user.popup->menu()->count(); ++i) captions.push_back(user.popup->menu()->item(i)->caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"Cut", "Copy", "Delete", "Paste", "Select All", "-", "Text Wrap", "-",
                                                  "Insert Symbol", "-", "Save to File", "View Outside"}));
    EXPECT_FALSE(memoItem(*user.popup, TvxMemoPop::cmdCut)->enabled);
    EXPECT_FALSE(memoItem(*user.popup, TvxMemoPop::cmdCopy)->enabled);
    EXPECT_TRUE(memoItem(*user.popup, TvxMemoPop::cmdSelectAll)->enabled);
    EXPECT_FALSE(memoItem(*user.popup, TvxMemoPop::cmdSymbol)->enabled);

    memo.selectAll();
    user.popup->rebuild();
    EXPECT_TRUE(memoItem(*user.popup, TvxMemoPop::cmdCopy)->enabled);
    EXPECT_FALSE(memoItem(*user.popup, TvxMemoPop::cmdDelete)->enabled);  // read-only

    TvxMemo plain;
    dynamic_cast<TvxMemoUser1&>(*plain.user).enablePopup(0);
    auto& plainPop = *dynamic_cast<TvxMemoUser1&>(*plain.user).popup;
    plainPop.rebuild();
    EXPECT_EQ(plainPop.menu()->count(), 5);
}

TEST_F(MemoTest, wrapSwitchesScrollBars) {
    TvxMemo memo;
    auto& user = dynamic_cast<TvxMemoUser1&>(*memo.user);
    user.setWrap(true);
    EXPECT_EQ(memo.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(memo.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    user.setWrap(false);
    EXPECT_FALSE(user.wrap());
    EXPECT_EQ(memo.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(memo.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

TEST_F(MemoTest, viewOutsideSkipsAFileThatCannotBeWritten) {
    MemoFolder folder;
    std::filesystem::create_directory(folder.dir / "view2.txt");  // cannot be written as a file
    TvxMemo memo;
    auto& user = dynamic_cast<TvxMemoUser1&>(*memo.user);
    user.viewFolder = folder.dir.string();
    memo.setPlainText(QString::fromUtf8("line one\nZeile zwei \xC3\xA4"));
    std::string opened;
    TvxMemoUser1::openInEditor() = [&](const std::string& p) { opened = p; };
    const std::string written = user.viewOutside();
    EXPECT_EQ(written, (folder.dir / "view3.txt").string());
    EXPECT_EQ(opened, written);
    EXPECT_EQ(readMemoFile(written), "line one\nZeile zwei \xC3\xA4");
    EXPECT_FALSE(std::filesystem::exists(folder.dir / "view4.txt"));

    for (int n = 3; n <= 9; ++n)
        std::filesystem::remove(folder.dir / ("view" + std::to_string(n) + ".txt")),
            std::filesystem::create_directory(folder.dir / ("view" + std::to_string(n) + ".txt"));
    opened.clear();
    EXPECT_EQ(user.viewOutside(), "");
    EXPECT_EQ(opened, "");
}

TEST_F(MemoTest, saveToFileAddsTheExtensionAndDoesNothingOnCancel) {
    MemoFolder folder;
    TvxMemo memo;
    auto& user = dynamic_cast<TvxMemoUser1&>(*memo.user);
    memo.setPlainText("a\n\nb");
    const std::string base = (folder.dir / "report").string();
    TvxMemoUser1::askSaveName() = [&] { return base; };
    user.saveToFile();
    EXPECT_EQ(readMemoFile(base + ".txt"), "a\n\nb");
    TvxMemoUser1::askSaveName() = [] { return std::string(); };
    user.saveToFile();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.dir), {}), 1);
}

// A person right-clicks the memo and picks "Text Wrap"; without enablePopup no menu comes.
TEST_F(MemoTest, contextMenuByMouse) {
    TvxMemo memo;
    auto& user = dynamic_cast<TvxMemoUser1&>(*memo.user);
    memo.resize(240, 120);
    memo.setPlainText("some text that is long enough to be wrapped somewhere in a narrow memo");
    memo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));

    QContextMenuEvent none(QContextMenuEvent::Mouse, QPoint(20, 20), memo.mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(memo.viewport(), &none);
    EXPECT_FALSE(none.isAccepted());

    user.offerWrap = 1;
    user.setWrap(false);
    user.enablePopup(0);
    bool picked = false;
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        keepControlShot(menu->grab().toImage(), "memoMenu");
        for (QAction* a : menu->actions())
            if (TvxMenuItem* item = TvxPop::itemOf(a); item && item->caption == "Text Wrap") {
                picked = true;
                a->trigger();
            }
        menu->close();
    });
    QTest::mouseClick(memo.windowHandle(), Qt::RightButton, {}, memo.viewport()->mapTo(&memo, QPoint(20, 20)));
    EXPECT_TRUE(picked);
    EXPECT_TRUE(user.wrap());
}

}  // namespace
}  // namespace trevix
