// Shapes drawn by the renderer on llvmpipe with a fixed camera, compared with golden pictures,
// and what the pass does around them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "glFixtures.h"
#include "goldenImage.h"
#include "logCapture.h"
#include "vorx/geometry/x3dGeometryNodes.h"
#include "vorx/scene/gl/qorGLRenderer.h"
#include "vorx/scene/gl/qorGeneratedTextures.h"
#include "vorx/scene/gl/qorShader.h"
#include "vorx/x3d/x3dNodesExtensions.h"
#include "vorx/scene/gl/qorRenderContext.h"
#include "vorx/scene/qorProjection.h"
#include "vorx/x3d/x3dNodesEnvironment.h"
#include "vorx/x3d/x3dNodesLighting.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesShaders.h"
#include "vorx/x3d/x3dPrototypes.h"
#include "vorx/x3d/x3dNodesTexturing.h"
#include "vorx/x3d/x3dNodesTime.h"
#include "vorx/x3d/x3dTextFiles.h"
#include "vorx/x3d/x3dTraverse.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class GLRendererTest : public SceneRenderTest {
protected:
    void TearDown() override {
        for (auto& s : shapes) s->releaseRendererResources(cache);
        shapes.clear();
        EXPECT_TRUE(cache.shapes.empty() && cache.programs.empty() && cache.imageTextures.empty());
        SceneRenderTest::TearDown();
    }

    // The shapes of the scene text, in traversal order, seen from (0, 0, 3).
    void load(const std::string& body) { loadFile("#X3D V3.3 utf8\nPROFILE Interchange\n" + body + "\n"); }
    void loadFile(const std::string& text) {
        root = readClassicText(text);
        ASSERT_NE(root, nullptr);
        root->traverse(nodeClassOf<TAbstractGeometryNode>(),
                       [&](TX3DNode* node, TTraverseStateStack& stack, TTraversalParentLink*, bool&) -> void* {
                           shapes.push_back(std::make_unique<TRendererShape>(
                               &scene, static_cast<TAbstractGeometryNode*>(node),
                               std::make_unique<TTraverseState>(stack.top())));
                           return nullptr;
                       });
        ASSERT_FALSE(shapes.empty());
    }

    // Every texture node of the shapes' appearances gets its resource, as the scene prepares them.
    void prepareTextures(TGLRenderer& renderer) {
        for (auto& s : shapes)
            if (TAbstractShapeNode* node = s->node())
                if (TAppearanceNode* appearance = node->appearance())
                    renderer.textureResources->prepare(*s->state(true), appearance->texture());
    }

    // The whole picture after one pass over every shape.
    std::unique_ptr<TRGBImage> draw(TGLRenderer& renderer, const TLightInstancesList& lights,
                                    IAbstractFogObject* fog = nullptr) {
        context->clearBuffers(cbColor | cbDepth, {0.1f, 0.1f, 0.1f, 1});
        renderer.beginPass(&lights, {}, 0);
        for (auto& s : shapes) {
            s->modelView = lookAtMatrix({0, 0, 3}, {0, 0, 0}, {0, 1, 0});
            renderer.drawShape(*s, fog);
        }
        renderer.endPass();
        return saveScreenRGB({0, 0, 64, 64});
    }

    TquietShapeScene scene;
    std::vector<std::unique_ptr<TRendererShape>> shapes;
};

struct PictureCase {
    const char* name;
    std::string scene;
    const char* light;  // "directional", "point", "spot" or ""
    int warnings = 0;
};

// A 4 x 4 picture in PNG, two colours in a checker of 2 x 2 blocks.
std::string writeCheckerPng(const std::string& folder, const std::string& name, TVector3Byte a, TVector3Byte b) {
    TRGBImage image(4, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) *image.pixelAt(x, y) = ((x / 2 + y / 2) % 2) ? b : a;
    const std::string path = folder + "/" + name;
    saveGoldenPng(image, path);
    return path;
}

std::string textureFolder() {
    static const std::string folder = [] {
        const auto dir = std::filesystem::temp_directory_path() / ("vorx_renderer_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        writeCheckerPng(dir.string(), "checker.png", {255, 255, 255}, {200, 30, 30});
        writeCheckerPng(dir.string(), "blue.png", {40, 40, 200}, {40, 40, 200});
        return dir.string();
    }();
    return folder;
}

// A textured square facing the camera; coordinates 0 .. 2 show repeating and clamping.
std::string texturedQuad(const std::string& texture) {
    return "Shape { appearance Appearance { material Material { diffuseColor 1 1 1 } texture " + texture +
           " } geometry IndexedFaceSet { coord Coordinate { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0 ] }"
           " coordIndex [ 0 1 2 3 -1 ] texCoord TextureCoordinate { point [ -0.5 -0.5, 1.5 -0.5, 1.5 1.5, -0.5 1.5 ] } } }";
}
std::string texturedQuadTransformed(const std::string& texture, const std::string& transform) {
    std::string quad = texturedQuad(texture);
    return quad.replace(quad.find(" } geometry"), 11, " textureTransform " + transform + " } geometry");
}
std::string imageTexture(const std::string& file, bool repeat) {
    return "ImageTexture { url \"file://" + textureFolder() + "/" + file + "\" repeatS " + (repeat ? "TRUE" : "FALSE") +
           " repeatT " + (repeat ? "TRUE" : "FALSE") +
           " textureProperties TextureProperties { minificationFilter \"NEAREST_PIXEL\""
           " magnificationFilter \"NEAREST_PIXEL\" } }";
}

const PictureCase pictureCases[] = {
    {"sphere_directional_phong",
     "Shape { shading \"PHONG\" appearance Appearance { material Material { diffuseColor 1 0.5 0.2 } }"
     " geometry Sphere { } }",
     "directional"},
    {"sphere_directional_gouraud",
     "Shape { shading \"GOURAUD\" appearance Appearance { material Material { diffuseColor 1 0.5 0.2 } }"
     " geometry Sphere { } }",
     "directional"},
    {"box_point_phong",
     "Transform { rotation 1 1 0 0.6 children Shape { shading \"PHONG\" appearance Appearance {"
     " material Material { diffuseColor 0.2 0.6 1 } } geometry Box { size 1.4 1.4 1.4 } } }",
     "point"},
    {"sphere_spot_phong",
     "Shape { shading \"PHONG\" appearance Appearance { material Material { diffuseColor 1 1 1 } }"
     " geometry Sphere { } }",
     "spot"},
    {"sphere_material_gouraud",
     "Shape { appearance Appearance { material Material { diffuseColor 0.3 0.3 0.8 specularColor 1 1 1"
     " shininess 0.3 emissiveColor 0.2 0 0 } } geometry Sphere { } }",
     "directional"},
    {"colors_per_vertex",
     "Shape { appearance Appearance { material Material { } } geometry IndexedFaceSet {"
     " coord Coordinate { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0 ] } coordIndex [ 0 1 2 3 -1 ]"
     " color Color { color [ 1 0 0, 0 1 0, 0 0 1, 1 1 0 ] } } }",
     "directional"},
    {"emissive_unlit",
     "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 specularColor 0 0 0"
     " ambientIntensity 0 emissiveColor 0 0.8 0.4 } } geometry Sphere { } }",
     ""},
    {"image_repeat", texturedQuad(imageTexture("checker.png", true)), "directional"},
    {"image_clamp", texturedQuad(imageTexture("checker.png", false)), "directional"},
    {"multitexture_modulate",
     texturedQuad("MultiTexture { mode [ \"MODULATE\" \"MODULATE\" ] texture [ " +
                  imageTexture("checker.png", true) + " " + imageTexture("blue.png", true) + " ] }"),
     "directional"},
    {"multitexture_add",
     texturedQuad("MultiTexture { mode [ \"MODULATE\" \"ADD\" ] texture [ " + imageTexture("checker.png", true) +
                  " " + imageTexture("blue.png", true) + " ] }"),
     "directional"},
    {"image_transformed",
     texturedQuadTransformed(imageTexture("checker.png", true), "TextureTransform { scale 2 1 rotation 0.3 }"),
     "directional"},
    {"texgen_coord",
     "Shape { appearance Appearance { material Material { } texture " + imageTexture("checker.png", true) +
         " } geometry IndexedFaceSet { coord Coordinate { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0 ] }"
         " coordIndex [ 0 1 2 3 -1 ] texCoord TextureCoordinateGenerator { mode \"COORD\" } } }",
     "directional"},
    {"texgen_sphere",
     "Shape { appearance Appearance { material Material { } texture " + imageTexture("checker.png", true) +
         " } geometry IndexedFaceSet { coord Coordinate { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0 ] }"
         " coordIndex [ 0 1 2 3 -1 ] texCoord TextureCoordinateGenerator { mode \"SPHERE\" } } }",
     "directional"},
    // Two spheres, at 3 and 6 from the camera, in grey fog.
    {"fog_linear",
     "Fog { fogType \"LINEAR\" visibilityRange 7 color 0.6 0.6 0.6 }"
     " Transform { translation -0.8 0 0 children DEF S Shape { appearance Appearance { material Material {"
     " diffuseColor 0.2 0.4 1 } } geometry Sphere { radius 0.7 } } }"
     " Transform { translation 1.2 0 -3 children USE S }",
     "directional"},
    {"fog_exponential",
     "Fog { fogType \"EXPONENTIAL\" visibilityRange 10 color 0.6 0.6 0.6 }"
     " Transform { translation -0.8 0 0 children DEF S Shape { appearance Appearance { material Material {"
     " diffuseColor 0.2 0.4 1 } } geometry Sphere { radius 0.7 } } }"
     " Transform { translation 1.2 0 -3 children USE S }",
     "directional"},
    // A texture that cannot load leaves the square untextured, with the loading warning.
    {"texture_missing", texturedQuad(imageTexture("missing.png", true)), "directional", 1},
};

TEST_F(GLRendererTest, GoldenPictures) {
    for (const PictureCase& c : pictureCases) {
        SCOPED_TRACE(c.name);
        TestWarnings warnings;
        for (auto& s : shapes) s->releaseRendererResources(cache);
        shapes.clear();
        load(c.scene);
        if (HasFatalFailure()) return;

        TDirectionalLightNode directional("", "");
        directional.fdDirection->setValue({-0.5f, -0.5f, -1});
        TPointLightNode point("", "");
        point.fdLocation->setValue({1.5f, 1.5f, 2});
        TSpotLightNode spot("", "");
        spot.fdLocation->setValue({0, 0, 3});
        spot.fdDirection->setValue({0, 0, -1});
        spot.fdCutOffAngle->setValue(0.3f);
        spot.fdBeamWidth->setValue(0.2f);
        TLightInstancesList lights;
        TTraverseState origin;
        const std::string light = c.light;
        if (light == "directional") lights.add(directional.createLightInstance(origin));
        if (light == "point") lights.add(point.createLightInstance(origin));
        if (light == "spot") lights.add(spot.createLightInstance(origin));

        TGLRenderer renderer(nullptr, cache);
        prepareTextures(renderer);
        auto* fog = dynamic_cast<TFogNode*>(root->findNode(nodeClassOf<TFogNode>(), false));
        std::unique_ptr<TRGBImage> picture = draw(renderer, lights, fog);
        // A program that failed to link shows its driver log here.
        EXPECT_EQ(int(warnings.lines.size()), c.warnings)
            << (warnings.lines.empty() ? "" : warnings.lines[0]) << "\n"
            << renderer.shader.describeShaderAsX3D(c.name);
        EXPECT_EQ(compareWithGolden(c.name, *picture, 3), "");
    }
}

TGLESEntryPoints rendererRealGL;

// Records the draw calls with the program in use at each.
void recordDraws(const TGLESEntryPoints& real) {
    rendererRealGL = real;
    gles().glDrawElements = [](GLenum mode, GLsizei n, GLenum type, const void* offset) {
        glCalls().push_back("glDrawElements " + std::to_string(mode) + " " + std::to_string(n) + " " +
                            std::to_string(reinterpret_cast<uintptr_t>(offset)));
        rendererRealGL.glDrawElements(mode, n, type, offset);
    };
    gles().glDrawArrays = [](GLenum mode, GLint first, GLsizei n) {
        glCalls().push_back("glDrawArrays " + std::to_string(mode) + " " + std::to_string(first) + " " +
                            std::to_string(n));
        rendererRealGL.glDrawArrays(mode, first, n);
    };
    gles().glUseProgram = [](GLuint program) {
        glCalls().push_back("glUseProgram " + std::to_string(program));
        rendererRealGL.glUseProgram(program);
    };
}

TEST_F(GLRendererTest, StripsDrawFromTheIndexBufferOneByOne) {
    load("Shape { appearance Appearance { material Material { } } geometry IndexedTriangleStripSet {"
         " index [0 1 2 3 -1 4 5 6 -1 7 8 9 10 11] coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0, 1 1 0,"
         " 0 0 0, 1 0 0, 0 1 0, 0 0 0, 1 0 0, 0 1 0, 1 1 0, 2 1 0 ] } } }");
    recordDraws(saved);
    TGLRenderer renderer(nullptr, cache);
    TLightInstancesList noLights;
    draw(renderer, noLights);
    std::vector<std::string> draws;
    for (const std::string& c : glCalls())
        if (c.rfind("glDraw", 0) == 0) draws.push_back(c);
    const std::string strip = std::to_string(GL_TRIANGLE_STRIP);
    EXPECT_EQ(draws, (std::vector<std::string>{"glDrawElements " + strip + " 4 0", "glDrawElements " + strip + " 3 16",
                                               "glDrawElements " + strip + " 5 28"}));
}

TEST_F(GLRendererTest, OverridesPrepareOnlyAndProgramReuse) {
    load("Shape { appearance Appearance { material Material { } } geometry Sphere { } }"
         "Shape { appearance Appearance { material Material { diffuseColor 1 0 0 } } geometry Box { } }");
    recordDraws(saved);
    TLightInstancesList noLights;

    // Preparing makes the program and the buffers but draws nothing.
    TGLRenderer renderer(nullptr, cache);
    renderer.prepareOnly = 1;
    draw(renderer, noLights);
    EXPECT_EQ(glCallCount("glDraw"), 0);
    ASSERT_NE(shapes[0]->programEntries[0], nullptr);
    ASSERT_NE(shapes[0]->cacheEntry, nullptr);
    // Both shapes are lit the same way, so they share one program.
    EXPECT_EQ(shapes[0]->programEntries[0], shapes[1]->programEntries[0]);
    EXPECT_EQ(cache.programs.size(), 1u);

    renderer.prepareOnly = 0;
    glCalls().clear();
    draw(renderer, noLights);
    EXPECT_EQ(glCallCount("glDraw"), 2);
    EXPECT_EQ(cache.programs.size(), 1u);
    EXPECT_EQ(cache.shapes.size(), 2u);

    // An override replaces the generated programs; the alpha-test one only for alpha-tested shapes.
    TGLSLProgram plain, alphaTested;
    for (TGLSLProgram* p : {&plain, &alphaTested}) {
        p->attachVertexShader(
            "attribute vec4 qor_Vertex;\nuniform mat4 qor_ModelViewMatrix;\nuniform mat4 qor_ProjectionMatrix;\n"
            "void main() { gl_Position = qor_ProjectionMatrix * qor_ModelViewMatrix * qor_Vertex; }\n");
        p->attachFragmentShader("precision mediump float;\nvoid main() { gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }\n");
        p->link();
    }
    renderer.attributes->programOverride = &plain;
    renderer.attributes->programOverrideAlphaTest = &alphaTested;
    glCalls().clear();
    std::unique_ptr<TRGBImage> picture = draw(renderer, noLights);
    EXPECT_EQ(glCallCount("glUseProgram " + std::to_string(plain.programId)), 1);
    EXPECT_EQ(glCallCount("glUseProgram " + std::to_string(alphaTested.programId)), 0);
    EXPECT_EQ(*picture->pixelAt(32, 32), (TVector3Byte{255, 0, 255}));
}

TEST_F(GLRendererTest, ComposedShaderFieldsAreUniformsAndTexturesOfTheProgram) {
    load("DEF M Material { diffuseColor 1 1 1 }"
         "Shape { appearance Appearance { shaders DEF S ComposedShader {"
         "  inputOutput SFColor tint 1 0.5 0"
         "  inputOutput SFNode picture " + imageTexture("checker.png", true) +
         "  parts [ ShaderPart { type \"VERTEX\" url \"data:text/plain,"
         "attribute vec4 qor_Vertex; uniform mat4 qor_ModelViewMatrix; uniform mat4 qor_ProjectionMatrix;"
         " void main() { gl_Position = qor_ProjectionMatrix * qor_ModelViewMatrix * qor_Vertex; }\" }"
         "  ShaderPart { type \"FRAGMENT\" url \"data:text/plain,"
         "precision mediump float; uniform vec4 tint; uniform sampler2D picture;"
         " void main() { gl_FragColor = tint * texture2D(picture, vec2(0.25, 0.25)); }\" } ] } }"
         " geometry Sphere { } }"
         "ROUTE M.diffuseColor_changed TO S.set_tint");
    if (HasFatalFailure()) return;
    TestWarnings warnings;
    TGLRenderer renderer(nullptr, cache);
    // The program's texture field is prepared like any texture of the shape.
    auto* shaderNode = root->findNode(nodeClassOf<TComposedShaderNode>(), false);
    ASSERT_NE(shaderNode, nullptr);
    auto* pictureField = dynamic_cast<TSFNode*>(shaderNode->interfaceDeclarations()->tryFindField("picture"));
    ASSERT_NE(pictureField, nullptr);
    ASSERT_NE(renderer.textureResources->prepare(*shapes[0]->state(true), pictureField->value()), nullptr);
    TLightInstancesList noLights;
    std::unique_ptr<TRGBImage> picture = draw(renderer, noLights);
    EXPECT_TRUE(warnings.lines.empty()) << warnings.lines[0];
    const TVector3Byte orange = *picture->pixelAt(32, 32);
    EXPECT_EQ(orange[0], 255);
    EXPECT_NEAR(orange[1], 128, 2);
    EXPECT_EQ(orange[2], 0);

    auto* material = dynamic_cast<TMaterialNode*>(root->fdChildren->item(0));
    ASSERT_NE(material, nullptr);
    TSFColor green(nullptr, false, "", vector3(0, 1, 0));
    material->fdDiffuseColor->eventIn()->send(&green, TX3DTime{1, 0});
    picture = draw(renderer, noLights);
    EXPECT_EQ(*picture->pixelAt(32, 32), (TVector3Byte{0, 255, 0}));
}

TEST_F(GLRendererTest, ShaderSourcesGoToTheLogWhenAsked) {
    load("Shape { appearance Appearance { material Material { } } geometry Box { } }");
    glesLibraries().logShaderSources = true;
    LogCapture log;
    TGLRenderer renderer(nullptr, cache);
    TLightInstancesList noLights;
    draw(renderer, noLights);
    glesLibraries().logShaderSources = false;
    EXPECT_NE(log.text().find("Generated Shader"), std::string::npos);
    EXPECT_NE(log.text().find("qor_ModelViewMatrix"), std::string::npos);
}

TEST_F(GLRendererTest, SolidColorModeDrawsUnlitAndUntextured) {
    load(texturedQuad(imageTexture("checker.png", true)));
    if (HasFatalFailure()) return;
    TGLRenderer renderer(nullptr, cache);
    prepareTextures(renderer);
    renderer.attributes->setDrawMode(1);
    renderer.attributes->solidColor = {0, 0, 1};
    TDirectionalLightNode light("", "");
    TLightInstancesList lights;
    TTraverseState origin;
    lights.add(light.createLightInstance(origin));
    std::unique_ptr<TRGBImage> picture = draw(renderer, lights);
    EXPECT_EQ(*picture->pixelAt(20, 20), (TVector3Byte{0, 0, 255}));
    EXPECT_EQ(*picture->pixelAt(40, 44), (TVector3Byte{0, 0, 255}));
    EXPECT_TRUE(renderer.shader.textureShaders.empty());
    EXPECT_TRUE(renderer.shader.lights.empty());
}

TEST_F(GLRendererTest, CubeMapAnd3DTextureResources) {
    const std::string side = imageTexture("checker.png", true);
    load(texturedQuad("ComposedCubeMapTexture { back " + side + " front " + side + " left " + side + " right " + side +
                      " top " + side + " bottom " + side + " }") +
         texturedQuad("ImageTexture3D { }"));
    if (HasFatalFailure()) return;
    TestWarnings warnings;
    {
        TGLRenderer renderer(nullptr, cache);
        prepareTextures(renderer);
        EXPECT_EQ(cache.cubeMaps.size(), 1u);
        EXPECT_EQ(warnings.lines, std::vector<std::string>{"X3d: E3dTex0"});
        // The cube map is sampled by its unit; the 3D texture leaves its square untextured.
        TLightInstancesList noLights;
        draw(renderer, noLights);
        EXPECT_EQ(warnings.lines.size(), 1u) << warnings.lines.back();
        EXPECT_EQ(cache.programs.size(), 2u);
    }
    // The renderer gave every texture back when it went.
    EXPECT_TRUE(cache.cubeMaps.empty());
}

TEST_F(GLRendererTest, MovieTextureShowsTheFrameOfItsElapsedTime) {
    for (int i = 1; i <= 3; ++i)
        writeCheckerPng(textureFolder(), "frame" + std::to_string(i) + ".png", {uint8_t(80 * i), 0, 0},
                        {uint8_t(80 * i), 0, 0});
    load(texturedQuad("MovieTexture { url \"file://" + textureFolder() + "/frame@counter(1).png\" }"));
    if (HasFatalFailure()) return;
    TGLRenderer renderer(nullptr, cache);
    prepareTextures(renderer);
    auto* movie = dynamic_cast<TMovieTextureNode*>(shapes[0]->node()->appearance()->texture());
    ASSERT_NE(movie, nullptr);
    auto* resource = dynamic_cast<TMovieTextureResource*>(renderer.textureResources->find(movie));
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(cache.videoTextures.size(), 1u);
    const GLuint first = resource->textureName();
    movie->timeDependentHandler()->elapsedTime = 1.5 / 25;
    const GLuint second = resource->textureName();
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, first);
    // Backwards, the time counts from the end of the video.
    movie->fdSpeed->setValue(-1);
    movie->timeDependentHandler()->elapsedTime = 0.5 / 25;
    EXPECT_NE(resource->textureName(), first);
    renderer.textureResources->unprepare(movie);
    EXPECT_TRUE(cache.videoTextures.empty());
}

TEST_F(GLRendererTest, ShadingFieldAndNormalMapsChoosePerPixelLighting) {
    const struct {
        std::string shape;
        bool attribute, phong;
    } cases[] = {
        {"Shape { shading \"PHONG\" appearance Appearance { material Material { } } geometry Box { } }", false, true},
        {"Shape { shading \"GOURAUD\" appearance Appearance { material Material { } } geometry Box { } }", true, false},
        {"Shape { appearance Appearance { material Material { } } geometry Box { } }", true, true},
        // A normal map needs per-pixel lighting whatever the shape asks.
        {"Shape { shading \"GOURAUD\" appearance Appearance { material Material { } normalMap " +
             imageTexture("checker.png", true) + " } geometry Box { } }",
         false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        for (auto& s : shapes) s->releaseRendererResources(cache);
        shapes.clear();
        load(c.shape);
        if (HasFatalFailure()) return;
        TGLRenderer renderer(nullptr, cache);
        renderer.attributes->setPerPixelLighting(c.attribute);
        TLightInstancesList noLights;
        draw(renderer, noLights);
        EXPECT_EQ(renderer.shader.phongShading, c.phong);
    }
}

}  // namespace

namespace {

// The first pixel of a 2D texture, read through a framebuffer of our own.
TVector4Byte firstTexel(GLuint texture) {
    GLuint framebuffer = 0;
    gles().glGenFramebuffers(1, &framebuffer);
    gles().glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gles().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    TVector4Byte pixel{};
    gles().glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    gles().glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gles().glDeleteFramebuffers(1, &framebuffer);
    return pixel;
}

}  // namespace

// Rendered textures start magenta, take the drawing on their update and follow their update mode;
// their sizes and the missing depth textures warn as they should.
TEST_F(GLRendererTest, RenderedTexturesDrawOnUpdate) {
    load(texturedQuad("DEF Once RenderedTexture { update \"NEXT_FRAME_ONLY\" dimensions [ 8 8 ] }") +
         texturedQuad("DEF Plain RenderedTexture { }") + texturedQuad("DEF Odd RenderedTexture { dimensions [ 5 8 ] }"));
    if (HasFatalFailure()) return;
    TestWarnings warnings;
    TGLRenderer renderer(nullptr, cache);
    prepareTextures(renderer);
    auto resourceOf = [&](const char* name) {
        return dynamic_cast<TRenderedTextureResource*>(
            renderer.textureResources->find(root->findNode(nodeClassOf<TRenderedTextureNode>(), name, false)));
    };
    TRenderedTextureResource* once = resourceOf("Once");
    TRenderedTextureResource* plain = resourceOf("Plain");
    TRenderedTextureResource* odd = resourceOf("Odd");
    ASSERT_TRUE(once && plain && odd);
    EXPECT_EQ(plain->width, 128);
    EXPECT_EQ(plain->height, 128);
    EXPECT_EQ(odd->width, 8);
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_EQ(warnings.lines[0].rfind("X3d: TexSize 5 x 8, max ", 0), 0u) << warnings.lines[0];
    EXPECT_EQ(firstTexel(once->texture), (TVector4Byte{{255, 0, 255, 255}}));

    auto* onceNode = static_cast<TRenderedTextureNode*>(once->node);
    int draws = 0;
    auto paintGreen = [&] {
        ++draws;
        context->clearBuffers(cbColor | cbDepth, {0, 1, 0, 1});
    };
    bool rendered = false;
    updateGeneratedTexture(*renderer.textureResources, onceNode, shapes[0].get(), {}, paintGreen, rendered);
    EXPECT_TRUE(rendered);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(onceNode->fdUpdate->value(), "NONE");
    EXPECT_EQ(firstTexel(once->texture)[1], 255);
    EXPECT_EQ(firstTexel(once->texture)[0], 0);
    // "NONE" draws no more; "ALWAYS" draws while the handler says an update is due.
    rendered = false;
    updateGeneratedTexture(*renderer.textureResources, onceNode, shapes[0].get(), {}, paintGreen, rendered);
    EXPECT_FALSE(rendered);
    onceNode->fdUpdate->setEnumValue(TSFTextureUpdate::upAlways);
    onceNode->generatedTextureHandler().updateNeeded = false;
    updateGeneratedTexture(*renderer.textureResources, onceNode, shapes[0].get(), {}, paintGreen, rendered);
    EXPECT_FALSE(rendered);
    onceNode->generatedTextureHandler().updateNeeded = true;
    updateGeneratedTexture(*renderer.textureResources, onceNode, shapes[0].get(), {}, paintGreen, rendered);
    EXPECT_TRUE(rendered);
    EXPECT_FALSE(onceNode->generatedTextureHandler().updateNeeded);
    EXPECT_EQ(draws, 2);
    // Drawing into the texture left the screen's projection as it was.
    EXPECT_EQ(context->projectionMatrix(), perspectiveMatrixDeg(45, 1, 0.5f, 20));
    renderer.textureResources->unprepareAll();
    EXPECT_TRUE(cache.imageTextures.empty());
}

TEST_F(GLRendererTest, DepthMapsAndShadowMaps) {
    load("DEF Sun DirectionalLight { }\n" +
         texturedQuad("DEF Depth RenderedTexture { depthMap TRUE dimensions [ 16 16 ] }") +
         texturedQuad("DEF Map GeneratedShadowMap { update \"ALWAYS\" size 16 compareMode \"NONE\" light USE Sun }") +
         // Coordinates at the map's middle depth, as a projection from the light would give.
         "Shape { appearance Appearance { material Material { diffuseColor 1 1 1 } texture DEF Comparing "
         "GeneratedShadowMap { update \"ALWAYS\" size 16 light USE Sun } } geometry IndexedFaceSet { coord "
         "Coordinate { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0 ] } coordIndex [ 0 1 2 3 -1 ] texCoord "
         "TextureCoordinate3D { point [ 0.2 0.2 0.5, 0.8 0.2 0.5, 0.8 0.8 0.5, 0.2 0.8 0.5 ] } } }");
    if (HasFatalFailure()) return;
    TGLFeatures* features = activeGLFeatures();
    ASSERT_TRUE(features);
    const bool depthTextures = features->depthTextures;
    // Without depth textures neither makes a texture.
    features->depthTextures = false;
    {
        TestWarnings warnings;
        TGLRenderer renderer(nullptr, cache);
        prepareTextures(renderer);
        EXPECT_EQ(warnings.lines, (std::vector<std::string>{"X3d: ETexDepth0", "X3d: ETexDepth0", "X3d: ETexDepth0"}));
        EXPECT_TRUE(cache.depthTextures.empty());
    }
    features->depthTextures = depthTextures;
    if (!depthTextures) GTEST_SKIP() << "no depth textures on this GL";
    TestWarnings warnings;
    TGLRenderer renderer(nullptr, cache);
    prepareTextures(renderer);
    EXPECT_TRUE(warnings.lines.empty()) << warnings.lines[0];
    EXPECT_EQ(cache.depthTextures.size(), 3u);
    auto* mapNode = root->findNode(nodeClassOf<TGeneratedShadowMapNode>(), "Map", false);
    auto* map = dynamic_cast<TGeneratedShadowMapResource*>(renderer.textureResources->find(mapNode));
    ASSERT_TRUE(map);
    EXPECT_NE(map->texture, 0u);
    // compareMode "NONE": the shader takes it as a plain 2D texture.
    TShader shader;
    TTextureCombine modulate;
    modulate.init("modulate", "", "");
    ASSERT_TRUE(map->enable(0, shader, modulate));
    ASSERT_EQ(shader.textureShaders.size(), 1u);
    EXPECT_EQ(shader.textureShaders[0]->textureType, TTextureShader::ttTexture2D);
    map->noCompare = false;
    TShader comparing;
    ASSERT_TRUE(map->enable(0, comparing, modulate));
    EXPECT_EQ(comparing.textureShaders[0]->textureType, TTextureShader::ttShadowMap);
    EXPECT_EQ(comparing.textureShaders[0]->shadowMapSize, 16);
    EXPECT_EQ(comparing.textureShaders[0]->shadowLight, root->findNode(nodeClassOf<TDirectionalLightNode>(), "Sun", false));

    // An update draws from the light, with the whole depth range, and puts the projection back.
    int draws = 0;
    bool rendered = false;
    context->applyDepthRange(TDepthRange::drNear);
    updateGeneratedTexture(*renderer.textureResources, mapNode, shapes[1].get(), {},
                           [&] {
                               ++draws;
                               EXPECT_EQ(context->depthRange(), TDepthRange::drWhole);
                               EXPECT_EQ(renderingCamera().target, rtShadowMap);
                           },
                           rendered);
    EXPECT_TRUE(rendered);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(context->depthRange(), TDepthRange::drNear);
    context->applyDepthRange(TDepthRange::drWhole);
    renderingCamera().target = rtScreen;

    // A map that compares is sampled through shadow(): the program links, and a map cleared to the
    // farthest depth leaves the shape lit.
    auto* comparingNode = root->findNode(nodeClassOf<TGeneratedShadowMapNode>(), "Comparing", false);
    updateGeneratedTexture(*renderer.textureResources, comparingNode, shapes[2].get(), {},
                           [&] { context->clearBuffers(cbDepth, {0, 0, 0, 1}); }, rendered);
    renderingCamera().target = rtScreen;
    gles().glViewport(0, 0, 64, 64);
    TLightInstancesList noLights;
    shapes.erase(shapes.begin(), shapes.begin() + 2);
    std::unique_ptr<TRGBImage> picture = draw(renderer, noLights);
    EXPECT_TRUE(warnings.lines.empty()) << warnings.lines[0];
    const TVector3Byte lit = *picture->pixelAt(32, 32);
    EXPECT_GT(int(lit[0]) + lit[1] + lit[2], 3 * 30);
    // Cleared to the nearest depth, everything lies behind the map: the Sun lights the shape
    // through its function, so only the Sun's term goes and the dim global ambient stays.
    static_cast<TGeneratedShadowMapNode*>(comparingNode)->generatedTextureHandler().updateNeeded = true;
    updateGeneratedTexture(*renderer.textureResources, comparingNode, shapes[0].get(), {},
                           [&] {
                               gles().glClearDepthf(0);
                               gles().glClear(GL_DEPTH_BUFFER_BIT);
                               gles().glClearDepthf(1);
                           },
                           rendered);
    renderingCamera().target = rtScreen;
    gles().glViewport(0, 0, 64, 64);
    picture = draw(renderer, noLights);
    const TVector3Byte shadowed = *picture->pixelAt(32, 32);
    EXPECT_LT(int(shadowed[0]) + shadowed[1] + shadowed[2], 60) << int(shadowed[0]);
    EXPECT_GT(int(shadowed[0]), 0);
    EXPECT_GT(int(lit[0]), 3 * int(shadowed[0]));
}

namespace {

struct VertexColorCounter {
    int calls = 0;
    static void paint(const void* data, TVector3Single& color, IArraysShape&, const TVector3Single&, int32_t) {
        ++static_cast<VertexColorCounter*>(const_cast<void*>(data))->calls;
        color = vector3(0, 1, 0);
    }
};

}  // namespace

// VRML 1.0 shapes draw with the state's material, lights and texture; a Material without ambient,
// diffuse and specular colours draws unlit in its emissive colour.
TEST_F(GLRendererTest, VRML1MaterialsLightsAndTextures) {
    struct Case {
        const char* name;
        std::string nodes;
        int channel;  // the one channel that must lead
    } cases[] = {
        {"lit", "DirectionalLight { direction 0 0 -1 } Material { diffuseColor 1 0 0 }", 0},
        {"emissive", "Material { ambientColor [ ] diffuseColor [ ] specularColor [ ] emissiveColor 0 1 0 }", 1},
        {"textured", "DirectionalLight { direction 0 0 -1 } Material { diffuseColor 1 1 1 } Texture2 { filename \"file://" +
                         textureFolder() + "/blue.png\" }", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWarnings warnings;
        for (auto& shape : shapes) shape->releaseRendererResources(cache);
        shapes.clear();
        loadFile("#VRML V1.0 ascii\nSeparator { " + c.nodes + " Cube { } }\n");
        if (HasFatalFailure()) return;
        TGLRenderer renderer(nullptr, cache);
        shapes[0]->enumerateTextures([&](TShape& shape, TAbstractTextureNode* texture) -> void* {
            renderer.textureResources->prepare(*shape.state(true), texture);
            return nullptr;
        });
        TLightInstancesList noBaseLights;
        std::unique_ptr<TRGBImage> picture = draw(renderer, noBaseLights);
        EXPECT_TRUE(warnings.lines.empty()) << warnings.lines[0];
        const TVector3Byte centre = *picture->pixelAt(32, 32);
        for (int i = 0; i < 3; ++i) {
            if (i == c.channel) continue;
            EXPECT_GT(int(centre[c.channel]), int(centre[i]) + 60)
                << int(centre[0]) << " " << int(centre[1]) << " " << int(centre[2]);
        }
    }
}

// The attributes' vertex-colour callback reaches the arrays generator and colours the vertices.
TEST_F(GLRendererTest, VertexColorCallbackColoursTheShape) {
    load("Shape { appearance Appearance { material Material { diffuseColor 1 1 1 } } geometry IndexedFaceSet {"
         " coord Coordinate { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0 ] } coordIndex [ 0 1 2 3 -1 ] } }");
    if (HasFatalFailure()) return;
    TGLRenderer renderer(nullptr, cache);
    VertexColorCounter counter;
    renderer.attributes->setVertexColorCallback(vertexColorCallback(&VertexColorCounter::paint, &counter));
    TDirectionalLightNode light("", "");
    light.fdDirection->setValue({0, 0, -1});
    TTraverseState origin;
    TLightInstancesList lights;
    lights.add(light.createLightInstance(origin));
    std::unique_ptr<TRGBImage> picture = draw(renderer, lights);
    EXPECT_GT(counter.calls, 0);
    const TVector3Byte centre = *picture->pixelAt(32, 32);
    EXPECT_GT(int(centre[1]), int(centre[0]) + 60);
}

// A CommonSurfaceShader's ambient map scales the lights' ambient term in the fragment code, and a
// normal map turns bump mapping on; both programs link.
TEST_F(GLRendererTest, SurfaceMapsAndNormalMaps) {
    load("Shape { appearance DEF Surface Appearance { } geometry IndexedFaceSet {"
         " coord Coordinate { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0 ] } coordIndex [ 0 1 2 3 -1 ]"
         " texCoord TextureCoordinate { point [ 0 0, 1 0, 1 1, 0 1 ] } } }\n"
         "Shape { appearance Appearance { material Material { } normalMap " + imageTexture("blue.png", true) +
         " } geometry IndexedFaceSet { coord Coordinate { point [ 5 5 0, 6 5 0, 6 6 0 ] } coordIndex [ 0 1 2 -1 ]"
         " texCoord TextureCoordinate { point [ 0 0, 1 0, 1 1 ] } } }\n"
         "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 9 9 0, 9 9 1, 9 8 0 ] } coordIndex [ 0 1 2 -1 ] }"
         " appearance Appearance { texture DEF Blue " + imageTexture("blue.png", true) + " } }");
    if (HasFatalFailure()) return;
    auto* appearance = dynamic_cast<TAppearanceNode*>(root->findNode(nodeClassOf<TAppearanceNode>(), "Surface", false));
    ASSERT_TRUE(appearance);
    auto* surface = new TCommonSurfaceShaderNode("", "");
    surface->fdDiffuseFactor->setValue(vector3(0, 0, 0));
    surface->fdSpecularFactor->setValue(vector3(0, 0, 0));
    surface->fdAmbientFactor->setValue(vector3(1, 1, 1));
    surface->fdAmbientTexture->setValue(root->findNode(nodeClassOf<TImageTextureNode>(), "Blue", false));
    appearance->fdShaders->add(surface);

    TestWarnings warnings;
    TGLRenderer renderer(nullptr, cache);
    for (auto& s : shapes)
        s->enumerateTextures([&](TShape& shape, TAbstractTextureNode* texture) -> void* {
            renderer.textureResources->prepare(*shape.state(true), texture);
            return nullptr;
        });
    TDirectionalLightNode light("", "");
    light.fdDirection->setValue({0, 0, -1});
    light.fdAmbientIntensity->setValue(1);
    TTraverseState origin;
    TLightInstancesList lights;
    lights.add(light.createLightInstance(origin));
    context->clearBuffers(cbColor | cbDepth, {0.1f, 0.1f, 0.1f, 1});
    renderer.beginPass(&lights, {}, 0);
    for (size_t i = 0; i < 2; ++i) {
        shapes[i]->modelView = lookAtMatrix({0, 0, 3}, {0, 0, 0}, {0, 1, 0});
        renderer.drawShape(*shapes[i], nullptr);
        if (i == 0) {
            EXPECT_TRUE(renderer.shader.surfaceTextures[0].enabled);
        } else {
            EXPECT_TRUE(renderer.bumpMappingUsed);
        }
    }
    renderer.endPass();
    std::unique_ptr<TRGBImage> picture = saveScreenRGB({0, 0, 64, 64});
    EXPECT_TRUE(warnings.lines.empty()) << warnings.lines[0];
    const TVector3Byte centre = *picture->pixelAt(32, 32);
    EXPECT_GT(int(centre[2]), int(centre[0]) + 60) << int(centre[0]) << " " << int(centre[1]) << " " << int(centre[2]);
}

// A ScreenEffect's shader is linked once while the node is enabled; its texture fields are
// prepared; a shader that does not compile warns and leaves the effect without a program.
TEST_F(GLRendererTest, ScreenEffectPrograms) {
    const std::string vertex = "ShaderPart { type \"VERTEX\" url \"data:text/plain,attribute vec2 vertex;"
                               " void main() { gl_Position = vec4(vertex, 0.0, 1.0); }\" }";
    load("DEF Good ScreenEffect { shaders ComposedShader { inputOutput SFNode picture " +
         imageTexture("checker.png", true) + " parts [ " + vertex +
         " ShaderPart { type \"FRAGMENT\" url \"data:text/plain,precision mediump float; uniform sampler2D picture;"
         " void main() { gl_FragColor = texture2D(picture, vec2(0.5)); }\" } ] } }\n"
         "DEF Broken ScreenEffect { shaders ComposedShader { parts [ " + vertex +
         " ShaderPart { type \"FRAGMENT\" url \"data:text/plain,void main() { gl_FragColor = nonsense; }\" } ] } }\n"
         "DEF Off ScreenEffect { enabled FALSE shaders ComposedShader { parts [ " + vertex + " ] } }\n"
         "Shape { geometry Box { } }");
    if (HasFatalFailure()) return;
    auto effect = [&](const char* name) { return root->findNode(nodeClassOf<TScreenEffectNode>(), name, false); };
    TestWarnings warnings;
    TGLRenderer renderer(nullptr, cache);
    for (const char* name : {"Good", "Good", "Broken", "Off"}) renderer.prepareScreenEffect(effect(name));
    EXPECT_NE(renderer.screenEffectProgram(effect("Good")), nullptr);
    EXPECT_EQ(renderer.screenEffectProgram(effect("Broken")), nullptr);
    EXPECT_EQ(renderer.screenEffectProgram(effect("Off")), nullptr);
    EXPECT_EQ(renderer.screenEffectPrograms.size(), 1u);
    EXPECT_EQ(renderer.textureResources->count(), 1);
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_EQ(warnings.lines[0].rfind("X3d: ESEShader: ", 0), 0u) << warnings.lines[0];
    renderer.releaseScreenEffects();
    renderer.prepareScreenEffect(effect("Good"));
    EXPECT_EQ(renderer.screenEffectPrograms.size(), 1u);
}
