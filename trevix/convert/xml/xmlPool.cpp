#include "trevix/convert/xml/xmlPool.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace trevix::xmlpool {

namespace {

constexpr size_t granule = 16;
constexpr size_t classCount = largestPooled / granule;
constexpr size_t blockBytes = 256 * 1024;

struct TfreeSlot {
    TfreeSlot* next;
};

struct TsizeClass {
    TfreeSlot* free = nullptr;
    std::vector<char*> blocks;
    char* fresh = nullptr;  // the untouched rest of the newest block
    char* freshEnd = nullptr;
    size_t live = 0;
};

// Held for a few instructions at a time, and taken twice for every wrapper a walk makes: a
// spin costs less than a mutex's calls.
class TspinLock {
public:
    void lock() noexcept {
        if (taken_.exchange(true, std::memory_order_acquire)) [[unlikely]]
            wait();
    }
    void unlock() noexcept { taken_.store(false, std::memory_order_release); }

private:
    [[gnu::noinline]] void wait() noexcept {
        do
            while (taken_.load(std::memory_order_relaxed)) std::this_thread::yield();
        while (taken_.exchange(true, std::memory_order_acquire));
    }
    std::atomic<bool> taken_{false};
};

struct Tpools {
    TspinLock lock;
    TsizeClass classes[classCount];
};

// Made before any code runs (no guard on each use) and never destroyed: objects may be released
// during the program's shut-down.
union TpoolsStore {
    constexpr TpoolsStore() : pools() {}
    ~TpoolsStore() {}
    Tpools pools;
};
constinit TpoolsStore store;

[[gnu::always_inline]] inline Tpools& pools() { return store.pools; }

size_t classOf(size_t size) { return (size + granule - 1) / granule - 1; }

// The rare steps apart from the common ones (a slot taken from or given to the free list), which
// then need no frame of their own. Called with the pools' lock held.
[[gnu::noinline]] void* carve(TsizeClass& k, size_t slot) {
    if (!k.fresh || static_cast<size_t>(k.freshEnd - k.fresh) < slot) {
        auto* block = static_cast<char*>(std::malloc(blockBytes));
        if (!block) {
            --k.live;
            throw std::bad_alloc();
        }
        try {
            k.blocks.push_back(block);
        } catch (...) {
            std::free(block);
            --k.live;
            throw;
        }
        k.fresh = block;
        k.freshEnd = block + blockBytes;
    }
    void* r = k.fresh;
    k.fresh += slot;
    return r;
}

[[gnu::noinline]] void freeBlocks(TsizeClass& k) noexcept {
    // Every object of the class is gone: so are its blocks.
    for (char* b : k.blocks) std::free(b);
    k.blocks.clear();
    k.free = nullptr;
    k.fresh = k.freshEnd = nullptr;
}

}  // namespace

void* allocate(size_t size) {
    if (size == 0 || size > largestPooled) return ::operator new(size);
    const size_t c = classOf(size);
    Tpools& p = pools();
    std::lock_guard<TspinLock> guard(p.lock);
    TsizeClass& k = p.classes[c];
    ++k.live;
    if (TfreeSlot* s = k.free) {
        k.free = s->next;
        return s;
    }
    return carve(k, (c + 1) * granule);
}

void release(void* ptr, size_t size) noexcept {
    if (!ptr) return;
    if (size == 0 || size > largestPooled) {
        ::operator delete(ptr);
        return;
    }
    Tpools& p = pools();
    std::lock_guard<TspinLock> guard(p.lock);
    TsizeClass& k = p.classes[classOf(size)];
    auto* s = static_cast<TfreeSlot*>(ptr);
    s->next = k.free;
    k.free = s;
    if (--k.live == 0) freeBlocks(k);
}

}  // namespace trevix::xmlpool
