#include "trevix/canvas/vxWriterServices.h"

#include <cmath>
#include <cstdio>

namespace trevix {

std::string ThtmlWriterServices::cssEm(double length) const {
    const double base = baseFontSize();
    double em = base > 0 ? length / base : 0;
    if (!std::isfinite(em)) em = 0;
    char text[64];
    std::snprintf(text, sizeof text, "%.2fem", em);
    return text;
}

std::string ThtmlWriterServices::styleAttr(const std::string& css) {
    return css.empty() ? std::string() : " style=\"" + css + "\"";
}

}  // namespace trevix
