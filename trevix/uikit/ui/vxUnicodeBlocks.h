// The Unicode blocks of the character map: first and last code point and name, in code order.
#pragma once

#include <cstdint>

namespace trevix {

struct TucBlock {
    uint32_t first;
    uint32_t last;
    const char* name;
};

const TucBlock* ucBlocks();
int ucBlockCount();
// The index of the block holding the code point, -1 when it lies in none.
int ucBlockOf(uint32_t cp);

}  // namespace trevix
