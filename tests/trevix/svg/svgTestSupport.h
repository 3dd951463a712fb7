// Drawing SVG text with the reader for the tests, and pictures laid over white for the loose
// comparison with rsvg-convert.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "goldenPng.h"
#include "trevix/gdi/vxBlend.h"
#include "trevix/svg/image32/img32.h"
#include "trevix/svg/vxSvgReader.h"

namespace trevix::testing {

inline Tpicture pictureOf(const TImage32& image) {
    Tpicture p;
    p.width = image.width();
    p.height = image.height();
    p.pixels.assign(image.pixels(), image.pixels() + size_t(p.width) * size_t(p.height));
    return p;
}

inline Tpicture overWhite(Tpicture p) {
    for (Tcolor32& c : p.pixels) c = blendOver(c, 0xFFFFFFFF);
    return p;
}

// The document drawn into a white image of the size.
inline Tpicture drawSvg(const std::string& svg, int32_t width, int32_t height) {
    TSvgReader reader;
    TImage32 image(width, height);
    image.clear(0xFFFFFFFF);
    if (reader.LoadFromBuffer(svg.data(), svg.size())) reader.DrawImage(image);
    return pictureOf(image);
}

inline std::string fixtureText(const std::string& name) {
    std::ifstream in(std::string(TREVIX_SVG_FIXTURES) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The colour at a pixel as red, green, blue with a tolerance, for the painting tests.
inline bool colourNear(Tcolor32 c, Tcolor32 expected, int tolerance = 2) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((c >> shift) & 0xFF), b = int((expected >> shift) & 0xFF);
        if (a - b > tolerance || b - a > tolerance) return false;
    }
    return true;
}

}  // namespace trevix::testing
