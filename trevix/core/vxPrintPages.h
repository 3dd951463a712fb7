// Printing a doc: its area is cut into a grid of pages of the printer's printable size (at a
// zoom), the user selects pages, and each selected page goes to the printer band by band through
// the printer DIB (TprinterDib). The system object's printing section keeps the grid; the doc and
// the printer are reached through the two small interfaces below, which the document model and
// the toolkit side implement.
#pragma once

#include <cstdint>
#include <string>

#include "trevix/gdi/deviceContext.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxCanvas;

// What printing asks of a doc.
class TprintDoc {
public:
    virtual ~TprintDoc() = default;
    // The doc's page rectangle (doc units, y upward, so top > bottom).
    virtual TcoRect pageRect() const = 0;
    // The area that printing covers: set from the page rectangle and widened to whole pages.
    virtual TcoRect drawingArea() const = 0;
    virtual void setDrawingArea(const TcoRect& area) = 0;
    // Marks the drawing area for drawing and draws the doc's objects on the canvas, which is
    // cleared, clipped to one band and the current canvas.
    virtual void drawForPrint(TvxCanvas& canvas) = 0;
};

// What a printer tells of itself: the printable area in pixels, the resolution and the offset of
// the printable area from the paper's corner.
struct TprinterCaps {
    int32_t horzRes = 0;
    int32_t vertRes = 0;
    int32_t logPixelsX = 0;
    int32_t logPixelsY = 0;
    int32_t physicalOffsetX = 0;
    int32_t physicalOffsetY = 0;
};

// The current printer as printing uses it.
class TprintDevice {
public:
    virtual ~TprintDevice() = default;
    // A printer is listed and can be measured; false on any failure.
    virtual bool available() = 0;
    // Empty when no printer is available.
    virtual std::string name() = 0;
    // False when the printer cannot be measured.
    virtual bool caps(TprinterCaps& caps) = 0;
    // Starts a job with its first page; false when the printer refuses.
    virtual bool beginDoc(const std::string& title) = 0;
    virtual bool newPage() = 0;
    virtual void endDoc() = 0;
    // Ends a running job without finishing its document; nothing when none runs.
    virtual void abortDoc() = 0;
    // Copies a band 1:1 to the page with its top-left corner at (x, y); false when that fails.
    virtual bool stretchBand(int32_t x, int32_t y, const ArgbImage& band) = 0;
};

// One page of the grid.
struct TpageCell {
    TprintDoc* doc = nullptr;
    int16_t row = 0;
    int16_t col = 0;
    uint8_t selected = 1;  // 1: print it
};

}  // namespace trevix
