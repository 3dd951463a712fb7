#include "trevix/convert/vxPixReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <vector>

#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/core/vxDesktopClipboard.h"
#include "trevix/core/vxGenCb.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/byteOrder.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStream.h"

namespace trevix {

namespace {

bool startsWith(const uint8_t* data, size_t size, const char* magic, size_t n) {
    return size >= n && std::memcmp(data, magic, n) == 0;
}

std::string lowerExt(const std::string& fileName) {
    std::string ext = std::filesystem::path(fileName).extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// The rest of a stream, from its position on; false when it is larger than any picture read here.
bool readRest(TStream& stream, std::vector<uint8_t>& bytes) {
    const int64_t left = stream.size() - stream.position();
    if (left <= 0 || left > INT32_MAX) return false;
    bytes.resize(size_t(left));
    return stream.read(bytes.data(), left) == left;
}

// The first 40 bytes of an info header of any size, the size as it stands.
TbitmapInfoHeader parseHeader(const uint8_t* b) {
    TbitmapInfoHeader h;
    h.biSize = readLe32(b);
    h.biWidth = readLeI32(b + 4);
    h.biHeight = readLeI32(b + 8);
    h.biPlanes = readLe16(b + 12);
    h.biBitCount = readLe16(b + 14);
    h.biCompression = readLe32(b + 16);
    h.biSizeImage = readLe32(b + 20);
    h.biXPelsPerMeter = readLeI32(b + 24);
    h.biYPelsPerMeter = readLeI32(b + 28);
    h.biClrUsed = readLe32(b + 32);
    h.biClrImportant = readLe32(b + 36);
    return h;
}

void makeOpaque(Tcolor32* pixels, size_t n) {
    for (size_t i = 0; i < n; ++i) pixels[i] |= 0xFF000000u;
}

}  // namespace

// ---- graphics

TvxGraphic::Tkind graphicKindOf(const uint8_t* data, size_t size) {
    if (startsWith(data, size, "\x89PNG", 4)) return TvxGraphic::Tkind::png;
    if (startsWith(data, size, "\xFF\xD8\xFF", 3)) return TvxGraphic::Tkind::jpeg;
    if (startsWith(data, size, "GIF8", 4)) return TvxGraphic::Tkind::gif;
    if (startsWith(data, size, "BM", 2)) return TvxGraphic::Tkind::bitmap;
    return TvxGraphic::Tkind::other;
}

bool readGraphic(const uint8_t* data, size_t size, TvxGraphic& graphic) {
    graphic = TvxGraphic{};
    if (!data || !readPictureData(data, size, graphic.picture)) return false;
    graphic.kind = graphicKindOf(data, size);
    if (graphic.kind == TvxGraphic::Tkind::bitmap) {
        // The bit count stands 10 bytes into a core header (of 12 bytes) and 14 into any other.
        const size_t at = size >= 18 && readLe32(data + 14) == 12 ? 24 : 28;
        if (size >= at + 2) graphic.bitsPerPixel = readLe16(data + at);
    }
    return !graphic.empty();
}

bool TvxPixReader::readFile(const std::string& fileName, std::unique_ptr<TsmallWinDib>& dib) {
    dib.reset();
    if (lowerExt(fileName) == "svg") return false;
    std::unique_ptr<TfileStreamX> stream;
    std::vector<uint8_t> bytes;
    if (!openFileStream(fileName, stream) || !readRest(*stream, bytes)) return false;
    stream.reset();
    TvxGraphic graphic;
    if (readGraphic(bytes.data(), bytes.size(), graphic)) return graphicToDib(graphic, dib);
    if (isIconData(bytes.data(), bytes.size())) return dibFromIcon(bytes.data(), bytes.size(), dib);
    return dibFromMetafile(bytes.data(), bytes.size(), dib);
}

// ---- icons and metafiles

bool isIconData(const uint8_t* data, size_t size) {
    // An icon or cursor directory: reserved word 0, type 1 or 2, at least one entry.
    return data && size >= 6 + 16 && readLe16(data) == 0 && (readLe16(data + 2) == 1 || readLe16(data + 2) == 2) &&
           readLe16(data + 4) > 0;
}

bool TvxPixReader::dibFromIcon(const uint8_t* data, size_t size, std::unique_ptr<TsmallWinDib>& dib) {
    dib.reset();
    if (!isIconData(data, size)) return false;
    // The largest picture of the directory, of the most colours among equal sizes; entries whose
    // bytes do not lie within the data are passed over.
    const size_t count = readLe16(data + 4);
    if (6 + 16 * count > size) return false;
    const uint8_t* best = nullptr;
    int64_t bestArea = -1;
    int32_t bestBits = -1;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = data + 6 + 16 * i;
        const int64_t w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
        const int32_t bits = readLe16(e + 6);
        const uint64_t bytes = readLe32(e + 8), offset = readLe32(e + 12);
        if (bytes == 0 || offset < 6 + 16 * count || offset > size || bytes > size - offset) continue;
        if (w * h > bestArea || (w * h == bestArea && bits > bestBits)) {
            best = e;
            bestArea = w * h;
            bestBits = bits;
        }
    }
    if (!best) return false;
    const uint8_t* image = data + readLe32(best + 12);
    const size_t imageSize = readLe32(best + 8);
    // A picture of the directory is a PNG, or a DIB of twice its height: the colours, then the mask.
    if (graphicKindOf(image, imageSize) == TvxGraphic::Tkind::png) {
        TvxGraphic graphic;
        return readGraphic(image, imageSize, graphic) && graphicToDib(graphic, dib);
    }
    if (imageSize < bmpInfoHeaderSize) return false;
    header_ = parseHeader(image);
    if (headerKind() == 0 || header_.biWidth <= 0 || header_.biHeight <= 0 || header_.biPlanes > 1) return false;
    // A height of exactly twice the entry's, or any even one, carries the mask rows.
    const int64_t width = header_.biWidth;
    const bool masked = header_.biHeight % 2 == 0;
    const int64_t height = masked ? header_.biHeight / 2 : header_.biHeight;
    if (width * height > largestBitmapPixels) return false;
    const int64_t offset = pixelOffset();
    if (offset >= int64_t(imageSize)) return false;
    std::vector<uint8_t> info(image, image + offset);
    writeLe32(info.data() + 8, uint32_t(height));
    DibImage colours;
    if (!decodeDib(info.data(), info.size(), image + offset, imageSize - size_t(offset), colours, true) ||
        colours.width != width || colours.height != height)
        return false;
    const bool ownAlpha = header_.biBitCount == 32 &&
                          std::any_of(colours.pixels.begin(), colours.pixels.end(), [](Tcolor32 p) { return p >> 24; });
    if (!ownAlpha) makeOpaque(colours.pixels.data(), colours.pixels.size());
    // The mask's rows, bottom-up, one bit a pixel: a set bit is a transparent pixel.
    const int64_t maskAt = offset + rowStride(width, header_.biBitCount) * height;
    const int64_t maskStride = rowStride(width, 1);
    if (masked && !ownAlpha && maskAt + maskStride * height <= int64_t(imageSize)) {
        for (int64_t y = 0; y < height; ++y) {
            const uint8_t* row = image + maskAt + maskStride * (height - 1 - y);
            Tcolor32* px = colours.pixels.data() + y * width;
            for (int64_t x = 0; x < width; ++x)
                if (row[x >> 3] & (0x80 >> (x & 7))) px[x] = 0;
        }
    }
    return dibFromPixels(colours.pixels.data(), int32_t(width), int32_t(height), dib);
}

bool TvxPixReader::dibFromMetafile(const uint8_t* data, size_t size, std::unique_ptr<TsmallWinDib>& dib) {
    dib.reset();
    if (!data || size == 0 || size > size_t(INT32_MAX)) return false;
    TMemoryStream stream;
    stream.write(data, int64_t(size));
    stream.setPosition(0);
    if (!TMetafile::isStreamFormatSupported(stream)) return false;
    TMetafile metafile;
    try {
        metafile.loadFromStream(stream);
    } catch (const std::exception&) {
        return false;
    }
    if (metafile.empty()) return false;
    int64_t w = metafile.width(), h = metafile.height();
    if (w <= 0 || h <= 0) return false;
    // A frame larger than any canvas drawn here is drawn scaled down to one. A side that would
    // shrink below a pixel keeps one, and the other side then gives up what that pixel costs, so
    // a frame of extreme shape still fits the canvas.
    // A longer side than any canvas here may have scales the whole frame down to it first.
    if (w > largestMetafileSide || h > largestMetafileSide) {
        const double f = double(largestMetafileSide) / double(std::max(w, h));
        w = std::clamp<int64_t>(int64_t(double(w) * f), 1, largestMetafileSide);
        h = std::clamp<int64_t>(int64_t(double(h) * f), 1, largestMetafileSide);
    }
    if (w * h > largestMetafilePixels) {
        const double f = std::sqrt(double(largestMetafilePixels) / (double(w) * double(h)));
        w = std::clamp<int64_t>(int64_t(double(w) * f), 1, largestMetafileSide);
        h = std::clamp<int64_t>(int64_t(double(h) * f), 1, std::min(largestMetafileSide, largestMetafilePixels / w));
    }
    std::unique_ptr<TsmallWinDib> canvas;
    if (!dibFromPixels(nullptr, int32_t(w), int32_t(h), canvas)) return false;
    std::fill(canvas->pixels, canvas->pixels + canvas->pixelCount(), Tcolor32(0));
    if (!canvas->memoryDC) canvas->createMemoryDC();
    if (!canvas->memoryDC) return false;
    try {
        metafile.draw(*canvas->memoryDC, TRect{0, 0, int32_t(w), int32_t(h)});
    } catch (const std::exception&) {
        return false;
    }
    // What the picture leaves untouched stays transparent; a picture that sets no alpha at all
    // is opaque.
    if (!canvas->hasAnyAlpha()) canvas->makeOpaque();
    dib = std::move(canvas);
    return true;
}

bool TvxPixReader::graphicToDib(const TvxGraphic& graphic, std::unique_ptr<TsmallWinDib>& dib) {
    const TpictureData& p = graphic.picture;
    if (p.pixels.size() != size_t(std::max(p.width, 0)) * size_t(std::max(p.height, 0)) ||
        !dibFromPixels(p.pixels.data(), p.width, p.height, dib))
        return false;
    Tcolor32* px = dib->pixels;
    const size_t n = size_t(dib->pixelCount());
    switch (graphic.kind) {
    case TvxGraphic::Tkind::bitmap:
        if (graphic.bitsPerPixel < 32) makeOpaque(px, n);
        break;
    case TvxGraphic::Tkind::jpeg:
        makeOpaque(px, n);
        break;
    case TvxGraphic::Tkind::png:  // the decoder gives the alpha of tRNS colours and alpha lines
    case TvxGraphic::Tkind::gif:  // the decoder leaves the transparent colour's pixels at alpha 0
    case TvxGraphic::Tkind::other:
        break;
    }
    if (!dib->hasAnyAlpha()) dib->makeOpaque();
    return true;
}

bool TvxPixReader::dibFromPixels(const Tcolor32* pixels, int32_t width, int32_t height,
                                 std::unique_ptr<TsmallWinDib>& dib) {
    dib.reset();
    if (width <= 0 || height <= 0 || int64_t(width) * height > largestBitmapPixels) return false;
    auto canvas = std::make_unique<TsmallWinDib>();
    if (!canvas->createDib(width, height) || !canvas->hasDib()) return false;
    if (pixels) std::memcpy(canvas->pixels, pixels, size_t(width) * size_t(height) * 4);
    dib = std::move(canvas);
    return true;
}

std::unique_ptr<TvxGraphic> TvxPixReader::graphicFromStream(TStream* stream, int32_t code) {
    using Tkind = TvxGraphic::Tkind;
    if (!stream || stream->size() == 0) return nullptr;
    Tkind wanted;
    if (code >= 4 && code <= 6)
        wanted = Tkind::png;
    else if (code == 7)
        wanted = Tkind::jpeg;
    else if (code == 8 || code == 9)
        wanted = Tkind::gif;
    else
        return nullptr;
    std::vector<uint8_t> bytes;
    if (!readRest(*stream, bytes) || graphicKindOf(bytes.data(), bytes.size()) != wanted) return nullptr;
    auto graphic = std::make_unique<TvxGraphic>();
    if (!readGraphic(bytes.data(), bytes.size(), *graphic)) return nullptr;
    return graphic;
}

// ---- the clipboard

bool TvxPixReader::pasteFromClipboard(std::unique_ptr<TsmallWinDib>& dib) {
    dib.reset();
    TgenCb& cb = genCb();
    // A PNG counts only for its alpha: an opaque one loses to the bitmap beside it.
    try {
        const uint32_t png = cb.desktop().registerFormat("PNG");
        if (cb.hasFormat(png)) {
            std::unique_ptr<TbyteArray> data = cb.getAsHandle(png);
            TvxGraphic graphic;
            std::unique_ptr<TsmallWinDib> canvas;
            if (data && readGraphic(data->data(), data->size(), graphic) && graphic.kind == TvxGraphic::Tkind::png &&
                graphicToDib(graphic, canvas) && canvas->hasTransparency()) {
                dib = std::move(canvas);
                return true;
            }
        }
    } catch (const std::exception&) {
    }
    try {
        std::unique_ptr<TbyteArray> data = cb.getAsHandle(cfDib);
        if (data && dibFromPackedDib(data->data(), data->size(), dib)) return true;
    } catch (const TvxException&) {
    }
    if (vx) vx->addMessageText("Paste CF_DIB failed");
    return false;
}

bool TvxPixReader::dibFromPackedDib(const uint8_t* data, size_t size, std::unique_ptr<TsmallWinDib>& dib) {
    dib.reset();
    if (!data || size < bmpInfoHeaderSize) return false;
    header_ = parseHeader(data);
    if (headerKind() == 0) return false;
    const int64_t width = header_.biWidth, height = std::abs(int64_t(header_.biHeight));
    if (width <= 0 || height == 0 || width * height > largestBitmapPixels) return false;
    // The colour table runs up to the pixels; when that lies beyond the data there are no pixels,
    // and the copy fails. The pixels are decoded before the canvas is made, so that a header
    // alone never buys memory.
    const int64_t offset = pixelOffset();
    if (offset >= int64_t(size)) return false;
    DibImage image;
    if (!decodeDib(data, size_t(offset), data + offset, size - size_t(offset), image, true) ||
        image.width != width || image.height != height)
        return false;
    // Pixels that all have alpha 0 carry no alpha at all: their colours count, opaque.
    if (header_.biBitCount == 32 &&
        std::none_of(image.pixels.begin(), image.pixels.end(), [](Tcolor32 p) { return p >> 24; }) &&
        !decodeDib(data, size_t(offset), data + offset, size - size_t(offset), image, false))
        return false;
    std::unique_ptr<TsmallWinDib> canvas;
    if (image.pixels.size() != size_t(width * height) ||
        !dibFromPixels(image.pixels.data(), int32_t(width), int32_t(height), canvas))
        return false;
    if (header_.biBitCount < 32) canvas->makeOpaque();
    dib = std::move(canvas);
    return true;
}

// ---- the header

int32_t TvxPixReader::headerKind() const {
    switch (header_.biSize) {
    case 40: return 1;
    case 52: return 2;
    case 56: return 3;
    case 108: return 4;
    case 124: return 5;
    default: return 0;
    }
}

int64_t TvxPixReader::headerBytes() const {
    int64_t n = header_.biSize;
    if (n == 40 && header_.biCompression == biBitfields) n += 12;
    if (n == 40 && header_.biCompression == biAlphaBitfields) n += 16;
    return n;
}

int64_t TvxPixReader::colourCount() const {
    const int64_t used = header_.biClrUsed;
    const int32_t bits = header_.biBitCount;
    if (bits == 1 || bits == 4 || bits == 8) {
        const int64_t full = int64_t(1) << bits;
        return used >= 1 && used <= full - 1 ? used : full;
    }
    return std::clamp<int64_t>(used, 0, bits == 16 ? 65536 : 16777216);
}

int64_t TvxPixReader::pixelBytes() const {
    const int64_t width = header_.biWidth, rows = std::abs(int64_t(header_.biHeight));
    if (width < 0 || width * rows > largestBitmapPixels) return -1;
    return rowStride(width, header_.biBitCount) * rows;
}

bool TvxPixReader::readHeader(TStream& stream) {
    header_ = TbitmapInfoHeader{};
    uint8_t bytes[bmpInfoHeaderSize];
    if (stream.seek(14, TSeekOrigin::soBeginning) != 14 ||
        stream.read(bytes, sizeof bytes) != int64_t(sizeof bytes))
        return false;
    header_ = parseHeader(bytes);
    return true;
}

bool TvxPixReader::readSize(TStream& stream, int32_t& width, int32_t& height) {
    if (!readHeader(stream)) return false;
    width = header_.biWidth;
    height = header_.biHeight == INT32_MIN ? INT32_MAX : std::abs(header_.biHeight);
    return true;
}

bool TvxPixReader::seekPixels(TStream& stream) {
    if (!readHeader(stream) || headerKind() == 0) return false;
    const int64_t start = 14 + pixelOffset();
    int64_t bytes = 0;
    // Compressed rows (run lengths, an embedded JPEG or PNG) have no size of their own to check:
    // their start must lie in the stream. Any other compression is no BMP.
    if (rowsUncompressed())
        bytes = pixelBytes();
    else if (header_.biCompression < 1 || header_.biCompression > 5)
        return false;
    if (bytes < 0 || start + bytes > stream.size()) return false;
    return stream.seek(start, TSeekOrigin::soBeginning) == start;
}

bool TvxPixReader::seekPixel(TStream& stream, int32_t x, int32_t y) {
    if (!seekPixels(stream) || x < 0 || y < 0 || x >= header_.biWidth || y >= std::abs(int64_t(header_.biHeight)))
        return false;
    const int64_t at = stream.position() + (int64_t(x) + int64_t(y) * header_.biWidth) * 4;
    return at <= stream.size() && stream.seek(at, TSeekOrigin::soBeginning) == at;
}

bool TvxPixReader::findColourKey(TStream& stream, Tcolor32& colour, bool& bottomLeft) {
    colour = 0;
    bottomLeft = false;
    const int64_t width = header_.biWidth, rows = std::abs(int64_t(header_.biHeight));
    if (header_.biBitCount != 32 || !rowsUncompressed() || width <= 0 || rows == 0 || width * rows > largestBitmapPixels ||
        width * rows * 4 > stream.size() - stream.position())
        return false;
    std::vector<Tcolor32> pixels(size_t(width * rows));
    if (stream.read(pixels.data(), width * rows * 4) != width * rows * 4) return false;
    bool found = false;
    Tcolor32 key = 0;
    for (const Tcolor32 p : pixels) {
        const uint32_t alpha = p >> 24;
        if (alpha != 0 && alpha != 255) return false;
        if (alpha != 0) continue;
        if (found && p != key) return false;
        key = p;
        found = true;
    }
    if (!found) return false;
    const Tcolor32 rgb = key & 0xFFFFFF;
    for (const Tcolor32 p : pixels)
        if ((p >> 24) == 255 && (p & 0xFFFFFF) == rgb) return false;
    colour = key | 0xFF000000u;
    const Tcolor32 corner = header_.biHeight < 0 ? pixels[size_t((rows - 1) * width)] : pixels[0];
    bottomLeft = corner == key;
    return true;
}

// ---- BMP files

bool TvxPixReader::is32BitFile(const std::string& fileName, std::unique_ptr<TfileStreamX>& stream) {
    return openFileStream(fileName, stream) && readHeader(*stream) && header_.biBitCount == 32;
}

bool TvxPixReader::isTopDown32File(const std::string& fileName) {
    std::unique_ptr<TfileStreamX> stream;
    return is32BitFile(fileName, stream) && header_.biSize == 40 && header_.biHeight < 0;
}

bool TvxPixReader::isIconFile(const std::string& fileName) {
    return isTopDown32File(fileName) && header_.biWidth <= 48 && header_.biHeight >= -48;
}

bool TvxPixReader::rowsUncompressed() const {
    const uint32_t c = header_.biCompression;
    return c == biRgb || c == biBitfields || c == biAlphaBitfields;
}

bool TvxPixReader::hasTranslucencyFile(const std::string& fileName) {
    std::unique_ptr<TfileStreamX> stream;
    if (!is32BitFile(fileName, stream) || !rowsUncompressed() || !seekPixels(*stream)) return false;
    // Without rows a width is no promise of data: seekPixels checked only the rows there are.
    const int64_t width = header_.biWidth, rows = std::abs(int64_t(header_.biHeight));
    if (width <= 0 || rows == 0) return false;
    std::vector<Tcolor32> row(static_cast<size_t>(width));
    for (int64_t y = 0; y < rows; ++y) {
        if (stream->read(row.data(), width * 4) != width * 4) return false;
        for (const Tcolor32 p : row)
            if ((p >> 24) != 255) return true;
    }
    return false;
}

bool TvxPixReader::colourKeyOfFile(const std::string& fileName, Tcolor32& colour, bool& bottomLeft) {
    colour = 0;
    bottomLeft = false;
    std::unique_ptr<TfileStreamX> stream;
    return is32BitFile(fileName, stream) && seekPixels(*stream) && findColourKey(*stream, colour, bottomLeft);
}

}  // namespace trevix
