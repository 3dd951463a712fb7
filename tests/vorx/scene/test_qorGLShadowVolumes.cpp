// Shadow-volume decisions for a camera at the origin looking down -z (90 degrees, near 1) and the
// stencil operations they set, recorded through stand-ins in the GL slots.
#include <gtest/gtest.h>

#include "glFixtures.h"
#include "vorx/scene/gl/qorGLShadowVolumes.h"

using namespace vorx;

namespace {

TFrustum shadowTestFrustum(float farValue) {
    TMatrix4Single m{};
    m[0][0] = 1;
    m[1][1] = 1;
    m[2][3] = -1;
    m[2][2] = farValue == 0 ? -1 : -(farValue + 1) / (farValue - 1);
    m[3][2] = farValue == 0 ? -2 : -2 * farValue / (farValue - 1);
    TMatrix4Single identity{};
    for (int i = 0; i < 4; ++i) identity[i][i] = 1;
    TFrustum f;
    f.init(m, identity);
    return f;
}

TBox3D shadowTestBox(float x0, float y0, float z0, float x1, float y1, float z1) {
    TBox3D b;
    b[0] = TVector3Single{x0, y0, z0};
    b[1] = TVector3Single{x1, y1, z1};
    return b;
}

void GL_APIENTRY recordStencilOpSeparate(GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass) {
    glCalls().push_back("glStencilOpSeparate " + std::to_string(face) + " " + std::to_string(sfail) + " " +
                        std::to_string(dpfail) + " " + std::to_string(dppass));
}

class ShadowVolumeDecisions : public ::testing::Test {
protected:
    void SetUp() override {
        saved = gles().glStencilOpSeparate;
        gles().glStencilOpSeparate = recordStencilOpSeparate;
        glCalls().clear();
        renderer.glContextOpen();
    }
    void TearDown() override { gles().glStencilOpSeparate = saved; }
    PFNGLSTENCILOPSEPARATEPROC saved = nullptr;
    TGLShadowVolumeRenderer renderer;
};

const std::string zPassFront = "glStencilOpSeparate " + std::to_string(GL_FRONT) + " " + std::to_string(GL_KEEP) +
                               " " + std::to_string(GL_KEEP) + " " + std::to_string(GL_INCR_WRAP);
const std::string zFailFront = "glStencilOpSeparate " + std::to_string(GL_FRONT) + " " + std::to_string(GL_KEEP) +
                               " " + std::to_string(GL_DECR_WRAP) + " " + std::to_string(GL_KEEP);

}  // namespace

TEST_F(ShadowVolumeDecisions, ZPassAndZFailCastersSetTheStencilOnlyWhenTheMethodChanges) {
    // A point light inside the view, in front of the near plane.
    renderer.setFrustumAndLight(shadowTestFrustum(100), TVector4Single{0, 2, -5, 1});
    EXPECT_EQ(renderer.lightCapPlaneCount, 6);

    const TBox3D farCaster = shadowTestBox(-1, -1, -30, 1, 1, -20);
    const TBox3D nearCaster = shadowTestBox(-0.2f, -0.2f, -1.6f, 0.2f, 0.2f, -1.4f);

    renderer.decideCaster(farCaster);
    EXPECT_TRUE(renderer.shadowVisible);
    EXPECT_FALSE(renderer.zFail);
    renderer.decideCaster(farCaster);
    ASSERT_EQ(glCalls().size(), 2u);
    EXPECT_EQ(glCalls()[0], zPassFront);

    renderer.decideCaster(nearCaster);
    EXPECT_TRUE(renderer.shadowVisible);
    EXPECT_TRUE(renderer.zFail);
    EXPECT_TRUE(renderer.zFailWithLightCap);
    ASSERT_EQ(glCalls().size(), 4u);
    EXPECT_EQ(glCalls()[2], zFailFront);

    // A new light forgets what the stencil was set for.
    renderer.setFrustumAndLight(shadowTestFrustum(100), TVector4Single{0, 2, -5, 1});
    renderer.decideCaster(nearCaster);
    EXPECT_EQ(glCalls().size(), 6u);
}

TEST_F(ShadowVolumeDecisions, CastersThatCannotShowAShadowSetNothing) {
    renderer.setFrustumAndLight(shadowTestFrustum(100), TVector4Single{0, 2, -5, 1});
    renderer.decideCaster(shadowTestBox(-1, -1, 5, 1, 1, 6));  // wholly behind the camera
    EXPECT_FALSE(renderer.shadowVisible);
    EXPECT_FALSE(renderer.zFail);
    renderer.decideCaster(TBox3D{{TVector3Single{1, 1, 1}, TVector3Single{-1, -1, -1}}});  // empty
    EXPECT_FALSE(renderer.shadowVisible);
    EXPECT_TRUE(glCalls().empty());
}

TEST_F(ShadowVolumeDecisions, DirectionalLightWithAnInfiniteFarPlane) {
    // Light from in front, shining toward the camera: every plane but the missing far one is a cap.
    renderer.setFrustumAndLight(shadowTestFrustum(0), TVector4Single{0, 0, -1, 0});
    ASSERT_TRUE(renderer.frustum.zFarInfinity);
    EXPECT_EQ(renderer.lightCapPlaneCount, 5);

    // Light from behind the camera: no plane faces it, and a caster behind the camera throws its
    // shadow into the view through the near rectangle, so it needs z-fail without a light cap.
    renderer.setFrustumAndLight(shadowTestFrustum(0), TVector4Single{0, 0, 1, 0});
    EXPECT_EQ(renderer.lightCapPlaneCount, 0);
    renderer.decideCaster(shadowTestBox(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 2));
    EXPECT_TRUE(renderer.shadowVisible);
    EXPECT_TRUE(renderer.zFail);
    EXPECT_FALSE(renderer.zFailWithLightCap);
    renderer.decideCaster(shadowTestBox(-0.5f, -0.5f, -50, 0.5f, 0.5f, -40));
    EXPECT_TRUE(renderer.shadowVisible);
    EXPECT_FALSE(renderer.zFail);
}

TEST(ShadowVolumePasses, EveryShapeIsDrawnInOneOfFourPasses) {
    struct Params : TRenderParams {
        void* baseLights(TqorTransform*) override { return nullptr; }
    } params;
    std::vector<std::pair<bool, bool>> passes;
    TGLShadowVolumeRenderer renderer;
    renderer.render(params, [&](TRenderParams& p) { passes.emplace_back(p.transparent, p.shadowVolumesReceivers); });
    EXPECT_EQ(passes, (std::vector<std::pair<bool, bool>>{{false, false}, {false, true}, {true, false}, {true, true}}));
}
