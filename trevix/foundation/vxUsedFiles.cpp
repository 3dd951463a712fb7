#include "trevix/foundation/vxUsedFiles.h"

namespace trevix {

std::unique_ptr<TusedFiles> TusedFiles::createForAll() {
    auto u = create();
    u->collectFiles = true;
    u->collectBitmaps = true;
    return u;
}

std::unique_ptr<TusedFiles> TusedFiles::createForFiles() {
    auto u = create();
    u->collectFiles = true;
    return u;
}

std::unique_ptr<TusedFiles> TusedFiles::createForBitmaps() {
    auto u = create();
    u->collectBitmaps = true;
    return u;
}

void TusedFiles::addFilesTo(TStringList& list) const {
    list.addStrings(embeddedDocs);
    list.addStrings(imageLeaves);
}

}  // namespace trevix
