#include "trevix/core/vxAppFrame.h"
#include "trevix/canvas/vxicu.h"
#include "trevix/foundation/vxSysUtils.h"

#include "platform/process.h"

namespace trevix {

std::string TvxAppFrame::programDir() const { return platform::executableFolder(); }

void TvxAppFrame::loadCharNames(const std::string& programDir) { locateIcu(programDir, windowsVersionCode()); }

}  // namespace trevix
