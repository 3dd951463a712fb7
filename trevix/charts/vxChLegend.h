// The chart's legend: items that the plots add for each drawing, ordered, titled by group,
// measured and placed in tracks inside or beside the plot rectangle; and a plot's own legend
// settings.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "trevix/charts/vxChElement.h"
#include "trevix/charts/vxLblFormat.h"

namespace trevix {

class TchFont;
class TfaceStyle;
class TfillStyle;
class TpenStyle;
class TplotPntSym;
class TwaList;
class TchLegend;

class TchLegendItem : public TObject {
public:
    TchLegendItem(const TUnicodeCharArray& text, Tcolor32 color) : color(color), text(text) {}
    virtual void draw(TchDrawer& drawer, const TcoRect& symbolRect);
    virtual bool hasSymbol() const { return true; }

    TObject* plot = nullptr;
    Tcolor32 color = 0;
    const TvxFont* font = nullptr;
    int32_t groupIndex = -1;
    int32_t order = -1;
    TUnicodeCharArray text;
};

class TchLegendItemLine : public TchLegendItem {
public:
    TchLegendItemLine(const TUnicodeCharArray& text, const TpenStyle* pen) : TchLegendItem(text, 0), pen(pen) {}
    void draw(TchDrawer& drawer, const TcoRect& symbolRect) override;
    const TpenStyle* pen;
};

class TchLegendItemLinePointer : public TchLegendItemLine {
public:
    TchLegendItemLinePointer(const TUnicodeCharArray& text, const TpenStyle* pen, const TplotPntSym* symbol)
        : TchLegendItemLine(text, pen), symbol(symbol) {}
    void draw(TchDrawer& drawer, const TcoRect& symbolRect) override;
    const TplotPntSym* symbol;
};

class TchLegendItemBrushRect : public TchLegendItem {
public:
    TchLegendItemBrushRect(const TUnicodeCharArray& text, Tcolor32 color, const TfillStyle* fill, const TpenStyle* pen)
        : TchLegendItem(text, color), fill(fill), pen(pen) {}
    void draw(TchDrawer& drawer, const TcoRect& symbolRect) override;
    const TfillStyle* fill;
    const TpenStyle* pen;
};

class TchLegendItemDblBrushRect : public TchLegendItem {
public:
    TchLegendItemDblBrushRect(const TUnicodeCharArray& text, const TfillStyle* fill, const TfillStyle* fill2,
                              int32_t penColor)
        : TchLegendItem(text, 0), fill(fill), fill2(fill2), penColor(penColor) {}
    void draw(TchDrawer& drawer, const TcoRect& symbolRect) override;
    const TfillStyle* fill;
    const TfillStyle* fill2;
    int32_t penColor;
};

class TchLegendItemGroupTitle : public TchLegendItem {
public:
    explicit TchLegendItemGroupTitle(const TUnicodeCharArray& text) : TchLegendItem(text, 0) {}
    void draw(TchDrawer& drawer, const TcoRect& symbolRect) override;
    bool hasSymbol() const override { return false; }
};

using TchLegendItems = std::vector<std::unique_ptr<TchLegendItem>>;

// A plot's legend settings.
class TplotLegend : public TchElement {
public:
    explicit TplotLegend(TvxChart* owner = nullptr);
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    void assign(const TchElement& src) override;
    void applyTo(TchLegendItem& item, int32_t indexInPlot, const TchLegend& legend) const;

    int16_t groupIndex = -1;
    int16_t order = -1;
    TchLblFormat content = makeLblFormat(1);
    uint8_t mode = 0;  // 0 one item, 1 per sub-plot, 2 per data row
};

struct TchLegendLayout {
    TchDrawer* drawer = nullptr;
    TchLegendItems items;
    TcoP itemSize{0, 0};
    int32_t rowCount = 0;
    int32_t columnCount = 0;
};

class TchLegend : public TchElement {
public:
    explicit TchLegend(TvxChart* owner = nullptr);
    ~TchLegend() override;
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    void assign(const TchElement& src) override;

    int32_t horizontalPlacement() const;
    int32_t verticalPlacement() const;
    void dockLeftAt(double x);
    void dockRightAt(double x);
    void dockTopAt(double y);
    void dockBottomAt(double y);
    const TfillStyle* legendFill() const;
    const TpenStyle* legendPen() const;
    void updateSymbolWidth();

    void prepareItems(TchLegendItems& items) const;
    void insertGroupTitles(TchLegendItems& items) const;
    TcoP measureItems(TchDrawer& drawer, const TchLegendItems& items) const;
    // Places the legend in plotRect; a legend outside shrinks plotRect on its side.
    void layout(TchLegendLayout& info, TcoRect& plotRect);
    void draw(TchLegendLayout& info);

    uint8_t extraFlag = 0;
    bool outside = true;
    uint8_t alignment = 5;
    float marginX = 150.0f;
    float marginY = 150.0f;
    TcoRect bounds;
    uint8_t itemOrder = 0;
    int32_t trackCount = 1;
    float itemHeight = 0.0f;
    float spacing = 150.0f;
    std::unique_ptr<TpenStyle> rowLinePen;
    std::unique_ptr<TpenStyle> columnLinePen;
    std::unique_ptr<TfaceStyle> face;
    std::unique_ptr<TchFont> itemFont;
    std::unique_ptr<TchFont> groupFont;
    std::unique_ptr<TwaList> groupTitles;
    float symbolWidth = 0.0f;
};

}  // namespace trevix
