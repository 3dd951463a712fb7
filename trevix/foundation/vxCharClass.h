// Code-point classes shared by the text routines and the canvas's text services.
// Each takes a code point (a surrogate unit passes as its own value).
#pragma once

#include <cstdint>

namespace trevix {

constexpr bool isSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDFFF; }
constexpr bool isHighSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool isLowSurrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
// A high surrogate followed by a low one.
constexpr bool isSurrogatePair(uint32_t hi, uint32_t lo) { return isHighSurrogate(hi) && isLowSurrogate(lo); }

// The code point of a surrogate pair; raises "Invalid highSg" or "Invalid LowSg" when a half is wrong.
uint32_t surrogatesToCodePoint(uint32_t hi, uint32_t lo);
// The code point that the unit cur belongs to, given its neighbours (0 where there is none):
// the pair (prev, cur) or (cur, next) when cur is half of one, else cur itself.
uint32_t codePointAt(uint32_t prev, uint32_t cur, uint32_t next);

// Combining marks that attach to the character before them.
bool isCombiningMark(uint32_t cp);
// Characters that draw nothing but steer layout: tab, line ends, joiners, direction marks, BOM.
bool isInvisibleFormat(uint32_t cp);
// Private-use areas, including the high surrogates that lead into the supplementary ones.
bool isPrivateUse(uint32_t cp);
inline bool isNotPrivateUse(uint32_t cp) { return !isPrivateUse(cp); }
// Units of the symbol blocks whose glyphs often come from colour or symbol fonts: letterlike
// symbols, arrows, mathematical operators, technical, enclosed alphanumerics, box drawing, block
// elements, geometric shapes, miscellaneous symbols, dingbats, supplemental arrows and
// mathematical symbols, supplemental punctuation.
bool isSymbolBlockChar(uint32_t u);

}  // namespace trevix
