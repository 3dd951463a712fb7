// TupLink: a doc that leads to this one, with the count of the times that way was taken and an
// optional pin. A doc keeps its up-links in order of recency, the most recent last.
#pragma once

#include <cstdint>
#include <string>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxFile;

class TupLink : public TObject {
public:
    // A class byte (0, ignored on reading), the doc id (length byte, bytes), the pin byte and
    // the visit count as a tagged number.
    void read(TvxFile& f);
    void write(TvxFile& f) const;

    std::string docId;
    std::u16string label;  // the linked doc's label as the documents index gave it; not stored
    uint8_t pin = 0;  // 0 not pinned, else the pinned position
    uint64_t visits = 0;
    int8_t visitDebounce = 0;
    int32_t rank = -1;
    uint8_t reserved = 0;
    TObject* lastView = nullptr;
    int32_t lastVisitId = -1;
};

}  // namespace trevix
