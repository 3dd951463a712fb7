#include "trevix/foundation/vxWChars.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUnicode.h"

namespace trevix {

TwChars::TwChars() : TvxBaseList(sizeof(char16_t), 0) {}

void TwChars::exchange(int32_t i, int32_t j) {
    std::swap(chars[static_cast<size_t>(i)], chars[static_cast<size_t>(j)]);
}

void TwChars::appendUnits(const char16_t* p, size_t n) {
    if (n == 0) return;
    const int32_t at = count();
    setCount(at + static_cast<int32_t>(n));
    std::memcpy(chars.data() + at, p, n * sizeof(char16_t));
}

void TwChars::insertUnits(int32_t i, const char16_t* p, size_t n) {
    if (n == 0 || i < 0 || i > count()) return;
    makeRoom(i, static_cast<int32_t>(n));
    std::memcpy(chars.data() + i, p, n * sizeof(char16_t));
}

void TwChars::readChars(TvxFile& file) {
    TUnicodeCharArray a;
    file.readCompactUnicodeChars(a);
    assign(a);
}

void TwChars::writeChars(TvxFile& file) const { file.writeCompactUnicodeN(chars, count()); }

void TwChars::assign(const TUnicodeCharArray& array) {
    if (&array == &chars) return;
    setCount(static_cast<int32_t>(array.size()));
    std::copy(array.begin(), array.end(), chars.begin());
}

void TwChars::assignRange(const TUnicodeCharArray& array, int32_t first, int32_t last) {
    first = std::max(first, 0);
    last = std::min(last, static_cast<int32_t>(array.size()) - 1);
    if (last < first) {
        setCount(0);
        return;
    }
    TUnicodeCharArray part(array.begin() + first, array.begin() + last + 1);  // array may be ours
    assign(part);
}

void TwChars::assignString(const std::string& s) { assign(rawStrToUnicodeChars(s)); }

void TwChars::assignUtf8Buf(const void* p, int32_t n) {
    assign(n > 0 && p ? utf8BufToUnicodeChars(p, n) : TUnicodeCharArray{});
}

void TwChars::addChar(char16_t ch) { appendUnits(&ch, 1); }

void TwChars::addChars(const TUnicodeCharArray& array) {
    const TUnicodeCharArray copy(array);  // array may be ours
    appendUnits(copy.data(), copy.size());
}

void TwChars::addString(const std::string& s) {
    const TUnicodeCharArray a = rawStrToUnicodeChars(s);
    appendUnits(a.data(), a.size());
}

void TwChars::addUtf8(const std::string& s) {
    const TUnicodeCharArray a = utf8ToUnicodeChars(s);
    appendUnits(a.data(), a.size());
}

void TwChars::addUtf8Line(const std::string& s) {
    addUtf8(s);
    addCrLf();
}

void TwChars::addCrLf() {
    const char16_t crlf[2] = {13, 10};
    appendUnits(crlf, 2);
}

void TwChars::insertChar(int32_t i, char16_t ch) { insertUnits(i, &ch, 1); }

void TwChars::insertChars(int32_t i, const TUnicodeCharArray& array) {
    const TUnicodeCharArray copy(array);
    insertUnits(i, copy.data(), copy.size());
}

void TwChars::insertStringFirst(const std::string& s) {
    const TUnicodeCharArray a = rawStrToUnicodeChars(s);
    insertUnits(0, a.data(), a.size());
}

void TwChars::copyIntoAt(int32_t i, const TUnicodeCharArray& source, int32_t n, int32_t sourceStart) {
    if (n < 0) raiseListIndexError(2);
    if (sourceStart < 0) raiseListIndexError(1);
    if (static_cast<int64_t>(source.size()) < static_cast<int64_t>(sourceStart) + n) raiseListIndexError(0);
    if (n == 0) return;
    if (!isIndex(i)) raiseListIndexError(i);
    const int64_t lastTarget = static_cast<int64_t>(i) + n - 1;
    if (lastTarget >= count()) raiseListIndexError(static_cast<int32_t>(lastTarget));
    std::memmove(chars.data() + i, source.data() + sourceStart, static_cast<size_t>(n) * sizeof(char16_t));
}

void TwChars::padTo(int32_t n) {
    if (n < 0) n = 0;
    const int32_t old = count();
    setCount(n);
    if (n > old) std::fill(chars.begin() + old, chars.begin() + n, u' ');
}

void TwChars::padToColumns(int32_t n) {
    const bool narrow = std::all_of(chars.begin(), chars.begin() + count(), [](char16_t u) { return u <= 255; });
    padTo(narrow ? n : n / 2);
}

void TwChars::toArray(TUnicodeCharArray& array) const { array.assign(chars.begin(), chars.begin() + count()); }

void TwChars::toUtf8(std::string& s) const { s = unicodeCharsToUtf8Part(chars, 0, count()); }

void TwChars::toWideString(std::u16string& s) const { s.assign(chars.begin(), chars.begin() + count()); }

std::unique_ptr<TwChars> TwChars::clone() const {
    auto copy = std::make_unique<TwChars>();
    copyTo(*copy);
    return copy;
}

void TwChars::copyTo(TwChars& other) const { other.assignRange(chars, 0, count() - 1); }

void TwChars::copyToClipboard() const { vxSys().clipboardTakeUnicodeText(clone()); }

void TwChars::putOnClipboard() const {
    auto ms = std::make_unique<TMemoryStream>();
    const char16_t zero = 0;
    if (count() > 0) ms->writeBuffer(chars.data(), static_cast<int64_t>(count()) * 2);
    ms->writeBuffer(&zero, 2);
    ms->setPosition(0);
    vxSys().clipboardPutStream(std::move(ms), cfUnicodeText);
}

}  // namespace trevix
