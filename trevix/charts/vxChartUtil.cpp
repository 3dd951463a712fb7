#include "trevix/charts/vxChartUtil.h"

#include <cmath>
#include <limits>

#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxNumText.h"
#include "trevix/foundation/vxSysBase.h"

namespace trevix {

namespace {
constexpr double inf = std::numeric_limits<double>::infinity();
}

TchFont::TchFont() { setSize(defaultSize()); }

void TchFont::read(TvxFile& f) {
    TvxFont::read(f);
    if (!(size > 0) || !std::isfinite(size)) setSize(defaultSize());
}

double TchFont::defaultSize() {
    const TvxFont* f = vxSys().defaultFont();
    return f && f->size > 0 && std::isfinite(f->size) ? f->size : 10 * TvxSysBase::unitsPerPt;
}

Tch2Range emptyRange2D() { return {inf, inf, -inf, -inf}; }
Tch3Range emptyRange3D() { return {{inf, inf, inf, -inf, -inf, -inf}}; }

bool relativeEqual(double tolerance, double a, double b) {
    if (a == b) return true;
    if (!std::isfinite(a) || !std::isfinite(b)) return false;
    const double scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) <= tolerance * scale;
}

bool sameValue(double a, double b) {
    if (a == b) return true;
    if (std::fabs(a) < 1e-12 && std::fabs(b) < 1e-12) return true;
    return relativeEqual(1e-12, a, b);
}

bool inRangeTol(double v, double lo, double hi) {
    return (lo <= v && v <= hi) || sameValue(lo, v) || sameValue(hi, v);
}

bool samePoint(const TcoP& a, const TcoP& b) { return sameValue(a.x, b.x) && sameValue(a.y, b.y); }

bool sameRange2D(const Tch2Range& a, const Tch2Range& b) {
    return sameValue(a.xmin, b.xmin) && sameValue(a.ymin, b.ymin) && sameValue(a.xmax, b.xmax) &&
           sameValue(a.ymax, b.ymax);
}

bool sameVec3(const TcoP3& a, const TcoP3& b) {
    return sameValue(a.x, b.x) && sameValue(a.y, b.y) && sameValue(a.z, b.z);
}

bool sameRange3D(const Tch3Range& a, const Tch3Range& b) {
    for (int i = 0; i < 6; ++i)
        if (!sameValue(a.v[i], b.v[i])) return false;
    return true;
}

bool isEmptyRange3D(const Tch3Range& r) { return sameRange3D(r, emptyRange3D()); }
bool pointIsNumber(const TcoP& p) { return !std::isnan(p.x) && !std::isnan(p.y); }
bool pointsAreFinite(const TcoP& a, const TcoP& b) { return pointIsFinite(a) && pointIsFinite(b); }

double minIgnoringNaN(double a, double b) {
    if (!std::isnan(a) && (std::isnan(b) || a < b)) return a;
    return b;
}

TcoP addPoints(const TcoP& a, const TcoP& b) { return {a.x + b.x, a.y + b.y}; }
TcoP subPoints(const TcoP& a, const TcoP& b) { return {a.x - b.x, a.y - b.y}; }
TcoP mulPoints(const TcoP& f, const TcoP& p) { return {p.x * f.x, p.y * f.y}; }
TcoP scalePoint(const TcoP& p, double s) { return {s * p.x, s * p.y}; }
TcoP polarPoint(double r, double angle) { return {r * std::cos(angle), r * std::sin(angle)}; }

void shiftRect(TcoRect& rect, double dx, double dy) {
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
}

namespace {
// The single of each mask bit: bit 1 holds s2 and bit 2 holds s1.
constexpr int paddingSlot[6] = {0, 2, 1, 3, 4, 5};
}  // namespace

void readPadding6(TchPadding6& rec, TvxFile& file) {
    uint8_t mask = 0;
    file.readSet(&mask, 1);
    for (int bit = 0; bit < 6; ++bit) {
        float& s = rec.s[paddingSlot[bit]];
        s = 0;
        if (mask & (1u << bit)) file.readSingle(s);
    }
}

void writePadding6(const TchPadding6& rec, TvxFile& file) {
    uint8_t mask = 0;
    for (int bit = 0; bit < 6; ++bit)
        if (rec.s[paddingSlot[bit]] != 0 || std::isnan(rec.s[paddingSlot[bit]])) mask |= uint8_t(1u << bit);
    file.writeSet(&mask, 1);
    for (int bit = 0; bit < 6; ++bit)
        if (mask & (1u << bit)) file.writeSingle(rec.s[paddingSlot[bit]]);
}

std::string formatChartNumber(int32_t digits, uint8_t exponentLow, uint8_t exponentHigh, double value,
                              int32_t separatorSetting) {
    const int32_t precision = (digits < 0 || digits > 15) ? 15 : digits;
    const int32_t low = exponentLow == 0 ? 4 : exponentLow;
    const int32_t high = exponentHigh == 0 ? (digits & 0xFF) : exponentHigh;
    const char previous = decimalSeparator();
    if (separatorSetting == 0 || separatorSetting == 1) setDecimalSeparator(separatorSetting == 0 ? '.' : ',');
    std::string text;
    try {
        text = floatToStrCompact(precision, low, high, value);
    } catch (...) {
        setDecimalSeparator(previous);
        throw;
    }
    setDecimalSeparator(previous);
    return text;
}

}  // namespace trevix
