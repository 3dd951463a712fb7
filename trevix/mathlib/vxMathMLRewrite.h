// Equation texts rewritten as text before they reach the text services or after they come back:
// MathML colours and fences, the colour number groups of the Office Math path, and the
// preparation of linear and MathML input (keywords, limits, colour commands, namespace, mtext).
// Plain string scanning throughout: nothing here parses XML, so damaged input is copied, never
// rejected.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trevix {

// The colour commands taken out of a linear text, in order of appearance, and the markers that
// stand for them in the text handed on.
struct TimportedColors {
    std::vector<std::u16string> entries;
    char16_t foreground = u'B';
    char16_t background = u'A';
    char16_t separator = u'\u2212';
};

inline constexpr char16_t foregroundColorChar = u'\u270E';
inline constexpr char16_t backgroundColorChar = u'\u2601';

// The namespace prefix of a MathML text, colon included ("mml:"); empty when its math start tag
// has none or no attributes.
std::u16string mathMLPrefix(const std::u16string& text);

// ---- MathML out of the text services

// Drops black colours when they are the only ones.
void removeDefaultMathColor(std::u16string& text);
// The marker groups of a linear text's colour commands become mstyle elements.
void restoreMathMLColors(std::u16string& text, const TimportedColors* colors);
// The "(2222…)" … "(44444)" number groups around coloured runs become colour attributes of the
// tokens between them; false with the text unchanged when there were none.
bool applyOmmlColorMarkers(const std::string& mathML, std::string& out);
// Every mfenced element becomes an mrow with its fences and separators as operators.
void expandMfenced(std::u16string& text);

// ---- linear text into the text services

// "\over", "\nbsp" … become their characters where a blank, a delimiter or the end follows.
void replaceLinearKeywords(std::u16string& text);
// "lim sup" and "lim inf" written with a no-break space become ordinary text.
void quoteLimits(std::u16string& text);
// The markers for a text: the first letters of their alphabets that the text does not use.
void chooseColorMarkers(const std::u16string& text, TimportedColors& colors);
// The colour commands become markers with list indexes; false (text and list as they were) when
// a command has no "&". colors is filled only when the text has commands.
bool encodeLinearColors(std::u16string& text, TimportedColors& colors, bool& found);
// The markers of a linear text read back become colour commands again; the text as read when a
// marker's index is not in the list.
std::u16string restoreLinearColors(const std::u16string& text, const TimportedColors& colors);

// ---- MathML into the text services

// "<math>" gets the MathML namespace.
void addMathNamespace(std::u16string& text);
// Non-empty mtext elements become mi (names) or ms (anything else) elements.
void convertMtext(std::u16string& text);
// The content of the math element inside an empty fence; false when the tags are not found.
bool wrapInEmptyFence(std::u16string& text);

// The plain linear form: mathematical letters folded to plain ones, prime and minus to ASCII.
std::u16string plainLinear(const std::u16string& text);

}  // namespace trevix
