// A frame for programs that start the system object without a screen: the build's tools, the
// benchmarks and the fuzz targets. Nothing is shown and nobody is asked: a message box answers 1
// (OK), and prints its text to the error output when the frame was given a name to print under.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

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

private:
    ThaltMode halt_;
    std::string reportName_;
};

}  // namespace trevix
