// Feeds arbitrary bytes to every reader of the typed stream and to the zlib stream reader.
// The input is read as a sequence of (reader choice, the reader's data). A damaged stream may
// raise the program's exception or read empty, but must never read out of bounds, and nothing
// read may be larger than the input.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxZStreams.h"

using namespace trevix;
using trevix::fuzz::require;

namespace {

// An array read by read, which holds at least bytesEach of the n bytes present for each item.
template <class Tarray>
void requireArrayWithin(TvxFile& f, void (TvxFile::*read)(Tarray&), int64_t bytesEach, int64_t n) {
    Tarray a;
    (f.*read)(a);
    require(int64_t(a.size()) * bytesEach <= n);
}

// One reader chosen by op; every result is bounded by the bytes present.
void readOne(TvxFile& f, uint8_t op, int64_t n) {
    switch (op % 32) {
        case 0: {
            uint8_t v;
            f.readByte(v);
            break;
        }
        case 1: {
            bool v = false;
            f.readBool(v);
            break;
        }
        case 2: {
            uint16_t v;
            f.readWord(v);
            int16_t s;
            f.readSmallInt(s);
            break;
        }
        case 3: {
            int32_t v;
            f.readInt32(v);
            uint32_t u;
            f.readUInt32(u);
            break;
        }
        case 4: {
            int64_t v;
            f.readInt64(v);
            Tcolor32 c;
            f.readColor(c);
            break;
        }
        case 5: {
            float x;
            f.readSingle(x);
            double d;
            f.readDouble(d);
            break;
        }
        case 6: {
            long double x = 0;
            f.readExtended(x);
            (void)f.readDoubleAsExtended();
            break;
        }
        case 7: {
            uint16_t v;
            f.readCompactWord(v);
            break;
        }
        case 8: {
            int64_t v;
            f.readPackedInt64(v);
            break;
        }
        case 9: {
            int32_t v = 0;
            f.readIntOfSize(v, op >> 5);
            break;
        }
        case 10: (void)f.readTimeSpan(op & 0x20); break;
        case 11: (void)f.readTimeSpanRaw(); break;
        case 12: {
            std::string s;
            f.readString(s);
            require(int64_t(s.size()) <= n);
            break;
        }
        case 13: {
            std::string s;
            f.readShortString(s);
            require(s.size() <= 255);
            break;
        }
        case 14: {
            std::string s;
            f.readChars(s, (op >> 5) * 37);
            require(int64_t(s.size()) <= n);
            break;
        }
        case 15: {
            uint8_t buf[32];
            f.readBuf(buf, (op >> 5) + 1);
            f.readSet(buf, 32);
            break;
        }
        case 16: {
            uint8_t buf[64];
            f.readBlock(buf, 64);
            f.readArrayData(buf, op >> 3);
            break;
        }
        case 17: {
            TMemoryStream m;
            f.readMemStream(m);
            require(m.size() <= n);
            break;
        }
        case 18: {
            TcoRect r;
            f.readDoubleRect(r);
            break;
        }
        case 19: {
            TformPlacement p;
            f.readSingleRectRec(p);
            break;
        }
        case 20: {
            TlabelPlacement p;
            f.readLabelPlacement(p);
            break;
        }
        case 21: requireArrayWithin<TintArray>(f, &TvxFile::readIntArray, 4, n); break;
        case 22: requireArrayWithin<TcoArray>(f, &TvxFile::readCoArray, 8, n); break;
        case 23: requireArrayWithin<TcoPointArray>(f, &TvxFile::readCoPointArray, 16, n); break;
        case 24: requireArrayWithin<tpinVectorArray>(f, &TvxFile::readPinVectorArray, 17, n); break;
        case 25: requireArrayWithin<TiRanges>(f, &TvxFile::readIRanges, 8, n); break;
        case 26: requireArrayWithin<TUnicodeCharArray>(f, &TvxFile::readUnicodeChars, 2, n); break;
        case 27: requireArrayWithin<TUnicodeCharArray>(f, &TvxFile::readCompactUnicodeChars, 1, n); break;
        case 28: {
            TUnicodeCharArray a;
            f.readUnicodeCharsN(a, (op >> 5) * 101);
            require(int64_t(a.size()) * 2 <= n);
            break;
        }
        case 29: {
            int8_t v;
            f.readShortInt(v);
            f.skip(static_cast<int8_t>(op) / 8);
            break;
        }
        case 30: {
            // The rest of the input as zlib (or, by the high bits, gzip or raw deflate) data.
            TMemoryStream out;
            const int64_t pos = f.position();
            try {
                if (op & 0x20)
                    decompressStreamBits(*f.stream(), out, op & 0x40 ? 31 : -15);
                else
                    decompressStream(*f.stream(), out);
            } catch (const TvxException&) {}
            require(f.position() >= pos && f.position() <= n);
            break;
        }
        default: f.seekTo(op % n); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    auto* ms = new TMemoryStream();
    ms->write(data, static_cast<int64_t>(size));
    ms->setPosition(0);
    TvxFile f(ms);
    const int64_t n = static_cast<int64_t>(size);
    // Each step takes a choice byte and lets the reader take what follows; the number of steps
    // is bounded because readers may also seek.
    for (int step = 0; step < 256 && f.position() < n; ++step) {
        uint8_t op = 0;
        f.readByte(op);
        try {
            readOne(f, op, n);
        } catch (const TvxException&) {
            // a stored count beyond the data: the defined failure
        }
        if (f.position() < 0) f.rewind();
    }
    return 0;
}
