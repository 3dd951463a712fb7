#include "vorx/base/qorStringUtils.h"

#include <algorithm>

namespace vorx {

namespace {

bool equalChars(char a, char b, bool ignoreCase) { return ignoreCase ? loCase(a) == loCase(b) : a == b; }

bool equalText(std::string_view a, std::string_view b, bool ignoreCase) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!equalChars(a[i], b[i], ignoreCase)) return false;
    return true;
}

// The 0-based offset of the first occurrence of sub in s from start, or npos.
size_t findText(std::string_view s, std::string_view sub, size_t start, bool ignoreCase) {
    if (!ignoreCase) return s.find(sub, start);
    if (sub.size() > s.size()) return std::string_view::npos;
    for (size_t i = start; i + sub.size() <= s.size(); ++i)
        if (equalText(s.substr(i, sub.size()), sub, true)) return i;
    return std::string_view::npos;
}

}  // namespace

// ---- TStringList -------------------------------------------------------------------------------

void TStringList::checkIndex(int32_t index) const {
    if (index < 0 || index >= count()) throw EListError(format("List index (%d) out of bounds", {index}));
}

const std::string& TStringList::strings(int32_t index) const {
    checkIndex(index);
    return items_[static_cast<size_t>(index)].text;
}

void TStringList::setStrings(int32_t index, std::string s) {
    checkIndex(index);
    items_[static_cast<size_t>(index)].text = std::move(s);
}

TObject* TStringList::objects(int32_t index) const {
    checkIndex(index);
    return items_[static_cast<size_t>(index)].object;
}

void TStringList::setObjects(int32_t index, TObject* object) {
    checkIndex(index);
    items_[static_cast<size_t>(index)].object = object;
}

int32_t TStringList::addObject(std::string s, TObject* object) {
    items_.push_back({std::move(s), object});
    return count() - 1;
}

void TStringList::insert(int32_t index, std::string s) {
    if (index < 0 || index > count()) throw EListError(format("List index (%d) out of bounds", {index}));
    items_.insert(items_.begin() + index, Item{std::move(s), nullptr});
}

void TStringList::deleteItem(int32_t index) {
    checkIndex(index);
    items_.erase(items_.begin() + index);
}

int32_t TStringList::indexOf(std::string_view s) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (equalText(items_[i].text, s, !caseSensitive_)) return static_cast<int32_t>(i);
    return -1;
}

int32_t TStringList::indexOfObject(const TObject* object) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].object == object) return static_cast<int32_t>(i);
    return -1;
}

void TStringList::assign(const TStringList& source) {
    if (&source != this) items_ = source.items_;
}

void TqorStringList::setCount(int32_t n) {
    if (n < 0) throw EListError(format("List count (%d) out of bounds", {n}));
    while (count() > n) deleteItem(count() - 1);
    while (count() < n) add({});
}

void TqorStringList::addArray(std::initializer_list<std::string_view> array) {
    for (std::string_view s : array) add(std::string(s));
}

// ---- TStringStringMap --------------------------------------------------------------------------

void TStringStringMap::copyData(const void* source, void* dest) { copyTextSlot(source, dest); }

void TStringStringMap::releaseData(void* data) { releaseTextSlot(data); }

int32_t TStringStringMap::add(const std::string& key, const std::string& value) {
    const std::string* v = &value;
    return TStringStructMap::add(key, &v);
}

bool TStringStringMap::tryGetValue(const std::string& key, std::string& value) const {
    const int32_t index = indexOf(key);
    value = index >= 0 ? values(index) : std::string();
    return index >= 0;
}

void TStringStringMap::putValue(int32_t index, const std::string& value) {
    const std::string* v = &value;
    putData(index, &v);
}

void TStringStringMap::put(const std::string& key, const std::string& value) {
    const int32_t index = indexOf(key);
    if (index < 0) {
        add(key, value);
        return;
    }
    if (values(index) == value) return;
    const std::string old = values(index);
    add(key + "-previous", old);
    // The add may have moved the entries of a sorted map.
    putValue(indexOf(key), value);
}

void TStringStringMap::assign(const TStringStringMap& source) {
    if (&source == this) return;
    clear();
    for (int32_t i = 0; i < source.count(); ++i) add(source.keys(i), source.values(i));
}

// ---- characters and substrings ------------------------------------------------------------------

bool sCharIs(std::string_view s, int32_t pos, char c) {
    return pos >= 1 && static_cast<size_t>(pos) <= s.size() && s[static_cast<size_t>(pos) - 1] == c;
}

bool sCharIsInSet(std::string_view s, int32_t pos, const TSetOfChars& set) {
    return pos >= 1 && static_cast<size_t>(pos) <= s.size() && set.contains(s[static_cast<size_t>(pos) - 1]);
}

std::string copyPos(std::string_view s, int32_t first, int32_t last) {
    // Positions outside the text are limited to it, as a copy of a substring is.
    const int64_t from = std::max<int64_t>(first, 1);
    const int64_t to = std::min<int64_t>(last, static_cast<int64_t>(s.size()));
    if (to < from) return {};
    return std::string(s.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1)));
}

std::string sEnding(std::string_view s, int32_t pos) { return copyPos(s, pos, static_cast<int32_t>(s.size())); }

std::string sRight(std::string_view s, int32_t n) {
    if (n <= 0) return {};
    return static_cast<size_t>(n) >= s.size() ? std::string(s)
                                              : std::string(s.substr(s.size() - static_cast<size_t>(n)));
}

bool isPrefix(std::string_view prefix, std::string_view s, bool ignoreCase) {
    return prefix.size() <= s.size() && equalText(s.substr(0, prefix.size()), prefix, ignoreCase);
}

bool isSuffix(std::string_view suffix, std::string_view s, bool ignoreCase) {
    return suffix.size() <= s.size() && equalText(s.substr(s.size() - suffix.size()), suffix, ignoreCase);
}

std::string prefixRemove(std::string_view prefix, std::string_view s, bool ignoreCase) {
    return std::string(isPrefix(prefix, s, ignoreCase) ? s.substr(prefix.size()) : s);
}

std::string suffixRemove(std::string_view suffix, std::string_view s, bool ignoreCase) {
    return std::string(isSuffix(suffix, s, ignoreCase) ? s.substr(0, s.size() - suffix.size()) : s);
}

int32_t backPos(std::string_view sub, std::string_view s) {
    if (sub.empty()) return static_cast<int32_t>(s.size()) + 1;
    const size_t p = s.rfind(sub);
    return p == std::string_view::npos ? 0 : static_cast<int32_t>(p) + 1;
}

int32_t backPosChar(char c, std::string_view s) {
    const size_t p = s.rfind(c);
    return p == std::string_view::npos ? 0 : static_cast<int32_t>(p) + 1;
}

int32_t charsPos(const TSetOfChars& set, std::string_view s) {
    for (size_t i = 0; i < s.size(); ++i)
        if (set.contains(s[i])) return static_cast<int32_t>(i) + 1;
    return 0;
}

int32_t charsBackPos(const TSetOfChars& set, std::string_view s) {
    for (size_t i = s.size(); i-- > 0;)
        if (set.contains(s[i])) return static_cast<int32_t>(i) + 1;
    return 0;
}

char loCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

std::string lowerCaseAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = loCase(c);
    return r;
}

std::string sPad(std::string_view s, int32_t n, char c) {
    std::string r(s);
    if (n > 0 && r.size() < static_cast<size_t>(n)) r.insert(0, static_cast<size_t>(n) - r.size(), c);
    return r;
}

std::string sZeroPad(std::string_view s, int32_t n) { return sPad(s, n, '0'); }

std::string sReplaceChars(std::string_view s, const TSetOfChars& set, char c) {
    std::string r(s);
    for (char& x : r)
        if (set.contains(x)) x = c;
    return r;
}

std::string sReplaceChars(std::string_view s, char from, char to) {
    std::string r(s);
    std::replace(r.begin(), r.end(), from, to);
    return r;
}

void stringReplaceAllVar(std::string& s, std::string_view from, std::string_view to, bool ignoreCase) {
    if (from.empty()) return;
    std::string result;
    size_t start = 0;
    for (size_t p; (p = findText(s, from, start, ignoreCase)) != std::string_view::npos; start = p + from.size()) {
        result.append(s, start, p - start);
        result.append(to);
    }
    if (start == 0) return;
    result.append(s, start, std::string::npos);
    s = std::move(result);
}

std::string sReplacePatterns(std::string_view s, const std::vector<std::string>& patterns,
                             const std::vector<std::string>& values, bool ignoreCase) {
    if (patterns.size() != values.size()) throw EInternalError("sReplacePatterns: patterns and values differ in count");
    std::string result;
    size_t i = 0;
    while (i < s.size()) {
        bool replaced = false;
        for (size_t k = 0; k < patterns.size(); ++k) {
            const std::string& p = patterns[k];
            if (!p.empty() && p.size() <= s.size() - i && equalText(s.substr(i, p.size()), p, ignoreCase)) {
                result += values[k];
                i += p.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) result += s[i++];
    }
    return result;
}

std::string stripComment(std::string_view s) { return std::string(s.substr(0, s.find('#'))); }

std::string sReadableForm(std::string_view s) {
    std::string r;
    for (char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 32 || b > 127)
            r += "#" + std::to_string(b);
        else
            r += c;
    }
    return r;
}

std::string pointerToStr(const void* p) {
    return "0x" + intToStr16(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)), 8);
}

// ---- tokens ------------------------------------------------------------------------------------

std::string nextToken(std::string_view s, int32_t& seekPos, const TSetOfChars& delimiters) {
    size_t i = seekPos < 1 ? 0 : static_cast<size_t>(seekPos) - 1;
    while (i < s.size() && delimiters.contains(s[i])) ++i;
    if (i >= s.size()) {
        seekPos = static_cast<int32_t>(s.size()) + 1;
        return {};
    }
    const size_t start = i;
    while (i < s.size() && !delimiters.contains(s[i])) ++i;
    // One past the delimiter that ended the token (or past the end).
    seekPos = static_cast<int32_t>(i) + 2;
    return std::string(s.substr(start, i - start));
}

std::string nextTokenOnce(std::string_view s, int32_t seekPos, const TSetOfChars& delimiters) {
    return nextToken(s, seekPos, delimiters);
}

std::unique_ptr<TqorStringList> createTokens(std::string_view s, const TSetOfChars& delimiters) {
    auto result = std::make_unique<TqorStringList>();
    int32_t pos = 1;
    for (std::string token; !(token = nextToken(s, pos, delimiters)).empty();) result->add(std::move(token));
    return result;
}

std::unique_ptr<TqorStringList> splitString(std::string_view s, char c) {
    auto result = std::make_unique<TqorStringList>();
    size_t start = 0;
    for (size_t p; (p = s.find(c, start)) != std::string_view::npos; start = p + 1)
        result->add(std::string(s.substr(start, p - start)));
    result->add(std::string(s.substr(start)));
    return result;
}

// ---- numbers and text ---------------------------------------------------------------------------

std::string intToStrZPad(int64_t v, int32_t n) { return sZeroPad(std::to_string(v), n); }

std::string intToStrBase(uint64_t v, uint32_t base) {
    if (base < 2 || base > 36) throw EInternalError(format("intToStrBase: base %d", {base}));
    if (v == 0) return "0";
    std::string r;
    for (; v; v /= base) {
        const auto digit = static_cast<uint32_t>(v % base);
        r += static_cast<char>(digit < 10 ? '0' + digit : 'A' + (digit - 10));
    }
    std::reverse(r.begin(), r.end());
    return r;
}

std::string intToStrBase(uint64_t v, uint32_t base, int32_t minLength) {
    return sZeroPad(intToStrBase(v, base), minLength);
}

std::string intToStr16(uint64_t v, int32_t minLength) { return intToStrBase(v, 16, minLength); }

int64_t strHexToInt(std::string_view s) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    if (i >= s.size()) throw EConvertError("HexStr too short");
    uint64_t value = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else
            throw EConvertError("Invalid hexDigit: " + std::string(1, c));
        value = value * 16 + digit;
    }
    return static_cast<int64_t>(negative ? 0 - value : value);
}

// ---- name patterns with a counter ----------------------------------------------------------------

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "@counter(<digits>)" replaced by the padded counter.
std::string expandCounterMacros(std::string_view pattern, int64_t counter, int32_t& replacements) {
    static constexpr std::string_view head = "@counter(";
    std::string result;
    size_t i = 0;
    while (i < pattern.size()) {
        if (pattern.compare(i, head.size(), head) == 0) {
            size_t j = i + head.size();
            while (j < pattern.size() && isDigit(pattern[j])) ++j;
            if (j > i + head.size() && j < pattern.size() && pattern[j] == ')') {
                const int32_t width = strToInt(pattern.substr(i + head.size(), j - i - head.size()));
                result += intToStrZPad(counter, width);
                ++replacements;
                i = j + 1;
                continue;
            }
        }
        result += pattern[i++];
    }
    return result;
}

// "%d", "%<N>d" and "%%".
std::string expandPercentSyntax(std::string_view pattern, int64_t counter, int32_t& replacements) {
    std::string result;
    size_t i = 0;
    while (i < pattern.size()) {
        const size_t percent = pattern.find('%', i);
        if (percent == std::string_view::npos) {
            result.append(pattern.substr(i));
            break;
        }
        result.append(pattern.substr(i, percent - i));
        i = percent + 1;
        if (i >= pattern.size()) {
            result += '%';
        } else if (pattern[i] == '%') {
            result += '%';
            ++i;
        } else if (pattern[i] == 'd') {
            result += std::to_string(counter);
            ++replacements;
            ++i;
        } else if (isDigit(pattern[i])) {
            size_t j = i;
            while (j < pattern.size() && isDigit(pattern[j])) ++j;
            if (j < pattern.size() && pattern[j] == 'd') {
                result += intToStrZPad(counter, strToInt(pattern.substr(i, j - i)));
                ++replacements;
                i = j + 1;
            } else {
                // Copied unchanged, the character after the digits included.
                const size_t end = std::min(j + 1, pattern.size());
                result.append(pattern.substr(percent, end - percent));
                i = end;
            }
        } else {
            result += '%';
            result += pattern[i++];
        }
    }
    return result;
}

}  // namespace

std::string formatNameCounter(std::string_view pattern, int64_t counter, bool allowOldPercentSyntax,
                              int32_t& replacementsDone) {
    replacementsDone = 0;
    std::string result = expandCounterMacros(pattern, counter, replacementsDone);
    if (replacementsDone == 0 && allowOldPercentSyntax)
        result = expandPercentSyntax(pattern, counter, replacementsDone);
    return result;
}

std::string formatNameCounter(std::string_view pattern, int64_t counter, bool allowOldPercentSyntax) {
    int32_t replacements = 0;
    return formatNameCounter(pattern, counter, allowOldPercentSyntax, replacements);
}

// ---- deFormat ----------------------------------------------------------------------------------

namespace {

class DeFormatter {
public:
    DeFormatter(std::string_view data, std::string_view format, std::initializer_list<void*> args, bool ignoreCase,
                bool relaxedWhitespace)
        : data_(data), format_(format), args_(args), ignoreCase_(ignoreCase), relaxed_(relaxedWhitespace) {}

    int32_t run() {
        if (relaxed_) skipWhitespace(data_, d_);
        while (f_ < format_.size()) {
            if (d_ >= data_.size()) {
                if (format_[f_] == '%') {
                    ++f_;
                    if (f_ >= format_.size()) tooShort();
                    if (format_[f_] == 's') store<std::string>(std::string());
                }
                return argIndex_;
            }
            if (relaxed_ && whiteSpaces.contains(format_[f_])) {
                if (!whiteSpaces.contains(data_[d_]))
                    fail("(" + std::string(data_) + ") lacks spacing of (" + std::string(format_) + ")");
                skipWhitespace(format_, f_);
                skipWhitespace(data_, d_);
            } else if (format_[f_] == '%') {
                conversion();
            } else {
                literal();
            }
        }
        if (relaxed_) skipWhitespace(data_, d_);
        if (d_ < data_.size()) fail(vorx::format("Data (%s) too long for format (%s)", {data_, format_}));
        return argIndex_;
    }

private:
    [[noreturn]] static void fail(std::string message) { throw EDeformatError(std::move(message)); }
    [[noreturn]] void tooShort() const { fail("(" + std::string(format_) + ") too short"); }

    static void skipWhitespace(std::string_view s, size_t& i) {
        while (i < s.size() && whiteSpaces.contains(s[i])) ++i;
    }

    template <class T>
    void store(T value) {
        // A format with more conversions than pointers is the caller's mistake, not the data's.
        if (static_cast<size_t>(argIndex_) >= args_.size())
            throw EInternalError("deFormat: more conversions than arguments in " + std::string(format_));
        *static_cast<T*>(args_.begin()[argIndex_]) = std::move(value);
        ++argIndex_;
    }

    void literal() {
        if (!equalChars(format_[f_], data_[d_], ignoreCase_))
            fail(vorx::format("Data (%s) lacks format (%s)", {data_, format_}));
        ++f_;
        ++d_;
    }

    void requireNumberStart() {
        const char c = data_[d_];
        if (!(c == '+' || c == '-' || isDigit(c)))
            fail(vorx::format("(%s) lacks num at %d", {data_, static_cast<int64_t>(d_) + 1}));
    }

    // The run of number characters of a float, converted.
    long double readFloat() {
        requireNumberStart();
        const size_t start = d_;
        static constexpr TSetOfChars floatChars{"+-.Ee0123456789"};
        while (d_ < data_.size() && floatChars.contains(data_[d_])) ++d_;
        try {
            return strToFloat(data_.substr(start, d_ - start));
        } catch (const EConvertError& e) {
            fail(e.message());
        }
    }

    void conversion() {
        ++f_;
        if (f_ >= format_.size()) tooShort();
        const char kind = format_[f_];
        switch (kind) {
            case '%':
                ++f_;
                if (data_[d_] != '%') fail(vorx::format("Data (%s) lacks format (%s)", {data_, format_}));
                ++d_;
                return;
            case 's': {
                ++f_;
                const size_t start = d_;
                while (d_ < data_.size() && !whiteSpaces.contains(data_[d_])) ++d_;
                store(std::string(data_.substr(start, d_ - start)));
                return;
            }
            case 'd': {
                ++f_;
                requireNumberStart();
                const size_t start = d_++;
                while (d_ < data_.size() && isDigit(data_[d_])) ++d_;
                int32_t value = 0;
                try {
                    value = strToInt(data_.substr(start, d_ - start));
                } catch (const EConvertError& e) {
                    fail(e.message());
                }
                store(value);
                return;
            }
            case 'f':
                ++f_;
                store(readFloat());
                return;
            case '.': {
                const size_t nameStart = f_ + 1;
                const size_t nameEnd = format_.find('.', nameStart);
                if (nameEnd == std::string_view::npos) fail("(" + std::string(format_) + ") lacks type");
                const std::string_view type = format_.substr(nameStart, nameEnd - nameStart);
                f_ = nameEnd + 1;
                if (type == "single")
                    store(static_cast<float>(readFloat()));
                else if (type == "double")
                    store(static_cast<double>(readFloat()));
                else if (type == "extended")
                    store(readFloat());
                else
                    ++argIndex_;  // an unknown type reads nothing but uses up its pointer
                return;
            }
            default: fail("Wrong \"%\" format: " + std::string(format_));
        }
    }

    std::string_view data_;
    std::string_view format_;
    std::initializer_list<void*> args_;
    bool ignoreCase_;
    bool relaxed_;
    size_t d_ = 0;
    size_t f_ = 0;
    int32_t argIndex_ = 0;
};

}  // namespace

int32_t tryDeFormat(std::string_view data, std::string_view format, std::initializer_list<void*> args, bool ignoreCase,
                    bool relaxedWhitespace) {
    return DeFormatter(data, format, args, ignoreCase, relaxedWhitespace).run();
}

void deFormat(std::string_view data, std::string_view format, std::initializer_list<void*> args, bool ignoreCase,
              bool relaxedWhitespace) {
    if (tryDeFormat(data, format, args, ignoreCase, relaxedWhitespace) < static_cast<int32_t>(args.size()))
        throw EDeformatError(vorx::format("Data (%s) lacks format (%s)", {data, format}));
}

}  // namespace vorx
