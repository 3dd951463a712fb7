#include "trevix/convert/vxPixWriter.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "trevix/foundation/vxStream.h"

namespace trevix {

namespace {

uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// The largest picture side accepted from a file.
constexpr int64_t maxSide = 1 << 16;

bool writeBmp(const Tcolor32* pixels, int32_t width, int32_t height, TStream& stream) {
    const uint32_t imageSize = static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 4;
    std::vector<uint8_t> b;
    b.reserve(54 + imageSize);
    b.push_back('B');
    b.push_back('M');
    put32(b, 54 + imageSize);
    put32(b, 0);
    put32(b, 54);
    put32(b, 40);
    put32(b, static_cast<uint32_t>(width));
    put32(b, static_cast<uint32_t>(-height));  // top-down
    put16(b, 1);
    put16(b, 32);
    put32(b, 0);
    put32(b, imageSize);
    put32(b, 3780);
    put32(b, 3780);
    put32(b, 0);
    put32(b, 0);
    for (int64_t i = 0; i < int64_t(width) * height; ++i) put32(b, pixels[i]);
    return stream.write(b.data(), static_cast<int64_t>(b.size())) == static_cast<int64_t>(b.size());
}

void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* stream = static_cast<TStream*>(png_get_io_ptr(png));
    if (stream->write(data, static_cast<int64_t>(length)) != static_cast<int64_t>(length)) png_error(png, "write");
}

void pngFlush(png_structp) {}

bool writePng(const Tcolor32* pixels, int32_t width, int32_t height, bool alpha, TStream& stream) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    const int channels = alpha ? 4 : 3;
    std::vector<uint8_t> row(static_cast<size_t>(width) * channels);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &stream, pngWrite, pngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < height; ++y) {
        const Tcolor32* src = pixels + static_cast<ptrdiff_t>(y) * width;
        uint8_t* d = row.data();
        for (int32_t x = 0; x < width; ++x) {
            const Tcolor32 c = src[x];
            *d++ = static_cast<uint8_t>(c >> 16);
            *d++ = static_cast<uint8_t>(c >> 8);
            *d++ = static_cast<uint8_t>(c);
            if (alpha) *d++ = static_cast<uint8_t>(c >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool TvxPixWriter::readBmpFile(const std::string& fileName, std::vector<Tcolor32>& pixels, int32_t& width,
                               int32_t& height) {
    pixels.clear();
    width = height = 0;
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return false;
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < 54 || data[0] != 'B' || data[1] != 'M') return false;
    const uint32_t offset = le32(&data[10]);
    const uint32_t headerSize = le32(&data[14]);
    if (headerSize < 40 || 14 + uint64_t(headerSize) > data.size()) return false;
    const int32_t w = static_cast<int32_t>(le32(&data[18]));
    const int32_t h = static_cast<int32_t>(le32(&data[22]));
    const uint16_t bits = le16(&data[28]);
    const uint32_t compression = le32(&data[30]);
    if (w <= 0 || h == 0 || h == INT32_MIN || w > maxSide || std::abs(int64_t(h)) > maxSide) return false;
    if (!((bits == 32 && (compression == 0 || compression == 3)) || (bits == 24 && compression == 0))) return false;
    const bool topDown = h < 0;
    const int64_t rows = topDown ? -int64_t(h) : h;
    const int64_t stride = ((int64_t(w) * bits + 31) / 32) * 4;
    if (uint64_t(offset) + uint64_t(stride) * uint64_t(rows) > data.size()) return false;
    pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(rows));
    for (int64_t r = 0; r < rows; ++r) {
        const uint8_t* src = &data[offset + static_cast<size_t>(stride * (topDown ? r : rows - 1 - r))];
        Tcolor32* dst = &pixels[static_cast<size_t>(r * w)];
        for (int32_t x = 0; x < w; ++x) {
            if (bits == 32) {
                dst[x] = le32(src + 4 * x);
            } else {
                const uint8_t* p = src + 3 * x;
                dst[x] = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
            }
        }
    }
    width = w;
    height = static_cast<int32_t>(rows);
    return true;
}

bool TvxPixWriter::convertFile(const std::string& fileName, TStream& stream, int32_t format) {
    if (!canWrite(format)) return false;
    std::vector<Tcolor32> pixels;
    int32_t w = 0, h = 0;
    if (!readBmpFile(fileName, pixels, w, h)) return false;
    return writePixels(pixels.data(), w, h, format, stream);
}

bool TvxPixWriter::writePixels(const Tcolor32* pixels, int32_t width, int32_t height, int32_t format,
                               TStream& stream) {
    if (!pixels || width <= 0 || height <= 0) return false;
    if (isBmpFormat(format)) return writeBmp(pixels, width, height, stream);
    if (isPngFormat(format)) return writePng(pixels, width, height, format == 6, stream);
    return false;
}

}  // namespace trevix
