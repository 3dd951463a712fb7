// Spine skeletons with their atlas: the input up to its first zero byte is the JSON document
// "s.json", the rest the atlas "s.atlas" beside it; without a zero byte there is no atlas and the
// pictures come from the simple loader. Any bytes give a root or the reader's own errors.
#include <cstring>

#include "modelFiles.h"
#include "vorx/geometry/X3DLoadSpine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vorx;
    const char* text = reinterpret_cast<const char*>(data);
    const void* zero = std::memchr(text, 0, size);
    const size_t jsonSize = zero ? size_t(static_cast<const char*>(zero) - text) : size;
    const std::string atlas = (fuzz::modelFolder() / "s.atlas").string();
    if (zero)
        fuzz::writeModelFile("s.atlas", text + jsonSize + 1, size - jsonSize - 1);
    else
        std::filesystem::remove(atlas);
    fuzz::loadModelFile(loadSpine, fuzz::writeModelFile("s.json", text, jsonSize));
    return 0;
}
