#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorx/base/qorExceptions.h"
#include "vorx/scene/qorProjection.h"
#include "logCapture.h"

using namespace vorx;

namespace {

TViewProjection projection(uint8_t kind) {
    TViewProjection p{};
    p.kind = kind;
    p.angleX = p.angleY = 90;
    p.dimensions = vector4(-2, -1, 4, 2);
    p.nearValue = 0.5f;
    p.farValue = 0;
    p.farFinite = 100;
    return p;
}

const TVector3Single origin = vector3(1, 2, 3);
const TVector3Single lookDown = vector3(0, 0, -1);
const TVector3Single up = vector3(0, 1, 0);

}  // namespace

TEST(Projection, MatricesByKind) {
    // Infinitely far perspective and frustum: element 10 = -1, element 14 = -2 near.
    for (uint8_t kind : {ptPerspective, ptFrustum}) {
        const TMatrix4Single m = makeProjectionMatrix(projection(kind), 2);
        EXPECT_EQ(m[2][2], -1);
        EXPECT_EQ(m[3][2], -1);  // -2 x 0.5
        EXPECT_EQ(m[2][3], -1);
        EXPECT_EQ(m[3][3], 0);
    }
    const TMatrix4Single persp = perspectiveMatrixDeg(90, 2, 1, 3);
    EXPECT_NEAR(persp[0][0], 0.5f, 1e-6);
    EXPECT_NEAR(persp[1][1], 1, 1e-6);
    EXPECT_NEAR(persp[2][2], -2, 1e-6);
    EXPECT_NEAR(persp[3][2], -3, 1e-6);

    // Orthographic uses the finite far distance; its window maps onto [-1, 1].
    const TMatrix4Single ortho = makeProjectionMatrix(projection(ptOrthographic), 1);
    EXPECT_NEAR(matrixMultPoint(ortho, vector3(2, 1, -100))[0], 1, 1e-6);
    EXPECT_NEAR(matrixMultPoint(ortho, vector3(2, 1, -100))[1], 1, 1e-6);
    EXPECT_NEAR(matrixMultPoint(ortho, vector3(-2, -1, -0.5f))[2], -1, 1e-6);

    const TMatrix4Single fr = frustumProjection(vector4(-1, -2, 3, 4), 1, 10);
    EXPECT_NEAR(fr[2][0], 1.0f / 3, 1e-6);
    EXPECT_NEAR(fr[2][1], 0, 1e-6);
    EXPECT_NEAR(fitViewAngleDeg(90, 0.5f), 2 * std::atan(0.5) * 180 / M_PI, 1e-4);

    TViewProjection bad = projection(3);
    EXPECT_THROW(makeProjectionMatrix(bad, 1), EInternalError);
    EXPECT_THROW(createRayGenerator(bad, origin, lookDown, up), EInternalError);
}

TEST(Projection, PickRays) {
    TVector3Single o, d;
    // Pixel (0, 0) of 100 x 100 at 90 degrees: camera-space (-0.99, -0.99, -1).
    primaryRay(100, 100, origin, lookDown, up, projection(ptPerspective), 0, 0, o, d);
    EXPECT_EQ(o, origin);
    TVector3Single expected = vector3(-0.99f, -0.99f, -1);
    vector3NormalizeInPlace(expected);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(d[i], expected[i], 1e-6);

    // An up vector not orthogonal to the direction is straightened first.
    primaryRay(100, 100, origin, lookDown, vector3(0, 1, 1), projection(ptPerspective), 49.5f, 49.5f, o, d);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(d[i], lookDown[i], 1e-6);

    // Orthographic: the direction stays, the origin moves across the window (left -2, width 4).
    const TVector3Single longDir = vector3(0, 0, -5);
    primaryRay(4, 2, origin, longDir, up, projection(ptOrthographic), 0, 1, o, d);
    EXPECT_EQ(d, longDir);
    // side = dir x up = (5, 0, 0): the side vector keeps the direction's length.
    EXPECT_NEAR(o[0], 1 + 5 * -1.5f, 1e-5);
    EXPECT_NEAR(o[1], 2 + 0.5f, 1e-5);

    // Frustum: x onto [left, right], y onto [bottom, top].
    primaryRay(4, 2, origin, lookDown, up, projection(ptFrustum), 3, 0, o, d);
    expected = vector3(1.5f, -0.5f, -1);
    vector3NormalizeInPlace(expected);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(d[i], expected[i], 1e-6);
}

namespace {

struct Listener {
    std::vector<std::string>* calls;
    std::string name;
    void onChanged(TRenderingCamera*, TX3DNode* viewpoint) { calls->push_back(name + (viewpoint ? "+vp" : "")); }
};

}  // namespace

TEST(RenderingCamera, ListenersFrustumAndInverses) {
    TRenderingCamera camera;
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, b{&calls, "b"};
    camera.onChanged.add(cameraChangedEvent<&Listener::onChanged>(&a));
    camera.onChanged.add(cameraChangedEvent<&Listener::onChanged>(&b));
    TMatrix4Single view = translationMatrix(vector3(0, 0, -5));
    camera.fromMatrix(view, identityMatrix4Single, perspectiveMatrixDeg(90, 1, 1, 0), nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(camera.frustum.zFarInfinity);
    EXPECT_NEAR(camera.inverseMatrix()[3][2], 5, 1e-6);

    camera.onChanged.removeEvent(cameraChangedEvent<&Listener::onChanged>(&a));
    camera.onChanged.removeEvent(cameraChangedEvent<&Listener::onChanged>(&a));  // absent: nothing
    TMatrix4Single zero{};
    LogCapture log;
    camera.fromMatrix(zero, zero, perspectiveMatrixDeg(90, 1, 1, 10), reinterpret_cast<TX3DNode*>(&calls));
    EXPECT_EQ(calls.back(), "b+vp");
    EXPECT_EQ(calls.size(), 3u);
    // A singular matrix inverts to the identity, and the result is kept until the next change.
    EXPECT_EQ(camera.inverseMatrix(), identityMatrix4Single);
    EXPECT_NE(log.text().find("EMatrixInvert: "), std::string::npos);
    EXPECT_EQ(camera.inverseMatrix(), identityMatrix4Single);
    EXPECT_EQ(log.text().find("EMatrixInvert: "), log.text().rfind("EMatrixInvert: "));  // kept, not redone
    EXPECT_EQ(camera.rotationInverseMatrix(), identityMatrix4Single);
    EXPECT_EQ(camera.rotationInverseMatrix3()[1][1], 1);
}
