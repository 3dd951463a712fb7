#include "trevix/core/vxAppFrame.h"
#include "trevix/core/charNames.h"
#include "trevix/core/vxDesktopClipboard.h"
#include "trevix/core/vxPower.h"
#include "trevix/core/vxPrintPages.h"
#include "trevix/core/vxLongAction.h"
#include "trevix/canvas/vxicu.h"
#include "trevix/foundation/vxSysUtils.h"

#include "platform/process.h"

#include <unistd.h>

namespace trevix {

std::string TvxAppFrame::programDir() const { return platform::executableFolder(); }

bool TvxAppFrame::isInstalled() const {
    const std::string folder = programDir();
    return !folder.empty() && ::access(folder.c_str(), W_OK) != 0;
}

int32_t TvxAppFrame::chooseOption(const std::string&, const std::vector<std::string>&, int32_t preselected) {
    return preselected;
}

std::unique_ptr<TvxLongActionDlg> TvxAppFrame::createLongActionDlg() { return std::make_unique<TvxLongActionDlg>(); }

std::unique_ptr<TdesktopClipboard> TvxAppFrame::createDesktopClipboard() {
    return std::make_unique<TprocessClipboard>();
}

std::unique_ptr<TpowerManager> TvxAppFrame::createPowerManager() { return nullptr; }

std::unique_ptr<TprintDevice> TvxAppFrame::createPrintDevice() { return nullptr; }

void TvxAppFrame::postToGuiThread(std::function<void()> task) {
    std::lock_guard<std::mutex> guard(postedLock_);
    posted_.push_back(std::move(task));
}

void TvxAppFrame::processPostedTasks() {
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard<std::mutex> guard(postedLock_);
            if (posted_.empty()) return;
            task = std::move(posted_.front());
            posted_.pop_front();
        }
        task();
    }
}

void TvxAppFrame::loadCharNames(const std::string& programDir) {
    locateIcu(programDir, windowsVersionCode());
    trevix::loadCharNames(programDir);
}

}  // namespace trevix

namespace trevix {

bool TvxAppFrame::setStandardCursor(int32_t, TcursorShape) { return false; }

bool TvxAppFrame::loadCursorFile(int32_t, const std::string&, int32_t, int32_t) { return false; }

std::string TvxAppFrame::chooseFileToOpen(const std::string&) { return {}; }

}  // namespace trevix
