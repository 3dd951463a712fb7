#include "trevix/views/vxRedraw.h"

namespace trevix {

uint8_t docDrawMode(bool objectsShown, bool marksShown, bool marksEmpty) {
    const bool marks = marksShown && !marksEmpty;
    if (objectsShown) return marks ? 3 : 2;
    return marks ? 1 : 0;
}

uint8_t redrawLevel(const TredrawFlags& f) {
    if (f.fullRedraw) return 5;
    if (f.topLayersChanged) return 4;
    if (f.objectsChanged) return 3;
    if (f.paintRequested) return 2;
    if (f.marksChanged) return 1;
    return 0;
}

TrepaintSteps repaintSteps(uint8_t drawMode, uint8_t level, uint8_t scrollState, bool marksVisible) {
    TrepaintSteps s;
    if (drawMode == 2) {
        if (level == 2) {
            // The buffer may still hold the marks of an earlier scroll.
            s.redrawDoc = scrollState == scrollMarksInBuffer;
            s.copyBuffer = true;
        } else if (level == 3 || level == 5) {
            s.redrawDoc = true;
            s.copyBuffer = true;
        }
        return s;
    }
    if (drawMode != 3) return s;
    switch (level) {
        case 1:
            s.redrawDoc = scrollState == scrollMarksInBuffer;
            s.refreshMarks = true;
            break;
        case 3:
        case 5:
            if (scrollState == scrollMoved) {
                s.redrawDoc = true;
                s.marksIntoBuffer = marksVisible;
                s.copyBuffer = true;
                break;
            }
            s.redrawDoc = true;
            s.copyBuffer = true;
            s.refreshMarks = true;
            break;
        case 2:
            s.redrawDoc = scrollState == scrollMarksInBuffer;
            s.copyBuffer = true;
            s.refreshMarks = true;
            break;
        default: break;
    }
    return s;
}

}  // namespace trevix
