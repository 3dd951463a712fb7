#include "trevix/foundation/vxFpuMode.h"

#include <atomic>
#include <cfenv>
#include <cfloat>
#include <cmath>

#include "trevix/foundation/vxMath.h"
#include "trevix/foundation/vxMathKernel.h"

namespace trevix {

namespace {

constexpr unsigned kFlagInvalid = 0x01;
constexpr unsigned kFlagZeroDivide = 0x04;
constexpr unsigned kFlagOverflow = 0x08;
constexpr unsigned kTrappable = kFlagInvalid | kFlagZeroDivide | kFlagOverflow;
constexpr unsigned kAllFlags = 0x3F;

thread_local uint16_t tlsMode = fpuTrappingMode;
std::atomic<uint16_t> processDefaultMode{fpuTrappingMode};

#if defined(__x86_64__) || defined(__i386__)
inline uint16_t hardwareWord() {
    uint16_t cw;
    asm volatile("fnstcw %0" : "=m"(cw));
    return cw;
}
inline void loadHardwareWord(uint16_t cw) { asm volatile("fldcw %0" : : "m"(cw) : "memory"); }

// The exception flags of the x87 unit and of SSE together, in the bit order of the control word.
inline unsigned readFlags() {
    uint16_t sw;
    uint32_t mx;
    asm volatile("fnstsw %0" : "=m"(sw) : : "memory");
    asm volatile("stmxcsr %0" : "=m"(mx) : : "memory");
    return (sw | mx) & kAllFlags;
}
inline void clearFlags() {
    uint32_t mx;
    asm volatile("fnclex" : : : "memory");
    asm volatile("stmxcsr %0" : "=m"(mx) : : "memory");
    mx &= ~kAllFlags;
    asm volatile("ldmxcsr %0" : : "m"(mx) : "memory");
}
// Sets flags again without raising anything (they are kept in the SSE status, which every flag
// test reads as well).
inline void addFlags(unsigned flags) {
    uint32_t mx;
    asm volatile("stmxcsr %0" : "=m"(mx) : : "memory");
    mx |= flags & kAllFlags;
    asm volatile("ldmxcsr %0" : : "m"(mx) : "memory");
}
#else
inline uint16_t hardwareWord() { return tlsMode; }
inline void loadHardwareWord(uint16_t) {}
inline unsigned readFlags() {
    const int f = fetestexcept(FE_ALL_EXCEPT);
    return ((f & FE_INVALID) ? kFlagInvalid : 0) | ((f & FE_DIVBYZERO) ? kFlagZeroDivide : 0) |
        ((f & FE_OVERFLOW) ? kFlagOverflow : 0);
}
inline void clearFlags() { feclearexcept(FE_ALL_EXCEPT); }
inline void addFlags(unsigned flags) {
    fexcept_t f;
    int e = ((flags & kFlagInvalid) ? FE_INVALID : 0) | ((flags & kFlagZeroDivide) ? FE_DIVBYZERO : 0) |
        ((flags & kFlagOverflow) ? FE_OVERFLOW : 0);
    fegetexceptflag(&f, e);
    fesetexceptflag(&f, e);
}
#endif

// Makes mode the calling thread's word: precision and rounding go to the hardware, whose
// exception masks stay all set.
void loadThreadMode(uint16_t mode) {
    tlsMode = mode;
    const uint16_t hw = uint16_t(mode | kAllFlags);
    if (hardwareWord() != hw) loadHardwareWord(hw);
}

// The thread's word, which also becomes the process's default mode.
void installMode(uint16_t mode) {
    loadThreadMode(mode);
    processDefaultMode.store(mode, std::memory_order_relaxed);
}

}  // namespace

// ---- modes ------------------------------------------------------------------------------------

uint16_t currentFpuMode() { return uint16_t((tlsMode & ~0x0F00u) | (hardwareWord() & 0x0F00u)); }

uint16_t swapFpuMode(uint16_t mode) {
    const uint16_t previous = currentFpuMode();
    clearFlags();
    installMode(mode);
    return previous;
}

uint16_t enterMaskedMode() { return swapFpuMode(fpuMaskedMode); }

TfpuThreadState currentFpuThreadState() {
    TfpuThreadState state;
    state.mode = currentFpuMode();
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("stmxcsr %0" : "=m"(state.sseControl) : : "memory");
    state.sseControl &= ~kAllFlags;
#endif
    return state;
}

void adoptFpuThreadState(const TfpuThreadState& state) {
    loadThreadMode(state.mode);
#if defined(__x86_64__) || defined(__i386__)
    uint32_t mx;
    asm volatile("stmxcsr %0" : "=m"(mx) : : "memory");
    mx = (mx & kAllFlags) | state.sseControl;
    asm volatile("ldmxcsr %0" : : "m"(mx) : "memory");
#endif
}

unsigned raisedFpuFlags() { return readFlags(); }

unsigned takeRaisedFpuFlags() {
    const unsigned flags = readFlags();
    if (flags) clearFlags();
    return flags;
}

void addRaisedFpuFlags(unsigned flags) { addFlags(flags); }

void restoreFpuMode(uint16_t previous) { swapFpuMode(previous); }

uint16_t defaultFpuMode() { return processDefaultMode.load(std::memory_order_relaxed); }

void defaultFpuControlWord() {
    const uint16_t current = currentFpuMode();
    const uint16_t word = uint16_t((current & fpuReservedBits) | 0x0332);
    if (word != current) swapFpuMode(word);
}

void doubleFpuControlWord() {
    const uint16_t current = currentFpuMode();
    const uint16_t word = uint16_t((current & fpuReservedBits) | 0x0232);
    if (word != current) swapFpuMode(word);
}

void raisePendingFpuExceptions() {
    const unsigned pending = readFlags() & kTrappable & ~unsigned(tlsMode);
    if (!pending) return;
    clearFlags();
    if (pending & kFlagInvalid) throw EInvalidOp("Invalid floating point operation");
    if (pending & kFlagZeroDivide) throw EZeroDivide("Floating point division by zero");
    throw EOverflow("Floating point overflow");
}

void divideByZeroInCallerMode() {
    if (!(tlsMode & kFlagZeroDivide)) throw EZeroDivide("Floating point division by zero");
}

TfpuModeScope::TfpuModeScope(uint16_t mode) : previous_(currentFpuMode()), mode_(mode), outerFlags_(readFlags()) {
    clearFlags();
    installMode(mode);
}

TfpuModeScope::~TfpuModeScope() {
    clearFlags();
    installMode(previous_);
    if (outerFlags_) addFlags(outerFlags_);
}

bool TfpuModeScope::raised() const { return (readFlags() & kTrappable & ~unsigned(mode_)) != 0; }

// ---- special values and classification --------------------------------------------------------

long double defaultNaN() { return kFromBits(0xC000000000000000ull, 0xFFFF); }

long double positiveInfinity() { return HUGE_VALL; }
long double negativeInfinity() { return -HUGE_VALL; }

bool isFiniteExt(long double x) { return !kIsNaNorInf(x); }
bool isNaNExt(long double x) { return kIsNaN(x); }
bool isNaNDouble(double x) { return kIsNaN(x); }
bool isInfExt(long double x) { return kIsInf(x); }
bool isInfDouble(double x) { return kIsInf(x); }
bool isPosInf(long double x) { return kIsInf(x) && !std::signbit(x); }
bool isNegInf(long double x) { return kIsInf(x) && std::signbit(x); }
bool isNegInfDouble(double x) { return kIsInf(x) && std::signbit(x); }
bool isNegative(long double x) { return !kIsNaN(x) && x < 0; }
bool isZeroExt(long double x) { return isFiniteExt(x) && x == 0; }
int32_t signOf(long double x) { return kSign(x); }
int32_t signBit(long double x) { return std::signbit(x) ? -1 : 1; }

bool isIntegral(long double x) { return isFiniteExt(x) && x == kTrunc(x); }

bool isEven(long double x) { return isFiniteExt(x) && kFmod(kTrunc(x), 2) == 0; }

bool isOdd(long double x) { return isFiniteExt(x) && kFmod(kTrunc(x), 2) != 0; }

bool isDoubleExact(long double x) {
    return isFiniteExt(x) && x <= DBL_MAX && x >= -DBL_MAX && (long double)(double)x == x;
}

double toDoubleSaturated(long double x) { return kToDouble(x); }

// ---- masked arithmetic ------------------------------------------------------------------------

long double maskedAdd(long double a, long double b) {
    return masked([&] { return a + b; });
}
long double maskedSub(long double a, long double b) {
    return masked([&] { return a - b; });
}
long double maskedMul(long double a, long double b) {
    return masked([&] { return a * b; });
}
long double maskedDiv(long double a, long double b) {
    return masked([&] { return a / b; });
}
long double maskedAbs(long double x) {
    return masked([&] { return fabsl(x); });
}
long double maskedNeg(long double x) {
    return masked([&] { return -x; });
}
long double maskedFloorDiv(long double a, long double b) {
    return masked([&] { return floorDiv(a, b); });
}
long double maskedFloorMod(long double a, long double b) {
    return masked([&] { return floorMod(a, b); });
}

}  // namespace trevix
