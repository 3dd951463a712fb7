// Folder operations the way a desktop's file manager does them: deleting moves to the desktop's
// trash, and copying or moving onto a name that is taken gives the copy a free name instead of
// overwriting what is there.
#pragma once

#include <string>

namespace platform {

enum class TshellFileOp { move = 1, copy = 2, remove = 3, rename = 4 };

// from and to may end in a delimiter. move and copy put the file or folder `from` into the folder
// `to` (a taken name becomes "name (2)", "name (3)", ...); remove moves `from` to the trash and
// ignores `to`; rename gives `from` the full path `to`, refused when `to` exists. A folder is never
// copied or moved into itself or below itself. True when the whole operation succeeded; a refused
// operation leaves the disk as it was.
bool shellFileOp(TshellFileOp op, const std::string& from, const std::string& to);

// The name that `name` gets inside `folder` when it is taken: "name (2)", "name (3)", ...; the
// name itself when it is free. An extension stays at the end ("a (2).txt").
std::string freeNameIn(const std::string& folder, const std::string& name);

}  // namespace platform
