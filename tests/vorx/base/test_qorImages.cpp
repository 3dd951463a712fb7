#include <gtest/gtest.h>

#include "imageTestSupport.h"
#include "vorx/base/qorCompositeImage.h"
#include "expectRaises.h"

using namespace vorx;
using namespace imagetest;

namespace {

// A class below TRGBImage with a record of its own, as an engine user might derive one.
class TSubRGBImage : public TRGBImage {
public:
    using TRGBImage::TRGBImage;
    static const TImageClass& classInfo() {
        static const TImageClass c{"TSubRGBImage", &TRGBImage::classInfo(), nullptr};
        return c;
    }
    const TImageClass& imageClass() const override { return classInfo(); }
};

using Images = ImageTest;

TEST_F(Images, SizesAndEmptiness) {
    TRGBImage image(4, 3);
    uint8_t* pixels = image.rawPixels();
    image.setSize(4, 3, 1);
    EXPECT_EQ(image.rawPixels(), pixels) << "the same sizes keep the pixels";
    EXPECT_EQ(image.size(), 36);
    EXPECT_EQ(image.pixelPtr(1, 2) - image.rawPixels(), 3 * (1 + 2 * 4));
    image.setSize(0, 10, 1);
    EXPECT_TRUE(image.isEmpty());
    EXPECT_EQ(image.rawPixels(), nullptr);
    EXPECT_TRUE(image.isClear({{1, 2, 3, 4}})) << "an empty image is clear";
}

TEST_F(Images, AlphaDetection) {
    const auto rgba = [](std::vector<uint8_t> alphas) {
        std::vector<uint8_t> bytes;
        for (uint8_t a : alphas) bytes.insert(bytes.end(), {10, 20, 30, a});
        return imageOf<TRGBAlphaImage>(int32_t(alphas.size()), 1, bytes);
    };
    struct Case {
        std::vector<uint8_t> alphas;
        TAutoAlphaChannel expected;
    } cases[] = {
        {{255, 255}, TAutoAlphaChannel::acTest},
        {{255, 128}, TAutoAlphaChannel::acBlending},
        {{0, 1, 2, 3, 4, 5, 250, 251, 252, 253, 254, 255}, TAutoAlphaChannel::acTest},
        {{6}, TAutoAlphaChannel::acBlending},
        {{249}, TAutoAlphaChannel::acBlending},
    };
    for (const Case& c : cases) EXPECT_EQ(rgba(c.alphas)->alphaChannel(5), c.expected);
    EXPECT_TRUE(rgba({255})->hasAlpha());

    auto grey = imageOf<TGrayscaleImage>(2, 1, {0, 128});
    EXPECT_EQ(grey->alphaChannel(5), TAutoAlphaChannel::acNone);
    grey->useAsAlpha = true;
    EXPECT_EQ(grey->alphaChannel(5), TAutoAlphaChannel::acBlending);
    EXPECT_FALSE(grey->hasAlpha());
    EXPECT_EQ(imageOf<TGrayscaleAlphaImage>(1, 1, {9, 0})->alphaChannel(5), TAutoAlphaChannel::acTest);
    EXPECT_EQ(TRGBImage(1, 1).alphaChannel(5), TAutoAlphaChannel::acNone);
    TCompressedImage dxt5(4, 4, 1, TTextureCompression::tcDxt5);
    EXPECT_EQ(dxt5.alphaChannel(0), TAutoAlphaChannel::acBlending);
    TAutoAlphaChannel a = TAutoAlphaChannel::acTest;
    alphaMaxVar(a, TAutoAlphaChannel::acNone);
    EXPECT_EQ(a, TAutoAlphaChannel::acTest);
    alphaMaxVar(a, TAutoAlphaChannel::acBlending);
    EXPECT_EQ(a, TAutoAlphaChannel::acBlending);
}

TEST_F(Images, ColourAccessAndClear) {
    TGrayscaleImage grey(1, 1);
    grey.setColor(0, 0, 0, {{1, 0, 0, 1}});
    EXPECT_EQ(grey.pixels()[0], 54) << "round(0.212671 * 255)";
    TRGBAlphaImage rgba(1, 1);
    rgba.setColor(0, 0, 0, {{0.5f, 2, -1, 0.25f}});
    EXPECT_EQ(bytesOf(rgba), (std::vector<uint8_t>{128, 255, 0, 64}));
    EXPECT_FLOAT_EQ(rgba.getColor(0, 0)[3], 64 / 255.0f);

    TRGBFloatImage floats(2, 1);
    floats.clear({{255, 0, 0, 7}});
    EXPECT_EQ(floats.pixels()[1], (TVector3Single{{1, 0, 0}}));
    EXPECT_TRUE(floats.isClear({{255, 0, 0, 0}}));
    floats.invertColors();
    EXPECT_EQ(floats.pixels()[0], (TVector3Single{{0, 1, 1}}));

    TGrayscaleAlphaImage ga(2, 1);
    ga.clear({{255, 255, 255, 9}});
    EXPECT_EQ(bytesOf(ga), (std::vector<uint8_t>{255, 9, 255, 9}));
    EXPECT_FALSE(ga.isClear({{255, 255, 255, 10}}));
}

TEST_F(Images, AssignmentNeedsTheExactClassOrAKnownSource) {
    TRGBImage target;
    TSubRGBImage sub(1, 1);
    expectRaises<EImageAssignmentError>([&] { target.assign(sub); }, "TSubRGBImage <> TRGBImage",
                                        "a subclass is not the class");
    TRGBImage plain(1, 1);
    EXPECT_NO_THROW(plain.checkCompatible(sub)) << "the compatibility check takes descendants";
    expectRaises<EImageClassMismatch>([&] { sub.checkCompatible(plain); }, "TSubRGBImage <> TRGBImage");
    expectRaises<EImageSizeMismatch>([&] { plain.checkCompatible(TRGBImage(2, 3)); }, "(1 x 1) <> (2 x 3)");

    auto rgba = imageOf<TRGBAlphaImage>(2, 1, {200, 100, 0, 7, 0, 0, 255, 255});
    rgba->url = "file:///a.png";
    target.assign(*rgba);
    EXPECT_EQ(bytesOf(target), (std::vector<uint8_t>{200, 100, 0, 0, 0, 255}));
    EXPECT_EQ(target.url, "file:///a.png");
    TGrayscaleAlphaImage ga;
    ga.assign(*rgba);
    EXPECT_EQ(bytesOf(ga), (std::vector<uint8_t>{(54 * 200 + 183 * 100) >> 8, 7, 18, 255}));
    TRGBFloatImage floats(1, 1);
    floats.pixels()[0] = {{0.5f, 2, -1}};
    target.assign(floats);
    EXPECT_EQ(bytesOf(target), (std::vector<uint8_t>{128, 255, 0}));
    TGrayscaleImage grey;
    EXPECT_THROW(grey.assign(floats), EImageAssignmentError);
}

TEST_F(Images, CompressedSizesAndNames) {
    EXPECT_EQ(TCompressedImage(5, 5, 1, TTextureCompression::tcDxt1_RGB).dataSize(), 32);
    EXPECT_EQ(TCompressedImage(4, 4, 1, TTextureCompression::tcPvrtc1_2bpp_RGB).dataSize(), 32);
    EXPECT_EQ(TCompressedImage(16, 16, 1, TTextureCompression::tcPvrtc1_4bpp_RGBA).dataSize(), 128);
    EXPECT_EQ(TCompressedImage(16, 4, 1, TTextureCompression::tcPvrtc2_2bpp).dataSize(), 16);
    EXPECT_EQ(TCompressedImage(8, 8, 2, TTextureCompression::tcDxt5).dataSize(), 128);
    EXPECT_EQ(compressionToString(TTextureCompression::tcATITC_RGBA_InterpolatedAlpha), "ATITC_RGBAi");
    EXPECT_EQ(compressionToString(TTextureCompression(99)), "99");
    EXPECT_TRUE(compressionRequiresPowerOf2(TTextureCompression::tcETC1));
    expectRaises<EInvalidDDS>([&] { TCompressedImage(4, 4, 1, TTextureCompression(14)); }, "Compression 14 unknown");
    TCompressedImage dxt(4, 4, 1, TTextureCompression::tcDxt1_RGBA);
    dxt.url = "u";
    std::unique_ptr<TCompressedImage> copy = dxt.createCopy();
    EXPECT_EQ(copy->url, "u");
    EXPECT_EQ(copy->compression(), TTextureCompression::tcDxt1_RGBA);
}

// A DXT block of 8 (DXT1) or 16 bytes whose row parts name the block and the row: the colour rows
// hold 0x10 * block + row, the DXT3 alpha words 0x100 * block + row, the DXT5 index rows
// 0x10 * block + row as 12-bit values.
std::vector<uint8_t> dxtBlock(TTextureCompression c, int block) {
    std::vector<uint8_t> b;
    if (c == TTextureCompression::tcDxt3)
        for (int r = 0; r < 4; ++r) b.insert(b.end(), {uint8_t(r), uint8_t(block)});
    if (c == TTextureCompression::tcDxt5) {
        b.insert(b.end(), {0xAA, 0xBB});
        uint64_t bits = 0;
        for (int r = 0; r < 4; ++r) bits |= uint64_t(0x10 * block + r) << (12 * r);
        for (int i = 0; i < 6; ++i) b.push_back(uint8_t(bits >> (8 * i)));
    }
    b.insert(b.end(), {0xC0, 0xC1, 0xC2, 0xC3});
    for (int r = 0; r < 4; ++r) b.push_back(uint8_t(0x10 * block + r));
    return b;
}

// The row order of each block after the flip, read back from its parts.
std::vector<std::vector<int>> dxtRows(TTextureCompression c, const uint8_t* data, int blocks) {
    std::vector<std::vector<int>> result;
    const int size = c == TTextureCompression::tcDxt1_RGBA ? 8 : 16;
    for (int k = 0; k < blocks; ++k) {
        const uint8_t* b = data + k * size;
        std::vector<int> rows;
        for (int r = 0; r < 4; ++r) rows.push_back(b[size - 4 + r]);
        if (c == TTextureCompression::tcDxt3) {
            for (int r = 0; r < 4; ++r) {
                EXPECT_EQ(b[2 * r] + 0x10 * b[2 * r + 1], rows[size_t(r)]) << "alpha rows move with colour rows";
            }
        }
        if (c == TTextureCompression::tcDxt5) {
            uint64_t bits = 0;
            for (int i = 0; i < 6; ++i) bits |= uint64_t(b[2 + i]) << (8 * i);
            for (int r = 0; r < 4; ++r) EXPECT_EQ(int((bits >> (12 * r)) & 0xFFF), rows[size_t(r)]);
        }
        result.push_back(rows);
    }
    return result;
}

TEST_F(Images, DxtFlips) {
    using R = std::vector<std::vector<int>>;
    struct Case {
        TTextureCompression c;
        int height;
        R expected;  // per block row (one block wide), its four rows
    } cases[] = {
        {TTextureCompression::tcDxt5, 12, R{{0x23, 0x22, 0x21, 0x20}, {0x13, 0x12, 0x11, 0x10}, {0x03, 0x02, 0x01, 0x00}}},
        {TTextureCompression::tcDxt3, 8, R{{0x13, 0x12, 0x11, 0x10}, {0x03, 0x02, 0x01, 0x00}}},
        {TTextureCompression::tcDxt1_RGBA, 4, R{{0x03, 0x02, 0x01, 0x00}}},
        {TTextureCompression::tcDxt5, 3, R{{0x02, 0x01, 0x00, 0x03}}},
        {TTextureCompression::tcDxt1_RGBA, 2, R{{0x01, 0x00, 0x02, 0x03}}},
        {TTextureCompression::tcDxt5, 1, R{{0x00, 0x01, 0x02, 0x03}}},
        {TTextureCompression::tcDxt5, 6, R{{0x00, 0x01, 0x02, 0x03}, {0x10, 0x11, 0x12, 0x13}}},
    };
    for (const Case& c : cases) {
        warnings.clear();
        TCompressedImage image(4, c.height, 1, c.c);
        std::vector<uint8_t> data;
        for (size_t k = 0; k < c.expected.size(); ++k) {
            const std::vector<uint8_t> block = dxtBlock(c.c, int(k));
            data.insert(data.end(), block.begin(), block.end());
        }
        ASSERT_EQ(size_t(image.dataSize()), data.size());
        std::memcpy(image.rawPixels(), data.data(), data.size());
        image.flipVertical();
        EXPECT_EQ(dxtRows(c.c, image.rawPixels(), int(c.expected.size())), c.expected) << "height " << c.height;
        EXPECT_EQ(warnings, c.height == 6 ? std::vector<std::string>{"S3TC|FlipH (6) unsupported"}
                                          : std::vector<std::string>{});
    }
    TCompressedImage etc(4, 4, 1, TTextureCompression::tcETC1);
    std::memset(etc.rawPixels(), 1, 8);
    etc.rawPixels()[4] = 9;
    etc.flipVertical();
    EXPECT_EQ(etc.rawPixels()[4], 9) << "other kinds stay as stored";
}

TEST_F(Images, ByteHelpers) {
    EXPECT_EQ(blendBytes(200, 100, 128), 149);
    EXPECT_EQ(addWeighted(200, 100, 255), 255);
    EXPECT_EQ(addBytes(200, 100), 255);
    EXPECT_EQ(multiplyBytes(200, 100), 78);
    EXPECT_EQ(multiplyWeighted(200, 100, 128), (78 * 128) / 255 + 200 * 127 / 255);
}

TEST_F(Images, ConversionsAndAddingAlpha) {
    auto rgb = imageOf<TRGBImage>(1, 1, {255, 0, 51});
    EXPECT_EQ(bytesOf(*rgb->toRGBAlpha()), (std::vector<uint8_t>{255, 0, 51, 255}));
    EXPECT_EQ(bytesOf(*rgb->toGrayscale()), (std::vector<uint8_t>{(54 * 255 + 19 * 51) >> 8}));
    EXPECT_FLOAT_EQ(rgb->toRGBFloat()->pixels()[0][2], 0.2f);
    auto grey = imageOf<TGrayscaleImage>(1, 1, {77});
    EXPECT_EQ(bytesOf(*grey->toGrayscaleAlpha()), (std::vector<uint8_t>{77, 255}));
    grey->useAsAlpha = true;
    EXPECT_EQ(bytesOf(*grey->toGrayscaleAlpha()), (std::vector<uint8_t>{255, 77}));

    std::unique_ptr<TBaseImage> image = std::move(rgb);
    addAlphaToImage(image);
    EXPECT_STREQ(image->className(), "TRGBAlphaImage");
    std::unique_ptr<TBaseImage> floats = std::make_unique<TRGBFloatImage>(1, 1);
    try {
        addAlphaToImage(floats);
        FAIL();
    } catch (const EInternalError& e) {
        EXPECT_NE(std::string(e.what()).find("TRGBFloatImage unsupported"), std::string::npos);
    }
}

TEST_F(Images, ColourTransformsAndLerp) {
    auto rgba = imageOf<TRGBAlphaImage>(1, 1, {100, 100, 100, 7});
    TMatrix3Single identity{};
    for (int i = 0; i < 3; ++i) identity[i][i] = 1;
    rgba->transformRGB(identity);
    EXPECT_EQ(bytesOf(*rgba), (std::vector<uint8_t>{100, 100, 100, 7}));
    TMatrix3Single ones{};
    for (auto& column : ones.data) column = {{1, 1, 1}};
    rgba->transformRGB(ones);
    EXPECT_EQ(bytesOf(*rgba), (std::vector<uint8_t>{255, 255, 255, 7}));
    rgba->modulateRGB([](const TVector3Byte& c) { return TVector3Byte{{uint8_t(c[0] / 5), 1, 2}}; });
    EXPECT_EQ(bytesOf(*rgba), (std::vector<uint8_t>{51, 1, 2, 7}));
    TGrayscaleImage grey(1, 1);
    EXPECT_THROW(grey.transformRGB(identity), EInternalError);

    auto a = imageOf<TGrayscaleAlphaImage>(1, 1, {0, 100});
    a->lerpWith(0.25f, *imageOf<TGrayscaleAlphaImage>(1, 1, {200, 0}));
    EXPECT_EQ(bytesOf(*a), (std::vector<uint8_t>{50, 75}));
    EXPECT_THROW(a->lerpWith(0.5f, TGrayscaleAlphaImage(2, 1)), EImageSizeMismatch);
}

TEST_F(Images, DrawModes) {
    // Sources without alpha replace, multiply or add; the same class copies with dmBlend.
    auto dest = imageOf<TRGBImage>(2, 1, {10, 20, 30, 200, 200, 200});
    dest->drawFromCore(*imageOf<TRGBImage>(1, 1, {1, 2, 3}), 1, 0, 0, 0, 1, 1, TDrawMode::dmBlend);
    EXPECT_EQ(bytesOf(*dest), (std::vector<uint8_t>{10, 20, 30, 1, 2, 3}));
    auto greyDest = imageOf<TGrayscaleAlphaImage>(1, 1, {100, 50});
    greyDest->drawFromCore(*imageOf<TRGBImage>(1, 1, {255, 255, 255}), 0, 0, 0, 0, 1, 1, TDrawMode::dmAdd);
    EXPECT_EQ(bytesOf(*greyDest), (std::vector<uint8_t>{255, 50}));

    // Sources with alpha.
    auto blend = imageOf<TRGBImage>(1, 1, {200, 200, 200});
    blend->drawFromCore(*imageOf<TRGBAlphaImage>(1, 1, {100, 100, 100, 128}), 0, 0, 0, 0, 1, 1, TDrawMode::dmBlend);
    EXPECT_EQ(bytesOf(*blend), (std::vector<uint8_t>{149, 149, 149}));
    auto over = imageOf<TRGBAlphaImage>(1, 1, {9, 9, 9, 0});
    over->drawFromCore(*imageOf<TRGBAlphaImage>(1, 1, {200, 0, 0, 0}), 0, 0, 0, 0, 1, 1, TDrawMode::dmBlendOver);
    EXPECT_EQ(bytesOf(*over), (std::vector<uint8_t>{9, 9, 9, 0})) << "nothing over nothing stays";
    auto over2 = imageOf<TRGBAlphaImage>(1, 1, {0, 0, 0, 0});
    over2->drawFromCore(*imageOf<TRGBAlphaImage>(1, 1, {200, 0, 0, 51}), 0, 0, 0, 0, 1, 1, TDrawMode::dmBlendOver);
    EXPECT_EQ(bytesOf(*over2), (std::vector<uint8_t>{200, 0, 0, 51}));
    auto added = imageOf<TRGBImage>(1, 1, {10, 10, 10});
    auto premultiplied = imageOf<TRGBAlphaImage>(1, 1, {100, 100, 100, 0});
    premultiplied->premultipliedAlpha = true;
    added->drawFromCore(*premultiplied, 0, 0, 0, 0, 1, 1, TDrawMode::dmAdd);
    EXPECT_EQ(bytesOf(*added), (std::vector<uint8_t>{110, 110, 110}));
    auto multiplied = imageOf<TRGBAlphaImage>(1, 1, {200, 200, 200, 200});
    multiplied->drawFromCore(*imageOf<TGrayscaleAlphaImage>(1, 1, {100, 100}), 0, 0, 0, 0, 1, 1, TDrawMode::dmMultiply);
    EXPECT_EQ(bytesOf(*multiplied), (std::vector<uint8_t>{78, 78, 78, 78}));
    auto mask = imageOf<TGrayscaleImage>(1, 1, {255});
    mask->useAsAlpha = true;
    mask->alphaColor = {{0, 255, 0}};
    auto painted = imageOf<TRGBImage>(1, 1, {0, 0, 0});
    painted->drawFromCore(*mask, 0, 0, 0, 0, 1, 1, TDrawMode::dmBlend);
    EXPECT_EQ(bytesOf(*painted), (std::vector<uint8_t>{0, 255, 0}));

    // Refused pairs and modes name both classes and change no byte.
    struct Refused {
        std::unique_ptr<TqorImage> source;
        TDrawMode mode;
        const char* message;
    };
    Refused refused[3] = {
        {imageOf<TRGBImage>(1, 1, {1, 2, 3}), TDrawMode::dmBlendOver, "Blendmode (TRGBImage to TRGBImage): unimplemented"},
        {imageOf<TRGBAlphaImage>(1, 1, {1, 2, 3, 4}), TDrawMode(4), "Blendmode (TRGBAlphaImage to TRGBImage): unimplemented"},
        {std::make_unique<TRGBFloatImage>(1, 1), TDrawMode::dmBlend, "Blendmode (TRGBFloatImage to TRGBImage): unimplemented"},
    };
    for (Refused& r : refused) {
        auto target = imageOf<TRGBImage>(1, 1, {7, 8, 9});
        try {
            target->drawFromCore(*r.source, 0, 0, 0, 0, 1, 1, r.mode);
            ADD_FAILURE() << r.message;
        } catch (const EImageBlendUnsupported& e) {
            EXPECT_STREQ(e.what(), r.message);
        }
        EXPECT_EQ(bytesOf(*target), (std::vector<uint8_t>{7, 8, 9}));
    }
}

TEST_F(Images, Rotations) {
    // 2 x 3, pixel (x, y) holds 10 * x + y.
    auto image = imageOf<TGrayscaleImage>(2, 3, {0, 10, 1, 11, 2, 12});
    std::unique_ptr<TqorImage> once = image->makeRotated(1);
    ASSERT_EQ(once->width(), 3);
    ASSERT_EQ(once->height(), 2);
    EXPECT_EQ(*once->pixelPtr(0, 0), 10) << "(1, 0) lands at (0, 0)";
    EXPECT_EQ(bytesOf(*image->makeRotated(-1)), bytesOf(*image->makeRotated(3)));
    EXPECT_EQ(bytesOf(*image->makeRotated(2)), (std::vector<uint8_t>{12, 2, 11, 1, 10, 0}));
    EXPECT_EQ(bytesOf(*image->makeRotated(4)), bytesOf(*image));
    EXPECT_EQ(bytesOf(*once->makeRotated(3)), bytesOf(*image));
}

TEST_F(Images, OwnResizes) {
    auto row = imageOf<TGrayscaleImage>(4, 1, {10, 20, 30, 40});
    EXPECT_EQ(bytesOf(*row->makeResized(2, 1, TResizeInterpolation::riNearest)), (std::vector<uint8_t>{10, 30}));
    EXPECT_EQ(bytesOf(*row->makeResized(8, 1, TResizeInterpolation::riBilinear)),
              (std::vector<uint8_t>{10, 15, 20, 25, 30, 35, 40, 40}));
    uint8_t* before = row->rawPixels();
    row->resize(0, 0, TResizeInterpolation::riBilinear);
    EXPECT_EQ(row->rawPixels(), before);
    try {
        row->resize(2, 2, TResizeInterpolation(14));
        FAIL();
    } catch (const EInternalError& e) {
        EXPECT_NE(std::string(e.what()).find("Interpolation unknown"), std::string::npos);
    }
    auto floats = std::make_unique<TRGBFloatImage>(2, 1);
    floats->pixels()[0] = {{0, 0, 0}};
    floats->pixels()[1] = {{2, 4, 8}};
    floats->resize(4, 1, TResizeInterpolation::riBilinear);
    EXPECT_EQ(floats->pixels()[1], (TVector3Single{{1, 2, 4}}));
    auto volume = std::make_unique<TRGBImage>(2, 2, 3);
    volume->clear({{5, 5, 5, 0}});
    volume->resize(1, 1, TResizeInterpolation::riNearest);
    EXPECT_EQ(volume->depth(), 1) << "only slice 0 is resampled";
}

TEST_F(Images, FilteredResizesKeepFlatColoursAndShapes) {
    auto flat = std::make_unique<TRGBAlphaImage>(7, 5);
    flat->clear({{90, 160, 30, 200}});
    for (int i = 2; i <= 13; ++i) {
        const auto interpolation = TResizeInterpolation(i);
        for (auto [w, h] : {std::pair{13, 9}, std::pair{3, 2}}) {
            std::unique_ptr<TqorImage> resized = flat->makeResized(w, h, interpolation);
            ASSERT_EQ(resized->width(), w);
            EXPECT_TRUE(resized->isClear({{90, 160, 30, 200}})) << "kernel " << i << " to " << w << " x " << h;
        }
    }
    // A step from black to white stays ordered and within its range.
    auto step = imageOf<TGrayscaleImage>(4, 1, {0, 0, 255, 255});
    for (int i = 2; i <= 13; ++i) {
        std::unique_ptr<TqorImage> wide = step->makeResized(16, 1, TResizeInterpolation(i));
        EXPECT_LT(wide->rawPixels()[0], 20) << i;
        EXPECT_GT(wide->rawPixels()[15], 235) << i;
    }
    TRGBFloatImage floats(2, 2);
    EXPECT_THROW(floats.resize(3, 3, TResizeInterpolation::riLanczos), EImageSaveError);
    auto resized = std::make_unique<TRGBImage>(4, 4);
    resized->clear({{1, 2, 3, 0}});
    resized->resize(2, 2, TResizeInterpolation::riCatrom);
    EXPECT_EQ(resized->width(), 2);
    EXPECT_TRUE(resized->isClear({{1, 2, 3, 0}}));
}

TEST_F(Images, AlphaBleed) {
    // Opaque red at x = 0; transparent pixels take it, the nearest first.
    auto image = imageOf<TRGBAlphaImage>(4, 1, {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255});
    image->alphaBleed("bleed");
    EXPECT_EQ(bytesOf(*image), (std::vector<uint8_t>{255, 0, 0, 255, 255, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255, 255}));
    auto lonely = imageOf<TRGBAlphaImage>(2, 1, {1, 2, 3, 0, 4, 5, 6, 0});
    EXPECT_EQ(bytesOf(*lonely->makeAlphaBleed()), bytesOf(*lonely)) << "no opaque pixel: nothing changes";
    auto rgb = imageOf<TRGBImage>(1, 1, {1, 2, 3});
    EXPECT_EQ(bytesOf(*rgb->makeAlphaBleed()), bytesOf(*rgb));
}

}  // namespace
