// T2obj: the connector ends attached to the object, its ports, and its sticky neighbours: an
// object whose left side is sticky stays at a fixed gap to the right of its left neighbour, and
// a chain of such objects moves together.
#include "trevix/model/vx2obj.h"

#include "trevix/core/vxAdConns.h"
#include "trevix/foundation/vxMath.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxWConns.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace trevix {

namespace {

constexpr double mmUnits = TvxSysBase::unitsPerMm;

// The side byte of a sticky entry seen from the other object: 0 and 1 swap, 2 and 3 swap.
uint8_t mirrorSide(uint8_t side) { return static_cast<uint8_t>(side ^ 1); }

bool verticalOverlap(const T2obj& a, const T2obj& b) { return rangesOverlap(a.bottom(), a.top, b.bottom(), b.top); }

}  // namespace

// ---- virtual bodies -----------------------------------------------------------------------------

bool T2obj::canBeConnected() { return true; }
void T2obj::adjustConnectionsToResize(double, double, double, double) {}
bool T2obj::canStick() { return false; }

// ---- connections --------------------------------------------------------------------------------

int32_t T2obj::connectionCount() const { return connections ? connections->count() : 0; }

T2obj* T2obj::connectorAt(int32_t i) const { return connections ? connections->connector(i) : nullptr; }

int32_t T2obj::countConnectionsAt(const TcoP& point, bool stopAtTwo) const {
    int32_t n = 0;
    for (int32_t i = 0; i < connectionCount(); ++i) {
        if (!sameCoPoint(connections->conn(i)->docPoint(), point)) continue;
        if (++n >= 2 && stopAtTwo) break;
    }
    return n;
}

std::unique_ptr<Tobjs> T2obj::connectionsAt(const TcoP& point) const {
    auto list = std::make_unique<Tobjs>();
    for (int32_t i = 0; i < connectionCount(); ++i)
        if (sameCoPoint(connections->conn(i)->docPoint(), point)) list->add(connections->conn(i));
    return list;
}

std::unique_ptr<Tobjs> T2obj::mergeableConnections(TwConn& conn, bool strict) const {
    auto list = std::make_unique<Tobjs>();
    const TcoP at = conn.docPoint();
    TconnectorEnds* own = connectorEnds(conn.connector());
    const uint8_t side = conn.sideOf();
    for (int32_t i = 0; i < connectionCount(); ++i) {
        TwConn* c = connections->conn(i);
        if (!sameCoPoint(c->docPoint(), at)) continue;
        if (c != &conn) {
            TconnectorEnds* other = connectorEnds(c->connector());
            const bool accepts = own && other && own->acceptsMergeWith(*other, conn.wrEnd, c->wrEnd) &&
                other->acceptsMergeWith(*own, c->wrEnd, conn.wrEnd);
            if (!accepts) continue;
            if (c->sideOf() != side) continue;
            if (strict && !own->mergeTest(*other, conn.wrEnd, c->wrEnd)) continue;
        }
        list->add(c);
    }
    return list;
}

int32_t T2obj::mergeableCount(TwConn& conn, bool strict) const { return mergeableConnections(conn, strict)->count(); }

TwConn* T2obj::addConnection(T2obj& connector, uint8_t end, const TwConnInfo& placement) {
    if (!connections) connections = std::make_unique<TwConns>(this);
    auto c = std::make_unique<TwConn>(this);
    c->assignInfo(placement);
    c->wrEnd = end;
    c->wrLid = connector.u_Lid();
    TwConn* added = c.get();
    connections->add(c.release());
    return added;
}

void T2obj::removeConnection(T2obj& connector, uint8_t end) {
    if (!connections) return;
    if (TwConn* c = connections->find(connector.u_Lid(), end)) connections->deleteItem(c);
}

TwPort* T2obj::addPort(uint8_t kind, double x, double y) {
    if (!ports) ports = std::make_unique<TwPorts>(this);
    auto p = std::make_unique<TwPort>(this);
    p->code = kind;
    p->setFromPoint(x, y);
    TwPort* added = p.get();
    ports->add(p.release());
    return added;
}

void T2obj::removePort(TwPort* port) {
    if (!ports || !port) return;
    if (portHover == port) portHover = nullptr;
    ports->deleteItem(port);
    if (ports->count() == 0) ports.reset();
}

TwPort* T2obj::portAt(double x, double y) const {
    if (!ports) return nullptr;
    for (int32_t i = 0; i < ports->count(); ++i)
        if (sameCoPoint(ports->port(i)->localPoint(), {x, y})) return ports->port(i);
    return nullptr;
}

void T2obj::rerouteConnections() {
    for (int32_t i = 0; i < connectionCount(); ++i) {
        TwConn* c = connections->conn(i);
        if (!c->isAuto) continue;
        T2obj* wire = c->connector();
        TconnectorEnds* ends = connectorEnds(wire);
        if (!ends) continue;
        // The connector's other end: its object, its record and its point.
        const uint8_t otherEnd = c->wrEnd == 0 ? 1 : 0;
        TcoP aim = ends->endPoint(otherEnd);
        T2obj* other = objByLid(ends->endLid(otherEnd));
        TwConn* otherConn = other && other->connections ? other->connections->find(wire->u_Lid(), otherEnd) : nullptr;
        if (other && otherConn && otherConn->isAuto) {
            const TcoP mine = boundsTo();
            aim = other->boundsTo();
            const TcoRect box = boundsRect();
            const TcoRect otherBox = other->boundsRect();
            const bool inside = box.left >= otherBox.left && box.right <= otherBox.right &&
                box.bottom >= otherBox.bottom && box.top <= otherBox.top;
            if (inside) {
                std::unique_ptr<TwConnInfo> toward = other->connectionPointToward(mine);
                const TcoP p = toward->docPt;
                const bool between = isBetweenExt(p.x, mine.x, aim.x) && isBetweenExt(p.y, mine.y, aim.y);
                if (!between) aim = p;
            }
        }
        std::unique_ptr<TwConnInfo> placement = connectionPointToward(aim);
        placement->isAuto = 1;
        c->assignInfo(*placement);
        ends->setNeedsRoute();
    }
}

void T2obj::storeConnectionPositions() {
    if (!(width > 0 && height > 0) || boxChanged) return;
    for (int32_t i = 0; i < connectionCount(); ++i) connections->conn(i)->refreshCache();
}

void T2obj::flagConnectors() {
    for (int32_t i = 0; i < connectionCount(); ++i)
        if (TconnectorEnds* ends = connectorEnds(connectorAt(i))) ends->setNeedsRoute();
}

void T2obj::releaseConnections() {
    if (!connections) return;
    // The records go first: a connector that lets go of its end looks for its record no more.
    std::vector<std::pair<T2obj*, uint8_t>> ends;
    for (int32_t i = 0; i < connections->count(); ++i)
        ends.emplace_back(connections->connector(i), connections->conn(i)->wrEnd);
    connections->freeAll();
    for (auto& [wire, end] : ends)
        if (TconnectorEnds* e = connectorEnds(wire)) e->endGone(*this, end);
}

// ---- sticky neighbours ----------------------------------------------------------------------------

bool T2obj::stickyAllowed() {
    if (!canStick()) return false;
    T2obj* h = holder();
    return (!h || h == panel()) && !hasTransform(true);
}

uint8_t T2obj::stickyKinds() {
    if (!stickyAllowed()) return 0;
    return hasStickyLeft() ? 3 : 2;
}

bool T2obj::hasStickyLeft() const { return stickies && stickies->distance > 0; }

TadConn* T2obj::stickyEntryFor(int32_t lid) const {
    if (!stickies) return nullptr;
    for (int32_t i = 0; i < stickies->count(); ++i)
        if (stickies->item(i)->target == lid) return stickies->item(i);
    return nullptr;
}

T2obj* T2obj::stickyNeighbour(int32_t i) const {
    return stickies && i >= 0 && i < stickies->count() ? objByLid(stickies->item(i)->target) : nullptr;
}

bool T2obj::stickySettled() const {
    if (!stickies) return true;
    for (int32_t i = 0; i < stickies->count(); ++i)
        if (!stickies->item(i)->mark2) return false;
    return true;
}

void T2obj::clearSettled() {
    if (!stickies) return;
    for (int32_t i = 0; i < stickies->count(); ++i) stickies->item(i)->mark2 = 0;
}

bool T2obj::canStickTo(T2obj& other, uint8_t& side, double& gap) {
    if (&other == this) return false;
    const uint8_t mine = stickyKinds();
    const uint8_t theirs = other.stickyKinds();
    if (mine == 0 || theirs == 0 || holder() != other.holder() || !verticalOverlap(*this, other)) return false;
    if ((theirs & 2) && (mine & 1)) {
        const double d = stickies->distance * mmUnits;
        if (left >= other.right() - TvxSysBase::stdLen && left <= other.right() + d) {
            side = 0;
            gap = std::max(left - other.right(), 0.0);
            return true;
        }
    }
    if ((mine & 2) && (theirs & 1)) {
        const double d = other.stickies->distance * mmUnits;
        if (right() >= other.left - d && right() <= other.left + TvxSysBase::stdLen) {
            side = 1;
            gap = std::max(other.left - right(), 0.0);
            return true;
        }
    }
    return false;
}

void T2obj::findStickies() {
    TCSystem* cs = foc();
    if (!cs || !cs->layers) return;
    for (int32_t i = 0; i < cs->layers->count(); ++i) {
        T2obj* other = cs->layers->obj(i);
        uint8_t side = 0;
        double gap = 0;
        if (other && canStickTo(*other, side, gap)) stick(*other, side, gap);
    }
}

void T2obj::stick(T2obj& other, uint8_t side, double gap) {
    unstick(other);
    auto addEntry = [](T2obj& holderObj, int32_t lid, uint8_t s, double g) {
        if (!holderObj.stickies) holderObj.stickies = std::make_unique<TadConns>();
        TadConn* c = holderObj.stickies->addConn();
        c->target = lid;
        c->detached = s;
        c->offset = static_cast<float>(g);
    };
    addEntry(*this, other.u_Lid(), side, gap);
    addEntry(other, u_Lid(), mirrorSide(side), gap);
}

void T2obj::unstick(T2obj& other) {
    removeStickyTo(other);
    other.removeStickyTo(*this);
}

void T2obj::removeStickyTo(T2obj& other) {
    if (!stickies) return;
    const int32_t lid = other.u_Lid();
    for (int32_t i = stickies->count() - 1; i >= 0; --i)
        if (stickies->item(i)->target == lid) stickies->deleteAt(i);
    if (!stickies->isUsed()) stickies.reset();
}

void T2obj::checkStickies() {
    if (!stickies) return;
    if (stickyKinds() == 0) {
        releaseStickies(true);
        return;
    }
    for (int32_t i = stickies->count() - 1; i >= 0 && stickies; --i) {
        if (i >= stickies->count()) continue;
        const TadConn* entry = stickies->item(i);
        T2obj* n = objByLid(entry->target);
        bool keep = false;
        if (n && n != this) {
            const uint8_t theirs = n->stickyKinds();
            if (theirs != 0 && n->holder() == holder() && verticalOverlap(*this, *n)) {
                if (entry->detached == 0) {
                    const double d = hasStickyLeft() ? stickies->distance * mmUnits : 0;
                    keep = hasStickyLeft() && (theirs & 2) && left >= n->right() - TvxSysBase::stdLen &&
                        left <= n->right() + d;
                } else {
                    const double d = n->hasStickyLeft() ? n->stickies->distance * mmUnits : 0;
                    keep = (stickyKinds() & 2) && n->hasStickyLeft() && right() >= n->left - d &&
                        right() <= n->left + TvxSysBase::stdLen;
                }
            }
        }
        if (keep) continue;
        if (n && n != this) {
            unstick(*n);
        } else {
            stickies->deleteAt(i);
            if (!stickies->isUsed()) stickies.reset();
        }
    }
}

void T2obj::updateStickies() {
    checkStickies();
    findStickies();
    if (stickies && !stickies->isUsed()) stickies.reset();
}

namespace {

void followPass(T2obj& obj);

}  // namespace

void T2obj::followStickies() {
    followPass(*this);
    // The settled marks live for one pass only.
    if (TCSystem* cs = foc(); cs && cs->layers)
        for (int32_t i = 0; i < cs->layers->count(); ++i) cs->layers->obj(i)->clearSettled();
}

namespace {

void followPass(T2obj& obj) {
    std::unique_ptr<TadConns>& stickies = obj.stickies;
    if (!stickies) return;
    // The entries are walked by their neighbours' Lids: following a neighbour may change lists.
    std::vector<int32_t> lids;
    for (int32_t i = 0; i < stickies->count(); ++i)
        if (stickies->item(i)->detached == 1) lids.push_back(stickies->item(i)->target);
    for (int32_t lid : lids) {
        TadConn* entry = obj.stickyEntryFor(lid);
        T2obj* n = obj.objByLid(lid);
        if (!entry || entry->detached != 1 || entry->mark1 || !n || n == &obj) continue;
        entry->mark1 = 1;
        if (TadConn* mirror = n->stickyEntryFor(obj.u_Lid())) mirror->mark2 = 1;
        // The neighbour's target left edge: the largest right edge plus gap over its left
        // neighbours, once all of them are settled.
        bool allSettled = true;
        bool anyLeft = false;
        double target = 0;
        for (int32_t k = 0; n->stickies && k < n->stickies->count(); ++k) {
            const TadConn* e = n->stickies->item(k);
            if (e->detached != 0) continue;
            T2obj* leftOne = n->objByLid(e->target);
            if (!e->mark2) allSettled = false;
            if (!leftOne) continue;
            const double edge = leftOne->right() + e->offset;
            target = anyLeft ? std::max(target, edge) : edge;
            anyLeft = true;
        }
        if (anyLeft && allSettled && n->holder() == obj.holder() && verticalOverlap(obj, *n) &&
            !nearlyEqual(n->left, target))
            n->moveToInHolder({target, n->top});
        followPass(*n);
        if (TadConn* again = obj.stickyEntryFor(lid)) again->mark1 = 0;
    }
}

}  // namespace

void T2obj::releaseStickies(bool freeList) {
    if (!stickies) return;
    const int32_t myLid = u_Lid();
    for (int32_t i = 0; i < stickies->count(); ++i) {
        T2obj* n = objByLid(stickies->item(i)->target);
        if (!n || n == this || !n->stickies) continue;
        for (int32_t k = n->stickies->count() - 1; k >= 0; --k)
            if (n->stickies->item(k)->target == myLid) n->stickies->deleteAt(k);
        if (!n->stickies->isUsed()) n->stickies.reset();
    }
    stickies->freeAll();
    if (freeList || !stickies->isUsed()) stickies.reset();
}

}  // namespace trevix
