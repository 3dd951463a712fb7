#include "trevix/views/vxViewSignal.h"

#include "trevix/core/vxCursors.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxTvx.h"
#include "trevix/core/vxTvxGC.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxDim.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxWindowSlots.h"
#include "trevix/tables/vxOsPanel.h"

namespace trevix {

namespace {

constexpr int32_t kindStepBackObject = 927;
constexpr int32_t kindStepForwardObject = 928;
constexpr int32_t kindLeaveMode = 467;
constexpr int32_t hitMovedToPanel = 98;

ThistoryButtonState buttonState(bool enabled, const char* name, const std::string& caption) {
    ThistoryButtonState s;
    s.enabled = enabled;
    s.hint = name;
    if (!caption.empty()) s.hint += "|" + caption;
    return s;
}

TosPanel* enclosingPanel(T2obj* obj) {
    for (T2obj* h = obj ? obj->holder() : nullptr; h; h = h->holder())
        if (auto* p = dynamic_cast<TosPanel*>(h)) return p;
    return nullptr;
}

}  // namespace

TfocViewSL::TfocViewSL(TObject* owner, TviewSignalHost* host) : TSL(owner), host_(host) {}

TfocViewSL::~TfocViewSL() = default;

double TfocViewSL::zoom() { return host_ ? host_->viewZoom() : 1.0; }

double TfocViewSL::setZoom(double factor) { return host_ ? host_->setViewZoom(factor) : 1.0; }

TObject* TfocViewSL::currentContainer() {
    if (auto* d = dynamic_cast<Tdim*>(target))
        if (TCSystem* cs = d->foc()) return cs;
    return host_ ? host_->shownSystem() : nullptr;
}

void TfocViewSL::dispatch() {
    if (pointerAction != paMove) {
        freeDeferredObjects();
        if (vx && vx->gc) vx->gc->collect(false);
    }
    if (!target) target = hitObject;
    if (auto* receiver = dynamic_cast<Tdim*>(target)) {
        // Whatever the handler frees waits until it has returned, also when it fails.
        TvxGC* gc = vx ? vx->gc.get() : nullptr;
        struct TbusyGuard {
            TvxGC* gc;
            int32_t kept;
            ~TbusyGuard() {
                if (gc) gc->busyCount = kept;
            }
        } guard{gc, gc ? gc->busyCount : 0};
        if (gc) ++gc->busyCount;
        receiver->u_actOnSignal(*this);
        if (host_) {
            // The receiver may have gone meanwhile: the target is asked again.
            if (auto* now = dynamic_cast<Tdim*>(target))
                if (TCSystem* cs = now->foc(); cs && cs != host_->shownSystem()) host_->takeRepaintFlagsFrom(*cs);
            host_->repaintAfterDispatch();
        }
    }
    if (callback) {
        const auto run = callback;
        run(userData);
    }
    reset();
}

bool TfocViewSL::retargetToPanel() {
    auto* obj = dynamic_cast<T2obj*>(hitObject);
    TosPanel* panel = enclosingPanel(obj);
    if (!panel) return false;
    hitObject = panel;
    hitCode = hitMovedToPanel;
    return true;
}

bool TfocViewSL::goIntoPast() { return stepHistory(-1); }

bool TfocViewSL::goIntoFuture() { return stepHistory(1); }

bool TfocViewSL::stepHistory(int32_t direction) {
    const bool back = direction < 0;
    if (auto* d = dynamic_cast<Tdim*>(target); d && d->keepsStepInText(direction)) {
        sendKind(back ? kindStepBackObject : kindStepForwardObject);
        return true;
    }
    if (!vx || !vx->history) return false;
    setScreenCursor(crHourGlass);
    struct TcursorBack {
        ~TcursorBack() { setScreenCursor(crDefault); }
    } cursorBack;
    bool stepped;
    if (back) {
        // The history restores files: every shown doc is on disk first.
        if (TvxWindows* windows = TvxWindows::current()) windows->saveAllShownDocs();
        sendKind(kindLeaveMode);
        stepped = vx->history->goBack(host_ ? host_->historyView() : nullptr);
    } else {
        stepped = vx->history->goForward(host_ ? host_->historyView() : nullptr);
    }
    if (host_) host_->refreshAllWindows();
    return stepped;
}

ThistoryButtonState TfocViewSL::pastButtonState() {
    TvxHistory* h = vx ? vx->history.get() : nullptr;
    return buttonState(h && !h->cannotGoBack(), "Go into Past", h ? h->backCaption() : std::string());
}

ThistoryButtonState TfocViewSL::futureButtonState() {
    TvxHistory* h = vx ? vx->history.get() : nullptr;
    return buttonState(h && !h->cannotGoForward(), "Go into Future", h ? h->forwardCaption() : std::string());
}

}  // namespace trevix
