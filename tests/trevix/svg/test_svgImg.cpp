// SVG images on the DIB canvas: where the picture lands, when it is rendered again, and clipped
// views cut from the parked whole rendering; the pixel cache beneath.
#include <gtest/gtest.h>

#include "dibCanvas.h"
#include "svgTestSupport.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/svg/vxSvgImg.h"

namespace trevix::testing {

namespace {

// A screen-like canvas: it keeps the rendering times that off-screen canvases forget.
struct TscreenLikeDib : TsmallWinDib {
    void drawSvgImage(TObject& image, const TcoRect& rect) override { TwinDib::drawSvgImage(image, rect); }
};

struct TcountingImg : TvxSvgImg {
    void render(const TsvgRenderRequest& request) override {
        ++renders;
        TvxSvgImg::render(request);
    }
    int renders = 0;
};

const std::string picture = "<svg xmlns='http://www.w3.org/2000/svg' width='80' height='40' viewBox='0 0 80 40'>"
                            "<rect width='80' height='40' fill='#2050a0'/><rect width='10' height='10' fill='#f00'/>"
                            "<circle cx='60' cy='20' r='15' fill='#fc0' stroke='#000' stroke-width='2'/></svg>";

void loadInto(TvxSvgImg& image, const std::string& text) {
    TMemoryStream stream;
    stream.write(text.data(), int64_t(text.size()));
    stream.setPosition(0);
    ASSERT_TRUE(image.load(stream));
}

struct Tscreen {
    Tscreen(int32_t w, int32_t h) {
        dib.mapWorldRect(TcoRect{0, double(h), double(w), 0, true}, w, h);
        dib.clear(0xFFFFFFFF);
    }
    TscreenLikeDib dib;
};

}  // namespace

TEST(SvgImage, ThePictureFillsItsWorldRectangleUpright) {
    Tscreen screen(200, 100);
    TcountingImg image;
    loadInto(image, picture);
    screen.dib.drawSvgImage(image, TcoRect{20, 90, 180, 10, true});  // device (20, 10) .. (180, 90), scale 2
    EXPECT_EQ(*screen.dib.pixelAddr(25, 15), 0xFFFF0000u);  // the red corner at the top left
    EXPECT_EQ(*screen.dib.pixelAddr(45, 15), 0xFF2050A0u);
    EXPECT_EQ(*screen.dib.pixelAddr(140, 50), 0xFFFFCC00u);  // the circle's centre
    EXPECT_EQ(*screen.dib.pixelAddr(10, 50), 0xFFFFFFFFu);
    EXPECT_GT(image.renderSeconds, 0);
}

TEST(SvgImage, AnUnchangedWholeViewIsRenderedOnce) {
    Tscreen screen(200, 100);
    TcountingImg image;
    loadInto(image, picture);
    const TcoRect rect{20, 90, 180, 10, true};
    screen.dib.drawSvgImage(image, rect);
    screen.dib.clear(0xFFFFFFFF);
    screen.dib.drawSvgImage(image, rect);
    EXPECT_EQ(image.renders, 1);
    // Another background, another size: rendered again.
    screen.dib.clear(0xFFE0E0E0);
    screen.dib.drawSvgImage(image, rect);
    EXPECT_EQ(image.renders, 2);
    screen.dib.drawSvgImage(image, TcoRect{20, 90, 100, 50, true});
    EXPECT_EQ(image.renders, 3);
    // A picture the clip cuts is rendered every time.
    TRect saved;
    screen.dib.pushClip(TcoRect{0, 100, 100, 0, true}, saved);
    screen.dib.drawSvgImage(image, rect);
    screen.dib.drawSvgImage(image, rect);
    EXPECT_EQ(image.renders, 5);
    screen.dib.popClip(saved);
    // Out of sight it forgets its rendering.
    screen.dib.drawSvgImage(image, TcoRect{300, 90, 400, 10, true});
    EXPECT_FALSE(image.hasRendering());
}

TEST(SvgImage, AClippedViewAfterAWholeOneIsCutFromTheParkedRendering) {
    const TcoRect rect{20, 90, 180, 10, true};
    Tscreen screen(200, 100);
    TvxSvgImg image;
    loadInto(image, picture);
    screen.dib.drawSvgImage(image, rect);
    TRect saved;
    screen.dib.clear(0xFFFFFFFF);
    screen.dib.pushClip(TcoRect{60, 100, 150, 0, true}, saved);
    screen.dib.drawSvgImage(image, rect);
    screen.dib.popClip(saved);
    EXPECT_EQ(image.renderSeconds, 0);

    // The same clipped view rendered afresh.
    Tscreen fresh(200, 100);
    TvxSvgImg other;
    loadInto(other, picture);
    fresh.dib.pushClip(TcoRect{60, 100, 150, 0, true}, saved);
    fresh.dib.drawSvgImage(other, rect);
    EXPECT_GT(other.renderSeconds, 0);
    int differing = 0;
    for (int32_t i = 0; i < screen.dib.pixelCount(); ++i) differing += !colourNear(screen.dib.pixels[i], fresh.dib.pixels[i]);
    EXPECT_EQ(differing, 0);
}

TEST(SvgImage, ADocumentThatDoesNotLoadDrawsNothing) {
    Tscreen screen(50, 50);
    TvxSvgImg image;
    const std::string text = "<svg><rect";
    TMemoryStream stream;
    stream.write(text.data(), int64_t(text.size()));
    EXPECT_FALSE(image.load(stream));
    EXPECT_FALSE(image.isLoaded());
    EXPECT_EQ(image.lastError, svgErrorParse);
    screen.dib.drawSvgImage(image, TcoRect{0, 50, 50, 0, true});
    EXPECT_EQ(*screen.dib.pixelAddr(25, 25), 0xFFFFFFFFu);
}

TEST(SvgPixelCache, KeepsOnePixelMapOfItsSize) {
    TsysCacheForMap32 cache;
    const std::vector<Tcolor32> pixels{1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(cache.storePixels(pixels.data(), 3, 2));
    std::vector<Tcolor32> back(6);
    EXPECT_FALSE(cache.loadPixels(back.data(), 2, 3));
    EXPECT_EQ(cache.width, 3);
    ASSERT_TRUE(cache.loadPixels(back.data(), 3, 2));
    EXPECT_EQ(back, pixels);
    ASSERT_TRUE(cache.storePixels(pixels.data(), 2, 2));
    EXPECT_EQ(cache.size(), 16);
    cache.clear();
    EXPECT_TRUE(cache.isEmpty());
    EXPECT_EQ(cache.width, 0);
}

}  // namespace trevix::testing
