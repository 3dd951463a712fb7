// Feeds arbitrary bytes to the stream readers of the lists, to the colour-list file reader and to
// the colour text parser. A damaged list stream may raise the program's exception but must not
// read out of bounds, leak or allocate beyond the input; a list read whole must write a form that
// reads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxBaseList.h"
#include "trevix/foundation/vxCoList.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxPfOverrides.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxWChars.h"
#include "trevix/foundation/vxWaList.h"

using namespace trevix;

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

std::vector<uint8_t> bytesOf(TvxFile& f) {
    TMemoryStream* ms = f.memoryStream();
    return std::vector<uint8_t>(ms->memory(), ms->memory() + ms->byteCount());
}

// Reads a list, then checks that writing and reading it again is stable.
template <class L, class Read, class Write>
void roundTrip(const uint8_t* data, size_t size, Read read, Write write) {
    auto f = TvxFile::createMemory();
    f->writeBuf(data, static_cast<int32_t>(size));
    f->rewind();
    L list;
    try {
        read(list, *f);
    } catch (const TvxException&) {
        return;
    }
    auto once = TvxFile::createMemory();
    write(list, *once);
    once->rewind();
    L again;
    read(again, *once);
    auto twice = TvxFile::createMemory();
    write(again, *twice);
    require(bytesOf(*once) == bytesOf(*twice));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t op = data[0];
    ++data;
    --size;
    auto readList = [](auto& l, TvxFile& f) { l.readFrom(f); };
    auto writeList = [](const auto& l, TvxFile& f) { l.writeTo(f); };
    switch (op % 7) {
    case 0: roundTrip<TintList>(data, size, readList, writeList); break;
    case 1: roundTrip<TcoList>(data, size, readList, writeList); break;
    case 2: roundTrip<TwaList>(data, size, readList, writeList); break;
    case 3:
        roundTrip<TwChars>(data, size, [](TwChars& l, TvxFile& f) { l.readChars(f); },
                           [](const TwChars& l, TvxFile& f) { l.writeChars(f); });
        break;
    case 4: roundTrip<TpfOverrides>(data, size, readList, writeList); break;
    case 5: {
        TvxColorList l;
        loadColorText(l, data, static_cast<int64_t>(size));
        require(static_cast<size_t>(l.count()) <= size / 6 + 1);
        break;
    }
    case 6: {
        Tcolor32 c = 0;
        const bool ok = parseColor(std::string(reinterpret_cast<const char*>(data), size), c);
        require(ok ? (c >> 24) == 0xFF : c == 0);
        break;
    }
    }
    return 0;
}
