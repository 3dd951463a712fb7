#include <gtest/gtest.h>

#include <cstdlib>

#include "imageTestSupport.h"
#include "vorx/base/qorFilesUtils.h"
#include "vorx/base/qorImageFormats.h"
#include "vorx/base/qorStringUtils.h"
#include "vorx/base/qorUriUtils.h"
#include "expectRaises.h"
#include "resourceLimits.h"

using namespace vorx;
using namespace imagetest;

namespace {

using ImageFormats = ImageTest;

const std::string fixtures = std::string(TREVIX_TEST_DATA) + "/fixtures/";

const TImageClass& rgbClass = TRGBImage::classInfo();
const TImageClass& rgbaClass = TRGBAlphaImage::classInfo();
const TImageClass& greyClass = TGrayscaleImage::classInfo();
const TImageClass& greyAlphaClass = TGrayscaleAlphaImage::classInfo();
const TImageClass& floatClass = TRGBFloatImage::classInfo();

// The fixtures' 4 x 3 pattern, bottom row first, as RGB bytes.
const std::vector<uint8_t> patternRgb = {255, 255, 0, 0, 255, 255, 255, 0, 255, 0,   0,   0,    // yellow cyan magenta black
                                         0,   0,   0, 85, 85, 85, 170, 170, 170, 255, 255, 255,  // greys
                                         255, 0,   0, 0,  255, 0,  0,   0,   255, 255, 255, 255};  // red green blue white

std::unique_ptr<TRGBImage> sampleRgb(int32_t w, int32_t h) {
    auto image = std::make_unique<TRGBImage>(w, h);
    for (int32_t i = 0; i < image->size(); ++i) image->rawPixels()[i] = uint8_t(i * 37 + 11);
    return image;
}

// A BMP file: the 14-byte file header, an info header of headerSize bytes (the first 40 as the
// fields say, the rest zero), then the palette and rows given.
std::string bmpFile(int32_t w, int32_t h, uint16_t bits, uint32_t headerSize, const std::string& palette,
                    const std::string& rows, uint32_t colorsUsed = 0) {
    std::string s = "BM";
    const uint32_t offset = 14 + headerSize + uint32_t(palette.size());
    put32(s, offset + uint32_t(rows.size()));
    put32(s, 0);
    put32(s, offset);
    put32(s, headerSize);
    put32(s, uint32_t(w));
    put32(s, uint32_t(h));
    put16(s, 1);
    put16(s, bits);
    put32(s, 0);
    for (int i = 0; i < 3; ++i) put32(s, 0);  // image size, resolutions
    put32(s, colorsUsed);
    put32(s, 0);
    s.resize(14 + headerSize, '\0');
    return s + palette + rows;
}

TEST_F(ImageFormats, BmpWritesAndReadsBackByteForByte) {
    auto image = sampleRgb(3, 2);
    TMemoryStream first;
    saveBmp(*image, first);
    EXPECT_EQ(first.size(), 2 * 12 + 54) << "rows of 9 bytes padded to 12";
    EXPECT_EQ(first.memory()[2], 78) << "the file size in the header";
    first.setPosition(0);
    std::unique_ptr<TBaseImage> read = loadBmp(first, {});
    ASSERT_STREQ(read->className(), "TRGBImage");
    EXPECT_EQ(bytesOf(*read), bytesOf(*image));
    TMemoryStream second;
    saveBmp(*read, second);
    EXPECT_EQ(streamText(second), streamText(first));
    TRGBAlphaImage rgba(1, 1);
    TMemoryStream refused;
    expectRaises<EImageSaveError>([&] { saveBmp(rgba, refused); }, "TRGBAlphaImage: ESave to bmp");
}

TEST_F(ImageFormats, BmpDepthsAndClasses) {
    // 32 bits: blue, green, red, alpha.
    const std::string bmp32 = bmpFile(1, 1, 32, 40, "", std::string("\x01\x02\x03\x80", 4));
    std::unique_ptr<TBaseImage> any = loadBmp(*streamOf(bmp32), {});
    EXPECT_STREQ(any->className(), "TRGBAlphaImage");
    EXPECT_EQ(bytesOf(*any), (std::vector<uint8_t>{3, 2, 1, 128}));
    std::unique_ptr<TBaseImage> rgb = loadBmp(*streamOf(bmp32), {&rgbClass});
    EXPECT_STREQ(rgb->className(), "TRGBImage");
    EXPECT_EQ(bytesOf(*rgb), (std::vector<uint8_t>{3, 2, 1}));
    expectRaises<EUnableToLoadImage>([&] { loadBmp(*streamOf(bmp32), {&greyClass}); },
                                     "required class [TGrayscaleImage]: ELoad");

    // 8 bits with two palette entries: index 5 lies past the palette and reads as black.
    const std::string palette = std::string("\x10\x20\x30\x00\x40\x50\x60\x00", 8);
    std::unique_ptr<TBaseImage> indexed =
        loadBmp(*streamOf(bmpFile(3, 1, 8, 40, palette, std::string("\x01\x00\x05\x00", 4), 2)), {});
    EXPECT_EQ(bytesOf(*indexed), (std::vector<uint8_t>{0x60, 0x50, 0x40, 0x30, 0x20, 0x10, 0, 0, 0}));

    // 16 bits: 5-5-5; a negative height stores rows top first.
    std::string rows16;
    put16(rows16, 0x7C00);  // red 31
    put16(rows16, 0);
    put16(rows16, 0x0010);  // blue 16
    put16(rows16, 0);
    auto topFirst = bmpFile(1, 2, 16, 40, "", rows16);
    topFirst[22] = char(0xFE), topFirst[23] = topFirst[24] = topFirst[25] = char(0xFF);  // height -2
    std::unique_ptr<TBaseImage> sixteen = loadBmp(*streamOf(topFirst), {});
    EXPECT_EQ(bytesOf(*sixteen), (std::vector<uint8_t>{0, 0, 16 * 255 / 31, 255, 0, 0}));

    // 1 bit, most significant first.
    const std::string mono = std::string("\x00\x00\x00\x00\xFF\xFF\xFF\x00", 8);
    std::unique_ptr<TBaseImage> bits1 = loadBmp(*streamOf(bmpFile(3, 1, 1, 40, mono, std::string("\xA0\0\0\0", 4))), {});
    EXPECT_EQ(bytesOf(*bits1), (std::vector<uint8_t>{255, 255, 255, 0, 0, 0, 255, 255, 255}));
}

TEST_F(ImageFormats, BmpWithALongerHeaderWarnsAndReadsItsRows) {
    const std::string row = std::string("\x01\x02\x03\x00", 4);
    std::unique_ptr<TBaseImage> image = loadBmp(*streamOf(bmpFile(1, 1, 24, 108, "", row)), {});
    EXPECT_EQ(bytesOf(*image), (std::vector<uint8_t>{3, 2, 1}));
    EXPECT_EQ(warnings, std::vector<std::string>{"BMP|Bmp: HeaderSize 108 <> 40"});
}

TEST_F(ImageFormats, BmpErrors) {
    struct Case {
        std::string file;
        const char* message;
    } cases[] = {
        {"BX" + std::string(60, '\0'), "Bitmap invalid: Bmp: sig wrong"},
        {bmpFile(1, 1, 24, 40, "", "").substr(0, 30), "ERead: Stream read error"},
        {bmpFile(1, 1, 7, 40, "", "abcd"), "Bmp: biBitCount wrong"},
        {bmpFile(4, 4, 24, 40, "", "abcd"), "ERead: Stream read error"},
        {bmpFile(100000, 100000, 24, 40, "", "abcd"), "Bitmap invalid: Bmp: size 100000 x 100000 invalid"},
    };
    for (const Case& c : cases) {
        try {
            loadBmp(*streamOf(c.file), {});
            ADD_FAILURE() << c.message;
        } catch (const EInvalidBMP& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    std::string compressed = bmpFile(1, 1, 24, 40, "", "abcd");
    compressed[30] = 1;
    EXPECT_THROW(loadBmp(*streamOf(compressed), {}), EInvalidBMP);
}

TEST_F(ImageFormats, PpmWritesAndReadsBackByteForByte) {
    auto image = sampleRgb(7, 3);
    for (bool binary : {true, false}) {
        TMemoryStream first;
        savePpm(*image, first, binary);
        first.setPosition(0);
        std::unique_ptr<TBaseImage> read = loadPpm(first, {});
        EXPECT_EQ(bytesOf(*read), bytesOf(*image)) << binary;
        TMemoryStream second;
        savePpm(*read, second, binary);
        EXPECT_EQ(streamText(second), streamText(first));
    }
    TMemoryStream ascii;
    savePpm(*imageOf<TRGBImage>(1, 1, {1, 2, 3}), ascii, false);
    EXPECT_EQ(streamText(ascii), "P3\n1 1\n255\n1 2 3 ");
}

TEST_F(ImageFormats, PpmSamplesCommentsAndErrors) {
    std::unique_ptr<TBaseImage> wide = loadPpm(*streamOf(std::string("P6 1 # one\n1 65535\n\xFF\xFF\x80\x00\x00\x01", 25)), {});
    EXPECT_EQ(bytesOf(*wide), (std::vector<uint8_t>{255, 127, 0}));
    // No pixels but a height of two billion: nothing to walk, to read or to write.
    std::unique_ptr<TBaseImage> flat = loadPpm(*streamOf("P6 0 2000000000 255\n"), {});
    EXPECT_TRUE(flat->isEmpty());
    TMemoryStream flatBmp;
    saveBmp(*flat, flatBmp);
    EXPECT_EQ(flatBmp.size(), 54);
    std::unique_ptr<TBaseImage> small = loadPpm(*streamOf("P3\n2 1\n3\n3 0 1  2 3 3"), {});
    EXPECT_EQ(bytesOf(*small), (std::vector<uint8_t>{255, 0, 85, 170, 255, 255}));
    // Samples past either end of the range are taken at that end, however far out they lie.
    std::unique_ptr<TBaseImage> outside = loadPpm(*streamOf("P3\n2 1\n3\n40000000000000000 -9 4 -40000000000000000 1 3"), {});
    EXPECT_EQ(bytesOf(*outside), (std::vector<uint8_t>{255, 0, 255, 0, 85, 255}));
    struct Case {
        std::string file;
        const char* message;
    } cases[] = {
        {"P5\n1 1\n255\nabc", "PPM-file invalid: PPM: sig wrong: P5 (#80 #53)"},
        {"P6x1 1 255 abc", "PPM-file invalid: PPM: sig whitespace missing"},
        {"P6 1 1 0 abc", "PPM-file invalid: PPM: maximum 0 invalid"},
        {"P6 2 2 255 abc", "ERead: Stream read error"},
        {"P3 1 1 255 1 x 3", "EConvert: \"x\" is an invalid integer"},
        {"P6 99999 99999 255 abc", "PPM-file invalid: PPM: size 99999 x 99999 invalid"},
        {"P6 455555555555555 255555555555555 255 abc", "PPM-file invalid: PPM: size 455555555555555 x 255555555555555 invalid"},
    };
    for (const Case& c : cases) {
        try {
            loadPpm(*streamOf(c.file), {});
            ADD_FAILURE() << c.message;
        } catch (const EInvalidPPM& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(ImageFormats, IPLabGivesGreyWhenOnlyGreyIsAllowed) {
    std::string file = "IPL0";
    file += '\0';
    put16(file, 6);
    put32(file, 2);
    put32(file, 1);
    file.resize(2120, '\0');
    file += std::string("\x00\x40\x00\xC0", 4);
    std::unique_ptr<TBaseImage> image = loadImage(*streamOf(file), "image/x-ipl", {&greyClass});
    ASSERT_STREQ(image->className(), "TGrayscaleImage");
    EXPECT_EQ(bytesOf(*image), (std::vector<uint8_t>{0x40, 0xC0}));
    // Two billion pixels wide and no row high: empty, with no row buffer of that width.
    std::string wide = file;
    wide[7] = 0, wide[8] = 0, wide[9] = 0, wide[10] = 0x70, wide[11] = wide[12] = wide[13] = wide[14] = 0;
    EXPECT_TRUE(loadIPLab(*streamOf(wide), {})->isEmpty());
    file[5] = 5;
    EXPECT_THROW(loadIPLab(*streamOf(file), {}), ECheckFailed);
}

TEST_F(ImageFormats, RgbeWithinItsPrecision) {
    struct Case {
        TVector3Single v;
        TVector4Byte rgbe;
    } cases[] = {
        {{{0, 0, 0}}, {{0, 0, 0, 0}}},
        {{{1, 0.5f, 0.25f}}, {{128, 64, 32, 129}}},
        {{{0.00005f, 0, 0}}, {{0, 0, 0, 0}}},
        {{{3e38f, 0, 0}}, {{255, 255, 255, 255}}},
    };
    for (const Case& c : cases) EXPECT_EQ(vector3ToRgbe(c.v), c.rgbe);
    EXPECT_EQ(rgbeToVector3({{128, 64, 32, 129}}), (TVector3Single{{1, 0.5f, 0.25f}}));

    TRGBFloatImage image(5, 2);
    for (int i = 0; i < 10; ++i) image.pixels()[i] = {{i * 0.37f, 100.0f / (i + 1), 0.001f * i}};
    TMemoryStream s;
    saveRgbe(image, s);
    EXPECT_EQ(streamText(s).substr(0, 58), "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\nSOFTWARE=Qor\n\n-Y 2 +X 5\n");
    s.setPosition(0);
    std::unique_ptr<TBaseImage> read = loadRgbe(s, {});
    ASSERT_STREQ(read->className(), "TRGBFloatImage");
    const auto& back = static_cast<TRGBFloatImage&>(*read);
    for (int i = 0; i < 10; ++i)
        for (int c = 0; c < 3; ++c) {
            const float m = std::max({image.pixels()[i][0], image.pixels()[i][1], image.pixels()[i][2]});
            EXPECT_NEAR(back.pixels()[i][c], image.pixels()[i][c], m / 128) << i << " " << c;
        }
    s.setPosition(0);
    std::unique_ptr<TBaseImage> bytes = loadImage(s, "image/vnd.radiance", {&rgbClass});
    EXPECT_STREQ(bytes->className(), "TRGBImage");
}

TEST_F(ImageFormats, RgbeRunsAndErrors) {
    const std::string header = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 3\n";
    // Run-length coded by component; the red run of 5 is clipped to the 3 pixels of the line.
    std::string rle = header + std::string("\x02\x02\x00\x03", 4);
    rle += std::string("\x85\x80", 2);                   // red: 128 five times (clipped)
    rle += std::string("\x03\x40\x40\x40", 4);           // green: 64, 64, 64
    rle += std::string("\x83\x00", 2);                   // blue: 0 three times
    rle += std::string("\x02\x81\x81\x01\x81", 5);       // exponents 129, 129, then 129
    std::unique_ptr<TBaseImage> image = loadRgbe(*streamOf(rle), {&floatClass});
    EXPECT_EQ(static_cast<TRGBFloatImage&>(*image).pixels()[2], (TVector3Single{{1, 0.5f, 0}}));
    // The old run form repeats the previous pixel.
    const std::string old = header + std::string("\x80\x00\x00\x81\x01\x01\x01\x02", 8);
    std::unique_ptr<TBaseImage> repeated = loadRgbe(*streamOf(old), {&rgbClass});
    EXPECT_EQ(bytesOf(*repeated), (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 0, 0}));

    EXPECT_THROW(loadRgbe(*streamOf(header + std::string("\x02\x02\x00\x03\x00", 5)), {}), EInvalidRGBE);
    expectRaises<ECheckFailed>([&] { loadRgbe(*streamOf("FORMAT=32-bit_rle_xyze\n\n-Y 1 +X 1\nabcd"), {}); },
                               "xyzFormat unsupported");
    EXPECT_THROW(loadRgbe(*streamOf("\n+Y 1 +X 1\nabcd"), {}), EDeformatError);
    EXPECT_THROW(loadRgbe(*streamOf("\n-Y 1 +X 1\n"), {}), EReadError);
    EXPECT_THROW(saveRgbe(TGrayscaleImage(1, 1), *streamOf("")), EImageSaveError);
}

TEST_F(ImageFormats, ClassChoiceOfLoadImage) {
    TMemoryStream bmp, ppm, rgbe, png;
    saveBmp(*sampleRgb(2, 2), bmp);
    savePpm(*sampleRgb(2, 2), ppm);
    saveRgbe(*sampleRgb(2, 2), rgbe);
    savePng(*sampleRgb(2, 2), png);
    struct Case {
        TMemoryStream* file;
        const char* mimeType;
        TImageClasses allowed;
        const char* result;  // a class name or the error text
    } cases[] = {
        {&ppm, "image/x-portable-pixmap", {}, "TRGBImage"},
        {&ppm, "image/x-portable-pixmap", {&rgbaClass}, "TRGBAlphaImage"},
        {&ppm, "image/x-portable-pixmap", {&floatClass}, "TRGBFloatImage"},
        {&ppm, "image/x-portable-pixmap", {&greyAlphaClass}, "ELoad to required class [TGrayscaleAlphaImage]"},
        {&bmp, "image/bmp", {&greyClass, &rgbaClass}, "TRGBAlphaImage"},
        {&bmp, "image/bmp", {&greyClass}, "TGrayscaleImage"},
        {&bmp, "image/bmp", {&floatClass}, "TRGBFloatImage"},
        {&rgbe, "image/vnd.radiance", {}, "TRGBFloatImage"},
        {&rgbe, "image/vnd.radiance", {&greyAlphaClass}, "TGrayscaleAlphaImage"},
        {&rgbe, "image/vnd.radiance", {&rgbaClass}, "TRGBAlphaImage"},
        {&png, "image/png", {&floatClass}, "TRGBFloatImage"},
        {&png, "image/png", {&rgbClass, &greyClass}, "TRGBImage"},
        {&png, "image/png", {&TCompressedImage::classInfo()}, "ELoad to required class [TCompressedImage]"},
        {&png, "image/PNG", {}, "image/PNG unsupported"},
        {&png, "image/x-portable-anymap", {}, "none"},
    };
    for (Case& c : cases) {
        c.file->setPosition(0);
        std::string result;
        try {
            std::unique_ptr<TBaseImage> image = loadImage(*c.file, c.mimeType, c.allowed);
            result = image ? image->className() : "none";
        } catch (const EUnableToLoadImage& e) {
            result = e.what();
        } catch (const EImageFormatNotSupported& e) {
            result = e.what();
        }
        EXPECT_EQ(result, c.result) << c.mimeType << " " << imageClassesText(c.allowed);
    }
}

TEST_F(ImageFormats, TableLookupAndFilters) {
    TImageFormat format;
    ASSERT_TRUE(mimeTypeToImageFormat("image/jpg", true, false, format));
    EXPECT_EQ(format, TImageFormat::ifJPEG);
    EXPECT_FALSE(mimeTypeToImageFormat("image/gif", false, true, format)) << "GIF is not written";
    EXPECT_TRUE(mimeTypeToImageFormat("image/x-dds", false, true, format));
    TFileFilterList& load = loadImageFileFilters();
    EXPECT_EQ(load[0]->name, "All Files");
    EXPECT_EQ(load[1]->name, "All Images");
    EXPECT_EQ(load.defaultFilter, 1);
    EXPECT_EQ(load[2]->name, "PNG image (*.png)");
    EXPECT_EQ(load[5]->name, "JPEG image (*.jpg, *.jpeg, *.jpe)");
    EXPECT_EQ(load.count(), 2 + imageFormatCount);
    EXPECT_EQ(saveImageFileFilters().count(), 2 + 6);
    EXPECT_EQ(uriMimeType("a/b.hdr"), "image/vnd.radiance");
    EXPECT_EQ(uriMimeType("x.ipl"), "image/x-ipl");
}

TEST_F(ImageFormats, LoadingByUrl) {
    const std::string bmpPath = folder + "picture.bmp";
    {
        TMemoryStream s;
        saveBmp(*sampleRgb(2, 1), s);
        s.saveToFile(bmpPath);
    }
    std::unique_ptr<TBaseImage> image = loadImage(fileNameToUri(bmpPath), {}, 4, 3);
    EXPECT_EQ(image->width(), 4);
    EXPECT_EQ(image->height(), 3);
    EXPECT_EQ(image->url, fileNameToUri(bmpPath));

    loadImageEvents().push_back([&](std::string& url) { url = bmpPath; });
    EXPECT_EQ(loadImage("elsewhere.png")->width(), 2) << "the URL handlers choose the file";
    loadImageEvents().clear();

    const std::string broken = writeFile("broken.bmp", "BM and no more");
    expectRaises<EInvalidBMP>([&] { loadImage(broken); },
                              "ELoad: from URL " + uriDisplay(broken) + ": ERead: Stream read error");
    const std::string unknown = writeFile("thing.unknownext", "x");
    expectRaises<EImageFormatNotSupported>([&] { loadImage(unknown); },
                                           "ELoad: from URL " + uriDisplay(unknown) + ":  unsupported");
}

TEST_F(ImageFormats, LibraryFormats) {
    // PNG and JPEG write and read back; the other readers see the fixtures' pattern.
    auto rgba = imageOf<TRGBAlphaImage>(2, 1, {10, 20, 30, 40, 50, 60, 70, 255});
    TMemoryStream png;
    savePng(*rgba, png);
    png.setPosition(0);
    EXPECT_EQ(bytesOf(*loadPng(png, {})), bytesOf(*rgba));
    TMemoryStream jpeg;
    saveJpeg(*sampleRgb(16, 16), jpeg);
    jpeg.setPosition(0);
    std::unique_ptr<TBaseImage> fromJpeg = loadJpeg(jpeg, {&rgbClass});
    EXPECT_EQ(fromJpeg->width(), 16);
    EXPECT_THROW(loadJpeg(*streamOf("\xFF\xD8 broken"), {}), EImageLoadError);
    EXPECT_THROW(loadPng(*streamOf("\x89PNG broken"), {}), EImageLoadError);

    for (const char* name : {"pattern.gif", "pattern.tga", "pattern.psd", "pattern.pcx", "pattern8.pcx"}) {
        std::unique_ptr<TBaseImage> image = loadImage(fileNameToUri(fixtures + name), {&rgbClass});
        EXPECT_EQ(bytesOf(*image), patternRgb) << name;
    }
    const std::string xpm =
        "/* XPM */\nstatic char *p[] = {\n\"2 2 3 1\",\n\"a c #FF0000\",\n\"b c None\",\n\"c c white\",\n\"ab\",\n\"cc\"};\n";
    std::unique_ptr<TBaseImage> fromXpm = loadImage(*streamOf(xpm), "image/x-xpixmap", {});
    ASSERT_STREQ(fromXpm->className(), "TRGBAlphaImage");
    EXPECT_EQ(bytesOf(*fromXpm), (std::vector<uint8_t>{255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 0, 0, 0}));
    EXPECT_THROW(loadXpm(*streamOf("\"99999 99999 1 1\""), {}), EImageLoadError);
    // Colours by their X11 names, letter case and spaces ignored; an unknown name is black.
    const std::string named =
        "/* XPM */\nstatic char *p[] = {\n\"4 1 4 1\",\n\"a c Light Steel Blue\",\n\"b c gray50\",\n"
        "\"c c DarkOrange3\",\n\"d c no such colour\",\n\"abcd\"};\n";
    std::unique_ptr<TBaseImage> fromNames = loadImage(*streamOf(named), "image/x-xpixmap", {});
    EXPECT_EQ(bytesOf(*fromNames), (std::vector<uint8_t>{176, 196, 222, 127, 127, 127, 205, 102, 0, 0, 0, 0}));
}

// A 41-byte PNG whose text chunk claims two gigabytes is refused without taking them.
TEST_F(ImageFormats, APngChunkClaimingMoreThanTheFileIsRefusedWithinBoundedMemory) {
    const std::string path = std::string(TREVIX_TEST_DATA) + "/../../fixtures/hostile-pictures/png-text-chunk-claims-2G-41B.png";
    ASSERT_TRUE(uriExists(fileNameToUri(path)));
    EXPECT_TRUE(trevix::testing::runsWithinLimits({2, size_t(300) << 20, 20}, [&] {
        try {
            loadImage(fileNameToUri(path), {});
        } catch (const EImageLoadError&) {
            return true;
        }
        return false;
    }));
}

TEST_F(ImageFormats, ConvertRoutesLeaveNoTemporaryFile) {
    if (findExecutable("convert").empty()) GTEST_SKIP() << "convert missing";
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string saved = oldTmp ? oldTmp : "";
    setenv("TMPDIR", folder.c_str(), 1);
    for (const char* name : {"pattern.tiff", "pattern.exr", "pattern.sgi", "pattern.jp2"}) {
        std::unique_ptr<TBaseImage> image = loadImage(fileNameToUri(fixtures + name), {&rgbClass});
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->width(), 4) << name;
        if (std::string(name) != "pattern.jp2" && std::string(name) != "pattern.exr") {
            EXPECT_EQ(bytesOf(*image), patternRgb) << name;
        }
    }
    std::unique_ptr<TBaseImage> grey = loadImage(fileNameToUri(fixtures + "pattern.tiff"), {&greyClass});
    EXPECT_STREQ(grey->className(), "TGrayscaleImage");
    EXPECT_THROW(loadImage(*streamOf("not a tiff"), "image/tiff", {}), EImageLoadError);
    int entries = 0;
    findFiles(folder, "*", true, [&](const TFileInfo& info, bool&) {
        if (info.name != "." && info.name != "..") ++entries;
    });
    EXPECT_EQ(entries, 0);
    if (oldTmp) setenv("TMPDIR", saved.c_str(), 1);
    else unsetenv("TMPDIR");
}

}  // namespace
