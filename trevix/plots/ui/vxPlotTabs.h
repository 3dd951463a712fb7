// What the chart-wide tabs of the "Chart elements" dialog read and write, apart from their
// controls: the canvas-scale choices of a 3D axis, the legend placement list, the axis choices of
// a 2D chart, the axis transform kinds, the margins in millimetres, the zoom rectangle, and the
// CSV lines of a data list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trevix/charts/vxChartUtil.h"

namespace trevix {

class TvxChart;
class TchAxis;
class TchLegend;
class TvxFile;
class Tgdm;

// The canvas scales offered for an axis: five presets, a custom entry that takes any other scale
// the axis has, and "Other", which asks for a value.
class TaxisScaleOptions {
public:
    TaxisScaleOptions();
    void setAxis(TchAxis* axis);
    bool value(int32_t index, double& v) const;
    std::string caption(int32_t index) const;
    int32_t indexOf(double v) const;
    int32_t currentIndex() const;
    int32_t count() const { return otherIndex + 1; }

    TchAxis* axis = nullptr;
    std::vector<double> values;
    int32_t customIndex = 5;
    int32_t otherIndex = 6;
};

// An axis's canvas scale, 1 when it has none.
double axisCanvasScale(const TchAxis& axis);
// Non-finite values and 0 are ignored; 1 removes the scale.
void setAxisCanvasScale(TchAxis& axis, double v);

// 1 linear, 2 linear inverted, 3 linear with a canvas scale, 4 logarithm base 10, 5 logarithm
// base e, 0 anything else.
int32_t axisTransformKind(const TchAxis& axis);
// Applies item 0 (none), 1 (logarithm), 2 (inverted) or 3 (logarithm e) of the transform list;
// false when the axis already had that transform (nothing changed).
bool applyAxisTransformItem(TchAxis& axis, int32_t item);
int32_t axisTransformItem(const TchAxis& axis);

// The legend list: item index <-> shown, outside and position.
int32_t legendPlacementItem(const TchLegend& legend);
void applyLegendPlacement(TchLegend& legend, int32_t item);
// "1 column", "2 columns" ... or rows for a horizontal item order.
std::string legendLaneCaption(int32_t count, bool horizontal);

// The axis of a choice of a 2D chart: orientation 1 horizontal ("top", "bottom", "at zero"), 2
// vertical ("left", "right", "at zero"); with create, a missing axis is made, disabled. A 3D
// chart's axes by index 0 .. 2 (orientation 0), all three made when one is missing.
TchAxis* findAxisChoice(TvxChart& chart, int32_t orientation, int32_t choice, bool create);
std::string axisChoiceCaption(TvxChart& chart, int32_t orientation, int32_t choice);

// Margins as whole millimetres and back.
int32_t marginMm(const TvxChart& chart, int32_t index);
void setMarginMm(TvxChart& chart, int32_t index, int32_t mm);

// The zoom rectangle from the four edge fractions: each direction outside 0 .. 1 is cut, and a
// direction whose low edge is not below its high edge takes the full range.
Tch2Range zoomRectOfFractions(double left, double right, double bottom, double top);

// Writes rows 0 .. dataRowCount - 1 of the chosen model columns as CSV lines: numbers in general
// form with 15 digits and ".", texts between quotes with inner quotes doubled, colours as #RRGGBB
// (nothing for colour 0).
void writeCsvColumns(Tgdm& model, TvxFile& file, const std::vector<int32_t>& columns);

}  // namespace trevix
