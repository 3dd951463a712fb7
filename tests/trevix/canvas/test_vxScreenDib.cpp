#include "trevix/canvas/vxScreenDib.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "trevix/canvas/viewControl.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/foundation/vxExceptions.h"

namespace trevix {
namespace {

// A window of a given client size on a given screen, with scroll bars the test moves, over a doc
// of 5000 x 5000 pixels.
class FakeView : public TviewControl {
public:
    int32_t cw = 100, ch = 100, sw = 1920, sh = 1080;
    int32_t hPos = 0, vPos = 0, hRange = 5000, vRange = 5000;
    int32_t clientWidth() const override { return cw; }
    int32_t clientHeight() const override { return ch; }
    int32_t horzPosition() const override { return hPos; }
    int32_t vertPosition() const override { return vPos; }
    int32_t horzRange() const override { return hRange; }
    int32_t vertRange() const override { return vRange; }
    void setScrollExtent(int32_t w, int32_t h) override {
        hRange = w;
        vRange = h;
    }
    int32_t screenWidth() const override { return sw; }
    int32_t screenHeight() const override { return sh; }
};

TcoRect rect(double l, double t, double r, double b) { return TcoRect{l, t, r, b, true}; }

bool allPixels(const TwinDib& dib, Tcolor32 c) {
    for (int32_t i = 0; i < dib.pixelCount(); ++i)
        if (dib.pixelAt(i) != c) return false;
    return true;
}

TEST(ScreenWinDib, CoversTheScreenAndStartsOpaqueWhite) {
    FakeView view;
    TscreenWinDib dib(view, nullptr);
    EXPECT_EQ(dib.width, 1920);
    EXPECT_EQ(dib.height, 1030);
    EXPECT_TRUE(allPixels(dib, 0xFFFFFFFF));
    // The default page at zoom 1.
    EXPECT_EQ(dib.worldWidth, 150000);
    EXPECT_EQ(dib.worldHeight, 150000);
    EXPECT_EQ(dib.visibleRect.Right, 99);
    EXPECT_EQ(dib.visibleRect.Bottom, 99);
}

TEST(ScreenWinDib, ScrollingMovesTheVisiblePartAndKeepsTheBitmap) {
    FakeView view;
    TscreenWinDib dib(view, nullptr);
    const Tcolor32* pixels = dib.pixels;
    view.hPos = 300;
    view.vPos = 700;
    dib.resetState();
    EXPECT_EQ(dib.pixels, pixels);
    EXPECT_EQ(dib.scrollX, 300);
    EXPECT_EQ(dib.scrollY, 700);
    TcoRect visible;
    dib.getVisibleWorldRect(visible);
    double x = 0, y = 0;
    dib.deviceToWorld(300, 700, x, y);
    EXPECT_DOUBLE_EQ(visible.left, dib.worldLeft + 300 / dib.scaleX);
    EXPECT_DOUBLE_EQ(visible.top, dib.worldTop - 700 / dib.scaleY);
    // A range smaller than the client area limits the visible part.
    view.setScrollExtent(50, 5000);
    dib.resetState();
    EXPECT_EQ(dib.visibleRect.Right, 49);
    EXPECT_EQ(dib.clipRect.Right, 49);
}

TEST(ScreenWinDib, GrowsOnlyWhenTheClientAreaOutgrowsIt) {
    FakeView view;
    TscreenWinDib dib(view, nullptr);
    view.cw = 1500;
    view.ch = 1000;
    dib.resetState();
    EXPECT_EQ(dib.width, 1920);
    view.cw = 2500;
    view.ch = 1200;
    dib.resetState();
    EXPECT_EQ(dib.width, 2500);
    EXPECT_EQ(dib.height, 1200);
    EXPECT_TRUE(allPixels(dib, 0xFFFFFFFF));
}

TEST(ScreenWinDibSM, AllInstancesShareOneBitmap) {
    FakeView view;
    auto a = std::make_unique<TscreenWinDibSM>(view, nullptr);
    auto b = std::make_unique<TscreenWinDibSM>(view, nullptr);
    EXPECT_EQ(TscreenWinDibSM::liveInstances(), 2);
    ASSERT_NE(a->pixels, nullptr);
    EXPECT_EQ(a->pixels, b->pixels);
    EXPECT_EQ(b->width, 1920);
    // What one draws, the other shows.
    a->setFillColor(0xFF102030);
    a->fillRect(rect(0, 0, 5000, -5000));
    EXPECT_EQ(b->pixelAt(0), 0xFF102030u);

    // Another size asked by one is the size of all; a zero side while others live changes
    // nothing.
    ASSERT_TRUE(b->createDib(640, 480));
    EXPECT_EQ(a->width, 640);
    EXPECT_EQ(a->height, 480);
    EXPECT_EQ(a->pixels, b->pixels);
    a->createDib(0, 480);
    EXPECT_EQ(b->width, 640);
    ASSERT_NE(b->pixels, nullptr);
    // A bitmap the memory cannot hold fails with the program's exception and leaves none.
    try {
        a->createDib(100000, 100000);
        ADD_FAILURE() << "no exception";
    } catch (const TvxException& e) {
        EXPECT_STREQ(e.what(), "Can't allocate the DIB handle");
    }
    EXPECT_EQ(b->pixels, nullptr);
    ASSERT_TRUE(b->createDib(640, 480));

    a.reset();  // the bitmap stays for the other
    EXPECT_EQ(TscreenWinDibSM::liveInstances(), 1);
    EXPECT_EQ(b->width, 640);
    b->pixelAddr(639, 479)[0] = 0xFF00FF00;  // still valid memory
    b.reset();
    EXPECT_EQ(TscreenWinDibSM::liveInstances(), 0);
    // A new instance starts a new bitmap.
    TscreenWinDibSM c(view, nullptr);
    EXPECT_EQ(c.width, 1920);
}

TEST(PrinterDib, HoldsOneBandWhateverThePageSize) {
    TprinterDib printer;
    EXPECT_EQ(printer.bandSize, 1024);
    EXPECT_EQ(printer.svgMargin(), 400);
    ASSERT_TRUE(printer.mapWorldRect(rect(0, 0, 50000, -70000), 5000, 7000));
    EXPECT_EQ(printer.width, 1024);
    EXPECT_EQ(printer.height, 1024);
    EXPECT_EQ(printer.deviceWidth, 5000);
    printer.bandSize = TprinterDib::largeBandSize;
    ASSERT_TRUE(printer.mapWorldRect(rect(0, 0, 50000, -70000), 5000, 7000));
    EXPECT_EQ(printer.width, 1420);
}

// Fills, strokes and circles across a tall page.
void drawShapes(TvxCanvas& c) {
    c.setFillColor(0xFFE0F0FF);
    c.fillRect(rect(100, -100, 1400, -2500));
    c.setPenColorWidth(0xFF802020, 7);
    c.line(0, 0, 1500, -2600);
    c.line(1500, 0, 0, -2600);
    c.setFillColor(0xC02060A0);
    for (int i = 0; i < 6; ++i) c.fillCircle(300 + 180 * i, -400 * i - 200, 160);
    c.setPenColorWidth(0xFF000000, 1.5);
    c.strokeRect(rect(20.5, -20.5, 1479.5, -2579.5));
}

// A polygon whose long edges cross band edges.
void drawPolygon(TvxCanvas& c) {
    c.setFillColor(0xFF30A030);
    c.fillPolygon({{700, -1000}, {1300, -1024}, {1000, -1900}, {400, -1500}});
}

constexpr int32_t pageW = 1500, pageH = 2600;

// The page drawn in one piece and band by band; returns the number of bands.
template <class Draw>
int drawBoth(Draw draw, TsmallWinDib& whole, std::vector<Tcolor32>& banded) {
    const TcoRect page = rect(0, 0, pageW, -pageH);  // one world unit a pixel
    EXPECT_TRUE(whole.mapWorldRect(page, pageW, pageH));
    whole.clear(0xFFFFFFFF);
    draw(whole);
    whole.makeOpaque();

    TprinterDib printer;
    EXPECT_TRUE(printer.mapWorldRect(page, pageW, pageH));
    banded.assign(size_t(pageW) * pageH, 0);
    int bands = 0;
    for (int32_t top = 0; top < pageH; top += printer.bandSize)
        for (int32_t left = 0; left < pageW; left += printer.bandSize) {
            printer.bandRect = TRect{left, top, std::min(left + printer.bandSize, pageW) - 1,
                                     std::min(top + printer.bandSize, pageH) - 1};
            printer.resetState();
            printer.clear(0xFFFFFFFF);
            draw(printer);
            printer.makeOpaque();
            for (int32_t y = printer.bandRect.Top; y <= printer.bandRect.Bottom; ++y)
                for (int32_t x = printer.bandRect.Left; x <= printer.bandRect.Right; ++x)
                    banded[size_t(y) * pageW + x] = *printer.pixelAddr(x - left, y - top);
            ++bands;
        }
    return bands;
}

// The largest difference of one channel between the two pictures.
int largestDifference(const TsmallWinDib& whole, const std::vector<Tcolor32>& banded) {
    int largest = 0;
    for (int32_t y = 0; y < pageH; ++y)
        for (int32_t x = 0; x < pageW; ++x) {
            const Tcolor32 a = banded[size_t(y) * pageW + x], b = *whole.pixelAddr(x, y);
            for (int shift = 0; shift < 32; shift += 8)
                largest = std::max(largest, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
        }
    return largest;
}

TEST(PrinterDib, BandsMakeTheSamePictureAsOneDrawing) {
    TsmallWinDib whole;
    std::vector<Tcolor32> banded;
    EXPECT_EQ(drawBoth(drawShapes, whole, banded), 6);
    EXPECT_EQ(largestDifference(whole, banded), 0);

    // Polygon edges step from row to row in single precision with rounding down, so an edge
    // that starts in a lower band (at other device coordinates) drifts by a few hundredths of a
    // pixel over hundreds of rows: its anti-aliased border may differ by a few levels.
    drawBoth(drawPolygon, whole, banded);
    EXPECT_LE(largestDifference(whole, banded), 12);
}

}  // namespace
}  // namespace trevix
