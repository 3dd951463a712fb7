// Any bytes as the record of a formula's metafile picture, read as a formula that keeps its
// Windows metafile source and as one that does not: read whole or refused with the program's
// exception, never a crash; a picture read whole writes a form that reads back to the same bytes
// and is played into a small bitmap.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "trevix/canvas/vxCanvasTables.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/figures/vxEmf.h"
#include "trevix/gdi/vxBlend.h"

using namespace trevix;

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

template <bool keep>
struct TkeptEmf : TvxEmf {
    TkeptEmf() { keepWmf = keep; }
};

template <bool keep>
void readPicture(const uint8_t* data, size_t size) {
    fuzz::requireStableRoundTrip<TkeptEmf<keep>>(
        data, size, [](TkeptEmf<keep>& e, TvxFile& f) { e.u_read(f); },
        [](TkeptEmf<keep>& e, TvxFile& f) { e.u_write(f); });
    auto f = fuzz::memoryFileOf(data, size);
    TkeptEmf<keep> picture;
    try {
        picture.u_read(*f);
    } catch (const TvxException&) {
        return;
    }
    picture.setScale(1);
    picture.recalc();
    std::vector<Tcolor32> pixels;
    (void)picture.renderPixels(16, 16, pixels);
    TsmallWinDib dib;
    dib.mapWorldRect(TcoRect{0, 1500, 1500, 0, true}, 16, 16);
    picture.drawIn(dib, TcoRect{0, 1500, 1500, 0, true});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool installed = (initBlendUnit(), initCanvasTables(), true);
    (void)installed;
    readPicture<false>(data, size);
    readPicture<true>(data, size);
    return 0;
}
