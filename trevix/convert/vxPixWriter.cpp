#include "trevix/convert/vxPixWriter.h"
#include "trevix/foundation/byteOrder.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <new>

#include "trevix/canvas/vxWinDib.h"
#include "trevix/convert/vxPixReader.h"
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

// With a key, an RGB picture whose pixels of that colour are transparent (tRNS).
bool writePng(const Tcolor32* pixels, int32_t width, int32_t height, bool alpha, TStream& stream,
              const Tcolor32* key = nullptr) {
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
    if (key && !alpha) {
        png_color_16 colour{};
        colour.red = png_uint_16((*key >> 16) & 0xFF);
        colour.green = png_uint_16((*key >> 8) & 0xFF);
        colour.blue = png_uint_16(*key & 0xFF);
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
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

// ---- BMP of the format codes 0 to 3

// The file: the 14-byte file header, the canvas's 40-byte info header as the code has it, then the
// rows; one row buffer at a time, so that a large canvas needs no second copy.
void writeBmpOf(const TbitmapInfoHeader& own, const Tcolor32* pixels, int32_t width, int32_t height, TStream& stream,
                int32_t code) {
    const int64_t stride = code == 3 ? TvxPixReader::rowStride(width, 24) : int64_t(width) * 4;
    const int64_t imageSize = code >= 1 && code <= 3 ? stride * height : 0;
    uint8_t head[bmpFileHeaderSize + bmpInfoHeaderSize] = {};
    writeLe16(head, 19778);
    writeLe32(head + 2, uint32_t(54 + imageSize));
    writeLe32(head + 10, 54);
    uint8_t* info = head + bmpFileHeaderSize;
    writeLe32(info, own.biSize);
    writeLe32(info + 4, uint32_t(own.biWidth));
    writeLe32(info + 8, uint32_t(code == 2 || code == 3 ? std::abs(own.biHeight) : own.biHeight));
    writeLe16(info + 12, own.biPlanes);
    writeLe16(info + 14, code == 3 ? 24 : own.biBitCount);
    writeLe32(info + 16, biRgb);
    writeLe32(info + 20, uint32_t(imageSize));
    writeLe32(info + 24, uint32_t(own.biXPelsPerMeter));
    writeLe32(info + 28, uint32_t(own.biYPelsPerMeter));
    writeLe32(info + 32, own.biClrUsed);
    writeLe32(info + 36, own.biClrImportant);
    stream.writeBuffer(head, sizeof head);
    if (code == 1) {
        stream.writeBuffer(pixels, imageSize);
    } else if (code == 2) {
        for (int32_t y = height - 1; y >= 0; --y) stream.writeBuffer(pixels + ptrdiff_t(y) * width, stride);
    } else if (code == 3) {
        std::vector<uint8_t> row(size_t(stride), 0);
        for (int32_t y = height - 1; y >= 0; --y) {
            const Tcolor32* src = pixels + ptrdiff_t(y) * width;
            uint8_t* d = row.data();
            for (int32_t x = 0; x < width; ++x, d += 3) {
                const Tcolor32 c = src[x];
                d[0] = uint8_t(c);
                d[1] = uint8_t(c >> 8);
                d[2] = uint8_t(c >> 16);
            }
            stream.writeBuffer(row.data(), stride);
        }
    }
}

TbitmapInfoHeader canvasHeader(int32_t width, int32_t height) {
    TbitmapInfoHeader h;
    h.biSize = bmpInfoHeaderSize;
    h.biWidth = width;
    h.biHeight = -height;
    h.biPlanes = 1;
    h.biBitCount = 32;
    return h;
}

// ---- the intermediate bitmap

// A BMP loaded for conversion, with the transparency that the target format takes from it. A
// 24-bit bitmap keeps whatever its pixels' alpha bytes say: the writers of opaque formats never
// look at them, and the others ask for opaquePixels.
struct Tbitmap {
    const Tcolor32* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bits = 32;
    bool transparent = false;
    Tcolor32 transparentColour = 0;
    std::vector<Tcolor32> own;  // the pixels of a loaded file

    // Transparency taken from the bottom-left pixel.
    void autoTransparent() {
        transparent = true;
        transparentColour = pixels[size_t(height - 1) * size_t(width)] | 0xFF000000u;
    }
    // The pixels as the bitmap shows them: opaque at 24 bits, of alpha 0 in the transparent
    // colour when there is one.
    std::vector<Tcolor32> shownPixels() const {
        std::vector<Tcolor32> px(pixels, pixels + size_t(width) * size_t(height));
        for (Tcolor32& p : px) {
            if (bits < 32) p |= 0xFF000000u;
            if (transparent && (p | 0xFF000000u) == transparentColour) p &= 0xFFFFFFu;
        }
        return px;
    }
};

bool loadBitmap(TStream& source, Tbitmap& bitmap) {
    std::vector<uint8_t> bytes;
    const int64_t size = source.size();
    if (size < 30 || size > INT32_MAX || source.seek(0, TSeekOrigin::soBeginning) != 0) return false;
    bytes.resize(size_t(size));
    if (source.read(bytes.data(), size) != size) return false;
    TvxGraphic graphic;
    if (!readGraphic(bytes.data(), bytes.size(), graphic) || graphic.kind != TvxGraphic::Tkind::bitmap) return false;
    bitmap.own = std::move(graphic.picture.pixels);
    bitmap.pixels = bitmap.own.data();
    bitmap.width = graphic.picture.width;
    bitmap.height = graphic.picture.height;
    bitmap.bits = graphic.bitsPerPixel < 32 ? 24 : 32;
    return true;
}

// What a source BMP tells about its colour key: only a top-down 32-bit BMP with a 40-byte header
// is asked.
struct TsourceKey {
    bool topDown32 = false;
    bool found = false;
    Tcolor32 colour = 0;
    bool bottomLeft = false;
};

// The transparency step, then the writing of the format.
void writeBitmap(Tbitmap& bitmap, const TsourceKey& key, TStream& target, int32_t code) {
    if (code == 5 || code == 9) {
        if (key.found) {
            bitmap.bits = 24;
            if (key.bottomLeft) {
                bitmap.autoTransparent();
            } else {
                bitmap.transparent = true;
                bitmap.transparentColour = key.colour;
            }
        } else if (key.topDown32) {
            // Transparent pixels of several colours: only an alpha channel keeps them.
            bitmap.transparent = false;
            code = 6;
        } else {
            bitmap.bits = 24;
            bitmap.autoTransparent();
        }
    } else if (code == 4 || code == 8) {
        bitmap.bits = 24;
        bitmap.transparent = false;
    }
    const int32_t w = bitmap.width, h = bitmap.height;
    const Tcolor32* key5 = bitmap.transparent ? &bitmap.transparentColour : nullptr;
    switch (code) {
    case 2:
        if (bitmap.bits < 32) {
            const std::vector<Tcolor32> shown = bitmap.shownPixels();
            writeBmpOf(canvasHeader(w, h), shown.data(), w, h, target, code);
        } else {
            writeBmpOf(canvasHeader(w, h), bitmap.pixels, w, h, target, code);
        }
        break;
    case 3:
        writeBmpOf(canvasHeader(w, h), bitmap.pixels, w, h, target, code);
        break;
    case 4:
    case 5:
        writePng(bitmap.pixels, w, h, false, target, key5);
        break;
    case 6:
        writePng(bitmap.pixels, w, h, bitmap.bits == 32, target, key5);
        break;
    case 7:
        writeJpeg(bitmap.pixels, w, h, target);
        break;
    case 8:
    case 9:
        if (bitmap.transparent) {
            const std::vector<Tcolor32> shown = bitmap.shownPixels();
            TvxGifWriter::write({TgifFrame{shown.data(), w, h, 0}}, -1, true, target);
        } else {
            TvxGifWriter::write({TgifFrame{bitmap.pixels, w, h, 0}}, -1, false, target);
        }
        break;
    default:
        break;
    }
}

}  // namespace

// ---- file names

int32_t TvxPixWriter::formatFromExt(const std::string& fileName) {
    std::string ext = std::filesystem::path(fileName).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".bmp") return 3;
    if (ext == ".jpg") return 7;
    if (ext == ".png") return 4;
    if (ext == ".gif") return 8;
    return 0;
}

std::string TvxPixWriter::extOfFilter(int32_t index) {
    switch (index) {
    case 1: return "png";
    case 2: return "jpg";
    case 3: return "bmp";
    default: return {};
    }
}

std::string TvxPixWriter::filterText() {
    std::string text;
    for (int32_t i = 1; i <= 3; ++i) {
        if (i > 1) text += '|';
        text += "*." + extOfFilter(i) + "|*." + extOfFilter(i);
    }
    return text;
}

std::string TvxPixWriter::withFilterExt(const std::string& fileName, int32_t filterIndex) {
    if (fileName.empty() || formatFromExt(fileName) != 0) return fileName;
    const std::string ext = extOfFilter(filterIndex);
    return ext.empty() ? fileName : fileName + "." + ext;
}

// ---- canvases

void TvxPixWriter::writeBmp(const TwinDib& dib, TStream& stream, int32_t code) {
    TbitmapInfoHeader own = dib.bitmapInfo.header;
    if (own.biSize == 0) own = canvasHeader(dib.width, dib.height);
    writeBmpOf(own, dib.pixels, dib.width, dib.height, stream, code);
}

void TvxPixWriter::saveCanvas(const TwinDib* dib, TStream& stream, int32_t code) {
    if (!dib || !dib->hasDib()) return;
    if (isNativeFormat(code)) {
        writeBmp(*dib, stream, code);
        return;
    }
    // Formats without alpha, or with one key colour, start from a 24-bit bottom-up BMP, the others
    // from a 32-bit one. Either holds the canvas's pixels as they stand: the bitmap that loading
    // it would give is the canvas itself, at that depth.
    const bool opaqueSource = code == 4 || code == 5 || code == 7 || code == 8 || code == 9;
    Tbitmap bitmap;
    bitmap.pixels = dib->pixels;
    bitmap.width = dib->width;
    bitmap.height = dib->height;
    bitmap.bits = opaqueSource ? 24 : 32;
    writeBitmap(bitmap, TsourceKey{}, stream, code);
}

bool TvxPixWriter::saveCanvasToFile(const TwinDib* dib, const std::string& fileName, int32_t code) {
    std::unique_ptr<TfileStreamX> file;
    if (!createFileStream(fileName, file)) return false;
    saveCanvas(dib, *file, code);
    return true;
}

void TvxPixWriter::savePixels(const Tcolor32* pixels, int32_t width, int32_t height, int32_t code, TStream& stream) {
    std::unique_ptr<TsmallWinDib> dib;
    if (!pixels || !TvxPixReader::dibFromPixels(pixels, width, height, dib)) return;
    saveCanvas(dib.get(), stream, code);
}

void TvxPixWriter::convertBmpStream(TStream& source, TStream& target, int32_t code) {
    Tbitmap bitmap;
    if (!loadBitmap(source, bitmap)) return;
    TsourceKey key;
    if (code == 5 || code == 9) {
        TvxPixReader reader;
        key.topDown32 = reader.readHeader(source) && reader.header().biSize == 40 && reader.header().biBitCount == 32 &&
                        reader.header().biHeight < 0;
        key.found = key.topDown32 && reader.seekPixels(source) && reader.findColourKey(source, key.colour, key.bottomLeft);
    }
    writeBitmap(bitmap, key, target, code);
}

void TvxPixWriter::convertFile(const std::string& bmpFileName, const std::string& targetFileName, int32_t code) {
    std::unique_ptr<TfileStreamX> source, target;
    if (!openFileStream(bmpFileName, source) || !createFileStream(targetFileName, target)) return;
    convertBmpStream(*source, *target, code);
}

void TvxPixWriter::convertFileToStream(const std::string& bmpFileName, TStream& stream, int32_t code) {
    std::unique_ptr<TfileStreamX> source;
    if (openFileStream(bmpFileName, source)) convertBmpStream(*source, stream, code);
}

std::unique_ptr<TMemoryStream> TvxPixWriter::convertFileToMemory(const std::string& bmpFileName, int32_t code) {
    auto memory = std::make_unique<TMemoryStream>();
    convertFileToStream(bmpFileName, *memory, code);
    memory->seek(0, TSeekOrigin::soBeginning);
    return memory;
}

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
        // The file's sizes are 32-bit fields.
        const int64_t stride = format == 3 ? TvxPixReader::rowStride(width, 24) : int64_t(width) * 4;
        if (bmpFileHeaderSize + bmpInfoHeaderSize + stride * height > int64_t(UINT32_MAX)) return false;
        try {
            writeBmpOf(canvasHeader(width, height), pixels, width, height, stream, format);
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
