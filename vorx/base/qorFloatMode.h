// The floating-point guard of the drawing module.
//
// Rendering, window updates and exports run with every floating-point exception masked, so
// degenerate geometry gives infinities and NaN instead of failing in the caller's process. The
// guard saves the calling thread's control words, masks everything and puts the caller's words
// back afterwards.
#pragma once

#include <cstdint>

#include "vorx/base/qorNonCopyable.h"

namespace vorx {

// The saved control state: the x87 control word and the SSE control and status word (stored
// with its six exception-flag bits cleared).
struct TFloatModeState {
    uint16_t x87ControlWord = 0;
    uint32_t sseControlWord = 0;
};

inline constexpr uint16_t x87MaskedControlWord = 0x133F;  // all masked, extended precision, to nearest
inline constexpr uint32_t sseMaskedControlWord = 0x1F80;  // all masked, to nearest, no flush to zero
inline constexpr uint32_t sseExceptionFlags = 0x3F;

// Stores the current words in state, then sets the masked words.
void floatModeSave(TFloatModeState& state);
// Sets both words back from state. Exception flags raised while the guard held are cleared, so
// a caller that traps them does not receive a failure of the guarded work.
void floatModeRestore(const TFloatModeState& state);

// floatModeSave for the lifetime of the object; the restore also runs when an exception leaves
// the guarded code.
class TFloatModeGuard : private TNonCopyable {
public:
    TFloatModeGuard() { floatModeSave(state_); }
    ~TFloatModeGuard() { floatModeRestore(state_); }

    const TFloatModeState& saved() const { return state_; }

private:
    TFloatModeState state_;
};

}  // namespace vorx
