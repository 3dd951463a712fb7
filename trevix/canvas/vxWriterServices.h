// What the style objects ask of the SVG and HTML writers while they write themselves out. The
// writers live in the export layer above the canvas and implement these services; the system
// object hands them out (TvxSysBase::svgWriter, TvxSysBase::htmlWriter).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class EnhMetafile;
class TLcsOps;
class TLineArrow;
class Tobjs;
class TfaceStyle;
class TfillStyle;
class TpenStyle;
class TvxFont;
class TvxFile;
class TfaceLighting;

// The picture files of an export: the folder of the output file, the companion folder beside it
// and the names of the pictures written in one export.
class TexportFiles {
public:
    virtual ~TexportFiles() = default;
    // The folder of the output file, with its delimiter.
    virtual std::string outputFolder() const = 0;
    // The companion folder, with its delimiter; false when it cannot be made.
    virtual std::string filesFolderPath() const = 0;
    virtual bool createFilesFolder() const = 0;
    // A new name N.ext for a picture of the base name; every call gives another.
    virtual void uniqueFileName(const std::string& baseName, const std::string& ext, std::string& fileName) = 0;
    // The name given to the base name and extension in this export, empty when there is none.
    virtual void lookupFileName(const std::string& baseName, const std::string& ext, std::string& fileName) const = 0;
};

class TsvgWriterServices {
public:
    virtual ~TsvgWriterServices() = default;

    // True while the writer keeps world units: the styles then leave their lengths and
    // placements as they are instead of preparing them for the output.
    virtual bool keepsWorldUnits() const = 0;
    // The output scale: a length in doc units times it is a length of the output.
    virtual double scale() const = 0;
    virtual void setScale(double scale) = 0;
    // The object whose coordinates are being written; a gradient sets itself while its
    // transform is written, so that the writer maps its coordinates unchanged.
    virtual TObject* cs() const = 0;
    virtual void setCs(TObject* cs) = 0;

    // Fixed notation with "." and at most 4 decimals, trailing zeros removed.
    virtual std::string numberText(double x) const = 0;
    // The colour's alpha / 255 as a number text.
    virtual std::string opacityText(Tcolor32 color) const = 0;
    // " translate(x,y)" through the writer's coordinate mapping.
    virtual std::string translateText(double x, double y) const = 0;
    // " scale(s)" when both factors are equal, else " scale(sx,sy)".
    virtual std::string scaleText(double sx, double sy) const = 0;
    // The transform texts of an operation list about a centre point.
    virtual std::string opsText(const TLcsOps& ops, const TcoP& centre) const = 0;
    // A world rectangle in the writer's output coordinates (the valid flag copied).
    virtual void mapRectOut(const TcoRect& rect, TcoRect& out) const = 0;

    // ---- objects of a doc
    // The option bits of the export (0x400: pictures are embedded).
    virtual uint32_t optionFlags() const = 0;
    // The picture files of the export; nullptr for a writer that writes none.
    virtual TexportFiles* exportFiles() { return nullptr; }
    // An image element of a picture in the companion folder over a rectangle of the output (x
    // and y only when the left or top is not 0), stretched to it when asked.
    virtual std::string imageElement(const TcoRect& rect, const std::string& fileName, bool stretch) const {
        (void)rect;
        (void)fileName;
        (void)stretch;
        return {};
    }
    // An enhanced metafile as a nested <svg> element over the frame (in the current coordinates),
    // its shapes and texts as SVG elements; false, and nothing written, when the writer does
    // not convert pictures. Errors of the conversion pass to the caller.
    virtual bool writeMetafile(TvxFile& f, const EnhMetafile& picture, const TcoRect& frame) {
        (void)f;
        (void)picture;
        (void)frame;
        return false;
    }
    // " rotate(degrees,x,y)" about a mapped centre.
    virtual std::string rotateAtText(double radians, const TcoP& centre) const {
        (void)radians;
        (void)centre;
        return {};
    }
    // ---- definitions shared through the file's <defs> block
    // Outside a file export these answer nothing: styles then go inline and the callers write
    // their own definitions in place.
    // The class of a face's CSS (its stroke, then its fill), or of a pen's when the face has no
    // fill; equal faces share one. Empty when styles go inline.
    virtual std::string faceClass(const TfaceStyle& face, const std::string& css) {
        (void)face;
        (void)css;
        return {};
    }
    // The class of a font, empty when styles go inline.
    virtual std::string fontClass(const TvxFont& font) {
        (void)font;
        return {};
    }
    // The id of the pattern or gradient that paints with a texture or gradient fill (forPen: the
    // fill of a pen); empty when the writer keeps no definitions.
    virtual std::string paintServerId(const TfillStyle& fill, bool forPen) {
        (void)fill;
        (void)forPen;
        return {};
    }
    // The number of the shared marker of an arrow head at an end (0 start, 1 end), -1 when the
    // writer keeps no markers.
    virtual int32_t markerIndex(const TLineArrow& arrow, int32_t end) {
        (void)arrow;
        (void)end;
        return -1;
    }
    // The ids of a drop shadow's (offsets and blur in doc units, dy upward) and of a glow's
    // filter; empty when the writer keeps no filters.
    virtual std::string dropShadowFilterId(double dx, double dy, double blur, Tcolor32 color) {
        (void)dx;
        (void)dy;
        (void)blur;
        (void)color;
        return {};
    }
    virtual std::string glowFilterId(double radius, Tcolor32 color) {
        (void)radius;
        (void)color;
        return {};
    }
    // Writes the objects of a doc (cs) into a whole SVG file; nothing when the file cannot be
    // made or the writer writes no files.
    virtual void exportDocFile(const std::string& fileName, Tobjs* objects, TObject* cs) {
        (void)fileName;
        (void)objects;
        (void)cs;
    }

    // ---- face lighting
    // Whether the writer draws face lightings.
    virtual bool acceptsLighting() const { return true; }
    // Opens a group whose filter lights what is drawn inside it over the area: the light comes
    // from the top left in the lighting's first colour, the shade falls in its third. withEdge:
    // the group holds a visible frame pen, whose band is lit too. False, and nothing written,
    // when the writer does not draw lightings; the caller closes the group with "</g>".
    virtual bool writeLightingGroup(TvxFile& f, const TfaceLighting& lighting, const TcoRect& area, bool withEdge);

    // The colour of the page behind the objects.
    Tcolor32 pageColor = 0xFFFFFFFF;
    // The filters of shadows, glows and lightings written so far; each has the id "fx" and its
    // number.
    int32_t filterCount = 0;
    // The masks defined so far, and the one the path elements written now are masked by (-1 none).
    int32_t maskCount = 0;
    int32_t currentMask = -1;
    // The transform attributes of the groups that objects with a transform opened around their
    // markup, innermost last.
    std::vector<std::string> transformStack;
};

// The settings of the HTML writer that the system object keeps between runs: the page settings
// text, the first two values (colour and hover colour) of the link colour record of each of the
// three link kinds, and the writer's one-byte option.
struct ThtmlWriterSettings {
    std::string pageSettings;
    std::array<std::array<int32_t, 2>, 3> linkColors{};
    uint8_t option = 8;
};

class ThtmlWriterServices {
public:
    virtual ~ThtmlWriterServices() = default;

    // Raster format codes of the saved pictures.
    static constexpr int32_t formatBmp = 1;
    static constexpr int32_t formatPng = 4;
    static constexpr int32_t formatPngAlpha = 6;
    static constexpr int32_t formatJpeg = 7;
    static constexpr int32_t formatGif = 8;

    // Converts a picture file into the format and saves it in the export's companion folder,
    // once per export; fileName is its name there, empty when it could not be saved.
    virtual void saveBitmapImage(const std::string& sourceFileName, int32_t format, std::string& fileName) = 0;
    // The same for a block of ARGB pixels, row after row from the top.
    virtual void savePixelImage(const Tcolor32* pixels, int32_t width, int32_t height, std::string& fileName,
                                int32_t format) = 0;
    // The name of the companion folder, as the page refers to it.
    virtual std::string filesFolderName() const = 0;
    // A world length in CSS pixels at the writer's scale.
    virtual int32_t lengthToPx(double length) const = 0;
    // The picture files of the export; nullptr for a writer that writes none.
    virtual TexportFiles* exportFiles() { return nullptr; }
    // The raster format of pictures that have no file type of their own.
    virtual int32_t pictureFormat() const { return formatPng; }
    // A length in whole 96-dpi pixels, less a tenth, rounded to even: "12px".
    static std::string cssPx(double length);
    // "<img", the alignment when given, the source (its "\\" turned into "/"), and a style of the
    // width (above 0; the height follows it) and of the transform when given.
    static std::string imgTag(const std::string& align, const std::string& transform, double width,
                              const std::string& source);

    // ---- pages of formatted text (a doc's note page)
    // A fresh writer for a page of its own that takes over this one's page settings text, link
    // colours, font-size scale and AlphaBox scale.
    virtual std::unique_ptr<ThtmlWriterServices> newPageWriter() const = 0;
    // The base font size (10 points over the font-size scale) in whole points, and the scale.
    virtual int32_t baseFontPt() const = 0;
    virtual double fontSizeMultiplier() const = 0;
    // The CSS class of a font ("T" + index) and of a link font ("L" + index); equal fonts share
    // one class, registered on first use.
    virtual std::string registerFont(const TvxFont& font) = 0;
    virtual std::string registerLinkFont(const TvxFont& font) = 0;
    // One complete span of characters written as HTML text, in a font (none: a span without
    // class).
    virtual std::string spanChars(const TvxFont* font, const char16_t* chars, int32_t count) = 0;
    // Characters as HTML text, without markup around them.
    virtual std::string htmlTextOf(const char16_t* chars, int32_t count) const = 0;
    // Whether an anchor is open around the text being written, and its class.
    virtual void setOpenLink(bool open, const std::string& className) = 0;
    // The style sheet's rules of the fonts and link fonts registered on the page.
    virtual std::string fontClassRules() const = 0;

    // The settings kept between runs; a writer without them answers the defaults and ignores
    // new ones.
    virtual ThtmlWriterSettings settings() const { return {}; }
    virtual void setSettings(const ThtmlWriterSettings&) {}

    // ---- objects of a doc
    // Option bits of the export: 0x2 notes become footnotes, 0x20 tree cells get borders, 0x800,
    // 0x1000 and 0x2000 suppress the see-more marker (0x800 where the text asks for it, 0x1000
    // after a list marker, 0x2000 always), 0x10000 collapsed sub-items are written too.
    virtual uint32_t optionFlags() const = 0;
    virtual bool linkIsOpen() const = 0;
    virtual std::string openLinkClassName() const = 0;
    // The base font size in doc units.
    virtual double baseFontSize() const = 0;
    // A length relative to the base font size: two decimals and "em".
    std::string cssEm(double length) const;
    // ` style="css"`; empty for an empty css.
    static std::string styleAttr(const std::string& css);
    // The class of a table cell's CSS ("c" + index) and of a cell box's CSS ("b" + index); equal
    // texts share one class, registered on first use. The page writes a rule for each.
    std::string cellClassName(const std::string& css);
    std::string boxClassName(const std::string& css);
    std::vector<std::string> cellCssTexts;
    std::vector<std::string> boxCssTexts;

    // Indents of the tree blocks are this times their length in em.
    double emFactor = 1.0;
    // Gaps between sub-items are their distance in doc units times this.
    double lengthScale = 1.0;
    // The page's own fill; without one, objects standing free lie on the page colour.
    bool hasPageFill = false;
    Tcolor32 pageColor = 0xFFFFFFFF;
    // The footnote block of the objects' notes has been opened.
    bool footnoteBlockOpen = false;
    // How formulas are written: 0 as pictures, 1 as MathML with explicit fences, 2 as their
    // stored MathML; a formula without MathML is always a picture. The count of formulas
    // written as MathML.
    uint8_t mathMLOption = 2;
    int32_t mathMLCount = 0;
    // The marker that leads from an object to more about it; "[...]" and "(...)" are written as
    // "..." in Arial.
    std::u16string seeMoreText = u"[...]";
};

}  // namespace trevix
