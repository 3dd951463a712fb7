// TMTThread: the equation worker. While clipboard data are rendered, MathML of a formula that has
// native editor data is derived here while the GUI thread waits with a time-out, so a hanging
// conversion cannot hold the clipboard forever.
//
// The worker derives from its own copy of the formula and never touches the formula itself: when
// a run finishes in time the GUI thread takes the MathML over; when it times out, the formula is
// remembered as the abandoned job and gets the MathML when the worker is next asked, unless the
// formula was freed meanwhile (it tells the worker so). The result is handed over under a lock.
//
// At most one worker exists; it is made on first need and freed at shut-down.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "trevix/foundation/vxThread.h"

namespace trevix {

class TMTDoc;

class TMTThread : public TvxThread {
public:
    static constexpr int32_t runWaitMs = 10000;
    static constexpr int32_t idleWaitMs = 100;
    static constexpr int32_t stopWaitMs = 10000;

    TMTThread();
    ~TMTThread() override;

    // The one worker, or nullptr while none was needed; made on first need; freed (through the
    // frame's freeEquationWorker) at shut-down.
    static TMTThread* instance();
    static TMTThread& ensureInstance();
    static void freeInstance();

    // Marks the thread terminated, wakes it and waits at most stopWaitMs for it to end.
    void stop();
    // False while busy (after at most idleWaitMs); else starts a run on a copy of the job.
    bool start(TMTDoc& job);
    bool isIdle();
    // Waits for the run at most ms; a run that times out leaves its job abandoned.
    void wait(int32_t ms);
    // start, then wait; false when the worker was busy. While clipboard data are rendered a
    // time-out is noted for the rest of that rendering.
    bool runFor(TMTDoc& job, int32_t ms);
    // The job is being freed: no result goes to it.
    void forgetJob(const TMTDoc* job);
    // Hands a finished abandoned run's MathML to its job, if the job still exists.
    void freeAbandoned();

    bool busy() const { return busy_; }
    const TMTDoc* abandonedJob() const { return abandoned_; }
    // Set by a run that timed out during clipboard rendering.
    static inline bool timedOutInRender = false;

protected:
    void execute() override;

private:
    // Runs on the GUI thread: the finished run's MathML goes to the job.
    void takeResult(TMTDoc& job);

    std::mutex lock_;
    std::condition_variable startEvent_;
    std::condition_variable doneEvent_;
    bool startSignalled_ = false;
    bool doneSignalled_ = false;
    bool ended_ = false;
    // The copy being worked on and its result (under the lock).
    std::unique_ptr<TMTDoc> work_;
    bool resultReady_ = false;
    std::string result_;
    // Written by the GUI thread only.
    bool busy_ = false;
    TMTDoc* job_ = nullptr;
    TMTDoc* abandoned_ = nullptr;
};

}  // namespace trevix
