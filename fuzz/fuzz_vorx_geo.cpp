// GEO polygon files: any bytes give a root or the reader's own errors.
#include "modelFiles.h"
#include "vorx/geometry/X3DLoadGEO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vorx;
    fuzz::loadModelFile(loadGEO, fuzz::writeModelFile("m.geo", reinterpret_cast<const char*>(data), size));
    return 0;
}
