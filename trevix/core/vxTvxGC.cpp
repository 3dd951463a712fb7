#include "trevix/core/vxTvxGC.h"

#include "trevix/core/vxModelHooks.h"

namespace trevix {

TvxGC::~TvxGC() {
    protectedObject = nullptr;
    freeAll();
}

int32_t TvxGC::add(TObject* object) {
    protectedObject = object;
    return Tobjs::add(object);
}

void TvxGC::collect(bool all) {
    if (count() == 0 || busyCount > 0) return;
    try {
        int32_t i = 0;
        while (i < count()) {
            TObject* item = getItem(i);
            const auto* popup = dynamic_cast<const TvxPopBase*>(item);
            if (!all && popup && (item == protectedObject || popup->isActive())) {
                ++i;
                continue;
            }
            extract(i);
            if (item == protectedObject) protectedObject = nullptr;
            delete item;
        }
    } catch (...) {
        // a popup that cannot tell its state ends the collection; the rest waits for the next
    }
}

TgVisibleWids::~TgVisibleWids() { TgVisibleWids::clear(); }

void TgVisibleWids::clear() {
    for (int32_t i = 0; i < count(); ++i) delete objects(i);
    TStringList::clear();
}

void TgVisibleWids::registerId(const std::string& objectId, const std::string& docId) {
    addObject(objectId, new TidObjPath(docId));
}

void TvxChangeFinder::writeSnapshot(TObject* obj, TvxFile& file) {
    if (auto* item = dynamic_cast<TvxModelItem*>(obj)) item->u_write(file);
}

}  // namespace trevix
