#include "trevix/quantities/vxQNumScan.h"

#include <limits>
#include <vector>

#include "trevix/foundation/vxNumText.h"

namespace trevix {

bool signOfChar(char16_t c, int& sign) {
    if (isMinusChar(c)) {
        sign = -1;
        return true;
    }
    sign = 1;
    return isPlusChar(c);
}

static bool lettersAt(std::u16string_view text, int i, std::u16string_view word) {
    return i >= 0 && size_t(i) + word.size() <= text.size() && text.substr(size_t(i), word.size()) == word;
}

bool isInfAt(std::u16string_view text, int i) { return lettersAt(text, i, u"inf"); }
bool isNanAt(std::u16string_view text, int i) { return lettersAt(text, i, u"nan"); }

bool isSignedInfAt(std::u16string_view text, int i) {
    return i >= 0 && size_t(i) < text.size() && isSignChar(text[size_t(i)]) && isInfAt(text, i + 1);
}

bool numberStartsText(std::u16string_view t) {
    if (t.empty()) return false;
    if (isDigitChar(t[0])) return true;
    if (t.size() > 1 && isSignChar(t[0]) && isDigitChar(t[1])) return true;
    return isInfAt(t, 0) || isSignedInfAt(t, 0) || isNanAt(t, 0);
}

bool numberEndsText(std::u16string_view t) {
    if (t.empty()) return false;
    if (isDigitChar(t.back())) return true;
    const size_t n = t.size();
    return n >= 3 && (t.substr(n - 3) == u"inf" || t.substr(n - 3) == u"nan");
}

namespace {

// The exponent mode that writes a signed exponent of n characters (sign included).
uint8_t signedModeFor(int n) {
    switch (n) {
        case 1: return 2;
        case 2: return 3;
        case 3: return 4;
        case 4: return 5;
        default: return 6;
    }
}

}  // namespace

bool scanNumber(std::u16string_view text, int start, TnumScan& scan) {
    const int n = int(text.size());
    scan = TnumScan{};
    scan.first = start;
    scan.last = start - 1;
    if (start < 0 || start >= n) return false;

    auto special = [&](long double v, int len, bool isSigned) {
        scan.value = v;
        scan.last = start + len - 1;
        scan.isSigned = isSigned;
        scan.decimals = 0;
        scan.eMode = scan.eModeAlt = 0;
        scan.grouping = 1;
        return true;
    };
    constexpr long double inf = std::numeric_limits<long double>::infinity();
    if (isInfAt(text, start)) return special(inf, 3, false);
    if (isMinusChar(text[size_t(start)]) && isInfAt(text, start + 1)) return special(-inf, 4, true);
    if (isPlusChar(text[size_t(start)]) && isInfAt(text, start + 1)) return special(inf, 4, true);
    if (isNanAt(text, start)) return special(std::numeric_limits<long double>::quiet_NaN(), 3, false);

    enum { sStart, sInteger, sFraction, sExponent } state = sStart;
    int last = start - 1;
    int lastDigit = -1, lastGroupSpace = -1, groupStartSpace = -1, sepPos = -1, expPos = -1;
    int digitsInGroup = 0, groups = 0, expChars = 0;
    bool expPlus = false, expMinus = false, expLeadingZero = false;
    uint8_t grouping = 1;
    std::vector<int> skipped;  // group spaces taken, left out of the value

    auto at = [&](int i) -> char16_t { return i < n ? text[size_t(i)] : char16_t(0); };
    auto exponentMayStart = [&](int i) {
        return (lastDigit == i - 1 || sepPos == i - 1) && i + 1 < n &&
            (isSignChar(at(i + 1)) || isDigitChar(at(i + 1)));
    };
    // A group of digits ends: three digits keep the grouping (2); a first group shorter or longer
    // than three gives shortFirst or longFirst; any other group ends it (3).
    auto groupCheck = [&](uint8_t shortFirst, uint8_t longFirst) {
        if (grouping == 3) return;
        if (digitsInGroup == 3)
            grouping = 2;
        else
            grouping = groups != 0 ? 3 : digitsInGroup < 3 ? shortFirst : longFirst;
        if (grouping != 3) {
            ++groups;
            digitsInGroup = 0;
        }
    };
    auto integerGroupCheck = [&]() { groupCheck(2, 3); };
    auto decimalGroupCheck = [&]() { groupCheck(0, 1); };
    auto fractionGroupCheck = [&]() {
        if (grouping == 3) return;
        if (grouping == 1 || digitsInGroup != 3) {
            grouping = 3;
            return;
        }
        grouping = 2;
        ++groups;
        digitsInGroup = 0;
    };
    auto giveBackGroup = [&]() {
        if (groups >= 1 && digitsInGroup % 3 != 0 && groupStartSpace >= 0) {
            last = groupStartSpace - 1;
            while (!skipped.empty() && skipped.back() >= groupStartSpace) skipped.pop_back();
            --groups;
            if (groups == 0 && grouping == 2) grouping = 1;
        }
    };
    auto validateExponent = [&]() {
        const int k = expChars;
        if (k == 0) return false;
        const bool hasSign = expPlus || expMinus;
        if (k == 1) {
            if (hasSign) return false;
            scan.eMode = scan.eModeAlt = 2;
            return true;
        }
        if (expMinus) {
            scan.eMode = scan.eModeAlt = signedModeFor(k);
        } else if (expPlus) {
            scan.eMode = signedModeFor(k);
            scan.eModeAlt = expLeadingZero ? scan.eMode : 2;
        } else {
            scan.eMode = scan.eModeAlt = 2;
        }
        return true;
    };

    bool done = false;
    for (int i = start; i < n && !done; ++i) {
        const char16_t c = text[size_t(i)];
        switch (state) {
            case sStart:
                if (isSignChar(c)) {
                    scan.isSigned = 1;
                } else if (isDigitChar(c)) {
                    scan.isSigned = 0;
                    ++digitsInGroup;
                    lastDigit = i;
                } else {
                    done = true;
                    break;
                }
                state = sInteger;
                last = i;
                break;
            case sInteger:
                if (isDigitChar(c)) {
                    if (lastGroupSpace == i - 1 && lastGroupSpace >= 0) {
                        groupStartSpace = lastGroupSpace;
                        integerGroupCheck();
                    }
                    ++digitsInGroup;
                    lastDigit = last = i;
                } else if (isGroupSpace(c) && lastDigit == i - 1) {
                    lastGroupSpace = last = i;
                    skipped.push_back(i);
                } else if (isDecimalSepChar(c) && lastDigit == i - 1) {
                    sepPos = last = i;
                    state = sFraction;
                } else if (isExponentChar(c) && exponentMayStart(i)) {
                    expPos = last = i;
                    state = sExponent;
                } else {
                    giveBackGroup();
                    done = true;
                }
                break;
            case sFraction:
                if (isDigitChar(c)) {
                    if (sepPos == i - 1) {
                        decimalGroupCheck();
                    } else if (lastGroupSpace == i - 1 && lastGroupSpace >= 0) {
                        if (c == u'1' && isDivideChar(at(i + 1))) {
                            // "1/" starts a unit: the number ends before the space.
                            last = lastDigit;
                            if (!skipped.empty() && skipped.back() == lastGroupSpace) skipped.pop_back();
                            done = true;
                            break;
                        }
                        fractionGroupCheck();
                    }
                    ++digitsInGroup;
                    ++scan.decimals;
                    lastDigit = last = i;
                } else if (isGroupSpace(c) && lastDigit == i - 1) {
                    lastGroupSpace = last = i;
                    skipped.push_back(i);
                } else if (isExponentChar(c) && exponentMayStart(i)) {
                    expPos = last = i;
                    state = sExponent;
                } else {
                    done = true;
                }
                break;
            case sExponent:
                if (isSignChar(c) && i == expPos + 1) {
                    if (isPlusChar(c))
                        expPlus = true;
                    else
                        expMinus = true;
                    ++expChars;
                    last = i;
                } else if (isDigitChar(c)) {
                    if (i == expPos + 1 || ((expPlus || expMinus) && i == expPos + 2)) expLeadingZero = c == u'0';
                    ++expChars;
                    last = i;
                } else {
                    if (!validateExponent()) return false;
                    state = sStart;  // finished
                    done = true;
                }
                break;
        }
    }
    if (!done) {
        // The text ended inside the number.
        if (state == sExponent) {
            if (!validateExponent()) return false;
        } else if (state == sInteger) {
            giveBackGroup();
        }
    }

    if (grouping == 3) return false;
    std::string plain;
    size_t k = 0;
    for (int i = start; i <= last; ++i) {
        while (k < skipped.size() && skipped[k] < i) ++k;
        if (k < skipped.size() && skipped[k] == i) continue;
        const char16_t c = text[size_t(i)];
        if (isDecimalSepChar(c))
            plain += '.';
        else if (isMinusChar(c))
            plain += '-';
        else if (c < 0x80)
            plain += char(c);
        else
            return false;
    }
    if (plain.empty()) return false;
    long double v;
    if (!parseDecimal(plain, '.', v)) return false;
    scan.last = last;
    scan.value = v;
    scan.grouping = grouping;
    return true;
}

void tidyNumberText(TvnuText& t) {
    t.expPos = -1;
    for (size_t i = 0; i < t.text.size(); ++i) {
        char16_t& c = t.text[i];
        if (isHyphenChar(c)) {
            c = minusSign;
        } else if (t.expPos < 0 && isExponentChar(c)) {
            c = u'e';
            t.expPos = int32_t(i + 1);
        }
    }
}

}  // namespace trevix

// ---- plain value texts ------------------------------------------------------------------------

#include "trevix/quantities/vxQNumText.h"
#include "trevix/quantities/vxQUnit.h"

namespace trevix {

std::u16string generalNumberText(long double x) { return generalText(x, 10); }

void valueText(Tfnu* fnu, TvnuText& out, long double x) {
    if (fnu) {
        fnu->valueText(out, x);
        return;
    }
    out.text = generalText(x, 15);
    tidyNumberText(out);
}

}  // namespace trevix
