#include "trevix/foundation/stringList.h"

#include <algorithm>
#include <array>
#include <map>

#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxUnicode.h"

namespace trevix {

namespace {

inline unsigned char foldAscii(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

// UTF-8 to Windows-1252, the inverse of the ANSI reading of vxUnicode: every byte maps to the
// code point that reading gives it, so a text read as ANSI writes back to the same bytes. A
// character the code page lacks becomes "?".
std::string utf8ToAnsi(const std::string& s) {
    static const std::map<char32_t, char> table = [] {
        std::map<char32_t, char> t;
        for (int b = 255; b >= 1; --b) {
            const char byte = static_cast<char>(b);
            const TUnicodeCharArray u = utf8ToUnicodeChars(ansiBufToUtf8(&byte, 1));
            if (u.size() == 1) t[u[0]] = byte;
        }
        return t;
    }();
    const TUnicodeCharArray units = utf8ToUnicodeChars(s);
    std::string out;
    out.reserve(units.size());
    for (char16_t u : units) {
        if (u == 0) {
            out += '\0';
            continue;
        }
        const auto it = table.find(u);
        out += it != table.end() ? it->second : '?';
    }
    return out;
}

std::string utf16BytesToUtf8(const uint8_t* p, int64_t n, bool bigEndian) {
    std::u16string w(static_cast<size_t>(n / 2), u'\0');
    for (size_t i = 0; i < w.size(); ++i) {
        const uint8_t lo = p[2 * i + (bigEndian ? 1 : 0)];
        const uint8_t hi = p[2 * i + (bigEndian ? 0 : 1)];
        w[i] = static_cast<char16_t>(lo | (hi << 8));
    }
    return wideToUtf8(w);
}

}  // namespace

void TStringList::checkIndex(int32_t index) const {
    if (!isIndex(index)) throw ERangeError("List index (" + std::to_string(index) + ") out of bounds");
}

const std::string& TStringList::get(int32_t index) const {
    checkIndex(index);
    return items_[index].s;
}

void TStringList::put(int32_t index, const std::string& s) {
    checkIndex(index);
    if (sorted_) throw EStringListError("Operation not allowed on sorted list");
    items_[index].s = s;
}

TObject* TStringList::objects(int32_t index) const {
    checkIndex(index);
    return items_[index].obj;
}

void TStringList::putObject(int32_t index, TObject* obj) {
    checkIndex(index);
    items_[index].obj = obj;
}

int32_t TStringList::compareStrings(const std::string& a, const std::string& b) const {
    if (caseSensitive_) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char ca = static_cast<unsigned char>(a[i]);
        const unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ca >= 0x80 || cb >= 0x80) {
            // Beyond ASCII: compare the upper-cased UTF-16 units of the rest.
            const TUnicodeCharArray ua = utf8ToUnicodeChars(a.substr(i));
            const TUnicodeCharArray ub = utf8ToUnicodeChars(b.substr(i));
            const size_t m = std::min(ua.size(), ub.size());
            for (size_t k = 0; k < m; ++k) {
                const char16_t x = upperCaseUnit(ua[k]);
                const char16_t y = upperCaseUnit(ub[k]);
                if (x != y) return x < y ? -1 : 1;
            }
            if (ua.size() == ub.size()) return 0;
            return ua.size() < ub.size() ? -1 : 1;
        }
        const unsigned char fa = foldAscii(ca);
        const unsigned char fb = foldAscii(cb);
        if (fa != fb) return fa < fb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool TStringList::find(const std::string& s, int32_t& index) const {
    int32_t lo = 0;
    int32_t hi = count() - 1;
    bool found = false;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const int32_t c = compareStrings(items_[mid].s, s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) found = true;  // keep searching left for the first equal string
        }
    }
    index = lo;
    return found;
}

void TStringList::insertItem(int32_t index, const std::string& s, TObject* obj) {
    items_.insert(items_.begin() + index, Item{s, obj});
}

int32_t TStringList::add(const std::string& s) { return addObject(s, nullptr); }

int32_t TStringList::addObject(const std::string& s, TObject* obj) {
    int32_t index = count();
    if (sorted_) {
        if (find(s, index)) {
            if (duplicates == TDuplicates::dupIgnore) return index;
            if (duplicates == TDuplicates::dupError) throw EStringListError("String list does not allow duplicates");
        }
    }
    insertItem(index, s, obj);
    return index;
}

void TStringList::addStrings(const TStringList& other) {
    for (const Item& it : other.items_) addObject(it.s, it.obj);
}

void TStringList::insert(int32_t index, const std::string& s) { insertObject(index, s, nullptr); }

void TStringList::insertObject(int32_t index, const std::string& s, TObject* obj) {
    if (sorted_) throw EStringListError("Operation not allowed on sorted list");
    if (index < 0 || index > count()) checkIndex(index);
    insertItem(index, s, obj);
}

void TStringList::deleteAt(int32_t index) {
    checkIndex(index);
    items_.erase(items_.begin() + index);
}

void TStringList::move(int32_t from, int32_t to) {
    checkIndex(from);
    checkIndex(to);
    if (from == to) return;
    Item it = std::move(items_[from]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(it));
}

void TStringList::exchange(int32_t a, int32_t b) {
    checkIndex(a);
    checkIndex(b);
    std::swap(items_[a], items_[b]);
}

void TStringList::clear() { items_.clear(); }

int32_t TStringList::indexOf(const std::string& s) const {
    if (sorted_) {
        int32_t index = 0;
        return find(s, index) ? index : -1;
    }
    for (int32_t i = 0; i < count(); ++i)
        if (compareStrings(items_[i].s, s) == 0) return i;
    return -1;
}

int32_t TStringList::indexOfObject(const TObject* obj) const {
    for (int32_t i = 0; i < count(); ++i)
        if (items_[i].obj == obj) return i;
    return -1;
}

void TStringList::sort() {
    std::stable_sort(items_.begin(), items_.end(),
                     [this](const Item& a, const Item& b) { return compareStrings(a.s, b.s) < 0; });
}

void TStringList::setSorted(bool value) {
    if (value && !sorted_) sort();
    sorted_ = value;
}

void TStringList::setCaseSensitive(bool value) {
    if (value == caseSensitive_) return;
    caseSensitive_ = value;
    if (sorted_) sort();
}

std::string TStringList::join(const std::string& separator) const {
    std::string out;
    for (int32_t i = 0; i < count(); ++i) {
        if (i > 0) out += separator;
        out += items_[i].s;
    }
    return out;
}

std::string TStringList::text() const {
    std::string out = join(lineBreak);
    if (trailingLineBreak && !items_.empty()) out += lineBreak;
    return out;
}

void TStringList::setText(const std::string& text) {
    clear();
    size_t start = 0;
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            add(text.substr(start, i - start));
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < n) add(text.substr(start));
}

std::vector<std::string> TStringList::strings() const {
    std::vector<std::string> out;
    out.reserve(items_.size());
    for (const Item& it : items_) out.push_back(it.s);
    return out;
}

void TStringList::loadFromBytes(const void* data, int64_t count) {
    const auto* p = static_cast<const uint8_t*>(data);
    int64_t n = count < 0 ? 0 : count;
    std::string utf8;
    if (hasUtf8Bom(p, n)) {
        encoding = TStringEncoding::utf8;
        writeBom = true;
        utf8.assign(reinterpret_cast<const char*>(p + 3), static_cast<size_t>(n - 3));
    } else if (hasUtf16LeBom(p, n) || hasUtf16BeBom(p, n)) {
        const bool be = hasUtf16BeBom(p, n);
        encoding = be ? TStringEncoding::utf16be : TStringEncoding::utf16le;
        writeBom = true;
        utf8 = utf16BytesToUtf8(p + 2, n - 2, be);
    } else {
        writeBom = false;
        encoding = defaultEncoding;
        switch (defaultEncoding) {
            case TStringEncoding::utf8:
                if (isValidUtf8(p, n)) {
                    utf8.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
                } else {
                    encoding = TStringEncoding::ansi;
                    utf8 = ansiBufToUtf8(p, n);
                }
                break;
            case TStringEncoding::ansi: utf8 = ansiBufToUtf8(p, n); break;
            case TStringEncoding::utf16le:
            case TStringEncoding::utf16be:
                utf8 = utf16BytesToUtf8(p, n, defaultEncoding == TStringEncoding::utf16be);
                break;
        }
    }
    // The line break of the text is the first one in it; a text without one keeps CR LF.
    lineBreak = "\r\n";
    const size_t brk = utf8.find_first_of("\r\n");
    if (brk != std::string::npos) {
        if (utf8[brk] == '\n')
            lineBreak = "\n";
        else if (brk + 1 < utf8.size() && utf8[brk + 1] == '\n')
            lineBreak = "\r\n";
        else
            lineBreak = "\r";
    }
    trailingLineBreak = utf8.empty() || utf8.back() == '\n' || utf8.back() == '\r';
    setText(utf8);
}

void TStringList::loadFromStream(TStream& stream) {
    const int64_t pos = stream.position();
    const int64_t left = std::max<int64_t>(stream.size() - pos, 0);
    std::string bytes(static_cast<size_t>(left), '\0');
    const int64_t got = left > 0 ? stream.read(bytes.data(), left) : 0;
    loadFromBytes(bytes.data(), std::max<int64_t>(got, 0));
}

void TStringList::loadFromFile(const std::string& fileName) { loadFromStream(*TfileStreamX::openRead(fileName, 0)); }

std::string TStringList::encodedText() const {
    const std::string t = text();
    std::string out;
    switch (encoding) {
        case TStringEncoding::utf8:
            if (writeBom) out = "\xEF\xBB\xBF";
            out += t;
            break;
        case TStringEncoding::ansi: out = utf8ToAnsi(t); break;
        case TStringEncoding::utf16le:
        case TStringEncoding::utf16be: {
            std::string le = utf8ToUtf16LeBytes(t);
            if (writeBom) le.insert(0, "\xFF\xFE");
            if (encoding == TStringEncoding::utf16be)
                for (size_t i = 0; i + 1 < le.size(); i += 2) std::swap(le[i], le[i + 1]);
            out = std::move(le);
            break;
        }
    }
    return out;
}

void TStringList::saveToStream(TStream& stream) const {
    const std::string bytes = encodedText();
    stream.writeBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TStringList::saveToFile(const std::string& fileName) const { saveToStream(*TfileStreamX::create(fileName, 0)); }

}  // namespace trevix
