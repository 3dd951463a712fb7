#include "vorx/x3d/qorX3DLexer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "vorx/base/qorLog.h"
#include "vorx/base/qorStringUtils.h"

namespace vorx {

namespace {

constexpr std::string_view keywordTexts[x3dKeywordCount] = {
    "DEF",           "EXTERNPROTO", "FALSE",   "IS",       "NULL",         "PROTO",     "ROUTE",      "TO",
    "TRUE",          "USE",         "eventIn", "eventOut", "exposedField", "field",     "AS",         "EXPORT",
    "IMPORT",        "COMPONENT",   "META",    "PROFILE",  "UNIT",         "inputOnly", "outputOnly", "inputOutput",
    "initializeOnly"};

constexpr std::string_view tokenDescriptions[] = {"keyword", "name",    "\"{\"",  "\"}\"",        "\"[\"", "\"]\"",
                                                  "\"(\"",   "\")\"",   "\"|\"",  "\",\"",        "\".\"", "\":\"",
                                                  "float",   "integer", "string", "end of stream"};

// The buffer of a stream lexer starts small and doubles while the stream fills it, up to the full
// size: a short text costs a short buffer, a long file is read in large pieces.
constexpr size_t firstBufferSize = 4096;
constexpr size_t streamBufferSize = 1048576;

struct CharTables {
    bool digit[256] = {};
    bool hexDigit[256] = {};
    constexpr CharTables() {
        for (int c = '0'; c <= '9'; ++c) digit[c] = hexDigit[c] = true;
        for (int c = 'A'; c <= 'F'; ++c) hexDigit[c] = hexDigit[c + 32] = true;
    }
};
constexpr CharTables tables;

bool keywordForVersion(TX3DKeyword k, int32_t major) {
    if (major <= 1) return k == vkDEF || k == vkFALSE || k == vkTRUE || k == vkUSE;
    if (major == 2) return k <= vkIMPORT || k == vkMETA;
    return k <= vkUSE || k >= vkAS;
}

std::string invalidInteger(std::string_view text) { return "\"" + std::string(text) + "\" is an invalid integer"; }
std::string invalidFloat(std::string_view text) { return "\"" + std::string(text) + "\" is an invalid float"; }

}  // namespace

std::string_view x3dKeywordText(TX3DKeyword keyword) { return keywordTexts[keyword]; }
std::string_view x3dTokenDescription(TX3DToken token) { return tokenDescriptions[token]; }

EX3DClassicReadError::EX3DClassicReadError(TX3DLexer& lexer, std::string_view text)
    : EX3DError(format("Error: at line %d, col %d: ", {lexer.line(), lexer.column()}) + std::string(text)) {}

// ---- numbers --------------------------------------------------------------------------------------

bool x3dTextToInt64(std::string_view text, int64_t& value) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return false;
    uint64_t magnitude = 0;
    const auto r = std::from_chars(text.data() + i, text.data() + text.size(), magnitude);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
    if (negative) {
        if (magnitude > uint64_t(std::numeric_limits<int64_t>::max()) + 1) return false;
        value = static_cast<int64_t>(0 - magnitude);
    } else {
        if (magnitude > uint64_t(std::numeric_limits<int64_t>::max())) return false;
        value = static_cast<int64_t>(magnitude);
    }
    return true;
}

bool x3dTextToFloat(std::string_view text, long double& value) {
    // The grammar is checked here: from_chars alone would take "inf", "nan" and hexadecimal.
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const size_t start = i;
    size_t digits = 0;
    while (i < text.size() && tables.digit[uint8_t(text[i])]) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && tables.digit[uint8_t(text[i])]) ++i, ++digits;
    }
    if (digits == 0) return false;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        size_t exponentDigits = 0;
        while (i < text.size() && tables.digit[uint8_t(text[i])]) ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    if (i != text.size()) return false;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    double d = 0;
    auto r = std::from_chars(first, last, d);
    if (r.ec == std::errc() && r.ptr == last) {
        value = negative ? -static_cast<long double>(d) : d;
        return true;
    }
    // Beyond the double range (or a subnormal): the extended range decides.
    long double e = 0;
    r = std::from_chars(first, last, e);
    if (r.ec == std::errc::result_out_of_range) {
        if (!negativeExponent) return false;
        e = 0;
    } else if (r.ec != std::errc() || r.ptr != last) {
        return false;
    }
    value = negative ? -e : e;
    return true;
}

namespace {

// 5^k for k <= 55, the largest power below 2^128; 10^k for k <= 38, the largest below 2^128.
constexpr int maxExactFive = 55;
constexpr int maxTen = 38;
struct TexactPowers {
    unsigned __int128 five[maxExactFive + 1];
    unsigned __int128 ten[maxTen + 1];
    constexpr TexactPowers() : five(), ten() {
        five[0] = ten[0] = 1;
        for (int k = 1; k <= maxExactFive; ++k) five[k] = five[k - 1] * 5;
        for (int k = 1; k <= maxTen; ++k) ten[k] = ten[k - 1] * 10;
    }
};
constexpr TexactPowers powers;

// The eight decimal digits of v (below 10^8), zero-padded, as byte values 0 .. 9, the first digit
// in the lowest byte: worked out in a register, halves, quarters and eighths at once.
[[gnu::always_inline]] inline uint64_t eightDigitValues(uint32_t v) {
    const uint64_t halves = uint64_t(v / 10000) | uint64_t(v % 10000) << 32;
    const uint64_t hundreds = (halves * 5243 >> 19) & 0x0000007F0000007Full;
    const uint64_t quarters = hundreds | (halves - 100 * hundreds) << 16;
    const uint64_t tens = (quarters * 103 >> 10) & 0x000F000F000F000Full;
    return tens | (quarters - 10 * tens) << 8;
}

// The seventeen significant digits of q (below 10^17) as text, and the place of the last one that
// is not zero (0 .. 16).
[[gnu::always_inline]] inline int seventeenDigits(uint64_t q, char* out) {
    constexpr uint64_t zeros = 0x3030303030303030ull;
    const auto rest = q % 10000000000000000ull;
    out[0] = char('0' + q / 10000000000000000ull);
    const uint64_t high = eightDigitValues(uint32_t(rest / 100000000));
    const uint64_t low = eightDigitValues(uint32_t(rest % 100000000));
    uint64_t highText = high | zeros, lowText = low | zeros;
    if constexpr (std::endian::native == std::endian::big) {
        highText = __builtin_bswap64(highText);
        lowText = __builtin_bswap64(lowText);
    }
    std::memcpy(out + 1, &highText, 8);
    std::memcpy(out + 9, &lowText, 8);
    // The trailing zero digits are the zero bytes at the top of each word.
    if (low) return 16 - __builtin_clzll(low) / 8;
    if (high) return 8 - __builtin_clzll(high) / 8;
    return 0;
}

// seventeenDigits of q * 10^8 for q below 10^9: the last eight digits are zeros, not worked out.
[[gnu::always_inline]] inline int nineDigits(uint64_t q, char* out) {
    constexpr uint64_t zeros = 0x3030303030303030ull;
    out[0] = char('0' + q / 100000000);
    const uint64_t high = eightDigitValues(uint32_t(q % 100000000));
    uint64_t highText = high | zeros;
    if constexpr (std::endian::native == std::endian::big) highText = __builtin_bswap64(highText);
    std::memcpy(out + 1, &highText, 8);
    std::memcpy(out + 9, &zeros, 8);
    return high ? 8 - __builtin_clzll(high) / 8 : 0;
}

// The number of decimal digits of n (at least 1).
int decimalDigits(unsigned __int128 n) {
    const auto high = uint64_t(n >> 64);
    const int bits = high ? 128 - __builtin_clzll(high) : 64 - __builtin_clzll(uint64_t(n) | 1);
    // floor(bits * log10(2)) is the digit count of 2^(bits-1) less one
    const int t = (bits * 1233) >> 12;
    return t + (n >= powers.ten[t] ? 1 : 0);
}

// The exact value of |value| as n * 10^lastExponent when it is m * 2^e with m * 5^-e (or m * 2^e)
// below 2^128. False for other values.
bool exactDecimal(double value, unsigned __int128& n, int& lastExponent) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = int((bits >> 52) & 0x7FF);
    uint64_t m = bits & ((uint64_t(1) << 52) - 1);
    int e;
    if (biased == 0) {
        e = -1074;
    } else {
        m |= uint64_t(1) << 52;
        e = biased - 1075;
    }
    const int zeros = __builtin_ctzll(m);
    m >>= zeros;
    e += zeros;
    if (e >= 0) {
        if (64 - __builtin_clzll(m) + e > 127) return false;
        n = static_cast<unsigned __int128>(m) << e;
        lastExponent = 0;
    } else {
        if (-e > maxExactFive) return false;
        const unsigned __int128 five = powers.five[-e];
        if (m > ~static_cast<unsigned __int128>(0) / five) return false;
        n = static_cast<unsigned __int128>(m) * five;
        lastExponent = e;
    }
    return true;
}

// x3dSignificantDigits, answering the place of the last digit that is not zero.
int significantDigits(double value, char (&digits)[17], int& exponent) {
    unsigned __int128 n;
    int lastExponent;
    if (exactDecimal(value, n, lastExponent)) {
        const int length = decimalDigits(n);
        exponent = lastExponent + length - 1;
        // Most numbers written are short decimals: their digits past the ninth are zeros.
        if (length <= 9) return nineDigits(uint64_t(n) * uint64_t(powers.ten[9 - length]), digits);
        if (length <= 17) return seventeenDigits(uint64_t(n) * uint64_t(powers.ten[17 - length]), digits);
        // Rounded to nearest, an exact half to the even digit.
        const unsigned __int128 unit = powers.ten[length - 17];
        uint64_t q;
        unsigned __int128 rest;
#if defined(__x86_64__)
        if (unit >> 64 == 0 && n >> 64 < uint64_t(unit)) {
            // A quotient and remainder of 64 bits: one division instruction.
            uint64_t r;
            __asm__("divq %4" : "=a"(q), "=d"(r) : "a"(uint64_t(n)), "d"(uint64_t(n >> 64)), "rm"(uint64_t(unit)));
            rest = r;
        } else
#endif
        {
            q = uint64_t(n / unit);
            rest = n - unit * q;
        }
        const unsigned __int128 half = unit / 2;
        if (rest > half || (rest == half && (q & 1))) ++q;
        if (q == uint64_t(powers.ten[17])) {
            q /= 10;
            ++exponent;
        }
        return seventeenDigits(q, digits);
    }
    char buf[48];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 16);
    const char* p = buf;
    if (*p == '-') ++p;
    digits[0] = p[0];
    std::memcpy(digits + 1, p + 2, 16);
    exponent = 0;
    std::from_chars(p + 19 + (p[19] == '+' ? 1 : 0), r.ptr, exponent);
    int last = 16;
    while (last > 0 && digits[last] == '0') --last;
    return last;
}

}  // namespace

void x3dSignificantDigits(double value, char (&digits)[17], int& exponent) { significantDigits(value, digits, exponent); }

char* x3dNumberTextTo(char* out, double value) {
    // Pieces are copied in whole blocks of a fixed size, the text advancing by their length: the
    // room after the text covers what a block writes beyond it.
    auto put = [&out](const char* text, size_t n) {
        std::memcpy(out, text, 17);
        out += n;
    };
    auto word = [&out](std::string_view text) {
        std::memcpy(out, text.data(), text.size());
        return out + text.size();
    };
    if (std::isnan(value)) return word("NaN");
    if (std::isinf(value)) return word(value > 0 ? "Inf" : "-Inf");
    if (value == 0) return word(std::signbit(value) ? "-0" : "0");
    if (std::signbit(value)) *out++ = '-';
    // A whole number below 10^16 is its own digits, without a point.
    if (const double magnitude = std::fabs(value); magnitude < 1e16 && magnitude == std::trunc(magnitude))
        return std::to_chars(out, out + 17, uint64_t(magnitude)).ptr;
    char text[40] = {};
    char(&digits)[17] = *reinterpret_cast<char(*)[17]>(text);
    int exponent = 0;
    const int last = significantDigits(value, digits, exponent);
    if (exponent >= -5 && exponent <= 16) {
        if (exponent >= 0) {
            put(digits, size_t(exponent) + 1);
            if (last > exponent) {
                *out++ = '.';
                put(digits + exponent + 1, size_t(last - exponent));
            }
        } else {
            std::memcpy(out, "0.00000", 8);
            out += 1 - exponent;
            put(digits, size_t(last) + 1);
        }
        return out;
    }
    *out++ = digits[0];
    if (last > 0) {
        *out++ = '.';
        put(digits + 1, size_t(last));
    }
    *out++ = 'E';
    return std::to_chars(out, out + 8, exponent).ptr;
}

void appendX3DNumberText(std::string& out, double value) {
    char text[x3dNumberTextMax];
    out.append(text, size_t(x3dNumberTextTo(text, value) - text));
}

std::string x3dNumberText(double value) {
    std::string s;
    appendX3DNumberText(s, value);
    return s;
}

// ---- construction ---------------------------------------------------------------------------------

TX3DLexer::TX3DLexer(TStream* stream, bool ownsStream, std::string text, const TX3DVersion& version)
    : version_(version), stream_(stream), ownsStream_(ownsStream), text_(std::move(text)) {
    if (!stream_) {
        p_ = text_.data();
        end_ = p_ + text_.size();
    }
    countedTo_ = p_;
}

// The delegated construction is complete: a failure below runs the destructor, which frees an
// owned stream.
TX3DLexer::TX3DLexer(TStream* stream, bool ownsStream) : TX3DLexer(stream, ownsStream, {}, {}) {
    readSignature();
    prepareCharSets();
    nextToken();
}

std::unique_ptr<TX3DLexer> TX3DLexer::createForPartialStream(TStream* stream, bool ownsStream,
                                                             const TX3DVersion& version) {
    std::unique_ptr<TX3DLexer> lexer(new TX3DLexer(stream, ownsStream, {}, version));
    lexer->prepareCharSets();
    lexer->nextToken();
    return lexer;
}

std::unique_ptr<TX3DLexer> TX3DLexer::createForPartialString(std::string text, const TX3DVersion& version) {
    std::unique_ptr<TX3DLexer> lexer(new TX3DLexer(nullptr, false, std::move(text), version));
    lexer->prepareCharSets();
    lexer->nextToken();
    return lexer;
}

std::unique_ptr<TX3DLexer> TX3DLexer::createForBorrowedText(std::string_view text, const TX3DVersion& version) {
    std::unique_ptr<TX3DLexer> lexer(new TX3DLexer(nullptr, false, {}, version));
    lexer->p_ = lexer->countedTo_ = text.data();
    lexer->end_ = text.data() + text.size();
    lexer->prepareCharSets();
    lexer->nextToken();
    return lexer;
}

TX3DLexer::~TX3DLexer() {
    if (ownsStream_) delete stream_;
}

void TX3DLexer::readSignature() {
    std::string line;
    for (;;) {
        const char* start = p_;
        while (p_ < end_ && *p_ != '\n' && *p_ != '\r') ++p_;
        line.append(start, p_);
        if (p_ < end_ || !refill()) break;
    }
    if (line.size() >= 2 && uint8_t(line[0]) == 0x1F && uint8_t(line[1]) == 0x8B)
        throw EX3DGzipCompressed("gzip found");
    if (readChar() < 0) lexerError("EOF");

    // The prefix (also after a UTF-8 byte-order mark) is compared ignoring case; the rest follows.
    std::string rest;
    auto matches = [&](std::string_view prefix) {
        static constexpr std::string_view bom = "\xEF\xBB\xBF";
        if (isPrefix(prefix, line, true)) {
            rest = line.substr(prefix.size());
            return true;
        }
        if (isPrefix(bom, line, false) && isPrefix(prefix, std::string_view(line).substr(bom.size()), true)) {
            rest = line.substr(bom.size() + prefix.size());
            return true;
        }
        return false;
    };
    auto requireUtf8 = [&] {
        int32_t pos = 1;
        if (vorx::nextToken(rest, pos, whiteSpaces) != "utf8") lexerError("X3d: utf8 encoding needed");
    };

    if (matches("#Inventor ")) {
        version_ = {0, 0};
        if (!isPrefix("V1.0 ascii", rest, true)) {
            size_t n = rest.size();
            while (n > 0 && uint8_t(rest[n - 1]) < 33) --n;
            lexerError(format("Inventor %s unsupported", {rest.substr(0, n)}));
        }
    } else if (matches("#VRML V1.0 ")) {
        version_ = {1, 0};
        if (!isPrefix("ascii", rest, true)) lexerError("VRML: ascii needed");
    } else if (matches("#VRML Draft #2 V2.0 ") || matches("#VRML V2.0 ")) {
        version_ = {2, 0};
        requireUtf8();
    } else if (matches("#X3D ")) {
        size_t i = 0;
        auto skipBlanks = [&] {
            while (i < rest.size() && whiteSpaces.contains(rest[i])) ++i;
        };
        auto number = [&](std::string_view what) {
            const size_t start = i;
            while (i < rest.size() && tables.digit[uint8_t(rest[i])]) ++i;
            try {
                return strToInt(std::string_view(rest).substr(start, i - start));
            } catch (const EConvertError& e) {
                lexerError("X3d: Invalid signature: " + std::string(what) + " version invalid: " + e.message());
            }
        };
        skipBlanks();
        if (i >= rest.size() || rest[i] != 'V') lexerError("X3d: Invalid signature: V# missing");
        ++i;
        version_.major = number("Major");
        if (i >= rest.size() || rest[i] != '.') lexerError("X3d: Invalid signature: V#.# missing");
        ++i;
        version_.minor = number("Minor");
        skipBlanks();
        rest.erase(0, i);
        if (version_.major <= 2) lexerError("X3d: v3.x needed");
        requireUtf8();
    } else {
        lexerError("VRML: sig unknown");
    }
}

namespace {

// The character sets differ only between major versions up to 1, 2, and 3 and above; they are
// built once for each, since a lexer is made for every attribute an XML file holds.
struct LexerCharSets {
    bool whitespace[256] = {};
    bool nameChar[256] = {};
    bool nameFirstChar[256] = {};

    explicit LexerCharSets(int32_t major) {
        for (int c = 0; c < 256; ++c) {
            whitespace[c] = c == '\t' || c == '\n' || c == '\r' || c == ' ' || (c == ',' && major >= 2);
            bool name = c >= 33 && std::string_view("\"#',.[\\]{}").find(char(c)) == std::string_view::npos;
            if (major <= 1 && (c == '(' || c == ')' || c == '|')) name = false;
            if (major >= 3 && c == ':') name = false;
            nameChar[c] = name;
            nameFirstChar[c] = name && c != '+' && c != '-' && !tables.digit[c];
        }
    }
};

const LexerCharSets& lexerCharSets(int32_t major) {
    static const LexerCharSets upTo1(1), two(2), fromThree(3);
    return major <= 1 ? upTo1 : major == 2 ? two : fromThree;
}

}  // namespace

void TX3DLexer::prepareCharSets() {
    const LexerCharSets& sets = lexerCharSets(version_.major);
    whitespace_ = sets.whitespace;
    nameChar_ = sets.nameChar;
    nameFirstChar_ = sets.nameFirstChar;
}

int32_t TX3DLexer::wordsAhead(char stop) const {
    int64_t words = token_ != vtEnd && !(token_ == vtCloseSqBracket && stop == ']') ? 1 : 0;
    if (words == 0) return 0;
    const char* p = p_;
    for (;;) {
        while (p < end_ && whitespace_[uint8_t(*p)]) ++p;
        if (p == end_) break;
        if (*p == stop) return int32_t(std::min<int64_t>(words, INT32_MAX));
        ++words;
        while (p < end_ && !whitespace_[uint8_t(*p)] && *p != stop) ++p;
    }
    // A stream may hold more beyond what has been read.
    if (stream_ && !streamEnded_) return -1;
    return int32_t(std::min<int64_t>(words, INT32_MAX));
}

// ---- reading characters ---------------------------------------------------------------------------

bool TX3DLexer::refill() {
    if (!stream_ || streamEnded_) return false;
    countPosition();
    char* base = buffer_.data();
    const char* keep = mark_ ? mark_ : p_;
    const size_t kept = size_t(end_ - keep);
    const size_t keptAt = kept ? size_t(keep - base) : 0;
    const size_t markToP = size_t(p_ - keep);
    // A token that fills the whole buffer doubles it whatever its size.
    size_t wanted = buffer_.size();
    if (wanted == 0)
        wanted = firstBufferSize;
    else if (kept == wanted || (end_ == base + wanted && wanted < streamBufferSize))
        wanted *= 2;
    if (wanted != buffer_.size()) {
        buffer_.resize(wanted);
        base = buffer_.data();
    }
    if (kept) std::memmove(base, base + keptAt, kept);
    const int64_t n = stream_->read(base + kept, int64_t(buffer_.size() - kept));
    if (mark_) mark_ = base;
    p_ = base + markToP;
    end_ = base + kept + (n > 0 ? n : 0);
    countedTo_ = p_;
    if (n <= 0) {
        streamEnded_ = true;
        return false;
    }
    return true;
}

void TX3DLexer::skipWhileRefilling(const bool* table) {
    for (;;) {
        while (p_ < end_ && table[uint8_t(*p_)]) ++p_;
        if (p_ < end_ || !refill()) return;
    }
}

void TX3DLexer::countPosition() {
    for (const char* q = countedTo_; q < p_; ++q) {
        if (*q == '\n') {
            ++line_;
            column_ = 1;
        } else if (*q == '\r') {
            column_ = 1;
        } else {
            ++column_;
        }
    }
    countedTo_ = p_;
}

int64_t TX3DLexer::line() {
    countPosition();
    return line_;
}

int64_t TX3DLexer::column() {
    countPosition();
    return column_;
}

void TX3DLexer::lexerError(std::string_view text) {
    mark_ = nullptr;
    throw EX3DLexerError(*this, text);
}

// ---- tokens ---------------------------------------------------------------------------------------

int32_t TX3DLexer::skipToToken() {
    mark_ = nullptr;
    for (;;) {
        skipWhile(whitespace_);
        if (p_ >= end_ && !refill()) return -1;
        const char c = *p_++;
        if (c != '#') {
            mark_ = p_ - 1;
            return uint8_t(c);
        }
        // A comment runs to the line end, which stays for the whitespace skip.
        for (;;) {
            while (p_ < end_ && *p_ != '\n' && *p_ != '\r') ++p_;
            if (p_ < end_ || !refill()) break;
        }
    }
}

TX3DToken TX3DLexer::nextToken() {
    const int32_t c = skipToToken();
    if (c < 0) return token_ = vtEnd;
    if (version_.major >= 2) {
        if (c == '.') {
            const int32_t next = peekChar();
            if (next < '0' || next > '9') {
                mark_ = nullptr;
                return token_ = vtPeriod;
            }
        } else if (c == ':' && version_.major >= 3) {
            mark_ = nullptr;
            return token_ = vtColon;
        }
    } else {
        switch (c) {
            case '(': mark_ = nullptr; return token_ = vtOpenBracket;
            case ')': mark_ = nullptr; return token_ = vtCloseBracket;
            case ',': mark_ = nullptr; return token_ = vtComma;
            case '|': mark_ = nullptr; return token_ = vtBar;
        }
    }
    switch (c) {
        case '"': readString(); break;
        case '+':
        case '-':
        case '.':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9': readNumber(char(c)); break;
        case '[': token_ = vtOpenSqBracket; break;
        case ']': token_ = vtCloseSqBracket; break;
        case '{': token_ = vtOpenCurlyBracket; break;
        case '}': token_ = vtCloseCurlyBracket; break;
        default:
            if (!nameFirstChar_[c]) lexerError(format("Invalid char: %s (#%d)", {std::string(1, char(c)), c}));
            readName();
    }
    mark_ = nullptr;
    return token_;
}

void TX3DLexer::readName() {
    skipWhile(nameChar_);
    const std::string_view name = markedText();
    tokenName_.assign(name);
    if (name.size() >= 2 && name.size() <= 14) {
        for (int k = 0; k < x3dKeywordCount; ++k) {
            if (keywordTexts[k] == name && keywordForVersion(TX3DKeyword(k), version_.major)) {
                token_ = vtKeyword;
                tokenKeyword_ = TX3DKeyword(k);
                return;
            }
        }
        if (version_.major >= 3 && (name == "true" || name == "false")) {
            token_ = vtKeyword;
            tokenKeyword_ = name == "true" ? vkTRUE : vkFALSE;
            return;
        }
    }
    token_ = vtName;
}

void TX3DLexer::readString() {
    mark_ = nullptr;  // the string is collected as it goes: a long one needs no room in the buffer
    tokenString_.clear();
    for (;;) {
        const char* start = p_;
        while (p_ < end_ && *p_ != '"' && *p_ != '\\') ++p_;
        tokenString_.append(start, p_);
        if (p_ >= end_) {
            if (!refill()) lexerError("String: EOF");
            continue;
        }
        if (*p_++ == '"') break;
        const int32_t escaped = readChar();
        if (escaped < 0) lexerError("String: EOF");
        if (escaped != '"' && escaped != '\\') {
            writelnWarning("X3d", "String: \\" + std::string(1, char(escaped)) + " invalid");
            tokenString_ += '\\';
        }
        tokenString_ += char(escaped);
    }
    token_ = vtString;
}

namespace {

// The digits m (below 2^53 unless big) times ten to the power scale, when one multiplication or
// division of doubles gives it: both operands are then exact, and the one rounding of the
// operation is the correctly rounded value, the same that from_chars gives.
bool exactDecimal(uint64_t m, bool big, int32_t scale, double& d) {
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (big || m >= (uint64_t(1) << 53) || scale < -22 || scale > 22) return false;
    d = scale < 0 ? double(m) / powers[-scale] : double(m) * powers[scale];
    return true;
}

// The value of a number text of digits, a point and an exponent (the sign already taken), when
// its digits and scale let exactDecimal convert it; false for any other text, and when they do
// not.
bool exactDecimalText(const char* p, const char* end, double& d) {
    auto isDigit = [](char c) { return uint8_t(c - '0') < 10; };
    uint64_t m = 0;
    const char* const digits = p;
    for (; p < end && isDigit(*p); ++p) m = m * 10 + uint64_t(*p - '0');
    ptrdiff_t count = p - digits;
    int32_t scale = 0;
    if (p < end && *p == '.') {
        const char* const fraction = ++p;
        for (; p < end && isDigit(*p) && p - fraction <= 19; ++p) m = m * 10 + uint64_t(*p - '0');
        count += p - fraction;
        scale = -int32_t(p - fraction);
    }
    if (count == 0 || count > 19) return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negative = p < end && *p == '-';
        if (p < end && (*p == '+' || *p == '-')) ++p;
        const char* const exponentDigits = p;
        int32_t exponent = 0;
        for (; p < end && isDigit(*p) && p - exponentDigits < 4; ++p) exponent = exponent * 10 + (*p - '0');
        if (p == exponentDigits) return false;
        scale += negative ? -exponent : exponent;
    }
    return p == end && exactDecimal(m, false, scale, d);
}

}  // namespace

namespace {

// The float value of an integer token: "-0" keeps its sign, as the writer gives it.
long double integerFloat(int64_t value, bool negative) {
    return value == 0 && negative ? -0.0L : static_cast<long double>(value);
}

}  // namespace

void TX3DLexer::readNumber(char first) {
    const bool* digit = tables.digit;
    auto floatToken = [&] {
        token_ = vtFloat;
        // The scan above has checked the digits and the point: a plain double converts at once.
        const char* first = mark_;
        const bool negative = *first == '-';
        if (*first == '-' || *first == '+') ++first;
        double d;
        if (exactDecimalText(first, p_, d)) {
            tokenFloat_ = negative ? -static_cast<long double>(d) : d;
            return;
        }
        const auto r = std::from_chars(first, p_, d);
        if (r.ec == std::errc() && r.ptr == p_) {
            tokenFloat_ = negative ? -static_cast<long double>(d) : d;
            return;
        }
        const std::string_view text = markedText();
        if (!x3dTextToFloat(text, tokenFloat_)) lexerError("Float invalid: " + std::string(text));
    };
    auto exponent = [&] {
        // The character after "e" is taken whatever it is, then the digits.
        if (readChar() < 0) lexerError("Float invalid: EOF");
        skipWhile(digit);
        floatToken();
    };
    // The digits after the point, then an exponent or not.
    auto fraction = [&] {
        skipWhile(digit);
        const int32_t next = peekChar();
        if (next == 'e' || next == 'E') {
            ++p_;
            exponent();
        } else {
            floatToken();
        }
    };
    if (first == '.') {
        fraction();
        return;
    }
    skipWhile(digit);
    const size_t integerLength = size_t(p_ - mark_);
    const int32_t next = peekChar();
    // A signed infinity, as the writer gives one.
    if (integerLength == 1 && next == 'I' && (first == '-' || first == '+')) {
        skipWhile(nameChar_);
        if (markedText().substr(1) != "Inf") lexerError("Float invalid: " + std::string(markedText()));
        tokenFloat_ = first == '-' ? -std::numeric_limits<long double>::infinity()
                                   : std::numeric_limits<long double>::infinity();
        token_ = vtFloat;
        return;
    }
    if (next == 'x' &&
        ((integerLength == 1 && mark_[0] == '0') ||
         (integerLength == 2 && (mark_[0] == '-' || mark_[0] == '+') && mark_[1] == '0'))) {
        ++p_;
        skipWhile(tables.hexDigit);
        const std::string_view hex = markedText().substr(integerLength + 1);
        try {
            tokenInteger_ = strHexToInt(hex);
        } catch (const EConvertError& e) {
            lexerError(e.message());
        }
        if (mark_[0] == '-') tokenInteger_ = int64_t(0 - uint64_t(tokenInteger_));
        tokenFloat_ = integerFloat(tokenInteger_, mark_[0] == '-');
        token_ = vtInteger;
        return;
    }
    if (next == '.') {
        ++p_;
        fraction();
        return;
    }
    if (next == 'e' || next == 'E') {
        ++p_;
        exponent();
        return;
    }
    const std::string_view text = markedText();
    if (x3dTextToInt64(text, tokenInteger_)) {
        tokenFloat_ = integerFloat(tokenInteger_, first == '-');
        token_ = vtInteger;
    } else if (x3dTextToFloat(text, tokenFloat_)) {
        token_ = vtFloat;
    } else {
        lexerError(format("%s, EInt64 (%s), EFloat (%s)", {text, invalidInteger(text), invalidFloat(text)}));
    }
}

void TX3DLexer::nextTokenForceVTName() {
    const int32_t c = skipToToken();
    if (c < 0) {
        token_ = vtEnd;
    } else {
        for (;;) {
            while (p_ < end_ && !whitespace_[uint8_t(*p_)] && std::strchr("[]{}", *p_) == nullptr) ++p_;
            if (p_ < end_ || !refill()) break;
        }
        tokenName_.assign(markedText());
        token_ = vtName;
    }
    mark_ = nullptr;
    checkTokenIs(vtName);
}

void TX3DLexer::nextTokenForceVTString() {
    const int32_t c = skipToToken();
    if (c < 0) {
        token_ = vtEnd;
    } else if (c == '"') {
        readString();
    } else {
        for (;;) {
            while (p_ < end_ && !whitespace_[uint8_t(*p_)]) ++p_;
            if (p_ < end_ || !refill()) break;
        }
        tokenString_.assign(markedText());
        token_ = vtString;
    }
    mark_ = nullptr;
    checkTokenIs(vtString);
}

std::string TX3DLexer::describeToken() const {
    const std::string description(x3dTokenDescription(token_));
    switch (token_) {
        case vtKeyword: return description + " \"" + std::string(x3dKeywordText(tokenKeyword_)) + "\"";
        case vtName: return "\"" + tokenName_ + "\"";
        case vtFloat: return description + " " + x3dNumberText(static_cast<double>(tokenFloat_));
        case vtInteger: return description + " " + std::to_string(tokenInteger_);
        case vtString: return description + " \"" + tokenString_ + "\"";
        default: return description;
    }
}

void TX3DLexer::checkTokenIs(TX3DToken token, std::string_view description) {
    if (token_ != token) throw EX3DParserError(*this, "Need " + std::string(description) + ", got " + describeToken());
}

void TX3DLexer::checkTokenIsSet(const TX3DTokens& tokens, std::string_view description) {
    if (!tokens.contains(token_))
        throw EX3DParserError(*this, "Need " + std::string(description) + ", got " + describeToken());
}

void TX3DLexer::checkTokenIsKeyword(TX3DKeyword keyword) {
    if (!tokenIsKeyword(keyword))
        throw EX3DParserError(*this, format("Need %s, got %s", {x3dKeywordText(keyword), describeToken()}));
}

// ---- reading helpers ------------------------------------------------------------------------------

// ---- plain number texts ---------------------------------------------------------------------------

bool x3dScanPlainNumbers(std::string_view text, int32_t major, bool integersOnly, TX3DPlainNumberAdd add,
                         void* context) {
    if (major < 2) return false;
    const bool* white = lexerCharSets(major).whitespace;
    const bool* digit = tables.digit;
    auto isDigit = [](char c) { return uint8_t(c - '0') < 10; };
    const char* p = text.data();
    const char* const end = p + text.size();
    for (;;) {
        while (p < end && white[uint8_t(*p)]) ++p;
        if (p == end) return true;
        const bool negative = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        const char* const digits = p;
        // Up to 19 digits the integer they make fits in 64 bits; more mark the number big.
        uint64_t magnitude = 0;
        for (; p < end && isDigit(*p); ++p) magnitude = magnitude * 10 + uint64_t(*p - '0');
        const bool integerDigits = p > digits;
        ptrdiff_t digitCount = p - digits;
        bool isFloat = false;
        // The power of ten the digits (all of them, as one integer) are scaled by.
        int32_t scale = 0;
        if (p < end && *p == '.') {
            // A point needs a digit after it when none comes before: alone it is a period token.
            if (!integerDigits && !(p + 1 < end && digit[uint8_t(p[1])])) return false;
            isFloat = true;
            const char* const fraction = ++p;
            for (; p < end && isDigit(*p); ++p) magnitude = magnitude * 10 + uint64_t(*p - '0');
            digitCount += p - fraction;
            // Long fractions make the number big already: only their count matters.
            scale = -int32_t(std::min<ptrdiff_t>(p - fraction, 1000));
        } else if (!integerDigits) {
            return false;
        }
        if (p < end && (*p == 'e' || *p == 'E')) {
            isFloat = true;
            ++p;
            const bool negativeExponent = p < end && *p == '-';
            if (p < end && (*p == '+' || *p == '-')) ++p;
            if (!(p < end && digit[uint8_t(*p)])) return false;
            int32_t exponent = 0;
            for (; p < end && digit[uint8_t(*p)]; ++p) exponent = std::min(exponent * 10 + (*p - '0'), 100000);
            scale += negativeExponent ? -exponent : exponent;
        }
        // Another character right after the digits ("0x", "-Inf", a name) begins a longer token
        // or another one.
        if (p < end && !white[uint8_t(*p)]) return false;
        const bool big = digitCount > 19 || magnitude >= (uint64_t(1) << 53);
        if (isFloat) {
            if (integersOnly) return false;
            double d;
            if (!exactDecimal(magnitude, big, scale, d)) {
                const auto r = std::from_chars(digits, p, d);
                if (r.ec != std::errc() || r.ptr != p) return false;
            }
            if (!add(context, 0, negative ? -d : d)) return false;
        } else {
            // Larger integers take the lexer's conversions.
            if (big || magnitude >= (uint64_t(1) << 53)) return false;
            const int64_t v = negative ? -int64_t(magnitude) : int64_t(magnitude);
            if (!add(context, v, double(integerFloat(v, negative)))) return false;
        }
    }
}

bool x3dPlainNumbersExactly(std::string_view text, int32_t major, double* values, int32_t count) {
    struct Tcontext {
        double* values;
        int32_t count;
        int32_t read;
    } context{values, count, 0};
    const bool plain = x3dScanPlainNumbers(
        text, major, false,
        [](void* c, int64_t, double value) {
            auto& x = *static_cast<Tcontext*>(c);
            if (x.read == x.count) return false;
            x.values[x.read++] = value;
            return true;
        },
        &context);
    return plain && context.read == count;
}

int32_t x3dWordCount(std::string_view text, int32_t major) {
    const bool* white = lexerCharSets(major).whitespace;
    // A word begins at each character that is no whitespace after one that is (or at the start):
    // counted without a branch, as words of numbers are short.
    int64_t words = 0;
    bool afterWhite = true;
    for (const char c : text) {
        const bool w = white[uint8_t(c)];
        words += afterWhite & !w;
        afterWhite = w;
    }
    return int32_t(std::min<int64_t>(words, INT32_MAX));
}

long double parseFloat(TX3DLexer& lexer) {
    // The writer gives infinity and NaN these names.
    if (lexer.token() == vtName && (lexer.tokenName() == "Inf" || lexer.tokenName() == "NaN")) {
        const long double v = lexer.tokenName() == "Inf" ? std::numeric_limits<long double>::infinity()
                                                          : std::numeric_limits<long double>::quiet_NaN();
        lexer.nextToken();
        return v;
    }
    lexer.checkTokenIsSet({vtFloat, vtInteger}, "float number");
    const long double v = lexer.tokenFloat();
    lexer.nextToken();
    return v;
}

int32_t parseInteger(TX3DLexer& lexer) {
    lexer.checkTokenIs(vtInteger);
    const auto v = static_cast<int32_t>(static_cast<uint32_t>(lexer.tokenInteger()));
    lexer.nextToken();
    return v;
}

void parseSingles(float* values, int count, TX3DLexer& lexer) {
    for (int i = 0; i < count; ++i) values[i] = static_cast<float>(parseFloat(lexer));
}

void parseDoubles(double* values, int count, TX3DLexer& lexer) {
    for (int i = 0; i < count; ++i) values[i] = static_cast<double>(parseFloat(lexer));
}

// ---- string literals ------------------------------------------------------------------------------

std::string stringToX3DClassic(std::string_view text, bool addQuotes) {
    std::string s;
    s.reserve(text.size() + 2);
    if (addQuotes) s += '"';
    for (char c : text) {
        if (c == '\\' || c == '"') s += '\\';
        s += c;
    }
    if (addQuotes) s += '"';
    return s;
}

namespace {

// What c becomes in an XML literal; empty for a character written as it is.
std::string_view xmlEscape(char c, bool multi) {
    switch (c) {
        case '&': return "&amp;";
        case '"': return multi ? "\\&quot;" : "&quot;";
        case '\'': return "&apos;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '\n': return "&#xA;";
        case '\r': return "&#xD;";
        // A raw tab would come back as a blank: readers normalise white space in attributes.
        case '\t': return "&#x9;";
        case '\\': return multi ? "\\\\" : "\\";
        default: return {};
    }
}

// The characters that xmlEscape changes (a backslash stays one outside multi-strings).
constexpr bool xmlSpecial(char c) {
    return c == '&' || c == '"' || c == '\'' || c == '<' || c == '>' || c == '\n' || c == '\r' || c == '\t' ||
           c == '\\';
}

// xmlSpecial by byte, one load a character.
constexpr auto xmlSpecialBytes = [] {
    std::array<bool, 256> special{};
    for (int c = 0; c < 256; ++c) special[size_t(c)] = xmlSpecial(char(c));
    return special;
}();

std::string xmlLiteral(std::string_view text, bool multi) {
    std::string s;
    s.reserve(text.size() + 2);
    s += '"';
    for (char c : text) {
        const std::string_view escaped = xmlSpecial(c) ? xmlEscape(c, multi) : std::string_view();
        if (escaped.empty())
            s += c;
        else
            s += escaped;
    }
    s += '"';
    return s;
}

}  // namespace

std::string stringToX3DXml(std::string_view text) { return xmlLiteral(text, false); }
std::string stringToX3DXmlMulti(std::string_view text) { return xmlLiteral(text, true); }

char* x3dXmlLiteralTo(char* out, std::string_view text, bool multi) {
    *out++ = '"';
    for (char c : text) {
        if (!xmlSpecialBytes[uint8_t(c)]) {
            *out++ = c;
            continue;
        }
        const std::string_view escaped = xmlEscape(c, multi);
        if (escaped.empty()) {
            *out++ = c;
        } else {
            std::memcpy(out, escaped.data(), escaped.size());
            out += escaped.size();
        }
    }
    *out++ = '"';
    return out;
}

}  // namespace vorx
