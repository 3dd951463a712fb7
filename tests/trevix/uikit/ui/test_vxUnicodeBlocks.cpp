#include <gtest/gtest.h>

#include "trevix/uikit/ui/vxUnicodeBlocks.h"

namespace trevix {
namespace {

TEST(UnicodeBlocks, TheTableCoversTheFirstTwoPlanes) {
    ASSERT_GT(ucBlockCount(), 0);
    EXPECT_STREQ(ucBlocks()[0].name, "Basic Latin");
    EXPECT_STREQ(ucBlocks()[ucBlockCount() - 1].name, "Symbols for Legacy Computing");
    EXPECT_STREQ(ucBlocks()[ucBlockOf(0x1F600)].name, "Emoticons");
    EXPECT_EQ(ucBlockOf(0x0870), -1);  // a block of a later Unicode version
    EXPECT_EQ(ucBlockOf(0x2FE0), -1);  // between blocks
}

}  // namespace
}  // namespace trevix
