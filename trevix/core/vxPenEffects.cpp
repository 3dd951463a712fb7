#include "trevix/core/vxPenEffects.h"

#include <algorithm>

#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"

namespace trevix {

// ---- TpenEffectBasic -----------------------------------------------------------------------

void TpenEffectBasic::read(TvxFile& f) { f.readByte(state); }

void TpenEffectBasic::write(TvxFile& f) {
    f.writeByte(classId());
    prepareWrite();
    f.writeByte(state);
}

void TpenEffectBasic::assignTo(TpenEffectBasic& other) const { other.state = state; }

bool TpenEffectBasic::isTaperAt(int32_t) const { return false; }

bool TpenEffectBasic::isCalloutAt(int32_t) const { return false; }

bool TpenEffectBasic::isPlainAt(int32_t) const { return true; }

// ---- TpenEffectTaper -----------------------------------------------------------------------

void TpenEffectTaper::read(TvxFile& f) {
    TpenEffectBasic::read(f);
    f.readByte(taperFlags);
}

void TpenEffectTaper::write(TvxFile& f) {
    TpenEffectBasic::write(f);
    f.writeByte(taperFlags);
}

void TpenEffectTaper::assignTo(TpenEffectBasic& other) const {
    TpenEffectBasic::assignTo(other);
    if (auto* taper = dynamic_cast<TpenEffectTaper*>(&other)) taper->taperFlags = taperFlags;
}

std::unique_ptr<TpenEffectBasic> TpenEffectTaper::clone() const {
    auto copy = std::make_unique<TpenEffectTaper>();
    assignTo(*copy);
    return copy;
}

bool TpenEffectTaper::isTaperAt(int32_t e) const { return end() == e && !isCallout(); }

bool TpenEffectTaper::isCalloutAt(int32_t e) const { return end() == e && isCallout(); }

bool TpenEffectTaper::isPlainAt(int32_t e) const { return end() != e || !isCallout(); }

bool TpenEffectTaper::toggleEnd() {
    const bool previous = (taperFlags & flagEnd) != 0;
    taperFlags ^= flagEnd;
    return previous;
}

void TpenEffectTaper::setCallout(bool on) {
    if (on)
        taperFlags |= flagCallout;
    else
        taperFlags &= static_cast<uint8_t>(~flagCallout);
}

// ---- TpenEffects ---------------------------------------------------------------------------

TpenEffectBasic* TpenEffects::find(uint8_t classId) const {
    for (int32_t i = 0; i < count(); ++i)
        if (effect(i)->classId() == classId) return effect(i);
    return nullptr;
}

std::unique_ptr<TpenEffectBasic> TpenEffects::readEffect(TvxFile& f) {
    uint8_t id = 0xFF;
    f.readByte(id);
    if (id != TpenEffectTaper::id) throw TvxException("Unknown Class-ID");
    auto taper = std::make_unique<TpenEffectTaper>();
    taper->read(f);
    return taper;
}

void TpenEffects::read(TvxFile& f) {
    uint8_t n = 0;
    f.readByte(n);
    for (int32_t i = 0; i < n; ++i) add(readEffect(f).release());
}

void TpenEffects::write(TvxFile& f) {
    const int32_t n = std::min(count(), 255);
    f.writeByte(static_cast<uint8_t>(n));
    for (int32_t i = 0; i < n; ++i) effect(i)->write(f);
}

void TpenEffects::assignTo(TpenEffects& other) const {
    if (other.count() > 0) other.freeAll();
    for (int32_t i = 0; i < count(); ++i) other.add(effect(i)->clone().release());
}

}  // namespace trevix
