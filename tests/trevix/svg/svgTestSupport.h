// Drawing SVG text with the reader for the tests, and pictures laid over white for the loose
// comparison with rsvg-convert.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "goldenPng.h"
#include "svgRenderCheck.h"
#include "trevix/gdi/vxBlend.h"
#include "trevix/image32/img32.h"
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

// The document drawn by the reader beside rsvg-convert's picture of it, or of a reference
// document that draws the same with the means rsvg-convert has; both pictures are written out
// when they differ.
inline void expectLikeRsvg(const std::string& svg, const std::string& name, int32_t width, int32_t height,
                           const std::string& referenceSvg = "") {
    Tpicture rendered;
    ASSERT_TRUE(renderSvg(referenceSvg.empty() ? svg : referenceSvg, name, rendered));
    ASSERT_EQ(rendered.width, width);
    ASSERT_EQ(rendered.height, height);
    const Tpicture reference = overWhite(rendered);
    const Tpicture drawn = drawSvg(svg, width, height);
    EXPECT_LT(shareOfBlocksDiffering(reference, drawn, TRect{0, 0, width, height}, 48), 0.03) << name;
    if (::testing::Test::HasFailure()) {
        writePng(name + ".rsvg.png", reference);
        writePng(name + ".ours.png", drawn);
    }
}

// Loads and draws a document that would take unbounded work without the reader's bounds: false
// when the reader refuses it.
inline bool drawsWithinLimits(const std::string& svg, int32_t size = 200) {
    TSvgReader reader;
    if (!reader.LoadFromBuffer(svg.data(), svg.size())) return false;
    TImage32 image(size, size);
    reader.DrawImage(image);
    return true;
}

// Entity declarations name0 to name<levels>: the first holds base, each further one ten
// references to the one below it, so that name<levels> expands to 10^levels copies of base.
inline std::string tenfoldEntities(const std::string& name, int levels, const std::string& base) {
    std::string out = "<!ENTITY " + name + "0 \"" + base + "\">";
    for (int i = 1; i <= levels; ++i) {
        out += "<!ENTITY " + name + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) out += "&" + name + std::to_string(i - 1) + ";";
        out += "\">";
    }
    return out;
}

inline std::string fixtureText(const std::string& name) {
    std::ifstream in(std::string(TREVIX_SVG_FIXTURES) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A document body drawn into a white image of the size, with its reader kept for looking at the
// elements afterwards.
struct Tdrawn {
    Tdrawn(const std::string& body, int32_t w = 100, int32_t h = 100, const std::string& rootAttributes = "") {
        text = "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(w) + "' height='" + std::to_string(h) +
            "' " + rootAttributes + ">" + body + "</svg>";
        EXPECT_TRUE(reader.LoadFromBuffer(text.data(), text.size())) << text;
        image.setSize(w, h, 0xFFFFFFFF);
        reader.DrawImage(image);
    }
    Tcolor32 at(int32_t x, int32_t y) const { return image.pixel(x, y); }
    template <class T>
    T* element(const std::string& id) {
        return dynamic_cast<T*>(reader.idMap.FindElement(id));
    }
    std::string text;
    TSvgReader reader;
    TImage32 image;
};

// The colour at a pixel as red, green, blue with a tolerance, for the painting tests.
inline bool colourNear(Tcolor32 c, Tcolor32 expected, int tolerance = 2) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((c >> shift) & 0xFF), b = int((expected >> shift) & 0xFF);
        if (a - b > tolerance || b - a > tolerance) return false;
    }
    return true;
}

}  // namespace trevix::testing
