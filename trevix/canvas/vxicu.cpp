#include "trevix/canvas/vxicu.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "trevix/canvas/vxIcuApi.h"
#include "trevix/foundation/vxCharClass.h"

namespace trevix {

namespace {

constexpr char16_t zeroWidthJoiner = 0x200D;

// The two global iterators. Destroyed at program end before ICU is unloaded.
struct TtextIterators {
    std::unique_ptr<TbasicTextIterator> run;
    std::unique_ptr<TbasicTextIterator> caret;

    ~TtextIterators() {
        setSplitRunsHook(nullptr);
        run.reset();
        caret.reset();
        icuUnload();
    }
};

TtextIterators& iterators() {
    static TtextIterators t;
    return t;
}

bool isIcuFailure(int32_t status) { return status > 0; }

// The run split of the device text output, through runIterator.
void splitWithRunIterator(bool underline, const char16_t* text, int32_t count, std::vector<uint16_t>& starts,
                          std::vector<uint8_t>& kinds) {
    TbasicTextIterator* it = iterators().run.get();
    if (!it) {
        starts.clear();
        kinds.clear();
        if (underline) {
            starts.push_back(0);
            kinds.push_back(runKindDirect);
        }
        return;
    }
    it->allInOneRun = underline;
    it->splitIntoRuns(text, count);
    starts = it->runStarts;
    kinds = it->runKinds;
}

}  // namespace

bool isExtendingUnit(const TbasicTextIterator& iterator, int32_t index) {
    const uint32_t cp = codePointAt(iterator.unitAt(index - 1), iterator.unitAt(index), iterator.unitAt(index + 1));
    if (cp <= 0x02FF) return false;
    return cp == zeroWidthJoiner || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0x1F3FB && cp <= 0x1F3FF) ||
        isCombiningMark(cp);
}

// ---- TbasicTextIterator -------------------------------------------------------------------------

TbasicTextIterator::TbasicTextIterator(int32_t, const std::string& locale, const char16_t* text, int32_t length)
    : locale(locale) {
    TbasicTextIterator::setText(text, length);
}

std::unique_ptr<TbasicTextIterator> TbasicTextIterator::create(int32_t kind, const std::string& locale,
                                                               const char16_t* text, int32_t length) {
    return std::make_unique<TbasicTextIterator>(kind, locale, text, length);
}

std::unique_ptr<TbasicTextIterator> TbasicTextIterator::createOfKind(TtextIteratorClass cls, int32_t kind) {
    return createWithLocale(cls, kind, "en_US");
}

std::unique_ptr<TbasicTextIterator> TbasicTextIterator::createWithLocale(TtextIteratorClass cls, int32_t kind,
                                                                         const std::string& locale) {
    return cls(kind, locale, nullptr, 0);
}

bool TbasicTextIterator::isValid() { return true; }

void TbasicTextIterator::setText(const char16_t* newText, int32_t newLength) {
    if (!newText || newLength < 0) newLength = 0;
    text = newText;
    length = newLength;
    if (newText)
        lastContent_.assign(newText, static_cast<size_t>(newLength));
    else
        lastContent_.clear();
}

void TbasicTextIterator::setTextIfChanged(const char16_t* newText, int32_t newLength) {
    if (!newText || newLength < 0) newLength = 0;
    // The caller's buffer may have been changed in place or freed and reused: compare the content
    // too, since ICU keeps boundaries it found in the old text.
    if (newText == text && newLength == length &&
        (newLength == 0 || std::equal(newText, newText + newLength, lastContent_.begin())))
        return;
    setText(newText, newLength);
}

int32_t TbasicTextIterator::previous() { return -1; }
int32_t TbasicTextIterator::current() { return -1; }
int32_t TbasicTextIterator::next() { return -1; }
int32_t TbasicTextIterator::first() { return -1; }
int32_t TbasicTextIterator::last() { return -1; }

bool TbasicTextIterator::boundaryDecided(int32_t pos, bool& result) const {
    if (pos < 0 || pos > length) {
        result = false;
        return true;
    }
    if (pos == 0 || pos == length) {
        result = true;
        return true;
    }
    return false;
}

bool TbasicTextIterator::precedingDecided(int32_t pos, int32_t& result) const {
    if (pos <= 0) {
        result = -1;
        return true;
    }
    if (pos > length) {
        result = length;
        return true;
    }
    return false;
}

bool TbasicTextIterator::followingDecided(int32_t pos, int32_t& result) const {
    if (pos < 0) {
        result = 0;
        return true;
    }
    if (pos >= length) {
        result = length + 1;
        return true;
    }
    return false;
}

bool TbasicTextIterator::isBoundary(int32_t pos) {
    bool result;
    if (boundaryDecided(pos, result)) return result;
    if (isLowSurrogate(unitAt(pos)) && isHighSurrogate(unitAt(pos - 1))) return false;
    if (isExtendingUnit(*this, pos)) return false;
    return unitAt(pos - 1) != zeroWidthJoiner;
}

int32_t TbasicTextIterator::clusterStartAt(int32_t p) const {
    if (p >= length) return p;
    while (p > 0) {
        while (p > 0 && isExtendingUnit(*this, p)) --p;
        if (p > 0 && isLowSurrogate(unitAt(p)) && isHighSurrogate(unitAt(p - 1))) --p;
        if (p == 0 || unitAt(p - 1) != zeroWidthJoiner) return p;
        --p;  // onto the joiner: what it joins belongs to this cluster
    }
    return p;
}

int32_t TbasicTextIterator::preceding(int32_t pos) {
    int32_t result;
    if (precedingDecided(pos, result)) return result;
    int32_t b = clusterStartAt(pos);
    if (b >= pos) b = clusterStartAt(pos - 1);
    return b;
}

int32_t TbasicTextIterator::clusterLastUnit(int32_t p) const {
    const int32_t lastUnit = length - 1;
    while (p < lastUnit) {
        if (isSurrogatePair(unitAt(p), unitAt(p + 1))) {
            ++p;
            if (p == lastUnit) return p;
        }
        while (p < lastUnit && isExtendingUnit(*this, p + 1)) ++p;
        if (p == lastUnit || unitAt(p) != zeroWidthJoiner) return p;
        ++p;  // past the joiner onto the character it joins
    }
    return p;
}

int32_t TbasicTextIterator::following(int32_t pos) {
    int32_t result;
    if (followingDecided(pos, result)) return result;
    return clusterLastUnit(pos) + 1;
}

int32_t TbasicTextIterator::precedingIn(const char16_t* newText, int32_t newLength, int32_t pos) {
    setTextIfChanged(newText, newLength);
    return preceding(pos);
}

int32_t TbasicTextIterator::followingIn(const char16_t* newText, int32_t newLength, int32_t pos) {
    setTextIfChanged(newText, newLength);
    return following(pos);
}

int32_t TbasicTextIterator::charCount(const char16_t* newText, int32_t newLength) {
    setText(newText, newLength);
    int32_t c = 0;
    int32_t n = 0;
    while (c >= 0 && c < length) {
        c = following(c);
        ++n;
    }
    return n;
}

bool TbasicTextIterator::clusterKindAt(int32_t pos, int32_t& runLength, uint8_t& kind) {
    runLength = 0;
    if (pos < 0 || pos >= length) return false;
    runLength = std::min(following(pos), length) - pos;
    if (runLength <= 0) return false;
    if (runLength == 1) {
        if (!isSymbolBlockChar(unitAt(pos))) return false;
        kind = runKindDirect;
        return true;
    }
    // One base with combining marks stays on the plain path.
    int32_t marks = 0;
    int32_t others = 0;
    for (int32_t i = pos; i < pos + runLength; ++i) (isCombiningMark(unitAt(i)) ? marks : others)++;
    kind = (others == 1 && marks > 0) ? runKindPlain : runKindDirect;
    return true;
}

void TbasicTextIterator::appendRun(int32_t start, uint8_t kind) {
    if (start > 0xFFFF) return;  // starts are 16-bit
    runStarts.push_back(static_cast<uint16_t>(start));
    runKinds.push_back(kind);
}

void TbasicTextIterator::splitIntoRuns(const char16_t* newText, int32_t count) {
    runStarts.clear();
    runKinds.clear();
    if (allInOneRun) {
        appendRun(0, runKindDirect);
        return;
    }
    setText(newText, count);
    count = length;

    // The cluster that ended the previous run, examined already.
    struct Tcluster {
        int32_t pos = -1;
        int32_t length = 0;
        uint8_t kind = 0;
    } pending;

    // Clusters of one kind from pos on; false when none starts there.
    auto nextRunOfSameKind = [&](int32_t pos, int32_t& runLength, uint8_t& kind) {
        runLength = 0;
        int32_t p = pos;
        if (pending.pos == pos) {
            runLength = pending.length;
            kind = pending.kind;
            p += pending.length;
            pending.pos = -1;
        } else {
            int32_t l;
            uint8_t k = 0;
            if (!clusterKindAt(p, l, k)) return false;
            runLength = l;
            kind = k;
            p += l;
        }
        while (p < count) {
            int32_t l;
            uint8_t k = 0;
            if (!clusterKindAt(p, l, k)) break;
            if (k != kind) {
                pending = {p, l, k};
                break;
            }
            runLength += l;
            p += l;
        }
        return runLength > 0;
    };

    bool lastWasRun = false;
    int32_t sum = 0;
    while (sum <= count - 1) {
        int32_t runLength;
        uint8_t kind = 0;
        if (!nextRunOfSameKind(sum, runLength, kind)) {
            if (lastWasRun) appendRun(sum, runKindPlain);
            lastWasRun = false;
            ++sum;
            continue;
        }
        if (runLength == count && kind == runKindPlain) return;  // all plain: no list
        if (runStarts.empty() && sum > 0) appendRun(0, runKindPlain);
        appendRun(sum, kind);
        lastWasRun = true;
        sum += runLength;
    }
}

// ---- TicuTextIterator ---------------------------------------------------------------------------

TicuTextIterator::TicuTextIterator(int32_t kind, const std::string& locale, const char16_t* text, int32_t length)
    : TbasicTextIterator(kind, locale, text, length) {
    if (!icu().ubrk_open) return;
    status = 0;
    handle = icu().ubrk_open(kind, this->locale.c_str(), this->text, this->length, &status);
    if (isIcuFailure(status) && handle) {
        if (icu().ubrk_close) icu().ubrk_close(handle);
        handle = nullptr;
    }
}

TicuTextIterator::~TicuTextIterator() {
    if (handle && icu().ubrk_close) icu().ubrk_close(handle);
}

std::unique_ptr<TbasicTextIterator> TicuTextIterator::create(int32_t kind, const std::string& locale,
                                                             const char16_t* text, int32_t length) {
    return std::make_unique<TicuTextIterator>(kind, locale, text, length);
}

bool TicuTextIterator::isValid() { return handle != nullptr; }

void TicuTextIterator::setText(const char16_t* newText, int32_t newLength) {
    TbasicTextIterator::setText(newText, newLength);
    if (!handle) return;
    status = 0;
    icu().ubrk_setText(handle, text, length, &status);
}

int32_t TicuTextIterator::previous() { return handle ? icu().ubrk_previous(handle) : -1; }
int32_t TicuTextIterator::current() { return handle ? icu().ubrk_current(handle) : -1; }
int32_t TicuTextIterator::next() { return handle ? icu().ubrk_next(handle) : -1; }
int32_t TicuTextIterator::first() { return handle ? icu().ubrk_first(handle) : -1; }
int32_t TicuTextIterator::last() { return handle ? icu().ubrk_last(handle) : -1; }

bool TicuTextIterator::isBoundary(int32_t pos) {
    if (!handle) return TbasicTextIterator::isBoundary(pos);
    bool result;
    if (boundaryDecided(pos, result)) return result;
    return icu().ubrk_isBoundary(handle, pos) != 0;
}

int32_t TicuTextIterator::preceding(int32_t pos) {
    if (!handle) return TbasicTextIterator::preceding(pos);
    int32_t result;
    if (precedingDecided(pos, result)) return result;
    if (pos <= length - 1 && isLowSurrogate(unitAt(pos)) && isHighSurrogate(unitAt(pos - 1)) && isBoundary(pos - 1))
        return pos - 1;
    return icu().ubrk_preceding(handle, pos);
}

int32_t TicuTextIterator::following(int32_t pos) {
    if (!handle) return TbasicTextIterator::following(pos);
    int32_t result;
    if (followingDecided(pos, result)) return result;
    const int32_t r = icu().ubrk_following(handle, pos);
    return r < 0 ? pos + 1 : r;
}

int32_t TicuTextIterator::charCount(const char16_t* newText, int32_t newLength) {
    if (!handle) return TbasicTextIterator::charCount(newText, newLength);
    setText(newText, newLength);
    int32_t c = first();
    int32_t n = 0;
    while (c >= 0 && c < length) {
        c = next();
        ++n;
    }
    return n;
}

// ---- the module ---------------------------------------------------------------------------------

namespace {

constexpr std::string_view icuLibraryPrefix = "libicuuc.so";

// The first entry of the folder whose name starts like ICU's common library, in name order;
// empty when there is none or it is a folder.
std::string firstIcuLibraryIn(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string best;
    bool bestIsFolder = false;
    for (fs::directory_iterator it(fs::u8path(folder), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, icuLibraryPrefix.size(), icuLibraryPrefix) != 0) continue;
        if (best.empty() || name < best) {
            best = name;
            std::error_code dirEc;
            bestIsFolder = it->is_directory(dirEc);
        }
    }
    return bestIsFolder ? std::string() : best;
}

// The version in a library name: what follows "libicuuc.so." ("72" of "libicuuc.so.72"), empty
// for the bare name.
std::string versionOfLibraryName(const std::string& name) {
    std::string rest = name.substr(icuLibraryPrefix.size());
    if (!rest.empty() && rest.front() == '.') rest.erase(0, 1);
    return rest;
}

bool parseInteger(const std::string& s, int32_t& value) {
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    if (begin != end && *begin == '+') ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && ptr == end && begin != end;
}

}  // namespace

void locateIcu(const std::string& folder, int32_t windowsVersionClass) {
    freeTextIterators();
    std::string name;
    if (!folder.empty()) name = firstIcuLibraryIn(folder);
    std::string version;
    if (!name.empty()) {
        version = versionOfLibraryName(name);
        int32_t v = 0;
        if (!version.empty()) {
            if (!parseInteger(version, v))
                name.clear();
            else if (windowsVersionClass >= 10 ? v < 64 : v > 58)
                name.clear();
        }
    }
    if (!name.empty())
        icuLoad((std::filesystem::u8path(folder) / name).string(), version);
    else
        icuLoad({}, {});
    if (!icuIsComplete() || !createTextIterators(&TicuTextIterator::create))
        createTextIterators(&TbasicTextIterator::create);
}

bool createTextIterators(TtextIteratorClass cls) {
    TtextIterators& t = iterators();
    t.run.reset();
    t.caret.reset();
    auto run = TbasicTextIterator::createOfKind(cls, textIteratorCharacter);
    if (!run || !run->isValid()) return false;
    auto caret = TbasicTextIterator::createOfKind(cls, textIteratorCharacter);
    if (!caret || !caret->isValid()) return false;
    t.run = std::move(run);
    t.caret = std::move(caret);
    setSplitRunsHook(splitWithRunIterator);
    return true;
}

void freeTextIterators() {
    TtextIterators& t = iterators();
    setSplitRunsHook(nullptr);
    t.run.reset();
    t.caret.reset();
    icuUnload();
}

TbasicTextIterator* runIterator() { return iterators().run.get(); }
TbasicTextIterator* caretIterator() { return iterators().caret.get(); }

int32_t graphemeCount(const std::u16string& s) {
    TbasicTextIterator* it = runIterator();
    if (s.empty() || !it) return static_cast<int32_t>(s.size());
    return it->charCount(s.data(), static_cast<int32_t>(s.size()));
}

int32_t clusterLengthAt(TbasicTextIterator& iterator, const char16_t* text, int32_t length, int32_t pos) {
    iterator.setTextIfChanged(text, length);
    return iterator.isBoundary(pos) ? iterator.following(pos) - pos : 0;
}

int32_t snapToClusterStart(TbasicTextIterator& iterator, const char16_t* text, int32_t length, int32_t pos) {
    iterator.setTextIfChanged(text, length);
    return iterator.isBoundary(pos) ? pos : iterator.preceding(pos);
}

void unicodeCharName(uint32_t cp, int32_t nameChoice, std::string& name) {
    name.clear();
    const auto charName = icu().u_charName;
    if (!charName) return;
    char buffer[256] = {};
    int32_t status = 0;
    int32_t n = charName(static_cast<int32_t>(cp), nameChoice, buffer, sizeof buffer, &status);
    if (n < 0) n = 0;
    name.assign(buffer, static_cast<size_t>(std::min(n, 255)));
}

void unicodeCharNameDefault(uint32_t cp, std::string& name) { unicodeCharName(cp, 0, name); }

void icuVersionText(std::string& text) {
    text.clear();
    if (!dynamic_cast<TicuTextIterator*>(caretIterator())) return;
    if (!icu().u_getVersion || !icu().u_versionToString) return;
    uint8_t version[4] = {};
    icu().u_getVersion(version);
    char buffer[128] = {};
    icu().u_versionToString(version, buffer);
    text.assign(buffer, strnlen(buffer, sizeof buffer - 1));
}

}  // namespace trevix
