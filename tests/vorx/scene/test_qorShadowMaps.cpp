// The graph rewrite for shadow maps: what lights and shapes get, what a second run and turning the
// maps off leave behind, and the fitted projections.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "logCapture.h"
#include "vorx/geometry/geometryTestSupport.h"
#include "vorx/scene/qorSceneCore.h"
#include "vorx/scene/qorShadowMaps.h"
#include "vorx/geometry/x3dNodesText.h"
#include "vorx/x3d/x3dNodesExtensions.h"
#include "vorx/x3d/x3dNodesLighting.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"
#include "vorx/x3d/x3dNodesTexturing.h"
#include "vorx/x3d/x3dTextFiles.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class ShadowMaps : public geometrytest::GeometryTest {};

const char* const shadowScene =
    "#X3D V3.2 utf8\nPROFILE Interchange\n"
    "DEF Sun DirectionalLight { direction 0 -1 0 shadows TRUE }\n"
    "DEF Plain Shape { geometry IndexedFaceSet { coord Coordinate { point [ -5 0 -5, 5 0 -5, 5 0 5 ] } "
    "coordIndex [ 0 1 2 -1 ] } }\n"
    "DEF Textured Shape { appearance Appearance { texture PixelTexture { image 1 1 3 0xFF0000 } "
    "textureTransform TextureTransform { scale 2 2 } } "
    "geometry IndexedFaceSet { coord Coordinate { point [ 0 1 0, 1 1 0, 1 2 0 ] } coordIndex [ 0 1 2 -1 ] "
    "texCoord TextureCoordinate { point [ 0 0, 1 0, 1 1 ] } } }\n";

// The graph as the classic writer gives it, tabs shown as two spaces and lines ending in LF.
std::string shadowMapsText(TX3DFileRootNode* root) {
    std::string text = save(root, xeClassic);
    std::string result;
    for (char c : text)
        if (c == '\t')
            result += "  ";
        else if (c != '\r')
            result += c;
    return result;
}

const char* const shadowSceneRewritten = R"(#X3D V3.2 utf8

PROFILE Interchange

DEF Sun DirectionalLight {
  projectionNear 1
  projectionFar 8
  defaultShadowMap DEF Sun_ShadowMap_generated_by_ProcessShadowMapsReceivers GeneratedShadowMap {
    update "ALWAYS"
    size 256
    light USE Sun
  }
  projectionRectangle -10 -10 0 0
  projectionLocation -5 4 -5
  direction 0 -1 0
  shadows TRUE
}
DEF Plain Shape {
  appearance Appearance {
    texture MultiTexture {
      texture USE Sun_ShadowMap_generated_by_ProcessShadowMapsReceivers
    }
  }
  geometry IndexedFaceSet {
    texCoord MultiTextureCoordinate {
      texCoord DEF Sun_TexGen_generated_by_ProcessShadowMapsReceivers ProjectedTextureCoordinate {
        projector USE Sun
      }
    }
    coord Coordinate {
      point [
        -5 0 -5,
        5 0 -5,
        5 0 5,
      ]
    }
    coordIndex [
      0, 1, 2, -1,
    ]
  }
}
DEF Textured Shape {
  appearance Appearance {
    texture MultiTexture {
      texture [
        PixelTexture {
          image 1 1 3
            0xFF0000 
        }
        USE Sun_ShadowMap_generated_by_ProcessShadowMapsReceivers
      ]
    }
    textureTransform MultiTextureTransform {
      textureTransform TextureTransform {
        scale 2 2
      }
    }
  }
  geometry IndexedFaceSet {
    coord Coordinate {
      point [
        0 1 0,
        1 1 0,
        1 2 0,
      ]
    }
    coordIndex [
      0, 1, 2, -1,
    ]
    texCoord MultiTextureCoordinate {
      texCoord [
        TextureCoordinate {
          point [
            0 0,
            1 0,
            1 1,
          ]
        }
        USE Sun_TexGen_generated_by_ProcessShadowMapsReceivers
      ]
    }
  }
}
)";

}  // namespace

// Loading runs the rewrite once; running it again changes nothing, and turning the maps off takes
// away only what the rewrite made (the light keeps its map, the shapes their own nodes).
TEST_F(ShadowMaps, RewriteRepeatAndTurnOff) {
    auto root = readClassicText(shadowScene);
    TqorSceneCore scene;
    scene.load(root.get(), false, false);
    EXPECT_EQ(shadowMapsText(root.get()), std::string(shadowSceneRewritten));

    processShadowMapsReceivers(root.get(), scene.shapes(), true, 256);
    EXPECT_EQ(shadowMapsText(root.get()), std::string(shadowSceneRewritten));

    processShadowMapsReceivers(root.get(), scene.shapes(), false, 256);
    const std::string off = shadowMapsText(root.get());
    EXPECT_NE(off.find("defaultShadowMap DEF Sun_ShadowMap_generated_by_ProcessShadowMapsReceivers"), std::string::npos);
    EXPECT_EQ(off.find("USE Sun_ShadowMap"), std::string::npos) << off;
    EXPECT_EQ(off.find("ProjectedTextureCoordinate"), std::string::npos) << off;
    EXPECT_NE(off.find("texture MultiTexture {\n      texture PixelTexture {"), std::string::npos) << off;
    EXPECT_NE(off.find("texCoord MultiTextureCoordinate {\n      texCoord TextureCoordinate {"), std::string::npos)
        << off;
    scene.load(nullptr, true, false);
}

// The scene records each generated texture once, with the first shape that uses it, marked for
// rendering.
TEST_F(ShadowMaps, SceneRecordsTheGeneratedMap) {
    auto root = readClassicText(shadowScene);
    TqorSceneCore scene;
    scene.load(root.get(), false, false);
    EXPECT_FALSE(scene.shadowMapsPending());
    ASSERT_EQ(scene.generatedTextures().size(), 1u);
    const TGeneratedTexture& recorded = scene.generatedTextures()[0];
    auto* light = dynamic_cast<TDirectionalLightNode*>(root->findNode(nodeClassOf<TDirectionalLightNode>(), "Sun", false));
    ASSERT_TRUE(light);
    EXPECT_EQ(recorded.textureNode, light->fdDefaultShadowMap->value());
    EXPECT_EQ(recorded.shape->node()->name, "Plain");
    EXPECT_TRUE(recorded.handler->updateNeeded);
    EXPECT_TRUE(recorded.shape->usesTexture(recorded.textureNode));
    scene.load(nullptr, true, false);
}

namespace {

struct ShadowRun {
    std::unique_ptr<TX3DFileRootNode> root;
    TqorSceneCore scene;
    std::string log;
    explicit ShadowRun(const std::string& body) {
        LogCapture capture;
        root = readClassicText("#X3D V3.2 utf8\nPROFILE Interchange\n" + body);
        scene.load(root.get(), false, false);
        log = capture.text();
    }
    ~ShadowRun() { scene.load(nullptr, true, false); }
    template <class N>
    N* node(const std::string& name) {
        return dynamic_cast<N*>(root->findNode(nodeClassOf<N>(), name, false));
    }
};

}  // namespace

TEST_F(ShadowMaps, ProjectionFitting) {
    // Only receivers, no casters: the default range.
    {
        ShadowRun run("DEF L PointLight { location 0 5 0 }\n"
                      "Shape { appearance Appearance { shadowCaster FALSE receiveShadows USE L } "
                      "geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0 ] } coordIndex [ 0 1 2 ] } }\n");
        auto* light = run.node<TPointLightNode>("L");
        EXPECT_FLOAT_EQ(light->fdProjectionNear->value(), 0.1f);
        EXPECT_FLOAT_EQ(light->fdProjectionFar->value(), 1);
    }
    // A near distance from the file stays, the far one is still fitted; a rectangle from the file
    // keeps the rectangle and the location.
    {
        ShadowRun run("DEF L DirectionalLight { direction 0 -1 0 shadows TRUE projectionNear 0.5 "
                      "projectionRectangle -1 -1 1 1 projectionLocation 0 9 0 }\n"
                      "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0 ] } coordIndex [ 0 1 2 ] } }\n");
        auto* light = run.node<TDirectionalLightNode>("L");
        EXPECT_FLOAT_EQ(light->fdProjectionNear->value(), 0.5f);
        EXPECT_GT(light->fdProjectionFar->value(), 0);
        EXPECT_EQ(light->fdProjectionRectangle->value(), (TVector4Single{{-1, -1, 1, 1}}));
        EXPECT_EQ(light->fdProjectionLocation->value(), vector3(0, 9, 0));
    }
}

TEST_F(ShadowMaps, NamesPaddingAndMissingCoordinates) {
    // A light without a name: "Light" and a number below 1000000.
    {
        ShadowRun run("DirectionalLight { shadows TRUE }\n"
                      "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0 ] } coordIndex [ 0 1 2 ] } }\n");
        auto* light = dynamic_cast<TDirectionalLightNode*>(run.root->fdChildren->item(0));
        ASSERT_TRUE(light);
        const std::string name = light->fdDefaultShadowMap->value()->name;
        const std::string suffix = "_ShadowMap_generated_by_ProcessShadowMapsReceivers";
        ASSERT_GT(name.size(), suffix.size() + 5);
        EXPECT_EQ(name.substr(0, 5), "Light");
        const std::string number = name.substr(5, name.size() - 5 - suffix.size());
        EXPECT_EQ(name.substr(5 + number.size()), suffix);
        ASSERT_FALSE(number.empty());
        EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos);
        EXPECT_LT(std::stol(number), 1000000);
    }
    // A text: the map's index counts the glyph texture, so the projected coordinates come second,
    // after the glyph coordinates of the text's proxy; padding fills in when there are none.
    {
        ShadowRun run("DEF L DirectionalLight { shadows TRUE }\n"
                      "Shape { geometry DEF T Text { string \"A\" } }\n"
                      "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0 ] } "
                      "coordIndex [ 0 1 2 ] } appearance Appearance { texture MultiTexture { texture [ "
                      "PixelTexture { } PixelTexture { } ] } } }\n");
        std::vector<TShape*> shapes;
        run.scene.shapes().traverse([&](TShape& s) { shapes.push_back(&s); }, false, false, false);
        ASSERT_EQ(shapes.size(), 2u);
        auto coordinatesOf = [](TShape* shape) {
            TSFNode* field = shape->geometry(false)->texCoordField();
            return field ? dynamic_cast<TMultiTextureCoordinateNode*>(field->value()) : nullptr;
        };
        TMultiTextureCoordinateNode* text = coordinatesOf(shapes[0]);
        ASSERT_TRUE(text);
        ASSERT_EQ(text->fdTexCoord->count(), 2);
        EXPECT_TRUE(dynamic_cast<TProjectedTextureCoordinateNode*>(text->fdTexCoord->item(1)));
        // Two textures and no coordinates: two BOUNDS generators, then the projected ones.
        TMultiTextureCoordinateNode* padded = coordinatesOf(shapes[1]);
        ASSERT_TRUE(padded);
        ASSERT_EQ(padded->fdTexCoord->count(), 3);
        for (int32_t i = 0; i < 2; ++i) {
            auto* generator = dynamic_cast<TTextureCoordinateGeneratorNode*>(padded->fdTexCoord->item(i));
            ASSERT_TRUE(generator);
            EXPECT_EQ(generator->fdMode->value(), "BOUNDS");
        }
        EXPECT_TRUE(dynamic_cast<TProjectedTextureCoordinateNode*>(padded->fdTexCoord->item(2)));
    }
    // A geometry without texture coordinates is left alone with a warning.
    {
        ShadowRun run("DEF L DirectionalLight { shadows TRUE }\n"
                      "Shape { geometry PointSet { coord Coordinate { point [ 0 0 0 ] } } }\n");
        EXPECT_NE(run.log.find("PointSet: texCoord missing"), std::string::npos) << run.log;
    }
}

// A cube map is rendered around one shape: a second user keeps the first shape and warns.
TEST_F(ShadowMaps, SharedCubeMapKeepsTheFirstShape) {
    ShadowRun run("Shape { appearance Appearance { texture DEF Cube GeneratedCubeMapTexture { } } "
                  "geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0 ] } coordIndex [ 0 1 2 ] } }\n"
                  "Shape { appearance Appearance { texture USE Cube } "
                  "geometry IndexedFaceSet { coord Coordinate { point [ 5 0 0, 6 0 0, 6 1 0 ] } coordIndex [ 0 1 2 ] } }\n");
    ASSERT_EQ(run.scene.generatedTextures().size(), 1u);
    EXPECT_EQ(run.scene.generatedTextures()[0].shape->boundingBox().center()[0], 0.5f);
    EXPECT_NE(run.log.find("GeneratedCmTexture: shared use"), std::string::npos) << run.log;
}
