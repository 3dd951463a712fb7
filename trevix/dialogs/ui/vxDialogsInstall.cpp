// The dialogs' entries into the doc window: its "All Docs" opens the doc library list.
#include "trevix/core/vxTvx.h"
#include "trevix/dialogs/ui/vxTfocRowsView.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/views/ui/vxView.h"
#include "trevix/views/vxWindowMenus.h"

namespace trevix {

namespace {

void openDocList(TvxView& window) {
    if (!vx || !vx->docsIndex) return;
    const std::string path = showDocList(*vx->docsIndex, TfocRowsView::modeDomain, -1, &window);
    if (path.empty()) return;
    if (TfocWindows* windows = focWindows()) windows->showDoc(path, window, true);
}

// The module's initialisation: the program links the dialogs whole, so this runs before main.
const bool docListInstalled = (TvxView::commandTable()[windowCmd::allDocs] = openDocList, true);

}  // namespace

}  // namespace trevix
