// Colour conversions. Components are in 0 .. 1 unless the type is a byte vector; a hue is in
// sectors 0 <= h < 6 (0 red, 2 green, 4 blue).
#pragma once

#include <cstdint>
#include <string_view>

#include "vorx/base/qorVectors.h"

namespace vorx {

// 0.212671 r + 0.71516 g + 0.072169 b.
float grayscaleValue(const TVector3Single& rgb);
// (54 r + 183 g + 19 b) >> 8; the alpha of a four-byte colour is ignored.
uint8_t grayscaleValue(const TVector3Byte& rgb);
uint8_t grayscaleValue(const TVector4Byte& rgba);

// (hue, saturation, value).
TVector3Single rgbToHsv(const TVector3Single& rgb);
TVector3Single hsvToRgb(const TVector3Single& hsv);
// The colour a fraction of the way from c1 to c2 in HSV, the hue along the shorter way around the
// hue circle; a grey takes the other colour's hue.
TVector3Single lerpRgbInHsv(float fraction, const TVector3Single& c1, const TVector3Single& c2);

// Eight hexadecimal digits give red, green, blue and alpha, six give red, green and blue with
// alpha 1. Any other length raises EConvertError "Invalid hexColor: <text>".
TVector4Single hexToColor(std::string_view text);

}  // namespace vorx
