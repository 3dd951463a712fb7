// The plain-text and RTF writers of the intermediate doc, and the plain-text reader: what a
// copied or pasted text needs of them.
#pragma once

#include <string>

namespace trevix {

class TcDoc;

// The paragraphs' text, each ended by CR LF; pictures are left out.
std::u16string cdocUnicodeText(const TcDoc& doc);
// An RTF document of the paragraphs: runs in their fonts and colours (Arial without a font),
// links as hyperlink fields, pictures, OLE equations as embedded objects, RTF math as math
// groups, tables with their merges; characters beyond ASCII as Unicode escapes.
std::string cdocRtf(const TcDoc& doc);
// One paragraph a line: CR LF, LF and CR end lines; a last empty line is none.
void readUnicodeTextInto(const std::u16string& text, TcDoc& doc);

// Installs them as the core's intermediate-doc converters.
void registerTextConverters();

}  // namespace trevix
