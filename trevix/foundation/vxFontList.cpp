#include "trevix/foundation/vxFontList.h"

#include <algorithm>

#include "platform/fontFamilies.h"
#include "trevix/foundation/vxUnicode.h"

namespace trevix {

std::unique_ptr<TfontNameList> installedFonts;

namespace {

char foldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

int compareNames(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(foldAscii(a[i]));
        const unsigned char y = static_cast<unsigned char>(foldAscii(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// Face names are kept to 31 UTF-16 units, cut before a character that would not fit whole.
std::string faceName(const std::string& family) {
    const TUnicodeCharArray units = utf8ToUnicodeChars(family);
    if (units.size() <= 31) return family;
    const int32_t n = isHighSurrogateAt(units, 30) ? 30 : 31;
    return unicodeCharsToUtf8Part(units, 0, n);
}

}  // namespace

void TfontNameList::clear() { entries_.clear(); }

int32_t TfontNameList::add(const std::string& name, int32_t flags) {
    if (!sorted_) {
        entries_.push_back({name, flags});
        return count() - 1;
    }
    auto it = std::upper_bound(entries_.begin(), entries_.end(), name,
                               [](const std::string& n, const Entry& e) { return compareNames(n, e.name) < 0; });
    it = entries_.insert(it, Entry{name, flags});
    return static_cast<int32_t>(it - entries_.begin());
}

int32_t TfontNameList::indexOf(const std::string& name) const {
    if (sorted_) {
        auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                                   [](const Entry& e, const std::string& n) { return compareNames(e.name, n) < 0; });
        return it != entries_.end() && compareNames(it->name, name) == 0 ? static_cast<int32_t>(it - entries_.begin())
                                                                         : -1;
    }
    for (size_t i = 0; i < entries_.size(); ++i)
        if (compareNames(entries_[i].name, name) == 0) return static_cast<int32_t>(i);
    return -1;
}

void TfontNameList::setSorted() {
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return compareNames(a.name, b.name) < 0; });
    sorted_ = true;
}

void fillInstalledFontsFrom(std::unique_ptr<TfontNameList>& list, const std::vector<platform::FontFace>& faces) {
    if (list)
        list->clear();
    else
        list = std::make_unique<TfontNameList>();

    std::vector<int32_t> faceFlags;  // per entry, OR-ed in once the list is complete
    for (const platform::FontFace& face : faces) {
        if (!face.outline) continue;
        const std::string name = faceName(face.family);
        if (name.empty() || name[0] == '@' || list->indexOf(name) >= 0) continue;
        list->add(name, face.symbolCharset ? fontSymbolCharset : 0);
        faceFlags.push_back((face.symbolFont ? fontSymbolFace : 0) | (face.colorFont ? fontColorFace : 0));
    }
    for (int32_t i = 0; i < list->count(); ++i) list->setFlags(i, (*list)[i].flags | faceFlags[static_cast<size_t>(i)]);
    list->setSorted();
}

void fillInstalledFonts(std::unique_ptr<TfontNameList>& list) {
    fillInstalledFontsFrom(list, platform::installedFontFaces());
}

int32_t installedFontFlags(const TfontNameList* list, const std::string& name) {
    if (!list) return 0;
    const int32_t i = list->indexOf(name);
    return i < 0 ? 0 : (*list)[i].flags;
}

bool isSymbolCharsetFont(const TfontNameList* list, const std::string& name) {
    return (installedFontFlags(list, name) & fontSymbolCharset) != 0;
}

bool isNotSymbolCharsetFont(const TfontNameList* list, const std::string& name) {
    return (installedFontFlags(list, name) & fontSymbolCharset) == 0;
}

bool isColorFont(const TfontNameList* list, const std::string& name) {
    return (installedFontFlags(list, name) & fontColorFace) != 0;
}

}  // namespace trevix
