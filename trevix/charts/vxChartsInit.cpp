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
#include "trevix/charts/vxPlotList.h"
#include "trevix/model/vxObjFactory.h"

namespace trevix {

void installDataPlots() {
    registerPlotClasses<TLinePlot, TbarsPlot, TfitPlot, TpiePlot, TyixPlot, TxyitPlot, TriThetaPlot, TpolaritPlot,
                        TparamListPlot>();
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
