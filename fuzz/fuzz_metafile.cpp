// Feeds arbitrary bytes to the metafile reader (EMF, or a placeable WMF converted to EMF) and to
// the reader of the stored form (a length first). A damaged metafile may raise the program's
// exception but must never read out of bounds or hang.
// What loads is drawn once on a small target, in one of four ways picked by the input's last byte
// (for an EMF it lies in the end record's trailing size, which nothing reads): played on a DIB
// device context, or on a small DIB canvas whole, record by record, or record by record rotated.
// The next bit of that byte also searches the picture for its single bitmap and writes it as a WMF.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "trevix/canvas/dibDeviceContext.h"
#include "trevix/canvas/vxCanvasTables.h"
#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/gdi/vxBlend.h"
#include "trevix/geometry/vx2AT.h"

using namespace trevix;

// fontconfig keeps caches of its own for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

// Small enough that the per-pixel work of a play stays well below the cost of its records.
constexpr int32_t targetWidth = 32, targetHeight = 24;

void drawOnDib(const TMetafile& mf) {
    std::vector<Tcolor32> pixels(size_t(targetWidth) * targetHeight, 0xFFFFFFFF);
    TdibPixels dib{pixels.data(), targetWidth, targetHeight, targetWidth,
                   TRect{0, 0, targetWidth - 1, targetHeight - 1}};
    TdibDeviceContext dc(dib);
    mf.draw(dc, TRect{0, 0, targetWidth, targetHeight});
}

void drawOnCanvas(TMetafile& mf, bool enumerate, bool rotated) {
    TsmallWinDib canvas;
    const TcoRect world{0, double(targetHeight), double(targetWidth), 0, true};
    canvas.mapWorldRect(world, targetWidth, targetHeight);
    canvas.clear(0xFFFFFFFF);
    if (rotated) canvas.transform->rotateAt(targetWidth / 2.0, targetHeight / 2.0, 0.4);
    canvas.drawMetafile(mf, world, enumerate);
}

}  // namespace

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
    const uint8_t mode = size > 0 ? data[size - 1] : 0;
    switch (mode & 3) {
        case 0: drawOnDib(mf); break;
        case 1: drawOnCanvas(mf, false, false); break;
        case 2: drawOnCanvas(mf, true, false); break;
        default: drawOnCanvas(mf, true, true); break;
    }
    if (mode & 4) {
        mf.singleBitmap();
        mf.enhanced = false;
        TMemoryStream out;
        mf.saveToStream(out);
    }
    return 0;
}
