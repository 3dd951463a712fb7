#include "trevix/foundation/vxCharClass.h"

#include <gtest/gtest.h>

#include "trevix/foundation/vxExceptions.h"
#include "expectRaises.h"

using namespace trevix;

TEST(CharClass, SurrogatesCombineAndRejectWrongHalves) {
    EXPECT_EQ(surrogatesToCodePoint(0xD83D, 0xDE00), 0x1F600u);
    EXPECT_EQ(surrogatesToCodePoint(0xD800, 0xDC00), 0x10000u);
    EXPECT_EQ(surrogatesToCodePoint(0xDBFF, 0xDFFF), 0x10FFFFu);
    expectRaises<TvxException>([&] { surrogatesToCodePoint(0xDC00, 0xDC00); }, "Invalid highSg");
    expectRaises<TvxException>([&] { surrogatesToCodePoint(0xD800, 0x0041); }, "Invalid LowSg");
}

TEST(CharClass, CodePointAtLooksAtBothNeighbours) {
    struct Case {
        uint32_t prev, cur, next, expected;
    } cases[] = {
        {0xD83D, 0xDE00, 0, 0x1F600},  // low half after its high half
        {0x0041, 0xDE00, 0, 0xDE00},  // lone low half
        {0, 0xD83D, 0xDE00, 0x1F600},  // high half before its low half
        {0, 0xD83D, 0x0041, 0xD83D},  // lone high half
        {0xD83D, 0x0041, 0xDE00, 0x41},
    };
    for (const Case& c : cases) EXPECT_EQ(codePointAt(c.prev, c.cur, c.next), c.expected) << std::hex << c.cur;
}

TEST(CharClass, SymbolBlocksAndPrivateUse) {
    for (uint32_t u :
         {0x2100u, 0x214Fu, 0x2190u, 0x23FFu, 0x2460u, 0x2764u, 0x27FFu, 0x2900u, 0x2BFFu, 0x2E00u, 0x2E7Fu})
        EXPECT_TRUE(isSymbolBlockChar(u)) << std::hex << u;
    for (uint32_t u : {0x20FFu, 0x2150u, 0x218Fu, 0x2400u, 0x245Fu, 0x2800u, 0x28FFu, 0x2C00u, 0x2E80u, 0x41u})
        EXPECT_FALSE(isSymbolBlockChar(u)) << std::hex << u;
    EXPECT_TRUE(isSurrogatePair(0xD83D, 0xDE00));
    EXPECT_FALSE(isSurrogatePair(0xDE00, 0xD83D));
    EXPECT_TRUE(isNotPrivateUse(0x41));
    EXPECT_FALSE(isNotPrivateUse(0xE000));
}
