// A view's three canvases together: the scene is drawn into the screen DIB, copied onto the
// window by the window canvas, and what the widget shows is grabbed back.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <memory>

#include "trevix/canvas/ui/vxScrollBox.h"
#include "trevix/canvas/ui/vxWinScreen.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxScreenDib.h"
#include "trevix/geometry/vxCanvasBase.h"

namespace trevix {
namespace {

TcoRect rect(double l, double t, double r, double b) { return TcoRect{l, t, r, b, true}; }

// The canvases as a doc view makes them: the surface, the shared buffer canvas whose buffer is
// the surface, and the window canvas; then the surface's buffer becomes the shared canvas.
class DocView : public TvxScrollBox {
public:
    void createCanvases() {
        surface = std::make_unique<TscreenWinDib>(*this, nullptr);
        buffer = std::make_unique<TscreenWinDibSM>(*this, surface.get());
        window = std::make_unique<TwinScreen>(*this, surface.get());
        surface->bufferCanvas = buffer.get();
    }
    std::function<void(TvxCanvas&)> scene;
    bool inPlace = false;  // the window shows the surface's pixels where they are
    std::unique_ptr<TscreenWinDib> surface;
    std::unique_ptr<TscreenWinDibSM> buffer;
    std::unique_ptr<TwinScreen> window;

protected:
    void paintWindow(const QRegion&) override {
        surface->ownPixels(false);  // as the doc view does before it draws anew
        surface->resetState();
        surface->clear(0xFFFFFFFF);
        scene(*surface);
        window->resetState();
        if (inPlace) window->showWholeCanvas(*surface);
        else window->blitWholeCanvas(*surface);
        window->showCaretAfterPaint();
    }
};

// World units: the default page at zoom 1 (about 40 units a pixel).
void drawScene(TvxCanvas& c) {
    c.setFillColor(0xFFE0F0FF);
    c.fillRect(rect(800, -800, 9000, -6000));
    c.setPenColorWidth(0xFF802020, 120);
    c.line(0, 0, 12000, -8000);
    c.setFillColor(0xC02060A0);
    for (int i = 0; i < 5; ++i) c.fillCircle(1500 + 2000 * i, -2000 - 700 * i, 900);
    TvxFont font;
    font.setName("Liberation Sans");
    font.setSize(600);
    c.setFont(font, 0);
    c.setFontColor(0xFF000000);
    c.textOutAll(u"Trevix", 1200, -5000);
}

class ScreenView : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(320, 240);
        view.scene = drawScene;
        view.createCanvases();
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QCoreApplication::processEvents();
    }
    // The widget's client area as shown, against the surface's pixels.
    void expectWidgetShowsTheSurface() {
        const QImage shown = view.viewport()->grab().toImage();
        ASSERT_EQ(shown.devicePixelRatio(), 1.0);
        const TscreenWinDib& dib = *view.surface;
        ASSERT_GE(dib.width, view.clientWidth());
        int differing = 0;
        for (int y = 0; y < view.clientHeight(); ++y)
            for (int x = 0; x < view.clientWidth(); ++x)
                if (shown.pixel(x, y) != (*dib.pixelAddr(x, y) | 0xFF000000u) && ++differing < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y;
        EXPECT_EQ(differing, 0);
    }
    QImage surfacePart() const {
        QImage image(view.clientWidth(), view.clientHeight(), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, *view.surface->pixelAddr(x, y) | 0xFF000000u);
        return image;
    }
    DocView view;
};

TEST_F(ScreenView, WidgetShowsTheScreenCanvasPixelForPixel) {
    // The scene is there: white paper outside, the light blue rectangle inside.
    const QImage shown = view.viewport()->grab().toImage();
    EXPECT_EQ(shown.pixel(3, 200), 0xFFFFFFFFu);
    EXPECT_EQ(shown.pixel(100, 100), 0xFFE0F0FFu);
    expectWidgetShowsTheSurface();
}

TEST_F(ScreenView, ScrollingShowsTheSameDrawingMoved) {
    const QImage before = surfacePart();
    view.scrollTo(TvxScrollBox::sbHorizontal, 40);
    view.scrollTo(TvxScrollBox::sbVertical, 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.surface->scrollX, 40);
    EXPECT_EQ(view.window->scrollY, 30);
    expectWidgetShowsTheSurface();
    const QImage after = surfacePart();
    int differing = 0;
    for (int y = 0; y + 30 < before.height(); ++y)
        for (int x = 0; x + 40 < before.width(); ++x) differing += after.pixel(x, y) != before.pixel(x + 40, y + 30);
    EXPECT_EQ(differing, 0);
}

TEST_F(ScreenView, CaretShowsAfterThePaintOverTheDrawing) {
    view.window->createCaret(2000, -2000, -1, 600);
    view.invalidate();
    const QImage shown = view.viewport()->grab().toImage();
    const QRect caret = view.systemCaretRect();
    ASSERT_TRUE(view.systemCaretShown());
    const uint32_t below = *view.surface->pixelAddr(caret.left(), caret.top()) | 0xFF000000u;
    EXPECT_EQ(shown.pixel(caret.left(), caret.top()), (~below & 0xFFFFFFu) | 0xFF000000u);
}

TEST_F(ScreenView, ShownInPlaceTheCanvasKeepsTheWindowsOwnDrawingOff) {
    view.inPlace = true;
    view.invalidate();
    QCoreApplication::processEvents();
    ASSERT_TRUE(view.showsLentPixels());
    expectWidgetShowsTheSurface();
    // Measuring text and setting up the window canvas leave the pixels where they are.
    TvxFont font;
    font.setName("Liberation Sans");
    font.setSize(600);
    view.window->setFont(font, 0);
    double w = 0, h = 0;
    view.window->textExtent(w, h, u"Trevix", 6);
    view.window->resetState();
    EXPECT_GT(w, 0);
    EXPECT_TRUE(view.showsLentPixels());

    // What is drawn on the window shows there, over a copy, and never reaches the canvas.
    const QImage before = surfacePart();
    view.window->setFillColor(0xFFFF0000);
    view.window->fillRect(rect(0, 0, 4000, -4000));
    EXPECT_FALSE(view.showsLentPixels());
    EXPECT_EQ(view.viewport()->grab().toImage().pixel(50, 50), 0xFFFF0000u);
    EXPECT_EQ(view.viewport()->grab().toImage().pixel(200, 200), before.pixel(200, 200));
    EXPECT_EQ(surfacePart(), before);

    // The canvas takes a new bitmap while the window shows the old one: the window keeps showing
    // it until it is repainted.
    view.invalidate();
    QCoreApplication::processEvents();
    ASSERT_TRUE(view.showsLentPixels());
    ASSERT_TRUE(view.surface->createDib(view.surface->width + 64, view.surface->height));
    const QImage kept = view.viewport()->grab().toImage();
    EXPECT_EQ(kept.pixel(100, 100), 0xFFE0F0FFu);
    EXPECT_EQ(kept.pixel(3, 200), 0xFFFFFFFFu);
}

TEST_F(ScreenView, DrawnOnAfterItIsShownInPlaceTheCanvasLeavesTheShownPictureAsItWas) {
    view.inPlace = true;
    view.invalidate();
    QCoreApplication::processEvents();
    ASSERT_TRUE(view.showsLentPixels());
    const QImage shown = view.viewport()->grab().toImage();
    const QImage picture = surfacePart();
    // A mark drawn through the current canvas between repaints, as marks are.
    {
        TcurrentCanvasScope current(view.surface.get());
        auto* canvas = dynamic_cast<TvxCanvas*>(vxCurrentCanvas());
        ASSERT_EQ(canvas, view.surface.get());
        canvas->resetState();
        canvas->setFillColor(0xFFFF0000);
        canvas->fillRect(rect(0, 0, 4000, -4000));
    }
    EXPECT_EQ(view.viewport()->grab().toImage(), shown);
    // The canvas drew over a copy of its picture.
    const QImage marked = surfacePart();
    EXPECT_EQ(marked.pixel(50, 50), 0xFFFF0000u);
    EXPECT_EQ(marked.pixel(200, 200), picture.pixel(200, 200));
    // Drawn anew and shown, the new picture is what the window shows.
    view.invalidate();
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.showsLentPixels());
    expectWidgetShowsTheSurface();
}

}  // namespace
}  // namespace trevix
