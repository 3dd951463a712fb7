// The one-line number fields of the dialogs without the toolkit: how a field reads its text as a
// value, limits it to its range (held at a limit or circling round), steps it, writes it back as
// text, tells whether the text needs correcting, and which characters may be typed. The controls
// keep the text the user typed and ask these rules for the value when they need it; nothing here
// raises for any text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "trevix/uikit/vxSpinIntRules.h"

namespace trevix {

// The number conventions of the user's locale besides the decimal separator, which is the
// program's own (decimalSeparator()).
struct TspinNumberFormat {
    // Empty, or equal to the decimal separator: no thousands separator.
    std::string thousandSeparator = ",";
    // Empty: no currency string.
    std::string currencyString;
    // The currency string follows the number ("12.00 €") instead of leading it ("$12.00").
    bool currencyAfter = false;
    // The usual form with the decimal separator in effect now: ',' beside '.', '.' beside ','.
    static TspinNumberFormat standard();
};

// ---- floating-point fields -------------------------------------------------------------------

enum class TfloatFormat : uint8_t { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

class TspinFloatRules {
public:
    long double MinValue = 0;  // equal limits: no limit
    long double MaxValue = 0;
    long double Increment = 0;  // 0 or less: no stepping
    bool ValueCircle = false;
    bool hasSpecial = false;  // an empty text stands for specialValue
    long double specialValue = 0;
    int32_t Precision = 15;
    int32_t Digits = 2;
    TfloatFormat FloatFormat = TfloatFormat::ffGeneral;
    TspinNumberFormat numberFormat = TspinNumberFormat::standard();

    // Currency strings, blanks and thousands separators are ignored, "(12)" is -12, "nan" and
    // "na" are NaN and "inf", "+inf", "-inf" the infinities (any letter case); other text that
    // is no number reads 0.
    long double rawValue(const std::string& text) const;
    // NaN and the special value stay as they are.
    long double clamp(long double v) const;
    long double value(const std::string& text) const { return clamp(rawValue(text)); }
    bool isSpecial(long double v) const;
    // The text that writing x gives: empty for the special value, else the clamped value in the
    // field's format, formatted with floating-point exceptions masked.
    std::string textOf(long double x) const;
    // The value written in the field's format without limits.
    std::string format(long double x) const;
    bool needsCorrection(const std::string& text) const;
    // The text after one step up or down; nothing when the field does not step. A text with an
    // exponent steps by a factor of ten instead of the increment.
    std::optional<std::string> stepped(const std::string& text, bool up) const;
    // Sign, digits, exponent letters, the decimal separator and control characters other than
    // carriage return.
    static bool charAccepted(char16_t c);
    // After a paste: a plain number written with '.' where the separator is another character
    // gets the separator; nothing when the text stays as it is.
    static std::optional<std::string> afterPaste(const std::string& text);
    // A text stored with a form: its first '.' or ',' that is not the separator becomes the
    // separator.
    static std::string loadedText(const std::string& text);
};

// The built-in named values of the floating-point fields' menu: false past the last one. The
// caption is the value in the general format and its name in parentheses, "0.7854 (pi/4)".
bool standardNamedValue(int32_t index, long double& value, std::string& caption);

}  // namespace trevix
