// The program's entry: single instance, initialisation, message loop and shut-down.
#include "trevix/core/charNames.h"
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxMainBase.h"
#include "trevix/core/vxTvx.h"
#include "trevix/core/vxUiTxtL.h"
#include "trevix/gdi/vxBlend.h"
#include "trevix/canvas/vxCanvasTables.h"
#include "trevix/canvas/vxD2d.h"
#include "trevix/canvas/vxD2dApi.h"
#include "trevix/canvas/vxicu.h"
#include "trevix/foundation/vxFpuMode.h"
#include "trevix/quantities/vxQSymbols.h"

#include "platform/appMutex.h"

#include <exception>
#include <memory>

namespace trevix {

namespace {
std::unique_ptr<platform::TappMutex> appMutex;
}  // namespace

void initModules() {
    // Module initialisation, before anything else runs: the blend routines are chosen by the
    // processor test, the canvas builds its lookup tables and probes the direct text path, the
    // quantity tables get their defaults. (The theme colours and the system-service table set
    // themselves up when they are loaded; the text boundary services are bound with the
    // character names.)
    initBlendUnit();
    initCanvasTables();
    initD2d();
    initQuantityModule();
}

void doneModules() {
    freeCharNames();
    freeTextIterators();
    doneD2d();
    doneD2dApi();
    doneCanvasTables();
    doneBlendUnit();
}

constexpr const char* appMutexName = "appMutex_trevix";

void createAppMutex(TvxAppFrame& frame) {
    auto lock = std::make_unique<platform::TappMutex>();
    if (!lock->acquire(appMutexName)) {
        // The running program shows its window instead; this one ends quietly.
        platform::TappMutex::knock(appMutexName);
        frame.haltProcess(0);
    }
    appMutex = std::move(lock);
}

void appInit(TvxAppFrame& frame) {
    vx = nullptr;
    // The number format of the run-time library (no thousands separator, no currency string) is
    // put back by the application object, which is made with the toolkit's locale.
    defaultFpuControlWord();
    frame.configureApplication();
    const bool splash = !frame.startedMinimisedInactive();
    if (splash) frame.showSplash();
    struct SplashGuard {
        TvxAppFrame& frame;
        bool shown;
        ~SplashGuard() {
            if (shown) frame.freeSplash();
        }
    } guard{frame, splash};

    const std::string programDir = frame.programDir();
    frame.loadCharNames(programDir);
    loadUiTexts(programDir + "ui.txt", [&frame](const std::string& text) { frame.messageBox(text); });
    frame.setApplicationTitle("Trevix");
    frame.createMainWindow();
    if (appMutex) {
        platform::TappMutex* lock = appMutex.get();
        frame.bringToFrontOnKnock(lock->listenForKnocks(), [lock] { return lock->takeKnock(); });
    }
    vx = new Tvx(frame);
    vx->starting = true;
    vx->running = false;
    if (!vx->start()) frame.haltProcess(0);
}

void appRun(TvxAppFrame& frame) {
    if (vx) {
        vx->starting = false;
        vx->running = true;
    }
    frame.runMessageLoop();
}

void appDone(TvxAppFrame& frame) {
    std::exception_ptr failure;
    if (vx) {
        try {
            vx->stop();
        } catch (...) {
            failure = std::current_exception();
        }
        delete vx;
        vx = nullptr;
    }
    frame.freeReleasedWindows();
    frame.freeEquationWorker();
    freeUiTexts();
    if (appMutex) appMutex.reset();
    if (failure) std::rethrow_exception(failure);
}

int programMain(TvxAppFrame& frame) {
    initModules();
    struct ModulesGuard {
        ~ModulesGuard() { doneModules(); }
    } modulesGuard;
    createAppMutex(frame);
    try {
        appInit(frame);
        appRun(frame);
    } catch (...) {
        appDone(frame);
        throw;
    }
    appDone(frame);
    return 0;
}

}  // namespace trevix
