// TaccessCheck: the access record of a doc, stored ahead of its tagged properties. A set second
// string ("s") is the doc's read-only mark.
#pragma once

#include <cstdint>
#include <string>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxFile;

class TaccessCheck : public TObject {
public:
    // The flags byte, then each string whose bit is set (int32 length, bytes), in order.
    void read(TvxFile& f);
    void write(TvxFile& f) const;
    void assignTo(TaccessCheck& target) const;
    // Bit 0, 1 and 2 for a non-empty first, second and third string.
    void updateFlags();
    void clear();

    uint8_t flags = 0;
    std::string text1;
    std::string readOnlyMark;
    std::string text3;
};

}  // namespace trevix
