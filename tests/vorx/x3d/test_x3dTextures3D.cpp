// Volume and cube-map textures: slices stacked into a volume, volumes from DDS files and from
// integers, cube maps from six textures and from files, with their checks and warnings.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "vorx/base/qorCompositeImage.h"
#include "vorx/base/qorImageFormats.h"
#include "vorx/x3d/x3dNodesCache.h"
#include "vorx/x3d/x3dNodesTextures3D.h"
#include "x3dFilesTest.h"
#include "x3dTestSupport.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class X3DTextures3D : public X3DFilesTest {
protected:
    Warnings warnings;
    void TearDown() override {
        EXPECT_TRUE(x3dCache().isEmpty());
        X3DFilesTest::TearDown();
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    void writeDds(TCompositeImage& c, const std::string& name) {
        TFileStream f(path(name), fmCreate);
        c.saveToStream(f, "image/x-dds");
    }
};

// A PixelTexture holding a picture of class T filled with value.
template <class T>
TPixelTextureNode* pixelTexture(int32_t w, int32_t h, uint8_t value) {
    auto image = std::make_unique<T>(w, h);
    image->clear({value, value, value, value});
    auto* t = new TPixelTextureNode("", "");
    t->fdImage->setValue(std::move(image));
    return t;
}

TEST_F(X3DTextures3D, ComposedTexture3DStacksSlicesOfOneClassAndSize) {
    auto c = std::make_unique<TComposedTexture3DNode>("", "");
    for (uint8_t v : {10, 20, 30}) c->fdTexture->add(pixelTexture<TRGBImage>(64, 64, v));
    c->setLoaded(true);
    auto* volume = dynamic_cast<TRGBImage*>(c->textureImage());
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->depth(), 3);
    EXPECT_EQ(volume->width(), 64);
    EXPECT_EQ(volume->pixelPtr(63, 63, 2)[0], 30);
    EXPECT_EQ(volume->pixelPtr(0, 0, 1)[1], 20);
    EXPECT_TRUE(warnings.list.empty());

    // One RGBA slice among RGB slices: no volume, and the slice named.
    c->fdTexture->replace(1, pixelTexture<TRGBAlphaImage>(64, 64, 5));
    c->setLoaded(false);
    c->setLoaded(true);
    EXPECT_EQ(c->textureImage(), nullptr);
    EXPECT_EQ(warnings.list, std::vector<std::string>{
                                 "X3d|ComposedTexture3D: slice 1: (64 x 64 of TRGBAlphaImage) <> (64 x 64 of TRGBImage)"});

    // A slice texture that loads nothing: no volume, no warning.
    warnings.clear();
    c->fdTexture->replace(1, new TImageTextureNode("", ""));
    c->setLoaded(false);
    c->setLoaded(true);
    EXPECT_EQ(c->textureImage(), nullptr);
    EXPECT_TRUE(warnings.list.empty());

    auto empty = std::make_unique<TComposedTexture3DNode>("", "");
    empty->setLoaded(true);
    EXPECT_EQ(warnings.list, std::vector<std::string>{"X3d|ComposedTexture3D: textures missing"});
}

TEST_F(X3DTextures3D, PixelTexture3DChecksItsIntegers) {
    struct Case {
        std::vector<int32_t> image;
        std::string warning;
    };
    const Case cases[] = {
        {{1, 2, 2, 2, 0, 255, 0, 255, 0, 255, 0, 255}, ""},
        {{1, 2, 2, 2, 0, 255, 0, 255, 0, 255, 0}, "PixelTexture3D: need 12 (4 + 2 * 2 * 2)"},
        {{5, 1, 1, 1, 0}, "PixelTexture3D: CompCount wrong"},
        {{1, 2}, "PixelTexture3D: need > 3 items"},
        // 65536 * 65536 * 2 wraps to 0 in 32 bits: it must not pass a list of 5 values.
        {{1, 65536, 65536, 2, 7}, "PixelTexture3D: need 8589934596 (4 + 65536 * 65536 * 2)"},
        {{1, -1, 2, 2, 7}, "PixelTexture3D: need 0 (4 + -1 * 2 * 2)"},
        // Two negative sizes make a product the list would satisfy.
        {{1, -1, -1, 1, 7}, "PixelTexture3D: need 5 (4 + -1 * -1 * 1)"},
    };
    for (const Case& c : cases) {
        auto p = std::make_unique<TPixelTexture3DNode>("", "");
        p->fdImage->setItems(c.image);
        warnings.clear();
        p->setLoaded(true);
        if (c.warning.empty()) {
            ASSERT_NE(p->textureImage(), nullptr);
            auto* image = dynamic_cast<TGrayscaleImage*>(p->textureImage());
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->depth(), 2);
            for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(image->rawPixels()[i], i % 2 ? 255 : 0) << i;
            EXPECT_EQ(p->alphaChannelData(), TAutoAlphaChannel::acNone);
        } else {
            EXPECT_EQ(p->textureImage(), nullptr) << c.warning;
            EXPECT_EQ(warnings.list, std::vector<std::string>{"X3d|" + c.warning});
        }
    }

    // Four components: red from the top byte down to alpha.
    auto rgba = std::make_unique<TPixelTexture3DNode>("", "");
    rgba->fdImage->setItems({4, 1, 1, 1, int32_t(0x11223380)});
    rgba->setLoaded(true);
    const uint8_t* px = rgba->textureImage()->rawPixels();
    EXPECT_EQ(std::vector<uint8_t>(px, px + 4), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x80}));
    EXPECT_EQ(rgba->alphaChannelData(), TAutoAlphaChannel::acBlending);
}

TEST_F(X3DTextures3D, ImageTexture3DTakesOnlyVolumeFiles) {
    {
        TRGBImage picture(2, 2);
        picture.clear({1, 2, 3, 255});
        TFileStream f(path("flat.png"), fmCreate);
        saveImage(picture, "image/png", f);
    }
    TCompositeImage volume;
    volume.width = 2, volume.height = 2, volume.depth = 3, volume.compositeType = TCompositeType::ctVolume;
    volume.mipmapsCount = 1;
    auto slices = std::make_unique<TRGBImage>(2, 2, 3);
    slices->clear({9, 9, 9, 255});
    volume.images.add(slices.release());
    writeDds(volume, "volume.dds");

    auto t = std::make_unique<TImageTexture3DNode>("", "file://" + dir.string() + "/");
    t->fdUrl->setItems({"missing.dds", "flat.png", "volume.dds"});
    t->setLoaded(true);
    ASSERT_NE(t->textureImage(), nullptr);
    EXPECT_EQ(t->textureImage()->depth(), 3);
    ASSERT_EQ(warnings.list.size(), 2u);
    EXPECT_EQ(warnings.list[0].rfind("X3d|ImageTexture3D: EFileRead ", 0), 0u) << warnings.list[0];
    EXPECT_EQ(warnings.list[1], "X3d|ImageTexture3D: file://" + path("flat.png") + " wrong format");
    EXPECT_EQ(x3dCache().textureReferences(t->textureImage()), 1);
    t.reset();  // hands the volume back (TearDown checks the cache is empty)
}

TEST_F(X3DTextures3D, CubeMaps) {
    // A DDS cube map with five sides lacks one.
    TCompositeImage five;
    five.width = five.height = 1, five.compositeType = TCompositeType::ctCubeMap, five.mipmapsCount = 1;
    five.cubeMapSides = 0x1F, five.depth = 1;
    for (int i = 0; i < 5; ++i) five.images.add(new TRGBImage(1, 1));
    writeDds(five, "five.dds");
    auto image = std::make_unique<TImageCubeMapTextureNode>("", "file://" + dir.string() + "/");
    image->fdUrl->setItems({"side.png", "five.dds"});
    EXPECT_EQ(image->loadImage(), nullptr);
    EXPECT_EQ(warnings.list, (std::vector<std::string>{
                                 "X3d|ImageCMTexture: file://" + path("side.png") + " wrong format",
                                 "X3d|ImageCmTexture: file://" + path("five.dds") + " lacks sides"}));

    // Sides are examined in their order up to the first that gives no image.
    auto composed = std::make_unique<TComposedCubeMapTextureNode>("", "");
    auto* left = new TImageTextureNode("", "");
    composed->fdBack->setValue(pixelTexture<TRGBImage>(1, 1, 0));
    composed->fdBottom->setValue(pixelTexture<TRGBAlphaImage>(1, 1, 128));
    composed->fdLeft->setValue(left);
    EXPECT_FALSE(composed->loadSides());
    EXPECT_FALSE(left->isTextureLoaded());
    EXPECT_EQ(composed->alphaChannelData(), TAutoAlphaChannel::acBlending);
    composed->fdFront->setValue(pixelTexture<TRGBImage>(1, 1, 0));
    composed->fdRight->setValue(pixelTexture<TRGBImage>(1, 1, 0));
    composed->fdTop->setValue(pixelTexture<TRGBImage>(1, 1, 0));
    EXPECT_FALSE(composed->loadSides());
    EXPECT_TRUE(left->isTextureLoaded());
    composed->fdLeft->setValue(pixelTexture<TRGBImage>(1, 1, 0));
    EXPECT_TRUE(composed->loadSides());
}

TEST_F(X3DTextures3D, TextureTransform3DMatrix) {
    auto t = std::make_unique<TTextureTransform3DNode>("", "");
    t->fdCenter->setValue(vector3(1, 0, 0));
    t->fdRotation->setValue(vector4(0, 0, 1, float(M_PI / 2)));
    t->fdScale->setValue(vector3(2, 2, 2));
    t->fdTranslation->setValue(vector3(0, 0, 5));
    // (2, 0, 0): to (1, 0, 0) about the center, scaled to (2, 0, 0), turned to (0, 2, 0), back.
    const TVector3Single p = matrixMultPoint(t->textureTransformMatrix(), vector3(2, 0, 0));
    EXPECT_NEAR(p[0], 1, 1e-6);
    EXPECT_NEAR(p[1], 2, 1e-6);
    EXPECT_NEAR(p[2], 5, 1e-6);
    auto m = std::make_unique<TTextureTransformMatrix3DNode>("", "");
    EXPECT_EQ(m->textureTransformMatrix(), identityMatrix4Single);
}

}  // namespace
