#include "trevix/convert/vxPixWriter.h"
#include "trevix/foundation/byteOrder.h"

#include <png.h>

#include <fstream>
#include <iterator>
#include <utility>

#include "trevix/gdi/dib.h"
#include "trevix/canvas/bmpFormat.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxStream.h"

namespace trevix {

namespace {

// 32-bit pictures are read as the bitmap libraries read them.
bool readBmp32(const std::vector<uint8_t>& data, const std::string& fileName, std::vector<Tcolor32>& pixels,
               int32_t& width, int32_t& height) {
    TMemoryStream stream;
    stream.writeBuffer(data.data(), static_cast<int64_t>(data.size()));
    try {
        TbmpLayout layout;
        readBmpLayout(stream, layout, fileName);
        pixels.resize(static_cast<size_t>(layout.pixelCount()));
        readBmpPixels(stream, layout, pixels.data(), fileName);
        width = layout.width();
        height = layout.height();
        return true;
    } catch (const TvxException&) {
        pixels.clear();
        return false;
    }
}

// 24-bit pictures are the info block and rows of a device-independent bitmap after the file
// header; they come out opaque.
bool readBmp24(const std::vector<uint8_t>& data, std::vector<Tcolor32>& pixels, int32_t& width, int32_t& height) {
    const uint32_t offset = readLe32(&data[10]);
    if (offset < bmpFileHeaderSize || offset > data.size()) return false;
    DibImage image;
    if (!decodeDib(&data[bmpFileHeaderSize], offset - bmpFileHeaderSize, data.data() + offset, data.size() - offset,
                   image))
        return false;
    pixels = std::move(image.pixels);
    width = image.width;
    height = image.height;
    return true;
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
    return readLe16(&data[28]) == 24 ? readBmp24(data, pixels, width, height)
                                     : readBmp32(data, fileName, pixels, width, height);
}

bool TvxPixWriter::convertFile(const std::string& fileName, TStream& stream, int32_t format) {
    if (!canWrite(format)) return false;
    std::vector<Tcolor32> pixels;
    int32_t w = 0, h = 0;
    if (!readBmpFile(fileName, pixels, w, h)) return false;
    return writePixels(pixels.data(), w, h, format, stream);
}

bool TvxPixWriter::writePixels(const Tcolor32* pixels, int32_t width, int32_t height, int32_t format, TStream& stream) {
    if (!pixels || width <= 0 || height <= 0) return false;
    if (isBmpFormat(format)) {
        try {
            writeBmp32(stream, width, height, pixels, true);
            return true;
        } catch (const TvxException&) {
            return false;
        } catch (const EStreamError&) {
            return false;
        }
    }
    if (isPngFormat(format)) return writePng(pixels, width, height, format == 6, stream);
    return false;
}

}  // namespace trevix
