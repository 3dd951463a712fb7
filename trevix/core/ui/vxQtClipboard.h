// The desktop clipboard over Qt's clipboard.
//
// Every format of the program has a MIME type of its own: "application/x-trevix-" and its name in
// lower case with blanks as hyphens ("application/x-trevix-cf_unicodetext",
// "application/x-trevix-rich-text-format"), so a second instance of the program reads exactly what
// the first one wrote. Beside them the formats that other programs understand are offered and read
// under their usual types, converted where the forms differ: the Unicode text as "text/plain"
// (UTF-8), rich text as "text/rtf", device-independent bitmaps as "image/png" and "image/bmp",
// dropped files and URLs as "text/uri-list", SVG and MathML under their own types.
//
// A put sets a mime-data object of the program on the clipboard at once. Its announced formats
// hold no data: when a reader (another program through the window system, or the program itself)
// asks for one, the mime data asks the clipboard's renderRequest, which renders the object
// clipboard's content into it. When the clipboard is freed, what is still owned is rendered in
// full, so the window system's clipboard keeper can take it.
#pragma once

#include "trevix/core/vxDesktopClipboard.h"

#include <QPointer>

#include <string>

class QMimeData;
class QString;

namespace trevix {

class TvxMimeData;

class TqtClipboard : public TdesktopClipboard {
public:
    TqtClipboard();
    ~TqtClipboard() override;

    uint64_t emptyAndOwn() override;
    void announce(uint32_t format) override;
    void setData(uint32_t format, std::string bytes) override;
    uint64_t owner() override;
    bool hasFormat(uint32_t format) override;
    bool getData(uint32_t format, std::string& bytes, int32_t index = -1) override;

    // The program's own MIME type of a format; with an index, that of one of several data.
    std::string ownMimeType(uint32_t format, int32_t index = -1) const;

private:
    friend class TvxMimeData;
    // The program's mime data while it is on the clipboard.
    TvxMimeData* ownData();
    bool foreignData(const QMimeData& mime, uint32_t format, std::string& bytes, int32_t index);
    void renderFor(TvxMimeData& data, uint32_t format);

    uint64_t lastToken_ = 0;
    // The mime data of the last put (gone once the toolkit freed it) and the one being rendered.
    QPointer<TvxMimeData> current_;
    TvxMimeData* rendering_ = nullptr;
};

}  // namespace trevix
