#include "trevix/core/vxPaths.h"

#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFiles.h"

namespace trevix {

std::string TvxPaths::libFocsFolder(int32_t n) const {
    if (n < 2) return docRoot + "LibFocs/";
    return docRoot + "LibFocs" + std::to_string(n) + "/";
}

int32_t TvxPaths::countLibraryFiles() const {
    int32_t n = 0;
    for (int32_t i = 1; i <= Tvx::libraryFolderCount; ++i) n += countFiles(libFocsFolder(i) + "*.fc");
    if (!libRoot.empty()) {
        n += countFiles(iconLibFolder() + "*.bmp");
        n += countFiles(textureLibFolder() + "*.bmp");
    }
    n += countFiles(embFocsFolder() + "*.fc");
    n += countFiles(imgLeavesFolder() + "*.gz");
    n += countFiles(nLinesFolder() + "*.nl");
    return n;
}

}  // namespace trevix
