#include "trevix/charts/vxSpProps.h"

#include "trevix/foundation/vxSysBase.h"

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/foundation/vxFile.h"

namespace trevix {

void TspProp::readFrom(TvxFile& f) { f.readWord(value); }

void TspProp::writeTo(TvxFile& f) const {
    TcdObj::writeTo(f);
    f.writeWord(value);
}

void TspOverride::readFrom(TvxFile& f) {
    TspProp::readFrom(f);
    f.readByte(scope);
    f.readByte(byte2);
    f.readByte(byte3);
    f.readBool(on);
}

void TspOverride::writeTo(TvxFile& f) const {
    TspProp::writeTo(f);
    f.writeByte(scope);
    f.writeByte(byte2);
    f.writeByte(byte3);
    f.writeBool(on);
}

void TspOverride::assignFrom(const TcdObj& source) {
    if (auto* s = dynamic_cast<const TspOverride*>(&source)) {
        scope = s->scope;
        byte2 = s->byte2;
        byte3 = s->byte3;
        on = s->on;
    }
}

namespace {
template <class T>
std::unique_ptr<TcdObj> cloneOf(const T& self) {
    auto c = std::make_unique<T>();
    c->assignFrom(self);
    return c;
}
}  // namespace

// ---- face offsets ------------------------------------------------------------------------------

void TspoVFaceOffsets::readFrom(TvxFile& f) {
    TspOverride::readFrom(f);
    list.clear();
    if (scope != 2) return;
    int32_t n = 0;
    f.readInt32(n);
    if (n <= 0) return;
    requireBytes(f, int64_t(n) * 5);
    list.resize(size_t(n));
    for (auto& e : list) {
        f.readInt32(e.key);
        f.readByte(e.value);
    }
}

void TspoVFaceOffsets::writeTo(TvxFile& f) const {
    TspOverride::writeTo(f);
    if (scope != 2) return;
    f.writeInt32(static_cast<int32_t>(list.size()));
    for (auto& e : list) {
        f.writeInt32(e.key);
        f.writeByte(e.value);
    }
}

std::unique_ptr<TcdObj> TspoVFaceOffsets::clone() const { return cloneOf(*this); }

void TspoVFaceOffsets::assignFrom(const TcdObj& source) {
    TspOverride::assignFrom(source);
    if (auto* s = dynamic_cast<const TspoVFaceOffsets*>(&source)) list = s->list;
}

int32_t TspoVFaceOffsets::indexOfKey(int32_t key) const {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].key == key) return static_cast<int32_t>(i);
    return -1;
}

// ---- data colours ------------------------------------------------------------------------------

void TspoColors::readFrom(TvxFile& f) {
    TspOverride::readFrom(f);
    if (scope == 2) {
        int32_t reserved = 0;
        f.readInt32(reserved);
    }
}

void TspoColors::writeTo(TvxFile& f) const {
    TspOverride::writeTo(f);
    if (scope == 2) f.writeInt32(0);
}

std::unique_ptr<TcdObj> TspoFillColors::clone() const { return cloneOf(*this); }
std::unique_ptr<TcdObj> TspoPenColors::clone() const { return cloneOf(*this); }

void TspoColor::readFrom(TvxFile& f) {
    TspOverride::readFrom(f);
    f.readInt32(color);
    if (scope == 2) {
        int32_t reserved = 0;
        f.readInt32(reserved);
    }
}

void TspoColor::writeTo(TvxFile& f) const {
    TspOverride::writeTo(f);
    f.writeInt32(color);
    if (scope == 2) f.writeInt32(0);
}

void TspoColor::assignFrom(const TcdObj& source) {
    TspOverride::assignFrom(source);
    if (auto* s = dynamic_cast<const TspoColor*>(&source)) color = s->color;
}

std::unique_ptr<TcdObj> TspoBackFillColor::clone() const { return cloneOf(*this); }
std::unique_ptr<TcdObj> TspoBackPenColor::clone() const { return cloneOf(*this); }

// ---- grid deltas -------------------------------------------------------------------------------

void TspoPenGridDelta::readFrom(TvxFile& f) {
    TspOverride::readFrom(f);
    // Streams before format version 80 carry no mode byte.
    if (f.version >= 80) f.readByte(mode);
    f.readSingle(delta);
}

void TspoPenGridDelta::writeTo(TvxFile& f) const {
    TspOverride::writeTo(f);
    f.writeByte(mode);
    f.writeSingle(delta);
}

void TspoPenGridDelta::assignFrom(const TcdObj& source) {
    TspOverride::assignFrom(source);
    if (auto* s = dynamic_cast<const TspoPenGridDelta*>(&source)) {
        mode = s->mode;
        delta = s->delta;
    }
}

std::unique_ptr<TcdObj> TspoPenGridDelta0::clone() const { return cloneOf(*this); }
std::unique_ptr<TcdObj> TspoPenGridDelta1::clone() const { return cloneOf(*this); }

// ---- group properties --------------------------------------------------------------------------

TspGrpDropLine::TspGrpDropLine() : pen(std::make_unique<TpenStyle>()) {}
TspGrpDropLine::~TspGrpDropLine() = default;

void TspGrpDropLine::readFrom(TvxFile& f) {
    TspProp::readFrom(f);
    pen->read(f);
}

void TspGrpDropLine::writeTo(TvxFile& f) const {
    TspProp::writeTo(f);
    pen->write(f);
}

std::unique_ptr<TcdObj> TspGrpDropLine::clone() const { return cloneOf(*this); }

void TspGrpDropLine::assignFrom(const TcdObj& source) {
    if (auto* s = dynamic_cast<const TspGrpDropLine*>(&source)) pen->assignFrom(s->pen.get());
}

TspGrpEdgeLighting::TspGrpEdgeLighting() : lighting(std::make_unique<TfaceLighting>()) {}
TspGrpEdgeLighting::~TspGrpEdgeLighting() = default;

std::unique_ptr<TspGrpEdgeLighting> TspGrpEdgeLighting::createDefault() {
    auto e = std::make_unique<TspGrpEdgeLighting>();
    e->lighting->flags = 3;
    e->lighting->bandWidth = TvxSysBase::unitsPerMm * 0.5;
    e->lighting->setLightingType(1);
    return e;
}

void TspGrpEdgeLighting::readFrom(TvxFile& f) {
    TspProp::readFrom(f);
    lighting->read(f);
    f.readBool(flag);
}

void TspGrpEdgeLighting::writeTo(TvxFile& f) const {
    TspProp::writeTo(f);
    lighting->write(f);
    f.writeBool(flag);
}

std::unique_ptr<TcdObj> TspGrpEdgeLighting::clone() const { return cloneOf(*this); }

void TspGrpEdgeLighting::assignFrom(const TcdObj& source) {
    if (auto* s = dynamic_cast<const TspGrpEdgeLighting*>(&source)) {
        lighting->assignFrom(s->lighting.get());
        flag = s->flag;
    }
}

// ---- factories ---------------------------------------------------------------------------------

std::unique_ptr<TcdObj> TspOverrides::createItem(int32_t classId) {
    switch (classId) {
        case TspoVFaceOffsets::id: return std::make_unique<TspoVFaceOffsets>();
        case TspoFillColors::id: return std::make_unique<TspoFillColors>();
        case TspoPenColors::id: return std::make_unique<TspoPenColors>();
        case TspoBackFillColor::id: return std::make_unique<TspoBackFillColor>();
        case TspoBackPenColor::id: return std::make_unique<TspoBackPenColor>();
        case TspoPenGridDelta0::id: return std::make_unique<TspoPenGridDelta0>();
        case TspoPenGridDelta1::id: return std::make_unique<TspoPenGridDelta1>();
        default: return nullptr;
    }
}

std::unique_ptr<TcdObj> TspGrpProps::createItem(int32_t classId) {
    switch (classId) {
        case TspGrpDropLine::id: return std::make_unique<TspGrpDropLine>();
        case TspGrpEdgeLighting::id: return std::make_unique<TspGrpEdgeLighting>();
        default: return nullptr;
    }
}

}  // namespace trevix
