#include "trevix/foundation/vxBesideThread.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace trevix {

int32_t usableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

namespace {

void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// The second thread and the one piece of work it is handed at a time. It lives as long as the
// process and is never joined, so that no static destructor waits for it.
//
// A piece is posted (posted = its number), then started by whichever thread first moves started
// to its number: the second thread, or the caller taking it back when it finished its own part
// first (the second thread was asleep or busy elsewhere). Only the second thread reports done.
// After a piece the second thread looks for the next one for a while before it sleeps: the pieces
// of one paint come a few microseconds apart, and waking a sleeping thread takes longer than that.
struct TbesideThread {
    std::atomic<bool> taken{false};  // a caller is using it
    std::atomic<uint32_t> posted{0}, started{0}, done{0};
    void (*work)(void*) = nullptr;
    void* data = nullptr;

    static constexpr auto keptAwake = std::chrono::microseconds(200);

    [[noreturn]] void serve() {
        uint32_t seen = 0;
        for (;;) {
            // Awake a while for the next piece, then asleep until one comes.
            const auto until = std::chrono::steady_clock::now() + keptAwake;
            for (int spin = 0; posted.load(std::memory_order_acquire) == seen; ++spin) {
                pause();
                if ((spin & 63) == 63 && std::chrono::steady_clock::now() >= until) {
                    posted.wait(seen, std::memory_order_acquire);
                    break;
                }
            }
            seen = posted.load(std::memory_order_acquire);
            uint32_t before = seen - 1;
            if (!started.compare_exchange_strong(before, seen, std::memory_order_acq_rel)) continue;  // taken back
            work(data);
            done.store(seen, std::memory_order_release);
            done.notify_one();
        }
    }
};

// Null where no second processor is there to run it, or no thread could be had.
TbesideThread* besideThread() {
    static TbesideThread* const kept = []() -> TbesideThread* {
        if (usableProcessors() < 2) return nullptr;
        auto* t = new TbesideThread;
        try {
            std::thread([t] { t->serve(); }).detach();
        } catch (...) {
            delete t;
            return nullptr;
        }
        return t;
    }();
    return kept;
}

}  // namespace

bool besideThreadFree() {
    TbesideThread* t = besideThread();
    return t && !t->taken.load(std::memory_order_relaxed);
}

void runBeside(void (*beside)(void*), void* besideData, void (*here)(void*), void* hereData) {
    TbesideThread* t = besideThread();
    bool expected = false;
    if (!t || !t->taken.compare_exchange_strong(expected, true, std::memory_order_acquire)) {
        here(hereData);
        beside(besideData);
        return;
    }
    t->work = beside;
    t->data = besideData;
    const uint32_t piece = t->posted.load(std::memory_order_relaxed) + 1;
    t->posted.store(piece, std::memory_order_release);
    t->posted.notify_one();
    here(hereData);
    // Not started yet: this thread runs it rather than wait for the second one to wake.
    if (uint32_t before = piece - 1; t->started.compare_exchange_strong(before, piece, std::memory_order_acq_rel)) {
        beside(besideData);
    } else {
        // The second thread's part is about done by now: a short spin before sleeping on it.
        for (int spin = 0; spin < 4096 && t->done.load(std::memory_order_acquire) != piece; ++spin) pause();
        for (uint32_t d; (d = t->done.load(std::memory_order_acquire)) != piece;)
            t->done.wait(d, std::memory_order_acquire);
    }
    t->taken.store(false, std::memory_order_release);
}

}  // namespace trevix
