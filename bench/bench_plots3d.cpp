// The 3D formula plots beside the libraries a user could pick instead:
// - a helix and a surface sampled through the embedded interpreter into the drawing module's
//   lists, beside MathGL evaluating the same formulas with its own parser and plotting them;
// - one point of a space curve through the interpreter, beside muParser evaluating the same three
//   expressions;
// - the thinning of a sampled run, beside Boost.Geometry's simplify (Douglas-Peucker).
#include <mgl2/mgl.h>
#include <muParser.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/point.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/benchPairs.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/charts/vxChDrawer.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxChartsInit.h"
#include "trevix/charts/vxFuncPlots.h"
#include "trevix/plots/vxChart3.h"
#include "trevix/plots/vxPointReduction.h"
#include "trevix/scripting/python/vxPy.h"
#include "trevix/scripting/python/vxPyModules.h"

namespace trevix {
namespace {

namespace fs = std::filesystem;

// The system's interpreter linked into a program folder of our own, as the build links it beside
// the program.
bool setUpInterpreter() {
    static const bool ready = [] {
        const fs::path root = fs::temp_directory_path() / ("trevix_bench_py_" + std::to_string(::getpid()));
        const fs::path py = root / "pythonRoot";
        std::error_code ec;
        fs::create_directories(py / "std", ec);
        fs::create_directories(root / "user" / "script" / "pyScript", ec);
        fs::create_directories(root / "user" / "temp" / "output", ec);
        fs::create_symlink(TREVIX_PYTHON_LIBRARY, py / pyLibraryName, ec);
        fs::create_directory_symlink(TREVIX_PYTHON_STDLIB, py / "std" / "Lib", ec);
        fs::create_directory_symlink(TREVIX_PYTHON_DYNLOAD, py / "std" / "DLLs", ec);
        TpiEngine* e = nullptr;
        if (!pyGetEngine(e) || !e) return false;
        e->libraryFolder = py.string() + "/";
        e->stdDir = (py / "std").string() + "/";
        e->specialDir = (py / "special").string() + "/";
        e->pyScriptDir = (root / "user" / "script" / "pyScript").string() + "/";
        e->outputDir = (root / "user" / "temp" / "output").string() + "/";
        installCharts();
        installPlots3D();
        return true;
    }();
    return ready;
}

// A chart with a 3D box and a drawer whose scene takes the records.
struct Tscene {
    TvxChart chart;
    TsmallWinDib dib;
    std::unique_ptr<TchCanvasDrawer> drawer;

    Tscene() {
        chart.box3D = {{-1.2, -1.2, -1.2, 1.2, 1.2, 1.2}};
        dib.createDib(4, 4);
        drawer = std::make_unique<TchCanvasDrawer>(dib);
    }
    ~Tscene() {
        if (drawer->sceneCfg) sceneCfg_destroy(reinterpret_cast<vorxHandle>(drawer->sceneCfg));
        drawer->sceneCfg = 0;
        chart.plots->clear();
    }
    // One feed of the plot into a fresh scene: sampling, the lists and the record.
    int64_t feed(TbasicDataPlot& plot) {
        plot.freeCaches();
        drawer->sceneBegin(chart.viewCfg);
        plot.draw(*drawer);
        return drawer->pointTotal;
    }
};

void BM_HelixThroughPython_vsMathGL(benchmark::State& state) {
    if (!setUpInterpreter()) return state.SkipWithError("no interpreter");
    Tscene scene;
    auto* helix = new TxyzitPlot(&scene.chart, -1);
    for (const char16_t* l : {u"x = cos(3*t)", u"y = sin(3*t)", u"z = t/6.2832"}) helix->addFormulaLine(ucText(l));
    const int64_t bytes = scene.feed(*helix);
    // MathGL plots as many points as our run has before thinning would keep: one a resolution unit.
    const int n = 6000;
    mglGraph gr(0, 600, 400);
    bench::runPaired(
        state, [&] { benchmark::DoNotOptimize(scene.feed(*helix)); },
        [&] {
            mglData x(n), y(n), z(n);
            x.Modify("cos(6*pi*x)");
            y.Modify("sin(6*pi*x)");
            z.Modify("x");
            gr.Clf();
            gr.Rotate(50, 60);
            gr.Plot(x, y, z);
            benchmark::DoNotOptimize(gr.GetRGB());
        });
    state.counters["ours_bytes"] = double(bytes);
}
BENCHMARK(BM_HelixThroughPython_vsMathGL)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_SurfaceThroughPython_vsMathGL(benchmark::State& state) {
    if (!setUpInterpreter()) return state.SkipWithError("no interpreter");
    Tscene scene;
    auto* surf = new TzixyPlot(&scene.chart, -1);
    surf->addFormulaLine(ucText(u"z = sin(3*x)*cos(3*y)"));
    scene.feed(*surf);
    const int n = 100;
    mglGraph gr(0, 600, 400);
    bench::runPaired(
        state, [&] { benchmark::DoNotOptimize(scene.feed(*surf)); },
        [&] {
            mglData z(n, n);
            z.Modify("sin(3*(2*x-1))*cos(3*(2*y-1))");
            gr.Clf();
            gr.Rotate(50, 60);
            gr.Surf(z);
            benchmark::DoNotOptimize(gr.GetRGB());
        });
}
BENCHMARK(BM_SurfaceThroughPython_vsMathGL)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_OnePointThroughTheEngine_vsMuParser(benchmark::State& state) {
    if (!setUpInterpreter()) return state.SkipWithError("no interpreter");
    Tscene scene;
    auto* helix = new TxyzitPlot(&scene.chart, -1);
    for (const char16_t* l : {u"x = cos(t)", u"y = sin(t)", u"z = t/6.2832"}) helix->addFormulaLine(ucText(l));
    constexpr int points = 10000;
    double t = 0;
    mu::Parser parser;
    parser.DefineVar("t", &t);
    parser.SetExpr("cos(t), sin(t), t/6.2832");
    double sum = 0;
    bench::runPaired(
        state,
        [&] {
            TvorxPnt p;
            for (int i = 0; i < points; ++i) {
                helix->pointAt(i * 1e-3, p);
                sum += p.x;
            }
            helix->finishRun(false);
        },
        [&] {
            for (int i = 0; i < points; ++i) {
                t = i * 1e-3;
                int n = 0;
                const double* v = parser.Eval(n);
                sum += v[0];
            }
        },
        points);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_OnePointThroughTheEngine_vsMuParser)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Reduction_vsBoostSimplify(benchmark::State& state) {
    namespace bg = boost::geometry;
    using Tpoint = bg::model::point<double, 3, bg::cs::cartesian>;
    // A sampled helix run with a little noise, as the sampler hands a run to the thinning.
    constexpr int n = 200000;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> noise(-1e-4, 1e-4);
    std::vector<TvorxPnt> ours;
    bg::model::linestring<Tpoint> line;
    for (int i = 0; i < n; ++i) {
        const double t = i * 6.2832 / n * 5;
        const TvorxPnt p{std::cos(t) + noise(rng), std::sin(t) + noise(rng), t / 10};
        ours.push_back(p);
        line.push_back(Tpoint(p.x, p.y, p.z));
    }
    const double tolerance = 2e-4;
    size_t keptOurs = 0, keptPeer = 0;
    bench::runPaired(
        state,
        [&] {
            std::vector<TvorxPnt> kept;
            keptOurs = size_t(reducePoints(ours, kept, tolerance));
        },
        [&] {
            bg::model::linestring<Tpoint> kept;
            bg::simplify(line, kept, tolerance);
            keptPeer = kept.size();
        },
        n);
    state.counters["kept_ours"] = double(keptOurs);
    state.counters["kept_peer"] = double(keptPeer);
}
BENCHMARK(BM_Reduction_vsBoostSimplify)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace trevix

int main(int argc, char** argv) { return trevix::bench::runWithRatios(argc, argv); }
