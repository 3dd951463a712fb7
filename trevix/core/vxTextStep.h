// The small records through which the rich-text editor and its undo actions tell where a text
// position lies and how far an edit moved within a text.
#pragma once

#include <cstdint>

namespace trevix {

// A text position: an outer index (a paragraph or item) and an inner index within it.
struct TtextPosition {
    int32_t outer = 0;
    int32_t inner = 0;
};

// How far an edit moved, counted on three levels from the coarsest to the finest.
struct TtextStep {
    uint8_t backward = 0;  // 0: the editor walks the text forward, any other value backward
    int32_t level1 = 0;
    int32_t level2 = 0;
    int32_t level3 = 0;
};

void setTextPosition(TtextPosition& position, int32_t outer, int32_t inner);
void clearTextStep(TtextStep& step);
// The third level does not count: a step that moves only within the finest level is empty.
bool isEmptyStep(const TtextStep& step);
// Step a followed by step b as one step. A finer count restarts whenever a coarser level moved in
// b, since it then counts from the new coarser position.
TtextStep combineSteps(const TtextStep& a, const TtextStep& b);

}  // namespace trevix
