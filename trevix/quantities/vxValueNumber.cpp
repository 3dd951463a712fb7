#include "trevix/quantities/vxValueNumber.h"

#include "trevix/foundation/vxFile.h"

namespace trevix {

// Streams before this version hold every numeric value as a double.
constexpr int32_t valueKindVersion = 56;

std::unique_ptr<TvxValueNumber> TvxValueNumber::clone() const {
    auto n = std::make_unique<TvxValueNumber>();
    copyTo(*n);
    return n;
}

void TvxValueNumber::copyTo(TvxValueNumber& other) const {
    other.kind = kind;
    other.value_ = value_;
}

void TvxValueNumber::setValue(long double x) {
    value_ = x;
    kind = 2;
}

void TvxValueNumber::read(TvxFile& f, uint16_t qtype) {
    if (f.version < valueKindVersion) {
        if (qtype >= 2) {
            double d = 0;
            f.readDouble(d);
            value_ = d;
            kind = 2;
        }
        return;
    }
    if (qtype <= 1) return;
    if (qtype == 2 || qtype == 3) {
        bool b = false;
        f.readBool(b);
        setBool(b);
        return;
    }
    f.readInt32(kind);
    if (kind == 1) {
        double d = 0;
        f.readDouble(d);
        value_ = d;
    } else if (kind == 2) {
        f.readExtended(value_);
    }
}

void TvxValueNumber::write(TvxFile& f, uint16_t qtype) const {
    if (qtype <= 1) return;
    if (qtype == 2 || qtype == 3) {
        f.writeBool(asBool());
        return;
    }
    f.writeInt32(kind);
    if (kind == 1)
        f.writeDouble(double(value_));
    else if (kind == 2)
        f.writeExtended(value_);
}

}  // namespace trevix
