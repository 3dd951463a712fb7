// Folder operations of the library trees: trash instead of erase, a new name instead of an
// overwrite, and nothing into itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/shellFiles.h"

namespace {

namespace fs = std::filesystem;
using platform::TshellFileOp;

struct ShellDir {
    fs::path root;
    ShellDir() {
        root = fs::temp_directory_path() / ("trevix-shell-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~ShellDir() { fs::remove_all(root); }
    std::string operator/(const std::string& name) const { return (root / name).string(); }
};

void writeText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

std::string readText(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ShellFiles, CopyAndMoveOntoATakenNameTakeANewName) {
    ShellDir d;
    writeText(d / "a/Reds/x.txt", "source");
    writeText(d / "b/Reds/x.txt", "target");
    ASSERT_TRUE(platform::shellFileOp(TshellFileOp::copy, d / "a/Reds/", d / "b/"));
    EXPECT_EQ(readText(d / "b/Reds/x.txt"), "target");
    EXPECT_EQ(readText(d / "b/Reds (2)/x.txt"), "source");
    EXPECT_TRUE(fs::exists(d / "a/Reds/x.txt"));

    ASSERT_TRUE(platform::shellFileOp(TshellFileOp::move, d / "a/Reds", d / "b"));
    EXPECT_FALSE(fs::exists(d / "a/Reds"));
    EXPECT_EQ(readText(d / "b/Reds (3)/x.txt"), "source");
    EXPECT_EQ(readText(d / "b/Reds/x.txt"), "target");
}

TEST(ShellFiles, RefusedOperationsLeaveTheDiskAsItWas) {
    ShellDir d;
    writeText(d / "a/sub/x.txt", "1");
    writeText(d / "b/x.txt", "2");
    struct Case {
        TshellFileOp op;
        std::string from, to;
    };
    const Case cases[] = {
        {TshellFileOp::copy, d / "a/", d / "a/sub/"},   // into itself, below
        {TshellFileOp::move, d / "a/", d / "a/"},       // into itself
        {TshellFileOp::rename, d / "a", d / "b"},       // onto a taken name
        {TshellFileOp::move, d / "missing/", d / "b/"},
        {TshellFileOp::copy, d / "a/", d / "b/x.txt"},  // not a folder
    };
    for (const Case& c : cases) EXPECT_FALSE(platform::shellFileOp(c.op, c.from, c.to)) << c.from << " " << c.to;
    EXPECT_EQ(readText(d / "a/sub/x.txt"), "1");
    EXPECT_EQ(readText(d / "b/x.txt"), "2");
    EXPECT_FALSE(fs::exists(d / "a/sub/a"));
    EXPECT_FALSE(fs::exists(d / "b/a"));
}

TEST(ShellFiles, RenameAndDeleteToTheTrash) {
    ShellDir d;
    // The trash of this test lies on the same file system as its files.
    ::setenv("XDG_DATA_HOME", (d / "data").c_str(), 1);
    writeText(d / "lib/Old/x.txt", "kept");
    ASSERT_TRUE(platform::shellFileOp(TshellFileOp::rename, d / "lib/Old/", d / "lib/New"));
    ASSERT_TRUE(platform::shellFileOp(TshellFileOp::remove, d / "lib/New/", ""));
    EXPECT_FALSE(fs::exists(d / "lib/New"));
    EXPECT_EQ(readText(d / "data/Trash/files/New/x.txt"), "kept");
}

}  // namespace
