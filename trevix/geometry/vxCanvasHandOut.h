// A canvas whose pixels are shown in place elsewhere must know before it is drawn on again.
// vxCurrentCanvas calls the hook set here (if any) with the canvas it hands out, since whoever
// asks for the current canvas may draw on it.
#pragma once

namespace trevix {

class TvxCanvasBase;

using TcanvasHandOutHook = void (*)(TvxCanvasBase& canvas);
void setCanvasHandOutHook(TcanvasHandOutHook hook);

}  // namespace trevix
