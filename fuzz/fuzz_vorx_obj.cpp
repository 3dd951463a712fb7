// Wavefront OBJ files with an MTL file beside them: the input up to its first zero byte is the OBJ
// file, the rest the MTL file "m.mtl" (which the OBJ names with "mtllib m.mtl"). Any bytes give a
// root or the reader's own errors.
#include <cstring>

#include "modelFiles.h"
#include "vorx/geometry/X3DLoadOBJ.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vorx;
    const char* text = reinterpret_cast<const char*>(data);
    const void* zero = std::memchr(text, 0, size);
    const size_t objSize = zero ? size_t(static_cast<const char*>(zero) - text) : size;
    const size_t mtlStart = zero ? objSize + 1 : size;
    fuzz::writeModelFile("m.mtl", text + mtlStart, size - mtlStart);
    fuzz::loadModelFile(loadOBJ, fuzz::writeModelFile("m.obj", text, objSize));
    return 0;
}
