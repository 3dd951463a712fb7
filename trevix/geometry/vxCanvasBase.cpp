#include "trevix/geometry/vxCanvasBase.h"

namespace trevix {

namespace {
// Drawing runs on the GUI thread only.
TvxCanvasBase* currentCanvas = nullptr;
}  // namespace

TvxCanvasBase* vxCurrentCanvas() { return currentCanvas; }

TvxCanvasBase* setVxCurrentCanvas(TvxCanvasBase* canvas) {
    TvxCanvasBase* previous = currentCanvas;
    currentCanvas = canvas;
    return previous;
}

double currentPixelsPerUnit() { return currentCanvas ? currentCanvas->pixelsPerUnit() : 1.0; }

double currentMaxPixelsPerUnit() { return currentCanvas ? currentCanvas->worldLenMaxToDeviceF(1.0) : 1.0; }

}  // namespace trevix
