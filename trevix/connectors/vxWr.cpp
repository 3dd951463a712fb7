#include "trevix/connectors/vxWr.h"

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/connectors/vxWrMerge.h"
#include "trevix/connectors/vxWrSym.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/core/vxPenEffects.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxGeomLine.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/text/vxQLabel.h"
#include "trevix/text/vxQuantity.h"

#include <algorithm>
#include <cmath>

namespace trevix {

namespace {

// The connector's quantity: present from the start, shown only when the user turns it on. It is
// rich text from the start, as reading makes every plain quantity: a new connector then writes
// the same bytes before and after it is read.
std::unique_ptr<TtextPart> newConnectorQ(Twr* owner) {
    auto q = std::make_unique<TvxQ>(owner);
    q->setShown(false);
    q->toRichText();
    return q;
}

TlabelAnchor defaultLabelAnchor() {
    TlabelAnchor a;
    a.kind = 1;
    a.index = 1;
    a.at = 0;
    a.side = 0;
    a.flag = 1;
    a.offset = 0;
    return a;
}

}  // namespace

Twr::Twr() {
    // T2obj's constructor ran its own part inits before this class existed: run the connector's.
    initPlacement();
    initOwn();
}

Twr::~Twr() = default;

int32_t Twr::u_classid() { return classId::connector; }
std::string Twr::typeCaption() const { return "Connector"; }

std::unique_ptr<Tdim> Twr::u_createCopy() {
    auto c = std::make_unique<Twr>();
    copyTo(*c);
    return c;
}

// ---- preset constructors ------------------------------------------------------------------------

std::unique_ptr<Twr> Twr::createStraight() {
    auto w = std::make_unique<Twr>();
    w->routing = 0;
    w->points->add(0, 0);
    w->points->add(TvxSysBase::unitsPerMm * 20, 0);
    w->applyRoutingDefaults();
    w->recalcBox();
    return w;
}

std::unique_ptr<Twr> Twr::createStep() {
    auto w = std::make_unique<Twr>();
    w->routing = 1;
    const double d = TvxSysBase::unitsPerMm * 20;
    w->points->add(0, 0);
    w->points->add(d, 0);
    w->points->add(d, d);
    w->points->add(2 * d, d);
    w->applyRoutingDefaults();
    w->recalcBox();
    return w;
}

void Twr::applyRoutingDefaults() {
    applyLineStyleDefaults();
    mergeMode = routing == 1 && vx ? vx->connectorTMarker : 0;
}

void Twr::applyLineStyleDefaults() {
    if (routing != 1) {
        setLineStyle(0, true);
        return;
    }
    setLineStyle(vx ? vx->connectorCorners : 0, true);
    if (hasRoundedCorners() && vx) cornerRadius = vx->connectorRadius;
}

// ---- part inits ---------------------------------------------------------------------------------

void Twr::initPlacement() {
    T2obj::initPlacement();
    // A connector never carries connections or ports of its own.
    connections.reset();
    ports.reset();
    startLid = endLidValue = -1;
    startConn = endConn = nullptr;
}

void Twr::initOwn() {
    T2obj::initOwn();
    points = std::make_unique<TPs>();
    shapePts.reset();
    reversed = 0;
    routing = 0;
    setLineStyle(0, true);
    needsRoute = 0;
    pen = TpenStyle::createColorWidth(0xFF000000, TvxSysBase::stdPenWidth);
    penEffects.reset();
    savedHead.clear();
    savedTail.clear();
    startLeadMode = endLeadMode = 0;
    startLead = endLead = 0;
    mergeEffects.reset();
    mergeMode = 0;
    lengthLabel.reset();
    startArrow.reset();
    endArrow.reset();
    // The quantity part.
    quantity = newConnectorQ(this);
    labelFace = std::make_unique<TfaceStyle>();
    labelAnchor = defaultLabelAnchor();
    gapValid = false;
    noGap = 0;
    labelOption = 1;
}

void Twr::doneOwn() {
    points.reset();
    shapePts.reset();
    pen.reset();
    penEffects.reset();
    mergeEffects.reset();
    lengthLabel.reset();
    startArrow.reset();
    endArrow.reset();
    labelFace.reset();
    T2obj::doneOwn();
}

// ---- header and stream --------------------------------------------------------------------------

uint32_t Twr::hdrWord3() const {
    uint32_t w = 0;
    if (startArrow) w |= wrHdr::startArrow;
    if (endArrow) w |= wrHdr::endArrow;
    if (lineStyle != 0) w |= wrHdr::lineStyle;
    if (lengthLabel) w |= wrHdr::lengthLabel;
    if (startLeadMode != 0) w |= wrHdr::startLead;
    if (endLeadMode != 0) w |= wrHdr::endLead;
    if (noGap) w |= wrHdr::noGap;
    if (penEffects && penEffects->count() > 0) w |= wrHdr::penEffects;
    if (mergeEffects) w |= wrHdr::mergeEffects;
    if (mergeMode != 0) w |= wrHdr::mergeMode;
    return w;
}

namespace {

uint32_t word3(const std::array<uint8_t, 16>& h) {
    return static_cast<uint32_t>(h[8]) | static_cast<uint32_t>(h[9]) << 8 | static_cast<uint32_t>(h[10]) << 16 |
        static_cast<uint32_t>(h[11]) << 24;
}

}  // namespace

void Twr::prepareHeader() {
    T2obj::prepareHeader();
    const uint32_t w = word3(header) | hdrWord3();
    for (int i = 0; i < 4; ++i) header[static_cast<size_t>(8 + i)] = static_cast<uint8_t>(w >> (8 * i));
}

void Twr::readPlacement(TvxFile& f) {
    startConn = endConn = nullptr;
    f.readFields(startLid, endLidValue);
}

void Twr::writePlacement(TvxFile& f) {
    f.writeFields(startLid, endLidValue);
}

void Twr::copyPlacement(T2obj& other) {
    T2obj::copyPlacement(other);
    auto& w = static_cast<Twr&>(other);
    w.connections.reset();
    w.startLid = startLid;
    w.endLidValue = endLidValue;
    w.startConn = w.endConn = nullptr;
}

void Twr::readQ(TvxFile& f) {
    T2obj::readQ(f);
    if (!headerBit(hdr::quantity)) return;
    labelFace = std::make_unique<TfaceStyle>();
    labelFace->read(f);
    readAnchor(f, labelAnchor);
    f.readByte(labelOption);
    if (labelAnchor.side == 2) dirty = true;
}

void Twr::writeQ(TvxFile& f) {
    T2obj::writeQ(f);
    if (!headerBit(hdr::quantity)) return;
    labelFace->write(f);
    writeAnchor(f, labelAnchor);
    f.writeByte(labelOption);
}

void Twr::copyQ(T2obj& other) {
    T2obj::copyQ(other);
    auto& w = static_cast<Twr&>(other);
    if (!w.labelFace) w.labelFace = std::make_unique<TfaceStyle>();
    labelFace->assignTo(*w.labelFace);
    w.labelAnchor = labelAnchor;
    w.gapStart = gapStart;
    w.gapEnd = gapEnd;
    w.gapValid = gapValid;
    w.noGap = noGap;
    w.labelOption = labelOption;
}

void Twr::readOwn(TvxFile& f) {
    T2obj::readOwn(f);
    const uint32_t w = word3(header);
    f.readByte(routing);
    points = std::make_unique<TPs>();
    points->readFrom(f);
    shapePts.reset();
    lineStyle = 0;
    if (w & wrHdr::lineStyle) {
        f.readByte(lineStyle);
        if (lineStyle == 1 || lineStyle == 3)
            f.readDouble(cornerRadius);
        else if (lineStyle == 2)
            readCurve(f);
    }
    penEffects.reset();
    if (w & wrHdr::penEffects) {
        penEffects = std::make_unique<TpenEffects>();
        penEffects->read(f);
    }
    pen = std::make_unique<TpenStyle>();
    pen->read(f);
    startLeadMode = endLeadMode = 0;
    startLead = endLead = 0;
    if (w & wrHdr::startLead) {
        f.readFields(startLeadMode, startLead);
    }
    if (w & wrHdr::endLead) {
        f.readFields(endLeadMode, endLead);
    }
    mergeEffects.reset();
    if (w & wrHdr::mergeEffects) {
        mergeEffects = std::make_unique<TwrEndMergeEffects>();
        mergeEffects->read(f);
    }
    mergeMode = 0;
    if (w & wrHdr::mergeMode) {
        f.readByte(mergeMode);
        uint8_t unusedByte = 0;
        float unusedSingle = 0;
        f.readFields(unusedByte, unusedSingle);
    }
    lengthLabel.reset();
    if (w & wrHdr::lengthLabel) {
        lengthLabel = std::make_unique<TQLabelAtL>(this);
        lengthLabel->read(f);
    }
    startArrow.reset();
    endArrow.reset();
    if (w & wrHdr::startArrow) {
        startArrow = std::make_unique<TLineArrow>();
        startArrow->read(f);
    }
    if (w & wrHdr::endArrow) {
        endArrow = std::make_unique<TLineArrow>();
        endArrow->read(f);
    }
    noGap = (w & wrHdr::noGap) ? 1 : 0;
}

void Twr::writeOwn(TvxFile& f) {
    T2obj::writeOwn(f);
    const uint32_t w = word3(header);
    f.writeByte(routing);
    points->writeTo(f);
    if (w & wrHdr::lineStyle) {
        f.writeByte(lineStyle);
        if (lineStyle == 1 || lineStyle == 3)
            f.writeDouble(cornerRadius);
        else if (lineStyle == 2)
            writeCurve(f);
    }
    if (w & wrHdr::penEffects) penEffects->write(f);
    pen->write(f);
    if (w & wrHdr::startLead) {
        f.writeFields(startLeadMode, startLead);
    }
    if (w & wrHdr::endLead) {
        f.writeFields(endLeadMode, endLead);
    }
    if (w & wrHdr::mergeEffects) mergeEffects->write(f);
    if (w & wrHdr::mergeMode) {
        f.writeByte(mergeMode);
        f.writeByte(0);
        f.writeSingle(-1.0f);
    }
    if (w & wrHdr::lengthLabel) lengthLabel->write(f);
    if (w & wrHdr::startArrow) startArrow->write(f);
    if (w & wrHdr::endArrow) endArrow->write(f);
}

void Twr::copyOwn(T2obj& other) {
    T2obj::copyOwn(other);
    auto& w = static_cast<Twr&>(other);
    w.routing = routing;
    w.points = std::make_unique<TPs>();
    points->copyTo(*w.points);
    w.shapePts.reset();
    w.lineStyle = lineStyle;
    w.cornerRadius = cornerRadius;
    w.curveSide = curveSide;
    w.curveFlags = curveFlags;
    w.curveShape = curveShape;
    w.penEffects.reset();
    if (penEffects) {
        w.penEffects = std::make_unique<TpenEffects>();
        penEffects->assignTo(*w.penEffects);
    }
    pen->assignTo(*w.pen);
    w.startLeadMode = startLeadMode;
    w.endLeadMode = endLeadMode;
    w.startLead = startLead;
    w.endLead = endLead;
    w.mergeEffects = mergeEffects ? mergeEffects->clone() : nullptr;
    w.mergeMode = mergeMode;
    w.lengthLabel.reset();
    if (lengthLabel) {
        w.lengthLabel = std::make_unique<TQLabelAtL>(&w);
        lengthLabel->copyTo(*w.lengthLabel);
    }
    w.startArrow.reset();
    w.endArrow.reset();
    if (startArrow) {
        w.startArrow = std::make_unique<TLineArrow>();
        startArrow->assignTo(*w.startArrow);
    }
    if (endArrow) {
        w.endArrow = std::make_unique<TLineArrow>();
        endArrow->assignTo(*w.endArrow);
    }
}

void Twr::afterRead() {
    if (width == 0.0) dirty = true;
}

// ---- paste and links ----------------------------------------------------------------------------

void Twr::u_pstConns1_getNewLids(TCList& sourceLids) {
    T2obj::u_pstConns1_getNewLids(sourceLids);
    for (uint8_t end : {uint8_t(0), uint8_t(1)}) {
        int32_t& lid = lidRef(end);
        if (lid < 0) continue;
        TLids::translateLid(lid, sourceLids);
        if (lid < 0) connRef(end) = nullptr;
    }
}

void Twr::u_incos_setContConns() { refreshConns(); }

void Twr::unlinkAll() {
    T2obj::unlinkAll();
    detachStart();
    detachEnd();
}

// ---- ends ---------------------------------------------------------------------------------------

T2obj* Twr::startObj() const { return startLid >= 0 ? objByLid(startLid) : nullptr; }
T2obj* Twr::endObj() const { return endLidValue >= 0 ? objByLid(endLidValue) : nullptr; }

void Twr::attachAt(uint8_t end, T2obj* obj, const TwConnInfo& info) {
    if (!obj) return;
    const int32_t lid = obj->u_Lid();
    if (lidRef(end) == lid && obj->connections) {
        if (TwConn* c = obj->connections->find(u_Lid(), end)) {
            c->assignInfo(info);
            connRef(end) = c;
            return;
        }
    }
    detach(end);
    lidRef(end) = lid;
    obj->addConnection(*this, end, info);
    connRef(end) = nullptr;
    refreshConns();
}

void Twr::attachStart(T2obj* obj, const TwConnInfo& info) { attachAt(0, obj, info); }
void Twr::attachEndTo(T2obj* obj, const TwConnInfo& info) { attachAt(1, obj, info); }

void Twr::attachEnd(T2obj& obj, uint8_t end, const TwConnInfo& info) {
    attachAt(end, &obj, info);
    // The path's end point goes with the end.
    if (points->count() > 0) {
        const int32_t i = end == 0 ? 0 : points->count() - 1;
        points->setPoint(i, info.docPt);
    }
    recalcBox();
}

void Twr::detach(uint8_t end) {
    if (lidRef(end) < 0) return;
    if (T2obj* o = objByLid(lidRef(end))) o->removeConnection(*this, end);
    lidRef(end) = -1;
    connRef(end) = nullptr;
}

void Twr::detachStart() { detach(0); }
void Twr::detachEnd() { detach(1); }

void Twr::dropConn(T2obj* obj, uint8_t end) {
    if (!obj) return;
    if (end == 0 && obj == startObj()) {
        startLid = -1;
        startConn = nullptr;
    } else if (end == 1 && obj == endObj()) {
        endLidValue = -1;
        endConn = nullptr;
    }
}

void Twr::endGone(T2obj& obj, uint8_t end) {
    // The path keeps its points: the end stays where it was drawn.
    dropConn(&obj, end);
}

void Twr::refreshConns() {
    for (uint8_t end : {uint8_t(0), uint8_t(1)}) {
        if (connRef(end)) continue;
        T2obj* o = objOf(end);
        if (o && o->connections) connRef(end) = o->connections->find(u_Lid(), end);
    }
}

TwConn* Twr::connOf(uint8_t end) const {
    if (end > 1) return nullptr;
    // The record may have gone with a list that was read again: look it up by Lid and end.
    T2obj* o = objOf(end);
    if (!o || !o->connections) return nullptr;
    TwConn* c = end == 0 ? startConn : endConn;
    if (c && o->connections->indexOf(c) >= 0) return c;
    return o->connections->find(const_cast<Twr*>(this)->u_Lid(), end);
}

void Twr::attachMoving(T2obj* obj, const TwConnInfo& info) {
    attachAt(movingEnd(), obj, info);
    if (obj && foc()) layerJustAbove(obj);
}

int32_t Twr::attachedCount() const { return (startLid >= 0 ? 1 : 0) + (endLidValue >= 0 ? 1 : 0); }

bool Twr::attachedTo(const T2obj* obj) const { return obj && (obj == startObj() || obj == endObj()); }

bool Twr::heldBy(T2obj* holderObj) const {
    for (uint8_t end : {uint8_t(0), uint8_t(1)}) {
        if (endLid(end) < 0) continue;
        T2obj* o = objOf(end);
        if (!o || o->holder() != holderObj) return false;
    }
    return true;
}

bool Twr::endsMarked() const {
    if (bothFree()) return false;
    for (uint8_t end : {uint8_t(0), uint8_t(1)}) {
        if (endLid(end) < 0) continue;
        T2obj* o = objOf(end);
        if (!o || !o->collectMark) return false;
    }
    return true;
}

int32_t wrLayerOrderOf(const T2obj* o) {
    if (TCSystem* cs = const_cast<T2obj*>(o)->foc(); cs && cs->layers) {
        const int32_t i = cs->layers->indexOf(const_cast<T2obj*>(o));
        if (i >= 0) return i;
    }
    return o->layerIndex;
}

T2obj* Twr::upperEndObj() const {
    T2obj* a = startObj();
    T2obj* b = endObj();
    if (!a || !b) return a ? a : b;
    return wrLayerOrderOf(b) > wrLayerOrderOf(a) ? b : a;
}

T2obj* Twr::lowerEndObj() const {
    T2obj* a = startObj();
    T2obj* b = endObj();
    if (!a || !b) return a ? a : b;
    return wrLayerOrderOf(b) < wrLayerOrderOf(a) ? b : a;
}

// ---- shared connection points ---------------------------------------------------------------------

std::unique_ptr<Tobjs> Twr::sharedConnsAt(uint8_t end, bool onlyMerging) const {
    TwConn* c = connOf(end);
    T2obj* o = objOf(end);
    if (!c || !o) return std::make_unique<Tobjs>();
    return o->mergeableConnections(*c, onlyMerging);
}

int32_t Twr::sharedConnCount(uint8_t end, bool onlyMerging) const { return sharedConnsAt(end, onlyMerging)->count(); }

bool Twr::anySharedConn(bool onlyMerging) const {
    return sharedConnCount(0, onlyMerging) > 0 || sharedConnCount(1, onlyMerging) > 0;
}

bool Twr::endHitsOtherConn(uint8_t end) const {
    TwConn* c = connOf(end);
    T2obj* o = objOf(end);
    return c && o && o->sharedPoint(c->docPoint());
}

bool Twr::lineCrossings(const TcoP& a, const TcoP& b, std::vector<TcoP>* hits) const {
    if (points->count() < 2) return false;
    const TcoP p = points->firstPoint();
    const TcoP q = points->lastPoint();
    const double tol = std::max(TvxSysBase::stdLen, pen ? pen->width : 0.0);
    TcoP at;
    bool hit = segmentIntersection(a, b, p, q, at);
    if (!hit) {
        // No true crossing: the nearest end of either line within the tolerance of the other (a
        // point beyond a line's ends has no distance to it).
        const struct {
            TcoP pt;
            double d;
        } near[] = {{a, pointSegmentDistance(a, p, q)},
                    {b, pointSegmentDistance(b, p, q)},
                    {p, pointSegmentDistance(p, a, b)},
                    {q, pointSegmentDistance(q, a, b)}};
        double best = tol;
        for (const auto& n : near) {
            if (n.d >= 0 && n.d <= best) {
                best = n.d;
                at = n.pt;
                hit = true;
            }
        }
    }
    if (hit && hits) hits->push_back(at);
    return hit;
}

// ---- end geometry -------------------------------------------------------------------------------

TcoP Twr::startPt() const {
    if (TwConn* c = connOf(0)) return c->docPoint();
    return points->count() > 0 ? points->firstPoint() : TcoP{};
}

TcoP Twr::endPt() const {
    if (TwConn* c = connOf(1)) return c->docPoint();
    return points->count() > 0 ? points->lastPoint() : TcoP{};
}

uint8_t Twr::segmentSide(int32_t i, int32_t j) const {
    if (points->count() == 1) return 2;
    if (!points->isIndex(i) || !points->isIndex(j)) return 0;
    const double xi = points->getX(i);
    const double yi = points->getY(i);
    const double xj = points->getX(j);
    const double yj = points->getY(j);
    if (nearlyEqual(yi, yj)) return xi > xj ? 1 : 2;
    if (nearlyEqual(xi, xj)) return yi <= yj ? 3 : 4;
    return 0;
}

uint8_t Twr::startSide() const {
    if (TwConn* c = connOf(0)) return c->sideOf();
    return segmentSide(0, 1);
}

uint8_t Twr::endSide() const {
    if (TwConn* c = connOf(1)) return c->sideOf();
    const int32_t last = points->count() - 1;
    return segmentSide(last, last - 1);
}

// ---- moving -------------------------------------------------------------------------------------

void Twr::moveBy(double dx, double dy) {
    for (int32_t i = 0; i < points->count(); ++i) points->setXY(i, points->getX(i) + dx, points->getY(i) + dy);
    shapePts.reset();
    T2obj::moveBy(dx, dy);
}

void Twr::recalcBox() {
    if (points->count() == 0) return;
    double l = points->getX(0);
    double r = l;
    double b = points->getY(0);
    double t = b;
    for (int32_t i = 1; i < points->count(); ++i) {
        l = std::min(l, points->getX(i));
        r = std::max(r, points->getX(i));
        b = std::min(b, points->getY(i));
        t = std::max(t, points->getY(i));
    }
    left = l;
    top = t;
    width = r - l;
    height = t - b;
    dirty = false;
}

bool Twr::mergeTest(const TconnectorEnds& other, uint8_t end, uint8_t otherEnd) const {
    const auto* o = dynamic_cast<const Twr*>(&other);
    return o && canMergeEnds(*this, end, true, otherEnd, *o);
}

}  // namespace trevix
