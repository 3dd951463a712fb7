// The user's data folder of the XDG base directories.
#pragma once

#include <string>

namespace platform {

// $XDG_DATA_HOME when it holds an absolute path, else $HOME/.local/share; with a trailing "/".
// A missing folder is made with its parents; empty when it neither exists nor can be made.
std::string dataHomeFolder();

}  // namespace platform
