#include "vorx/base/qorCompositeImage.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "vorx/base/qorDownload.h"
#include "vorx/base/qorImageFormats.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorNumeric.h"
#include "vorx/base/qorUriUtils.h"

namespace vorx {

namespace {

uint32_t compLe32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void compPut32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint32_t compSwap32(uint32_t v) { return __builtin_bswap32(v); }

int64_t compBytesLeft(TStream& stream) { return std::max<int64_t>(stream.size() - stream.position(), 0); }

// Refuses, as a read past the end would, data that the stream cannot hold, before it is allocated.
void requireBytes(TStream& stream, int64_t bytes) {
    if (bytes > compBytesLeft(stream)) throw EReadError("Stream read error");
}

// The bytes of rows of rowBytes, each but the last followed by padding: sizes from a header can
// multiply past 64 bits, so the product saturates.
int64_t rowsBytes(int64_t rowBytes, int64_t padding, int64_t rows) {
    int64_t total = 0;
    if (rows <= 0) return 0;
    if (__builtin_mul_overflow(rowBytes + padding, rows, &total)) return INT64_MAX;
    return total - padding;
}

// DDS side number s is stored at position sidePositions[s].
constexpr int sidePositions[6] = {0, 1, 3, 2, 4, 5};

// ---- DDS ------------------------------------------------------------------------------------------

constexpr uint32_t DDSD_CAPS = 0x1, DDSD_HEIGHT = 0x2, DDSD_WIDTH = 0x4, DDSD_PITCH = 0x8, DDSD_PIXELFORMAT = 0x1000,
                   DDSD_MIPMAPCOUNT = 0x20000, DDSD_LINEARSIZE = 0x80000, DDSD_DEPTH = 0x800000;
constexpr uint32_t DDSCAPS_COMPLEX = 0x8, DDSCAPS_MIPMAP = 0x400000;
constexpr uint32_t DDSCAPS2_CUBEMAP = 0x200, DDSCAPS2_VOLUME = 0x200000;
constexpr uint32_t DDPF_ALPHAPIXELS = 0x1, DDPF_FOURCC = 0x4, DDPF_PALETTEINDEXED8 = 0x20, DDPF_RGB = 0x40,
                   DDPF_LUMINANCE = 0x20000;

constexpr uint32_t fourCC(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

struct TDDSPixelFormat {
    uint32_t size, flags, fourCC, bitCount, rMask, gMask, bMask, aMask;
};

struct TDDSHeader {
    uint32_t size, flags, height, width, pitchOrLinearSize, depth, mipMapCount;
    TDDSPixelFormat pf;
    uint32_t caps, caps2;
    uint32_t dxgiFormat = 0;
};

// Reads uncompressed rows described by bit masks.
class TDDSPixelReader {
public:
    struct TMask {
        uint32_t mask = 0;
        int32_t shift = 0;
        int32_t lowestBit = 0;
        int32_t length = 0;
    };

    TDDSPixelReader(const TDDSPixelFormat& pf, int32_t width, int32_t rowPadding)
        : rowPadding_(rowPadding) {
        if (pf.bitCount > 32) throw EInvalidDDS(format("DDS: BitCount %d unsupported", {int32_t(pf.bitCount)}));
        bytesPerPixel_ = int32_t(pf.bitCount / 8);
        rowSize_ = size_t(width) * size_t(bytesPerPixel_);
        row_.resize(rowSize_);
        masks_[0] = maskOf(pf.rMask);
        masks_[1] = maskOf(pf.gMask);
        masks_[2] = maskOf(pf.bMask);
        masks_[3] = maskOf(pf.aMask);
    }

    void readRow(TStream& stream) {
        if (rowSize_) stream.readBuffer(row_.data(), int64_t(rowSize_));
        if (rowPadding_) stream.seek(rowPadding_, TSeekOrigin::soCurrent);
        pos_ = 0;
    }
    void nextPixel() {
        pixel_ = 0;
        for (int32_t i = 0; i < bytesPerPixel_; ++i) pixel_ |= uint32_t(row_[pos_ + size_t(i)]) << (8 * i);
        pos_ += size_t(bytesPerPixel_);
    }
    uint8_t component(int c) const {
        const TMask& m = masks_[c];
        if (!m.mask) return 0;
        const auto shifted = [&](uint32_t v) { return m.shift >= 0 ? v >> m.shift : v << -m.shift; };
        uint8_t result = uint8_t(shifted(pixel_ & m.mask));
        // Fill the bits below a short component when its own lowest bit is set.
        if (m.length < 8 && (result >> (8 - m.length) & 1)) result |= uint8_t(shifted(~m.mask));
        return result;
    }

private:
    static TMask maskOf(uint32_t mask) {
        TMask m;
        if (!mask) return m;
        const int32_t z = std::countl_zero(mask);
        const int32_t n = 32 - z - std::countr_zero(mask);
        m.mask = mask;
        m.shift = 24 - z;
        m.lowestBit = 32 - z - n;
        m.length = n;
        return m;
    }

    int32_t rowPadding_;
    int32_t bytesPerPixel_ = 0;
    size_t rowSize_ = 0;
    std::vector<uint8_t> row_;
    size_t pos_ = 0;
    uint32_t pixel_ = 0;
    TMask masks_[4];
};

std::string fourCCText(uint32_t v) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const uint8_t c = uint8_t(v >> (8 * i));
        text += c >= 32 && c <= 127 ? std::string(1, char(c)) : "#" + std::to_string(c);
    }
    return text;
}

class TDDSHandler {
public:
    explicit TDDSHandler(TCompositeImage& image) : image_(image) {}

    void loadFromStream(TStream& stream, const std::string& url);
    void saveToStream(TStream& stream);

private:
    std::unique_ptr<TBaseImage> readImage(TStream& stream, const TDDSHeader& h, int32_t w, int32_t ht, int32_t d, int32_t level);
    std::unique_ptr<TBaseImage> readUncompressed(TStream& stream, const TDDSHeader& h, int32_t w, int32_t ht, int32_t d,
                                                 int32_t level, int kind);
    std::unique_ptr<TBaseImage> readCompressed(TStream& stream, const TDDSHeader& h, int32_t w, int32_t ht, int32_t d,
                                               int32_t level, TTextureCompression c);

    TCompositeImage& image_;
};

enum { ddsRgbAlpha, ddsRgb, ddsLuminanceAlpha, ddsLuminance, ddsAlpha };

void TDDSHandler::loadFromStream(TStream& stream, const std::string& url) {
    uint8_t magic[4];
    stream.readBuffer(magic, 4);
    check(std::memcmp(magic, "DDS ", 4) == 0, "DDS: Fileheader invalid");
    uint8_t raw[124];
    stream.readBuffer(raw, 124);
    TDDSHeader h{};
    h.size = compLe32(raw);
    h.flags = compLe32(raw + 4);
    h.height = compLe32(raw + 8);
    h.width = compLe32(raw + 12);
    h.pitchOrLinearSize = compLe32(raw + 16);
    h.depth = compLe32(raw + 20);
    h.mipMapCount = compLe32(raw + 24);
    h.pf = {compLe32(raw + 72), compLe32(raw + 76), compLe32(raw + 80), compLe32(raw + 84),
            compLe32(raw + 88), compLe32(raw + 92), compLe32(raw + 96), compLe32(raw + 100)};
    h.caps = compLe32(raw + 104);
    h.caps2 = compLe32(raw + 108);

    check(h.size == 124, "DDS: headersize wrong");
    check(h.flags & DDSD_CAPS, "DDSD_CAPS missing");
    check(h.flags & DDSD_HEIGHT, "DDSD_HEIGHT missing");
    check(h.flags & DDSD_WIDTH, "DDSD_WIDTH missing");
    check(h.flags & DDSD_PIXELFORMAT, "DDSD_PIXELFORMAT missing");
    // Sizes beyond 2^31 cannot be images of this engine.
    check(h.width <= INT32_MAX && h.height <= INT32_MAX, "DDS: size invalid");
    image_.height = int32_t(h.height);
    image_.width = int32_t(h.width);

    image_.mipmaps = h.caps & DDSCAPS_MIPMAP;
    if (image_.mipmaps) {
        check(h.flags & DDSD_MIPMAPCOUNT, "DDSD_MIPMAPCOUNT missing");
        check(h.caps & DDSCAPS_COMPLEX, "DDSCAPS_COMPLEX missing");
        check(h.mipMapCount != 0, "DDS: Mipmaps missing");
        // Sizes are 32-bit: no chain has more than 32 levels.
        check(h.mipMapCount <= 32, format("DDS: %d mipmaps invalid", {int64_t(h.mipMapCount)}));
        image_.mipmapsCount = int32_t(h.mipMapCount);
        if (image_.mipmapsCount == 1) image_.mipmaps = false;
    } else {
        image_.mipmapsCount = 1;
    }
    image_.depth = 1;

    check(!((h.caps2 & DDSCAPS2_VOLUME) && (h.caps2 & DDSCAPS2_CUBEMAP)), "DDSCAPS2_VOLUME and DDSCAPS2_CUBEMAP");
    if (h.caps2 & DDSCAPS2_CUBEMAP) {
        image_.compositeType = TCompositeType::ctCubeMap;
        image_.cubeMapSides = 0;
        for (int s = 0; s < 6; ++s)
            if (h.caps2 & (0x400u << s)) image_.cubeMapSides |= TCubeMapSides(1u << s);
        check(image_.cubeMapSides != 0, "DDS: all cubesides missing");
    } else if (h.caps2 & DDSCAPS2_VOLUME) {
        image_.compositeType = TCompositeType::ctVolume;
        check(h.flags & DDSD_DEPTH, "DDSD_DEPTH missing");
        check(h.depth <= INT32_MAX, "DDS: size invalid");
        image_.depth = int32_t(h.depth);
    } else {
        image_.compositeType = TCompositeType::ctTexture;
    }
    if (image_.compositeType != TCompositeType::ctTexture && !(h.caps & DDSCAPS_COMPLEX))
        writelnWarning("DDS image", "DDSCAPS_COMPLEX missing");
    check(h.pf.size == 32, "DDS: pixelsize wrong");
    if ((h.pf.flags & DDPF_FOURCC) && h.pf.fourCC == fourCC("DX10")) {
        uint8_t dx10[20];
        stream.readBuffer(dx10, 20);
        h.dxgiFormat = compLe32(dx10);
    }
    if (image_.mipmaps && (!isPowerOf2(uint32_t(image_.width)) || !isPowerOf2(uint32_t(image_.height)))) {
        writelnWarningFormat("DDS: %d x %d", {image_.width, image_.height});
        image_.mipmaps = false;
        image_.mipmapsCount = 1;
    }

    const auto readChain = [&](int32_t depth) {
        int32_t w = image_.width, ht = image_.height, d = depth;
        const int32_t levels = image_.mipmaps ? image_.mipmapsCount : 1;
        for (int32_t level = 0; level < levels; ++level) {
            std::unique_ptr<TBaseImage> one = readImage(stream, h, w, ht, d, level);
            one->url = url + "[subimage]";
            image_.images.add(one.release());
            w = std::max(w / 2, 1);
            ht = std::max(ht / 2, 1);
            d = std::max(d / 2, 1);
        }
    };
    if (image_.compositeType == TCompositeType::ctCubeMap) {
        for (int s = 0; s < 6; ++s)
            if (image_.cubeMapSides & (1u << s)) readChain(1);
    } else {
        readChain(image_.depth);
    }
}

std::unique_ptr<TBaseImage> TDDSHandler::readImage(TStream& stream, const TDDSHeader& h, int32_t w, int32_t ht,
                                                   int32_t d, int32_t level) {
    const TDDSPixelFormat& pf = h.pf;
    if (pf.flags & DDPF_RGB) {
        check(!(pf.flags & (DDPF_FOURCC | DDPF_PALETTEINDEXED8)), "DDS: pixelformat invalid");
        if (pf.flags & DDPF_ALPHAPIXELS) {
            check(pf.aMask != 0, "DDS: pixelformat invalid");
            return readUncompressed(stream, h, w, ht, d, level, ddsRgbAlpha);
        }
        return readUncompressed(stream, h, w, ht, d, level, ddsRgb);
    }
    if (pf.flags & DDPF_PALETTEINDEXED8) {
        check(!(pf.flags & DDPF_FOURCC), "DDS: pixelformat invalid");
        throw EInvalidDDS("DDS: pixelformat unsupported");
    }
    if (pf.flags & DDPF_FOURCC) {
        switch (pf.fourCC) {
            case fourCC("DXT1"): return readCompressed(stream, h, w, ht, d, level, TTextureCompression::tcDxt1_RGBA);
            case fourCC("DXT3"): return readCompressed(stream, h, w, ht, d, level, TTextureCompression::tcDxt3);
            case fourCC("DXT5"): return readCompressed(stream, h, w, ht, d, level, TTextureCompression::tcDxt5);
            case fourCC("ATC "): return readCompressed(stream, h, w, ht, d, level, TTextureCompression::tcATITC_RGB);
            case fourCC("ATCA"):
                return readCompressed(stream, h, w, ht, d, level, TTextureCompression::tcATITC_RGBA_ExplicitAlpha);
            case fourCC("ATCI"):
                return readCompressed(stream, h, w, ht, d, level, TTextureCompression::tcATITC_RGBA_InterpolatedAlpha);
            case fourCC("PTC2"): return readCompressed(stream, h, w, ht, d, level, TTextureCompression::tcPvrtc1_2bpp_RGBA);
            case fourCC("PTC4"): return readCompressed(stream, h, w, ht, d, level, TTextureCompression::tcPvrtc1_4bpp_RGBA);
            case fourCC("DX10"):
                if (h.dxgiFormat == 0) throw EInvalidDDS("DDS: TexCompression unknown");
                if (h.dxgiFormat == 28) return readUncompressed(stream, h, w, ht, d, level, -1);
                throw EInvalidDDS(format("DDS: TexCompression %d unsupported", {int64_t(h.dxgiFormat)}));
            default:
                if (pf.fourCC >= 111 && pf.fourCC <= 116) throw EInvalidDDS("DDS: TexCompression unsupported");
                throw EInvalidDDS("DDS: TexCompression unsupported: " + fourCCText(pf.fourCC));
        }
    }
    if (pf.flags & DDPF_LUMINANCE) {
        check(pf.rMask != 0 && ((pf.rMask == pf.gMask && pf.gMask == pf.bMask) || (pf.gMask == 0 && pf.bMask == 0)),
              "DDS: pixelformat invalid");
        if (pf.flags & DDPF_ALPHAPIXELS) {
            check(pf.aMask != 0, "DDS: pixelformat invalid");
            return readUncompressed(stream, h, w, ht, d, level, ddsLuminanceAlpha);
        }
        return readUncompressed(stream, h, w, ht, d, level, ddsLuminance);
    }
    if (!(pf.flags & DDPF_ALPHAPIXELS)) writelnWarning("DDS image", "DDS: pixelformat invalid");
    check(pf.rMask == 0 && pf.gMask == 0 && pf.bMask == 0, "DDS: pixelformat invalid");
    check(pf.aMask != 0, "DDS: pixelformat invalid");
    return readUncompressed(stream, h, w, ht, d, level, ddsAlpha);
}

// kind -1: DXGI R8G8B8A8, bytes in memory order.
std::unique_ptr<TBaseImage> TDDSHandler::readUncompressed(TStream& stream, const TDDSHeader& h, int32_t w, int32_t ht,
                                                          int32_t d, int32_t level, int kind) {
    const TDDSPixelFormat& pf = h.pf;
    const uint32_t bitCount = kind == -1 ? 32 : pf.bitCount;
    check(bitCount % 8 == 0 && bitCount != 0, "DDS: pixelformat invalid");
    const int64_t bytesPerPixel = bitCount / 8;
    int64_t padding = 0;
    if (level == 0 && (h.flags & DDSD_PITCH) && h.pitchOrLinearSize != 0 &&
        int64_t(h.pitchOrLinearSize) > int64_t(w) * bytesPerPixel)
        padding = int64_t(h.pitchOrLinearSize) - int64_t(w) * bytesPerPixel;
    requireBytes(stream, rowsBytes(int64_t(w) * bytesPerPixel, padding, int64_t(ht) * d));

    std::unique_ptr<TqorImage> image;
    switch (kind) {
        case -1:
        case ddsRgbAlpha: image = std::make_unique<TRGBAlphaImage>(w, ht, d); break;
        case ddsRgb: image = std::make_unique<TRGBImage>(w, ht, d); break;
        case ddsLuminance: image = std::make_unique<TGrayscaleImage>(w, ht, d); break;
        default: image = std::make_unique<TGrayscaleAlphaImage>(w, ht, d); break;
    }
    const size_t ps = size_t(image->pixelSize());
    const size_t rowBytes = size_t(w) * ps;
    const auto masks = [&](uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
        return pf.rMask == r && pf.gMask == g && pf.bMask == b && pf.aMask == a;
    };
    // Fast paths: whole rows straight into the image, bytes 0 and 2 exchanged where needed.
    int fast = 0;  // 0 none, 1 as stored, 2 exchanged
    if (kind == -1) fast = 1;
    else if (kind == ddsRgbAlpha && bitCount == 32 && masks(0xFF0000, 0xFF00, 0xFF, 0xFF000000)) fast = 2;
    else if (kind == ddsRgbAlpha && bitCount == 32 && masks(0xFF, 0xFF00, 0xFF0000, 0xFF000000)) fast = 1;
    else if (kind == ddsRgb && bitCount == 24 && pf.rMask == 0xFF0000 && pf.gMask == 0xFF00 && pf.bMask == 0xFF) fast = 2;
    else if (kind == ddsRgb && bitCount == 24 && pf.rMask == 0xFF && pf.gMask == 0xFF00 && pf.bMask == 0xFF0000) fast = 1;
    else if (kind == ddsLuminanceAlpha && bitCount == 16 && pf.aMask == 0xFF00 && pf.rMask == 0xFF) fast = 1;
    else if (kind == ddsLuminance && bitCount == 8 && pf.rMask == 0xFF) fast = 1;

    // A picture without pixels has no rows worth walking (a height of 2^31 would walk them all).
    if (image->isEmpty()) return image;
    if (fast) {
        for (int32_t z = 0; z < d; ++z)
            for (int32_t y = ht - 1; y >= 0; --y) {
                uint8_t* row = image->rowPtr(y, z);
                stream.readBuffer(row, int64_t(rowBytes));
                if (padding) stream.seek(padding, TSeekOrigin::soCurrent);
                if (fast == 2)
                    for (size_t x = 0; x < rowBytes; x += ps) std::swap(row[x], row[x + 2]);
            }
        return image;
    }
    TDDSPixelReader reader(pf, w, int32_t(padding));
    for (int32_t z = 0; z < d; ++z)
        for (int32_t y = ht - 1; y >= 0; --y) {
            reader.readRow(stream);
            uint8_t* out = image->rowPtr(y, z);
            for (int32_t x = 0; x < w; ++x, out += ps) {
                reader.nextPixel();
                switch (kind) {
                    case ddsRgbAlpha:
                        for (int c = 0; c < 4; ++c) out[c] = reader.component(c);
                        break;
                    case ddsRgb:
                        for (int c = 0; c < 3; ++c) out[c] = reader.component(c);
                        break;
                    case ddsLuminanceAlpha:
                        out[0] = reader.component(0);
                        out[1] = reader.component(3);
                        break;
                    case ddsLuminance: out[0] = reader.component(0); break;
                    default:
                        out[0] = 255;
                        out[1] = reader.component(3);
                        break;
                }
            }
        }
    return image;
}

std::unique_ptr<TBaseImage> TDDSHandler::readCompressed(TStream& stream, const TDDSHeader& h, int32_t w, int32_t ht,
                                                        int32_t d, int32_t level, TTextureCompression c) {
    requireBytes(stream, compressedDataSize(c, w, ht, d));
    auto image = std::make_unique<TCompressedImage>(w, ht, d, c);
    if (image->dataSize()) stream.readBuffer(image->rawPixels(), image->dataSize());
    if (level == 0 && (h.flags & DDSD_LINEARSIZE) && h.pitchOrLinearSize != 0 && h.pitchOrLinearSize != 0xFFFFFFFF &&
        int64_t(h.pitchOrLinearSize) != image->dataSize()) {
        const bool dxt = int(c) <= int(TTextureCompression::tcDxt5);
        const bool pvrtc1 = int(c) >= int(TTextureCompression::tcPvrtc1_4bpp_RGB) &&
                            int(c) <= int(TTextureCompression::tcPvrtc1_2bpp_RGBA);
        if (dxt || (pvrtc1 && !image_.mipmaps))
            writelnWarningFormat("DDS", "Size %d, resulting %d, compression %s",
                                 {int64_t(h.pitchOrLinearSize), image->dataSize(), compressionToString(c)});
    }
    image->flipVertical();
    return image;
}

void TDDSHandler::saveToStream(TStream& stream) {
    uint8_t header[128] = {};
    std::memcpy(header, "DDS ", 4);
    uint8_t* h = header + 4;
    uint32_t flags = 0x1007, caps = 0, caps2 = 0;
    compPut32(h, 124);
    compPut32(h + 8, uint32_t(image_.height));
    compPut32(h + 12, uint32_t(image_.width));
    if (image_.mipmaps) {
        caps |= 0x400008;
        flags |= 0x20000;
        compPut32(h + 24, uint32_t(image_.mipmapsCount));
    }
    switch (image_.compositeType) {
        case TCompositeType::ctTexture: break;
        case TCompositeType::ctCubeMap:
            caps |= 0x8;
            caps2 |= 0x200;
            for (int s = 0; s < 6; ++s)
                if (image_.cubeMapSides & (1u << s)) caps2 |= 0x400u << s;
            break;
        case TCompositeType::ctVolume:
            caps |= 0x8;
            caps2 |= 0x200000;
            flags |= 0x800000;
            compPut32(h + 20, uint32_t(image_.depth));
            break;
        default: throw EInternalError("CompositeType unknown");
    }
    if (image_.images.count() == 0) throw EImageSaveError("DDS: ESave: images missing");
    const TBaseImage* first = image_.images[0];
    uint8_t* pf = h + 72;
    compPut32(pf, 32);
    const auto unsupported = [&] { return Exception(format("%s: Save to DDS unsupported", {first->className()})); };
    if (const auto* compressed = dynamic_cast<const TCompressedImage*>(first)) {
        compPut32(h + 16, uint32_t(compressed->dataSize()));
        flags |= 0x80000;
        compPut32(pf + 4, 0x4);
        const char* code = nullptr;
        switch (compressed->compression()) {
            case TTextureCompression::tcDxt1_RGB:
            case TTextureCompression::tcDxt1_RGBA: code = "DXT1"; break;
            case TTextureCompression::tcDxt3: code = "DXT3"; break;
            case TTextureCompression::tcDxt5: code = "DXT5"; break;
            case TTextureCompression::tcPvrtc1_4bpp_RGB:
            case TTextureCompression::tcPvrtc1_4bpp_RGBA: code = "PTC4"; break;
            case TTextureCompression::tcPvrtc1_2bpp_RGB:
            case TTextureCompression::tcPvrtc1_2bpp_RGBA: code = "PTC2"; break;
            case TTextureCompression::tcATITC_RGB: code = "ATC "; break;
            case TTextureCompression::tcATITC_RGBA_ExplicitAlpha: code = "ATCA"; break;
            case TTextureCompression::tcATITC_RGBA_InterpolatedAlpha: code = "ATCI"; break;
            default:
                throw EImageSaveError(format("DDS: ESave: compression %s", {compressionToString(compressed->compression())}));
        }
        std::memcpy(pf + 8, code, 4);
    } else if (const auto* plain = dynamic_cast<const TqorImage*>(first)) {
        compPut32(h + 16, uint32_t(plain->pixelSize()) * uint32_t(plain->width()));  // the 32-bit field of the format
        flags |= 0x8;
        const auto set = [&](uint32_t f, uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
            compPut32(pf + 4, f);
            compPut32(pf + 12, bits);
            compPut32(pf + 16, r);
            compPut32(pf + 20, g);
            compPut32(pf + 24, b);
            compPut32(pf + 28, a);
        };
        if (dynamic_cast<const TGrayscaleImage*>(plain)) set(0x20000, 8, 0xFF, 0xFF, 0xFF, 0);
        else if (dynamic_cast<const TGrayscaleAlphaImage*>(plain)) set(0x20001, 16, 0xFF, 0xFF, 0xFF, 0xFF00);
        else if (dynamic_cast<const TRGBImage*>(plain)) set(0x40, 24, 0xFF, 0xFF00, 0xFF0000, 0);
        else if (dynamic_cast<const TRGBAlphaImage*>(plain)) set(0x41, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
        else throw unsupported();
    } else {
        throw unsupported();
    }
    compPut32(h + 4, flags);
    compPut32(h + 104, caps);
    compPut32(h + 108, caps2);
    stream.writeBuffer(header, 128);

    for (int32_t i = 0; i < image_.images.count(); ++i) {
        const TBaseImage* one = image_.images[i];
        if (const auto* compressed = dynamic_cast<const TCompressedImage*>(one)) {
            std::unique_ptr<TCompressedImage> flipped = compressed->createCopy();
            flipped->flipVertical();
            if (flipped->dataSize()) stream.writeBuffer(flipped->rawPixels(), flipped->dataSize());
        } else if (const auto* plain = dynamic_cast<const TqorImage*>(one)) {
            const int64_t rowBytes = int64_t(plain->width()) * plain->pixelSize();
            for (int32_t z = 0; z < (plain->isEmpty() ? 0 : plain->depth()); ++z)
                for (int32_t y = plain->height() - 1; y >= 0; --y) stream.writeBuffer(plain->rowPtr(y, z), rowBytes);
        } else {
            throw Exception(format("%s: Save to DDS unsupported", {one->className()}));
        }
    }
}

// ---- KTX ------------------------------------------------------------------------------------------

constexpr uint8_t ktxIdentifier[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};

class TKTXHandler {
public:
    explicit TKTXHandler(TCompositeImage& image) : image_(image) {}
    void loadFromStream(TStream& stream, const std::string& url);

private:
    uint32_t readUint32(TStream& stream) {
        uint8_t b[4];
        stream.readBuffer(b, 4);
        const uint32_t v = compLe32(b);
        return swap_ ? compSwap32(v) : v;
    }
    std::unique_ptr<TBaseImage> readImage(TStream& stream);

    TCompositeImage& image_;
    uint8_t header_[64] = {};
    bool swap_ = false;
    bool rowsTopToBottom_ = false;
    bool slicesFrontToBack_ = false;
    uint32_t glType_ = 0, glTypeSize_ = 0, glFormat_ = 0, glInternalFormat_ = 0, glBaseInternalFormat_ = 0;
};

void TKTXHandler::loadFromStream(TStream& stream, const std::string& url) {
    stream.readBuffer(header_, 64);
    if (std::memcmp(header_, ktxIdentifier, 12) != 0) throw EInvalidKTX("KTX: fileheader invalid");
    uint32_t fields[13];
    for (int i = 0; i < 13; ++i) fields[i] = compLe32(header_ + 12 + 4 * i);
    if (fields[0] == 0x01020304) {
        swap_ = true;
        for (uint32_t& f : fields) f = compSwap32(f);
    }
    if (fields[0] != 0x04030201) throw EInvalidKTX("KTX: endianess invalid");
    glType_ = fields[1];
    glTypeSize_ = fields[2];
    glFormat_ = fields[3];
    glInternalFormat_ = fields[4];
    glBaseInternalFormat_ = fields[5];
    check(fields[6] <= INT32_MAX && fields[7] <= INT32_MAX && fields[8] <= INT32_MAX, "KTX: size invalid");
    image_.width = int32_t(fields[6]);
    image_.height = std::max<int32_t>(int32_t(fields[7]), 1);
    image_.depth = std::max<int32_t>(int32_t(fields[8]), 1);
    const uint32_t arrayElements = fields[9];
    const uint32_t faces = fields[10];
    int64_t keyValueBytes = fields[12];

    while (keyValueBytes > 0) {
        const uint32_t size = readUint32(stream);
        requireBytes(stream, size);
        std::string pair(size_t(size), '\0');
        if (size) stream.readBuffer(pair.data(), size);
        const uint32_t padding = 3 - ((size + 3) % 4);
        stream.seek(padding, TSeekOrigin::soCurrent);
        keyValueBytes -= int64_t(size) + padding + 4;
        const size_t nul = pair.find('\0');
        const std::string key = pair.substr(0, nul);
        std::string value = nul == std::string::npos ? std::string() : pair.substr(nul + 1);
        if (!value.empty() && value.back() == '\0') value.pop_back();
        if (key != "KTXorientation") continue;
        if (value == "S=r,T=d" || value == "S=r,T=d,R=o") {
            rowsTopToBottom_ = true;
            slicesFrontToBack_ = false;
        } else if (value == "S=r,T=u" || value == "S=r,T=u,R=o") {
            rowsTopToBottom_ = slicesFrontToBack_ = false;
        } else if (value == "S=r,T=u,R=i") {
            rowsTopToBottom_ = false;
            slicesFrontToBack_ = true;
        } else if (value == "S=r,T=d,R=i") {
            rowsTopToBottom_ = slicesFrontToBack_ = true;
        } else {
            writelnWarningFormat("KTX", "Orientation %s unknown", {value});
        }
        writelnLogFormat("KTX", "Orientation %s, RowsTopToBottom: %s, SlicesFrontToBack: %s",
                         {value, rowsTopToBottom_ ? "True" : "False", slicesFrontToBack_ ? "True" : "False"});
    }
    readUint32(stream);  // the image size, not needed

    const uint32_t count = faces < 2 && arrayElements > 1 ? arrayElements : 1;
    for (uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<TBaseImage> one = readImage(stream);
        one->url = url;
        const bool empty = one->size() == 0;
        image_.images.add(one.release());
        // Further images of no bytes would only repeat this one, up to 2^32 times.
        if (empty) break;
    }
}

std::unique_ptr<TBaseImage> TKTXHandler::readImage(TStream& stream) {
    const int32_t w = image_.width, h = image_.height, d = image_.depth;
    const auto is = [&](uint32_t type, uint32_t size, uint32_t fmt, uint32_t internal, uint32_t base) {
        return glType_ == type && glTypeSize_ == size && glFormat_ == fmt && glInternalFormat_ == internal &&
               glBaseInternalFormat_ == base;
    };
    if (glType_ == 0x140B) throw EInvalidKTX("KTX: half-float unsupported");
    if (is(0, 1, 0, glInternalFormat_, 0x1908)) {
        static const struct {
            uint32_t gl;
            TTextureCompression c;
        } kinds[] = {{0x83F0, TTextureCompression::tcDxt1_RGB},
                     {0x83F1, TTextureCompression::tcDxt1_RGBA},
                     {0x83F2, TTextureCompression::tcDxt3},
                     {0x83F3, TTextureCompression::tcDxt5},
                     {0x8C00, TTextureCompression::tcPvrtc1_4bpp_RGB},
                     {0x8C01, TTextureCompression::tcPvrtc1_2bpp_RGB},
                     {0x8C02, TTextureCompression::tcPvrtc1_4bpp_RGBA},
                     {0x8C03, TTextureCompression::tcPvrtc1_2bpp_RGBA},
                     {0x9138, TTextureCompression::tcPvrtc2_4bpp},
                     {0x9137, TTextureCompression::tcPvrtc2_2bpp},
                     {0x8C92, TTextureCompression::tcATITC_RGB},
                     {0x8C93, TTextureCompression::tcATITC_RGBA_ExplicitAlpha},
                     {0x87EE, TTextureCompression::tcATITC_RGBA_InterpolatedAlpha},
                     {0x8D64, TTextureCompression::tcETC1}};
        for (const auto& k : kinds)
            if (k.gl == glInternalFormat_) {
                requireBytes(stream, compressedDataSize(k.c, w, h, d));
                auto image = std::make_unique<TCompressedImage>(w, h, d, k.c);
                if (image->dataSize()) stream.readBuffer(image->rawPixels(), image->dataSize());
                if (rowsTopToBottom_) image->flipVertical();
                return image;
            }
        throw EInvalidKTX(format("Compression 0x%.4x unsupported", {glInternalFormat_}));
    }

    std::unique_ptr<TqorImage> image;
    int storedBytes = 0;  // bytes of a stored pixel
    bool exchange = false, sixteen = false;
    if (is(0x1401, 1, 0x1909, 0x8040, 0x1909)) image = std::make_unique<TGrayscaleImage>(), storedBytes = 1;
    else if (is(0x1403, 2, 0x8D94, 0x8234, 0x8D94) || is(0x1403, 2, 0x1903, 0x822A, 0x1903))
        image = std::make_unique<TGrayscaleImage>(), storedBytes = 2, sixteen = true;
    else if (is(0x1401, 1, 0x8227, 0x822B, 0x8227)) image = std::make_unique<TGrayscaleAlphaImage>(), storedBytes = 2;
    else if (is(0x1401, 1, 0x80E1, 0x80E1, 0x80E1)) image = std::make_unique<TRGBAlphaImage>(), storedBytes = 4, exchange = true;
    else if (is(0x1401, 1, 0x1908, 0x1908, 0x1908)) image = std::make_unique<TRGBAlphaImage>(), storedBytes = 4;
    else if (is(0x1401, 1, 0x80E0, 0x80E0, 0x80E0)) image = std::make_unique<TRGBImage>(), storedBytes = 3, exchange = true;
    else if (is(0x1401, 1, 0x1907, 0x1907, 0x1907)) image = std::make_unique<TRGBImage>(), storedBytes = 3;
    else if (is(0x1406, 4, 0x1903, 0x822E, 0x1903)) {
        requireBytes(stream, rowsBytes(int64_t(w) * 4, 0, int64_t(h) * d));
        auto floats = std::make_unique<TRGBFloatImage>(w, h, d);
        std::vector<uint8_t> raw(size_t(w) * size_t(h) * size_t(d) * 4);
        if (!raw.empty()) stream.readBuffer(raw.data(), int64_t(raw.size()));
        float* out = reinterpret_cast<float*>(floats->rawPixels());
        for (size_t i = 0; i < raw.size() / 4; ++i) {
            const uint32_t bits = compLe32(&raw[i * 4]);
            float v;
            std::memcpy(&v, &bits, 4);
            out[i * 3] = out[i * 3 + 1] = out[i * 3 + 2] = v;
        }
        return floats;
    } else {
        throw EInvalidKTX(format("KTX: datatype unsupported: 0x%.4x, %d, 0x%.4x, 0x%.4x, 0x%.4x",
                                 {glType_, glTypeSize_, glFormat_, glInternalFormat_, glBaseInternalFormat_}));
    }
    const int64_t rowBytes = int64_t(w) * storedBytes;
    const int64_t padding = rowBytes % 4 ? 4 - rowBytes % 4 : 0;
    requireBytes(stream, rowsBytes(rowBytes, padding, int64_t(h) * d));
    image->setSize(w, h, d);
    if (image->isEmpty()) return image;
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
    const size_t ps = size_t(image->pixelSize());
    for (int32_t z = 0; z < d; ++z)
        for (int32_t y = 0; y < h; ++y) {
            if (rowBytes) stream.readBuffer(row.data(), rowBytes);
            if (padding) stream.seek(padding, TSeekOrigin::soCurrent);
            uint8_t* out = image->rowPtr(rowsTopToBottom_ ? h - 1 - y : y, slicesFrontToBack_ ? d - 1 - z : z);
            if (sixteen) {
                for (int32_t x = 0; x < w; ++x) out[x] = row[size_t(x) * 2 + 1];
            } else {
                std::memcpy(out, row.data(), size_t(rowBytes));
                if (exchange)
                    for (size_t x = 0; x < size_t(rowBytes); x += ps) std::swap(out[x], out[x + 2]);
            }
        }
    return image;
}

}  // namespace

// ---- TCompositeImage ------------------------------------------------------------------------------

TCompositeImage::TCompositeImage() = default;

TCompositeImage::~TCompositeImage() { clear(); }

void TCompositeImage::clear() {
    for (int32_t i = 0; i < images.count(); ++i)
        if (i > 0 || ownsFirstImage) delete images[i];
    images.clear();
}

void TCompositeImage::loadFromStream(TStream& stream, const std::string& url, std::string mimeType) {
    clear();
    if (mimeType.empty()) {
        initImageFormats();
        mimeType = uriMimeType(url);
    }
    if (mimeType == "image/x-dds") {
        try {
            TDDSHandler(*this).loadFromStream(stream, url);
        } catch (const EReadError& e) {
            throw EInvalidDDS("ERead: " + e.message());
        } catch (const ECheckFailed& e) {
            throw EInvalidDDS("DDS file invalid: " + e.message());
        }
    } else if (mimeType == "image/ktx") {
        try {
            TKTXHandler(*this).loadFromStream(stream, url);
        } catch (const EReadError& e) {
            throw EInvalidKTX("ERead: " + e.message());
        } catch (const ECheckFailed& e) {
            throw EInvalidKTX("KTX file invalid: " + e.message());
        }
    } else {
        throw EInvalidCompositeImageFile(format("%s unknown", {mimeType}));
    }
}

void TCompositeImage::loadFromFile(const std::string& url) {
    std::string processed;
    processImageUrl(url, processed);
    std::string mimeType;
    std::unique_ptr<TStream> stream = openUrlStream(processed, soForceMemoryStream, mimeType);
    loadFromStream(*stream, processed, "");
}

void TCompositeImage::saveToStream(TStream& stream, const std::string& mimeType) {
    if (mimeType == "image/x-dds")
        TDDSHandler(*this).saveToStream(stream);
    else if (mimeType == "image/ktx")
        throw EInvalidCompositeImageFile("ESave: KTX unsupported");
    else
        throw EInvalidCompositeImageFile(format("%s unknown", {mimeType}));
}

bool TCompositeImage::matchesUrl(const std::string& url) {
    initImageFormats();
    std::string processed;
    processImageUrl(url, processed);
    const std::string mimeType = uriMimeType(processed);
    return mimeType == "image/x-dds" || mimeType == "image/ktx";
}

TBaseImage* TCompositeImage::cubeMapImage(int side, int32_t level) const {
    if (side < 0 || side > 5) return nullptr;
    const int32_t position = sidePositions[side];
    const int32_t index = mipmaps ? level + position * mipmapsCount : position;
    return index >= 0 && index < images.count() ? images[index] : nullptr;
}

TCubeMapSides TCompositeImage::cubeMapSideSet() const {
    TCubeMapSides result = 0;
    for (int s = 0; s < 6; ++s)
        if (cubeMapSides & (1u << sidePositions[s])) result |= TCubeMapSides(1u << s);
    return result;
}

std::unique_ptr<TBaseImage> loadImageOrComposite(const std::string& url, std::unique_ptr<TCompositeImage>& composite) {
    composite.reset();
    if (TCompositeImage::matchesUrl(url)) {
        auto loaded = std::make_unique<TCompositeImage>();
        loaded->loadFromFile(url);
        loaded->ownsFirstImage = false;
        std::unique_ptr<TBaseImage> first(loaded->images.count() ? loaded->images[0] : nullptr);
        composite = std::move(loaded);
        return first;
    }
    return loadImage(url, {&TRGBImage::classInfo(), &TRGBAlphaImage::classInfo(), &TGrayscaleImage::classInfo()});
}

}  // namespace vorx
