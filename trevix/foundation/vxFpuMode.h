// Floating-point mode, value classification and masked arithmetic.
//
// The mode is the 16-bit x87 control word: bits 0..5 mask the invalid-operation, denormal,
// division-by-zero, overflow, underflow and precision exceptions; bits 8..9 choose the precision,
// 10..11 the rounding. The program keeps that word as its own per-thread state. The hardware
// itself always runs with every exception masked (a trap cannot become a C++ exception safely),
// so precision and rounding are loaded for real while "trapping" means: code that must fail on an
// invalid operation, a division by zero or an overflow tests the exception flags afterwards
// (TfpuModeScope::raised, raisePendingFpuExceptions) and throws EMathError.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "trevix/foundation/vxTextError.h"

namespace trevix {

// ---- modes ------------------------------------------------------------------------------------

inline constexpr uint16_t fpuMaskedMode = 0x133F;  // everything masked, 64-bit, to nearest
inline constexpr uint16_t fpuTrappingMode = 0x1332;  // invalid, zero divide, overflow trap
inline constexpr uint16_t fpuReservedBits = 0xF0C0;

// The calling thread's control word.
uint16_t currentFpuMode();
// Sets mode (clearing the pending exception flags) and returns the previous word. The word set
// also becomes the process's default mode.
uint16_t swapFpuMode(uint16_t mode);
uint16_t enterMaskedMode();  // swapFpuMode(fpuMaskedMode)
void restoreFpuMode(uint16_t previous);
// The process's default mode: the word set last by any thread.
uint16_t defaultFpuMode();
// The calling thread computes extended values in the full 64-bit precision, rounding to nearest,
// as the program's trapping and masked modes do: code that cannot fail may skip the switch.
inline bool fpuExtendedNearest() { return (currentFpuMode() & 0x0F00) == 0x0300; }
// Extended reset (keeps the reserved bits, sets 0x0332) when it changes the word.
void defaultFpuControlWord();
// Double reset (keeps the reserved bits, sets 0x0232) when it changes the word.
void doubleFpuControlWord();

// The floating-point state of the calling thread, for work it hands to other threads: its mode
// and the SSE unit's control (rounding, tiny numbers). A thread that adopts it computes exactly as
// the caller would; the exception flags it raised meanwhile (raisedFpuFlags) go back to the caller
// with addRaisedFpuFlags.
struct TfpuThreadState {
    uint16_t mode = 0;
    uint32_t sseControl = 0;
};
TfpuThreadState currentFpuThreadState();
// Takes state for the calling thread; the process's default mode stays as it is.
void adoptFpuThreadState(const TfpuThreadState& state);
unsigned raisedFpuFlags();
// raisedFpuFlags, cleared: a thread that serves one caller after another hands each its own.
unsigned takeRaisedFpuFlags();
void addRaisedFpuFlags(unsigned flags);

// The run time's floating-point failures.
class EMathError : public TtextError {
public:
    using TtextError::TtextError;
};
class EInvalidOp : public EMathError {
public:
    using EMathError::EMathError;
};
class EZeroDivide : public EMathError {
public:
    using EMathError::EMathError;
};
class EOverflow : public EMathError {
public:
    using EMathError::EMathError;
};

// Throws the failure of a pending invalid-operation, division-by-zero or overflow flag whose
// exception the current mode does not mask (the flags are cleared first). Nothing otherwise.
void raisePendingFpuExceptions();
// Throws EZeroDivide when the current mode traps divisions by zero; used where a routine divides
// by zero "in the caller's mode".
void divideByZeroInCallerMode();

// Runs a section in the given mode and puts the previous mode back when it ends, also when it
// ends by an exception. Exception flags pending before the section survive it, so an enclosing
// trapping section still sees them; flags raised inside are the section's own.
class TfpuModeScope {
public:
    explicit TfpuModeScope(uint16_t mode);
    ~TfpuModeScope();
    TfpuModeScope(const TfpuModeScope&) = delete;
    TfpuModeScope& operator=(const TfpuModeScope&) = delete;

    // An exception that this section's mode traps was signalled inside the section.
    bool raised() const;
    uint16_t previous() const { return previous_; }

private:
    uint16_t previous_;
    uint16_t mode_;
    unsigned outerFlags_;
};

// The masked scope of the maths front ends.
class TmaskedFpuScope : public TfpuModeScope {
public:
    TmaskedFpuScope() : TfpuModeScope(fpuMaskedMode) {}
};

// Keeps the compiler from moving the computation of x past a following flag test.
inline void fpuBarrier(long double& x) { asm volatile("" : "+m"(x)::"memory"); }
inline void fpuBarrier(double& x) { asm volatile("" : "+m"(x)::"memory"); }

// The value of f() computed in the masked mode: NaN and infinities instead of failures.
template <class F>
long double masked(F&& f) {
    TmaskedFpuScope scope;
    long double r = f();
    fpuBarrier(r);
    return r;
}

// ---- special values and classification --------------------------------------------------------

// The NaN the program builds itself: sign set, exponent 0x7FFF, significand 0xC000000000000000.
long double defaultNaN();
long double positiveInfinity();
long double negativeInfinity();

bool isFiniteExt(long double x);
bool isNaNExt(long double x);
bool isNaNDouble(double x);
bool isInfExt(long double x);
bool isInfDouble(double x);
bool isPosInf(long double x);
bool isNegInf(long double x);
bool isNegInfDouble(double x);
bool isNegative(long double x);  // not NaN and x < 0
bool isZeroExt(long double x);  // either zero
int32_t signOf(long double x);  // 0 for NaN and zeros, else -1 or +1
int32_t signBit(long double x);  // -1 when the sign bit is set, else +1
bool isIntegral(long double x);
bool isEven(long double x);  // the integer part of a finite x is even
bool isOdd(long double x);  // the integer part of a finite x is odd
bool isDoubleExact(long double x);
double toDoubleSaturated(long double x);

// ---- masked arithmetic: NaN and infinities instead of failures ---------------------------------

long double maskedAdd(long double a, long double b);
long double maskedSub(long double a, long double b);
long double maskedMul(long double a, long double b);
long double maskedDiv(long double a, long double b);
long double maskedAbs(long double x);
long double maskedNeg(long double x);
long double maskedFloorDiv(long double a, long double b);
long double maskedFloorMod(long double a, long double b);

}  // namespace trevix
