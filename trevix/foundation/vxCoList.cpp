#include "trevix/foundation/vxCoList.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxGdReader.h"
#include "trevix/foundation/vxNumText.h"
#include "trevix/foundation/vxSimple.h"

namespace trevix {

namespace {
// NaN compares equal to everything.
uint8_t coAscending(double item, double pivot) {
    if (item < pivot) return cmpBefore;
    if (item > pivot) return cmpAfter;
    return cmpEqual;
}
uint8_t coDescending(double item, double pivot) { return coAscending(pivot, item); }
}  // namespace

TcoList::TcoList() : TvxBaseList(sizeof(double), 20), activeCompare(coAscending) {}

std::unique_ptr<TcoList> TcoList::createFilled(int32_t n, double value) {
    auto list = std::make_unique<TcoList>();
    list->setCount(n);
    std::fill_n(list->items.begin(), list->count(), value);
    return list;
}

void TcoList::readFrom(TvxFile& file) {
    TcoArray a;
    file.readCoArray(a);
    items = std::move(a);
    resizeStorage(items, static_cast<int32_t>(items.size()));
    setCountRaw(capacity());
}

void TcoList::writeTo(TvxFile& file) const { file.writeCoArray(items, count()); }

void TcoList::exchange(int32_t i, int32_t j) {
    std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(j)]);
}

void TcoList::putText(int32_t i, const TUnicodeCharArray& text) {
    TdecimalSeparatorScope dot(0);
    setItem(i, unicodeCharsToDouble(text));
}

void TcoList::loadColumnValues(TgdReader* reader, int32_t column) {
    // putText's separator, for the whole column.
    TdecimalSeparatorScope dot(0);
    loadColumnCells(
        reader, column,
        [](void* list, TgdReader& r, int32_t c, int32_t) { static_cast<TcoList*>(list)->add(r.cellValue(c)); }, this);
}

void TcoList::sort() { sortWith(activeCompare, coAscending); }

void TcoList::sortDescending() { sortWith(activeCompare, coDescending); }

void TcoList::resetSort() {
    TvxBaseList::resetSort();
    activeCompare = coAscending;
}

int32_t TcoList::add(double x) {
    const int32_t i = addOne();
    items[static_cast<size_t>(i)] = x;
    return i;
}

int32_t TcoList::addUnique(double x) { return indexOfNear(x) >= 0 ? -1 : add(x); }

int32_t TcoList::indexOfNear(double x) const {
    for (int32_t i = 0; i < count(); ++i)
        if (nearlyEqual(items[static_cast<size_t>(i)], x)) return i;
    return -1;
}

void TcoList::insert(int32_t i, double x) {
    if (i < 0 || i > count()) return;
    makeRoom(i, 1);
    items[static_cast<size_t>(i)] = x;
}

void TcoList::insertFilled(int32_t i, int32_t n, double x) {
    if (n <= 0 || i < 0 || i > count()) return;
    makeRoom(i, n);
    std::fill_n(items.begin() + i, n, x);
}

void TcoList::setAt(int32_t i, double x) {
    if (i < 0) return;
    if (count() < i + 1) setCount(i + 1);
    setItem(i, x);
}

void TcoList::copyTo(TcoList& other) const {
    if (&other == this) return;
    other.setCount(count());
    std::copy_n(items.begin(), count(), other.items.begin());
}

TcoList& TcoList::addToAll(double x) {
    for (int32_t i = 0; i < count(); ++i) items[static_cast<size_t>(i)] += x;
    return *this;
}

bool TcoList::anyOtherThan(double x) const {
    for (int32_t i = 0; i < count(); ++i) {
        const double v = items[static_cast<size_t>(i)];
        if (std::isnan(v) && std::isnan(x)) continue;
        if (v != x) return true;
    }
    return false;
}

}  // namespace trevix
