// Node tests that read files: each test writes them into a folder of its own, gone after it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "trevix/foundation/tempFolder.h"
#include "vorx/base/qorStreams.h"
#include "x3dTestSupport.h"

namespace x3dtest {

// A folder of the test's own for the files it writes (dir, without a trailing delimiter).
class TestFolder {
public:
    // The file's path.
    std::string write(const std::string& name, const std::string& text) const {
        const std::string path = (dir / name).string();
        vorx::TFileStream f(path, vorx::fmCreate);
        f.writeBuffer(text.data(), int64_t(text.size()));
        return path;
    }

private:
    trevix::testing::TempFolder folder_;

public:
    const std::filesystem::path dir = std::filesystem::path(folder_.path()).parent_path();
};

class X3DFilesTest : public X3DNodesTest, public TestFolder {};

}  // namespace x3dtest
