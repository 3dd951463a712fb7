#include "trevix/convert/xml/xmlPool.h"

#include <cstdlib>
#include <mutex>
#include <new>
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

struct Tpools {
    std::mutex lock;
    TsizeClass classes[classCount];
};

Tpools& pools() {
    // Never destroyed: objects may be released during the program's shut-down.
    static Tpools* p = new Tpools();
    return *p;
}

size_t classOf(size_t size) { return (size + granule - 1) / granule - 1; }

}  // namespace

void* allocate(size_t size) {
    if (size == 0 || size > largestPooled) return ::operator new(size);
    const size_t c = classOf(size);
    const size_t slot = (c + 1) * granule;
    Tpools& p = pools();
    std::lock_guard<std::mutex> guard(p.lock);
    TsizeClass& k = p.classes[c];
    ++k.live;
    if (TfreeSlot* s = k.free) {
        k.free = s->next;
        return s;
    }
    if (!k.fresh || static_cast<size_t>(k.freshEnd - k.fresh) < slot) {
        auto* block = static_cast<char*>(std::malloc(blockBytes));
        if (!block) {
            --k.live;
            throw std::bad_alloc();
        }
        k.blocks.push_back(block);
        k.fresh = block;
        k.freshEnd = block + blockBytes;
    }
    void* r = k.fresh;
    k.fresh += slot;
    return r;
}

void release(void* ptr, size_t size) noexcept {
    if (!ptr) return;
    if (size == 0 || size > largestPooled) {
        ::operator delete(ptr);
        return;
    }
    Tpools& p = pools();
    std::lock_guard<std::mutex> guard(p.lock);
    TsizeClass& k = p.classes[classOf(size)];
    auto* s = static_cast<TfreeSlot*>(ptr);
    s->next = k.free;
    k.free = s;
    if (--k.live == 0) {
        // Every object of the class is gone: so are its blocks.
        for (char* b : k.blocks) std::free(b);
        k.blocks.clear();
        k.free = nullptr;
        k.fresh = k.freshEnd = nullptr;
    }
}

}  // namespace trevix::xmlpool
