// Small string routines shared across the program: characters and hex, comparison, fitting and
// splitting, quoting, numbers as text, unique ids, column letters, Roman numerals, base64.
//
// Positions given as "from"/"to" or returned by posOf are 1-based. Trimming removes the
// characters of code 0 to 32 at both ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TMemoryStream;
class TStringList;

// ---- characters and hex ----

std::string charToStr(char c);
bool isHexDigit(char c);
bool isHexDigitUnit(char16_t u);
// The value of a hexadecimal digit character, -1 for any other character.
int hexDigitValue(uint32_t c);
// The last byte, or 0 for an empty string.
char lastChar(const std::string& s);
// Two lower-case hex digits per byte.
std::string bytesToHex(const std::string& s);
// The bytes of n in little-endian order, two lower-case hex digits each.
std::string int32ToHexLE(int32_t n);
std::string int16ToHexLE(int16_t n);
// bytesToHex of up to count bytes from the stream's position; the position does not move.
std::string streamBytesToHex(TMemoryStream& stream, int64_t count);

// ---- comparison and search ----

// Equal ignoring ASCII letter case.
bool textEquals(const std::string& a, const std::string& b);
// ASCII letters in lower case; every other byte as it is.
char lowerAscii(char c);
std::string lowerAsciiStr(std::string s);
bool posOf(const std::string& sub, const std::string& s, int32_t& pos);
bool matchesAt(const std::string& s, int32_t from, int32_t to, const std::string& prefix);
bool startsWith(const std::string& s, const std::string& prefix);
bool isAllSpaces(const std::string& s);

// ---- shaping ----

std::string stringOfChar(char c, int32_t n);
// Padded with spaces or cut to exactly n bytes.
std::string fitWidth(const std::string& s, int32_t n);
std::string removeChar(const std::string& s, char c);
// A new string list holding the lines of s.
std::unique_ptr<TStringList> stringListOfText(const std::string& s);
std::string trimBlanks(const std::string& s);
std::u16string trimBlanks(const std::u16string& s);
// Splits at the first c; without c, left is the whole text, right empty and the result false.
bool splitAtChar(const std::string& s, char c, std::string& left, std::string& right, bool trim);
bool splitAtChar(const std::u16string& s, char16_t c, std::u16string& left, std::u16string& right, bool trim);
std::string doubleQuoted(const std::string& s);
// Removes one pair of enclosing single quotes, or else one pair of double quotes.
std::string unquote(const std::string& s);
std::u16string unquoteWide(const std::u16string& s);
TUnicodeCharArray unquoteChars(const TUnicodeCharArray& a);
// Lower case with the first letter of every word in upper case.
std::string properCase(const std::string& s);

// ---- numbers as text ----

// Fixed notation with n decimals (0..18) after rounding to 15 significant digits, with the
// process-wide decimal separator; NaN and infinities give "nan", "inf", "-inf".
std::string floatToStrFixed(double x, int32_t n);
// The same with trailing zeros after the separator removed, and the separator when nothing
// follows it.
std::string floatToStrFixedTrim(double x, int32_t n);
// As floatToStrFixedTrim, always with "." as separator.
std::string floatToStrDot(double x, int32_t n);

// Spreadsheet column names: 1 A, 26 Z, 27 AA; empty from 0 down.
std::string columnLetters(int32_t n);
// "?" from 0 down.
std::string romanNumeral(int32_t n);

// ---- unique ids ----

struct TGUID {
    uint32_t D1 = 0;
    uint16_t D2 = 0;
    uint16_t D3 = 0;
    uint8_t D4[8] = {};
    bool operator==(const TGUID&) const = default;
};

// A random (version 4) GUID from the system's random source.
TGUID newGuid();
// The 32 upper-case hex digits of the GUID in its usual textual order.
std::string guidHex(const TGUID& guid);
// Four hex digits taken from the address of a small object made at this moment.
std::string addressTag();
// 36 characters: guidHex of a new GUID followed by addressTag.
std::string newUniqueId();
bool isUniqueIdLength(const std::string& s);
// 36 characters, each a letter, digit, "+", "-" or "_".
bool isUniqueIdText(const std::string& s);
// s when it is 36 characters long, else a new id.
std::string ensureUniqueId(const std::string& s);

// ---- base64 ----

// Empties the stream and writes the bytes of a base64 text into it; characters outside the
// alphabet (padding, line breaks, blanks) are skipped and left-over bits dropped.
void base64Decode(const std::string& text, TMemoryStream& stream);

}  // namespace trevix
