// The memory of nodes, fields and events. A scene read from a file makes hundreds of thousands of
// these small objects; taking them from slabs of one size each, carved out of huge-page blocks,
// touches a fraction of the pages the general heap would and frees a whole graph at the cost of a
// few list operations per object. A slab goes back to its block when its last object is freed, a
// block goes back to the system when its last slab does, or is kept, its pages lent back, for
// the next graph.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorx {

// Room for an object of size bytes: on a 16-byte boundary when size is a multiple of 16 (as the
// size of any type that needs it is), else on an 8-byte one.
void* allocateX3DItem(std::size_t size);
void freeX3DItem(void* p, std::size_t size) noexcept;

// What the item memory holds now: objects alive, slabs in use, blocks taken from the system, and
// empty blocks kept for the next graph whose pages the system may take back when it needs them.
struct TX3DItemMemoryUse {
    int64_t objects = 0;
    int64_t slabs = 0;
    int64_t blocks = 0;
    int64_t keptBlocks = 0;
};
TX3DItemMemoryUse x3dItemMemoryUse();

// For the small lists every node keeps (its fields, events and node fields): their room comes
// from the item memory too, whose huge pages cost a fraction of the fresh heap pages they would
// touch one by one.
template <class T>
struct TX3DItemAllocator {
    using value_type = T;
    TX3DItemAllocator() = default;
    template <class U>
    TX3DItemAllocator(const TX3DItemAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(allocateX3DItem(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { freeX3DItem(p, n * sizeof(T)); }
    friend bool operator==(const TX3DItemAllocator&, const TX3DItemAllocator&) { return true; }
};

}  // namespace vorx
