#include "trevix/core/vxDocSections.h"

#include "trevix/foundation/vxFile.h"

namespace trevix {

std::unique_ptr<TdocSection> TdocSection::createOfClass(uint8_t classId) {
    if (classId == TdocChars::charsClassId) return std::make_unique<TdocChars>();
    return nullptr;
}

void TdocChars::read(TvxFile& f) {
    f.readFields(start, length, style);
}

void TdocChars::write(TvxFile& f) const {
    f.writeByte(classId());
    f.writeFields(start, length, style);
}

void TdocChars::copyTo(TdocSection& other) const {
    auto* chars = dynamic_cast<TdocChars*>(&other);
    if (!chars || chars == this) return;
    chars->start = start;
    chars->length = length;
    chars->style = style;
}

std::unique_ptr<TdocSection> TdocChars::clone() const {
    auto copy = std::make_unique<TdocChars>();
    copyTo(*copy);
    return copy;
}

}  // namespace trevix
