// The shape octree over transformed shapes read from classic X3D text, against a loop over every
// shape's triangles in scene space.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "vorx/geometry/geometryTestSupport.h"
#include "vorx/scene/qorShapeOctree.h"
#include "vorx/x3d/x3dTextFiles.h"
#include "vorx/x3d/x3dTraverse.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class ShapeOctrees : public geometrytest::GeometryTest {
protected:
    std::unique_ptr<TX3DFileRootNode> root;
    std::vector<std::unique_ptr<TShape>> shapes;

    void readShapes(const std::string& body) {
        root = readClassicText("#X3D V3.3 utf8\nPROFILE Interchange\n" + body + "\n");
        ASSERT_NE(root, nullptr);
        root->traverse(nodeClassOf<TAbstractGeometryNode>(),
                       [&](TX3DNode* node, TTraverseStateStack& stack, TTraversalParentLink*, bool&) -> void* {
                           shapes.push_back(std::make_unique<TShape>(nullptr, static_cast<TAbstractGeometryNode*>(node),
                                                                     std::make_unique<TTraverseState>(stack.top())));
                           shapes.back()->setSpatial(TShape::spatialTriangles);
                           return nullptr;
                       });
    }

    std::unique_ptr<TShapeOctree> octree() {
        TBox3D box = emptyBox3D;
        std::vector<TShape*> list;
        for (auto& s : shapes) {
            list.push_back(s.get());
            if (!s->boundingBox().isEmpty()) box.include(s->boundingBox());
        }
        auto tree = std::make_unique<TShapeOctree>(TOctreeLimits{5, 2}, box, list);
        for (int32_t i = 0; i < int32_t(list.size()); ++i) tree->addShape(i);
        return tree;
    }
};

std::string triangleSetShape(std::mt19937& rng, int triangles) {
    std::uniform_real_distribution<float> u(0, 4), off(-0.7f, 0.7f);
    std::ostringstream s;
    s << "Transform { translation " << u(rng) << " " << u(rng) << " " << u(rng) << " scale " << 0.5f + u(rng) / 4
      << " " << 0.5f + u(rng) / 4 << " 1 children Shape { geometry IndexedTriangleSet { index [";
    for (int i = 0; i < triangles * 3; ++i) s << " " << i;
    s << " ] coord Coordinate { point [";
    for (int t = 0; t < triangles; ++t) {
        const float cx = u(rng), cy = u(rng), cz = u(rng);
        for (int c = 0; c < 3; ++c) s << " " << cx + off(rng) << " " << cy + off(rng) << " " << cz + off(rng) << ",";
    }
    s << " ] } } } }\n";
    return s.str();
}

}  // namespace

TEST_F(ShapeOctrees, RaysAndSegmentsEqualBruteForce) {
    std::mt19937 rng(154);
    std::string body;
    for (int i = 0; i < 8; ++i) body += triangleSetShape(rng, 25);
    readShapes(body);
    ASSERT_EQ(shapes.size(), 8u);
    auto tree = octree();
    EXPECT_EQ(tree->trianglesCount(), 8 * 25);

    std::vector<std::pair<TTriangle3Single, TShape*>> world;
    for (auto& s : shapes)
        s->triangulate(false, [&](const TTriangle3Single& t, const TVector3Single(&)[3], const TVector4Single(&)[3],
                                  const TFaceRef&) { world.push_back({t, s.get()}); });

    std::uniform_real_distribution<float> u(-1, 9), d(-1, 1);
    int hits = 0;
    for (int q = 0; q < 300; ++q) {
        const TVector3Single start = vector3(u(rng), u(rng), u(rng));
        const TVector3Single dir = vector3(d(rng), d(rng), d(rng)) * 6.0f;
        for (const bool isSegment : {false, true}) {
            float bestDistance = -1;
            TShape* bestShape = nullptr;
            for (const auto& [t, shape] : world) {
                TVector3Single p;
                float dist;
                const TVector4Single plane = trianglePlane(t);
                const bool hit = isSegment ? triangleSegmentIntersection(p, dist, t, plane, start, dir)
                                           : triangleRayIntersection(p, dist, t, plane, start, dir);
                if (hit && (!bestShape || dist < bestDistance)) {
                    bestDistance = dist;
                    bestShape = shape;
                }
            }
            TVector3Single point;
            float distance = -1;
            T3DTriangle* found = isSegment ? tree->segmentCollision(point, distance, start, start + dir, true, false)
                                           : tree->rayCollision(point, distance, start, dir, true, false);
            ASSERT_EQ(found != nullptr, bestShape != nullptr) << "query " << q;
            if (!found) continue;
            ++hits;
            EXPECT_EQ(found->shape, bestShape) << "query " << q;
            EXPECT_NEAR(distance, bestDistance, 1e-4f) << "query " << q;
            const TVector3Single expectedPoint = start + dir * bestDistance;
            EXPECT_NEAR(pointsDistance(point, expectedPoint), 0, 1e-3f) << "query " << q;
            if (isSegment) {
                EXPECT_TRUE(tree->isSegmentCollision(start, start + dir, false));
            }
        }
    }
    EXPECT_GT(hits, 20);
}

// A shape whose matrix sends the query point to infinity is left out; the next one still answers.
// A shape with an empty box never enters the tree.
TEST_F(ShapeOctrees, ProjectiveAndEmptyShapes) {
    readShapes(
        "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 2 0 0, 2 2 0, 0 2 0 ] }"
        " coordIndex [ 0 1 2 3 -1 ] } }\n"
        "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 2 0 0, 2 2 0, 0 2 0 ] }"
        " coordIndex [ 0 1 2 3 -1 ] } }\n"
        "Shape { geometry IndexedFaceSet { coordIndex [ ] } }\n");
    ASSERT_EQ(shapes.size(), 3u);
    // The first shape's inverse matrix divides by 1 - z: points at z = 1 go to infinity.
    TTraverseState& projective = *shapes[0]->state(true);
    projective.inverseTransformation[2][3] = -1;
    auto tree = octree();
    EXPECT_TRUE(shapes[2]->boundingBox().isEmpty());

    T3DTriangle* hit = tree->boxCollision(box3D(vector3(0.5f, 0.5f, -0.5f), vector3(1, 1, 0.5f)));
    ASSERT_NE(hit, nullptr);
    TVector3Single point;
    float distance;
    hit = tree->segmentCollision(point, distance, vector3(1, 1, 1), vector3(1, 1, -1), true, false);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->shape, shapes[1].get());
    EXPECT_NEAR(point[2], 0, 1e-6f);

    TShapeOctree empty(TOctreeLimits{5, 10}, box3D(vector3(0, 0, 0), vector3(1, 1, 1)), {});
    EXPECT_EQ(empty.statistics(), "\r\n\r\n\r\nShapeCnt0\r\n");
    EXPECT_EQ(empty.rayCollision(vector3(0, 0, 5), vector3(0, 0, -1), true, false), nullptr);
}

// The sphere is asked as its box: a triangle inside the box's corner but outside the sphere counts.
TEST_F(ShapeOctrees, SphereAskedAsItsBox) {
    readShapes("Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0.9 0.9 -1, 0.9 0.9 1, 0.95 0.8 0 ] }"
               " coordIndex [ 0 1 2 -1 ] } }\n");
    auto tree = octree();
    EXPECT_FALSE(shapes[0]->octreeTriangles()->isSphereCollision(vector3(0, 0, 0), 1));
    EXPECT_TRUE(tree->isSphereCollision(vector3(0, 0, 0), 1));
}
