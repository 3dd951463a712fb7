// The memory of nodes, fields and events. A scene read from a file makes hundreds of thousands of
// these small objects; taking them from slabs of one size each, carved out of huge-page blocks,
// touches a fraction of the pages the general heap would and frees a whole graph at the cost of a
// few list operations per object. A slab goes back to its block when its last object is freed, a
// block goes back to the system when its last slab does.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorx {

// Room for an object of size bytes: on a 16-byte boundary when size is a multiple of 16 (as the
// size of any type that needs it is), else on an 8-byte one.
void* allocateX3DItem(std::size_t size);
void freeX3DItem(void* p, std::size_t size) noexcept;

// What the item memory holds now: objects alive, slabs in use and blocks taken from the system.
struct TX3DItemMemoryUse {
    int64_t objects = 0;
    int64_t slabs = 0;
    int64_t blocks = 0;
};
TX3DItemMemoryUse x3dItemMemoryUse();

}  // namespace vorx
