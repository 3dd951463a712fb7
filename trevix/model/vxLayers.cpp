#include "trevix/model/vxLayers.h"

#include "trevix/model/vxWConns.h"

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxObjParts.h"

#include <vector>

namespace trevix {

namespace {
// A table is renumbered when it is written with more free slots than this.
constexpr int32_t maxFreeSlots = 3000;

// The topmost object of a list, from the last to the first, that accepts the hit and passes the
// test becomes the signal's target.
template <class Hit>
bool hitTopmost(const Tobjs& list, TSL& signal, Hit&& hit) {
    for (int32_t i = list.count() - 1; i >= 0; --i) {
        auto* o = static_cast<T2dim*>(list.getItem(i));
        if (o->acceptsHit() && hit(*o)) {
            signal.setTarget(o);
            return true;
        }
    }
    return false;
}

// A change of several list steps, made with renumbering held; the whole layer is renumbered once
// after it.
template <class F>
void renumberedOnce(TLayer2& layer, F&& change) {
    ++layer.renumberHold;
    change();
    --layer.renumberHold;
    layer.renumberFrom(0);
}

}  // namespace

// ---- TCList -----------------------------------------------------------------------------------

Tdim* TCList::objAt(int32_t lid) const {
    if (lid < 0 || lid >= count()) return nullptr;
    return static_cast<Tdim*>(getItem(lid));
}

int32_t TCList::registerObj(Tdim* obj) {
    int32_t lid = -1;
    if (count() > usedCount()) {
        if (nextFreeHint < 0 || nextFreeHint > lastIndex()) nextFreeHint = 0;
        for (int32_t i = nextFreeHint; i < count(); ++i) {
            if (!getItem(i)) {
                lid = i;
                break;
            }
        }
    }
    if (lid >= 0) {
        setItem(lid, obj);
        nextFreeHint = lid + 1;
    } else {
        lid = Tobjs::add(obj);
    }
    obj->u_set_CSystem(owner, lid);
    return lid;
}

int32_t TCList::append(Tdim* obj) {
    const int32_t lid = Tobjs::add(obj);
    obj->u_set_CSystem(owner, lid);
    return lid;
}

void TCList::storeAt(int32_t lid, Tdim* obj) {
    if (lid < 0 || lid >= count() || getItem(lid)) throw TvxException(lidTableDamagedText);
    setItem(lid, obj);
    obj->u_set_CSystem(owner, lid);
}

void TCList::unregister(Tdim* obj) {
    const int32_t lid = indexOf(obj);
    if (lid < 0) return;
    setItem(lid, nullptr);
    obj->u_set_CSystem(nullptr, -1);
    const int32_t last = lastIndex();
    trimTrailingNils();
    if (lid < nextFreeHint && lid < last) nextFreeHint = lid;
}

void TCList::trimTrailingNils() {
    int32_t n = count();
    while (n > 0 && !getItem(n - 1)) --n;
    setCount(n);
}

void TCList::read(TvxFile& f, int64_t maxSlots) {
    int32_t n = 0;
    f.readInt32(n);
    if (n < 0 || n > maxSlots) throw TvxException(lidTableDamagedText);
    setCount(0);
    setCount(n);
    for (int32_t i = 0; i < n; ++i) setItem(i, nullptr);
    nextFreeHint = 0;
}

void TCList::write(TvxFile& f) {
    trimTrailingNils();
    if (freeCount() > maxFreeSlots) renumber();
    f.writeInt32(count());
}

int32_t TCList::usedCount() const { return owner ? owner->objectCount() : count(); }

void TCList::renumber() {
    // The objects, in Lid order, each told itself as its copy: translating a stored Lid through
    // the old table then gives the object's new Lid.
    std::vector<Tdim*> objects;
    for (int32_t i = 0; i < count(); ++i)
        if (auto* o = static_cast<Tdim*>(getItem(i))) objects.push_back(o);
    TCList temporary(nullptr);
    for (Tdim* o : objects) {
        o->pasteCopy = o;
        temporary.Tobjs::add(o);
        o->u_set_CSystem(owner, temporary.count() - 1);
    }
    for (Tdim* o : objects) o->u_pstConns1_getNewLids(*this);
    for (Tdim* o : objects) o->pasteCopy = nullptr;
    setCount(0);
    for (Tdim* o : objects) append(o);
    nextFreeHint = 0;
    temporary.setCount(0);
    for (Tdim* o : objects) o->u_incos_setContConns();
}

// ---- TLayer2 ----------------------------------------------------------------------------------

T2obj* TLayer2::obj(int32_t i) const { return static_cast<T2obj*>(getItem(i)); }

void TLayer2::renumberFrom(int32_t i) {
    changed = 1;
    if (renumberHold > 0) return;
    for (int32_t k = i < 0 ? 0 : i; k < count(); ++k)
        if (T2obj* o = obj(k)) o->layerIndex = k;
}

void TLayer2::insertFirst(TObject* item) { insert(0, item); }

void TLayer2::insert(int32_t i, TObject* item) {
    Tobjs::insert(i, item);
    renumberFrom(i);
}

int32_t TLayer2::insertBefore(TObject* ref, TObject* item) { return Tobjs::insertBefore(ref, item); }
int32_t TLayer2::insertAfter(TObject* ref, TObject* item) { return Tobjs::insertAfter(ref, item); }

void TLayer2::insertList(int32_t i, const Tobjs& list) {
    Tobjs::insertList(i, list);
    renumberFrom(i);
}

int32_t TLayer2::insertListAfter(TObject* ref, const Tobjs& list) { return Tobjs::insertListAfter(ref, list); }

int32_t TLayer2::add(TObject* item) {
    const int32_t i = Tobjs::add(item);
    renumberFrom(i);
    return i;
}

void TLayer2::addList(const Tobjs& list) { insertList(count(), list); }

int32_t TLayer2::extractItem(TObject* item) {
    const int32_t i = Tobjs::extractItem(item);
    if (i >= 0) renumberFrom(i);
    return i;
}

void TLayer2::extractAll(const Tobjs& list) {
    renumberedOnce(*this, [&] { Tobjs::extractAll(list); });
}

void TLayer2::moveBefore(T2obj* target, T2obj* object) {
    if (!target || target == object || indexOf(object) < 0) return;
    renumberedOnce(*this, [&] {
        Tobjs::extractItem(object);
        Tobjs::insertBefore(target, object);
    });
}

void TLayer2::moveAfter(T2obj* target, T2obj* object) {
    if (!target || target == object || indexOf(object) < 0) return;
    renumberedOnce(*this, [&] {
        Tobjs::extractItem(object);
        Tobjs::insertAfter(target, object);
    });
}

void TLayer2::moveListAfter(T2obj* target, const Tobjs& list) {
    if (!target || list.contains(target)) return;
    renumberedOnce(*this, [&] {
        Tobjs::extractAll(list);
        Tobjs::insertListAfter(target, list);
    });
}

T2obj* TLayer2::lastObj() const { return count() > 0 ? obj(count() - 1) : nullptr; }

bool TLayer2::hitTest(TSL& signal) {
    return active && hitTopmost(*this, signal, [&](T2dim& o) { return o.hitTest(signal); });
}

void TLayer2::update() {
    if (frozen) return;
    prepare();
    relayout();
    if (owner) owner->updateExtent();
    changed = 1;
}

void TLayer2::prepare() {
    if (frozen) return;
    // Every object with a pending box change applies it.
    for (int32_t i = 0; i < count(); ++i)
        if (T2obj* o = obj(i); o->boxChanged) o->recalc();
    for (int32_t i = 0; i < count(); ++i) {
        T2obj* o = obj(i);
        if (o->needsStructureRelayout() && !o->hasHolder()) o->relayoutStructure();
    }
}

void TLayer2::relayout() {
    if (frozen) return;
    for (int32_t i = 0; i < count(); ++i) obj(i)->recalcParts();
    for (int32_t i = 0; i < count(); ++i) {
        T2obj* o = obj(i);
        if (o->isConnector() && o->rerouteRequested()) {
            o->reroute();
            changed = 1;
        }
    }
}

void TLayer2::markAllDirty() {
    for (int32_t i = 0; i < count(); ++i) obj(i)->dirty = true;
}

void TLayer2::recalcDirty() {
    bool any = false;
    for (int32_t i = 0; i < count(); ++i) {
        T2obj* o = obj(i);
        if (o->dirty && !o->hasHolder()) {
            o->recalc();
            o->dirty = false;
            any = true;
        }
    }
    if (any) update();
}

void TLayer2::beforeSaveAll() {
    for (int32_t i = 0; i < count(); ++i) obj(i)->beforeSave();
}

void TLayer2::drawAll(TvxCanvas& canvas) {
    // Most objects of a long doc lie outside the view and only look at a few of their fields
    // before they give up, but each lies elsewhere in memory: the fields of the objects a few
    // places on are asked for while this one is drawn.
    // Each object then asks for its parts a stage at a time (its styles, then their pens), every
    // stage a few places behind the one whose memory it reads.
    constexpr int32_t ahead = 12, stageStep = 3;
    const int32_t n = count();
    for (int32_t i = 0; i < n; ++i) {
        if (i + ahead < n) {
            const char* next = reinterpret_cast<const char*>(obj(i + ahead));
            for (size_t at = 0; at < sizeof(T2obj); at += 64) __builtin_prefetch(next + at);
        }
        for (int stage = 0; stage < T2obj::prefetchStages; ++stage)
            if (const int32_t k = i + ahead - (stage + 1) * stageStep; k > i && k < n) obj(k)->prefetchForDraw(stage);
        // The pixels of the next object come from memory while this one draws.
        if (i + 1 < n) canvas.prefetchPixels(obj(i + 1)->boundsRect());
        obj(i)->u_draw(canvas);
    }
}

void TLayer2::moveAllBy(double dx, double dy) {
    for (int32_t i = 0; i < count(); ++i) obj(i)->moveBy(dx, dy);
}

void TLayer2::takeAnimationSetting() {
    for (int32_t i = 0; i < count(); ++i) obj(i)->takeAnimationSetting();
}

T2obj* TLayer2::topmostObject() const {
    T2obj* best = nullptr;
    for (int32_t i = 0; i < count(); ++i) {
        T2obj* o = obj(i);
        if (!best || o->top > best->top) best = o;
    }
    return best;
}

T2obj* TLayer2::findByKey(uint8_t keyKind, const std::u16string& text, int32_t classIdWanted) const {
    if (keyKind > 2) return nullptr;
    for (int32_t i = 0; i < count(); ++i) {
        T2obj* o = obj(i);
        const int32_t id = o->u_classid();
        if (classIdWanted == -10) {
            if (id != classId::item && id != classId::table) continue;
        } else if (classIdWanted != 0 && id != classIdWanted) {
            continue;
        }
        if (keyKind == 0 ? o->u_name() == text : o->matchesQuery(keyKind, text)) return o;
    }
    return nullptr;
}

bool TLayer2::isOneFillGroup() const {
    if (count() == 0 || obj(0)->u_classid() != classId::fillGroup) return false;
    const int32_t groupLid = obj(0)->u_Lid();
    for (int32_t i = 1; i < count(); ++i)
        if (obj(i)->fillGroupLid() != groupLid) return false;
    return true;
}

void TLayer2::markConnectorsFrom(int32_t i) {
    for (int32_t k = std::max(i, 0); k < count(); ++k) {
        T2obj* o = obj(k);
        TconnectorEnds* ends = connectorEnds(o);
        if (!ends || o->collectMark) continue;
        // Attached at one end at least, and every attached end on a marked object.
        bool attached = false;
        bool allMarked = true;
        for (uint8_t end : {uint8_t(0), uint8_t(1)}) {
            const int32_t lid = ends->endLid(end);
            if (lid < 0) continue;
            attached = true;
            T2obj* at = o->objByLid(lid);
            if (!at || !at->collectMark) allMarked = false;
        }
        if (attached && allMarked) o->collectMark = true;
    }
}

std::unique_ptr<Tobjs> TLayer2::takeMarkedObjects() {
    auto list = std::make_unique<Tobjs>();
    for (int32_t i = 0; i < count(); ++i) {
        T2obj* o = obj(i);
        if (o->collectMark) {
            o->collectMark = false;
            list->add(o);
        }
    }
    return list;
}

// ---- TLayerF ----------------------------------------------------------------------------------

T2dim* TLayerF::obj(int32_t i) const { return static_cast<T2dim*>(getItem(i)); }

void TLayerF::addObj(T2dim* o) {
    if (!contains(o)) add(o);
    changed = 1;
}

void TLayerF::extractObj(T2dim* o) {
    extractItem(o);
    changed = 1;
}

bool TLayerF::hitTest(TSL& signal) {
    return active && hitTopmost(*this, signal, [&](T2dim& o) { return o.hitMarks(signal); });
}

void TLayerF::eraseAllMarks() {
    for (bool restore : {false, true})
        for (int32_t i = 0; i < count(); ++i) obj(i)->eraseMarks(restore);
}

void TLayerF::redrawMarks() {
    for (bool restore : {true, false})
        for (int32_t i = 0; i < count(); ++i) obj(i)->drawMarks(restore);
    for (int32_t i = count() - 1; i >= 0; --i)
        if (obj(i)->markSet().none()) extract(i);
}

void TLayerF::clearMarkExcept(uint8_t mark, T2dim* except) {
    for (int32_t i = count() - 1; i >= 0; --i) {
        if (i >= count()) continue;
        auto* o = dynamic_cast<T2obj*>(obj(i));
        if (o && o != except) o->clearMark(mark);
    }
}

void TLayerF::clearHoverMarks() {
    for (int32_t i = count() - 1; i >= 0; --i) {
        if (auto* o = dynamic_cast<T2obj*>(obj(i))) {
            o->clearMark(42);
            o->clearMark(43);
        }
    }
}

void TLayerF::clearLayer() { clear(); }

}  // namespace trevix
