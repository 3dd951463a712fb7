#include "platform/desktopOpen.h"

#include <sys/types.h>
#include <sys/wait.h>

#include <filesystem>

#include "platform/process.h"

namespace platform {

namespace {

std::string& openerProgram() {
    static std::string program = "xdg-open";
    return program;
}

}  // namespace

bool runWithArgument(const std::string& program, const std::string& argument) {
    pid_t pid = 0;
    if (spawnProcess({program, argument}, {}, pid) != 0) return false;
    int status = 0;
    return waitForExit(pid, status) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool openWithDesktop(const std::string& target) {
    if (target.empty()) return false;
    return runWithArgument(openerProgram(), target);
}

bool showContainingFolder(const std::string& path) {
    if (path.empty()) return false;
    const std::filesystem::path p(path);
    return runWithArgument(openerProgram(), p.has_parent_path() ? p.parent_path().string() : std::string("."));
}

void setDesktopOpener(const std::string& program) { openerProgram() = program.empty() ? "xdg-open" : program; }

}  // namespace platform
