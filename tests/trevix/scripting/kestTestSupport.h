// What the Kest tests share: the real table kinds over the model's stand-ins, the Kest classes
// and a doc to hold the tables, beside the interpreter's home.
#pragma once

#include "scriptingTestSupport.h"

#include "trevix/tables/tablesTestSupport.h"

#include "trevix/scripting/kest/vxKest.h"

namespace trevix::testing {

class TkestHome : public TpyHome {
protected:
    std::unique_ptr<Tfocus> doc;

    void SetUp() override {
        TpyHome::SetUp();
        registerTestParts();
        installShapes();
        installText();
        installFigures();
        installTables();
        installKest();
        doc = std::make_unique<Tfocus>();
    }
    void TearDown() override {
        doc.reset();
        freeDeferredObjects();
        unregisterTestParts();
        TpyHome::TearDown();
    }
};

}  // namespace trevix::testing
