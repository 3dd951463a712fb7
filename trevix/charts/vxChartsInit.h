// Puts the chart into the object factory, so that docs holding charts read, draw and export them.
#pragma once

namespace trevix {

void installCharts();

}  // namespace trevix
