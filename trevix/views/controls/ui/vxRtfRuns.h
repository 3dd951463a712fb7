// The text runs of an RTF document as a rich-text box pastes them: the characters with their font,
// size, style, baseline shift and colours, and the paragraph breaks. The converters' RTF reader
// reads the document; pictures and objects are left out, a table's cells end with a tab and its
// rows with a break; only what a box shows is kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trevix/foundation/vxColors.h"

namespace trevix {

struct TrtfRun {
    std::u16string text;  // empty for a paragraph break
    bool paragraphBreak = false;
    std::string fontName;
    int32_t size = 12;  // points
    uint8_t style = 0;  // fsBold | fsItalic | fsUnderline | fsStrikeOut
    int32_t vShift = 0;  // percent of the size; positive raises
    TColor color = clNone;  // clNone: the default text colour
    TColor backColor = clNone;
};

// Never throws: damaged RTF gives the runs read up to the damage, bytes that are no RTF none.
std::vector<TrtfRun> readRtfRuns(const std::string& rtf);

}  // namespace trevix
