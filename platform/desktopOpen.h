// Handing files, folders and addresses to the desktop: the desktop's opener ("xdg-open") is
// started without a shell, with the target as its one argument, so that nothing in the target
// (blanks, ";", "$(...)") is taken as a command.
#pragma once

#include <string>

namespace platform {

// Runs the program (looked up on PATH) with the one argument and waits for it; true when it
// exited with code 0.
bool runWithArgument(const std::string& program, const std::string& argument);

// Opens a URL or a file with the desktop's opener.
bool openWithDesktop(const std::string& target);
// Shows the folder that contains the path ("." for a bare name).
bool showContainingFolder(const std::string& path);

// The program that openWithDesktop starts; empty restores "xdg-open".
void setDesktopOpener(const std::string& program);

}  // namespace platform
