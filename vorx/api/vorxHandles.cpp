#include "vorx/api/vorxHandles.h"

#include <vector>

#include "vorx/api/qorGdiCanvas.h"
#include "vorx/api/vorxBuildScene.h"
#include "vorx/api/vorxSceneEvents.h"
#include "vorx/api/view/qorWindow.h"
#include "vorx/base/qorModule.h"
#include "vorx/scene/gl/qorGLES.h"
#include "vorx/scene/gl/qorGLVersion.h"
#include "vorx/scene/qorScene.h"

namespace vorx {

namespace {

// User addresses of this platform fit below bit 48.
constexpr int generationShift = 48;
constexpr uintptr_t addressMask = (uintptr_t(1) << generationShift) - 1;

}  // namespace

vorxHandle TvorxHandles::issue(TObject* object) {
    const auto address = reinterpret_cast<uintptr_t>(object);
    uint16_t& generation = generations_[address];
    generation = generation == UINT16_MAX ? 1 : uint16_t(generation + 1);
    return reinterpret_cast<vorxHandle>((address & addressMask) | (uintptr_t(generation) << generationShift));
}

vorxHandle TvorxHandles::adopt(std::unique_ptr<TObject> object) {
    TObject* raw = object.get();
    if (!raw) return nullptr;
    vorxHandle handle = handleOfObject(raw);
    if (!handle) handle = issue(raw);
    handles_[raw] = handle;
    Entry& entry = entries_[handle];
    entry.object = raw;
    entry.owned = std::move(object);
    return handle;
}

vorxHandle TvorxHandles::enlist(TObject* object) {
    if (!object) return nullptr;
    if (vorxHandle known = handleOfObject(object)) return known;
    const vorxHandle handle = issue(object);
    handles_[object] = handle;
    entries_[handle].object = object;
    return handle;
}

vorxHandle TvorxHandles::handleOfObject(const TObject* object) const {
    auto it = handles_.find(object);
    return it == handles_.end() ? nullptr : it->second;
}

void TvorxHandles::forget(TObject* object) {
    const vorxHandle handle = handleOfObject(object);
    if (!handle) return;
    auto it = entries_.find(handle);
    if (it != entries_.end()) {
        (void)it->second.owned.release();  // its owner frees it
        entries_.erase(it);
    }
    handles_.erase(object);
}

TObject* TvorxHandles::lookup(vorxHandle handle) const {
    if (!handle) return nullptr;
    auto it = entries_.find(handle);
    return it == entries_.end() ? nullptr : it->second.object;
}

bool TvorxHandles::isOwned(vorxHandle handle) const {
    auto it = entries_.find(handle);
    return it != entries_.end() && it->second.owned;
}

std::unique_ptr<TObject> TvorxHandles::take(vorxHandle handle) {
    auto it = entries_.find(handle);
    if (it == entries_.end()) return nullptr;
    std::unique_ptr<TObject> object = std::move(it->second.owned);
    handles_.erase(it->second.object);
    entries_.erase(it);
    return object;
}

void TvorxHandles::clear() {
    // Objects freed here may free parts of theirs that are registered too: take everything out
    // of the registry first, then free.
    std::vector<std::unique_ptr<TObject>> owned;
    owned.reserve(entries_.size());
    for (auto& [address, entry] : entries_)
        if (entry.owned) owned.push_back(std::move(entry.owned));
    entries_.clear();
    handles_.clear();
    owned.clear();
}

namespace {

// Made on first use and freed by vorxApiFinalize, which the library's unload code calls.
TModuleObject<TvorxApiState> currentApiState;

}  // namespace

TvorxApiState& vorxApi() {
    return currentApiState.get();
}

void vorxApiFinalize() {
    builtScenesFinalize();
    currentApiState.release();  // frees every object still handed out
    // Windows still open close while the GL libraries are there.
    qorApplicationFinalize();
    sceneEventHandlerFinalize();
    gdiCanvasFinalize();
    sceneModuleFinalize();
    glInformationFinalize();
    glesModuleFinalize();
}

}  // namespace vorx
