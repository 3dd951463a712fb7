// Character classes of number and unit texts, the number scanner that keeps the user's notation,
// and the plain value texts used where no quantity format is at hand.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace trevix {

class Tfnu;

constexpr char16_t minusSign = u'\u2212';

constexpr bool isDigitChar(char16_t c) { return c >= u'0' && c <= u'9'; }
constexpr bool isHyphenChar(char16_t c) { return c == u'-' || c == u'\u2013'; }
constexpr bool isMinusChar(char16_t c) { return isHyphenChar(c) || c == minusSign; }
constexpr bool isPlusChar(char16_t c) { return c == u'+'; }
constexpr bool isSignChar(char16_t c) { return isMinusChar(c) || isPlusChar(c); }
constexpr bool isGroupSpace(char16_t c) {
    return c == u' ' || c == u'\u00A0' || c == u'\u2004' || c == u'\u2005' || c == u'\u2006' || c == u'\u2008' ||
        c == u'\u2009';
}
constexpr bool isDecimalSepChar(char16_t c) { return c == u'.' || c == u','; }
constexpr bool isExponentChar(char16_t c) { return c == u'e' || c == u'E'; }
constexpr bool isMultiplyChar(char16_t c) { return c == u'*' || c == u'\u00B7' || c == u'\u00D7'; }
constexpr bool isDivideChar(char16_t c) { return c == u'/' || c == u'\u2044' || c == u'\u2215'; }
constexpr bool isBlankChar(char16_t c) {
    return c == u' ' || c == u'\u00A0' || (c >= u'\u2000' && c <= u'\u200A') || c == u'\u205F';
}
constexpr bool isNarrowBlankChar(char16_t c) {
    return c == u' ' || c == u'\u00A0' || c == u'\u2000' || c == u'\u2002' || c == u'\u2004' || c == u'\u2005';
}

// -1 for a minus-like character, +1 for plus (both true); +1 and false for any other character.
bool signOfChar(char16_t c, int& sign);

bool isInfAt(std::u16string_view text, int i);
bool isNanAt(std::u16string_view text, int i);
bool isSignedInfAt(std::u16string_view text, int i);
bool numberStartsText(std::u16string_view text);
bool numberEndsText(std::u16string_view text);

// How a scanned number was written.
struct TnumScan {
    int32_t first = 0;
    int32_t last = -1;  // inclusive
    uint8_t isSigned = 0;
    long double value = 0;
    uint16_t decimals = 0;
    uint8_t eMode = 0;
    uint8_t eModeAlt = 0;
    uint8_t grouping = 1;  // 0 undecided, 1 none, 2 groups of three
};

bool scanNumber(std::u16string_view text, int start, TnumScan& scan);

// A value text and the 1-based position of its exponent mark (-1 when none).
struct TvnuText {
    std::u16string text;
    int32_t expPos = -1;
};

// Hyphens become the minus sign; the first exponent letter becomes "e" and its position is kept.
void tidyNumberText(TvnuText& t);

// The value with 10 significant digits and the quantities' decimal separator.
std::u16string generalNumberText(long double x);
// With a format its value text; without, 15 significant digits, tidied.
void valueText(Tfnu* fnu, TvnuText& out, long double x);

}  // namespace trevix
