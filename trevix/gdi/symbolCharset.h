// Text in the symbol character set: the codes 0x20 .. 0xFF of the Symbol font stand for Greek
// letters and mathematical signs. Where that font is not installed, the text is drawn with the
// Unicode characters the codes stand for, so that it shows in any font that has them.
#pragma once

#include <cstdint>

namespace trevix {

// The Unicode character of a Symbol font code (also given in the font's private-use form
// 0xF020 .. 0xF0FF); the code itself when it stands for no other character.
char16_t unicodeOfSymbol(char16_t code);

}  // namespace trevix
