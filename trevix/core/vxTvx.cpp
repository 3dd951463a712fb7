// The system object's life cycle: the fixed orders of the sections' Init, Start, Stop and Done.
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFastMath.h"

#include "trevix/canvas/vxD2d.h"
#include "trevix/canvas/vxDib32data.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/core/vxCfgFile.h"
#include "trevix/core/vxConverterSet.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxDesktopClipboard.h"
#include "trevix/core/vxDocLibraryBase.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxMathML.h"
#include "trevix/core/vxTimer.h"
#include "trevix/core/vxTvxGC.h"
#include "trevix/core/vxMainBase.h"
#include "trevix/core/vxNLine.h"
#include "trevix/core/vxPower.h"
#include "trevix/core/vxPrintPages.h"
#include "trevix/canvas/vxScreenDib.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/mathlib/vxRtfPaint.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxFileHooks.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxFontList.h"
#include "trevix/foundation/vxSimple.h"

#include <exception>
#include <utility>

namespace trevix {

Tvx* vx = nullptr;

Tvx::Tvx(TvxAppFrame& frame) : frame_(frame) {
    cfg.reset();
    presetCfg.reset();
    newerDocsRefused = 0;
    stopping = false;

    initReport();
    // power handling: nothing to initialise
    // fonts, colour names, icon library, texture library, history, timers, clipboard, printing
    integrationType = 0;
    // The model services: what the layers above installed, and the system's own MathML formulas.
    modelServices = modelServiceDefaults();
    installMathMLFormulas(*this);
    if (TdocLibraryMaker maker = docLibraryMaker()) docLibrary = maker(*this);  // document library
    // an empty section, deferred-free list, window and view settings, mailbox, visible-ids list
    writersInit();  // equations and converters (the SVG writer)
    setVxSys(this);
}

Tvx::~Tvx() {
    donePower();  // power handling; then an empty step
    systemFonts = nullptr;  // fonts: the installed list belongs to the font-list module
    fontCodes.reset();
    preferredFont.reset();
    preferredLightFont.reset();
    colorNames_.reset();  // colours
    iconLib_.reset();  // icon library
    // texture library: bitmaps still in use are only forgotten by their users
    textureFill_.reset();
    textureLib_.reset();
    if (history) setHistoryBusyQuery(nullptr);  // a history that no stop ended keeps its time line
    timer.reset();  // a service that no stop ended
    clipboardDone();  // the object clipboard freed, the window hook removed
    printDone();  // printing; then an empty step
    if (docLibrary) {  // document library
        try {
            docLibrary->done();
        } catch (...) {
            // a doc that cannot be saved at the end does not stop the shut-down
        }
        docLibrary.reset();
    }
    doneWindowNLines();
    // the empty section
    freeGC();
    if (defaultViewCfg && defaultViewCfg.get() == trevix::defaultViewCfg()) setDefaultViewCfg(nullptr);
    defaultViewCfg.reset();  // window and view settings
    setDcReleaseHook(nullptr);
    // mailbox
    freeVisibleWids();
    freeConverters();  // equations and converters
    presetCfg.reset();
    cfg.reset();
    try {
        doneLog();
    } catch (...) {
        // a log that cannot be finished is left as it is
    }
    setFileFailureHooks({});
    if (&vxSys() == this) setVxSys(nullptr);
}

namespace {

TsectionStepHook sectionStepHook;

// One named step of a section in the fixed order of the system object's start or stop.
struct TsectionStep {
    const char* name;
    void (*run)(Tvx& sys);
};

template <size_t N>
void runSteps(Tvx& sys, const TsectionStep (&steps)[N]) {
    for (const TsectionStep& step : steps) {
        if (sectionStepHook) sectionStepHook(step.name);
        step.run(sys);
    }
}

}  // namespace

void setSectionStepHook(TsectionStepHook hook) { sectionStepHook = std::move(hook); }

bool Tvx::start() {
    static const TsectionStep steps[] = {
        {"shared folder", [](Tvx& t) { t.findSharedDir(); }},
        {"elements folder", [](Tvx& t) { t.takeSharedPath(); }},
        {"user folder", [](Tvx& t) { t.findUserDir(); }},
        {"temporary folder", [](Tvx& t) { t.makeTempDir(); }},
        {"log", [](Tvx& t) { t.startLog(); }},
        {"deferred-free list", [](Tvx& t) { t.createGC(); }},
        {"power", [](Tvx& t) { t.startPower(); }},
        {"cursors", [](Tvx& t) { t.loadCursors(); }},
        {"fonts", [](Tvx& t) { t.fontsStart(); }},
        {"colours", [](Tvx& t) { t.colorsStart(); }},
        {"icon library", [](Tvx& t) { t.iconLibraryStart(); }},
        {"texture library", [](Tvx& t) { t.textureLibraryStart(); }},
        {"history", [](Tvx& t) { t.historyStart(); }},
        {"timers", [](Tvx& t) { t.timersStart(); }},  // and the auto-scroll timers
        {"clipboard", [](Tvx& t) { t.clipboardStart(); }},
        {"printing", [](Tvx& t) { t.printStart(); }},
        {"converters", [](Tvx& t) { t.createConverters(); }},
        {"integration", [](Tvx& t) { t.integrationStart(); }},
        // The display and window section.
        {"update lock", [](Tvx&) { resetUpdateLock(); }},
        {"display and snap settings",
         [](Tvx& t) {
             // The processor test chooses the fast truncation routines first; the direct text
             // path hears of device contexts that are released.
             selectFastTruncation();
             t.displaySettingsStart();
             setDcReleaseHook(d2dDcReleased);
         }},
        {"view settings", [](Tvx& t) { t.viewSettingsStart(); }},  // tool buttons, editor font, views
        {"hints", [](Tvx& t) { t.hintsStart(); }},
        {"window slots",
         [](Tvx& t) {
             if (t.docLibrary) t.docLibrary->startWindows();
             t.windowPlacementStart();
         }},
        // The document library.
        {"library settings",
         [](Tvx& t) {
             t.readLibrarySettings();
             loadMathLibrary(t.richEditFolder);  // the equations' rich-edit library
         }},
        {"number formats", [](Tvx& t) { t.quantitySettingsStart(); }},
        {"documents",
         [](Tvx& t) {
             if (t.docLibrary) t.docLibrary->start();  // the documents index checked and opened
         }},
        {"folder settings",
         [](Tvx& t) {
             t.readFolderSettings();
             t.readExportFolders();
         }},
        {"library folder", [](Tvx& t) { t.chooseLibFolder(); }},
        {"start doc",
         [](Tvx& t) {
             if (t.docLibrary) t.docLibrary->showStartDoc();
         }},
        {"help",
         [](Tvx& t) {
             if (t.docLibrary) t.docLibrary->checkHelpInstall();
         }},
        {"window N-lines", [](Tvx& t) { t.startWindowNLines(); }},
        // The empty section and the mailbox have nothing to start.
        {"visible ids", [](Tvx& t) { t.createVisibleWids(); }},
        {"installation marker",
         [](Tvx& t) {
             if (fileExists(t.installedMarkerPath())) deleteFile(t.installedMarkerPath());
         }},
    };
    try {
        runSteps(*this, steps);
        return true;
    } catch (...) {
        return false;
    }
}

void Tvx::stop() {
    static const TsectionStep steps[] = {
        {"clipboard", [](Tvx& t) { t.clipboardStop(); }},
        {"integration", [](Tvx& t) { t.integrationStop(); }},
        {"windows",
         [](Tvx& t) {
             try {
                 t.frame_.closeSecondaryWindows();
             } catch (...) {
                 // closing windows never stops the shut-down
             }
         }},
        // The document library.
        {"documents",
         [](Tvx& t) {
             if (t.docLibrary) t.docLibrary->stop();  // the documents index's flags
         }},
        {"library settings",
         [](Tvx& t) {
             t.writeLibrarySettings();
             freeSharedPainter();
         }},
        {"folder settings",
         [](Tvx& t) {
             t.writeFolderSettings();
             t.writeExportFolders();
         }},
        {"window N-lines", [](Tvx& t) { t.stopWindowNLines(); }},
        {"number formats", [](Tvx& t) { t.quantitySettingsStop(); }},
        // The display and window section.
        {"display and snap settings", [](Tvx& t) { t.displaySettingsStop(); }},
        {"view settings", [](Tvx& t) { t.viewSettingsStop(); }},
        {"window slots", [](Tvx& t) { t.windowPlacementStop(); }},
        {"fonts", [](Tvx& t) { t.fontsStop(); }},
        {"colours", [](Tvx& t) { t.colorsStop(); }},
        {"converters", [](Tvx& t) { t.saveConverterSettings(); }},
        {"timers", [](Tvx& t) { t.timersStop(); }},
        {"open docs",
         [](Tvx& t) {
             if (t.docLibrary) t.docLibrary->closeAllDocs();  // changed docs saved, cache released
         }},
        {"scripts", [](Tvx& t) { t.frame_.pythonShutdown(); }},
        {"object clipboard", [](Tvx& t) { t.clipboardEmpty(); }},
        {"history", [](Tvx& t) { t.historyStop(); }},
        {"deferred-free list",
         [](Tvx& t) {
             if (t.gc) t.gc->collect(true);
         }},
    };
    stopping = true;
    if (cfg) cfg->beginWrite();
    std::exception_ptr failure;
    try {
        runSteps(*this, steps);
    } catch (...) {
        failure = std::current_exception();
    }
    if (cfg) cfg->endWrite();
    if (presetCfg) presetCfg->close();
    if (cfg && presetCfg) copyFile(cfgPath(), presetCfgPath());
    if (failure) std::rethrow_exception(failure);
}

}  // namespace trevix
