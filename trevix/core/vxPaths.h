// The folder layout of one library root: where its icon and texture libraries, its doc folders,
// embedded docs, image leaves, N-line lists and scripts lie.
#pragma once

#include "trevix/foundation/vxTypes.h"

#include <cstdint>
#include <string>

namespace trevix {

class TvxPaths : public TObject {
public:
    // Both end with "/"; libRoot is empty when the root has no icon or texture libraries.
    std::string libRoot;
    std::string docRoot;

    std::string iconLibFolder() const { return libRoot + "iconLib/"; }
    std::string textureLibFolder() const { return libRoot + "textureLib/"; }
    // "LibFocs/" for n below 2, else "LibFocs<n>/".
    std::string libFocsFolder(int32_t n) const;
    std::string embFocsFolder() const { return docRoot + "embFocs/"; }
    std::string imgLeavesFolder() const { return docRoot + "imgLeaves/"; }
    std::string nLinesFolder() const { return docRoot + "NLines/"; }
    std::string scriptFolder() const { return docRoot + "script/"; }
    // The library files under the root (docs, bitmaps of the libraries, embedded docs, image
    // leaves and N-lines; scripts are not counted); a missing folder counts 0.
    int32_t countLibraryFiles() const;
};

// The shared-elements folder that a user folder works with, found without a system object: the
// one named by the preference file of the users' folder, else the default one of the data folder
// beside it. Ends with "/".
std::string elementsDirOfUserDir(const std::string& userDir);

}  // namespace trevix
