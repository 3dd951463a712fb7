#include "trevix/foundation/vxBaseList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trevix/foundation/memoryFile.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"
#include "expectRaises.h"

using namespace trevix;
using trevix::testing::bytesOf;

namespace {

std::vector<int32_t> values(const TintList& l) {
    return std::vector<int32_t>(l.items.begin(), l.items.begin() + l.count());
}

std::unique_ptr<TintList> listOf(std::initializer_list<int32_t> v) {
    auto l = std::make_unique<TintList>();
    for (int32_t x : v) l->add(x);
    return l;
}

}  // namespace

TEST(vxBaseList, GrowthTrimAndClear) {
    TintList l;
    l.add(7);
    EXPECT_EQ(l.count(), 1);
    EXPECT_EQ(l.capacity(), 21);
    l.clear();
    EXPECT_EQ(l.capacity(), 0);

    // delta 0 keeps the storage exactly as long as the list
    l.setDelta(0);
    for (int i = 0; i < 5; ++i) l.add(i);
    EXPECT_EQ(l.capacity(), 5);
    l.extractRange(1, 2);
    EXPECT_EQ(values(l), (std::vector<int32_t>{0, 3, 4}));
    EXPECT_EQ(l.capacity(), 3);
    l.makeRoom(1, 2);
    EXPECT_EQ(l.count(), 5);
    EXPECT_EQ(l.getItem(0), 0);
    EXPECT_EQ(l.getItem(3), 3);
    EXPECT_EQ(l.getItem(4), 4);
}

TEST(vxBaseList, IndexHelpers) {
    auto lp = listOf({1, 2, 3});
    TintList& l = *lp;
    EXPECT_EQ(l.clampIndex(-4), 0);
    EXPECT_EQ(l.clampIndex(9), 2);
    EXPECT_TRUE(l.isLastIndex(2));
    TintList empty;
    EXPECT_EQ(empty.clampIndex(0), -1);
    EXPECT_NO_THROW(l.checkIndex(2));
    expectRaises<ERangeError>([&] { l.checkIndex(3); }, "List index (3) out of bounds");
    EXPECT_THROW(l.checkIndex(-1), ERangeError);
}

TEST(vxBaseList, MoveRangeAndReverse) {
    struct Case {
        int32_t from, to, n;
        std::vector<int32_t> want;
    };
    // A..E as 0..4
    const Case cases[] = {
        {2, 0, 2, {2, 3, 0, 1, 4}},  {0, 3, 2, {2, 3, 4, 0, 1}},
        {0, 4, 2, {0, 1, 2, 3, 4}},  // the block would end past the list
        {1, 1, 1, {0, 1, 2, 3, 4}},  {4, 0, 1, {4, 0, 1, 2, 3}},
        {0, -1, 1, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        auto lp = listOf({0, 1, 2, 3, 4});
        TintList& l = *lp;
        l.moveRange(c.from, c.to, c.n);
        EXPECT_EQ(values(l), c.want) << c.from << "->" << c.to << " n " << c.n;
    }
    auto lp = listOf({1, 2, 3, 4});
    TintList& l = *lp;
    l.reverse();
    EXPECT_EQ(values(l), (std::vector<int32_t>{4, 3, 2, 1}));
}

TEST(vxBaseList, IntListOperations) {
    auto seq = TintList::createSequence(4);
    EXPECT_EQ(values(*seq), (std::vector<int32_t>{0, 1, 2, 3}));
    auto filled = TintList::createFilled(3, 9);
    EXPECT_FALSE(filled->anyOtherThan(9));
    filled->insertFilled(1, 2, 5);
    EXPECT_EQ(values(*filled), (std::vector<int32_t>{9, 5, 5, 9, 9}));
    EXPECT_TRUE(filled->anyOtherThan(9));
    EXPECT_EQ(filled->indexOf(5), 1);
    EXPECT_EQ(filled->indexOf(4), -1);
    filled->setAt(7, 1);
    EXPECT_EQ(filled->count(), 8);
    EXPECT_EQ(filled->getOr(8, -3), -3);
    TintList copy;
    filled->copyTo(copy);
    EXPECT_EQ(values(copy), values(*filled));
}

TEST(vxBaseList, IntListSorts) {
    auto lp = listOf({3, 1, 2, 1});
    TintList& l = *lp;
    l.sort();
    EXPECT_EQ(values(l), (std::vector<int32_t>{1, 1, 2, 3}));
    l.sortDescending();
    EXPECT_EQ(values(l), (std::vector<int32_t>{3, 2, 1, 1}));

    // every exchange is reported, and replaying them on a mirror gives the same order
    TintList big;
    for (int i = 0; i < 200; ++i) big.add((i * 7919) % 101);
    std::vector<int32_t> mirror = values(big);
    big.onExchange = [&](TvxBaseList&, int32_t i, int32_t j) { std::swap(mirror[i], mirror[j]); };
    big.sort();
    EXPECT_EQ(mirror, values(big));
    for (int i = 1; i < big.count(); ++i) ASSERT_LE(big.getItem(i - 1), big.getItem(i));
    big.resetSort();
    EXPECT_FALSE(big.onExchange);
}

TEST(vxBaseList, IntListStreamRoundTrip) {
    auto f = TvxFile::createMemory();
    auto lp = listOf({1, -2, 0x01020304});
    TintList& l = *lp;
    l.writeTo(*f);
    EXPECT_EQ(bytesOf(*f), (std::vector<uint8_t>{3, 0, 0, 0, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1}));
    f->rewind();
    TintList back;
    back.readFrom(*f);
    EXPECT_EQ(values(back), values(l));
    EXPECT_EQ(back.capacity(), 3);

    // a count beyond the data fails and leaves the list as it was
    auto bad = TvxFile::createMemory();
    bad->writeInt32(1000000);
    bad->writeInt32(5);
    bad->rewind();
    EXPECT_THROW(back.readFrom(*bad), TvxException);
    EXPECT_EQ(values(back), values(l));
}
