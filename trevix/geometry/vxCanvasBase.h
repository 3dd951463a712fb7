// What the geometry kernel asks of the canvas through which the application is drawing.
//
// Curve flattening cuts curves finer on finer devices, so it needs the current canvas's
// resolution. The drawing canvas (TvxCanvas) derives from TvxCanvasBase and answers with its
// own mapping; drawing code makes a canvas current before it flattens paths. While no canvas
// is current, one world unit counts as one pixel.
#pragma once

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxCanvasBase : public TObject {
public:
    // Device pixels per world unit along x, under the canvas's local transform (its mean scale).
    virtual double pixelsPerUnit() const = 0;
    // The device length of a world length under the larger scale factor of the local transform.
    virtual double worldLenMaxToDeviceF(double len) const = 0;
};

// The canvas being drawn into, or nullptr outside drawing.
TvxCanvasBase* vxCurrentCanvas();
// Makes canvas the current one (nullptr: none); returns the previous one. The caller keeps
// ownership.
TvxCanvasBase* setVxCurrentCanvas(TvxCanvasBase* canvas);

// The current canvas's pixelsPerUnit, or 1 while no canvas is current.
double currentPixelsPerUnit();
// The current canvas's worldLenMaxToDeviceF(1), or 1 while no canvas is current.
double currentMaxPixelsPerUnit();

// Makes a canvas current for a scope and restores the previous one on leaving it, also when
// the drawing raises.
class TcurrentCanvasScope {
public:
    explicit TcurrentCanvasScope(TvxCanvasBase* canvas) : previous_(setVxCurrentCanvas(canvas)) {}
    ~TcurrentCanvasScope() { setVxCurrentCanvas(previous_); }
    TcurrentCanvasScope(const TcurrentCanvasScope&) = delete;
    TcurrentCanvasScope& operator=(const TcurrentCanvasScope&) = delete;

private:
    TvxCanvasBase* previous_;
};

}  // namespace trevix
