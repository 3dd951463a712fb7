// Tobjs: the list of object references on which most lists of the program are built, and its two
// specialisations TndObjs (tells its subclass of every item that enters) and TtimedObjs (items
// stamped with a date-time).
//
// A Tobjs holds references. It frees an item only in deleteAt, deleteRange, deleteItem and
// freeAll; extracting never frees, and the destructor frees no item, so an owner that owns the
// items calls freeAll before it destroys the list.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "trevix/foundation/vxBaseList.h"

namespace trevix {

// Compares two items: cmpBefore (a sorts before b), cmpAfter or cmpEqual.
using TobjCompare = std::function<uint8_t(TObject* a, TObject* b)>;

// A compare function that its list declares a consistent order: the items it finds equal to each
// other make classes (an item is equal to itself, and equal to equal is equal), and cmpBefore
// orders the classes (never both ways, and before before is before). Integer keys are such an
// order; doubles that may be NaN, which is equal to everything, are not. Given to sortWith.
//
// Broken by positions, a consistent order leaves a stable sort one result, whatever algorithm
// finds it: the stable sort by such an order merges, with fewer comparisons than the quicksort.
// The plain sort keeps the quicksort, whose order of equal items is its own.
template <class Compare>
struct TconsistentOrder {
    Compare compare;
    uint8_t operator()(TObject* a, TObject* b) const { return compare(a, b); }
};

template <class Compare>
TconsistentOrder<Compare> consistentOrder(const Compare& compare) {
    return {compare};
}

class Tobjs : public TvxBaseList {
public:
    Tobjs();

    void* itemPtr(int32_t i) override { return items.data() + i; }
    void setCapacity(int32_t n) override { resizeStorage(items, n); }
    // Final, as setPivot and comparePivot: the sorts work on the references directly and do
    // what these do.
    void exchange(int32_t i, int32_t j) final;
    // Free item i (or the items of the range, clamped to the list), then remove them.
    void deleteAt(int32_t i) override;
    void deleteRange(int32_t first, int32_t last) override;
    // sort: by compare; sortDescending: by compareAlt (the second order).
    void sort() override;
    void sortDescending() override { sortAlt(); }
    void setPivot(int32_t i) final { pivot = items[static_cast<size_t>(i)]; }
    uint8_t comparePivot(int32_t i) final { return activeCompare(items[static_cast<size_t>(i)], pivot); }

    // ---- virtual operations added by Tobjs, in slot order
    virtual int32_t itemWeight(int32_t i);
    virtual void insertFirst(TObject* item);
    virtual void insertListFirst(const Tobjs& list);
    virtual void insert(int32_t i, TObject* item);
    // The index inserted at, or -1 (nothing inserted) when ref is not in the list.
    virtual int32_t insertBefore(TObject* ref, TObject* item);
    virtual int32_t insertAfter(TObject* ref, TObject* item);
    // Copies the references; the items are then shared with the other list.
    virtual void insertList(int32_t i, const Tobjs& list);
    // The first new index; -1 when ref is absent or the list is empty.
    virtual int32_t insertListAfter(TObject* ref, const Tobjs& list);
    virtual int32_t add(TObject* item) {
        const int32_t i = addOne();
        items[static_cast<size_t>(i)] = item;
        return i;
    }
    virtual void addList(const Tobjs& list);
    virtual void addRangeOf(const Tobjs& list, int32_t first, int32_t last);
    // Frees the item; its former index, or -1 when absent.
    virtual int32_t deleteItem(TObject* item);
    // The same without freeing.
    virtual int32_t extractItem(TObject* item);
    // Extracts, without freeing, every item that the other list holds.
    virtual void extractAll(const Tobjs& list);

    // ---- non-virtual
    int32_t indexOf(const TObject* item) const;
    bool contains(const TObject* item) const { return indexOf(item) >= 0; }
    // No range checks.
    TObject* getItem(int32_t i) const { return items[static_cast<size_t>(i)]; }
    void setItem(int32_t i, TObject* item) { items[static_cast<size_t>(i)] = item; }
    TObject* last() const { return items[static_cast<size_t>(count() - 1)]; }
    template <class T>
    T* itemAs(int32_t i) const {
        return static_cast<T*>(getItem(i));
    }
    void moveItem(TObject* item, int32_t to);
    // Frees item i and leaves a null entry.
    void freeAt(int32_t i);
    void removeNils();
    // Frees every item, then clears.
    void freeAll();
    void sortAlt();
    // Sorts as sort() does with activeCompare set to cmp, but calls cmp directly: a list that
    // knows the type of its compare function where it sorts gets the comparisons inlined. The
    // steps are those of sort(), and so is the order of equal items; a TconsistentOrder gets the
    // same order in its stable sort by other steps.
    template <class Compare>
    void sortWith(const Compare& cmp) {
        activeCompare = cmp;
        sortItems(cmp);
    }
    bool isSorted() const { return isSortedBy(compare); }
    bool isSortedAlt() const { return isSortedBy(compareAlt); }
    void sortIfNeeded();
    void sortAltStableIfNeeded();
    TObject* pickWeighted(int32_t r);
    // The index that r selects when every item covers itemWeight(i) consecutive values; -1 when
    // the list is empty or the weights add up to 0.
    int32_t weightedIndex(int32_t r);

    TobjArray items;
    TobjCompare compare;
    TobjCompare compareAlt;
    TobjCompare activeCompare;
    TObject* pivot = nullptr;

private:
    bool isSortedBy(const TobjCompare& cmp) const;
    // The shared quicksort of the lists by activeCompare, run on the references themselves.
    void sortByActive();
    template <class Compare>
    void sortItems(const Compare& cmp);
    template <class Compare>
    void quickSortItems(int32_t lo, int32_t hi, const Compare& cmp);
    template <class Compare>
    void quickSortPlain(TObject** a, int32_t lo, int32_t hi, const Compare& cmp);
    template <class Compare>
    void quickSortStable(TObject** a, int32_t* positions, int32_t lo, int32_t hi, const Compare& cmp);
    template <class Compare>
    bool mergeSortStable(const TconsistentOrder<Compare>& order);
};

template <class Compare>
struct isConsistentOrder : std::false_type {};
template <class Compare>
struct isConsistentOrder<TconsistentOrder<Compare>> : std::true_type {};

template <class Compare>
void Tobjs::sortItems(const Compare& cmp) {
    if (onExchange)
        quickSortItems(0, count() - 1, cmp);
    else if (sortIndex) {
        if constexpr (isConsistentOrder<Compare>::value) {
            if (mergeSortStable(cmp)) return;
        }
        quickSortStable(items.data(), sortIndex->items.data(), 0, count() - 1, cmp);
    } else
        quickSortPlain(items.data(), 0, count() - 1, cmp);
}

// The stable sort by a consistent order, when the positions rise along the list (as the stable
// sort sets them out): a stable merge of the items and their positions by the order then breaks
// ties by the positions as quickSortStable does, so the result is the quicksort's. False, with
// nothing done, when they do not rise.
//
// The merge moves one word an item: the item's address above its index in the list, when the two
// fit in 64 bits (addresses of 47 bits leave room for 131,072 items); else pairs of item and
// position. Either way it asks the order the same questions and ends in the same order.
template <class Compare>
bool Tobjs::mergeSortStable(const TconsistentOrder<Compare>& order) {
    const size_t n = static_cast<size_t>(count());
    TObject** a = items.data();
    int32_t* positions = sortIndex->items.data();
    uintptr_t addresses = 0;
    for (size_t k = 0; k < n; ++k) {
        if (k && positions[k] < positions[k - 1]) return false;
        addresses |= reinterpret_cast<uintptr_t>(a[k]);
    }
    if (n < 2) return true;
    const int indexBits = std::bit_width(n - 1);
    if (std::bit_width(addresses) + indexBits <= 64) {
        auto item = [indexBits](uint64_t packed) { return reinterpret_cast<TObject*>(packed >> indexBits); };
        std::unique_ptr<uint64_t[]> packed(new uint64_t[n]);
        for (size_t k = 0; k < n; ++k) packed[k] = (uint64_t(reinterpret_cast<uintptr_t>(a[k])) << indexBits) | k;
        std::stable_sort(packed.get(), packed.get() + n, [&](uint64_t x, uint64_t y) {
            return order.compare(item(x), item(y)) == cmpBefore;
        });
        const std::unique_ptr<int32_t[]> before(new int32_t[n]);
        std::copy(positions, positions + n, before.get());
        const uint64_t indexMask = (uint64_t(1) << indexBits) - 1;
        for (size_t k = 0; k < n; ++k) {
            a[k] = item(packed[k]);
            positions[k] = before[packed[k] & indexMask];
        }
        return true;
    }
    struct Tentry {
        TObject* item;
        int32_t position;
    };
    std::unique_ptr<Tentry[]> entries(new Tentry[n]);
    for (size_t k = 0; k < n; ++k) entries[k] = {a[k], positions[k]};
    std::stable_sort(entries.get(), entries.get() + n, [&](const Tentry& x, const Tentry& y) {
        return order.compare(x.item, y.item) == cmpBefore;
    });
    for (size_t k = 0; k < n; ++k) {
        a[k] = entries[k].item;
        positions[k] = entries[k].position;
    }
    return true;
}

// The base's quicksort step for step (the same comparisons and exchanges, so the same order of
// equal items), with setPivot, comparePivot and exchange done in place: the pivot by value, a tie
// broken by the positions before sorting while a stable sort keeps them in sortIndex, every
// exchange mirrored there and told to onExchange.
template <class Compare>
void Tobjs::quickSortItems(int32_t lo, int32_t hi, const Compare& cmp) {
    TObject** a = items.data();
    int32_t* positions = sortIndex ? sortIndex->items.data() : nullptr;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        pivot = a[mid];
        TObject* const p = pivot;
        int32_t pivotPosition = 0;
        if (positions) pivotPosition = sortIndex->pivot = positions[mid];
        auto order = [&](int32_t k) {
            uint8_t r = cmp(a[k], p);
            if (r == cmpEqual && positions)
                r = positions[k] < pivotPosition ? cmpBefore : positions[k] > pivotPosition ? cmpAfter : cmpEqual;
            return r;
        };
        int32_t i = lo;
        int32_t j = hi;
        do {
            // The bounds only matter for compare functions that are not a consistent order.
            while (i < hi && order(i) == cmpBefore) ++i;
            while (j > lo && order(j) == cmpAfter) --j;
            if (i <= j) {
                if (i != j) {
                    std::swap(a[i], a[j]);
                    if (positions) std::swap(positions[i], positions[j]);
                    if (onExchange) {
                        onExchange(*this, i, j);
                        // the listener may have touched the lists
                        a = items.data();
                        positions = sortIndex ? sortIndex->items.data() : nullptr;
                    }
                }
                ++i;
                --j;
            }
        } while (i <= j);
        if (i < mid) {
            if (lo < j) quickSortItems(lo, j, cmp);
            lo = i;
        } else {
            if (i < hi) quickSortItems(i, hi, cmp);
            hi = j;
        }
        a = items.data();
        positions = sortIndex ? sortIndex->items.data() : nullptr;
    }
}

// quickSortItems without a stable tie-break and without a listener: nothing but the comparisons
// can run during the sort, so the items stay where they are and the loops hold only them.
//
// A pivot equal to itself stops both scans where it stands, and every exchange leaves an item
// behind each scan that stops it again; so the scans cannot pass the part's ends, and their bound
// tests are left out. Without the tests a scan may look at one more item at an end, where the
// test would have stopped it without a look: it stops there as well, at the same place.
//
// That asks the compare function about the pivot and itself, once a part. A consistent order
// needs no asking; a compare function called through a pointer or a function object costs more
// for the question than the bound tests it saves, so it keeps the tests.
template <class Compare>
void Tobjs::quickSortPlain(TObject** a, int32_t lo, int32_t hi, const Compare& compare) {
    // A function pointer is read once: through the reference, any call might have changed it.
    std::conditional_t<std::is_pointer_v<Compare>, const Compare, const Compare&> cmp = compare;
    constexpr bool consistent = isConsistentOrder<Compare>::value;
    constexpr bool inlined = consistent || !(std::is_pointer_v<Compare> || std::is_same_v<Compare, TobjCompare>);
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        TObject* const p = a[mid];
        pivot = p;
        int32_t i = lo;
        int32_t j = hi;
        if (consistent || (inlined && cmp(p, p) == cmpEqual)) {
            if (hi - lo == 1) {
                // Two items, the pivot the first: the second stops the right scan, and the two are
                // exchanged, unless it sorts after the pivot.
                if (cmp(a[hi], p) != cmpAfter) std::swap(a[lo], a[hi]);
                return;
            }
            do {
                while (cmp(a[i], p) == cmpBefore) ++i;
                while (cmp(a[j], p) == cmpAfter) --j;
                if (i <= j) {
                    std::swap(a[i], a[j]);
                    ++i;
                    --j;
                }
            } while (i <= j);
        } else {
            if (hi - lo == 1) {
                // Two items, the pivot the first: the scans exchange them unless the second sorts
                // after the pivot or the pivot before itself. The second is asked about first: when
                // it sorts after, the answer about the pivot changes nothing.
                if (cmp(a[hi], p) != cmpAfter && cmp(p, p) != cmpBefore) std::swap(a[lo], a[hi]);
                return;
            }
            // The same scans on pointers, fewer values live across the calls, so that the loops keep
            // them in registers; the right one points one past its item, which may end before the
            // part's first.
            //
            // Neither scan asks again about an item whose answer is known. Every item before the
            // left scan's start sorts before the pivot or was exchanged there as one that does not
            // sort after it; every item from the right scan's end on sorts after it or was
            // exchanged there as one that does not sort before it. So after the first round the
            // left scan stops at the right one's end without asking, and the right scan stops
            // below the left one's item without asking; at that item it takes the left scan's
            // answer. The compare function is asked the same questions less their repeats, and the
            // scans end where they did, but for one case: when the left scan ran to the part's
            // last item in the first round, the right scan does not ask about it. Whatever the
            // answer, that item stays where it is and the part goes on without it.
            TObject** left = a + i;
            TObject** right = a + j + 1;
            TObject** stop = a + hi;
            TObject** const first = a + lo;
            do {
                // the left scan's answer at its stop; cmpBefore when it stopped without asking
                uint8_t atLeft = cmpBefore;
                while (left < stop && (atLeft = cmp(*left, p)) == cmpBefore) ++left;
                while (right > left + 1 && cmp(right[-1], p) == cmpAfter) --right;
                if (right == left + 1 && left != first && atLeft == cmpAfter) --right;
                if (left < right) {
                    std::swap(*left, right[-1]);
                    ++left;
                    --right;
                }
                stop = right;
            } while (left < right);
            i = static_cast<int32_t>(left - a);
            j = static_cast<int32_t>(right - a) - 1;
        }
        if (i < mid) {
            if (lo < j) quickSortPlain(a, lo, j, compare);
            lo = i;
        } else {
            if (i < hi) quickSortPlain(a, i, hi, compare);
            hi = j;
        }
    }
}

// quickSortItems with the stable tie-break and without a listener, its scans without bound tests
// as those of quickSortPlain (the pivot is equal to itself by its position).
template <class Compare>
void Tobjs::quickSortStable(TObject** a, int32_t* positions, int32_t lo, int32_t hi, const Compare& cmp) {
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        TObject* const p = a[mid];
        pivot = p;
        const int32_t pivotPosition = sortIndex->pivot = positions[mid];
        auto order = [&](int32_t k) {
            uint8_t r = cmp(a[k], p);
            if (r == cmpEqual)
                r = positions[k] < pivotPosition ? cmpBefore : positions[k] > pivotPosition ? cmpAfter : cmpEqual;
            return r;
        };
        auto exchange = [&](int32_t x, int32_t y) {
            std::swap(a[x], a[y]);
            std::swap(positions[x], positions[y]);
        };
        int32_t i = lo;
        int32_t j = hi;
        if (order(mid) == cmpEqual) {
            if (hi - lo == 1) {
                if (order(hi) != cmpAfter) exchange(lo, hi);
                return;
            }
            do {
                while (order(i) == cmpBefore) ++i;
                while (order(j) == cmpAfter) --j;
                if (i <= j) {
                    if (i != j) exchange(i, j);
                    ++i;
                    --j;
                }
            } while (i <= j);
        } else {
            do {
                while (i < hi && order(i) == cmpBefore) ++i;
                while (j > lo && order(j) == cmpAfter) --j;
                if (i <= j) {
                    if (i != j) exchange(i, j);
                    ++i;
                    --j;
                }
            } while (i <= j);
        }
        if (i < mid) {
            if (lo < j) quickSortStable(a, positions, lo, j, cmp);
            lo = i;
        } else {
            if (i < hi) quickSortStable(a, positions, i, hi, cmp);
            hi = j;
        }
    }
}

// A Tobjs that calls itemAdded for every item that enters it, after storing it.
class TndObjs : public Tobjs {
public:
    void insert(int32_t i, TObject* item) override;
    void insertList(int32_t i, const Tobjs& list) override;
    int32_t add(TObject* item) override;
    void addRangeOf(const Tobjs& list, int32_t first, int32_t last) override;

    virtual void itemAdded(TObject* item);
};

// A date-time (days) with an object that the pair does not own.
class TtimeObjPair : public TObject {
public:
    TtimeObjPair() = default;
    TtimeObjPair(TObject* obj, double time) : time(time), obj(obj) {}
    // The time in the user's short date format.
    std::string dateText() const;

    double time = 0;
    TObject* obj = nullptr;
};

// A list of TtimeObjPair items; it owns and frees the pairs (also when it is destroyed), never
// their objects.
class TtimedObjs : public Tobjs {
public:
    ~TtimedObjs() override;
    TtimeObjPair* addTimed(TObject* obj, double time);
    TtimeObjPair* pairAt(int32_t i) const { return itemAs<TtimeObjPair>(i); }
    // Latest time first; equal or unordered (NaN) times compare equal. Not stable.
    void sortByTime();
};

}  // namespace trevix
