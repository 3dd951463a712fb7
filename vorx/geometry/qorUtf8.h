// One character of UTF-8 text, for walking a string character by character.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorx {

// The code point at the start of text and, in length, the bytes it takes. Never fails and never
// reads past the end of text: empty text gives 0 with length 0; a byte below 0xC0 gives itself; a
// well-formed 2, 3 or 4 byte sequence gives its code point (0 for an over-long form); any other
// lead byte, and a sequence cut short by a byte that is not a continuation byte or by the end
// of text, gives its lead byte with length 1. A zero byte is a character like any other.
int32_t utf8Decode(std::string_view text, int32_t& length);

}  // namespace vorx
