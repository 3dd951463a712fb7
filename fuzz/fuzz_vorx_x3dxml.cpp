// Whole files in the XML encoding: any bytes must give a file root or the reader's own errors.
// A file that reads is written, read and written again, and both writings must be the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "vorx/base/qorStreams.h"
#include "vorx/x3d/x3dReadXml.h"
#include "vorx/x3d/x3dWrite.h"

using namespace vorx;

namespace {

std::unique_ptr<TX3DFileRootNode> read(const uint8_t* data, size_t size) {
    TMemoryStream stream;
    stream.writeBuffer(data, int64_t(size));
    stream.setPosition(0);
    try {
        return std::unique_ptr<TX3DFileRootNode>(readX3DXml(stream, "file:///fuzz/"));
    } catch (const Exception&) {
        return nullptr;
    }
}

// The root written in its own version, or false when a field refuses to be written.
bool write(TX3DFileRootNode& root, std::string& text) {
    TMemoryStream stream;
    try {
        saveX3D(&root, stream, "", "", x3dSaveVersion(&root), xeXML);
    } catch (const Exception&) {
        return false;
    }
    text.assign(reinterpret_cast<const char*>(stream.memory()), size_t(stream.size()));
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<TX3DFileRootNode> root = read(data, size);
    std::string once, twice;
    if (!root || !write(*root, once)) return 0;
    std::unique_ptr<TX3DFileRootNode> again = read(reinterpret_cast<const uint8_t*>(once.data()), once.size());
    if (!again || !write(*again, twice) || once != twice) std::abort();
    return 0;
}
