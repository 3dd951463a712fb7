#include "trevix/charts/vxChartsInit.h"

#include <memory>

#include "trevix/charts/vxChart.h"
#include "trevix/model/vxObjFactory.h"

namespace trevix {

void installCharts() {
    registerObjectClass(classId::chart, [] { return std::make_unique<TvxChart>(); });
}

namespace {

// The module's initialisation: the program links the charts whole, so this runs before main.
const bool installed = (installCharts(), true);

}  // namespace

}  // namespace trevix
