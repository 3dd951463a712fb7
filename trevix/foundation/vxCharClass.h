// Code-point classes shared by the text routines and the canvas's text services.
// Each takes a code point (a surrogate unit passes as its own value).
#pragma once

#include <cstdint>

namespace trevix {

constexpr bool isSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDFFF; }
constexpr bool isHighSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool isLowSurrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Combining marks that attach to the character before them.
bool isCombiningMark(uint32_t cp);
// Characters that draw nothing but steer layout: tab, line ends, joiners, direction marks, BOM.
bool isInvisibleFormat(uint32_t cp);
// Private-use areas, including the high surrogates that lead into the supplementary ones.
bool isPrivateUse(uint32_t cp);

}  // namespace trevix
