// Character runs: how each character of a line of rich text looks. A run (Tcatt) is a full font
// description with its place in the line; the run list (Tcatts) has one entry per character of
// its line. Two forms: compact (one run object at the first character of each span of equally
// formatted characters, the others nil, the span's length in the run) and expanded (every
// character has its own copy; its length counts the characters to the end of its span).
//
// Special runs stand for one character (a blank) each and carry content of their own: a link
// (TLinkCatt), an icon (TiconCatt) and a formula (TMTCatt).
//
// The text-run stream: a kind byte (0 plain characters, 1 a link, 2 an icon, 3 a formula), the
// int16 length, the font record, then what the kind carries (a link its link record, its caption
// quantity and its flags byte; an icon its name). A line's runs follow one another until their
// lengths cover the line's characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "trevix/canvas/vxFont.h"
#include "trevix/foundation/vxObjs.h"

namespace trevix {

class TvxFile;
class TvxCanvas;
class TQLine;
class TvxQ;
class TNLinkTargetBase;
class Tdib32Data;
class TMTDoc;
struct TMTInfo;
struct TcoRect;

// The canvas on which text is measured when no view draws it: a small DIB of the canvas
// subsystem, made on first use.
TvxCanvas& textMeasuringCanvas();
// The system object's default text font, or Arial of 10 pt while there is no system object.
const TvxFont& defaultTextFont();

// The grapheme cluster that starts at index: its length in units, 0 inside a cluster or past the
// end (the text-boundary service, or its built-in rules without ICU).
int32_t graphemeLengthAt(const std::u16string& chars, int32_t index);
// The start of the cluster that holds index (index itself at a start), at least 0.
int32_t graphemeStartOf(const std::u16string& chars, int32_t index);

class Tcatt : public TvxFont {
public:
    // Arial, plain, black, size 0, length 1, not measured.
    explicit Tcatt(TQLine* line);

    // ---- virtual operations, in slot order
    virtual uint8_t kind() const { return 0; }
    // The run's texts contain the (upper-cased) text; only links have texts of their own.
    virtual bool matchesText(const std::u16string& upperText) const {
        (void)upperText;
        return false;
    }
    // A run of the same class for another line with all of this run's fields.
    virtual std::unique_ptr<Tcatt> cloneFor(TQLine* newLine) const;
    // The run leaves the text for good (a link hands its target back).
    virtual void releaseTarget() {}
    // The style of a font: code, name, pitch flags, style with its line kinds, baseline shift,
    // colours and size; the measures are reset.
    virtual void copyStyleFrom(const TvxFont& font);
    // Plain runs of equal fonts merge into one.
    virtual bool canMergeWith(const Tcatt& other) const;
    virtual void resetMeasure();
    // From the run's left to its right over its line's height; mode 2 lets a link hug its symbol.
    virtual void boundsRect(int32_t mode, TcoRect& rect) const;
    // Measures the cluster at index (the whole cluster's width on its first unit, 0 on the others)
    // and answers the cluster's length.
    virtual int32_t measureCluster(const std::u16string& chars, int32_t index);
    // Measures the run's characters from index (its whole length).
    virtual void measureRun(const std::u16string& chars, int32_t index);
    // Measures the cluster at index at the reference size into refWidth.
    virtual int32_t measureClusterRef(const std::u16string& chars, int32_t index);
    // The record after the kind byte: the length, the font and the kind's own fields.
    virtual void readRecord(TvxFile& f);
    // The whole record with the kind byte.
    virtual void writeRecord(TvxFile& f) const;
    void assignTo(TvxFont& target) const override;
    void doApplySignal(const TSL& signal, const TwordPair& ch, bool& colorsChanged, bool& layoutChanged) override;

    // Plain runs are made and freed by the ten thousand when a long line expands and collapses:
    // their blocks are kept for the next ones (other sizes go to the heap as usual).
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size) noexcept;

    // ---- helpers
    void resetMeasures() { resetMeasure(); }
    // Marks the line dirty and its host changed.
    void touchLine();
    // 1 for a special run, else the cluster's length at index (0 inside a cluster or without
    // characters).
    int32_t clusterLength(const std::u16string& chars, int32_t index) const;
    int32_t clusterStart(const std::u16string& chars, int32_t index) const;
    // Kept beside kind() so that the wrapping scans need no call per character.
    bool isSpecial() const { return special_; }

    // ---- coordinates (doc units, y up; x relative to the line's x)
    double absLeft() const;
    double absRight() const { return absLeft() + width; }
    double right() const { return x + width; }
    double baselineY() const;
    double topY() const;
    double bottomY() const;

    TQLine* line;
    double x = 0;
    double width = -1.0;
    double refWidth = -1.0;
    int16_t length = 1;

protected:
    // Set by the special runs' constructors: the run stands for one character of its own.
    bool special_ = false;

private:
    // What measureRun measured last (a digest of the characters and the face) and its width.
    uint64_t measuredKey_ = 0;
    double measuredWidth_ = -1.0;
};

// Measures the clusters of an expanded line entry by entry, as measureCluster (with `reference`,
// measureClusterRef) does. The entries of one run share its face: the widths kept for the face
// of one entry are taken again for the next while name, size and style stay the same, without
// working the face out through the canvas for every character. One pass over a line at a time.
class TclusterMeasure {
public:
    explicit TclusterMeasure(bool reference);
    int32_t operator()(Tcatt& entry, const std::u16string& chars, int32_t index);

private:
    bool reference_;
    uint8_t placement_;
    void* face_ = nullptr;  // the unit widths of the face measured last
};

// A special character that stands for an object of its own (a link, an icon, a formula): its run
// never merges with a neighbour and measures as its one cluster.
class TspecialCatt : public Tcatt {
public:
    explicit TspecialCatt(TQLine* line) : Tcatt(line) { special_ = true; }
    bool canMergeWith(const Tcatt&) const override { return false; }
    void measureRun(const std::u16string& chars, int32_t index) override { measureCluster(chars, index); }
    // The reference width is the width, measured first where it is not yet.
    int32_t measureClusterRef(const std::u16string& chars, int32_t index) override;

protected:
    // A new run of the class on the line with everything of this one.
    template <class Run>
    std::unique_ptr<Tcatt> cloneAs(TQLine* newLine) const {
        auto c = std::make_unique<Run>(newLine);
        assignTo(*c);
        return c;
    }
};

// A link character: its symbol is drawn in the text and it carries the link record and a caption.
class TLinkCatt : public TspecialCatt {
public:
    explicit TLinkCatt(TQLine* line);
    ~TLinkCatt() override;
    // A link whose caption is the text (or "Doc") in the default font, in the style of styleFrom.
    static std::unique_ptr<TLinkCatt> createWithCaption(TQLine* line, const std::u16string* captionText,
                                                        const TvxFont& styleFrom);

    uint8_t kind() const override { return 1; }
    bool matchesText(const std::u16string& upperText) const override;
    std::unique_ptr<Tcatt> cloneFor(TQLine* newLine) const override;
    void releaseTarget() override;
    void copyStyleFrom(const TvxFont& font) override;
    // Also makes sure the target doc lists the doc of this text among its up-links: a run that
    // is made, edited or read has its measures reset.
    void resetMeasure() override;
    void boundsRect(int32_t mode, TcoRect& rect) const override;
    // The symbol's width: 1.45 times half the size when it shows, else 0.
    int32_t measureCluster(const std::u16string& chars, int32_t index) override;
    void readRecord(TvxFile& f) override;
    void writeRecord(TvxFile& f) const override;
    void assignTo(TvxFont& target) const override;
    // A link is always in Arial.
    void setFontCode(uint8_t code) override;
    void setName(const std::string& name) override;

    bool showsSymbol() const { return (linkFlags & 1) == 0; }
    void setShowsSymbol(bool on);
    bool linksText() const { return (linkFlags & 2) != 0; }
    void setLinksText(bool on);
    // Bit 0 linksText, bit 1 showsSymbol.
    uint8_t displayMode() const { return static_cast<uint8_t>((linksText() ? 1 : 0) | (showsSymbol() ? 2 : 0)); }
    void setDisplayMode(uint8_t mode);
    // The link points nowhere (its kind is below 2).
    bool isEmptyLink() const;
    // The symbol at (x, baselineY): a grey-green box with its shadow; a hidden symbol shows a
    // position bar while its text is edited.
    void drawSymbol(TvxCanvas& canvas, bool selected, double x, double baseY) const;

    std::unique_ptr<TNLinkTargetBase> link;
    std::unique_ptr<TvxQ> caption;
    uint8_t linkFlags = 0;

private:
    // The owner doc and target of the last back link made sure of: measures are reset often,
    // the target doc is loaded only when the pair changes.
    std::string backLinkMade_;
};

// A run drawn as a picture of its own (an icon, a formula): it takes black Arial from the style it
// copies, and differs from a font only in its background and underline.
class TpictureCatt : public TspecialCatt {
public:
    using TspecialCatt::TspecialCatt;
    void copyStyleFrom(const TvxFont& font) override;
    bool differs(const TvxFont& other) const override;
};

// An inline icon of the icon library; one character of its line.
class TiconCatt : public TpictureCatt {
public:
    explicit TiconCatt(TQLine* line) : TpictureCatt(line) {}
    ~TiconCatt() override;
    static std::unique_ptr<TiconCatt> createIcon(TQLine* line, const TvxFont& styleFrom, const std::string& name);

    uint8_t kind() const override { return 2; }
    std::unique_ptr<Tcatt> cloneFor(TQLine* newLine) const override;
    void getAscentDescent(double& ascent, double& descent) const override;
    // The icon's width: its picture's aspect (0.8 without one) times its ascent.
    int32_t measureCluster(const std::u16string& chars, int32_t index) override;
    void readRecord(TvxFile& f) override;
    void writeRecord(TvxFile& f) const override;
    void assignTo(TvxFont& target) const override;

    // The picture "<name>.bmp" from the system object's icon cache, kept while the name stays.
    void acquireBitmap();
    void releaseBitmap();
    bool hasBitmap();
    // The width-to-height ratio of the icon's picture; 0.8 when the picture cannot be had.
    double aspect();
    // The picture stretched over the run from the baseline up by the ascent; without one a
    // yellow box framed in red.
    void draw(TvxCanvas& canvas, double x, double baseY);

    std::string iconName;
    Tdib32Data* bitmap = nullptr;  // from the icon cache, given back, not owned

private:
    std::string bitmapName_;
};

// An inline formula; one character of its line. Its size is the font's, its picture follows it.
class TMTCatt : public TpictureCatt {
public:
    explicit TMTCatt(TQLine* line);
    ~TMTCatt() override;
    // A run whose formula loads the formula data.
    static std::unique_ptr<TMTCatt> createFrom(TQLine* line, const TMTInfo& source);
    // A new empty formula in the style of styleFrom.
    static std::unique_ptr<TMTCatt> createNew(TQLine* line, const TvxFont& styleFrom);
    // A formula of pasted data in the style of the text around it, measured.
    static std::unique_ptr<TMTCatt> createPasted(const TMTInfo& info, const TvxFont& style);

    uint8_t kind() const override { return 3; }
    std::unique_ptr<Tcatt> cloneFor(TQLine* newLine) const override;
    // The share baselineRatio of the size lies below the baseline.
    void getAscentDescent(double& ascent, double& descent) const override;
    void setSize(double newSize) override;
    // The formula's width-to-size ratio times the size.
    int32_t measureCluster(const std::u16string& chars, int32_t index) override;
    void readRecord(TvxFile& f) override;
    void writeRecord(TvxFile& f) const override;
    void assignTo(TvxFont& target) const override;
    // A size-factor signal scales the formula; others are font signals.
    void doApplySignal(const TSL& signal, const TwordPair& ch, bool& colorsChanged, bool& layoutChanged) override;

    void updateBaseline();
    // The formula changed: the run measures again, its line lays out and re-wraps.
    void afterEdit();
    void touch();
    void draw(TvxCanvas& canvas, double x, double baseY);
    // The formula's MathML as the Unicode text of the clipboard; its MathML under a MathML format.
    void copyMathMLToClipboard();
    void copyToClipboard(uint32_t format);

    std::unique_ptr<TMTDoc> formula;
    double baselineRatio = 0;
};

// The run list of a line: owns every run object it holds.
class Tcatts : public Tobjs {
public:
    ~Tcatts() override;
    Tcatt* run(int32_t i) const { return i >= 0 && i < count() ? itemAs<Tcatt>(i) : nullptr; }
    // One record; an unknown kind raises "Unknown Class-ID" and nothing stays half-read.
    static std::unique_ptr<Tcatt> readCatt(TvxFile& f, TQLine* line);
    // The records that cover count characters, in the compact form.
    void readRuns(TvxFile& f, TQLine* line, int32_t count);
    // Every run object, in order.
    void writeTo(TvxFile& f) const override;
    // Compact to expanded: every entry gets its own copy, the lengths count down to 1.
    void expand();
    // Expanded to compact: the first entry of each run stays.
    void collapse();
    // Neighbouring runs that can merge become one; a last run reaching past the list is cut.
    bool mergeRuns();
    // Expanded: each entry's length from the entries behind it.
    void recountAll();
    // Expanded: the lengths around one changed entry.
    void recountAround(int32_t index);
    // Expanded, with exact lengths before the change: the entries lo..hi are new or restyled (or
    // lost their followers), the ones behind hi kept theirs. Counts lo..hi and the entry before
    // them anew, then walks back along the chain before them only while a length changes.
    void recountRange(int32_t lo, int32_t hi);
    bool containsText(const std::u16string& upperText) const;
    void releaseTargets();
    void freeRuns();
};

}  // namespace trevix
