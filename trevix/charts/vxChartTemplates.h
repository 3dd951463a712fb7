// The charts a user inserts: each of the ready-made charts (line, bars, pie, formula curves and
// surfaces) with its size, sample data or formulas, axes, legend and, for 3D ones, its camera.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace trevix {

class TCSystem;
class TvxChart;

// The numbers of the ready-made charts: 0 to 8 draw in the plane, 9 to 17 in space. Any other
// number gives an empty 3 x 2 cm chart.
inline constexpr int32_t chartTemplateCount = 18;
inline constexpr int32_t firstChartTemplate3D = 9;

// A new chart from template number, captioned with text, added to the doc and filled.
TvxChart* newChartFromTemplate(TCSystem& doc, const std::u16string& text, int32_t number);

// The same chart not yet in any doc (trees and tables place it themselves).
std::unique_ptr<TvxChart> makeChartFromTemplate(const std::u16string& text, int32_t number);

// Lets trees, tables and the insert-object dialog make charts from templates.
void installChartTemplates();

}  // namespace trevix
