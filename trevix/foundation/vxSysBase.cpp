#include "trevix/foundation/vxSysBase.h"

#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxWChars.h"

namespace trevix {

namespace {
TvxSysBase defaultSys;
TvxSysBase* installedSys = nullptr;
}  // namespace

bool TvxSysBase::colorOfName(const std::string&, Tcolor32& color) {
    color = 0;
    return false;
}

void TvxSysBase::clipboardTakeUnicodeText(std::unique_ptr<TwChars>) {}

void TvxSysBase::clipboardPutStream(std::unique_ptr<TMemoryStream>, uint32_t) {}

void TvxSysBase::clipboardTakeColorList(std::unique_ptr<TvxColorList>) {}

TvxSysBase& vxSys() {
    return installedSys ? *installedSys : defaultSys;
}

void setVxSys(TvxSysBase* sys) {
    installedSys = sys;
}

}  // namespace trevix
