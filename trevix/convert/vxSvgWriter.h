// TvxSvgWriter: the SVG 1.2 writer. It writes a doc (or a slide picture, a symbol, an object) as
// one SVG file: the header, the body that the objects write through its element operations, and
// the <defs> block of what they registered on the way (style classes, patterns, gradients,
// filters, arrow-head markers), which goes ahead of the body. It holds the coordinate and number
// rules and the transform texts that objects and styles build their elements with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trevix/canvas/vxWriterServices.h"
#include "trevix/convert/vxObjsExporter.h"

namespace trevix {

class TfaceLighting;
class TfillStyle;
class TLineArrow;
class TsvgFilter;
class EnhMetafile;

// The coordinate system of a converted picture: its frame, x0, y0 to x1, y1; the writer keeps
// its y as it is.
class TcsRect : public TObject {
public:
    double width() const { return x1 - x0; }
    double height() const { return y0 > y1 ? y0 - y1 : y1 - y0; }
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class TvxSvgWriter : public TvxObjsExporter, public TsvgWriterServices {
public:
    // Option bits of the export (flags).
    static constexpr uint32_t soInlineStyles = 0x80;
    static constexpr uint32_t soFlipGroup = 0x200;
    static constexpr uint32_t soDocExport = 0x400;
    static constexpr uint32_t soWithHtml = 0x20000;

    TvxSvgWriter();
    ~TvxSvgWriter() override;

    std::string filesFolderSuffix() const override { return ".svg"; }

    // ---- whole files
    // Writes the objects in the coordinate system of cs into the file; nothing when the file
    // cannot be made. Errors of the objects pass to the caller (the file then holds what was
    // written so far).
    void exportFile(const std::string& fileName);
    // The drawing of cs: the flipping group when asked, the background, the objects that stand
    // free. Slide pictures nest their <svg> through it too.
    void writeBody(TvxFile& f, bool withMargins);
    void exportDocFile(const std::string& fileName, Tobjs* list, TObject* cs) override;
    // The size in millimetres: cs's times the zoom, with the margins when asked.
    double documentWidth(bool withMargins) const;
    double documentHeight(bool withMargins) const;
    // ` viewBox="x y w h"` in user units (millimetres of the doc).
    std::string viewBoxAttr(bool withMargins) const;
    double marginLeftUser() const { return marginLeft / zoom; }
    double marginTopUser() const { return marginTop / zoom; }
    double marginRightUser() const { return marginRight / zoom; }
    double marginBottomUser() const { return marginBottom / zoom; }
    // An enhanced metafile as a nested <svg> over the frame rectangle (in the current
    // coordinate system): its records played on a private device context and their shapes and
    // texts written in the picture's logical units (vxSvgEmf.cpp). Errors pass to the caller.
    bool writeMetafile(TvxFile& f, const EnhMetafile& picture, const TcoRect& frame) override;

    // ---- services of the styles
    bool keepsWorldUnits() const override { return worldUnits; }
    double scale() const override { return fontScale; }
    void setScale(double s) override { fontScale = s; }
    TObject* cs() const override { return cs_; }
    void setCs(TObject* cs) override { cs_ = cs; }
    std::string numberText(double x) const override { return formatNumber(x); }
    std::string opacityText(Tcolor32 color) const override;
    std::string translateText(double x, double y) const override;
    std::string scaleText(double sx, double sy) const override;
    std::string opsText(const TLcsOps& ops, const TcoP& centre) const override;
    void mapRectOut(const TcoRect& rect, TcoRect& out) const override;
    uint32_t optionFlags() const override { return flags; }

    // Fixed notation, at most 4 decimals and 15 significant digits, "." whatever the locale.
    static std::string formatNumber(double x);

    // ---- coordinates
    // Whether the y axis is turned over for the current coordinate system (the y of docs and
    // symbols points up, SVG's down). Gradients, fills, pictures and no system keep their y.
    bool flipsY() const;
    double mapX(double x) const { return x * fontScale; }
    double mapY(double y) const;
    double length(double value) const { return value * fontScale; }
    // Degrees, negated when the y axis is turned over.
    double rotationDegrees(double radians) const;
    // "x,y" of a mapped point, with one blank after it when asked.
    std::string pointText(double x, double y, bool trailingBlank) const;
    std::string quotedNumber(double x) const { return "\"" + numberText(x) + "\""; }

    TexportFiles* exportFiles() override { return this; }
    std::string imageElement(const TcoRect& rect, const std::string& fileName, bool stretch) const override;

    // ---- transform texts (each starts with a blank)
    std::string rotateText(double radians) const;
    std::string rotateAtText(double radians, const TcoP& centre) const override;
    // A symmetric linear part [[a, b], [b, d]].
    std::string symmetricMatrixText(double a, double b, double d) const;

    // ---- registries of one file export
    std::string faceClass(const TfaceStyle& face, const std::string& css) override;
    std::string fontClass(const TvxFont& font) override;
    std::string paintServerId(const TfillStyle& fill, bool forPen) override;
    int32_t markerIndex(const TLineArrow& arrow, int32_t end) override;
    // "tex" and the index of a new pattern: textures are never shared.
    std::string textureId(const TfillStyle& fill, uint8_t penFlag);
    // "grnt" and the index of the gradient; equal gradients in box units share one.
    std::string gradientId(const TfillStyle& fill, uint8_t penFlag);
    // A clip path of the rectangle, numbered by the export's clip counter (n).
    std::string clipRectDefinition(const TcoRect& rect, int32_t& n);
    static std::string clipReference(int32_t n);

    // ---- filters
    // The id of an equal filter registered before, else of a scaled copy of this one.
    std::string registerFilter(const TsvgFilter& filter);
    std::string lightingFilterId(const TfaceLighting& lighting, const TcoRect& rect);
    std::string dropShadowFilterId(double dx, double dy, double blur, Tcolor32 color) override;
    std::string glowFilterId(double radius, Tcolor32 color) override;
    // The face has a lighting with a light source and the 3D edges are not switched off.
    bool faceIsLit(const TfaceLighting* lighting) const;
    static std::string filterAttr(const std::string& id);
    // Within a file export: the group of the lighting's filter with a hidden rectangle of the
    // area, which gives the group the area as its box; a face that cannot be lit gets none.
    bool writeLightingGroup(TvxFile& f, const TfaceLighting& lighting, const TcoRect& area, bool withEdge) override;

    // ---- the definitions
    void writeFontClasses(TvxFile& f) override;
    void writePatterns(TvxFile& f);
    void writeGradients(TvxFile& f);
    void writeFilters(TvxFile& f);
    void writeMarkers(TvxFile& f);

    // The writer keeps doc units instead of preparing styles for its output.
    bool worldUnits = false;
    // Numbers the clip paths of the export ("clipPath0", "clipPath1", ...).
    int32_t clipCounter = 0;

    // ---- settings of the export dialog
    double zoom = 1.0;
    double fontSizeFactor = 1.0;
    int32_t marginLeft = 0;
    int32_t marginTop = 0;
    int32_t marginRight = 0;
    int32_t marginBottom = 0;
    // 3 "Equation format: Default", 4 "Less Fonts", 5 "No Fonts".
    uint8_t equationFormat = 3;
    // 0 "3D edges: None", 1 "Default", 2 "Brighter", 3 "Brightest".
    uint8_t edgeLevel = 1;
    uint8_t dialogOption = 0;
    bool baselineShiftCss = false;
    // The scale that objects pass to their pens' scale update.
    double penScaleRef = 1.0;

    // ---- what one export registered
    std::vector<std::unique_ptr<TfillStyle>> textures;
    std::vector<std::unique_ptr<TfillStyle>> gradients;
    // The CSS of the pen and face classes ("st" + index, "fa" + index).
    std::vector<std::string> pens;
    std::vector<std::string> faces;
    std::vector<std::unique_ptr<TsvgFilter>> filters;
    std::vector<std::unique_ptr<TLineArrow>> startMarkers;
    std::vector<std::unique_ptr<TLineArrow>> endMarkers;
    bool inDefs = false;

private:
    // Forgets what the last export registered.
    void clearRegistries();
    // The extent of cs in doc units.
    void csExtent(double& width, double& height) const;
    // True between the start and the end of a file export: styles become classes and paint
    // servers, filters and markers go into the <defs>.
    bool exporting_ = false;
    TObject* cs_ = nullptr;
};

}  // namespace trevix
