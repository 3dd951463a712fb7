// Metafiles put together record by record for the player's tests. The header's frame makes one
// logical unit one pixel of a w × h picture played over (0, 0) .. (w - 1, h - 1).
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "trevix/foundation/byteOrder.h"
#include "trevix/gdi/enhMetafile.h"

namespace trevix::testing {

// The fields of one record, little-endian.
struct Tfields {
    std::vector<uint8_t> bytes;
    Tfields() = default;
    Tfields(std::initializer_list<int32_t> values) {
        for (int32_t v : values) i32(v);
    }
    Tfields& i32(int32_t v) {
        appendLe32(bytes, uint32_t(v));
        return *this;
    }
    Tfields& u16(uint16_t v) {
        appendLe16(bytes, v);
        return *this;
    }
    Tfields& f32(float v) {
        uint32_t b;
        std::memcpy(&b, &v, 4);
        appendLe32(bytes, b);
        return *this;
    }
    Tfields& add(const std::vector<uint8_t>& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    Tfields& noBounds() { return i32(0).i32(0).i32(-1).i32(-1); }
};

class TemfBuilder {
public:
    TemfBuilder(int32_t w, int32_t h) : w_(w), h_(h) {}

    TemfBuilder& add(uint32_t type, const Tfields& f = {}) {
        std::vector<uint8_t> body = f.bytes;
        while (body.size() % 4) body.push_back(0);
        appendLe32(records_, type);
        appendLe32(records_, uint32_t(8 + body.size()));
        records_.insert(records_.end(), body.begin(), body.end());
        ++count_;
        return *this;
    }

    std::shared_ptr<const EnhMetafile> build() const {
        // A reference device of 100 pixels a centimetre: the frame of w - 1 pixels is 10 (w - 1)
        // hundredths of a millimetre.
        Tfields header{0, 0, w_ - 1, h_ - 1, 0, 0, 10 * (w_ - 1), 10 * (h_ - 1), int32_t(emfSignature), 0x10000};
        const uint32_t total = 108 + uint32_t(records_.size()) + 20;
        header.i32(int32_t(total)).i32(int32_t(count_ + 2)).i32(16).i32(0).i32(0).i32(0);
        header.i32(1000).i32(1000).i32(100).i32(100).i32(0).i32(0).i32(0).i32(100000).i32(100000);
        std::vector<uint8_t> bits;
        appendLe32(bits, emr::header);
        appendLe32(bits, 108);
        bits.insert(bits.end(), header.bytes.begin(), header.bytes.end());
        bits.insert(bits.end(), records_.begin(), records_.end());
        for (uint32_t v : {emr::eof, 20u, 0u, 16u, 20u}) appendLe32(bits, v);
        return EnhMetafile::fromBits(bits.data(), bits.size());
    }

private:
    int32_t w_, h_;
    std::vector<uint8_t> records_;
    uint32_t count_ = 0;
};

// A bitmap info header and bits of a bottom-up picture, rows given top first.
inline Tfields dibOf(int32_t width, const std::vector<std::vector<uint32_t>>& rowsTopFirst) {
    const int32_t height = int32_t(rowsTopFirst.size());
    Tfields f{40, width, height};
    f.u16(1).u16(32).i32(0).i32(width * height * 4).i32(0).i32(0).i32(0).i32(0);
    for (auto row = rowsTopFirst.rbegin(); row != rowsTopFirst.rend(); ++row)
        for (uint32_t c : *row) f.i32(int32_t(c));
    return f;
}

// A STRETCHDIBITS record body of a 32-bit picture over (x, y) .. (x + cx, y + cy).
inline Tfields stretchDibits(int32_t x, int32_t y, int32_t cx, int32_t cy, uint32_t rop, int32_t width,
                             const std::vector<std::vector<uint32_t>>& rows) {
    const Tfields dib = dibOf(width, rows);
    const int32_t height = int32_t(rows.size());
    Tfields f;
    f.noBounds().i32(x).i32(y).i32(0).i32(0).i32(width).i32(height);
    f.i32(80).i32(40).i32(120).i32(int32_t(dib.bytes.size()) - 40).i32(0).i32(int32_t(rop)).i32(cx).i32(cy);
    return f.add(dib.bytes);
}

}  // namespace trevix::testing
