// The memory of nodes, fields and events. A scene read from a file makes hundreds of thousands of
// these small objects; taking them from slabs of one size each, carved out of huge-page blocks,
// touches a fraction of the pages the general heap would and frees a whole graph at the cost of a
// few list operations per object. A slab goes back to its block when its last object is freed, a
// block goes back to the system when its last slab does, or is kept, its pages lent back, for
// the next graph.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vorx/x3d/qorX3DLexer.h"

// Under the sanitizers every item is its own heap block, so that they see each use of it.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VORX_ITEMS_ON_THE_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VORX_ITEMS_ON_THE_HEAP 1
#endif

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

// The item memory is full: the scenes in memory need more blocks than items can be named in.
class EX3DItemMemoryFull : public EX3DError {
public:
    using EX3DError::EX3DError;
};
// The number of blocks the item memory may hold: by default (and at most) all that names reach;
// a block more raises EX3DItemMemoryFull. Without effect where items live on the heap.
void setX3DItemBlockLimit(int32_t blocks);

// ---- items named in four bytes
//
// An item of the item memory (any of at most x3dLargestPooledItem bytes) has a name of 32 bits:
// the number of its block, then its distance from the block's start in 8-byte steps, times two
// (so that a name is even and an odd word can mean something else). The nodes' field and event
// members hold their items so. Under the sanitizers, where items are heap blocks, a name is the
// item's address.
inline constexpr std::size_t x3dLargestPooledItem = 1024;

#ifdef VORX_ITEMS_ON_THE_HEAP
using TX3DItemWord = uintptr_t;
inline TX3DItemWord x3dItemWord(const void* item) { return reinterpret_cast<uintptr_t>(item); }
inline void* x3dItemOfWord(TX3DItemWord word) { return reinterpret_cast<void*>(word); }
#else
using TX3DItemWord = uint32_t;
// Blocks are 2 MB; the 13 bits above a name's offset number up to 8192 of them (16 GB).
inline constexpr int x3dItemBlockShift = 21;
inline constexpr int32_t x3dItemBlocksMax = 8192;
// The start of each block in use, by its number.
extern char* x3dItemBlockStarts[x3dItemBlocksMax];
// The name of item; 1 (odd, no name) when it does not lie in the item memory.
TX3DItemWord x3dItemWord(const void* item);
inline void* x3dItemOfWord(TX3DItemWord word) {
    constexpr TX3DItemWord offsetBits = (TX3DItemWord(1) << (x3dItemBlockShift - 2)) - 2;
    return x3dItemBlockStarts[word >> (x3dItemBlockShift - 2)] + (uintptr_t(word & offsetBits) << 2);
}
#endif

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
