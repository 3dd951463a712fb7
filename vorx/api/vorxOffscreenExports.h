// The offscreen window as the exports hand it out, and the 3D view dialog's input to it.
#pragma once

#include <cstdint>
#include <memory>

#include "vorx/api/view/qorOffscreenWindow.h"
#include "vorx/api/vorxModelBox.h"

namespace vorx {

// A closed window with the tile width the module prefers now and the module's render handler;
// paint mode 0: pictures only, 1: pictures with the module's labels, 2: pictures, the export box
// kept. nullptr when no GL library loads.
std::unique_ptr<TOffscreenWindow> createExportOffscreenWindow(uint8_t paintMode);

// The window's input from a caller whose y runs down from the top: positions become
// (x, height - 1 - y). Buttons outside left, middle and right are ignored.
void offscreenMouseDown(TOffscreenWindow& window, uint8_t button, int32_t x, int32_t y);
void offscreenMouseUp(TOffscreenWindow& window, uint8_t button, int32_t x, int32_t y);
void offscreenMouseMove(TOffscreenWindow& window, int32_t x, int32_t y);
// One notch of a standard wheel is 120.
void offscreenMouseWheel(TOffscreenWindow& window, int32_t delta);
// Only Shift counts; the camera reads it from the key state, no event is sent.
void offscreenKeyDown(TOffscreenWindow& window, uint16_t key);
void offscreenKeyUp(TOffscreenWindow& window, uint16_t key);

// The labels of an export box onto dc, without rendering; a negative height counts as its size.
void drawExportBoxLabels(const TExportBox& box, TvorxPicture* dc, int32_t width, int32_t height);

}  // namespace vorx
