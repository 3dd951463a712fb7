#include "trevix/model/vxAccessCheck.h"

#include "trevix/foundation/vxFile.h"

namespace trevix {

void TaccessCheck::read(TvxFile& f) {
    f.readByte(flags);
    text1.clear();
    readOnlyMark.clear();
    text3.clear();
    if (flags & 1) f.readString(text1);
    if (flags & 2) f.readString(readOnlyMark);
    if (flags & 4) f.readString(text3);
}

void TaccessCheck::write(TvxFile& f) const {
    f.writeByte(flags);
    if (flags & 1) f.writeString(text1);
    if (flags & 2) f.writeString(readOnlyMark);
    if (flags & 4) f.writeString(text3);
}

void TaccessCheck::assignTo(TaccessCheck& target) const {
    target.flags = flags;
    target.text1 = text1;
    target.readOnlyMark = readOnlyMark;
    target.text3 = text3;
}

void TaccessCheck::updateFlags() {
    flags = static_cast<uint8_t>((text1.empty() ? 0 : 1) | (readOnlyMark.empty() ? 0 : 2) | (text3.empty() ? 0 : 4));
}

void TaccessCheck::clear() {
    text1.clear();
    readOnlyMark.clear();
    text3.clear();
    updateFlags();
}

}  // namespace trevix
