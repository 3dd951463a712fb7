// The settings dialogs' entries: "Settings" of the main menu (command 343), the view margins on
// Alt+F3, the canvas support dialog on the support button's right click, and the page margins of
// the print preview.
#include "trevix/dialogs/settingsui/vxCanvasDlgs.h"
#include "trevix/dialogs/settingsui/vxPageMarginsDlg.h"
#include "trevix/dialogs/settingsui/vxSettingsDlg.h"
#include "trevix/model/vxFocus.h"
#include "trevix/views/ui/vxFocView.h"
#include "trevix/views/ui/vxPrintPreview.h"
#include "trevix/views/ui/vxView.h"
#include "trevix/views/vxWindowMenus.h"

namespace trevix {

namespace {

bool installSettingsEntries() {
    TvxView::commandTable()[windowCmd::settings] = openSettings;
    TvxView::commandTable()[TvxView::cmdMarginDialog] = [](TvxView& window) {
        if (TfocViewCtl* view = window.activeViewCtl(); view && view->shownContainer()) runMarginDialog(*view, &window);
    };
    TvxView::commandTable()[TvxView::cmdSupportDialog] = [](TvxView& window) {
        runSupportDialog(window.activeDoc(), &window);
    };
    TprintPreviewBar::pageMarginsDialog = runPageMarginsDialog;
    return true;
}

// The program links the settings dialogs whole, so this runs before main.
const bool settingsEntriesInstalled = installSettingsEntries();

}  // namespace

}  // namespace trevix
