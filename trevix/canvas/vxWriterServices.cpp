#include "trevix/canvas/vxWriterServices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "trevix/foundation/vxSysBase.h"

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

namespace {
std::string htmlClassOf(std::vector<std::string>& texts, const std::string& css, char prefix) {
    size_t i = 0;
    while (i < texts.size() && texts[i] != css) ++i;
    if (i == texts.size()) texts.push_back(css);
    return prefix + std::to_string(i);
}
}  // namespace

std::string ThtmlWriterServices::cellClassName(const std::string& css) { return htmlClassOf(cellCssTexts, css, 'c'); }

std::string ThtmlWriterServices::boxClassName(const std::string& css) { return htmlClassOf(boxCssTexts, css, 'b'); }

std::string ThtmlWriterServices::cssPx(double length) {
    const double px = std::nearbyint(length / vxSys().unitsPerScreenPx() - 0.1);
    return std::to_string(std::isfinite(px) ? static_cast<int64_t>(std::clamp(px, -1e15, 1e15)) : 0) + "px";
}

std::string ThtmlWriterServices::imgTag(const std::string& align, const std::string& transform, double width,
                                        const std::string& source) {
    std::string tag = "<img";
    if (!align.empty()) tag += " align=" + align;
    std::string src = source;
    std::replace(src.begin(), src.end(), '\\', '/');
    tag += " src=\"" + src + "\"";
    std::string css;
    if (width > 0) css = "width: " + cssPx(width) + "; height: auto;";
    if (!transform.empty()) css += " transform:" + transform + ";";
    return tag + styleAttr(css) + ">";
}

}  // namespace trevix
