// Any bytes as a slide list record: symbol ids, overrides, rotations and the rest are read and
// written back to the same bytes, or refused with the program's exception; never a crash. A
// symbol slide read whole is measured and drawn, whatever its id.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "trevix/canvas/vxCanvasTables.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/gdi/vxBlend.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/text/vxTextInit.h"

using namespace trevix;

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool installed =
        (initBlendUnit(), initCanvasTables(), installShapes(), installText(), installFigures(), true);
    (void)installed;
    fuzz::requireStableRoundTrip<Tslides>(
        data, size, [](Tslides& s, TvxFile& f) { s.read(f); }, [](Tslides& s, TvxFile& f) { s.write(f); });

    auto f = fuzz::memoryFileOf(data, size);
    Tslides slides;
    try {
        slides.read(*f);
    } catch (const TvxException&) {
        return 0;
    }
    TsmallWinDib dib;
    dib.mapWorldRect(TcoRect{0, 1500, 1500, 0, true}, 16, 16);
    for (int32_t i = 0; i < slides.count(); ++i) {
        Tslide* s = slides.slide(i);
        if (s->kind != skSymbol) continue;
        (void)s->width();
        (void)s->height();
        s->draw(dib, TcoRect{0, 1500, 1500, 0, true});
    }
    return 0;
}
