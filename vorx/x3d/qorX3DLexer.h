// The classic encoding of VRML and X3D (Inventor 1.0 ascii, VRML 1.0, VRML 97 and classic X3D)
// turned into tokens, the file versions and encodings, the errors of reading such text, and the
// string literals of both encodings.
//
// A lexer made on a whole file checks its signature line first; one made on a part of a text (an
// XML attribute) takes the version it is given. Numbers convert without regard to the process's
// locale.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vorx/base/qorClassUtils.h"
#include "vorx/base/qorNonCopyable.h"

namespace vorx {

// Major 0 Inventor, 1 VRML 1.0, 2 VRML 97, 3 and above X3D.
struct TX3DVersion {
    int32_t major = 0;
    int32_t minor = 0;
};

enum TX3DEncoding : uint8_t { xeClassic, xeXML };

enum TX3DKeyword : uint8_t {
    vkDEF,
    vkEXTERNPROTO,
    vkFALSE,
    vkIS,
    vkNULL,
    vkPROTO,
    vkROUTE,
    vkTO,
    vkTRUE,
    vkUSE,
    vkEventIn,
    vkEventOut,
    vkExposedField,
    vkField,
    vkAS,
    vkEXPORT,
    vkIMPORT,
    vkCOMPONENT,
    vkMETA,
    vkPROFILE,
    vkUNIT,
    vkInputOnly,
    vkOutputOnly,
    vkInputOutput,
    vkInitializeOnly
};
inline constexpr int x3dKeywordCount = 25;
// The text of a keyword, exact and case-sensitive.
std::string_view x3dKeywordText(TX3DKeyword keyword);

// A set of keywords.
class TX3DKeywords {
public:
    constexpr TX3DKeywords() = default;
    constexpr TX3DKeywords(std::initializer_list<TX3DKeyword> keywords) {
        for (TX3DKeyword k : keywords) bits_ |= 1u << k;
    }
    constexpr bool contains(TX3DKeyword k) const { return (bits_ >> k) & 1; }
    constexpr TX3DKeywords with(TX3DKeyword k) const {
        TX3DKeywords result = *this;
        result.bits_ |= 1u << k;
        return result;
    }

private:
    uint32_t bits_ = 0;
};

enum TX3DToken : uint8_t {
    vtKeyword,
    vtName,
    vtOpenCurlyBracket,
    vtCloseCurlyBracket,
    vtOpenSqBracket,
    vtCloseSqBracket,
    vtOpenBracket,
    vtCloseBracket,
    vtBar,
    vtComma,
    vtPeriod,
    vtColon,
    vtFloat,
    vtInteger,
    vtString,
    vtEnd
};
// "keyword", "name", ... for the word tokens; the punctuation character in double quotes.
std::string_view x3dTokenDescription(TX3DToken token);

class TX3DTokens {
public:
    constexpr TX3DTokens(std::initializer_list<TX3DToken> tokens) {
        for (TX3DToken t : tokens) bits_ |= 1u << t;
    }
    constexpr bool contains(TX3DToken t) const { return (bits_ >> t) & 1; }

private:
    uint32_t bits_ = 0;
};

// ---- errors --------------------------------------------------------------------------------------

class EX3DError : public Exception {
public:
    using Exception::Exception;
};

// The file is gzip-compressed: the loader opens it again through decompression.
class EX3DGzipCompressed : public EX3DError {
public:
    using EX3DError::EX3DError;
};

class TX3DLexer;

// An error at a position of a classic text: "Error: at line L, col C: " and the text.
class EX3DClassicReadError : public EX3DError {
public:
    EX3DClassicReadError(TX3DLexer& lexer, std::string_view text);
};
class EX3DLexerError : public EX3DClassicReadError {
public:
    using EX3DClassicReadError::EX3DClassicReadError;
};
class EX3DParserError : public EX3DClassicReadError {
public:
    using EX3DClassicReadError::EX3DClassicReadError;
};

// ---- the lexer -----------------------------------------------------------------------------------

class TX3DLexer : private TNonCopyable {
public:
    // Reads and checks the signature line of stream, then the first token.
    TX3DLexer(TStream* stream, bool ownsStream);
    // No signature: the text is read with the given version.
    static std::unique_ptr<TX3DLexer> createForPartialStream(TStream* stream, bool ownsStream,
                                                             const TX3DVersion& version);
    static std::unique_ptr<TX3DLexer> createForPartialString(std::string text, const TX3DVersion& version);
    // As createForPartialString, but reading text where it lies: it must outlive the lexer.
    static std::unique_ptr<TX3DLexer> createForBorrowedText(std::string_view text, const TX3DVersion& version);
    ~TX3DLexer();

    const TX3DVersion& version() const { return version_; }
    TX3DToken token() const { return token_; }
    TX3DKeyword tokenKeyword() const { return tokenKeyword_; }
    const std::string& tokenName() const { return tokenName_; }
    long double tokenFloat() const { return tokenFloat_; }
    int64_t tokenInteger() const { return tokenInteger_; }
    const std::string& tokenString() const { return tokenString_; }

    TX3DToken nextToken();
    // The next item as a name whatever it looks like (up to whitespace or a bracket), then
    // checkTokenIs(vtName).
    void nextTokenForceVTName();
    // A quoted string, or the next word taken as a string, then checkTokenIs(vtString).
    void nextTokenForceVTString();

    bool tokenIsKeyword(TX3DKeyword keyword) const { return token_ == vtKeyword && tokenKeyword_ == keyword; }
    bool tokenIsKeyword(const TX3DKeywords& keywords) const {
        return token_ == vtKeyword && keywords.contains(tokenKeyword_);
    }
    std::string describeToken() const;

    // EX3DParserError "Need <description>, got <describeToken>" when the token differs.
    void checkTokenIs(TX3DToken token) { checkTokenIs(token, x3dTokenDescription(token)); }
    void checkTokenIs(TX3DToken token, std::string_view description);
    void checkTokenIsSet(const TX3DTokens& tokens, std::string_view description);
    void checkTokenIsKeyword(TX3DKeyword keyword);

    // How many words (runs of characters other than whitespace and stop) lie between the current
    // token, counted when it is not the end or stop, and the next stop character or the end of
    // the text; -1 when the text read so far ends before either. Lists reserve their room by it.
    int32_t wordsAhead(char stop) const;

    // The position after the last character consumed, both counted from 1.
    int64_t line();
    int64_t column();

private:
    TX3DLexer(TStream* stream, bool ownsStream, std::string text, const TX3DVersion& version);

    void readSignature();
    void prepareCharSets();
    bool refill();
    int32_t peekChar() { return p_ < end_ || refill() ? static_cast<uint8_t>(*p_) : -1; }
    int32_t readChar() { return p_ < end_ || refill() ? static_cast<uint8_t>(*p_++) : -1; }
    // Moves past every character for which table is true.
    void skipWhile(const bool* table) {
        while (p_ < end_ && table[uint8_t(*p_)]) ++p_;
        if (p_ == end_) skipWhileRefilling(table);
    }
    void skipWhileRefilling(const bool* table);
    void countPosition();
    // Skips whitespace and comments; the first character of the next token, consumed, or -1.
    int32_t skipToToken();
    void readName();
    void readString();
    void readNumber(char first);
    // The text from mark_ to the current position.
    std::string_view markedText() const { return {mark_, static_cast<size_t>(p_ - mark_)}; }
    [[noreturn]] void lexerError(std::string_view text);

    TX3DVersion version_;
    TX3DToken token_ = vtEnd;
    TX3DKeyword tokenKeyword_ = vkDEF;
    std::string tokenName_;
    long double tokenFloat_ = 0;
    int64_t tokenInteger_ = 0;
    std::string tokenString_;

    // The character classes of the version, shared by every lexer of it.
    const bool* whitespace_ = nullptr;
    const bool* nameChar_ = nullptr;
    const bool* nameFirstChar_ = nullptr;

    TStream* stream_;
    bool ownsStream_;
    bool streamEnded_ = false;
    std::string text_;  // the text of a partial string lexer that keeps its own copy
    std::vector<char> buffer_;
    const char* p_ = nullptr;
    const char* end_ = nullptr;
    // Start of the token being read: a refill keeps the bytes from here on.
    const char* mark_ = nullptr;
    // Lines and columns are counted lazily, up to countedTo_.
    const char* countedTo_ = nullptr;
    int64_t line_ = 1;
    int64_t column_ = 1;
};

// The numbers of an XML attribute text that holds nothing else: integer tokens below 2^53 in
// magnitude and float tokens whose digits convert as a double, each followed by whitespace or the
// end, in a file of major version 2 or later. add(context, integer, value) takes each number in
// turn with the values the lexer gives its token (tokenInteger, tokenFloat), and may end the scan
// by answering false; with integersOnly a float token ends it. False when the scan ended before
// the end or at the first token of any other form: the text is then the lexer's to read (add has
// had the numbers before it).
using TX3DPlainNumberAdd = bool (*)(void* context, int64_t integer, double value);
bool x3dScanPlainNumbers(std::string_view text, int32_t major, bool integersOnly, TX3DPlainNumberAdd add,
                         void* context);
// The text holds exactly count plain numbers (as x3dScanPlainNumbers reads them); their values
// (tokenFloat) go to values. False for any other text, whose reading is then the lexer's; values
// may then hold some of its numbers.
bool x3dPlainNumbersExactly(std::string_view text, int32_t major, double* values, int32_t count);
// The words of a text as the lexer's wordsAhead counts them (runs between whitespace).
int32_t x3dWordCount(std::string_view text, int32_t major);

// The reading helpers of the value fields.
long double parseFloat(TX3DLexer& lexer);  // a float or integer token ("float number")
int32_t parseInteger(TX3DLexer& lexer);  // the low 32 bits of an integer token
void parseSingles(float* values, int count, TX3DLexer& lexer);
void parseDoubles(double* values, int count, TX3DLexer& lexer);

// ---- string literals -----------------------------------------------------------------------------

// Backslashes and double quotes escaped by a backslash; with addQuotes in double quotes.
std::string stringToX3DClassic(std::string_view text, bool addQuotes = true);
// In double quotes with & " ' < > LF CR written as character entities.
std::string stringToX3DXml(std::string_view text);
// One item of a multi-string attribute: as stringToX3DXml, but a double quote is written
// "\&quot;" and a backslash doubled.
std::string stringToX3DXmlMulti(std::string_view text);
// The text of stringToX3DXml (multi: of stringToX3DXmlMulti) written at out, which has room for
// x3dXmlLiteralMax(text.size()) bytes; its end.
constexpr size_t x3dXmlLiteralMax(size_t length) { return 2 + 7 * length; }
char* x3dXmlLiteralTo(char* out, std::string_view text, bool multi = false);

// The text of a number in X3D output: the exact binary value rounded to 17 significant digits;
// plain decimal notation for decimal exponents -5 .. 16 (trailing zeros and a bare point removed,
// "0" and "-0" for zeros), else d.dddEn without "+" and leading exponent zeros. A single is
// widened exactly first. Infinities and NaN give "Inf", "-Inf" and "NaN", which no reader takes.
std::string x3dNumberText(double value);
void appendX3DNumberText(std::string& out, double value);
// The same text written at out, which has room for x3dNumberTextMax bytes; its end. The text
// takes at most 24 of them, the rest may be overwritten.
inline constexpr size_t x3dNumberTextMax = 40;
char* x3dNumberTextTo(char* out, double value);
// The 17 significant digits of a finite, non-zero |value| (its exact binary value rounded, ties
// to even) and the decimal exponent of the first: |value| ~ d.dddd * 10^exponent.
void x3dSignificantDigits(double value, char (&digits)[17], int& exponent);

// The locale-free number conversions of the lexer: the whole text must be the number.
bool x3dTextToInt64(std::string_view text, int64_t& value);
// An optional sign, digits with an optional point (at least one digit) and an optional exponent;
// a value beyond the extended range fails, one below it becomes 0.
bool x3dTextToFloat(std::string_view text, long double& value);

}  // namespace vorx
