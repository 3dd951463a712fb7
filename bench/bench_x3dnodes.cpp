// Traversing a node graph of 10^5 Transform and Shape nodes and taking each shape's world box,
// beside a plain recursive walk of the same tree that composes the same matrices with glm and
// transforms the same points. The walk is the bound of any traversal of such a tree: ours also
// pushes and pops traverse states, gathers group lights and asks the geometry through the node
// classes' virtual operations.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <span>
#include <vector>

#include "bench/benchPairs.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesRendering.h"

using namespace vorx;

namespace {

// A coordinate-based geometry of a few points, as a small point or line set is.
class TBenchPointsNode : public TAbstractGeometryNode {
    X3D_NODE_CLASS(TBenchPointsNode)
public:
    static std::string classNodeTypeName() { return "BenchPoints"; }
    TBenchPointsNode(const std::string& name, const std::string& baseUrl)
        : TAbstractGeometryNode(name, baseUrl),
          fdCoord(addFieldWith(new TSFNode(this, true, "coord", {nodeClassOf<TAbstractCoordinateNode>()}))) {}
    TSFNode* const fdCoord;
    bool internalCoord(const TTraverseState&, TMFVec3f*& coord) override {
        coord = static_cast<TCoordinateNode*>(fdCoord->value())->fdPoint;
        return true;
    }
};

// 250 outer and 1000 inner Transforms over 99000 Shapes; the small tree keeps 1/100 of the shapes.
constexpr int kOuter = 250, kInner = 4;

const TVector3Single kPoints[] = {{{-1, -1, -1}}, {{1, -1, -1}}, {{-1, 1, -1}}, {{1, 1, -1}},
                                  {{-1, -1, 1}},  {{1, -1, 1}},  {{-1, 1, 1}},  {{1, 1, 1}}};

struct TransformValues {
    TVector3Single translation;
    TVector4Single rotation;
    TVector3Single scale;
};

TransformValues valuesOf(int i) {
    const float f = float(i % 17);
    return {vector3(f, -f, 0.5f * f), vector4(0, 1, 0, 0.1f * f + 0.05f), vector3(1.5f, 1.5f, 1.5f)};
}

// ---- ours ----------------------------------------------------------------------------------------

TTransformNode* makeTransform(int i) {
    auto* t = new TTransformNode("", "");
    const TransformValues v = valuesOf(i);
    t->fdTranslation->setValue(v.translation);
    t->fdRotation->setValue(v.rotation);
    t->fdScale->setValue(v.scale);
    return t;
}

std::unique_ptr<TGroupNode> makeGraph(int shapesPerGroup) {
    auto root = std::make_unique<TGroupNode>("", "");
    int n = 0;
    for (int o = 0; o < kOuter; ++o) {
        TTransformNode* outer = makeTransform(n++);
        root->fdChildren->add(outer);
        for (int i = 0; i < kInner; ++i) {
            TTransformNode* inner = makeTransform(n++);
            outer->fdChildren->add(inner);
            for (int s = 0; s < shapesPerGroup; ++s) {
                // Each shape its own geometry, as the shapes of a plot have.
                auto* coord = new TCoordinateNode("", "");
                coord->fdPoint->setItems(std::span<const TVector3Single>(kPoints));
                auto* geometry = new TBenchPointsNode("", "");
                geometry->fdCoord->setValue(coord);
                auto* shape = new TShapeNode("", "");
                shape->fdGeometry->setValue(geometry);
                inner->fdChildren->add(shape);
            }
        }
    }
    return root;
}

float oursBoxes(TGroupNode& root) {
    float sum = 0;
    root.traverse(nodeClassOf<TShapeNode>(),
                  [&](TX3DNode* node, TTraverseStateStack& stack, TTraversalParentLink*, bool& intoChildren) -> void* {
                      intoChildren = false;
                      const TBox3D box =
                          static_cast<TShapeNode*>(node)->geometry()->boundingBox(stack.top(), nullptr, nullptr);
                      sum += box[1][0] - box[0][0];
                      return nullptr;
                  });
    return sum;
}

// ---- the plain walk ------------------------------------------------------------------------------

struct PlainNode {
    TransformValues values;
    std::vector<std::unique_ptr<PlainNode>> children;
    std::vector<glm::vec3> points;  // a shape when not empty
};

std::unique_ptr<PlainNode> makePlainTree(int shapesPerGroup) {
    auto root = std::make_unique<PlainNode>();
    root->values = {vector3(0, 0, 0), vector4(0, 0, 1, 0), vector3(1, 1, 1)};
    int n = 0;
    for (int o = 0; o < kOuter; ++o) {
        auto outer = std::make_unique<PlainNode>();
        outer->values = valuesOf(n++);
        for (int i = 0; i < kInner; ++i) {
            auto inner = std::make_unique<PlainNode>();
            inner->values = valuesOf(n++);
            for (int s = 0; s < shapesPerGroup; ++s) {
                auto shape = std::make_unique<PlainNode>();
                for (const TVector3Single& p : kPoints) shape->points.emplace_back(p[0], p[1], p[2]);
                inner->children.push_back(std::move(shape));
            }
            outer->children.push_back(std::move(inner));
        }
        root->children.push_back(std::move(outer));
    }
    return root;
}

void plainWalk(const PlainNode& node, const glm::mat4& parent, float& sum) {
    if (!node.points.empty()) {
        glm::vec3 lo(1e30f), hi(-1e30f);
        for (const glm::vec3& p : node.points) {
            const glm::vec3 q = glm::vec3(parent * glm::vec4(p, 1));
            lo = glm::min(lo, q);
            hi = glm::max(hi, q);
        }
        sum += hi.x - lo.x;
        return;
    }
    const TransformValues& v = node.values;
    glm::mat4 m = glm::translate(parent, glm::vec3(v.translation[0], v.translation[1], v.translation[2]));
    if (v.rotation[3] != 0)
        m = glm::rotate(m, v.rotation[3], glm::vec3(v.rotation[0], v.rotation[1], v.rotation[2]));
    m = glm::scale(m, glm::vec3(v.scale[0], v.scale[1], v.scale[2]));
    for (const auto& child : node.children) plainWalk(*child, m, sum);
}

void traverseAndBox(benchmark::State& state) {
    const int shapes = int(state.range(0));
    std::unique_ptr<TGroupNode> graph = makeGraph(shapes);
    std::unique_ptr<PlainNode> plain = makePlainTree(shapes);
    const double nodes = kOuter + kOuter * kInner * (1.0 + shapes);
    trevix::bench::runPaired(
        state, [&] { benchmark::DoNotOptimize(oursBoxes(*graph)); },
        [&] {
            float sum = 0;
            plainWalk(*plain, glm::mat4(1), sum);
            benchmark::DoNotOptimize(sum);
        },
        nodes);
}

BENCHMARK(traverseAndBox)
    ->Name("Transform_Shape/world_boxes_vs_glm_walk")
    ->Arg(99)  // 10^5 nodes
    ->Arg(1)  // 2250 nodes, all in cache
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return trevix::bench::runWithRatios(argc, argv); }
