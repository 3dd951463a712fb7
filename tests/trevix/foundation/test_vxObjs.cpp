#include "trevix/foundation/vxObjs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace trevix;

namespace {

// An item that counts the live instances, so tests can tell what a list freed.
struct Item : TObject {
    static inline int alive = 0;
    int key;
    int weight;
    explicit Item(int key, int weight = 1) : key(key), weight(weight) { ++alive; }
    ~Item() override { --alive; }
};

int keyOf(TObject* o) { return static_cast<Item*>(o)->key; }

std::vector<int> keys(const Tobjs& l) {
    std::vector<int> k;
    for (int32_t i = 0; i < l.count(); ++i) k.push_back(l.getItem(i) ? keyOf(l.getItem(i)) : -1);
    return k;
}

uint8_t byKey(TObject* a, TObject* b) {
    if (keyOf(a) < keyOf(b)) return cmpBefore;
    if (keyOf(a) > keyOf(b)) return cmpAfter;
    return cmpEqual;
}

struct WeightedObjs : Tobjs {
    int32_t itemWeight(int32_t i) override { return static_cast<Item*>(getItem(i))->weight; }
};

// Sorts through the lists' shared quicksort and its per-element protocol (setPivot, comparePivot,
// exchange), the order that the object list's own sort must keep.
// kind 0: the first order, 1: the second, 2: the stable second order; falling: the stable sort's
// positions falling along the list instead of rising.
struct ProtocolSortedObjs : Tobjs {
    void sortByProtocol(int kind, bool falling = false) {
        activeCompare = kind == 0 ? compare : compareAlt;
        if (kind == 2) sortIndex = positions(falling);
        quickSort(0, count() - 1);
        sortIndex.reset();
    }
    std::unique_ptr<TintList> positions(bool falling) const {
        auto p = TintList::createSequence(count());
        if (falling)
            for (int32_t i = 0; i < count(); ++i) p->items[size_t(i)] = count() - 1 - i;
        return p;
    }
};

// Declares its second order, the keys descending, a consistent order.
struct DeclaredObjs : ProtocolSortedObjs {
    void sortDescending() override {
        sortWith(consistentOrder([](TObject* a, TObject* b) { return byKey(b, a); }));
    }
    void sortStableWith(bool falling) {
        sortIndex = positions(falling);
        sortDescending();
        sortIndex.reset();
    }
};

struct NotifyingObjs : TndObjs {
    std::vector<int> seen;
    void itemAdded(TObject* item) override { seen.push_back(keyOf(item)); }
};

}  // namespace

TEST(vxObjs, OwnershipFreesOnlyOnDelete) {
    Item::alive = 0;
    Item* extracted = nullptr;
    {
        Tobjs l;
        for (int i = 0; i < 5; ++i) l.add(new Item(i));
        extracted = static_cast<Item*>(l.getItem(1));
        l.extract(1);
        EXPECT_EQ(Item::alive, 5);  // extracting frees nothing
        l.deleteAt(0);
        EXPECT_EQ(Item::alive, 4);
        EXPECT_EQ(keys(l), (std::vector<int>{2, 3, 4}));
        EXPECT_EQ(l.deleteItem(l.getItem(1)), 1);
        EXPECT_EQ(Item::alive, 3);
        EXPECT_EQ(l.deleteItem(extracted), -1);
        l.freeAt(0);
        EXPECT_EQ(keys(l), (std::vector<int>{-1, 4}));
        l.removeNils();
        EXPECT_EQ(keys(l), (std::vector<int>{4}));
        EXPECT_EQ(Item::alive, 2);
        // the list goes without freeing item 4: its owner must call freeAll
        Item* survivor = static_cast<Item*>(l.getItem(0));
        l.clear();
        delete survivor;
    }
    EXPECT_EQ(Item::alive, 1);
    delete extracted;

    Tobjs* owner = new Tobjs;
    owner->add(new Item(1));
    TObject* leftAlive = owner->getItem(0);
    delete owner;  // no freeAll: the item lives on
    EXPECT_EQ(Item::alive, 1);
    delete leftAlive;

    Tobjs l;
    for (int i = 0; i < 3; ++i) l.add(new Item(i));
    l.deleteRange(-5, 100);
    EXPECT_EQ(l.count(), 0);
    EXPECT_EQ(Item::alive, 0);
    for (int i = 0; i < 3; ++i) l.add(new Item(i));
    l.deleteRange(2, 1);  // inverted: nothing
    EXPECT_EQ(l.count(), 3);
    l.freeAll();
    EXPECT_EQ(l.count(), 0);
    EXPECT_EQ(Item::alive, 0);
}

TEST(vxObjs, InsertAndShareLists) {
    Item a(1), b(2), c(3), d(4), stranger(9);
    Tobjs l;
    l.add(&a);
    l.add(&c);
    EXPECT_EQ(l.insertBefore(&c, &b), 1);
    EXPECT_EQ(l.insertAfter(&stranger, &d), -1);
    EXPECT_EQ(l.count(), 3);
    EXPECT_EQ(l.insertAfter(&c, &d), 3);
    EXPECT_EQ(keys(l), (std::vector<int>{1, 2, 3, 4}));

    Tobjs other;
    other.add(&stranger);
    EXPECT_EQ(l.insertListAfter(&a, other), 1);
    EXPECT_EQ(keys(l), (std::vector<int>{1, 9, 2, 3, 4}));
    Tobjs empty;
    EXPECT_EQ(l.insertListAfter(&a, empty), -1);
    l.insertList(0, l);  // a list inserted into itself
    EXPECT_EQ(keys(l), (std::vector<int>{1, 9, 2, 3, 4, 1, 9, 2, 3, 4}));
    l.extractAll(other);  // every reference to 9 goes, once per item of other
    EXPECT_EQ(keys(l), (std::vector<int>{1, 2, 3, 4, 1, 9, 2, 3, 4}));

    Tobjs range;
    range.addRangeOf(l, 1, 3);
    range.addRangeOf(l, 3, 1);
    EXPECT_EQ(keys(range), (std::vector<int>{2, 3, 4}));
    range.moveItem(&d, 0);
    EXPECT_EQ(keys(range), (std::vector<int>{4, 2, 3}));
    range.moveItem(&stranger, 0);
    EXPECT_EQ(keys(range), (std::vector<int>{4, 2, 3}));
}

TEST(vxObjs, NotifiesEveryWayOfAdding) {
    Item a(1), b(2), c(3), d(4);
    NotifyingObjs l;
    l.add(&a);
    l.insertFirst(&b);
    l.insertAfter(&a, &c);
    Tobjs other;
    other.add(&d);
    l.addList(other);
    l.insertListFirst(other);
    l.addRangeOf(other, 0, 0);
    l.insertAfter(&d, &d);
    EXPECT_EQ(l.seen, (std::vector<int>{1, 2, 3, 4, 4, 4, 4}));
}

TEST(vxObjs, SortsAndStableSecondOrder) {
    std::vector<Item> pool;
    pool.reserve(40);
    Tobjs l;
    EXPECT_FALSE(l.isSorted());  // no compare function
    l.sort();  // and sorting without one does nothing
    for (int i = 0; i < 40; ++i) {
        pool.emplace_back((i * 17) % 5);
        l.add(&pool.back());
    }
    l.compare = byKey;
    l.compareAlt = [](TObject* a, TObject* b) { return byKey(b, a); };
    l.sortIfNeeded();
    EXPECT_TRUE(l.isSorted());
    EXPECT_FALSE(l.isSortedAlt());

    // equal keys keep their order through the stable descending sort
    std::vector<TObject*> before(l.items.begin(), l.items.begin() + l.count());
    l.sortAltStableIfNeeded();
    EXPECT_TRUE(l.isSortedAlt());
    for (int32_t i = 1; i < l.count(); ++i) {
        ASSERT_GE(keyOf(l.getItem(i - 1)), keyOf(l.getItem(i)));
        if (keyOf(l.getItem(i - 1)) == keyOf(l.getItem(i))) {
            auto pos = [&](TObject* o) { return std::find(before.begin(), before.end(), o) - before.begin(); };
            ASSERT_LT(pos(l.getItem(i - 1)), pos(l.getItem(i)));
        }
    }
}

TEST(vxObjs, WeightedPick) {
    std::vector<Item> items;
    items.emplace_back(0);
    items.emplace_back(1);
    items.emplace_back(2);
    WeightedObjs l;
    EXPECT_EQ(l.weightedIndex(3), -1);
    for (Item& i : items) l.add(&i);
    EXPECT_EQ(l.weightedIndex(7), 1);
    EXPECT_EQ(l.weightedIndex(-1), 0);
    EXPECT_EQ(l.pickWeighted(5), &items[2]);
    items[0].weight = 3;  // values 0..2 pick item 0, 3 item 1, 4 item 2
    EXPECT_EQ(l.weightedIndex(2), 0);
    EXPECT_EQ(l.weightedIndex(3), 1);
    EXPECT_EQ(l.weightedIndex(8), 1);  // 8 mod 5
    for (Item& i : items) i.weight = 0;
    EXPECT_EQ(l.weightedIndex(7), -1);
    EXPECT_EQ(l.pickWeighted(7), nullptr);
}

TEST(vxObjs, TimedObjsOwnPairsNotObjects) {
    Item::alive = 0;
    Item a(1), b(2), c(3);
    auto* l = new TtimedObjs;
    l->addTimed(&a, 100.0);
    l->addTimed(&b, 300.5);
    l->addTimed(&c, 200.0);
    l->sortByTime();
    EXPECT_EQ(l->pairAt(0)->obj, &b);
    EXPECT_EQ(l->pairAt(2)->obj, &a);
    EXPECT_FALSE(l->pairAt(0)->dateText().empty());
    l->addTimed(&a, NAN);  // not comparable: sorting still ends and keeps every pair
    l->sortByTime();
    EXPECT_EQ(l->count(), 4);
    delete l;  // frees the pairs, not the items
    EXPECT_EQ(Item::alive, 3);
}

TEST(vxObjs, SortsInTheOrderOfTheSharedQuicksort) {
    // Equal keys end in an order that depends on the algorithm: it must be the shared quicksort's,
    // exchange for exchange, for the first order, the second and the stable second order; in long
    // lists too, whose wide parts are split in blocks, and with compare functions that are no
    // consistent order: one of no sense, one with a key (0) equal to every other as NaN is. A
    // second order declared consistent sorts stably by other steps to the same order.
    std::mt19937 rng(3);
    auto inconsistent = [](TObject* a, TObject* b) { return uint8_t((keyOf(a) * 7 + keyOf(b) * 13) % 3); };
    auto descending = [](TObject* a, TObject* b) { return byKey(b, a); };
    auto nanLike = [](TObject* a, TObject* b) { return keyOf(a) == 0 || keyOf(b) == 0 ? cmpEqual : byKey(b, a); };
    for (int round = 0; round < 90; ++round) {
        std::vector<Item> pool;
        const int n = 1 + int(rng() % (round % 3 == 2 ? 3000 : 200));
        pool.reserve(size_t(n));
        Tobjs l;
        ProtocolSortedObjs reference;
        const bool consistent = round % 5 != 4;
        const TobjCompare second = consistent ? TobjCompare(descending) : TobjCompare(nanLike);
        for (Tobjs* list : {static_cast<Tobjs*>(&l), static_cast<Tobjs*>(&reference)}) {
            list->compare = consistent ? TobjCompare(byKey) : TobjCompare(inconsistent);
            list->compareAlt = second;
        }
        for (int i = 0; i < n; ++i) {
            pool.emplace_back(int(rng() % (1 + round % 12)));
            l.add(&pool.back());
            reference.add(&pool.back());
        }
        // Without a listener the sorts run their own loop, and sortWith runs it with the
        // comparison inlined: the same order again.
        Tobjs plain, typed;
        DeclaredObjs declared, declaredFalling;
        ProtocolSortedObjs referenceFalling;
        for (Tobjs* list : {&plain, &typed, static_cast<Tobjs*>(&declared), static_cast<Tobjs*>(&declaredFalling),
                            static_cast<Tobjs*>(&referenceFalling)}) {
            list->compare = l.compare;
            list->compareAlt = l.compareAlt;
            list->addList(l);
        }
        std::vector<std::pair<int32_t, int32_t>> exchanges, referenceExchanges;
        l.onExchange = [&](TvxBaseList&, int32_t i, int32_t j) { exchanges.push_back({i, j}); };
        reference.onExchange = [&](TvxBaseList&, int32_t i, int32_t j) { referenceExchanges.push_back({i, j}); };
        const int kind = round % 3;
        if (kind == 0)
            l.sort();
        else if (kind == 1)
            l.sortAlt();
        else
            l.sortSecondOrderStable();
        reference.sortByProtocol(kind);
        const std::vector<TObject*> expected(reference.items.begin(), reference.items.begin() + n);
        auto sorted = [n](const Tobjs& list) { return std::vector<TObject*>(list.items.begin(), list.items.begin() + n); };
        ASSERT_EQ(sorted(l), expected) << "round " << round;
        if (kind == 0 && consistent) {
            plain.sort();
            typed.sortWith([](TObject* a, TObject* b) { return byKey(a, b); });
        } else if (kind == 0) {
            plain.sort();
            typed.sortWith(inconsistent);
        } else if (kind == 1) {
            plain.sortAlt();
            if (consistent)
                typed.sortWith(descending);
            else
                typed.sortWith(nanLike);
        } else {
            plain.sortSecondOrderStable();
            typed.sortSecondOrderStable();
        }
        ASSERT_EQ(sorted(plain), expected) << "round " << round;
        ASSERT_EQ(sorted(typed), expected) << "round " << round;
        ASSERT_EQ(exchanges, referenceExchanges) << "round " << round;
        if (kind == 2 && consistent) {
            declared.sortStableWith(false);
            ASSERT_EQ(sorted(declared), expected) << "round " << round;
            // positions that fall along the list: the quicksort's order by them
            declaredFalling.sortStableWith(true);
            referenceFalling.sortByProtocol(2, true);
            ASSERT_EQ(sorted(declaredFalling), sorted(referenceFalling)) << "round " << round;
        }
    }
}

TEST(vxObjs, StableSortOfALongListKeepsTheQuicksortsOrder) {
    // Past 131,072 items an item's address and its index no longer share one word, and the stable
    // sort of a consistent order merges pairs instead: the order is the same either way.
    std::mt19937 rng(5);
    for (const int n : {1000, 140000}) {
        std::vector<Item> pool;
        pool.reserve(size_t(n));
        for (int i = 0; i < n; ++i) pool.emplace_back(int(rng() % 5000));
        DeclaredObjs declared;
        ProtocolSortedObjs reference;
        for (Tobjs* list : {static_cast<Tobjs*>(&declared), static_cast<Tobjs*>(&reference)}) {
            list->compareAlt = [](TObject* a, TObject* b) { return byKey(b, a); };
            for (Item& item : pool) list->add(&item);
        }
        declared.sortStableWith(false);
        reference.sortByProtocol(2);
        ASSERT_TRUE(std::equal(declared.items.begin(), declared.items.begin() + n, reference.items.begin())) << n;
    }
}
