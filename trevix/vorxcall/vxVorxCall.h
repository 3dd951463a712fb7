// The calls into the drawing module that create a GL window or may render. Each runs with every
// floating-point exception masked (the module renders in the caller's thread and mode) and puts
// the caller's mode back afterwards, also when the call raises.
#pragma once

#include <cstdint>
#include <string>

#include "vorx/base/vorxApi.h"

namespace trevix {

// The caller's floating-point state: the control word and MXCSR without its flag bits.
struct TvorxFpuState {
    uint16_t controlWord = 0;
    uint32_t mxcsr = 0;
};

inline constexpr uint16_t vorxMaskedControlWord = 0x133F;
inline constexpr uint32_t vorxMaskedMxcsr = 0x1F80;

uint32_t readMxcsr();
void writeMxcsr(uint32_t value);

void vorxFpuEnter(TvorxFpuState& saved);
void vorxFpuLeave(const TvorxFpuState& saved);

// Runs f between enter and leave; an exception travels on after the leave.
template <class F>
auto vorxGuarded(F&& f) -> decltype(f()) {
    TvorxFpuState saved;
    vorxFpuEnter(saved);
    struct Leave {
        const TvorxFpuState& s;
        ~Leave() { vorxFpuLeave(s); }
    } leave{saved};
    return f();
}

vorxHandle vorxDlgOffWndCreate(uint8_t mode);
void vorxDlgOffWndOnPaint(vorxHandle wnd, TvorxPicture* dc);
vorxHandle vorxOffWndCreate();
void vorxOffWndBgExportToCanvas(vorxHandle wnd, TvorxPicture* dc, int32_t width, int32_t height);

// The GL library folder that the module has loaded; plain calls without the guard.
void vorxGlesLibPath(std::string& path);
bool vorxGlesLibInfo(std::string& path, int32_t& useMode);

}  // namespace trevix
