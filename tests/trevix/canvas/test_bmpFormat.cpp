#include "trevix/canvas/bmpFormat.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxStream.h"

using namespace trevix;

namespace {

void put16(std::string& s, size_t at, uint16_t v) {
    s[at] = char(v);
    s[at + 1] = char(v >> 8);
}
void put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char(v >> (8 * i));
}
uint32_t get32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(s[at + size_t(i)]);
    return v;
}

// A BMP image built by hand: headers of the given info size, optional masks after a 40-byte
// header, then the stored rows as given (each value written little-endian).
std::string bmpBytes(uint32_t infoSize, int32_t w, int32_t h, uint32_t compression, const std::vector<uint32_t>& masks,
                     const std::vector<uint32_t>& stored) {
    const size_t extra = infoSize == 40 ? masks.size() * 4 : 0;
    const size_t off = 14 + infoSize + extra;
    std::string s(off + stored.size() * 4, '\0');
    s[0] = 'B';
    s[1] = 'M';
    put32(s, 2, uint32_t(s.size()));
    put32(s, 10, uint32_t(off));
    put32(s, 14, infoSize);
    put32(s, 18, uint32_t(w));
    put32(s, 22, uint32_t(h));
    put16(s, 26, 1);
    put16(s, 28, 32);
    put32(s, 30, compression);
    put32(s, 34, uint32_t(stored.size() * 4));
    for (size_t i = 0; i < masks.size(); ++i) put32(s, 54 + 4 * i, masks[i]);
    for (size_t i = 0; i < stored.size(); ++i) put32(s, off + 4 * i, stored[i]);
    return s;
}

void fill(TMemoryStream& m, const std::string& bytes) { m.writeBuffer(bytes.data(), int64_t(bytes.size())); }

std::vector<Tcolor32> readAll(const std::string& bytes, TbmpLayout& layout) {
    TMemoryStream m;
    m.writeBuffer(bytes.data(), int64_t(bytes.size()));
    readBmpLayout(m, layout, "test.bmp");
    std::vector<Tcolor32> px(size_t(layout.pixelCount()));
    readBmpPixels(m, layout, px.data(), "test.bmp");
    return px;
}

std::string contentOf(TMemoryStream& m) {
    return std::string(reinterpret_cast<const char*>(m.memory()), size_t(m.size()));
}

}  // namespace

TEST(BmpFormat, WrittenFileHasTheStandardHeadersAndRowOrder) {
    // 2 x 2, top row first in memory.
    const Tcolor32 px[4] = {0xFF112233, 0x80445566, 0x00778899, 0xFFAABBCC};
    TMemoryStream m;
    writeBmp32(m, 2, 2, px);
    const std::string s = contentOf(m);
    ASSERT_EQ(s.size(), 54u + 16u);
    const unsigned char header[54] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
                                      40,  0,   0,  0, 2, 0, 0, 0, 2, 0, 0,  0, 1, 0, 32, 0, 0, 0, 0, 0,
                                      16,  0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(s.data(), header, 54));
    // Bottom-up: the bottom row is stored first.
    EXPECT_EQ(get32(s, 54), 0x00778899u);
    EXPECT_EQ(get32(s, 58), 0xFFAABBCCu);
    EXPECT_EQ(get32(s, 62), 0xFF112233u);

    TbmpLayout layout;
    EXPECT_EQ(readAll(s, layout), std::vector<Tcolor32>(px, px + 4));
    EXPECT_FALSE(layout.topDown());

    TMemoryStream td;
    writeBmp32(td, 2, 2, px, true);
    const std::string t = contentOf(td);
    EXPECT_EQ(int32_t(get32(t, 22)), -2);
    EXPECT_EQ(get32(t, 54), 0xFF112233u);
    EXPECT_EQ(readAll(t, layout), std::vector<Tcolor32>(px, px + 4));
    EXPECT_TRUE(layout.topDown());
}

TEST(BmpFormat, ColourMasksInEveryHeaderForm) {
    const uint32_t argb = 0x80102030;
    // R in the top byte, then G, B, A: the same colour stored as 0x10203080.
    const uint32_t rgba = 0x10203080;
    struct Case {
        const char* what;
        uint32_t infoSize;
        uint32_t compression;
        std::vector<uint32_t> masks;
        uint32_t stored;
        Tcolor32 expected;
        bool raw;
    };
    const Case cases[] = {
        {"usual masks after a 40-byte header", 40, 3, {0xFF0000, 0xFF00, 0xFF}, argb, argb, true},
        {"usual masks in a V4 header, alpha mask", 108, 3, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, argb, argb, true},
        {"V5 header without compression ignores its masks", 124, 0, {0xFF, 0xFF00, 0xFF0000, 0}, argb, argb, true},
        {"RGBA masks in a V5 header", 124, 3, {0xFF000000, 0xFF0000, 0xFF00, 0xFF}, rgba, argb, false},
        {"RGBA with alpha masks after a 40-byte header",
         40,
         6,
         {0xFF000000, 0xFF0000, 0xFF00, 0xFF},
         rgba,
         argb,
         false},
        {"no alpha mask: opaque", 56, 3, {0xFF00, 0xFF0000, 0xFF000000, 0}, 0x30201077, 0xFF102030, false},
        // 10 bits a channel: 0x3FF is full, the top two bits make the alpha.
        {"10-bit channels", 40, 6, {0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000}, 0xFFF003FF, 0xFFFF00FF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TbmpLayout layout;
        const auto px = readAll(bmpBytes(c.infoSize, 1, 1, c.compression, c.masks, {c.stored}), layout);
        EXPECT_EQ(px[0], c.expected);
        EXPECT_EQ(layout.raw, c.raw);
    }
}

TEST(BmpFormat, PixelsWrittenBackKeepTheFileLayout) {
    // An RGBA-masked bottom-up file of 1 x 2: writing back re-encodes in the file's own layout.
    std::string bytes = bmpBytes(124, 1, 2, 3, {0xFF000000, 0xFF0000, 0xFF00, 0xFF}, {0x11111111, 0x22222222});
    TMemoryStream m;
    fill(m, bytes);
    TbmpLayout layout;
    readBmpLayout(m, layout, {});
    const Tcolor32 px[2] = {0xFF0000FF, 0x00FF0000};  // top, bottom
    writeBmpPixels(m, layout, px);
    const std::string s = contentOf(m);
    ASSERT_EQ(s.size(), bytes.size());
    EXPECT_EQ(0, s.compare(0, 138, bytes, 0, 138));  // headers untouched
    EXPECT_EQ(get32(s, 138), 0xFF000000u);  // bottom row: red, alpha 0
    EXPECT_EQ(get32(s, 142), 0x0000FFFFu);  // top row: blue, opaque
}

TEST(BmpFormat, DamagedOrUnsupportedFilesAreRefusedBeforeReading) {
    const std::string good = bmpBytes(40, 2, 2, 0, {}, {1, 2, 3, 4});
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* text;
    };
    const Case cases[] = {
        {"empty", [](std::string& s) { s.clear(); }, "too short"},
        {"cut inside the info header", [](std::string& s) { s.resize(40); }, "too short"},
        {"no signature", [](std::string& s) { s[0] = 'X'; }, "signature"},
        {"unknown header size", [](std::string& s) { put32(s, 14, 64); }, "header size"},
        {"V5 header beyond the end", [](std::string& s) { put32(s, 14, 124); }, "info header is cut short"},
        {"24 bits", [](std::string& s) { put16(s, 28, 24); }, "24 bits per pixel"},
        {"run-length compression", [](std::string& s) { put32(s, 30, 1); }, "compression 1"},
        {"width 0", [](std::string& s) { put32(s, 18, 0); }, "width 0"},
        {"negative width", [](std::string& s) { put32(s, 18, uint32_t(-2)); }, "width -2"},
        {"height 0", [](std::string& s) { put32(s, 22, 0); }, "height 0"},
        {"smallest height", [](std::string& s) { put32(s, 22, uint32_t(INT32_MIN)); }, "height"},
        {"one pixel missing", [](std::string& s) { s.resize(s.size() - 1); }, "cut short"},
        {"offset into the headers", [](std::string& s) { put32(s, 10, 40); }, "overlaps"},
        {"offset beyond the end", [](std::string& s) { put32(s, 10, 0xFFFFFFF0); }, "cut short"},
        // Sizes that would need terabytes are refused without taking memory.
        {"huge size", [](std::string& s) { put32(s, 18, 0x7FFFFFFF), put32(s, 22, 0x7FFFFFFF); }, "cut short"},
        {"mask with a gap",
         [](std::string& s) {
             s = bmpBytes(40, 1, 1, 3, {0xF0F000, 0xFF00, 0xFF}, {0});
         },
         "gaps"},
        {"overlapping masks",
         [](std::string& s) {
             s = bmpBytes(40, 1, 1, 3, {0xFFFF00, 0xFF00, 0xFF}, {0});
         },
         "overlapping"},
        {"no masks",
         [](std::string& s) {
             s = bmpBytes(56, 1, 1, 3, {0, 0, 0, 0xFF}, {0});
         },
         "no colour masks"},
        {"masks beyond the end", [](std::string& s) { s = bmpBytes(40, 1, 1, 3, {}, {}); }, "masks are cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        c.damage(bytes);
        TMemoryStream m;
        fill(m, bytes);
        TbmpLayout layout;
        try {
            readBmpLayout(m, layout, "x.bmp");
            ADD_FAILURE() << "accepted";
        } catch (const TvxException& e) {
            EXPECT_NE(std::string(e.what()).find("x.bmp"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
        }
    }
}
