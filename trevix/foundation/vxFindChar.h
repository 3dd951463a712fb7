// TfindChar: a cursor over an 8-bit text that steps to neighbouring characters while skipping
// blanks (bytes of value 32 or less). The MathML reader uses it to find element names and
// prefixes.
#pragma once

#include <cstdint>
#include <string>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TfindChar : public TObject {
public:
    // Passed as the wanted character: any byte that is not blank.
    static constexpr uint8_t anyNonBlank = 255;

    // Every operation returns true on success; a failing one leaves cur where it was.
    // Steps back one byte (not before first); succeeds when that byte is c.
    bool backChar(uint8_t c);
    // Steps back over blanks to the previous non-blank byte; succeeds when it is c.
    bool backNonBlank(uint8_t c);
    bool backAny() { return backNonBlank(anyNonBlank); }
    bool backEither(uint8_t c1, uint8_t c2) { return backNonBlank(c1) || backNonBlank(c2); }
    // s ends at the cursor: its last character after blanks, the others directly before it.
    bool backText(const std::string& s);
    // Steps back over non-blank bytes until one is c.
    bool backFind(uint8_t c);
    // Steps forward over blanks (up to last) to the next non-blank byte; succeeds when it is c.
    bool nextNonBlank(uint8_t c);
    bool nextAny() { return nextNonBlank(anyNonBlank); }

    const char* cur = nullptr;  // the current byte
    const char* first = nullptr;  // the first byte of the text
    const char* last = nullptr;  // the last byte of the text (inclusive)
};

}  // namespace trevix
