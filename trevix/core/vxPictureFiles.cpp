#include "trevix/core/vxPictureFiles.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <stb/stb_image.h>
#include <tiffio.h>

#include "trevix/canvas/bmpFormat.h"
#include "trevix/foundation/pngChunks.h"
#include "trevix/foundation/vxStream.h"

namespace trevix {

namespace {

bool sizeAllowed(int64_t w, int64_t h) {
    return w > 0 && h > 0 && w <= maxPictureSide && h <= maxPictureSide && w * h <= maxPicturePixels;
}

bool startsWith(const uint8_t* data, size_t size, const char* magic, size_t n) {
    return size >= n && std::memcmp(data, magic, n) == 0;
}

// ---- PNG

bool readPng(const uint8_t* data, size_t size, TpictureData& p) {
    std::vector<uint8_t> copy;
    std::span<const uint8_t> bytes;
    if (!pngBytesToRead({data, size}, copy, bytes)) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    if (!sizeAllowed(image.width, image.height)) {
        png_image_free(&image);
        return false;
    }
    // BGRA bytes are straight ARGB words on a little-endian machine.
    image.format = PNG_FORMAT_BGRA;
    p.width = static_cast<int32_t>(image.width);
    p.height = static_cast<int32_t>(image.height);
    p.pixels.assign(size_t(p.width) * size_t(p.height), 0);
    if (!png_image_finish_read(&image, nullptr, p.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

// ---- JPEG

struct TjpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<TjpegError*>(info->err)->jump, 1); }
void jpegQuiet(j_common_ptr, int) {}

bool readJpeg(const uint8_t* data, size_t size, TpictureData& p) {
    jpeg_decompress_struct info;
    TjpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.emit_message = jpegQuiet;
    // Nothing with a destructor lives between the jump buffer and the jumps.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (!sizeAllowed(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    p.width = static_cast<int32_t>(info.output_width);
    p.height = static_cast<int32_t>(info.output_height);
    p.pixels.assign(size_t(p.width) * size_t(p.height), 0);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(p.pixels.data() + size_t(info.output_scanline) * size_t(p.width));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// ---- GIF

struct TmemoryReader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
};

int gifRead(GifFileType* gif, GifByteType* buffer, int n) {
    auto* r = static_cast<TmemoryReader*>(gif->UserData);
    const size_t count = std::min(static_cast<size_t>(n < 0 ? 0 : n), r->size - r->pos);
    std::memcpy(buffer, r->data + r->pos, count);
    r->pos += count;
    return static_cast<int>(count);
}

// Whether the frames of a GIF ask for no more pixels than their bytes can code: giflib decodes
// every frame whole before anything can look at its size. Each LZW code takes at least three bits
// and gives at most 4096 pixels. Structure this walk cannot follow is left to giflib.
bool gifFramesFitTheirBytes(const uint8_t* data, size_t size) {
    size_t pos = 13;
    if (size < pos) return true;
    auto colourTable = [&](uint8_t packed) {
        if (packed & 0x80) pos += 3 * (size_t(2) << (packed & 7));
    };
    auto skipSubBlocks = [&] {
        while (pos < size && data[pos] != 0) pos += size_t(data[pos]) + 1;
        ++pos;
    };
    colourTable(data[10]);
    const uint64_t codedPixels = (uint64_t(size) * 8 / 3 + 1) * 4096;
    uint64_t pixels = 0;
    while (pos < size) {
        const uint8_t kind = data[pos++];
        if (kind == 0x21) {  // an extension: its label, then sub-blocks
            ++pos;
            skipSubBlocks();
        } else if (kind == 0x2C) {  // an image: its descriptor, colours, code size and data
            if (pos + 9 > size) return true;
            const uint32_t w = data[pos + 4] | uint32_t(data[pos + 5]) << 8;
            const uint32_t h = data[pos + 6] | uint32_t(data[pos + 7]) << 8;
            pixels += uint64_t(w) * h;
            if (pixels > codedPixels) return false;
            const uint8_t packed = data[pos + 8];
            pos += 9;
            colourTable(packed);
            ++pos;
            skipSubBlocks();
        } else {
            return true;  // the trailer, or what giflib refuses itself
        }
    }
    return true;
}

bool readGif(const uint8_t* data, size_t size, TpictureData& p) {
    if (!gifFramesFitTheirBytes(data, size)) return false;
    TmemoryReader reader{data, size};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, gifRead, &error);
    if (!gif) return false;
    struct Closer {
        GifFileType* gif;
        ~Closer() { DGifCloseFile(gif, nullptr); }
    } closer{gif};
    if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) return false;
    if (!sizeAllowed(gif->SWidth, gif->SHeight)) return false;
    const SavedImage& frame = gif->SavedImages[0];
    const GifImageDesc& d = frame.ImageDesc;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || !frame.RasterBits) return false;
    GraphicsControlBlock control;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, 0, &control);

    p.width = gif->SWidth;
    p.height = gif->SHeight;
    p.pixels.assign(size_t(p.width) * size_t(p.height), 0);  // uncovered pixels stay transparent
    for (int y = 0; y < d.Height; ++y) {
        const int py = d.Top + y;
        if (py < 0 || py >= p.height) continue;
        for (int x = 0; x < d.Width; ++x) {
            const int px = d.Left + x;
            if (px < 0 || px >= p.width) continue;
            const int index = frame.RasterBits[size_t(y) * size_t(d.Width) + size_t(x)];
            if (index == control.TransparentColor || index >= map->ColorCount) continue;
            const GifColorType& c = map->Colors[index];
            p.pixels[size_t(py) * size_t(p.width) + size_t(px)] =
                0xFF000000u | (Tcolor32(c.Red) << 16) | (Tcolor32(c.Green) << 8) | c.Blue;
        }
    }
    return true;
}

// ---- TIFF

struct TtiffSource {
    const uint8_t* data;
    toff_t size;
    toff_t pos = 0;
};

tsize_t tiffRead(thandle_t h, tdata_t buffer, tsize_t n) {
    auto* s = static_cast<TtiffSource*>(h);
    if (n <= 0 || s->pos >= s->size) return 0;
    const toff_t count = std::min<toff_t>(static_cast<toff_t>(n), s->size - s->pos);
    std::memcpy(buffer, s->data + s->pos, count);
    s->pos += count;
    return static_cast<tsize_t>(count);
}
tsize_t tiffWrite(thandle_t, tdata_t, tsize_t) { return 0; }
toff_t tiffSeek(thandle_t h, toff_t off, int whence) {
    auto* s = static_cast<TtiffSource*>(h);
    const toff_t base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? s->size : 0;
    s->pos = base + off;
    return s->pos;
}
int tiffClose(thandle_t) { return 0; }
toff_t tiffSize(thandle_t h) { return static_cast<TtiffSource*>(h)->size; }
int tiffMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void tiffUnmap(thandle_t, tdata_t, toff_t) {}

bool readTiff(const uint8_t* data, size_t size, TpictureData& p) {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    TtiffSource source{data, static_cast<toff_t>(size)};
    TIFF* tif = TIFFClientOpen("picture", "rm", &source, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize, tiffMap,
                               tiffUnmap);
    if (!tif) return false;
    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    bool ok = sizeAllowed(w, h);
    if (ok) {
        std::vector<uint32_t> raster(size_t(w) * size_t(h));
        ok = TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0) != 0;
        if (ok) {
            p.width = static_cast<int32_t>(w);
            p.height = static_cast<int32_t>(h);
            p.pixels.resize(raster.size());
            // libtiff packs A B G R from the top byte down; unassociated alpha stays straight.
            for (size_t i = 0; i < raster.size(); ++i) {
                const uint32_t v = raster[i];
                p.pixels[i] = (TIFFGetA(v) << 24) | (TIFFGetR(v) << 16) | (TIFFGetG(v) << 8) | TIFFGetB(v);
            }
        }
    }
    TIFFClose(tif);
    return ok;
}

// ---- BMP

bool readBmp(const uint8_t* data, size_t size, TpictureData& p) {
    TMemoryStream stream;
    stream.write(data, static_cast<int64_t>(size));
    stream.seek(0, TSeekOrigin::soBeginning);
    try {
        TbmpLayout layout;
        readBmpLayout(stream, layout, "picture");
        if (!sizeAllowed(layout.width(), layout.height())) return false;
        p.width = layout.width();
        p.height = layout.height();
        p.pixels.assign(size_t(p.width) * size_t(p.height), 0);
        readBmpPixels(stream, layout, p.pixels.data(), "picture");
        return true;
    } catch (const std::exception&) {
        // not a 32-bit bitmap: the general reader below
    }
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels) || !sizeAllowed(w, h)) return false;
    // The general reader takes uncompressed rows only, of one bit a pixel at the least, and fills
    // a short file up in silence: a size the data cannot cover is refused before it is decoded.
    if (uint64_t(h) * ((uint64_t(w) + 31) / 32 * 4) > size) return false;
    stbi_uc* rgba = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (!rgba) return false;
    p.width = w;
    p.height = h;
    p.pixels.resize(size_t(w) * size_t(h));
    for (size_t i = 0; i < p.pixels.size(); ++i) {
        const stbi_uc* q = rgba + 4 * i;
        p.pixels[i] = (Tcolor32(q[3]) << 24) | (Tcolor32(q[0]) << 16) | (Tcolor32(q[1]) << 8) | q[2];
    }
    stbi_image_free(rgba);
    return true;
}

bool readFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

bool readPictureData(const uint8_t* data, size_t size, TpictureData& picture) {
    picture = TpictureData{};
    if (!data || size < 4 || size > size_t(INT32_MAX)) return false;
    bool ok = false;
    if (startsWith(data, size, "\x89PNG", 4))
        ok = readPng(data, size, picture);
    else if (startsWith(data, size, "\xFF\xD8\xFF", 3))
        ok = readJpeg(data, size, picture);
    else if (startsWith(data, size, "GIF8", 4))
        ok = readGif(data, size, picture);
    else if (startsWith(data, size, "II*\0", 4) || startsWith(data, size, "MM\0*", 4))
        ok = readTiff(data, size, picture);
    else if (startsWith(data, size, "BM", 2))
        ok = readBmp(data, size, picture);
    if (!ok) picture = TpictureData{};
    return ok;
}

bool readPictureFile(const std::string& path, TpictureData& picture) {
    std::vector<uint8_t> bytes;
    if (!readFileBytes(path, bytes)) {
        picture = TpictureData{};
        return false;
    }
    return readPictureData(bytes.data(), bytes.size(), picture);
}

bool isRawBmp32(const std::string& path, int32_t maxSide) {
    std::vector<uint8_t> bytes;
    if (!readFileBytes(path, bytes)) return false;
    TMemoryStream stream;
    stream.write(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.seek(0, TSeekOrigin::soBeginning);
    try {
        TbmpLayout layout;
        readBmpLayout(stream, layout, path);
        return maxSide <= 0 || (layout.width() <= maxSide && layout.height() <= maxSide);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace trevix
