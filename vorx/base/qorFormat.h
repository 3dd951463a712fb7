// Formatted text and the conversions between numbers and text of the drawing module.
//
// Every conversion here is independent of the user's locale: the decimal separator is always ".",
// so numbers in model files, logs and messages read and write the same everywhere.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vorx {

// One argument of format(): an integer, a floating-point value, a text or a pointer.
class TFormatArg {
public:
    enum class Kind : uint8_t { integer, unsignedInteger, floating, text, pointer };

    TFormatArg(int v) : kind_(Kind::integer), int_(v) {}
    TFormatArg(long v) : kind_(Kind::integer), int_(v) {}
    TFormatArg(long long v) : kind_(Kind::integer), int_(v) {}
    TFormatArg(unsigned v) : kind_(Kind::unsignedInteger), uint_(v) {}
    TFormatArg(unsigned long v) : kind_(Kind::unsignedInteger), uint_(v) {}
    TFormatArg(unsigned long long v) : kind_(Kind::unsignedInteger), uint_(v) {}
    TFormatArg(float v) : kind_(Kind::floating), float_(v) {}
    TFormatArg(double v) : kind_(Kind::floating), float_(v) {}
    TFormatArg(long double v) : kind_(Kind::floating), float_(v) {}
    TFormatArg(const char* v) : kind_(Kind::text), text_(v ? v : "") {}
    TFormatArg(const std::string& v) : kind_(Kind::text), text_(v) {}
    TFormatArg(std::string_view v) : kind_(Kind::text), text_(v) {}
    TFormatArg(const void* v) : kind_(Kind::pointer), pointer_(v) {}

    Kind kind() const { return kind_; }
    int64_t asInteger() const { return kind_ == Kind::unsignedInteger ? static_cast<int64_t>(uint_) : int_; }
    uint64_t asUnsigned() const { return kind_ == Kind::unsignedInteger ? uint_ : static_cast<uint64_t>(int_); }
    long double asFloat() const { return float_; }
    std::string_view asText() const { return text_; }
    const void* asPointer() const { return pointer_; }

private:
    Kind kind_;
    union {
        int64_t int_;
        uint64_t uint_;
        long double float_;
        const void* pointer_;
    };
    std::string_view text_;
};

using TFormatArgs = std::initializer_list<TFormatArg>;

// The text of pattern with its conversions replaced by the arguments, in order:
//   %d signed decimal, %u unsigned decimal, %x upper-case hexadecimal, %s text,
//   %f fixed (2 decimals unless a precision is given), %e exponent, %g general (15 significant
//   digits unless a precision is given), %p pointer, %% a percent sign.
// A conversion may carry an index ("%1:s"), a "-" for left alignment, a width and a precision
// ("%5.3f", "%.4d" pads integers with zeros). A conversion whose argument is missing or of the wrong
// kind raises EConvertError.
std::string format(std::string_view pattern, TFormatArgs args);

// Text to number. The whole text must be the number; anything else raises EConvertError
// ("\"x\" is an invalid integer", "\"x\" is an invalid float").
// An integer is an optional sign and decimal digits, or "$" and hexadecimal digits.
int32_t strToInt(std::string_view s);
int64_t strToInt64(std::string_view s);
// An optional sign, digits with an optional point, and an optional exponent ("1.5e-3", ".5", "2.").
long double strToFloat(std::string_view s);
// The same, answering false instead of raising.
bool tryStrToInt(std::string_view s, int32_t& value);
bool tryStrToInt64(std::string_view s, int64_t& value);
bool tryStrToFloat(std::string_view s, long double& value);
int32_t strToIntDef(std::string_view s, int32_t defaultValue);

std::string intToStr(int64_t v);

}  // namespace vorx
