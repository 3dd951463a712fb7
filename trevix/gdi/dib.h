// Device-independent bitmaps as metafiles carry them: the 40-byte info header, its colour table
// and rows of 1, 4, 8, 16, 24 or 32 bits (8 and 4 also run-length encoded), decoded into and encoded from straight ARGB pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace trevix {

inline constexpr uint32_t bmpInfoHeaderSize = 40;
inline constexpr uint32_t biRgb = 0;
inline constexpr uint32_t biRle8 = 1;
inline constexpr uint32_t biRle4 = 2;
inline constexpr uint32_t biBitfields = 3;
inline constexpr uint32_t biAlphaBitfields = 6;
inline constexpr uint32_t dibRgbColors = 0;
inline constexpr uint32_t dibPalColors = 1;

// The most pixels a bitmap may have, whether a canvas makes it or a file holds it: 1 GB of 32-bit
// pixels. Larger sizes are refused before any memory is taken.
inline constexpr int64_t largestBitmapPixels = int64_t(1) << 28;

// The bitmap info header (BITMAPINFOHEADER), field by field.
struct TbitmapInfoHeader {
    uint32_t biSize = 0;
    int32_t biWidth = 0;
    int32_t biHeight = 0;  // negative: the top row first
    uint16_t biPlanes = 0;
    uint16_t biBitCount = 0;
    uint32_t biCompression = biRgb;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};

// A picture of straight ARGB pixels, top row first, width pixels a row.
struct DibImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

// Bytes of one row: pixels × bits rounded up to the alignment (in bits), in bytes.
int64_t bytesPerScanline(int64_t pixels, int64_t bits, int64_t alignment);

// Reads the header at info (infoSize bytes available), the first 40 bytes of any of its versions;
// false when it is too short or not a header of 40 bytes or more.
bool readInfoHeader(const uint8_t* info, size_t infoSize, TbitmapInfoHeader& h);

// The size of the info block (header, bit masks and colour table) the header announces.
int64_t infoBlockSize(const TbitmapInfoHeader& h);

// Decodes a bitmap from its info block and bits. alphaUsed: a 32-bit bitmap's fourth byte is its
// alpha (premultiplied when premultiplied is set); otherwise the picture is opaque. False for
// sizes, compressions or bit counts it cannot read, or bits shorter than the rows need; it never
// reads outside the two blocks.
bool decodeDib(const uint8_t* info, size_t infoSize, const uint8_t* bits, size_t bitsSize, DibImage& out,
               bool alphaUsed = false, bool premultiplied = false);

// Decodes a run-length encoded bitmap (8 bits with BI_RLE8, 4 with BI_RLE4) whose header has been
// read; pixels the runs skip are transparent (alpha 0). False for a damaged header or runs past
// the end of the bits; runs that leave the picture are cut.
bool decodeRleDib(const TbitmapInfoHeader& h, const uint8_t* info, size_t infoSize, const uint8_t* bits,
                  size_t bitsSize, DibImage& out);

// A 32-bit bottom-up bitmap of the pixels: the header (40 bytes) and the bits. premultiply: the
// colours are multiplied by their alpha (as alpha blending expects).
void encodeDib32(const uint32_t* pixels, int32_t width, int32_t height, int32_t stride, bool premultiply,
                 std::vector<uint8_t>& info, std::vector<uint8_t>& bits);

}  // namespace trevix
