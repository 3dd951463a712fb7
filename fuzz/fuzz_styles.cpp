// Feeds arbitrary bytes to the stream readers of the style objects (fonts, pens, fills with their
// textures and gradients, faces with their lightings, faces stored as a bare fill), as doc files
// hold them. A damaged record may
// raise the program's exception but must not read out of bounds, recurse without end or allocate
// beyond the input; a style read whole must write a form that reads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "fuzz/fuzzSupport.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFont.h"

using namespace trevix;
using trevix::fuzz::bytesOf;
using trevix::fuzz::memoryFileOf;
using trevix::fuzz::require;

namespace {

template <class S, class Write>
std::vector<uint8_t> written(S& style, Write write) {
    auto f = TvxFile::createMemory();
    write(style, *f);
    return bytesOf(*f);
}

template <class S, class Read, class Write>
void roundTrip(const uint8_t* data, size_t size, int32_t version, Read read, Write write) {
    auto f = memoryFileOf(data, size);
    f->version = version;
    S style;
    try {
        read(style, *f);
    } catch (const std::exception&) {
        return;  // damaged data is refused with the program's exception
    }
    const std::vector<uint8_t> first = written(style, write);
    auto g = memoryFileOf(first.data(), first.size());
    g->version = 100;
    S again;
    read(again, *g);
    require(g->position() == g->size());
    require(written(again, write) == first);
}

template <class S>
void roundTrip(const uint8_t* data, size_t size, int32_t version) {
    roundTrip<S>(
        data, size, version, [](S& s, TvxFile& f) { s.read(f); }, [](S& s, TvxFile& f) { s.write(f); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1 << 16)) return 0;
    const uint8_t selector = data[0];
    const int32_t version = (selector & 0x80) ? 19 : 100;  // old pen and face records too
    data += 1;
    size -= 1;
    switch (selector & 7) {
        case 0: roundTrip<TvxFont>(data, size, version); break;
        case 1: roundTrip<TpenStyle>(data, size, version); break;
        case 2: roundTrip<TfillStyle>(data, size, version); break;
        case 3: roundTrip<TfaceStyle>(data, size, version); break;
        case 4: roundTrip<TfaceLighting>(data, size, version); break;
        case 5:
            // A face stored as its fill alone: reading it drops the pen and the lighting.
            roundTrip<TfaceStyle>(
                data, size, version,
                [](TfaceStyle& s, TvxFile& f) {
                    s.readAsFill(f);
                    require(!s.lighting);
                },
                [](TfaceStyle& s, TvxFile& f) { s.writeAsFill(f); });
            break;
        default: break;
    }
    return 0;
}
