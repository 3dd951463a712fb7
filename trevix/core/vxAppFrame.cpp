#include "trevix/core/vxAppFrame.h"
#include "trevix/canvas/vxicu.h"
#include "trevix/foundation/vxSysUtils.h"

#include "platform/process.h"

namespace trevix {

std::string TvxAppFrame::programDir() const { return platform::executableFolder(); }

void TvxAppFrame::loadCharNames(const std::string& programDir) { locateIcu(programDir, windowsVersionCode()); }

}  // namespace trevix

namespace trevix {

bool TvxAppFrame::setStandardCursor(int32_t, TcursorShape) { return false; }

bool TvxAppFrame::loadCursorFile(int32_t, const std::string&, int32_t, int32_t) { return false; }

std::string TvxAppFrame::chooseFileToOpen(const std::string&) { return {}; }

}  // namespace trevix
