// Feeds arbitrary bytes to the metafile reader (EMF, or a placeable WMF converted to EMF) and to
// the reader of the stored form (a length first). A damaged metafile may raise the program's
// exception but must never read out of bounds or hang;
// what loads is also drawn on a small DIB, played on a small DIB canvas (whole, record by record,
// and rotated), searched for its single bitmap and written as a WMF.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "trevix/canvas/dibDeviceContext.h"
#include "trevix/gdi/vxBlend.h"
#include "trevix/canvas/vxCanvasTables.h"
#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/geometry/vx2AT.h"

using namespace trevix;

// fontconfig keeps caches of its own for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        initBlendUnit();
        initCanvasTables();
        return true;
    }();
    (void)ready;
    TMemoryStream s;
    s.writeBuffer(data, int64_t(size));
    s.setPosition(0);
    {
        // The stored form inside docs: a length, then the metafile.
        TMetafile stored;
        try {
            stored.readData(s);
        } catch (const EInvalidGraphic&) {}
        s.setPosition(0);
    }
    TMetafile mf;
    try {
        mf.loadFromStream(s);
    } catch (const EInvalidGraphic&) {
        return 0;
    } catch (const std::exception&) {
        return 0;  // a short stream raises the stream's read error
    }
    std::vector<Tcolor32> pixels(64 * 48, 0xFFFFFFFF);
    TdibPixels dib{pixels.data(), 64, 48, 64, TRect{0, 0, 63, 47}};
    TdibDeviceContext dc(dib);
    mf.draw(dc, TRect{0, 0, 64, 48});
    TsmallWinDib canvas;
    const TcoRect world{0, 48, 64, 0, true};
    canvas.mapWorldRect(world, 64, 48);
    for (bool enumerate : {true, false}) {
        canvas.clear(0xFFFFFFFF);
        canvas.drawMetafile(mf, world, enumerate);
    }
    canvas.transform->rotateAt(32, 24, 0.4);
    canvas.drawMetafile(mf, world, true);
    mf.singleBitmap();
    mf.enhanced = false;
    TMemoryStream out;
    mf.saveToStream(out);
    return 0;
}
