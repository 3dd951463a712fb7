#include "vorx/base/qorValueLists.h"

#include <algorithm>
#include <memory>
#include <type_traits>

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

namespace {

// to becomes the items of from, each converted to to's item type.
template <class To, class From>
void assignConverted(To& to, const From& from) {
    using TItem = std::remove_reference_t<decltype(*to.list())>;
    to.setCount(from.count());
    std::transform(from.list(), from.list() + from.count(), to.list(), [](auto v) { return static_cast<TItem>(v); });
}

template <class To, class From>
std::unique_ptr<To> convertedList(const From& from) {
    auto result = std::make_unique<To>();
    assignConverted(*result, from);
    return result;
}

}  // namespace

std::unique_ptr<TDoubleList> TSingleList::toDouble() const { return convertedList<TDoubleList>(*this); }

void TSingleList::assignFromDouble(const TDoubleList& source) { assignConverted(*this, source); }

std::unique_ptr<TSingleList> TDoubleList::toSingle() const { return convertedList<TSingleList>(*this); }

void TDoubleList::assignFromSingle(const TSingleList& source) { assignConverted(*this, source); }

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
