// Typed lists of plain values, stored contiguously under the rules of TFPSList.
//
// list() is the item storage itself: callers (the renderer, the main program through the
// exported list functions) read and write items in place through it until the next change of
// count or capacity.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "vorx/base/qorLists.h"

namespace vorx {

template <class T>
class TValueList : public TFPSList {
public:
    TValueList() : TFPSList(sizeof(T)) {}

    T* list() { return static_cast<T*>(TFPSList::list()); }
    const T* list() const { return static_cast<const T*>(TFPSList::list()); }
    // The item at index, for reading and writing (EListError outside the list).
    T& items(int32_t index) { return *static_cast<T*>(TFPSList::items(index)); }
    const T& items(int32_t index) const { return *static_cast<const T*>(TFPSList::items(index)); }
    // Only called on a list that is not empty.
    T first() const { return items(0); }
    T last() const { return items(count() - 1); }
    int32_t add(T value) { return TFPSList::add(&value); }
    void addArray(std::span<const T> values) {
        if (values.empty()) return;
        const int32_t old = count();
        setCount(old + static_cast<int32_t>(values.size()));
        std::memcpy(list() + old, values.data(), values.size_bytes());
    }
    void addArray(std::initializer_list<T> values) { addArray(std::span<const T>(values.begin(), values.size())); }
    int32_t indexOf(T value) const { return TFPSList::indexOf(&value); }
};

class TDoubleList;
class TLongIntList;

class TSingleList : public TValueList<float> {
public:
    // Appends count items of source from index. A source that is empty still makes the list
    // grow by count zero items; a range beyond a non-empty source raises EListError.
    void addSubRange(const TSingleList& source, int32_t index, int32_t count);
    // Count becomes count; item i the fraction of the way from first[firstIndex + i] to
    // second[secondIndex + i].
    void assignLerp(float fraction, const TSingleList& first, const TSingleList& second, int32_t firstIndex,
                    int32_t secondIndex, int32_t count);
    std::unique_ptr<TDoubleList> toDouble() const;
    void assignFromDouble(const TDoubleList& source);  // each value rounded to single
};

class TDoubleList : public TValueList<double> {
public:
    std::unique_ptr<TSingleList> toSingle() const;
    void assignFromSingle(const TSingleList& source);
};

// Extended-precision values (long double).
class TFloatList : public TValueList<long double> {};

class TLongIntList : public TValueList<int32_t> {
public:
    void addList(const TLongIntList& source);
    // Appends n copies of value.
    void addDuplicate(int32_t value, int32_t n);
    // The 32-bit sum, wrapping on overflow; 0 for an empty list.
    int32_t sum() const;
};

class TIntegerList : public TValueList<int32_t> {};

class TLongWordList : public TValueList<uint32_t> {
public:
    // The largest item; 0 for an empty list.
    uint32_t max() const;
    // Count and raw values of another list of 32-bit items.
    void assign(const TFPSList& source);
};

class TCardinalList : public TValueList<uint32_t> {};

class TWordList : public TValueList<uint16_t> {};

class TBooleanList : public TValueList<bool> {
public:
    // A new list holding 0 or 1 for each item.
    std::unique_ptr<TLongIntList> toLongInt() const;
};

}  // namespace vorx
