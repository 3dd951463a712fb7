// Where a work comes from: a doc's own reference (title, id, authors, publication date, support
// contacts) or the outside source that a doc, a link or a resource stands for (a book, a patent,
// an article, a recording ...). A TvxTags list holds the reference kind and TvxTag entries keyed by
// the field numbers of the tag table below; this unit also gives the table's captions and hints,
// the stream format, the plain-text and HTML forms and the text search.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxTypes.h"
#include "trevix/model/vxObjParts.h"

namespace trevix {

class TvxFile;

// ---- the tag table

// Key 0 and keys 2 to 16 are reference kinds; kinds 3 to 16 describe outside works.
inline constexpr int32_t tagKindUndefined = 0;
inline constexpr int32_t tagKindDocument = 2;
inline constexpr int32_t tagKindFirstExternal = 3;
inline constexpr int32_t tagKindLastExternal = 16;

struct TauthorTagInfo {
    std::string caption;
    std::string label;
    std::string group;
    std::string hint;
    bool isChoice = false;
    bool isShortReference = false;
};

// False for a key the table does not hold.
bool tagInfo(int32_t key, TauthorTagInfo& info);
// The caption of a kind ("" for a key that is not a kind).
std::string tagKindCaption(int32_t kind);
// The text of a choice value; empty past the last value (which ends the list).
std::string tagChoiceText(int32_t key, int32_t value);
bool isShortReferenceKey(int32_t key);

// How the editor lays out one field of a kind.
struct TtagField {
    enum class Shape : uint8_t { text, number, choice, persons, date, shortReference };
    Shape shape = Shape::text;
    int32_t key = 0;  // persons: the first-name key; date: the year key
    // Persons only: shown while the choice key (when not 0) holds one of the values of the mask.
    int32_t dependsOnKey = 0;
    uint32_t choiceMask = 0;
    // Patents: the grant date shows only while the status is 0.
    bool onlyWhileChoiceZero = false;
};
// The fields of a kind in editor order (the dependent person roles in their place); empty for a
// kind without fields.
const std::vector<TtagField>& tagFieldsOfKind(int32_t kind);

// ---- one tag

class TvxTag : public TObject {
public:
    // Value types.
    static constexpr uint8_t typeText = 0;
    static constexpr uint8_t typeChoice = 3;
    static constexpr uint8_t typeFlag = 4;
    static constexpr uint8_t typeSmallNumber = 5;
    static constexpr uint8_t typeNumber = 6;
    static constexpr int32_t unsetSmallNumber = 255;
    static constexpr int32_t unsetNumber = 65535;

    TvxTag() = default;
    // The value is the type's default.
    TvxTag(int32_t key, uint8_t index, uint8_t valueType);

    // Raises the program's exception for a record that ends early or holds an unknown type.
    void read(TvxFile& f);
    void write(TvxFile& f) const;
    std::unique_ptr<TvxTag> clone() const { return std::make_unique<TvxTag>(*this); }
    bool equals(const TvxTag& other) const;
    bool isEmpty() const;
    bool isBlank() const;
    bool hasText() const { return valueType == typeText && !text.empty(); }
    bool isShortReference() const { return isShortReferenceKey(key); }

    void setText(const std::u16string& chars);
    void setChoice(int32_t value);
    void setFlag(bool value);
    void setSmallNumber(int32_t value);
    void setNumber(int32_t value);
    // The getters read a stored value outside the type's range as 0.
    int32_t choice() const;
    bool flag() const;
    int32_t smallNumber() const;
    int32_t numberValue() const;

    // The value as the plain-text form shows it: the text, the choice's text or the number.
    std::u16string valueText() const;
    // The plain-text lines of the tag (nothing for a tag the form leaves out).
    void writeText(std::u16string& out) const;
    // The paragraph of the tag in the HTML form; fullReferences adds group and caption.
    void writeHtml(std::string& out, bool fullReferences) const;

    int32_t key = 0;
    uint8_t index = 0;
    uint8_t valueType = typeText;
    std::u16string text;
    int32_t number = 0;
};

// ---- a list of tags

// The HTML writer's reference options: whole references (kind, captions and every field) and
// the short-reference field; indentCss is the left margin of a whole reference's block.
struct TtagsHtmlOptions {
    bool fullReferences = true;
    bool shortReferences = true;
    std::string indentCss = "1.50em";
};

class TvxTags : public TtagsPart {
public:
    explicit TvxTags(int32_t kind = tagKindUndefined) : kind(kind) {}

    // The record from its version byte on (the kind is read by readTagsOrNil).
    void read(TvxFile& f);
    // The whole record, kind first.
    void write(TvxFile& f) const;
    std::unique_ptr<TvxTags> clone() const;
    // other's tags are freed; it takes this kind and copies of every tag in order.
    void copyTo(TvxTags& other) const;

    int32_t count() const { return static_cast<int32_t>(tags.size()); }
    TvxTag& tag(int32_t i) const { return *tags[static_cast<size_t>(i)]; }
    TvxTag* find(int32_t key, uint8_t index) const;
    TvxTag& findOrAdd(int32_t key, uint8_t index, uint8_t valueType);
    void add(std::unique_ptr<TvxTag> t) { tags.push_back(std::move(t)); }
    // Removes tag i from the list and hands it over.
    std::unique_ptr<TvxTag> extract(int32_t i);
    void deleteTag(const TvxTag* t);
    // The highest index among the tags of either key (-1 when none), and how many tags at that
    // index hold text.
    void personStats(int32_t firstKey, int32_t lastKey, int32_t& highestIndex, int32_t& filledAtHighest) const;
    void removeEmpty();
    bool equals(const TvxTags& other) const;
    bool hasShortReference() const;
    // upperText is upper-cased by the caller.
    bool containsText(const std::u16string& upperText) const override;
    // The plain-text form: the kind's caption, then each shown field and its value.
    std::u16string plainText() const;
    // The plain-text form onto the clipboard as Unicode text.
    void copyAsText() const;
    void writeHtml(std::string& out, const TtagsHtmlOptions& options) const;
    void writeHtml(TvxFile& f, const TtagsHtmlOptions& options) const;

    // ---- as a part of a doc or a link
    void readPart(TvxFile& f) override { read(f); }
    void writePart(TvxFile& f) const override { write(f); }
    std::unique_ptr<TobjPart> clonePart(TObject* newOwner) const override;
    bool isKept() const override { return kind != tagKindUndefined; }

    int32_t kind;
    std::vector<std::unique_ptr<TvxTag>> tags;
};

// Two missing lists are equal, and a missing list equals one of kind 0.
bool tagsEqual(const TvxTags* a, const TvxTags* b);
bool hasTags(const TvxTags* list);
bool hasTagEntries(const TvxTags* list);
// The int32 kind, no list for 0, else the list of that kind read on.
std::unique_ptr<TvxTags> readTagsOrNil(TvxFile& f);
// int32 0 for no list, else the list.
void writeTagsOrNil(TvxFile& f, const TvxTags* list);

// Docs and links make their tag lists here.
void installTags();

// ---- a reference collected by the HTML export

class TvxAuthorRef : public TObject {
public:
    TvxAuthorRef(const std::u16string& linkText, const TvxTags& tags);
    bool equals(const std::u16string& text, const TvxTags* list) const;
    // Its list entry: the anchor "ref" + (number + 1), the tags and a "see more" link.
    void writeHtml(std::string& out, int32_t number, const TtagsHtmlOptions& options) const;

    std::u16string linkText;
    std::unique_ptr<TvxTags> tags;
};

}  // namespace trevix
