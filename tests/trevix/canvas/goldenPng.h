// Golden pictures for the canvas tests: straight ARGB pixels written to and read from PNG files
// under golden/, compared channel by channel within a tolerance. With TREVIX_UPDATE_GOLDEN=1 in
// the environment the comparison rewrites the golden instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix::testing {

struct Tpicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<Tcolor32> pixels;  // top row first, straight ARGB
};

bool writePng(const std::string& path, const Tpicture& picture);
bool readPng(const std::string& path, Tpicture& picture);

// Empty when the picture matches golden/<name>.png within tolerance in every channel of every
// pixel; otherwise what differs (the picture drawn is then kept beside the test binary as
// <name>.actual.png).
std::string compareWithGolden(const std::string& name, const Tpicture& picture, int tolerance);

}  // namespace trevix::testing
