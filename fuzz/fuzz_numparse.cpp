// The number parser on arbitrary text, as 8-bit text and as UTF-16 units; whatever it reads must
// come back from each notation the program writes.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/fuzzSupport.h"
#include "trevix/foundation/vxNumText.h"

using namespace trevix;
using trevix::fuzz::require;

namespace {

// The text parses as a number (two different defaults cannot both come back).
bool readsBack(const std::string& text) {
    const long double a = strToFloatSafe(text, 1.0L);
    const long double b = strToFloatSafe(text, 2.0L);
    return !(a == 1.0L && b == 2.0L);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    setDecimalSeparator(size > 0 && (data[0] & 1) ? ',' : '.');

    TUnicodeCharArray chars(size / 2);
    if (!chars.empty()) std::memcpy(chars.data(), data, chars.size() * 2);
    (void)unicodeCharsToDouble(chars);
    (void)unicodeCharsToFloatDef(chars, 0);

    const long double x = strToFloatSafe(text, 0);
    require(readsBack(floatToStrGeneral(x)));
    require(readsBack(floatToStrSafe(0, 17, 0, x)));
    require(readsBack(floatToStrSafe(2, 0, 3, x)));
    require(readsBack(floatToStrExp(2, 6, 3, false, x)));
    require(readsBack(floatToStrCompact(18, 0, 0, x)));
    // The general text with 17 digits is within one part in 10^16 of the value.
    if (std::isfinite(x) && std::fabs(x) < 1e4000L) {
        const long double back = strToFloatSafe(floatToStrSafe(0, 17, 0, x), 0);
        require(std::fabs(back - x) <= std::fabs(x) * 1e-16L);
    }
    (void)floatToStrGrouped(2, 4, true, x);
    return 0;
}
