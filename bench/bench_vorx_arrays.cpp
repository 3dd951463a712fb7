// Geometry arrays of a 200 x 200 grid: an IndexedTriangleSet with normals, and an IndexedFaceSet of
// the same grid whose normals come from a crease angle, each beside a plain loop that interleaves
// the same coordinates and normals into one buffer.
#include <cstring>
#include <memory>
#include <vector>

#include "bench/benchPairs.h"
#include "vorx/geometry/x3dGeometryNodes.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/scene/qorArraysGenerators.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dTraverse.h"

using namespace vorx;

namespace {

constexpr int gridSize = 200;

struct Grid {
    std::vector<TVector3Single> points, normals;
    std::vector<int32_t> triangles;  // three per triangle
    std::vector<int32_t> faces;      // quads ended by -1
    Grid() {
        for (int y = 0; y < gridSize; ++y)
            for (int x = 0; x < gridSize; ++x) {
                points.push_back(vector3(float(x), float(y), float((x * 7 + y * 3) % 5) * 0.1f));
                normals.push_back(vector3Normalized(vector3(0.1f * float(x % 3), 0.1f * float(y % 2), 1)));
            }
        for (int y = 0; y + 1 < gridSize; ++y)
            for (int x = 0; x + 1 < gridSize; ++x) {
                const int32_t a = y * gridSize + x, b = a + 1, c = a + gridSize + 1, d = a + gridSize;
                triangles.insert(triangles.end(), {a, b, c, a, c, d});
                faces.insert(faces.end(), {a, b, c, d, -1});
            }
    }
};

const Grid& grid() {
    static const Grid g;
    return g;
}

// The reference: positions and normals interleaved, one vertex per listed index (or per point).
void interleave(const std::vector<int32_t>* order, std::vector<uint8_t>& out) {
    const Grid& g = grid();
    const size_t n = order ? order->size() : g.points.size();
    out.resize(n * 24);
    for (size_t i = 0; i < n; ++i) {
        const size_t v = order ? size_t((*order)[i]) : i;
        std::memcpy(out.data() + i * 24, &g.points[v], 12);
        std::memcpy(out.data() + i * 24 + 12, &g.normals[v], 12);
    }
}

// The grid's points in a Coordinate node.
TCoordinateNode* gridCoordinates() {
    auto* coord = new TCoordinateNode("", "");
    coord->fdPoint->setItems(grid().points);
    return coord;
}

// The generation of the node's arrays, paired with the reference as peer.
template <class Peer>
void runArraysPaired(benchmark::State& state, TAbstractGeometryNode& node, Peer&& peer, double items) {
    TTraverseState traverseState;
    TGeometryShape shape(node, traverseState);
    trevix::bench::runPaired(
        state,
        [&] {
            auto arrays = generatorClassFor(&node)->create(shape, false)->generateArrays();
            benchmark::DoNotOptimize(arrays->count);
        },
        peer, items);
}

void BM_IndexedTriangleSetWithNormals(benchmark::State& state) {
    installGeometryNodes();
    const Grid& g = grid();
    TIndexedTriangleSetNode node("", "");
    node.fdCoord->setValue(gridCoordinates());
    auto* normal = new TNormalNode("", "");
    normal->fdVector->setItems(g.normals);
    node.fdNormal->setValue(normal);
    node.fdIndex->setItems(g.triangles);
    std::vector<uint8_t> buffer;
    runArraysPaired(
        state, node,
        [&] {
            interleave(nullptr, buffer);
            std::vector<int32_t> indexes(g.triangles);
            benchmark::DoNotOptimize(indexes.data());
            benchmark::DoNotOptimize(buffer.data());
        },
        double(g.points.size()));
}

void BM_IndexedFaceSetWithCreaseAngle(benchmark::State& state) {
    installGeometryNodes();
    const Grid& g = grid();
    TIndexedFaceSetNode node("", "");
    node.fdCoord->setValue(gridCoordinates());
    node.fdCoordIndex->setItems(g.faces);
    node.fdCreaseAngle->setValue(0.5f);
    std::vector<uint8_t> buffer;
    runArraysPaired(
        state, node,
        [&] {
            interleave(&g.triangles, buffer);
            benchmark::DoNotOptimize(buffer.data());
        },
        double(g.triangles.size()));
}

}  // namespace

BENCHMARK(BM_IndexedTriangleSetWithNormals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexedFaceSetWithCreaseAngle)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return trevix::bench::runWithRatios(argc, argv); }
