// Colours: the stored ARGB form Tcolor32 and the toolkit's colour value TColor, the conversions
// between them, channel and alpha helpers, the HSL model with the darken and lighten rules from
// which the interface derives its shades, the darkness test for readable text, the parser of
// colour texts (names, "#rgb", "#rrggbb", "rgb(...)"), the two mark colours, the lists of named
// colours with their files, and the small helpers shared by every kind of list.
//
// Rounding to the nearest integer in this module sends halves to the even neighbour.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/foundation/stringList.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TStream;
class TvxBaseList;
class TwChars;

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
// Opaque white and black as 32-bit colours.
inline constexpr Tcolor32 opaqueWhite = 0xFFFFFFFF;
inline constexpr Tcolor32 opaqueBlack = 0xFF000000;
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

// src over dst, both straight ARGB, every channel weighed by its own alpha and rounded to nearest.
Tcolor32 straightSourceOver(Tcolor32 src, Tcolor32 dst);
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

// ---- colour lists -----------------------------------------------------------------------------

// Names (UTF-8) with their colours as the entries' values. The system's list of known names is
// sorted and looked up without regard to letter case; other lists keep the order of adding.
class TvxColorList : public TStringList {};
// The short list of recently used colours of a colour button.
class TwinColorList : public TStringList {};

// Appends an entry; its index.
int32_t addColor(TStringList& list, const std::string& name, Tcolor32 c);
Tcolor32 colorAt(const TStringList& list, int32_t i);
bool containsColor(const TStringList& list, Tcolor32 c);  // exact equality
// Adds the entry when no entry has that colour.
void addIfMissing(TStringList& list, Tcolor32 c, const std::string& name);
// Adds, in order, every entry of other whose colour the list lacks.
void addMissingFrom(TStringList& list, const TStringList& other);
// The list's own lookup of the name; then the aliases magenta/fuchsia and cyan/aqua, and the
// name with its first "grey" spelled "gray" or its first "gray" spelled "grey".
bool colorOfName(const TStringList& list, const std::string& name, Tcolor32& c);

// Colour-list files: per line six hexadecimal digits RRGGBB, spaces, the name up to ";" or the
// line end. Loading adds the entries in file order (a file that cannot be read adds nothing);
// saving writes the UTF-8 mark and "RRGGBB name" CR LF per entry, ending the file there.
void loadColorFile(TStringList& list, const std::string& fileName);
void loadColorText(TStringList& list, const void* data, int64_t n);
void saveColorFile(const TStringList& list, const std::string& fileName);
// The entry lines without the mark.
void saveToStream(const TStringList& list, TStream& stream);
// Makes a copy of the list the object clipboard's content (kind 9), offered as Unicode text.
void copyToClipboard(const TvxColorList& list);
// The clipboard text of a list: its lines as UTF-16 with a terminating 0 unit.
TUnicodeCharArray colorListClipboardText(const TStringList& list);

// First index with that colour, or -1.
int32_t indexOfColor(const TStringList& list, Tcolor32 c);
void removeColor(TStringList& list, Tcolor32 c);
// Puts the colour first. With moveToFront an entry that is already first stays as it is, and an
// entry further down is taken out before the colour goes to the front.
void putRecent(TStringList& list, Tcolor32 c, const std::string& name, bool moveToFront);

// ---- list helpers -----------------------------------------------------------------------------

// Frees every item and the list, and clears the variable.
template <class L>
void freeObjsAndNil(L*& list) {
    L* l = list;
    list = nullptr;
    if (!l) return;
    l->freeAll();
    delete l;
}
template <class L>
void freeObjsAndNil(std::unique_ptr<L>& list) {
    if (list) list->freeAll();
    list.reset();
}

bool hasItems(const TvxBaseList* list);
bool hasItems(const TStringList* list);
bool hasStrings(const TStringList* list);
int32_t countOf(const TvxBaseList* list);
int32_t countOf(const TStringList* list);
bool isListIndex(const TvxBaseList* list, int32_t i);
bool isListIndex(const TStringList* list, int32_t i);
bool inStrings(const TStringList* list, const std::string& s);
bool isEmptyList(const TvxBaseList* list);
bool isEmptyList(const TStringList* list);
// The characters of the buffer; frees it and clears the variable (an empty array for none).
TUnicodeCharArray detachWChars(TwChars*& list);
TUnicodeCharArray detachWChars(std::unique_ptr<TwChars>& list);

}  // namespace trevix
