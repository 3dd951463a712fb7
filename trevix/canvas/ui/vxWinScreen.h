// TwinScreen: the canvas that draws straight onto a view's window through the window's toolkit
// canvas, for quick feedback that must not touch the view's DIB surface: not-xor rubber bands
// and outlines, dotted selection frames, copies of a DIB canvas onto the window, and the text
// caret. It maps world coordinates to window pixels like every canvas, with the view's scroll
// position as offset; its buffer canvas is the view's screen DIB.
//
// Colours reach the window in the toolkit's form: pen and font colours with red and blue
// exchanged and the alpha dropped (so 0 is black), fill colours through argbToColor (so 0 is no
// colour).
//
// The operations a window cannot do (textures, gradients on pens, pictures, metafiles, SVG) are
// not provided: they throw, naming themselves, and callers must not use them here.
#pragma once

#include <QImage>
#include <cstdint>

#include "trevix/canvas/vxCanvas.h"

namespace trevix {

class TvxScrollBox;
class TwindowCanvas;

class TwinScreen : public TvxCanvas {
public:
    TwinScreen(TvxScrollBox& view, TvxCanvas* bufferCanvas);
    ~TwinScreen() override;

    TvxScrollBox& view() const { return *view_; }
    TwindowCanvas& lclCanvas() const { return *lclCanvas_; }
    // Set by createCaret; the view's paint routine shows the caret after painting.
    bool caretShown() const { return caretShown_; }
    // Shows the caret that createCaret made once the view has painted; called by the view.
    void showCaretAfterPaint();

    // ---- size and view
    bool resizeDevice(int32_t w, int32_t h) override;
    void updateView() override;
    void resetState() override;

    // ---- fill
    void setFill(const TfillStyle& fill) override;
    void setFillColor(Tcolor32 color) override;
    void setFillTexture(Tdib32Data* bitmap, double x, double y, double scale) override;
    void setFillColorMode(Tcolor32 color, uint8_t mode) override;
    void setFillBounds(const TcoRect& rect, bool flag) override;
    void setFillRule(bool winding) override;

    // ---- pen
    void setPen(const TpenStyle& pen) override;
    void setPenColorWidth(Tcolor32 color, double width) override;
    void setPenDotted(Tcolor32 color, double width) override;
    void setPenDashed(Tcolor32 color, double width) override;
    bool isPenVisible() override;
    double penWidth() override;
    void setPenWidth(double width) override;
    void setPenInsideFrame(bool inside) override;
    void setPenFillBounds(const TcoRect& rect, bool flag) override;
    void setPenBlendMode(uint8_t mode) override;
    void setPenEdgeMode(uint8_t mode) override;
    void setPenJoin(uint8_t join) override;
    void setPenCap(uint8_t cap) override;

    // ---- font
    void setFont(const TvxFont& font, int32_t mode) override;
    void setFontColor(Tcolor32 color) override;

    // ---- lines and rectangles
    void line(double x1, double y1, double x2, double y2) override;
    void vLine(double x, double y1, double y2) override;
    void hLine(double x1, double x2, double y) override;
    void polyline(const TcoPointArray& points) override;
    void drawEllipsisMark(double x1, double x2, double y, double dotSize) override;
    void strokeRectSides(bool left, bool top, bool right, bool bottom, const TcoRect& rect, bool cutCorners,
                         bool pixelWidth) override;
    void lineMode(uint8_t mode, double x1, double y1, double x2, double y2) override;
    void polylineMode(const TcoPointArray& points, uint8_t mode) override;
    void drawRect(const TcoRect& rect) override;
    void fillRect(const TcoRect& rect) override;
    void invertRect(const TcoRect& rect) override;
    void tintRectFromBuffer(const TcoRect& rect) override;
    void clear(Tcolor32 color) override;
    void strokeRect(const TcoRect& rect) override;
    void drawTripleFrame(const TcoRect& rect, Tcolor32 a, double w1, double w2, double w3, Tcolor32 b) override;
    void strokeRectMode(const TcoRect& rect, uint8_t mode) override;

    // ---- ellipses and polygons
    void drawEllipse(const TcoRect& rect) override;
    void drawCircle(double x, double y, double r) override;
    void drawRing(const TcoRect& rect) override;
    void fillEllipse(const TcoRect& rect) override;
    void fillEllipseXor(const TcoRect& rect) override;
    void fillCircle(double x, double y, double r) override;
    void strokeEllipse(const TcoRect& rect) override;
    void strokeCircle(double x, double y, double r) override;
    void drawPolygon(const TcoPointArray& points) override;
    void fillPolygon(const TcoPointArray& points) override;
    void strokePolygon(const TcoPointArray& points) override;
    void strokePolygonMode(const TcoPointArray& points, uint8_t mode) override;
    void drawPolyPolygon(const TcoPointMatrix& contours) override;
    void fillPolyPolygon(const TcoPointMatrix& contours) override;
    void strokePolyPolygon(const TcoPointMatrix& contours) override;
    void strokePolyPolygonXor(const TcoPointMatrix& contours) override;

    // ---- text
    void textOut(const char16_t* text, int32_t length, double x, double y) override;
    void textExtent(double& width, double& height, const char16_t* text, int32_t length) override;
    double textWidth(const char16_t* text, int32_t length) override;
    void textExtentRef(double& width, double& height, const char16_t* text, int32_t length) override;
    void resetTextState() override;
    void freeTextState() override;

    // ---- canvases and images
    void blitWholeCanvas(TvxCanvas& source) override;
    // The whole of a DIB canvas shown as the window, in place when its pixels cover the client
    // area (the window then shows them as they are at each repaint, until it is drawn on or
    // shown something else), else copied like blitWholeCanvas.
    void showWholeCanvas(TvxCanvas& source);
    void blitCanvas(const TcoRect& rect, TvxCanvas& source, double x, double y) override;
    void blitCanvasTransformed(const TcoRect& rect, TvxCanvas& source) override;
    void drawSvgImage(TObject& image, const TcoRect& rect) override;
    void drawMetafile(TObject& metafile, const TcoRect& rect, bool enumerate = true) override;
    void drawPixelArray(const Tcolor32* pixels, int32_t width, int32_t height, const TcoRect& rect) override;
    void drawBitmap(Tdib32Data& bitmap, const TcoRect& rect) override;
    void drawBitmapAt(Tdib32Data& bitmap, double x, double y) override;
    void drawDib32(Tdib32Data& dib, const TcoRect& rect) override;
    void createCaret(double x, double y, double width, double height) override;
    void destroyCaret() override;

    // The dotted frame's patterns: screen width x 1 and 1 x screen height, blue and white by
    // turns from blue.
    const QImage& horzPattern() const { return horzPattern_; }
    const QImage& vertPattern() const { return vertPattern_; }

private:
    // Where a blit of rect of the source to (x, y) reads and writes, clipped to both canvases;
    // false when nothing is to be copied.
    struct Tblit {
        const uint32_t* pixels = nullptr;
        int32_t stride = 0, sx = 0, sy = 0, dx = 0, dy = 0, width = 0, height = 0;
    };
    bool blitOf(const TcoRect& rect, TvxCanvas& source, double x, double y, Tblit& b);
    // The four corners of a world rectangle, from the top left round to the bottom left.
    static TcoPointArray corners(const TcoRect& rect);
    void devicePolyline(const TcoPointArray& points);
    void notXor(bool on);
    void ellipseAt(const TcoRect& rect);
    bool isUprightUniform() const;
    [[noreturn]] static void notProvided(const char* name);

    TvxScrollBox* view_;
    TwindowCanvas* lclCanvas_;
    QImage horzPattern_;
    QImage vertPattern_;
    double penWidth_ = 0;  // world units
    double fontSize_ = 0;  // world units
    bool caretShown_ = false;
};

}  // namespace trevix
