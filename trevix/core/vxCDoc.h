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
    // All text of the paragraphs, one line each.
    std::u16string plainText() const;

    int32_t depth = 0;
    Tcolor32 color = 0xFF000000;
    bool open = false;
    std::vector<TcDocParagraph> paragraphs;

private:
    TcDocParagraph& current();
};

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
