// One Transform's translation changed per frame in scenes of 10^2 to 10^5 shapes, with 1 or 100
// shapes below it, beside a full rebuild of the same scene. The time per change should follow the
// shapes below the Transform, not the size of the scene; the rebuild follows the scene. The
// ratio compares one change with one rebuild.
#include <map>
#include <memory>
#include <utility>

#include "bench/benchPairs.h"
#include "vorx/geometry/x3dGeometryNodes.h"
#include "vorx/geometry/x3dNodesPrimitives.h"
#include "vorx/scene/qorSceneCore.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesRendering.h"

using namespace vorx;

namespace {

constexpr int changesPerRun = 100;

TX3DNode* boxShape() {
    auto* shape = new TShapeNode("", "");
    shape->fdGeometry->setValue(new TBoxNode("", ""));
    return shape;
}

struct ChangeScene {
    std::unique_ptr<TqorSceneCore> scene;
    TTransformNode* moving = nullptr;
};

// total shapes, below of them under the moving Transform, the others each under a Transform of
// its own in groups of 100.
ChangeScene& sceneOf(int total, int below) {
    static std::map<std::pair<int, int>, ChangeScene> scenes;
    auto found = scenes.find({total, below});
    if (found != scenes.end()) return found->second;
    ChangeScene& s = scenes[{total, below}];
    auto* root = new TGroupNode("", "");
    s.moving = new TTransformNode("Moving", "");
    for (int i = 0; i < below; ++i) s.moving->fdChildren->add(boxShape());
    root->fdChildren->add(s.moving);
    TGroupNode* group = nullptr;
    for (int i = below; i < total; ++i) {
        if ((i - below) % 100 == 0) {
            group = new TGroupNode("", "");
            root->fdChildren->add(group);
        }
        auto* t = new TTransformNode("", "");
        t->fdTranslation->setValue(vector3(float(i % 97), float(i / 97 % 97), float(i / 9409)));
        t->fdChildren->add(boxShape());
        group->fdChildren->add(t);
    }
    s.scene = std::make_unique<TqorSceneCore>();
    s.scene->load(root, true, false);
    return s;
}

void BM_TransformChange(benchmark::State& state) {
    ChangeScene& s = sceneOf(int(state.range(0)), int(state.range(1)));
    float x = 0;
    trevix::bench::runPaired(
        state,
        [&] {
            for (int frame = 0; frame < changesPerRun; ++frame) {
                x = x > 10 ? 0 : x + 0.5f;
                s.moving->fdTranslation->send(vector3(x, 0, 0));
            }
        },
        [&] { s.scene->rebuildAll(); }, changesPerRun, 1);
}

// The same change in a scene of 100 shapes as the peer: a ratio near 1 at every size says the
// change costs what the shapes below the Transform cost.
void BM_ChangeBySceneSize(benchmark::State& state) {
    ChangeScene& big = sceneOf(int(state.range(0)), int(state.range(1)));
    ChangeScene& small = sceneOf(100, int(state.range(1)));
    float x = 0;
    const auto changes = [&](ChangeScene& s) {
        for (int frame = 0; frame < changesPerRun; ++frame) {
            x = x > 10 ? 0 : x + 0.5f;
            s.moving->fdTranslation->send(vector3(x, 0, 0));
        }
    };
    trevix::bench::runPaired(
        state, [&] { changes(big); }, [&] { changes(small); }, changesPerRun);
}

}  // namespace

BENCHMARK(BM_ChangeBySceneSize)
    ->ArgsProduct({{1000, 10000, 100000}, {1, 100}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransformChange)
    ->ArgsProduct({{100, 1000, 10000, 100000}, {1, 100}})
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    installGeometryNodes();
    return trevix::bench::runWithRatios(argc, argv);
}
