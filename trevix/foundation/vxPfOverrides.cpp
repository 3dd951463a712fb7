#include "trevix/foundation/vxPfOverrides.h"

#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"

namespace trevix {

void TpfOverride::readFrom(TvxFile& file) {
    requireBytes(file, 2);
    uint16_t unused = 0;
    file.readWord(unused);
}

void TpfOverride::writeTo(TvxFile& file) const {
    TcdObj::writeTo(file);
    file.writeWord(0);
}

void TpfOverride::assignFrom(const TcdObj&) {}

// ---- the list

std::unique_ptr<TcdObj> TpfOverrides::createItem(int32_t classId) {
    switch (classId) {
        case TpfoColors::id: return std::make_unique<TpfoColors>();
        case TpfoVPenScales::id: return std::make_unique<TpfoVPenScales>();
        case TpfoPntXScale::id: return std::make_unique<TpfoPntXScale>();
        default: throw TvxException(unknownClassIdText);
    }
}

std::unique_ptr<TpfOverrides> TpfOverrides::clone() const {
    auto copy = std::make_unique<TpfOverrides>();
    copy->assignFrom(*this);
    return copy;
}

}  // namespace trevix
