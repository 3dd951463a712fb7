#include "trevix/core/vxTextStep.h"

namespace trevix {

void setTextPosition(TtextPosition& position, int32_t outer, int32_t inner) {
    position.outer = outer;
    position.inner = inner;
}

void clearTextStep(TtextStep& step) { step = TtextStep{}; }

bool isEmptyStep(const TtextStep& step) { return step.level1 == 0 && step.level2 == 0; }

namespace {
// Counts wrap around instead of overflowing.
int32_t sum(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
}  // namespace

TtextStep combineSteps(const TtextStep& a, const TtextStep& b) {
    TtextStep c;
    c.backward = a.backward;
    c.level1 = sum(a.level1, b.level1);
    c.level2 = b.level1 != 0 ? b.level2 : sum(a.level2, b.level2);
    c.level3 = b.level1 != 0 || b.level2 != 0 ? b.level3 : sum(a.level3, b.level3);
    return c;
}

}  // namespace trevix
