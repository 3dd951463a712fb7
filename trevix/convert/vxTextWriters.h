// The plain-text and RTF writers of the intermediate doc, and the plain-text reader: what a
// copied or pasted text needs of them. TvxUcTextWriter and TvxRtfWriter let the objects write
// themselves into the intermediate doc and put it on the clipboard as text or RTF.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/convert/vxObjsExporter.h"

namespace trevix {

class TcDoc;
class TMemoryStream;
class Tvx;

// A writer of the objects in one clipboard format. Only mode 1 writes the objects.
class TvxClipWriter : public TvxObjsExporter {
public:
    // The system's export flags; mode 1.
    void resetFlags() override;
    // The objects in the format, at position 0.
    virtual std::unique_ptr<TMemoryStream> writeStream() = 0;
    // The stream on the clipboard under the format.
    virtual void copyToClipboard() = 0;
    // The caller's order for the objects of a copy: set them, reset the flags, write, forget them.
    std::unique_ptr<TMemoryStream> streamOf(const Tobjs& list);
    uint8_t mode = 0;
};

class TvxUcTextWriter : public TvxClipWriter {
public:
    // The objects as UTF-16 text ending in a NUL unit (only the NUL unless mode is 1).
    std::unique_ptr<TMemoryStream> writeStream() override;
    // The clipboard's Unicode text.
    void copyToClipboard() override;
};

class TvxRtfWriter : public TvxClipWriter {
public:
    // With a final empty paragraph.
    void resetFlags() override;
    // The objects as an RTF document (empty unless mode is 1).
    std::unique_ptr<TMemoryStream> writeStream() override;
    // Under the clipboard's "Rich Text Format".
    void copyToClipboard() override;
};

// The text and RTF writers for the system object, which also copy objects through them.
std::unique_ptr<TObject> makeTextWriter(Tvx& system);
std::unique_ptr<TObject> makeRtfWriter(Tvx& system);

// The paragraphs' text, separated by CR LF; pictures are left out. A document saved as text
// (TcDoc::saveText) ends its last line as well.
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
