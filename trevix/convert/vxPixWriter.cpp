#include "trevix/convert/vxPixWriter.h"
#include "trevix/foundation/byteOrder.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <memory>
#include <new>

#include "trevix/gdi/dib.h"
#include "trevix/canvas/bmpFormat.h"
#include "trevix/core/vxGifWriter.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStream.h"

namespace trevix {

namespace {

// 32-bit pictures are read as the bitmap libraries read them.
bool readBmp32(TStream& stream, const std::string& fileName, std::vector<Tcolor32>& pixels, int32_t& width,
               int32_t& height) {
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

// 24-bit pictures are uncompressed rows of blue, green and red after the headers; they come out
// opaque. The file is read row by row: only its headers and the rows that the header announces
// are looked at, whatever else the file holds.
bool readBmp24(TStream& stream, const uint8_t* head, std::vector<Tcolor32>& pixels, int32_t& width, int32_t& height) {
    const int64_t offset = readLe32(head + 10);
    TbitmapInfoHeader h;
    // The first 40 bytes of any version of the info header hold all that is read here.
    const size_t infoSize = std::max<size_t>(bmpInfoHeaderSize, readLe32(head + bmpFileHeaderSize));
    if (!readInfoHeader(head + bmpFileHeaderSize, infoSize, h)) return false;
    if (h.biCompression != biRgb || h.biBitCount != 24 || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN)
        return false;
    const int32_t w = h.biWidth, rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (int64_t(w) * rows > largestBitmapPixels) return false;
    const int64_t stride = bytesPerScanline(w, 24, 32);
    if (offset < int64_t(bmpFileHeaderSize) + h.biSize || offset + stride * rows > stream.size()) return false;
    if (stream.seek(offset, TSeekOrigin::soBeginning) != offset) return false;
    pixels.assign(size_t(w) * size_t(rows), 0);
    std::vector<uint8_t> row(static_cast<size_t>(stride), 0);
    for (int32_t s = 0; s < rows; ++s) {
        if (stream.read(row.data(), stride) != stride) {
            pixels.clear();
            return false;
        }
        Tcolor32* dst = pixels.data() + size_t(h.biHeight < 0 ? s : rows - 1 - s) * size_t(w);
        for (int32_t x = 0; x < w; ++x)
            dst[x] = 0xFF000000 | uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x];
    }
    width = w;
    height = rows;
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

struct TjpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<TjpegFailure*>(info->err)->jump, 1); }

// An opaque JPEG at the library's default quality; alpha is dropped.
bool writeJpeg(const Tcolor32* pixels, int32_t width, int32_t height, TStream& stream) {
    jpeg_compress_struct info{};
    TjpegFailure failure{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = jpegFail;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const Tcolor32* src = pixels + static_cast<ptrdiff_t>(info.next_scanline) * width;
        for (int32_t x = 0; x < width; ++x) {
            row[3 * size_t(x)] = static_cast<uint8_t>(src[x] >> 16);
            row[3 * size_t(x) + 1] = static_cast<uint8_t>(src[x] >> 8);
            row[3 * size_t(x) + 2] = static_cast<uint8_t>(src[x]);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    bool ok = false;
    try {
        ok = stream.write(buffer, static_cast<int64_t>(size)) == static_cast<int64_t>(size);
    } catch (const EStreamError&) {}
    std::free(buffer);
    return ok;
}

}  // namespace

bool TvxPixWriter::readBmpFile(const std::string& fileName, std::vector<Tcolor32>& pixels, int32_t& width,
                               int32_t& height) {
    pixels.clear();
    width = height = 0;
    std::unique_ptr<TfileStreamX> stream;
    if (!openFileStream(fileName, stream)) return false;
    try {
        uint8_t head[bmpFileHeaderSize + bmpInfoHeaderSize];
        if (stream->read(head, sizeof head) != int64_t(sizeof head) || head[0] != 'B' || head[1] != 'M') return false;
        return readLe16(head + 28) == 24 ? readBmp24(*stream, head, pixels, width, height)
                                         : readBmp32(*stream, fileName, pixels, width, height);
    } catch (const EStreamError&) {
        pixels.clear();
        return false;
    } catch (const std::bad_alloc&) {
        pixels.clear();
        return false;
    }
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
    if (format == 7) return writeJpeg(pixels, width, height, stream);
    if (isGifFormat(format)) return TvxGifWriter::write({TgifFrame{pixels, width, height, 0}}, -1, format == 9, stream);
    return false;
}

}  // namespace trevix
