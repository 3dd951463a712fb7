// Picture files of the picture tests: a red and blue pattern as 32-bit and 24-bit BMPs and as a
// JPEG written by libjpeg.
#pragma once

#include "coreTestSupport.h"

#include "trevix/canvas/bmpFormat.h"
#include "trevix/foundation/vxStream.h"

#include <jpeglib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace trevix::testing {

// A w × h picture: red left half, blue right half, the first pixel half transparent.
inline std::vector<Tcolor32> pattern(int w, int h) {
    std::vector<Tcolor32> p(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[size_t(y) * w + x] = x < w / 2 ? 0xFFFF0000 : 0xFF0000FF;
    p[0] = 0x80FF0000;
    return p;
}

inline std::string bmp32(int w, int h) {
    TMemoryStream s;
    const auto p = pattern(w, h);
    writeBmp32(s, w, h, p.data());
    return std::string(reinterpret_cast<const char*>(s.memory()), size_t(s.byteCount()));
}

// A 24-bit BMP, bottom row first (not a bitmap the libraries read as it stands).
inline std::string bmp24(int w, int h) {
    const int stride = (3 * w + 3) & ~3;
    std::string s = "BM" + int32Bytes(54 + stride * h) + int32Bytes(0) + int32Bytes(54) + int32Bytes(40) +
        int32Bytes(w) + int32Bytes(h) + wordBytes(1) + wordBytes(24) + int32Bytes(0) + int32Bytes(stride * h) +
        int32Bytes(0) + int32Bytes(0) + int32Bytes(0) + int32Bytes(0);
    for (int y = h - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < w; ++x) row += x < w / 2 ? std::string("\0\0\xFF", 3) : std::string("\xFF\0\0", 3);
        row.resize(size_t(stride), '\0');
        s += row;
    }
    return s;
}

inline void writeJpeg(const std::string& path, int w, int h) {
    FILE* f = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = w;
    info.image_height = h;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(w) * 3);
    for (int x = 0; x < w; ++x) row[3 * x + (x < w / 2 ? 0 : 2)] = 255;
    while (info.next_scanline < info.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(f);
}

}  // namespace trevix::testing
