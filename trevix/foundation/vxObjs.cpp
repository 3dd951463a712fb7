#include "trevix/foundation/vxObjs.h"

#include <clocale>
#include <cmath>
#include <ctime>
#include <locale.h>
#include <utility>
#include <vector>

#include "trevix/foundation/vxDates.h"

namespace trevix {

// ---- Tobjs --------------------------------------------------------------------------------------

Tobjs::Tobjs() : TvxBaseList(sizeof(TObject*), 20) {}

void Tobjs::exchange(int32_t i, int32_t j) { std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(j)]); }

void Tobjs::deleteAt(int32_t i) {
    if (!isIndex(i)) return;
    // Taken out before it is freed, so a destructor that looks for the item in its list no
    // longer finds it.
    TObject* item = items[static_cast<size_t>(i)];
    extract(i);
    delete item;
}

void Tobjs::deleteRange(int32_t first, int32_t last) {
    if (first < 0) first = 0;
    if (last > count() - 1) last = count() - 1;
    if (last < first) return;
    std::vector<TObject*> doomed(items.begin() + first, items.begin() + last + 1);
    extractRange(first, last);
    for (TObject* item : doomed) delete item;
}

void Tobjs::sort() {
    activeCompare = compare;
    if (activeCompare) sortByActive();
}

void Tobjs::sortAlt() {
    activeCompare = compareAlt;
    if (activeCompare) sortByActive();
}

void Tobjs::sortByActive() {
    // A plain function is called as such, not through the function object, at every comparison.
    using TplainCompare = uint8_t (*)(TObject*, TObject*);
    if (const TplainCompare* plain = activeCompare.target<TplainCompare>(); plain && *plain)
        sortItems(*plain);
    else
        sortItems(activeCompare);
}

int32_t Tobjs::itemWeight(int32_t) { return 1; }

void Tobjs::insertFirst(TObject* item) { insert(0, item); }

void Tobjs::insertListFirst(const Tobjs& list) { insertList(0, list); }

void Tobjs::insert(int32_t i, TObject* item) {
    if (i < 0 || i > count()) return;
    makeRoom(i, 1);
    items[static_cast<size_t>(i)] = item;
}

int32_t Tobjs::insertBefore(TObject* ref, TObject* item) {
    int32_t i = indexOf(ref);
    if (i < 0) return -1;
    insert(i, item);
    return i;
}

int32_t Tobjs::insertAfter(TObject* ref, TObject* item) {
    int32_t i = indexOf(ref);
    if (i < 0) return -1;
    insert(i + 1, item);
    return i + 1;
}

void Tobjs::insertList(int32_t i, const Tobjs& list) {
    const int32_t n = list.count();
    if (n == 0 || i < 0 || i > count()) return;
    // A copy first: the other list may be this one.
    std::vector<TObject*> refs(list.items.begin(), list.items.begin() + n);
    makeRoom(i, n);
    std::copy(refs.begin(), refs.end(), items.begin() + i);
}

int32_t Tobjs::insertListAfter(TObject* ref, const Tobjs& list) {
    int32_t i = indexOf(ref);
    if (i < 0 || list.count() == 0) return -1;
    insertList(i + 1, list);
    return i + 1;
}

void Tobjs::addList(const Tobjs& list) { insertList(count(), list); }

void Tobjs::addRangeOf(const Tobjs& list, int32_t first, int32_t last) {
    if (last < first || first < 0 || last >= list.count()) return;
    std::vector<TObject*> refs(list.items.begin() + first, list.items.begin() + last + 1);
    const int32_t at = count();
    makeRoom(at, static_cast<int32_t>(refs.size()));
    std::copy(refs.begin(), refs.end(), items.begin() + at);
}

int32_t Tobjs::deleteItem(TObject* item) {
    int32_t i = indexOf(item);
    if (i >= 0) deleteAt(i);
    return i;
}

int32_t Tobjs::extractItem(TObject* item) {
    int32_t i = indexOf(item);
    if (i >= 0) extract(i);
    return i;
}

void Tobjs::extractAll(const Tobjs& list) {
    if (&list == this) {
        clear();
        return;
    }
    for (int32_t k = 0; k < list.count(); ++k) {
        int32_t i = indexOf(list.getItem(k));
        if (i >= 0) extract(i);
    }
}

int32_t Tobjs::indexOf(const TObject* item) const {
    for (int32_t i = 0; i < count(); ++i)
        if (items[static_cast<size_t>(i)] == item) return i;
    return -1;
}

void Tobjs::moveItem(TObject* item, int32_t to) {
    int32_t i = indexOf(item);
    if (i >= 0) move(i, to);
}

void Tobjs::freeAt(int32_t i) {
    TObject* item = items[static_cast<size_t>(i)];
    items[static_cast<size_t>(i)] = nullptr;
    delete item;
}

void Tobjs::removeNils() {
    for (int32_t i = count() - 1; i >= 0; --i)
        if (!items[static_cast<size_t>(i)]) extract(i);
}

void Tobjs::freeAll() {
    std::vector<TObject*> doomed(items.begin(), items.begin() + count());
    // The base clear only empties the list: a subclass whose clear frees its items must not
    // free them a second time here.
    Tobjs::clear();
    for (TObject* item : doomed) delete item;
}

bool Tobjs::isSortedBy(const TobjCompare& cmp) const {
    if (!cmp) return false;
    for (int32_t i = 0; i + 1 < count(); ++i)
        if (cmp(items[static_cast<size_t>(i)], items[static_cast<size_t>(i + 1)]) == cmpAfter) return false;
    return true;
}

void Tobjs::sortIfNeeded() {
    if (!isSorted()) sort();
}

void Tobjs::sortAltStableIfNeeded() {
    if (!isSortedAlt()) sortSecondOrderStable();
}

TObject* Tobjs::pickWeighted(int32_t r) {
    int32_t i = weightedIndex(r);
    return i < 0 ? nullptr : getItem(i);
}

int32_t Tobjs::weightedIndex(int32_t r) {
    if (count() == 0) return -1;
    int64_t total = 0;
    for (int32_t i = 0; i < count(); ++i) total += itemWeight(i);
    if (total == 0) return -1;
    const int64_t rest = static_cast<int64_t>(r) % total;  // keeps r's sign
    int64_t sum = 0;
    for (int32_t i = 0; i < count(); ++i) {
        sum += itemWeight(i);
        if (rest < sum) return i;
    }
    return count() - 1;
}

// ---- TndObjs ------------------------------------------------------------------------------------

void TndObjs::insert(int32_t i, TObject* item) {
    const int32_t before = count();
    Tobjs::insert(i, item);
    if (count() > before) itemAdded(item);
}

void TndObjs::insertList(int32_t i, const Tobjs& list) {
    const int32_t before = count();
    Tobjs::insertList(i, list);
    for (int32_t k = i; k < i + count() - before; ++k) itemAdded(getItem(k));
}

int32_t TndObjs::add(TObject* item) {
    int32_t i = Tobjs::add(item);
    itemAdded(item);
    return i;
}

void TndObjs::addRangeOf(const Tobjs& list, int32_t first, int32_t last) {
    const int32_t before = count();
    Tobjs::addRangeOf(list, first, last);
    for (int32_t k = before; k < count(); ++k) itemAdded(getItem(k));
}

void TndObjs::itemAdded(TObject*) {}

// ---- TtimedObjs ---------------------------------------------------------------------------------

std::string TtimeObjPair::dateText() const {
    if (!std::isfinite(time)) return {};
    int32_t year = 0, month = 0, day = 0;
    decodeDateSeconds(dateToSeconds(time), year, month, day);
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    char buf[64] = {};
    locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    size_t n = 0;
    if (loc) {
        n = strftime_l(buf, sizeof buf, "%x", &tm, loc);
        freelocale(loc);
    } else {
        n = std::strftime(buf, sizeof buf, "%x", &tm);
    }
    return std::string(buf, n);
}

TtimedObjs::~TtimedObjs() { freeAll(); }

TtimeObjPair* TtimedObjs::addTimed(TObject* obj, double time) {
    auto* pair = new TtimeObjPair(obj, time);
    add(pair);
    return pair;
}

void TtimedObjs::sortByTime() {
    const auto byTime = [](TObject* a, TObject* b) -> uint8_t {
        const double ta = static_cast<TtimeObjPair*>(a)->time;
        const double tb = static_cast<TtimeObjPair*>(b)->time;
        if (ta > tb) return cmpBefore;
        if (ta < tb) return cmpAfter;
        return cmpEqual;
    };
    compareAlt = byTime;
    sortWith(byTime);
}

}  // namespace trevix
