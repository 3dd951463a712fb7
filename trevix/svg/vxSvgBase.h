// Readers of single SVG attribute values, for the SVG import: colours, numbers, angles,
// fractions, opacities, integers, flags and element references. Each answers whether the text
// read and gives its value through an out parameter; none raises.
//
// Numbers are read with '.' as the decimal separator whatever the locale, without touching any
// process-wide setting, so the readers may run beside other threads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

// A colour: an SVG colour name, #rgb, #rrggbb, or rgb(r, g, b) of integers (clamped to 0 .. 255)
// or percentages (clamped to 0 .. 100 and scaled by 2.55, rounded); alpha 255. An empty text
// gives false and 0.
bool tryStrToColor32(std::string_view text, Tcolor32& colour);
// A decimal number (optional sign, digits, optional fraction and exponent), characters below 33
// trimmed at both ends; anything else, a unit included, fails.
bool tryStrToFloatDot(std::string_view text, double& value);

bool trySvgColor(std::u16string_view text, Tcolor32& colour);
bool trySvgFloat8(std::string_view text, double& value);
bool trySvgFloat(std::u16string_view text, double& value);
// Radians from degrees ("deg" or no unit), grads ("grad") or radians ("rad"); characters after
// the unit are ignored. 0 on failure.
bool trySvgAngle(std::u16string_view text, double& value);
// A number, or a number followed by "%" (divided by 100).
bool trySvgFraction(std::u16string_view text, double& value);
// A fraction as a byte (0 transparent, 255 opaque): clamped to 0 .. 1, times 255, rounded half to
// even. 0 on failure.
bool trySvgOpacityByte(std::u16string_view text, uint8_t& value);
// A plain number clamped to 0 .. 1 as a byte, rounded the same way; 0 on failure.
bool trySvgUnitByte(std::u16string_view text, uint8_t& value);
// An optional sign and decimal digits only, within the 32-bit range.
bool trySvgInt(std::u16string_view text, int32_t& value);
// The trimmed text without its last n characters as a number.
bool trySvgFloatCut(std::u16string_view text, uint8_t n, double& value);
// Exactly "0" or "1" after trimming; otherwise false, value unchanged.
bool trySvgBool(std::u16string_view text, uint8_t& value);
// A reference of kind "url" (url(#id)) or "#" (#id) with a non-empty id; an id written as
// xpointer(id('...')) is taken from inside.
bool trySvgRef(std::u16string_view kind, std::u16string_view value, std::u16string& id);

}  // namespace trevix
