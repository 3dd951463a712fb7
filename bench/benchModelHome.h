// A started system object with the document model and the model tests' stand-in parts, in a
// home of its own below the temporary folder: the setting of the benchmarks of docs and of the
// document library.
#pragma once

#include "tests/trevix/model/modelStandIns.h"
#include "trevix/core/vxHeadlessFrame.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vxModelInit.h"

#include <string>

namespace trevix::bench {

class TbenchModelHome {
public:
    // The home's folder is named after the benchmark.
    explicit TbenchModelHome(const std::string& name) : home_("trevix-bench-" + name) {
        installModel();
        testing::registerTestParts();
        vx = new Tvx(frame_);
        vx->start();
    }
    ~TbenchModelHome() {
        vx->stop();
        delete vx;
        vx = nullptr;
    }
    TbenchModelHome(const TbenchModelHome&) = delete;
    TbenchModelHome& operator=(const TbenchModelHome&) = delete;

private:
    TthrowAwayHome home_;
    TheadlessFrame frame_;
};

}  // namespace trevix::bench
