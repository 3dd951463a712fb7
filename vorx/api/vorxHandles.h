// The registry of the module's live objects that the exports hand out as handles.
//
// A handle is the address of an object with a generation in its top 16 bits (above every user
// address). The exports look every handle up here before they touch it, so a handle that was
// freed, that never came from the module, or whose object is of another kind finds nothing and
// the export gives its neutral result. (Reading a class from the pointer itself could not tell a
// dead or foreign pointer from a live object.) The generation counts the registrations at that
// address: a freed object's handle stays dead when a newer object is made at the same address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorNonCopyable.h"
#include "vorx/base/vorxApi.h"

namespace vorx {

class TvorxHandles : private TNonCopyable {
public:
    TvorxHandles() = default;
    ~TvorxHandles() { clear(); }

    // The bare address of an object that is no handle of the registry (a drawing node).
    static vorxHandle handleOf(TObject* object) { return reinterpret_cast<vorxHandle>(object); }

    // Registers an object the registry owns until destroy or release; gives its handle.
    vorxHandle adopt(std::unique_ptr<TObject> object);
    // Registers a part of another object (a window's scene manager): never freed here. A part
    // already registered keeps its handle.
    vorxHandle enlist(TObject* object);
    // The handle of a registered object, nullptr for any other.
    vorxHandle handleOfObject(const TObject* object) const;
    // Forgets an object without freeing it (its owner frees it).
    void forget(TObject* object);

    // The live object of the handle when it is a T (or derived from it), else nullptr.
    template <class T>
    T* find(vorxHandle handle) const {
        TObject* object = lookup(handle);
        return object ? dynamic_cast<T*>(object) : nullptr;
    }
    // True when the handle is registered, of whatever kind.
    bool contains(vorxHandle handle) const { return lookup(handle) != nullptr; }

    // Takes an owned T out of the registry: its handle stops being valid and the caller owns it.
    // nullptr, and nothing changes, for a handle that is not an owned T.
    template <class T>
    std::unique_ptr<T> release(vorxHandle handle) {
        if (!find<T>(handle) || !isOwned(handle)) return nullptr;
        std::unique_ptr<TObject> object = take(handle);
        return std::unique_ptr<T>(dynamic_cast<T*>(object.release()));
    }
    // Frees an owned T; false (nothing done) for anything else.
    template <class T>
    bool destroy(vorxHandle handle) {
        return release<T>(handle) != nullptr;
    }

    size_t count() const { return entries_.size(); }
    // Frees every owned object and forgets the rest.
    void clear();

private:
    struct Entry {
        TObject* object = nullptr;
        std::unique_ptr<TObject> owned;
    };

    TObject* lookup(vorxHandle handle) const;
    bool isOwned(vorxHandle handle) const;
    std::unique_ptr<TObject> take(vorxHandle handle);
    // A new handle for the object: its address with the next generation of that address.
    vorxHandle issue(TObject* object);

    std::unordered_map<const void*, Entry> entries_;          // by handle
    std::unordered_map<const TObject*, vorxHandle> handles_;  // by object
    std::unordered_map<uintptr_t, uint16_t> generations_;     // the last generation of each address
};

// The module-wide state of the exported interface.
struct TvorxApiState {
    // The largest side of a tile for offscreen windows created from now on.
    int32_t prefTileWidth = 2048;
    // Math curve nodes made from now on leave out the inside of their tubes.
    bool hideCurveInside = false;
    TvorxHandles handles;
};

TvorxApiState& vorxApi();

// The handle check of the exports: true when the handle is a live object of the module that is a T
// or derived from it; object gets it, or nullptr when the answer is false (a null handle too).
template <class T>
bool checkHandle(vorxHandle handle, T*& object) {
    object = vorxApi().handles.find<T>(handle);
    return object != nullptr;
}
// Frees every object still handed out, unloads the GL libraries and releases their search list,
// as when the module unloads.
void vorxApiFinalize();

}  // namespace vorx
