#include "trevix/foundation/vxStringLists.h"

#include "trevix/foundation/vxFiles.h"

namespace trevix {

int32_t Tint2objs::indexOfKey(int32_t key) const {
    const std::string text = std::to_string(key);
    for (int32_t i = 0; i < count(); ++i)
        if (get(i) == text) return i;
    return -1;
}

void Tint2objs::setObject(int32_t key, TObject* obj) {
    const int32_t i = indexOfKey(key);
    if (i < 0)
        addObject(std::to_string(key), obj);
    else
        putObject(i, obj);
}

TObject* Tint2objs::getObject(int32_t key) const {
    const int32_t i = indexOfKey(key);
    return i < 0 ? nullptr : objects(i);
}

TuniqueStringList::TuniqueStringList() {
    duplicates = TDuplicates::dupIgnore;
    setSorted(true);
}

void TstringListD::currentString(std::string& s) const { s = isIndex(current) ? get(current) : std::string(); }

TvxStringList::TvxStringList() { defaultEncoding = TStringEncoding::utf8; }

void TvxStringList::saveToFile(const std::string& fileName) const {
    std::string bytes;
    for (int32_t i = 0; i < count(); ++i) {
        bytes += get(i);
        bytes += lineBreak;
    }
    const std::unique_ptr<TfileStreamX> f = TfileStreamX::create(fileName, 0);
    f->writeBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

}  // namespace trevix
