// Words that many fields share, each kept once for the life of the program, so that a field keeps
// a small index in its flag word instead of a word of its own: the change sets of fields, the
// class lists and interfaces that node fields accept. A program has a few dozen of each.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "vorx/base/qorExceptions.h"

namespace vorx {

class TX3DSharedWords {
public:
    static constexpr int indexBits = 12;

    // The index of word, kept when first asked for; the word 0 is index 0. EInternalError when
    // the table is full.
    uint32_t indexOf(uint64_t word) {
        if (word == 0) return 0;
        uint32_t i = probe(word);
        if (i != 0 && slots_[i].load(std::memory_order_relaxed) == word) return i;
        // New: probe again while no one else adds, and take the free slot found.
        std::lock_guard<std::mutex> guard(lock_);
        i = probe(word);
        if (i == 0) throw EInternalError("Too many shared field words");
        slots_[i].store(word, std::memory_order_release);
        return i;
    }
    // Whoever got the index saw the word kept, so reading it takes no lock.
    uint64_t word(uint32_t index) const { return slots_[index].load(std::memory_order_relaxed); }

private:
    static constexpr uint32_t capacity = uint32_t{1} << indexBits;

    // The slot holding word or, when word is new, the first free one on its way; 0 when full.
    // Slot 0 stands for the word 0 and is never taken. Kept slots never change.
    uint32_t probe(uint64_t word) const {
        uint32_t i = uint32_t((word * 0x9E3779B97F4A7C15u) >> (64 - indexBits));
        for (uint32_t n = 0; n < capacity; ++n, i = (i + 1) & (capacity - 1)) {
            if (i == 0) continue;
            const uint64_t kept = slots_[i].load(std::memory_order_acquire);
            if (kept == word || kept == 0) return i;
        }
        return 0;
    }

    std::atomic<uint64_t> slots_[capacity] = {};
    std::mutex lock_;
};

}  // namespace vorx
