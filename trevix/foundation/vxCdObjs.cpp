#include "trevix/foundation/vxCdObjs.h"

#include <utility>

#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"

namespace trevix {

// ---- TcdObj -------------------------------------------------------------------------------------

int32_t TcdObj::classId() const { return -1; }

void TcdObj::readFrom(TvxFile&) {}

void TcdObj::writeTo(TvxFile& file) const { file.writeInt32(classId()); }

std::unique_ptr<TcdObj> TcdObj::clone() const { return nullptr; }

void TcdObj::assignFrom(const TcdObj&) {}

// ---- TcdObjs ------------------------------------------------------------------------------------

TcdObjs::~TcdObjs() { freeAll(); }

void TcdObjs::readFrom(TvxFile& file) {
    uint8_t n = 0;
    file.readByte(n);
    for (int i = 0; i < n; ++i) {
        std::unique_ptr<TcdObj> item = readItem(file);
        add(item.get());
        item.release();
    }
}

void TcdObjs::writeTo(TvxFile& file) const {
    if (count() > 255) throw TvxException("Too many items for the stored form of a list (at most 255)");
    file.writeByte(static_cast<uint8_t>(count()));
    for (int32_t i = 0; i < count(); ++i) item(i)->writeTo(file);
}

std::unique_ptr<TcdObj> TcdObjs::readItem(TvxFile& file) {
    requireBytes(file, 4);
    int32_t id = 0;
    file.readInt32(id);
    std::unique_ptr<TcdObj> item = createItem(id);
    if (!item) throw TvxException(unknownClassIdText);
    item->readFrom(file);
    return item;
}

void TcdObjs::assignFrom(const TcdObjs& list) {
    if (&list == this) return;
    freeAll();
    for (int32_t i = 0; i < list.count(); ++i) {
        std::unique_ptr<TcdObj> copy = list.item(i)->clone();
        if (!copy) continue;
        add(copy.get());
        copy.release();
    }
}

std::unique_ptr<TcdObj> TcdObjs::createItem(int32_t) { return nullptr; }

TcdObj* TcdObjs::find(int32_t classId) const {
    for (int32_t i = 0; i < count(); ++i)
        if (item(i) && item(i)->classId() == classId) return item(i);
    return nullptr;
}

bool TcdObjs::tryFind(int32_t classId, TcdObj*& found) const {
    found = find(classId);
    return found != nullptr;
}

TcdObj* TcdObjs::findOrAdd(int32_t classId) {
    if (TcdObj* found = find(classId)) return found;
    std::unique_ptr<TcdObj> item = createItem(classId);
    if (!item) throw TvxException(unknownClassIdText);
    add(item.get());
    return item.release();
}

void TcdObjs::removeById(int32_t classId) {
    if (TcdObj* found = find(classId)) deleteItem(found);
}

}  // namespace trevix
