// TvxHtmlWriter: the HTML writer. This holds the picture services that objects and styles use
// while they write themselves into a page, and what pages of formatted text need: the font and
// link-font classes, spans of text in a font and the font rules of the style sheet. The page of
// a whole doc joins it with the HTML export.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "trevix/canvas/vxWriterServices.h"
#include "trevix/convert/vxObjsExporter.h"

namespace trevix {

class TvxLinkFont;
class TvxTags;
class TvxFile;
class Tobjs;

// An entry of a page's object list that stands for a plain link, such as "[note]".
class TLinkExport : public TObject {
public:
    TLinkExport(std::string text, std::string url) : text(std::move(text)), url(std::move(url)) {}
    std::string text;
    std::string url;
};

// An entry of a page's object list that stands for a tags list (a placeholder doc's); the list
// is not owned.
class TtagsExport : public TObject {
public:
    explicit TtagsExport(const TvxTags& tags) : tags(tags) {}
    const TvxTags& tags;
};

class TvxHtmlWriter : public TvxObjsExporter, public ThtmlWriterServices {
public:
    TvxHtmlWriter();
    ~TvxHtmlWriter() override;

    void saveBitmapImage(const std::string& sourceFileName, int32_t format, std::string& fileName) override {
        exportPictureFile(sourceFileName, format, fileName);
    }
    void savePixelImage(const Tcolor32* pixels, int32_t width, int32_t height, std::string& fileName,
                        int32_t format) override {
        exportPixels(pixels, width, height, format, fileName);
    }
    std::string filesFolderName() const override { return TvxObjsExporter::filesFolderName(); }
    // The length in whole screen pixels times imageScale, rounded.
    int32_t lengthToPx(double length) const override;
    TexportFiles* exportFiles() override { return this; }
    // The "Default image type".
    int32_t pictureFormat() const override { return option; }

    // ---- pages of formatted text
    std::unique_ptr<ThtmlWriterServices> newPageWriter() const override;
    int32_t baseFontPt() const override;
    double fontSizeMultiplier() const override { return fontSizeScale; }
    std::string registerFont(const TvxFont& font) override { return registerFontClass(font); }
    // The link font takes the hover colour of the first link colour equal to its text colour.
    std::string registerLinkFont(const TvxFont& font) override;
    std::string spanChars(const TvxFont* font, const char16_t* chars, int32_t count) override;
    std::string htmlTextOf(const char16_t* chars, int32_t count) const override { return htmlText(chars, count); }
    void setOpenLink(bool open, const std::string& className) override {
        linkOpen = open;
        openLinkClass = open ? className : std::string();
    }
    // The body and table rule and the rule of every registered font, then the anchor rule and
    // the rules of every registered link font.
    std::string fontClassRules() const override;
    ThtmlWriterSettings settings() const override;
    void setSettings(const ThtmlWriterSettings& settings) override;
    uint32_t optionFlags() const override { return flags; }
    bool linkIsOpen() const override { return linkOpen; }
    std::string openLinkClassName() const override { return openLinkClass; }

    // 10 points in doc units, and that over the font-size scale.
    static double tenPoints();
    double baseFontSize() const override { return tenPoints() / fontSizeScale; }
    // The page's registries are emptied: class names start again at 0.
    void resetPage();

    // The symbol written after link texts takes a copy of the symbol; its characters are what
    // the objects write (a picture or an empty symbol writes the placeholder's "[...]").
    void setLinkSymbol(const TobjSym& symbol);
    // Back to "[...]" in the system's default font.
    void resetLinkSymbol();

    // ---- the page of a doc
    // Writes the page of the objects (their first pass, notes and references as the flags ask)
    // with its style sheet; the companion folder stays only when the page has pictures. A file
    // that cannot be created is left as it is.
    void writeToFile(const std::string& fileName);
    // The style sheet of what the body registered.
    std::string styleSheet() const;
    void writeReferences(TvxFile& f) override;
    // `<meta name="name" content="content">`.
    static std::string metaTag(const std::string& name, const std::string& content);
    // A list holding an item that no other object holds gets its page in a table of one cell.
    static bool needsPageTable(const Tobjs& list);
    void openPageTable(TvxFile& f, bool noPadding);
    static void closePageTable(TvxFile& f);
    // The page's left padding: at least a quarter of ten points.
    double padLeft() const;

    // "Max. Page-Width [em]" and "PadL." of the export dialog.
    int32_t maxPageWidth = 60;
    double padLeftScale = 1.0;
    bool paddingDone = false;

    // Text content as HTML text: UTF-8, a tab as four no-break spaces, a blank that begins the
    // text or follows a blank or tab as a no-break space, the five markup characters as
    // hexadecimal references.
    static std::string htmlText(const char16_t* chars, int32_t count);

    std::vector<std::unique_ptr<TvxLinkFont>> linkFonts;
    bool linkOpen = false;
    std::string openLinkClass;
    double fontSizeScale = 1.0;  // "Font", 0.5 to 1.4
    double alphaBoxScale = 1.0;  // "AlphaBox", 0.5 to 1.4
    // The scale of the pixel sizes of pictures.
    double imageScale = 1.0;
    // The page settings text and the one-byte option, kept between runs with the link colours.
    std::string pageSettings;
    uint8_t option = 8;
};

}  // namespace trevix
