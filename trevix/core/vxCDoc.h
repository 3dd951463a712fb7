// TcDoc: the intermediate document of the text converters. Objects write themselves into it as
// paragraphs of text runs and pictures; the text, RTF and HTML converters read it from there.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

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
};

// A piece of a paragraph: text in a colour, or a picture with its alternative text.
struct TcDocRun {
    std::u16string text;
    Tcolor32 color = 0xFF000000;
    bool picture = false;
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
    // The stored cell covering each (row, col), row by row; nullptr where none does.
    std::vector<const TcDocCell*> coverage() const;
};

class TcDoc {
public:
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
};
TcdocConverters& cdocConverters();

void cdocBeginParagraph(TcDoc& doc, const TcDocParaStyle& style, int32_t level);
void cdocEndParagraph(TcDoc& doc);

}  // namespace trevix
