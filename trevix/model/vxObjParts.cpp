#include "trevix/model/vxObjParts.h"

#include "trevix/foundation/vxCdObjs.h"
#include "trevix/foundation/vxExceptions.h"

#include <array>

namespace trevix {

namespace {

std::array<TpartMaker, static_cast<size_t>(TpartKind::count)>& makers() {
    static std::array<TpartMaker, static_cast<size_t>(TpartKind::count)> table;
    return table;
}

}  // namespace

void registerPartMaker(TpartKind part, TpartMaker maker) { makers()[static_cast<size_t>(part)] = std::move(maker); }

bool hasPartMaker(TpartKind part) { return static_cast<bool>(makers()[static_cast<size_t>(part)]); }

std::unique_ptr<TobjPart> makePart(TpartKind part, TObject* holder, int32_t kind) {
    const TpartMaker& maker = makers()[static_cast<size_t>(part)];
    return maker ? maker(holder, kind) : nullptr;
}

std::unique_ptr<TobjPart> makePartForRead(TpartKind part, TObject* holder, int32_t kind) {
    std::unique_ptr<TobjPart> p = makePart(part, holder, kind);
    if (!p) throw TvxException(unknownClassIdText);
    return p;
}

std::unique_ptr<TobjPart> clonePartOrNil(const TobjPart* part, TObject* newOwner) {
    return part ? part->clonePart(newOwner) : nullptr;
}

}  // namespace trevix
