// The raster reader takes files, streams and clipboard data from outside. Whatever the bytes, as a
// picture file (BMP, PNG, JPEG, GIF, icon or cursor, EMF or WMF), a picture stream of each format
// code, a packed DIB or a BMP looked into, it gives a canvas of the size the data holds or refuses,
// and the writer converts any BMP it is given or writes nothing.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "trevix/canvas/vxWinDib.h"
#include "trevix/convert/vxPixReader.h"
#include "trevix/convert/vxPixWriter.h"
#include "trevix/foundation/vxStream.h"

using namespace trevix;

namespace {

const std::string& inputFile(const uint8_t* data, size_t size) {
    static const int fd = memfd_create("fuzz_pixReader", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0 || (size && pwrite(fd, data, size, 0) != ssize_t(size))) abort();
    return path;
}

void checkCanvas(bool made, const std::unique_ptr<TsmallWinDib>& dib) {
    if (made != (dib != nullptr)) abort();
    if (dib && (!dib->hasDib() || dib->width <= 0 || dib->height <= 0)) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TvxPixReader reader;
    std::unique_ptr<TsmallWinDib> dib;

    const std::string& path = inputFile(data, size);
    checkCanvas(reader.readFile(path, dib), dib);
    Tcolor32 key = 0;
    bool bottomLeft = false;
    reader.isTopDown32File(path);
    reader.isIconFile(path);
    reader.hasTranslucencyFile(path);
    if (reader.colourKeyOfFile(path, key, bottomLeft) && (key >> 24) != 255) abort();

    checkCanvas(reader.dibFromPackedDib(data, size, dib), dib);

    TMemoryStream stream;
    stream.write(data, int64_t(size));
    for (int32_t code : {4, 7, 8, 1}) {
        stream.seek(0, TSeekOrigin::soBeginning);
        std::unique_ptr<TvxGraphic> graphic = TvxPixReader::graphicFromStream(&stream, code);
        if (graphic) checkCanvas(TvxPixReader::graphicToDib(*graphic, dib), dib);
    }
    int32_t w = 0, h = 0;
    if (reader.readSize(stream, w, h) && reader.seekPixel(stream, w / 2, h / 2) && stream.position() > stream.size())
        abort();

    for (int32_t code : {5, 6}) {
        TMemoryStream out;
        TvxPixWriter::convertBmpStream(stream, out, code);
    }
    return 0;
}
