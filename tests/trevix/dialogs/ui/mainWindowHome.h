// The program with its shapes, text, figures and tables, the dialogs a test installs, and one
// main window in slot 1; other slots open no window.
#pragma once

#include <memory>
#include <string>

#include "trevix/core/vxTvx.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/model/modelTestSupport.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxWindowSlots.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/tables/vxTablesInit.h"
#include "trevix/text/vxTextInit.h"
#include "trevix/views/ui/vxCtrlUserHooks.h"
#include "trevix/views/ui/vxView.h"

namespace trevix::testing {

class TnoWindowMaker : public TwindowMaker {
public:
    TfocWindow* createWindow(int32_t, uint8_t) override { return nullptr; }
    void releaseWindow(TfocWindow&) override {}
};

class TmainWindowHome : public TmodelHome {
protected:
    // The dialogs of the test, installed before the program starts.
    virtual void installDialogs() = 0;
    void SetUp() override {
        TmodelHome::SetUp();
        unregisterTestParts();
        installShapes();
        installText();
        installFigures();
        installTables();
        installCtrlUserHooks();
        installDialogs();
        startTvx();
    }
    void TearDown() override {
        setFocWindows(nullptr);
        windows.reset();
        window.reset();
        freeDeferredObjects();
        stopAndDestroy();
        TmodelHome::TearDown();
    }
    void openMainWindow() {
        window = std::make_unique<TvxView>();
        window->setSlot(1);
        windows = std::make_unique<TvxWindows>(maker, window.get());
        setFocWindows(windows.get());
    }

    std::unique_ptr<TvxView> window;
    TnoWindowMaker maker;
    std::unique_ptr<TvxWindows> windows;
};

}  // namespace trevix::testing
