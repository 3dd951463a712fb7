#include "trevix/foundation/vxFastMath.h"

#include <atomic>
#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <emmintrin.h>
#endif

namespace trevix {

// Until selectFastTruncation runs, the x87 routines serve (constant-initialised, so they are in
// place before any other module's initialisation can call them).
TtruncRoutine truncRoutine = truncX87;
TfracRoutine fracRoutine = fracX87;
TtruncRoutine truncRoutine2 = truncX87;
TfracRoutine fracRoutine2 = fracX87;

int32_t truncX87(double x) {
#if defined(__x86_64__) || defined(__i386__)
    // Rounding is switched to chop for the one conversion only.
    const long double v = x;
    int64_t r;
    uint16_t cw, chop;
    asm volatile("fnstcw %0" : "=m"(cw));
    chop = uint16_t(cw | 0x0C00);
    asm volatile(
        "fldcw %1\n\t"
        "fistpll %0\n\t"
        "fldcw %2"
        : "=m"(r)
        : "m"(chop), "m"(cw), "t"(v)
        : "st");
    return int32_t(uint32_t(uint64_t(r)));
#else
    return std::isfinite(x) && std::fabs(x) < 9.2e18 ? int32_t(uint32_t(uint64_t(int64_t(x)))) : 0;
#endif
}

double fracX87(double x) {
    const long double v = x;
    return double(v - truncl(v));
}

int32_t truncSse2(double x) {
#if defined(__x86_64__) || defined(__i386__)
    return _mm_cvttsd_si32(_mm_set_sd(x));
#else
    return std::isfinite(x) && std::fabs(x) < 2147483648.0 ? int32_t(x) : INT32_MIN;
#endif
}

double fracSse2(double x) { return x - truncSse2(x); }

bool hasSse2() {
    // 0 not tested, 255 tested without SSE2, 1 tested with SSE2.
    static std::atomic<uint8_t> state{0};
    uint8_t s = state.load(std::memory_order_relaxed);
    if (s == 0) {
        s = 255;
#if defined(__x86_64__) || defined(__i386__)
        if (__get_cpuid_max(0, nullptr) >= 1) {  // the identification instruction exists
            unsigned eax, ebx, ecx, edx;
            __cpuid(1, eax, ebx, ecx, edx);
            const unsigned family = (eax >> 8) & 0xF;
            if (family >= 5 && (edx & 0x4000000u)) s = 1;
        }
#endif
        state.store(s, std::memory_order_relaxed);
    }
    return s == 1;
}

void selectFastTruncation() {
    if (hasSse2()) {
        truncRoutine = truncSse2;
        fracRoutine = fracSse2;
    } else {
        truncRoutine = truncX87;
        fracRoutine = fracX87;
    }
    truncRoutine2 = truncRoutine;
    fracRoutine2 = fracRoutine;
}

}  // namespace trevix
