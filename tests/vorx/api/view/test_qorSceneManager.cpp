// The scene manager on llvmpipe: its projection and defaults, its errors, references to freed
// scenes and cameras, whole frames (blending, headlight, backgrounds, screen effects), picking with
// the pointer and the GL context closing and opening again.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "testContainer.h"
#include "vorx/api/view/qorSceneManager.h"
#include "vorx/geometry/x3dGeometryNodes.h"
#include "vorx/scene/gl/qorGLImages.h"
#include "vorx/scene/gl/qorRenderContext.h"
#include "vorx/scene/glFixtures.h"
#include "vorx/scene/goldenImage.h"
#include "vorx/scene/qorScene.h"
#include "vorx/x3d/x3dNodesEnvironment.h"
#include "vorx/x3d/x3dNodesNavigation.h"
#include "vorx/x3d/x3dNodesSensors.h"
#include "vorx/x3d/x3dNodesTextures3D.h"
#include "vorx/x3d/x3dNodesExtensions.h"
#include "vorx/scene/gl/qorGLVersion.h"
#include "vorx/x3d/x3dTextFiles.h"

using namespace vorx;
using namespace x3dtest;

namespace {

// A square of side 2 around (x, 0, z) facing +Z.
std::string managerQuad(float z, const std::string& emissive, float transparency, float x = 0,
                        const std::string& diffuse = "0 0 0") {
    std::string p;
    for (const auto& [cx, cy] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
        p += std::to_string(cx + x) + " " + std::to_string(cy) + " " + std::to_string(z) + ", ";
    return "Shape { appearance Appearance { material Material { diffuseColor " + diffuse + " emissiveColor " +
           emissive + " transparency " + std::to_string(transparency) +
           " } } geometry IndexedFaceSet { solid FALSE coord Coordinate { point [ " + p +
           "] } coordIndex [ 0 1 2 3 -1 ] } }\n";
}

// Events a node's output sends, as "<name>" or "<name> TRUE/FALSE".
class ManagerEventLog {
public:
    std::vector<std::string> lines;
    void watch(TX3DEvent* event, const std::string& name) {
        names_[event] = name;
        event->addNotification(eventReceive<&ManagerEventLog::heard>(this));
    }

private:
    void heard(TX3DEvent* event, TX3DField* value, const TX3DTime&) {
        std::string line = names_[event];
        if (auto* b = dynamic_cast<TSFBool*>(value)) line += b->value() ? " TRUE" : " FALSE";
        lines.push_back(line);
    }
    std::map<TX3DEvent*, std::string> names_;
};

class SceneManagerTest : public LlvmpipeTest {
protected:
    void SetUpGL() override {
        installGeometryNodes();
        renderContext = std::make_unique<TRenderContext>();
        setActiveRenderContext(renderContext.get());
        container.width = container.height = 64;
        sm = std::make_unique<TqorSceneManager>();
        container.Controls().InsertBack(sm.get());
        sm->OpenGLResources();
    }
    void TearDown() override {
        sm.reset();
        scene.reset();
        setActiveProgram(nullptr);
        setActiveRenderContext(nullptr);
        renderContext.reset();
        LlvmpipeTest::TearDown();
    }

    // A new main scene in the world.
    void load(const std::string& body, bool main = true) {
        if (scene) {
            sm->SetPrimaryScene(nullptr);
            sm->Items()->removeChild(scene.get());
        }
        scene = std::make_unique<TqorScene>();
        scene->load(readClassicText("#X3D V3.3 utf8\nPROFILE Interchange\n" + body).release(), true, false);
        sm->Items()->addChild(scene.get());
        if (main) sm->SetPrimaryScene(scene.get());
    }

    void look(const TVector3Single& eye) {
        const TVector3Single dir = vector3(-eye[0], -eye[1], -0.5f - eye[2]);
        sm->RequireCamera()->setView(eye, dir, vector3(0, 1, 0), true);
    }

    // One frame as the container draws it; the colour in the middle.
    TVector3Byte frame() {
        sm->BeforeDraw();
        sm->Draw();
        picture = saveScreenRGB({0, 0, 64, 64});
        return *picture->pixelAt(32, 32);
    }

    template <class N>
    N* node(const std::string& name) {
        return dynamic_cast<N*>(scene->rootNode()->findNode(nodeClassOf<N>(), name, false));
    }

    test::TTestContainer container;
    std::unique_ptr<TRenderContext> renderContext;
    std::unique_ptr<TqorSceneManager> sm;
    std::unique_ptr<TqorScene> scene;
    std::unique_ptr<TRGBImage> picture;
};

// The projection a frame uses, from the main scene's viewpoint and navigation info.
TEST_F(SceneManagerTest, ProjectionFromTheViewpointAndNavigationInfo) {
    struct Case {
        const char* body;
        float fallbackFar;
        uint8_t kind;
        float angleY, far;
        float width, height;
    };
    const std::string box = managerQuad(0, "1 1 1", 0);  // 2 x 2 x 0: average size 4 / 3
    const float world = 20 * 4.0f / 3;
    const Case cases[] = {
        {"", 0, 1, 45, world, 0, 0},
        {"NavigationInfo { visibilityLimit 0 }\n", 0, 1, 45, world, 0, 0},
        {"NavigationInfo { visibilityLimit 0 }\n", 7, 1, 45, 7, 0, 0},
        {"NavigationInfo { visibilityLimit 5 }\n", 7, 1, 45, 5, 0, 0},
        {"Viewpoint { fieldOfView 1 }\n", 0, 1, 57.29578f, world, 0, 0},
        // Two values move the corner; the missing width and height stay 2.
        {"OrthoViewpoint { fieldOfView [ -2 -1 ] }\n", 0, 0, 45, world, 2, 2},
        {"OrthoViewpoint { fieldOfView [ -2 -1 2 1 ] }\n", 0, 0, 45, world, 4, 4},
        {"OrthoViewpoint { }\n", 0, 0, 45, world, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        load(c.body + box);
        sm->fallbackFar = c.fallbackFar;
        const TViewProjection p = sm->ComputeProjection(1);
        EXPECT_EQ(p.kind, c.kind);
        EXPECT_NEAR(p.angleY, c.angleY, 1e-3);
        EXPECT_NEAR(p.farFinite, c.far, 1e-3);
        if (c.kind == 0) {
            EXPECT_NEAR(p.dimensions[2], c.width, 1e-4);
            EXPECT_NEAR(p.dimensions[3], c.height, 1e-4);
        }
    }
}

// Without a main scene: perspective at 45 degrees, an examine camera fitted to the world, far at
// 20 world sizes (20 near distances for an empty world), the background colour and no headlight.
TEST_F(SceneManagerTest, WithoutAMainSceneTheDefaults) {
    TViewProjection p = sm->ComputeProjection(1);
    auto* examine = dynamic_cast<TExamineCamera*>(sm->Camera());
    ASSERT_NE(examine, nullptr);
    EXPECT_FLOAT_EQ(examine->radius, 0.005f);
    EXPECT_EQ(p.kind, 1);
    EXPECT_NEAR(p.angleY, 45, 1e-3);
    EXPECT_FLOAT_EQ(p.nearValue, 0.003f);
    EXPECT_FLOAT_EQ(p.farFinite, 20 * 0.003f);
    EXPECT_EQ(sm->ActiveHeadlightNode(), nullptr);
    EXPECT_EQ(sm->HeadlightFlags(), 0);

    sm->backgroundColor = {{0, 0, 1, 1}};
    EXPECT_EQ(frame(), (TVector3Byte{0, 0, 255}));
    EXPECT_EQ(sm->RenderParams().fog, nullptr);
    EXPECT_EQ(sm->RenderParams().lightsWithGlobal.count(), 0);

    // A scene in the world that is not the main one sizes the world only.
    load(managerQuad(0, "1 0 0", 0), false);
    EXPECT_EQ(sm->PrimaryScene(), nullptr);
    EXPECT_NEAR(sm->ComputeProjection(1).farFinite, 20 * 4.0f / 3, 1e-4);
}

TEST_F(SceneManagerTest, WrongModesKindsAndMissingManagerRaise) {
    try {
        sm->NavigationMode(5);
        FAIL() << "no exception";
    } catch (const EInternalError& e) {
        EXPECT_NE(std::string(e.what()).find("NavType unknown"), std::string::npos);
    }
    // The guard is down again: the next change works.
    sm->NavigationMode(2);
    auto* walk = dynamic_cast<TWalkCamera*>(sm->Camera());
    ASSERT_NE(walk, nullptr);
    EXPECT_TRUE(walk->gravity);
    sm->NavigationMode(3);
    EXPECT_FALSE(walk->gravity);
    EXPECT_EQ(sm->Camera(), walk);
    sm->NavigationMode(1);
    auto* examine = dynamic_cast<TExamineCamera*>(sm->Camera());
    ASSERT_NE(examine, nullptr);
    EXPECT_TRUE(examine->turntable);

    struct FrustumKindManager : TqorSceneManager {
        uint8_t ViewpointProjectionKind(TX3DNode*) override { return 2; }
    } frustumKind;
    EXPECT_THROW(frustumKind.ComputeProjection(1), EInternalError);

    TqorViewport alone;
    EXPECT_THROW(alone.Items(), EViewportSceneManagerMissing);
    EXPECT_THROW(alone.Draw(), EViewportSceneManagerMissing);
    try {
        alone.PrimaryScene();
    } catch (const EViewportSceneManagerMissing& e) {
        EXPECT_STREQ(e.what(), "Root unassigned");
    }
    float h = 0;
    const T3DTriangle* ground = &*std::make_unique<T3DTriangle>();
    EXPECT_FALSE(alone.CameraGroundHeight(nullptr, vector3(0, 0, 0), h, ground));
    EXPECT_EQ(h, std::numeric_limits<float>::max());
    EXPECT_EQ(ground, nullptr);
    TVector3Single moved{};
    EXPECT_TRUE(alone.CameraCanMove(nullptr, vector3(1, 2, 3), moved, false));
    EXPECT_EQ(moved, vector3(1, 2, 3));
    EXPECT_FALSE(alone.PointerActivate(true));

    // Linked, a viewport answers from the manager; the manager unlinks it when freed.
    {
        TqorSceneManager other;
        alone.SetSceneManager(&other);
        EXPECT_EQ(alone.Items(), other.Items());
        EXPECT_EQ(other.Viewports().size(), 2u);
    }
    EXPECT_EQ(alone.SceneManager(), nullptr);
}

// Freeing the main scene, a picked item or the camera elsewhere leaves no reference behind.
TEST_F(SceneManagerTest, FreedSceneAndCameraAreForgotten) {
    load(managerQuad(0, "1 0 0", 0));
    look({0, 0, 4});
    container.mouse = {32, 32};
    sm->Motion(MotionEventOf({32, 32}, {32, 32}, 0, 0));
    ASSERT_NE(sm->PointerHit(), nullptr);
    scene.reset();
    EXPECT_EQ(sm->PrimaryScene(), nullptr);
    EXPECT_EQ(sm->PointerHit(), nullptr);
    EXPECT_EQ(sm->Items()->childCount(), 0);
    sm->backgroundColor = {{0, 1, 0, 1}};
    EXPECT_EQ(frame(), (TVector3Byte{0, 255, 0}));

    auto* own = new TWalkCamera(nullptr);
    sm->SetCamera(own);
    delete own;
    EXPECT_EQ(sm->Camera(), nullptr);
    sm->Update(0.1f, *std::make_unique<bool>(true));
    EXPECT_NE(sm->RequireCamera(), nullptr);
}

// Opaque and half-transparent squares seen from both sides, drawn through the scene manager: the
// blended one is always mixed over what is behind it.
TEST_F(SceneManagerTest, BlendedShapesFromEitherSide) {
    load("NavigationInfo { headlight FALSE }\n" + managerQuad(0, "1 0 0", 0, -0.6f) +
         managerQuad(-1, "0 0 1", 0.5f, 0.6f));
    look({0, 0, 4});
    frame();
    EXPECT_EQ(compareWithGolden("manager_blended_front", *picture, 3), "");
    look({0, 0, -5});
    frame();
    EXPECT_EQ(compareWithGolden("manager_blended_back", *picture, 3), "");
}

TEST_F(SceneManagerTest, HeadlightAndBackgrounds) {
    load("NavigationInfo { headlight TRUE }\n"
         "DEF Sky Background { skyColor [ 0 0 1, 1 1 1 ] skyAngle 1.57 groundColor [ 0 0.6 0, 0 0.3 0 ] "
         "groundAngle 1.57 }\nDEF Plain Background { skyColor 1 1 0 }\n" +
         managerQuad(0, "0 0 0", 0, 0, "1 1 1"));
    look({0, 0, 4});
    EXPECT_EQ(sm->HeadlightFlags(), 2);
    ASSERT_NE(sm->ActiveHeadlightNode(), nullptr);
    const TVector3Byte lit = frame();
    EXPECT_GT(lit[0], 150);
    EXPECT_EQ(compareWithGolden("manager_headlight_sky", *picture, 3), "");
    EXPECT_EQ(sm->RenderParams().lightsWithGlobal.count(), 1);
    const TVector3Byte sky = *picture->pixelAt(2, 60);
    EXPECT_NE(sky, *picture->pixelAt(2, 2)) << "sky and ground rings differ";

    scene->setHeadlightOn(false);
    EXPECT_EQ(sm->ActiveHeadlightNode(), nullptr);
    EXPECT_LT(frame()[0], 40);

    scene->backgroundStack().setBind(node<TBackgroundNode>("Plain"), true);
    frame();
    EXPECT_EQ(*picture->pixelAt(2, 60), (TVector3Byte{255, 255, 0}));
    // The sky sphere sits between near and far.
    const float r = scene->skySphereRadius;
    EXPECT_GT(r, sm->Projection().nearValue);
    EXPECT_LT(r, sm->Projection().farFinite);
}

// Screen effects run through two textures; an effect that lacks what the chain feeds it leaves the
// frame drawn without effects.
TEST_F(SceneManagerTest, ScreenEffectsAndTheirFailure) {
    const std::string vertex =
        "ShaderPart { type \"VERTEX\" url \"data:text/plain,attribute vec2 vertex; attribute vec2 tex_coord;"
        " varying vec2 tc; void main() { tc = tex_coord; gl_Position = vec4(vertex, 0.0, 1.0); }\" }";
    const std::string invert =
        "ScreenEffect { shaders ComposedShader { parts [ " + vertex +
        " ShaderPart { type \"FRAGMENT\" url \"data:text/plain,precision mediump float; uniform sampler2D screen;"
        " varying vec2 tc; void main() { gl_FragColor = vec4(1.0 - texture2D(screen, tc).rgb, 1.0); }\" } ] } }\n";
    const std::string body = "NavigationInfo { headlight FALSE }\n" + managerQuad(0, "1 0 0", 0);
    load(invert + body);
    look({0, 0, 4});
    sm->backgroundColor = {{0, 0, 0, 1}};
    EXPECT_EQ(frame(), (TVector3Byte{0, 255, 255}));
    EXPECT_EQ(*picture->pixelAt(1, 1), (TVector3Byte{255, 255, 255}));
    EXPECT_NE(sm->screenEffectRTT, nullptr);

    // Two inversions give the scene back.
    load(invert + invert + body);
    look({0, 0, 4});
    EXPECT_EQ(frame(), (TVector3Byte{255, 0, 0}));

    const std::string noTexCoord =
        "ScreenEffect { shaders ComposedShader { parts [ ShaderPart { type \"VERTEX\" url \"data:text/plain,"
        "attribute vec2 vertex; void main() { gl_Position = vec4(vertex, 0.0, 1.0); }\" }"
        " ShaderPart { type \"FRAGMENT\" url \"data:text/plain,precision mediump float;"
        " void main() { gl_FragColor = vec4(0.5); }\" } ] } }\n";
    load(invert + noTexCoord + body);
    look({0, 0, 4});
    EXPECT_EQ(frame(), (TVector3Byte{255, 0, 0}));
    EXPECT_EQ(*picture->pixelAt(1, 1), (TVector3Byte{0, 0, 0}));
}

// Closing the context deletes the viewport's GL objects once; after opening it again the same
// picture is drawn.
TEST_F(SceneManagerTest, ContextClosedAndReopened) {
    static PFNGLDELETETEXTURESPROC realDeleteTextures;
    static PFNGLDELETEBUFFERSPROC realDeleteBuffers;
    static std::map<GLuint, int> deletedTextures, deletedBuffers;
    deletedTextures.clear();
    deletedBuffers.clear();
    realDeleteTextures = gles().glDeleteTextures;
    realDeleteBuffers = gles().glDeleteBuffers;
    gles().glDeleteTextures = [](GLsizei n, const GLuint* names) {
        for (GLsizei i = 0; i < n; ++i) ++deletedTextures[names[i]];
        realDeleteTextures(n, names);
    };
    gles().glDeleteBuffers = [](GLsizei n, const GLuint* names) {
        for (GLsizei i = 0; i < n; ++i) ++deletedBuffers[names[i]];
        realDeleteBuffers(n, names);
    };

    load("ScreenEffect { shaders ComposedShader { parts [ ShaderPart { type \"VERTEX\" url \"data:text/plain,"
         "attribute vec2 vertex; attribute vec2 tex_coord; varying vec2 tc; void main() { tc = tex_coord;"
         " gl_Position = vec4(vertex, 0.0, 1.0); }\" } ShaderPart { type \"FRAGMENT\" url \"data:text/plain,"
         "precision mediump float; uniform sampler2D screen; varying vec2 tc;"
         " void main() { gl_FragColor = texture2D(screen, tc).bgra; }\" } ] } }\n"
         "NavigationInfo { headlight FALSE }\n" +
         managerQuad(0, "1 0 0", 0));
    look({0, 0, 4});
    const TVector3Byte before = frame();
    EXPECT_EQ(before, (TVector3Byte{0, 0, 255}));
    const GLuint textures[2] = {sm->screenEffectTextureDest, sm->screenEffectTextureSrc};
    const GLuint quad = sm->screenPointVbo;
    ASSERT_NE(quad, 0u);

    sm->ReleaseGLResources();
    applicationProperties()->_glContextClose();
    for (GLuint t : textures) EXPECT_EQ(deletedTextures[t], 1) << t;
    EXPECT_EQ(deletedBuffers[quad], 1);
    // The shapes' buffers went too, and nothing was deleted twice.
    EXPECT_GT(deletedBuffers.size(), 1u);
    for (const auto& [name, times] : deletedBuffers) EXPECT_EQ(times, 1) << "buffer " << name;
    for (const auto& [name, times] : deletedTextures) EXPECT_EQ(times, 1) << "texture " << name;
    EXPECT_EQ(sm->screenEffectRTT, nullptr);
    EXPECT_EQ(sm->ShadowVolumeRendererOf(), nullptr);

    applicationProperties()->_glContextOpen();
    initGLInformation();
    sm->OpenGLResources();
    EXPECT_EQ(frame(), before);
    gles().glDeleteTextures = realDeleteTextures;
    gles().glDeleteBuffers = realDeleteBuffers;
}

// A left press over a TouchSensor's shape activates it; over a drag sensor a small move keeps the
// drag and a longer one hands the press to the camera.
TEST_F(SceneManagerTest, PointerPicksSensors) {
    load("NavigationInfo { headlight FALSE }\nGroup { children [ DEF Touch TouchSensor { } " +
         managerQuad(0, "1 0 0", 0, -1.2f) + " ] }\nGroup { children [ DEF Drag PlaneSensor { } " +
         managerQuad(0, "0 1 0", 0, 1.2f) + " ] }\n");
    scene->setProcessEvents(true);
    scene->setSpatial(spatialDynamicCollisions);
    look({0, 0, 6});
    frame();
    auto* touch = node<TTouchSensorNode>("Touch");
    auto* drag = node<TPlaneSensorNode>("Drag");
    ManagerEventLog log;
    std::vector<std::string>& heard = log.lines;
    const auto watch = [&](TX3DEvent* e, const std::string& name) { log.watch(e, name); };
    watch(touch->eventIsActive, "touch isActive");
    watch(touch->eventTouchTime, "touchTime");
    watch(drag->eventIsActive, "drag isActive");

    TInputEvent left{};
    left.eventType = itMouseButton;
    left.mouseButton = mbLeft;

    // Over the left square.
    container.mouse = left.position = {12, 32};
    EXPECT_TRUE(sm->Press(left));
    EXPECT_TRUE(sm->Release(left));
    EXPECT_EQ(heard, (std::vector<std::string>{"touch isActive TRUE", "touch isActive FALSE", "touchTime"}));
    EXPECT_EQ(sm->cursor(), mcHand);

    // Over the right square, with 100 pixels per inch: 4.8 pixels keep the drag.
    heard.clear();
    container.dpi = 100;
    container.mouse = left.position = {52, 32};
    EXPECT_TRUE(sm->Press(left));
    EXPECT_EQ(heard, (std::vector<std::string>{"drag isActive TRUE"}));
    sm->Motion(MotionEventOf({52, 32}, {55, 32}, mouseButtonBit(mbLeft), 0));
    EXPECT_TRUE(scene->isDragging());
    EXPECT_EQ(heard.size(), 1u);
    sm->Motion(MotionEventOf({55, 32}, {58, 32}, mouseButtonBit(mbLeft), 0));
    EXPECT_FALSE(scene->isDragging());
    EXPECT_EQ(heard, (std::vector<std::string>{"drag isActive TRUE", "drag isActive FALSE"}));
    EXPECT_TRUE(sm->Camera()->mouseDraggingEnabled) << "navigation takes over";

    // With a player item the Interact button activates nothing.
    heard.clear();
    TqorTransform player;
    sm->SetPlayerItem(&player);
    container.mouse = left.position = {12, 32};
    sm->Press(left);
    sm->Release(left);
    EXPECT_TRUE(heard.empty());
    sm->SetPlayerItem(nullptr);
    scene->setProcessEvents(false);
}

}  // namespace

namespace {

std::string texturedManagerQuad(const std::string& texture, float x) {
    return "Shape { appearance Appearance { material Material { emissiveColor 1 1 1 } texture " + texture +
           " } geometry IndexedFaceSet { solid FALSE coord Coordinate { point [ " + std::to_string(x - 0.5f) +
           " -0.5 0, " + std::to_string(x + 0.5f) + " -0.5 0, " + std::to_string(x + 0.5f) + " 0.5 0, " +
           std::to_string(x - 0.5f) + " 0.5 0 ] } texCoord TextureCoordinate { point [ 0 0, 1 0, 1 1, 0 1 ] }"
           " coordIndex [ 0 1 2 3 -1 ] } }\n";
}

}  // namespace

// Generated textures are drawn before the frame when due, and a change marks the kinds it makes stale.
TEST_F(SceneManagerTest, GeneratedTexturesFollowChanges) {
    load("NavigationInfo { headlight FALSE }\n" +
         texturedManagerQuad("DEF Once RenderedTexture { update \"NEXT_FRAME_ONLY\" dimensions [ 16 16 ] }", -1.2f) +
         texturedManagerQuad("DEF Rendered RenderedTexture { update \"ALWAYS\" dimensions [ 16 16 ] }", 0) +
         texturedManagerQuad("DEF Cube GeneratedCubeMapTexture { update \"ALWAYS\" size 16 }", 1.2f));
    look({0, 0, 4});
    auto* once = node<TRenderedTextureNode>("Once");
    auto* rendered = node<TRenderedTextureNode>("Rendered");
    auto* cube = node<TGeneratedCubeMapTextureNode>("Cube");
    ASSERT_TRUE(once && rendered && cube);
    frame();
    EXPECT_EQ(once->fdUpdate->value(), "NONE");
    EXPECT_FALSE(rendered->generatedTextureHandler().updateNeeded);
    EXPECT_FALSE(cube->generatedTextureHandler().updateNeeded);
    GLint viewport[4];
    gles().glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 64) << "the screen's viewport is back after drawing into textures";
    EXPECT_EQ(viewport[3], 64);

    struct Case {
        const char* what;
        std::function<void()> change;
        bool rendered, cube;
    };
    const Case cases[] = {
        {"nothing visible", [&] { scene->visibleChanged(0); }, false, false},
        {"non-geometry", [&] { scene->visibleChanged(vcVisibleNonGeometry); }, true, true},
        {"camera", [&] { scene->cameraChanged(sm->Camera()); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rendered->generatedTextureHandler().updateNeeded = false;
        cube->generatedTextureHandler().updateNeeded = false;
        c.change();
        EXPECT_EQ(rendered->generatedTextureHandler().updateNeeded, c.rendered);
        EXPECT_EQ(cube->generatedTextureHandler().updateNeeded, c.cube);
    }
    // A frame draws what is due again.
    frame();
    EXPECT_FALSE(rendered->generatedTextureHandler().updateNeeded);
}

// With stencil shadows possible and switched on, perspective views reach to infinity and the
// stencil buffer is cleared, but only while the scene has a light that casts shadow volumes.
TEST_F(SceneManagerTest, ShadowVolumesMakeFarInfiniteAndClearTheStencil) {
    static std::vector<GLbitfield> clears;
    static PFNGLCLEARPROC realClear;
    clears.clear();
    realClear = gles().glClear;
    gles().glClear = [](GLbitfield mask) {
        clears.push_back(mask);
        realClear(mask);
    };
    const bool wasPossible = activeGLFeatures()->stencilShadowsPossible;
    activeGLFeatures()->stencilShadowsPossible = true;
    for (const bool light : {false, true}) {
        SCOPED_TRACE(light);
        load(std::string(light ? "PointLight { location 0 3 3 shadowVolumes TRUE }\n" : "") +
             "NavigationInfo { headlight FALSE }\n" + managerQuad(0, "1 0 0", 0));
        look({0, 0, 4});
        clears.clear();
        frame();
        EXPECT_EQ(sm->Projection().farValue, 0);
        EXPECT_GT(sm->Projection().farFinite, 0);
        ASSERT_FALSE(clears.empty());
        EXPECT_EQ((clears.back() & GL_STENCIL_BUFFER_BIT) != 0, light);
    }
    sm->shadowVolumes = false;
    EXPECT_EQ(sm->ComputeProjection(1).farValue, sm->ComputeProjection(1).farFinite);
    activeGLFeatures()->stencilShadowsPossible = wasPossible;
    gles().glClear = realClear;
}

// A manager that does not act as a viewport prepares for its first further viewport, which draws
// the world; freeing that viewport leaves no reference to it.
TEST_F(SceneManagerTest, FurtherViewportDrawsTheWorld) {
    load("NavigationInfo { headlight FALSE }\n" + managerQuad(0, "1 0 0", 0));
    sm->actsAsViewport = false;
    EXPECT_EQ(sm->ScreenRect().width, 0u);
    auto view = std::make_unique<TqorViewport>();
    view->SetSceneManager(sm.get());
    container.Controls().InsertBack(view.get());
    view->RequireCamera()->setView({0, 0, 4}, {0, 0, -1}, {0, 1, 0}, true);
    sm->BeforeDraw();
    EXPECT_EQ(sm->PreparingViewport(), view.get());
    sm->Draw();
    view->Draw();
    picture = saveScreenRGB({0, 0, 64, 64});
    EXPECT_EQ(*picture->pixelAt(32, 32), (TVector3Byte{255, 0, 0}));

    view.reset();
    EXPECT_EQ(sm->PreparingViewport(), nullptr);
    EXPECT_EQ(sm->Viewports().size(), 1u);
    sm->BeforeDraw();
    sm->Draw();
}

// A viewport that is not full size draws only into its rectangle, with and without screen effects.
TEST_F(SceneManagerTest, PartialViewportStaysInItsRectangle) {
    const std::string invert =
        "ScreenEffect { shaders ComposedShader { parts [ ShaderPart { type \"VERTEX\" url \"data:text/plain,"
        "attribute vec2 vertex; attribute vec2 tex_coord; varying vec2 tc; void main() { tc = tex_coord;"
        " gl_Position = vec4(vertex, 0.0, 1.0); }\" } ShaderPart { type \"FRAGMENT\" url \"data:text/plain,"
        "precision mediump float; uniform sampler2D screen; varying vec2 tc;"
        " void main() { gl_FragColor = vec4(1.0 - texture2D(screen, tc).rgb, 1.0); }\" } ] } }\n";
    sm->setFullSize(false);
    sm->left = sm->bottom = 32;
    sm->width = sm->height = 32;
    sm->backgroundColor = {{1, 0, 0, 1}};
    for (const bool effect : {false, true}) {
        SCOPED_TRACE(effect);
        load((effect ? invert : std::string()) + "NavigationInfo { headlight FALSE }\n");
        renderContext->clearBuffers(cbColor, {0, 0, 1, 1});
        frame();
        EXPECT_EQ(*picture->pixelAt(48, 48), effect ? (TVector3Byte{0, 255, 255}) : (TVector3Byte{255, 0, 0}));
        EXPECT_EQ(*picture->pixelAt(10, 10), (TVector3Byte{0, 0, 255}));
        EXPECT_EQ(*picture->pixelAt(48, 10), (TVector3Byte{0, 0, 255}));
        GLint viewport[4];
        gles().glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], 32);
        EXPECT_EQ(viewport[2], 32);
    }
}
