#include "trevix/charts/vxLblFormat.h"

#include "trevix/charts/vxChartUtil.h"

#include <algorithm>

#include "trevix/foundation/vxFile.h"
#include "trevix/quantities/vxQTypes.h"
#include "trevix/quantities/vxValueFormat.h"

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
    dst.extra = src.extra;
}

TUnicodeCharArray formatChartNumberW(const TchLblFormat& fmt, double value) {
    const std::string s = formatChartNumber(fmt.digits, fmt.exponentLow, fmt.exponentHigh, value);
    // The text is 8-bit; each byte widens to one unit.
    TUnicodeCharArray r;
    r.reserve(s.size());
    for (unsigned char c : s) r.push_back(char16_t(c));
    return r;
}

void writeLblFormat(TvxFile& f, const TchLblFormat& fmt) {
    f.writeByte(fmt.kind);
    if (lblFormatHasNumber(fmt)) {
        TvxValueFormat number;
        number.setFormatId(qt::Number);
        number.setFractionLength(fmt.digits);
        number.setEAutoRange(fmt.exponentLow, fmt.exponentHigh);
        number.write(f);
    }
    f.writeByte(fmt.extra);
}

void readLblFormat(TvxFile& f, TchLblFormat& fmt) {
    f.readByte(fmt.kind);
    if (lblFormatHasNumber(fmt)) {
        TvxValueFormat number;
        number.read(f);
        fmt.digits = int16_t(std::max(-1, int(number.fractionLength())));
        if (!number.eAutoRange(fmt.exponentLow, fmt.exponentHigh)) {
            fmt.exponentLow = 4;
            fmt.exponentHigh = 7;
        }
    }
    f.readByte(fmt.extra);
}

}  // namespace trevix
