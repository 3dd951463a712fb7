// Texture nodes: loading through the shared cache with its warnings, descriptions, alpha kinds,
// filter names, texture transform matrices, the Appearance's texture answers and the material
// properties it asks after reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorImageFormats.h"
#include "vorx/base/qorUriUtils.h"
#include "vorx/x3d/x3dMaterialProperties.h"
#include "vorx/x3d/x3dNodesCache.h"
#include "vorx/x3d/x3dNodesTexturing.h"
#include "x3dFilesTest.h"
#include "x3dTextFiles.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class X3DTexturing : public X3DFilesTest {
protected:
    Warnings warnings;
    void TearDown() override {
        EXPECT_TRUE(x3dCache().isEmpty());
        X3DFilesTest::TearDown();
    }
    // A 2 x 1 RGB picture in PNG; the file's path.
    std::string writePng(const std::string& name) {
        TRGBImage image(2, 1);
        image.clear({10, 20, 30, 255});
        const std::string path = (dir / name).string();
        TFileStream f(path, fmCreate);
        saveImage(image, "image/png", f);
        return path;
    }
};

TEST_F(X3DTexturing, ImageTextureTriesEachUrlAndWarnsAboutTheEmptyAndTheMissing) {
    const std::string png = writePng("a.png");
    auto t = std::make_unique<TImageTextureNode>("", "file://" + dir.string() + "/");
    t->fdUrl->setItems({"", "missing.png", "a.png"});
    EXPECT_FALSE(t->isTextureLoaded());
    ASSERT_TRUE(t->isTextureImage());
    EXPECT_EQ(t->textureImage()->width(), 2);
    ASSERT_EQ(warnings.list.size(), 2u);
    EXPECT_EQ(warnings.list[0], "X3d|ImageTexture: Empty URL");
    EXPECT_EQ(warnings.list[1].rfind("Texture|", 0), 0u) << warnings.list[1];
    EXPECT_NE(warnings.list[1].find("missing.png"), std::string::npos) << warnings.list[1];
    EXPECT_EQ(t->textureDescription(), "image from file \"" + uriDisplay("file://" + png) + "\"");
    EXPECT_EQ(t->alphaChannelFinal(), TAutoAlphaChannel::acNone);

    // Nothing usable: no image, no exception, described as none.
    auto none = std::make_unique<TImageTextureNode>("", "file://" + dir.string() + "/");
    none->fdUrl->setItems({"missing.png"});
    EXPECT_FALSE(none->isTextureImage());
    EXPECT_EQ(none->textureDescription(), "none");
}

TEST_F(X3DTexturing, NodesNamingOneFileShareTheCachedImageAndLoadLazily) {
    const std::string png = writePng("b.png");
    std::vector<std::unique_ptr<TImageTextureNode>> nodes;
    for (int i = 0; i < 100; ++i) {
        nodes.push_back(std::make_unique<TImageTextureNode>("", ""));
        nodes.back()->fdUrl->setItems({png});
    }
    TBaseImage* first = nodes[0]->textureImage();
    for (auto& n : nodes) EXPECT_EQ(n->textureImage(), first);
    EXPECT_EQ(x3dCache().textureReferences(first), 100);

    // Asking twice loads once; unloading hands the reference back, the next request loads again.
    nodes[0]->textureImage();
    EXPECT_EQ(x3dCache().textureReferences(first), 100);
    nodes[0]->setIsTextureLoaded(false);
    EXPECT_EQ(x3dCache().textureReferences(first), 99);
    EXPECT_EQ(nodes[0]->textureImage(), first);
    EXPECT_EQ(x3dCache().textureReferences(first), 100);

    // An absolute path warns, on every load, that it will not travel with the file.
    EXPECT_EQ(std::count(warnings.list.begin(), warnings.list.end(), "X3d|Absolute filename: " + png), 101);
    nodes.clear();  // the destructors hand every reference back (TearDown checks the cache is empty)
}

TEST_F(X3DTexturing, MovieTextureWithoutAVideoKeepsItsDuration) {
    auto m = std::make_unique<TMovieTextureNode>("", "file://" + dir.string() + "/");
    m->fdUrl->setItems({"missing.png"});
    EXPECT_EQ(m->textureVideo(), nullptr);
    EXPECT_FALSE(m->isTextureVideo());
    EXPECT_EQ(m->duration(), -1);
    EXPECT_EQ(m->cycleInterval(), -1);
    m->fdSpeed->setValue(-2);
    EXPECT_EQ(m->cycleInterval(), -0.5);
    m->fdSpeed->setValue(0);
    EXPECT_EQ(m->cycleInterval(), 0);
    ASSERT_EQ(warnings.list.size(), 1u);
    EXPECT_EQ(warnings.list[0].rfind("Video|", 0), 0u) << warnings.list[0];
    EXPECT_EQ(m->textureDescription(), "none");
}

TEST_F(X3DTexturing, PixelTextureMultiTextureAndTheAbstractLoader) {
    auto p = std::make_unique<TPixelTextureNode>("", "");
    EXPECT_EQ(p->textureDescription(), "none");
    EXPECT_FALSE(p->isTextureImage());
    auto image = std::make_unique<TRGBAlphaImage>(2, 3);
    image->clear({1, 2, 3, 128});
    p->fdImage->setValue(std::move(image));
    p->setIsTextureLoaded(false);
    EXPECT_EQ(p->textureDescription(), "inlined image (width = 2; height = 3; with alpha = True)");
    ASSERT_TRUE(p->isTextureImage());
    EXPECT_NE(p->textureImage(), p->fdImage->value());  // a copy
    EXPECT_EQ(p->alphaChannelData(), TAutoAlphaChannel::acBlending);

    auto multi = std::make_unique<TMultiTextureNode>("", "");
    EXPECT_EQ(multi->alphaChannelData(), TAutoAlphaChannel::acNone);
    auto* child = new TImageTextureNode("", "");
    child->fdAlphaChannel->setValue("BLENDING");
    multi->fdTexture->add(new TImageTextureNode("", ""));
    multi->fdTexture->add(child);
    EXPECT_EQ(multi->alphaChannelData(), TAutoAlphaChannel::acBlending);
    EXPECT_TRUE(warnings.list.empty());
}

TEST_F(X3DTexturing, FilterNamesGiveTheirKindsAndWarnAboutOthers) {
    struct Case {
        const char* name;
        TMinificationFilter min;
        const char* minWarning;
        TMagnificationFilter mag;
        const char* magWarning;
    };
    using enum TMinificationFilter;
    using enum TMagnificationFilter;
    const Case cases[] = {
        {"AVG_PIXEL", minLinear, "", magLinear, ""},
        {"AVG_PIXEL_AVG_MIPMAP", minLinearMipmapLinear, "", magDefault, "TexMagFilter: AVG_PIXEL_AVG_MIPMAP unknown"},
        {"NEAREST_PIXEL_NEAREST_MIPMAP", minNearestMipmapNearest, "", magDefault,
         "TexMagFilter: NEAREST_PIXEL_NEAREST_MIPMAP unknown"},
        {"NEAREST_PIXEL", minNearest, "", magNearest, ""},
        {"NICEST", minNicest, "", magNicest, ""},
        {"FASTEST", minFastest, "", magFastest, ""},
        {"LINEAR", minLinear, "TexMinFilter: LINEAR disallowed, use AVG_PIXEL", magLinear,
         "TexMagFilter: LINEAR disallowed, use AVG_PIXEL"},
        {"NEAREST", minNearest, "TexMinFilter: NEAREST disallowed, use NEAREST_PIXEL", magNearest,
         "TexMagFilter: NEAREST disallowed, use NEAREST_PIXEL"},
        {"nicest", minDefault, "TexMinFilter: nicest unknown", magDefault, "TexMagFilter: nicest unknown"},
    };
    auto p = std::make_unique<TTexturePropertiesNode>("", "");
    for (const Case& c : cases) {
        p->fdMinificationFilter->setValue(c.name);
        p->fdMagnificationFilter->setValue(c.name);
        warnings.clear();
        EXPECT_EQ(p->minificationFilterKind(), c.min) << c.name;
        EXPECT_EQ(warnings.list, *c.minWarning ? std::vector<std::string>{std::string("X3d|") + c.minWarning}
                                               : std::vector<std::string>{})
            << c.name;
        warnings.clear();
        EXPECT_EQ(p->magnificationFilterKind(), c.mag) << c.name;
        EXPECT_EQ(warnings.list, *c.magWarning ? std::vector<std::string>{std::string("X3d|") + c.magWarning}
                                               : std::vector<std::string>{})
            << c.name;
    }
}

TEST_F(X3DTexturing, TextureTransformMatrices) {
    auto t = std::make_unique<TTextureTransformNode>("", "");
    t->fdScale->setValue(vector2(2, 2));
    const TMatrix4Single m = t->textureTransformMatrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_EQ(m[c][r], c != r ? 0.0f : (c < 2 ? 2.0f : 1.0f)) << c << r;

    t = std::make_unique<TTextureTransformNode>("", "");
    t->fdCenter->setValue(vector2(0.5f, 0.5f));
    t->fdRotation->setValue(float(M_PI / 2));
    const TMatrix4Single r = t->textureTransformMatrix();
    const TVector3Single a = matrixMultPoint(r, vector3(0, 0, 0));
    const TVector3Single b = matrixMultPoint(r, vector3(-0.5f, -0.5f, 0));
    EXPECT_NEAR(a[0], -1, 1e-6);
    EXPECT_NEAR(a[1], 0, 1e-6);
    EXPECT_NEAR(b[0], -0.5, 1e-6);
    EXPECT_NEAR(b[1], -0.5, 1e-6);

    // The rotation is an angle: a file's angle unit applies to it.
    auto root = readClassicText("#X3D V3.3 utf8\nPROFILE Full\nUNIT angle degree 0.0174532925\n"
                                "TextureTransform { rotation 90 center 90 90 }\n");
    auto* read = dynamic_cast<TTextureTransformNode*>(root->fdChildren->item(0));
    ASSERT_NE(read, nullptr);
    EXPECT_NEAR(read->fdRotation->value(), M_PI / 2, 1e-6);
    EXPECT_EQ(read->fdCenter->value(), vector2(90, 90));

    auto multi = std::make_unique<TMultiTextureTransformNode>("", "");
    try {
        multi->textureTransformMatrix();
        ADD_FAILURE();
    } catch (const EInternalError& e) {
        EXPECT_NE(std::string(e.what()).find("MultiTextureTransform: Matrix unsupported"), std::string::npos);
    }
}

TEST_F(X3DTexturing, AppearanceAsksTheMaterialPropertiesAfterReading) {
    materialProperties().add({"brick", "brick_normal.png", "TEST"});
    auto root = readClassicText(
        "#X3D V3.2 utf8\nShape { appearance Appearance { texture ImageTexture { url \"textures/brick.jpg\" } "
        "textureTransform TextureTransform { } } }\n"
        "Shape { appearance Appearance { texture ImageTexture { url \"wall.png\" } } }\n");
    materialProperties().clear();
    auto* shape = dynamic_cast<TShapeNode*>(root->fdChildren->item(0));
    ASSERT_NE(shape, nullptr);
    TAppearanceNode* a = shape->appearance();
    EXPECT_EQ(shape->texture(), a->texture());
    EXPECT_EQ(a->mainTexture(), a->texture());
    EXPECT_NE(shape->textureTransform(), nullptr);
    auto* normalMap = dynamic_cast<TImageTextureNode*>(a->normalMap());
    ASSERT_NE(normalMap, nullptr);
    EXPECT_EQ(normalMap->fdUrl->items()[0], "brick_normal.png");
    EXPECT_EQ(normalMap->baseUrl, a->baseUrl);
    EXPECT_EQ(a->texture()->fdAlphaChannel->enumValue(), int32_t(TAutoAlphaChannel::acTest));

    auto* other = dynamic_cast<TShapeNode*>(root->fdChildren->item(1))->appearance();
    EXPECT_EQ(other->normalMap(), nullptr);
    EXPECT_EQ(other->texture()->fdAlphaChannel->enumValue(), 0);

    // setTexture on a shape without an appearance makes one.
    auto bare = std::make_unique<TShapeNode>("", "");
    bare->setTexture(new TPixelTextureNode("", ""));
    ASSERT_NE(bare->appearance(), nullptr);
    EXPECT_NE(bare->texture(), nullptr);
}

}  // namespace

namespace {

// Every node type of the texturing, environment, shader, engine and volume groups with values,
// written in both encodings, read back and written again: the same text.
TEST_F(X3DTexturing, AFileOfTheseNodesRoundTripsInBothEncodings) {
    for (const char* name : {"textures.x3dv", "textures.x3d"}) {
        TMemoryStream s;
        s.loadFromFile(std::string(TREVIX_TEST_DATA) + "/fixtures/" + name);
        const std::string text = streamText(s);
        std::unique_ptr<TX3DFileRootNode> root =
            std::string(name).ends_with(".x3d") ? readXmlText(text) : readClassicText(text);
        EXPECT_TRUE(warnings.list.empty()) << name << ": " << warnings.list[0];
        for (TX3DEncoding encoding : {xeClassic, xeXML}) {
            const std::string once = save(root.get(), encoding);
            std::unique_ptr<TX3DFileRootNode> again = encoding == xeXML ? readXmlText(once) : readClassicText(once);
            EXPECT_EQ(save(again.get(), encoding), once) << name << " " << int(encoding);
        }
        EXPECT_TRUE(warnings.list.empty()) << name << ": " << warnings.list[0];
    }
}

}  // namespace

TEST_F(X3DTexturing, MaterialPropertiesFindTextureNamesWithoutRegardToCase) {
    EXPECT_EQ(materialProperties().findTextureBaseName("brick"), nullptr);
    materialProperties().add({"Brick", "n.png", ""});
    const TMaterialProperty* p = materialProperties().findTextureBaseName("bRICK");
    materialProperties().clear();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->normalMap, "n.png");
}
