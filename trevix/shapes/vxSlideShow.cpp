#include "trevix/shapes/vxSlideShow.h"

#include <cmath>
#include <memory>
#include <mutex>

#include "platform/priority.h"
#include "trevix/core/vxTimer.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxDates.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxWindowSlots.h"
#include "trevix/shapes/vxBitImg.h"

namespace trevix {

namespace {

// The view is one of a window's views still.
bool slideViewShown(TdocView* view) {
    TvxWindows* windows = TvxWindows::current();
    if (!windows || !view) return false;
    for (int32_t i = 0; i < windows->windowCount(); ++i)
        if (TfocWindow* w = windows->windowAt(i))
            if (w->masterView() == view || w->noteView() == view) return true;
    return false;
}

}  // namespace

TslideShowPost& slideShowPost() {
    static TslideShowPost post{
        [](TdocView* view, TobjMsgList* list) {
            if (!vx) {
                delete list;
                return;
            }
            Taction::postToGui([view, list] { handleSlideShowMessage(view, list, 0); });
        },
        [](TdocView* view, TobjMsg* message) {
            // Without a system object there is no queue that could take it: nobody else will
            // ever see the message.
            if (!vx) {
                delete message;
                return true;
            }
            Taction::postToGui([view, message] { handleSlideShowMessage(view, message, 1); });
            return true;
        }};
    return post;
}

void handleSlideShowMessage(TdocView* view, void* wParam, int32_t lParam) {
    if (lParam == 1) {
        delete static_cast<TobjMsg*>(wParam);
        return;
    }
    std::unique_ptr<TobjMsgList> list(static_cast<TobjMsgList*>(wParam));
    if (!list || !vx || !slideViewShown(view) || !view->shownContainer()) return;
    bool any = false;
    for (TobjMsg* m : *list) any = any || m->slides;
    if (any) view->repaint();
}

// ---- TshowNextSlideAction ----------------------------------------------------------------------

TshowNextSlideAction::TshowNextSlideAction(Tslides* slides) : Taction(nullptr), slides(slides) {
    setPeriodMs(periodMs);
}

TshowNextSlideAction::~TshowNextSlideAction() {
    // A running show leaves the timer before its parts go.
    unregisterFromTimer();
    if (message) finishShow();
}

long double TshowNextSlideAction::now() const { return clock ? clock() : nowSeconds(); }

bool TshowNextSlideAction::canRun() {
    if (!isTimed() || !slides || slides->count() < 2) return false;
    long double total = 0;
    for (const auto& s : slides->slides) total += s->duration;
    if (!(total > 0)) return false;
    Tslide* first = slides->firstSlide();
    Tfocus* host = first ? first->hostDoc() : nullptr;
    auto* window = host ? dynamic_cast<TfocWindow*>(host->window(true)) : nullptr;
    return window && window->slot() > 0;
}

void TshowNextSlideAction::prepareSchedule() {
    std::lock_guard<std::recursive_mutex> guard(slides->lock);
    startTime = -1;
    endReached = 0;
    long double total = 0;
    for (auto& s : slides->slides) {
        if (s->duration > 0) total += s->duration;
        s->endTime = total;
    }
    cycleLength = total;
    slides->shownFlag = 1;
    if (slides->waitTime > 0) {
        phase = 0;
        if (slides->phaseFlags & 1) {
            slides->current = 0;
            firstZero = slides->slides.front()->duration == 0 ? 1 : 0;
        } else {
            slides->current = -1;
            firstZero = 0;
        }
        cycles = -1;
        slideEnd = 0;
    } else {
        phase = 1;
        slides->current = 0;
        cycles = 0;
        slideEnd = slides->slides.empty() ? 0 : slides->slides.front()->endTime;
    }
}

void TshowNextSlideAction::setPriority(bool high) {
    if (platform::setTimedWorkPriority(high) || !high) return;
    static std::once_flag logged;
    std::call_once(logged, [] {
        if (vx) vx->logLine("slide show", "the process priority cannot be raised; it stays normal");
    });
}

void TshowNextSlideAction::onStart() {
    prepareSchedule();
    Tslide* first = slides->firstSlide();
    Tfocus* host = first ? first->hostDoc() : nullptr;
    view = host ? host->docView(true) : nullptr;
    message = new TobjMsg;
    message->slides = slides;
    TvxTimer* timer = timerService();
    if (timer && timer->actions.count() == 1) setPriority(true);
}

void TshowNextSlideAction::finishShow() {
    if (message) {
        message->slides = nullptr;
        TobjMsg* m = message;
        message = nullptr;
        // The view frees the message; the post is repeated until it is taken, a bounded number
        // of times, after which nobody else can hold it and it is freed here.
        bool posted = false;
        for (int32_t attempt = 0; attempt < 100 && !posted; ++attempt)
            posted = slideShowPost().stop && slideShowPost().stop(view, m);
        if (!posted) delete m;
    }
    TvxTimer* timer = timerService();
    if (!timer || timer->actions.count() == 0) setPriority(false);
    if (slides) {
        std::lock_guard<std::recursive_mutex> guard(slides->lock);
        slides->current = 0;
    }
}

long double TshowNextSlideAction::dueTime() {
    if (startTime < 0) {
        startTime = now() + slides->waitTime;
        showEnd = slides->repeatCount < 0 ? startTime + neverEnds
                                          : startTime + static_cast<long double>(slides->repeatCount) * cycleLength;
    }
    switch (phase) {
        case 0: return startTime;
        case 1: {
            const long double due = static_cast<long double>(cycles) * cycleLength + startTime + slideEnd;
            if (showEnd <= due) {
                endReached = 1;
                return showEnd;
            }
            return due;
        }
        default: return now() + 86400;
    }
}

bool TshowNextSlideAction::step() {
    std::lock_guard<std::recursive_mutex> guard(slides->lock);
    if (!slides->shownFlag) return false;
    slides->shownFlag = 0;
    const int32_t n = slides->count();
    const int32_t start = slides->current;
    int32_t i = start;
    bool wrapped = false;
    for (int32_t tries = 0; tries < n; ++tries) {
        i = i + 1;
        if (i >= n) {
            i = 0;
            wrapped = true;
        }
        if (slides->slide(i)->duration > 0) break;
    }
    if (i == start || !(slides->slide(i)->duration > 0)) {
        // Nothing else to show: the shown flag goes back so the next firing may try again.
        slides->shownFlag = 1;
        return false;
    }
    slides->current = i;
    if (wrapped) {
        if (++cycles >= cycleLimit) {
            startTime = now();
            cycles = 0;
        }
    }
    slideEnd = slides->slide(i)->endTime;
    return true;
}

void TshowNextSlideAction::requestRepaint() {
    if (!message) return;
    // Posted at once, still under the timer's lock, so it comes before any stop message.
    if (slideShowPost().repaint) slideShowPost().repaint(view, new TobjMsgList{message});
}

void TshowNextSlideAction::fire() {
    if (!slides || slides->count() == 0) return;
    if (endReached) {
        phase = 2;
        if (slides->phaseFlags & 2) return;
        {
            std::lock_guard<std::recursive_mutex> guard(slides->lock);
            slides->current = -1;
        }
        requestRepaint();
        return;
    }
    if (phase == 0) {
        phase = 1;
        cycles = 0;
        if (firstZero == 0 && (slides->phaseFlags & 1)) {
            // The waiting phase showed slide 0 already: it simply goes on.
            slideEnd = slides->slide(0)->endTime;
            return;
        }
    }
    if (step()) requestRepaint();
}

}  // namespace trevix
