// A Python home whose formula engine runs on the system's interpreter, for the tests of charts
// whose formula plots sample through it.
#pragma once

#include "trevix/charts/vxChartsInit.h"
#include "trevix/charts/vxFuncPlots.h"
#include "trevix/scripting/scriptingTestSupport.h"

namespace trevix::testing {

class TformulaHome : public TpyHome {
protected:
    void SetUp() override {
        TpyHome::SetUp();
        installCharts();
        dropFormulaEngine();
        linkLibrary();
        linkStdLib();
        makeEngine();
    }
    void TearDown() override {
        dropFormulaEngine();
        TpyHome::TearDown();
    }
};

}  // namespace trevix::testing
