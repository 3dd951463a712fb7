// Rendering SVG with an independent renderer (rsvg-convert) and comparing the result with the
// canvas's own picture, loosely: anti-aliased edges may differ, areas may not.
#pragma once

#include <gtest/gtest.h>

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

}  // namespace trevix::testing
