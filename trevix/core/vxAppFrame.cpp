#include "trevix/core/vxAppFrame.h"

#include "platform/process.h"

namespace trevix {

std::string TvxAppFrame::programDir() const {
    return platform::executableFolder();
}

}  // namespace trevix
