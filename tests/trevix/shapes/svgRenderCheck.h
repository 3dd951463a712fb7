// Rendering SVG with an independent renderer (rsvg-convert) and comparing the result with the
// canvas's own picture, loosely: anti-aliased edges may differ, areas may not.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "goldenPng.h"

namespace trevix::testing {

// The share of the 4 x 4 pixel blocks of an area in which two pictures of one size differ: the
// mean of a channel over the block differs by more than the threshold. Edges drawn with other
// anti-aliasing differ in single pixels only.
inline double shareOfBlocksDiffering(const Tpicture& a, const Tpicture& b, const TRect& area, int threshold) {
    size_t differing = 0, all = 0;
    for (int32_t y0 = area.Top; y0 + 4 <= area.Bottom; y0 += 4)
        for (int32_t x0 = area.Left; x0 + 4 <= area.Right; x0 += 4) {
            int sums[2][4] = {};
            for (int32_t y = y0; y < y0 + 4; ++y)
                for (int32_t x = x0; x < x0 + 4; ++x) {
                    const size_t i = size_t(y) * size_t(a.width) + size_t(x);
                    for (int channel = 0; channel < 4; ++channel) {
                        sums[0][channel] += int((a.pixels[i] >> (8 * channel)) & 0xFF);
                        sums[1][channel] += int((b.pixels[i] >> (8 * channel)) & 0xFF);
                    }
                }
            bool differs = false;
            for (int channel = 0; channel < 4; ++channel)
                differs = differs || std::abs(sums[0][channel] - sums[1][channel]) > 16 * threshold;
            if (differs) ++differing;
            ++all;
        }
    return all ? double(differing) / double(all) : 0;
}

// The picture that rsvg-convert draws of an SVG file (which may refer to pictures beside it);
// false (with a failure) when it could not.
inline bool renderSvgFile(const std::string& svgPath, Tpicture& rendered) {
    const std::string tool = "/usr/bin/rsvg-convert";
    if (!std::filesystem::exists(tool)) {
        ADD_FAILURE() << "rsvg-convert is missing (librsvg2-bin, scripts/deps)";
        return false;
    }
    const std::string pngPath = svgPath + ".png";
    const std::string command = tool + " -o '" + pngPath + "' '" + svgPath + "'";
    const bool ran = std::system(command.c_str()) == 0 && readPng(pngPath, rendered);
    std::filesystem::remove(pngPath);
    if (!ran) ADD_FAILURE() << command;
    return ran;
}

// The picture that rsvg-convert draws of an SVG text; false (with a failure) when it could not.
inline bool renderSvg(const std::string& svg, const std::string& name, Tpicture& rendered) {
    const std::string tool = "/usr/bin/rsvg-convert";
    if (!std::filesystem::exists(tool)) {
        ADD_FAILURE() << "rsvg-convert is missing (librsvg2-bin, scripts/deps)";
        return false;
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("trevixSvg" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path svgPath = folder / (name + ".svg");
    const std::filesystem::path pngPath = folder / (name + ".png");
    std::ofstream(svgPath, std::ios::binary) << svg;
    const std::string command = tool + " -o '" + pngPath.string() + "' '" + svgPath.string() + "'";
    const bool ran = std::system(command.c_str()) == 0 && readPng(pngPath.string(), rendered);
    std::filesystem::remove_all(folder);
    if (!ran) ADD_FAILURE() << command;
    return ran;
}

// The part of a rendered picture, of the given size, that begins where the pixels of a backdrop
// colour begin (within 8 in each channel; white beyond the picture); box gets the backdrop's
// extent (Right < Left when the colour is nowhere).
inline Tpicture cropAtBackdrop(const Tpicture& rendered, Tcolor32 backdrop, int32_t width, int32_t height, TRect& box) {
    auto near = [&](Tcolor32 c) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int((c >> shift) & 0xFF) - int((backdrop >> shift) & 0xFF)) > 8) return false;
        return true;
    };
    box = TRect{INT32_MAX, INT32_MAX, -1, -1};
    for (int32_t y = 0; y < rendered.height; ++y)
        for (int32_t x = 0; x < rendered.width; ++x)
            if (near(rendered.pixels[size_t(y) * size_t(rendered.width) + size_t(x)])) {
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                box.Right = std::max(box.Right, x);
                box.Bottom = std::max(box.Bottom, y);
            }
    Tpicture cut;
    cut.width = width;
    cut.height = height;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const int32_t sx = box.Left + x, sy = box.Top + y;
            cut.pixels.push_back(sx < rendered.width && sy < rendered.height
                                     ? rendered.pixels[size_t(sy) * size_t(rendered.width) + size_t(sx)]
                                     : 0xFFFFFFFF);
        }
    return cut;
}

}  // namespace trevix::testing
