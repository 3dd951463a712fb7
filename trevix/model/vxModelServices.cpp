#include "trevix/model/vxModelServices.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxTvxGC.h"
#include "trevix/core/vxTvx.h"

#include <vector>

namespace trevix {

namespace {

std::function<void(int32_t)>& cursorHook() {
    static std::function<void(int32_t)> hook;
    return hook;
}

int32_t& lastScreenCursor() {
    static int32_t cursor = 0;
    return cursor;
}

std::vector<std::unique_ptr<TObject>>& waitingObjects() {
    static std::vector<std::unique_ptr<TObject>> objects;
    return objects;
}

}  // namespace

void setScreenCursor(int32_t cursor) {
    lastScreenCursor() = cursor;
    if (cursorHook()) cursorHook()(cursor);
}

int32_t screenCursor() { return lastScreenCursor(); }

void setScreenCursorHook(std::function<void(int32_t cursor)> hook) { cursorHook() = std::move(hook); }

void deferFree(std::unique_ptr<TObject> obj) {
    if (!obj) return;
    if (vx && vx->gc)
        vx->gc->add(obj.release());
    else
        waitingObjects().push_back(std::move(obj));
}

void freeDeferredObjects() {
    // Freeing an object may defer others; they are freed in the same call.
    while (!waitingObjects().empty()) {
        std::vector<std::unique_ptr<TObject>> batch;
        batch.swap(waitingObjects());
        batch.clear();
    }
}

void newHistoryStep(const std::string& caption) {
    if (vx && vx->history) vx->history->newTimeJump(caption);
}

void newDeleteHistoryStep(TObject* obj, const std::string& caption) {
    if (vx && vx->history) vx->history->historyDeleteObject(obj, caption);
}

void beginChangeStep(TObject* obj, const std::string& caption, const TSL& editSignal) {
    if (!vx || !vx->history) return;
    TSL signal(nullptr);
    signal.target = obj;
    // The step keeps the view state of the view the edit happens in.
    signal.window = editSignal.window;
    vx->history->beginPendingStep(signal, caption);
}

bool endChangeStep(TObject* obj) {
    if (!vx || !vx->history) return false;
    TSL signal(nullptr);
    signal.target = obj;
    bool changed = false;
    vx->history->endPendingStep(signal, changed);
    return changed;
}

void showModelMessage(const std::string& text) {
    if (vx) vx->frame().messageBox(text);
}

}  // namespace trevix
