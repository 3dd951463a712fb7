// The system object's life cycle: the fixed orders of the sections' Init, Start, Stop and Done.
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFastMath.h"

#include "trevix/canvas/vxD2d.h"
#include "trevix/canvas/vxDib32data.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxCfgFile.h"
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
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxFileHooks.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxFontList.h"
#include "trevix/foundation/vxSimple.h"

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
    if (TdocLibraryMaker maker = docLibraryMaker()) docLibrary = maker(*this);  // document library
    // an empty section, deferred-free list, window and view settings, mailbox, visible-ids list
    writersInit();  // equations and converters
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
    // mailbox
    freeVisibleWids();
    htmlWriter_ = nullptr;  // equations and converters
    ownHtmlWriter_.reset();
    svgWriter_.reset();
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

bool Tvx::start() {
    try {
        selectFastTruncation();
        findSharedDir();
        checkElementsDir();
        findUserDir();
        makeTempDir();
        startLog();
        createGC();
        startPower();
        loadCursors();
        fontsStart();
        colorsStart();
        iconLibraryStart();
        textureLibraryStart();
        historyStart();
        timersStart();  // and auto-scroll timers
        clipboardStart();
        printStart();
        convertersStart();  // equations and converters
        integrationStart();
        // window and view settings: their start resets the update lock and lets the direct text
        // path hear of device contexts that are released
        resetUpdateLock();
        displaySettingsStart();
        viewSettingsStart();
        setDcReleaseHook(d2dDcReleased);
        windowPlacementStart();
        readLibrarySettings();  // document library
        quantitySettingsStart();
        if (docLibrary) docLibrary->start();
        readFolderSettings();
        readExportFolders();
        chooseLibFolder();
        if (docLibrary) docLibrary->checkHelpInstall();
        startWindowNLines();
        // the empty section, mailbox
        createVisibleWids();
        if (fileExists(installedMarkerPath())) deleteFile(installedMarkerPath());
        return true;
    } catch (...) {
        return false;
    }
}

void Tvx::stop() {
    stopping = true;
    if (cfg) cfg->beginWrite();
    std::exception_ptr failure;
    try {
        clipboardStop();
        integrationStop();
        try {
            frame_.closeSecondaryWindows();
        } catch (...) {
            // closing windows never stops the shut-down
        }
        if (docLibrary) docLibrary->stop();  // document library
        writeLibrarySettings();
        writeFolderSettings();
        writeExportFolders();
        stopWindowNLines();
        quantitySettingsStop();
        setDcReleaseHook(nullptr);  // window and view settings
        displaySettingsStop();
        viewSettingsStop();
        windowPlacementStop();
        fontsStop();
        colorsStop();
        // equations and converters
        timersStop();
        if (docLibrary) docLibrary->closeAllDocs();  // open docs (changed docs saved, cache released)
        frame_.pythonShutdown();
        clipboardEmpty();
        historyStop();
        if (gc) gc->collect(true);
    } catch (...) {
        failure = std::current_exception();
    }
    if (cfg) cfg->endWrite();
    if (presetCfg) presetCfg->close();
    if (cfg && presetCfg) copyFile(cfgPath(), presetCfgPath());
    if (failure) std::rethrow_exception(failure);
}

}  // namespace trevix
