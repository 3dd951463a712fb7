// TwindowCanvas: the toolkit canvas of a view's window, drawing on the window image of its
// scroll box with a pen, a brush and a font, as a window's device context draws: aliased
// one-pixel shapes, lines that leave out their end pixel, a not-xor pen mode for rubber bands,
// and text through the program's own text output on a device context over the same pixels.
// Coordinates are window pixels; rectangles exclude their right and bottom edges.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <memory>
#include <vector>

#include "trevix/gdi/deviceContext.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/foundation/vxColors.h"

class QPainter;

namespace trevix {

class TvxScrollBox;

enum class TlclPenStyle : uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum class TlclPenMode : uint8_t { pmCopy, pmNotXor };
enum class TlclBrushStyle : uint8_t { bsSolid, bsClear };

struct TlclPen {
    TlclPenStyle style = TlclPenStyle::psSolid;
    TColor color = clBlack;
    int32_t width = 1;
    TlclPenMode mode = TlclPenMode::pmCopy;
};

struct TlclBrush {
    TColor color = clWhite;  // clNone paints nothing
    TlclBrushStyle style = TlclBrushStyle::bsSolid;
};

// Rows of straight ARGB pixels copied as opaque 0xFFRRGGBB (strides in pixels).
void copyPixelsOpaque(const uint32_t* from, int32_t fromStride, uint32_t* to, int32_t toStride, int32_t width,
                      int32_t height);
// One axis of a pixel copy: a start before 0 on the clipped side moves to 0, the other side's start
// moves with it, and the size shrinks by as much.
void clipCopyStart(int32_t& start, int32_t& other, int32_t& size);

class TwindowCanvas {
public:
    // Polygon fill modes.
    static constexpr int32_t alternate = fillAlternate;
    static constexpr int32_t winding = fillWinding;

    explicit TwindowCanvas(TvxScrollBox& window);
    ~TwindowCanvas();
    TwindowCanvas(const TwindowCanvas&) = delete;
    TwindowCanvas& operator=(const TwindowCanvas&) = delete;

    TlclPen pen;
    TlclBrush brush;
    TlclFont font;
    int32_t fontHeight = 0;  // negative: the em height in pixels
    int32_t polyFillMode = alternate;

    TvxScrollBox& window() const { return window_; }
    // The window's device context over the window image, with the canvas's font selected.
    DeviceContext& handle();
    // The same device context for measuring text and setting modes: it leaves pixels lent to
    // the window where they are, and nothing may be drawn through it.
    DeviceContext& measuringHandle();

    // ---- drawing (window pixels)
    void moveTo(int32_t x, int32_t y);
    // A line from the current position; its end pixel is left out.
    void lineTo(int32_t x, int32_t y);
    void setPixel(int32_t x, int32_t y, TColor color);
    TColor pixel(int32_t x, int32_t y);
    void polyline(const std::vector<QPoint>& points);
    // Filled with the brush by the fill mode and outlined with the pen.
    void polygon(const std::vector<QPoint>& points);
    void rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The brush alone, no outline.
    void fillRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Copies pixels as they are (straight ARGB rows; the alpha byte is dropped).
    void copyPixels(int32_t x, int32_t y, const uint32_t* pixels, int32_t stride, int32_t sourceX, int32_t sourceY,
                    int32_t width, int32_t height);
    // Shows pixels of a bitmap in place as the whole client area, without copying them: true when
    // the part from (sourceX, sourceY) covers the client area and the owner keeps the memory. The
    // window shows the bitmap as it is at each repaint until something draws on the window image
    // (which then takes a copy of them) or other pixels are shown.
    bool showPixels(const uint32_t* pixels, int32_t stride, int32_t sourceX, int32_t sourceY, int32_t width,
                    int32_t height, std::shared_ptr<const void> owner);

    // Opaque 0xFFRRGGBB of a toolkit colour.
    static uint32_t rgbOf(TColor c);

private:
    // A painter on the window image set up for the pen (and the brush when filling); the
    // changed area is shown when it ends.
    class Paint;
    bool penDraws() const;
    bool brushPaints() const;

    DeviceContext& handleOn(QImage& image);

    TvxScrollBox& window_;
    std::unique_ptr<DeviceContext> dc_;
    QImage scratch_;  // the measuring context's target
    QPoint position_;
};

}  // namespace trevix
