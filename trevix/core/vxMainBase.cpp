#include "trevix/core/vxMainBase.h"

namespace trevix {

namespace {
int32_t updateDepth = 0;
}  // namespace

void resetUpdateLock() { updateDepth = 0; }

void lockUpdates() {
    if (updateDepth < 0) updateDepth = 0;
    ++updateDepth;
}

void unlockUpdates() {
    --updateDepth;
    if (updateDepth < 0) updateDepth = 0;
}

int32_t updateLockDepth() { return updateDepth; }

uint16_t docOpenResult(uint8_t code) { return static_cast<uint16_t>((code << 8) | (code < 2 ? 1 : 0)); }

}  // namespace trevix
