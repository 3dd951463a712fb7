// Resize handles and front symbols.
//
// TrectDimer is one resize handle of a rectangle (an edge or a corner) with the hot zone in which
// the pointer grabs it; TrectDimers is the set of handles a selected thing shows, drawn in one of
// five styles and asked in turn whether the pointer grabs one. TfrontSym is a small ring marker
// drawn straight onto a doc window's screen canvas, in front of the drawing; its size shrinks as
// the view zooms in so that it keeps a similar size on screen.
//
// World y grows upward: a rectangle's top is its larger y.
#pragma once

#include <cstdint>

#include "trevix/foundation/vxObjs.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TSL;
class TvxCanvas;

// Handle codes.
inline constexpr uint8_t dimLeft = 0;
inline constexpr uint8_t dimRight = 1;
inline constexpr uint8_t dimTop = 2;
inline constexpr uint8_t dimBottom = 3;
inline constexpr uint8_t dimTopLeft = 4;
inline constexpr uint8_t dimTopRight = 5;
inline constexpr uint8_t dimBottomLeft = 6;
inline constexpr uint8_t dimBottomRight = 7;

// The signal kind of a grabbed handle; the handle's code goes into the signal's hit code.
inline constexpr int32_t signalKindDimmer = 206;

class TrectDimer : public TObject {
public:
    // An edge handle (codes 0 to 3); a full edge spans the whole side.
    TrectDimer(const TcoRect& rect, bool fullEdge, uint8_t code);
    // A corner handle (codes 4 to 7).
    TrectDimer(const TcoRect& rect, uint8_t code);

    // The grab rectangle: a square of side 6 × unit centred on a corner, or a strip of that width
    // along an edge whose ends stay clear of the corners unless the edge is full.
    TcoRect hotZone() const;
    // The pointer (the signal's world point) lies in the hot zone, its border included; a
    // coordinate that is not a number never hits.
    bool hits(const TSL& signal) const;

    uint8_t code = 0;
    TcoRect rect;
    double unit = 50;  // replaced by the set's zoomed handle size before every hit test
    bool fullEdge = false;
};

class TrectDimers : public Tobjs {
public:
    static constexpr Tcolor32 defaultFrameColour = 0xFF0000FF;
    static constexpr Tcolor32 defaultCornerColour = 0xFFC0C0C0;
    static constexpr Tcolor32 greyedFrameColour = 0xFFC0C0C0;

    // Kinds 1 to 5 make their handles; any other kind makes none and draws nothing.
    TrectDimers(const TcoRect& rect, uint8_t kind);
    ~TrectDimers() override;
    TrectDimers(const TrectDimers&) = delete;
    TrectDimers& operator=(const TrectDimers&) = delete;

    TrectDimer* dimer(int32_t i) const { return itemAs<TrectDimer>(i); }

    void resetColours();
    // The handle size for the current canvas's zoom.
    double zoomedHandleSize() const;
    void setRect(const TcoRect& r);
    // Draws into the current canvas; nothing without one.
    void draw();
    // Restores the frame band along the rectangle's sides from the current canvas's back buffer.
    void erase();
    // The first handle, in list order, whose hot zone holds the pointer: the signal's kind becomes
    // 206 and its hit code the handle's code.
    bool hitTest(TSL& signal);

    uint8_t kind = 0;
    Tcolor32 frameColour = defaultFrameColour;
    Tcolor32 cornerColour = defaultCornerColour;
    TcoRect rect;
    double handleSize = 50;

private:
    void drawCornerMarks(TvxCanvas& canvas, double cx, double cy);
};

// Where a front symbol draws: the canvases of the doc window that shows it.
class TfrontSymWindow {
public:
    virtual ~TfrontSymWindow() = default;
    virtual TvxCanvas* currentCanvas() = 0;
    virtual void setCurrentCanvas(TvxCanvas* canvas) = 0;
    virtual TvxCanvas* mainScreenCanvas() = 0;
    virtual TvxCanvas* spareScreenCanvas() = 0;
    virtual TvxCanvas* overlayCanvas() = 0;
};

class TfrontSym : public TObject {
public:
    TfrontSym() = default;
    ~TfrontSym() override = default;

    // The window that shows the marker; none in the base class, which therefore draws nothing.
    virtual TfrontSymWindow* view() const { return nullptr; }

    // Scales the size by a factor chosen from the current canvas's zoom.
    void adjustToZoom();
    TcoRect bodyRect() const;
    double centreX() const { return x + size; }
    double centreY() const { return y - size; }
    // A ring of the pen colour (a third of the size wide) filled with the fill colour.
    void draw(Tcolor32 fillColor, Tcolor32 penColor);

    double x = 0;  // top-left corner of the marker
    double y = 0;
    double size = 200;  // half the side of the marker's square
};

}  // namespace trevix
