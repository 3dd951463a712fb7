// Whole X3D files in one encoding: any bytes must give a file root or the reader's own errors. A file
// that reads is written, read and written again, and both writings must be the same text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "vorx/base/qorStreams.h"
#include "vorx/geometry/x3dGeometryNodes.h"
#include "vorx/x3d/x3dFileRoot.h"
#include "vorx/x3d/x3dWrite.h"

namespace x3dfuzz {

using vorx::TX3DFileRootNode;

using Reader = TX3DFileRootNode* (*)(vorx::TStream& stream, const std::string& baseUrl);

inline std::unique_ptr<TX3DFileRootNode> readRoot(Reader reader, const uint8_t* data, size_t size) {
    vorx::TMemoryStream stream;
    stream.writeBuffer(data, int64_t(size));
    stream.setPosition(0);
    try {
        return std::unique_ptr<TX3DFileRootNode>(reader(stream, "file:///fuzz/"));
    } catch (const vorx::Exception&) {
        return nullptr;
    }
}

// The root written in its own version, or false when a field refuses to be written.
inline bool writeRoot(TX3DFileRootNode& root, vorx::TX3DEncoding encoding, std::string& text) {
    vorx::TMemoryStream stream;
    try {
        vorx::saveX3D(&root, stream, "", "", vorx::x3dSaveVersion(&root), encoding);
    } catch (const vorx::Exception&) {
        return false;
    }
    text.assign(reinterpret_cast<const char*>(stream.memory()), size_t(stream.size()));
    return true;
}

inline int roundTrip(Reader reader, vorx::TX3DEncoding encoding, const uint8_t* data, size_t size) {
    vorx::installGeometryNodes();
    std::unique_ptr<TX3DFileRootNode> root = readRoot(reader, data, size);
    std::string once, twice;
    if (!root || !writeRoot(*root, encoding, once)) return 0;
    std::unique_ptr<TX3DFileRootNode> again =
        readRoot(reader, reinterpret_cast<const uint8_t*>(once.data()), once.size());
    if (!again || !writeRoot(*again, encoding, twice) || once != twice) std::abort();
    return 0;
}

}  // namespace x3dfuzz
