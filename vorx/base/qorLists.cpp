#include "vorx/base/qorLists.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <numeric>
#include <vector>

namespace vorx {

namespace {

[[noreturn]] void listError(const char* what, int64_t value) { throw EListError(format("%s (%d)", {what, value})); }

// The block of every list without capacity: no item of it is ever read or written (exchange,
// the only user of the spare item, needs two items), so an empty list costs no allocation and
// still hands out a valid pointer.
alignas(16) uint8_t noItems[16];

}  // namespace

// ---- TFPSList ----------------------------------------------------------------------------------

TFPSList::TFPSList(int32_t itemSize) : itemSize_(itemSize) {
    if (itemSize <= 0) throw EInternalError("TFPSList item size");
    reallocate(0);
}

TFPSList::~TFPSList() {
    if (data_ != noItems) std::free(data_);
}

void TFPSList::reallocate(int32_t newCapacity) {
    uint8_t* old = data_ == noItems ? nullptr : data_;
    if (newCapacity == 0) {
        std::free(old);
        data_ = noItems;
        capacity_ = 0;
        return;
    }
    // One spare item beyond the capacity: the swap buffer of exchange.
    const size_t bytes = (static_cast<size_t>(newCapacity) + 1) * static_cast<size_t>(itemSize_);
    void* p = std::realloc(old, bytes);
    if (!p) throw std::bad_alloc();
    data_ = static_cast<uint8_t*>(p);
    capacity_ = newCapacity;
}

void TFPSList::setCapacity(int32_t newCapacity) {
    if (newCapacity < count_ || newCapacity > maxListSize) listError("List capacity out of bounds", newCapacity);
    if (newCapacity != capacity_) reallocate(newCapacity);
}

void TFPSList::setCount(int32_t newCount) {
    if (newCount < 0 || newCount > maxListSize) listError("List count out of bounds", newCount);
    if (newCount > count_) {
        if (newCount > capacity_) setCapacity(newCount);
        std::memset(itemAt(count_), 0, static_cast<size_t>(newCount - count_) * itemSize_);
    } else {
        for (int32_t i = newCount; i < count_; ++i) releaseItem(itemAt(i));
    }
    count_ = newCount;
}

void TFPSList::checkIndex(int32_t index) const {
    if (index < 0 || index >= count_) listError("List index out of bounds", index);
}

void* TFPSList::items(int32_t index) {
    checkIndex(index);
    return itemAt(index);
}

const void* TFPSList::items(int32_t index) const {
    checkIndex(index);
    return itemAt(index);
}

void TFPSList::copyItem(const void* source, void* dest) { std::memcpy(dest, source, static_cast<size_t>(itemSize_)); }

void TFPSList::releaseItem(void*) {}

void TFPSList::makeRoomForOne() {
    if (count_ < capacity_) return;
    int32_t grow;
    if (capacity_ < 4)
        grow = 4;
    else if (capacity_ <= 8)
        grow = 8;
    else if (capacity_ < 128)
        grow = 16;
    else
        grow = 16 + capacity_ / 4;
    const int64_t wanted = std::min<int64_t>(int64_t{capacity_} + grow, maxListSize);
    if (wanted <= capacity_) listError("List capacity out of bounds", int64_t{capacity_} + grow);
    setCapacity(static_cast<int32_t>(wanted));
}

uint8_t* TFPSList::openGap(int32_t index) {
    makeRoomForOne();
    uint8_t* slot = itemAt(index);
    std::memmove(slot + itemSize_, slot, static_cast<size_t>(count_ - index) * itemSize_);
    std::memset(slot, 0, static_cast<size_t>(itemSize_));
    ++count_;
    return slot;
}

void TFPSList::put(int32_t index, const void* item) {
    checkIndex(index);
    releaseItem(itemAt(index));
    copyItem(item, itemAt(index));
}

int32_t TFPSList::add(const void* item) {
    makeRoomForOne();
    copyItem(item, itemAt(count_));
    return count_++;
}

void TFPSList::insert(int32_t index, const void* item) {
    if (index < 0 || index > count_) listError("List index out of bounds", index);
    copyItem(item, openGap(index));
}

void* TFPSList::insertNew(int32_t index) {
    if (index < 0 || index > count_) listError("List index out of bounds", index);
    return openGap(index);
}

void TFPSList::deleteItem(int32_t index) {
    checkIndex(index);
    uint8_t* slot = itemAt(index);
    releaseItem(slot);
    --count_;
    std::memmove(slot, slot + itemSize_, static_cast<size_t>(count_ - index) * itemSize_);
    if (capacity_ > 256 && count_ < capacity_ / 4) reallocate(capacity_ / 2);
}

int32_t TFPSList::remove(const void* item) {
    const int32_t index = indexOf(item);
    if (index >= 0) deleteItem(index);
    return index;
}

void TFPSList::exchange(int32_t index1, int32_t index2) {
    checkIndex(index1);
    checkIndex(index2);
    uint8_t* spare = itemAt(capacity_);
    const size_t n = static_cast<size_t>(itemSize_);
    std::memcpy(spare, itemAt(index1), n);
    std::memcpy(itemAt(index1), itemAt(index2), n);
    std::memcpy(itemAt(index2), spare, n);
}

int32_t TFPSList::indexOf(const void* item) const {
    for (int32_t i = 0; i < count_; ++i)
        if (std::memcmp(itemAt(i), item, static_cast<size_t>(itemSize_)) == 0) return i;
    return -1;
}

void TFPSList::clear() {
    for (int32_t i = 0; i < count_; ++i) releaseItem(itemAt(i));
    count_ = 0;
    reallocate(0);
}

// ---- TFPSMap -----------------------------------------------------------------------------------

TFPSMap::TFPSMap(int32_t keySize, int32_t dataSize)
    : TFPSList(keySize + dataSize), keySize_(keySize), dataSize_(dataSize) {}

void TFPSMap::copyItem(const void* source, void* dest) {
    copyKey(source, dest);
    copyData(static_cast<const uint8_t*>(source) + keySize_, static_cast<uint8_t*>(dest) + keySize_);
}

void TFPSMap::releaseItem(void* item) {
    releaseKey(item);
    releaseData(static_cast<uint8_t*>(item) + keySize_);
}

void TFPSMap::copyKey(const void* source, void* dest) { std::memcpy(dest, source, static_cast<size_t>(keySize_)); }

void TFPSMap::copyData(const void* source, void* dest) {
    if (dataSize_ > 0) std::memcpy(dest, source, static_cast<size_t>(dataSize_));
}

void TFPSMap::releaseKey(void*) {}
void TFPSMap::releaseData(void*) {}

namespace {

int compareBytes(const void* a, const void* b, int32_t size) {
    const int r = std::memcmp(a, b, static_cast<size_t>(size));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

}  // namespace

int TFPSMap::keyCompare(const void* a, const void* b) const { return compareBytes(a, b, keySize_); }

int TFPSMap::dataCompare(const void* a, const void* b) const {
    return onDataCompare_ ? onDataCompare_(a, b) : compareBytes(a, b, dataSize_);
}

void TFPSMap::sortEntries() {
    const int32_t n = count();
    if (n < 2) return;
    std::vector<int32_t> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [this](int32_t a, int32_t b) { return compareKeys(itemAt(a), itemAt(b)) < 0; });
    // The entries are moved as raw bytes: ownership of what they point to moves with them.
    const size_t size = static_cast<size_t>(itemSize());
    std::vector<uint8_t> sortedBytes(size * static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) std::memcpy(&sortedBytes[size * i], itemAt(order[static_cast<size_t>(i)]), size);
    std::memcpy(itemAt(0), sortedBytes.data(), sortedBytes.size());
}

void TFPSMap::setSorted(bool value) {
    if (value == sorted_) return;
    sorted_ = value;
    if (value) sortEntries();
}

bool TFPSMap::find(const void* key, int32_t& index) const {
    // The first entry whose key is not below the sought one: the first of equal keys, or the
    // place where the key belongs.
    int32_t low = 0;
    int32_t high = count();
    while (low < high) {
        const int32_t mid = low + (high - low) / 2;
        if (compareKeys(itemAt(mid), key) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    index = low;
    return low < count() && compareKeys(itemAt(low), key) == 0;
}

int32_t TFPSMap::add(const void* key, const void* data) {
    int32_t index = count();
    if (!sorted_) {
        uint8_t* slot = openGap(index);
        copyKey(key, slot);
        copyData(data, slot + keySize_);
        return index;
    }
    if (find(key, index)) {
        if (duplicates_ == TDuplicates::dupIgnore) {
            putData(index, data);
            return index;
        }
        if (duplicates_ == TDuplicates::dupError) throw EListError("Duplicate key in sorted map");
    }
    uint8_t* slot = openGap(index);
    copyKey(key, slot);
    copyData(data, slot + keySize_);
    return index;
}

int32_t TFPSMap::indexOf(const void* key) const {
    if (sorted_) {
        int32_t index = 0;
        return find(key, index) ? index : -1;
    }
    for (int32_t i = 0; i < count(); ++i)
        if (compareKeys(itemAt(i), key) == 0) return i;
    return -1;
}

int32_t TFPSMap::indexOfData(const void* data) const {
    for (int32_t i = 0; i < count(); ++i)
        if (dataCompare(itemAt(i) + keySize_, data) == 0) return i;
    return -1;
}

void* TFPSMap::keyData(const void* key) {
    const int32_t index = indexOf(key);
    if (index < 0) throw EListError("Key not found");
    return getData(index);
}

void TFPSMap::putKeyData(const void* key, const void* data) {
    const int32_t index = indexOf(key);
    if (index >= 0)
        putData(index, data);
    else
        add(key, data);
}

void TFPSMap::putData(int32_t index, const void* data) {
    uint8_t* slot = static_cast<uint8_t*>(getData(index));
    releaseData(slot);
    copyData(data, slot);
}

void TFPSMap::putKey(int32_t index, const void* key) {
    if (sorted_) throw EListError("Operation not allowed on sorted list");
    uint8_t* slot = static_cast<uint8_t*>(getKey(index));
    releaseKey(slot);
    copyKey(key, slot);
}

void TFPSMap::insertKeyData(int32_t index, const void* key, const void* data) {
    if (sorted_) throw EListError("Operation not allowed on sorted list");
    if (index < 0 || index > count()) listError("List index out of bounds", index);
    uint8_t* slot = openGap(index);
    copyKey(key, slot);
    copyData(data, slot + keySize_);
}

// ---- TStringStructMap --------------------------------------------------------------------------

void TStringStructMap::copyTextSlot(const void* source, void* dest) {
    const std::string* copy = new std::string(*textAt(source));
    std::memcpy(dest, &copy, sizeof copy);
}

void TStringStructMap::releaseTextSlot(void* slot) {
    delete textAt(slot);
    const std::string* none = nullptr;
    std::memcpy(slot, &none, sizeof none);
}

void TStringStructMap::copyKey(const void* source, void* dest) { copyTextSlot(source, dest); }

void TStringStructMap::releaseKey(void* key) { releaseTextSlot(key); }

int TStringStructMap::keyCompare(const void* a, const void* b) const {
    const int r = textAt(a)->compare(*textAt(b));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int32_t TStringStructMap::add(const std::string& key, const void* data) {
    const std::string* k = &key;
    return TFPSMap::add(&k, data);
}

int32_t TStringStructMap::indexOf(const std::string& key) const {
    const std::string* k = &key;
    return TFPSMap::indexOf(&k);
}

bool TStringStructMap::find(const std::string& key, int32_t& index) const {
    const std::string* k = &key;
    return TFPSMap::find(&k, index);
}

}  // namespace vorx
