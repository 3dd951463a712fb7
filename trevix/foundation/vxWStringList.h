// TWideStringList: a plain list of UTF-16 strings, each with an int32 tag, for text that must
// stay UTF-16 end to end (text files of any usual encoding split into lines, separated lists,
// name-value items).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TStream;

struct TWideStringItem {
    std::u16string text;
    int32_t tag = 0;
};

class TWideStringList : public TObject {
public:
    TWideStringList();
    ~TWideStringList() override;
    TWideStringList(const TWideStringList&) = delete;
    TWideStringList& operator=(const TWideStringList&) = delete;

    int32_t count() const { return count_; }
    int32_t capacity() const { return static_cast<int32_t>(items_.size()); }

    // Releases the storage as well (capacity 0).
    void clear();
    int32_t add(const std::u16string& text) { return addTagged(text, 0); }
    // -1 when duplicates are not allowed and the text is present, else the new index.
    int32_t addTagged(const std::u16string& text, int32_t tag);
    // index 0..count; any other index is ignored.
    void insert(int32_t index, const std::u16string& text, int32_t tag);
    // Ignored for an index outside the list.
    void deleteAt(int32_t index);

    bool isIndex(int32_t index) const { return index >= 0 && index < count_; }
    // Empty outside the list.
    std::u16string get(int32_t index) const;
    int32_t tag(int32_t index) const;
    void put(int32_t index, const std::u16string& text);
    int32_t indexOf(const std::u16string& text) const;

    // Name-value items split at the first nameValueSeparator.
    std::u16string getName(int32_t index) const;
    std::u16string getValue(int32_t index) const;
    void setValue(int32_t index, const std::u16string& value);

    // Clears and adds the lines of text. A line ends at CR, LF, U+2028 or a 0 unit; after it one
    // CR, one LF and one U+2028 are skipped in that order; the text ends at its first 0 unit.
    void setText(const std::u16string& text);
    // The lines joined with CR LF.
    std::u16string getText() const;
    std::u16string join(const std::u16string& separator) const;
    // Clears and adds the parts between separators (empty ones too) and a non-empty rest.
    void split(const std::u16string& text, const std::u16string& separator);
    void splitByDelimiter(const std::u16string& text);
    // Clears and reads the rest of the stream as lines (see detectStreamEncoding); a short read
    // raises the stream's error.
    void loadFromStream(TStream& stream);

    bool duplicatesAllowed = true;
    char16_t delimiter = 0;
    char16_t nameValueSeparator = 0;

private:
    void grow();

    std::vector<TWideStringItem> items_;  // the allocated entries; the first count_ are in use
    int32_t count_ = 0;
};

// The encoding of the text at the stream's position by its byte-order mark, the stream left after
// the mark: 1 UTF-16LE, 2 UTF-16BE, 3 UTF-8, 0 no mark (read as ANSI, never as UTF-8).
uint8_t detectStreamEncoding(TStream& stream);

// A separator of blank- and comma-separated lists: a character of code 32 or less, or ",".
bool isBlankCommaSeparator(char16_t c);
// The non-empty runs of non-separators.
std::unique_ptr<TWideStringList> splitBlankCommaList(const std::u16string& text);
std::u16string trimBlankComma(const std::u16string& text);
// The double-quoted value after key, empty when there is none.
std::u16string quotedValueOf(const std::u16string& text, const std::u16string& key);

}  // namespace trevix
