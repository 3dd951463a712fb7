#include "trevix/model/vxWConns.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxGeomHit.h"
#include "trevix/model/vx2obj.h"

#include <cmath>

namespace trevix {

namespace {

constexpr uint8_t flagCode = 0x01;
constexpr uint8_t flagSide = 0x02;
constexpr uint8_t flagAuto = 0x04;
constexpr uint8_t flagDirections = 0x02;
// The smallest records: flags, two doubles (a connection adds its Lid and end byte).
constexpr int64_t minConnBytes = 22;
constexpr int64_t minPortBytes = 17;
constexpr int32_t hitConnection = 235;
constexpr int32_t hitConnectionPoint = 110;

double pctOf(double value, double extent, double origin) {
    return nearlyZero(extent) ? 0.0 : (value - origin) * 100 / extent;
}

TcoP pointOf(const TcoRect& r, double xPct, double yPct) {
    return {r.left + (r.right - r.left) * xPct / 100, r.bottom + (r.top - r.bottom) * yPct / 100};
}

// Reads a count and checks it against the bytes left.
int32_t readCount(TvxFile& f, int64_t minBytes) {
    int32_t n = 0;
    f.readInt32(n);
    if (n < 0) return 0;
    if (n > (f.size() - f.position()) / minBytes) throw TvxException(streamDamagedText);
    return n;
}

// A list of owned records, as TwConns and TwPorts store theirs: the count, then each record.
template <class Item>
void readRecords(Tobjs& list, TvxFile& f, T2obj* owner, int64_t minBytes) {
    list.freeAll();
    const int32_t n = readCount(f, minBytes);
    for (int32_t i = 0; i < n; ++i) {
        auto item = std::make_unique<Item>(owner);
        item->read(f);
        list.add(item.release());
    }
}

template <class Item>
void writeRecords(const Tobjs& list, TvxFile& f) {
    f.writeInt32(list.count());
    for (int32_t i = 0; i < list.count(); ++i) list.itemAs<Item>(i)->write(f);
}

uint8_t sectorSide(double xPct, double yPct) { return static_cast<uint8_t>(pointSector({50, 50}, xPct, yPct) + 1); }

}  // namespace

TconnectorEnds* connectorEnds(T2obj* obj) { return dynamic_cast<TconnectorEnds*>(obj); }

// ---- TwConnInfo ---------------------------------------------------------------------------------

uint8_t TwConnInfo::setAt(T2obj* obj, const TcoP& point, uint8_t pointCode, uint8_t sideCode) {
    localPt = point;
    docPt = obj ? obj->mapPoint(point) : point;
    code = pointCode;
    side = sideCode;
    return side;
}

// ---- TwConn -------------------------------------------------------------------------------------

void TwConn::read(TvxFile& f) {
    uint8_t flags = 0;
    f.readByte(flags);
    code = 0;
    if (flags & flagCode) f.readByte(code);
    isAuto = (flags & flagAuto) ? 1 : 0;
    f.readFields(xPct, yPct, wrLid, wrEnd);
    side = 0;
    if (flags & flagSide) f.readByte(side);
}

void TwConn::write(TvxFile& f) const {
    uint8_t flags = 0;
    if (code != 0) flags |= flagCode;
    if (side != 0) flags |= flagSide;
    if (isAuto) flags |= flagAuto;
    f.writeByte(flags);
    if (code != 0) f.writeByte(code);
    f.writeFields(xPct, yPct, wrLid, wrEnd);
    if (side != 0) f.writeByte(side);
}

std::unique_ptr<TwConn> TwConn::clone(T2obj* newObj) const {
    auto c = std::make_unique<TwConn>(newObj);
    c->isAuto = isAuto;
    c->code = code;
    c->xPct = xPct;
    c->yPct = yPct;
    c->relX = relX;
    c->relY = relY;
    c->wrLid = wrLid;
    c->wrEnd = wrEnd;
    c->side = side;
    return c;
}

void TwConn::assignInfo(const TwConnInfo& info) {
    isAuto = info.isAuto;
    code = info.code;
    setFromPoint(info.localPt.x, info.localPt.y);
    side = info.side;
}

TcoRect TwConn::frame() const { return obj ? obj->attachBounds(code) : TcoRect{}; }

void TwConn::setFromPoint(double x, double y) {
    const TcoRect r = frame();
    xPct = pctOf(x, r.right - r.left, r.left);
    yPct = pctOf(y, r.top - r.bottom, r.bottom);
    refreshCache();
}

TcoP TwConn::localPoint() const { return pointOf(frame(), xPct, yPct); }

TcoP TwConn::docPoint() const { return obj ? obj->mapPoint(localPoint()) : localPoint(); }

void TwConn::refreshCache() {
    relX = relY = -1.0;
    if (!obj) return;
    const TcoP p = docPoint();
    if (!nearlyZero(obj->width)) relX = (p.x - obj->left) / obj->width;
    if (!nearlyZero(obj->height)) relY = (p.y - obj->bottom()) / obj->height;
}

void TwConn::keepX(double oldLeft, double oldWidth, double newLeft, double newWidth) {
    const double pct = newWidth == 0 ? 0.0 : (oldWidth * xPct / 100 + oldLeft - newLeft) / newWidth * 100;
    if (pct >= 0 && pct <= 100) xPct = pct;
    refreshCache();
}

void TwConn::keepY(double oldBottom, double oldHeight, double newBottom, double newHeight) {
    const double pct = newHeight == 0 ? 0.0 : (oldHeight * yPct / 100 + oldBottom - newBottom) / newHeight * 100;
    if (pct >= 0 && pct <= 100) yPct = pct;
    refreshCache();
}

double TwConn::xOff50() const { return std::fabs(xPct - 50); }
double TwConn::yOff50() const { return std::fabs(yPct - 50); }
double TwConn::xOff100() const { return std::fabs(xPct - 100); }

bool TwConn::centredX() const { return (code == 0 || code == 2 || code == 201 || code == 203) && xOff50() < 1; }

bool TwConn::centredY() const { return (code == 0 || code == 2 || code == 200 || code == 202) && yOff50() < 1; }

uint8_t TwConn::sideOf() const {
    if (side != 0) return side;
    switch (code) {
        case 200: return 1;
        case 201: return 3;
        case 202: return 2;
        case 203: return 4;
        default: return sectorSide(xPct, yPct);
    }
}

uint8_t TwConn::sideAxis() const {
    const uint8_t s = sideOf();
    if (s == 1 || s == 2) return 0;
    if (s == 3 || s == 4) return 1;
    return 2;
}

T2obj* TwConn::connector() const { return obj ? obj->objByLid(wrLid) : nullptr; }

TcoRect TwConn::hitRect() const {
    const TcoP p = docPoint();
    return coRectAround(p.x, p.y, stdRadius);
}

bool TwConn::hitTest(TSL& signal) const {
    const TcoRect r = hitRect();
    const bool hit =
        signal.world.x >= r.left && signal.world.x <= r.right && signal.world.y >= r.bottom && signal.world.y <= r.top;
    if (hit) signal.hitCode = hitConnection;
    return hit;
}

// ---- TwConns ------------------------------------------------------------------------------------

void TwConns::readFrom(TvxFile& f) { readRecords<TwConn>(*this, f, owner, minConnBytes); }

void TwConns::writeTo(TvxFile& f) const { writeRecords<TwConn>(*this, f); }

void TwConns::copyTo(TwConns& target) const {
    target.freeAll();
    for (int32_t i = 0; i < count(); ++i) target.add(conn(i)->clone(target.owner).release());
}

TwConn* TwConns::find(int32_t lid, uint8_t end) const {
    for (int32_t i = 0; i < count(); ++i)
        if (conn(i)->matches(lid, end)) return conn(i);
    return nullptr;
}

T2obj* TwConns::connector(int32_t i) const {
    TwConn* c = i >= 0 && i < count() ? conn(i) : nullptr;
    return c ? c->connector() : nullptr;
}

// ---- TwPort -------------------------------------------------------------------------------------

void TwPort::read(TvxFile& f) {
    uint8_t flags = 0;
    f.readByte(flags);
    code = 0;
    if (flags & flagCode) f.readByte(code);
    f.readFields(xPct, yPct);
    directions = defaultDirections;
    if (flags & flagDirections) f.readByte(directions);
    radius = TwConn::stdRadius;
}

void TwPort::write(TvxFile& f) const {
    uint8_t flags = 0;
    if (code != 0) flags |= flagCode;
    if (directions != defaultDirections) flags |= flagDirections;
    f.writeByte(flags);
    if (code != 0) f.writeByte(code);
    f.writeFields(xPct, yPct);
    if (directions != defaultDirections) f.writeByte(directions);
}

std::unique_ptr<TwPort> TwPort::clone(T2obj* newObj) const {
    auto p = std::make_unique<TwPort>(newObj);
    p->code = code;
    p->xPct = xPct;
    p->yPct = yPct;
    p->directions = directions;
    return p;
}

TcoRect TwPort::frame() const { return obj ? obj->attachBounds(code) : TcoRect{}; }

void TwPort::setFromPoint(double x, double y) {
    const TcoRect r = frame();
    xPct = pctOf(x, r.right - r.left, r.left);
    yPct = pctOf(y, r.top - r.bottom, r.bottom);
}

TcoP TwPort::localPoint() const { return pointOf(frame(), xPct, yPct); }

TcoRect TwPort::markRect() const {
    const TcoP p = localPoint();
    return coRectAround(p.x, p.y, 1.2 * radius);
}

TcoRect TwPort::hitRect() const {
    const TcoP p = localPoint();
    return coRectAround(p.x, p.y, 2 * radius);
}

bool TwPort::hitTest(TSL& signal) {
    const TcoRect r = hitRect();
    const TcoP w = signal.world;
    if (!(w.x >= r.left && w.x <= r.right && w.y >= r.bottom && w.y <= r.top)) return false;
    signal.hitCode = hitConnectionPoint;
    switch (directions) {
        case 1u << 1: hitSide = 1; break;
        case 1u << 2: hitSide = 2; break;
        case 1u << 3: hitSide = 3; break;
        case 1u << 4: hitSide = 4; break;
        default: {
            const TcoP p = localPoint();
            hitSide = static_cast<uint8_t>(pointSector(p, w.x, w.y) + 1);
            break;
        }
    }
    return true;
}

// ---- TwPorts ------------------------------------------------------------------------------------

void TwPorts::readFrom(TvxFile& f) { readRecords<TwPort>(*this, f, owner, minPortBytes); }

void TwPorts::writeTo(TvxFile& f) const { writeRecords<TwPort>(*this, f); }

std::unique_ptr<TwPorts> TwPorts::clone(T2obj* newOwner) const {
    auto list = std::make_unique<TwPorts>(newOwner);
    for (int32_t i = 0; i < count(); ++i) list->add(port(i)->clone(newOwner).release());
    return list;
}

}  // namespace trevix
