// The label content record of marks, point labels and plot legends: what a label shows and the
// number format of its value.
#pragma once

#include <cstdint>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

struct TchLblFormat {
    // 0 none, 1 the listed label, 5 x, 6 y, 7 y in percent, 9 "x: y", 10 "x: y%", 4 axis value.
    uint8_t kind = 0;
    int16_t digits = 9;  // significant digits; -1 automatic
    uint8_t exponentLow = 4;
    uint8_t exponentHigh = 7;
    uint8_t extra = 0;
    // A custom formatter of the plots; neither stored nor copied.
    void (*formatter)() = nullptr;
};

TchLblFormat makeLblFormat(uint8_t kind);
inline TchLblFormat lblFormatNone() { return makeLblFormat(0); }
inline TchLblFormat lblFormatDefault() { return makeLblFormat(1); }
inline bool lblFormatHasNumber(const TchLblFormat& f) { return f.kind > 3; }
// Kind, digits, the exponent bytes and the extra byte: a copy writes the bytes of its source.
void copyLblFormat(TchLblFormat& dst, const TchLblFormat& src);
// The number as the label format writes it, as UTF-16.
TUnicodeCharArray formatChartNumberW(const TchLblFormat& fmt, double value);

}  // namespace trevix

namespace trevix {

class TvxFile;

// The kind byte; for kinds that show a number the number format with its digits and exponent
// limits; then the extra byte.
void writeLblFormat(TvxFile& f, const TchLblFormat& fmt);
void readLblFormat(TvxFile& f, TchLblFormat& fmt);

}  // namespace trevix
