// Running an external program (the image converter, the video converter) with its arguments as a
// list: no shell sees them, so names holding blanks, quotes or shell characters stay plain
// arguments.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace vorx {

// Starts program with arguments, its standard input from /dev/null and its output discarded;
// onPath: a program name without a folder is looked for on PATH. The child's id, or -1 when it
// could not be started.
pid_t startProgram(const std::string& program, const std::vector<std::string>& arguments, bool onPath);
// Waits for the child to end: its exit status (0 for success), or -1 when it did not end normally.
int waitForProgram(pid_t pid);
// Runs program with arguments as startProgram does and waits for it. Returns its exit status, or
// -1 when it could not be started or did not end normally.
int runProgramAndWait(const std::string& program, const std::vector<std::string>& arguments);

// A new folder only this user can read, in the system's temporary folder; its name with a
// trailing "/", or "" when none could be made.
std::string makePrivateTempFolder();
// Deletes the folder and the files directly in it; failures are warnings under "File".
void removePrivateTempFolder(const std::string& folder);

}  // namespace vorx
