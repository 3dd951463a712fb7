// What connects the module's windows to the model boxes of their scenes: the view of the picture
// before drawing and the paint job (labels onto the caller's picture, or the export box) after it.
#pragma once

#include "vorx/api/view/qorOffscreenWindow.h"
#include "vorx/api/view/qorWindow.h"
#include "vorx/api/view/qorViewRecords.h"

namespace vorx {

// Tiled scene managers hand changed views to the model boxes through the paint-job handler.
// Runs when the module starts.
void installSceneEventHandler();

// After a picture of the offscreen window: the job of its paint mode on the model boxes of the
// main scene (nothing while tiles are still being drawn, in paint mode 0 or without a main
// scene); a kind-2 job leaves its export box in the window.
void offscreenRenderHandler(TOffscreenWindow& window);
// Makes offscreenRenderHandler the draw event of the window's container.
void setOffscreenRenderHandler(TOffscreenWindow& window);

// The view of the standalone window's camera, its projection and the window's size.
TViewParams standaloneViewParams(TqorWindow& window);
// The standalone window's container hands that view to the model boxes before drawing and runs
// the label job after drawing. The window has no picture of its own to draw labels onto, so the
// job only records itself.
void setStandaloneHandlers(TqorWindow& window);

// A fixed view for checking the model boxes: a pure rotation, a perspective of 45 degrees at
// 4:3 (flagged perspective only when the first viewpoint is a Viewpoint), 480 x 360 pixels.
TViewParams fixedCheckView(TqorSceneManager& sm);

}  // namespace vorx
