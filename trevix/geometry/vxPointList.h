// TPs, the list of world points through which outlines travel from the geometry to the canvas,
// with its curve flatteners. Flatteners take the device resolution as pixels per world unit,
// so curves are cut finer on finer devices.
#pragma once

#include <cstdint>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TPs : public TObject {
public:
    TcoPointArray points;  // exactly count() points

    int32_t count() const { return static_cast<int32_t>(points.size()); }
    double getX(int32_t i) const { return points[i].x; }
    double getY(int32_t i) const { return points[i].y; }
    void getPoint(int32_t i, TcoP& p) const { p = points[i]; }
    TcoP firstPoint() const { return points.front(); }
    TcoP lastPoint() const { return points.back(); }
    double lastX() const { return points.back().x; }
    double lastY() const { return points.back().y; }

    // Appends; returns the new index.
    int32_t add(double x, double y);
    int32_t addPoint(const TcoP& p) { return add(p.x, p.y); }
    // Appends unless the last point has exactly the same x and y; returns the index of the new
    // or of that last point.
    int32_t addNoRepeat(const TcoP& p);
    int32_t addNoRepeatXY(double x, double y) { return addNoRepeat(TcoP{x, y}); }
    // The appending rule of the flatteners: an exact repeat of the last point is dropped, and a
    // point that shares exactly one coordinate with it is nudged by 1e-6 in the other, so a
    // flattened outline has no repeated points and no exactly horizontal or vertical steps.
    int32_t addNudged(const TcoP& p) { return addNudgedXY(p.x, p.y); }
    int32_t addNudgedXY(double x, double y);

    // Flattens the cubic p0..p3 into the list, within max(0.2 / pixelsPerUnit, 0.01 * penWidth)
    // world units of the true curve (a fifth of a device pixel, or 1% of the pen width when that
    // is larger). pixelsPerUnit <= 0 counts as 1/150.
    void addCubicBezier(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3, double penWidth,
                        double pixelsPerUnit, bool addStart, bool addEnd);
    // The quadratic p0, c, p2 as its equal cubic.
    void addQuadratic(const TcoP& p0, const TcoP& c, const TcoP& p2, double penWidth, double pixelsPerUnit,
                      bool addStart, bool addEnd);
};

}  // namespace trevix
