// Whole frames of a rendered scene at 800 x 600 on llvmpipe: 10 to 10,000 small quads, half of
// them outside the view, drawn with culling off, by the frustum test and through the rendering
// octree. Time per frame and per shape show how each way grows with the scene.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "vorx/base/qorApplicationProperties.h"
#include "vorx/geometry/x3dGeometryNodes.h"
#include "vorx/glTestContext.h"
#include "vorx/mesaFolder.h"
#include "vorx/scene/gl/qorGLVersion.h"
#include "vorx/scene/gl/qorRenderContext.h"
#include "vorx/scene/qorProjection.h"
#include "vorx/scene/qorScene.h"
#include "vorx/base/qorStreams.h"
#include "vorx/x3d/x3dReadClassic.h"

namespace {

using namespace vorx;

// A square grid of quads in front of the camera and the same grid far to the side.
std::string benchSceneText(int count) {
    std::string text = "#X3D V3.3 utf8\nPROFILE Interchange\n";
    const int half = count / 2;
    int side = 1;
    while (side * side < half) ++side;
    for (int i = 0; i < count; ++i) {
        const int k = i % half;
        const float x = float(k % side) / side * 8 - 4 + (i >= half ? 1000 : 0);
        const float y = float(k / side) / side * 6 - 3;
        const float s = 6.0f / side;
        text += "Transform { translation " + std::to_string(x) + " " + std::to_string(y) +
                " 0 children Shape { appearance Appearance { material Material { diffuseColor 0.2 0.6 0.9 } } "
                "geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, " + std::to_string(s) + " 0 0, " +
                std::to_string(s) + " " + std::to_string(s) + " 0 ] } coordIndex [ 0 1 2 -1 ] } } }\n";
    }
    return text;
}

TX3DNode* benchReadScene(const std::string& text) {
    TMemoryStream stream;
    stream.writeBuffer(text.data(), int64_t(text.size()));
    stream.setPosition(0);
    return readX3DClassic(stream, "file:///bench/scene.x3dv");
}

class SceneFrames {
public:
    SceneFrames() {
        setGlesSearchFolder(0, vorxtest::mesaFolder(), 0);
        loadGlesLibraries();
        context_ = std::make_unique<vorxtest::TGLTestContext>(800, 600);
        applicationProperties()->_glContextOpen();
        initGLInformation();
        installGeometryNodes();
        renderContext_ = std::make_unique<TRenderContext>();
        setActiveRenderContext(renderContext_.get());
        gles().glViewport(0, 0, 800, 600);
    }
    bool ok() const { return context_->ok(); }

    void frame(TqorScene& scene) {
        const TMatrix4Single projection = applyPerspective(60, 800.0f / 600, 0.5f, 100);
        const TMatrix4Single view = lookAtMatrix({0, 0, 8}, {0, 0, 0}, {0, 1, 0});
        renderingCamera().fromMatrix(view, view, projection, nullptr);
        renderContext_->clearBuffers(cbColor | cbDepth, {0, 0, 0, 1});
        TBasicRenderParams params;
        params.transform = &identityMatrix4Single;
        params.inverseTransform = &identityMatrix4Single;
        params.frustum = &renderingCamera().frustum;
        for (bool transparent : {false, true}) {
            params.transparent = transparent;
            scene.render(params);
        }
        gles().glFinish();
    }

private:
    std::unique_ptr<vorxtest::TGLTestContext> context_;
    std::unique_ptr<TRenderContext> renderContext_;
};

SceneFrames& sceneFrames() {
    static SceneFrames frames;
    return frames;
}

// mode 0: no culling, 1: frustum test per shape, 2: rendering octree.
void BM_SceneFrame(benchmark::State& state) {
    SceneFrames& frames = sceneFrames();
    if (!frames.ok()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    const int count = int(state.range(0));
    const int mode = int(state.range(1));
    TqorScene scene;
    scene.load(benchReadScene(benchSceneText(count)), true, false);
    scene.setFrustumCulling(mode == 1 ? 2 : 0);
    if (mode == 2) scene.setSpatial(spatialRendering);
    frames.frame(scene);  // prepares the shapes' resources
    for (auto _ : state) frames.frame(scene);
    state.counters["shapes"] = count;
    state.counters["per_shape"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    scene.glContextClose();
}
BENCHMARK(BM_SceneFrame)
    ->ArgNames({"shapes", "mode"})
    ->ArgsProduct({{10, 100, 1000, 10000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
