// Feeds arbitrary bytes to the readers of stored quantity values: a value number read for a given
// type under an old or the current stream version, and a value format followed by its number, as a
// quantity object stores them. A value read whole must write a form that reads back to the same
// bytes.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "trevix/quantities/vxQSymbols.h"
#include "trevix/quantities/vxValueFormat.h"
#include "trevix/quantities/vxValueNumber.h"

using namespace trevix;
using trevix::fuzz::bytesOf;
using trevix::fuzz::memoryFileOf;
using trevix::fuzz::require;

namespace {

constexpr int32_t currentVersion = 100;

// The format and number of a quantity.
struct Tquantity {
    TvxValueFormat format;
    TvxValueNumber number;
    void read(TvxFile& f) {
        format.read(f);
        number.read(f, format.formatId());
    }
    void write(TvxFile& f) {
        format.write(f);
        number.write(f, format.formatId());
    }
};

template <class Read, class Write>
void requireStable(const uint8_t* data, size_t size, int32_t version, Read read, Write write) {
    auto in = memoryFileOf(data, size);
    in->version = version;
    try {
        read(*in);
    } catch (const TvxException&) {
        return;
    }
    auto once = TvxFile::createMemory();
    write(*once);
    once->rewind();
    once->version = currentVersion;
    read(*once);
    require(once->position() == once->size());
    auto twice = TvxFile::createMemory();
    write(*twice);
    require(bytesOf(*once) == bytesOf(*twice));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool init = (initQuantityModule(), true);
    (void)init;
    if (size < 3) return 0;
    const uint16_t qtype = uint16_t(data[0] | data[1] << 8);
    const uint8_t op = data[2];
    const int32_t version = (op & 2) ? 55 : currentVersion;  // 55: every number a double
    data += 3;
    size -= 3;
    if (op & 1) {
        Tquantity q;
        requireStable(
            data, size, version, [&](TvxFile& f) { q.read(f); }, [&](TvxFile& f) { q.write(f); });
    } else {
        TvxValueNumber n;
        requireStable(
            data, size, version, [&](TvxFile& f) { n.read(f, qtype); }, [&](TvxFile& f) { n.write(f, qtype); });
    }
    return 0;
}
