// Switching letters between the upright, italic and bold styles of the mathematical
// alphanumeric symbols, and finding which way a selection should be switched.
#pragma once

#include <cstdint>
#include <string>

namespace trevix {

// Kinds of switch; 0 and 1 are each other's opposite, and so are 2 and 3.
constexpr uint8_t msItalicOff = 0;
constexpr uint8_t msItalicOn = 1;
constexpr uint8_t msBoldOff = 2;
constexpr uint8_t msBoldOn = 3;

// The counterpart of code point c as one or two units; false (0, 0) when c has none for this
// kind. basicOnly limits italic to Latin, sans-serif, dotless i and j and small Greek, and turns
// bold off altogether.
bool mathStyleConvert(uint32_t c, char16_t& first, char16_t& second, uint8_t kind, bool basicOnly);
// Every character switched; a character without counterpart is copied.
void mathStyleText(const std::u16string& text, std::u16string& result, uint8_t kind, bool basicOnly);
// True at the first character that switches under kind, or under the opposite kind (which then
// becomes kind); false when no character switches.
bool detectMathStyle(const std::u16string& text, uint8_t& kind);

}  // namespace trevix
