// TvxBaseList: the growable array of fixed-size elements under every container of the program,
// with one protocol for growing, inserting, moving, extracting, sorting and streaming; and the
// integer list TintList (also the base's helper for stable sorting) with its colour variant.
//
// Elements are plain values (numbers, units, references) that move as blocks of bytes. Each
// subclass keeps its storage as a vector whose length is the capacity; the first count() slots
// are in use. A delta of 0 keeps the capacity equal to the count.
//
// Index operations trust their indexes (callers keep them within 0..count-1, insert positions
// within 0..count); checkIndex raises ERangeError "List index (%d) out of bounds" for those
// callers that want the test. Ranges and blocks that no caller passes (inverted, outside the
// list) leave the list unchanged.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxFile;
class TintList;
class TgdReader;

// Answers of the compare functions of the lists.
inline constexpr uint8_t cmpBefore = 0;
inline constexpr uint8_t cmpAfter = 1;
inline constexpr uint8_t cmpEqual = 2;

// The text of the range error of the index tests.
inline constexpr const char* listIndexErrorText = "List index (%d) out of bounds";
[[noreturn]] void raiseListIndexError(int32_t index);

class TvxBaseList;
// Told after the sort exchanged elements i and j.
using TlistExchangeEvent = std::function<void(TvxBaseList& list, int32_t i, int32_t j)>;

class TvxBaseList : public TObject {
public:
    TvxBaseList(int32_t itemSize, int32_t delta);
    ~TvxBaseList() override;
    TvxBaseList(const TvxBaseList&) = delete;
    TvxBaseList& operator=(const TvxBaseList&) = delete;

    int32_t count() const { return count_; }
    int32_t capacity() const { return capacity_; }
    int32_t itemSize() const { return itemSize_; }
    int32_t delta() const { return delta_; }

    // ---- virtual operations, in slot order
    virtual void readFrom(TvxFile& file);
    virtual void writeTo(TvxFile& file) const;
    virtual void clear();
    virtual void* itemPtr(int32_t i);
    virtual void setCapacity(int32_t n);
    virtual void exchange(int32_t i, int32_t j);
    virtual void extract(int32_t i);
    virtual void extractRange(int32_t first, int32_t last);
    // Lists that own their elements release them first.
    virtual void deleteAt(int32_t i);
    virtual void deleteRange(int32_t first, int32_t last);
    // Grows the count to i + 1 when needed, then putText(i, text).
    virtual void setTextAt(int32_t i, const TUnicodeCharArray& text);
    virtual void putText(int32_t i, const TUnicodeCharArray& text);
    virtual void sort();
    virtual void sortDescending();
    virtual void setPivot(int32_t i);
    // Element i against the pivot: cmpBefore, cmpAfter or cmpEqual.
    virtual uint8_t comparePivot(int32_t i);
    virtual void resetSort();

    // ---- non-virtual
    // New elements are not cleared.
    void setCount(int32_t n);
    void zeroItems();
    void setDelta(int32_t d);

    bool isIndex(int32_t i) const { return i >= 0 && i < count_; }
    bool isFirstIndex(int32_t i) const { return i == 0; }
    bool isLastIndex(int32_t i) const { return count_ == i + 1; }
    int32_t firstIndex() const { return 0; }
    int32_t lastIndex() const { return count_ - 1; }
    // -1 for an empty list, else i clamped to 0..count-1.
    int32_t clampIndex(int32_t i) const;
    void checkIndex(int32_t i) const;

    int32_t addOne() {
        if (count_ >= capacity_) ensureCapacityFor(count_ + 1);
        return count_++;
    }
    // Opens a gap of n elements at i; the gap keeps whatever bytes were there.
    void makeRoom(int32_t i, int32_t n);
    void move(int32_t from, int32_t to) { moveRange(from, to, 1); }
    // Moves the block of n elements at `from` so that it starts at `to`.
    void moveRange(int32_t from, int32_t to, int32_t n);
    void reverse();
    void extractCount(int32_t first, int32_t n) { extractRange(first, first + n - 1); }

    // Fills the list from one column of a table reader. direct: straight into this list, from
    // index 0; otherwise through a temporary text list, so a failing read leaves this list
    // untouched. Raises TvxException "Invalid column #" without a reader, for a negative column
    // or for a column beyond the reader's last. The reader is closed in every case.
    void loadColumn(TgdReader* reader, int32_t column, bool direct);

    // Sorts by the second order (sortDescending) keeping elements that compare equal in the
    // order they had.
    void sortSecondOrderStable();

    TlistExchangeEvent onExchange;

protected:
    // loadColumn's direct read: cell(context, reader, column, i) takes row i of the column.
    using TcellLoader = void (*)(void* context, TgdReader& reader, int32_t column, int32_t i);
    void loadColumnCells(TgdReader* reader, int32_t column, TcellLoader cell, void* context);
    // Quicksort over lo..hi through setPivot, comparePivot and exchange.
    void quickSort(int32_t lo, int32_t hi);
    // Makes order the one comparePivot uses (a subclass's active compare) and sorts the list.
    template <class Compare>
    void sortWith(Compare& active, Compare order) {
        active = order;
        quickSort(0, count() - 1);
    }
    // With delta 0 the storage shrinks to the count.
    void trim();
    // For subclasses' setCapacity: resizes a storage vector and records the capacity.
    template <class V>
    void resizeStorage(V& storage, int32_t n) {
        if (n < 0) n = 0;
        storage.resize(static_cast<size_t>(n));
        capacity_ = n;
        if (count_ > n) count_ = n;
    }
    // Lists that own what their elements refer to release elements first..last here; called
    // before the count drops below them and before zeroItems overwrites them.
    virtual void releaseItems(int32_t first, int32_t last);
    // Only for subclasses that fill their storage themselves (stream readers) or grow it
    // themselves (appending into memory reserved ahead).
    void setCountRaw(int32_t n) { count_ = n; }
    void setCapacityRaw(int32_t n) { capacity_ = n; }
    uint8_t* bytesAt(int32_t i) { return static_cast<uint8_t*>(itemPtr(0)) + static_cast<size_t>(i) * itemSize_; }

    std::unique_ptr<TintList> sortIndex;

private:
    void ensureCapacityFor(int32_t needed);
    uint8_t comparePivotStable(int32_t i);

    int32_t count_ = 0;
    int32_t capacity_ = 0;
    int32_t itemSize_ = 0;
    int32_t delta_ = 0;
};

// A list of int32 values; ascending order after creation and after resetSort.
class TintList : public TvxBaseList {
public:
    using TintCompare = uint8_t (*)(int32_t item, int32_t pivot);

    TintList();
    static std::unique_ptr<TintList> createFilled(int32_t n, int32_t value);
    // 0, 1, ..., n - 1.
    static std::unique_ptr<TintList> createSequence(int32_t n);

    // int32 count, then the values.
    void readFrom(TvxFile& file) override;
    void writeTo(TvxFile& file) const override;
    void* itemPtr(int32_t i) override { return items.data() + i; }
    void setCapacity(int32_t n) override { resizeStorage(items, n); }
    void exchange(int32_t i, int32_t j) override;
    void sort() override;
    void sortDescending() override;
    void setPivot(int32_t i) override { pivot = items[static_cast<size_t>(i)]; }
    uint8_t comparePivot(int32_t i) override { return activeCompare(items[static_cast<size_t>(i)], pivot); }
    void resetSort() override;

    int32_t add(int32_t v);
    void insert(int32_t i, int32_t v);
    void insertFilled(int32_t i, int32_t n, int32_t v);
    int32_t getItem(int32_t i) const { return items[static_cast<size_t>(i)]; }
    int32_t getOr(int32_t i, int32_t def) const { return isIndex(i) ? getItem(i) : def; }
    void setItem(int32_t i, int32_t v) { items[static_cast<size_t>(i)] = v; }
    // Grows the count to i + 1 first.
    void setAt(int32_t i, int32_t v);
    int32_t indexOf(int32_t v) const;
    bool contains(int32_t v) const { return indexOf(v) >= 0; }
    bool anyOtherThan(int32_t v) const;
    void copyTo(TintList& other) const;

    TintArray items;
    TintCompare activeCompare;
    int32_t pivot = 0;
};

// A list of Tcolor32 values kept as int32; a text puts the colour it names.
class Tc32List : public TintList {
public:
    // The colour that colorOfWideBuf reads from the text, or 0.
    void putText(int32_t i, const TUnicodeCharArray& text) override;
};

}  // namespace trevix
