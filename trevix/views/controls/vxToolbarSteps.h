// The steps of the tool bar's zoom and font-size controls: zooming by 1.1 within 6 to 10000
// percent with a snap to the default zoom, and the panel font one point larger or smaller.
#pragma once

#include <string>

namespace trevix {

class TvxFont;

inline constexpr double zoomMinPercent = 6;
inline constexpr double zoomMaxPercent = 10000;
inline constexpr double zoomStepFactor = 1.1;

// The zoom in percent one step in or out from `percent`: a result whose zoom lies within 0.001
// of the default zoom becomes the default; false (next untouched) outside 6 to 10000 percent.
bool zoomStepPercent(double percent, bool zoomIn, double defaultZoom, double& next);
// The zoom control's text of a zoom factor.
std::string zoomPercentText(double zoom);
// The percent of the zoom control's text; false when it is no number.
bool parseZoomPercent(const std::string& text, double& percent);

// The font one point larger or smaller (2 to 100 pt). True when its size changed; then factor is
// the new size over the old and points the new size in whole points.
bool stepFontSizePt(TvxFont& font, bool larger, double& factor, double& points);

}  // namespace trevix
