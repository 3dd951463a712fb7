// Collada documents: any bytes give a root or the reader's own errors; no reference makes the
// node graph a cycle and no accessor or index reads outside its arrays.
#include "modelFiles.h"
#include "vorx/geometry/X3DLoadCollada.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vorx;
    fuzz::loadModelFile([](const std::string& url) { return loadCollada(url, true); },
                        fuzz::writeModelFile("m.dae", reinterpret_cast<const char*>(data), size));
    return 0;
}
