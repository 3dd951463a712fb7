#include "trevix/quantities/vxQNumText.h"

#include <string>

#include "trevix/foundation/vxDates.h"
#include "trevix/foundation/vxNumText.h"

namespace trevix {

namespace {

// The foundation's number texts are ASCII.
std::u16string widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

std::u16string nonFiniteNumberText(long double x) { return widen(floatToStrGeneral(x)); }

std::u16string fixedNumberText(int separatorChoice, int digits, bool grouping, long double x) {
    return widen(floatToStrGrouped(separatorChoice, digits, grouping, x));
}

std::u16string exponentNumberText(int separatorChoice, int digits, int mode, bool grouping, long double x) {
    // Modes 2..6 write the exponent plain, then signed with 1 to 4 digits.
    const int width = mode <= 2 ? 1 : mode - 1;
    return widen(floatToStrExp(separatorChoice, digits, width, grouping, x));
}

std::u16string generalText(long double x, int precision) {
    TdecimalSeparatorScope scope(decimalChoice());
    return widen(floatToStrSafe(0, precision, 0, x));
}

char16_t systemDecimalSeparator() { return char16_t(decimalSeparator()); }

static TtimeZone timeZoneOf(const TzoneCode& z) { return TtimeZone{z.offset, int16_t(z.rule)}; }

long double zoneLocalTime(const TzoneCode& zone, long double x) { return utcToLocal(timeZoneOf(zone), x); }

long double zoneUniversalTime(const TzoneCode& zone, long double x) { return localToUtc(timeZoneOf(zone), x); }

}  // namespace trevix
