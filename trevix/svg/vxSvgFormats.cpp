#include "trevix/svg/vxSvgFormats.h"

#include <cstdio>

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <exception>
#include <span>
#include <string>
#include <vector>

#include "trevix/foundation/pngChunks.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxZStreams.h"
#include "trevix/image32/img32.h"
#include "trevix/svg/vxSvgElements.h"
#include "trevix/svg/vxSvgReader.h"

namespace trevix {

namespace {

// Reads n bytes from the stream's position and puts the position back.
std::string peek(TStream& stream, int64_t n) {
    const int64_t at = stream.position();
    std::string bytes(size_t(std::max<int64_t>(n, 0)), '\0');
    bytes.resize(size_t(std::max<int64_t>(stream.read(bytes.data(), n), 0)));
    stream.setPosition(at);
    return bytes;
}

int64_t remaining(TStream& stream) { return stream.size() - stream.position(); }

std::string readRest(TStream& stream) {
    std::string bytes;
    char buffer[65536];
    for (int64_t n; (n = stream.read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, size_t(n));
    return bytes;
}

bool isSvgText(const std::string& head) {
    for (size_t i = 0; i < head.size(); ++i) {
        if (uint8_t(head[i]) < 9) return false;
        if (head[i] != '<' || i + 4 >= head.size()) continue;
        auto lower = [&](size_t k) { return char(std::tolower(uint8_t(head[k]))); };
        if (lower(i + 1) == 's' && lower(i + 2) == 'v' && lower(i + 3) == 'g') {
            const char after = head[i + 4];
            if (after == ' ' || after == '\t' || after == '\r' || after == '\n' || after == '>' || after == '/')
                return true;
        }
    }
    return false;
}

// A picture size that an image can take: whole pixels, at least 1, within the image limit.
bool fitSize(double w, double h, int32_t& iw, int32_t& ih) {
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) return false;
    iw = int32_t(std::min(std::ceil(w), 32768.0));
    ih = int32_t(std::min(std::ceil(h), 32768.0));
    return int64_t(iw) * ih <= TImage32::maxPixels;
}

}  // namespace

// ---- SVG

bool TImageFormat_SVG::IsValidImageStream(TStream& stream) { return isSvgText(peek(stream, 1024)); }

bool TImageFormat_SVG::LoadFromStream(TStream& stream, TImage32& image) {
    TSvgReader reader;
    if (!reader.LoadFromStream(stream) || !reader.rootElement) return false;
    try {
        if (image.isEmpty()) {
            double w, h;
            reader.rootElement->GetSize(w, h);
            int32_t iw, ih;
            if (!fitSize(w, h, iw, ih)) return false;
            image.setSize(iw, ih);
        }
        reader.DrawImage(image);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// ---- compressed SVG

bool TImageFormat_svgz::IsValidImageStream(TStream& stream) {
    if (remaining(stream) < 10) return false;
    const std::string head = peek(stream, 2);
    return head.size() == 2 && uint8_t(head[0]) == 0x1F && uint8_t(head[1]) == 0x8B;
}

bool TImageFormat_svgz::LoadFromStream(TStream& stream, TImage32& image) {
    TMemoryStream inflated;
    try {
        decompressStreamBits(stream, inflated, 31, maxSvgzBytes);
    } catch (const std::exception&) {
        return false;
    }
    inflated.setPosition(0);
    if (!TImageFormat_SVG::IsValidImageStream(inflated)) return false;
    return TImageFormat_SVG::LoadFromStream(inflated, image);
}

bool gunzipStreamInPlace(std::unique_ptr<TStream>& stream) {
    if (!stream) return false;
    auto inflated = std::make_unique<TMemoryStream>();
    const int64_t at = stream->position();
    try {
        decompressStreamBits(*stream, *inflated, 31, maxSvgzBytes);
    } catch (const std::exception&) {
        stream->setPosition(at);
        return false;
    }
    inflated->setPosition(0);
    if (!isSvgText(peek(*inflated, 1024))) {
        stream->setPosition(at);
        return false;
    }
    stream = std::move(inflated);
    return true;
}

// ---- JPEG

namespace {

struct TjpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void jpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<TjpegError*>(info->err)->jump, 1); }
void jpegQuiet(j_common_ptr) {}

}  // namespace

bool TImageFormat_JPG::IsValidImageStream(TStream& stream) {
    if (remaining(stream) < 5) return false;
    const std::string h = peek(stream, 3);
    return h.size() == 3 && uint8_t(h[0]) == 0xFF && uint8_t(h[1]) == 0xD8 && uint8_t(h[2]) == 0xFF;
}

bool TImageFormat_JPG::LoadFromStream(TStream& stream, TImage32& image) {
    const std::string data = readRest(stream);
    if (data.empty()) return false;
    jpeg_decompress_struct info;
    TjpegError error;
    info.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = jpegFail;
    error.mgr.output_message = jpegQuiet;
    // A failure jumps back here. Our own objects are made before the jump point, in this frame,
    // so the jump skips no destructor; the decoder's memory lives in its pools.
    std::vector<uint8_t> row;
    TImage32 decoded;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.data()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    if (info.image_width == 0 || info.image_height == 0 ||
        int64_t(info.image_width) * info.image_height > TImage32::maxPixels || info.image_width > 32768 ||
        info.image_height > 32768) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const int32_t w = int32_t(info.output_width), h = int32_t(info.output_height);
    try {
        decoded.setSize(w, h);
    } catch (const std::exception&) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    row.resize(size_t(w) * 3);
    while (info.output_scanline < info.output_height) {
        const int32_t y = int32_t(info.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        Tcolor32* p = decoded.pixelRow(y);
        for (int32_t x = 0; x < w; ++x)
            p[x] = 0xFF000000u | uint32_t(row[size_t(x) * 3]) << 16 | uint32_t(row[size_t(x) * 3 + 1]) << 8 |
                row[size_t(x) * 3 + 2];
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    image = std::move(decoded);
    return true;
}

// ---- PNG

bool TImageFormat_PNG::IsValidImageStream(TStream& stream) {
    if (remaining(stream) < 5) return false;
    const std::string h = peek(stream, 4);
    return h.size() == 4 && uint8_t(h[0]) == 0x89 && h[1] == 'P' && h[2] == 'N' && h[3] == 'G';
}

bool TImageFormat_PNG::LoadFromStream(TStream& stream, TImage32& image) {
    const std::string data = readRest(stream);
    std::vector<uint8_t> copy;
    std::span<const uint8_t> bytes;
    if (!pngBytesToRead({reinterpret_cast<const uint8_t*>(data.data()), data.size()}, copy, bytes)) return false;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return false;
    if (png.width == 0 || png.height == 0 || png.width > 32768 || png.height > 32768 ||
        int64_t(png.width) * png.height > TImage32::maxPixels) {
        png_image_free(&png);
        return false;
    }
    // Straight alpha in blue, green, red, alpha byte order: the image's ARGB words.
    png.format = PNG_FORMAT_BGRA;
    TImage32 decoded;
    try {
        decoded.setSize(int32_t(png.width), int32_t(png.height));
    } catch (const std::exception&) {
        png_image_free(&png);
        return false;
    }
    if (!png_image_finish_read(&png, nullptr, decoded.pixels(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    image = std::move(decoded);
    return true;
}

void registerSvgImageFormats() {
    auto svg = std::make_shared<TImageFormat_SVG>();
    RegisterImageFormat("svg", 0, svg);
    RegisterImageFormat("svgz", 0, std::make_shared<TImageFormat_svgz>());
    auto jpg = std::make_shared<TImageFormat_JPG>();
    RegisterImageFormat("jpg", 0, jpg);
    RegisterImageFormat("jpeg", 0, jpg);
    RegisterImageFormat("png", 2, std::make_shared<TImageFormat_PNG>());
}

}  // namespace trevix
