// Text primitives: moving text between UTF-16 unit arrays, UTF-8 and ANSI 8-bit strings and
// UTF-16 strings, code points and surrogate pairs, encodings and byte-order marks, comparison,
// search and small edits of unit arrays.
//
// 8-bit strings hold UTF-8. The ANSI code page is Windows-1252. Invalid UTF-8 decodes to U+FFFD
// (one per maximal ill-formed subsequence) and a lone surrogate encodes to the UTF-8 of U+FFFD;
// no conversion raises. Buffer counts below 0 are taken as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "trevix/foundation/vxCharClass.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TMemoryStream;

// One character as two units: the first unit, and the low surrogate when the first is a high
// surrogate, else 0.
struct TwordPair {
    char16_t first = 0;
    char16_t second = 0;
};

// 0 not determined (read as ANSI), 1 UTF-16 little-endian, 2 UTF-16 big-endian, 3 UTF-8.
using TtextEncoding = uint8_t;
constexpr TtextEncoding teAnsi = 0;
constexpr TtextEncoding teUtf16Le = 1;
constexpr TtextEncoding teUtf16Be = 2;
constexpr TtextEncoding teUtf8 = 3;

struct TtextEncodingInfo {
    bool hasBom = false;
    TtextEncoding encoding = teAnsi;
    int32_t bomLength = 0;
};

// Code pages that the byte-buffer conversions know by number.
constexpr uint32_t cpAnsi = 0;  // the system's ANSI code page
constexpr uint32_t cpWindows1252 = 1252;
constexpr uint32_t cpUtf8 = 65001;

// ---- into TUnicodeCharArray ----

TUnicodeCharArray strToUnicodeChars(const std::string& s);
TUnicodeCharArray rawStrToUnicodeChars(const std::string& s);
TUnicodeCharArray utf8StrToUnicodeChars(const std::string& s);
TUnicodeCharArray utf8ToUnicodeChars(const std::string& s);
TUnicodeCharArray utf8BufToUnicodeChars(const void* buffer, int64_t count);
// With a terminating 0 unit; one 0 unit for empty input.
TUnicodeCharArray utf8BufToUnicodeCharsZ(const void* buffer, int64_t count);
TUnicodeCharArray pcharUtf8ToUnicodeCharsZ(const char* p);
TUnicodeCharArray wideToUnicodeChars(const std::u16string& s);
TUnicodeCharArray bstrToUnicodeChars(const std::u16string& s);
// Units before the terminator; at most n units when n is not negative.
TUnicodeCharArray pwcharToUnicodeChars(const char16_t* p);
TUnicodeCharArray pwcharToUnicodeCharsN(const char16_t* p, int32_t n);
TUnicodeCharArray charToUnicodeChars(char16_t u);
TUnicodeCharArray wordPairToUnicodeChars(const TwordPair& pair);
char16_t ansiCharToWideChar(uint8_t c);
TUnicodeCharArray intToUnicodeChars(int32_t n);
// The general text of x with 15 significant digits and the process-wide decimal separator.
TUnicodeCharArray floatToUnicodeChars(double x);
// Each group of 4 hex digits is one unit; any group that is not hex gives an empty array.
TUnicodeCharArray hexToUnicodeChars(const std::string& s);
TUnicodeCharArray copyUnicodeChars(const TUnicodeCharArray& a);

// ---- out of TUnicodeCharArray, and between strings ----

std::string unicodeCharsToUtf8(const TUnicodeCharArray& a);
std::string unicodeCharsToUtf8Part(const TUnicodeCharArray& a, int32_t index, int32_t count);
std::string unitToUtf8(char16_t u);
std::string wideToUtf8(const std::u16string& s);
std::u16string unicodeCharsToWide(const TUnicodeCharArray& a);
std::u16string unicodeCharsToWideN(const TUnicodeCharArray& a, int32_t count);
std::u16string unicodeCharsRangeToWide(const TUnicodeCharArray& a, int32_t from, int32_t count);
std::u16string unicodeCharsToBstr(const TUnicodeCharArray& a);
std::u16string unicodeCharsToBstrN(const TUnicodeCharArray& a, int32_t count);
// Two little-endian bytes per unit.
std::string unicodeCharsToRawBytes(const TUnicodeCharArray& a);
std::string utf8ToUtf16LeBytes(const std::string& s);
// Exchanges the bytes of every pair; an odd length gives an empty string.
std::string swapBytePairs(const std::string& s);
std::string unicodeCharsToHex(const TUnicodeCharArray& a);
// Empty unless every unit is ASCII.
std::string pwcharToAscii(const char16_t* p);
// Empty for a value from $110000 on.
std::string codePointToUtf8(uint32_t c);
std::u16string codePointToWide(uint32_t c);

// ---- 8-bit helpers ----

// Valid UTF-8 stays; anything else is taken as ANSI and converted.
void ensureUtf8(std::string& s);
bool isValidUtf8(const void* buffer, int64_t count);
// 8-bit strings of this program always hold UTF-8, so marking one changes nothing.
std::string markUtf8(const std::string& s);
// count bytes in the code page as UTF-8 (empty for a code page that cannot be read).
std::string bufToUtf8(const void* buffer, int64_t count, uint32_t codePage);
std::string ansiBufToUtf8(const void* buffer, int64_t count);
std::string ansiToUtf8(const std::string& s);
std::string pcharToUtf8String(const char* p);

// ---- code points and surrogates ----

bool isSurrogateAt(const TUnicodeCharArray& a, int32_t i);
bool isHighSurrogateAt(const TUnicodeCharArray& a, int32_t i);
bool isLowSurrogateAt(const TUnicodeCharArray& a, int32_t i);
bool isSurrogatePairAt(const TUnicodeCharArray& a, int32_t i);
// i is 1-based.
bool isSurrogatePairAt1(const std::u16string& s, int32_t i);

int32_t utf16UnitCount(const TwordPair& pair);
int32_t unitCountOfCodePoint(uint32_t c);

// The units at i and i + 1, 0 for a position outside the array.
TwordPair unitPairAt(const TUnicodeCharArray& a, int32_t i);
// As unitPairAt, with the second unit cleared unless the two form a surrogate pair.
bool wordPairAt(const TUnicodeCharArray& a, int32_t i, TwordPair& pair);
// As wordPairAt, stepping i back to the high surrogate when it points at the low half of a pair.
bool wordPairAround(const TUnicodeCharArray& a, int32_t& i, TwordPair& pair);

uint32_t codePointOfPair(const TwordPair& pair);
// Raises TvxException "Invalid highSg" / "Invalid LowSg" for a broken pair. Outside the array
// the result and count are 0.
uint32_t codePointAtCounted(const TUnicodeCharArray& a, int32_t i, int32_t& count);
// A lone surrogate comes back unchanged; 0 outside the array.
uint32_t codePointAt(const TUnicodeCharArray& a, int32_t i);
// i is 1-based; false (c = 0) outside the string or at a lone surrogate.
bool codePointAt1(const std::u16string& s, int32_t i, uint32_t& c);

// Raise TvxException "InvalidUTF32" from $110000 on.
TwordPair wordPairOfCodePoint(uint32_t c);
void codePointToUnits(uint32_t c, char16_t& first, char16_t& second);

// "0041,1F600": the code points in upper-case hex of at least four digits.
std::string codePointsHex(const TUnicodeCharArray& a);

void clearWordPair(TwordPair& pair);
bool isEmptyWordPair(const TwordPair& pair);
TwordPair wordPairOfUnit(char16_t u);

// ---- encodings and byte-order marks ----

bool hasUtf8Bom(const void* buffer, int64_t n);
bool hasUtf16LeBom(const void* buffer, int64_t n);
bool hasUtf16BeBom(const void* buffer, int64_t n);
// hint: UTF-8 text expected inside the data (an element name, say); empty for none.
TtextEncodingInfo detectTextEncoding(const void* buffer, int64_t n, const std::string& hint = {});

// A new stream with the UTF-16LE form of UTF-8 bytes (a leading UTF-8 mark skipped), after FF FE
// when mark is set; nothing when the text converts to nothing.
std::unique_ptr<TMemoryStream> utf8ToUtf16Stream(const void* buffer, int64_t n, bool mark);
// A new stream with the UTF-8 form of UTF-16LE bytes (a leading FF FE skipped, an odd last byte
// ignored), after EF BB BF when mark is set; nothing when the text converts to nothing.
std::unique_ptr<TMemoryStream> utf16ToUtf8Stream(const void* buffer, int64_t n, bool mark);

// The platform converters with a guaranteed terminator: the result always ends with a 0 unit
// (byte) that the return value counts; a short destination keeps the whole characters that fit;
// a source count of -1 reads up to the source's terminator; with no destination the return
// value is the size needed. 0 on failure.
int32_t utf8ToUtf16Buf(char16_t* dest, int32_t destUnits, const char* src, int32_t srcBytes);
int32_t utf16ToUtf8Buf(char* dest, int32_t destBytes, const char16_t* src, int32_t srcUnits);
// UTF-8 size of a zero-terminated UTF-16 buffer, terminator included.
int32_t utf8SizeOfPwchar(const char16_t* p);

// ---- comparison and case ----

bool sameUnicodeChars(const TUnicodeCharArray& a, const TUnicodeCharArray& b);
bool sameUnicodeCharsStr(const TUnicodeCharArray& a, const std::string& s);
bool sameUnicodeCharsIgnoreCase(const TUnicodeCharArray& a, const TUnicodeCharArray& b);
bool sameUnicodeCharsIgnoreCaseStr(const TUnicodeCharArray& a, const std::string& s);
// The user locale's collation as -1, 0, 1; with an empty side the lengths decide.
int32_t compareUnicodeChars(const TUnicodeCharArray& a, const TUnicodeCharArray& b);
bool sameTextLocale(const std::string& s1, const std::string& s2);
void upperCaseInPlace(TUnicodeCharArray& a);
char16_t upperCaseUnit(char16_t u);
char16_t lowerCaseUnit(char16_t u);

// ---- search and edits (0-based indexes) ----

// text is compared as given, so callers pass it upper-cased.
bool containsUpperCased(const TUnicodeCharArray& a, const std::u16string& text);
bool headContainsUpperCased(const TUnicodeCharArray& a, int32_t count, const std::u16string& text);
bool headContainsUpperCasedStr(const TUnicodeCharArray& a, int32_t count, const std::string& text);
int32_t indexOfUpperCased(const TUnicodeCharArray& a, const std::u16string& text, int32_t from, int32_t to);

bool matchesAsciiAt(const TUnicodeCharArray& a, int32_t from, int32_t to, const std::string& s);
bool startsWithAscii(const TUnicodeCharArray& a, const std::string& s);
bool startsWithUnit(const TUnicodeCharArray& a, char16_t u);
bool endsWithUnit(const TUnicodeCharArray& a, char16_t u);
// Some unit above 32.
bool hasNonBlank(const TUnicodeCharArray& a);
// A negative i counts from the end; 0 outside the array.
char16_t unitAtWrapped(const TUnicodeCharArray& a, int32_t i);
bool isPercentEscapeAt(const TUnicodeCharArray& a, int32_t i);

int64_t bytesIndexOf(const void* buffer, int64_t n, const std::string& pattern);
bool bytesContain(const void* buffer, int64_t n, const std::string& pattern);
const uint8_t* bytesFind(const void* buffer, int64_t n, const std::string& pattern);

// The text between the first two double quotes at or after key, trimmed; defaultValue when the
// text does not hold key.
std::u16string quotedValueAfter(const std::u16string& text, const std::u16string& key,
                                const std::u16string& defaultValue);

// Leading tabs count 8, spaces 1.
int32_t indentWidth(const TUnicodeCharArray& a);
void trimLeadingBlanks(TUnicodeCharArray& a);
TUnicodeCharArray prependSpace(const TUnicodeCharArray& a);
TUnicodeCharArray prependHash(const TUnicodeCharArray& a);
TUnicodeCharArray prependUnit(const TUnicodeCharArray& a, char16_t u);
TUnicodeCharArray prependAnsi(const TUnicodeCharArray& a, const std::string& s);
TUnicodeCharArray concatUnicodeChars(const TUnicodeCharArray& a, const TUnicodeCharArray& b);
TUnicodeCharArray concat3UnicodeChars(const TUnicodeCharArray& a, const TUnicodeCharArray& b,
                                      const TUnicodeCharArray& c);
TUnicodeCharArray lastUnicodeChars(const TUnicodeCharArray& a, int32_t n);
TUnicodeCharArray zeroUnicodeChars(int32_t n);
TUnicodeCharArray ensureTerminated(const TUnicodeCharArray& a);
TUnicodeCharArray ensureEndsWith(const TUnicodeCharArray& a, char16_t u);
void cutAtTerminator(TUnicodeCharArray& a);
void cutAtUnit(TUnicodeCharArray& a, char16_t u);
void cutAtControl(TUnicodeCharArray& a);
void replaceUnit(std::u16string& s, char16_t from, char16_t to);
void removeAll(std::u16string& s, const std::u16string& sub);
// True when s (UTF-8, at most 255 bytes) is exactly one character.
bool charFromString(const std::string& s, TwordPair& pair);

// ---- character classes ----

bool isCombiningMarkPair(const TwordPair& pair);
bool isInvisibleFormatPair(const TwordPair& pair);
bool hasNoPrivateUse(const TUnicodeCharArray& a);

}  // namespace trevix
