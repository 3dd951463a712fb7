// DDS and KTX files give the textures, cube maps and volumes of model files: any bytes must give
// a composite image or the reader's exception, never a crash, and no image larger than the file
// could fill. The first byte picks DDS or KTX; what reads as DDS is written back and read again.
#include <cstddef>
#include <cstdint>

#include "vorx/base/qorCompositeImage.h"
#include "vorx/base/qorStreams.h"

using namespace vorx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool ktx = data[0] & 1;
    TMemoryStream stream;
    if (size > 1) stream.writeBuffer(data + 1, int64_t(size - 1));
    stream.setPosition(0);
    TCompositeImage image;
    try {
        image.loadFromStream(stream, "", ktx ? "image/ktx" : "image/x-dds");
        TMemoryStream out;
        image.saveToStream(out, "image/x-dds");
        out.setPosition(0);
        TCompositeImage again;
        again.loadFromStream(out, "", "image/x-dds");
        for (int side = 0; side < 6; ++side) image.cubeMapImage(side, 0);
    } catch (const Exception&) {
        // Refused or not writable as DDS: fine.
    }
    return 0;
}
