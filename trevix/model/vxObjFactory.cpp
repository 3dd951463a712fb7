#include "trevix/model/vxObjFactory.h"

#include "trevix/foundation/vxCdObjs.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/model/vx2obj.h"

#include <array>

namespace trevix {

namespace {

constexpr size_t classCount = static_cast<size_t>(classId::first - classId::last) + 1;

std::array<TobjConstructor, classCount>& constructors() {
    static std::array<TobjConstructor, classCount> table;
    return table;
}

size_t slotOf(int32_t id) { return static_cast<size_t>(classId::first - id); }

}  // namespace

bool registerObjectClass(int32_t id, TobjConstructor constructor) {
    if (!isStoredClassId(id)) return false;
    constructors()[slotOf(id)] = std::move(constructor);
    return true;
}

bool isObjectClassRegistered(int32_t id) { return isStoredClassId(id) && constructors()[slotOf(id)]; }

std::unique_ptr<T2obj> createObjectOfClass(int32_t id) {
    if (!isObjectClassRegistered(id)) throw TvxException(unknownClassIdText);
    std::unique_ptr<T2obj> obj = constructors()[slotOf(id)]();
    if (!obj) throw TvxException(unknownClassIdText);
    return obj;
}

}  // namespace trevix
