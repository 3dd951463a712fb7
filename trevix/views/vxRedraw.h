// When a doc view draws what: the container's draw mode, the view's redraw level and, from both,
// the steps of one repaint. The doc is drawn into an off-screen buffer and copied to the window;
// the marks (selection and hover) are drawn over it so that a hover change does not redraw the
// doc.
#pragma once

#include <cstdint>

namespace trevix {

// 3 objects and marks, 2 objects only, 1 marks only, 0 nothing.
uint8_t docDrawMode(bool objectsShown, bool marksShown, bool marksEmpty);

// 5 a full redraw was asked for, 4 the top layers changed, 3 objects changed, 2 a paint was asked
// for, 1 only the marks changed, 0 nothing.
struct TredrawFlags {
    bool fullRedraw = false;
    bool topLayersChanged = false;
    bool objectsChanged = false;
    bool paintRequested = false;
    bool marksChanged = false;
};
uint8_t redrawLevel(const TredrawFlags& flags);

// The view's scroll state: 0 idle, 1 scrolled since the last paint, 2 the marks were drawn into
// the main buffer.
inline constexpr uint8_t scrollIdle = 0;
inline constexpr uint8_t scrollMoved = 1;
inline constexpr uint8_t scrollMarksInBuffer = 2;

// The steps of one repaint, in this order.
struct TrepaintSteps {
    bool redrawDoc = false;  // draw the doc into the main buffer
    bool marksIntoBuffer = false;  // draw the marks into the main buffer (after a scroll)
    bool copyBuffer = false;  // copy the visible buffer to the window
    bool refreshMarks = false;  // draw the marks over the copy (or refresh them alone)
};
TrepaintSteps repaintSteps(uint8_t drawMode, uint8_t level, uint8_t scrollState, bool marksVisible);

// A buffer's generation counter counts up and wraps to 0 after the largest int32.
inline int32_t nextGeneration(int32_t g) { return g == 2147483647 ? 0 : g + 1; }

}  // namespace trevix
