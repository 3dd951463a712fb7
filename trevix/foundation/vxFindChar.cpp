#include "trevix/foundation/vxFindChar.h"

namespace trevix {

namespace {
bool isBlank(char c) { return static_cast<uint8_t>(c) <= 32; }
bool matches(char found, uint8_t wanted) {
    return wanted == TfindChar::anyNonBlank || static_cast<uint8_t>(found) == wanted;
}
}  // namespace

bool TfindChar::backChar(uint8_t c) {
    if (cur == nullptr || first == nullptr || cur <= first) return false;
    if (static_cast<uint8_t>(cur[-1]) != c) return false;
    --cur;
    return true;
}

bool TfindChar::backNonBlank(uint8_t c) {
    if (cur == nullptr || first == nullptr) return false;
    for (const char* p = cur; p > first;) {
        --p;
        if (isBlank(*p)) continue;
        if (!matches(*p, c)) return false;
        cur = p;
        return true;
    }
    return false;
}

bool TfindChar::backText(const std::string& s) {
    if (s.empty()) return false;
    const char* saved = cur;
    bool ok = backNonBlank(static_cast<uint8_t>(s.back()));
    for (std::size_t k = s.size() - 1; ok && k > 0; --k) ok = backChar(static_cast<uint8_t>(s[k - 1]));
    if (!ok) cur = saved;
    return ok;
}

bool TfindChar::backFind(uint8_t c) {
    const char* saved = cur;
    while (backAny())
        if (static_cast<uint8_t>(*cur) == c) return true;
    cur = saved;
    return false;
}

bool TfindChar::nextNonBlank(uint8_t c) {
    if (cur == nullptr || last == nullptr) return false;
    for (const char* p = cur; p < last;) {
        ++p;
        if (isBlank(*p)) continue;
        if (!matches(*p, c)) return false;
        cur = p;
        return true;
    }
    return false;
}

}  // namespace trevix
