// STL files, ASCII and binary: any bytes give a root or the reader's own errors; a binary count
// never sizes lists beyond the bytes there are.
#include "modelFiles.h"
#include "vorx/geometry/X3DLoadSTL.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vorx;
    fuzz::loadModelFile(loadSTL, fuzz::writeModelFile("m.stl", reinterpret_cast<const char*>(data), size));
    return 0;
}
