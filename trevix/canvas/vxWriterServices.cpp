#include "trevix/canvas/vxWriterServices.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"

namespace trevix {

std::string ThtmlWriterServices::cssEm(double length) const {
    const double base = baseFontSize();
    double em = base > 0 ? length / base : 0;
    if (!std::isfinite(em)) em = 0;
    // Always a point, whatever the user's locale says of decimals.
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text - 2, em, std::chars_format::fixed, 2).ptr;
    return std::string(text, end) + "em";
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

bool TsvgWriterServices::writeLightingGroup(TvxFile& f, const TfaceLighting& lighting, const TcoRect& area,
                                            bool withEdge) {
    if (!acceptsLighting() || !area.valid) return false;
    TcoRect out;
    mapRectOut(area, out);
    const double x = std::min(out.left, out.right), y = std::min(out.top, out.bottom);
    const double w = std::fabs(out.right - out.left), h = std::fabs(out.top - out.bottom);
    auto q = [this](double v) { return "\"" + numberText(v) + "\""; };
    // The surface rises over a band as wide as the lighting's (the frame's band with an edge),
    // at least a pixel.
    const double band = std::max((withEdge ? std::max(lighting.bandWidth, lighting.frameWidth) : lighting.bandWidth) *
                                     scale(),
                                 1.0);
    const double strength = std::clamp(lighting.level / 100.0, 0.05, 1.0);
    const std::string id = "fx" + std::to_string(++filterCount);
    std::string filter = "<filter id=\"" + id + "\" filterUnits=\"userSpaceOnUse\" x=" + q(x - band) + " y=" +
        q(y - band) + " width=" + q(w + 2 * band) + " height=" + q(h + 2 * band) + ">";
    filter += "<feGaussianBlur in=\"SourceAlpha\" stdDeviation=" + q(band / 2) + " result=\"bump\"/>";
    filter += "<feDiffuseLighting in=\"bump\" surfaceScale=" + q(band) + " diffuseConstant=\"1\" lighting-color=\"" +
        color32ToHtml(lighting.color1) + "\" result=\"light\"><feDistantLight azimuth=\"225\" elevation=\"45\"/>"
        "</feDiffuseLighting>";
    filter += "<feComposite in=\"light\" in2=\"SourceAlpha\" operator=\"in\" result=\"lit\"/>";
    filter += "<feComposite in=\"SourceGraphic\" in2=\"lit\" operator=\"arithmetic\" k1=" + q(strength) + " k2=" +
        q(1 - strength) + " k3=\"0\" k4=\"0\"/></filter>";
    f.writeNewLineText(filter);
    f.writeNewLineText("<g filter=\"url(#" + id + ")\">");
    return true;
}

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
