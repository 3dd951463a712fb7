#include "trevix/convert/xml/msxmlArena.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

#include <libxml/dict.h>
#include <libxml/globals.h>
#include <libxml/xmlmemory.h>

namespace trevix::msxml {

// An arena's blocks are slabs of whole granules, each aligned to a granule: a table of one bit a
// granule tells arena memory from any other, and no piece crosses a granule, so that the end of
// its granule bounds what a reallocation copies.
struct Tslab {
    Tslab* next;
    size_t size;
};

// A piece too large for the arena, from libxml2's allocator; the note itself lies in the arena.
struct TheapPiece {
    TheapPiece* next;
    void* piece;
};

struct TarenaAccess {
    static constexpr unsigned granuleShift = 16;
    static constexpr uintptr_t granule = uintptr_t{1} << granuleShift;
    static constexpr size_t firstSlab = granule;
    static constexpr size_t largestSlab = size_t{8} << 20;
    static constexpr size_t hugePage = size_t{2} << 20;
    // Where the document lies in the first slab, after the slab's and the arena's records.
    static constexpr size_t documentOffset = (sizeof(Tslab) + sizeof(TxmlArena) + 15) & ~size_t{15};

    // ---- the table: granules of a 47-bit address space, in leaves of 2^16 made when needed ----
    static constexpr unsigned leafShift = 16;
    static constexpr size_t leafWords = (size_t{1} << leafShift) / 64;
    struct Tleaf {
        std::atomic<uint64_t> arena[leafWords];
        std::atomic<uint64_t> first[leafWords];  // the first granule of an arena's first slab
    };
    static constexpr size_t leafCount = size_t{1} << (47 - granuleShift - leafShift);
    static inline std::atomic<Tleaf*> leaves[leafCount];

    struct Tbit {
        Tleaf* leaf;
        size_t word;
        uint64_t mask;
    };
    static bool bitOf(const void* p, bool make, Tbit& out) {
        const uintptr_t g = reinterpret_cast<uintptr_t>(p) >> granuleShift;
        const uintptr_t l = g >> leafShift;
        if (l >= leafCount) return false;
        Tleaf* leaf = leaves[l].load(std::memory_order_acquire);
        if (!leaf) {
            if (!make) return false;
            Tleaf* fresh = new (std::nothrow) Tleaf();
            if (!fresh) return false;
            if (leaves[l].compare_exchange_strong(leaf, fresh, std::memory_order_acq_rel))
                leaf = fresh;
            else
                delete fresh;
        }
        const size_t bit = g & ((uintptr_t{1} << leafShift) - 1);
        out = {leaf, bit / 64, uint64_t{1} << (bit % 64)};
        return true;
    }
    static bool mark(char* from, size_t size, bool first) {
        for (char* g = from; g < from + size; g += granule) {
            Tbit b;
            if (!bitOf(g, true, b)) return false;
            b.leaf->arena[b.word].fetch_or(b.mask, std::memory_order_release);
            if (first && g == from) b.leaf->first[b.word].fetch_or(b.mask, std::memory_order_release);
        }
        return true;
    }
    static void unmark(char* from, size_t size) {
        for (char* g = from; g < from + size; g += granule) {
            Tbit b;
            if (!bitOf(g, false, b)) continue;
            b.leaf->arena[b.word].fetch_and(~b.mask, std::memory_order_release);
            b.leaf->first[b.word].fetch_and(~b.mask, std::memory_order_release);
        }
    }
    static bool inArena(const void* p) {
        Tbit b;
        return bitOf(p, false, b) && (b.leaf->arena[b.word].load(std::memory_order_acquire) & b.mask);
    }
    static char* granuleOf(const void* p) {
        return reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(p) & ~(granule - 1));
    }
    // The arena whose document p is, if it is one.
    static TxmlArena* arenaOfDocument(const void* p) {
        char* base = granuleOf(p);
        if (static_cast<const char*>(p) != base + documentOffset) return nullptr;
        Tbit b;
        if (!bitOf(p, false, b) || !(b.leaf->first[b.word].load(std::memory_order_acquire) & b.mask)) return nullptr;
        return reinterpret_cast<TxmlArena*>(base + sizeof(Tslab));
    }

    // Slabs of the largest size that arenas gave back, kept for the next documents: their pages
    // are the system's to take when it runs short (MADV_FREE), and until it does, a slab taken
    // again needs no new pages (which cost more than anything else of a load).
    // A plain array: slabs go back from within libxml2's free, which nothing may throw out of,
    // and at any time until the process ends.
    static constexpr size_t keptBytes = size_t{512} << 20;
    static constexpr size_t keptMost = keptBytes / largestSlab;
    static inline std::mutex keptLock;
    static inline char* kept[keptMost];
    static inline size_t keptCount = 0;

    // A slab of size bytes (whole granules), aligned to a granule, or to a huge page when it is
    // one or more of them; none when there is no memory. A slab taken from those kept holds
    // whatever it held (recycled).
    static Tslab* newSlab(size_t size, bool first, bool& recycled) {
        char* start = nullptr;
        recycled = false;
        if (size == largestSlab) {
            const std::lock_guard<std::mutex> lock(keptLock);
            if (keptCount > 0) {
                start = kept[--keptCount];
                recycled = true;
            }
        }
        if (!start) start = mapSlab(size);
        if (!start) return nullptr;
        if (!mark(start, size, first)) {
            unmark(start, size);
            munmap(start, size);
            return nullptr;
        }
        auto* slab = reinterpret_cast<Tslab*>(start);
        slab->next = nullptr;
        slab->size = size;
        return slab;
    }
    static char* mapSlab(size_t size) {
        const size_t align = size >= hugePage ? hugePage : granule;
        const size_t mapped = size + align;
        void* m = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) return nullptr;
        char* raw = static_cast<char*>(m);
        char* start = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(raw) + align - 1) & ~(align - 1));
        if (start > raw) munmap(raw, static_cast<size_t>(start - raw));
        if (raw + mapped > start + size) munmap(start + size, static_cast<size_t>(raw + mapped - start - size));
        if (size >= hugePage) madvise(start, size, MADV_HUGEPAGE);
        return start;
    }
    static void dropSlab(Tslab* slab) {
        char* start = reinterpret_cast<char*>(slab);
        const size_t size = slab->size;
        unmark(start, size);
        if (size == largestSlab) {
            const std::lock_guard<std::mutex> lock(keptLock);
            if (keptCount < keptMost && madvise(start, size, MADV_FREE) == 0) {
                kept[keptCount++] = start;
                return;
            }
        }
        munmap(start, size);
    }
    // The arena's end: every slab back, the first (holding the arena) last.
    static void release(TxmlArena* arena) {
        Tslab* s = arena->slabs_;
        while (s) {
            Tslab* next = s->next;
            dropSlab(s);
            s = next;
        }
    }

    // ---- libxml2's hooks ----
    static inline xmlFreeFunc chainedFree = nullptr;
    static inline xmlMallocFunc chainedMalloc = nullptr;
    static inline xmlReallocFunc chainedRealloc = nullptr;
    static inline xmlStrdupFunc chainedStrdup = nullptr;

    static void hookFree(void* p) {
        if (!p) return;
        if (!inArena(p)) {
            chainedFree(p);
            return;
        }
        // A piece stays until its arena ends; the document ends it.
        if (TxmlArena* arena = arenaOfDocument(p)) release(arena);
    }
    static void* hookRealloc(void* p, size_t size) {
        if (!p || !inArena(p)) return chainedRealloc(p, size);
        void* moved = chainedMalloc(size ? size : 1);
        if (!moved) return nullptr;
        const size_t left = static_cast<size_t>(granuleOf(p) + granule - static_cast<char*>(p));
        std::memcpy(moved, p, size < left ? size : left);
        return moved;
    }
    static bool installHooks() {
        static std::once_flag once;
        static bool installed = false;
        std::call_once(once, [] {
            if (xmlMemGet(&chainedFree, &chainedMalloc, &chainedRealloc, &chainedStrdup) != 0) return;
            if (!chainedFree || !chainedMalloc || !chainedRealloc || !chainedStrdup) return;
            installed = xmlMemSetup(hookFree, chainedMalloc, hookRealloc, chainedStrdup) == 0;
        });
        return installed;
    }
};

namespace {
using A = TarenaAccess;
}

bool isArenaMemory(const void* p) { return p && A::inArena(p); }

bool TxmlArena::grow() {
    const size_t size = nextSlab_;
    Tslab* slab = A::newSlab(size, false, recycled_);
    if (!slab) return false;
    nextSlab_ = size < A::largestSlab ? size * 2 : size;
    // The first slab, which holds the arena, stays last in the list.
    slab->next = slabs_;
    slabs_ = slab;
    next_ = reinterpret_cast<char*>(slab) + sizeof(Tslab);
    end_ = reinterpret_cast<char*>(slab) + size;
    return true;
}

char* TxmlArena::take(size_t size) {
    for (;;) {
        // A piece never crosses a granule.
        const uintptr_t at = reinterpret_cast<uintptr_t>(next_);
        const uintptr_t granuleEnd = (at | (A::granule - 1)) + 1;
        char* p = at + size > granuleEnd ? reinterpret_cast<char*>(granuleEnd) : next_;
        if (p + size <= end_) {
            next_ = p + size;
            return p;
        }
        if (!grow()) return nullptr;
    }
}

void* TxmlArena::heapPiece(size_t size) {
    auto* note = reinterpret_cast<TheapPiece*>(take(sizeof(TheapPiece)));
    if (!note) return nullptr;
    void* p = xmlMalloc(size);
    if (!p) return nullptr;
    note->next = heapPieces_;
    note->piece = p;
    heapPieces_ = note;
    return p;
}

void* TxmlArena::allocate(size_t size) {
    size = (size + 7) & ~size_t{7};
    if (size > largestPiece) {
        void* p = heapPiece(size);
        if (p) std::memset(p, 0, size);
        return p;
    }
    char* p = take(size);
    // Fresh pages are zero already.
    if (p && recycled_) std::memset(p, 0, size);
    return p;
}

xmlChar* TxmlArena::copy(const char* text, size_t n) {
    auto* s = static_cast<xmlChar*>(n + 1 > largestPiece ? heapPiece(n + 1) : take((n + 8) & ~size_t{7}));
    if (!s) return nullptr;
    std::memcpy(s, text, n);
    s[n] = 0;
    return s;
}

void TxmlArena::freeDocument(xmlDocPtr doc, bool treeOfArena) {
    if (!doc) return;
    if (!treeOfArena || !A::arenaOfDocument(doc) || doc->intSubset || doc->extSubset || doc->ids || doc->refs) {
        xmlFreeDoc(doc);
        return;
    }
    // What lies outside the arena: the pieces too large for it, the dictionary, the document's own
    // strings, and the record of the xml namespace that a search for it adds to any document.
    // (A document freed by xmlFreeDoc frees its large pieces with the nodes that hold them.)
    for (TheapPiece* note = A::arenaOfDocument(doc)->heapPieces_; note; note = note->next) xmlFree(note->piece);
    xmlDictPtr dict = doc->dict;
    if (doc->oldNs) xmlFreeNsList(doc->oldNs);
    for (const xmlChar* s : {doc->version, reinterpret_cast<const xmlChar*>(doc->name), doc->encoding, doc->URL})
        if (s && !(dict && xmlDictOwns(dict, s))) xmlFree(const_cast<xmlChar*>(s));
    xmlFree(doc);  // the arena ends
    if (dict) xmlDictFree(dict);
}

xmlDocPtr TxmlArena::newDocument(TxmlArena*& arena) {
    arena = nullptr;
    if (!A::installHooks()) return nullptr;
    xmlDocPtr made = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    if (!made) return nullptr;
    bool recycled;
    Tslab* slab = A::newSlab(A::firstSlab, true, recycled);
    if (!slab) {
        xmlFreeDoc(made);
        return nullptr;
    }
    char* base = reinterpret_cast<char*>(slab);
    auto* a = new (base + sizeof(Tslab)) TxmlArena();
    a->slabs_ = slab;
    a->next_ = base + A::documentOffset + sizeof(xmlDoc);
    a->end_ = base + A::firstSlab;
    a->nextSlab_ = A::firstSlab * 2;
    // The document moves into the arena; what it holds (its version) goes with it.
    auto* doc = reinterpret_cast<xmlDocPtr>(base + A::documentOffset);
    std::memcpy(static_cast<void*>(doc), made, sizeof(xmlDoc));
    doc->doc = doc;
    xmlFree(made);
    arena = a;
    return doc;
}

}  // namespace trevix::msxml
