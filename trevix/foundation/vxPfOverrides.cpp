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

// ---- colours: the word, int32 2 (the number of colours, not read back), the two colours

void TpfoColors::readFrom(TvxFile& file) {
    requireBytes(file, 2 + 4 + 8);
    TpfOverride::readFrom(file);
    int32_t n = 0;
    file.readFields(n, color0, color1);
}

void TpfoColors::writeTo(TvxFile& file) const {
    TpfOverride::writeTo(file);
    file.writeInt32(2);
    file.writeColor(color0);
    file.writeColor(color1);
}

std::unique_ptr<TcdObj> TpfoColors::clone() const {
    auto copy = std::make_unique<TpfoColors>();
    copy->assignFrom(*this);
    return copy;
}

void TpfoColors::assignFrom(const TcdObj& source) {
    if (auto* s = dynamic_cast<const TpfoColors*>(&source)) {
        color0 = s->color0;
        color1 = s->color1;
    }
}

// ---- pen scale: the word, int32 1 (not read back), a single

void TpfoVPenScales::readFrom(TvxFile& file) {
    requireBytes(file, 2 + 4 + 4);
    TpfOverride::readFrom(file);
    int32_t n = 0;
    file.readFields(n, penScale);
}

void TpfoVPenScales::writeTo(TvxFile& file) const {
    TpfOverride::writeTo(file);
    file.writeInt32(1);
    file.writeSingle(penScale);
}

std::unique_ptr<TcdObj> TpfoVPenScales::clone() const {
    auto copy = std::make_unique<TpfoVPenScales>();
    copy->assignFrom(*this);
    return copy;
}

void TpfoVPenScales::assignFrom(const TcdObj& source) {
    if (auto* s = dynamic_cast<const TpfoVPenScales*>(&source)) penScale = s->penScale;
}

// ---- point x-scale: the word, a double

void TpfoPntXScale::readFrom(TvxFile& file) {
    requireBytes(file, 2 + 8);
    TpfOverride::readFrom(file);
    file.readDouble(pointXScale);
}

void TpfoPntXScale::writeTo(TvxFile& file) const {
    TpfOverride::writeTo(file);
    file.writeDouble(pointXScale);
}

std::unique_ptr<TcdObj> TpfoPntXScale::clone() const {
    auto copy = std::make_unique<TpfoPntXScale>();
    copy->assignFrom(*this);
    return copy;
}

void TpfoPntXScale::assignFrom(const TcdObj& source) {
    if (auto* s = dynamic_cast<const TpfoPntXScale*>(&source)) pointXScale = s->pointXScale;
}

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
