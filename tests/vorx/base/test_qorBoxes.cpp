#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "vorx/base/qorBoxes.h"
#include "vorx/base/qorBoxes3DDouble.h"
#include "vorx/base/qorRectangles.h"
#include "vorx/base/qorVectorLists.h"

using namespace vorx;

namespace {

const TBox3D unitBox{{{{0, 0, 0}}, {{1, 1, 1}}}};

void expectBoxNear(const TBox3D& a, const TBox3D& b, float tolerance = 1e-5f) {
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[c][i], b[c][i], tolerance) << c << " " << i;
}

template <class E, class F>
void expectMessage(F f, const char* message) {
    try {
        f();
        ADD_FAILURE() << "no exception";
    } catch (const E& e) {
        EXPECT_STREQ(e.what(), message);
    }
}

// The reference triangle-box overlap: the triangle clipped by the six face planes of the box
// (grown by margin), in long double; a remnant means overlap.
bool clippedTriangleRemains(const TBox3D& box, const TTriangle3Single& tri, long double margin) {
    using P = std::array<long double, 3>;
    std::vector<P> poly;
    for (int i = 0; i < 3; ++i) poly.push_back({tri[i][0], tri[i][1], tri[i][2]});
    for (int axis = 0; axis < 3 && !poly.empty(); ++axis)
        for (int side = 0; side < 2 && !poly.empty(); ++side) {
            // Keep the part with sign * (p[axis] - bound) <= 0.
            const long double sign = side ? 1 : -1;
            const long double bound = side ? box[1][axis] + margin : box[0][axis] - margin;
            std::vector<P> out;
            for (size_t k = 0; k < poly.size(); ++k) {
                const P& a = poly[k];
                const P& b = poly[(k + 1) % poly.size()];
                const long double da = sign * (a[axis] - bound), db = sign * (b[axis] - bound);
                if (da <= 0) out.push_back(a);
                if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
                    const long double t = da / (da - db);
                    P q;
                    for (int c = 0; c < 3; ++c) q[c] = a[c] + (b[c] - a[c]) * t;
                    out.push_back(q);
                }
            }
            poly.swap(out);
        }
    return !poly.empty();
}

}  // namespace

TEST(Boxes, EmptinessMeasuresAndGrowth) {
    EXPECT_TRUE(emptyBox3D.isEmpty());
    EXPECT_FALSE(box3D({{0, 0, 0}}, {{0, -1, 0}}).isEmpty());  // only x is tested
    const TBox3D point = box3D({{2, 2, 2}}, {{2, 2, 2}});
    EXPECT_FALSE(point.isEmpty());
    EXPECT_TRUE(point.isEmptyOrZero());
    EXPECT_EQ(point.averageSize(false, 7), 7);
    EXPECT_EQ(point.averageSize(true, 7), 0);
    EXPECT_EQ(emptyBox3D.maxSizeOrZero(), 0);
    EXPECT_EQ(box3DAroundPoint({{0, 0, 0}}, -1), emptyBox3D);
    EXPECT_EQ(box3DAroundPoint({{1, 1, 1}}, 2), box3D({{0, 0, 0}}, {{2, 2, 2}}));
    EXPECT_EQ(box3DAroundPointVec({{0, 0, 0}}, {{2, -1, 2}}), emptyBox3D);
    EXPECT_EQ(triangleBoundingBox({{{{0, 5, 1}}, {{2, -1, 1}}, {{1, 0, 3}}}}), box3D({{0, -1, 1}}, {{2, 5, 3}}));

    for (auto f :
         {+[] { (void)emptyBox3D.center(); }, +[] { (void)emptyBox3D.size(); }, +[] { (void)emptyBox3D.averageSize(); },
          +[] {
              (void)emptyBox3D.pointDistance({{0, 0, 0}});
          },
          +[] {
              (void)emptyBox3D.supportCorner({{1, 1, 1}});
          }}) {
        expectMessage<EBox3DEmpty>(f, "Box.empty");
    }

    TBox3D box = emptyBox3D;
    box.include(unitBox);
    EXPECT_EQ(box, unitBox);
    box.include(emptyBox3D);
    EXPECT_EQ(box, unitBox);
    box = emptyBox3D;
    box.includePoint({{5, 5, 5}});
    EXPECT_EQ(box, point.translate({{3, 3, 3}}));
    box.includePoint({{0, 0, 0}});
    EXPECT_EQ(box, box3D({{0, 0, 0}}, {{5, 5, 5}}));
    EXPECT_EQ(emptyBox3D.translate({{1, 1, 1}}), emptyBox3D);

    const auto c = unitBox.corners();
    EXPECT_EQ(c[0], (TVector3Single{{0, 0, 0}}));
    EXPECT_EQ(c[4], (TVector3Single{{1, 0, 0}}));  // bit 2 chooses x
    EXPECT_EQ(c[1], (TVector3Single{{0, 0, 1}}));
    EXPECT_EQ(c[7], (TVector3Single{{1, 1, 1}}));
    TVector3Single center;
    float radiusSqr;
    unitBox.boundingSphere(center, radiusSqr);
    EXPECT_EQ(center, (TVector3Single{{0.5f, 0.5f, 0.5f}}));
    EXPECT_FLOAT_EQ(radiusSqr, 0.75f);
}

TEST(Boxes, Transformation) {
    const TBox3D cube = box3D({{-1, -1, -1}}, {{1, 1, 1}});
    expectBoxNear(cube.transform(rotationMatrixRad(std::numbers::pi_v<float> / 4, {{0, 0, 1}})),
                  box3D({{-1.41421356f, -1.41421356f, -1}}, {{1.41421356f, 1.41421356f, 1}}));
    EXPECT_EQ(cube.transform(translationMatrix({{1, 2, 3}})), box3D({{0, 1, 2}}, {{2, 3, 4}}));
    EXPECT_EQ(emptyBox3D.transform(translationMatrix({{1, 2, 3}})), emptyBox3D);
    // The affine fast path gives the box of the eight transformed corners.
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> u(-2, 2);
    for (int i = 0; i < 100; ++i) {
        TMatrix4Single m = rotationMatrixRad(u(rng), {{u(rng), u(rng), u(rng)}}) * scalingMatrix({{u(rng), u(rng), 1}});
        m[3] = {{u(rng), u(rng), u(rng), 1}};
        TBox3D expected = emptyBox3D;
        for (const TVector3Single& corner : unitBox.corners()) expected.includePoint(matrixMultPoint(m, corner));
        expectBoxNear(unitBox.transform(m), expected);
    }
    TMatrix4Single perspective = identityMatrix4Single;
    perspective[2][3] = -1;
    perspective[3][3] = 0;
    EXPECT_THROW(unitBox.transform(perspective), ETransformedResultInvalid);  // a corner at z = 0
}

TEST(Boxes, PointSphereSegmentAndPlaneTests) {
    EXPECT_TRUE(unitBox.pointInside({{1, 1, 1}}));
    EXPECT_FALSE(unitBox.pointInside({{1, 1, 1.0001f}}));
    EXPECT_FALSE(emptyBox3D.pointInside({{0, 0, 0}}));
    EXPECT_TRUE(unitBox.collision(box3D({{1, 0, 0}}, {{2, 1, 1}})));  // touching
    EXPECT_FALSE(unitBox.collision(box3D({{1.01f, 0, 0}}, {{2, 1, 1}})));
    EXPECT_FALSE(unitBox.collision(emptyBox3D));
    EXPECT_TRUE(unitBox.sphereCollision({{2, 0.5f, 0.5f}}, 1));
    EXPECT_FALSE(unitBox.sphereCollision({{2, 0.5f, 0.5f}}, 0.999f));
    EXPECT_FALSE(unitBox.segmentCollision({{0.2f, 0.2f, 0.2f}}, {{0.8f, 0.8f, 0.8f}}));  // wholly inside
    EXPECT_TRUE(unitBox.segmentCollision({{-1, 0.5f, 0.5f}}, {{2, 0.5f, 0.5f}}));
    EXPECT_FALSE(unitBox.segmentCollision({{-1, 2, 0.5f}}, {{2, 2, 0.5f}}));

    struct Case {
        TVector4Single plane;
        TPlaneCollision expected;
    };
    for (const Case& k : {Case{{{0, 0, 1, -2}}, TPlaneCollision::planeNegativeSide},
                          Case{{{0, 0, 1, 0.5f}}, TPlaneCollision::planePositiveSide},
                          Case{{{0, 0, 1, -0.5f}}, TPlaneCollision::planeIntersecting},
                          Case{{{-1, -1, 0, 2.5f}}, TPlaneCollision::planePositiveSide}}) {
        EXPECT_EQ(unitBox.planeCollision(k.plane), k.expected);
    }
    EXPECT_EQ(emptyBox3D.planeCollision({{0, 0, 1, 0}}), TPlaneCollision::planeNoBox);
    EXPECT_TRUE(unitBox.planeCollisionNegativeSide({{0, 0, 1, -2}}));
    EXPECT_FALSE(unitBox.planeCollisionNegativeSide({{0, 0, 1, -0.5f}}));

    EXPECT_FLOAT_EQ(unitBox.pointDistance({{4, 5, 0.5f}}), 5);
    EXPECT_EQ(unitBox.pointDistance({{0.5f, 0.5f, 0.5f}}), 0);
    EXPECT_FLOAT_EQ(unitBox.pointMaxDistance({{0, 0, 0}}, -1), std::sqrt(3.0f));
    float nearSqr, farSqr;
    unitBox.pointMinMaxDistanceSqr({{0.5f, 0.5f, 0.5f}}, nearSqr, farSqr);
    EXPECT_EQ(nearSqr, 0);
    EXPECT_FLOAT_EQ(farSqr, 0.75f);
    unitBox.pointMinMaxDistanceSqr({{3, 0.5f, 0.5f}}, nearSqr, farSqr);
    EXPECT_FLOAT_EQ(nearSqr, 4);
    EXPECT_EQ(unitBox.supportCorner({{1, -1, 0}}), (TVector3Single{{1, 0, 1}}));
    EXPECT_EQ(unitBox.antiSupportCorner({{1, -1, 0}}), (TVector3Single{{0, 1, 0}}));

    float from, to;
    unitBox.directionDistances({{0.5f, 0.5f, -2}}, {{0, 0, 1}}, from, to);
    EXPECT_FLOAT_EQ(from, 2);
    EXPECT_FLOAT_EQ(to, 3);
    unitBox.directionDistances({{0.5f, 0.5f, 0.25f}}, {{0, 0, -2}}, from, to);
    EXPECT_FLOAT_EQ(from, -0.75f);  // the box begins behind the point
    EXPECT_FLOAT_EQ(to, 0.25f);

    TVector3Single hit;
    float t;
    ASSERT_TRUE(unitBox.tryRayEntrance({{0.5f, 0.5f, 0.5f}}, {{1, 0, 0}}, hit, t));
    EXPECT_EQ(t, 0);
    ASSERT_TRUE(unitBox.tryRayEntrance({{-1, 0.5f, 0.5f}}, {{2, 0, 0}}, hit, t));
    EXPECT_EQ(t, 0.5f);

    const TFloatRectangle r = unitBox.projectedRectangle({{1, 1, 0}}, {{1, 0, 0}}, {{0, 1, 0}});
    EXPECT_EQ(r, floatRectangle(-1, -1, 1, 1));
}

TEST(Boxes, CollisionsAgreeWithBruteForce) {
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> u(-2, 2);
    int triangleHits = 0;
    for (int i = 0; i < 4000; ++i) {
        TBox3D box = emptyBox3D;
        box.includePoint({{u(rng), u(rng), u(rng)}});
        box.includePoint({{u(rng), u(rng), u(rng)}});

        // Planes: the sign of the plane function over the corners.
        const TVector4Single plane{{u(rng), u(rng), u(rng), u(rng)}};
        float lo = INFINITY, hi = -INFINITY;
        for (const TVector3Single& c : box.corners()) {
            const float v = static_cast<float>(double(plane[0]) * c[0] + double(plane[1]) * c[1] +
                                               double(plane[2]) * c[2] + plane[3]);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        const TPlaneCollision expected = lo > 0 ? TPlaneCollision::planePositiveSide
            : hi < 0                            ? TPlaneCollision::planeNegativeSide
                                                : TPlaneCollision::planeIntersecting;
        EXPECT_EQ(box.planeCollision(plane), expected) << i;

        // Spheres: the distance to the nearest point of the box.
        const TVector3Single center{{u(rng), u(rng), u(rng)}};
        const float radius = std::fabs(u(rng));
        TVector3Single nearest;
        for (int a = 0; a < 3; ++a) nearest[a] = std::clamp(center[a], box[0][a], box[1][a]);
        const double d = std::sqrt(double(pointsDistanceSqr(center, nearest)));
        if (std::fabs(d - radius) > 1e-4) {
            EXPECT_EQ(box.sphereCollision(center, radius), d < radius) << i;
        }

        // Triangles: clipping against the box; cases within the tolerance band are not judged.
        const TTriangle3Single tri{
            {{{u(rng), u(rng), u(rng)}}, {{u(rng), u(rng), u(rng)}}, {{u(rng), u(rng), u(rng)}}}};
        const bool surely = clippedTriangleRemains(box, tri, -1e-3L);
        const bool possibly = clippedTriangleRemains(box, tri, 1e-3L);
        const bool ours = box.isTriangleCollision(tri);
        if (surely) {
            EXPECT_TRUE(ours) << i;
        }
        if (!possibly) {
            EXPECT_FALSE(ours) << i;
        }
        triangleHits += ours;
    }
    EXPECT_GT(triangleHits, 400);

    // Grazing: a triangle 1e-6 above the top face still touches it; an empty box touches nothing.
    const TTriangle3Single top{{{{-1, -1, 1.000001f}}, {{3, -1, 1.000001f}}, {{-1, 3, 1.000001f}}}};
    EXPECT_TRUE(unitBox.isTriangleCollision(top));
    const TTriangle3Single above{{{{-1, -1, 1.01f}}, {{3, -1, 1.01f}}, {{-1, 3, 1.01f}}}};
    EXPECT_FALSE(unitBox.isTriangleCollision(above));
    EXPECT_FALSE(emptyBox3D.isTriangleCollision(top));
    EXPECT_TRUE(unitBox.isTriangleCollision({{{{0.5f, 0.5f, 0.5f}}, {{0.5f, 0.5f, 0.5f}}, {{0.5f, 0.5f, 0.5f}}}}));
}

TEST(Boxes, BackToFrontOrderAndVertexData) {
    const TVector3Single eye{{0, 0, 10}};
    const TBox3D farBox = unitBox, nearBox = unitBox.translate({{0, 0, 5}});
    EXPECT_EQ(compareBackToFront3D(farBox, nearBox, eye), -1);
    EXPECT_EQ(compareBackToFront3D(nearBox, farBox, eye), 1);
    EXPECT_EQ(compareBackToFront3D(farBox, farBox, eye), 0);
    EXPECT_EQ(compareBackToFront3D(farBox, emptyBox3D, eye), -1);
    EXPECT_EQ(compareBackToFront3D(emptyBox3D, farBox, eye), 1);
    EXPECT_EQ(compareBackToFront3D(emptyBox3D, emptyBox3D, eye), 0);
    EXPECT_EQ(compareBackToFront2D(farBox, nearBox), -1);
    EXPECT_EQ(compareBackToFront2D(nearBox, farBox), 1);

    // Interleaved vertex data (position and a normal), read in place through the stride.
    const float interleaved[] = {1, 2, 3, 0, 0, 1, -1, 5, 0, 0, 0, 1, 4, -2, 1, 0, 0, 1};
    const TBox3D box = calculateBoundingBoxFromArray(reinterpret_cast<const TVector3Single*>(interleaved), 3, 24);
    EXPECT_EQ(box, box3D({{-1, -2, 0}}, {{4, 5, 3}}));
    EXPECT_EQ(calculateBoundingBoxFromArray(reinterpret_cast<const TVector3Single*>(interleaved), 3, 24,
                                            translationMatrix({{1, 1, 1}})),
              box.translate({{1, 1, 1}}));
    EXPECT_EQ(calculateBoundingBoxFromArray(nullptr, 0, 0), emptyBox3D);
    TVector3SingleList list;
    list.addArray({{{1, 1, 1}}, {{-1, 0, 2}}});
    EXPECT_EQ(boundingBoxOfList(list), box3D({{-1, 0, 1}}, {{1, 1, 2}}));

    static const TVector3Single vertices[] = {{{0, 0, 0}}, {{9, 9, 9}}, {{1, 2, 3}}};
    static const int32_t indices[] = {-1, 2, -1, 0};
    auto vertex = [](void*, int32_t i) { return vertices[i]; };
    auto index = [](void* data, int32_t p) { return static_cast<const int32_t*>(data)[p]; };
    EXPECT_EQ(calculateBoundingBoxIndexed(index, (void*)indices, 4, vertex, nullptr), box3D({{0, 0, 0}}, {{1, 2, 3}}));
    static const int32_t separators[] = {-1, -1};
    EXPECT_EQ(calculateBoundingBoxIndexed(index, (void*)separators, 2, vertex, nullptr), emptyBox3D);
    EXPECT_EQ(calculateBoundingBoxIndexed(index, (void*)indices, 4, vertex, nullptr, scalingMatrix({{2, 2, 2}})),
              box3D({{0, 0, 0}}, {{2, 4, 6}}));
}

TEST(Rectangles, IntegerRectangles) {
    const TRectangle r = rectangle(0, 0, 10, 10);
    EXPECT_TRUE(r.contains({{0, 0}}));
    EXPECT_TRUE(r.contains({{9.99f, 9.99f}}));
    EXPECT_FALSE(r.contains({{10, 5}}));
    EXPECT_EQ(r.clampX(-3), 0);
    EXPECT_EQ(r.clampX(12), 9);
    EXPECT_EQ(r.clampX(4), 4);
    EXPECT_EQ(rectangle(INT32_MAX - 5, 0, 10, 1).clampX(INT32_MAX), INT32_MAX);  // no overflow
    EXPECT_EQ(rectangle(1, 1, 3, 3).scaleAround0(0.5f), rectangle(0, 0, 2, 2));
    EXPECT_EQ(rectangle(0, 0, 0, 5).scaleAround0(2), rectangle(0, 0, 0, 10));
    EXPECT_EQ(rectangle(0, 0, 0, 5).scaleWidthAround0(2), 0u);
    EXPECT_EQ(r.intersection(rectangle(5, 5, 10, 10)), rectangle(5, 5, 5, 5));
    EXPECT_TRUE(r.intersection(rectangle(10, 0, 5, 5)).isEmpty());
    EXPECT_TRUE(r.intersection(emptyRectangle).isEmpty());
    const TRectangle small = rectangle(0, 0, 4, 2);
    EXPECT_EQ(small.alignCore(TAlignSide::high, rectangle(100, 0, 50, 10), TAlignSide::high, -10), 136);
    EXPECT_EQ(small.alignCore(TAlignSide::middle, rectangle(100, 0, 50, 10), TAlignSide::middle, 0), 123);
    EXPECT_EQ(small.alignCoreVertical(TAlignSide::low, rectangle(0, 20, 5, 10), TAlignSide::high, 1), 31);
    EXPECT_EQ(rectangleAt({{3, 4}}, 5, 6).toFloat(), floatRectangle(3, 4, 5, 6));
}

TEST(Rectangles, FloatRectangles) {
    TFloatRectangle f = floatRectangle(0, 0, 1, 1);
    f.includePoint({{3, -2}});
    EXPECT_EQ(f, floatRectangle(0, -2, 3, 3));
    TFloatRectangle empty = floatRectangle(5, 5, -1, 2);
    EXPECT_TRUE(empty.isEmpty());
    empty.includePoint({{3, -2}});
    EXPECT_EQ(empty, floatRectangle(3, -2, 0, 0));
    EXPECT_FALSE(empty.isEmpty());  // a point
    EXPECT_EQ(floatRectangle(1, 2, 3, 4).toVector4(), (TVector4Single{{1, 2, 4, 6}}));
    EXPECT_EQ(floatRectangle(1, 2, 3, 4).toString(), "LBWH: 1.00 2.00 3.00 4.00");
}

TEST(DoubleBoxes, UnitCubeMapping) {
    TBox3DDouble box = emptyBox3DDouble();
    EXPECT_TRUE(box3DDoubleIsEmpty(box));
    box3DDoubleInclude(box, {{{{0, 0, 0}}, {{10, 5, 0}}}});
    EXPECT_FALSE(box3DDoubleIsEmpty(box));
    EXPECT_EQ(box3DDoubleMaxSize(box), 10);
    EXPECT_EQ(box3DDoubleMaxSize(emptyBox3DDouble()), 0);

    const TUnitBox unit = unitCubeBox(box);
    EXPECT_EQ(unit[0], (TVector3Single{{-1, -0.5f, 0}}));
    EXPECT_EQ(unit[1], (TVector3Single{{1, 0.5f, 0}}));
    EXPECT_EQ(mapToUnitCube({{10, 5, 0}}, unit, box, 10), (TVector3Single{{1, 0.5f, 0}}));
    EXPECT_EQ(mapToUnitCube({{5, 2.5, 0}}, unit, box, 10), (TVector3Single{{0, 0, 0}}));
    // Back again; the flat z axis maps everything to its minimum.
    EXPECT_EQ(mapFromUnitCube(unit, box, {{1, 0.5f, 0}}), (TVector3Double{{10, 5, 0}}));
    EXPECT_EQ(mapFromUnitCube(unit, box, {{0, 0, 0.7f}}), (TVector3Double{{5, 2.5, 0}}));

    // Random data boxes: there and back again within the precision of the cube's floats, and
    // exactly (1e-12 relative) for points the floats hold exactly.
    std::mt19937 rng(31);
    std::uniform_real_distribution<double> u(-1e3, 1e3);
    for (int i = 0; i < 300; ++i) {
        TBox3DDouble data = emptyBox3DDouble();
        for (int k = 0; k < 2; ++k) {
            const TVector3Double p{{u(rng), u(rng), u(rng)}};
            box3DDoubleInclude(data, {{p, p}});
        }
        const double s = box3DDoubleMaxSize(data);
        const TUnitBox ub = unitCubeBox(data);
        const TVector3Double p{{u(rng), u(rng), u(rng)}};
        const TVector3Double back = mapFromUnitCube(ub, data, mapToUnitCube(p, ub, data, s));
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(back[a], p[a], 1e-6 * (s + std::fabs(p[a]))) << i << " " << a;
    }
    const TBox3DDouble dyadic{{{{-8, 0, 0}}, {{8, 4, 2}}}};
    const TUnitBox du = unitCubeBox(dyadic);
    for (const TVector3Double& p :
         {TVector3Double{{-8, 0, 0}}, TVector3Double{{2.5, 1.25, 0.5}}, TVector3Double{{8, 4, 2}}}) {
        const TVector3Double back = mapFromUnitCube(du, dyadic, mapToUnitCube(p, du, dyadic, 16));
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(back[a], p[a], 1e-12 * std::max(1.0, std::fabs(p[a])));
    }
}

TEST(DoubleBoxes, MappedListsUseTheMappedBox) {
    TAxisMapping mapping;
    mapping.box = {{{{1, 0, 0}}, {{1000, 1, 1}}}};
    TVector3DoubleList points;
    points.addArray({{{1, 0, 0}}, {{10, 1, 1}}, {{1000, 0.5, 0}}});
    TVector3SingleList plain;
    points.addMappedToUnitCube(plain, mapping);
    ASSERT_EQ(plain.count(), 3);
    EXPECT_EQ(plain.items(2)[0], 1);

    // A logarithmic x axis: the box's x corners are mapped before the size is taken (3 wide).
    mapping.axes[0] = [](double x) { return std::log10(x); };
    EXPECT_TRUE(hasAxisMapping(mapping));
    EXPECT_EQ(mapBoxAxes(mapping, mapping.box)[1][0], 3);
    TVector3SingleList logged;
    logged.add({{7, 7, 7}});
    points.addMappedToUnitCube(logged, mapping);
    ASSERT_EQ(logged.count(), 4);
    EXPECT_EQ(logged.items(1), (TVector3Single{{-1, -1.0f / 3, -1.0f / 3}}));
    EXPECT_NEAR(logged.items(2)[0], -1.0f / 3, 1e-6);
    EXPECT_EQ(logged.items(3)[0], 1);
}
