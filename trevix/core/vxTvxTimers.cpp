// The system object's sections for the doc history, the timer service, the deferred-free list and
// the visible-ids list.
#include "trevix/core/vxTvx.h"

#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxTimer.h"
#include "trevix/core/vxTvxGC.h"
#include "trevix/core/vxViewCfg.h"

namespace trevix {

// ---- Doc history ------------------------------------------------------------------------------

void Tvx::historyStart() {
    if (!history) history = std::make_unique<TvxHistory>(*this);
    history->start();
    // The views' common zoom waits while the history steps.
    setHistoryBusyQuery([] { return vx && vx->history && vx->history->historyBusy(); });
}

void Tvx::historyStop() {
    if (!history) return;
    setHistoryBusyQuery(nullptr);
    history->stop();
}

// ---- Timers -----------------------------------------------------------------------------------

void Tvx::timersStart(const TtimerCaps* caps) {
    timerPauseCount = 0;
    try {
        timer = std::make_unique<TvxTimer>(caps ? *caps : systemTimerCaps());
        TvxAppFrame& frame = frame_;
        timer->lock();  // the thread runs already
        timer->afterPass = [&frame] { frame.postPendingViewNotifications(); };
        timer->unlock();
    } catch (...) {
        timer.reset();
        reportError(0x12, "timers_init failed", "Your system is not sufficient for timer functionality.");
    }
}

void Tvx::timersStop() {
    timer.reset();
    timerPauseCount = 0;  // the lock that the pauses held went with the service
}

void Tvx::pauseTimers() {
    if (!timer) return;
    if (timerPauseCount++ == 0) timer->lock();
}

void Tvx::resumeTimers() {
    if (!timer || timerPauseCount <= 0) return;
    if (--timerPauseCount == 0) timer->unlock();
}

// ---- Deferred freeing and visible ids ---------------------------------------------------------

void Tvx::createGC() {
    if (!gc) gc = std::make_unique<TvxGC>();
}

void Tvx::freeGC() {
    if (!gc) return;
    gc->collect(true);
    gc.reset();
}

void Tvx::createVisibleWids() {
    if (!visibleWids) visibleWids = std::make_unique<TgVisibleWids>();
}

void Tvx::freeVisibleWids() { visibleWids.reset(); }

}  // namespace trevix
