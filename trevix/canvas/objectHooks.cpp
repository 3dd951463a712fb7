#include "trevix/canvas/objectHooks.h"

#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "trevix/foundation/vxExceptions.h"

namespace trevix {

void TdimBase::u_localize_AT(T2AT&, const TlocalizePurpose&) { throw TvxException("Tdim.u_localize_AT"); }

void TdimBase::u_actOnSignal(TSL&) { throw TvxException("Tdim.u_actOnSignal"); }

void TCSystemBase::localizeCS(T2AT&, const TlocalizePurpose&) {}

void TCSystemBase::getCSMatrix(TM33&) const { throw TvxException("TCSystem.getCSMatrix"); }

namespace {

// Which of the three kinds an object is, as the casts of localizeObjectAT find it (the first of
// coordinate system, dim and local placement that it is), and where that part lies from the
// object part the caller holds. Both follow from the object's dynamic type and from which of its
// object parts is held alone, so they are worked out once for each: a dynamic_cast through these
// hierarchies compares type names, hundreds of instructions, and every part drawn asks.
struct TlocalizeKind {
    const std::type_info* type = nullptr;
    std::ptrdiff_t partAt = 0;  // the held part less the most derived object
    uint8_t kind = 0;  // 0 none of them, 1 coordinate system, 2 dim, 3 local placement
    std::ptrdiff_t kindAt = 0;  // the kind's part less the held part
};

std::ptrdiff_t distance(const void* from, const void* to) {
    return reinterpret_cast<const char*>(to) - reinterpret_cast<const char*>(from);
}

const TlocalizeKind& localizeKindOf(TObject* obj) {
    const std::type_info* type = &typeid(*obj);
    const std::ptrdiff_t partAt = distance(dynamic_cast<const void*>(obj), obj);
    // A few types come again and again while a doc draws.
    constexpr size_t slots = 16;
    thread_local TlocalizeKind kinds[slots];
    // Type records lie on 8- or 16-byte boundaries: their low bits would leave most slots unused.
    TlocalizeKind& k = kinds[((reinterpret_cast<uintptr_t>(type) >> 4) ^ size_t(partAt)) % slots];
    if (k.type == type && k.partAt == partAt) return k;
    k = TlocalizeKind{type, partAt, 0, 0};
    if (auto* cs = dynamic_cast<TCSystemBase*>(obj))
        k.kind = 1, k.kindAt = distance(obj, cs);
    else if (auto* dim = dynamic_cast<TdimBase*>(obj))
        k.kind = 2, k.kindAt = distance(obj, dim);
    else if (auto* placed = dynamic_cast<TlocalPlacement*>(obj))
        k.kind = 3, k.kindAt = distance(obj, placed);
    return k;
}

template <class Part>
Part* partAt(TObject* obj, std::ptrdiff_t at) {
    return reinterpret_cast<Part*>(reinterpret_cast<char*>(obj) + at);
}

}  // namespace

void localizeObjectAT(TObject* obj, T2AT& at, const TlocalizePurpose& purpose, bool forSignal) {
    if (!obj) return;
    const TlocalizeKind& k = localizeKindOf(obj);
    switch (k.kind) {
        case 1: partAt<TCSystemBase>(obj, k.kindAt)->localizeCS(at, purpose); break;
        case 2: partAt<TdimBase>(obj, k.kindAt)->u_localize_AT(at, purpose); break;
        case 3: {
            auto* placed = partAt<TlocalPlacement>(obj, k.kindAt);
            if (!forSignal || placed->placesSignalPoints()) placed->applyLocalPlacement(at, purpose);
            break;
        }
        default: break;
    }
}

}  // namespace trevix
