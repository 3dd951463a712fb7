// Feeds arbitrary bytes to the stream readers of the geometry: point lists, transform operation
// lists and funclet lists. A damaged stream may raise the program's exception but must not read
// out of bounds, leak or allocate beyond the input; a list read whole must write a form that
// reads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/geometry/vxFunclets.h"
#include "trevix/geometry/vxLcsOps.h"
#include "trevix/geometry/vxPointList.h"

using namespace trevix;

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

std::vector<uint8_t> bytesOf(TvxFile& f) {
    TMemoryStream* ms = f.memoryStream();
    return std::vector<uint8_t>(ms->memory(), ms->memory() + ms->byteCount());
}

template <class L>
void roundTrip(const uint8_t* data, size_t size) {
    auto f = TvxFile::createMemory();
    f->writeBuf(data, static_cast<int32_t>(size));
    f->rewind();
    L list;
    try {
        list.readFrom(*f);
    } catch (const TvxException&) {
        return;
    }
    auto once = TvxFile::createMemory();
    list.writeTo(*once);
    once->rewind();
    L again;
    again.readFrom(*once);
    auto twice = TvxFile::createMemory();
    again.writeTo(*twice);
    require(bytesOf(*once) == bytesOf(*twice));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t op = data[0];
    ++data;
    --size;
    switch (op % 3) {
        case 0: roundTrip<TPs>(data, size); break;
        case 1: roundTrip<TLcsOps>(data, size); break;
        case 2: roundTrip<Tfunclets>(data, size); break;
    }
    return 0;
}
