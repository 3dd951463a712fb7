// A rendered scene on llvmpipe: blended shapes drawn back to front from either side, frustum
// culling, shapes that are not to be drawn, and the GL context closing and opening again.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "goldenImage.h"
#include "sceneDrawTest.h"
#include "vorx/geometry/x3dGeometryNodes.h"
#include "vorx/scene/gl/qorGLImages.h"
#include "vorx/scene/gl/qorGLShadowVolumes.h"
#include "vorx/scene/gl/qorRenderContext.h"
#include "vorx/scene/qorProjection.h"
#include "vorx/scene/qorScene.h"
#include "vorx/x3d/x3dNodesEnvironment.h"
#include "vorx/x3d/x3dTextFiles.h"

using namespace vorx;
using namespace x3dtest;

namespace {

std::string sceneQuad(const std::string& def, float z, const std::string& emissive, float transparency, float x = 0) {
    const std::string p = [&] {
        std::string s;
        for (const char* corner : {"-1 -1", "1 -1", "1 1", "-1 1"}) {
            std::string c = corner;
            const float cx = std::stof(c.substr(0, c.find(' '))) + x;
            s += std::to_string(cx) + " " + c.substr(c.find(' ') + 1) + " " + std::to_string(z) + ", ";
        }
        return s;
    }();
    return "DEF " + def + " Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor " +
           emissive + " transparency " + std::to_string(transparency) +
           " } } geometry IndexedFaceSet { solid FALSE coord Coordinate { point [ " + p +
           "] } coordIndex [ 0 1 2 3 -1 ] } }\n";
}

class SceneTest : public SceneDrawTest {
protected:
    void load(const std::string& body) {
        scene->load(readClassicText("#X3D V3.3 utf8\nPROFILE Interchange\n" + body).release(), true, false);
    }

    // Both passes from the eye toward the origin; the colour in the middle of the picture.
    TVector3Byte draw(const TVector3Single& eye, bool withBackground = false) {
        return drawBothPasses(eye, {0, 0, -0.5f}, {0, 1, 0}, withBackground, 32, 32);
    }
};

}  // namespace

TEST_F(SceneTest, BlendedShapesAreDrawnBackToFrontFromEitherSide) {
    load(sceneQuad("Red", 0, "1 0 0", 0.5f) + sceneQuad("Blue", -1, "0 0 1", 0.5f));
    // The nearer quad is blended last, so its colour dominates.
    const TVector3Byte front = draw({0, 0, 4});
    EXPECT_GT(front[0], front[2] + 40) << "from +z red is nearer";
    const TVector3Byte back = draw({0, 0, -5});
    EXPECT_GT(back[2], back[0] + 40) << "from -z blue is nearer";
    EXPECT_EQ(params->shapesVisible, 2);

    // Overlapping in part, over an opaque quad, from both sides.
    load(sceneQuad("Red", 0, "1 0 0", 0.5f, -0.5f) + sceneQuad("Blue", -1, "0 0 1", 0.5f, 0.5f) +
         sceneQuad("Green", -3, "0 1 0", 0, -2.5f));
    draw({0, 0, 4});
    EXPECT_EQ(compareWithGolden("scene_blended_front", *picture, 3), "");
    draw({0, 0, -6});
    EXPECT_EQ(compareWithGolden("scene_blended_back", *picture, 3), "");

    // Without a sort the tree order wins: blue last, from either side.
    load(sceneQuad("Red", 0, "1 0 0", 0.5f) + sceneQuad("Blue", -1, "0 0 1", 0.5f));
    scene->attributes().blendedOrder = 0;
    const TVector3Byte unsorted = draw({0, 0, 4});
    EXPECT_GT(unsorted[2], unsorted[0] + 40);
}

TEST_F(SceneTest, CullingSkipsShapesOutsideTheViewAndAnUnknownTestKeepsThePrevious) {
    load(sceneQuad("Seen", 0, "0 1 0", 0) + sceneQuad("Aside", 0, "0 1 0", 0, 100));
    draw({0, 0, 4});
    EXPECT_EQ(params->shapesRendered, 1);
    EXPECT_EQ(params->shapesVisible, 2);

    EXPECT_THROW(scene->setFrustumCulling(4), EInternalError);
    draw({0, 0, 4});
    EXPECT_EQ(params->shapesRendered, 1) << "the box test stays";

    scene->setFrustumCulling(0);
    draw({0, 0, 4});
    EXPECT_EQ(params->shapesRendered, 2);
}

TEST_F(SceneTest, ShapesThatAreNotToBeDrawn) {
    load("Shape { render FALSE appearance Appearance { material Material { emissiveColor 1 1 1 } } geometry "
         "IndexedFaceSet { solid FALSE coord Coordinate { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0 ] } "
         "coordIndex [ 0 1 2 3 -1 ] } }\n");
    EXPECT_EQ(draw({0, 0, 4}), (TVector3Byte{0, 0, 0}));
    EXPECT_EQ(params->shapesRendered, 0);
    EXPECT_EQ(params->shapesVisible, 1);

    // A pass for the other kind of shadow-volume receivers neither prepares nor draws the scene.
    load(sceneQuad("Green", 0, "0 1 0", 0));
    scene->receiveShadowVolumes = false;
    EXPECT_EQ(draw({0, 0, 4}), (TVector3Byte{0, 0, 0}));
    EXPECT_FALSE(scene->shapesPrepared);
}

TEST_F(SceneTest, ClosingTheContextFreesTheShapesGLObjectsAndTheNextRenderDrawsTheSame) {
    load(sceneQuad("Red", 0, "1 0 0", 0.5f) + sceneQuad("Green", -1, "0 1 0", 0));
    const TVector3Byte before = draw({0, 0, 4});
    EXPECT_GT(before[0], 100);
    EXPECT_GT(before[1], 100) << "half of the green behind shows through";
    EXPECT_FALSE(sharedRendererCache().shapes.empty());

    applicationProperties()->_glContextClose();
    EXPECT_TRUE(sharedRendererCache().shapes.empty());
    EXPECT_TRUE(sharedRendererCache().programs.empty());
    EXPECT_FALSE(scene->shapesPrepared);
    applicationProperties()->_glContextOpen();
    initGLInformation();

    EXPECT_EQ(draw({0, 0, 4}), before);
    EXPECT_TRUE(scene->shapesPrepared);

    // Loading again frees the old shapes: their cache entries go with them.
    const size_t cached = sharedRendererCache().shapes.size();
    load(sceneQuad("Red", 0, "1 0 0", 0.5f) + sceneQuad("Green", -1, "0 1 0", 0));
    EXPECT_TRUE(sharedRendererCache().shapes.empty());
    EXPECT_EQ(draw({0, 0, 4}), before);
    EXPECT_EQ(sharedRendererCache().shapes.size(), cached);
}

TEST_F(SceneTest, TheRenderingOctreeCullsLikeTheDirectTest) {
    load(sceneQuad("Seen", 0, "0 1 0", 0) + sceneQuad("Aside", 0, "0 1 0", 0, 100) +
         sceneQuad("Behind", 0, "0 1 0", 0, -100));
    scene->setSpatial(spatialRendering);
    ASSERT_NE(scene->octreeRendering(), nullptr);
    const TVector3Byte middle = draw({0, 0, 4});
    EXPECT_EQ(params->shapesRendered, 1);
    EXPECT_GT(middle[1], 200);
}

namespace {
void GL_APIENTRY sceneRecordStencilOp(GLenum face, GLenum, GLenum, GLenum) {
    glCalls().push_back("glStencilOpSeparate " + std::to_string(face));
}
}  // namespace

TEST_F(SceneTest, ShadowVolumesDecideEveryCasterOfAVisibleScene) {
    load(sceneQuad("A", -20, "0 1 0", 0) + sceneQuad("B", -25, "0 1 0", 0));
    const TMatrix4Single projection = applyPerspective(45, 1, 0.5f, 50);
    renderingCamera().fromMatrix(identityMatrix4Single, identityMatrix4Single, projection, nullptr);
    gles().glStencilOpSeparate = sceneRecordStencilOp;

    TGLShadowVolumeRenderer volumes;
    volumes.glContextOpen();
    volumes.setFrustumAndLight(renderingCamera().frustum, TVector4Single{0, 2, -5, 1});
    scene->renderShadowVolume(volumes, true, identityMatrix4Single);
    // The scene and both casters are z-pass: the stencil is set once, for the front and back faces.
    EXPECT_EQ(glCalls().size(), 2u);
    EXPECT_TRUE(volumes.shadowVisible);
    EXPECT_FALSE(volumes.zFail);

    glCalls().clear();
    volumes.setFrustumAndLight(renderingCamera().frustum, TVector4Single{0, 2, -5, 1});
    scene->castShadowVolumes = false;
    scene->renderShadowVolume(volumes, true, identityMatrix4Single);
    EXPECT_TRUE(glCalls().empty());
}

TEST_F(SceneTest, AttributeChangesMakeTheScenePrepareAgain) {
    load(sceneQuad("Green", 0, "0 1 0", 0));
    draw({0, 0, 4});
    ASSERT_TRUE(scene->shapesPrepared && scene->renderPrepared);
    TSceneRenderingAttributes& attributes = scene->attributes();
    attributes.setPerPixelLighting(attributes.perPixelLighting());
    EXPECT_TRUE(scene->renderPrepared) << "an unchanged value changes nothing";
    attributes.setPerPixelLighting(!attributes.perPixelLighting());
    EXPECT_FALSE(scene->renderPrepared);
    attributes.setOcclusionQueriesWanted(true);
    EXPECT_FALSE(scene->shapesPrepared);

    // A changed setting that holds in GL resources frees the shapes' cache entries.
    draw({0, 0, 4});
    EXPECT_FALSE(sharedRendererCache().shapes.empty());
    attributes.setTexturesEnabled(!attributes.texturesEnabled());
    EXPECT_TRUE(sharedRendererCache().shapes.empty());
    EXPECT_GT(draw({0, 0, 4})[1], 200);
}

TEST_F(SceneTest, TheBoundFogReachesTheShapes) {
    load(sceneQuad("Green", 0, "0 1 0", 0));
    const TVector3Byte clear = draw({0, 0, 4});
    load("Fog { color 1 1 1 fogType \"LINEAR\" visibilityRange 5 }\n" + sceneQuad("Green", 0, "0 1 0", 0));
    const TVector3Byte fogged = draw({0, 0, 4});
    EXPECT_LT(clear[0], 10);
    EXPECT_GT(fogged[0], 150) << "four fifths of the way into the fog";
}

namespace {
TGLESEntryPoints sceneRealGL;
int sceneFailedLinks = 0;
void GL_APIENTRY sceneFailingGetProgramiv(GLuint program, GLenum name, GLint* value) {
    sceneRealGL.glGetProgramiv(program, name, value);
    if (name == GL_LINK_STATUS && sceneFailedLinks > 0) {
        --sceneFailedLinks;
        *value = GL_FALSE;
    }
}
}  // namespace

TEST_F(SceneTest, AShadowMapPassDrawsEveryShapeInTheOpaquePassOnly) {
    load(sceneQuad("Solid", 0, "0 1 0", 0) + sceneQuad("Glass", -1, "1 0 0", 0.5f));
    draw({0, 0, 4});
    struct Case {
        uint8_t target;
        bool transparent;
        int rendered;
    } cases[] = {{rtScreen, false, 1}, {rtScreen, true, 1}, {rtShadowMap, false, 2}, {rtShadowMap, true, 0}};
    for (const Case& c : cases) {
        renderingCamera().target = c.target;
        params->shapesRendered = 0;
        params->transparent = c.transparent;
        scene->render(*params);
        EXPECT_EQ(params->shapesRendered, c.rendered) << int(c.target) << " " << c.transparent;
        EXPECT_EQ(scene->attributes().drawMode(), 0) << "restored after the pass";
        EXPECT_EQ(scene->attributes().programOverride, nullptr);
    }

    // The shadow-map programs write only depth (white here); the variance ones depth and its square.
    for (const uint8_t target : {rtShadowMap, rtVarianceShadowMap}) {
        renderingCamera().target = target;
        context->clearBuffers(cbColor | cbDepth, {0, 0, 0, 1});
        params->transparent = false;
        scene->render(*params);
        const TVector3Byte middle = *saveScreenRGB({0, 0, 64, 64})->pixelAt(32, 32);
        if (target == rtShadowMap) {
            EXPECT_EQ(middle, (TVector3Byte{255, 255, 255}));
        } else {
            EXPECT_GT(middle[0], 100);
            EXPECT_LT(middle[1], middle[0]);
            EXPECT_EQ(middle[2], 0);
        }
    }

    // Shadow-map code that does not link leaves the pass drawing with the magenta fallback.
    scene->releaseRendererResources();
    draw({0, 0, 4});  // the shapes' own programs link again first
    sceneRealGL = saved;
    sceneFailedLinks = 1;
    gles().glGetProgramiv = sceneFailingGetProgramiv;
    TestWarnings warnings;
    renderingCamera().target = rtShadowMap;
    context->clearBuffers(cbColor | cbDepth, {0, 0, 0, 1});
    params->transparent = false;
    scene->render(*params);
    EXPECT_EQ(*saveScreenRGB({0, 0, 64, 64})->pixelAt(32, 32), (TVector3Byte{255, 0, 255}));
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_EQ(warnings.lines[0].rfind("Scene: EShaderAlphaTest: ", 0), 0u) << warnings.lines[0];
    renderingCamera().target = rtScreen;
}

TEST_F(SceneTest, TheBoundBackgroundIsDrawnBehindTheBlendedShapes) {
    const std::string sky =
        "DEF Sky Background { skyColor [ 0 0 1, 1 1 1 ] skyAngle 1.57 groundColor [ 0 0.6 0, 0 0.3 0 ] "
        "groundAngle 1.57 }\nDEF Plain Background { skyColor 1 1 0 }\n";
    load(sky + sceneQuad("Red", 0, "1 0 0", 0.5f, -0.5f));
    scene->setSkySphereRadius(20);
    const TVector3Byte middle = draw({0, 0, 4}, true);
    EXPECT_EQ(compareWithGolden("scene_background_blended", *picture, 3), "");
    EXPECT_GT(middle[0], 100) << "the red quad is drawn over the sky";
    EXPECT_GT(middle[2], 40) << "and blended with it";
    ASSERT_NE(scene->background(), nullptr);
    EXPECT_EQ(scene->backgroundNode, scene->backgroundStack().top());

    // The scene's default factors reach GL: with "one" as destination the sky behind keeps all its blue.
    const TVector3Byte sideSky = *picture->pixelAt(60, 40);
    scene->attributes().defaultDestinationFactor = 3;
    const TVector3Byte added = draw({0, 0, 4}, true);
    EXPECT_GE(int(added[2]) + 2, int(sideSky[2]));
    EXPECT_GT(added[2], middle[2] + 20);
    scene->attributes().defaultDestinationFactor = 1;

    // A BlendMode of the shape wins over the defaults.
    load(sky + "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 1 0 0 "
               "transparency 0.5 } blendMode BlendMode { srcFactor \"SRC_ALPHA\" destFactor \"ONE\" } } "
               "geometry IndexedFaceSet { solid FALSE coord Coordinate { point [ -1.5 -1 0, 0.5 -1 0, 0.5 1 0, -1.5 1 0 ] } "
               "coordIndex [ 0 1 2 3 -1 ] } }\n");
    scene->setSkySphereRadius(20);
    EXPECT_EQ(draw({0, 0, 4}, true), added);

    // Binding the other Background changes the picture; the old background's GL objects go.
    const size_t cachedBefore = sharedRendererCache().shapes.size();
    scene->backgroundStack().setBind(scene->rootNode()->findNode(nodeClassOf<TBackgroundNode>(), "Plain", false), true);
    draw({0, 0, 4}, true);
    const TVector3Byte plain = *picture->pixelAt(60, 40);
    EXPECT_EQ(plain, (TVector3Byte{255, 255, 0}));
    EXPECT_LT(sharedRendererCache().shapes.size(), cachedBefore);

    // The background's GL objects go with the context and come back with it.
    applicationProperties()->_glContextClose();
    EXPECT_TRUE(sharedRendererCache().shapes.empty());
    EXPECT_EQ(scene->backgroundNode, nullptr);
    applicationProperties()->_glContextOpen();
    initGLInformation();
    draw({0, 0, 4}, true);
    EXPECT_EQ(*picture->pixelAt(60, 40), plain);
}
