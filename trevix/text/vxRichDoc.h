// TrichDoc: the rich text that a quantity shows in its rich-text mode: a stack of formatted lines.
// It is no object of the canvas: its quantity owns it, writes it inside its own record and takes
// its size from it.
//
// Stream: for versions above 2 the flags byte, the alignment byte and the wrap width (single);
// then an int32 line count and the lines. A text that is one empty line while idle is written as
// no lines. Position and size are not stored: layout computes them.
//
// Coordinates: the text's local origin is its box's bottom-left corner with y upward; the first
// line's top lies at the text's height.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/foundation/vxObjs.h"
#include "trevix/model/vxDim.h"

namespace trevix {

class TSL;

class TQLine;
class Tcatt;
class TvxFont;
class TvxQ;
class T2obj;

class TrichDoc : public T2dim {
public:
    explicit TrichDoc(TObject* owner);
    ~TrichDoc() override;

    void u_read(TvxFile& f) override;
    void u_write(TvxFile& f) override;
    void readBox(TvxFile& f) override;
    void writeBox(TvxFile& f) override;
    void copyBox(const T2dim& other) override;
    // Lays the lines out when the text is marked and not locked; marks the owning quantity.
    void recalc() override;

    // ---- copies
    // The flags byte, the box and copies of the lines appended after the target's own.
    void copyTo(TrichDoc& target) const;
    std::unique_ptr<TrichDoc> clone() const;

    // ---- building from strings (each marks the text for layout)
    void ensureLine();
    void addEmptyLine();
    void appendLineChars(const std::u16string& chars, const TvxFont* font);
    void appendToLastLine(const std::u16string& chars, const TvxFont* font);
    // Segments between line ends (runs of line ends count as one); with how 0 the first joins
    // the last line, with how 1 only the first is taken; an empty segment ends the text.
    void setPlainText(const std::u16string& text, const TvxFont* font, int32_t how);
    void clearLines();

    // ---- queries
    int32_t lineCount() const { return lines.count(); }
    TQLine* line(int32_t i) const;
    int32_t indexOf(const TQLine* l) const;
    bool isEmpty() const;
    // The lines' characters, one blank between lines.
    std::u16string plainText() const;
    double maxFontSize() const;
    // The first plain run, else the default font; its size.
    const TvxFont& textFont() const;
    double textFontSize() const;
    const TvxFont& lastFont() const;
    // The nearest style run at or before line i.
    const Tcatt* styleRunBefore(int32_t i) const;
    const TvxFont& defaultFont() const;
    // The ascent of the first line, or the default font's size without lines.
    double firstAscent() const;
    // Lines that end a paragraph (without a soft break at their end, and the last line).
    int32_t paragraphCount() const;

    // ---- layout
    void invalidate(bool deep);
    void layoutLines();
    void updateAlignment();
    // The alignment the host object asks for: an item by its effective layout.
    uint8_t hostAlignment() const;
    double contentWidth() const;
    void computeSideIndent();
    double lineSideIndent(const TQLine* l);
    bool isWrapping() const { return wrapWidth >= 1e-7; }
    // The quantity's box becomes the text's box.
    void takeOwnerBox();
    void scaleFonts(double factor);
    // Every run (and the empty-line style) applies the font signal; true when the layout changed.
    bool applyFontSignal(const TSL& signal);

    TvxQ* ownerQ() const;
    T2obj* hostObject() const;

    // ---- fields, in their order
    TObject* owner;
    uint8_t layoutLock = 0;
    uint8_t flags = 0;
    float wrapWidth = -1;
    uint8_t alignment = 0;  // 0 left, 1 centred, 2 right, 3 beside the host item's picture
    double sideIndentX = -1;
    double sideIndentY = -1;
    Tobjs lines;  // of TQLine, owned
};

}  // namespace trevix
