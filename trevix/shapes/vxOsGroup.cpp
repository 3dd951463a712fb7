#include "trevix/shapes/vxOsGroup.h"

#include <algorithm>

#include "trevix/canvas/vxSignal.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxObjFactory.h"

namespace trevix {

TosGroup::TosGroup() {
    // The base's constructor ran its own placement step; the member list comes with the group's.
    initPlacement();
}

TosGroup::~TosGroup() = default;

int32_t TosGroup::u_classid() { return classId::group; }

std::unique_ptr<Tdim> TosGroup::u_createCopy() {
    auto copy = std::make_unique<TosGroup>();
    copyTo(*copy);
    return copy;
}

void TosGroup::initPlacement() {
    T2obj::initPlacement();
    members = std::make_unique<TLids>(this);
    frameRect = TcoRect{};
}

void TosGroup::donePlacement() {
    T2obj::donePlacement();
    members.reset();
}

void TosGroup::readPlacement(TvxFile& f) {
    T2obj::readPlacement(f);
    members->read(f);
}

void TosGroup::writePlacement(TvxFile& f) {
    T2obj::writePlacement(f);
    members->write(f);
}

void TosGroup::copyPlacement(T2obj& other) {
    T2obj::copyPlacement(other);
    if (auto* g = dynamic_cast<TosGroup*>(&other)) members->copyTo(*g->members);
}

void TosGroup::u_pstConns1_getNewLids(TCList& sourceLids) {
    T2obj::u_pstConns1_getNewLids(sourceLids);
    members->translateLids(sourceLids);
}

void TosGroup::u_incos_setContConns() {
    T2obj::u_incos_setContConns();
    for (int32_t i = members->count() - 1; i >= 0; --i) {
        if (T2obj* m = member(i))
            m->groupLid = u_Lid();
        else
            members->extract(i);
    }
}

void TosGroup::unlinkAll() {
    T2obj::unlinkAll();
    for (int32_t i = 0; i < memberCount(); ++i)
        if (T2obj* m = member(i)) m->groupLid = -1;
    members->clear();
}

void TosGroup::registerMember(T2obj& m) {
    if (!members->contains(m.u_Lid())) members->add(m.u_Lid());
    dirty = true;
}

void TosGroup::unregisterMember(T2obj& m) {
    members->remove(m.u_Lid());
    dirty = true;
}

int32_t TosGroup::memberCount() const { return members ? members->count() : 0; }

T2obj* TosGroup::member(int32_t i) const {
    if (i < 0 || i >= memberCount()) return nullptr;
    return objByLid(members->get(i));
}

void TosGroup::recalc() {
    if (!dirty) return;
    TcoRect r;
    for (int32_t i = 0; i < memberCount(); ++i) {
        T2obj* m = member(i);
        if (!m) continue;
        m->recalc();
        const TcoRect b = m->boundsRect();
        if (!r.valid) {
            r = b;
            r.valid = true;
            continue;
        }
        r.left = std::min(r.left, b.left);
        r.right = std::max(r.right, b.right);
        r.top = std::max(r.top, b.top);
        r.bottom = std::min(r.bottom, b.bottom);
    }
    if (r.valid) setFromRect(r);
    dirty = false;
}

bool TosGroup::acceptsHit() { return mode != modeGroupOpen && T2obj::acceptsHit(); }

bool TosGroup::hitTest(TSL& signal) {
    signal.setTarget(this);
    if (containsPoint(signal.local.x, signal.local.y)) {
        for (int32_t i = 0; i < memberCount(); ++i) {
            T2obj* m = member(i);
            if (m && m->hitTest(signal)) {
                signal.hitCode = 231;
                signal.setTarget(this);
                return true;
            }
        }
    }
    signal.setTarget(nullptr);
    return false;
}

void TosGroup::moveWithSubsBy(double dx, double dy) {
    for (int32_t i = 0; i < memberCount(); ++i)
        if (T2obj* m = member(i)) m->moveBy(dx, dy);
    T2dim::moveBy(dx, dy);
}

void TosGroup::markDirty() {
    for (int32_t i = 0; i < memberCount(); ++i)
        if (T2obj* m = member(i)) m->dirty = true;
    dirty = true;
}

void TosGroup::dissolve() {
    for (int32_t i = 0; i < memberCount(); ++i)
        if (T2obj* m = member(i)) m->groupLid = -1;
    members->clear();
    u_del();
}

void TosGroup::dissolveIfSmall() {
    if (memberCount() == 0) {
        u_del();
        return;
    }
    if (memberCount() == 1 && !hasLink() && !note) dissolve();
}

void TosGroup::enterFragmentEdit(T2obj* m) {
    resetMarks();
    setMode(modeGroupOpen);
    if (m && signal) {
        signal->setTarget(m);
        m->signal = signal;
    }
}

void TosGroup::endFragmentEdit() {
    for (int32_t i = 0; i < memberCount(); ++i)
        if (T2obj* m = member(i)) m->toIdle();
    setMode(modeGroupSelected);
}

}  // namespace trevix
