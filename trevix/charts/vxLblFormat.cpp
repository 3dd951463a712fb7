#include "trevix/charts/vxLblFormat.h"

#include "trevix/charts/vxChartUtil.h"

namespace trevix {

TchLblFormat makeLblFormat(uint8_t kind) {
    TchLblFormat f;
    f.kind = kind;
    return f;
}

void copyLblFormat(TchLblFormat& dst, const TchLblFormat& src) {
    dst.kind = src.kind;
    dst.digits = src.digits;
    dst.exponentLow = src.exponentLow;
    dst.exponentHigh = src.exponentHigh;
    dst.extra = 0;
}

TUnicodeCharArray formatChartNumberW(const TchLblFormat& fmt, double value) {
    const std::string s = formatChartNumber(fmt.digits, fmt.exponentLow, fmt.exponentHigh, value);
    // The text is 8-bit; each byte widens to one unit.
    TUnicodeCharArray r;
    r.reserve(s.size());
    for (unsigned char c : s) r.push_back(char16_t(c));
    return r;
}

}  // namespace trevix
