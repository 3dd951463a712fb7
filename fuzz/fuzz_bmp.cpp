// Bitmap files come from the shared library folders, from imported pictures and from exports of
// library pictures; device-independent bitmaps come inside metafiles. Whatever the bytes, the
// library reader either raises the program's exception or gives pixels that write back into the
// same file and read again unchanged; the file readers of the libraries and of the exports give
// pictures of the size they announce or refuse; the decoder of metafile bitmaps never reads
// outside its blocks, whatever alpha it is told the bitmap has.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "trevix/canvas/bmpFormat.h"
#include "trevix/canvas/vxDib32data.h"
#include "trevix/canvas/vxDibImages.h"
#include "trevix/convert/vxPixWriter.h"
#include "trevix/foundation/byteOrder.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxStream.h"

using namespace trevix;

namespace {

// A library bitmap whose file is the input.
class TinputBitmap : public Tdib32File {
public:
    using Tdib32File::loadFrom;
    using Tdib32File::Tdib32File;
    std::string path;
    std::string filePath() const override { return path; }
};

// The input as a file that the readers open by name: a memory file, rewritten for each input.
const std::string& inputFile(const uint8_t* data, size_t size) {
    static const int fd = memfd_create("fuzz_bmp", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0 || (size && pwrite(fd, data, size, 0) != ssize_t(size))) abort();
    return path;
}

void readFiles(const uint8_t* data, size_t size) {
    const std::string& path = inputFile(data, size);
    std::vector<Tcolor32> pixels;
    int32_t w = -1, h = -1;
    if (TvxPixWriter::readBmpFile(path, pixels, w, h)) {
        if (w <= 0 || h <= 0 || pixels.size() != size_t(w) * size_t(h)) abort();
    } else if (!pixels.empty()) {
        abort();
    }
    for (int32_t format : {1, 4, 6}) {
        TMemoryStream out;
        if (TvxPixWriter::convertFile(path, out, format) && out.size() == 0) abort();
    }

    TinputBitmap byName(nullptr);
    byName.path = path;
    try {
        byName.load();
        if (byName.isLoaded() && byName.pixelCount() != byName.width() * byName.height()) abort();
    } catch (const TvxException&) {
        if (byName.isLoaded() || byName.pixelCount() != 0) abort();
    }
    TMemoryStream stream;
    stream.write(data, static_cast<int64_t>(size));
    TinputBitmap fromStream(nullptr);
    try {
        fromStream.loadFrom(stream, "input");
        if (fromStream.pixelCount() != byName.pixelCount()) abort();
    } catch (const TvxException&) {
        if (fromStream.isLoaded() || fromStream.pixelCount() != 0) abort();
    }
}

// The bytes after the file header as a metafile carries them: the info block up to the pixel
// offset, the bits after it.
void decodeAsDib(const uint8_t* data, size_t size) {
    if (size < bmpFileHeaderSize + 4) return;
    const size_t offset = std::min<size_t>(std::max<size_t>(readLe32(data + 10), bmpFileHeaderSize), size);
    const std::vector<uint8_t> info(data + bmpFileHeaderSize, data + offset), bits(data + offset, data + size);
    for (int mode = 0; mode < 3; ++mode) {
        DibImage image;
        if (decodeDib(info.data(), info.size(), bits.data(), bits.size(), image, mode > 0, mode == 2) &&
            image.pixels.size() != size_t(image.width) * size_t(image.height))
            abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    readFiles(data, size);
    decodeAsDib(data, size);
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
