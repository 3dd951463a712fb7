// TThread: a worker thread whose work is the virtual execute.
//
// A subclass must make sure its thread has ended before its own members go (call terminate and
// waitFor in its destructor when the thread may still run); the base destructor only waits for
// a thread that is still joinable.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TThread : public TObject {
public:
    // The thread runs from start() on.
    TThread() = default;
    ~TThread() override;
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    void start();
    // Asks execute to stop; execute tests terminated().
    void terminate() { terminated_ = true; }
    bool terminated() const { return terminated_; }
    bool finished() const { return finished_; }
    bool started() const { return started_; }
    // Waits for the thread to end and returns its returnValue.
    int32_t waitFor();

protected:
    virtual void execute() = 0;
    int32_t returnValue = 0;

private:
    void run();

    std::thread thread_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    bool started_ = false;
};

}  // namespace trevix
