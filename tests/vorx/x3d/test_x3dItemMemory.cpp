// The memory of nodes, fields and events: objects of every size keep their own bytes while others
// come and go, and slabs and blocks go back once their objects are freed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "vorx/x3d/x3dItemMemory.h"
#include "x3dTestSupport.h"

using namespace vorx;
using namespace x3dtest;

namespace {

#ifdef VORX_ITEMS_ON_THE_HEAP
constexpr bool pooled = false;
#else
constexpr bool pooled = true;
#endif

class X3DItemMemory : public X3DNodesTest {};

TEST_F(X3DItemMemory, ObjectsOfManySizesKeepTheirBytesWhileOthersComeAndGo) {
    struct Live {
        unsigned char* p;
        size_t size;
        unsigned char fill;
    };
    std::mt19937 random(7);
    std::vector<Live> live;
    const TX3DItemMemoryUse before = x3dItemMemoryUse();
    // Sizes across every class, the largest pooled one and beyond it (the general heap).
    const size_t sizes[] = {1, 8, 16, 17, 24, 88, 136, 144, 600, 1023, 1024, 1025, 4000};
    for (int round = 0; round < 20000; ++round) {
        if (!live.empty() && random() % 3 == 0) {
            const size_t k = random() % live.size();
            const Live l = live[k];
            for (size_t i = 0; i < l.size; ++i) ASSERT_EQ(l.p[i], l.fill) << "size " << l.size;
            freeX3DItem(l.p, l.size);
            live[k] = live.back();
            live.pop_back();
        } else {
            const size_t size = sizes[random() % std::size(sizes)];
            auto* p = static_cast<unsigned char*>(allocateX3DItem(size));
            // Sizes go in steps of 8; a size that is a multiple of 16 may hold a 16-byte aligned member.
            ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % (size % 16 == 0 ? 16 : 8), 0u) << "size " << size;
            // A pooled item has a name, even so that an odd word can mean "none yet"; a heap
            // block has none.
            if (size <= x3dLargestPooledItem || !pooled) {
                ASSERT_EQ(x3dItemWord(p) % 2, 0u);
                ASSERT_EQ(x3dItemOfWord(x3dItemWord(p)), p);
            } else {
                ASSERT_EQ(x3dItemWord(p), 1u);
            }
            const auto fill = static_cast<unsigned char>(random());
            std::memset(p, fill, size);
            live.push_back({p, size, fill});
        }
    }
    for (const Live& l : live) {
        for (size_t i = 0; i < l.size; ++i) ASSERT_EQ(l.p[i], l.fill);
        freeX3DItem(l.p, l.size);
    }
    const TX3DItemMemoryUse after = x3dItemMemoryUse();
    EXPECT_EQ(after.objects, before.objects);
    EXPECT_EQ(after.slabs, before.slabs);
}

TEST_F(X3DItemMemory, AFreedGraphGivesItsSlabsAndBlocksBackAndTheNextGraphReusesThem) {
    if (!pooled) GTEST_SKIP() << "items live on the heap under the sanitizers";
    const auto taken = [](const TX3DItemMemoryUse& use) { return use.blocks + use.keptBlocks; };
    const TX3DItemMemoryUse before = x3dItemMemoryUse();
    TX3DItemMemoryUse full[2];
    for (int pass = 0; pass < 2; ++pass) {
        {
            std::unique_ptr<TTestGroupNode> root(new TTestGroupNode("", ""));
            for (int i = 0; i < 20000; ++i) {
                auto* child = new TTestGroupNode("", "");
                child->children->add(new TTestLeafNode("", ""));
                root->children->add(child);
            }
            full[pass] = x3dItemMemoryUse();
            EXPECT_GT(full[pass].objects, before.objects + 40000);
            EXPECT_GT(full[pass].blocks, before.blocks + 1);
            // Every node is still whole in blocks that an earlier graph used.
            ASSERT_EQ(root->children->count(), 20000);
            for (int i = 0; i < 20000; i += 997)
                EXPECT_EQ(static_cast<TTestGroupNode*>(root->children->item(i))->children->count(), 1);
        }
        const TX3DItemMemoryUse after = x3dItemMemoryUse();
        EXPECT_EQ(after.objects, before.objects);
        EXPECT_EQ(after.slabs, before.slabs);
        // One empty block may stay for the next graph; the others are kept with their pages lent back.
        EXPECT_LE(after.blocks, before.blocks + 1);
        EXPECT_GT(after.keptBlocks, before.keptBlocks);
    }
    // The second graph took no block from the system that the first one had given back.
    EXPECT_EQ(taken(full[1]), taken(full[0]));
}

// Past its blocks the item memory raises the module's own error; the graph built so far frees
// cleanly and, the limit lifted, the memory serves again.
TEST_F(X3DItemMemory, ARunOutOfBlocksIsTheModulesOwnError) {
    if (!pooled) GTEST_SKIP() << "items live on the heap under the sanitizers";
    const TX3DItemMemoryUse before = x3dItemMemoryUse();
    setX3DItemBlockLimit(int32_t(before.blocks + before.keptBlocks));
    std::string message;
    {
        std::unique_ptr<TTestGroupNode> root(new TTestGroupNode("", ""));
        try {
            for (int i = 0; i < 10000000; ++i) {
                std::unique_ptr<TTestGroupNode> child(new TTestGroupNode("", ""));
                root->children->add(child.get());
                child.release();
            }
        } catch (const EX3DItemMemoryFull& e) {
            message = e.message();
        }
    }
    setX3DItemBlockLimit(std::numeric_limits<int32_t>::max());
    // The test node counts itself before it makes its fields: one that failed there stays counted.
    NodeCensus::alive = 0;
    EXPECT_NE(message.find("item memory"), std::string::npos) << message;
    EXPECT_EQ(x3dItemMemoryUse().objects, before.objects);
    std::unique_ptr<TTestGroupNode> again(new TTestGroupNode("", ""));
    EXPECT_EQ(again->children->count(), 0);
}

}  // namespace
