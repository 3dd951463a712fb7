#include "vorx/api/vorxHandles.h"

#include <vector>

#include "vorx/api/qorGdiCanvas.h"
#include "vorx/api/vorxBuildScene.h"
#include "vorx/api/vorxSceneEvents.h"
#include "vorx/api/view/qorWindow.h"
#include "vorx/scene/gl/qorGLES.h"
#include "vorx/scene/gl/qorGLVersion.h"
#include "vorx/scene/gl/qorRendererCache.h"
#include "vorx/scene/qorScene.h"

namespace vorx {

vorxHandle TvorxHandles::adopt(std::unique_ptr<TObject> object) {
    TObject* raw = object.get();
    if (!raw) return nullptr;
    Entry& entry = entries_[raw];
    entry.object = raw;
    entry.owned = std::move(object);
    return handleOf(raw);
}

vorxHandle TvorxHandles::enlist(TObject* object) {
    if (!object) return nullptr;
    entries_[object].object = object;
    return handleOf(object);
}

void TvorxHandles::forget(TObject* object) {
    auto it = entries_.find(object);
    if (it == entries_.end()) return;
    (void)it->second.owned.release();  // its owner frees it
    entries_.erase(it);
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
    owned.clear();
}

namespace {

// Made on first use and freed by vorxApiFinalize, which the library's unload code calls.
TvorxApiState* currentApiState = nullptr;

}  // namespace

TvorxApiState& vorxApi() {
    if (!currentApiState) currentApiState = new TvorxApiState();
    return *currentApiState;
}

void vorxApiFinalize() {
    builtScenesFinalize();
    delete currentApiState;  // frees every object still handed out
    currentApiState = nullptr;
    // Windows still open close while the GL libraries are there.
    qorApplicationFinalize();
    sceneEventHandlerFinalize();
    gdiCanvasFinalize();
    sceneModuleFinalize();
    rendererCacheFinalize();
    glInformationFinalize();
    glesModuleFinalize();
}

}  // namespace vorx
