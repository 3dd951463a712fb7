// The DIB canvases of the views and of printing, which differ in how big their bitmap is, which
// part of the page it shows and where its pixels live:
//
//   TscreenWinDib    the drawing surface of a view window; its bitmap covers at least the
//                    screen, so resizing the window rarely reallocates it, and scrolling only
//                    moves the visible part.
//   TscreenWinDibSM  a screen canvas whose bitmap is one bitmap shared by every instance in the
//                    process; a view keeps the saved copy of its drawing in it.
//   TprinterDib      renders a page band by band into one square bitmap of the band size.
//
// (TsmallWinDib, whose bitmap is exactly its device size, lives with TwinDib.)
//
// The visible part is kept in device pixels (what the clip and the world mapping read); its
// position on the page is the canvas's scroll offset, so whatever the canvas draws lands in the
// bitmap shifted by that offset.
#pragma once

#include <cstdint>

#include "trevix/canvas/vxWinDib.h"

namespace trevix {

class TviewControl;

class TscreenWinDib : public TwinDib {
public:
    TscreenWinDib(TviewControl& view, TvxCanvas* bufferCanvas);
    ~TscreenWinDib() override;

    TviewControl& view() const { return *view_; }

    // A bitmap of at least the screen (less 50 pixels of height), opaque white.
    bool resizeDevice(int32_t w, int32_t h) override;
    void updateView() override;

protected:
    // mapNow: map the default page at once (a subclass that must be set up first maps itself).
    TscreenWinDib(TviewControl& view, TvxCanvas* bufferCanvas, bool mapNow);

private:
    TviewControl* view_;
};

class TscreenWinDibSM : public TscreenWinDib {
public:
    TscreenWinDibSM(TviewControl& view, TvxCanvas* bufferCanvas);
    ~TscreenWinDibSM() override;

    void initBitmapInfo() override;
    bool hasDib() const override;
    // One bitmap for all instances: the size last asked for. A request for another size with a
    // zero side, while other instances live, changes nothing. Throws when the memory cannot be
    // had (all instances are then without bitmap).
    bool createDib(int32_t w, int32_t h) override;
    void updateDibInfo() override;
    void freeMemoryDC() override;
    void createMemoryDC() override;

    // The instances alive now (for the tests of the sharing).
    static int32_t liveInstances();

private:
    // Copies the shared bitmap's description into every live instance.
    static void propagate();
    void adoptShared();
};

class TprinterDib : public TwinDib {
public:
    static constexpr int32_t defaultBandSize = 1024;
    static constexpr int32_t largeBandSize = 1420;  // for printers above 400 dpi

    TprinterDib();
    ~TprinterDib() override;

    int32_t bandSize = defaultBandSize;
    // The part of the page, in page pixels (inclusive), that the current band shows.
    TRect bandRect{0, 0, 0, 0};
    int32_t svgMarginPx = 400;

    // One bitmap of the band size, whatever the device size, opaque white.
    bool resizeDevice(int32_t w, int32_t h) override;
    void updateView() override;
    int32_t svgMargin() const override { return svgMarginPx; }
    // Smooth resampling whatever the filter setting, nearest pixels when that fails.
    void drawBitmap(Tdib32Data& bitmap, const TcoRect& rect) override;
    // Printed renderings of SVG images never count in their screen decisions (their time is
    // forgotten).
    void drawSvgImage(TObject& image, const TcoRect& rect) override;
};

}  // namespace trevix
