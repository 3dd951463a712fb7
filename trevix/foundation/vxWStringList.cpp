#include "trevix/foundation/vxWStringList.h"

#include <algorithm>

#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxUnicode.h"

namespace trevix {

namespace {
constexpr char16_t CR = 13, LF = 10, lineSeparator = 0x2028;
}  // namespace

TWideStringList::TWideStringList() : items_(4) {}

TWideStringList::~TWideStringList() { clear(); }

void TWideStringList::clear() {
    std::vector<TWideStringItem>().swap(items_);
    count_ = 0;
}

void TWideStringList::grow() {
    const int32_t cap = capacity();
    const int32_t delta = cap > 64 ? cap / 4 : (cap > 8 ? 16 : 4);
    items_.resize(static_cast<std::size_t>(cap) + static_cast<std::size_t>(delta));
}

int32_t TWideStringList::addTagged(const std::u16string& text, int32_t tag) {
    if (!duplicatesAllowed && indexOf(text) >= 0) return -1;
    const int32_t index = count_;
    insert(index, text, tag);
    return index;
}

void TWideStringList::insert(int32_t index, const std::u16string& text, int32_t tag) {
    if (index < 0 || index > count_) return;
    if (count_ == capacity()) grow();
    std::move_backward(items_.begin() + index, items_.begin() + count_, items_.begin() + count_ + 1);
    items_[index] = {text, tag};
    ++count_;
}

void TWideStringList::deleteAt(int32_t index) {
    if (!isIndex(index)) return;
    std::move(items_.begin() + index + 1, items_.begin() + count_, items_.begin() + index);
    --count_;
    items_[count_] = {};
}

std::u16string TWideStringList::get(int32_t index) const {
    return isIndex(index) ? items_[index].text : std::u16string();
}

int32_t TWideStringList::tag(int32_t index) const { return isIndex(index) ? items_[index].tag : 0; }

void TWideStringList::put(int32_t index, const std::u16string& text) {
    if (isIndex(index)) items_[index].text = text;
}

int32_t TWideStringList::indexOf(const std::u16string& text) const {
    for (int32_t i = 0; i < count_; ++i)
        if (items_[i].text == text) return i;
    return -1;
}

std::u16string TWideStringList::getName(int32_t index) const {
    const std::u16string s = get(index);
    return s.substr(0, s.find(nameValueSeparator));
}

std::u16string TWideStringList::getValue(int32_t index) const {
    const std::u16string s = get(index);
    const std::size_t at = s.find(nameValueSeparator);
    return at == std::u16string::npos ? std::u16string() : s.substr(at + 1);
}

void TWideStringList::setValue(int32_t index, const std::u16string& value) {
    if (isIndex(index)) items_[index].text = getName(index) + nameValueSeparator + value;
}

void TWideStringList::setText(const std::u16string& text) {
    clear();
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] != 0) {
        const std::size_t start = i;
        while (i < n && text[i] != CR && text[i] != LF && text[i] != lineSeparator && text[i] != 0) ++i;
        add(text.substr(start, i - start));
        if (i < n && text[i] == CR) ++i;
        if (i < n && text[i] == LF) ++i;
        if (i < n && text[i] == lineSeparator) ++i;
    }
}

std::u16string TWideStringList::getText() const { return join(u"\r\n"); }

std::u16string TWideStringList::join(const std::u16string& separator) const {
    std::u16string r;
    for (int32_t i = 0; i < count_; ++i) {
        if (i > 0) r += separator;
        r += items_[i].text;
    }
    return r;
}

void TWideStringList::split(const std::u16string& text, const std::u16string& separator) {
    clear();
    std::size_t pos = 0;
    if (!separator.empty())
        for (std::size_t hit; (hit = text.find(separator, pos)) != std::u16string::npos; pos = hit + separator.size())
            add(text.substr(pos, hit - pos));
    if (pos < text.size()) add(text.substr(pos));
}

void TWideStringList::splitByDelimiter(const std::u16string& text) { split(text, std::u16string(1, delimiter)); }

void TWideStringList::loadFromStream(TStream& stream) {
    clear();
    const uint8_t encoding = detectStreamEncoding(stream);
    const int64_t n = stream.size() - stream.position();
    if (encoding == teUtf16Le || encoding == teUtf16Be) {
        if (n < 2) return;
        std::string bytes(static_cast<std::size_t>(n / 2) * 2, '\0');
        stream.readBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        std::u16string text(bytes.size() / 2, u'\0');
        const int hi = encoding == teUtf16Be ? 0 : 1;  // which byte of a unit is the high one
        for (std::size_t k = 0; k < text.size(); ++k)
            text[k] = static_cast<char16_t>((static_cast<uint8_t>(bytes[2 * k + hi]) << 8) |
                                            static_cast<uint8_t>(bytes[2 * k + 1 - hi]));
        setText(text);
    } else if (n > 0) {
        std::string bytes(static_cast<std::size_t>(n), '\0');
        stream.readBuffer(bytes.data(), n);
        const TUnicodeCharArray text =
            encoding == teUtf8 ? utf8ToUnicodeChars(bytes) : utf8ToUnicodeChars(ansiToUtf8(bytes));
        setText(unicodeCharsToWide(text));
    }
}

uint8_t detectStreamEncoding(TStream& stream) {
    const int64_t start = stream.position();
    const int64_t left = stream.size() - start;
    uint8_t mark[3] = {};
    if (left >= 2 && stream.read(mark, 2) == 2) {
        if (mark[0] == 0xFF && mark[1] == 0xFE) return teUtf16Le;
        if (mark[0] == 0xFE && mark[1] == 0xFF) return teUtf16Be;
    }
    stream.setPosition(start);
    if (left >= 3 && stream.read(mark, 3) == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) return teUtf8;
    stream.setPosition(start);
    return teAnsi;
}

bool isBlankCommaSeparator(char16_t c) { return c <= 32 || c == u','; }

std::unique_ptr<TWideStringList> splitBlankCommaList(const std::u16string& text) {
    auto list = std::make_unique<TWideStringList>();
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        while (i < n && isBlankCommaSeparator(text[i])) ++i;
        const std::size_t start = i;
        while (i < n && !isBlankCommaSeparator(text[i])) ++i;
        if (i > start) list->add(text.substr(start, i - start));
    }
    return list;
}

std::u16string trimBlankComma(const std::u16string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && isBlankCommaSeparator(text[b])) ++b;
    while (e > b && isBlankCommaSeparator(text[e - 1])) --e;
    return text.substr(b, e - b);
}

std::u16string quotedValueOf(const std::u16string& text, const std::u16string& key) {
    return quotedValueAfter(text, key, {});
}

}  // namespace trevix
