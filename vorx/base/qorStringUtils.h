// The engine's text functions.
//
// Strings are byte strings: no function here knows about multi-byte encodings. Positions are
// 1-based as in the model formats' descriptions; a position of 0 means "not found".
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorLists.h"

namespace vorx {

// A set of byte values.
class TSetOfChars {
public:
    constexpr TSetOfChars() = default;
    constexpr TSetOfChars(std::string_view chars) {
        for (char c : chars) include(c);
    }
    constexpr void include(char c) {
        const auto b = static_cast<unsigned char>(c);
        bits_[b >> 6] |= uint64_t{1} << (b & 63);
    }
    constexpr bool contains(char c) const {
        const auto b = static_cast<unsigned char>(c);
        return (bits_[b >> 6] >> (b & 63)) & 1;
    }
    friend constexpr TSetOfChars operator+(TSetOfChars a, const TSetOfChars& b) {
        for (int i = 0; i < 4; ++i) a.bits_[i] |= b.bits_[i];
        return a;
    }

private:
    uint64_t bits_[4] = {0, 0, 0, 0};
};

// Tab, line feed, carriage return and space.
inline constexpr TSetOfChars whiteSpaces{"\t\n\r "};

// An ordered list of strings, each with an optional object that the list does not own.
class TStringList : public TObject {
public:
    explicit TStringList(bool caseSensitive = false) : caseSensitive_(caseSensitive) {}

    int32_t count() const { return static_cast<int32_t>(items_.size()); }
    // The string or object at index (EListError outside the list).
    const std::string& strings(int32_t index) const;
    const std::string& operator[](int32_t index) const { return strings(index); }
    void setStrings(int32_t index, std::string s);
    TObject* objects(int32_t index) const;
    void setObjects(int32_t index, TObject* object);

    int32_t add(std::string s) { return addObject(std::move(s), nullptr); }
    int32_t addObject(std::string s, TObject* object);
    void insert(int32_t index, std::string s);
    void deleteItem(int32_t index);
    void clear() { items_.clear(); }
    // The first equal string (by the list's case rule), or -1.
    int32_t indexOf(std::string_view s) const;
    int32_t indexOfObject(const TObject* object) const;
    void assign(const TStringList& source);

    bool caseSensitive() const { return caseSensitive_; }
    void setCaseSensitive(bool value) { caseSensitive_ = value; }

private:
    struct Item {
        std::string text;
        TObject* object;
    };
    void checkIndex(int32_t index) const;

    std::vector<Item> items_;
    bool caseSensitive_;
};

// The engine's string list: comparisons are case-sensitive.
class TqorStringList : public TStringList {
public:
    TqorStringList() : TStringList(true) {}
    // Deletes from the end, or appends empty strings, until the count is n.
    void setCount(int32_t n);
    void addArray(std::initializer_list<std::string_view> array);
};

// A map from text to text that keeps its pairs in the order added (unless sorted); keys compare
// case-sensitively by byte value.
class TStringStringMap : public TStringStructMap {
public:
    TStringStringMap() : TStringStructMap(sizeof(std::string*)) {}
    ~TStringStringMap() override { clear(); }

    // Adds a pair by the map's rules (unsorted: appended, so a key can occur twice).
    int32_t add(const std::string& key, const std::string& value);
    // The value of the first entry with key; false and "" when there is none.
    bool tryGetValue(const std::string& key, std::string& value) const;
    const std::string& values(int32_t index) const { return *textAt(getData(index)); }
    void putValue(int32_t index, const std::string& value);
    // Adds the pair when key is absent. When present with another value, first adds
    // key + "-previous" with the old value, then stores the new one; an equal value changes nothing.
    void put(const std::string& key, const std::string& value);
    // Clears the map and adds every pair of source in order.
    void assign(const TStringStringMap& source);

protected:
    void copyData(const void* source, void* dest) override;
    void releaseData(void* data) override;
};

// ---- characters and substrings ------------------------------------------------------------------

// s has at least pos characters and s[pos] is c (or in the set).
bool sCharIs(std::string_view s, int32_t pos, char c);
bool sCharIsInSet(std::string_view s, int32_t pos, const TSetOfChars& set);
// s from pos to the end.
std::string sEnding(std::string_view s, int32_t pos);
// The characters first .. last, both included.
std::string copyPos(std::string_view s, int32_t first, int32_t last);
// The last n characters; all of s when it is shorter.
std::string sRight(std::string_view s, int32_t n);
// With ignoreCase ASCII letters compare without regard to case.
bool isPrefix(std::string_view prefix, std::string_view s, bool ignoreCase);
bool isSuffix(std::string_view suffix, std::string_view s, bool ignoreCase);
std::string prefixRemove(std::string_view prefix, std::string_view s, bool ignoreCase);
std::string suffixRemove(std::string_view suffix, std::string_view s, bool ignoreCase);
// The position of the last occurrence of sub; an empty sub gives length + 1.
int32_t backPos(std::string_view sub, std::string_view s);
int32_t backPosChar(char c, std::string_view s);
// The position of the first (last) character of s that is in the set.
int32_t charsPos(const TSetOfChars& set, std::string_view s);
int32_t charsBackPos(const TSetOfChars& set, std::string_view s);
// "A" .. "Z" lowered; every other byte unchanged.
char loCase(char c);
std::string lowerCaseAscii(std::string_view s);
// s with c repeated in front until it has n characters.
std::string sPad(std::string_view s, int32_t n, char c);
std::string sZeroPad(std::string_view s, int32_t n);
// Every character of s in the set (or equal to from) replaced by c (to).
std::string sReplaceChars(std::string_view s, const TSetOfChars& set, char c);
std::string sReplaceChars(std::string_view s, char from, char to);
// Every occurrence of from replaced by to.
void stringReplaceAllVar(std::string& s, std::string_view from, std::string_view to, bool ignoreCase);
// Scans s once from the left; at each position the first pattern that matches is replaced by
// the value of the same index and the scan goes on behind it.
std::string sReplacePatterns(std::string_view s, const std::vector<std::string>& patterns,
                             const std::vector<std::string>& values, bool ignoreCase);
// s up to, not including, its first "#".
std::string stripComment(std::string_view s);
// Each byte below 32 or above 127 written as "#" and its decimal code.
std::string sReadableForm(std::string_view s);
// "0x" and eight upper-case hexadecimal digits (the low 32 bits of the address).
std::string pointerToStr(const void* p);
// The characters of s, nullptr for an empty string (for texts handed to the graphics library).
inline const char* pCharOrNil(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

// ---- tokens ------------------------------------------------------------------------------------

// Skips delimiters from seekPos, then takes the characters up to the next delimiter or the end;
// seekPos is left one past the delimiter that ended the token. "" at the end of s.
std::string nextToken(std::string_view s, int32_t& seekPos, const TSetOfChars& delimiters = whiteSpaces);
// The same without moving seekPos.
std::string nextTokenOnce(std::string_view s, int32_t seekPos = 1, const TSetOfChars& delimiters = whiteSpaces);
// Every token of s in order.
std::unique_ptr<TqorStringList> createTokens(std::string_view s, const TSetOfChars& delimiters = whiteSpaces);
// The parts of s between occurrences of c, empty parts kept ("" gives one empty part).
std::unique_ptr<TqorStringList> splitString(std::string_view s, char c);

// ---- numbers and text ---------------------------------------------------------------------------

// Decimal v with "0" in front up to n characters (the zeros go before a minus sign).
std::string intToStrZPad(int64_t v, int32_t n);
// v as an unsigned number in base 2 .. 36, digits above 9 as "A", "B", ...
std::string intToStrBase(uint64_t v, uint32_t base);
std::string intToStrBase(uint64_t v, uint32_t base, int32_t minLength);
std::string intToStr16(uint64_t v, int32_t minLength = 1);
// An optional sign and hexadecimal digits; the value wraps in 64 bits. Raises EConvertError
// "HexStr too short" without digits and "Invalid hexDigit: " and the character for another one.
int64_t strHexToInt(std::string_view s);

// ---- name patterns with a counter ----------------------------------------------------------------

// Replaces every "@counter(N)" of pattern by intToStrZPad(counter, N); replacementsDone counts
// them. When nothing matched and allowOldPercentSyntax is set, "%d" and "%<N>d" are replaced
// instead ("%%" gives "%").
std::string formatNameCounter(std::string_view pattern, int64_t counter, bool allowOldPercentSyntax,
                              int32_t& replacementsDone);
std::string formatNameCounter(std::string_view pattern, int64_t counter, bool allowOldPercentSyntax);

// ---- deFormat ----------------------------------------------------------------------------------

class EDeformatError : public Exception {
public:
    using Exception::Exception;
};

// Reads values out of data as format describes them and stores them through args, one pointer
// for each conversion in order:
//   %d  int32_t*        %f  long double*        %s  std::string* (a run of non-whitespace)
//   %.single. float*    %.double. double*       %.extended. long double*
//   %%  a literal "%"
// With relaxedWhitespace, whitespace at the data's start and end is skipped and a run of
// whitespace in the format matches a run in the data. With ignoreCase literal characters compare
// without regard to ASCII case. Returns the number of pointers used; when the data ends early the
// parse stops there. Mismatches raise EDeformatError.
int32_t tryDeFormat(std::string_view data, std::string_view format, std::initializer_list<void*> args,
                    bool ignoreCase = true, bool relaxedWhitespace = true);
// The same; fewer values than pointers raises "Data (<data>) lacks format (<format>)".
void deFormat(std::string_view data, std::string_view format, std::initializer_list<void*> args, bool ignoreCase = true,
              bool relaxedWhitespace = true);

}  // namespace vorx
