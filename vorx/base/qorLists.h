// The contiguous lists and maps under every list of the drawing module.
//
// TFPSList keeps Count items of ItemSize bytes in one block, so coordinates, indices and colours
// can be handed to the renderer and to the main program by pointer. Its rules:
// - Count and Capacity lie in 0 .. maxListSize; asking for more, or for a capacity below the count,
//   raises EListError. The block has room for one spare item beyond Capacity (the swap buffer).
// - Appending to a full list grows the capacity by 4 below 4, by 8 from 4 to 8, by 16 from 9 to
//   127 and by 16 plus a quarter from 128 on.
// - Setting Count larger raises the capacity to exactly the new count when needed and zero-fills
//   the new items; setting it smaller drops the items at the end.
// - Deleting shifts the later items down; then, when the capacity is above 256 and the count below
//   a quarter of it, the capacity is halved.
// - An index outside 0 .. Count-1 (0 .. Count for insertion) raises EListError and changes nothing.
// Items are copied and released through virtual hooks; a class that releases something in its
// items clears itself in its own destructor (the base destructor cannot reach the override).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorNonCopyable.h"

namespace vorx {

class TFPSList : public TObject, private TNonCopyable {
public:
    static constexpr int32_t maxListSize = 134217727;  // 2^27 - 1

    explicit TFPSList(int32_t itemSize);
    ~TFPSList() override;

    int32_t count() const { return count_; }
    void setCount(int32_t newCount);
    int32_t capacity() const { return capacity_; }
    void setCapacity(int32_t newCapacity);
    int32_t itemSize() const { return itemSize_; }

    // The first item; valid until the next change of count or capacity.
    void* list() { return data_; }
    const void* list() const { return data_; }
    // The item at index (EListError outside the list).
    void* items(int32_t index);
    const void* items(int32_t index) const;
    // The first or last item, nullptr for an empty list.
    void* first() { return count_ ? data_ : nullptr; }
    void* last() { return count_ ? itemAt(count_ - 1) : nullptr; }

    // Releases the item at index and copies item over it.
    void put(int32_t index, const void* item);
    // Appends a copy of item; returns its index.
    int32_t add(const void* item);
    // Inserts a copy of item at index (0 .. Count).
    void insert(int32_t index, const void* item);
    // Inserts a zero-filled item at index and returns it.
    void* insertNew(int32_t index);
    // Releases the item at index and shifts the later ones down.
    void deleteItem(int32_t index);
    // Deletes the first item equal to item byte for byte; returns its former index or -1.
    int32_t remove(const void* item);
    void exchange(int32_t index1, int32_t index2);
    // The first index whose ItemSize bytes equal item, or -1.
    int32_t indexOf(const void* item) const;
    // Releases every item; count and capacity become 0.
    void clear();

protected:
    // Item hooks, in slot order. The defaults copy raw bytes and release nothing.
    virtual void copyItem(const void* source, void* dest);
    virtual void releaseItem(void* item);

    uint8_t* itemAt(int32_t index) const { return data_ + static_cast<size_t>(index) * itemSize_; }
    void checkIndex(int32_t index) const;
    // Room for one more item at the end (grows by the append rule when full).
    void makeRoomForOne();
    // Opens a zero-filled gap of one item at index; count grows by one.
    uint8_t* openGap(int32_t index);

private:
    void reallocate(int32_t newCapacity);

    uint8_t* data_ = nullptr;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
    int32_t itemSize_;
};

// A list of records of type T, kept by value and copied as raw bytes: T holds no owned strings
// or references.
template <class T>
class TGenericStructList : public TFPSList {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    TGenericStructList() : TFPSList(sizeof(T)) {}

    T* list() { return static_cast<T*>(TFPSList::list()); }
    const T* list() const { return static_cast<const T*>(TFPSList::list()); }
    T* ptr(int32_t index) { return static_cast<T*>(items(index)); }
    const T* ptr(int32_t index) const { return static_cast<const T*>(items(index)); }
    T item(int32_t index) const { return *ptr(index); }
    void put(int32_t index, const T& item) { TFPSList::put(index, &item); }
    int32_t add(const T& item) { return TFPSList::add(&item); }
    // Grows the list by one zero-filled item and returns it.
    T* addNew() { return static_cast<T*>(insertNew(count())); }
    void insert(int32_t index, const T& item) { TFPSList::insert(index, &item); }
    int32_t indexOf(const T& item) const { return TFPSList::indexOf(&item); }
    int32_t remove(const T& item) { return TFPSList::remove(&item); }
    void assign(const TGenericStructList& source) {
        clear();
        if (source.count() == 0) return;
        setCapacity(source.count());
        setCount(source.count());
        std::memcpy(list(), source.list(), sizeof(T) * static_cast<size_t>(source.count()));
    }
};

enum class TDuplicates : uint8_t { dupIgnore, dupAccept, dupError };

// Compares two keys (or two data) given by pointer: negative, zero or positive.
using TFPSListCompareFunc = int (*)(const void* a, const void* b);

// A list of entries of KeySize + DataSize bytes, the key first. Unsorted unless Sorted is set;
// a sorted map finds keys by binary search and places new keys in order.
class TFPSMap : public TFPSList {
public:
    TFPSMap(int32_t keySize, int32_t dataSize);

    int32_t keySize() const { return keySize_; }
    int32_t dataSize() const { return dataSize_; }
    bool sorted() const { return sorted_; }
    // Setting Sorted sorts the entries at once.
    void setSorted(bool value);
    TDuplicates duplicates() const { return duplicates_; }
    void setDuplicates(TDuplicates value) { duplicates_ = value; }

    // Unsorted: appends. Sorted: an equal key is kept with the new data (dupIgnore), refused
    // with EListError (dupError) or preceded by the new entry (dupAccept). Returns the index.
    int32_t add(const void* key, const void* data);
    // Binary search: true when found; index is the found position (the first of equal keys) or
    // the insertion position.
    bool find(const void* key, int32_t& index) const;
    // The index of the key (binary search when sorted, else the first equal key), or -1.
    int32_t indexOf(const void* key) const;
    int32_t indexOfData(const void* data) const;
    // The data of a key; an absent key raises EListError.
    void* keyData(const void* key);
    // Replaces the data of an existing key, else adds the pair.
    void putKeyData(const void* key, const void* data);

    void* getKey(int32_t index) { return items(index); }
    void* getData(int32_t index) { return static_cast<uint8_t*>(items(index)) + keySize_; }
    const void* getKey(int32_t index) const { return items(index); }
    const void* getData(int32_t index) const { return static_cast<const uint8_t*>(items(index)) + keySize_; }
    void putData(int32_t index, const void* data);
    // Refused with EListError on a sorted map.
    void putKey(int32_t index, const void* key);
    void insertKeyData(int32_t index, const void* key, const void* data);

    // A plain comparison in place of keyCompare (nullptr restores it); the same for data.
    void setOnKeyCompare(TFPSListCompareFunc f) { onKeyCompare_ = f; }
    void setOnDataCompare(TFPSListCompareFunc f) { onDataCompare_ = f; }

protected:
    void copyItem(const void* source, void* dest) override;
    void releaseItem(void* item) override;
    // Map hooks, in slot order after the list's.
    virtual void initOnPtrCompare() {}
    virtual void copyKey(const void* source, void* dest);
    virtual void copyData(const void* source, void* dest);
    virtual void releaseKey(void* key);
    virtual void releaseData(void* data);
    // Default: the KeySize key bytes compared as unsigned bytes.
    virtual int keyCompare(const void* a, const void* b) const;
    int dataCompare(const void* a, const void* b) const;

private:
    int compareKeys(const void* a, const void* b) const {
        return onKeyCompare_ ? onKeyCompare_(a, b) : keyCompare(a, b);
    }
    void sortEntries();

    int32_t keySize_;
    int32_t dataSize_;
    bool sorted_ = false;
    TDuplicates duplicates_ = TDuplicates::dupIgnore;
    TFPSListCompareFunc onKeyCompare_ = nullptr;
    TFPSListCompareFunc onDataCompare_ = nullptr;
};

// A map of fixed-size keys and data, both copied as raw bytes.
class TGenericStructMap : public TFPSMap {
public:
    TGenericStructMap(int32_t keySize, int32_t dataSize) : TFPSMap(keySize, dataSize) {}
};

// A map whose key is a text. An entry holds one pointer to its own copy of the key, made when
// the entry is added and freed when it goes. Keys compare ordinally and case-sensitively.
class TStringStructMap : public TGenericStructMap {
public:
    explicit TStringStructMap(int32_t dataSize) : TGenericStructMap(sizeof(std::string*), dataSize) {}
    ~TStringStructMap() override { clear(); }

    int32_t add(const std::string& key, const void* data);
    int32_t indexOf(const std::string& key) const;
    bool find(const std::string& key, int32_t& index) const;
    const std::string& keys(int32_t index) const { return *textAt(getKey(index)); }

protected:
    void copyKey(const void* source, void* dest) override;
    void releaseKey(void* key) override;
    int keyCompare(const void* a, const void* b) const override;

    // A text slot holds a pointer to the entry's own copy of the text. Slots need not be
    // aligned (the data after a key may have any size), so they are read and written bytewise.
    static const std::string* textAt(const void* slot) {
        const std::string* text;
        std::memcpy(&text, slot, sizeof text);
        return text;
    }
    static void copyTextSlot(const void* source, void* dest);
    static void releaseTextSlot(void* slot);
};

}  // namespace vorx
