// TQLine: one line of rich text. Its UTF-16 characters and, in step with them, the run list; the
// line measures its runs, lays them out left to right after a small inset, works out its ascent,
// descent and height, draws a range of its characters plain or selected, finds characters and
// runs under a pointer, steps the caret by cluster and by word, and inserts and deletes
// characters and runs. The host (the rich text) stacks the lines.
//
// Two states: compact or expanded run list (expanded while the text is edited, so that caret
// places and hit tests read per-character positions), and clean or dirty (any change marks it;
// layout cleans it).
//
// Line stream: the characters as compact UTF-16 text, the run records covering them, and for a
// line without characters one kind byte and the run record of the empty line's style. The box is
// not stored.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/model/vxDim.h"
#include "trevix/text/vxCatt.h"

namespace trevix {

class TrichDoc;
class TusedFiles;
class TvxCanvas;
class TcDoc;
class TsvgShapes;
class TMTCatt;
struct TMTInfo;
class ThtmlWriterServices;
class TscriptBuilder;
class Tfocus;

// What a word step counts: the direction (set: forwards) and the words and separators to pass.
struct TwordCounter {
    bool forward = true;
    int32_t words = 0;
    int32_t separators = 0;
};

class TQLine : public T2dim {
public:
    // Runs start right of the line's x by this much.
    static constexpr double leftInset = 50;

    explicit TQLine(TrichDoc* host);
    ~TQLine() override;

    void u_read(TvxFile& f) override;
    void u_write(TvxFile& f) override;
    // A copy of the line for another host (its characters, runs and empty-line style).
    std::unique_ptr<TQLine> copyFor(TrichDoc* newHost) const;
    // dest gets the characters from..to (to -1: the last) with copies of their runs.
    void copyRange(TQLine& dest, int32_t from, int32_t to);
    void copyTo(TQLine& dest) { copyRange(dest, 0, -1); }

    // ---- characters and runs
    // Characters in one new plain run of the style (the default font when none).
    void insertChars(int32_t index, const std::u16string& text, const TvxFont* style);
    void appendChars(const std::u16string& text, const TvxFont* style) { insertChars(charCount(), text, style); }
    // One unit (and a low surrogate after it) in the style; a symbol font takes the unit into
    // its private-use block (U+F0xx).
    void insertChar(int32_t index, char16_t unit, const TvxFont* style, char16_t unit2 = 0);
    // One unit carried by the given run, which the line takes over.
    void insertRun(int32_t index, char16_t unit, std::unique_ptr<Tcatt> run);
    void appendRun(char16_t unit, std::unique_ptr<Tcatt> run);
    // A blank with a new link to an outside target, captioned by the text.
    TLinkCatt* appendLink(const std::u16string* captionText, const std::u16string& outsideTarget,
                          const TvxFont& style);
    // A blank with an icon of the icon library.
    TiconCatt* appendIcon(const std::string& iconName, const TvxFont& style);
    // A formula run that loads the formula data, in the style.
    TMTCatt* appendFormula(const TMTInfo& source, const TvxFont& style);
    void afterInsert(Tcatt* run, int32_t start, int32_t end);
    // Removes the characters from..to; removed links release their targets.
    void deleteRange(int32_t from, int32_t to);
    // Moves other's characters and runs to the end (at index) of this line; other is freed.
    void appendLine(TQLine* other);
    void insertLine(int32_t index, TQLine* other);
    // Moves the characters from index on, with their runs, to the end of dest (no target is
    // released: the runs live on in dest).
    void moveTailTo(int32_t index, TQLine& dest);
    // Every character in one run of the style.
    void setSingleStyle(const TvxFont& style);
    // A line without characters gets the style of the nearest style run before it in its host,
    // else the host's default text font.
    void ensureEmptyStyle(int32_t index);

    // ---- forms and layout
    void expand();
    void collapse();
    // When dirty: measures, places the runs and computes the height.
    void layout(int32_t from = 0, int32_t to = -1);
    // After one edit in the expanded form: recounts around index, places from `from`.
    // atLast: the last entry the edit added (a pair), when after index.
    void layoutAfterEdit(int32_t index, int32_t from, bool full, int32_t atLast = -1);
    void measureRange(int32_t start, int32_t end);
    void layoutCompact();
    void placeFrom(int32_t k);
    void updateHeight();
    void applyDefaultExtent();
    void invalidateMeasures(bool relayout = false);
    void resetAllMeasures();
    // Wrapping moved characters with their runs into or out of the expanded line: the entries
    // from..to are new at their place (a cut tail: the new last entry). While the lengths were
    // exact they are counted at once over that range, and the next layout need not count the
    // whole line again.
    void recountMoved(int32_t from, int32_t to);
    // The expanded run lengths are exact now.
    bool lengthsKnown() const { return expanded && (lengthsCounted_ || (boxChanged == 0 && lengthsExact_)); }
    // Something changed the runs behind the line's back: the next layout counts every length.
    void forgetLengths() { lengthsExact_ = lengthsCounted_ = false; }

    // ---- drawing (host coordinates); selectMode 0 plain, 1 and 2 selected
    void drawRange(TvxCanvas& canvas, int32_t from, int32_t to, int32_t selectMode);
    void draw(TvxCanvas& canvas) { drawRange(canvas, 0, lastIndex(), 0); }

    // ---- export
    // Text runs in their colours; a link adds its outside target as " [...]" when it points out,
    // an icon its picture.
    void exportToDoc(TcDoc& doc);
    // Spans of text; a link around the text run before it (or its symbol), an icon as a picture
    // in the page's companion folder.
    void writeHtml(TvxFile& f, ThtmlWriterServices& writer);
    // One pass of the text's SVG: 0 the run backgrounds as rectangles, 1 the characters as text
    // spans, 2 the pictures of icons and formulas (not written yet). Coordinates are relative to origin (the host's left and
    // bottom); the spans stand in a text element turned over at baseY, so that the characters
    // are upright; with anchorEnd a span is placed by its right edge.
    void writeSvg(TvxFile& f, TsvgShapes& shapes, int32_t pass, const TcoP& origin, double baseY, bool anchorEnd);

    // ---- script text
    // Hands the line to a script builder (continued with " \" unless it is the last or ends in
    // "\") and registers the script docs its links import.
    void addToScript(TscriptBuilder& builder, bool isLast);
    // The run links a library doc whose caption starts a definition and that the builder does not
    // import yet; doc is that doc.
    static bool linksScriptDef(TscriptBuilder& builder, const Tcatt* run, Tfocus*& doc);

    // ---- hit tests (x in the host's coordinates)
    int32_t caretIndexAt(double x);
    // The run under x whose kind is in the set (bit k for kind k); -1 when none.
    int32_t runIndexAt(uint32_t kinds, bool tail, double x);

    // ---- caret and word steps
    // In caret mode 0 the caret stops at grapheme-cluster boundaries; in mode 1 (the sub-caret)
    // at every code point, surrogate pairs kept together. One mode for the whole program.
    static uint8_t caretMode;
    int32_t prevCaretIndex(int32_t i) const;
    int32_t nextCaretIndex(int32_t i) const;
    void countWords(TwordCounter& counter, int32_t from) const;
    bool stepWords(TwordCounter counter, int32_t& pos) const;

    // ---- queries
    int32_t charCount() const { return static_cast<int32_t>(chars.size()); }
    int32_t lastIndex() const { return charCount() - 1; }
    int32_t endIndex() const { return charCount(); }
    bool isEmpty() const { return runs.count() == 0; }
    double baseline() const { return bottom() + descent; }
    double aboveBaseline() const { return height - descent; }
    // The run of character i (nil outside); a compact line expands first when it is inside a run.
    Tcatt* runAt(int32_t i);
    // The run object that covers character i in either form, without expanding.
    Tcatt* runCovering(int32_t i) const;
    char16_t charAt(int32_t i) const { return i >= 0 && i < charCount() ? chars[static_cast<size_t>(i)] : u'\0'; }
    bool isZeroWidthAt(int32_t i);
    int32_t firstNonBlank() const;
    int32_t lastNonBlank() const;
    bool startsWith(const std::string& text) const;
    bool startsWithBlockKeyword() const;
    int32_t index() const;
    bool isHostEditLine() const;
    Tcatt* lastRun() const;
    TLinkCatt* firstLinkRun() const;
    // With bitmaps asked for: "<icon name>.bmp" of every icon run.
    void collectUsedFiles(TusedFiles& set) const;
    // The largest run size (the empty-line style's for an empty line).
    double maxRunSize() const;
    // The first plain run in a proportional font from `from`, or the empty-line style.
    const Tcatt* firstStyleRun(int32_t from = 0) const;
    const Tcatt* lastStyleRunFrom(int32_t i) const;
    const Tcatt* lastStyleRun() const { return lastStyleRunFrom(lastIndex()); }
    const Tcatt* firstPlainRun(int32_t from = 0) const;
    // The last run is plain and the last character a blank, a hyphen or a soft hyphen.
    bool endsWithBreak() const;
    // Every unit but a blank and the marks that end a word.
    static bool isWordChar(char16_t unit) {
        switch (unit) {
            case u' ':
            case u'!':
            case u',':
            case u'-':
            case u'.':
            case u':':
            case u';':
            case u'?':
            case u'\u00AD': return false;
            default: return true;
        }
    }
    bool isWordCharAt(int32_t i) const;
    bool hasTwoWords() const;
    bool containsText(const std::u16string& upperText) const;
    // The width at the reference size; indentedWidth adds the host's indent for this line.
    double naturalWidth();
    double indentedWidth();
    // indentedWidth() > limit, measuring no further than needed.
    bool widerThan(double limit);
    void releaseTargets() { runs.releaseTargets(); }
    // Every run's size times the factor.
    void scaleSizes(double factor);

    TrichDoc* host;
    uint8_t expanded = 0;
    double descent = 0;
    std::u16string chars;
    Tcatts runs;
    std::unique_ptr<Tcatt> emptyStyle;

private:
    // Before an edit of one place: whether the run lengths were exact, so that recounting around
    // the edit leaves them exact.
    // The edit counts its own lengths or leaves them all to the next layout.
    void beginEdit() {
        editExact_ = lengthsCounted_ || (boxChanged == 0 && lengthsExact_);
        lengthsCounted_ = false;
    }

    // The expanded run lengths were exact when the line was last laid out.
    bool lengthsExact_ = false;
    // Since then only moves that counted their own range changed the runs: still exact.
    bool lengthsCounted_ = false;
    bool editExact_ = false;
};

}  // namespace trevix
