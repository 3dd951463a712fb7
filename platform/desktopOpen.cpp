#include "platform/desktopOpen.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>

extern char** environ;

namespace platform {

namespace {

std::string& openerProgram() {
    static std::string program = "xdg-open";
    return program;
}

}  // namespace

bool runWithArgument(const std::string& program, const std::string& argument) {
    std::string prog = program;
    std::string arg = argument;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
