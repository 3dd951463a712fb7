// The running process: where its executable lies and how it ends at once.
#pragma once

#include <string>

namespace platform {

// The folder of the running executable, with a trailing "/"; empty when it cannot be read.
std::string executableFolder();
// Ends the process at once with the exit code: output streams are flushed, nothing else runs
// (no destructors of static objects, no atexit handlers).
[[noreturn]] void exitNow(int exitCode);

}  // namespace platform
