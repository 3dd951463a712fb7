// TStringList: the general list of 8-bit (UTF-8) strings, each with an attached object reference.
//
// The list does not own the attached objects. It can be kept sorted, with a policy for
// duplicates; comparisons ignore letter case unless caseSensitive is set. Loading a text file
// detects its byte-order mark (UTF-8, UTF-16 LE or BE) and otherwise assumes defaultEncoding; the
// encoding, the mark, the line break and whether the last line ended with one are remembered, so
// saveToStream writes a loaded file back byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trevix/foundation/vxTextError.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TStream;

enum class TDuplicates : uint8_t { dupIgnore, dupAccept, dupError };

// The encodings a string list reads and writes. ANSI is Windows-1252.
enum class TStringEncoding : uint8_t { ansi, utf8, utf16le, utf16be };

class TStringList : public TObject {
public:
    TStringList() = default;
    ~TStringList() override = default;
    TStringList(const TStringList&) = delete;
    TStringList& operator=(const TStringList&) = delete;

    int32_t count() const { return static_cast<int32_t>(items_.size()); }
    bool isEmpty() const { return items_.empty(); }
    bool isIndex(int32_t index) const { return index >= 0 && index < count(); }

    // Raise ERangeError "List index (%d) out of bounds" for an index outside the list.
    const std::string& get(int32_t index) const;
    const std::string& operator[](int32_t index) const { return get(index); }
    void put(int32_t index, const std::string& s);
    TObject* objects(int32_t index) const;
    void putObject(int32_t index, TObject* obj);

    // Appends, or in a sorted list inserts at the sorted place. A duplicate in a sorted list is
    // ignored (dupIgnore, the result is the index of the string already there), added (dupAccept)
    // or refused with EStringListError "String list does not allow duplicates" (dupError).
    virtual int32_t add(const std::string& s);
    int32_t addObject(const std::string& s, TObject* obj);
    void addStrings(const TStringList& other);
    // Raises EStringListError "Operation not allowed on sorted list" for a sorted list.
    void insert(int32_t index, const std::string& s);
    void insertObject(int32_t index, const std::string& s, TObject* obj);
    void deleteAt(int32_t index);
    void move(int32_t from, int32_t to);
    void exchange(int32_t a, int32_t b);
    virtual void clear();

    // First index of an equal string (by compareStrings), -1 when absent; binary search when
    // sorted.
    int32_t indexOf(const std::string& s) const;
    int32_t indexOfObject(const TObject* obj) const;
    // Binary search of a sorted list: true and the index of an equal string, or false and the
    // index where it would be inserted.
    bool find(const std::string& s, int32_t& index) const;
    // <0, 0, >0; ignores letter case unless caseSensitive.
    int32_t compareStrings(const std::string& a, const std::string& b) const;

    bool sorted() const { return sorted_; }
    void setSorted(bool value);
    void sort();
    TDuplicates duplicates = TDuplicates::dupAccept;
    bool caseSensitive() const { return caseSensitive_; }
    void setCaseSensitive(bool value);

    // Lines joined with lineBreak, each line followed by it unless it is the last line and
    // trailingLineBreak is clear.
    std::string text() const;
    // Clears and adds the lines of a text: a line ends at CR LF, LF or CR; a text that ends with
    // a line break adds no empty last line.
    void setText(const std::string& text);
    // The lines joined with the separator (no separator after the last).
    std::string join(const std::string& separator) const;

    // Reading and writing text files. Loading decodes to UTF-8 lines and remembers encoding,
    // writeBom, lineBreak and trailingLineBreak. A file without a byte-order mark is read in
    // defaultEncoding; when that is UTF-8 and the bytes are not valid UTF-8 they are read as ANSI.
    void loadFromStream(TStream& stream);
    void loadFromFile(const std::string& fileName);
    void loadFromBytes(const void* data, int64_t count);
    // Writes text() in encoding, with its byte-order mark when writeBom is set.
    void saveToStream(TStream& stream) const;
    virtual void saveToFile(const std::string& fileName) const;
    std::string encodedText() const;

    TStringEncoding defaultEncoding = TStringEncoding::utf8;
    TStringEncoding encoding = TStringEncoding::utf8;
    bool writeBom = false;
    std::string lineBreak = "\r\n";
    bool trailingLineBreak = true;

    std::vector<std::string> strings() const;

private:
    struct Item {
        std::string s;
        TObject* obj = nullptr;
    };
    void checkIndex(int32_t index) const;
    void insertItem(int32_t index, const std::string& s, TObject* obj);

    std::vector<Item> items_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
};

// Failures of the string list that are not index errors.
class EStringListError : public TtextError {
public:
    using TtextError::TtextError;
};

}  // namespace trevix
