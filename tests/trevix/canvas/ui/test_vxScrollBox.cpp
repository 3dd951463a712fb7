#include "trevix/canvas/ui/vxScrollBox.h"

#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <string>
#include <vector>

#include "trevix/gdi/deviceContext.h"

namespace trevix {
namespace {

// A box that paints its client area white and records what reaches it.
class TestBox : public TvxScrollBox {
public:
    std::vector<std::string> typed;
    std::vector<int> keys;
    struct Scroll {
        int32_t code;
        bool horizontal;
        int32_t h, v;  // the positions the callback saw
    };
    std::vector<Scroll> scrolls;
    bool withFont = false;

    void listen() {
        setOnUtf8KeyPress([this](TvxScrollBox&, const std::string& s) { typed.push_back(s); });
        scrollCallback = [this](TvxScrollBox& b, int32_t code, bool horizontal) {
            scrolls.push_back({code, horizontal, b.horzPosition(), b.vertPosition()});
        };
    }
    bool getCompositionFont(LogFont& font) override {
        if (!withFont) return false;
        font.faceName = u"Liberation Serif";
        font.height = -20;
        return true;
    }

protected:
    void paintWindow(const QRegion& region) override {
        QPainter p(&windowImage());
        for (const QRect& r : region) p.fillRect(r, Qt::white);
    }
    void keyPressEvent(QKeyEvent* e) override { keys.push_back(e->key()); }
};

class ScrollBox : public ::testing::Test {
protected:
    void SetUp() override {
        box.resize(300, 200);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    }
    // Lets Qt lay the bars out after a range change.
    void settle() { QCoreApplication::processEvents(); }
    TestBox box;
};

TEST_F(ScrollBox, PagesFollowTheClientAreaAndBarsShowOnlyWhenNeeded) {
    struct Case {
        int32_t w, h;
        bool hBar, vBar;
    };
    const int32_t fullW = box.clientWidth();
    const int32_t fullH = box.clientHeight();
    const Case cases[] = {
        {100, 100, false, false},  // smaller than the client area
        {fullW, fullH, false, false},  // exactly the client area
        {100, 1000, false, true},  // tall: only the vertical bar
        {1000, 100, true, false},  // wide: only the horizontal bar
        {fullW, 1000, true, true},  // the vertical bar makes the width too small
        {5000, 5000, true, true},
    };
    for (const Case& c : cases) {
        box.setScrollExtent(c.w, c.h);
        settle();
        SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
        EXPECT_EQ(box.horizontalScrollBar()->isVisible(), c.hBar);
        EXPECT_EQ(box.verticalScrollBar()->isVisible(), c.vBar);
        // The pages are the client area that Qt's layout leaves.
        EXPECT_EQ(box.horzPage(), box.viewport()->width());
        EXPECT_EQ(box.vertPage(), box.viewport()->height());
        EXPECT_EQ(box.clientWidth(), box.viewport()->width());
        EXPECT_EQ(box.clientHeight(), box.viewport()->height());
        EXPECT_EQ(box.horzRange(), c.w);
        EXPECT_EQ(box.vertRange(), c.h);
    }
}

TEST_F(ScrollBox, ShrinkingTheRangeResetsThePosition) {
    box.setScrollExtent(2000, 2000);
    settle();
    box.scrollTo(TvxScrollBox::sbVertical, 500);
    box.scrollTo(TvxScrollBox::sbHorizontal, 300);
    EXPECT_EQ(box.vertPosition(), 500);
    EXPECT_EQ(box.horzPosition(), 300);
    box.setScrollExtent(50, 50);
    EXPECT_EQ(box.vertPosition(), 0);
    EXPECT_EQ(box.horzPosition(), 0);
    EXPECT_EQ(box.horzPage(), box.clientWidth());
}

TEST_F(ScrollBox, HiddenBarLeavesItsSpaceToTheClientArea) {
    box.setVertBarVisible(false);
    box.setScrollExtent(100, 5000);
    settle();
    EXPECT_FALSE(box.verticalScrollBar()->isVisible());
    EXPECT_EQ(box.clientWidth(), box.viewport()->width());
    EXPECT_EQ(box.horzPage(), box.viewport()->width());
}

TEST_F(ScrollBox, WheelScrollsThreeIncrementsWithinTheRange) {
    box.listen();
    box.setScrollExtent(2000, 2000);
    settle();
    const int32_t inc = box.vertIncrement();
    EXPECT_EQ(inc, std::max(10, screenPixelsPerInch() / 8));
    const QPoint at(10, 10);
    QWheelEvent down(at, box.mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(box.viewport(), &down);
    EXPECT_EQ(box.vertPosition(), 3 * inc);
    ASSERT_EQ(box.scrolls.size(), 1u);
    EXPECT_EQ(box.scrolls[0].code, TvxScrollBox::sbEndScroll);
    EXPECT_FALSE(box.scrolls[0].horizontal);

    // Down stops at range - client height; up stops at 0; neither reports a scroll that did
    // not move.
    for (int i = 0; i < 200; ++i) QCoreApplication::sendEvent(box.viewport(), &down);
    EXPECT_EQ(box.vertPosition(), 2000 - box.clientHeight());
    const size_t reported = box.scrolls.size();
    QCoreApplication::sendEvent(box.viewport(), &down);
    EXPECT_EQ(box.scrolls.size(), reported);
    QWheelEvent up(at, box.mapToGlobal(at), {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    for (int i = 0; i < 200; ++i) QCoreApplication::sendEvent(box.viewport(), &up);
    EXPECT_EQ(box.vertPosition(), 0);

    // Shift turns the vertical wheel horizontal; the horizontal wheel to the right scrolls
    // right as well.
    QWheelEvent shifted(at, box.mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase,
                        false);
    QCoreApplication::sendEvent(box.viewport(), &shifted);
    EXPECT_EQ(box.horzPosition(), 3 * inc);
    EXPECT_EQ(box.vertPosition(), 0);
    EXPECT_TRUE(box.scrolls.back().horizontal);
    QWheelEvent right(at, box.mapToGlobal(at), {}, {-120, 0}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(box.viewport(), &right);
    EXPECT_EQ(box.horzPosition(), 6 * inc);

    // Over a scroll bar the wheel is the box's: Shift over the vertical bar scrolls horizontally.
    QCoreApplication::sendEvent(box.verticalScrollBar(), &shifted);
    EXPECT_EQ(box.horzPosition(), 9 * inc);
    EXPECT_EQ(box.vertPosition(), 0);
    EXPECT_EQ(box.scrolls.back().code, TvxScrollBox::sbEndScroll);
    QCoreApplication::sendEvent(box.horizontalScrollBar(), &down);
    EXPECT_EQ(box.vertPosition(), 3 * inc);
}

TEST_F(ScrollBox, WheelDoesNotScrollARangeWithinTheClientArea) {
    box.listen();
    box.setScrollExtent(100, 100);
    QWheelEvent down({10, 10}, box.mapToGlobal(QPoint(10, 10)), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(box.viewport(), &down);
    EXPECT_EQ(box.vertPosition(), 0);
    EXPECT_TRUE(box.scrolls.empty());
}

TEST_F(ScrollBox, BarActionsReportTheirCodeAfterMoving) {
    box.listen();
    box.setScrollExtent(2000, 2000);
    settle();
    QScrollBar* v = box.verticalScrollBar();
    v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    v->triggerAction(QAbstractSlider::SliderPageStepAdd);
    v->triggerAction(QAbstractSlider::SliderPageStepSub);
    box.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    ASSERT_EQ(box.scrolls.size(), 4u);
    EXPECT_EQ(box.scrolls[0].code, TvxScrollBox::sbLineDown);
    EXPECT_EQ(box.scrolls[0].v, box.vertIncrement());
    EXPECT_EQ(box.scrolls[1].code, TvxScrollBox::sbPageDown);
    EXPECT_EQ(box.scrolls[1].v, box.vertIncrement() + box.vertPage());
    EXPECT_EQ(box.scrolls[2].code, TvxScrollBox::sbPageUp);
    EXPECT_FALSE(box.scrolls[2].horizontal);
    EXPECT_EQ(box.scrolls[3].code, TvxScrollBox::sbBottom);
    EXPECT_TRUE(box.scrolls[3].horizontal);
    EXPECT_EQ(box.scrolls[3].h, 2000 - box.horzPage());
}

TEST_F(ScrollBox, CommittedTextArrivesOneCharacterAtATime) {
    box.listen();
    struct Case {
        std::u16string text;
        std::vector<std::string> typed;
    };
    const Case cases[] = {
        {u"\u65e5\u672c", {"\u65e5", "\u672c"}},  // two characters, two events
        {u"a\U0001F600b", {"a", "\U0001F600", "b"}},  // a surrogate pair is one character
        {std::u16string(u"xy\0z", 4), {"x", "y"}},  // the text ends at NUL
        {u"\xDC00q", {"\uFFFD", "q"}},  // a lone low surrogate
    };
    for (const Case& c : cases) {
        box.typed.clear();
        box.deliverCommittedText(c.text);
        EXPECT_EQ(box.typed, c.typed);
    }

    // The same through the input method: the composition opens with a pre-edit text and closes
    // when the text is committed.
    box.typed.clear();
    QInputMethodEvent preedit(QStringLiteral("ni"), {});
    QCoreApplication::sendEvent(&box, &preedit);
    EXPECT_TRUE(box.composing);
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf16(u"\u4f60\u597d"));
    QCoreApplication::sendEvent(&box, &commit);
    EXPECT_FALSE(box.composing);
    EXPECT_EQ(box.typed, (std::vector<std::string>{"\u4f60", "\u597d"}));
}

TEST_F(ScrollBox, InputMethodIsOffWithoutTheKeyPressEvent) {
    EXPECT_FALSE(box.testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_FALSE(box.inputMethodQuery(Qt::ImEnabled).toBool());
    QInputMethodEvent preedit(QStringLiteral("ni"), {});
    QCoreApplication::sendEvent(&box, &preedit);
    EXPECT_FALSE(box.composing);
    box.listen();
    EXPECT_TRUE(box.testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(box.inputMethodQuery(Qt::ImEnabled).toBool());
}

TEST_F(ScrollBox, CompositionWindowSitsAtTheCaretInsideTheClientArea) {
    box.listen();
    box.withFont = true;
    box.updateCompositionWindow();
    EXPECT_EQ(box.compositionForm().style, 1);
    EXPECT_EQ(box.compositionForm().position, QPoint(0, 0));
    EXPECT_EQ(box.compositionForm().area, QRect(0, 0, box.clientWidth(), box.clientHeight()));
    ASSERT_TRUE(box.hasCompositionFont());
    EXPECT_EQ(box.compositionFont().faceName, u"Liberation Serif");
    EXPECT_EQ(box.inputMethodQuery(Qt::ImFont).value<QFont>().pixelSize(), 20);

    box.caretActive = true;
    box.caretRect = QRect(40, 30, 2, 18);
    box.updateCompositionWindow();
    EXPECT_EQ(box.compositionForm().position, QPoint(40, 30));
    const QRect cursor = box.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_EQ(cursor.topLeft(), QPoint(40, 30) + box.viewport()->pos());
    EXPECT_EQ(cursor.height(), 18);

    box.caretRect = QRect(5000, -7, 2, 18);  // moved into the client area
    box.updateCompositionWindow();
    EXPECT_EQ(box.compositionForm().position, QPoint(box.clientWidth() - 1, 0));
}

TEST_F(ScrollBox, CaretComesBackWhereItWasAfterTheFocusReturns) {
    box.caretActive = true;
    box.caretRect = QRect(20, 10, 2, 16);
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(&box, &out);
    EXPECT_TRUE(box.focusLost);
    EXPECT_FALSE(box.systemCaretExists());

    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(&box, &in);
    EXPECT_FALSE(box.focusLost);
    ASSERT_TRUE(box.systemCaretExists());
    EXPECT_TRUE(box.systemCaretShown());
    EXPECT_EQ(box.systemCaretRect(), QRect(20, 10, 2, 16));

    // Without an active caret focus changes leave the system caret alone.
    box.caretActive = false;
    box.destroySystemCaret();
    QCoreApplication::sendEvent(&box, &out);
    QCoreApplication::sendEvent(&box, &in);
    EXPECT_FALSE(box.systemCaretExists());
}

TEST_F(ScrollBox, CaretInvertsTheClientAreaBelowIt) {
    box.createSystemCaret(2, 10);
    box.setSystemCaretPos(30, 20);
    const QImage hidden = box.viewport()->grab().toImage();
    EXPECT_EQ(hidden.pixel(30, 20), 0xFFFFFFFFu);
    box.showSystemCaret();
    const QImage shown = box.viewport()->grab().toImage();
    const qreal dpr = shown.devicePixelRatio();
    EXPECT_EQ(shown.pixel(int(30 * dpr), int(20 * dpr)), 0xFF000000u);
    EXPECT_EQ(shown.pixel(int(31 * dpr), int(29 * dpr)), 0xFF000000u);
    EXPECT_EQ(shown.pixel(int(32 * dpr), int(20 * dpr)), 0xFFFFFFFFu);
    EXPECT_EQ(shown.pixel(int(30 * dpr), int(30 * dpr)), 0xFFFFFFFFu);
}

TEST_F(ScrollBox, SpecialKeysReachTheView) {
    for (int32_t code = 0; code < 256; ++code) {
        const bool wanted =
            code == 3 || code == 9 || code == 13 || code == 27 || (code >= 37 && code <= 40) || code == 43;
        EXPECT_EQ(TvxScrollBox::wantsSpecialKey(code), wanted) << code;
    }
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Tab);
    QTest::keyClick(&box, Qt::Key_Left);
    EXPECT_EQ(box.keys, (std::vector<int>{Qt::Key_Tab, Qt::Key_Left}));
}

}  // namespace
}  // namespace trevix
