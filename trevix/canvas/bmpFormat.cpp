#include "trevix/canvas/bmpFormat.h"
#include "trevix/foundation/byteOrder.h"

#include <bit>
#include <cstring>
#include <vector>

#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxStream.h"

namespace trevix {

static_assert(std::endian::native == std::endian::little, "BMP pixels are read in place as little-endian words");

namespace {

[[noreturn]] void damaged(const std::string& source, const std::string& reason) {
    throw TvxException("Damaged bitmap file " + (source.empty() ? std::string("(stream)") : source) + ": " + reason);
}

[[noreturn]] void unsupported(const std::string& source, const std::string& reason) {
    throw TvxException("Unsupported bitmap file " + (source.empty() ? std::string("(stream)") : source) + ": " +
                       reason);
}

bool readExactly(TStream& stream, void* buffer, int64_t count) { return stream.read(buffer, count) == count; }

bool knownInfoSize(uint32_t size) { return size == 40 || size == 52 || size == 56 || size == 108 || size == 124; }

// A colour mask must be one run of set bits.
bool contiguous(uint32_t m) {
    if (m == 0) return true;
    const uint32_t shifted = m >> std::countr_zero(m);
    return (shifted & (shifted + 1)) == 0;
}

// One channel of a masked pixel as 8 bits.
uint8_t channelOf(uint32_t pixel, uint32_t mask, uint8_t missing) {
    if (mask == 0) return missing;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const uint32_t v = (pixel & mask) >> shift;
    if (bits >= 8) return uint8_t(v >> (bits - 8));
    const uint32_t max = (1u << bits) - 1;
    return uint8_t((v * 255 + max / 2) / max);
}

uint32_t channelTo(uint8_t c, uint32_t mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    uint32_t v;
    if (bits >= 8)
        v = uint32_t(c) << (bits - 8);
    else {
        const uint32_t max = (1u << bits) - 1;
        v = (uint32_t(c) * max + 127) / 255;
    }
    return (v << shift) & mask;
}

Tcolor32 decodeMasked(uint32_t p, const uint32_t* m) {
    return Tcolor32(channelOf(p, m[3], 255)) << 24 | Tcolor32(channelOf(p, m[0], 0)) << 16 |
        Tcolor32(channelOf(p, m[1], 0)) << 8 | channelOf(p, m[2], 0);
}

uint32_t encodeMasked(Tcolor32 c, const uint32_t* m) {
    return channelTo(uint8_t(c >> 16), m[0]) | channelTo(uint8_t(c >> 8), m[1]) | channelTo(uint8_t(c), m[2]) |
        channelTo(uint8_t(c >> 24), m[3]);
}

// The memory row (top row first) of stored row s.
int32_t memoryRow(const TbmpLayout& layout, int32_t s) { return layout.topDown() ? s : layout.height() - 1 - s; }

}  // namespace

void readBmpLayout(TStream& stream, TbmpLayout& layout, const std::string& source) {
    layout = TbmpLayout();
    const int64_t streamSize = stream.size();
    uint8_t head[bmpFileHeaderSize + 124];
    if (streamSize < bmpFileHeaderSize + bmpInfoHeaderSize || stream.seek(0, TSeekOrigin::soBeginning) != 0 ||
        !readExactly(stream, head, bmpFileHeaderSize + 4))
        damaged(source, "too short for the bitmap headers");
    if (head[0] != 'B' || head[1] != 'M') damaged(source, "no bitmap signature");
    const uint32_t offBits = readLe32(head + 10);
    const uint32_t infoSize = readLe32(head + 14);
    if (!knownInfoSize(infoSize)) damaged(source, "unknown info header size " + std::to_string(infoSize));
    if (bmpFileHeaderSize + int64_t(infoSize) > streamSize || !readExactly(stream, head + 18, infoSize - 4))
        damaged(source, "the info header is cut short");

    const uint8_t* h = head + bmpFileHeaderSize;
    TbitmapInfoHeader& info = layout.info;
    if (!readInfoHeader(h, infoSize, info)) damaged(source, "unreadable info header");

    if (info.biBitCount != 32)
        unsupported(source, std::to_string(info.biBitCount) + " bits per pixel (only 32-bit bitmaps are read)");
    if (info.biWidth <= 0) damaged(source, "width " + std::to_string(info.biWidth));
    if (info.biHeight == 0 || info.biHeight == INT32_MIN) damaged(source, "height " + std::to_string(info.biHeight));

    int64_t headersEnd = bmpFileHeaderSize + int64_t(infoSize);
    if (info.biCompression == biRgb) {
        layout.raw = true;
    } else if (info.biCompression == biBitfields || info.biCompression == biAlphaBitfields) {
        uint32_t* m = layout.masks;
        if (infoSize == bmpInfoHeaderSize) {
            // The masks follow the 40-byte header: three, or four with an alpha mask.
            const int n = info.biCompression == biAlphaBitfields ? 4 : 3;
            uint8_t buf[16];
            if (headersEnd + 4 * n > streamSize || !readExactly(stream, buf, 4 * n))
                damaged(source, "the colour masks are cut short");
            for (int i = 0; i < n; ++i) m[i] = readLe32(buf + 4 * i);
            headersEnd += 4 * n;
        } else {
            for (int i = 0; i < 3; ++i) m[i] = readLe32(h + 40 + 4 * i);
            if (infoSize >= 56) m[3] = readLe32(h + 52);
        }
        if ((m[0] | m[1] | m[2]) == 0) damaged(source, "no colour masks");
        for (int i = 0; i < 4; ++i) {
            if (!contiguous(m[i])) damaged(source, "a colour mask with gaps");
            for (int j = i + 1; j < 4; ++j)
                if (m[i] & m[j]) damaged(source, "overlapping colour masks");
        }
        // The usual layout reads exactly as an uncompressed bitmap: the top byte is the alpha.
        layout.raw =
            m[0] == 0x00FF0000 && m[1] == 0x0000FF00 && m[2] == 0x000000FF && (m[3] == 0 || m[3] == 0xFF000000);
    } else {
        unsupported(source, "compression " + std::to_string(info.biCompression));
    }

    if (offBits < headersEnd) damaged(source, "the pixel data overlaps the headers");
    layout.pixelOffset = offBits;
    // Compared by division so that no product of wild sizes can overflow.
    const int64_t room = (streamSize - layout.pixelOffset) / 4;
    if (room < 0 || layout.height() > room / layout.width()) damaged(source, "the pixel data is cut short");
    if (layout.pixelCount() > largestBitmapPixels)
        unsupported(source,
                    std::to_string(info.biWidth) + " x " + std::to_string(layout.height()) +
                        " pixels (more than a bitmap may have)");
}

void readBmpPixels(TStream& stream, const TbmpLayout& layout, Tcolor32* pixels, const std::string& source) {
    const int32_t w = layout.width(), h = layout.height();
    if (stream.seek(layout.pixelOffset, TSeekOrigin::soBeginning) != layout.pixelOffset)
        damaged(source, "the pixel data is cut short");
    for (int32_t s = 0; s < h; ++s) {
        Tcolor32* row = pixels + int64_t(memoryRow(layout, s)) * w;
        if (!readExactly(stream, row, int64_t(w) * 4)) damaged(source, "the pixel data is cut short");
        if (!layout.raw)
            for (int32_t x = 0; x < w; ++x) row[x] = decodeMasked(row[x], layout.masks);
    }
}

void writeBmpPixels(TStream& stream, const TbmpLayout& layout, const Tcolor32* pixels) {
    const int32_t w = layout.width(), h = layout.height();
    stream.setPosition(layout.pixelOffset);
    std::vector<uint32_t> buffer(layout.raw ? 0 : size_t(w));
    for (int32_t s = 0; s < h; ++s) {
        const Tcolor32* row = pixels + int64_t(memoryRow(layout, s)) * w;
        if (layout.raw) {
            stream.writeBuffer(row, int64_t(w) * 4);
        } else {
            for (int32_t x = 0; x < w; ++x) buffer[size_t(x)] = encodeMasked(row[x], layout.masks);
            stream.writeBuffer(buffer.data(), int64_t(w) * 4);
        }
    }
}

TbmpRowReader::TbmpRowReader(TStream& stream, const std::string& source) : stream_(stream), source_(source) {
    readBmpLayout(stream_, layout, source_);
}

void TbmpRowReader::readRow(int32_t y, int32_t x, int32_t n, Tcolor32* out) {
    if (y < 0 || y >= height() || x < 0 || n <= 0 || int64_t(x) + n > width())
        throw TvxException("Bitmap row part out of range");
    const int32_t stored = layout.topDown() ? y : height() - 1 - y;
    const int64_t at = layout.pixelOffset + (int64_t(stored) * width() + x) * 4;
    if (stream_.seek(at, TSeekOrigin::soBeginning) != at || !readExactly(stream_, out, int64_t(n) * 4))
        damaged(source_, "the pixel data is cut short");
    if (!layout.raw)
        for (int32_t i = 0; i < n; ++i) out[i] = decodeMasked(out[i], layout.masks);
}

void TbmpRowReader::readAll(Tcolor32* out) { readBmpPixels(stream_, layout, out, source_); }

void writeBmp32(TStream& stream, int32_t width, int32_t height, const Tcolor32* pixels, bool topDown) {
    const int64_t imageBytes = int64_t(width) * height * 4;
    const int64_t offBits = bmpFileHeaderSize + bmpInfoHeaderSize;
    if (width <= 0 || height <= 0 || offBits + imageBytes > int64_t(UINT32_MAX))
        throw TvxException("A bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
                           " pixels cannot be written");
    uint8_t head[bmpFileHeaderSize + bmpInfoHeaderSize] = {};
    head[0] = 'B';
    head[1] = 'M';
    writeLe32(head + 2, uint32_t(offBits + imageBytes));
    writeLe32(head + 10, uint32_t(offBits));
    uint8_t* h = head + bmpFileHeaderSize;
    writeLe32(h, bmpInfoHeaderSize);
    writeLe32(h + 4, uint32_t(width));
    writeLe32(h + 8, uint32_t(topDown ? -height : height));
    writeLe16(h + 12, 1);
    writeLe16(h + 14, 32);
    writeLe32(h + 16, biRgb);
    writeLe32(h + 20, uint32_t(imageBytes));
    stream.writeBuffer(head, sizeof head);
    TbmpLayout layout;
    layout.info.biWidth = width;
    layout.info.biHeight = topDown ? -height : height;
    layout.pixelOffset = stream.position();
    writeBmpPixels(stream, layout, pixels);
}

}  // namespace trevix
