// The parameter-list plot: one smooth curve of cubic Bezier segments through or along the points of
// a data list in row order, the points being the control points themselves or the control polygon
// of a uniform cubic B-spline.
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/charts/vxDataPlot.h"

namespace trevix {

// The style kind of a curve style code: its low 16 bits.
inline uint16_t styleCodeKind(uint32_t code) { return uint16_t(code & 0xFFFF); }

// Control points of an open uniform cubic B-spline through the inner points d, written into
// bezier[2 .. 3k - 2], where bezier[0], [1], [3k - 1] and [3k] are already set (k segments).
void bsplineToBezier(const TcoPointArray& d, TcoPointArray& bezier);
// False when the segment lies wholly beyond one edge of the box; otherwise whether its fat-line
// quadrilateral overlaps the box.
bool bezierMeetsBox(const TcoP p[4], const Tch2Range& box);

class TparamListPlot : public TplotKind<TparamListPlot, TbasicPointsPlot, 0x7FFFFFF2> {
public:
    static constexpr uint32_t styleControlPoints = 0x02030008;
    static constexpr uint32_t styleBSpline = 0x02030009;

    TparamListPlot(TvxChart* chart, int32_t index);

    void applyCfg(TdiffPlotCfg& cfg) override;
    void applyStyleFrom(TdiffPlotCfg* cfg) override;
    bool isMultiSeries() const override { return false; }
    bool isFormulaKind() const override { return false; }
    void draw(TchDrawer& drawer) override;

    void buildBezierPoints();
    void buildSplinePoints();
    // The defined points of the list in row order.
    TcoPointArray collectListPoints() const;
    void drawCurve(TchDrawer& drawer);
    void drawDirect(TchDrawer& drawer);
    // The next run of defined control points from start on; false when none is left.
    bool nextRun(int32_t start, int32_t& s, int32_t& e) const;
    TcoP segmentPoint(int32_t j) const;
    void sampleCurve(TcoP& point, double t) const;
    // Whole segments of the control-point path.
    int32_t segmentCount() const { return (int32_t(bezierPoints.size()) + 2) / 3 - 1; }

    double resolution = 1.0;
    TcoPointArray bezierPoints;
};

}  // namespace trevix
