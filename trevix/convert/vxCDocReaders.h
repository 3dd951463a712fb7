// The readers of pasted text, RTF and HTML: each loads the clipboard's data into the system's
// intermediate doc and walks it, handing the reader items to the receiver that pastes. Also the
// list descriptions of the intermediate doc's list paragraphs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/core/vxCDoc.h"
#include "trevix/core/vxReaderItems.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxFont;
class TMemoryStream;

class TviaCDocReader : public TObject {
public:
    TviaCDocReader();
    ~TviaCDocReader() override;
    TviaCDocReader(const TviaCDocReader&) = delete;
    TviaCDocReader& operator=(const TviaCDocReader&) = delete;

    // The font that pasted text gets: the default font, or none (the text keeps its own fonts)
    // while the user keeps the fonts of pasted text.
    virtual const TvxFont* getFont() const;
    // A copy of the font at normal baseline and full size.
    void setFont(const TvxFont& font);
    // The doc's items, from read start to read end, to the receiver; nothing without one.
    void walk(TcDoc& doc);

    // Set by the caller for one paste.
    TreaderCallback itemReceiver;
    std::unique_ptr<TvxFont> defaultFont;

protected:
    // The clipboard's data of the format from its start, an empty stream without it.
    std::unique_ptr<TMemoryStream> clipboardData(uint32_t format) const;
    // Data at hand, from where it stands, loaded into the system's intermediate doc (or one of the
    // reader's own without a system object), then walked.
    void pasteStream(TMemoryStream& data, const std::function<void(TcDoc& doc, TMemoryStream& data)>& load);
};

class TvxUcTextReader : public TviaCDocReader {
public:
    // Plain text has no font of its own: always the default font.
    const TvxFont* getFont() const override;
    void pasteText();
    // The same from a stream of UTF-16 text.
    void pasteTextStream(TMemoryStream& data);
};

class TvxRtfReader : public TviaCDocReader {
public:
    void pasteRtf();
    void pasteRtfStream(TMemoryStream& data);
};

class TvxHtmlReader : public TviaCDocReader {
public:
    // HTML is not read into the intermediate doc: a paste gives read start and end only.
    void pasteHtml();
};

// A list description of the rich-text pack: its levels with their markers.
enum class TlistMarkerType : uint8_t { bullet, decimal, lowerRoman, upperRoman, lowerAlpha, upperAlpha };

struct TcDocListLevel {
    TlistMarkerType type = TlistMarkerType::bullet;
    // For numbers the format ("%s." …), for bullets the marker text.
    std::u16string format;
    // The marker's font; empty: the text's.
    std::string fontName;
    int32_t leftIndent = 0;
    int32_t markerIndent = 0;
    int32_t start = 1;
    uint32_t options = 0;
};

struct TcDocListInfo {
    std::vector<TcDocListLevel> levels;
};

// A new description for a list paragraph; nullptr for kind 0.
std::unique_ptr<TcDocListInfo> toListInfo(const TcDocLevelStyle& style);
// Replaces the list's levels with those of the style (nested numbering keeps as many levels as
// the list had).
void fillListInfo(const TcDocLevelStyle& style, TcDocListInfo& list);

// The makers of the three readers for the system object.
void registerCDocReaders();

}  // namespace trevix
