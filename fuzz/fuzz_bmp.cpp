// Bitmap files come from the shared library folders and from imported pictures. Whatever the
// bytes, the reader either raises the program's exception or gives pixels that write back into
// the same file and read again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "trevix/canvas/bmpFormat.h"
#include "trevix/canvas/vxDib32data.h"
#include "trevix/canvas/vxDibImages.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxStream.h"

using namespace trevix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMemoryStream stream;
    stream.write(data, static_cast<int64_t>(size));

    TdibStreamRef ref(nullptr);
    ref.setStream(&stream, false);
    try {
        if (!ref.pixelPtr()) abort();
    } catch (const TvxException&) {
        if (ref.pixelCount() != 0 || ref.isLoaded()) abort();
        return 0;
    }
    if (int64_t(ref.pixelCount()) != int64_t(ref.width()) * ref.height()) abort();

    TbmpLayout layout;
    readBmpLayout(stream, layout, {});
    std::vector<Tcolor32> first(ref.pixels.begin(), ref.pixels.end());
    writeBmpPixels(stream, layout, first.data());
    if (stream.size() != int64_t(size)) abort();
    std::vector<Tcolor32> second(first.size());
    readBmpPixels(stream, layout, second.data(), {});
    // Masks narrower than 8 bits round on the way back; the usual layouts are exact.
    if (layout.raw && second != first) abort();

    // Drawn stretched and unscaled into a small canvas partly outside it.
    std::vector<Tcolor32> canvas(7 * 5, 0);
    TdibPixels dib;
    dib.pixels = canvas.data();
    dib.width = 7;
    dib.height = 5;
    dib.stride = 7;
    dib.clipRect = TRect{1, 0, 6, 3};
    TRect touched;
    drawBitmapInto(dib, TRect{-3, -2, 9, 6}, stream, TresampleMode{}, touched);
    drawBitmapInto(dib, TRect{2, 1, 4, 2}, stream, TresampleMode{resampleLanczos, true, 200}, touched);
    drawBitmapAtPixel(dib, -1, -1, stream, TresampleMode{0, true, 255}, touched);
    return 0;
}
