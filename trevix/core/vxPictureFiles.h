// Picture files as the element libraries import them: PNG (libpng), JPEG (libjpeg), GIF (giflib,
// the first picture), TIFF (libtiff, the first page) and BMP (32-bit bitmaps through the canvas's
// own reader, every other depth through stb_image), told apart by their first bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

// Straight ARGB pixels, top row first.
struct TpictureData {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<Tcolor32> pixels;
};

// The largest picture read: pictures beyond it in either direction or in pixel count are
// refused rather than allocated.
inline constexpr int32_t maxPictureSide = 32768;
inline constexpr int64_t maxPicturePixels = int64_t(1) << 28;

// False when the file is missing, of another kind or damaged; the picture is then empty.
bool readPictureFile(const std::string& path, TpictureData& picture);
bool readPictureData(const uint8_t* data, size_t size, TpictureData& picture);

// The file is a 32-bit BMP that the bitmap libraries read as it stands, with at most maxSide
// pixels in either direction (0: any size).
bool isRawBmp32(const std::string& path, int32_t maxSide);

}  // namespace trevix
