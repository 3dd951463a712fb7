// Image formats read through libraries: PNG (libpng), JPEG (libjpeg), GIF (giflib), TGA and PSD
// (stb_image), XPM (libXpm), and TIFF, SGI, JPEG 2000 and EXR through the external "convert".
//
// Every reader learns the picture's size from the header first and refuses one beyond
// maxImagePixels before the library allocates its pixels.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <X11/xpm.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS (1 << 16)
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "vorx/base/qorDownload.h"
#include "vorx/base/qorFilesUtils.h"
#include "vorx/base/qorImageFormats.h"
#include "vorx/base/qorProcess.h"
#include "vorx/base/qorStringUtils.h"
#include "vorx/base/qorUriUtils.h"
#include "vorx/base/qorX11Colors.h"

namespace vorx {

namespace {

// The rest of the stream, from its position.
std::vector<uint8_t> libRestOfStream(TStream& stream) {
    const int64_t left = std::max<int64_t>(stream.size() - stream.position(), 0);
    std::vector<uint8_t> data(static_cast<size_t>(left));
    if (left) stream.readBuffer(data.data(), left);
    return data;
}

void libCheckPixels(int64_t width, int64_t height, const char* formatName) {
    if (width <= 0 || height <= 0 || width > maxImagePixels || height > maxImagePixels || width * height > maxImagePixels)
        throw EImageLoadError(format("%s: size %d x %d invalid", {formatName, width, height}));
}

// libpng allocates what a chunk's length claims before it reads the data: a 40-byte file whose
// text chunk claims two gigabytes would cost two gigabytes. So every chunk must fit in what
// follows it, and the text and suggested-palette chunks, which no loader here reads (and whose
// compressed forms can unpack to far more than the file), are left out of what libpng sees.
bool libPngChunkUnused(const uint8_t* type) {
    static const char* const unused[] = {"tEXt", "zTXt", "iTXt", "sPLT"};
    for (const char* name : unused)
        if (std::memcmp(type, name, 4) == 0) return true;
    return false;
}

std::vector<uint8_t> libPngChunksChecked(std::vector<uint8_t> data) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data.size() < 8 || std::memcmp(data.data(), signature, 8) != 0) return data;
    auto lengthAt = [&data](size_t at) {
        return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | uint32_t(data[at + 3]);
    };
    size_t kept = 8;
    for (size_t at = 8; at < data.size();) {
        if (data.size() - at < 12 || lengthAt(at) > data.size() - at - 12)
            throw EImageLoadError("PNG: a chunk runs past the end of the file");
        const size_t next = at + 12 + lengthAt(at);
        const bool end = std::memcmp(&data[at + 4], "IEND", 4) == 0;
        if (!libPngChunkUnused(&data[at + 4])) {
            if (kept != at) std::memmove(&data[kept], &data[at], next - at);
            kept += next - at;
        }
        at = next;
        if (end) break;
    }
    data.resize(kept);
    return data;
}

}  // namespace

// ---- PNG ----------------------------------------------------------------------------------------

std::unique_ptr<TBaseImage> loadPng(TStream& stream, const TImageClasses& allowed) {
    const std::vector<uint8_t> data = libPngChunksChecked(libRestOfStream(stream));
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data.data(), data.size()))
        throw EImageLoadError(std::string("PNG: ") + png.message);
    struct TPngEnd {
        png_image* png;
        ~TPngEnd() { png_image_free(png); }
    } pngEnd{&png};
    libCheckPixels(png.width, png.height, "PNG");
    png.format = PNG_FORMAT_RGBA;
    TqorFpImage picture(int32_t(png.width), int32_t(png.height));
    if (!png_image_finish_read(&png, nullptr, picture.pixels.data(), 0, nullptr))
        throw EImageLoadError(std::string("PNG: ") + png.message);
    return loadFromFpImageConverted(picture, allowed);
}

void savePng(const TBaseImage& image, TStream& stream) {
    const auto* plain = dynamic_cast<const TqorImage*>(&image);
    uint32_t pngFormat = 0;
    if (dynamic_cast<const TGrayscaleImage*>(&image))
        pngFormat = PNG_FORMAT_GRAY;
    else if (dynamic_cast<const TGrayscaleAlphaImage*>(&image))
        pngFormat = PNG_FORMAT_GA;
    else if (dynamic_cast<const TRGBImage*>(&image))
        pngFormat = PNG_FORMAT_RGB;
    else if (dynamic_cast<const TRGBAlphaImage*>(&image))
        pngFormat = PNG_FORMAT_RGBA;
    else
        throw EImageSaveError(format("%s: ESave to png", {image.className()}));
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = uint32_t(plain->width());
    png.height = uint32_t(plain->height());
    png.format = pngFormat;
    // Rows lie bottom first: a negative stride says so.
    const png_int_32 stride = -png_int_32(plain->width() * plain->pixelSize());
    png_alloc_size_t bytes = 0;
    if (!png_image_write_to_memory(&png, nullptr, &bytes, 0, plain->rawPixels(), stride, nullptr))
        throw EImageSaveError(std::string("PNG: ") + png.message);
    std::vector<uint8_t> out(bytes);
    if (!png_image_write_to_memory(&png, out.data(), &bytes, 0, plain->rawPixels(), stride, nullptr))
        throw EImageSaveError(std::string("PNG: ") + png.message);
    stream.writeBuffer(out.data(), int64_t(bytes));
}

// ---- JPEG ---------------------------------------------------------------------------------------

namespace {

// libjpeg reports errors by a call that must not return; it jumps back to the reader's frame,
// which holds nothing that needs a destructor.
struct TJpegErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr info) {
    auto* manager = reinterpret_cast<TJpegErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    longjmp(manager->jump, 1);
}
void jpegEmitMessage(j_common_ptr, int) {}

// The error handling of a reader or writer: errors jump back to its frame, warnings are dropped.
jpeg_error_mgr* jpegErrors(TJpegErrorManager& errors) {
    jpeg_std_error(&errors.pub);
    errors.pub.error_exit = jpegErrorExit;
    errors.pub.emit_message = jpegEmitMessage;
    return &errors.pub;
}

// Fills picture; false with the library's message.
bool jpegDecode(const uint8_t* data, size_t size, TqorFpImage* picture, char* message) {
    jpeg_decompress_struct info;
    TJpegErrorManager errors;
    info.err = jpegErrors(errors);
    if (setjmp(errors.jump)) {
        std::strcpy(message, errors.message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (int64_t(info.image_width) * info.image_height > maxImagePixels) {
        std::snprintf(message, JMSG_LENGTH_MAX, "size %u x %u invalid", info.image_width, info.image_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : info.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&info);
    picture->setSize(int32_t(info.output_width), int32_t(info.output_height));
    const int components = info.output_components;
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                info.output_width * JDIMENSION(components), 1);
    while (info.output_scanline < info.output_height) {
        const int32_t y = int32_t(info.output_scanline);
        jpeg_read_scanlines(&info, row, 1);
        uint8_t* out = picture->pixel(0, y);
        const uint8_t* in = row[0];
        for (uint32_t x = 0; x < info.output_width; ++x, out += 4, in += components) {
            if (components == 1) {
                out[0] = out[1] = out[2] = in[0];
            } else if (cmyk) {
                // Stored inverted, as Adobe writes it.
                for (int c = 0; c < 3; ++c) out[c] = uint8_t(in[c] * in[3] / 255);
            } else {
                std::memcpy(out, in, 3);
            }
            out[3] = 255;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

struct TJpegOutput {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    ~TJpegOutput() { std::free(buffer); }
};

bool jpegEncode(const TqorImage& image, bool grey, TJpegOutput* out, char* message) {
    jpeg_compress_struct info;
    TJpegErrorManager errors;
    info.err = jpegErrors(errors);
    if (setjmp(errors.jump)) {
        std::strcpy(message, errors.message);
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &out->buffer, &out->size);
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // File rows are top first.
        JSAMPROW row = const_cast<JSAMPROW>(image.rowPtr(image.height() - 1 - int32_t(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

std::unique_ptr<TBaseImage> loadJpeg(TStream& stream, const TImageClasses& allowed) {
    const std::vector<uint8_t> data = libRestOfStream(stream);
    TqorFpImage picture;
    char message[JMSG_LENGTH_MAX] = {};
    if (!jpegDecode(data.data(), data.size(), &picture, message)) throw EImageLoadError(std::string("JPEG: ") + message);
    return loadFromFpImageConverted(picture, allowed);
}

void saveJpeg(const TBaseImage& image, TStream& stream) {
    std::unique_ptr<TqorImage> rgb;
    const TqorImage* source = nullptr;
    bool grey = false;
    if (const auto* g = dynamic_cast<const TGrayscaleImage*>(&image)) {
        source = g, grey = true;
    } else if (const auto* c = dynamic_cast<const TRGBImage*>(&image)) {
        source = c;
    } else if (const auto* a = dynamic_cast<const TRGBAlphaImage*>(&image)) {
        rgb = a->toRGB();
        source = rgb.get();
    } else {
        throw EImageSaveError(format("%s: ESave to jpeg", {image.className()}));
    }
    TJpegOutput out;
    char message[JMSG_LENGTH_MAX] = {};
    if (!jpegEncode(*source, grey, &out, message)) throw EImageSaveError(std::string("JPEG: ") + message);
    stream.writeBuffer(out.buffer, int64_t(out.size));
}

// ---- GIF ----------------------------------------------------------------------------------------

namespace {

struct TGifInput {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

int gifRead(GifFileType* gif, GifByteType* buffer, int count) {
    auto* in = static_cast<TGifInput*>(gif->UserData);
    const size_t n = std::min(size_t(std::max(count, 0)), in->size - in->pos);
    if (n) std::memcpy(buffer, in->data + in->pos, n);
    in->pos += n;
    return int(n);
}

// giflib has no text for some of its codes (and none for 0).
std::string gifMessage(int code) {
    const char* text = GifErrorString(code);
    return text ? text : format("error %d", {code});
}

}  // namespace

std::unique_ptr<TBaseImage> loadGif(TStream& stream, const TImageClasses& allowed) {
    const std::vector<uint8_t> data = libRestOfStream(stream);
    TGifInput input{data.data(), data.size(), 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&input, gifRead, &error);
    if (!gif) throw EImageLoadError("GIF: " + gifMessage(error));
    struct TGifClose {
        GifFileType* gif;
        ~TGifClose() {
            int e = 0;
            DGifCloseFile(gif, &e);
        }
    } gifClose{gif};
    const auto fail = [&] { return EImageLoadError("GIF: " + gifMessage(gif->Error)); };

    int transparent = -1;
    GifRecordType record;
    do {
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) throw fail();
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* extension = nullptr;
            if (DGifGetExtension(gif, &code, &extension) == GIF_ERROR) throw fail();
            while (extension) {
                if (code == GRAPHICS_EXT_FUNC_CODE && extension[0] >= 4 && (extension[1] & 1)) transparent = extension[4];
                if (DGifGetExtensionNext(gif, &extension) == GIF_ERROR) throw fail();
            }
        } else if (record == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) == GIF_ERROR) throw fail();
            const int32_t w = gif->Image.Width, h = gif->Image.Height;
            libCheckPixels(w, h, "GIF");
            const ColorMapObject* map = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
            if (!map) throw EImageLoadError("GIF: colormap missing");
            std::vector<GifPixelType> indices(size_t(w) * size_t(h));
            const auto readRow = [&](int32_t y) {
                if (DGifGetLine(gif, &indices[size_t(y) * size_t(w)], w) == GIF_ERROR) throw fail();
            };
            if (gif->Image.Interlace) {
                static const int offsets[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
                for (int pass = 0; pass < 4; ++pass)
                    for (int32_t y = offsets[pass]; y < h; y += steps[pass]) readRow(y);
            } else {
                for (int32_t y = 0; y < h; ++y) readRow(y);
            }
            TqorFpImage picture(w, h);
            for (size_t i = 0; i < indices.size(); ++i) {
                uint8_t* out = &picture.pixels[i * 4];
                const int index = indices[i];
                // An index past the colour map reads as black.
                if (index < map->ColorCount) {
                    out[0] = map->Colors[index].Red;
                    out[1] = map->Colors[index].Green;
                    out[2] = map->Colors[index].Blue;
                }
                out[3] = index == transparent ? 0 : 255;
            }
            return loadFromFpImageConverted(picture, allowed);
        }
    } while (record != TERMINATE_RECORD_TYPE);
    throw EImageLoadError("GIF: image missing");
}

// ---- TGA and PSD --------------------------------------------------------------------------------

namespace {

std::unique_ptr<TBaseImage> loadThroughStb(TStream& stream, const TImageClasses& allowed, const char* formatName) {
    const std::vector<uint8_t> data = libRestOfStream(stream);
    if (data.size() > size_t(INT32_MAX)) throw EImageLoadError(std::string(formatName) + ": file too large");
    int w = 0, h = 0, components = 0;
    if (!stbi_info_from_memory(data.data(), int(data.size()), &w, &h, &components))
        throw EImageLoadError(std::string(formatName) + ": " + stbi_failure_reason());
    libCheckPixels(w, h, formatName);
    // Their run-length codes give at most 128 pixels for two bytes, and a short file is filled up
    // silently: a size that the data could never cover is refused.
    if (int64_t(w) * h > int64_t(data.size()) * 128)
        throw EImageLoadError(format("%s: size %d x %d invalid", {formatName, w, h}));
    stbi_uc* pixels = stbi_load_from_memory(data.data(), int(data.size()), &w, &h, &components, 4);
    if (!pixels) throw EImageLoadError(std::string(formatName) + ": " + stbi_failure_reason());
    TqorFpImage picture(w, h);
    std::memcpy(picture.pixels.data(), pixels, picture.pixels.size());
    stbi_image_free(pixels);
    return loadFromFpImageConverted(picture, allowed);
}

}  // namespace

std::unique_ptr<TBaseImage> loadTga(TStream& stream, const TImageClasses& allowed) {
    return loadThroughStb(stream, allowed, "TGA");
}

namespace {

// The composite picture of a PSD file (RGB or grayscale, 8 or 16 bits a channel, raw or
// run-length coded), read here rather than through stb_image: its white-matte removal turns
// colours darker than the matte into values outside a byte, which C++ leaves undefined.
class TPsdReader {
public:
    TPsdReader(const std::vector<uint8_t>& data) : d_(data) {}

    std::unique_ptr<TBaseImage> read(const TImageClasses& allowed) {
        if (bytes(4) != std::string_view("8BPS", 4) || u16() != 1) fail("signature invalid");
        skip(6);
        const uint32_t channels = u16();
        const uint32_t height = u32(), width = u32();
        const uint32_t depth = u16(), mode = u16();
        if (channels < 1 || channels > 56) fail("channel count invalid");
        if (depth != 8 && depth != 16) fail("depth invalid");
        if (mode != 1 && mode != 3) fail("color mode unsupported");
        libCheckPixels(width, height, "PSD");
        for (int section = 0; section < 3; ++section) skip(u32());  // colour data, resources, layers
        const uint32_t compression = u16();
        if (compression > 1) fail("compression unsupported");
        const uint64_t pixels = uint64_t(width) * height;
        const uint32_t used = std::min<uint32_t>(channels, mode == 3 ? 4 : 2);
        const size_t sampleBytes = depth / 8;
        // Run-length codes give at most 128 samples for two bytes: a size no data could cover
        // is refused before anything is allocated.
        if (pixels * used * sampleBytes > uint64_t(d_.size() - pos_) * 64 + 64) fail("data missing");
        std::vector<uint8_t> plane(size_t(pixels) * sampleBytes);
        TqorFpImage picture{int32_t(width), int32_t(height)};
        for (size_t i = 0; i < size_t(pixels); ++i) picture.pixels[i * 4 + 3] = 255;
        if (compression == 1) skip(uint64_t(height) * channels * 2);  // the byte counts of the rows
        for (uint32_t c = 0; c < used; ++c) {
            if (compression == 1)
                unpackBits(plane);
            else
                std::memcpy(plane.data(), bytes(plane.size()).data(), plane.size());
            for (size_t i = 0; i < size_t(pixels); ++i) {
                const uint8_t v = plane[i * sampleBytes];  // the high byte of a 16-bit sample
                if (mode == 3) {
                    picture.pixels[i * 4 + c] = v;
                } else if (c == 0) {
                    picture.pixels[i * 4] = picture.pixels[i * 4 + 1] = picture.pixels[i * 4 + 2] = v;
                } else {
                    picture.pixels[i * 4 + 3] = v;
                }
            }
        }
        // The composite is matted against white where it is partly transparent.
        for (size_t i = 0; i < size_t(pixels); ++i) {
            uint8_t* px = &picture.pixels[i * 4];
            if (px[3] == 0 || px[3] == 255) continue;
            const float ra = 255.0f / px[3], inverse = 255.0f * (1 - ra);
            for (int k = 0; k < 3; ++k) px[k] = uint8_t(std::clamp(px[k] * ra + inverse, 0.0f, 255.0f));
        }
        return loadFromFpImageConverted(picture, allowed);
    }

private:
    [[noreturn]] static void fail(const char* what) { throw EImageLoadError(std::string("PSD: ") + what); }
    std::string_view bytes(uint64_t n) {
        if (n > d_.size() - pos_) fail("data missing");
        const std::string_view v(reinterpret_cast<const char*>(d_.data()) + pos_, size_t(n));
        pos_ += size_t(n);
        return v;
    }
    void skip(uint64_t n) { bytes(n); }
    uint32_t u16() {
        const std::string_view b = bytes(2);
        return uint32_t(uint8_t(b[0])) << 8 | uint8_t(b[1]);
    }
    uint32_t u32() { return u16() << 16 | u16(); }
    // PackBits: n < 128 copies n + 1 bytes, n > 128 repeats the next byte 257 - n times.
    void unpackBits(std::vector<uint8_t>& out) {
        size_t at = 0;
        while (at < out.size()) {
            const uint8_t n = uint8_t(bytes(1)[0]);
            if (n < 128) {
                const size_t count = std::min<size_t>(size_t(n) + 1, out.size() - at);
                std::memcpy(out.data() + at, bytes(count).data(), count);
                at += count;
            } else if (n > 128) {
                const size_t count = std::min<size_t>(257 - size_t(n), out.size() - at);
                std::memset(out.data() + at, uint8_t(bytes(1)[0]), count);
                at += count;
            }
        }
    }

    const std::vector<uint8_t>& d_;
    size_t pos_ = 0;
};

}  // namespace

std::unique_ptr<TBaseImage> loadPsd(TStream& stream, const TImageClasses& allowed) {
    const std::vector<uint8_t> data = libRestOfStream(stream);
    return TPsdReader(data).read(allowed);
}

// ---- XPM ----------------------------------------------------------------------------------------

namespace {

// A colour of an XPM colour table: "#rgb" forms, "None", or an X11 colour name.
bool xpmColor(const char* text, uint8_t* out) {
    if (!text) return false;
    std::string s = text;
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    s.erase(0, s.find_first_not_of(" \t") == std::string::npos ? s.size() : s.find_first_not_of(" \t"));
    const std::string lower = lowerCaseAscii(s);
    if (lower == "none") {
        out[0] = out[1] = out[2] = out[3] = 0;
        return true;
    }
    out[3] = 255;
    if (!s.empty() && s[0] == '#') {
        const std::string hex = s.substr(1);
        const size_t digits = hex.size() / 3;
        if (digits == 0 || digits > 4 || hex.size() % 3) return false;
        for (int c = 0; c < 3; ++c) {
            const unsigned long v = std::strtoul(hex.substr(size_t(c) * digits, digits).c_str(), nullptr, 16);
            const unsigned long maxValue = (1ul << (4 * digits)) - 1;
            out[c] = uint8_t(v * 255 / maxValue);
        }
        return true;
    }
    return x11ColorByName(s, out[0], out[1], out[2]);
}

}  // namespace

std::unique_ptr<TBaseImage> loadXpm(TStream& stream, const TImageClasses& allowed) {
    std::vector<uint8_t> data = libRestOfStream(stream);
    std::string text(data.begin(), data.end());
    // The values string (width, height, colours, characters a pixel) bounds what the library
    // will allocate: every pixel needs its characters in the file.
    const size_t quote = text.find('"');
    long w = 0, h = 0, colors = 0, cpp = 0;
    if (quote == std::string::npos ||
        std::sscanf(text.c_str() + quote + 1, "%ld %ld %ld %ld", &w, &h, &colors, &cpp) != 4 || cpp <= 0 ||
        colors <= 0)
        throw EImageLoadError("XPM: values missing");
    libCheckPixels(w, h, "XPM");
    const int64_t size = int64_t(text.size());
    if (cpp > size || colors > size || w * h * cpp > size || colors * cpp > size)
        throw EImageLoadError("XPM: data missing");
    XpmImage xpm;
    const int result = XpmCreateXpmImageFromBuffer(text.data(), &xpm, nullptr);
    if (result != XpmSuccess) throw EImageLoadError(std::string("XPM: ") + XpmGetErrorString(result));
    struct TXpmFree {
        XpmImage* xpm;
        ~TXpmFree() { XpmFreeXpmImage(xpm); }
    } xpmFree{&xpm};
    std::vector<uint8_t> table(size_t(xpm.ncolors) * 4, 0);
    for (unsigned i = 0; i < xpm.ncolors; ++i) {
        const XpmColor& c = xpm.colorTable[i];
        uint8_t* out = &table[size_t(i) * 4];
        if (!xpmColor(c.c_color, out) && !xpmColor(c.g_color, out) && !xpmColor(c.g4_color, out) &&
            !xpmColor(c.m_color, out))
            out[3] = 255;  // an unknown name is black
    }
    TqorFpImage picture(int32_t(xpm.width), int32_t(xpm.height));
    for (size_t i = 0, n = size_t(xpm.width) * xpm.height; i < n; ++i) {
        const unsigned index = xpm.data[i];
        if (index < xpm.ncolors) std::memcpy(&picture.pixels[i * 4], &table[size_t(index) * 4], 4);
        else picture.pixels[i * 4 + 3] = 255;
    }
    return loadFromFpImageConverted(picture, allowed);
}

// ---- through "convert" -------------------------------------------------------------------------

std::unique_ptr<TBaseImage> loadThroughConvert(TStream& stream, const TImageClasses& allowed,
                                               const std::string& formatWord) {
    const std::string program = findExecutable("convert");
    if (program.empty()) throw EImageLoadError(format("%s missing", {formatWord}));
    // Both files live in a folder of our own, which goes with them whatever happens.
    const std::string folder = makePrivateTempFolder();
    if (folder.empty()) throw EImageLoadError(format("%s: temporary folder missing", {formatWord}));
    struct TFolderEnd {
        std::string folder;
        ~TFolderEnd() { removePrivateTempFolder(folder); }
    } folderEnd{folder};
    const std::string input = folder + "input", output = folder + "output.png";
    streamSaveToFile(stream, input);
    const int status = runProgramAndWait(program, {formatWord + ":" + input, "png:" + output});
    if (status != 0 || !uriExists(output)) throw EImageLoadError(format("%s: conversion failed", {formatWord}));
    std::unique_ptr<TMemoryStream> png = memoryStreamFromFile(output);
    png->setPosition(0);
    return loadPng(*png, allowed);
}

}  // namespace vorx
