// Starting a user's command on a file without a shell.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "platform/launch.h"

namespace {

using Words = std::vector<std::string>;

TEST(Launch, CommandsAreSplitIntoWordsAndTakeTheFileOnce) {
    struct Case {
        const char* command;
        Words words;
    };
    const Case cases[] = {
        {"gimp %1", {"gimp", "/tmp/a b.bmp"}},
        {"  prog  --in=%1 --out=%1 ", {"prog", "--in=/tmp/a b.bmp", "--out=%1"}},
        {"\"/opt/My Editor/edit\" '%1'", {"/opt/My Editor/edit", "/tmp/a b.bmp"}},
        {"viewer --fixed", {"viewer", "--fixed"}},
        {"say \"a \\\"quoted\\\" word\"", {"say", "a \"quoted\" word"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::commandWithFile(c.command, "/tmp/a b.bmp"), c.words) << c.command;
    // Nothing in the path is read as a command.
    EXPECT_EQ(platform::commandWithFile("edit %1", "x; rm -rf ~ $(id)"), (Words{"edit", "x; rm -rf ~ $(id)"}));
}

TEST(Launch, TheCommandRunsOnTheFile) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("launch" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "in; echo no.txt").string();
    ASSERT_TRUE(platform::runCommandWithFile("/usr/bin/touch %1", file));
    for (int i = 0; i < 200 && !std::filesystem::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(platform::runCommandWithFile("/no/such/program %1", file));
    EXPECT_FALSE(platform::runCommandWithFile("   ", file));
    std::filesystem::remove_all(dir);
}

}  // namespace
