#include "trevix/model/vxUpLinks.h"

#include "trevix/foundation/vxFile.h"

namespace trevix {

void TupLink::read(TvxFile& f) {
    uint8_t classByte = 0;
    f.readByte(classByte);
    f.readShortString(docId);
    f.readByte(pin);
    int64_t v = 0;
    f.readPackedInt64(v);
    visits = static_cast<uint64_t>(v);
}

void TupLink::write(TvxFile& f) const {
    f.writeByte(0);
    f.writeShortString(docId);
    f.writeByte(pin);
    f.writePackedInt64(static_cast<int64_t>(visits));
}

}  // namespace trevix
