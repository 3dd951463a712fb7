#include "trevix/foundation/vxSysBase.h"

namespace trevix {

namespace {
TvxSysBase defaultSys;
TvxSysBase* installedSys = nullptr;
}  // namespace

TvxSysBase& vxSys() {
    return installedSys ? *installedSys : defaultSys;
}

void setVxSys(TvxSysBase* sys) {
    installedSys = sys;
}

}  // namespace trevix
