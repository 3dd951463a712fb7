#include "trevix/foundation/vxBaseList.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxGdReader.h"
#include "trevix/foundation/vxWaList.h"

namespace trevix {

void raiseListIndexError(int32_t index) {
    char buf[64];
    std::snprintf(buf, sizeof buf, listIndexErrorText, static_cast<int>(index));
    throw ERangeError(buf);
}

// ---- TvxBaseList --------------------------------------------------------------------------------

TvxBaseList::TvxBaseList(int32_t itemSize, int32_t delta) : itemSize_(itemSize), delta_(delta) {}

TvxBaseList::~TvxBaseList() = default;

void TvxBaseList::readFrom(TvxFile&) {}
void TvxBaseList::writeTo(TvxFile&) const {}

void TvxBaseList::clear() {
    count_ = 0;
    setCapacity(0);
}

void* TvxBaseList::itemPtr(int32_t) { return nullptr; }

void TvxBaseList::setCapacity(int32_t) {}

void TvxBaseList::trim() {
    if (delta_ == 0 && capacity_ != count_) setCapacity(count_);
}

void TvxBaseList::ensureCapacityFor(int32_t needed) {
    if (capacity_ < needed) setCapacity(needed + delta_);
}

void TvxBaseList::exchange(int32_t i, int32_t j) {
    if (i == j || itemSize_ <= 0) return;
    std::vector<uint8_t> scratch(static_cast<size_t>(itemSize_));
    uint8_t* a = bytesAt(i);
    uint8_t* b = bytesAt(j);
    std::memcpy(scratch.data(), a, scratch.size());
    std::memcpy(a, b, scratch.size());
    std::memcpy(b, scratch.data(), scratch.size());
}

void TvxBaseList::extract(int32_t i) { extractRange(i, i); }

void TvxBaseList::extractRange(int32_t first, int32_t last) {
    if (first < 0 || last < first || last >= count_) return;
    int32_t tail = count_ - last - 1;
    if (tail > 0) {
        std::memmove(bytesAt(first), bytesAt(last + 1), static_cast<size_t>(tail) * itemSize_);
    }
    count_ -= last - first + 1;
    trim();
}

void TvxBaseList::deleteAt(int32_t i) { extract(i); }

void TvxBaseList::deleteRange(int32_t first, int32_t last) { extractRange(first, last); }

void TvxBaseList::setTextAt(int32_t i, const TUnicodeCharArray& text) {
    if (i < 0) return;
    if (count_ < i + 1) setCount(i + 1);
    putText(i, text);
}

void TvxBaseList::putText(int32_t, const TUnicodeCharArray&) {}
void TvxBaseList::sort() {}
void TvxBaseList::sortDescending() {}
void TvxBaseList::setPivot(int32_t) {}

uint8_t TvxBaseList::comparePivot(int32_t) { return cmpEqual; }

void TvxBaseList::resetSort() {
    onExchange = nullptr;
    sortIndex.reset();
}

void TvxBaseList::releaseItems(int32_t, int32_t) {}

void TvxBaseList::setCount(int32_t n) {
    if (n < 0) n = 0;
    if (n < count_) releaseItems(n, count_ - 1);
    ensureCapacityFor(n);
    count_ = n;
    trim();
}

void TvxBaseList::zeroItems() {
    if (count_ > 0) releaseItems(0, count_ - 1);
    if (count_ > 0) std::memset(bytesAt(0), 0, static_cast<size_t>(count_) * itemSize_);
}

void TvxBaseList::setDelta(int32_t d) {
    delta_ = d;
    trim();
}

int32_t TvxBaseList::clampIndex(int32_t i) const {
    if (count_ == 0) return -1;
    return std::clamp(i, 0, count_ - 1);
}

void TvxBaseList::checkIndex(int32_t i) const {
    if (!isIndex(i)) raiseListIndexError(i);
}

void TvxBaseList::makeRoom(int32_t i, int32_t n) {
    if (n <= 0 || i < 0 || i > count_) return;
    ensureCapacityFor(count_ + n);
    int32_t tail = count_ - i;
    if (tail > 0) std::memmove(bytesAt(i + n), bytesAt(i), static_cast<size_t>(tail) * itemSize_);
    count_ += n;
}

void TvxBaseList::moveRange(int32_t from, int32_t to, int32_t n) {
    if (from == to || to < 0 || to + n - 1 >= count_) return;
    if (n <= 0 || from < 0 || from + n > count_) return;
    const size_t blockBytes = static_cast<size_t>(n) * itemSize_;
    std::vector<uint8_t> block(blockBytes);
    std::memcpy(block.data(), bytesAt(from), blockBytes);
    if (from < to) {
        // the elements between the block's old end and its new end slide down
        std::memmove(bytesAt(from), bytesAt(from + n), static_cast<size_t>(to - from) * itemSize_);
    } else {
        std::memmove(bytesAt(to + n), bytesAt(to), static_cast<size_t>(from - to) * itemSize_);
    }
    std::memcpy(bytesAt(to), block.data(), blockBytes);
}

void TvxBaseList::reverse() {
    for (int32_t i = 0, j = count_ - 1; i < j; ++i, --j) exchange(i, j);
}

namespace {
constexpr const char* invalidColumnText = "Invalid column #";
}  // namespace

void TvxBaseList::loadColumn(TgdReader* reader, int32_t column, bool direct) {
    if (!reader || column < 0) throw TvxException(invalidColumnText);
    if (!direct) {
        TwaList texts;
        texts.loadColumn(reader, column, true);
        setCount(texts.count());
        for (int32_t i = 0; i < texts.count(); ++i) putText(i, texts.getText(i));
        return;
    }
    struct Tcontext {
        TvxBaseList* list;
        TUnicodeCharArray text;
    } context{this, {}};
    loadColumnCells(
        reader, column,
        [](void* c, TgdReader& r, int32_t col, int32_t i) {
            auto* t = static_cast<Tcontext*>(c);
            r.cellText(col, t->text);
            t->list->setTextAt(i, t->text);
        },
        &context);
}

void TvxBaseList::loadColumnCells(TgdReader* reader, int32_t column, TcellLoader cell, void* context) {
    if (!reader || column < 0) throw TvxException(invalidColumnText);
    reader->open();
    try {
        if (column >= reader->columnCount()) throw TvxException(invalidColumnText);
        setCount(0);
        for (int32_t i = 0; !reader->eof(); ++i) {
            cell(context, *reader, column, i);
            reader->next();
        }
    } catch (...) {
        reader->close();
        throw;
    }
    reader->close();
}

void TvxBaseList::sortSecondOrderStable() {
    sortIndex = TintList::createSequence(count_);
    try {
        sortDescending();
    } catch (...) {
        sortIndex.reset();
        throw;
    }
    sortIndex.reset();
}

uint8_t TvxBaseList::comparePivotStable(int32_t i) {
    uint8_t r = comparePivot(i);
    if (r == cmpEqual && sortIndex) r = sortIndex->comparePivot(i);
    return r;
}

void TvxBaseList::quickSort(int32_t lo, int32_t hi) {
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        setPivot(mid);
        if (sortIndex) sortIndex->setPivot(mid);
        int32_t i = lo;
        int32_t j = hi;
        do {
            // The bounds only matter for compare functions that are not a consistent order.
            while (i < hi && comparePivotStable(i) == cmpBefore) ++i;
            while (j > lo && comparePivotStable(j) == cmpAfter) --j;
            if (i <= j) {
                if (i != j) {
                    exchange(i, j);
                    if (sortIndex) sortIndex->exchange(i, j);
                    if (onExchange) onExchange(*this, i, j);
                }
                ++i;
                --j;
            }
        } while (i <= j);
        if (i < mid) {
            if (lo < j) quickSort(lo, j);
            lo = i;
        } else {
            if (i < hi) quickSort(i, hi);
            hi = j;
        }
    }
}

// ---- TintList -----------------------------------------------------------------------------------

namespace {
uint8_t intAscending(int32_t item, int32_t pivot) {
    if (item < pivot) return cmpBefore;
    if (item > pivot) return cmpAfter;
    return cmpEqual;
}
uint8_t intDescending(int32_t item, int32_t pivot) { return intAscending(pivot, item); }
}  // namespace

TintList::TintList() : TvxBaseList(sizeof(int32_t), 20), activeCompare(intAscending) {}

std::unique_ptr<TintList> TintList::createFilled(int32_t n, int32_t value) {
    auto list = std::make_unique<TintList>();
    list->setCount(n);
    std::fill_n(list->items.begin(), list->count(), value);
    return list;
}

std::unique_ptr<TintList> TintList::createSequence(int32_t n) {
    auto list = std::make_unique<TintList>();
    list->setCount(n);
    for (int32_t i = 0; i < list->count(); ++i) list->items[static_cast<size_t>(i)] = i;
    return list;
}

void TintList::readFrom(TvxFile& file) {
    TintArray a;
    file.readIntArray(a);
    items = std::move(a);
    resizeStorage(items, static_cast<int32_t>(items.size()));
    setCountRaw(capacity());
}

void TintList::writeTo(TvxFile& file) const { file.writeIntArray(items, count()); }

void TintList::exchange(int32_t i, int32_t j) {
    std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(j)]);
}

void TintList::sort() { sortWith(activeCompare, intAscending); }

void TintList::sortDescending() { sortWith(activeCompare, intDescending); }

void TintList::resetSort() {
    TvxBaseList::resetSort();
    activeCompare = intAscending;
}

int32_t TintList::add(int32_t v) {
    int32_t i = addOne();
    items[static_cast<size_t>(i)] = v;
    return i;
}

void TintList::insert(int32_t i, int32_t v) {
    makeRoom(i, 1);
    items[static_cast<size_t>(i)] = v;
}

void TintList::insertFilled(int32_t i, int32_t n, int32_t v) {
    if (n <= 0) return;
    makeRoom(i, n);
    std::fill_n(items.begin() + i, n, v);
}

void TintList::setAt(int32_t i, int32_t v) {
    if (i < 0) return;
    if (count() < i + 1) setCount(i + 1);
    setItem(i, v);
}

int32_t TintList::indexOf(int32_t v) const {
    for (int32_t i = 0; i < count(); ++i)
        if (items[static_cast<size_t>(i)] == v) return i;
    return -1;
}

bool TintList::anyOtherThan(int32_t v) const {
    for (int32_t i = 0; i < count(); ++i)
        if (items[static_cast<size_t>(i)] != v) return true;
    return false;
}

void TintList::copyTo(TintList& other) const {
    if (&other == this) return;
    other.setCount(count());
    std::copy_n(items.begin(), count(), other.items.begin());
}

// ---- Tc32List -----------------------------------------------------------------------------------

void Tc32List::putText(int32_t i, const TUnicodeCharArray& text) {
    Tcolor32 c = 0;
    if (!colorOfWideBuf(text.data(), static_cast<int32_t>(text.size()), c)) c = 0;
    setItem(i, static_cast<int32_t>(c));
}

}  // namespace trevix
