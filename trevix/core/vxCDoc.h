// TcDoc: the intermediate document of the text converters. Objects write themselves into it as
// paragraphs of text runs and pictures; the text, RTF and HTML converters read it from there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/core/vxReaderItems.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TStream;
class TvxFont;
class TMetafile;
class TgenericControl;

// The list and indent level of a written paragraph.
struct TcDocLevelStyle {
    static TcDocLevelStyle create() { return {}; }

    // 0 a plain paragraph; any other kind makes it a list paragraph with a marker.
    int32_t listKind = 0;
    int32_t listLevel = 0;
    int32_t indent = 0;  // pixels, the doc's level times the unit
    int32_t indentUnit = 40;
    int32_t markerFlags = 1;
    // Nested numbering: 1 when the first level ends with ".".
    uint8_t withDot = 0;
    // The first number of a numbered list.
    int32_t start = 1;
};

// The style of one paragraph: its text colour, background, list and alignment.
struct TcDocParaStyle {
    // Black text, no background, no list, the default alignment.
    static TcDocParaStyle create() { return {}; }

    Tcolor32 color = 0xFF000000;
    Tcolor32 background = 0;
    // The list's numbering style; -1 none.
    int32_t listStyle = -1;
    // 0 left, 1 right, 2 centre; -1 the default.
    int32_t alignment = -1;
    TcDocLevelStyle levelStyle;
    Tcolor32 borderColor = 0xFF000000;
    uint8_t borderStyle = 0;  // 0 none
};

// A picture in a doc: its encoded data ("png", "jpeg", "emf" or "wmf") and its size in pixels.
class TcDocPicture : public TObject {
public:
    std::string data;
    std::string format = "png";
    int32_t width = 0;
    int32_t height = 0;
};

enum class TcDocRunKind : uint8_t { text, picture, control, lineBreak, marker };

// A piece of a paragraph: text in a colour and font, a picture (with its alternative text or its
// graphic), an equation control, a line break or a list marker.
struct TcDocRun {
    std::u16string text;
    Tcolor32 color = 0xFF000000;
    bool picture = false;
    TcDocRunKind kind = TcDocRunKind::text;
    std::shared_ptr<const TvxFont> font;  // nil: the doc's base font in the colour
    std::u16string link;  // the link target of a text run; empty: no link
    std::shared_ptr<TcDocPicture> graphic;
    std::string tag;  // a picture's tag
    std::shared_ptr<TgenericControl> control;
    int32_t markerStart = -1;  // a marker's first number; -1 continues the list
};

struct TcDocParagraph {
    TcDocParaStyle style;
    // The list level, -1 outside lists.
    int32_t level = -1;
    // The tree depth the paragraph was written at.
    int32_t depth = 0;
    std::vector<TcDocRun> runs;
    // A table paragraph holds the table of this index of the doc's tables (-1: none).
    int32_t table = -1;
};

// One stored cell of a table: where it starts, what it spans, its size in doc units, its fill
// (0: none), its alignment code and the paragraphs of its content.
struct TcDocCell {
    int32_t row = 0;
    int32_t col = 0;
    int32_t rowSpan = 1;
    int32_t colSpan = 1;
    double width = 0;
    double height = 0;
    Tcolor32 fill = 0;
    int32_t alignment = -1;
    std::vector<TcDocParagraph> paragraphs;
    Tcolor32 borderColor = 0;
    Tcolor32 borderLightColor = 0;
};

// A table of rows and columns: the column widths in doc units, the outer border, and the stored
// cells in row-major order (a cell spanning others stands once, at its first row and column).
struct TcDocTable {
    int32_t rows = 0;
    int32_t cols = 0;
    std::vector<double> colWidths;
    Tcolor32 borderColor = 0xFF000000;
    double borderWidth = 0;
    std::vector<TcDocCell> cells;
    // The colour between the cells (0: none) and the lines around each cell.
    Tcolor32 backColor = 0;
    double cellBorderWidth = 0;
    Tcolor32 cellBorderColor = 0xFF000000;
    // The stored cell covering each (row, col), row by row; nullptr where none does.
    std::vector<const TcDocCell*> coverage() const;
    // The stored cell starting at (row, col); nullptr when none starts there.
    TcDocCell* cellAt(int32_t row, int32_t col);
};

// The look of a table cell as its table gives it: its size in doc units, its fill (0: none) and
// its alignment code (5, 6 and 7 put the content at the top, centre and bottom).
struct TcDocCellFormat {
    double width = 0;
    double height = 0;
    Tcolor32 fill = 0;
    int32_t alignment = -1;
};

// An image object as a doc takes its picture: the object's width in screen pixels and its
// picture drawn at a width (a bitmap may keep a width of its own); null when none can be made.
class TcDocImageObject {
public:
    virtual ~TcDocImageObject() = default;
    virtual int32_t cdocPixelWidth() const = 0;
    virtual std::shared_ptr<TcDocPicture> cdocPicture(int32_t pixelWidth) const = 0;
};

class TcDoc;

// The rich-text control a doc serves while attached: the UI layer's rich-text box behind it.
class TcDocEditor {
public:
    virtual ~TcDocEditor() = default;
    // The doc the control serves (null: none); the control links or unlinks its behaviour part
    // and its hyperlink events.
    virtual TcDoc* servedDoc() const = 0;
    virtual void serveDoc(TcDoc* doc) = 0;
    // Empties the control's document and lays it out again.
    virtual void clearContent() = 0;
};

// The raw-item callback: a data (the doc's or a cell's paragraphs) and the index of one item.
using TcDocRawCallback = std::function<void(const std::vector<TcDocParagraph>& data, int32_t index)>;

class TcDoc {
public:
    TcDoc() = default;
    ~TcDoc();
    TcDoc(const TcDoc&) = delete;
    TcDoc& operator=(const TcDoc&) = delete;

    // ---- the control served
    // Serves the control, taking it from the doc that served it before.
    void attachTo(TcDocEditor& control);
    // Serves the converters' hidden control (cdocConverters().defaultEditor); nothing without one.
    void attachDefault();
    TcDocEditor* editor = nullptr;
    // The tag of a read link: its target without carriage returns and line feeds.
    static std::u16string onReadHyperlink(const std::u16string& target);
    // The target written for a link run: its tag.
    static std::u16string onWriteHyperlink(const TcDocRun& run) { return run.link; }

    // ---- the session of one converter
    // Empties the doc (and an attached control), forgets the callbacks and the base font, and
    // lets the control go.
    void detach();
    void clear();
    void beginDoc() { clear(); }
    void endDoc() {}
    void beginBlock() { level = 0; }
    void endBlock() {}

    // ---- paragraphs
    // A paragraph of that background; the next item opens it.
    void addParagraph(Tcolor32 backColor);
    // A list paragraph gets a marker numbered from markerStart (>= 0) or continuing the list;
    // while no new paragraph is allowed, the paragraph is a line break in the open one.
    void addStyledParagraph(TcDocParaStyle style, int32_t markerStart);
    void allowNewParagraph() { newParagraphAllowed = true; }
    void closeObject();
    void startParagraphNext() { pendingStart = true; }

    // ---- runs; a nil font keeps the previous run's
    void addText(const std::u16string& chars, const TvxFont* font);
    void addTextRange(const std::u16string& chars, int32_t start, const TvxFont* font, int32_t count);
    void addLinkText(const std::u16string& chars, const TvxFont* font, const std::u16string& link);
    void addLinkTextRange(const std::u16string& chars, int32_t start, const TvxFont* font, const std::u16string& link,
                          int32_t count);
    void addPicture(std::shared_ptr<TcDocPicture> graphic, const std::string& tag = {});
    // The picture of an image object, drawn at its width in screen pixels limited to 300..6000;
    // nothing (false) when it cannot be made. The alternative text stays with it for plain text.
    bool addImageObject(const TcDocImageObject& obj, const std::u16string& altText = {});
    bool addImageObjectLink(const TcDocImageObject& obj, const std::u16string& link, const std::u16string& altText = {});
    // An OLE equation: its class name, its stored data from the stream's position to its end,
    // its picture (a metafile) and second stream, its size in doc units and its baseline value.
    void addOleEquation(const std::string& name, TStream& data, double value, const TMetafile* picture,
                        TStream* secondStream, double width, double height);
    void addMathML(const std::u16string& text);
    // Any equation control as a run.
    void addControl(std::shared_ptr<TgenericControl> control);

    // ---- tables of cells one by one, merged afterwards
    int32_t addTable(int32_t rows, int32_t cols);
    // False for a cell that does not exist or is covered by a merge.
    bool enterCell(int32_t tableIndex, int32_t row, int32_t col);
    void leaveTable(int32_t tableIndex);
    void setCurrentTable(int32_t tableIndex) { currentTable = tableIndex; }
    void mergeCells(int32_t row, int32_t col, int32_t colSpan, int32_t rowSpan);
    // The format of the current table's cell that starts at (row, col); false when none does.
    bool setCellFormat(int32_t row, int32_t col, const TcDocCellFormat& format);
    // The current table's outer border, and its cell lines (one black pixel) with the cell
    // style's colour between the cells.
    void setTableBorder(const TosGridBorderStyle& border);
    void setTableCellStyle(const TosGridCellStyle& cellStyle);

    // ---- reading
    void setBaseFont(const TvxFont* font);
    // The rest of the stream as UTF-16 text up to the first NUL, one paragraph a line; empty
    // lines, leading line breaks and trailing control characters dropped when asked.
    void loadText(TStream& stream, bool dropEmptyLines);
    // False when the installed RTF reader refuses the data (nothing is added then).
    bool loadRtf(TStream& stream);
    // HTML is not read into the doc: its walk gives read start and end only.
    bool loadHtml(TStream& stream);
    // UTF-16 text, paragraphs ended by CR LF.
    void saveText(TStream& stream, bool flag = false);
    void saveRtf(TStream& stream, bool flag = false);
    // Read start, the walk of the doc, read end, all to itemCallback.
    void emitItems();
    void walkData(const std::vector<TcDocParagraph>& data);
    // Every item of the data and, after a table, of its cells; the index of the last item.
    int32_t walkRawItems(const std::vector<TcDocParagraph>& data);

    TreaderCallback itemCallback;
    const TvxFont* baseFont = nullptr;
    TcDocRawCallback rawItemCallback;
    int32_t level = 0;
    bool newParagraphAllowed = true;
    // The reading properties of RTF: embedded objects and math groups left out.
    bool ignoreRtfObjects = false;
    bool ignoreRtfMath = false;

    // Text and pictures go into the open paragraph; a plain one is opened when none is.
    void addText(const std::u16string& text);
    void addPicture(const std::u16string& altText);
    // The colour of the text added from now on.
    void setColor(Tcolor32 c) { color = c; }
    // Ends the open paragraph, if any.
    void closeParagraph() { open = false; }
    // All text of the paragraphs, one line each; a table's rows are lines with its cells
    // separated by tabs.
    std::u16string plainText() const;

    // ---- tables
    // A table paragraph holding a new table of rows × columns, which becomes the current table;
    // its index.
    int32_t beginTable(int32_t rows, int32_t cols);
    // Paragraphs go into a new cell of the current table until endCell.
    TcDocCell& beginCell(int32_t row, int32_t col, int32_t rowSpan, int32_t colSpan);
    void endCell();
    TcDocTable* table() { return currentTable >= 0 ? &tables[size_t(currentTable)] : nullptr; }
    // The paragraphs new text goes into: the open cell's, else the doc's.
    std::vector<TcDocParagraph>& target();

    int32_t depth = 0;
    Tcolor32 color = 0xFF000000;
    bool open = false;
    std::vector<TcDocParagraph> paragraphs;
    std::vector<TcDocTable> tables;
    int32_t currentTable = -1;
    int32_t currentCell = -1;

private:
    TcDocParagraph& current();
    TcDocRun& addRun(TcDocRun run);
    bool pendingStart = false;
    TcDocParaStyle pendingStyle;
    int32_t pendingMarker = -1;
    std::shared_ptr<const TvxFont> lastFont;
    std::shared_ptr<const TvxFont> defaultFont;
};

// The text of paragraphs: their runs' text, paragraphs and table rows ended by the line end,
// cells separated by tabs; pictures with their alternative text when asked.
std::u16string cdocParagraphsText(const TcDoc& doc, const std::vector<TcDocParagraph>& paragraphs,
                                  const std::u16string& lineEnd, bool withPictures);

// The converters that write an intermediate doc out and read text into one; the converters
// install them (unset: nothing is written or read).
struct TcdocConverters {
    // The doc as RTF bytes.
    std::function<std::string(const TcDoc& doc)> writeRtf;
    // The doc as UTF-16 text, paragraphs ended by CR LF.
    std::function<std::u16string(const TcDoc& doc)> writeUnicodeText;
    // A text into paragraphs, one a line.
    std::function<void(const std::u16string& text, TcDoc& doc)> readUnicodeText;
    // RTF bytes appended to the doc; false when they are no RTF.
    std::function<bool(const std::string& rtf, TcDoc& doc)> readRtf;
    // The hidden rich-text control of the converters; the UI layer installs it.
    std::function<TcDocEditor*()> defaultEditor;
};
TcdocConverters& cdocConverters();

void cdocBeginParagraph(TcDoc& doc, const TcDocParaStyle& style, int32_t level);
void cdocEndParagraph(TcDoc& doc);

}  // namespace trevix
