// Starting a user's program on a file: the command line is split into words as a shell would
// split plain words and quotes, but no shell runs it, so nothing in the file's path is read as
// part of a command.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The words of a command line: blanks separate words; double or single quotes group blanks into
// a word (and are dropped); a backslash inside double quotes keeps a following quote or
// backslash.
std::vector<std::string> splitCommandLine(const std::string& command);

// The words of command with the first "%1" (inside any word) replaced by filePath; a later "%1"
// stays as it is, and a command without one gets no file.
std::vector<std::string> commandWithFile(const std::string& command, const std::string& filePath);

// Starts commandWithFile as a new process and does not wait for it (it is reaped when it ends).
// A program given with a folder runs in that folder. False when nothing could be started.
bool runCommandWithFile(const std::string& command, const std::string& filePath);

}  // namespace platform
