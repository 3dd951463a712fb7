// The engine's own rendering and scene nodes: inline replacements, octree limits, effect parts,
// effects in the traversal state and the weak light of shadow maps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/tempFolder.h"
#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorStreams.h"
#include "vorx/x3d/x3dNodesExtensions.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesLighting.h"
#include "x3dSceneRecorder.h"
#include "x3dTextFiles.h"

using namespace vorx;
using namespace x3dtest;

namespace {

// Gives the loaded root a name before the replacement runs, as loaders of named roots do.
class NamedRootPelkoInline : public TPelkoInlineNode {
public:
    using TPelkoInlineNode::TPelkoInlineNode;
    std::string rootName;

protected:
    void afterLoadInlined() override {
        inlined()->name = rootName;
        TPelkoInlineNode::afterLoadInlined();
    }
};

class X3DExtensions : public X3DNodesTest {
protected:
    Warnings warnings;
    trevix::testing::TempFolder dir;
    std::string model;
    void SetUp() override {
        X3DNodesTest::SetUp();
        model = dir / "m.x3dv";
        const std::string text =
            "#X3D V3.2 utf8\nPROFILE Interchange\nGroup { children [ DEF A Group { } DEF B Group { } DEF C Group { } Group { } ] }\n";
        TFileStream f(model, fmCreate);
        f.writeBuffer(text.data(), int64_t(text.size()));
    }
    // The names of the loaded group's children, "-" for a node that is not a Group.
    static std::vector<std::string> childNames(TInlineNode& inl) {
        auto* root = dynamic_cast<TX3DFileRootNode*>(inl.inlined());
        if (!root) return {};
        auto* g = dynamic_cast<TGroupNode*>(root->fdChildren->item(0));
        std::vector<std::string> names;
        for (int32_t i = 0; i < g->fdChildren->count(); ++i) {
            TX3DNode* n = g->fdChildren->item(i);
            names.push_back(dynamic_cast<TGroupNode*>(n) ? n->name : "-" + n->name);
        }
        return names;
    }
};

TEST_F(X3DExtensions, PelkoInlineReplacesNamedNodesAfterLoading) {
    {
        // Three names, two nodes: the mismatch warns and the third name is not used.
        auto inl = std::make_unique<TPelkoInlineNode>("", "");
        inl->fdUrl->setItems({model});
        inl->fdReplaceNames->setItems({"B", "", "C"});
        inl->fdReplaceNodes->add(new TTransformNode("X", ""));
        inl->fdReplaceNodes->add(new TTransformNode("Y", ""));
        inl->loadInlined(false);
        EXPECT_EQ(inl->replaceCount(), 2);
        EXPECT_TRUE(warnings.has("InlineNode: Replace count mismatch"));
        // The empty name matches nothing, not even the unnamed Group.
        EXPECT_EQ(childNames(*inl), (std::vector<std::string>{"A", "-X", "C", ""}));
    }
    {
        // A name equal to the root's replaces the whole content and looks no further.
        warnings.clear();
        auto inl = std::make_unique<NamedRootPelkoInline>("", "");
        inl->rootName = "A";
        inl->fdUrl->setItems({model});
        inl->fdReplaceNames->setItems({"A"});
        auto* replacement = new TTransformNode("R", "");
        inl->fdReplaceNodes->add(replacement);
        inl->loadInlined(false);
        EXPECT_EQ(inl->inlined(), replacement);
        EXPECT_TRUE(warnings.list.empty()) << warnings.list[0];
        // A copy keeps the replaced content (it is no file root).
        std::unique_ptr<TX3DNode> copy(inl->deepCopy());
        auto* copied = dynamic_cast<TInlineNode*>(copy.get());
        ASSERT_NE(copied, nullptr);
        ASSERT_NE(copied->inlined(), nullptr);
        EXPECT_EQ(copied->inlined()->name, "R");
        EXPECT_NE(copied->inlined(), replacement);
    }
}

TEST_F(X3DExtensions, OctreeLimitsAndProperties) {
    struct Case {
        int32_t maxDepth, leafCapacity;
        TOctreeLimits expected;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {-5, -1, {10, 20}, {"X3d|OctreeProps: need maxDepth >= -1"}},
        {0, 7, {0, 7}, {}},
        {-1, -2, {10, 20}, {"X3d|OctreeProps: need leafCapacity >= -1"}},
    };
    auto p = std::make_unique<TPelkoOctreePropertiesNode>("", "");
    for (const Case& c : cases) {
        p->fdMaxDepth->setValue(c.maxDepth);
        p->fdLeafCapacity->setValue(c.leafCapacity);
        TOctreeLimits limits{10, 20};
        warnings.clear();
        p->octreeLimits(limits);
        EXPECT_EQ(limits.maxDepth, c.expected.maxDepth) << c.maxDepth;
        EXPECT_EQ(limits.leafCapacity, c.expected.leafCapacity) << c.leafCapacity;
        EXPECT_EQ(warnings.list, c.warnings);
    }

    auto root = readClassicText(
        "#X3D V3.2 utf8\nPelkoNavigationInfo { octreeCollidableTriangles PelkoOctreeProperties { maxDepth 3 } "
        "headBobbing -0.5 }\n");
    auto* nav = dynamic_cast<TPelkoNavigationInfoNode*>(root->fdChildren->item(0));
    ASSERT_NE(nav, nullptr);
    ASSERT_NE(nav->octreeProperties(okStaticCollisions), nullptr);
    EXPECT_EQ(nav->octreeProperties(okStaticCollisions)->fdMaxDepth->value(), 3);
    EXPECT_EQ(nav->octreeProperties(okRendering), nullptr);
    EXPECT_EQ(nav->fdHeadBobbing->value(), 0.5f);
    EXPECT_THROW(nav->octreeProperties(4), EInternalError);
    // Written under its own name.
    EXPECT_NE(save(root.get(), xeClassic).find("octreeStaticCollisions"), std::string::npos);
}

TEST_F(X3DExtensions, EffectPartsEffectsAndShadowMapLights) {
    auto part = std::make_unique<TEffectPartNode>("", "");
    part->setContents("abc");
    EXPECT_EQ(part->fdUrl->items()[0], "data:text/plain,abc");
    EXPECT_EQ(part->contents(), "abc");
    RecordingScene scene;
    part->scene = &scene;
    const std::string url = "data:text/plain,xyz";
    part->setUrl(std::span<const std::string>(&url, 1));
    EXPECT_EQ(part->contents(), "xyz");
    part->setShaderType(stFragment);
    EXPECT_EQ(part->shaderType(), stFragment);

    // Effects join the state the group's children see; Effect takes declared fields.
    auto root = readClassicText(
        "#X3D V3.2 utf8\nGroup { children [ DEF E Effect { inputOutput SFFloat k 1 } Shape { } ] }\n");
    TX3DNode* effect = nullptr;
    root->traverse(nodeClassOf<TShapeNode>(), [&](TX3DNode*, TTraverseStateStack& stack, TTraversalParentLink*,
                                                  bool&) -> void* {
        if (stack.top().effects) effect = stack.top().effects->first();
        return nullptr;
    });
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->name, "E");
    EXPECT_NE(effect->fieldOrEvent("k"), nullptr);

    // The shadow map watches its light without keeping it.
    auto map = std::make_unique<TGeneratedShadowMapNode>("", "");
    EXPECT_TRUE(map->generatedTextureHandler().updateNeeded);
    auto* light = new TSpotLightNode("L", "");
    auto holder = std::make_unique<TGroupNode>("", "");
    holder->fdChildren->add(light);
    map->fdLight->setValue(light);
    EXPECT_EQ(map->light(), light);
    holder.reset();
    EXPECT_EQ(map->light(), nullptr);
}

}  // namespace
