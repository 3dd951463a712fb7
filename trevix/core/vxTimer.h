// The one timer service of the process: TvxTimer with its thread TtimerThread and the locked list
// TtimerActions of the actions that wait for a time.
//
// The timer thread holds the list's lock all the time except for an instant at the top of each
// pass; actions fire on it, inside the lock. Another thread takes the lock by first raising the
// wake signal (so a sleeping timer thread wakes at once and reaches the top of its pass) and then
// entering the lock; it gives the lock back by lowering the wake signal and leaving. The lock is
// re-entrant and hands itself over in arrival order, so a waiting locker always gets it before
// the timer thread's next pass. Actions must therefore never wait for the GUI thread: they post
// to it (TvxAppFrame::postToGuiThread).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "trevix/foundation/vxThread.h"

namespace trevix {

class Taction;
class TvxTimer;

// A re-entrant lock that hands itself over in the order the threads asked for it.
class TcriticalSection {
public:
    void enter();
    void leave();
    // True when the calling thread holds the lock.
    bool heldByCaller();

private:
    std::mutex mutex_;
    std::condition_variable turn_;
    std::thread::id owner_;
    int32_t depth_ = 0;
    uint64_t nextTicket_ = 0;
    uint64_t serving_ = 0;
};

// The actions that wait for a time; it holds references, its actions are owned elsewhere. An
// action is in the list at most once. Touch it only inside enter/leave.
class TtimerActions {
public:
    void enter() { lock_.enter(); }
    void leave() { lock_.leave(); }
    bool heldByCaller() { return lock_.heldByCaller(); }
    void addUnique(Taction* action);
    void remove(Taction* action);
    // From the last entry to the first: every action marked remove-pending leaves the list, and
    // its registered and remove-pending flags are cleared.
    void purgeRemoved();
    int32_t count() const { return static_cast<int32_t>(items.size()); }
    bool contains(const Taction* action) const;

    std::vector<Taction*> items;

private:
    TcriticalSection lock_;
};

// What the timer device offers, in ms; the service takes its resolution and longest wait from it.
struct TtimerCaps {
    uint32_t minPeriod = 1;
    uint32_t maxPeriod = 1000000;
    bool valid = true;
};
// The system's timer: whole milliseconds on a steady clock.
TtimerCaps systemTimerCaps();

class TtimerThread : public TvxThread {
public:
    explicit TtimerThread(TvxTimer& timer) : timer_(timer) {}
    ~TtimerThread() override;

protected:
    void execute() override;

private:
    TvxTimer& timer_;
};

class TvxTimer {
public:
    // Raises " timer init failed " when the device capabilities cannot be read. The thread runs
    // from here on.
    explicit TvxTimer(const TtimerCaps& caps = systemTimerCaps());
    // Wakes and ends the thread (a pass it still runs fires what is due), then frees the list.
    ~TvxTimer();
    TvxTimer(const TvxTimer&) = delete;
    TvxTimer& operator=(const TvxTimer&) = delete;

    // Blocks until the timer thread is at the top of its pass; no action runs until unlock.
    // Nests on one thread.
    void lock();
    void unlock();

    // Timer thread: arms the one-shot timer with the current delay unless one is pending (arming
    // a steady-clock deadline cannot fail); stopWait disarms it.
    void startWait();
    void stopWait();

    uint32_t resolution() const { return resolution_; }
    uint32_t longestWait() const { return longestWait_; }
    // The delay of the pending wait (timer thread; readable under the lock).
    uint32_t currentDelay() const { return currentDelay_; }
    // Passes the timer thread made so far.
    uint64_t passCount() const { return passes_.load(); }

    TtimerActions actions;
    // Called on the timer thread after each pass over a list that is not empty (inside the lock):
    // the system object posts the pending view notifications here.
    std::function<void()> afterPass;

private:
    friend class TtimerThread;
    // Timer thread: waits until the one-shot timer expires, the wake signal is up, or ms pass.
    void waitForEvents(uint32_t ms);
    void runPass();

    uint32_t resolution_ = 1;
    uint32_t longestWait_ = 30000;
    uint32_t currentDelay_ = 0;

    std::mutex eventMutex_;
    std::condition_variable eventCv_;
    bool timerEvent_ = false;  // auto-reset: consumed by the wait that sees it
    int32_t wakeCount_ = 0;  // the wake signal is up while a locker holds or waits for the lock
    bool stopping_ = false;
    bool oneShotArmed_ = false;
    std::chrono::steady_clock::time_point oneShotDue_;
    int64_t nextWait_ = 0;
    std::atomic<uint64_t> passes_{0};

    std::unique_ptr<TtimerThread> thread_;
};

}  // namespace trevix
