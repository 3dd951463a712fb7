#include <gtest/gtest.h>

#include <QTest>
#include <QTextEdit>

#include "trevix/uikit/ui/vxSplitter.h"
#include "trevix/uikit/ui/vxStatusBar.h"
#include "uiShots.h"

namespace trevix {
namespace {

TEST(StatusBar, OwnersAndChanges) {
    TvxStatusBar bar;
    int changes = 0;
    bar.onChange = [&] { ++changes; };
    bar.setStatus("Saved", "3 pages", 5, clWhite);
    EXPECT_EQ(changes, 1);
    bar.setStatus("Saved", "3 pages", 9, clWhite);  // same texts and swatch: no change, owner kept
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(bar.statusOwner(), 5);
    bar.clearStatusOf(7);
    EXPECT_EQ(bar.text1(), "Saved");
    bar.clearStatusOf(5);
    EXPECT_EQ(bar.text1(), "");
    EXPECT_EQ(bar.statusOwner(), 0);
    EXPECT_EQ(changes, 2);
    bar.setText2Joined("a", "b");
    EXPECT_EQ(bar.text2(), "ab");
}

// A hint given to the status shows its long part, never the "short|long" text.
TEST(StatusBar, HintsShowTheirLongPart) {
    TvxStatusBar bar;
    bar.setStatus("Go into Past|Edit Text", "Saved", 0, clNone);
    EXPECT_EQ(bar.text1(), "Edit Text");
    EXPECT_EQ(bar.text2(), "Saved");
}

TEST(StatusBar, Look) {
    TvxStatusBar bar;
    bar.resize(300, 20);
    QPalette pal = bar.palette();
    pal.setColor(QPalette::Window, QColor(0xd6, 0xd8, 0xcf));
    bar.setPalette(pal);
    bar.setStatus("Page 2 of 7", "Zoom 150 %", 3, lclRgb(0x41, 0x69, 0xe1));
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    EXPECT_EQ(testing::checkShot(bar.grab().toImage(), "statusbar"), "");
}

// A parent of 200 x 200 with a top-aligned first control, the splitter and a client control.
struct TsplitFixture {
    template <class S>
    S* make(Talign firstAlign = Talign::alTop, Talign secondAlign = Talign::alClient) {
        parent.resize(200, 200);
        first = new QTextEdit(&parent);
        first->resize(200, 60);
        setAlign(*first, firstAlign);
        auto* s = new S(&parent);
        second = new QWidget(&parent);
        second->resize(200, 60);
        setAlign(*second, secondAlign);
        s->setControlFirst(first);
        s->setControlSecond(second);
        s->setAlignKind(firstAlign == Talign::alClient ? secondAlign : firstAlign);
        realignChildren(parent);
        return s;
    }
    QWidget parent;
    QTextEdit* first = nullptr;
    QWidget* second = nullptr;
};

TEST(Splitter, NoteRatiosCollapseAndSave) {
    TsplitFixture f;
    auto* s = f.make<TvxNoteSplitter>();
    s->setRatio(0);
    EXPECT_EQ(f.first->height(), 1);
    EXPECT_EQ(s->height(), 1);
    EXPECT_EQ(s->state(), 0);
    EXPECT_EQ(s->getSaveRatio(), 0.0f);
    s->setRatio(0.99f);  // the rest keeps room for the bar
    EXPECT_EQ(s->state(), 1);
    EXPECT_EQ(f.first->height(), 189);
    f.first->resize(200, 198);  // the first control fills 99 %
    EXPECT_EQ(s->getSaveRatio(), 0.95f);
    s->setRatio(1);
    EXPECT_EQ(s->getSaveRatio(), 1.0f);
    EXPECT_EQ(f.first->height(), 198);
    s->setRatio(0.5f);
    EXPECT_EQ(f.first->height(), 100);
    EXPECT_EQ(s->height(), 8);
    EXPECT_EQ(f.second->geometry(), QRect(0, 108, 200, 92));
}

TEST(Splitter, PlainRatios) {
    TsplitFixture f;
    auto* s = f.make<TvxSplitter>();
    s->setRatio(0.001f);
    EXPECT_EQ(f.first->height(), 1);
    s->setRatio(1);
    EXPECT_EQ(f.first->height(), 189);
    EXPECT_EQ(s->getRatio(true), 1.0f);
}

TEST(Splitter, EscapeCancelsAndADragResizes) {
    TsplitFixture f;
    auto* s = f.make<TvxSplitter>(Talign::alClient, Talign::alBottom);
    f.parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.parent));
    const QRect firstBefore = f.first->geometry(), secondBefore = f.second->geometry();
    ASSERT_EQ(s->dragKindNow(), 2);
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(5, 1));
    QMouseEvent move(QEvent::MouseMove, QPointF(5, -29), s->mapToGlobal(QPointF(5, -29)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s, &move);
    QTest::keyClick(&f.parent, Qt::Key_Escape);
    EXPECT_FALSE(s->dragging());
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(5, -29));
    EXPECT_EQ(f.first->geometry(), firstBefore);
    EXPECT_EQ(f.second->geometry(), secondBefore);

    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(5, 1));
    QApplication::sendEvent(s, &move);
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(5, -29));
    EXPECT_EQ(f.second->height(), secondBefore.height() + 30);  // dragged up: taller
}

TEST(Splitter, LimitsStopTheDrag) {
    TsplitFixture f;
    auto* s = f.make<TvxSplitter>();
    f.parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.parent));
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(5, 1));
    QMouseEvent move(QEvent::MouseMove, QPointF(5, -200), s->mapToGlobal(QPointF(5, -200)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s, &move);
    EXPECT_EQ(s->cursor().shape(), Qt::ForbiddenCursor);
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(5, -200));
    EXPECT_EQ(f.first->height(), 20);  // stopped at the top-left limit
}

}  // namespace
}  // namespace trevix
