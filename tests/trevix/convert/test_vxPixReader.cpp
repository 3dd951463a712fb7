// Raster pictures in and out: the writer's formats decoded by an independent decoder (stb_image),
// the reader's canvases from files, packed DIBs and the clipboard, and its look into BMP files.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/gdi/deviceContext.h"
#include "trevix/convert/vxPixReader.h"
#include "trevix/convert/vxPixWriter.h"
#include "trevix/core/vxDesktopClipboard.h"
#include "trevix/core/vxGenCb.h"
#include "trevix/core/vxPictureFiles.h"
#include "trevix/foundation/byteOrder.h"
#include "trevix/foundation/tempFolder.h"
#include "trevix/foundation/vxStream.h"
#include "resourceLimits.h"

using namespace trevix;
using trevix::testing::TempFolder;

namespace {

std::unique_ptr<TsmallWinDib> canvasOf(const std::vector<Tcolor32>& pixels, int32_t w, int32_t h) {
    std::unique_ptr<TsmallWinDib> dib;
    EXPECT_TRUE(TvxPixReader::dibFromPixels(pixels.data(), w, h, dib));
    return dib;
}

std::string bytesOf(TMemoryStream& s) { return std::string(reinterpret_cast<const char*>(s.memory()), size_t(s.size())); }

std::string saved(const TwinDib& dib, int32_t code) {
    TMemoryStream s;
    TvxPixWriter::saveCanvas(&dib, s, code);
    return bytesOf(s);
}

// Straight ARGB pixels as stb_image decodes the bytes.
std::vector<Tcolor32> decode(const std::string& bytes, int& w, int& h) {
    int channels = 0;
    stbi_uc* rgba = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w, &h,
                                          &channels, 4);
    if (!rgba) return {};
    std::vector<Tcolor32> out(size_t(w) * size_t(h));
    for (size_t i = 0; i < out.size(); ++i) {
        const stbi_uc* q = rgba + 4 * i;
        out[i] = Tcolor32(q[3]) << 24 | Tcolor32(q[0]) << 16 | Tcolor32(q[1]) << 8 | q[2];
    }
    stbi_image_free(rgba);
    return out;
}

// A packed DIB: the 40-byte header, a colour table and the rows as they are given.
std::string packedDib(int32_t w, int32_t h, uint16_t bits, const std::vector<uint32_t>& table,
                      const std::vector<uint8_t>& rows, uint32_t clrUsed = 0) {
    std::string d(40, '\0');
    auto* p = reinterpret_cast<uint8_t*>(d.data());
    writeLe32(p, 40);
    writeLe32(p + 4, uint32_t(w));
    writeLe32(p + 8, uint32_t(h));
    writeLe16(p + 12, 1);
    writeLe16(p + 14, bits);
    writeLe32(p + 32, clrUsed);
    for (uint32_t c : table) d.append(reinterpret_cast<const char*>(&c), 4);
    d.append(rows.begin(), rows.end());
    return d;
}

// The pixels of a 4 × 3 picture: three opaque colours, and transparent pixels of one or two values.
std::vector<Tcolor32> keyedPicture(bool twoKeys) {
    return {0x00FF00FF, 0xFF102030, 0xFF405060, 0x00FF00FF,  //
            0xFF102030, 0xFF708090, 0xFF405060, 0xFF708090,  //
            0x00FF00FF, 0xFF102030, 0xFF405060, twoKeys ? 0x0000FF00u : 0x00FF00FFu};
}

}  // namespace

TEST(PixWriter, Bmp24RowsArePaddedBottomRowFirst) {
    const std::vector<Tcolor32> px = {0xFF010203, 0xFF040506, 0xFF070809,  //
                                      0xFF111213, 0xFF141516, 0xFF171819};
    auto dib = canvasOf(px, 3, 2);
    const std::string bmp = saved(*dib, 3);
    ASSERT_EQ(bmp.size(), 78u);
    const auto* b = reinterpret_cast<const uint8_t*>(bmp.data());
    EXPECT_EQ(readLe32(b + 2), 78u);
    EXPECT_EQ(readLe32(b + 10), 54u);
    EXPECT_EQ(readLeI32(b + 22), 2);  // bottom-up
    EXPECT_EQ(readLe16(b + 28), 24);
    EXPECT_EQ(readLe32(b + 34), 24u);
    const uint8_t rows[] = {0x13, 0x12, 0x11, 0x16, 0x15, 0x14, 0x19, 0x18, 0x17, 0, 0, 0,
                            0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0x09, 0x08, 0x07, 0, 0, 0};
    EXPECT_EQ(std::memcmp(b + 54, rows, sizeof rows), 0);
}

TEST(PixWriter, FileNamesAndFilters) {
    const struct {
        const char* name;
        int32_t code;
    } cases[] = {{"a.bmp", 3}, {"shot.JPG", 7}, {"b.Png", 4}, {"c.gif", 8}, {"d.jpeg", 0}, {"e", 0}, {"f.svg", 0}};
    for (const auto& c : cases) EXPECT_EQ(TvxPixWriter::formatFromExt(c.name), c.code) << c.name;
    EXPECT_EQ(TvxPixWriter::filterText(), "*.png|*.png|*.jpg|*.jpg|*.bmp|*.bmp");
    EXPECT_EQ(TvxPixWriter::extOfFilter(4), "");
    EXPECT_EQ(TvxPixWriter::withFilterExt("/t/shot.jpeg", 2), "/t/shot.jpeg.jpg");
    EXPECT_EQ(TvxPixWriter::withFilterExt("/t/shot.GIF", 1), "/t/shot.GIF");
    EXPECT_EQ(TvxPixWriter::withFilterExt("/t/shot", 3), "/t/shot.bmp");
    EXPECT_TRUE(TvxPixWriter::isNativeFormat(1));
    EXPECT_FALSE(TvxPixWriter::isNativeFormat(4));
}

// Every format decodes to the canvas's pixels: exactly but for JPEG's loss; the formats with alpha
// keep it, the transparent-colour formats make the bottom-left pixel's colour transparent.
TEST(PixWriter, EveryCodeDecodesToTheCanvas) {
    std::vector<Tcolor32> px(8 * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = (i % 8) < 4 ? 0xFF2060A0 : 0xFFF0C040;
    px[3] = 0x80336699;  // translucent
    px[24] = 0xFF102030;  // bottom-left
    auto dib = canvasOf(px, 8, 4);
    const struct {
        int32_t code;
        int tolerance;
        bool alpha;
        bool keyed;
    } cases[] = {{1, 0, true, false}, {2, 0, true, false}, {3, 0, false, false}, {4, 0, false, false},
                 {5, 0, false, true}, {6, 0, true, false}, {7, 16, false, false}, {8, 0, false, false},
                 {9, 0, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        int w = 0, h = 0;
        const std::vector<Tcolor32> back = decode(saved(*dib, c.code), w, h);
        ASSERT_EQ(w, 8);
        ASSERT_EQ(h, 4);
        double error = 0;
        for (size_t i = 0; i < px.size(); ++i) {
            const Tcolor32 want = px[i], got = back[i];
            const bool transparent = c.keyed && (want | 0xFF000000) == 0xFF102030;
            EXPECT_EQ(got >> 24, transparent ? 0u : c.alpha ? want >> 24 : 255u) << i;
            if (transparent) continue;
            for (int shift : {0, 8, 16}) error += std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF));
        }
        EXPECT_LE(error / double(3 * px.size()), c.tolerance);
    }
    TMemoryStream none;
    TvxPixWriter::saveCanvas(nullptr, none, 4);
    TvxPixWriter::savePixels(px.data(), 0, 4, 4, none);
    EXPECT_EQ(none.size(), 0);
}

// A top-down 32-bit BMP with one colour key converts to a PNG with that transparent colour; with
// transparent pixels of two colours there is no key, and code 5 becomes a PNG with alpha.
TEST(PixWriter, ColourKeyOrAlphaForCode5) {
    TempFolder tmp;
    TvxPixReader reader;
    for (bool twoKeys : {false, true}) {
        SCOPED_TRACE(twoKeys);
        const std::vector<Tcolor32> px = keyedPicture(twoKeys);
        auto dib = canvasOf(px, 4, 3);
        const std::string bmp = tmp / "keyed.bmp";
        ASSERT_TRUE(TvxPixWriter::saveCanvasToFile(dib.get(), bmp, 1));
        EXPECT_TRUE(reader.isTopDown32File(bmp));
        EXPECT_TRUE(reader.hasTranslucencyFile(bmp));
        Tcolor32 key = 0;
        bool bottomLeft = false;
        EXPECT_EQ(reader.colourKeyOfFile(bmp, key, bottomLeft), !twoKeys);
        if (!twoKeys) {
            EXPECT_EQ(key, 0xFFFF00FFu);
            EXPECT_TRUE(bottomLeft);
        }
        auto png = TvxPixWriter::convertFileToMemory(bmp, 5);
        const std::string bytes = bytesOf(*png);
        ASSERT_GT(bytes.size(), 26u);
        EXPECT_EQ(bytes[25], twoKeys ? 6 : 2);  // RGBA, or RGB with a tRNS colour
        EXPECT_EQ(bytes.find("tRNS") != std::string::npos, !twoKeys);
        int w = 0, h = 0;
        const std::vector<Tcolor32> back = decode(bytes, w, h);
        ASSERT_EQ(back.size(), px.size());
        for (size_t i = 0; i < px.size(); ++i) EXPECT_EQ(back[i] >> 24, px[i] >> 24) << i;
    }
    // An opaque pixel of the key's colour spoils the key.
    std::vector<Tcolor32> spoilt = keyedPicture(false);
    spoilt[5] = 0xFFFF00FF;
    auto dib = canvasOf(spoilt, 4, 3);
    TMemoryStream s;
    TvxPixWriter::writeBmp(*dib, s, 1);
    Tcolor32 key = 0;
    bool bottomLeft = true;
    ASSERT_TRUE(reader.seekPixels(s));
    EXPECT_FALSE(reader.findColourKey(s, key, bottomLeft));
}

TEST(PixReader, HeaderArithmetic) {
    TvxPixReader reader;
    const auto headerOf = [&](uint32_t size, uint16_t bits, uint32_t compression, uint32_t clrUsed) {
        std::string d = packedDib(1, 1, bits, {}, {0, 0, 0, 0}, clrUsed);
        writeLe32(reinterpret_cast<uint8_t*>(d.data()), size);
        writeLe32(reinterpret_cast<uint8_t*>(d.data()) + 16, compression);
        TMemoryStream s;
        s.write("BM\0\0\0\0\0\0\0\0\0\0\0\0", 14);
        s.write(d.data(), int64_t(d.size()));
        EXPECT_TRUE(reader.readHeader(s));
    };
    const struct {
        uint32_t size;
        uint16_t bits;
        uint32_t compression, clrUsed;
        int32_t kind;
        int64_t offset;
    } cases[] = {{40, 8, 0, 0, 1, 40 + 1024},      {40, 8, 0, 16, 1, 40 + 64},  {40, 8, 0, 256, 1, 40 + 1024},
                 {40, 1, 0, 1, 1, 44},             {40, 1, 0, 2, 1, 48},        {40, 32, 3, 0, 1, 52},
                 {40, 32, 6, 0, 1, 56},            {124, 32, 3, 0, 5, 124},     {108, 16, 0, 70000, 4, 108 + 4 * 65536},
                 {56, 24, 0, 0, 3, 56},            {52, 24, 0, 0, 2, 52},       {64, 24, 0, 0, 0, 64}};
    for (const auto& c : cases) {
        headerOf(c.size, c.bits, c.compression, c.clrUsed);
        EXPECT_EQ(reader.headerKind(), c.kind) << c.size;
        EXPECT_EQ(reader.pixelOffset(), c.offset) << c.size << " " << c.bits << " " << c.clrUsed;
    }
    EXPECT_EQ(TvxPixReader::rowStride(3, 24), 12);
    EXPECT_EQ(TvxPixReader::rowStride(9, 1), 4);
}

// The bit count of a BMP of either header kind; the bytes are exactly the file, so a look past a
// short file's end shows under the address checker.
TEST(PixReader, BitmapBitCountOfEachHeader) {
    const struct {
        std::string bytes;
        int32_t bits;
        bool read;  // else refusing the file is fine too
    } cases[] = {
        // a core header of a 2 x 1 picture at 24 bits, one padded row
        {std::string("BM\x24\0\0\0\0\0\0\0\x1a\0\0\0\x0c\0\0\0\x02\0\x01\0\x01\0\x18\0", 26) +
             std::string("\x10\x20\x30\x40\x50\x60\0\0", 8),
         24, true},
        // the same header with no rows: the file ends with the header
        {std::string("BM\x1a\0\0\0\0\0\0\0\x1a\0\0\0\x0c\0\0\0\x01\0\x01\0\x01\0\x18\0", 26), 24, false},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        TvxGraphic graphic;
        const bool read = readGraphic(bytes.data(), bytes.size(), graphic);
        EXPECT_TRUE(read || !c.read) << bytes.size();
        if (!read) continue;
        EXPECT_EQ(graphic.kind, TvxGraphic::Tkind::bitmap);
        EXPECT_EQ(graphic.bitsPerPixel, c.bits) << bytes.size();
    }
    // An info header's count, from a file the writer made.
    TempFolder tmp;
    auto canvas = canvasOf({0xFF102030, 0xFF405060}, 2, 1);
    ASSERT_TRUE(TvxPixWriter::saveCanvasToFile(canvas.get(), tmp / "p.bmp", 3));
    const std::string file = tmp.read("p.bmp");
    TvxGraphic graphic;
    ASSERT_TRUE(readGraphic(reinterpret_cast<const uint8_t*>(file.data()), file.size(), graphic));
    EXPECT_EQ(graphic.bitsPerPixel, 24);
}

// Sizes, counts and offsets in a packed DIB come from outside: one that the data cannot hold is
// refused, whatever the header says.
TEST(PixReader, PackedDibs) {
    TvxPixReader reader;
    std::unique_ptr<TsmallWinDib> dib;
    // 2 × 2 at 24 bits, bottom row first, rows padded to 8 bytes.
    const std::vector<uint8_t> rows24 = {0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0, 0,
                                         0x13, 0x12, 0x11, 0x16, 0x15, 0x14, 0, 0};
    std::string d = packedDib(2, 2, 24, {}, rows24);
    ASSERT_TRUE(reader.dibFromPackedDib(reinterpret_cast<const uint8_t*>(d.data()), d.size(), dib));
    EXPECT_EQ(dib->width, 2);
    EXPECT_EQ(dib->height, 2);
    EXPECT_EQ(std::vector<Tcolor32>(dib->pixels, dib->pixels + 4),
              (std::vector<Tcolor32>{0xFF111213, 0xFF141516, 0xFF010203, 0xFF040506}));
    // 8 bits with a two-colour table, and 32 bits whose alpha is all 0 (opaque) or used.
    d = packedDib(2, 1, 8, {0x00FF0000, 0x000000FF}, {1, 0, 0, 0}, 2);
    ASSERT_TRUE(reader.dibFromPackedDib(reinterpret_cast<const uint8_t*>(d.data()), d.size(), dib));
    EXPECT_EQ(dib->pixels[0], 0xFF0000FFu);
    EXPECT_EQ(dib->pixels[1], 0xFFFF0000u);
    d = packedDib(1, 1, 32, {}, {0x10, 0x20, 0x30, 0x00});
    ASSERT_TRUE(reader.dibFromPackedDib(reinterpret_cast<const uint8_t*>(d.data()), d.size(), dib));
    EXPECT_EQ(dib->pixels[0], 0xFF302010u);
    d = packedDib(1, 1, 32, {}, {0x10, 0x20, 0x30, 0x80});
    ASSERT_TRUE(reader.dibFromPackedDib(reinterpret_cast<const uint8_t*>(d.data()), d.size(), dib));
    EXPECT_EQ(dib->pixels[0], 0x80302010u);

    const std::string good = packedDib(2, 2, 24, {}, rows24);
    std::string badSize = good, badCount = packedDib(2, 2, 24, {}, rows24, 0xFFFFFFFF),
                badWidth = good, short24 = good.substr(0, good.size() - 1);
    writeLe32(reinterpret_cast<uint8_t*>(badSize.data()), 44);
    writeLe32(reinterpret_cast<uint8_t*>(badWidth.data()) + 4, 0x7FFFFFFF);
    const struct {
        const char* what;
        std::string data;
    } refused[] = {{"39 bytes", good.substr(0, 39)}, {"header kind 0", badSize},
                   {"colours beyond the data", badCount}, {"width beyond any canvas", badWidth},
                   {"rows cut short", short24}, {"no pixels", good.substr(0, 40)}};
    for (const auto& r : refused) {
        EXPECT_FALSE(reader.dibFromPackedDib(reinterpret_cast<const uint8_t*>(r.data.data()), r.data.size(), dib))
            << r.what;
        EXPECT_EQ(dib, nullptr) << r.what;
    }
}

// A PNG is taken from the clipboard only for its transparency; an opaque one loses to CF_DIB.
TEST(PixReader, ClipboardPngWithAlphaElseDib) {
    TprocessClipboard desktop;
    TgenCb& cb = genCb();
    cb.setDesktop(&desktop);
    struct Trestore {
        TgenCb& cb;
        ~Trestore() { cb.setDesktop(nullptr); }
    } restore{cb};
    const std::string dibBytes = packedDib(1, 1, 24, {}, {0x33, 0x22, 0x11, 0});
    const auto pngOf = [](Tcolor32 pixel) {
        TMemoryStream s;
        TvxPixWriter::savePixels(&pixel, 1, 1, 6, s);
        return bytesOf(s);
    };
    const uint32_t png = desktop.registerFormat("PNG");
    TvxPixReader reader;
    std::unique_ptr<TsmallWinDib> dib;

    desktop.takeForeign({{{png, -1}, pngOf(0xFFABCDEF)}, {{cfDib, -1}, dibBytes}});
    ASSERT_TRUE(reader.pasteFromClipboard(dib));
    EXPECT_EQ(dib->pixels[0], 0xFF112233u);

    desktop.takeForeign({{{png, -1}, pngOf(0x80ABCDEF)}, {{cfDib, -1}, dibBytes}});
    ASSERT_TRUE(reader.pasteFromClipboard(dib));
    EXPECT_EQ(dib->pixels[0], 0x80ABCDEFu);

    desktop.takeForeign({{{png, -1}, "\x89PNG damaged"}, {{cfDib, -1}, dibBytes.substr(0, 39)}});
    EXPECT_FALSE(reader.pasteFromClipboard(dib));
    EXPECT_EQ(dib, nullptr);
}

TEST(PixReader, FilesAndStreams) {
    TempFolder tmp;
    TvxPixReader reader;
    std::unique_ptr<TsmallWinDib> dib;
    // A 24-bit BMP reads opaque; a PNG with alpha keeps it; an SVG is never read here.
    const std::vector<Tcolor32> px = {0x00102030, 0x80405060, 0xFF708090, 0x00000000};
    auto canvas = canvasOf(px, 2, 2);
    ASSERT_TRUE(TvxPixWriter::saveCanvasToFile(canvas.get(), tmp / "p.bmp", 3));
    ASSERT_TRUE(reader.readFile(tmp / "p.bmp", dib));
    EXPECT_FALSE(dib->hasTransparency());
    EXPECT_EQ(dib->pixels[0], 0xFF102030u);
    ASSERT_TRUE(TvxPixWriter::saveCanvasToFile(canvas.get(), tmp / "p.png", 6));
    ASSERT_TRUE(reader.readFile(tmp / "p.png", dib));
    EXPECT_EQ(std::vector<Tcolor32>(dib->pixels, dib->pixels + 4), px);
    tmp.write("p.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>");
    EXPECT_FALSE(reader.readFile(tmp / "p.svg", dib));
    EXPECT_FALSE(reader.readFile(tmp / "none.png", dib));
    EXPECT_FALSE(TvxPixWriter::saveCanvasToFile(canvas.get(), tmp / "no/such/folder.png", 4));

    // A graphic by code from a stream: the code must name the data's kind.
    {
        TFileStream s(tmp / "p.png", fmOpenRead);
        EXPECT_EQ(TvxPixReader::graphicFromStream(&s, 7), nullptr);
        s.seek(0, TSeekOrigin::soBeginning);
        auto graphic = TvxPixReader::graphicFromStream(&s, 6);
        ASSERT_NE(graphic, nullptr);
        EXPECT_EQ(graphic->kind, TvxGraphic::Tkind::png);
        EXPECT_EQ(graphic->picture.width, 2);
    }
    TMemoryStream empty;
    EXPECT_EQ(TvxPixReader::graphicFromStream(&empty, 4), nullptr);

    // Icons are top-down 32-bit files of at most 48 pixels a side.
    for (int side : {48, 49}) {
        std::vector<Tcolor32> square(size_t(side) * side, 0xFF000000);
        auto icon = canvasOf(square, side, side);
        ASSERT_TRUE(TvxPixWriter::saveCanvasToFile(icon.get(), tmp / "i.bmp", 1));
        EXPECT_EQ(reader.isIconFile(tmp / "i.bmp"), side == 48);
        EXPECT_FALSE(reader.hasTranslucencyFile(tmp / "i.bmp"));
        TFileStream s(tmp / "i.bmp", fmOpenRead);
        int32_t w = 0, h = 0;
        ASSERT_TRUE(reader.readSize(s, w, h));
        EXPECT_EQ(h, side);
        ASSERT_TRUE(reader.seekPixel(s, 1, 1));
        EXPECT_EQ(s.position(), 54 + (1 + side) * 4);
        EXPECT_FALSE(reader.seekPixel(s, side, 0));
    }
    // Pixel rows beyond the end of the file: nothing is looked at.
    std::string cut = tmp.read("i.bmp");
    cut.resize(cut.size() - 4);
    tmp.write("cut.bmp", cut);
    Tcolor32 key = 0;
    bool bottomLeft = false;
    EXPECT_FALSE(reader.hasTranslucencyFile(tmp / "cut.bmp"));
    EXPECT_FALSE(reader.colourKeyOfFile(tmp / "cut.bmp", key, bottomLeft));
    EXPECT_FALSE(reader.isTopDown32File(tmp / "none.bmp"));
    // A compression of no BMP kind gives the rows no size; a width of 600 million pixels is then
    // not read row by row.
    std::string odd = tmp.read("i.bmp");
    writeLe32(reinterpret_cast<uint8_t*>(odd.data()) + 18, 600000000);
    writeLe32(reinterpret_cast<uint8_t*>(odd.data()) + 30, 0xEE000000);
    tmp.write("odd.bmp", odd);
    EXPECT_FALSE(reader.hasTranslucencyFile(tmp / "odd.bmp"));
    EXPECT_FALSE(reader.colourKeyOfFile(tmp / "odd.bmp", key, bottomLeft));
    writeLe32(reinterpret_cast<uint8_t*>(odd.data()) + 22, 0);  // no rows at all
    writeLe32(reinterpret_cast<uint8_t*>(odd.data()) + 30, 0);
    tmp.write("odd.bmp", odd);
    EXPECT_FALSE(reader.hasTranslucencyFile(tmp / "odd.bmp"));
    EXPECT_FALSE(reader.colourKeyOfFile(tmp / "odd.bmp", key, bottomLeft));
}

namespace {

// An icon file of one entry per picture: each a DIB of 24 or 32 bits per pixel with its mask
// rows (a set bit for every pixel listed transparent), or the bytes given as they are.
struct TiconPicture {
    int32_t w = 2, h = 2;
    uint16_t bits = 24;
    std::vector<Tcolor32> pixels;  // top row first
    std::vector<int> transparent;  // pixel indexes
    std::string raw;  // instead of a DIB
};

std::string iconFile(const std::vector<TiconPicture>& pictures) {
    std::string dir(6, '\0'), images;
    writeLe16(reinterpret_cast<uint8_t*>(dir.data()) + 2, 1);
    writeLe16(reinterpret_cast<uint8_t*>(dir.data()) + 4, uint16_t(pictures.size()));
    const size_t base = 6 + 16 * pictures.size();
    for (const TiconPicture& p : pictures) {
        std::string image = p.raw;
        if (image.empty()) {
            std::vector<uint8_t> rows;
            const int32_t stride = int32_t(TvxPixReader::rowStride(p.w, p.bits));
            const int32_t maskStride = int32_t(TvxPixReader::rowStride(p.w, 1));
            for (int32_t y = p.h - 1; y >= 0; --y) {
                std::vector<uint8_t> row(size_t(stride), 0);
                for (int32_t x = 0; x < p.w; ++x) std::memcpy(&row[size_t(x * p.bits / 8)], &p.pixels[size_t(y * p.w + x)], p.bits / 8);
                rows.insert(rows.end(), row.begin(), row.end());
            }
            for (int32_t y = p.h - 1; y >= 0; --y) {
                std::vector<uint8_t> row(size_t(maskStride), 0);
                for (int i : p.transparent)
                    if (i / p.w == y) row[size_t(i % p.w / 8)] |= uint8_t(0x80 >> (i % p.w % 8));
                rows.insert(rows.end(), row.begin(), row.end());
            }
            image = packedDib(p.w, 2 * p.h, p.bits, {}, rows);
        }
        std::string entry(16, '\0');
        auto* e = reinterpret_cast<uint8_t*>(entry.data());
        e[0] = uint8_t(p.w);
        e[1] = uint8_t(p.h);
        writeLe16(e + 4, 1);
        writeLe16(e + 6, p.bits);
        writeLe32(e + 8, uint32_t(image.size()));
        writeLe32(e + 12, uint32_t(base + images.size()));
        dir += entry;
        images += image;
    }
    return dir + images;
}

std::vector<Tcolor32> pixelsOf(const TsmallWinDib& dib) { return {dib.pixels, dib.pixels + dib.pixelCount()}; }

}  // namespace

TEST(PixReader, IconFiles) {
    TempFolder tmp;
    TvxPixReader reader;
    std::unique_ptr<TsmallWinDib> dib;
    const TiconPicture small{1, 1, 24, {0x00112233}, {}, {}};
    const TiconPicture masked{2, 2, 24, {0x00102030, 0x00405060, 0x00708090, 0x00A0B0C0}, {1, 2}, {}};
    const TiconPicture alpha{2, 2, 32, {0x80102030, 0xFF405060, 0x00000000, 0xFF708090}, {0, 1, 2, 3}, {}};
    // The largest picture is read; a 24-bit one takes its mask as alpha 0, a 32-bit one with
    // alpha of its own ignores the mask.
    tmp.write("m.ico", iconFile({small, masked}));
    ASSERT_TRUE(reader.readFile(tmp / "m.ico", dib));
    EXPECT_EQ(pixelsOf(*dib), (std::vector<Tcolor32>{0xFF102030, 0, 0, 0xFFA0B0C0}));
    tmp.write("a.ico", iconFile({alpha}));
    ASSERT_TRUE(reader.readFile(tmp / "a.ico", dib));
    EXPECT_EQ(pixelsOf(*dib), alpha.pixels);
    // A picture stored as PNG.
    auto canvas = canvasOf({0x80102030, 0xFF405060, 0x00000000}, 3, 1);
    TiconPicture png{3, 1, 32, {}, {}, saved(*canvas, 6)};
    tmp.write("p.ico", iconFile({png}));
    ASSERT_TRUE(reader.readFile(tmp / "p.ico", dib));
    EXPECT_EQ(pixelsOf(*dib), (std::vector<Tcolor32>{0x80102030, 0xFF405060, 0x00000000}));

    // Damage: an entry beyond the file, a directory longer than the file, colour rows cut short.
    // A mask cut short leaves the picture opaque.
    std::string far = iconFile({masked});
    writeLe32(reinterpret_cast<uint8_t*>(far.data()) + 6 + 12, 0x7FFFFFF0);
    std::string longDir = iconFile({masked});
    writeLe16(reinterpret_cast<uint8_t*>(longDir.data()) + 4, 4000);
    std::string shortRows = iconFile({masked});
    shortRows.resize(6 + 16 + 40 + 4);
    writeLe32(reinterpret_cast<uint8_t*>(shortRows.data()) + 6 + 8, 44);
    for (const std::string& bad : {far, longDir, shortRows, std::string("\0\0\1\0\1\0", 6)}) {
        tmp.write("bad.ico", bad);
        EXPECT_FALSE(reader.readFile(tmp / "bad.ico", dib));
        EXPECT_EQ(dib, nullptr);
    }
    std::string noMask = iconFile({masked});
    noMask.resize(noMask.size() - 8);
    writeLe32(reinterpret_cast<uint8_t*>(noMask.data()) + 6 + 8, uint32_t(noMask.size() - 22));
    tmp.write("nomask.ico", noMask);
    ASSERT_TRUE(reader.readFile(tmp / "nomask.ico", dib));
    EXPECT_FALSE(dib->hasTransparency());
}

TEST(PixReader, MetafileFiles) {
    TempFolder tmp;
    TvxPixReader reader;
    std::unique_ptr<TsmallWinDib> dib;
    // A 4 mm square EMF whose left half is red: drawn at its pixel size, the red opaque, the
    // rest left transparent; as a placeable WMF the same.
    TMetafile emf;
    emf.setFrameWidth(400);
    emf.setFrameHeight(400);
    {
        TMetafileCanvas recorder(emf, nullptr, u"", u"");
        const int32_t w = emf.widthForDevice(recorder.handle()), h = emf.heightForDevice(recorder.handle());
        Brush red;
        red.color = 0xFFFF0000;
        recorder.handle().fillRect(TRect{0, 0, w / 2, h}, red);
    }
    for (const char* name : {"r.emf", "r.wmf"}) {
        emf.saveToFile(tmp / name);
        ASSERT_TRUE(reader.readFile(tmp / name, dib)) << name;
        ASSERT_GT(dib->width, 4) << name;
        EXPECT_EQ(dib->pixels[1 * dib->width + 1], 0xFFFF0000u) << name;
        EXPECT_EQ(dib->pixels[1 * dib->width + dib->width - 2] >> 24, 0u) << name;
    }
    // A metafile cut inside its header, and one whose frame is absurdly large.
    std::string cut = tmp.read("r.emf");
    tmp.write("cut.emf", cut.substr(0, 60));
    EXPECT_FALSE(reader.readFile(tmp / "cut.emf", dib));
    // Frames far past the canvas, square, tall and thin, or wide and flat: drawn scaled down, the
    // canvas keeps to the pixel limit and to the frame's shape, a side of at least one pixel.
    struct Frame {
        int32_t right, bottom;
    };
    for (const Frame f : {Frame{2000000000, 2000000000}, Frame{100, 2000000000}, Frame{2000000000, 100}}) {
        std::string huge = tmp.read("r.emf");
        auto* h = reinterpret_cast<uint8_t*>(huge.data());
        writeLe32(h + 8, 0);
        writeLe32(h + 12, 0);
        writeLe32(h + 16, uint32_t(f.right));
        writeLe32(h + 20, uint32_t(f.bottom));
        writeLe32(h + 32, uint32_t(f.right));
        writeLe32(h + 36, uint32_t(f.bottom));
        tmp.write("huge.emf", huge);
        ASSERT_TRUE(reader.readFile(tmp / "huge.emf", dib)) << f.right << " x " << f.bottom;
        EXPECT_LE(int64_t(dib->width) * dib->height, TvxPixReader::largestMetafilePixels) << f.right << " x " << f.bottom;
        EXPECT_EQ(dib->width < dib->height, f.right < f.bottom) << f.right << " x " << f.bottom;
    }
}


// ---- hostile pictures: small files that claim or cost far more than they hold

namespace {

std::string hostileFile(const std::string& name) {
    return std::string(TREVIX_FIXTURES) + "/hostile-pictures/" + name;
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The limits a reader keeps to on these files, with room for the test process itself.
const trevix::testing::TresourceLimits hostileLimits{2, size_t(300) << 20, 20};

std::string bigEndian(uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

void appendChunk(std::string& png, const char* type, const std::string& data) {
    const std::string body = std::string(type, 4) + data;
    png += bigEndian(uint32_t(data.size())) + body +
           bigEndian(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

}  // namespace

TEST(HostilePictures, AChunkClaimingMoreThanTheFileHoldsIsRefusedWithoutTheClaimedMemory) {
    const std::string path = hostileFile("png-text-chunk-claims-2G-41B.png");
    EXPECT_TRUE(trevix::testing::runsWithinLimits(hostileLimits, [&] {
        TpictureData picture;
        std::unique_ptr<TsmallWinDib> dib;
        TvxPixReader reader;
        return !readPictureFile(path, picture) && !reader.readFile(path, dib);
    }));
}

TEST(HostilePictures, TextChunksAreLeftOutAndThePixelsStillRead) {
    const std::vector<Tcolor32> pixels{0xFFFF0000u, 0xFF00FF00u};
    TMemoryStream s;
    ASSERT_TRUE(TvxPixWriter::writePixels(pixels.data(), 2, 1, 4, s));
    const std::string plain = bytesOf(s);
    // The signature and IHDR (8 + 25 bytes), then text chunks, then the rest of the file.
    std::string withText = plain.substr(0, 33);
    appendChunk(withText, "tEXt", std::string("Comment\0a picture", 17));
    appendChunk(withText, "zTXt", std::string("Title\0\0", 7) + "not even deflate");
    withText += plain.substr(33);
    for (const std::string& bytes : {plain, withText}) {
        TpictureData picture;
        ASSERT_TRUE(readPictureData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), picture));
        ASSERT_EQ(picture.pixels.size(), 2u);
        EXPECT_EQ(picture.pixels[0] & 0xFFFFFFu, 0xFF0000u);
        EXPECT_EQ(picture.pixels[1] & 0xFFFFFFu, 0x00FF00u);
    }
    // Cut inside its last chunk: refused.
    const std::string cut = plain.substr(0, plain.size() - 6);
    TpictureData picture;
    EXPECT_FALSE(readPictureData(reinterpret_cast<const uint8_t*>(cut.data()), cut.size(), picture));
}

TEST(HostilePictures, AMetafileFrameOfExtremeShapeIsDrawnOnABoundedCanvas) {
    for (const char* name : {"emf-tall-frame-polygon-288B.emf", "emf-tall-frame-16-triangles-972B.emf",
                             "emf-tall-frame-zigzag32-412B.emf"}) {
        const std::string bytes = fileBytes(hostileFile(name));
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_TRUE(trevix::testing::runsWithinLimits(hostileLimits, [&] {
            std::unique_ptr<TsmallWinDib> dib;
            if (!TvxPixReader::dibFromMetafile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), dib))
                return true;
            return dib->width <= TvxPixReader::largestMetafileSide && dib->height <= TvxPixReader::largestMetafileSide &&
                   dib->width < dib->height;
        })) << name;
    }
}
