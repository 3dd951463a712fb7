#include "trevix/views/ui/vxCtrlUserHooks.h"

#include "trevix/views/ui/vxFocViewUser.h"
#include "trevix/views/ui/vxView.h"

namespace trevix {

void installCtrlUserHooks() {
    installFocViewHook();
    installDocWindows();
}

namespace {
const bool ctrlUserHooksInstalled = (installCtrlUserHooks(), true);
}  // namespace

}  // namespace trevix
