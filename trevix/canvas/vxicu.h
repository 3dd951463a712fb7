// Boundaries of user-perceived characters (grapheme clusters) in UTF-16 text, for caret movement,
// character counting and the split of a text into drawing runs.
//
// TbasicTextIterator carries built-in rules (a base with its combining marks, surrogate pairs,
// emoji with variation selectors, skin-tone modifiers and zero-width-joiner sequences);
// TicuTextIterator asks the ICU library instead. locateIcu binds ICU once at start-up and creates
// the two global character iterators that everything else uses; without ICU they are built-in
// ones. The iterators keep a pointer to the caller's text, not a copy to work on: callers pass the
// text again on every call (precedingIn, followingIn, clusterLengthAt, snapToClusterStart,
// charCount). GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trevix/gdi/vxDeviceText.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

struct UBreakIterator;

// Iterator kinds, as ICU numbers them. The program makes only character iterators.
inline constexpr int32_t textIteratorCharacter = 0;
inline constexpr int32_t textIteratorWord = 1;
inline constexpr int32_t textIteratorLine = 2;
inline constexpr int32_t textIteratorSentence = 3;

class TbasicTextIterator;

// A class of iterator: its virtual constructor.
using TtextIteratorClass = std::unique_ptr<TbasicTextIterator> (*)(int32_t kind, const std::string& locale,
                                                                   const char16_t* text, int32_t length);

class TbasicTextIterator : public TObject {
public:
    const char16_t* text = nullptr;  // not owned
    int32_t length = 0;  // in units
    std::string locale = "en_US";
    bool allInOneRun = false;  // set before splitIntoRuns
    std::vector<uint16_t> runStarts;
    std::vector<uint8_t> runKinds;

    TbasicTextIterator(int32_t kind, const std::string& locale, const char16_t* text, int32_t length);
    ~TbasicTextIterator() override = default;
    TbasicTextIterator(const TbasicTextIterator&) = delete;
    TbasicTextIterator& operator=(const TbasicTextIterator&) = delete;

    // The class reference of the built-in iterator.
    static std::unique_ptr<TbasicTextIterator> create(int32_t kind, const std::string& locale, const char16_t* text,
                                                      int32_t length);
    // An iterator of the given class without text, for "en_US" or the given locale.
    static std::unique_ptr<TbasicTextIterator> createOfKind(TtextIteratorClass cls, int32_t kind);
    static std::unique_ptr<TbasicTextIterator> createWithLocale(TtextIteratorClass cls, int32_t kind,
                                                                const std::string& locale);

    virtual bool isValid();
    virtual void setText(const char16_t* text, int32_t length);
    // Positional moves of the underlying iterator; the built-in rules have none (-1).
    virtual int32_t previous();
    virtual int32_t current();
    virtual int32_t next();
    virtual int32_t first();
    // True at 0 and at length, false outside; inside, at the first unit of a cluster.
    virtual bool isBoundary(int32_t pos);
    // The last boundary before pos: -1 for pos <= 0, length for pos > length.
    virtual int32_t preceding(int32_t pos);
    // The first boundary after pos: 0 for pos < 0, length + 1 for pos >= length.
    virtual int32_t following(int32_t pos);
    virtual int32_t last();
    virtual int32_t precedingIn(const char16_t* text, int32_t length, int32_t pos);
    virtual int32_t followingIn(const char16_t* text, int32_t length, int32_t pos);
    // The number of clusters; 0 for length <= 0.
    virtual int32_t charCount(const char16_t* text, int32_t length);
    // The cluster at pos: its length in units (0 past the end) and, when the result is true, its
    // run kind. A single unit counts only when it is a symbol-block character (kind 1); a cluster
    // of one base and combining marks is kind 0, any other cluster of several units kind 1.
    virtual bool clusterKindAt(int32_t pos, int32_t& runLength, uint8_t& kind);

    // setText, unless the text is the one set last (same pointer, length and content).
    void setTextIfChanged(const char16_t* text, int32_t length);
    // Fills runStarts and runKinds (runKindPlain, runKindDirect) for the text; an empty list
    // means one plain run.
    void splitIntoRuns(const char16_t* text, int32_t count);

    // The unit at i; 0 outside the text.
    char16_t unitAt(int32_t i) const { return (i >= 0 && i < length && text) ? text[i] : u'\0'; }

protected:
    // The shared pre-checks at the text's ends; true when they decide, with the answer in result.
    bool boundaryDecided(int32_t pos, bool& result) const;
    bool precedingDecided(int32_t pos, int32_t& result) const;
    bool followingDecided(int32_t pos, int32_t& result) const;

private:
    int32_t clusterStartAt(int32_t p) const;
    int32_t clusterLastUnit(int32_t p) const;
    void appendRun(int32_t start, uint8_t kind);

    std::u16string lastContent_;  // what the text held when it was set
};

// True when the code point at index (a surrogate pair counts whole) extends the cluster before it:
// U+200D, a variation selector, a skin-tone modifier or a combining mark.
bool isExtendingUnit(const TbasicTextIterator& iterator, int32_t index);

class TicuTextIterator : public TbasicTextIterator {
public:
    UBreakIterator* handle = nullptr;  // null when ICU refused to open one
    int32_t status = 0;  // ICU error code of the last call that reports one

    TicuTextIterator(int32_t kind, const std::string& locale, const char16_t* text, int32_t length);
    ~TicuTextIterator() override;

    // The class reference of the ICU iterator.
    static std::unique_ptr<TbasicTextIterator> create(int32_t kind, const std::string& locale, const char16_t* text,
                                                      int32_t length);

    bool isValid() override;
    void setText(const char16_t* text, int32_t length) override;
    int32_t previous() override;
    int32_t current() override;
    int32_t next() override;
    int32_t first() override;
    bool isBoundary(int32_t pos) override;
    int32_t preceding(int32_t pos) override;
    int32_t following(int32_t pos) override;
    int32_t last() override;
    int32_t charCount(const char16_t* text, int32_t length) override;
};

// Binds ICU from the program folder or the system and creates the two global iterators.
void locateIcu(const std::string& folder, int32_t windowsVersionClass);
// Creates runIterator and caretIterator of the class; false (and both null) when either is not valid.
// While they exist, the device text output splits its texts with runIterator.
bool createTextIterators(TtextIteratorClass cls);
// Frees both iterators and unloads ICU.
void freeTextIterators();
// The two global character iterators; null before locateIcu.
TbasicTextIterator* runIterator();
TbasicTextIterator* caretIterator();

// The clusters of s (its length while there is no run iterator).
int32_t graphemeCount(const std::u16string& s);
// The length of the cluster that starts at pos; 0 when pos is inside a cluster.
int32_t clusterLengthAt(TbasicTextIterator& iterator, const char16_t* text, int32_t length, int32_t pos);
// pos when a cluster starts there, else the start of the cluster that holds it.
int32_t snapToClusterStart(TbasicTextIterator& iterator, const char16_t* text, int32_t length, int32_t pos);

// ICU's name of a character (empty without ICU); nameChoice as ICU numbers them, 0 the Unicode name.
void unicodeCharName(uint32_t cp, int32_t nameChoice, std::string& name);
void unicodeCharNameDefault(uint32_t cp, std::string& name);
// The ICU version ("72.1"), empty when the caret iterator does not use ICU.
void icuVersionText(std::string& text);

}  // namespace trevix
