#include "vorx/base/qorValueLists.h"

#include <algorithm>

#include "vorx/base/qorNumeric.h"

namespace vorx {

void TSingleList::addSubRange(const TSingleList& source, int32_t index, int32_t count) {
    if (count < 0) throw EListError(format("List count out of bounds (%d)", {count}));
    const bool fromSource = source.count() > 0 && count > 0;
    if (fromSource && (index < 0 || int64_t{index} + count > source.count()))
        throw EListError(format("List index out of bounds (%d)", {int64_t{index} + count - 1}));
    const int32_t old = this->count();
    setCount(old + count);
    if (fromSource) std::memcpy(list() + old, source.list() + index, sizeof(float) * static_cast<size_t>(count));
}

void TSingleList::assignLerp(float fraction, const TSingleList& first, const TSingleList& second, int32_t firstIndex,
                             int32_t secondIndex, int32_t count) {
    // The whole ranges are checked before anything changes.
    if (count > 0) {
        first.items(firstIndex);
        first.items(firstIndex + count - 1);
        second.items(secondIndex);
        second.items(secondIndex + count - 1);
    }
    setCount(count);
    for (int32_t i = 0; i < count; ++i)
        list()[i] = lerp(fraction, first.list()[firstIndex + i], second.list()[secondIndex + i]);
}

std::unique_ptr<TDoubleList> TSingleList::toDouble() const {
    auto result = std::make_unique<TDoubleList>();
    result->assignFromSingle(*this);
    return result;
}

void TSingleList::assignFromDouble(const TDoubleList& source) {
    setCount(source.count());
    std::transform(source.list(), source.list() + source.count(), list(),
                   [](double v) { return static_cast<float>(v); });
}

std::unique_ptr<TSingleList> TDoubleList::toSingle() const {
    auto result = std::make_unique<TSingleList>();
    result->assignFromDouble(*this);
    return result;
}

void TDoubleList::assignFromSingle(const TSingleList& source) {
    setCount(source.count());
    std::copy(source.list(), source.list() + source.count(), list());
}

void TLongIntList::addList(const TLongIntList& source) {
    addArray(std::span<const int32_t>(source.list(), static_cast<size_t>(source.count())));
}

void TLongIntList::addDuplicate(int32_t value, int32_t n) {
    if (n <= 0) return;
    const int32_t old = count();
    setCount(old + n);
    std::fill(list() + old, list() + old + n, value);
}

int32_t TLongIntList::sum() const {
    uint32_t s = 0;
    for (int32_t i = 0; i < count(); ++i) s += static_cast<uint32_t>(list()[i]);
    return static_cast<int32_t>(s);
}

uint32_t TLongWordList::max() const {
    uint32_t m = 0;
    for (int32_t i = 0; i < count(); ++i) m = std::max(m, list()[i]);
    return m;
}

void TLongWordList::assign(const TFPSList& source) {
    if (source.itemSize() != sizeof(uint32_t))
        throw EInternalError("TLongWordList.assign of items that are not 32-bit");
    setCount(source.count());
    if (source.count() > 0) std::memcpy(list(), source.list(), sizeof(uint32_t) * static_cast<size_t>(source.count()));
}

std::unique_ptr<TLongIntList> TBooleanList::toLongInt() const {
    auto result = std::make_unique<TLongIntList>();
    result->setCount(count());
    for (int32_t i = 0; i < count(); ++i) result->list()[i] = list()[i] ? 1 : 0;
    return result;
}

}  // namespace vorx
