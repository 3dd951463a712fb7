// The BMP file format as the bitmap libraries keep it: a 14-byte file header, an info header of
// 40 bytes or one of its longer versions (52, 56, 108 or 124 bytes), optional colour masks, then
// 32-bit pixels row after row (bottom row first unless the height is negative).
//
// Only 32-bit pixels are read: uncompressed (BI_RGB, the top byte taken as alpha) or described by
// colour masks (BI_BITFIELDS, BI_ALPHABITFIELDS). Pixels are held in memory top row first, whatever
// the file's row order, so that every user sees the picture upright.
//
// Every check happens before a pixel is read or memory is taken: a file that is not such a
// bitmap, or whose pixels do not fit in it, raises TvxException "Damaged bitmap ...".
#pragma once

#include <cstdint>
#include <string>

#include "trevix/foundation/vxTypes.h"
#include "trevix/gdi/dib.h"

namespace trevix {

class TStream;

inline constexpr uint32_t bmpFileHeaderSize = 14;

// The header with its one colour entry (the BITMAPINFO of a 32-bit bitmap).
struct TbitmapInfo {
    TbitmapInfoHeader header;
    Tcolor32 colors[1] = {0};
};

// Where and how the pixels of a 32-bit BMP lie in its file.
struct TbmpLayout {
    TbitmapInfoHeader info;  // the first 40 bytes of the info header
    int64_t pixelOffset = 0;  // from the start of the file
    uint32_t masks[4] = {0};  // red, green, blue, alpha; used unless raw
    bool raw = true;  // the stored 32-bit values are ARGB as they stand
    int32_t width() const { return info.biWidth; }
    int32_t height() const { return info.biHeight < 0 ? -info.biHeight : info.biHeight; }
    bool topDown() const { return info.biHeight < 0; }
    int64_t pixelCount() const { return int64_t(width()) * height(); }
};

// Reads and checks the headers of the BMP at the start of the stream (position 0); source names
// the file in error texts. Raises TvxException unless the stream holds a 32-bit bitmap of at
// least one pixel whose pixels all lie within the stream.
void readBmpLayout(TStream& stream, TbmpLayout& layout, const std::string& source);

// Reads the pixels of a checked layout into width × height values, top row first.
void readBmpPixels(TStream& stream, const TbmpLayout& layout, Tcolor32* pixels, const std::string& source);

// Writes pixels (top row first) over the pixel data of a checked layout, in the file's row order
// and channel layout; headers and file size stay as they are.
void writeBmpPixels(TStream& stream, const TbmpLayout& layout, const Tcolor32* pixels);

// Reads parts of the rows of a BMP stream on demand, the top row being row 0 whatever the
// file's row order: what drawing a bitmap stream into a canvas needs.
class TbmpRowReader {
public:
    // Reads and checks the headers (raising as readBmpLayout does).
    explicit TbmpRowReader(TStream& stream, const std::string& source = {});
    int32_t width() const { return layout.width(); }
    int32_t height() const { return layout.height(); }
    // n pixels of row y from column x on; the part must lie within the bitmap.
    void readRow(int32_t y, int32_t x, int32_t n, Tcolor32* out);
    // Every pixel, top row first.
    void readAll(Tcolor32* out);

    TbmpLayout layout;

private:
    TStream& stream_;
    std::string source_;
};

// Writes a complete 32-bit BMP (file header, 40-byte info header, pixels) at the stream's
// position: width × height pixels given top row first, stored bottom row first, or top row first
// with a negative height when topDown is set.
void writeBmp32(TStream& stream, int32_t width, int32_t height, const Tcolor32* pixels, bool topDown = false);

}  // namespace trevix
