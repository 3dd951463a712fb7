// TwinDib, the program's own renderer: a canvas that draws into 32-bit pixels (straight ARGB, top
// row first) with its own anti-aliasing, so that a drawing looks the same on screen, in exported
// pictures and in print. Views draw into one and show its pixels; exporters and printers draw into
// one and save or print them.
//
// Lines go through the line rasteriser (TdibLines), polygons through the face list and the
// coverage rasteriser, text through the canvas's device context, which draws glyphs into the same
// pixels. The subclasses decide how big the bitmap is (resizeDevice calls createDib).
//
// Device rectangles are inclusive on all four sides; every plotter stays inside clipRect and the
// pixel memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxDib32data.h"
#include "trevix/canvas/vxDibLines.h"
#include "trevix/gdi/spanSink.h"
#include "trevix/canvas/vxPixFaceList.h"

namespace trevix {

class DeviceContext;

class TwinFont;
class Ttexels;
class TfillStyle;
class TpenStyle;
class TwinDibRef;
class TpixelStamps;
class TwinDibHolder;

class TwinDib : public TvxCanvas {
public:
    TwinDib();
    ~TwinDib() override;

    // ---- the bitmap
    // The header of the bitmap: a top-down 32-bit bitmap (biHeight = -height).
    TbitmapInfo bitmapInfo;
    Tcolor32* pixels = nullptr;  // the top-left pixel; null without a bitmap
    int32_t width = 0;
    int32_t height = 0;
    // The device context drawing into the pixels (text, metafiles); null without a bitmap.
    std::unique_ptr<DeviceContext> memoryDC;

    virtual void initBitmapInfo();
    virtual bool hasDib() const { return pixels != nullptr; }
    // Draws into the pixels of another device context (rows of its width, top row first): the
    // device is their size, the world that size times scale, the clip the context's clip box.
    // A colour other than 0 clears them. False, leaving the canvas without bitmap, when the
    // context has no such pixels.
    bool attachToDC(DeviceContext& dc, Tcolor32 colour, double scale);
    // Forgets the attached pixels.
    void detachFromDC();
    // A bitmap of w × h pixels; the same size keeps the pixels, 0 × 0 frees them. False when the
    // memory cannot be had (the canvas is then without bitmap).
    virtual bool createDib(int32_t w, int32_t h);
    // What keeps the bitmap's memory alive while someone else shows its pixels in place (a view
    // window does, instead of copying them); null when the pixels are not the canvas's own.
    std::shared_ptr<const void> pixelOwner() const;
    // Before the canvas draws again: while its pixels are shown in place, the canvas moves to
    // memory of its own (with a copy of the picture when keepPicture), so that what is shown
    // stays as it was. A bitmap nobody else shows stays where it is.
    void ownPixels(bool keepPicture);
    // What createDib and then clear(colour) leave, with a new bitmap written once, in the colour,
    // rather than zeroed first and cleared after.
    bool createClearedDib(int32_t w, int32_t h, Tcolor32 colour);
    // What mapWorldRect and then clear(colour) leave, the same way.
    bool mapWorldRectCleared(const TcoRect& rect, int32_t w, int32_t h, Tcolor32 colour);
    virtual void updateDibInfo();
    virtual void freeMemoryDC();
    virtual void createMemoryDC();
    // The dirty rectangle grown by a pixel, as a world rectangle.
    virtual void getUpdateWorldRect(TcoRect& rect) const;
    // The margin in device pixels drawn around the visible part of an SVG image.
    virtual int32_t svgMargin() const { return 40; }

    // ---- pixel helpers
    Tcolor32* pixelAddr(int32_t x, int32_t y) const { return pixels + ptrdiff_t(y) * width + x; }
    Tcolor32* rowAddr(int32_t y) const { return pixels + ptrdiff_t(y) * width; }
    int32_t pixelCount() const { return width * height; }
    int32_t byteCount() const { return 4 * pixelCount(); }
    Tcolor32 pixelAt(int32_t index) const { return pixels[index]; }
    bool getPixelInClip(int32_t x, int32_t y, Tcolor32& colour) const;
    void setPixelInClip(int32_t x, int32_t y, Tcolor32 colour);
    void blendPixelInClip(int32_t x, int32_t y, Tcolor32 colour);
    void makeOpaque();
    void setAllAlpha(uint8_t a);
    void alphaToMask(uint8_t a);
    void clearAlphaOfColor(Tcolor32 c);
    bool hasAnyAlpha() const;
    bool hasTransparency() const;
    // Two CRC-32 registers over the pixels of rect (alpha forced opaque, runs folded into counts);
    // with a background that fills the nine sample points, one pixel only.
    uint64_t pixelRectHash(const TRect& rect, Tcolor32 background) const;
    // The pixels and the clip as the rasterisers see them.
    TdibPixels& dibPixels();

    // ---- dirty rectangle
    TRect dirtyRect{INT32_MAX, INT32_MAX, -1, -1};
    bool trackDirty = false;
    void startDirtyTracking();
    void stopDirtyTracking() { trackDirty = false; }
    void addDirtyRect(int32_t l, int32_t t, int32_t r, int32_t b);
    void addDirtyTRect(const TRect& r) { addDirtyRect(r.Left, r.Top, r.Right, r.Bottom); }
    void addDirtyPoint(int32_t x, int32_t y) { addDirtyRect(x, y, x, y); }
    void addDirtyQuad(const TPoint q[4]);
    void addDirtyPolygons(const TcoPointMatrix& polygons);
    void addDirtyPolygonsF(const TcoPointMatrixB4& polygons);

    // ---- repeated drawing
    // A canvas that draws the same picture again and again (a view) keeps stamps of its plain
    // fills and strokes, and copies the pixels of one that repeats over the same pixels.
    void keepRepaintStamps();
    void dropRepaintStamps();
    // The stamps for the next call (null when the canvas keeps none, and while a call stamped
    // whole draws its parts).
    TpixelStamps* repaintStamps();

    // ---- drawing state
    std::unique_ptr<TfillStyle> fill;
    uint8_t fillRuleValue = 0;  // 0 non-zero winding, 1 alternate
    std::unique_ptr<TpenStyle> pen;
    bool penInsideFrame = false;
    std::unique_ptr<TwinFont> font;
    double fontSize = 0;
    Tcolor32 textColor = 0;
    // Face lighting for lit borders (the lit-bevel painter).
    TstrokeLighting lighting;
    uint8_t lightingKind = 0;
    // A polygon handed to the face list may reach outside the clip; drawEllipse leaves it set.
    bool outsideClipMark = true;
    // Set after every stroke drawn with an explicit raster mode.
    bool modeDrawnMark = false;
    // Draw device polygons as they are even for wide pens under distorting transforms.
    bool directStroke = false;
    // Image drawing (images and blits): composite instead of copy, with the master opacity.
    bool imageAlpha = false;
    uint8_t masterOpacity = 255;
    // Text (the base's text-output state): the next position is the top of the text; every text
    // is drawn white; the width of the next greeked text (-1 unknown).
    bool& topAligned() { return textFlag1; }
    bool& whiteText() { return textFlag2; }
    double& widthHint() { return textValue; }
    bool halo = false;
    Tcolor32 haloColor = 0xFF000000;
    // Metafiles: the last one held a drawing record the canvas recognises; the pen and brush of
    // the last record the canvas tried to redraw were simple enough for it.
    bool metafileOk = true;
    bool simpleStyle = false;

    // Texture and gradient sources of the fill and of a pen that paints a fill.
    std::unique_ptr<Ttexels> fillTexels;
    std::unique_ptr<Ttexels> penTexels;

    // ---- span plotters of polygon fills
    enum class TspanKind : uint8_t { clearAlpha, paintBehind, texelBehind, texelBehindScaled, nothing, solid, blended };
    Tcolor32 spanColor = 0;
    uint8_t spanOpacity = 255;
    TspanSink spanPlotter(TspanKind kind);
    // The spans of prepared texels at an opacity: copied, blended by their alpha (hasAlpha) or
    // at the opacity; mode 0 samples the nearest texel, any other bilinearly. With coverage the
    // coverage masks them.
    TspanSink texelSpans(Ttexels& texels, uint8_t opacity, bool hasAlpha, uint8_t mode);
    // The fill's texels prepared with their spans; empty for fills without texels.
    TspanSink fillerForFill(const TfillStyle& f);
    void releaseFiller(const TfillStyle& f);

    // The per-pixel plotter of one-pixel lines (null: the canvas's own blending plotter).
    TplotPixel& plotPixel() { return lines_->plotPixel; }
    TdibLines& lineRaster() { return *lines_; }
    TpixFaceList& faceList() { return *faceList_; }

    // ---- state setters
    void setFill(const TfillStyle& f) override;
    void setFillColor(Tcolor32 c) override;
    void setFillTexture(Tdib32Data* bitmap, double x, double y, double scale) override;
    void setFillColorMode(Tcolor32 c, uint8_t mode) override;
    void setFillBounds(const TcoRect& rect, bool flag) override;
    bool fillNeedsBounds() override;
    void setFillRule(bool winding) override;
    void setPen(const TpenStyle& p) override;
    void setPenColorWidth(Tcolor32 c, double w) override;
    void setPenDotted(Tcolor32 c, double w) override;
    void setPenDashed(Tcolor32 c, double w) override;
    void setMarkPen(double w) override;
    void setCapPen(Tcolor32 c, double w) override;
    void setEdgeOnlyPen(bool flag, double w) override;
    bool isPenVisible() override;
    double penWidth() override;
    void setPenWidth(double w) override;
    void adjustThinPen() override;
    void setPenInsideFrame(bool inside) override { penInsideFrame = inside; }
    void setPenFillBounds(const TcoRect& rect, bool flag) override;
    bool penHasFill() override;
    void setPenBlendMode(uint8_t mode) override;
    void setPenEdgeMode(uint8_t mode) override;
    void setPenJoin(uint8_t join) override;
    void setPenCap(uint8_t cap) override;
    void setPenEdgeFlag(int32_t which, bool on) override;
    void setFont(const TvxFont& f, int32_t mode) override;
    void setFontColor(Tcolor32 c) override;
    void adjustFontWeight() override;
    void setLightingGeometry(const TcoP& from, const TcoP& to, double angle) override;
    void setLightingColors(Tcolor32 c1, Tcolor32 c2, Tcolor32 c3) override;
    void setLightingLevel(double level) override;
    void setLightingDepth(uint8_t kind, double depth, float factor) override;
    void alignRectToPixels(const TcoRect& rect, TcoRect& result, bool adjustPen) override;

    // ---- lines
    void line(double x1, double y1, double x2, double y2) override;
    bool drawsAxisLinesAsRuns() override;
    void vLine(double x, double y1, double y2) override;
    void hLine(double x1, double x2, double y) override;
    void polyline(const TcoPointArray& points) override;
    void lineMode(uint8_t mode, double x1, double y1, double x2, double y2) override;
    void polylineMode(const TcoPointArray& points, uint8_t mode) override;
    void drawExpandKnob(bool plus, double x, double y, double r, double margin) override;
    void drawEllipsisMark(double x1, double x2, double y, double s) override;
    void strokeRectSides(bool left, bool top, bool right, bool bottom, const TcoRect& rect, bool cutCorners,
                         bool pixelWidth) override;
    // One-pixel lines over device points.
    void drawThinPolyline(const TcoPointArray& points, Tcolor32 colour, bool closed);
    // Ordered, clipped horizontal spans.
    void fillSpanSolid(int32_t x1, int32_t x2, int32_t y, Tcolor32 colour);
    void fillSpanBlend(int32_t x1, int32_t x2, int32_t y, Tcolor32 colour);
    // The device-pixel rectangle (already clipped) filled with a colour; 0 does nothing.
    void fillPixelRect(const TRect& r, Tcolor32 colour);

    // ---- shapes
    void drawRect(const TcoRect& rect) override;
    void fillRect(const TcoRect& rect) override;
    bool fillsRectsAsOpaqueBoxes() override;
    void fillRectOpt(const TcoRect& rect, bool flag) override;
    // fillRect keeping the pixels of the chosen corners: 0x10 top-left, 0x20 top-right,
    // 0x40 bottom-left, 0x80 bottom-right.
    void fillRectOpt(const TcoRect& rect, uint8_t corners);
    void invertRect(const TcoRect& rect) override;
    void tintRectFromBuffer(const TcoRect& rect) override;
    void clear(Tcolor32 color) override;
    void strokeRect(const TcoRect& rect) override;
    void drawTripleFrame(const TcoRect& rect, Tcolor32 a, double w1, double w2, double w3, Tcolor32 b) override;
    void strokeRectMode(const TcoRect& rect, uint8_t mode) override;
    void drawEllipse(const TcoRect& rect) override;
    void drawCircle(double x, double y, double r) override;
    void drawRing(const TcoRect& rect) override;
    void fillEllipse(const TcoRect& rect) override;
    void fillEllipseXor(const TcoRect&) override {}
    void fillCircle(double x, double y, double r) override;
    void strokeEllipse(const TcoRect& rect) override;
    void strokeCircle(double x, double y, double r) override;
    void drawPolygon(const TcoPointArray& points) override;
    void fillPolygon(const TcoPointArray& points) override;
    void strokePolygon(const TcoPointArray& points) override;
    void fillAndStrokePolygon(const TcoPointArray& filled, const TcoPointArray& stroked) override;
    // A fill, or fill and stroke, that comes again over the pixels it was drawn over is replayed
    // without the outline's points.
    void fillOutline(TmadeOutline& outline) override;
    void fillAndStrokeOutline(TmadeOutline& outline) override;
    void prefetchPixels(const TcoRect& rect) const override;
    void strokePolygonMode(const TcoPointArray& points, uint8_t mode) override;
    // The contours of the canvas slots count as closed.
    void drawPolyPolygon(const TcoPointMatrix& contours) override;
    void fillPolyPolygon(const TcoPointMatrix& contours) override;
    void strokePolyPolygon(const TcoPointMatrix& contours) override;
    void strokePolyPolygonXor(const TcoPointMatrix&) override {}
    void drawPolyPolygon(const TcoPointMatrix& contours, const TboolArray& closed);
    void fillPolyPolygon(const TcoPointMatrix& contours, const TboolArray& closed);
    void strokePolyPolygon(const TcoPointMatrix& contours, const TboolArray& closed);
    // Discs in device pixels: the aliased midpoint disc and the anti-aliased one.
    void aliasedDisc(int32_t cx, int32_t cy, int32_t r, Tcolor32 c);
    void smoothDisc(double cx, double cy, double r, Tcolor32 c);

    // ---- text
    void textOut(const char16_t* text, int32_t length, double x, double y) override;
    void textExtent(double& w, double& h, const char16_t* text, int32_t length) override;
    double textWidth(const char16_t* text, int32_t length) override;
    void textExtentRef(double& w, double& h, const char16_t* text, int32_t length) override;
    double textInkOverhang(const char16_t* text, int32_t length) override;
    void resetTextState() override;
    void freeTextState() override;

    // ---- images and other canvases
    void blitWholeCanvas(TvxCanvas& source) override;
    void blitCanvas(const TcoRect& rect, TvxCanvas& source, double x, double y) override;
    void blitCanvasTransformed(const TcoRect& rect, TvxCanvas& source) override;
    void drawSvgImage(TObject& image, const TcoRect& rect) override;
    void drawMetafile(TObject& metafile, const TcoRect& rect, bool enumerate = true) override;
    bool lastMetafileOk() override { return metafileOk; }
    void drawPixelArray(const Tcolor32* pixels, int32_t width, int32_t height, const TcoRect& rect) override;
    void drawBitmap(Tdib32Data& bitmap, const TcoRect& rect) override;
    void drawBitmapAt(Tdib32Data& bitmap, double x, double y) override;
    void drawDib32(Tdib32Data& dib, const TcoRect& rect) override;

protected:
    // The stroke of the current pen in device terms (widths, paints, lighting); the pen texels
    // are held until releasePenStroke.
    void preparePenStroke(TstrokePen& out);
    void releasePenStroke();
    // Under a transform that skews or scales unevenly, wide strokes follow it (outline mode).
    bool strokesInOutlineMode() const;
    // A solid, opaque pen of a plain colour, without edge, profile or blend mode.
    bool plainOpaquePen() const;
    bool strokesInOutlineMode(double deviceWidth) const;
    TsegmentOutlines outlineRecords(const TcoPointArray& world, const TcoPointArray& device, bool closed);
    // Strokes device points with the current pen; no records: one constant width.
    void strokeDevice(const TcoPointArray& device, const TsegmentOutlines& outlines, bool closed);

private:
    class TlineAdapter;
    class TfaceAdapter;
    void fillDeviceRect(const TRect& r);
    void textDraw(const char16_t* text, int32_t length, double x, double y);
    void textOutGlyphs(const char16_t* text, int32_t length, double x, double y);
    void textOutDirect(const char16_t* text, int32_t length, double x, double y);
    void greek(const char16_t* text, int32_t length, double x, double y);
    bool glyphAdvances(const char16_t* text, int32_t length, std::vector<uint16_t>& glyphs,
                       std::vector<int32_t>& advances);
    void measureDirect(const char16_t* text, int32_t length, double& w, double& h);
    void markTextDirty(int32_t px, int32_t py, const std::vector<int32_t>& advances);
    double fontPixelHeight() const;
    // The memory device context, or one for measuring while there is no bitmap.
    DeviceContext& textDC();

    bool syntheticBold_ = false;  // the font was made bold for rotated thin text
    std::unique_ptr<DeviceContext> measureDC_;
    struct TfreePixels {
        void operator()(Tcolor32* p) const noexcept;
    };
    std::shared_ptr<Tcolor32> storage_;
    // The memory left when the canvas last moved away from shown pixels: taken again once
    // nobody shows it any more, so that a view drawing again and again does not allocate.
    std::shared_ptr<Tcolor32> spareStorage_;
    // While set (an opaque colour), createDib fills a new bitmap with it instead of zeroing it,
    // and says so in newPixelsFilled_.
    Tcolor32 newPixelColour_ = 0;
    bool newPixelsFilled_ = false;
    template <class Make>
    bool makeCleared(Tcolor32 colour, Make&& make);
    TdibPixels dib_;
    std::unique_ptr<TlineAdapter> lineHost_;
    std::unique_ptr<TdibLines> lines_;
    std::unique_ptr<TfaceAdapter> faceHost_;
    std::unique_ptr<TpixFaceList> faceList_;
    std::unique_ptr<TwinDibRef> canvasRef_;
    std::unique_ptr<TpixelStamps> repaintStamps_;
    bool stampsAside_ = false;  // a call stamped whole is drawing its parts
    bool strokeStampsAnywhereOnly_ = false;  // see TlineHost::stampsAnywhereOnly
    // Every pixel set to an opaque colour.
    void refill(Tcolor32 color);
    // Adds to the stamps' key being built everything TvxCanvas::worldToDeviceF follows from.
    void addMappingKey(TpixelStamps& stamps) const;
    // The stamp key of filling one polygon and then stroking another (their world points with the
    // mapping, or what made holds them to be made from when the polygons are made's); false when
    // the pair is not stamped as one.
    // Whether an opaque fill of the colour within the world rectangle changes no pixel: every
    // pixel it may reach (its corners' device box and two pixels around, within the clip) holds
    // that colour, which the bound blend leaves as it is at any coverage. False where that is not
    // told cheaply (dirty tracking, a blend that does not keep the colour, nothing of the box in
    // the clip).
    bool fillChangesNothingWithin(const TcoRect& world, Tcolor32 colour) const;
    // What both checks above ask first: an opaque colour that the bound blend keeps over itself
    // at every coverage, on pixels without dirty tracking.
    bool fillMayLeaveOwnColour(Tcolor32 colour) const;
    // The pixels a fill within the device box l .. r, t .. b may reach (two more each side), within
    // the clip and the bitmap; false when none are, or the box is too far out to round.
    bool fillReach(double l, double t, double r, double b, TRect& box) const;
    // The same for a rounded world rectangle (corner radii rx and ry, at most half its sides): only
    // the pixels within two of its shape are looked at, so that a face inside a frame is told
    // apart from the frame's stroke around it. False under a turning or skewing transform, and
    // where the bound blend does not keep the colour.
    bool roundFillChangesNothingWithin(const TcoRect& world, double rx, double ry, Tcolor32 colour) const;
    bool fillAndStrokeKey(TpixelStamps& stamps, const TcoPointArray* filled, const TcoPointArray* stroked,
                          const TmadeOutline* made);
    // fillAndStrokePolygon of the two polygons, or of made's when made is given.
    void fillAndStrokeEither(const TcoPointArray* filled, const TcoPointArray* stroked, TmadeOutline* made);
    // The box of the pixels both may change; false when it is too large for a stamp, or the pair
    // is not stamped as one.
    bool fillAndStrokeBox(const TcoPointArray& filled, const TcoPointArray& stroked, TRect& box);
};

// A canvas as a texture bitmap: an owned canvas of a world rectangle at a pixel size, made on
// first use.
class TwinDibHolder : public Tdib32Data {
public:
    explicit TwinDibHolder(TObject* owner);
    ~TwinDibHolder() override;
    void setup(const TcoRect& worldRect, int32_t widthPx, int32_t heightPx);

    Tcolor32* pixelPtr() override;
    void freePixels() override;
    void load() override;
    int32_t pixelCount() override;
    Tcolor32 pixelAt(int32_t index) override;

    TcoRect worldRect;
    int32_t widthPx = 0;
    int32_t heightPx = 0;
    std::unique_ptr<TwinDib> dib;
};

// Another canvas's pixels as a bitmap, without owning the canvas.
class TwinDibRef : public Tdib32Data {
public:
    explicit TwinDibRef(TObject* owner);
    void attach(TwinDib* canvas);

    Tcolor32* pixelPtr() override;
    void freePixels() override;
    void load() override;
    int32_t pixelCount() override;
    Tcolor32 pixelAt(int32_t index) override;

    TwinDib* dib = nullptr;
};

// A DIB canvas whose bitmap is exactly its device size (off-screen drawing).
class TsmallWinDib : public TwinDib {
public:
    bool resizeDevice(int32_t w, int32_t h) override { return createDib(w, h); }
    void updateView() override;
    // Off-screen renderings never count in an SVG image's decisions about its screen rendering:
    // their time is forgotten.
    void drawSvgImage(TObject& image, const TcoRect& rect) override;
};

}  // namespace trevix
