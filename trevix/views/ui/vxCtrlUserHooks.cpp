#include "trevix/views/ui/vxCtrlUserHooks.h"

#include "trevix/uikit/ui/vxSingleFileLV.h"
#include "trevix/views/controls/ui/vxHelpBtnUser.h"
#include "trevix/views/controls/ui/vxMemoUser.h"
#include "trevix/views/controls/ui/vxRichViewEdit.h"
#include "trevix/views/ui/vxFocViewUser.h"
#include "trevix/views/ui/vxView.h"

namespace trevix {

void installCtrlUserHooks() {
    installFocViewHook();
    installDocWindows();
    installHelpBtnHook();
    installRichViewEditHook();
    installMemoHook();
    TsingleFileLV::installServices();
}

namespace {
const bool ctrlUserHooksInstalled = (installCtrlUserHooks(), true);
}  // namespace

}  // namespace trevix
