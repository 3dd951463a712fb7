#include "trevix/charts/vxChartsInit.h"

#include <memory>

#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxChartTemplates.h"
#include "trevix/charts/vxDataPlot.h"
#include "trevix/charts/vxDataSrc.h"
#include "trevix/charts/vxFitPlot.h"
#include "trevix/charts/vxLineBarPlots.h"
#include "trevix/charts/vxFuncPlots.h"
#include "trevix/charts/vxParamListPlot.h"
#include "trevix/charts/vxPiePlot.h"
#include "trevix/model/vxObjFactory.h"

namespace trevix {

void installDataPlots() {
    registerPlotClass(TLinePlot::classIdValue, [](TvxChart* c, int32_t i) { return new TLinePlot(c, i); });
    registerPlotClass(TbarsPlot::classIdValue, [](TvxChart* c, int32_t i) { return new TbarsPlot(c, i); });
    registerPlotClass(TfitPlot::classIdValue, [](TvxChart* c, int32_t i) { return new TfitPlot(c, i); });
    registerPlotClass(TpiePlot::classIdValue, [](TvxChart* c, int32_t i) { return new TpiePlot(c, i); });
    registerPlotClass(TyixPlot::classIdValue, [](TvxChart* c, int32_t i) { return new TyixPlot(c, i); });
    registerPlotClass(TxyitPlot::classIdValue, [](TvxChart* c, int32_t i) { return new TxyitPlot(c, i); });
    registerPlotClass(TriThetaPlot::classIdValue, [](TvxChart* c, int32_t i) { return new TriThetaPlot(c, i); });
    registerPlotClass(TpolaritPlot::classIdValue, [](TvxChart* c, int32_t i) { return new TpolaritPlot(c, i); });
    registerPlotClass(TparamListPlot::classIdValue, [](TvxChart* c, int32_t i) { return new TparamListPlot(c, i); });
    // A data plot refers to its source by name, also while its own filter views it.
    chartUi().plotSourceName = [](const TbasicDataPlot& plot) -> const TUnicodeCharArray* {
        auto* p = dynamic_cast<const TdataPlot*>(&plot);
        if (!p) return nullptr;
        if (TfilterDataSrc* f = p->filter()) return &f->viewedName;
        return &p->sourceName;
    };
}

void installCharts() {
    registerObjectClass(classId::chart, [] { return std::make_unique<TvxChart>(); });
    installDataPlots();
    installChartTemplates();
}

namespace {

// The module's initialisation: the program links the charts whole, so this runs before main.
const bool installed = (installCharts(), true);

}  // namespace

}  // namespace trevix
