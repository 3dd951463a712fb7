#include "trevix/vorxcall/vxVorxCall.h"

#include "trevix/foundation/vxFpuMode.h"

namespace trevix {

uint32_t readMxcsr() {
#if defined(__x86_64__) || defined(__i386__)
    uint32_t mx = 0;
    asm volatile("stmxcsr %0" : "=m"(mx) : : "memory");
    return mx;
#else
    return 0;
#endif
}

void writeMxcsr(uint32_t value) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("ldmxcsr %0" : : "m"(value) : "memory");
#else
    (void)value;
#endif
}

void vorxFpuEnter(TvorxFpuState& saved) {
    saved.controlWord = currentFpuMode();
    saved.mxcsr = readMxcsr() & ~0x3Fu;
    swapFpuMode(vorxMaskedControlWord);
    writeMxcsr(vorxMaskedMxcsr);
}

void vorxFpuLeave(const TvorxFpuState& saved) {
    swapFpuMode(saved.controlWord);
    writeMxcsr(saved.mxcsr & ~0x3Fu);
}

vorxHandle vorxDlgOffWndCreate(uint8_t mode) {
    return vorxGuarded([&] { return dlgOffWnd_create(mode != 0); });
}

void vorxDlgOffWndOnPaint(vorxHandle wnd, TvorxPicture* dc) {
    vorxGuarded([&] { dlgOffWnd_onPaint(wnd, dc); });
}

vorxHandle vorxOffWndCreate() {
    return vorxGuarded([] { return offWnd_create(); });
}

void vorxOffWndBgExportToCanvas(vorxHandle wnd, TvorxPicture* dc, int32_t width, int32_t height) {
    vorxGuarded([&] { offWnd_bgExportToCanvas(wnd, dc, width, height); });
}

void vorxGlesLibPath(std::string& path) {
    path.clear();
    int32_t len = 0;
    if (!getGlesLibPathLen(&len) || len < 0) return;
    std::string buffer(static_cast<size_t>(len), '\0');
    if (getGlesLibPath(buffer.data(), len)) path = buffer;
}

bool vorxGlesLibInfo(std::string& path, int32_t& useMode) {
    path.clear();
    if (getGlesLibUseMode(&useMode)) vorxGlesLibPath(path);
    return !path.empty();
}

}  // namespace trevix
