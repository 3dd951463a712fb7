// The fit plot: a straight line, a polynomial of degree 2 to 4, an exponential or a power curve
// fitted by least squares to the rows of its source inside the fit range, drawn by the mesher.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/charts/vxDataPlot.h"

namespace trevix {

class TplotFitlets;
class TchDomainGaps;

struct TfitKindEntry {
    uint8_t kind = 0;
    int32_t coefCount = 0;
};

class TfitPlot : public TplotKind<TfitPlot, TbasicPointsPlot, 0x7FFFFFF3> {
public:

    TfitPlot(TvxChart* chart, int32_t index);

    void applyCfg(TdiffPlotCfg& cfg) override;
    bool isMultiSeries() const override { return false; }
    void onSourceChanged(TObject* sender) override;
    void draw(TchDrawer& drawer) override;
    void freeCaches() override;
    bool findNearestPoint(const TnearRequest& request, TnearResult& out) override;
    bool isFormulaKind() const override { return true; }
    TUnicodeCharArray getDisplayName() const override;
    TUnicodeCharArray getSubPlotDisplayName(int32_t i) const override;
    TsubPlot* subPlotAt(int32_t i) override;
    void applyStyleFrom(TdiffPlotCfg* cfg) override;
    bool supportsFitCurves() const override { return true; }
    TUnicodeCharArray getFitCaption(int32_t i) const override;
    int32_t getFitKindIndex(int32_t i) const override;
    void setFitKindIndex(int32_t i, int32_t index) override;
    TUnicodeCharArray getFitKindText(int32_t i, int32_t index, int32_t form) const override;
    int32_t fitKindIndexMax() const override { return 5; }
    TUnicodeCharArray getFitFormulaText(int32_t i) const override;

    // ---- own virtual operations
    virtual void evaluate(TcoP& point, double x);
    virtual void ensureFit();
    virtual bool fitKindEntry(int32_t subPlot, int32_t index, TfitKindEntry& entry) const;

    TplotFitlets& fit();
    const TplotFitlets& fit() const;
    // The x extent of the data, narrowed by the fit's range.
    void fitRange(double& lo, double& hi);
    std::unique_ptr<TchDomainGaps> makeGaps();

    double resolution = 1.0;
};

}  // namespace trevix
