// TcdObjs: the owning list of small polymorphic items (TcdObj) that store themselves behind a
// class id. The stream form is a one-byte item count and, per item, its int32 class id and its
// own fields; reading creates each item through the list's factory (createItem).
//
// A list holds at most 255 items in its stream form: writing a longer one raises rather than
// storing a list that would not read back whole.
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxObjs.h"

namespace trevix {

inline constexpr const char* unknownClassIdText = "Unknown Class-ID";

// The class-id byte, then a new item of that class (T::createOfClass) that read its fields;
// raises unknownClassIdText for a class T does not know.
template <class T>
std::unique_ptr<T> readItemOfClassByte(TvxFile& f) {
    requireBytes(f, 1);
    uint8_t id = 255;
    f.readByte(id);
    std::unique_ptr<T> item = T::createOfClass(id);
    if (!item) throw TvxException(unknownClassIdText);
    item->read(f);
    return item;
}

class TcdObj : public TObject {
public:
    // ---- virtual operations, in slot order
    virtual int32_t classId() const;
    // The item's fields; the class id has been read already.
    virtual void readFrom(TvxFile& file);
    // The class id as an int32; descendants call this first, then write their fields.
    virtual void writeTo(TvxFile& file) const;
    virtual std::unique_ptr<TcdObj> clone() const;
    virtual void assignFrom(const TcdObj& source);
};

// Owns its items: frees them on delete and when it is destroyed, not on extract.
class TcdObjs : public Tobjs {
public:
    ~TcdObjs() override;

    // Count byte, then the items; each read item is added. A stream that ends before the
    // announced items raises TvxException (streamDamagedText); an id the factory does not know
    // raises unknownClassIdText. The items read before the failure stay in the list.
    void readFrom(TvxFile& file) override;
    void writeTo(TvxFile& file) const override;

    // ---- virtual operations added by TcdObjs
    // Frees every item, then adds a clone of each item of the other list.
    virtual void assignFrom(const TcdObjs& list);
    // The factory: a new item of the class id, or nullptr for an id it does not know.
    virtual std::unique_ptr<TcdObj> createItem(int32_t classId);

    // The int32 class id, then a new item that read its fields.
    std::unique_ptr<TcdObj> readItem(TvxFile& file);
    TcdObj* item(int32_t i) const { return itemAs<TcdObj>(i); }
    TcdObj* find(int32_t classId) const;
    bool tryFind(int32_t classId, TcdObj*& found) const;
    // The item of that class, created through the factory and added when absent.
    TcdObj* findOrAdd(int32_t classId);
    // Deletes (frees) the item of that class when present.
    void removeById(int32_t classId);
};

}  // namespace trevix
