// TvxSvgWriter: the SVG 1.2 writer. This holds its coordinate and number rules and the transform
// texts that objects and styles build their elements with; the document frame, the registries and
// the element operations join it with the SVG export.
#pragma once

#include <cstdint>
#include <string>

#include "trevix/canvas/vxWriterServices.h"
#include "trevix/convert/vxObjsExporter.h"

namespace trevix {

class TvxSvgWriter : public TvxObjsExporter, public TsvgWriterServices {
public:
    TvxSvgWriter() = default;

    std::string filesFolderSuffix() const override { return ".svg"; }

    // ---- services of the styles
    bool keepsWorldUnits() const override { return worldUnits; }
    double scale() const override { return fontScale; }
    void setScale(double s) override { fontScale = s; }
    TObject* cs() const override { return cs_; }
    void setCs(TObject* cs) override { cs_ = cs; }
    std::string numberText(double x) const override;
    std::string opacityText(Tcolor32 color) const override;
    std::string translateText(double x, double y) const override;
    std::string scaleText(double sx, double sy) const override;
    std::string opsText(const TLcsOps& ops, const TcoP& centre) const override;
    void mapRectOut(const TcoRect& rect, TcoRect& out) const override;
    uint32_t optionFlags() const override { return flags; }

    // ---- coordinates
    // Whether the y axis is turned over for the current coordinate system (the y of docs and
    // symbols points up, SVG's down). Gradients, fills, rectangles and no system keep their y.
    bool flipsY() const { return false; }
    double mapX(double x) const { return x * fontScale; }
    double mapY(double y) const { return (flipsY() ? -y : y) * fontScale; }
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

    // The writer keeps doc units instead of preparing styles for its output.
    bool worldUnits = false;
    // Numbers the clip paths of the export ("clipPath0", "clipPath1", ...).
    int32_t clipCounter = 0;

private:
    TObject* cs_ = nullptr;
};

}  // namespace trevix
