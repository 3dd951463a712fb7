// MD3 models: any bytes give a baked scene or the reader's own errors; no count or offset makes
// the reader size a list beyond the file or read outside it.
#include "modelFiles.h"
#include "vorx/geometry/X3DLoadMD3.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vorx;
    fuzz::loadModelFile(loadMD3, fuzz::writeModelFile("m.md3", reinterpret_cast<const char*>(data), size));
    return 0;
}
