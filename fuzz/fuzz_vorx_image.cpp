// Texture images reach the drawing module from model files and their folders, so every image
// reader must take any bytes: a damaged file gives the reader's exception, never a crash, and no
// reader allocates more than its size limit allows. The first byte picks the format; the rest is
// the file. Formats read through the external converter are left out: its output goes through the
// PNG reader, which is here.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "vorx/base/qorImageFormats.h"
#include "vorx/base/qorStreams.h"

using namespace vorx;

namespace {

const TImageFormat fuzzedFormats[] = {TImageFormat::ifPNG, TImageFormat::ifBMP,  TImageFormat::ifPPM,
                                      TImageFormat::ifJPEG, TImageFormat::ifGIF, TImageFormat::ifTGA,
                                      TImageFormat::ifXPM, TImageFormat::ifPSD,  TImageFormat::ifPCX,
                                      TImageFormat::ifDDS, TImageFormat::ifKTX,  TImageFormat::ifRGBE,
                                      TImageFormat::ifIPL};

}  // namespace

// libXpm leaks a colour name when it refuses some damaged colour tables; that is the library's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libXpm\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const TImageFormat format = fuzzedFormats[data[0] % (sizeof fuzzedFormats / sizeof fuzzedFormats[0])];
    TMemoryStream stream;
    if (size > 1) stream.writeBuffer(data + 1, int64_t(size - 1));
    stream.setPosition(0);
    try {
        std::unique_ptr<TBaseImage> image = loadImage(stream, format, {});
        // What was read must be whole: copy it, and write it where a writer takes its class.
        if (image) {
            std::unique_ptr<TBaseImage> copy = image->makeCopy();
            TMemoryStream out;
            if (dynamic_cast<TRGBImage*>(image.get())) saveBmp(*image, out);
        }
    } catch (const Exception&) {
        // Refused with the engine's own exception: fine.
    }
    return 0;
}
