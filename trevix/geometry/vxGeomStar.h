// The points of stars drawn on an ellipse, and the point counts, densities and rotations that
// the star shapes offer. A star of n points has 2n vertices, outer and inner alternating.
#pragma once

#include <cstdint>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

// The most points a star has: its count is stored in 16 bits.
constexpr int32_t maxStarPoints = 65535;

// direction 0 runs clockwise from the start angle, 1 counter-clockwise; inner vertices lie at
// ratio times the radii. No points for n outside 1 .. maxStarPoints.
TcoPointArray starPoints(const TcoP& centre, int32_t n, int direction, double start, double ratio, double rx,
                         double ry);
// The inner radius (as a share of the outer) of the star polygon {n/d}.
double starInnerRatio(int32_t n, double d);
double starInnerGap(int32_t n, double d);
// The outer minus the inner radius when the inner radius is given.
double starSpikeFromInner(int32_t n, double inner, double d);
TcoPointArray starPointsWithDensity(const TcoP& centre, int32_t n, int direction, double start, double d, double rx,
                                    double ry);
TcoPointArray starPointsInRect(const TcoRect& r, int32_t n, int direction, double start, double d);

// The point counts on offer: 5..10, 12, 14, 16, 24.
bool starPointCount(int32_t index, int32_t& count);
int32_t starPointCountIndex(int32_t count);
// The i-th density on offer for n points.
bool starDensity(int32_t n, int32_t i, double& density);
int32_t starDensityIndex(int32_t n, double density);
int32_t firstWholeDensityIndex(int32_t n);
// Rotation step i of steps: pi/2 + (2pi/n)(i/steps).
bool starRotationStep(int32_t n, int32_t i, int32_t steps, double& angle);
double starRotation(int32_t n, int32_t i, int32_t steps);

}  // namespace trevix
