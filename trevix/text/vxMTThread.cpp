// The equation worker.
#include "trevix/text/vxMTThread.h"

#include <chrono>

#include "trevix/core/vxClipboard.h"
#include "trevix/text/vxMTDoc.h"

namespace trevix {

namespace {

std::unique_ptr<TMTThread>& equationWorkerSlot() {
    static std::unique_ptr<TMTThread> worker;
    return worker;
}

}  // namespace

TMTThread* TMTThread::instance() { return equationWorkerSlot().get(); }

TMTThread& TMTThread::ensureInstance() {
    auto& slot = equationWorkerSlot();
    if (!slot) slot = std::make_unique<TMTThread>();
    return *slot;
}

void TMTThread::freeInstance() {
    // Taken out of the slot first: the copies freed by the destructor ask for the instance.
    std::unique_ptr<TMTThread> worker = std::move(equationWorkerSlot());
    worker.reset();
}

TMTThread::TMTThread() { TvxThread::start(); }

TMTThread::~TMTThread() {
    stop();
    // The members must outlive the thread: a derivation still running is waited for.
    waitFor();
    std::unique_ptr<TMTDoc> work;
    {
        std::lock_guard<std::mutex> guard(lock_);
        work = std::move(work_);
    }
    abandoned_ = nullptr;
    job_ = nullptr;
}

void TMTThread::stop() {
    if (finished()) return;
    terminate();
    std::unique_lock<std::mutex> guard(lock_);
    startSignalled_ = true;
    startEvent_.notify_one();
    doneEvent_.wait_for(guard, std::chrono::milliseconds(stopWaitMs), [this] { return ended_; });
}

void TMTThread::execute() {
    for (;;) {
        TMTDoc* work = nullptr;
        {
            std::unique_lock<std::mutex> guard(lock_);
            startEvent_.wait(guard, [this] { return startSignalled_; });
            startSignalled_ = false;
            if (terminated()) break;
            work = work_.get();
        }
        std::string mathML;
        if (work) {
            try {
                if (work->deriveMathML()) mathML = work->mathML;
            } catch (...) {
                // a failing conversion gives no MathML; the done event comes all the same
            }
        }
        std::lock_guard<std::mutex> guard(lock_);
        result_ = std::move(mathML);
        resultReady_ = true;
        doneSignalled_ = true;
        doneEvent_.notify_all();
    }
    std::lock_guard<std::mutex> guard(lock_);
    ended_ = true;
    doneEvent_.notify_all();
}

bool TMTThread::isIdle() {
    if (!busy_) return true;
    wait(idleWaitMs);
    return !busy_;
}

bool TMTThread::start(TMTDoc& job) {
    if (!isIdle()) return false;
    freeAbandoned();
    std::unique_ptr<TMTDoc> copy = job.clone(nullptr);
    std::unique_ptr<TMTDoc> old;
    {
        std::lock_guard<std::mutex> guard(lock_);
        old = std::move(work_);
        work_ = std::move(copy);
        result_.clear();
        resultReady_ = false;
        doneSignalled_ = false;
        startSignalled_ = true;
    }
    busy_ = true;
    job_ = &job;
    startEvent_.notify_one();
    return true;
}

void TMTThread::wait(int32_t ms) {
    bool done = false;
    {
        std::unique_lock<std::mutex> guard(lock_);
        done = doneEvent_.wait_for(guard, std::chrono::milliseconds(ms), [this] { return doneSignalled_; });
        if (done) doneSignalled_ = false;
    }
    if (!done) {
        abandoned_ = job_;
        return;
    }
    busy_ = false;
    if (job_) takeResult(*job_);
    job_ = nullptr;
    abandoned_ = nullptr;
}

void TMTThread::takeResult(TMTDoc& job) {
    std::unique_ptr<TMTDoc> work;
    std::string mathML;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (resultReady_) mathML = std::move(result_);
        resultReady_ = false;
        work = std::move(work_);
    }
    if (!mathML.empty()) job.mathML = std::move(mathML);
}

bool TMTThread::runFor(TMTDoc& job, int32_t ms) {
    if (!start(job)) return false;
    wait(ms);
    if (busy_ && TvxCB::rendering) timedOutInRender = true;
    return true;
}

void TMTThread::forgetJob(const TMTDoc* job) {
    if (job_ == job) job_ = nullptr;
    if (abandoned_ == job) abandoned_ = nullptr;
}

void TMTThread::freeAbandoned() { abandoned_ = nullptr; }

}  // namespace trevix
