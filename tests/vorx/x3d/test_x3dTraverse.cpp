// Traversal: the hooks around each node, the state stack, the VRML 1.0 property state, stops and
// failures, and the traverse state itself.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "vorx/x3d/x3dNodesVRML1.h"
#include "vorx/x3d/x3dTraverse.h"
#include "x3dTestSupport.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class TTestShape : public TX3DNode {
    X3D_NODE_CLASS(TTestShape)
public:
    static std::string classNodeTypeName() { return "Shape"; }
    using TX3DNode::TX3DNode;
};

// A group with a state of its own.
class TTestSeparator : public TTestGroupNode {
    X3D_NODE_CLASS(TTestSeparator)
public:
    using TTestGroupNode::TTestGroupNode;
    void beforeTraverse(TTraverseStateStack& stack) override {
        TX3DNode::beforeTraverse(stack);
        stack.push();
    }
    void afterTraverse(TTraverseStateStack& stack) override {
        stack.pop();
        TX3DNode::afterTraverse(stack);
    }
};

// A separator that moves its children.
class TTestTransform : public TTestSeparator {
    X3D_NODE_CLASS(TTestTransform)
public:
    using TTestSeparator::TTestSeparator;
    TVector3Single translation{{0, 0, 0}};
    void beforeTraverse(TTraverseStateStack& stack) override {
        TTestSeparator::beforeTraverse(stack);
        TTraverseState& top = stack.top();
        multMatricesTranslation(top.transformation, top.inverseTransformation, translation);
    }
};

// The VRML 1.0 material is a property node that affects the siblings after it.
class X3DTraverse : public X3DNodesTest {};

template <class N>
N* child(TTestGroupNode* parent, const std::string& name) {
    N* n = new N(name, "");
    parent->vrml1ChildAdd(n);
    return n;
}

}  // namespace

TEST_F(X3DTraverse, Vrml1PropertiesReachTheFollowingSiblingsWithinTheirGroup) {
    std::unique_ptr<TTestGroupNode> root(new TTestGroupNode("root", ""));
    auto* separator = child<TTestSeparator>(root.get(), "sep");
    child<TMaterialNode_1>(separator, "A");
    child<TTestShape>(separator, "S1");
    child<TMaterialNode_1>(separator, "B");
    child<TTestShape>(separator, "S2");
    child<TTestShape>(root.get(), "S3");
    std::vector<std::string> seen;
    root->traverse(nodeClassOf<TTestShape>(),
                   [&](TX3DNode* node, TTraverseStateStack& stack, TTraversalParentLink* parent, bool&) -> void* {
                       TX3DNode* material = stack.top().vrml1State.node(vsMaterial);
                       seen.push_back(node->name + ":" + (material->name.empty() ? "default" : material->name.str()) + ":" +
                                      parent->node->name);
                       return nullptr;
                   });
    EXPECT_EQ(seen, (std::vector<std::string>{"S1:A:sep", "S2:B:sep", "S3:default:root"}));
    EXPECT_EQ(globalTraverseStateStack().count(), 0);
    // The default state owns its nodes; a traversal state only refers to them.
    EXPECT_TRUE(vrml1DefaultState().owned(vsMaterial));
    EXPECT_THROW(vrml1DefaultState().node(9), EInternalError);
}

TEST_F(X3DTraverse, AStopAtAPropertyNodeLeavesThePreviousOneInForce) {
    std::unique_ptr<TTestGroupNode> root(new TTestGroupNode("root", ""));
    auto* a = child<TMaterialNode_1>(root.get(), "A");
    auto* b = child<TMaterialNode_1>(root.get(), "B");
    child<TTestShape>(root.get(), "S");
    TTraverseStateStack stack;
    stack.pushClear();
    int marker = 0;
    void* result = root->traverseWithStack(stack, nodeClassOf<TMaterialNode_1>(), nullptr,
                                           [&](TX3DNode* node, TTraverseStateStack&, TTraversalParentLink*,
                                               bool&) -> void* { return node == b ? &marker : nullptr; });
    EXPECT_EQ(result, &marker);
    EXPECT_EQ(stack.top().vrml1State.node(vsMaterial), a);
    EXPECT_EQ(stack.count(), 1);
}

TEST_F(X3DTraverse, AfterTraverseRunsWhateverTheCallbackDoes) {
    std::unique_ptr<TTestGroupNode> root(new TTestGroupNode("root", ""));
    auto* transform = child<TTestTransform>(root.get(), "T");
    transform->translation = {{1, 2, 3}};
    child<TTestShape>(transform, "S");
    std::vector<std::string> seen;
    auto record = [&](bool skipTransform) {
        return
            [&, skipTransform](TX3DNode* node, TTraverseStateStack& stack, TTraversalParentLink*, bool& into) -> void* {
                seen.push_back(node->name + "@" + std::to_string(stack.count()) + ":" +
                               x3dNumberText(stack.top().transformation[3][1]));
                if (node == transform && skipTransform) into = false;
                return nullptr;
            };
    };
    root->traverse(nullptr, record(false));
    EXPECT_EQ(seen, (std::vector<std::string>{"root@1:0", "T@2:2", "S@2:2"}));
    seen.clear();
    TTraverseStateStack& stack = globalTraverseStateStack();
    root->traverse(nullptr, record(true));
    EXPECT_EQ(seen, (std::vector<std::string>{"root@1:0", "T@2:2"}));
    EXPECT_EQ(stack.count(), 0);
    // A failing callback leaves the stack as it was.
    EXPECT_THROW(root->traverse(nodeClassOf<TTestShape>(),
                                [](TX3DNode*, TTraverseStateStack&, TTraversalParentLink*, bool&) -> void* {
                                    throw std::runtime_error("callback failed");
                                }),
                 std::runtime_error);
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(X3DTraverse, DeepGraphsGrowTheStackInStepsOfEightAndReuseIt) {
    std::unique_ptr<TTestSeparator> root(new TTestSeparator("", ""));
    TTestGroupNode* parent = root.get();
    for (int i = 1; i < 2000; ++i) parent = child<TTestSeparator>(parent, "");
    int deepest = 0;
    auto deepestCount = [&](TX3DNode*, TTraverseStateStack& stack, TTraversalParentLink*, bool&) -> void* {
        deepest = std::max(deepest, stack.count());
        return nullptr;
    };
    root->traverse(nullptr, deepestCount);
    EXPECT_EQ(deepest, 2001);
    TTraverseStateStack& stack = globalTraverseStateStack();
    EXPECT_EQ(stack.capacity(), 2008);
    root->traverse(nullptr, deepestCount);
    EXPECT_EQ(stack.capacity(), 2008);
}

TEST_F(X3DTraverse, StatesCompareExactlyAndClearCompletely) {
    TTraverseState a, b;
    EXPECT_TRUE(a.equals(b, false));
    b.transformation[1][0] = -0.0f;
    EXPECT_FALSE(a.equals(b, false));
    EXPECT_TRUE(a.equals(b, true));

    TTestShape shape("", ""), fog("", ""), humanoid("", "");
    TTraverseStateStack stack;
    stack.pushClear();
    TTraverseState& used = stack.top();
    used.shapeNode = &shape;
    used.localFog = &fog;
    used.humanoid = &humanoid;
    used.insideInline = 2;
    used.transformationScale = 3;
    used.addLight({&shape, identityMatrix4Single, 1, {}, {}, 0, false});
    used.addClipPlane()->node = &shape;
    used.pointingDeviceSensors.add(&shape);
    stack.push();
    EXPECT_EQ(stack.top().lights->count(), 1);
    EXPECT_EQ(stack.top().clipPlanes->indexOfNode(&shape), 0);
    stack.pop();
    stack.pop();
    stack.pushClear();
    TTraverseState& fresh = stack.top();
    EXPECT_EQ(&fresh, &used);
    EXPECT_TRUE(fresh.equals(TTraverseState(), false));
    EXPECT_EQ(fresh.humanoid, nullptr);
    EXPECT_EQ(fresh.lights, nullptr);
    EXPECT_EQ(fresh.clipPlanes, nullptr);
    EXPECT_EQ(fresh.pointingDeviceSensors.count(), 0);
    EXPECT_EQ(fresh.insideInline, 0);
    EXPECT_EQ(fresh.transformationScale, 1);

    TLightInstancesList lights, more;
    more.add({&shape, identityMatrix4Single, 1, {}, {}, 0, false});
    lights.appendList(more);
    lights.appendList(more);
    ASSERT_EQ(lights.count(), 2);
    EXPECT_TRUE(lights.item(1).appended);
}
