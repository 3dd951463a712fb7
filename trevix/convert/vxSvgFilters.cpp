#include "trevix/convert/vxSvgFilters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxSysBase.h"

namespace trevix {

namespace {

constexpr const char* crlf = "\r\n";

bool near(double a, double b) { return std::fabs(a - b) < 1e-7; }

void splitColor(Tcolor32 c, double out[4]) {
    out[0] = ((c >> 16) & 0xFF) / 255.0;
    out[1] = ((c >> 8) & 0xFF) / 255.0;
    out[2] = (c & 0xFF) / 255.0;
    out[3] = ((c >> 24) & 0xFF) / 255.0;
}

Tcolor32 joinColor(const double c[4]) {
    auto byte = [](double v) { return static_cast<Tcolor32>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return (byte(c[3]) << 24) | (byte(c[0]) << 16) | (byte(c[1]) << 8) | byte(c[2]);
}

std::string colorAttr(const std::string& name, Tcolor32 c) { return " " + name + "=\"" + color32ToHtml(c) + "\""; }

std::string resultAttr(const std::string& result) {
    return result.empty() ? std::string() : " result=\"" + result + "\"";
}

// Rounds half to even, as the filter's percentages are.
int32_t roundEven(double x) { return static_cast<int32_t>(std::nearbyint(x)); }

}  // namespace

// ---- the common texts ----------------------------------------------------------------------------

std::string TsvgFilter::number(double x) { return TvxSvgWriter::formatNumber(x); }

std::string TsvgFilter::opening(const std::string& id, int32_t x, int32_t y, int32_t w, int32_t h) {
    return "<filter id=\"" + id + "\" x=\"" + std::to_string(x) + "%\" y=\"" + std::to_string(y) + "%\" width=\"" +
        std::to_string(w) + "%\" height=\"" + std::to_string(h) + "%\">";
}

std::string TsvgFilter::numberAttr(const std::string& name, double x) { return " " + name + "=\"" + number(x) + "\""; }

std::string TsvgFilter::blur(double stdDeviation, const std::string& result) {
    return "<feGaussianBlur in=\"SourceAlpha\"" + numberAttr("stdDeviation", stdDeviation) + resultAttr(result) + "/>";
}

std::string TsvgFilter::flood(Tcolor32 color, const std::string& result) {
    std::string text = "<feFlood" + colorAttr("flood-color", color);
    const uint32_t alpha = color >> 24;
    if (alpha != 255) text += numberAttr("flood-opacity", alpha / 255.0);
    return text + resultAttr(result) + "/>";
}

// ---- lit edges -----------------------------------------------------------------------------------

void TsvgLighting::setup(const TfaceLighting& lighting, const TcoRect& rect, uint8_t edgeLevel) {
    const double width = std::fabs(rect.right - rect.left), height = std::fabs(rect.top - rect.bottom);
    const double shorter = std::min(width, height);
    const double top = std::max(rect.top, rect.bottom);
    const double left = std::min(rect.left, rect.right), right = std::max(rect.left, rect.right);
    blurBase = static_cast<float>(std::clamp(std::min(lighting.bandWidth, shorter / 2), 0.35 * TvxSysBase::unitsPerMm,
                                             2 * TvxSysBase::unitsPerMm));
    const TfaceLightSrc* source = lighting.lightSource(0);
    const uint8_t kind = source ? source->placement : 0;
    switch (kind) {
        case 1:
            lightTo = {(left + right) / 2, top};
            lightFrom = {lightTo.x, top + shorter};
            break;
        case 2:
            lightTo = {right, top};
            lightFrom = {left, top};
            break;
        default:
            lightTo = {left, top};
            lightFrom = {lightTo.x - TvxSysBase::unitsPerCm, lightTo.y - TvxSysBase::unitsPerCm};
            break;
    }
    lightAngle = std::numbers::pi / 4;
    splitColor(0xFF000000, black);
    splitColor(source ? source->color1 : 0xFFFFFFFF, sourceColor);
    splitColor(source ? source->color2 : 0xFFFFFFFF, lightingColor);
    const double level = edgeLevel == 2 ? 0.4 : edgeLevel == 3 ? 1.0 : 0.2;
    const double grey = std::min(0.667, level + lightingColor[0]);
    lightingColor[0] = lightingColor[1] = lightingColor[2] = grey;
    specularExponent = 20;

    light[0] = lightFrom.x - lightTo.x;
    light[1] = lightFrom.y - lightTo.y;
    light[2] = std::hypot(light[0], light[1]) * std::tan(lightAngle);
    lightLength = std::sqrt(light[0] * light[0] + light[1] * light[1] + light[2] * light[2]);
    if (lightLength > 0)
        for (double& v : light) v /= lightLength;
    const double eye[3] = {0, 0, 1};
    double h[3] = {eye[0] + light[0], eye[1] + light[1], eye[2] + light[2]};
    const double hl = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
    for (int i = 0; i < 3; ++i) half[i] = hl > 0 ? h[i] / hl : 0;
    viewDotLight = light[2];
    const double eyeDotHalf = half[2];
    for (int c = 0; c < 3; ++c) {
        transferBase[c] = viewDotLight + black[c];
        specular[c] = std::pow(eyeDotHalf, specularExponent) * lightingColor[c];
        // A flat face has no light vector: the caller writes no filter for it (canLight).
        slopes[c] = transferBase[c] != 0 ? 1 / transferBase[c] : 0;
        intercepts[c] = 0;
    }
}

bool TsvgLighting::sameSettings(const TsvgLighting& o) const {
    if (!near(blurBase, o.blurBase) || !near(constant, o.constant) || specularExponent != o.specularExponent)
        return false;
    for (int i = 0; i < 3; ++i)
        if (!near(light[i], o.light[i])) return false;
    for (int i = 0; i < 4; ++i)
        if (!near(black[i], o.black[i]) || !near(sourceColor[i], o.sourceColor[i]) ||
            !near(lightingColor[i], o.lightingColor[i]))
            return false;
    return true;
}

void TsvgLighting::scaleToOutput(double scale, bool inDefs) {
    if (!inDefs) blurBase = static_cast<float>(blurBase * scale);
}

std::string TsvgLighting::writeSvg(const std::string& id) const {
    const double s = 0.67 * blurBase;
    const double k = 2 * s + 1;
    const std::string azimuth = std::fabs(lightFrom.x - lightTo.x) < 1e-7 ? "270" : "225";
    const std::string distantLight = "  <feDistantLight azimuth=\"" + azimuth + "\" elevation=\"45\"/>";
    const Tcolor32 lightColor = joinColor(lightingColor);
    std::string t = opening(id, 0, 0, 100, 100);
    t += crlf + blur(s, "blurAlpha");
    t += crlf + std::string("<feComponentTransfer in=\"blurAlpha\">");
    t += crlf + std::string("  <feFuncA type=\"table\" tableValues=\".7 .7 .7 .7 .7 .7 .7 .7 .7 .8 .8 .5 .3 0 0\"/>");
    t += crlf + std::string("</feComponentTransfer>");
    t += crlf + std::string("<feComposite in2=\"SourceAlpha\" operator=\"in\" result=\"effectAlpha\"/>");
    t += crlf + std::string("<feDiffuseLighting in=\"blurAlpha\"") + numberAttr("surfaceScale", k) +
        " result=\"diffuseLightMap\">";
    t += crlf + distantLight;
    t += crlf + std::string("</feDiffuseLighting>");
    t += crlf + std::string("<feSpecularLighting in=\"blurAlpha\"") + numberAttr("surfaceScale", k) +
        (lightColor == 0xFFFFFFFF ? std::string() : colorAttr("lighting-color", lightColor)) +
        numberAttr("specularExponent", specularExponent) + " result=\"specLightMap\">";
    t += crlf + distantLight;
    t += crlf + std::string("</feSpecularLighting>");
    t += crlf + std::string("<feComponentTransfer in=\"SourceGraphic\">");
    static const char* const funcs[3] = {"  <feFuncR type=\"linear\"", "  <feFuncG type=\"linear\"",
                                         "  <feFuncB type=\"linear\""};
    for (int c = 0; c < 3; ++c)
        t += crlf + std::string(funcs[c]) + numberAttr("slope", slopes[c]) +
            (intercepts[c] != 0 ? numberAttr("intercept", intercepts[c]) : std::string()) + "/>";
    t += crlf + std::string("</feComponentTransfer>");
    t += crlf + std::string("<feComposite in2=\"diffuseLightMap\" operator=\"arithmetic\" k1=\"1\" k2=\"0\" k3=\"0\" k4=\"0\"/>");
    t += crlf + std::string("<feComposite in2=\"specLightMap\" operator=\"arithmetic\" k1=\"0\" k2=\"1\" k3=\"1\" k4=\"0\"/>");
    t += crlf + std::string("<feComposite in2=\"effectAlpha\" operator=\"in\" result=\"litEdge\"/>");
    t += crlf + std::string("<feMerge>") + crlf + "  <feMergeNode in=\"SourceGraphic\"/>" + crlf +
        "  <feMergeNode in=\"litEdge\"/>" + crlf + "</feMerge>";
    return t + crlf + "</filter>";
}

// ---- drop shadows --------------------------------------------------------------------------------

bool TsvgDropShadow::sameSettings(const TsvgDropShadow& o) const {
    return near(dx, o.dx) && near(dy, o.dy) && near(blurSize, o.blurSize) && color == o.color;
}

void TsvgDropShadow::scaleToOutput(double scale, bool inDefs) {
    if (inDefs) return;
    dx = static_cast<float>(dx * scale);
    dy = static_cast<float>(dy * scale);
    blurSize = static_cast<float>(blurSize * scale);
}

std::string TsvgDropShadow::writeSvg(const std::string& id) const {
    // The region grows towards the side the shadow falls to.
    const int32_t x = dx > 0 ? -10 : -20, w = dx > 0 ? 150 : 140;
    const int32_t y = dy > 0 ? -10 : -20, h = dy > 0 ? 150 : 140;
    std::string t = opening(id, x, y, w, h);
    t += crlf + blur(0.5 * blurSize, "");
    t += crlf + std::string("<feOffset") + numberAttr("dx", dx) + numberAttr("dy", dy) + " result=\"offBlurAlpha\"/>";
    t += crlf + flood(color, "");
    t += crlf + std::string("<feComposite in2=\"offBlurAlpha\" operator=\"in\"/>");
    t += crlf + std::string("<feMerge>") + crlf + "  <feMergeNode/>" + crlf + "  <feMergeNode in=\"SourceGraphic\"/>" +
        crlf + "</feMerge>";
    return t + crlf + "</filter>";
}

// ---- glows ---------------------------------------------------------------------------------------

bool TsvgGlow::sameSettings(const TsvgGlow& o) const {
    return near(radius, o.radius) && color == o.color;
}

void TsvgGlow::scaleToOutput(double scale, bool) { radius = static_cast<float>(radius * scale); }

std::string TsvgGlow::writeSvg(const std::string& id) const {
    const double b = 0.5 * radius;
    const double scaled = std::nearbyint(100 * b);
    const int32_t d = std::isfinite(scaled) ? static_cast<int32_t>(std::clamp(scaled, 140.0, 200.0)) : 140;
    const int32_t e = roundEven((d - 100) * 0.5);
    std::string t = opening(id, -e, -e, d, d);
    t += crlf + blur(b, "blurAlpha");
    t += crlf + flood(color, "");
    t += crlf + std::string("<feComposite in2=\"blurAlpha\" operator=\"in\"/>");
    t += crlf + std::string("<feMerge>") + crlf + "  <feMergeNode/>" + crlf + "  <feMergeNode in=\"SourceGraphic\"/>" +
        crlf + "</feMerge>";
    return t + crlf + "</filter>";
}

}  // namespace trevix
