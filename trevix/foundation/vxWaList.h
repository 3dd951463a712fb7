// TwaList: a sortable list of UTF-16 texts (item texts, table columns, tags), stored in the
// compact text form.
//
// The list owns its texts: every text put in is copied, and removing a text releases it. The
// storage holds one reference per text; a null slot is an empty text, and the slots past count()
// hold no text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/foundation/vxBaseList.h"

namespace trevix {

class TwaList : public TvxBaseList {
public:
    using TwaCompare = uint8_t (*)(const TUnicodeCharArray& item, const TUnicodeCharArray& pivot);

    TwaList();
    ~TwaList() override;

    // int32 count, then each text in the compact form. A count or text longer than the data left
    // raises TvxException and leaves the list as it was.
    void readFrom(TvxFile& file) override;
    void writeTo(TvxFile& file) const override;
    void clear() override;
    void* itemPtr(int32_t i) override { return texts.data() + i; }
    void setCapacity(int32_t n) override;
    // Clamped to the list; releases the texts.
    void extractRange(int32_t first, int32_t last) override;
    void putText(int32_t i, const TUnicodeCharArray& text) override;
    void sort() override;
    void sortDescending() override;
    void setPivot(int32_t i) override { pivot = getText(i); }
    uint8_t comparePivot(int32_t i) override { return activeCompare(getText(i), pivot); }
    void resetSort() override;

    int32_t add(const TUnicodeCharArray& text);
    // n units from start; an empty text when n <= 0.
    int32_t addPart(const TUnicodeCharArray& text, int32_t start, int32_t n);
    int32_t addString(const std::string& s);
    // Each line of the text, split as the wide string list splits lines.
    void addLines(const TUnicodeCharArray& text);
    void insertText(int32_t i, const TUnicodeCharArray& text);
    void insertEmpty(int32_t i, int32_t n);

    // The stored text, shared: valid until the list changes.
    const TUnicodeCharArray& getText(int32_t i) const;
    void getTextCopy(int32_t i, TUnicodeCharArray& text) const;
    void getTextOr(int32_t i, const TUnicodeCharArray& def, TUnicodeCharArray& text) const;
    void getUtf8(int32_t i, std::string& s) const;
    void getUtf8Or(int32_t i, const std::string& def, std::string& s) const;
    // Grows the count to i + 1 when needed, then replaces text i.
    void setText(int32_t i, const TUnicodeCharArray& text);

    void copyTo(TwaList& other) const;
    std::unique_ptr<TwaList> clone() const;
    void joinAll(TUnicodeCharArray& text) const;
    // True when some text differs from the given one; without one, when some text is not empty.
    bool hasTextOtherThan(const TUnicodeCharArray* text = nullptr) const;
    // True when the upper-cased form of some text contains text (pass it upper-cased).
    bool anyContains(const std::u16string& text) const;

    TwaCompare activeCompare;
    TUnicodeCharArray pivot;

protected:
    void releaseItems(int32_t first, int32_t last) override;

private:
    void store(int32_t i, const TUnicodeCharArray& text);

    // An empty text is a null slot: read the texts through getText, never through the slots.
    std::vector<TUnicodeCharArray*> texts;
};

}  // namespace trevix
