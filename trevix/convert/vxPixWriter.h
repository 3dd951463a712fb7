// The raster writer of the exports: pictures as BMP or PNG files. Sources are 32-bit pixel blocks
// or BMP picture files (the form in which the texture and icon libraries keep their bitmaps).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TStream;

class TvxPixWriter {
public:
    // Raster format codes: 1 to 3 BMP, 4 and 5 PNG without alpha, 6 PNG with alpha, 7 JPEG,
    // 8 GIF and 9 GIF with a transparent colour.
    static bool isBmpFormat(int32_t format) { return format >= 1 && format <= 3; }
    static bool isPngFormat(int32_t format) { return format >= 4 && format <= 6; }
    static bool isGifFormat(int32_t format) { return format == 8 || format == 9; }
    static bool canWrite(int32_t format) { return format >= 1 && format <= 9; }

    // Converts a picture file into the stream in the format; false (nothing written) when the
    // file cannot be read or the format is not written here.
    static bool convertFile(const std::string& fileName, TStream& stream, int32_t format);
    // Writes a block of ARGB pixels (row after row from the top) in the format.
    static bool writePixels(const Tcolor32* pixels, int32_t width, int32_t height, int32_t format, TStream& stream);

    // Reads an uncompressed 24-bit or a 32-bit BMP file into ARGB pixels, top row first; 24-bit
    // pictures are opaque. False for anything else or a damaged file.
    static bool readBmpFile(const std::string& fileName, std::vector<Tcolor32>& pixels, int32_t& width,
                            int32_t& height);
};

}  // namespace trevix
