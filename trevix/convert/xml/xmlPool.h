// Storage of the many small objects of XML documents (node wrappers, node lists): pools of
// fixed sizes carved from large blocks, so that a document of millions of nodes takes neither
// the allocator's bookkeeping for each nor its time. A size class gives its blocks back once all
// its objects are gone. Safe to use from any thread.
#pragma once

#include <cstddef>

namespace trevix::xmlpool {

// Objects up to this size come from the pools; larger ones from the general allocator.
inline constexpr size_t largestPooled = 512;

void* allocate(size_t size);
void release(void* p, size_t size) noexcept;

// The operators a pooled class (and everything derived from it) declares.
struct TPooled {
    static void* operator new(size_t size) { return allocate(size); }
    static void operator delete(void* p, size_t size) noexcept { release(p, size); }
};

// For std::allocate_shared and containers.
template <class T>
struct TPoolAllocator {
    using value_type = T;
    TPoolAllocator() = default;
    template <class U>
    TPoolAllocator(const TPoolAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(xmlpool::allocate(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { xmlpool::release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const TPoolAllocator<U>&) const {
        return true;
    }
};

}  // namespace trevix::xmlpool
