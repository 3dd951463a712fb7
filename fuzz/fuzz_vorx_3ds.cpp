// 3DS chunk files: any bytes give a root or the reader's own errors, and no chunk length makes
// the reader loop or read outside the file.
#include "modelFiles.h"
#include "vorx/geometry/X3DLoad3DS.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vorx;
    fuzz::loadModelFile(load3DS, fuzz::writeModelFile("m.3ds", reinterpret_cast<const char*>(data), size));
    return 0;
}
