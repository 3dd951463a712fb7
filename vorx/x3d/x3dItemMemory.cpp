#include "vorx/x3d/x3dItemMemory.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#include "vorx/base/qorFormat.h"
#include "vorx/x3d/X3DFields.h"

namespace vorx {

#ifdef VORX_ITEMS_ON_THE_HEAP

void* allocateX3DItem(std::size_t size) { return ::operator new(size); }
void freeX3DItem(void* p, std::size_t) noexcept { ::operator delete(p); }
TX3DItemMemoryUse x3dItemMemoryUse() { return {}; }
void setX3DItemBlockLimit(int32_t) {}

#else

char* x3dItemBlockStarts[x3dItemBlocksMax] = {};

namespace {

constexpr std::size_t blockBytes = std::size_t(1) << x3dItemBlockShift;  // one huge page
static_assert(blockBytes == std::size_t(2) << 20);
constexpr std::size_t slabBytes = std::size_t(64) << 10;
constexpr int32_t slabsPerBlock = int32_t(blockBytes / slabBytes);
// Sizes go up in steps of 8. An object whose size is a multiple of 16 lies on a 16-byte boundary
// (the slab header is 64 bytes): only such objects can need one.
constexpr std::size_t granule = 8;
// Larger objects (a few node classes with many fields) come from the general heap.
constexpr std::size_t largestPooled = x3dLargestPooledItem;
constexpr int32_t sizeClasses = int32_t(largestPooled / granule);
// Empty blocks kept for the next graph: 256 MB, about what a 30 MB scene file needs.
constexpr int64_t maxKeptBlocks = 128;

struct TBlock;

struct alignas(16) TSlab {
    TSlab* prev;
    TSlab* next;
    void* freeList;
    char* bump;
    TBlock* block;
    uint32_t live;
    uint16_t objectSize;
    uint16_t sizeClass;
    bool inPartialList;
};
static_assert(sizeof(TSlab) <= 64);
constexpr std::size_t slabHeaderBytes = 64;

struct TBlock {
    char* base;
    // In x3dItemBlockStarts.
    int32_t number = -1;
    TBlock* prev = nullptr;
    TBlock* next = nullptr;
    TSlab* freeSlabs = nullptr;
    int32_t nextSlab = 0;
    int32_t usedSlabs = 0;
    bool inFreeList = false;
};

template <class T>
void unlink(T*& head, T* item) {
    if (item->prev) item->prev->next = item->next;
    else head = item->next;
    if (item->next) item->next->prev = item->prev;
    item->prev = item->next = nullptr;
}

template <class T>
void pushFront(T*& head, T* item) {
    item->prev = nullptr;
    item->next = head;
    if (head) head->prev = item;
    head = item;
}

class TItemPool {
public:
    void* allocate(std::size_t size) {
        const int32_t c = classOf(size);
        std::lock_guard<std::mutex> lock(mutex_);
        TSlab* s = partial_[c];
        if (!s) {
            s = newSlab(c);
            pushFront(partial_[c], s);
            s->inPartialList = true;
        }
        void* p;
        if (s->freeList) {
            p = s->freeList;
            s->freeList = *static_cast<void**>(p);
        } else {
            p = s->bump;
            s->bump += s->objectSize;
        }
        ++s->live;
        if (!s->freeList && s->bump + s->objectSize > reinterpret_cast<char*>(s) + slabBytes) {
            unlink(partial_[c], s);
            s->inPartialList = false;
        }
        ++use_.objects;
        return p;
    }

    void free(void* p) noexcept {
        auto* s = reinterpret_cast<TSlab*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t(slabBytes - 1));
        std::lock_guard<std::mutex> lock(mutex_);
        --use_.objects;
        *static_cast<void**>(p) = s->freeList;
        s->freeList = p;
        if (--s->live == 0) {
            if (s->inPartialList) unlink(partial_[s->sizeClass], s);
            releaseSlab(s);
        } else if (!s->inPartialList) {
            pushFront(partial_[s->sizeClass], s);
            s->inPartialList = true;
        }
    }

    void setBlockLimit(int32_t blocks) {
        std::lock_guard<std::mutex> lock(mutex_);
        blockLimit_ = std::clamp(blocks, 0, x3dItemBlocksMax);
    }

    TX3DItemMemoryUse use() {
        std::lock_guard<std::mutex> lock(mutex_);
        return use_;
    }

    TX3DItemWord word(const void* item) {
        const auto at = reinterpret_cast<uintptr_t>(item);
        const uintptr_t base = at & ~uintptr_t(blockBytes - 1);
        auto name = [&](int32_t number) {
            return TX3DItemWord(number) << (x3dItemBlockShift - 2) | TX3DItemWord((at - base) >> 3) << 1;
        };
        // The block this thread found last answers without the lock as long as no block has gone
        // back to the system since: until then that start is the same block, with its number.
        thread_local uintptr_t lastBase = 0;
        thread_local int32_t lastNumber = 0;
        thread_local uint64_t lastForgotten = ~uint64_t(0);
        if (base == lastBase && forgotten_.load(std::memory_order_acquire) == lastForgotten) return name(lastNumber);
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = std::lower_bound(byBase_.begin(), byBase_.end(), base,
                                         [](const TBlock* b, uintptr_t x) { return reinterpret_cast<uintptr_t>(b->base) < x; });
        if (it == byBase_.end() || reinterpret_cast<uintptr_t>((*it)->base) != base) return 1;
        lastBase = base;
        lastNumber = (*it)->number;
        lastForgotten = forgotten_.load(std::memory_order_relaxed);
        return name(lastNumber);
    }

private:
    static int32_t classOf(std::size_t size) { return int32_t((size + granule - 1) / granule) - 1; }

    TSlab* newSlab(int32_t c) {
        TBlock* b = blocksWithRoom_;
        if (!b) {
            b = kept_ ? reuseKeptBlock() : newBlock();
            pushFront(blocksWithRoom_, b);
            b->inFreeList = true;
        }
        if (b == spare_) spare_ = nullptr;
        TSlab* s;
        if (b->freeSlabs) {
            s = b->freeSlabs;
            b->freeSlabs = s->next;
        } else {
            s = reinterpret_cast<TSlab*>(b->base + std::size_t(b->nextSlab++) * slabBytes);
        }
        if (++b->usedSlabs == slabsPerBlock) {
            unlink(blocksWithRoom_, b);
            b->inFreeList = false;
        }
        s->prev = s->next = nullptr;
        s->freeList = nullptr;
        s->bump = reinterpret_cast<char*>(s) + slabHeaderBytes;
        s->block = b;
        s->live = 0;
        s->objectSize = uint16_t((c + 1) * int32_t(granule));
        s->sizeClass = uint16_t(c);
        s->inPartialList = false;
        ++use_.slabs;
        return s;
    }

    void releaseSlab(TSlab* s) {
        --use_.slabs;
        TBlock* b = s->block;
        s->next = b->freeSlabs;
        b->freeSlabs = s;
        if (!b->inFreeList) {
            pushFront(blocksWithRoom_, b);
            b->inFreeList = true;
        }
        if (--b->usedSlabs > 0) return;
        // One empty block stays, so that a graph built and freed again and again does not go to
        // the system each time.
        if (!spare_) {
            spare_ = b;
            return;
        }
        unlink(blocksWithRoom_, b);
        // Further empty blocks stay too, up to a bound, but the system may take their pages back
        // whenever it needs them: reading the next scene then costs no fresh, zeroed pages, which
        // on a large scene were the biggest single part of a read.
        if (use_.keptBlocks < maxKeptBlocks && madvise(b->base, blockBytes, MADV_FREE) == 0) {
            b->next = kept_;
            kept_ = b;
            --use_.blocks;
            ++use_.keptBlocks;
            return;
        }
        forget(b);
        munmap(b->base, blockBytes);
        delete b;
        --use_.blocks;
    }

    // A kept block starts again as a new one: its pages hold either what they held or zeros.
    TBlock* reuseKeptBlock() {
        TBlock* b = kept_;
        kept_ = b->next;
        b->prev = b->next = nullptr;
        b->freeSlabs = nullptr;
        b->nextSlab = 0;
        b->usedSlabs = 0;
        b->inFreeList = false;
        --use_.keptBlocks;
        ++use_.blocks;
        return b;
    }

    TBlock* newBlock() {
        // Twice the size, so that an aligned block lies within; the rest goes back at once.
        void* raw = mmap(nullptr, 2 * blockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED) throw std::bad_alloc();
        char* start = static_cast<char*>(raw);
        char* aligned = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(start) + blockBytes - 1) &
                                                ~uintptr_t(blockBytes - 1));
        if (aligned > start) munmap(start, std::size_t(aligned - start));
        char* end = aligned + blockBytes;
        if (start + 2 * blockBytes > end) munmap(end, std::size_t(start + 2 * blockBytes - end));
        madvise(aligned, blockBytes, MADV_HUGEPAGE);
        auto* b = new TBlock;
        b->base = aligned;
        try {
            number(b);
        } catch (...) {
            munmap(aligned, blockBytes);
            delete b;
            throw;
        }
        ++use_.blocks;
        return b;
    }

    // Gives the block a number, so that its items have names.
    void number(TBlock* b) {
        if (nextNumber_ - int32_t(freeNumbers_.size()) >= blockLimit_)
            throw EX3DItemMemoryFull(format("X3D items: the scenes need more than %d MB of item memory",
                                            {int64_t(blockLimit_) * int64_t(blockBytes >> 20)}));
        byBase_.reserve(byBase_.size() + 1);
        if (freeNumbers_.empty()) {
            b->number = nextNumber_++;
        } else {
            b->number = freeNumbers_.back();
            freeNumbers_.pop_back();
        }
        x3dItemBlockStarts[b->number] = b->base;
        byBase_.insert(std::upper_bound(byBase_.begin(), byBase_.end(), b,
                                        [](const TBlock* x, const TBlock* y) { return x->base < y->base; }),
                       b);
    }

    void forget(TBlock* b) {
        forgotten_.fetch_add(1, std::memory_order_release);
        byBase_.erase(std::find(byBase_.begin(), byBase_.end(), b));
        x3dItemBlockStarts[b->number] = nullptr;
        freeNumbers_.push_back(b->number);
    }

    std::mutex mutex_;
    int32_t blockLimit_ = x3dItemBlocksMax;
    TSlab* partial_[sizeClasses] = {};
    TBlock* blocksWithRoom_ = nullptr;
    // An empty block kept (it stays among the blocks with room).
    TBlock* spare_ = nullptr;
    // Further empty blocks whose pages the system may take back, linked through next.
    TBlock* kept_ = nullptr;
    TX3DItemMemoryUse use_;
    // The blocks taken from the system, by their start, and the numbers free for new ones.
    std::vector<TBlock*> byBase_;
    std::vector<int32_t> freeNumbers_;
    int32_t nextNumber_ = 0;
    // Blocks given back to the system so far.
    std::atomic<uint64_t> forgotten_{0};
};

// Never destroyed: items may still be freed by other static destructors at exit.
TItemPool& pool() {
    static TItemPool* p = new TItemPool;
    return *p;
}

}  // namespace

void* allocateX3DItem(std::size_t size) {
    if (size == 0 || size > largestPooled) return ::operator new(size);
    return pool().allocate(size);
}

void freeX3DItem(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (size == 0 || size > largestPooled) {
        ::operator delete(p);
        return;
    }
    pool().free(p);
}

TX3DItemMemoryUse x3dItemMemoryUse() { return pool().use(); }

void setX3DItemBlockLimit(int32_t blocks) { pool().setBlockLimit(blocks); }

TX3DItemWord x3dItemWord(const void* item) { return pool().word(item); }

#endif

void* TX3DFileItem::operator new(std::size_t size) { return allocateX3DItem(size); }
void TX3DFileItem::operator delete(void* p, std::size_t size) noexcept { freeX3DItem(p, size); }

}  // namespace vorx
