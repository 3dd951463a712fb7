// Small helpers shared by the chart parts: the chart font, tolerant comparisons of values, points
// and ranges, point arithmetic, the six-singles padding record and the number texts of labels.
#pragma once

#include <cstdint>
#include <string>

#include "trevix/canvas/vxFont.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxFile;

// A font that starts at the size of the program's default font, 10 points while there is none.
// A font read without a size (one made before a default font existed) takes that size as well:
// the screen drew such a font a pixel high, an SVG export at 0 px.
class TchFont : public TvxFont {
public:
    TchFont();
    void read(TvxFile& f) override;

    static double defaultSize();
};

// A 2D range: x min, y min, x max, y max.
struct Tch2Range {
    double xmin, ymin, xmax, ymax;
    bool operator==(const Tch2Range&) const = default;
};
// A 3D range: x, y, z minimum, then x, y, z maximum.
struct Tch3Range {
    double v[6];
};
Tch2Range emptyRange2D();
Tch3Range emptyRange3D();

// Exact, both within 1e-12 of 0, or equal within a relative 1e-12.
bool sameValue(double a, double b);
bool relativeEqual(double tolerance, double a, double b);
bool inRangeTol(double v, double lo, double hi);
bool samePoint(const TcoP& a, const TcoP& b);
bool sameRange2D(const Tch2Range& a, const Tch2Range& b);
bool sameVec3(const TcoP3& a, const TcoP3& b);
bool sameRange3D(const Tch3Range& a, const Tch3Range& b);
bool isEmptyRange3D(const Tch3Range& r);
bool pointIsNumber(const TcoP& p);
bool pointsAreFinite(const TcoP& a, const TcoP& b);
// a when a is a number and (b is NaN or a < b), else b.
double minIgnoringNaN(double a, double b);

TcoP addPoints(const TcoP& a, const TcoP& b);
TcoP subPoints(const TcoP& a, const TcoP& b);
TcoP mulPoints(const TcoP& f, const TcoP& p);
TcoP scalePoint(const TcoP& p, double s);
TcoP polarPoint(double r, double angle);
void shiftRect(TcoRect& rect, double dx, double dy);

// The extent paddings of a plot: six singles, stored behind a mask byte whose bits 1 and 2 are
// crossed (bit 1 stands for s2, bit 2 for s1).
struct TchPadding6 {
    float s[6] = {0, 0, 0, 0, 0, 0};
};
void readPadding6(TchPadding6& rec, TvxFile& file);
void writePadding6(const TchPadding6& rec, TvxFile& file);

// The general format with `digits` significant digits (below 0 or above 15: 15), scientific when
// the decimal exponent lies below 2 - exponentLow (0 counts as 4) or above exponentHigh (0 counts
// as the low byte of digits). separatorSetting 0 writes ".", 1 ",", any other the current one.
std::string formatChartNumber(int32_t digits, uint8_t exponentLow, uint8_t exponentHigh, double value,
                              int32_t separatorSetting = -1);

}  // namespace trevix
