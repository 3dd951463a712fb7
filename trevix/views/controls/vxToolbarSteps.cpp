#include "trevix/views/controls/vxToolbarSteps.h"

#include <cmath>

#include "trevix/canvas/vxFont.h"
#include "trevix/foundation/vxNumText.h"

namespace trevix {

bool zoomStepPercent(double percent, bool zoomIn, double defaultZoom, double& next) {
    double z = zoomIn ? percent * zoomStepFactor : percent / zoomStepFactor;
    if (std::fabs(z / 100 - defaultZoom) <= 0.001) z = defaultZoom * 100;
    if (!(z >= zoomMinPercent && z <= zoomMaxPercent)) return false;
    next = z;
    return true;
}

std::string zoomPercentText(double zoom) { return floatToStrGeneral(zoom * 100); }

bool parseZoomPercent(const std::string& text, double& percent) {
    const long double v = strToFloatSafe(text, NAN);
    if (!std::isfinite(v)) return false;
    percent = double(v);
    return true;
}

bool stepFontSizePt(TvxFont& font, bool larger, double& factor, double& points) {
    const double before = font.getSize();
    if (!(before > 0)) return false;
    if (!(larger ? font.growPt() : font.shrinkPt())) return false;
    const double after = font.getSize();
    if (after == before) return false;
    factor = after / before;
    points = font.sizePt();
    return true;
}

}  // namespace trevix
