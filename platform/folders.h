// The user's and the system's well-known folders, from the XDG base and user directories.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Folder ids the program asks for (the numbering the program's settings and callers use).
inline constexpr int32_t folderDesktop = 0;
inline constexpr int32_t folderDocuments = 5;
inline constexpr int32_t folderProgramFiles = 38;
inline constexpr int32_t folderCommonDocuments = 46;

// Results of specialFolderPath.
inline constexpr int32_t folderFound = 0;
inline constexpr int32_t folderAbsent = 1;  // a known id whose folder does not exist
inline constexpr int32_t folderUnknownId = -1;
inline constexpr int32_t folderNotMade = -2;  // asked to create it, and that failed

// The path of a special folder, without a trailing "/". With create set a missing folder is made
// (with its parents). path is set for folderFound and folderAbsent.
int32_t specialFolderPath(int32_t folderId, bool create, std::string& path);

// The folder for temporary files: $TMPDIR when set, else the user's own
// ($XDG_CACHE_HOME or $HOME/.cache, then "/tmp"), made when missing; /tmp only when neither can
// be had. Without a trailing "/".
bool tempPath(std::string& path);

// The user's data folder: $XDG_DATA_HOME when it holds an absolute path, else
// $HOME/.local/share; with a trailing "/". A missing folder is made with its parents; empty when
// it neither exists nor can be made.
std::string dataHomeFolder();

}  // namespace platform
