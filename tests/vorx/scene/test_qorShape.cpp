// Shapes made from geometry read from classic X3D text: their triangles, cached bounds and
// normals, their triangle octree with the ray cache, and what a change set drops.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "vorx/base/qorTimeUtils.h"
#include "vorx/geometry/geometryTestSupport.h"
#include "vorx/scene/qorShape.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesShaders.h"
#include "vorx/x3d/x3dNodesTexturing.h"
#include "vorx/x3d/x3dTextFiles.h"
#include "vorx/x3d/x3dTraverse.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class RecordingScene : public IShapeScene {
public:
    const T3DTriangle* pointed = nullptr;
    int pointerClears = 0, visibleChanges = 0;
    std::vector<int32_t> geometryKinds;

    const T3DTriangle* pointingDeviceTriangle() const override { return pointed; }
    void clearPointerState() override {
        ++pointerClears;
        pointed = nullptr;
    }
    void notifyVisibleChange() override { ++visibleChanges; }
    void geometryChanged(TShape*, int32_t kind) override { geometryKinds.push_back(kind); }
};

class Shapes : public geometrytest::GeometryTest {
protected:
    RecordingScene scene;
    std::unique_ptr<TX3DFileRootNode> root;

    // The shape of the first geometry node of the text.
    std::unique_ptr<TShape> shapeOf(const std::string& shapeText) {
        return shapeOfFile("#X3D V3.3 utf8\nPROFILE Interchange\n" + shapeText + "\n");
    }
    std::unique_ptr<TShape> shapeOfFile(const std::string& fileText) {
        root = readClassicText(fileText);
        EXPECT_NE(root, nullptr);
        std::unique_ptr<TShape> result;
        if (!root) return result;
        root->traverse(nodeClassOf<TAbstractGeometryNode>(),
                       [&](TX3DNode* node, TTraverseStateStack& stack, TTraversalParentLink*, bool&) -> void* {
                           if (!result)
                               result = std::make_unique<TShape>(&scene, static_cast<TAbstractGeometryNode*>(node),
                                                                 std::make_unique<TTraverseState>(stack.top()));
                           return nullptr;
                       });
        EXPECT_NE(result, nullptr);
        return result;
    }
};

const char* const quadText =
    "Transform { translation 10 0 0 children Shape { appearance Appearance { } geometry IndexedFaceSet {"
    " coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] } coordIndex [ 0 1 2 3 -1 ] } } }";

TMFVec3f* pointsOf(TShape& shape) {
    auto* faceSet = shape.originalGeometry();
    return faceSet->coordinates(*shape.state(false)) ? const_cast<TMFVec3f*>(faceSet->coordinates(*shape.state(false)))
                                                     : nullptr;
}

}  // namespace

TEST_F(Shapes, TrianglesBoundsAndCounts) {
    auto shape = shapeOf(quadText);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->trianglesCount(false), 2);
    EXPECT_EQ(shape->localBoundingBox(), box3D(vector3(0, 0, 0), vector3(1, 1, 0)));
    EXPECT_EQ(shape->boundingBox(), box3D(vector3(10, 0, 0), vector3(11, 1, 0)));
    EXPECT_EQ(shape->boundingSphereCenter(), vector3(10.5f, 0.5f, 0));
    EXPECT_FLOAT_EQ(shape->boundingSphereRadiusSqr(), 0.5f);

    std::vector<TTriangle3Single> local, world;
    std::vector<TFaceRef> faces;
    shape->triangulateLocal(false, [&](const TTriangle3Single& t, const TVector3Single(&)[3],
                                       const TVector4Single(&)[3], const TFaceRef& face) {
        local.push_back(t);
        faces.push_back(face);
    });
    shape->triangulate(false, [&](const TTriangle3Single& t, const TVector3Single(&)[3], const TVector4Single(&)[3],
                                  const TFaceRef&) { world.push_back(t); });
    ASSERT_EQ(local.size(), 2u);
    ASSERT_EQ(world.size(), 2u);
    EXPECT_EQ(local[1][2], vector3(0, 1, 0));
    EXPECT_EQ(world[1][2], vector3(10, 1, 0));
    EXPECT_EQ(faces[0].indexBegin, 0);
    EXPECT_EQ(faces[0].indexEnd, 4);
}

// Texture coordinates of unit 0 reach the triangles when the appearance has a texture; without one
// every corner gets (0, 0, 0, 1).
TEST_F(Shapes, TriangleTextureCoordinates) {
    for (const bool textured : {true, false}) {
        auto shape = shapeOf(std::string("Shape { appearance Appearance { ") + (textured ? "texture ImageTexture { }" : "") +
                             " } geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] }"
                             " texCoord TextureCoordinate { point [ 0 0, 1 0, 0 1 ] } coordIndex [ 0 1 2 -1 ] } }");
        ASSERT_TRUE(shape);
        std::vector<TVector4Single> corners;
        shape->triangulateLocal(false, [&](const TTriangle3Single&, const TVector3Single(&)[3],
                                           const TVector4Single(&texCoords)[3], const TFaceRef&) {
            corners.assign(texCoords, texCoords + 3);
        });
        ASSERT_EQ(corners.size(), 3u);
        EXPECT_EQ(corners[1], textured ? vector4(1, 0, 0, 1) : vector4(0, 0, 0, 1)) << textured;
    }
}

TEST_F(Shapes, OctreeAndRayCache) {
    auto shape = shapeOf(quadText);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->octreeTriangles(), nullptr);  // not spatial
    shape->setSpatial(TShape::spatialTriangles);
    ASSERT_NE(shape->octreeTriangles(), nullptr);
    EXPECT_EQ(shape->octreeTriangles()->trianglesCount(), 2);

    TVector3Single point;
    float distance = 0;
    T3DTriangle* hit = shape->rayCollision(point, distance, vector3(0.5f, 0.2f, 5), vector3(0, 0, -1), 7, 1);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->shape, shape.get());
    EXPECT_FLOAT_EQ(distance, 5);
    const int64_t tests = triangleMailboxTests();
    const int64_t queryTag = TBaseTrianglesOctree::nextQueryTag();
    // The same numbers answer from the cache, even for another ray.
    EXPECT_EQ(shape->rayCollision(point, distance, vector3(5, 5, 5), vector3(0, 0, -1), 7, 1), hit);
    EXPECT_EQ(triangleMailboxTests(), tests);
    EXPECT_EQ(TBaseTrianglesOctree::nextQueryTag(), queryTag);
    EXPECT_EQ(shape->rayCollision(point, distance, vector3(5, 5, 5), vector3(0, 0, -1), 7, 2), nullptr);

    // Dropping the octree clears the pointer when it points at one of its triangles.
    scene.pointed = shape->octreeTriangles()->triangles().ptr(0);
    shape->setSpatial(0);
    EXPECT_EQ(scene.pointerClears, 1);
    EXPECT_EQ(shape->octreeTriangles(), nullptr);
}

TEST_F(Shapes, CoordinatesChangeDropsCachesAndMakesOctreeDynamic) {
    auto shape = shapeOf(quadText);
    ASSERT_TRUE(shape);
    shape->setSpatial(TShape::spatialTriangles);
    ASSERT_NE(shape->octreeTriangles(), nullptr);
    EXPECT_EQ(shape->shadowVolumes().borderEdges().count(), 4);
    EXPECT_EQ(shape->shadowVolumes().manifoldEdges().count(), 1);
    const TVector3SingleList* normals = shape->normalsSmooth(false, true);
    EXPECT_EQ(shape->normalsSmooth(false, true), normals);

    TMFVec3f* points = pointsOf(*shape);
    ASSERT_NE(points, nullptr);
    points->items().ptr(2)[0] = vector3(2, 2, 0);  // stretches the box, keeps two triangles

    // A transformation change keeps the local box and the normals.
    shape->changed(false, TX3DChanges{shapeChangeTransformation});
    EXPECT_EQ(shape->localBoundingBox(), box3D(vector3(0, 0, 0), vector3(1, 1, 0)));
    EXPECT_EQ(shape->normalsSmooth(false, true), normals);
    EXPECT_TRUE(scene.geometryKinds.empty());
    EXPECT_EQ(scene.visibleChanges, 1);

    shape->changed(false, TX3DChanges{shapeChangeCoordinates});
    EXPECT_EQ(scene.geometryKinds, (std::vector<int32_t>{4}));
    EXPECT_EQ(shape->localBoundingBox(), box3D(vector3(0, 0, 0), vector3(2, 2, 0)));
    EXPECT_EQ(shape->boundingBox(), box3D(vector3(10, 0, 0), vector3(12, 2, 0)));
    EXPECT_EQ(shape->shadowVolumes().casterTriangles().count(), 2);
    EXPECT_EQ(shape->shadowVolumes().borderEdges().count(), 4);  // edges kept
    EXPECT_TRUE(shape->dynamicGeometry());
    ASSERT_NE(shape->octreeTriangles(), nullptr);
    // Only the box's triangles; on this flat box the four side faces are degenerate and left out.
    EXPECT_EQ(shape->octreeTriangles()->trianglesCount(), 4);

    // A geometry change also drops the edges.
    shape->changed(true, TX3DChanges{shapeChangeGeometryNode});
    EXPECT_EQ(scene.geometryKinds, (std::vector<int32_t>{4, 3}));
    EXPECT_EQ(scene.visibleChanges, 2);
}

TEST_F(Shapes, ShadowCasterFalseGivesNoTriangles) {
    auto shape = shapeOf(
        "Shape { appearance Appearance { shadowCaster FALSE } geometry IndexedFaceSet {"
        " coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0 ] } coordIndex [ 0 1 2 -1 ] } }");
    ASSERT_TRUE(shape);
    EXPECT_FALSE(shape->shadowCaster());
    EXPECT_EQ(shape->shadowVolumes().casterTriangles().count(), 0);
    EXPECT_EQ(shape->shadowVolumes().borderEdges().count(), 0);
}

// What decides blending, and the transparency that skips triangles in see-through queries.
TEST_F(Shapes, BlendingAndTransparency) {
    const std::string face = "coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0 ] } coordIndex [ 0 1 2 -1 ]";
    const std::string x3d = "#X3D V3.3 utf8\nPROFILE Interchange\n";
    const std::string vrml1 = "#VRML V1.0 ascii\nSeparator { ";
    struct Case {
        std::string file;
        bool blending;
        float transparency;
    } cases[] = {
        {x3d + "Shape { appearance Appearance { material Material { } } geometry IndexedFaceSet { " + face + " } }",
         false, 0},
        {x3d + "Shape { appearance Appearance { material Material { transparency 0.5 } } geometry IndexedFaceSet { " +
             face + " } }",
         true, 0.5f},
        {x3d + "Shape { geometry IndexedFaceSet { " + face + " color ColorRGBA { color [ 1 0 0 1, 0 1 0 1, 0 0 1 1 ] } } }",
         true, 0},
        {x3d + "Shape { appearance Appearance { texture PixelTexture { alphaChannel \"BLENDING\" } } "
               "geometry IndexedFaceSet { " + face + " } }",
         true, 0},
        {x3d + "Shape { appearance Appearance { texture PixelTexture { alphaChannel \"TEST\" } } "
               "geometry IndexedFaceSet { " + face + " } }",
         false, 0},
        // VRML 1.0: transparent only when every listed value is; material 0 gives the opacity.
        {vrml1 + "Material { transparency [ 0.5, 0.7 ] } Cube { } }", true, 0.5f},
        {vrml1 + "Material { transparency [ 0, 0.7 ] } Cube { } }", false, 0},
        {vrml1 + "Material { } Cube { } }", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto shape = shapeOfFile(c.file + "\n");
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->blending(), c.blending);
        EXPECT_FLOAT_EQ(shape->materialTransparency(), c.transparency);
        T3DTriangle triangle{};
        triangle.shape = shape.get();
        EXPECT_EQ(skipTransparentTriangle(nullptr, nullptr, &triangle), c.transparency > 0);
    }
}

// Textures are met in order (a MultiTexture before its children), the first non-null answer ends
// the walk, and the units count the CommonSurfaceShader maps by their coordinate ids.
TEST_F(Shapes, TexturesAndUnits) {
    auto shape = shapeOf(
        "Shape { appearance Appearance { texture DEF M MultiTexture { texture [ DEF A PixelTexture { } "
        "DEF B PixelTexture { } ] } normalMap DEF N PixelTexture { } "
        "shaders ComposedShader { inputOutput SFNode tex DEF S PixelTexture { } } } "
        "geometry IndexedFaceSet { " "coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0 ] } coordIndex [ 0 1 2 -1 ] } }");
    ASSERT_TRUE(shape);
    std::vector<std::string> met;
    EXPECT_EQ(shape->enumerateTextures([&](TShape&, TAbstractTextureNode* t) -> void* {
        met.push_back(t->name);
        return nullptr;
    }), nullptr);
    EXPECT_EQ(met, (std::vector<std::string>{"M", "A", "B", "N", "S"}));
    met.clear();
    void* found = shape->enumerateTextures([&](TShape&, TAbstractTextureNode* t) -> void* {
        met.push_back(t->name);
        return t->name == "A" ? t : nullptr;
    });
    EXPECT_EQ(static_cast<TX3DNode*>(found)->name, "A");
    EXPECT_EQ(met.size(), 2u);
    EXPECT_TRUE(shape->usesTexture(static_cast<TAbstractTextureNode*>(root->findNode(nodeClassOf<TPixelTextureNode>(), "S", false))));
    TPixelTextureNode stranger("", "");
    EXPECT_FALSE(shape->usesTexture(&stranger));
    // Two textures; the normal map asks for no more.
    EXPECT_EQ(shape->textureUnitsNeeded(), 2u);

    // A CommonSurfaceShader's maps raise the count to their coordinate ids + 1 (only when set).
    TAppearanceNode* appearance = shape->node()->appearance();
    auto* surface = new TCommonSurfaceShaderNode("", "");
    surface->fdSpecularTexture->setValue(new TPixelTextureNode("", ""));
    surface->fdSpecularTextureCoordinatesId->setValue(3);
    surface->fdShininessTextureCoordinatesId->setValue(7);
    appearance->fdShaders->add(surface);
    EXPECT_EQ(shape->textureUnitsNeeded(), 4u);
}

// Building the octree shows a progress with the shape's title over its triangles, unless one
// runs already.
TEST_F(Shapes, OctreeProgress) {
    struct Recorder : TProgressUserInterface {
        std::vector<std::string> calls;
        void init(TProgress& p) override { calls.push_back("init " + p.title() + " " + std::to_string(p.max())); }
        void update(TProgress&) override {}
        void fini(TProgress& p) override { calls.push_back("fini " + std::to_string(p.position())); }
    } recorder;
    TProgress& shown = progress();
    TProgressUserInterface* previous = shown.userInterface;
    shown.userInterface = &recorder;
    auto shape = shapeOf(quadText);
    ASSERT_TRUE(shape);
    shape->octreeProgressTitle = "Octree";
    shape->setSpatial(TShape::spatialTriangles);
    ASSERT_NE(shape->octreeTriangles(), nullptr);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"init Octree 2", "fini 2"}));

    recorder.calls.clear();
    shown.init(10, "Outer");
    shape->setSpatial(0);
    shape->setSpatial(TShape::spatialTriangles);
    ASSERT_NE(shape->octreeTriangles(), nullptr);
    shown.fini();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"init Outer 10", "fini 0"}));
    shown.userInterface = previous;
}
