// Run-length encoded bitmaps (BI_RLE8, BI_RLE4), as metafiles carry images that a program cut or
// turned: runs of one colour index, literal runs, and escapes that end a line, end the picture or
// move ahead, leaving the pixels in between untouched.
#include <algorithm>

#include "trevix/foundation/byteOrder.h"
#include "trevix/gdi/dib.h"

namespace trevix {

bool decodeRleDib(const TbitmapInfoHeader& h, const uint8_t* info, size_t infoSize, const uint8_t* bits,
                  size_t bitsSize, DibImage& out) {
    const bool four = h.biCompression == biRle4;
    if (h.biBitCount != (four ? 4 : 8) || !bits) return false;
    const int32_t width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (width <= 0 || height <= 0 || int64_t(width) * height > (int64_t(1) << 26)) return false;
    const int64_t infoNeeded = infoBlockSize(h);
    if (infoNeeded > int64_t(infoSize)) return false;
    uint32_t palette[256] = {};
    const int32_t colours = int32_t((infoNeeded - h.biSize) / 4);
    for (int32_t i = 0; i < colours; ++i) palette[i] = 0xFF000000 | (readLe32(info + h.biSize + 4 * i) & 0xFFFFFF);
    const int32_t last = std::max(colours - 1, 0);
    const bool topDown = h.biHeight < 0;

    out.width = width;
    out.height = height;
    out.pixels.assign(size_t(width) * size_t(height), 0);
    // Lines count from the bottom of a bottom-up picture.
    int64_t x = 0, line = 0;
    auto put = [&](uint32_t index) {
        if (x >= 0 && x < width && line >= 0 && line < height) {
            const int64_t row = topDown ? line : height - 1 - line;
            out.pixels[size_t(row * width + x)] = palette[std::min<int32_t>(int32_t(index), last)];
        }
        ++x;
    };
    size_t at = 0;
    while (at + 2 <= bitsSize && line < height) {
        const uint32_t count = bits[at], value = bits[at + 1];
        at += 2;
        if (count > 0) {
            // A run: one index (two alternating ones with four bits).
            for (uint32_t k = 0; k < count && x < width; ++k) put(four ? ((k & 1) ? value & 15 : value >> 4) : value);
            continue;
        }
        switch (value) {
            case 0:  // end of line
                x = 0;
                ++line;
                break;
            case 1:  // end of the picture
                return true;
            case 2:  // move right and up
                if (at + 2 > bitsSize) return false;
                x += bits[at];
                line += bits[at + 1];
                at += 2;
                break;
            default: {  // value literal indices, padded to a whole word
                const size_t bytes = four ? (value + 1) / 2 : value;
                if (at + bytes > bitsSize) return false;
                for (uint32_t k = 0; k < value; ++k) {
                    const uint8_t b = bits[at + (four ? k / 2 : k)];
                    if (x >= width) break;
                    put(four ? ((k & 1) ? b & 15 : b >> 4) : b);
                }
                at += bytes + (bytes & 1);
                break;
            }
        }
    }
    return true;
}

}  // namespace trevix
