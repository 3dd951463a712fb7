#include "trevix/canvas/ui/vxWinScreen.h"

#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QPainter>
#include <QTest>

#include "trevix/canvas/ui/vxScrollBox.h"
#include "trevix/canvas/ui/vxWindowCanvas.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxExceptions.h"

namespace trevix {
namespace {

constexpr uint32_t white = 0xFFFFFFFF;
constexpr uint32_t black = 0xFF000000;
constexpr uint32_t blue = 0xFF0000FF;

// A view that paints its client area white.
class WhiteView : public TvxScrollBox {
protected:
    void paintWindow(const QRegion& region) override {
        QPainter p(&windowImage());
        for (const QRect& r : region) p.fillRect(r, Qt::white);
    }
};

TcoRect rect(double l, double t, double r, double b) { return TcoRect{l, t, r, b, true}; }

// World units are window pixels here: world (x, y) lies at window (x, 100 - y).
class WinScreen : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(300, 200);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        screen = std::make_unique<TwinScreen>(view, nullptr);
        ASSERT_TRUE(screen->mapWorldRect(rect(0, 100, 100, 0), 100, 100));
        QCoreApplication::processEvents();
    }
    uint32_t px(int x, int y) { return view.windowImage().pixel(x, y); }
    int countOf(uint32_t colour) {
        const QImage& img = view.windowImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == colour;
        return n;
    }
    WhiteView view;
    std::unique_ptr<TwinScreen> screen;
};

TEST_F(WinScreen, MapsTheDefaultPageAndFollowsTheScrollBars) {
    TwinScreen fresh(view, nullptr);
    EXPECT_EQ(fresh.worldLeft, 0);
    EXPECT_EQ(fresh.worldTop, 0);
    EXPECT_EQ(fresh.worldWidth, 150000);
    EXPECT_EQ(fresh.worldHeight, 150000);
    // Its device size became the view's scroll extent.
    EXPECT_EQ(view.horzRange(), fresh.deviceWidth);
    EXPECT_EQ(view.vertRange(), fresh.deviceHeight);
    QCoreApplication::processEvents();

    view.scrollTo(TvxScrollBox::sbHorizontal, 40);
    view.scrollTo(TvxScrollBox::sbVertical, 70);
    fresh.resetState();
    EXPECT_EQ(fresh.scrollX, 40);
    EXPECT_EQ(fresh.scrollY, 70);
    EXPECT_EQ(fresh.visibleRect.Right, view.clientWidth() - 1);
    EXPECT_EQ(fresh.visibleRect.Bottom, view.clientHeight() - 1);
    EXPECT_EQ(fresh.clipRect.Right, view.clientWidth() - 1);
    int32_t x = 0, y = 0;
    fresh.worldToDevice(0, 0, x, y);
    EXPECT_EQ(x, -40);
    EXPECT_EQ(y, -70);
}

TEST_F(WinScreen, ColoursReachTheWindowInItsOwnForm) {
    TwindowCanvas& lcl = screen->lclCanvas();
    screen->setFillColor(0);  // transparent black: no brush colour
    EXPECT_EQ(lcl.brush.color, clNone);
    screen->setFillColor(0xFF112233);
    EXPECT_EQ(lcl.brush.color, 0x332211u);
    screen->setPenColorWidth(0, 1);  // the pen ignores alpha: black
    EXPECT_EQ(lcl.pen.color, 0u);
    EXPECT_TRUE(screen->isPenVisible());
    screen->setFontColor(0x80AABBCC);
    EXPECT_EQ(lcl.font.Color, 0xCCBBAAu);

    // A fill of no colour paints nothing.
    screen->setFillColor(0);
    screen->fillRect(rect(10, 90, 30, 70));
    EXPECT_EQ(countOf(white), view.windowImage().width() * view.windowImage().height());
    screen->setFillColor(0xFFFF0000);
    screen->fillRect(rect(10, 90, 30, 70));
    EXPECT_EQ(px(10, 10), 0xFFFF0000u);
    EXPECT_EQ(px(29, 29), 0xFFFF0000u);
    EXPECT_EQ(px(30, 30), white);
}

TEST_F(WinScreen, PenSettings) {
    TpenStyle frame;
    frame.kind = TpenKind(2);
    frame.color = 0xFF00FF00;
    frame.width = 3;
    screen->setPen(frame);
    EXPECT_EQ(screen->lclCanvas().pen.style, TlclPenStyle::psDashDotDot);
    EXPECT_EQ(screen->lclCanvas().pen.width, 3);
    EXPECT_EQ(screen->penWidth(), 3);
    screen->setPenDotted(0xFF000000, 5);
    EXPECT_EQ(screen->lclCanvas().pen.style, TlclPenStyle::psDot);
    EXPECT_EQ(screen->penWidth(), 0);
    EXPECT_EQ(screen->lclCanvas().pen.width, 1);
    screen->setPenWidth(0);
    EXPECT_FALSE(screen->isPenVisible());
    EXPECT_THROW(screen->setPenJoin(1), TvxException);
}

TEST_F(WinScreen, CopiedLinesIncludeTheirEndPixel) {
    screen->setPenColorWidth(0xFF000000, 1);
    screen->line(10, 90, 20, 90);
    for (int x = 10; x <= 20; ++x) EXPECT_EQ(px(x, 10), black) << x;
    EXPECT_EQ(px(21, 10), white);
    // A hairline too.
    screen->setPenColorWidth(0xFF000000, 0.3);
    screen->line(10, 80, 20, 80);
    EXPECT_EQ(px(20, 20), black);
}

TEST_F(WinScreen, RubberLineThereAndBackDoesNotEraseItself) {
    screen->setPenColorWidth(0xFF000000, 1);
    const TcoPointArray thereAndBack = {{10, 50}, {40, 50}, {10, 50}};
    screen->polylineMode(thereAndBack, 0);
    for (int x = 10; x < 40; ++x) EXPECT_EQ(px(x, 50), black) << x;
    // Drawing it again restores the window.
    screen->polylineMode(thereAndBack, 0);
    EXPECT_EQ(countOf(black), 0);
    // A not-xor line leaves the end pixel out, so a drawn and redrawn band vanishes.
    screen->lineMode(0, 10, 20, 40, 20);
    EXPECT_EQ(px(39, 80), black);
    EXPECT_EQ(px(40, 80), white);
    screen->lineMode(0, 10, 20, 40, 20);
    EXPECT_EQ(countOf(black), 0);
}

TEST_F(WinScreen, SelectionFrameGetsPatternStripsOnlyOnUnclippedSides) {
    TpenStyle frame;
    frame.kind = TpenKind(2);
    frame.color = 0xFF000000;
    screen->setPen(frame);
    // The frame's right part lies outside a clip that ends at x = 49.
    screen->clipRect = TRect{0, 0, 49, 99};
    screen->strokeRect(rect(20, 80, 70, 40));  // window 20..69 x 20..59
    // Left side: blue and white by turns from the top; top and bottom sides up to the clip.
    EXPECT_EQ(px(20, 20), blue);
    EXPECT_EQ(px(20, 21), white);
    EXPECT_EQ(px(20, 22), blue);
    EXPECT_EQ(px(22, 20), blue);
    EXPECT_EQ(px(49, 59), white);  // the 30th pixel of the bottom strip
    EXPECT_EQ(px(48, 59), blue);
    // Nothing right of the clip, and no right side at all.
    for (int y = 0; y < 100; ++y)
        for (int x = 50; x < 100; ++x) ASSERT_EQ(px(x, y), white) << x << "," << y;
    // A clip that cuts the top keeps the top strip away.
    screen->clipRect = TRect{0, 30, 99, 99};
    screen->strokeRect(rect(60, 80, 90, 40));  // window 60..89 x 20..59
    EXPECT_EQ(px(70, 20), white);
    EXPECT_EQ(px(60, 30), blue);
    EXPECT_EQ(px(89, 30), blue);
    EXPECT_NE(px(70, 59), white);
}

TEST_F(WinScreen, SidesAreBandsOfThePenColourInsideTheGrownRectangle) {
    screen->setPenColorWidth(0xFF00FF00, 2);
    screen->setFillColor(0xFFFF0000);
    screen->strokeRectSides(true, false, false, true, rect(20, 80, 60, 40), false, false);
    // Grown by 1 on each side: window 19..61 x 19..61; left band columns 19 and 20, bottom band
    // rows 59 and 60.
    EXPECT_EQ(px(19, 30), 0xFF00FF00u);
    EXPECT_EQ(px(20, 30), 0xFF00FF00u);
    EXPECT_EQ(px(21, 30), white);
    EXPECT_EQ(px(40, 59), 0xFF00FF00u);
    EXPECT_EQ(px(40, 60), 0xFF00FF00u);
    EXPECT_EQ(px(40, 61), white);
    EXPECT_EQ(px(40, 19), white);  // no top band
    EXPECT_EQ(px(60, 40), white);  // no right band
    EXPECT_EQ(screen->lclCanvas().brush.color, argbToColor(0xFFFF0000));
}

TEST_F(WinScreen, OutlinesAndFills) {
    screen->setPenColorWidth(0xFF000000, 1);
    screen->setFillColor(0xFFFF0000);
    screen->drawRect(rect(10, 90, 30, 70));  // window 10..29 x 10..29
    EXPECT_EQ(px(10, 10), black);
    EXPECT_EQ(px(29, 29), black);
    EXPECT_EQ(px(20, 20), 0xFFFF0000u);
    EXPECT_EQ(px(30, 20), white);

    // strokeCircle and strokeEllipse draw nothing here; fillCircle draws with pen and brush.
    const int before = countOf(white);
    screen->strokeCircle(70, 50, 10);
    screen->strokeEllipse(rect(60, 60, 80, 40));
    EXPECT_EQ(countOf(white), before);
    screen->fillCircle(70, 50, 10);
    EXPECT_EQ(px(70, 50), 0xFFFF0000u);
    EXPECT_EQ(px(70, 40), black);

    // fillPolygon leaves the outline out.
    screen->fillPolygon({{40, 90}, {60, 90}, {50, 70}});
    EXPECT_EQ(px(50, 15), 0xFFFF0000u);
    EXPECT_EQ(px(40, 10), 0xFFFF0000u);
}

TEST_F(WinScreen, TextIsDrawnAndMeasuredOnTheWindow) {
    TvxFont font;
    font.setName("Liberation Sans");
    font.setSize(20);
    font.color = 0xFF000000;
    screen->setFont(font, 0);
    EXPECT_EQ(screen->lclCanvas().fontHeight, -20);
    double w = 0, h = 0;
    screen->textExtent(w, h, u"Hello", 5);
    EXPECT_GT(w, 30);
    EXPECT_GT(h, 15);
    double rw = 0, rh = 0;
    screen->textExtentRef(rw, rh, u"Hello", 5);
    EXPECT_NEAR(rw, w, 2);
    EXPECT_NEAR(rh, h, 2);
    screen->textOut(u"Hello", 5, 10, 50);
    int ink = 0;
    for (int y = 30; y < 55; ++y)
        for (int x = 10; x < 10 + int(w); ++x) ink += px(x, y) != white;
    EXPECT_GT(ink, 20);

    // Underlined text has ink below its baseline; the same text without has none.
    auto inkBelow = [&](int baseline) {
        int n = 0;
        for (int y = baseline + 1; y <= baseline + 6; ++y)
            for (int x = 10; x < 10 + int(w); ++x) n += px(x, y) != white;
        return n;
    };
    EXPECT_EQ(inkBelow(50), 0);
    font.style |= TvxFont::styleUnderline;
    screen->setFont(font, 0);
    screen->textOut(u"Hello", 5, 10, 20);
    EXPECT_GT(inkBelow(80), int(w) / 2);
}

TEST_F(WinScreen, CaretIsShownAfterThePaintAndFollowsTheFocus) {
    screen->createCaret(20, 70, -1, 15);
    EXPECT_TRUE(view.caretActive);
    EXPECT_EQ(view.caretRect, QRect(20, 30, 2, 15));
    EXPECT_TRUE(screen->caretShown());
    ASSERT_TRUE(view.systemCaretExists());
    EXPECT_FALSE(view.systemCaretShown());
    screen->showCaretAfterPaint();
    EXPECT_TRUE(view.systemCaretShown());
    EXPECT_FALSE(screen->caretShown());

    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(&view, &out);
    EXPECT_FALSE(view.systemCaretExists());
    // Without the focus the caret is remembered but not made.
    screen->createCaret(40, 70, 2, 15);
    EXPECT_FALSE(view.systemCaretExists());
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(&view, &in);
    EXPECT_EQ(view.systemCaretRect(), QRect(40, 30, 2, 15));
    screen->destroyCaret();
    EXPECT_FALSE(view.caretActive);
    EXPECT_FALSE(view.systemCaretExists());
}

TEST_F(WinScreen, WindowKeepsWhatWasDrawnUntilTheViewRepaints) {
    screen->setPenColorWidth(0xFF000000, 1);
    screen->line(10, 90, 20, 90);
    EXPECT_EQ(view.viewport()->grab().toImage().pixel(15, 10), black);
    view.invalidate(QRect(0, 0, 50, 50));
    EXPECT_EQ(view.viewport()->grab().toImage().pixel(15, 10), white);
}

}  // namespace
}  // namespace trevix
