// The chart drawer of an SVG export: every drawing operation becomes an SVG element written
// through the export's writer.
#pragma once

#include <memory>

#include "trevix/charts/vxChDrawer.h"

namespace trevix {

class TvxFile;
class TvxSvgWriter;
class TsvgShapes;

class TchSvgDrawer : public TchDrawer {
public:
    // measure: the canvas whose text widths the labels are laid out with.
    TchSvgDrawer(TvxFile& out, TvxSvgWriter& writer, TvxCanvas& measure);
    ~TchSvgDrawer() override;

    void setFill(const TfillStyle* fill) override;
    void setFillColor(Tcolor32 c) override;
    void setPen(const TpenStyle* pen) override;
    void setPenWidth(double w) override;
    void setPenColor(Tcolor32 c) override;
    void setPenColorThin(Tcolor32 c) override;
    void setFont(const TvxFont* font, double angle) override;
    void setFontColor(Tcolor32 c) override;
    void textExtent(const TUnicodeCharArray& text, bool exact, double& width, double& height) override;
    void textOut(const TUnicodeCharArray& text, double x, double y) override;
    void pushClip(const TcoRect& rect, TcoRect& saved) override;
    void popClip(const TcoRect& saved) override;
    void lineTo(const TcoP& p) override;
    void line(const TcoP& a, const TcoP& b) override;
    void drawRect(const TcoRect& r) override;
    void fillRect(const TcoRect& r) override;
    void drawBar(TchBarRec& bar) override;
    void drawPolygon(const TcoPointArray& pts, int32_t start, int32_t count) override;
    void fillPolygon(const TcoPointArray& pts, int32_t start, int32_t count) override;
    void strokePath(const TcurvePath& path) override;
    void strokePolyline(const TcoPointArray& pts, int32_t start, int32_t count) override;
    void drawEllipse(const TcoRect& r) override;
    void drawPie(double startAngle, double sweep, const TcoRect& r) override;
    void drawArea(TchAreaRec& area) override;
    double pixelsPerUnit() override;
    void drawPicture(const TcoRect& rect, TwinDib& picture) override;

private:
    std::unique_ptr<TfaceStyle> fillOnly() const;
    std::unique_ptr<TfaceStyle> penOnly() const;

    TvxFile& out_;
    TvxSvgWriter& writer_;
    TvxCanvas& measure_;
    std::unique_ptr<TsvgShapes> shapes_;
    std::unique_ptr<TfaceStyle> face_;
    std::unique_ptr<TvxFont> font_;
    double zoom_ = 1;
};

}  // namespace trevix
