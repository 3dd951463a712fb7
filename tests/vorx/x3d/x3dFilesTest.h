// Node tests that read files: each test writes them into a folder of its own, gone after it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "vorx/base/qorStreams.h"
#include "vorx/x3d/x3dNodesCache.h"
#include "x3dTestSupport.h"

namespace x3dtest {

class X3DFilesTest : public X3DNodesTest {
protected:
    // The folder's name starts with prefix.
    explicit X3DFilesTest(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override {
        X3DNodesTest::SetUp();
        dir = std::filesystem::temp_directory_path() /
            (prefix_ + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        X3DNodesTest::TearDown();
    }
    // The file's path.
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = (dir / name).string();
        TFileStream f(path, fmCreate);
        f.writeBuffer(text.data(), int64_t(text.size()));
        return path;
    }

    std::filesystem::path dir;

private:
    std::string prefix_;
};

// Texture tests over files: their warnings caught, and the shared node cache empty once a test's
// nodes are gone.
class X3DTextureFilesTest : public X3DFilesTest {
protected:
    using X3DFilesTest::X3DFilesTest;
    void TearDown() override {
        EXPECT_TRUE(vorx::x3dCache().isEmpty());
        X3DFilesTest::TearDown();
    }

    Warnings warnings;
};

}  // namespace x3dtest
