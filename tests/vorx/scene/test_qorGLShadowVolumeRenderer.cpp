// Which casters' shadows are seen, z-pass or z-fail, and the stencil operations set for them,
// through a counting slot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glFixtures.h"
#include "vorx/scene/gl/qorGLShadowVolumes.h"
#include "vorx/scene/qorProjection.h"

using namespace vorx;

namespace {

TGLESEntryPoints shadowVolumeRealGL;

class ShadowVolumeTest : public LlvmpipeTest {
protected:
    void SetUpGL() override {
        shadowVolumeRealGL = saved;
        gles().glStencilOpSeparate = [](GLenum face, GLenum fail, GLenum zfail, GLenum zpass) {
            glCalls().push_back(std::string(face == GL_FRONT ? "front " : "back ") +
                                (fail == GL_KEEP ? "keep " : "? ") + stencilName(zfail) + " " + stencilName(zpass));
            shadowVolumeRealGL.glStencilOpSeparate(face, fail, zfail, zpass);
        };
        // The camera at the origin looking down -z; the light above, in front of the near plane.
        TFrustum frustum;
        frustum.init(perspectiveMatrixDeg(45, 1, 1, 100), identityMatrix4Single);
        renderer.glContextOpen();
        renderer.setFrustumAndLight(frustum, {{0, 10, -5, 1}});
    }
    static std::string stencilName(GLenum op) {
        return op == GL_INCR_WRAP ? "incr" : op == GL_DECR_WRAP ? "decr" : op == GL_KEEP ? "keep" : "?";
    }
    TGLShadowVolumeRenderer renderer;
};

class CountingParams : public TRenderParams {
public:
    void* baseLights(TqorTransform*) override { return nullptr; }
};

const TBox3D farCaster = box3D(vector3(-1, -1, -20), vector3(1, 1, -18));
const TBox3D fartherCaster = box3D(vector3(-1, -1, -40), vector3(1, 1, -38));
// Reaches between the light and the near rectangle.
const TBox3D nearCaster = box3D(vector3(-1, -1, -6), vector3(1, 11, -0.5f));
const TBox3D behindCaster = box3D(vector3(-1, -1, 5), vector3(1, 1, 10));

}  // namespace

TEST_F(ShadowVolumeTest, ZPassCastersSetTheStencilOnce) {
    renderer.decideCaster(farCaster);
    EXPECT_TRUE(renderer.shadowVisible);
    EXPECT_FALSE(renderer.zFail);
    renderer.decideCaster(fartherCaster);
    EXPECT_EQ(glCalls(), (std::vector<std::string>{"front keep keep incr", "back keep keep decr"}));
}

TEST_F(ShadowVolumeTest, ZPassThenZFail) {
    renderer.decideCaster(farCaster);
    renderer.decideCaster(nearCaster);
    EXPECT_TRUE(renderer.zFail);
    EXPECT_TRUE(renderer.zFailWithLightCap);
    renderer.decideCaster(nearCaster);
    EXPECT_EQ(glCalls(), (std::vector<std::string>{"front keep keep incr", "back keep keep decr",
                                                   "front keep decr keep", "back keep incr keep"}));
}

TEST_F(ShadowVolumeTest, CasterBehindTheCameraAndAFreshLight) {
    renderer.decideCaster(behindCaster);
    EXPECT_FALSE(renderer.shadowVisible);
    EXPECT_TRUE(glCalls().empty());
    renderer.decideCaster(farCaster);
    // A new frustum and light: the next visible caster sets the operations again.
    TFrustum frustum;
    frustum.init(perspectiveMatrixDeg(45, 1, 1, 100), identityMatrix4Single);
    renderer.setFrustumAndLight(frustum, {{0, 10, -5, 1}});
    renderer.decideCaster(farCaster);
    EXPECT_EQ(glCalls().size(), 4u);
}

TEST_F(ShadowVolumeTest, RenderRunsTheFourPasses) {
    CountingParams params;
    std::vector<std::string> passes;
    renderer.render(params, [&](TRenderParams& p) {
        passes.push_back(std::to_string(p.transparent) + std::to_string(p.shadowVolumesReceivers));
    });
    EXPECT_EQ(passes, (std::vector<std::string>{"00", "01", "10", "11"}));
}
