// The stream form of a Tfnu inside docs and settings.
#include "trevix/foundation/vxFile.h"
#include "trevix/quantities/vxQUnit.h"

namespace trevix {

namespace {

bool wideCode(uint8_t kind) { return kind == ukCurrency || kind == ukAngle || kind == ukRatio || kind == ukTimeFactor; }

void writeCode(TvxFile& f, uint8_t kind, int32_t code) { f.writeIntOfSize(code, wideCode(kind) ? 4 : 2); }

int32_t readCode(TvxFile& f, uint8_t kind) {
    int32_t c = 0;
    f.readIntOfSize(c, wideCode(kind) ? 4 : 2);
    return c;
}

}  // namespace

void Tfnu::write(TvxFile& f, bool withType) {
    const uint16_t t = qtype();
    if (withType) f.writeCompactWord(t);
    if (!isNumberQType(t)) return;
    f.writeFields(format_.mode, format_.auxDigits, format_.fractionDigits);
    if (format_.mode & nfEAutoRange) {
        f.writeFields(format_.eAutoLow, format_.eAutoHigh);
    }
    if (format_.mode & nfExtra) f.writeByte(format_.extra);
    if (!hasUnitQType(t)) return;

    auto writeUnit = [&](int d) {
        const uint8_t k = kinds_[size_t(d)];
        if ((k == ukPrefix && codes_[size_t(d)] == 0) || k == ukNone) {
            f.writeByte(ukNone);
            return;
        }
        f.writeByte(k);
        writeCode(f, k, codes_[size_t(d)]);
    };
    int base;
    if (baseIndexOfQType(t, base)) {
        writeUnit(base);
    } else {
        for (int d = 0; d < dimCount; ++d) {
            if (exponents_[size_t(d)] == 0) continue;
            f.writeByte(uint8_t(d));
            f.writeDouble(exponents_[size_t(d)]);
            writeUnit(d);
        }
        f.writeByte(255);
        f.writeBool(baseUnits_);
        f.writeByte(displayKind_);
        if (displayKind_ != dkList) {
            writeCode(f, ukSubUnit, displayCode_);
        } else {
            const size_t n = std::min<size_t>(displayList_.size(), 255);
            f.writeByte(uint8_t(n));
            for (size_t i = 0; i < n; ++i) {
                const TsubZoom& z = displayList_[i];
                f.writeCompactWord(uint16_t(z.qtype));
                f.writeByte(z.kind);
                writeCode(f, z.kind, z.code);
            }
        }
    }
    f.writeByte(flags_);
    if (t == qt::DateTime) f.writeBlock(&zone_, sizeof zone_);
}

void Tfnu::read(TvxFile& f, bool withType) {
    typeStale_ = false;
    if (withType) {
        uint16_t t = 0;
        f.readCompactWord(t);
        qtype_ = t;
    }
    const uint16_t t = qtype_;
    // Nothing of a value read before survives: a type without a unit has none and no flags.
    clearUnits(false);
    flags_ = 0;
    if (!isNumberQType(t)) return;
    f.readFields(format_.mode, format_.auxDigits, format_.fractionDigits);
    if (format_.mode & nfEAutoRange) {
        f.readFields(format_.eAutoLow, format_.eAutoHigh);
    }
    if (format_.mode & nfExtra) f.readByte(format_.extra);
    if (!hasUnitQType(t)) return;

    auto readUnit = [&](int d) {
        uint8_t k = 0;
        f.readByte(k);
        int32_t code = 0;
        if (k == ukNone)
            k = ukPrefix;
        else
            code = readCode(f, k);
        setUnit(d, k, code);
    };
    int base;
    if (baseIndexOfQType(t, base)) {
        exponents_[size_t(base)] = 1;
        readUnit(base);
    } else {
        for (int entries = 0; entries < 10; ++entries) {
            uint8_t d = 255;
            f.readByte(d);
            if (d > 8) break;
            double e = 0;
            f.readDouble(e);
            exponents_[d] = e;
            readUnit(d);
        }
        bool bu = true;
        f.readBool(bu);
        uint8_t dk = dkNone;
        f.readByte(dk);
        baseUnits_ = bu;
        displayKind_ = dk;
        displayList_.clear();
        displayCode_ = 0;
        if (dk != dkList) {
            displayCode_ = readCode(f, ukSubUnit);
        } else {
            uint8_t n = 0;
            f.readByte(n);
            displayList_.reserve(n);
            for (int i = 0; i < n; ++i) {
                TsubZoom z;
                uint16_t q = 0;
                f.readCompactWord(q);
                z.qtype = int16_t(q);
                f.readByte(z.kind);
                z.code = readCode(f, z.kind);
                displayList_.push_back(z);
            }
        }
    }
    f.readByte(flags_);
    if (t == qt::DateTime) f.readBlock(&zone_, sizeof zone_);
    typeStale_ = false;
}

}  // namespace trevix
