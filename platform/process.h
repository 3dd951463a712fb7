// The running process: where its executable lies and how it ends at once; and the programs it
// starts, always from an argument array, never through a shell.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

// The folder of the running executable, with a trailing "/"; empty when it cannot be read.
std::string executableFolder();
// Ends the process at once with the exit code: output streams are flushed, nothing else runs
// (no destructors of static objects, no atexit handlers).
[[noreturn]] void exitNow(int exitCode);

// Starts words[0], looked up on the PATH, with the words as its argument array, in folder when
// one is given (else in the current folder). 0 with the new process in pid, else the system's
// error number.
int spawnProcess(const std::vector<std::string>& words, const std::string& folder, pid_t& pid);
// Reaps a started process on a thread of its own when it ends, so that it leaves no zombie.
void reapWhenEnded(pid_t pid);
// Waits for a started process to end and gives its wait status; false when waiting fails.
bool waitForExit(pid_t pid, int& status);

}  // namespace platform
