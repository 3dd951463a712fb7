#include "trevix/geometry/vxGeomStar.h"

#include <cmath>
#include <numbers>

#include "trevix/foundation/vxSimple.h"
#include "trevix/geometry/vxGeomBase.h"

namespace trevix {

namespace {


const int32_t kPointCounts[] = {5, 6, 7, 8, 9, 10, 12, 14, 16, 24};

// Densities on offer for a point count: start + i * step for i = 0..last.
struct DensityRow {
    int32_t points;
    double start, step;
    int32_t last;
};

const DensityRow kDensities[] = {
    {5, 1.5, 0.1, 5},  {6, 1.5, 0.1, 10}, {7, 1.5, 0.25, 6}, {8, 1.5, 0.25, 8}, {9, 2, 0.25, 8},
    {10, 2, 0.25, 10}, {12, 2, 0.25, 14}, {14, 3, 0.25, 14}, {16, 4, 0.25, 14}, {24, 5, 0.5, 13},
};

const DensityRow* densityRow(int32_t n) {
    for (const DensityRow& row : kDensities)
        if (row.points == n) return &row;
    return nullptr;
}

}  // namespace

TcoPointArray starPoints(const TcoP& centre, int32_t n, int direction, double start, double ratio, double rx,
                         double ry) {
    if (n <= 0 || n > maxStarPoints) return {};
    TcoPointArray points(2 * static_cast<size_t>(n));
    const double step = std::numbers::pi / n;
    for (int32_t k = 0; k < 2 * n; ++k) {
        const double angle = direction == 0 ? start - k * step : start + k * step;
        const double f = k % 2 == 0 ? 1 : ratio;
        points[k] = ellipsePoint(centre, f * rx, f * ry, angle);
    }
    return points;
}

double starInnerRatio(int32_t n, double d) { return std::cos(d * std::numbers::pi / n) / std::cos((d - 1) * std::numbers::pi / n); }

double starInnerGap(int32_t n, double d) { return 1 - starInnerRatio(n, d); }

double starSpikeFromInner(int32_t n, double inner, double d) {
    const double g = starInnerGap(n, d);
    return g * inner / (1 - g);
}

TcoPointArray starPointsWithDensity(const TcoP& centre, int32_t n, int direction, double start, double d, double rx,
                                    double ry) {
    return starPoints(centre, n, direction, start, starInnerRatio(n, d), rx, ry);
}

TcoPointArray starPointsInRect(const TcoRect& r, int32_t n, int direction, double start, double d) {
    TcoP c;
    double rx, ry;
    coRectToEllipse(r, c, rx, ry);
    return starPointsWithDensity(c, n, direction, start, d, rx, ry);
}

bool starPointCount(int32_t index, int32_t& count) {
    if (index < 0 || index >= int32_t(std::size(kPointCounts))) return false;
    count = kPointCounts[index];
    return true;
}

int32_t starPointCountIndex(int32_t count) {
    for (int32_t i = 0; i < int32_t(std::size(kPointCounts)); ++i)
        if (kPointCounts[i] == count) return i;
    return -1;
}

bool starDensity(int32_t n, int32_t i, double& density) {
    const DensityRow* row = densityRow(n);
    if (!row || i < 0 || i > row->last) return false;
    density = row->start + i * row->step;
    return true;
}

int32_t starDensityIndex(int32_t n, double density) {
    double d;
    for (int32_t i = 0; starDensity(n, i, d); ++i)
        if (nearlyEqual(d, density)) return i;
    return -1;
}

int32_t firstWholeDensityIndex(int32_t n) {
    double d;
    for (int32_t i = 0; starDensity(n, i, d); ++i) {
        double whole;
        if (nearlyZero(std::modf(d, &whole))) return i;
    }
    return -1;
}

bool starRotationStep(int32_t n, int32_t i, int32_t steps, double& angle) {
    if (!(i < steps)) return false;
    angle = std::numbers::pi / 2 + (2 * std::numbers::pi / n) * (double(i) / steps);
    return true;
}

double starRotation(int32_t n, int32_t i, int32_t steps) {
    double angle;
    return starRotationStep(n, i, steps, angle) ? angle : std::numbers::pi / 2;
}

}  // namespace trevix
