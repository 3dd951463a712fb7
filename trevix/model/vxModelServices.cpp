#include "trevix/model/vxModelServices.h"

#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxTvx.h"

#include <vector>

namespace trevix {

namespace {

std::function<void(int32_t)>& cursorHook() {
    static std::function<void(int32_t)> hook;
    return hook;
}

std::function<void(std::unique_ptr<TObject>)>& freeHook() {
    static std::function<void(std::unique_ptr<TObject>)> hook;
    return hook;
}

std::vector<std::unique_ptr<TObject>>& waitingObjects() {
    static std::vector<std::unique_ptr<TObject>> objects;
    return objects;
}

std::function<void(const std::string&)>& stepHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

std::function<void(TObject*, const std::string&)>& deleteStepHook() {
    static std::function<void(TObject*, const std::string&)> hook;
    return hook;
}

}  // namespace

void setScreenCursor(int32_t cursor) {
    if (cursorHook()) cursorHook()(cursor);
}

void setScreenCursorHook(std::function<void(int32_t cursor)> hook) { cursorHook() = std::move(hook); }

void deferFree(std::unique_ptr<TObject> obj) {
    if (!obj) return;
    if (freeHook())
        freeHook()(std::move(obj));
    else
        waitingObjects().push_back(std::move(obj));
}

void setDeferFreeHook(std::function<void(std::unique_ptr<TObject>)> hook) { freeHook() = std::move(hook); }

void freeDeferredObjects() {
    // Freeing an object may defer others; they are freed in the same call.
    while (!waitingObjects().empty()) {
        std::vector<std::unique_ptr<TObject>> batch;
        batch.swap(waitingObjects());
        batch.clear();
    }
}

void newHistoryStep(const std::string& caption) {
    if (stepHook()) stepHook()(caption);
}

void newDeleteHistoryStep(TObject* obj, const std::string& caption) {
    if (deleteStepHook()) deleteStepHook()(obj, caption);
}

void setHistoryHooks(std::function<void(const std::string&)> step,
                     std::function<void(TObject*, const std::string&)> deleteStep) {
    stepHook() = std::move(step);
    deleteStepHook() = std::move(deleteStep);
}

void showModelMessage(const std::string& text) {
    if (vx) vx->frame().messageBox(text);
}

}  // namespace trevix
