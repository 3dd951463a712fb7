// A started system object with the document model and the model tests' stand-in parts, in a
// home of its own below the temporary folder: the setting of the benchmarks of docs and of the
// document library.
#pragma once

#include "tests/trevix/model/modelStandIns.h"
#include "trevix/core/vxHeadlessFrame.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vxModelInit.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace trevix::bench {

class TbenchModelHome {
public:
    // The home's folder is named after the benchmark.
    explicit TbenchModelHome(const std::string& name) {
        std::string pattern = "/tmp/trevix-bench-" + name + "-XXXXXX";
        root_ = ::mkdtemp(pattern.data());
        for (const char* sub : {"data", "tmp", "home", "run"}) std::filesystem::create_directories(root_ / sub);
        std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all);
        ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        ::setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
        ::setenv("HOME", (root_ / "home").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
        installModel();
        testing::registerTestParts();
        vx = new Tvx(frame_);
        vx->start();
    }
    ~TbenchModelHome() {
        vx->stop();
        delete vx;
        vx = nullptr;
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TbenchModelHome(const TbenchModelHome&) = delete;
    TbenchModelHome& operator=(const TbenchModelHome&) = delete;

private:
    TheadlessFrame frame_;
    std::filesystem::path root_;
};

}  // namespace trevix::bench
