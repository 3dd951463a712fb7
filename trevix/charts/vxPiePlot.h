// The pie plot: the values of one column as the slices of a circle that fills the plot rectangle,
// with slices pulled out of the pie and slice labels inside, outside or beside it.
#pragma once

#include <cstdint>
#include <vector>

#include "trevix/charts/vxDataPlot.h"

namespace trevix {

struct TpieSlice {
    TcoP center{0, 0};
    TcoP anchor{0, 0};
    TcoP labelPos{0, 0};
    TUnicodeCharArray labelText;
    int32_t row = 0;
    double startAngle = 0;
    double endAngle = 0;
    bool shown = false;
    Tcolor32 marker = 0;

    double sweep() const { return endAngle - startAngle; }
    double middle() const { return (startAngle + endAngle) / 2; }
};

class TpiePlot : public TplotKind<TpiePlot, TdataPlot, 0x7FFFFFF6> {
public:

    TpiePlot(TvxChart* chart, int32_t index);

    void read(TvxFile& f) override;
    void write(TvxFile& f) override;
    void assign(const TbasicDataPlot& src) override;
    void applyCfg(TdiffPlotCfg& cfg) override;
    bool usesAxes() const override { return false; }
    bool isMultiSeries() const override { return false; }
    void draw(TchDrawer& drawer) override;
    bool acceptsLegendMode(uint8_t mode) const override { return (void)mode, true; }
    void applyStyleFrom(TdiffPlotCfg* cfg) override;
    bool supportsPen() const override { return true; }
    bool supportsFill() const override { return true; }
    bool supportsFillColorsVary() const override { return true; }
    bool supportsFaceOffsets() const override { return true; }
    bool supportsPointLabels() const override { return true; }
    int32_t defaultFaceOffsetLimit(int32_t i) const override;
    void normalizeLabelConfig(TpntLblCfg& cfg, int32_t i) override;
    TUnicodeCharArray getLabelPositionText(int32_t k) const override;
    TchLegendItem* createLegendItem(const TpenStyle* pen, const TfillStyle* fill, const TUnicodeCharArray& text,
                                    const TplotPntSym* symbol) override;
    bool labelPositionAt(int32_t i, int32_t k, uint8_t& code) const override;

    // ---- pulled-out slices: the offset of sub-plot i's slice of row j
    uint8_t getFaceOffset(int32_t i, int32_t j) const;
    void setFaceOffset(int32_t i, int32_t j, uint8_t v);
    void setFaceOffsetLimit(int32_t i, int32_t limit);
    int32_t getFaceOffsetLimit(int32_t i) const;
    static TUnicodeCharArray getPointLabelsCaption() { return ucText(u"Slice labels"); }

    // ---- layout
    // The largest radius whose pie and labels fit the plot rectangle, or the fixed radius.
    void fitRadius(TchDrawer& drawer);
    // The slices at the current radius; the bounds of pie and labels.
    TcoRect layoutSlices(TchDrawer& drawer);
    void placeSliceLabel(TchDrawer& drawer, TpieSlice& slice, const TpieSlice& neighbour, size_t labelledCount,
                         TcoRect& bounds);

    std::vector<TpieSlice> slices;
    TcoP center{0, 0};
    double radius = 0;
    float fixedRadius = 0;
    float reservedSingle = 0;
    bool rotateLabels = false;

private:
    TpntLblCfg* labels_ = nullptr;
};

}  // namespace trevix
