#include "trevix/uikit/vxSpinIntRules.h"

#include <charconv>
#include <limits>

namespace trevix {

namespace {

// A decimal integer with an optional sign and nothing else, within 32 bits.
bool spinParseInt(const std::string& text, int32_t& out) {
    const char* b = text.data();
    const char* e = b + text.size();
    if (b != e && *b == '+') {
        ++b;
        if (b != e && (*b == '-' || *b == '+')) return false;
    }
    if (b == e) return false;
    int32_t v = 0;
    const auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e) return false;
    out = v;
    return true;
}

int32_t spinSaturate(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

}  // namespace

int32_t TspinIntRules::rawValue(const std::string& text) const {
    if (text.empty()) return emptyAllowed ? emptyValue : 0;
    int32_t v = 0;
    return spinParseInt(text, v) ? v : 0;
}

int32_t TspinIntRules::clamp(int32_t v) const {
    if (emptyAllowed && v == emptyValue) return v;
    if (MinValue == MaxValue) return v;
    if (v < MinValue) return ValueCircle ? MaxValue : MinValue;
    if (v > MaxValue) return ValueCircle ? MinValue : MaxValue;
    return v;
}

std::string TspinIntRules::textOf(int32_t v) const {
    if (emptyAllowed && v == emptyValue) return {};
    return std::to_string(clamp(v));
}

bool TspinIntRules::needsCorrection(const std::string& text) const {
    if (text.empty()) return !emptyAllowed;
    const int32_t raw = rawValue(text);
    if (raw != clamp(raw)) return true;
    int32_t parsed = 0;
    return raw == 0 && !spinParseInt(text, parsed);
}

std::string TspinIntRules::stepped(const std::string& text, bool up) const {
    const int32_t raw = rawValue(text);
    int32_t next;
    if (emptyAllowed && raw == emptyValue)
        next = up ? MinValue : MaxValue;
    else
        next = spinSaturate(int64_t(raw) + (up ? int64_t(Increment) : -int64_t(Increment)));
    return textOf(next);
}

bool TspinIntRules::charAccepted(char16_t c) { 
    if (c < 32) return c != 13;
    return c == u'+' || c == u'-' || (c >= u'0' && c <= u'9');
}

}  // namespace trevix
