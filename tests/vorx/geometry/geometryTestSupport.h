// What the geometry node tests share: the node system with the geometry classes registered, the
// polygons a geometry gives, and nodes made with a Coordinate node of given points.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vorx/geometry/x3dGeometryNodes.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dSceneRecorder.h"

namespace geometrytest {

using namespace vorx;
using namespace x3dtest;

class GeometryTest : public X3DNodesTest {
protected:
    void SetUp() override {
        X3DNodesTest::SetUp();
        installGeometryNodes();
    }
};

// The node's proxy, which must be an N and need no traverse state of its own.
template <class N>
std::unique_ptr<N> proxyOf(TAbstractGeometryNode& node) {
    TTraverseState* state = nullptr;
    TAbstractGeometryNode* proxy = node.createProxy(state, false);
    EXPECT_EQ(state, nullptr);
    auto* typed = dynamic_cast<N*>(proxy);
    EXPECT_NE(typed, nullptr);
    if (!typed) delete proxy;
    return std::unique_ptr<N>(typed);
}

// The points of the Coordinate node in the field; none without one.
inline std::vector<TVector3Single> pointsOf(TSFNode* field) {
    auto* coord = dynamic_cast<TCoordinateNode*>(field->value());
    if (!coord) return {};
    const auto& items = coord->fdPoint->items();
    return {items.list(), items.list() + items.count()};
}

using Polygons = std::vector<std::vector<int32_t>>;

inline Polygons polygonsOf(TAbstractGeometryNode& node, const TTraverseState& state) {
    Polygons result;
    node.coordPolygons(state,
                       [&](const int32_t* indices, int32_t count) { result.emplace_back(indices, indices + count); });
    return result;
}

// A Coordinate node with points (i, 0, 0) for i = 0 .. count-1.
inline TCoordinateNode* coordinateOfCount(int32_t count) {
    auto* c = new TCoordinateNode("", "");
    std::vector<TVector3Single> points;
    for (int32_t i = 0; i < count; ++i) points.push_back(vector3(float(i), 0, 0));
    c->fdPoint->setItems(points);
    return c;
}

}  // namespace geometrytest
