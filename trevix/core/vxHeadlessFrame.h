// A frame for programs that start the system object without a screen: the build's tools, the
// benchmarks and the fuzz targets. Nothing is shown and nobody is asked: a message box answers 1
// (OK), and prints its text to the error output when the frame was given a name to print under.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include <unistd.h>

#include "trevix/core/vxAppFrame.h"

namespace trevix {

class TheadlessFrame : public TvxAppFrame {
public:
    // What a stop report does: end the process with its exit code, or throw, so that a tool can
    // tell that its work failed.
    enum class ThaltMode : uint8_t { exitProcess, raise };

    explicit TheadlessFrame(ThaltMode halt = ThaltMode::exitProcess, std::string reportName = {})
        : halt_(halt), reportName_(std::move(reportName)) {}

    void configureApplication() override {}
    void showSplash() override {}
    void freeSplash() override {}
    void setApplicationTitle(const std::string&) override {}
    void createMainWindow() override {}
    void runMessageLoop() override {}
    void terminateApplication() override {}
    [[noreturn]] void haltProcess(int exitCode) override {
        if (halt_ == ThaltMode::raise) throw std::runtime_error("halted " + std::to_string(exitCode));
        std::exit(exitCode);
    }
    int msgBox(const std::string& text, const std::string&, int) override {
        if (!reportName_.empty()) std::fprintf(stderr, "%s: %s\n", reportName_.c_str(), text.c_str());
        return 1;
    }
    // Nobody chooses a texture: the choice is cancelled.
    std::optional<std::string> pickTexture() override { return std::nullopt; }

private:
    ThaltMode halt_;
    std::string reportName_;
};

// A home of its own below /tmp for such a program: its data, temporary, home and runtime folders
// are set in the environment, and the whole tree goes when the home does.
class TthrowAwayHome {
public:
    // The folder is named "/tmp/PREFIX-XXXXXX".
    explicit TthrowAwayHome(const std::string& prefix) {
        std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make the folder " + pattern);
        root_ = pattern;
        for (const char* sub : {"data", "tmp", "home", "run"}) std::filesystem::create_directories(root_ / sub);
        std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all);
        ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        ::setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
        ::setenv("HOME", (root_ / "home").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
    }
    ~TthrowAwayHome() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TthrowAwayHome(const TthrowAwayHome&) = delete;
    TthrowAwayHome& operator=(const TthrowAwayHome&) = delete;

    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

}  // namespace trevix
