// Sticky side attachments: an object's left side that follows the right sides of other objects
// of its doc at a set distance. The object keeps the list; the model's layout applies it.
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/foundation/vxObjs.h"

namespace trevix {

class TvxFile;

// One attachment: the left side sticks to the right side of the object with this local id.
class TadConn : public TObject {
public:
    void read(TvxFile& f);
    void write(TvxFile& f) const;
    std::unique_ptr<TadConn> clone() const;
    // The gap to the target's right side; the layout takes the first with the lower and the
    // second with the upper bound of that side.
    double lowOffset() const { return offset; }
    double highOffset() const { return offset; }

    uint8_t flags = 0;
    int32_t target = 0;
    uint8_t detached = 0;  // skipped by the layout, not counted as active
    float offset = 0;
    uint8_t mark1 = 0;  // the layout's marks while it walks the list; never stored
    uint8_t mark2 = 0;
};

// The attachments of an object with its sticky distance; owns the attachments.
class TadConns : public Tobjs {
public:
    ~TadConns() override;

    // One byte 1 and the distance block (two zero bytes and the int16) when a distance is set,
    // else the byte 0; then an int16 count and the attachments.
    void read(TvxFile& f);
    void write(TvxFile& f) const;
    std::unique_ptr<TadConns> clone() const;

    // The distance in doc units (negative when none is set).
    double distanceUnits() const;
    // A distance above 0 or at least one attachment; an object drops a list that is not used.
    bool isUsed() const { return distance > 0 || count() > 0; }
    TadConn* item(int32_t i) const { return itemAs<TadConn>(i); }
    TadConn* addConn();

    int16_t distance = -1;  // millimetres; -1 none
};

}  // namespace trevix
