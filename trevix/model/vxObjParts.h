// The parts of objects and docs that subsystems above the model build.
//
// An object of a doc holds its quantity text, link, note, list marker, symbol and tick as
// parts; a doc holds its title and tags. The model creates, stores, reads, writes and copies these
// parts without knowing their classes: each part class implements TobjPart, and the subsystem
// that builds it registers a maker for its kind at start-up (vxModelInit). A stored record whose
// part has no maker yet cannot be read: it raises "Unknown Class-ID", as the object factory does
// for a kind that is not built.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "trevix/foundation/vxTypes.h"
#include "trevix/model/vxDim.h"

namespace trevix {

class TcDoc;
class TvxFile;
class TvxFont;
class TvxCanvas;
class TCList;
class TusedFiles;
struct TMTInfo;

class TobjPart {
public:
    virtual ~TobjPart() = default;

    // The part's own record.
    virtual void readPart(TvxFile& f) = 0;
    virtual void writePart(TvxFile& f) const = 0;
    // An equal part for another holder (an object or a doc).
    virtual std::unique_ptr<TobjPart> clonePart(TObject* newOwner) const = 0;
    // Whether the holder stores it: a link that is set, a note that is not empty, at least one
    // connection; every other part is stored while it exists.
    virtual bool isKept() const { return true; }
    // Its holder moved by (dx, dy).
    virtual void movePart(double dx, double dy) {
        (void)dx;
        (void)dy;
    }
    // Its holder is being deleted: a link releases its target, a note deletes its doc, actions
    // are told.
    virtual void endForDelete() {}
};

// A list of reference tags (a work's title, authors, dates ...) that docs and links keep; the
// dialogs make it.
class TtagsPart : public TobjPart {
public:
    // upperText is upper-cased by the caller.
    virtual bool containsText(const std::u16string& upperText) const = 0;
};

// The link of an object to a doc, a gate doc or an outside resource.
class TlinkPart : public TobjPart {
public:
    // The text shown for the link in the status bar.
    virtual std::u16string linkText() const = 0;
    // Lets a link search visit the link.
    virtual void visitBy(TObject& search) = 0;
    // The id of the doc the link points to; empty for other targets.
    virtual std::string targetDocId() const = 0;
    // The link forgets its target (the doc it pointed to is gone).
    virtual void clearTarget() {}
    // 1 a link to a doc, 2 an outside resource (a file, a folder, an address).
    virtual uint8_t kindGroup() const { return targetDocId().empty() ? 2 : 1; }
    // The target of a link of kind group 2 is known.
    virtual bool targetResolved() const { return true; }
    // Follows the link: mode 0 its target (a doc is made when it does not exist yet), 1 the gate
    // doc, 2 the folder that holds the target. False when nothing opened.
    virtual bool follow(int32_t mode) {
        (void)mode;
        return false;
    }
    // The settings dialog of the link; true when it ended with a search text for the library.
    virtual bool editSettings(std::u16string& searchText) {
        (void)searchText;
        return false;
    }
    // The texts of the link contain the text (given upper-cased).
    virtual bool containsText(const std::u16string& upperText) const {
        (void)upperText;
        return false;
    }
    // The holder's caption was edited: a doc the link points to takes it as its title.
    virtual void pushCaptionToTarget() {}
    // The holder was pasted from the object clipboard into a doc.
    virtual void pasted() {}
    // Where the link leads in an exported page: the page of the target doc (its id and
    // ".html"), else the link's text.
    virtual std::string exportHref() const;
};

// A part with a box of its own on its holder's canvas: the text part, the image part, the list
// marker, the symbol and the tick. The box (T2dim's left, top, width and height) is in the
// holder's coordinates; moving the holder moves the part.
class TboxPart : public T2dim, public TobjPart {
public:
    void movePart(double dx, double dy) override { moveBy(dx, dy); }
    // Measures the part again; its size may change. The holder is not told.
    virtual void measurePart() {}
    // Places the part so that its line starts at x with its baseline at baseY (list markers,
    // symbols and ticks stand on the first line of their holder's text).
    virtual void setPosAtBase(double x, double baseY) = 0;
    // Draws the part into the canvas in its holder's coordinates; kinds that draw override it.
    virtual void drawPart(TvxCanvas& canvas) { (void)canvas; }
    // A list marker's advance: its width and a third of its height.
    double advance() const { return width + height / 3; }
    // The colours of a symbol, tick or list marker: its background (0 none) and its foreground.
    virtual Tcolor32 partColor(bool background) const {
        (void)background;
        return 0;
    }
    virtual void setPartColor(bool background, Tcolor32 color) {
        (void)background;
        (void)color;
    }
    // The font size of a symbol or tick; setPartSize answers whether the size changed.
    virtual double partSize() const { return 0; }
    virtual bool setPartSize(double size) {
        (void)size;
        return false;
    }

    // ---- export (list markers, symbols and ticks; nothing in the base)
    // With spacing, a blank comes first: the part follows the text on its line.
    virtual void writeHtml(TvxFile& f, bool spacing) const {
        (void)f;
        (void)spacing;
    }
    virtual void writeSvg(TvxFile& f) const { (void)f; }
    virtual void writeCDoc(TcDoc& doc) const { (void)doc; }
    // A list marker's kind (4 a picture), its text form ("1. ") and its list level.
    virtual uint8_t markerKind() const { return 0; }
    virtual std::u16string markerText() const { return {}; }
    virtual int32_t markerListLevel() const { return 1; }
    // A list marker writes its numbering style into a paragraph style of the intermediate doc.
    virtual int32_t markerListStyle() const { return -1; }
};

// The symbol of an object: characters of a font or a picture of the icon library.
class TsymbolPart : public TboxPart {
public:
    // No characters (or only a NUL), or a picture without a file name.
    virtual bool isEmpty() const = 0;
    virtual void clear() = 0;
    // Takes the other symbol's characters or picture and colours; its own size and style stay.
    virtual void takeSymbolFrom(const TsymbolPart& other) = 0;
    // Becomes an equal copy of the other symbol.
    virtual void assignFrom(const TsymbolPart& other) = 0;
    // One character (a UTF-16 unit, or a pair with the low surrogate in the high half) in a copy
    // of the font, named by its Unicode name.
    virtual void setCharInFont(const TvxFont& font, uint32_t packedChar) = 0;
    // The icon-library bitmap a picture symbol uses.
    virtual void collectUsedFiles(TusedFiles& set) const = 0;
};

// Where the caret of a text sits: its x inside the line, the line's left, the first line's
// baseline, the line height and the font size, in the holder's coordinates.
struct TcaretInfo {
    double x = 0;
    double lineLeft = 0;
    double baseline = 0;
    double lineHeight = 0;
    double fontSize = 0;
};

// The quantity text of an object and the title of a doc.
class TtextPart : public TboxPart {
public:
    // Replaces the text by UTF-16 characters in the font (the default font when none is given).
    virtual void setWideText(const std::u16string& text, const TvxFont* font) = 0;
    // The characters of all lines, one blank between lines.
    virtual std::u16string plainText() const = 0;
    virtual bool textEmpty() const = 0;
    // The holder shows the text only while the shown flag is set.
    virtual void setShown(bool flag) { shown = flag; }
    // 0 no text, 1 rich text.
    virtual uint8_t textMode() const { return 1; }
    virtual void setTextMode(uint8_t mode) { (void)mode; }
    // Marks the text for measuring again (deep: every line) and its holder for a new layout.
    virtual void invalidateText(bool deep) { (void)deep; }
    // Measures again and tells the holder when the size changed.
    virtual void updateSize() {}
    // The text breaks its lines at the width (-1: only where its lines end); false for a text
    // that does not break lines.
    virtual bool takeLineBreakWidth(double width) {
        (void)width;
        return false;
    }
    virtual double firstAscent() const = 0;
    virtual double fontSize() const = 0;
    virtual TcaretInfo caretInfo() const = 0;
    // The paragraphs of the rich text (0 without one), and one empty paragraph added when there
    // is none.
    virtual int32_t paragraphCount() const { return 0; }
    virtual void ensureParagraph() {}
    // Rich text that flows around its holder's image, and its flowing again.
    virtual bool wrapsAroundHost() const { return false; }
    virtual void reflow() {}
    // Every font size of the text times the factor, then measured again.
    virtual void scaleFonts(double factor) { (void)factor; }
    // The label mode (0 none, 1 general, 2 row, 3 column), kept with the text, and whether the
    // text's label equals a text.
    virtual uint8_t labelMode() const = 0;
    virtual void setLabelMode(uint8_t value) = 0;
    virtual bool labelEquals(const std::u16string& text) const { return plainText() == text; }
    // Why no link may be made over the text: 0 none, 3 the text has several styles, 4 it holds
    // an embedded link.
    virtual int32_t linkRefusalCode() const = 0;
    // The font the tool bar's font panel shows for the text; nullptr when it has none to show.
    virtual const TvxFont* shownFont() const = 0;
    // The link of the first link run of the text; nil without one.
    virtual TlinkPart* firstLinkRun() const { return nullptr; }
    // Makes a link run over the whole text from a copy of the link; false when the text cannot.
    virtual bool takeLinkOverText(const TlinkPart& link) {
        (void)link;
        return false;
    }
    // A text that is a single formula, with its MathML form in the presentation or the content
    // flavour (made when missing); empty when it cannot be had.
    virtual bool isSingleFormula() const = 0;
    virtual std::string mathML(bool presentation) = 0;
    // ---- editing in place
    // Starts editing: a history step is opened and the editor takes the signals. Only rich text
    // is edited; a single formula is edited as a formula unless asText is set; with atPointer the
    // caret goes to the signal's pointer. False when the text refuses.
    virtual bool startEditing(TSL& signal, bool atPointer, bool asText) {
        (void)signal;
        (void)atPointer;
        (void)asText;
        return false;
    }
    virtual bool isEditing() const { return false; }
    // A text of one line that holds one formula can have it edited in the math text dialog:
    // the formula is selected and edited, the signal carrying the view.
    virtual bool hasOneFormulaLine() { return false; }
    virtual void editOneFormula(TSL* signal) { (void)signal; }
    // Puts one new, empty formula into an empty rich text (an equation item's start).
    virtual void insertNewFormula() {}
    // ---- pasted rich text, run by run
    // Appends the characters in the style (the default text font when nil) to the last line,
    // and, for a link target, a link run to it captioned by the characters.
    virtual void appendPastedRun(const std::u16string& text, const TvxFont* style, const std::u16string& link) = 0;
    // Appends a formula of the equation info in the style of the last run.
    virtual void appendPastedFormula(const TMTInfo& info) = 0;
    // The pasted text is complete: the blanks at its start and end go, and it is measured again.
    virtual void finishPastedText() = 0;
    // A plain value becomes rich text that shows it (the text mode becomes 1).
    virtual void toRichText() { setTextMode(1); }
    // Applies a font signal to the whole text; true when it changed the layout.
    virtual bool applyFontSignal(const TSL& signal) {
        (void)signal;
        return false;
    }
    // The files that the text refers to (pictures in rich text).
    virtual void collectUsedFiles(TusedFiles& set) const { (void)set; }
    virtual void pasted() {}

    // ---- export: the plain text in the default font at the text's size, kinds with rich text
    // write their runs
    virtual void writeHtml(TvxFile& f) const;
    // A text element on the first baseline, upright in the doc's coordinates (y up).
    virtual void writeSvg(TvxFile& f) const;
    virtual void writeCDoc(TcDoc& doc) const;
    // The font the text is exported in: the default font at the text's size.
    virtual std::unique_ptr<TvxFont> exportFont() const;
    // The first run of the rich text holds one character (a unit, or a surrogate pair packed
    // with the low surrogate in the high half): that character and the run's font.
    virtual bool firstRunChar(uint32_t& packedChar, const TvxFont*& font) const {
        (void)packedChar;
        (void)font;
        return false;
    }
    // The first paragraph's characters (the whole text for a plain one).
    virtual std::u16string firstParagraph() const { return plainText(); }
    // ---- link runs of rich text, at a character position (line, index); none in the base
    // The link run that the text's last hit test found under the pointer.
    virtual bool hoveredLinkRun(int32_t& line, int32_t& index) const {
        line = index = -1;
        return false;
    }
    virtual bool hasLinkRunAt(int32_t line, int32_t index) const {
        (void)line;
        (void)index;
        return false;
    }
    // The run's link when it is one the object can follow; nil otherwise.
    virtual TlinkPart* linkRunLink(int32_t line, int32_t index) const {
        (void)line;
        (void)index;
        return nullptr;
    }
    // The text the status bar shows for the run.
    virtual std::u16string linkRunText(int32_t line, int32_t index) const {
        (void)line;
        (void)index;
        return {};
    }
    // The run's rectangle in the holder's coordinates.
    virtual bool linkRunRect(int32_t line, int32_t index, TcoRect& rect) {
        (void)line;
        (void)index;
        (void)rect;
        return false;
    }
    // The colour of a font signal goes to the run; false when there is no run.
    virtual bool applyLinkRunSignal(int32_t line, int32_t index, const TSL& signal) {
        (void)line;
        (void)index;
        (void)signal;
        return false;
    }
    // The run is selected and copied to the clipboard.
    virtual bool copyLinkRun(int32_t line, int32_t index) {
        (void)line;
        (void)index;
        return false;
    }

    bool shown = true;
};

// The image part of an item: its slides, its box and its shown flag.
class TimagePart : public TboxPart {
public:
    void setPosAtBase(double x, double baseY) override { moveTo(x, baseY + height); }
    // Both sides times the factors, with the image's size test.
    virtual void scaleImage(double sx, double sy) = 0;
    // The image takes the size of its pictures.
    virtual void takeNaturalSize() = 0;
    // A picture file becomes the image's picture; false when it cannot be loaded. Image kinds
    // without picture files load none.
    virtual bool loadPictureFile(const std::string& path) {
        (void)path;
        return false;
    }
    // The optional second file name of the image's picture.
    virtual void setSecondFileName(const std::string& name) { (void)name; }

    // ---- export: the current slide as a picture element, into the intermediate doc as a
    // picture; nothing in the base.
    // align: "left" or empty.
    virtual void writeHtml(TvxFile& f, const std::string& align) const {
        (void)f;
        (void)align;
    }
    virtual void writeSvg(TvxFile& f) const { (void)f; }
    virtual void writeCDoc(TcDoc& doc, const std::u16string& altText) const {
        (void)doc;
        (void)altText;
    }

    bool shown = true;
};

enum class TpartKind : uint8_t {
    quantity,  // the text part of an object, and the doc title
    link,
    note,
    marker,
    symbol,
    tick,
    image,  // the image part of an item
    docTags,  // kind: the stored reference kind (never 0)
    count
};

// Makes a part for its holder; kind is the discriminator that the stored record carries (0
// where it carries none). nullptr for a kind the maker does not serve.
using TpartMaker = std::function<std::unique_ptr<TobjPart>(TObject* holder, int32_t kind)>;

void registerPartMaker(TpartKind part, TpartMaker maker);
bool hasPartMaker(TpartKind part);
// A new part, or nullptr when no maker is registered or it does not serve the kind.
std::unique_ptr<TobjPart> makePart(TpartKind part, TObject* holder, int32_t kind = 0);
// The same, raising "Unknown Class-ID" instead of answering nullptr: for readers of records.
std::unique_ptr<TobjPart> makePartForRead(TpartKind part, TObject* holder, int32_t kind = 0);

// A copy of a part for another holder, or nullptr for none.
std::unique_ptr<TobjPart> clonePartOrNil(const TobjPart* part, TObject* newOwner);
template <class T>
std::unique_ptr<T> clonePartAs(const T* part, TObject* newOwner) {
    std::unique_ptr<TobjPart> c = clonePartOrNil(part, newOwner);
    if (auto* typed = dynamic_cast<T*>(c.get())) {
        c.release();
        return std::unique_ptr<T>(typed);
    }
    return nullptr;
}

}  // namespace trevix
