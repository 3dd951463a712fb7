#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

#include "trevix/core/vxGifWriter.h"
#include "trevix/convert/vxHtmlWriter.h"
#include "trevix/convert/vxPixWriter.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/core/vxPictureFiles.h"
#include "trevix/foundation/tempFolder.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/geometry/vxLcsOps.h"
#include "resourceLimits.h"

using namespace trevix;
namespace fs = std::filesystem;
using trevix::testing::TempFolder;

namespace {

std::vector<uint8_t> fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint32_t be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

}  // namespace

TEST(SvgWriter, NumberText) {
    TvxSvgWriter w;
    struct Case {
        double x;
        const char* text;
    } cases[] = {{0.125, "0.125"}, {3.00001, "3"},   {100, "100"},       {1.0 / 3, "0.3333"},
                 {2.5, "2.5"},     {7, "7"},         {-0.00001, "0"},    {-12.34567, "-12.3457"},
                 {0, "0"},         {1e6, "1000000"}, {0.00005, "0.0001"}};
    for (const Case& c : cases) EXPECT_EQ(w.numberText(c.x), c.text) << c.x;
    EXPECT_EQ(w.opacityText(0x80FFFFFF), "0.502");
    EXPECT_EQ(w.opacityText(0xFF000000), "1");
}

TEST(SvgWriter, TransformTexts) {
    TvxSvgWriter w;
    w.setScale(0.5);
    EXPECT_EQ(w.translateText(10, -3), " translate(5,-1.5)");
    EXPECT_EQ(w.scaleText(2, 2), " scale(2)");
    EXPECT_EQ(w.scaleText(2, 0.5), " scale(2,0.5)");
    EXPECT_EQ(w.rotateAtText(std::numbers::pi / 2, TcoP{2, 4}), " rotate(90,1,2 )");
    TcoRect r{10, 20, 30, -4, true}, out;
    w.mapRectOut(r, out);
    EXPECT_EQ(out.left, 5);
    EXPECT_EQ(out.top, 10);
    EXPECT_EQ(out.right, 15);
    EXPECT_EQ(out.bottom, -2);
    EXPECT_TRUE(out.valid);

    w.setScale(1);
    TLcsOps single;
    single.add(new T2atRotate(1, std::numbers::pi));
    EXPECT_EQ(w.opsText(single, TcoP{0.5, 0.5}), " rotate(180,0.5,0.5 )");
    static_cast<T2atRotate*>(single.op(0))->centreMode = 0;
    EXPECT_EQ(w.opsText(single, TcoP{0.5, 0.5}), " rotate(180)");

    TLcsOps list;
    list.add(new T2atScale(0, 2, 3));
    list.add(new T2atSkewX(0, 0.3));
    list.add(new T2atRotate(0, std::numbers::pi / 4));
    list.add(new T2atReflectAL(0, 0));
    list.add(new T2atStretch(0, 1.5, 0.5, 0.25));
    EXPECT_EQ(w.opsText(list, TcoP{0.5, 0.25}),
              " translate(0.5,0.25) scale(2,3) rotate(45) rotate(0) scale(1,-1) matrix(1.5,0.25,0.25,0.5,0,0)"
              " translate(-0.5,-0.25)");
}

TEST(ObjsExporter, CompanionFolderNames) {
    TvxHtmlWriter html;
    html.outputFileName = "/tmp/out/b.c.html";
    EXPECT_EQ(html.filesFolderName(), "b.c_files");
    EXPECT_EQ(html.filesFolderPath(), "/tmp/out/b.c_files/");
    TvxSvgWriter svg;
    svg.outputFileName = "/tmp/out/drawing.svg";
    EXPECT_EQ(svg.TvxObjsExporter::filesFolderName(), "drawing.svg_files");
}

TEST(ObjsExporter, PixelBlocksAreWrittenOncePerContentAndSize) {
    TempFolder tmp;
    TvxHtmlWriter html;
    html.outputFileName = tmp / "page.html";
    ASSERT_TRUE(html.createFilesFolder());
    std::vector<Tcolor32> block(200, 0xFF336699);
    std::string a, b, c, d;
    html.savePixelImage(block.data(), 10, 20, a, 4);
    html.savePixelImage(block.data(), 10, 20, b, 4);
    html.savePixelImage(block.data(), 20, 10, c, 4);
    EXPECT_EQ(a, "0.png");
    EXPECT_EQ(b, "0.png");
    EXPECT_EQ(c, "1.png");
    // Blocks whose bytes differ only as letters differ in case are different pictures.
    std::vector<Tcolor32> upper(4, 0xFF414141), lower(4, 0xFF616161);
    html.savePixelImage(upper.data(), 2, 2, a, 4);
    html.savePixelImage(lower.data(), 2, 2, d, 4);
    EXPECT_NE(a, d);

    auto png = fileBytes(tmp / "page_files/1.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(std::memcmp(png.data() + 1, "PNG", 3), 0);
    EXPECT_EQ(be32(&png[16]), 20u);  // width
    EXPECT_EQ(be32(&png[20]), 10u);  // height
    EXPECT_EQ(png[25], 2);  // truecolour without alpha
}

// Styles write their pictures before anything else may have made the companion folder.
TEST(ObjsExporter, TheFirstPictureMakesTheCompanionFolder) {
    TempFolder tmp;
    TvxHtmlWriter html;
    html.outputFileName = tmp / "page.html";
    std::vector<Tcolor32> block(4, 0xFF336699);
    std::string a;
    html.savePixelImage(block.data(), 2, 2, a, 4);
    EXPECT_EQ(a, "0.png");
    EXPECT_GT(fileBytes(tmp / "page_files/0.png").size(), 24u);
}

TEST(ObjsExporter, PictureFilesAreConvertedOnceByBaseName) {
    TempFolder tmp;
    // A 2 × 1 32-bit BMP with one translucent pixel.
    std::vector<Tcolor32> pixels = {0x80FF0000, 0xFF00FF00};
    {
        TFileStream s(tmp / "Tex.bmp", fmCreate);
        ASSERT_TRUE(TvxPixWriter::writePixels(pixels.data(), 2, 1, 2, s));
    }
    std::vector<Tcolor32> back;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(TvxPixWriter::readBmpFile(tmp / "Tex.bmp", back, w, h));
    EXPECT_EQ(back, pixels);

    TvxHtmlWriter html;
    html.outputFileName = tmp / "page.html";
    ASSERT_TRUE(html.createFilesFolder());
    std::string a, b, missing;
    html.saveBitmapImage(tmp / "Tex.bmp", 6, a);
    html.saveBitmapImage(tmp / "other/tex.bmp", 6, b);  // same base name
    EXPECT_EQ(a, "0.png");
    EXPECT_EQ(b, "0.png");
    auto png = fileBytes(tmp / "page_files/0.png");
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png[25], 6);  // truecolour with alpha
    html.saveBitmapImage(tmp / "nothing.bmp", 4, missing);
    EXPECT_EQ(missing, "");
    html.saveBitmapImage(tmp / "Tex.bmp", 4, a);  // the key is the name and extension
    EXPECT_EQ(a, "0.png");
    html.saveBitmapImage(tmp / "Tex.bmp", 1, a);
    EXPECT_EQ(a, "1.bmp");
}

TEST(ObjsExporter, DamagedBmpIsRefused) {
    TempFolder tmp;
    std::vector<Tcolor32> pixels(16, 0xFFFFFFFF);
    {
        TFileStream s(tmp / "t.bmp", fmCreate);
        ASSERT_TRUE(TvxPixWriter::writePixels(pixels.data(), 4, 4, 1, s));
    }
    std::string bytes = tmp.read("t.bmp");
    bytes.resize(bytes.size() - 8);  // pixel data cut short
    tmp.write("short.bmp", bytes);
    std::string huge = tmp.read("t.bmp");
    huge[18] = char(0xFF);  // width beyond any picture
    huge[21] = 0x7F;
    tmp.write("huge.bmp", huge);
    std::vector<Tcolor32> out;
    int32_t w = 0, h = 0;
    EXPECT_FALSE(TvxPixWriter::readBmpFile(tmp / "short.bmp", out, w, h));
    EXPECT_FALSE(TvxPixWriter::readBmpFile(tmp / "huge.bmp", out, w, h));
}

TEST(ObjsExporter, Reads24BitBmpBottomUpAndOpaque) {
    TempFolder tmp;
    // 3 × 2 pixels: rows of 9 bytes padded to 12, the bottom row stored first.
    std::vector<uint8_t> bmp = {'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
                                40,  0,   0,  0, 3, 0, 0, 0, 2, 0, 0,  0, 1, 0, 24, 0, 0, 0, 0, 0,
                                24,  0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0};
    const uint8_t rows[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0, 0, 0,  // bottom
                            0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0, 0, 0};  // top
    bmp.insert(bmp.end(), std::begin(rows), std::end(rows));
    tmp.write("rgb.bmp", std::string(bmp.begin(), bmp.end()));
    std::vector<Tcolor32> out;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(TvxPixWriter::readBmpFile(tmp / "rgb.bmp", out, w, h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(out, (std::vector<Tcolor32>{0xFF131211, 0xFF161514, 0xFF191817, 0xFF030201, 0xFF060504, 0xFF090807}));
}

// Only the headers and the rows that they announce are read: a small picture at the start of a
// (sparse) 4 GB file reads at once, and a header beyond the bitmaps' pixel limit is refused.
TEST(ObjsExporter, BmpFilesAreReadRowByRowWithinThePixelLimit) {
    TempFolder tmp;
    const uint64_t tail = uint64_t(1) << 32;
    {
        std::vector<Tcolor32> pixels = {0xFF102030, 0x80405060, 0xFF708090, 0xFFA0B0C0};
        TFileStream s(tmp / "long32.bmp", fmCreate);
        ASSERT_TRUE(TvxPixWriter::writePixels(pixels.data(), 2, 2, 1, s));
    }
    fs::resize_file(tmp / "long32.bmp", tail);
    // 1 x 1 pixels of 24 bits, its row padded to 4 bytes.
    std::vector<uint8_t> bmp24 = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
                                  40,  0,   0,  0, 1, 0, 0, 0, 1, 0, 0,  0, 1, 0, 24, 0, 0, 0, 0,    0,    4,    0,
                                  0,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0x30, 0x20, 0x10, 0};
    tmp.write("long24.bmp", std::string(bmp24.begin(), bmp24.end()));
    fs::resize_file(tmp / "long24.bmp", tail);
    // 20000 x 20000 pixels of 24 bits, with room for them in the file.
    std::vector<uint8_t> big24 = bmp24;
    for (int at : {18, 22}) {
        big24[size_t(at)] = 0x20;
        big24[size_t(at) + 1] = 0x4E;
    }
    tmp.write("big24.bmp", std::string(big24.begin(), big24.end()));
    fs::resize_file(tmp / "big24.bmp", tail);
    EXPECT_TRUE(trevix::testing::runsWithinLimits({}, [&] {
        std::vector<Tcolor32> out;
        int32_t w = 0, h = 0;
        if (!TvxPixWriter::readBmpFile(tmp / "long32.bmp", out, w, h) || w != 2 || h != 2) return false;
        if (!TvxPixWriter::readBmpFile(tmp / "long24.bmp", out, w, h) || out != std::vector<Tcolor32>{0xFF102030})
            return false;
        TMemoryStream png;
        if (!TvxPixWriter::convertFile(tmp / "long24.bmp", png, 6) || png.size() == 0) return false;
        return !TvxPixWriter::readBmpFile(tmp / "big24.bmp", out, w, h) && out.empty();
    }));
}

TEST(HtmlWriter, LengthToPx) {
    TvxHtmlWriter html;
    EXPECT_EQ(html.lengthToPx(3810), 96);  // one inch at 96 pixels per inch
    html.imageScale = 0.5;
    EXPECT_EQ(html.lengthToPx(3810), 48);
}

// The octree palette keeps the picture's colours when there are few, and stays within 256 with
// many; dithering mixes palette colours so that a smooth ramp keeps its mean.
TEST(GifWriter, QuantizesToAtMost256ColoursAndDithers) {
    std::vector<Tcolor32> palette;
    std::vector<uint8_t> indexes;
    const std::vector<Tcolor32> few = {0xFF102030, 0xFFFFFFFF, 0xFF102030, 0x00000000};
    TvxGifWriter::quantize(few.data(), 2, 2, 256, true, palette, indexes);
    ASSERT_EQ(palette.size(), 3u);  // two colours and the transparent entry
    EXPECT_EQ(palette[indexes[0]], 0xFF102030u);
    EXPECT_EQ(palette[indexes[1]], 0xFFFFFFFFu);
    EXPECT_EQ(indexes[3], 2);

    std::vector<Tcolor32> ramp(256 * 64);
    for (size_t i = 0; i < ramp.size(); ++i) {
        const uint32_t x = uint32_t(i % 256), y = uint32_t(i / 256);
        ramp[i] = 0xFF000000 | x << 16 | (y * 4) << 8 | ((x + y) & 0xFF);
    }
    TvxGifWriter::quantize(ramp.data(), 256, 64, 256, false, palette, indexes);
    EXPECT_LE(palette.size(), 256u);
    double wanted = 0, got = 0;
    for (size_t i = 0; i < ramp.size(); ++i) {
        wanted += (ramp[i] >> 16) & 0xFF;
        got += (palette[indexes[i]] >> 16) & 0xFF;
    }
    EXPECT_NEAR(got / wanted, 1.0, 0.01);
}

// Every raster format reads back as the picture written: exactly but for JPEG's loss, with the
// transparent pixels of the formats that keep them.
TEST(PixWriter, EveryRasterFormatReadsBack) {
    std::vector<Tcolor32> pixels(16 * 8);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (i % 16) < 8 ? 0xFF2060A0 : (i < 64 ? 0xFFF0C040 : 0x00000000);
    const struct {
        int32_t format;
        int tolerance;
        bool keepsAlpha;
        int bmpBits;  // the bit count and row order of the BMP codes
        bool topDown;
    } cases[] = {{1, 0, true, 32, true},  {2, 0, true, 32, false}, {3, 0, false, 24, false},
                 {4, 0, false, 0, false}, {6, 0, true, 0, false},  {7, 12, false, 0, false},
                 {8, 0, false, 0, false}, {9, 0, true, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        TMemoryStream stream;
        ASSERT_TRUE(TvxPixWriter::writePixels(pixels.data(), 16, 8, c.format, stream));
        if (c.bmpBits != 0) {
            const auto* bytes = static_cast<const uint8_t*>(stream.memory());
            ASSERT_GE(stream.byteCount(), 54);
            EXPECT_EQ(bytes[28] | bytes[29] << 8, c.bmpBits);
            const int32_t height = int32_t(uint32_t(bytes[22]) | uint32_t(bytes[23]) << 8 | uint32_t(bytes[24]) << 16 |
                                           uint32_t(bytes[25]) << 24);
            EXPECT_EQ(height, c.topDown ? -8 : 8);
            const int64_t stride = c.bmpBits == 24 ? 48 : 64;
            EXPECT_EQ(stream.byteCount(), 54 + stride * 8);
        }
        TpictureData back;
        ASSERT_TRUE(readPictureData(static_cast<const uint8_t*>(stream.memory()), size_t(stream.byteCount()), back));
        ASSERT_EQ(back.width, 16);
        ASSERT_EQ(back.height, 8);
        for (size_t i : {size_t(0), size_t(15), size_t(70), size_t(127)}) {
            const Tcolor32 want = pixels[i], got = back.pixels[i];
            if ((want >> 24) == 0 && c.keepsAlpha) {
                EXPECT_EQ(got >> 24, 0u) << i;
                continue;
            }
            if ((want >> 24) == 0) continue;  // an opaque format keeps some colour there
            for (int shift : {0, 8, 16})
                EXPECT_NEAR(int((got >> shift) & 0xFF), int((want >> shift) & 0xFF), c.tolerance) << i;
        }
    }
    TMemoryStream none;
    EXPECT_FALSE(TvxPixWriter::writePixels(pixels.data(), 16, 8, 10, none));
}

// CSS pixels drop a tenth before they round to even; the picture element turns "\" into "/" and
// writes only the style parts it is given.
TEST(HtmlWriter, ImageElements) {
    const double px = TvxSysBase::unitsPerInch / 96.0;
    EXPECT_EQ(TvxHtmlWriter::cssPx(12.55 * px), "12px");
    EXPECT_EQ(TvxHtmlWriter::cssPx(12.65 * px), "13px");
    EXPECT_EQ(TvxHtmlWriter::imgTag("left", "", 40 * px, "a_files\\0.png"),
              "<img align=left src=\"a_files/0.png\" style=\"width: 40px; height: auto;\">");
    EXPECT_EQ(TvxHtmlWriter::imgTag("", " rotate(-90deg)", 40 * px, "x.gif"),
              "<img src=\"x.gif\" style=\"width: 40px; height: auto; transform: rotate(-90deg);\">");
    EXPECT_EQ(TvxHtmlWriter::imgTag("", "", -1, "x.svg"), "<img src=\"x.svg\">");
}
