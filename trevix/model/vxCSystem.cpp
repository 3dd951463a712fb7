#include "trevix/model/vxCSystem.h"

#include "trevix/core/vxMainBase.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxVac.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace trevix {

namespace {

// The smallest object record: class id, header, Lid, note byte, box, layer index and the byte
// of the own-data part. A stored object count is held to what the rest of the stream can hold.
constexpr int64_t minObjectBytes = 62;

}  // namespace

TCSystem::TCSystem() {
    initCoords();
    initLists();
}

TCSystem::~TCSystem() {
    // A container that is destroyed halfway through its construction may lack lists.
    doneLists();
}

// ---- Virtual operations -----------------------------------------------------------------------

std::string TCSystem::filePath() const { return {}; }
bool TCSystem::isStandalone() const { return false; }
TdocView* TCSystem::docView(bool) const { return nullptr; }
TdocView* TCSystem::focViewIn() const { return nullptr; }
TdocWindow* TCSystem::window(bool) const { return nullptr; }
bool TCSystem::isReadOnly() const { return false; }
void TCSystem::updateExtent() {}

void TCSystem::initCoords() {
    initPage();
    extentWidth = extentHeight = 0;
    onExtentChanged = nullptr;
    extentChangedData = nullptr;
    emptySpaceRight = emptySpaceBottom = 0;
    lastPixelSize = 0;
    lastZoom = 1.0;
    reservedAfterZoom = 0;
}

void TCSystem::transformMatrix(TM33& m) const { m = transform; }
void TCSystem::hitTest(TSL&) {}

int32_t TCSystem::objectCount() const { return (layer3 ? layer3->count() : 0) + (layers ? layers->count() : 0); }

void TCSystem::addObjectAfter(T2obj* after, Tdim* obj) {
    lidTable->registerObj(obj);
    if (auto* o = dynamic_cast<T2obj*>(obj)) {
        const int32_t i = layers->Tobjs::insertAfter(after, o);
        if (i >= 0) layers->renumberFrom(i);
    }
}

void TCSystem::addObjectBefore(T2obj* before, Tdim* obj) {
    lidTable->registerObj(obj);
    if (auto* o = dynamic_cast<T2obj*>(obj)) {
        const int32_t i = layers->Tobjs::insertBefore(before, o);
        if (i >= 0) layers->renumberFrom(i);
    }
}

void TCSystem::addObject(Tdim* obj) {
    lidTable->registerObj(obj);
    if (auto* o = dynamic_cast<T2obj*>(obj)) layers->add(o);
}

void TCSystem::deleteObjects(const Tobjs& list) {
    ++layers->renumberHold;
    try {
        for (int32_t i = 0; i < list.count(); ++i)
            if (auto* o = static_cast<Tdim*>(list.getItem(i))) o->u_del();
    } catch (...) {
        --layers->renumberHold;
        throw;
    }
    --layers->renumberHold;
    layers->renumberFrom(0);
    updateExtent();
}

void TCSystem::removeObject(Tdim* obj) {
    if (auto* o = dynamic_cast<T2obj*>(obj)) {
        layers->extractItem(o);
        marks->extractObj(o);
    }
    lidTable->unregister(obj);
}

void TCSystem::setDeleteProtection(bool flag) {
    for (int32_t i = 0; i < layers->count(); ++i) layers->obj(i)->deleteProtected = flag;
}

void TCSystem::initLists() {
    lidTable = std::make_unique<TCList>(this);
    placeholder = std::make_unique<Tvac>(this);
    layer3 = std::make_unique<TLayer3>(this);
    layers = std::make_unique<TLayer2>(this);
    marks = std::make_unique<TLayerF>(this);
}

void TCSystem::doneLists() {
    placeholder.reset();
    // Freeing an object may ask its container about others: the lists stay until all are gone.
    if (layer3) layer3->freeAll();
    if (layers) layers->freeAll();
    layer3.reset();
    layers.reset();
    marks.reset();
    lidTable.reset();
}

void TCSystem::readObjects(TvxFile&) {}
void TCSystem::writeObjects(TvxFile&) {}
void TCSystem::copyObjects(TCSystem&) {}

void TCSystem::clear() {
    lockUpdates();
    try {
        placeholder->clear();
        while (layers->count() > 0) {
            T2obj* last = layers->lastObj();
            last->u_del();
            // A kind whose deletion leaves it in the layer must not hold the loop.
            if (layers->count() > 0 && layers->lastObj() == last) removeObject(last);
        }
        extentWidth = extentHeight = 1.0;
    } catch (...) {
        unlockUpdates();
        throw;
    }
    unlockUpdates();
}

void TCSystem::forgetMouseFrame() { mouseFrame.release(); }

void TCSystem::freeMouseFrame() {
    if (mouseFrame && marks) marks->extractObj(mouseFrame.get());
    mouseFrame.reset();
}

// ---- Reading, writing and copying all objects -------------------------------------------------

std::unique_ptr<T2obj> TCSystem::readObject(TvxFile& f) {
    int32_t id = 0;
    f.readInt32(id);
    std::unique_ptr<T2obj> obj = createObjectOfClass(id);
    obj->u_read(f);
    return obj;
}

void TCSystem::readAllObjects(TvxFile& f) {
    int32_t n = 0;
    f.readInt32(n);
    const int64_t left = f.size() - f.position();
    if (n < 0 || n > left / minObjectBytes) throw TvxException(streamDamagedText);
    layers->freeAll();
    layers->setCount(n);
    for (int32_t i = 0; i < n; ++i) layers->setItem(i, nullptr);
    for (int32_t i = 0; i < n; ++i) {
        std::unique_ptr<T2obj> obj = readObject(f);
        const int32_t lid = obj->u_Lid();
        const int32_t at = obj->layerIndex;
        if (at < 0 || at >= n || layers->getItem(at)) throw TvxException(layerDamagedText);
        lidTable->storeAt(lid, obj.get());
        layers->setItem(at, obj.release());
    }
    for (int32_t i = 0; i < n; ++i) layers->obj(i)->u_incos_setContConns();
}

void TCSystem::writeAllObjects(TvxFile& f) {
    f.writeInt32(layers->count());
    for (int32_t i = 0; i < layers->count(); ++i) layers->obj(i)->u_write(f);
}

void TCSystem::copyAllObjects(TCSystem& other) {
    const int32_t n = layers->count();
    other.layers->freeAll();
    other.layers->setCount(n);
    for (int32_t i = 0; i < n; ++i) other.layers->setItem(i, nullptr);
    for (int32_t i = 0; i < n; ++i) {
        std::unique_ptr<Tdim> copy = layers->obj(i)->u_createCopy();
        auto* obj = dynamic_cast<T2obj*>(copy.get());
        if (!obj) continue;  // a kind that cannot copy itself leaves its place empty
        copy.release();
        other.lidTable->storeAt(obj->u_Lid(), obj);
        obj->layerIndex = i;
        other.layers->setItem(i, obj);
    }
    other.layers->removeNils();
    other.layers->renumberFrom(0);
}

// ---- Page -------------------------------------------------------------------------------------

TcoRect TCSystem::pageRectWithMargins() const {
    TcoRect r = pageRect();
    r.left -= leftMargin;
    r.top += topMargin;
    return r;
}

void TCSystem::initPage() {
    minPageWidth = minPageHeight = standardPageSize();
    pageWidth = minPageWidth;
    pageHeight = minPageHeight;
    autoSize = 1;
    leftMargin = topMargin = 0;
}

void TCSystem::fitPageToMinimum() {
    pageWidth = std::max(pageWidth, minPageWidth);
    pageHeight = std::max(pageHeight, minPageHeight);
}

void TCSystem::paintMargins(TvxCanvas&) const {
    // The margin strips are painted by the view's screen canvas, which the views bring.
}

bool TCSystem::isShown() const { return docView(true) != nullptr; }

void TCSystem::invalidateShown() {
    if (TdocView* v = docView(true)) v->invalidate();
}

TSL* TCSystem::shownViewSignal() const {
    TdocView* v = docView(false);
    return v ? v->viewSignal() : nullptr;
}

void TCSystem::relayout(bool keepExtent) {
    const int32_t pixels = vx ? vx->toScreenPx(Tvx::unitsPerM) : 0;
    const double zoom = 1.0;  // the screen canvas's zoom, which the views bring
    if (pixels == lastPixelSize && zoom == lastZoom) return;
    lastPixelSize = pixels;
    lastZoom = zoom;
    const double keptWidth = extentWidth;
    const double keptHeight = extentHeight;
    std::function<void(void*)> keptCallback;
    void* keptData = extentChangedData;
    if (keepExtent) keptCallback = std::exchange(onExtentChanged, nullptr);
    const auto restore = [&] {
        if (!keepExtent) return;
        extentWidth = keptWidth;
        extentHeight = keptHeight;
        onExtentChanged = std::move(keptCallback);
        extentChangedData = keptData;
    };
    try {
        for (int32_t i = 0; i < layers->count(); ++i) {
            T2obj* o = layers->obj(i);
            o->zoomChanged();
            o->recalcParts();
        }
        layers->update();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TCSystem::relayoutAndClearFlags() {
    relayout(true);
    layers->changed = 0;
    marks->changed = 0;
}

void TCSystem::setMouseFrame(std::unique_ptr<T2dim> frame) {
    freeMouseFrame();
    mouseFrame = std::move(frame);
    if (mouseFrame) {
        mouseFrame->u_set_CSystem(this, -1);
        marks->addObj(mouseFrame.get());
    }
}

}  // namespace trevix
