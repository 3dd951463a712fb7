// SVG pictures come from outside (imported files, slides, pasted data). Whatever the bytes, plain
// or gzip-compressed, loading and drawing them at 64 x 64 ends normally in bounded time and memory.
#include <cstddef>
#include <cstdint>

#include "trevix/foundation/vxStream.h"
#include "trevix/image32/img32.h"
#include "trevix/svg/vxSvgFormats.h"
#include "trevix/svg/vxSvgReader.h"

using namespace trevix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMemoryStream stream;
    stream.write(data, static_cast<int64_t>(size));
    stream.setPosition(0);
    TImage32 image(64, 64);
    TImageFormat_svgz svgz;
    if (svgz.IsValidImageStream(stream)) {
        svgz.LoadFromStream(stream, image);
        return 0;
    }
    TSvgReader reader;
    if (reader.LoadFromStream(stream)) reader.DrawImage(image);
    return 0;
}
