#include "trevix/foundation/vxSysBase.h"

namespace trevix {

namespace {
TvxSysBase defaultSys;
TvxSysBase* installedSys = nullptr;
}  // namespace

bool TvxSysBase::colorOfName(const std::string&, Tcolor32& color) {
    color = 0;
    return false;
}

TvxSysBase& vxSys() {
    return installedSys ? *installedSys : defaultSys;
}

void setVxSys(TvxSysBase* sys) {
    installedSys = sys;
}

}  // namespace trevix
