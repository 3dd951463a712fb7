// Runs the program built with the tests (TREVIX_PROGRAM) as a child process.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace trevix::testing {

// The program's exit code (-1 when it did not exit normally), with what it wrote to stdout and
// stderr added to output.
inline int runProgram(const std::string& args, std::string& output) {
    FILE* p = ::popen((std::string(TREVIX_PROGRAM) + " " + args + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) output += buffer;
    const int status = ::pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace trevix::testing
