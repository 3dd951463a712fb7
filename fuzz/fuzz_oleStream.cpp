// Feeds arbitrary bytes to the OLE container as a stored object, in the current ("BDOC") and the
// older form, and once more wrapped as the compound file of a well-formed "BDOC" header so that the
// compound-file reader sees the input itself. A stream either loads or is refused with an OLE
// error that leaves the container empty; nothing is allocated beyond what the stream holds. What
// loads saves, reads back to the same bytes, and draws on a small target.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "trevix/canvas/dibDeviceContext.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/mathlib/vxOleContainer.h"

using namespace trevix;

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

std::vector<uint8_t> bytesOf(const TMemoryStream& s) {
    const auto* p = static_cast<const uint8_t*>(s.memory());
    return std::vector<uint8_t>(p, p + s.byteCount());
}

bool load(TvxOleContainer& c, const uint8_t* data, size_t size, int32_t format) {
    TMemoryStream s;
    if (size) s.write(data, static_cast<int64_t>(size));
    s.setPosition(0);
    try {
        c.loadFromStream(s, format);
    } catch (const EOleError&) {
        require(!c.hasObject());
        return false;
    }
    require(c.hasObject());
    return true;
}

void check(const uint8_t* data, size_t size, int32_t format) {
    TvxOleContainer c;
    c.setSizeMode(TSizeMode::smScale);
    c.bounds = TRect{0, 0, 24, 16};
    if (!load(c, data, size, format)) return;
    std::vector<Tcolor32> pixels(24 * 16, 0xFFFFFFFF);
    TdibPixels dib{pixels.data(), 24, 16, 24, TRect{0, 0, 23, 15}};
    TdibDeviceContext dc(dib);
    c.paint(dc);
    c.progId();
    auto saved = c.saveToMemory(0);
    require(saved != nullptr);
    const std::vector<uint8_t> first = bytesOf(*saved);
    TvxOleContainer again;
    require(load(again, first.data(), first.size(), 0));
    auto resaved = again.saveToMemory(0);
    require(resaved && bytesOf(*resaved) == first);
}

}  // namespace

// libgsf and glib are built without frame pointers, so the fast unwinder stops at their first frame
// and a leak inside them shows glib frames only. Allocation stacks are taken the slow way here, so
// that the leak check sees the whole stack and the suppressions naming libgsf apply.
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check(data, size, 0);
    check(data, size, 1);
    std::vector<uint8_t> wrapped{'B', 'D', 'O', 'C', 1, 0, 0, 0};
    for (int i = 0; i < 4; ++i) wrapped.push_back(static_cast<uint8_t>(size >> (8 * i)));
    wrapped.insert(wrapped.end(), data, data + size);
    check(wrapped.data(), wrapped.size(), 0);
    return 0;
}
