#include "vorx/base/qorColor.h"

#include <algorithm>
#include <cmath>

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorNumeric.h"
#include "vorx/base/qorStringUtils.h"

namespace vorx {

float grayscaleValue(const TVector3Single& rgb) {
    return static_cast<float>(0.212671L * rgb[0] + 0.71516L * rgb[1] + 0.072169L * rgb[2]);
}

uint8_t grayscaleValue(const TVector3Byte& rgb) {
    return static_cast<uint8_t>((54u * rgb[0] + 183u * rgb[1] + 19u * rgb[2]) >> 8);
}

uint8_t grayscaleValue(const TVector4Byte& rgba) { return grayscaleValue(TVector3Byte{{rgba[0], rgba[1], rgba[2]}}); }

TVector3Single rgbToHsv(const TVector3Single& rgb) {
    const float r = rgb[0], g = rgb[1], b = rgb[2];
    const float v = std::max({r, g, b});
    const float d = v - std::min({r, g, b});
    if (d == 0) return {{0, 0, v}};
    float h;
    if (r == v) {
        h = (g - b) / d;
        if (h < 0) h += 6;
    } else if (g == v) {
        h = (b - r) / d + 2;
    } else {
        h = (r - g) / d + 4;
    }
    return {{h, d / v, v}};
}

TVector3Single hsvToRgb(const TVector3Single& hsv) {
    const float h = hsv[0], s = hsv[1], v = hsv[2];
    const float fi = std::floor(h);
    const int i = static_cast<int>(fi);
    const float f = h - fi;
    const float p = v * (1 - s);
    const float q = v * (1 - f * s);
    const float t = v * (1 - (1 - f) * s);
    switch (i) {
        case 0:
        case 6: return {{v, t, p}};
        case 1: return {{q, v, p}};
        case 2: return {{p, v, t}};
        case 3: return {{p, q, v}};
        case 4: return {{t, p, v}};
        default: return {{v, p, q}};
    }
}

TVector3Single lerpRgbInHsv(float fraction, const TVector3Single& c1, const TVector3Single& c2) {
    TVector3Single a = rgbToHsv(c1);
    TVector3Single b = rgbToHsv(c2);
    float hue;
    if (a[1] == 0) {
        hue = b[0];
    } else if (b[1] == 0) {
        hue = a[0];
    } else {
        float h2 = b[0];
        if (h2 - a[0] > 3) {
            hue = lerp(fraction, a[0], h2 - 6);
            if (hue < 0) hue += 6;
        } else if (h2 - a[0] < -3) {
            hue = lerp(fraction, a[0], h2 + 6);
            if (hue > 6) hue -= 6;
        } else {
            hue = lerp(fraction, a[0], h2);
        }
    }
    return hsvToRgb({{hue, lerp(fraction, a[1], b[1]), lerp(fraction, a[2], b[2])}});
}

TVector4Single hexToColor(std::string_view text) {
    if (text.size() != 8 && text.size() != 6) throw EConvertError("Invalid hexColor: " + std::string(text));
    TVector4Single result{{0, 0, 0, 1}};
    for (size_t i = 0; i < text.size() / 2; ++i) {
        result[static_cast<int>(i)] = static_cast<float>(strHexToInt(text.substr(2 * i, 2)) / 255.0L);
    }
    return result;
}

}  // namespace vorx
