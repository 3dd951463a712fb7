#include "trevix/foundation/vxWaList.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/foundation/vxWStringList.h"

namespace trevix {

namespace {

const TUnicodeCharArray emptyText;

uint8_t textAscending(const TUnicodeCharArray& item, const TUnicodeCharArray& pivot) {
    const int32_t r = compareUnicodeChars(item, pivot);
    return r < 0 ? cmpBefore : r > 0 ? cmpAfter : cmpEqual;
}

uint8_t textDescending(const TUnicodeCharArray& item, const TUnicodeCharArray& pivot) {
    const int32_t r = compareUnicodeChars(item, pivot);
    return r > 0 ? cmpBefore : r < 0 ? cmpAfter : cmpEqual;
}

}  // namespace

TwaList::TwaList() : TvxBaseList(sizeof(TUnicodeCharArray*), 20), activeCompare(textAscending) {}

TwaList::~TwaList() {
    for (TUnicodeCharArray* t : texts) delete t;
}

void TwaList::releaseItems(int32_t first, int32_t last) {
    for (int32_t i = std::max(first, 0); i <= last && i < static_cast<int32_t>(texts.size()); ++i) {
        delete texts[static_cast<size_t>(i)];
        texts[static_cast<size_t>(i)] = nullptr;
    }
}

void TwaList::setCapacity(int32_t n) {
    if (n < 0) n = 0;
    releaseItems(n, static_cast<int32_t>(texts.size()) - 1);
    resizeStorage(texts, n);
}

void TwaList::clear() { TvxBaseList::clear(); }

void TwaList::extractRange(int32_t first, int32_t last) {
    if (first < 0) first = 0;
    if (last > count() - 1) last = count() - 1;
    if (last < first) return;
    releaseItems(first, last);
    const int32_t n = last - first + 1;
    const int32_t oldCount = count();
    std::move(texts.begin() + last + 1, texts.begin() + oldCount, texts.begin() + first);
    // The vacated slots keep copies of moved references; they must hold no text.
    std::fill(texts.begin() + oldCount - n, texts.begin() + oldCount, nullptr);
    setCountRaw(oldCount - n);
    trim();
}

void TwaList::store(int32_t i, const TUnicodeCharArray& text) {
    // The slot may hold a stale copy of a reference that makeRoom moved on: overwrite only.
    texts[static_cast<size_t>(i)] = text.empty() ? nullptr : new TUnicodeCharArray(text);
}

void TwaList::putText(int32_t i, const TUnicodeCharArray& text) {
    TUnicodeCharArray* old = texts[static_cast<size_t>(i)];
    if (old == &text) return;
    store(i, text);
    delete old;
}

void TwaList::readFrom(TvxFile& file) {
    int32_t n = 0;
    file.readInt32(n);
    if (n < 0) n = 0;
    // Every text takes at least its two-byte length.
    requireBytes(file, static_cast<int64_t>(n) * 2);
    std::vector<TUnicodeCharArray> read(static_cast<size_t>(n));
    for (TUnicodeCharArray& t : read) {
        requireBytes(file, 2);
        file.readCompactUnicodeChars(t);
    }
    clear();
    setCount(n);
    for (int32_t i = 0; i < n; ++i) store(i, read[static_cast<size_t>(i)]);
}

void TwaList::writeTo(TvxFile& file) const {
    file.writeInt32(count());
    for (int32_t i = 0; i < count(); ++i) file.writeCompactUnicodeChars(getText(i));
}

void TwaList::sort() { sortWith(activeCompare, textAscending); }

void TwaList::sortDescending() { sortWith(activeCompare, textDescending); }

void TwaList::resetSort() {
    TvxBaseList::resetSort();
    activeCompare = textAscending;
}

int32_t TwaList::add(const TUnicodeCharArray& text) {
    const int32_t i = addOne();
    store(i, text);
    return i;
}

int32_t TwaList::addPart(const TUnicodeCharArray& text, int32_t start, int32_t n) {
    const int32_t size = static_cast<int32_t>(text.size());
    if (start < 0) start = 0;
    if (n <= 0 || start >= size) return add(emptyText);
    n = std::min(n, size - start);
    return add(TUnicodeCharArray(text.begin() + start, text.begin() + start + n));
}

int32_t TwaList::addString(const std::string& s) { return add(rawStrToUnicodeChars(s)); }

void TwaList::addLines(const TUnicodeCharArray& text) {
    TWideStringList lines;
    lines.setText(std::u16string(text.begin(), text.end()));
    for (int32_t i = 0; i < lines.count(); ++i) {
        const std::u16string line = lines.get(i);
        add(TUnicodeCharArray(line.begin(), line.end()));
    }
}

void TwaList::insertText(int32_t i, const TUnicodeCharArray& text) {
    if (i < 0 || i > count()) return;
    TUnicodeCharArray copy(text);  // text may be one of this list's own
    makeRoom(i, 1);
    store(i, copy);
}

void TwaList::insertEmpty(int32_t i, int32_t n) {
    if (n <= 0 || i < 0 || i > count()) return;
    makeRoom(i, n);
    std::fill(texts.begin() + i, texts.begin() + i + n, nullptr);
}

const TUnicodeCharArray& TwaList::getText(int32_t i) const {
    const TUnicodeCharArray* t = texts[static_cast<size_t>(i)];
    return t ? *t : emptyText;
}

void TwaList::getTextCopy(int32_t i, TUnicodeCharArray& text) const { text = getText(i); }

void TwaList::getTextOr(int32_t i, const TUnicodeCharArray& def, TUnicodeCharArray& text) const {
    text = isIndex(i) ? getText(i) : def;
}

void TwaList::getUtf8(int32_t i, std::string& s) const { s = unicodeCharsToUtf8(getText(i)); }

void TwaList::getUtf8Or(int32_t i, const std::string& def, std::string& s) const {
    if (isIndex(i))
        getUtf8(i, s);
    else
        s = def;
}

void TwaList::setText(int32_t i, const TUnicodeCharArray& text) { setTextAt(i, text); }

void TwaList::copyTo(TwaList& other) const {
    if (&other == this) return;
    other.clear();
    other.setCount(count());
    for (int32_t i = 0; i < count(); ++i) other.store(i, getText(i));
}

std::unique_ptr<TwaList> TwaList::clone() const {
    auto list = std::make_unique<TwaList>();
    copyTo(*list);
    return list;
}

void TwaList::joinAll(TUnicodeCharArray& text) const {
    TUnicodeCharArray all;
    for (int32_t i = 0; i < count(); ++i) {
        const TUnicodeCharArray& t = getText(i);
        all.insert(all.end(), t.begin(), t.end());
    }
    text = std::move(all);
}

bool TwaList::hasTextOtherThan(const TUnicodeCharArray* text) const {
    for (int32_t i = 0; i < count(); ++i) {
        if (text ? !sameUnicodeChars(getText(i), *text) : !getText(i).empty()) return true;
    }
    return false;
}

bool TwaList::anyContains(const std::u16string& text) const {
    for (int32_t i = 0; i < count(); ++i)
        if (containsUpperCased(getText(i), text)) return true;
    return false;
}

}  // namespace trevix
