#include <gtest/gtest.h>

#include "imageTestSupport.h"
#include "vorx/base/qorCompositeImage.h"
#include "vorx/base/qorImageFormats.h"
#include "vorx/base/qorUriUtils.h"
#include "expectRaises.h"

using namespace vorx;
using namespace imagetest;

namespace {

using Composite = ImageTest;

const std::string compositeFixtures = std::string(TREVIX_TEST_DATA) + "/fixtures/";

template <class T>
std::unique_ptr<T> patterned(int32_t w, int32_t h, int32_t d, int seed) {
    auto image = std::make_unique<T>(w, h, d);
    for (int32_t i = 0; i < image->size(); ++i) image->rawPixels()[i] = uint8_t(i * 13 + seed);
    return image;
}

std::unique_ptr<TCompressedImage> compressed(int32_t w, int32_t h, TTextureCompression c, int seed) {
    auto image = std::make_unique<TCompressedImage>(w, h, 1, c);
    for (int32_t i = 0; i < image->dataSize(); ++i) image->rawPixels()[i] = uint8_t(i * 7 + seed);
    return image;
}

// Saves the composite as DDS and reads it back.
std::unique_ptr<TCompositeImage> ddsRoundTrip(TCompositeImage& composite, std::string* bytes = nullptr) {
    TMemoryStream s;
    composite.saveToStream(s, "image/x-dds");
    if (bytes) *bytes = streamText(s);
    s.setPosition(0);
    auto read = std::make_unique<TCompositeImage>();
    read->loadFromStream(s, "file:///t.dds", "");
    return read;
}

void expectSameImages(const TCompositeImage& a, const TCompositeImage& b) {
    ASSERT_EQ(a.images.count(), b.images.count());
    for (int32_t i = 0; i < a.images.count(); ++i) {
        EXPECT_STREQ(a.images[i]->className(), b.images[i]->className()) << i;
        EXPECT_EQ(a.images[i]->width(), b.images[i]->width()) << i;
        EXPECT_EQ(a.images[i]->depth(), b.images[i]->depth()) << i;
        EXPECT_EQ(bytesOf(*a.images[i]), bytesOf(*b.images[i])) << i;
    }
}

TEST_F(Composite, DdsOfEveryWritableClassReadsBack) {
    std::vector<std::unique_ptr<TBaseImage>> singles;
    singles.push_back(patterned<TGrayscaleImage>(5, 3, 1, 1));
    singles.push_back(patterned<TGrayscaleAlphaImage>(5, 3, 1, 2));
    singles.push_back(patterned<TRGBImage>(5, 3, 1, 3));
    singles.push_back(patterned<TRGBAlphaImage>(5, 3, 1, 4));
    for (TTextureCompression c : {TTextureCompression::tcDxt1_RGBA, TTextureCompression::tcDxt3, TTextureCompression::tcDxt5,
                                  TTextureCompression::tcATITC_RGB, TTextureCompression::tcPvrtc1_4bpp_RGBA})
        singles.push_back(compressed(8, 8, c, 5));
    for (const auto& single : singles) {
        TMemoryStream s;
        saveImage(*single, "image/x-dds", s);
        s.setPosition(0);
        std::unique_ptr<TBaseImage> read = loadImage(s, "image/x-dds", {});
        ASSERT_TRUE(read);
        EXPECT_STREQ(read->className(), single->className());
        EXPECT_EQ(bytesOf(*read), bytesOf(*single)) << single->className();
        EXPECT_EQ(read->url, "[subimage]");
    }
}

TEST_F(Composite, DdsMipmapsCubeMapsAndVolumes) {
    // A texture with a mipmap chain of DXT5 data.
    TCompositeImage texture;
    texture.width = 16, texture.height = 8, texture.mipmaps = true, texture.mipmapsCount = 5, texture.depth = 1;
    for (int level = 0; level < 5; ++level)
        texture.images.add(compressed(std::max(16 >> level, 1), std::max(8 >> level, 1), TTextureCompression::tcDxt5, level).release());
    std::string bytes;
    std::unique_ptr<TCompositeImage> read = ddsRoundTrip(texture, &bytes);
    EXPECT_TRUE(read->mipmaps);
    EXPECT_EQ(read->mipmapsCount, 5);
    expectSameImages(texture, *read);
    EXPECT_EQ(bytes.compare(0, 4, "DDS "), 0);

    // A cube map of all six sides, two levels each.
    TCompositeImage cube;
    cube.width = cube.height = 2, cube.compositeType = TCompositeType::ctCubeMap, cube.mipmaps = true;
    cube.mipmapsCount = 2, cube.cubeMapSides = 0x3F, cube.depth = 1;
    for (int side = 0; side < 6; ++side) {
        cube.images.add(patterned<TRGBImage>(2, 2, 1, side * 10).release());
        cube.images.add(patterned<TRGBImage>(1, 1, 1, side * 10 + 5).release());
    }
    std::unique_ptr<TCompositeImage> cubeRead = ddsRoundTrip(cube);
    EXPECT_EQ(cubeRead->compositeType, TCompositeType::ctCubeMap);
    expectSameImages(cube, *cubeRead);
    EXPECT_EQ(cubeRead->cubeMapImage(2, 0), cubeRead->images[3 * 2]) << "side 2 is the file's -Y side";
    EXPECT_EQ(cubeRead->cubeMapImage(3, 1), cubeRead->images[2 * 2 + 1]);
    EXPECT_EQ(cubeRead->cubeMapSideSet(), 0x3F);

    // Only +X and -Z: two sides, in that order.
    TCompositeImage two;
    two.width = two.height = 1, two.compositeType = TCompositeType::ctCubeMap, two.mipmapsCount = 1;
    two.cubeMapSides = 1 | 32, two.depth = 1;
    two.images.add(patterned<TGrayscaleImage>(1, 1, 1, 1).release());
    two.images.add(patterned<TGrayscaleImage>(1, 1, 1, 2).release());
    std::unique_ptr<TCompositeImage> twoRead = ddsRoundTrip(two);
    expectSameImages(two, *twoRead);
    EXPECT_EQ(twoRead->cubeMapSideSet(), 1 | 32);

    // A volume: slices stay in order.
    TCompositeImage volume;
    volume.width = 3, volume.height = 2, volume.depth = 4, volume.compositeType = TCompositeType::ctVolume;
    volume.mipmapsCount = 1;
    volume.images.add(patterned<TRGBAlphaImage>(3, 2, 4, 9).release());
    std::unique_ptr<TCompositeImage> volumeRead = ddsRoundTrip(volume);
    EXPECT_EQ(volumeRead->depth, 4);
    expectSameImages(volume, *volumeRead);
}

// A DDS header of an uncompressed texture with the given pixel format.
std::string ddsHeader(uint32_t w, uint32_t h, uint32_t pfFlags, uint32_t bits, uint32_t r, uint32_t g, uint32_t b,
                      uint32_t a, uint32_t caps = 0, uint32_t mipmaps = 0, uint32_t size = 124) {
    std::string s = "DDS ";
    put32(s, size);
    put32(s, 0x1007 | (mipmaps ? 0x20000 : 0));
    put32(s, h);
    put32(s, w);
    put32(s, 0);
    put32(s, 0);
    put32(s, mipmaps);
    s.resize(4 + 72, '\0');
    put32(s, 32);
    put32(s, pfFlags);
    put32(s, 0);
    put32(s, bits);
    put32(s, r);
    put32(s, g);
    put32(s, b);
    put32(s, a);
    put32(s, caps);
    s.resize(128, '\0');
    return s;
}

TEST_F(Composite, DdsPixelFormatsAndChains) {
    // 32 bits with masks that no fast path takes, and no alpha.
    std::string file = ddsHeader(1, 1, 0x40, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    put32(file, 0x00102030);
    TCompositeImage image;
    image.loadFromStream(*streamOf(file), "", "image/x-dds");
    EXPECT_EQ(bytesOf(*image.images[0]), (std::vector<uint8_t>{0x10, 0x20, 0x30}));

    // 16 bits 5-6-5: red 31 gives 255, blue 31 gives 248 (a mask from bit 0 is not filled).
    file = ddsHeader(2, 1, 0x40, 16, 0xF800, 0x07E0, 0x001F, 0);
    put16(file, 0xF800);
    put16(file, 0x001F);
    image.loadFromStream(*streamOf(file), "", "image/x-dds");
    EXPECT_EQ(bytesOf(*image.images[0]), (std::vector<uint8_t>{255, 0, 0, 0, 0, 248}));

    // Alpha only: grey 255 and the alpha.
    file = ddsHeader(1, 1, 0x1, 8, 0, 0, 0, 0xFF);
    file += '\x42';
    image.loadFromStream(*streamOf(file), "", "image/x-dds");
    EXPECT_EQ(bytesOf(*image.images[0]), (std::vector<uint8_t>{255, 0x42}));

    // The fixture from an independent writer: 24 bits, red mask 0xFF0000, top row first.
    std::unique_ptr<TCompositeImage> fromFile;
    std::unique_ptr<TBaseImage> first = loadImageOrComposite(fileNameToUri(compositeFixtures + "pattern.dds"), fromFile);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(first.get(), fromFile->images[0]);
    EXPECT_EQ(std::vector<uint8_t>(first->rawPixels() + 24, first->rawPixels() + 36),
              (std::vector<uint8_t>{255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}));

    // 9 levels of 256 x 256; the same at 300 x 200 keeps level 0 and warns.
    const auto chain = [](uint32_t w, uint32_t h) {
        std::string f = ddsHeader(w, h, 0x20000, 8, 0xFF, 0, 0, 0, 0x400008, 9);
        for (uint32_t level = 0; level < 9; ++level) f += std::string(size_t(std::max(w >> level, 1u)) * std::max(h >> level, 1u), 'x');
        return f;
    };
    image.loadFromStream(*streamOf(chain(256, 256)), "", "image/x-dds");
    ASSERT_EQ(image.images.count(), 9);
    EXPECT_EQ(image.images[8]->width(), 1);
    warnings.clear();
    image.loadFromStream(*streamOf(chain(300, 200)), "", "image/x-dds");
    EXPECT_EQ(image.images.count(), 1);
    EXPECT_EQ(warnings, std::vector<std::string>{"qor|DDS: 300 x 200"});
}

TEST_F(Composite, DdsErrors) {
    std::string truncated = ddsHeader(4, 4, 0x40, 24, 0xFF, 0xFF00, 0xFF0000, 0) + "abc";
    std::string tooManyLevels = ddsHeader(4, 4, 0x40, 24, 0xFF, 0xFF00, 0xFF0000, 0, 0x400008, 40);
    std::string dx10 = ddsHeader(1, 1, 0x4, 0, 0, 0, 0, 0);
    dx10.replace(4 + 80, 4, "DX10");
    std::string dx10Other = dx10;
    put32(dx10, 0);
    dx10 += std::string(16, '\0');
    put32(dx10Other, 71);
    dx10Other += std::string(16, '\0');
    std::string oddFourCC = ddsHeader(1, 1, 0x4, 0, 0, 0, 0, 0);
    oddFourCC.replace(4 + 80, 4, std::string("AB\x01Z", 4));
    struct Case {
        std::string file;
        const char* message;
    } cases[] = {
        {"DDX " + std::string(124, '\0'), "DDS file invalid: DDS: Fileheader invalid"},
        {ddsHeader(1, 1, 0x40, 24, 0xFF, 0xFF00, 0xFF0000, 0, 0, 0, 100), "DDS file invalid: DDS: headersize wrong"},
        {truncated, "ERead: Stream read error"},
        {"DDS " + std::string(20, '\0'), "ERead: Stream read error"},
        {tooManyLevels, "DDS file invalid: DDS: 40 mipmaps invalid"},
        {ddsHeader(1, 1, 0x20, 8, 0, 0, 0, 0), "DDS: pixelformat unsupported"},
        {dx10, "DDS: TexCompression unknown"},
        {dx10Other, "DDS: TexCompression 71 unsupported"},
        {oddFourCC, "DDS: TexCompression unsupported: AB#1Z"},
        {ddsHeader(1, 1, 0x40, 12, 0xFF, 0, 0, 0), "DDS file invalid: DDS: pixelformat invalid"},
        {ddsHeader(1, 1, 0x40, 40, 0xFF, 0, 0, 0) + std::string(5, 'x'), "DDS: BitCount 40 unsupported"},
    };
    for (const Case& c : cases) {
        TCompositeImage image;
        try {
            image.loadFromStream(*streamOf(c.file), "", "image/x-dds");
            ADD_FAILURE() << c.message;
        } catch (const EInvalidDDS& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    TCompositeImage etc;
    etc.width = etc.height = 4, etc.mipmapsCount = 1;
    etc.images.add(compressed(4, 4, TTextureCompression::tcETC1, 0).release());
    TMemoryStream s;
    expectRaises<EImageSaveError>([&] { etc.saveToStream(s, "image/x-dds"); }, "DDS: ESave: compression ETC1");
    expectRaises<EInvalidCompositeImageFile>([&] { etc.saveToStream(s, "image/ktx"); }, "ESave: KTX unsupported");
    TCompositeImage floats;
    floats.images.add(new TRGBFloatImage(1, 1));
    EXPECT_THROW(floats.saveToStream(s, "image/x-dds"), Exception);
    EXPECT_THROW(floats.loadFromStream(s, "a.png", ""), EInvalidCompositeImageFile);
}

// A KTX 1.1 file of one image; bigEndian writes every header number (and the key/value and
// image sizes) most significant byte first, as a big-endian machine does.
std::string ktxFile(bool bigEndian, uint32_t glType, uint32_t typeSize, uint32_t format, uint32_t internal, uint32_t base,
                    uint32_t w, uint32_t h, const std::string& data, const std::string& orientation = {},
                    uint32_t arrayElements = 0) {
    const auto put = [&](std::string& s, uint32_t v) {
        if (!bigEndian) return put32(s, v);
        for (int i = 3; i >= 0; --i) s += char((v >> (8 * i)) & 0xFF);
    };
    std::string keyValues;
    if (!orientation.empty()) {
        const std::string pair = std::string("KTXorientation") + '\0' + orientation + '\0';
        put(keyValues, uint32_t(pair.size()));
        keyValues += pair;
        keyValues.resize((keyValues.size() + 3) / 4 * 4, '\0');
    }
    std::string s = "\xABKTX 11\xBB\r\n\x1A\n";
    for (uint32_t v : {0x04030201u, glType, typeSize, format, internal, base, w, h, 0u, arrayElements, 1u, 1u,
                       uint32_t(keyValues.size())})
        put(s, v);
    s += keyValues;
    put(s, uint32_t(data.size()));
    return s + data;
}

TEST_F(Composite, KtxInBothByteOrdersWithPadding) {
    for (bool bigEndian : {false, true}) {
        // RGB 3 pixels wide: 9 bytes a row, 3 bytes of padding.
        const std::string rgbRows = std::string("abcdefghi...jklmnopqr...", 24);
        TCompositeImage image;
        image.loadFromStream(*streamOf(ktxFile(bigEndian, 0x1401, 1, 0x1907, 0x1907, 0x1907, 3, 2, rgbRows)), "", "image/ktx");
        ASSERT_EQ(image.images.count(), 1);
        EXPECT_EQ(bytesOf(*image.images[0]), (std::vector<uint8_t>{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l',
                                                                   'm', 'n', 'o', 'p', 'q', 'r'}))
            << bigEndian;
        // 16-bit luminance 3 pixels wide: 6 bytes a row, 2 of padding; the high bytes are kept.
        image.loadFromStream(*streamOf(ktxFile(bigEndian, 0x1403, 2, 0x1903, 0x822A, 0x1903, 3, 1,
                                               std::string("\x00\x10\x00\x20\x00\x30..", 8))),
                             "", "image/ktx");
        EXPECT_EQ(bytesOf(*image.images[0]), (std::vector<uint8_t>{0x10, 0x20, 0x30}));
        // BGRA rows top to bottom; never padded.
        image.loadFromStream(*streamOf(ktxFile(bigEndian, 0x1401, 1, 0x80E1, 0x80E1, 0x80E1, 1, 2, "BGRAbgra", "S=r,T=d")),
                             "", "image/ktx");
        EXPECT_EQ(bytesOf(*image.images[0]), (std::vector<uint8_t>{'r', 'g', 'b', 'a', 'R', 'G', 'B', 'A'}));
    }
    TCompositeImage array;
    array.loadFromStream(*streamOf(ktxFile(false, 0x1401, 1, 0x1909, 0x8040, 0x1909, 4, 1, "abcdefgh", "", 2)), "",
                         "image/ktx");
    ASSERT_EQ(array.images.count(), 2);
    EXPECT_STREQ(array.images[1]->className(), "TGrayscaleImage");
    EXPECT_EQ(bytesOf(*array.images[1]), (std::vector<uint8_t>{'e', 'f', 'g', 'h'}));
    TCompositeImage dxt;
    dxt.loadFromStream(*streamOf(ktxFile(false, 0, 1, 0, 0x83F1, 0x1908, 4, 4, "01234567")), "", "image/ktx");
    EXPECT_STREQ(dxt.images[0]->className(), "TCompressedImage");
    EXPECT_EQ(warnings, std::vector<std::string>{});
}

TEST_F(Composite, KtxErrors) {
    std::string badEndian = ktxFile(false, 0x1401, 1, 0x1907, 0x1907, 0x1907, 1, 1, "abc.");
    badEndian[12] = 5;
    struct Case {
        std::string file;
        const char* message;
    } cases[] = {
        {std::string(64, 'k'), "KTX: fileheader invalid"},
        {badEndian, "KTX: endianess invalid"},
        {ktxFile(false, 0x140B, 2, 0x1907, 0x1907, 0x1907, 1, 1, ""), "KTX: half-float unsupported"},
        {ktxFile(false, 0x1401, 1, 0x1234, 0x1907, 0x1907, 1, 1, ""),
         "KTX: datatype unsupported: 0x1401, 1, 0x1234, 0x1907, 0x1907"},
        {ktxFile(false, 0, 1, 0, 0x1111, 0x1908, 1, 1, ""), "Compression 0x1111 unsupported"},
        {ktxFile(false, 0x1401, 1, 0x1907, 0x1907, 0x1907, 100, 100, "abc"), "ERead: Stream read error"},
        // Sizes whose byte count passes 64 bits are refused before anything is allocated.
        {ktxFile(false, 0x1401, 1, 0x1907, 0x1907, 0x1907, 0x7FFFFFFF, 0x7FFFFFFF, "abc"), "ERead: Stream read error"},
        {ktxFile(false, 0, 1, 0, 0x83F0, 0x1908, 0x7FFFFFFF, 0x7FFFFFFF, "abc"), "ERead: Stream read error"},
    };
    for (const Case& c : cases) {
        TCompositeImage image;
        try {
            image.loadFromStream(*streamOf(c.file), "", "image/ktx");
            ADD_FAILURE() << c.message;
        } catch (const EInvalidKTX& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    TCompositeImage empties;
    empties.loadFromStream(*streamOf(ktxFile(false, 0x1401, 1, 0x1909, 0x8040, 0x1909, 0, 1, "", "", 0xFFFFFFFF)), "",
                           "image/ktx");
    EXPECT_EQ(empties.images.count(), 1) << "empty array elements are not repeated 2^32 times";
    TCompositeImage odd;
    odd.loadFromStream(*streamOf(ktxFile(false, 0x1401, 1, 0x1909, 0x8040, 0x1909, 4, 1, "abcd", "S=x")), "", "image/ktx");
    EXPECT_EQ(warnings, std::vector<std::string>{"KTX|Orientation S=x unknown"});
}

}  // namespace
