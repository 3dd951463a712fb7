#include "trevix/foundation/thread.h"

namespace trevix {

TThread::~TThread() {
    terminate();
    if (thread_.joinable()) thread_.join();
}

void TThread::run() {
    execute();
    finished_ = true;
}

void TThread::start() {
    if (started_) return;
    started_ = true;
    thread_ = std::thread(&TThread::run, this);
}

int32_t TThread::waitFor() {
    if (thread_.joinable()) thread_.join();
    return returnValue;
}

}  // namespace trevix
