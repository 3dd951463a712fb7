#include "vorx/base/qorFloatMode.h"

#if !defined(__x86_64__) && !defined(__i386__)
#error "the floating-point guard is written for the x87 and SSE control words"
#endif

namespace vorx {

namespace {

uint16_t readX87ControlWord() {
    uint16_t cw;
    asm volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

void writeX87ControlWord(uint16_t cw) {
    // Pending x87 flags are cleared first: with a word that unmasks them they would fault at the
    // next x87 instruction.
    asm volatile("fnclex\n\tfldcw %0" : : "m"(cw));
}

uint32_t readSseControlWord() {
    uint32_t csr;
    asm volatile("stmxcsr %0" : "=m"(csr));
    return csr;
}

void writeSseControlWord(uint32_t csr) { asm volatile("ldmxcsr %0" : : "m"(csr)); }

}  // namespace

void floatModeSave(TFloatModeState& state) {
    state.x87ControlWord = readX87ControlWord();
    state.sseControlWord = readSseControlWord() & ~sseExceptionFlags;
    writeX87ControlWord(x87MaskedControlWord);
    writeSseControlWord(sseMaskedControlWord);
}

void floatModeRestore(const TFloatModeState& state) {
    writeX87ControlWord(state.x87ControlWord);
    writeSseControlWord(state.sseControlWord & ~sseExceptionFlags);
}

}  // namespace vorx
