#include "trevix/gdi/dib.h"
#include "trevix/foundation/byteOrder.h"

#include <algorithm>
#include <cstring>

namespace trevix {

namespace {

// The value of a bit field scaled to 0 .. 255.
uint32_t field(uint32_t pixel, uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    uint32_t m = mask >> shift, v = (pixel & mask) >> shift;
    return m == 0 ? 0 : (v * 255 + m / 2) / m;
}

constexpr int32_t maxSide = 1 << 15;

}  // namespace

int64_t bytesPerScanline(int64_t pixels, int64_t bits, int64_t alignment) {
    return ((pixels * bits + alignment - 1) & ~(alignment - 1)) / 8;
}

bool readInfoHeader(const uint8_t* info, size_t infoSize, TbitmapInfoHeader& h) {
    if (!info || infoSize < 40) return false;
    h.biSize = readLe32(info);
    if (h.biSize < 40 || h.biSize > infoSize) return false;
    h.biWidth = int32_t(readLe32(info + 4));
    h.biHeight = int32_t(readLe32(info + 8));
    h.biPlanes = readLe16(info + 12);
    h.biBitCount = readLe16(info + 14);
    h.biCompression = readLe32(info + 16);
    h.biSizeImage = readLe32(info + 20);
    h.biXPelsPerMeter = int32_t(readLe32(info + 24));
    h.biYPelsPerMeter = int32_t(readLe32(info + 28));
    h.biClrUsed = readLe32(info + 32);
    h.biClrImportant = readLe32(info + 36);
    return true;
}

int64_t infoBlockSize(const TbitmapInfoHeader& h) {
    int64_t size = h.biSize;
    if (h.biBitCount <= 8) {
        int64_t colours = h.biClrUsed ? int64_t(h.biClrUsed) : (int64_t(1) << h.biBitCount);
        size += 4 * std::min<int64_t>(colours, 256);
    } else if (h.biCompression == biBitfields && h.biSize == 40) {
        size += 12;
    }
    return size;
}

bool decodeDib(const uint8_t* info, size_t infoSize, const uint8_t* bits, size_t bitsSize, DibImage& out,
               bool alphaUsed, bool premultiplied) {
    TbitmapInfoHeader h;
    if (!readInfoHeader(info, infoSize, h) || !bits) return false;
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > maxSide || h.biHeight > maxSide || h.biHeight < -maxSide)
        return false;
    const int32_t bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    if (h.biCompression == biRle8 || h.biCompression == biRle4)
        return decodeRleDib(h, info, infoSize, bits, bitsSize, out);
    if (h.biCompression != biRgb && !(h.biCompression == biBitfields && (bpp == 16 || bpp == 32))) return false;
    const int64_t infoNeeded = infoBlockSize(h);
    if (infoNeeded > int64_t(infoSize)) return false;

    const int32_t width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    // A picture larger than this is not what a metafile or clipboard carries; refuse it rather
    // than allocate gigabytes on a stated size.
    if (int64_t(width) * height > (int64_t(1) << 26)) return false;
    const bool topDown = h.biHeight < 0;
    const int64_t stride = bytesPerScanline(width, bpp, 32);
    if (stride * height > int64_t(bitsSize)) return false;

    uint32_t palette[256] = {};
    int32_t colours = 0;
    if (bpp <= 8) {
        colours = int32_t((infoNeeded - h.biSize) / 4);
        for (int32_t i = 0; i < colours; ++i) palette[i] = 0xFF000000 | (readLe32(info + h.biSize + 4 * i) & 0xFFFFFF);
    }
    uint32_t rMask = 0x7C00, gMask = 0x3E0, bMask = 0x1F;
    if (bpp == 32) rMask = 0xFF0000, gMask = 0xFF00, bMask = 0xFF;
    if (h.biCompression == biBitfields) {
        if (h.biSize + 12 > infoSize) return false;
        rMask = readLe32(info + 40);
        gMask = readLe32(info + 44);
        bMask = readLe32(info + 48);
    }

    out.width = width;
    out.height = height;
    out.pixels.assign(size_t(width) * size_t(height), 0);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = bits + stride * (topDown ? y : height - 1 - y);
        uint32_t* dst = out.pixels.data() + size_t(y) * size_t(width);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t c = 0;
            switch (bpp) {
                case 1: c = palette[std::min((row[x >> 3] >> (7 - (x & 7))) & 1, std::max(colours - 1, 0))]; break;
                case 4: c = palette[std::min((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15, std::max(colours - 1, 0))]; break;
                case 8: c = palette[std::min<int32_t>(row[x], std::max(colours - 1, 0))]; break;
                case 16: {
                    uint32_t p = readLe16(row + 2 * x);
                    c = 0xFF000000 | field(p, rMask) << 16 | field(p, gMask) << 8 | field(p, bMask);
                    break;
                }
                case 24:
                    c = 0xFF000000 | uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x];
                    break;
                case 32: {
                    uint32_t p = readLe32(row + 4 * x);
                    c = field(p, rMask) << 16 | field(p, gMask) << 8 | field(p, bMask);
                    uint32_t a = alphaUsed ? p >> 24 : 255;
                    if (alphaUsed && premultiplied && a > 0 && a < 255) {
                        auto un = [a](uint32_t v) { return std::min<uint32_t>(255, (v * 255 + a / 2) / a); };
                        c = un(c >> 16 & 255) << 16 | un(c >> 8 & 255) << 8 | un(c & 255);
                    }
                    c |= a << 24;
                    if (a == 0) c = 0;
                    break;
                }
                default: break;
            }
            dst[x] = c;
        }
    }
    return true;
}

void encodeDib32(const uint32_t* pixels, int32_t width, int32_t height, int32_t stride, bool premultiply,
                 std::vector<uint8_t>& info, std::vector<uint8_t>& bits) {
    info.clear();
    bits.clear();
    appendLe32(info, 40);
    appendLe32(info, uint32_t(width));
    appendLe32(info, uint32_t(height));
    appendLe16(info, 1);
    appendLe16(info, 32);
    appendLe32(info, biRgb);
    appendLe32(info, uint32_t(width) * uint32_t(height) * 4);
    appendLe32(info, 0);
    appendLe32(info, 0);
    appendLe32(info, 0);
    appendLe32(info, 0);
    bits.reserve(size_t(width) * size_t(height) * 4);
    for (int32_t y = height - 1; y >= 0; --y) {
        const uint32_t* row = pixels + ptrdiff_t(y) * stride;
        for (int32_t x = 0; x < width; ++x) {
            uint32_t c = row[x];
            uint32_t a = c >> 24;
            if (premultiply && a < 255) {
                auto pm = [a](uint32_t v) { return (v * a + 127) / 255; };
                c = a << 24 | pm(c >> 16 & 255) << 16 | pm(c >> 8 & 255) << 8 | pm(c & 255);
            }
            appendLe32(bits, c);
        }
    }
}

}  // namespace trevix
