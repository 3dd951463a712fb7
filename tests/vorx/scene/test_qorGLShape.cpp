// The GL state of scene shapes: what a change set drops from the buffer cache entry and the
// prepared flags, preparing textures and the blending test again, and the context closing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "glFixtures.h"
#include "vorx/geometry/x3dGeometryNodes.h"
#include "vorx/scene/gl/qorGLShape.h"
#include "vorx/scene/gl/qorOcclusionQueries.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesTexturing.h"
#include "vorx/x3d/x3dTextFiles.h"
#include "vorx/x3d/x3dTraverse.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class GLShapeTestScene : public TquietShapeScene, public IGLShapesScene {
public:
    explicit GLShapeTestScene(TGLRenderer& renderer) : renderer(renderer) {}
    TGLRenderer& shapesRenderer() override { return renderer; }
    void unprepareShapes() override { ++unprepared; }

    TGLRenderer& renderer;
    int unprepared = 0;
};

class GLShapeTest : public LlvmpipeTest {
protected:
    void SetUpGL() override {
        installGeometryNodes();
        renderer = std::make_unique<TGLRenderer>(std::make_unique<TRenderingAttributes>(), cache);
        scene = std::make_unique<GLShapeTestScene>(*renderer);
    }
    void TearDown() override {
        if (shape) shape->cacheEntry = nullptr;
        shape.reset();
        scene.reset();
        renderer.reset();
        root.reset();
        LlvmpipeTest::TearDown();
    }

    void load(const std::string& body) {
        shape.reset();
        root = readClassicText("#X3D V3.3 utf8\nPROFILE Interchange\n" + body + "\n");
        ASSERT_NE(root, nullptr);
        root->traverse(nodeClassOf<TAbstractGeometryNode>(),
                       [&](TX3DNode* node, TTraverseStateStack& stack, TTraversalParentLink*, bool&) -> void* {
                           if (!shape)
                               shape = std::make_unique<TGLSceneShape>(scene.get(), *scene,
                                                                       static_cast<TAbstractGeometryNode*>(node),
                                                                       std::make_unique<TTraverseState>(stack.top()));
                           return nullptr;
                       });
        ASSERT_NE(shape, nullptr);
    }

    TAbstractTextureNode* mainTexture() { return shape->node()->appearance()->mainTexture(); }

    TRendererCache cache;
    std::unique_ptr<TGLRenderer> renderer;
    std::unique_ptr<GLShapeTestScene> scene;
    std::unique_ptr<TX3DFileRootNode> root;
    std::unique_ptr<TGLSceneShape> shape;
};

const std::string texturedQuad =
    "Shape { appearance Appearance { texture PixelTexture { image 2 2 4 0xFF000080 0x00FF0080 0x0000FF80 "
    "0xFFFFFF80 } } geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0 ] } "
    "coordIndex [ 0 1 2 -1 ] } }";

}  // namespace

TEST_F(GLShapeTest, ChangeSetsInvalidateOnlyTheBufferKindsTheyMakeStale) {
    load(texturedQuad);
    ASSERT_FALSE(HasFatalFailure());
    auto entry = std::make_unique<TShapeCacheEntry>();
    shape->cacheEntry = entry.get();
    struct Case {
        TX3DChanges changes;
        TVboTypes reloaded;
    } cases[] = {
        {{shapeChangeCoordinates, shapeChangeGeometryNode}, vboTypes({vtCoordinate})},
        {{shapeChangeColorNode}, TVboTypes::all()},
        {{shapeChangeVertexArrays}, TVboTypes::all()},
        {{shapeChangeShapeNode}, TVboTypes::all()},
        {{shapeChangeWholeGraph}, {}},
        {{shapeChangeTransformation}, {}},
    };
    for (const Case& c : cases) {
        entry->vboToReload = {};
        shape->changed(false, c.changes);
        EXPECT_EQ(entry->vboToReload, c.reloaded) << x3dChangesToStr(c.changes);
    }
    EXPECT_EQ(scene->unprepared, 0);
}

TEST_F(GLShapeTest, ATextureChangePreparesTheTextureAndTheBlendingTestAgain) {
    load(texturedQuad);
    ASSERT_FALSE(HasFatalFailure());
    shape->prepareResources();
    EXPECT_TRUE(shape->preparedForRenderer);
    ASSERT_TRUE(shape->usesBlendingValid);
    EXPECT_TRUE(shape->usesBlending);  // half-transparent pixels
    ASSERT_NE(renderer->textureResources->find(mainTexture()), nullptr);

    // Never drawn: no cache entry, yet texture changes still reach the renderer and the scene.
    shape->changed(false, {shapeChangeTextureData, shapeChangeGeometryNode});
    EXPECT_EQ(renderer->textureResources->find(mainTexture()), nullptr);
    EXPECT_FALSE(shape->preparedForRenderer);
    EXPECT_FALSE(shape->usesBlendingValid);
    EXPECT_EQ(scene->unprepared, 1);

    shape->prepareResources();
    EXPECT_NE(renderer->textureResources->find(mainTexture()), nullptr);
    EXPECT_TRUE(shape->usesBlendingValid);

    // A blending check only redoes the test.
    shape->changed(false, {shapeChangeBlendingCheck});
    EXPECT_TRUE(shape->preparedForRenderer);
    EXPECT_FALSE(shape->usesBlendingValid);
    EXPECT_EQ(scene->unprepared, 2);

    // After the context closes everything is prepared again before drawing.
    shape->prepareResources();
    renderer->textureResources->unprepareAll();
    shape->glContextClose();
    EXPECT_FALSE(shape->preparedForRenderer);
    EXPECT_FALSE(shape->usesBlendingValid);
    shape->prepareResources();
    EXPECT_NE(renderer->textureResources->find(mainTexture()), nullptr);
    EXPECT_TRUE(shape->usesBlending);
}

TEST_F(GLShapeTest, BlendingTest) {
    const std::string triangle = "IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0 ] } coordIndex [ 0 1 2 -1 ] ";
    struct Case {
        const char* name;
        std::string text;
        bool blending;
    } cases[] = {
        {"no appearance", "Shape { geometry " + triangle + "} }", false},
        {"opaque material", "Shape { appearance Appearance { material Material { } } geometry " + triangle + "} }", false},
        {"transparent material",
         "Shape { appearance Appearance { material Material { transparency 0.5 } } geometry " + triangle + "} }", true},
        {"RGBA colours",
         "Shape { geometry " + triangle + "color ColorRGBA { color [ 1 0 0 1, 0 1 0 1, 0 0 1 1 ] } } }", true},
        {"opaque texture",
         "Shape { appearance Appearance { texture PixelTexture { image 1 1 3 0xFF0000 } } geometry " + triangle + "} }",
         false},
    };
    for (const Case& c : cases) {
        load(c.text);
        ASSERT_FALSE(HasFatalFailure()) << c.name;
        EXPECT_EQ(shape->blending(), c.blending) << c.name;
    }
}

TEST_F(GLShapeTest, OcclusionQueryObjectsDeleteTheirBuffersWhenTheContextCloses) {
    TOcclusionQueryRenderer queries;
    gles().glGenBuffers(1, &queries.vertexBuffer);
    gles().glGenBuffers(1, &queries.indexBuffer);
    gles().glBindBuffer(GL_ARRAY_BUFFER, queries.vertexBuffer);
    gles().glBindBuffer(GL_ARRAY_BUFFER, 0);
    queries.prepared = true;
    const GLuint vertexBuffer = queries.vertexBuffer;
    ASSERT_TRUE(gles().glIsBuffer(vertexBuffer));
    queries.glContextClose();
    EXPECT_EQ(queries.vertexBuffer, 0u);
    EXPECT_EQ(queries.indexBuffer, 0u);
    EXPECT_FALSE(queries.prepared);
    EXPECT_FALSE(gles().glIsBuffer(vertexBuffer));
}
