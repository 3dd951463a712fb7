// Class tests that remember their answers by dynamic type. Whether an object is of class T (or
// implements interface T) depends on its dynamic type alone; through the interfaces of the node
// classes a dynamic_cast walks a wide hierarchy each time, while the same few types come again
// and again when a file is read.
#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace vorx {

// dynamic_cast<const T*>(object) != nullptr; false for nullptr.
template <class T, class Source>
bool isKindOf(const Source* object) {
    if (!object) return false;
    // A class of T by its declared type needs no look-up.
    if constexpr (std::is_convertible_v<const Source*, const T*>) return true;
    // A slot holds the address of a type's type_info (aligned, so its low bit is free) with the
    // answer in that bit. One word a slot: threads that race store whole answers.
    static std::atomic<uintptr_t> known[16];
    const auto type = reinterpret_cast<uintptr_t>(&typeid(*object));
    std::atomic<uintptr_t>& slot = known[(type * 0x9E3779B97F4A7C15u) >> 60];
    const uintptr_t entry = slot.load(std::memory_order_relaxed);
    if ((entry & ~uintptr_t(1)) == type) return entry & 1;
    const bool yes = dynamic_cast<const T*>(object) != nullptr;
    slot.store(type | uintptr_t(yes), std::memory_order_relaxed);
    return yes;
}

// dynamic_cast<const T*>(object) for a T that is no virtual base of Source.
template <class T, class Source>
const T* asKindOf(const Source* object) {
    return isKindOf<T>(object) ? static_cast<const T*>(object) : nullptr;
}

}  // namespace vorx
