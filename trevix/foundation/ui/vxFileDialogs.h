// The standard dialogs for choosing a file or a folder.
//
// Filters are written as pairs of a description and its patterns, all separated by "|"
// ("Pictures (*.png;*.jpg)|*.png;*.jpg|All files (*.*)|*.*"); none gives allFilesFilter().
// Every dialog returns an empty result when it is cancelled.
#pragma once

#include <string>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

std::string openFileDialog(const std::string& filter, const std::string& initialFolder);
TUnicodeCharArray openFileDialogChars(const TUnicodeCharArray& filter, const TUnicodeCharArray& initialFolder);
// Asks before overwriting; the folder must exist.
std::string runSaveDialog(const std::string& filter, const std::string& initialName);
// A save dialog for one extension; the chosen name gets that extension.
std::string saveFileDialogForExt(const std::string& ext, const std::string& initialName);
// The folder a file dialog starts in when its caller names none: the user's documents folder, or
// the home folder without one; never the process's working folder.
std::string dialogStartFolder();
// The chosen folder with a trailing delimiter.
std::string selectFolder(const std::string& folder);
TUnicodeCharArray selectFolderChars(const TUnicodeCharArray& folder);

}  // namespace trevix
