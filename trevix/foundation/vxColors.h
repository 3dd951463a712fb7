// Colours: the stored ARGB form Tcolor32 and the toolkit's colour value TColor, the conversions
// between them, channel and alpha helpers, the HSL model with the darken and lighten rules from
// which the interface derives its shades, the darkness test for readable text, the parser of
// colour texts (names, "#rgb", "#rrggbb", "rgb(...)"), and the two mark colours.
//
// Rounding to the nearest integer in this module sends halves to the even neighbour.
#pragma once

#include <cstdint>
#include <string>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

// ---- the toolkit's colour value ---------------------------------------------------------------

// Red in bits 0-7, green 8-15, blue 16-23, bits 24-31 zero for plain colours. A value with the
// top bit set names a system colour by its low byte.
using TColor = uint32_t;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clSystemColor = 0x80000000;

inline bool isSystemColor(TColor c) { return (c & clSystemColor) != 0; }

// The toolkit layer installs the resolver of system colours (the current RGB of a system colour
// index, as a TColor). Without one a fixed table of the platform's default colours answers.
using TsysColorResolver = TColor (*)(uint8_t index);
void setSysColorResolver(TsysColorResolver resolver);  // nullptr restores the table
// A system colour resolved to its RGB; a plain colour unchanged.
TColor resolveColor(TColor c);

// clNone gives 0; otherwise red and blue change places and the colour is made opaque.
Tcolor32 colorToArgb(TColor c);
// 0 gives clNone; otherwise red and blue change places and the alpha is dropped.
TColor argbToColor(Tcolor32 c);
// Bytes 0 and 2 exchanged, byte 3 cleared.
uint32_t swapRedBlue(uint32_t c);

inline uint8_t lclRed(TColor c) { return static_cast<uint8_t>(c); }
inline uint8_t lclGreen(TColor c) { return static_cast<uint8_t>(c >> 8); }
inline uint8_t lclBlue(TColor c) { return static_cast<uint8_t>(c >> 16); }
void splitLcl(TColor c, uint8_t& r, uint8_t& g, uint8_t& b);
inline TColor lclRgb(uint8_t r, uint8_t g, uint8_t b) { return r | (g << 8) | (uint32_t(b) << 16); }

// ---- Tcolor32 ---------------------------------------------------------------------------------

inline uint8_t argbRed(Tcolor32 c) { return static_cast<uint8_t>(c >> 16); }
inline uint8_t argbGreen(Tcolor32 c) { return static_cast<uint8_t>(c >> 8); }
inline uint8_t argbBlue(Tcolor32 c) { return static_cast<uint8_t>(c); }

inline Tcolor32 color32FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}
// Red, green, blue, alpha as fractions of 255.
void color32ToRgbaF(Tcolor32 c, double (&rgba)[4]);
// Each component times 255, rounded, its low byte kept.
Tcolor32 color32OfRgbaF(const double (&rgba)[4]);
bool sameRgbaF(const double (&x)[4], const double (&y)[4]);

inline uint8_t alphaOf(Tcolor32 c) { return static_cast<uint8_t>(c >> 24); }
inline double alphaF(Tcolor32 c) { return alphaOf(c) / 255.0; }
inline Tcolor32 withAlpha(Tcolor32 c, uint8_t a) { return (c & 0xFFFFFF) | (uint32_t(a) << 24); }
// c's RGB with from's alpha.
inline Tcolor32 withAlphaOf(Tcolor32 from, Tcolor32 c) { return (c & 0xFFFFFF) | (from & 0xFF000000); }
inline Tcolor32 opaque(Tcolor32 c) { return c | 0xFF000000; }
inline bool isTranslucent(Tcolor32 c) { return alphaOf(c) != 255; }
inline bool sameRgb(Tcolor32 x, Tcolor32 y) { return ((x ^ y) & 0xFFFFFF) == 0; }
inline Tcolor32 invertRgb(Tcolor32 c) { return c ^ 0xFFFFFF; }
inline Tcolor32 greyColor32(uint8_t v, uint8_t a) { return color32FromBytes(v, v, v, a); }

// Perceived brightness 0..255; the weights of each sum to 256.
inline int32_t luma(Tcolor32 c) { return (61 * argbRed(c) + 174 * argbGreen(c) + 21 * argbBlue(c)) >> 8; }
inline int32_t luma2(Tcolor32 c) { return (85 * argbRed(c) + 150 * argbGreen(c) + 21 * argbBlue(c)) >> 8; }
// preferred when its luma differs from back's by 128 or more, else onDark on a dark back
// (luma below 128) and onLight on a light one.
Tcolor32 readableColor(Tcolor32 back, Tcolor32 preferred, Tcolor32 onDark, Tcolor32 onLight);

// Six upper-case hexadecimal digits RRGGBB; the HTML form puts "#" in front.
std::string color32ToHex6(Tcolor32 c);
std::string color32ToHtml(Tcolor32 c);

void color32ToHsl(Tcolor32 c, double& H, double& S, double& L);
// The TColor rules below on the RGB of c; c's alpha stays.
Tcolor32 darkenColor32(Tcolor32 c, double percent);
Tcolor32 lightenColor32(Tcolor32 c, double percent);
Tcolor32 withSaturation32(Tcolor32 c, double s);
// Darker shades for marks and borders that keep yellows from turning olive.
Tcolor32 deepenColor32(Tcolor32 c);
Tcolor32 deepenColor32Slightly(Tcolor32 c);

// c composited onto base by c's alpha with the canvas's pixel blend. The canvas installs its
// routine; until then the composite of its vector form answers.
using TblendPixelRoutine = void (*)(Tcolor32 colour, Tcolor32& pixel);
void setBlendPixelRoutine(TblendPixelRoutine routine);  // nullptr restores the built-in one
Tcolor32 blendOnto(Tcolor32 base, Tcolor32 c);

// ---- HSL on TColor ----------------------------------------------------------------------------

// H, S, L in 0..1.
void colorToHsl(TColor c, double& H, double& S, double& L);
TColor hslToColor(double L, double S, double H);
// Hue 0..3599, saturation and lightness 0..1000.
void colorToHslInt(TColor c, int32_t& h, int32_t& s, int32_t& l);
TColor hslIntToColor(int32_t h, int32_t s, int32_t l);
TColor darkenColor(TColor c, double percent);
TColor lightenColor(TColor c, double percent);
TColor withSaturation(TColor c, double s);

bool isDarkRgb(uint8_t r, uint8_t g, uint8_t b);
bool isDarkColor(TColor c);
bool isDarkColor32(Tcolor32 c);
// White on a dark colour, else black.
TColor contrastTextColor(TColor c);

// ---- mark colours -----------------------------------------------------------------------------

extern int32_t markLevel;  // percentage, 20 at start-up
extern Tcolor32 markColorBlue;
extern Tcolor32 markColorGreen;
// Stores the level and recomputes the two mark colours.
void setMarkColors(int32_t level);

// ---- colour texts -----------------------------------------------------------------------------

// As parseColorCore; when that fails and the trimmed text is longer than 2 characters, again
// with "#" in front, so bare hexadecimal digits are accepted. A failure leaves c 0.
bool parseColor(const std::string& text, Tcolor32& c);
// A known colour name, "#" with three or six hexadecimal digits, or "rgb(r, g, b)".
bool parseColorCore(const std::string& text, Tcolor32& c);
// "#abc" gives "aabbcc"; a text of seven or more characters the six after "#"; else false.
bool hexColorText(const std::string& text, std::string& digits);
bool parseRgbFunction(const std::string& text, Tcolor32& c);
// One component of "rgb(...)" as 0..255, or -1 when it is not a number.
int32_t rgbComponent(const std::string& text);
// parseColor of a UTF-16 text; a text with any unit above 127 fails.
bool colorOfWideName(const std::u16string& text, Tcolor32& c);
bool colorOfWideBuf(const char16_t* p, int32_t n, Tcolor32& c);

}  // namespace trevix
