// Loading a Wavefront OBJ model of 10^6 triangles with positions, texture coordinates and normals
// through loadOBJ beside Assimp reading the same file (no post-processing).
#include <assimp/cimport.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/benchPairs.h"
#include "vorx/geometry/X3DLoadOBJ.h"
#include "vorx/geometry/x3dGeometryNodes.h"

using namespace vorx;

namespace {

// A grid of n x n quads, each two triangles, on a bumpy surface: (n + 1)^2 positions, texture
// coordinates and normals.
std::string makeObj(int n) {
    std::string text = "# bench grid\n";
    text.reserve(size_t(n + 1) * size_t(n + 1) * 100 + size_t(n) * size_t(n) * 80);
    char line[256];
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const double x = i / double(n), y = j / double(n);
            std::snprintf(line, sizeof line, "v %.6f %.6f %.6f\n", x * 10, y * 10, std::sin(x * 20) * std::cos(y * 15));
            text += line;
        }
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            std::snprintf(line, sizeof line, "vt %.6f %.6f\n", i / double(n), j / double(n));
            text += line;
        }
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const double a = i * 0.01, b = j * 0.02;
            std::snprintf(line, sizeof line, "vn %.6f %.6f %.6f\n", std::sin(a) * 0.3, std::sin(b) * 0.3, 0.9);
            text += line;
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i + 1, b = a + 1, c = a + n + 2, d = a + n + 1;
            std::snprintf(line, sizeof line, "f %d/%d/%d %d/%d/%d %d/%d/%d\nf %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, b,
                          b, b, c, c, c, a, a, a, c, c, c, d, d, d);
            text += line;
        }
    return text;
}

void loadObj(benchmark::State& state) {
    installGeometryNodes();
    const int n = 708;  // 2 x 708^2 = 1,002,528 triangles
    const auto folder = std::filesystem::temp_directory_path() / ("vorx_bench_obj_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "grid.obj").string();
    {
        const std::string text = makeObj(n);
        std::ofstream(file, std::ios::binary).write(text.data(), std::streamsize(text.size()));
    }
    trevix::bench::runPaired(
        state, [&] { std::unique_ptr<TX3DFileRootNode>(loadOBJ(file)).reset(); },
        [&] {
            const aiScene* scene = aiImportFile(file.c_str(), 0);
            benchmark::DoNotOptimize(scene);
            aiReleaseImport(scene);
        },
        2.0 * n * n);
    std::filesystem::remove_all(folder);
}

BENCHMARK(loadObj)->Name("OBJ_1M_triangles/loadOBJ_vs_Assimp")->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return trevix::bench::runWithRatios(argc, argv); }
