#include "trevix/core/vxTimer.h"

#include "trevix/core/vxActions.h"
#include "trevix/foundation/vxDates.h"
#include "trevix/foundation/vxExceptions.h"

#include <algorithm>
#include <cmath>

namespace trevix {

// ---- TcriticalSection -------------------------------------------------------------------------

void TcriticalSection::enter() {
    std::unique_lock<std::mutex> guard(mutex_);
    const std::thread::id self = std::this_thread::get_id();
    if (depth_ > 0 && owner_ == self) {
        ++depth_;
        return;
    }
    const uint64_t ticket = nextTicket_++;
    turn_.wait(guard, [&] { return depth_ == 0 && serving_ == ticket; });
    owner_ = self;
    depth_ = 1;
}

void TcriticalSection::leave() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (depth_ == 0 || owner_ != std::this_thread::get_id()) return;
    if (--depth_ > 0) return;
    owner_ = std::thread::id();
    ++serving_;
    turn_.notify_all();
}

bool TcriticalSection::heldByCaller() {
    std::lock_guard<std::mutex> guard(mutex_);
    return depth_ > 0 && owner_ == std::this_thread::get_id();
}

// ---- TtimerActions ----------------------------------------------------------------------------

bool TtimerActions::contains(const Taction* action) const {
    return std::find(items.begin(), items.end(), action) != items.end();
}

void TtimerActions::addUnique(Taction* action) {
    if (!contains(action)) items.push_back(action);
}

void TtimerActions::remove(Taction* action) {
    items.erase(std::remove(items.begin(), items.end(), action), items.end());
}

void TtimerActions::purgeRemoved() {
    for (size_t i = items.size(); i-- > 0;) {
        Taction* a = items[i];
        if (!a->removePending) continue;
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
        a->registered = 0;
        a->removePending = 0;
    }
}

// ---- TvxTimer ---------------------------------------------------------------------------------

TtimerCaps systemTimerCaps() { return TtimerCaps{}; }

TvxTimer::TvxTimer(const TtimerCaps& caps) {
    if (!caps.valid) throw TvxException(" timer init failed ");
    resolution_ = std::max<uint32_t>(1, std::min(caps.minPeriod, caps.maxPeriod));
    longestWait_ = std::max(resolution_, std::min<uint32_t>(30000, std::max(caps.minPeriod, caps.maxPeriod)));
    thread_ = std::make_unique<TtimerThread>(*this);
    thread_->start();
}

TvxTimer::~TvxTimer() {
    // A caller that still holds the lock (a pause that was not resumed) lets it go, else the
    // thread could not end its last pass.
    while (actions.heldByCaller()) {
        {
            std::lock_guard<std::mutex> guard(eventMutex_);
            if (wakeCount_ > 0) --wakeCount_;
        }
        actions.leave();
    }
    thread_->terminate();
    {
        std::lock_guard<std::mutex> guard(eventMutex_);
        stopping_ = true;
    }
    eventCv_.notify_all();
    thread_->waitFor();
    thread_.reset();
}

void TvxTimer::lock() {
    {
        std::lock_guard<std::mutex> guard(eventMutex_);
        ++wakeCount_;
    }
    eventCv_.notify_all();
    actions.enter();
}

void TvxTimer::unlock() {
    {
        std::lock_guard<std::mutex> guard(eventMutex_);
        if (wakeCount_ > 0) --wakeCount_;
    }
    actions.leave();
}

void TvxTimer::startWait() {
    std::lock_guard<std::mutex> guard(eventMutex_);
    if (oneShotArmed_) return;
    oneShotArmed_ = true;
    oneShotDue_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(currentDelay_);
}

void TvxTimer::stopWait() {
    std::lock_guard<std::mutex> guard(eventMutex_);
    oneShotArmed_ = false;
}

void TvxTimer::waitForEvents(uint32_t ms) {
    using Clock = std::chrono::steady_clock;
    std::unique_lock<std::mutex> guard(eventMutex_);
    const Clock::time_point limit = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (wakeCount_ > 0 || stopping_) return;
        if (timerEvent_) {
            timerEvent_ = false;
            return;
        }
        const Clock::time_point until = oneShotArmed_ && oneShotDue_ < limit ? oneShotDue_ : limit;
        if (eventCv_.wait_until(guard, until) != std::cv_status::timeout) continue;
        const Clock::time_point now = Clock::now();
        if (oneShotArmed_ && now >= oneShotDue_) {
            // The one-shot timer expired: its event is set and at once taken by this wait.
            oneShotArmed_ = false;
            return;
        }
        if (now >= limit) return;
    }
}

namespace {

int64_t remainingMs(Taction& a) {
    const long double ms = (a.dueTime() - nowSeconds()) * 1000;
    if (!std::isfinite(static_cast<double>(ms))) return ms > 0 ? INT64_MAX : INT64_MIN;
    if (ms >= static_cast<long double>(INT64_MAX)) return INT64_MAX;
    if (ms <= static_cast<long double>(INT64_MIN)) return INT64_MIN;
    return static_cast<int64_t>(ms);
}

}  // namespace

void TvxTimer::runPass() {
    int64_t next = longestWait_;
    // An action that fires may leave the list or register others; the pass walks the list as it
    // was and skips what left it.
    const std::vector<Taction*> due = actions.items;
    for (Taction* a : due) {
        if (!actions.contains(a)) continue;
        int64_t rest = remainingMs(*a);
        if (rest <= 0) {
            a->lastFireTime = nowSeconds();
            if (a->enabled) a->fire();
            if (!actions.contains(a)) continue;
            rest = remainingMs(*a);
        }
        a->remaining = rest;
        next = std::min(next, rest);
    }
    nextWait_ = next;
    if (!actions.items.empty() && afterPass) afterPass();
    ++passes_;
}

TtimerThread::~TtimerThread() {
    terminate();
    waitFor();
}

void TtimerThread::execute() {
    TvxTimer& t = timer_;
    t.actions.enter();
    for (;;) {
        // A locker that is waiting gets the lock here; the pass goes on when it is given back.
        t.actions.leave();
        t.actions.enter();
        // A pass runs also after the wake that ends the thread, so nothing due is lost.
        t.runPass();
        if (terminated()) break;
        t.currentDelay_ = static_cast<uint32_t>(
            std::clamp<int64_t>(t.nextWait_, t.resolution_, static_cast<int64_t>(t.longestWait_)));
        if (!t.actions.items.empty()) t.startWait();
        t.waitForEvents(t.longestWait_ + 2);
        t.stopWait();
    }
    t.actions.leave();
}

}  // namespace trevix
