#include "trevix/foundation/vxChangeFinder.h"

#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxFiles.h"

namespace trevix {

void TchangeFinder::writeSnapshot(TObject* /*obj*/, TvxFile& /*file*/) {}

void TchangeFinder::take(TObject* obj, TMemoryStream& target) {
    target.setSize(0);
    TvxFile file(&target);
    try {
        writeSnapshot(obj, file);
    } catch (...) {
        file.releaseStream();  // the stream is lent, not owned
        throw;
    }
    file.releaseStream();
}

bool TchangeFinder::changed() const { return !sameStreamContent(before.get(), after.get()); }

}  // namespace trevix
