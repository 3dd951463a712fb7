// Number texts of the quantities module in UTF-16: the fixed and exponent notations with a
// separator choice (0 point, 1 comma), the texts of non-finite values, and the time-zone steps of
// date-time values.
#pragma once

#include <string>

#include "trevix/quantities/vxQUnit.h"

namespace trevix {

// x rounded to digits fraction digits; with grouping a blank between groups of three digits.
std::u16string fixedNumberText(int separatorChoice, int digits, bool grouping, long double x);
// Mantissa in [1, 10), "e", the exponent in the style of exponent mode 2..6.
std::u16string exponentNumberText(int separatorChoice, int digits, int mode, bool grouping, long double x);
std::u16string nonFiniteNumberText(long double x);
// The general notation with a number of significant digits and the quantities' separator.
std::u16string generalText(long double x, int precision);
// The separator the rest of the program formats numbers with.
char16_t systemDecimalSeparator();

// Universal seconds to the local time of a zone, and back.
long double zoneLocalTime(const TzoneCode& zone, long double x);
long double zoneUniversalTime(const TzoneCode& zone, long double x);

}  // namespace trevix
