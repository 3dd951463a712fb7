// A scene in a world without obstacles, drawn through a render context of its own: the fixture
// of the tests that look at what a scene draws from an eye point.
#pragma once

#include <memory>

#include "glFixtures.h"
#include "openTestWorld.h"
#include "vorx/scene/gl/qorGLImages.h"
#include "vorx/scene/qorProjection.h"
#include "vorx/scene/qorScene.h"

class SceneDrawTest : public RenderContextTest {
protected:
    using RenderContextTest::RenderContextTest;
    void SetUp() override {
        RenderContextTest::SetUp();
        if (HasFatalFailure()) return;
        scene = std::make_unique<vorx::TqorScene>();
        world.addChild(scene.get());
    }
    void TearDown() override {
        if (scene) world.removeChild(scene.get());
        scene.reset();
        RenderContextTest::TearDown();
    }

    // Both passes (opaque, then transparent) from the eye toward target, the background first when
    // asked; the colour at (x, y) of the picture.
    vorx::TVector3Byte drawBothPasses(const vorx::TVector3Single& eye, const vorx::TVector3Single& target,
                                      const vorx::TVector3Single& up, bool withBackground, int x, int y) {
        using namespace vorx;
        const TMatrix4Single projection = applyPerspective(45, 1, 0.5f, 50);
        const TMatrix4Single view = lookAtMatrix(eye, target, up);
        renderingCamera().fromMatrix(view, view, projection, nullptr);
        world.cameraKnown = true;
        world.cameraPosition = eye;
        context->clearBuffers(cbColor | cbDepth, {0, 0, 0, 1});
        if (withBackground) scene->renderBackground();
        params = std::make_unique<TBasicRenderParams>();
        params->transform = &identityMatrix4Single;
        params->inverseTransform = &identityMatrix4Single;
        params->frustum = &renderingCamera().frustum;
        for (bool transparent : {false, true}) {
            params->transparent = transparent;
            scene->render(*params);
        }
        picture = saveScreenRGB({0, 0, uint32_t(viewSize), uint32_t(viewSize)});
        return *picture->pixelAt(x, y);
    }

    vorx::TopenTestWorld world;
    std::unique_ptr<vorx::TqorScene> scene;
    std::unique_ptr<vorx::TBasicRenderParams> params;
    std::unique_ptr<vorx::TRGBImage> picture;
};
