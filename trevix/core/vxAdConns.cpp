#include "trevix/core/vxAdConns.h"

#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"

namespace trevix {

void TadConn::read(TvxFile& f) {
    f.readFields(flags, target, detached, offset);
}

void TadConn::write(TvxFile& f) const {
    f.writeFields(flags, target, detached, offset);
}

std::unique_ptr<TadConn> TadConn::clone() const {
    auto c = std::make_unique<TadConn>();
    c->flags = flags;
    c->target = target;
    c->detached = detached;
    c->offset = offset;
    return c;
}

TadConns::~TadConns() { freeAll(); }

void TadConns::read(TvxFile& f) {
    freeAll();
    distance = -1;
    uint8_t hasDistance = 0;
    f.readByte(hasDistance);
    if (hasDistance == 1) {
        uint8_t zero = 0;
        f.readByte(zero);
        f.readByte(zero);
        f.readSmallInt(distance);
    }
    int16_t n = 0;
    f.readSmallInt(n);
    // Each attachment takes 10 bytes: a count beyond the data is damage, not a long list.
    if (n > 0) requireBytes(f, int64_t{n} * 10);
    for (int16_t i = 0; i < n; ++i) addConn()->read(f);
}

void TadConns::write(TvxFile& f) const {
    if (distance >= 0) {
        f.writeByte(1);
        f.writeByte(0);
        f.writeByte(0);
        f.writeSmallInt(distance);
    } else {
        f.writeByte(0);
    }
    f.writeSmallInt(static_cast<int16_t>(count()));
    for (int32_t i = 0; i < count(); ++i) item(i)->write(f);
}

std::unique_ptr<TadConns> TadConns::clone() const {
    auto c = std::make_unique<TadConns>();
    c->distance = distance;
    for (int32_t i = 0; i < count(); ++i) c->add(item(i)->clone().release());
    return c;
}

double TadConns::distanceUnits() const { return distance * TvxSysBase::unitsPerMm; }

TadConn* TadConns::addConn() {
    auto* c = new TadConn();
    add(c);
    return c;
}

}  // namespace trevix
