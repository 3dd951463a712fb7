#include "vorx/base/qorStackRoom.h"

#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorNonCopyable.h"

#include <string>

// The sanitizers follow a switch of stacks only when told of it.
#if defined(__SANITIZE_ADDRESS__)
#define VORX_STACK_ASAN 1
#elif defined(__SANITIZE_THREAD__)
#define VORX_STACK_TSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORX_STACK_ASAN 1
#elif __has_feature(thread_sanitizer)
#define VORX_STACK_TSAN 1
#endif
#endif
#if defined(VORX_STACK_ASAN)
#include <dlfcn.h>
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif
#if defined(VORX_STACK_TSAN)
#include <sanitizer/tsan_interface.h>
#endif

namespace vorx {

namespace {

// The lowest usable address of the stack or segment the thread runs on; found from the thread's
// attributes on first use.
thread_local const char* stackLow = nullptr;

const char* threadStackLow() {
    pthread_attr_t attr;
    void* address = nullptr;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstack(&attr, &address, &size);
        size_t guard = 0;
        pthread_attr_getguardsize(&attr, &guard);
        pthread_attr_destroy(&attr);
        return static_cast<const char*>(address) + guard;
    }
    return nullptr;
}

// One segment's run: what it runs, what it raised, and the contexts to switch between.
struct TSegmentRun {
    const std::function<void()>* work = nullptr;
    std::exception_ptr error;
    ucontext_t caller{};
    ucontext_t segment{};
#if defined(VORX_STACK_ASAN)
    const void* callerBottom = nullptr;
    size_t callerSize = 0;
#endif
#if defined(VORX_STACK_TSAN)
    void* callerFiber = nullptr;
    void* segmentFiber = nullptr;
#endif
};

thread_local TSegmentRun* segmentStarting = nullptr;

#if defined(VORX_STACK_ASAN)
// AddressSanitizer wraps swapcontext to warn that it cannot follow the switch, which it counts as a
// report. The switches here tell it of every change of stack themselves, so they call the C
// library's own swapcontext; the wrapper's other work, clearing the stack's shadow, is done in
// runOnNewStackSegment.
using TSwapContext = int (*)(ucontext_t*, const ucontext_t*);

TSwapContext libcSwapContext() {
    static const TSwapContext swap = [] {
        TSwapContext found = nullptr;
        if (void* libc = dlopen("libc.so.6", RTLD_LAZY | RTLD_NOLOAD)) {
            found = reinterpret_cast<TSwapContext>(dlsym(libc, "swapcontext"));
            dlclose(libc);
        }
        return found ? found : &::swapcontext;
    }();
    return swap;
}

int switchContext(ucontext_t* from, const ucontext_t* to) { return libcSwapContext()(from, to); }
#else
int switchContext(ucontext_t* from, const ucontext_t* to) { return swapcontext(from, to); }
#endif

void segmentMain() {
    TSegmentRun& run = *segmentStarting;
#if defined(VORX_STACK_ASAN)
    __sanitizer_finish_switch_fiber(nullptr, &run.callerBottom, &run.callerSize);
#endif
    try {
        (*run.work)();
    } catch (...) {
        run.error = std::current_exception();
    }
#if defined(VORX_STACK_ASAN)
    // The segment ends: its fake frames go with it.
    __sanitizer_start_switch_fiber(nullptr, run.callerBottom, run.callerSize);
#endif
#if defined(VORX_STACK_TSAN)
    __tsan_switch_to_fiber(run.callerFiber, 0);
#endif
    switchContext(&run.segment, &run.caller);
}

// A mapping of stack memory (pages given only as they are touched) with a guard page below.
class TSegmentMemory : private TNonCopyable {
public:
    explicit TSegmentMemory(size_t bytes) {
        const auto page = size_t(sysconf(_SC_PAGESIZE));
        size_ = (bytes + page - 1) / page * page + page;
        void* p = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK,
                       -1, 0);
        if (p == MAP_FAILED) throw Exception("Not enough memory for a stack of " + std::to_string(bytes >> 20) + " MB");
        base_ = static_cast<char*>(p);
        mprotect(base_, page, PROT_NONE);
        low_ = base_ + page;
    }
    ~TSegmentMemory() { munmap(base_, size_); }
    char* low() const { return low_; }
    size_t usable() const { return size_ - size_t(low_ - base_); }

private:
    char* base_ = nullptr;
    char* low_ = nullptr;
    size_t size_ = 0;
};

}  // namespace

size_t stackBytesLeft() {
    if (!stackLow) stackLow = threadStackLow();
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    const auto low = reinterpret_cast<uintptr_t>(stackLow);
    // A thread whose stack cannot be told is taken to have room.
    if (!stackLow || here < low) return stackRoomReserve;
    return here - low;
}

void runOnNewStackSegment(const std::function<void()>& work) {
    TSegmentMemory memory(stackSegmentBytes);
    TSegmentRun run;
    run.work = &work;
    if (getcontext(&run.segment) != 0) throw Exception("Cannot switch stacks");
    run.segment.uc_stack.ss_sp = memory.low();
    run.segment.uc_stack.ss_size = memory.usable();
    run.segment.uc_link = nullptr;
    makecontext(&run.segment, segmentMain, 0);

    const char* outerLow = stackLow;
    TSegmentRun* outerStarting = segmentStarting;
    segmentStarting = &run;
    stackLow = memory.low();
#if defined(VORX_STACK_TSAN)
    run.callerFiber = __tsan_get_current_fiber();
    run.segmentFiber = __tsan_create_fiber(0);
    __tsan_switch_to_fiber(run.segmentFiber, 0);
#endif
#if defined(VORX_STACK_ASAN)
    // The mapping may lie where an earlier segment's frames left poisoned shadow.
    __asan_unpoison_memory_region(memory.low(), memory.usable());
    void* fakeStack = nullptr;
    __sanitizer_start_switch_fiber(&fakeStack, memory.low(), memory.usable());
#endif
    switchContext(&run.caller, &run.segment);
#if defined(VORX_STACK_ASAN)
    __sanitizer_finish_switch_fiber(fakeStack, nullptr, nullptr);
    // Frames of the segment that never returned leave their redzones behind; the next mapping
    // at this address must not inherit them.
    __asan_unpoison_memory_region(memory.low(), memory.usable());
#endif
#if defined(VORX_STACK_TSAN)
    __tsan_destroy_fiber(run.segmentFiber);
#endif
    stackLow = outerLow;
    segmentStarting = outerStarting;
    if (run.error) std::rethrow_exception(run.error);
}

}  // namespace vorx
