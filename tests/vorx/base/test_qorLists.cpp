#include <gtest/gtest.h>

#include <vector>

#include "vorx/base/qorLists.h"
#include "vorx/base/qorStringUtils.h"
#include "vorx/base/qorValueLists.h"

using namespace vorx;

TEST(Lists, CapacityGrowsByTheAppendRule) {
    TSingleList list;
    std::vector<int32_t> capacities;
    for (int i = 0; i < 1000; ++i) {
        list.add(static_cast<float>(i));
        if (capacities.empty() || capacities.back() != list.capacity()) capacities.push_back(list.capacity());
    }
    const std::vector<int32_t> firstSteps{4, 12, 28, 44, 60, 76, 92, 108, 124, 140, 191, 254};
    ASSERT_GE(capacities.size(), firstSteps.size());
    EXPECT_EQ(std::vector<int32_t>(capacities.begin(), capacities.begin() + firstSteps.size()), firstSteps);
    EXPECT_EQ(list.items(999), 999.0f);
}

TEST(Lists, CountCapacityAndDeleteRules) {
    TLongIntList list;
    list.addArray({1, 2, 3});
    list.setCount(6);  // new items are zero
    EXPECT_EQ(list.capacity(), 6);
    EXPECT_EQ(list.items(5), 0);
    EXPECT_THROW(list.setCapacity(5), EListError);
    EXPECT_THROW(list.setCount(-1), EListError);
    EXPECT_THROW(list.setCount(TFPSList::maxListSize + 1), EListError);
    EXPECT_THROW(list.items(6), EListError);
    EXPECT_THROW(list.TFPSList::insert(8, &list.items(0)), EListError);
    EXPECT_EQ(list.count(), 6);

    // Deleting halves a large, mostly empty storage.
    TLongIntList big;
    big.setCount(1000);
    big.setCount(250);
    big.deleteItem(0);
    EXPECT_EQ(big.capacity(), 500);
    big.clear();
    EXPECT_EQ(big.capacity(), 0);
    EXPECT_EQ(big.count(), 0);
}

TEST(Lists, TypedListOperations) {
    TLongIntList ints;
    ints.addDuplicate(7, 3);
    ints.addDuplicate(1, 0);
    EXPECT_EQ(ints.count(), 3);
    EXPECT_EQ(ints.sum(), 21);
    TLongIntList wrap;
    wrap.addArray({INT32_MAX, 1});
    EXPECT_EQ(wrap.sum(), INT32_MIN);
    ints.addList(wrap);
    EXPECT_EQ(ints.count(), 5);

    TLongWordList words;
    EXPECT_EQ(words.max(), 0u);
    words.assign(wrap);
    EXPECT_EQ(words.max(), 2147483647u);

    TSingleList a, b;
    a.addArray({0, 0, 10, 20, 30});
    b.addArray({2, 4, 6});
    TSingleList lerped;
    lerped.assignLerp(0.25f, a, b, 2, 0, 3);
    ASSERT_EQ(lerped.count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(lerped.items(i), a.items(2 + i) + 0.25f * (b.items(i) - a.items(2 + i)));
    EXPECT_THROW(lerped.assignLerp(0.5f, a, b, 3, 0, 3), EListError);

    TSingleList empty, sub;
    sub.addSubRange(empty, 0, 2);  // an empty source still grows the list
    EXPECT_EQ(sub.count(), 2);
    sub.addSubRange(a, 3, 2);
    EXPECT_EQ(sub.items(3), 30.0f);
    EXPECT_THROW(sub.addSubRange(a, 4, 2), EListError);

    auto doubles = a.toDouble();
    EXPECT_EQ(doubles->items(4), 30.0);
    doubles->items(0) = 0.1;
    auto singles = doubles->toSingle();
    EXPECT_EQ(singles->items(0), 0.1f);

    TBooleanList flags;
    flags.addArray({true, false, true});
    auto asInts = flags.toLongInt();
    EXPECT_EQ(asInts->items(2), 1);
    EXPECT_EQ(asInts->items(1), 0);
}

namespace {
struct Pair {
    int32_t a, b;
};
}  // namespace

TEST(Lists, StructListByValue) {
    TGenericStructList<Pair> list;
    list.add({1, 2});
    list.add({3, 4});
    Pair* fresh = list.addNew();
    EXPECT_EQ(fresh->a, 0);
    fresh->a = 5;
    EXPECT_EQ(list.indexOf({5, 0}), 2);
    EXPECT_EQ(list.remove({9, 9}), -1);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.remove({1, 2}), 0);
    EXPECT_EQ(list.ptr(0)->a, 3);
    TGenericStructList<Pair> copy;
    copy.assign(list);
    EXPECT_EQ(copy.count(), 2);
    copy.exchange(0, 1);
    EXPECT_EQ(copy.ptr(0)->a, 5);
    EXPECT_THROW(copy.ptr(2), EListError);
}

TEST(Lists, SortedStructMapDuplicates) {
    TGenericStructMap map(sizeof(int32_t), sizeof(int32_t));
    map.setSorted(true);
    const int32_t k5 = 5, k1 = 1, d1 = 10, d2 = 20;
    map.add(&k5, &d1);
    map.add(&k1, &d1);
    map.add(&k5, &d2);  // ignore policy: one entry, the newer data
    EXPECT_EQ(map.count(), 2);
    EXPECT_EQ(*static_cast<int32_t*>(map.keyData(&k5)), 20);
    EXPECT_EQ(*static_cast<int32_t*>(map.getKey(0)), 1);
    const int32_t absent = 3;
    EXPECT_THROW(map.keyData(&absent), EListError);
    EXPECT_THROW(map.putKey(0, &absent), EListError);

    map.setDuplicates(TDuplicates::dupError);
    EXPECT_THROW(map.add(&k1, &d2), EListError);
    map.setDuplicates(TDuplicates::dupAccept);
    map.add(&k5, &d1);
    int32_t index = -1;
    EXPECT_TRUE(map.find(&k5, index));
    EXPECT_EQ(index, 1);  // the first of the equal keys
    EXPECT_EQ(map.count(), 3);

    // Setting Sorted sorts what an unsorted map holds.
    TGenericStructMap unsorted(sizeof(int32_t), 0);
    for (int32_t k : {9, 2, 7}) unsorted.add(&k, nullptr);
    unsorted.setSorted(true);
    EXPECT_EQ(*static_cast<int32_t*>(unsorted.getKey(0)), 2);
    EXPECT_EQ(*static_cast<int32_t*>(unsorted.getKey(2)), 9);
}

TEST(Lists, StringMaps) {
    TStringStructMap map(sizeof(int32_t));
    const int32_t one = 1, two = 2;
    map.add("Key", &one);
    map.add("key", &two);  // a different key
    EXPECT_EQ(map.indexOf("key"), 1);
    EXPECT_EQ(map.indexOf("KEY"), -1);
    EXPECT_EQ(map.keys(0), "Key");

    TStringStringMap strings;
    strings.put("generator", "A");
    strings.put("generator", "B");
    std::string value;
    EXPECT_TRUE(strings.tryGetValue("generator", value));
    EXPECT_EQ(value, "B");
    EXPECT_TRUE(strings.tryGetValue("generator-previous", value));
    EXPECT_EQ(value, "A");
    strings.put("generator", "B");
    EXPECT_EQ(strings.count(), 2);
    EXPECT_FALSE(strings.tryGetValue("none", value));
    EXPECT_EQ(value, "");

    TStringStringMap copy;
    copy.assign(strings);
    strings.clear();
    EXPECT_EQ(copy.values(1), "A");
}
