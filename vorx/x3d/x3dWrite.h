// Writing a node graph as a whole X3D or VRML file, in the XML or the classic encoding.
#pragma once

#include <string>

#include "vorx/x3d/x3dNodes.h"

namespace vorx {

class TStream;

// The version saved when the root knows none.
inline constexpr TX3DVersion x3dDefaultSaveVersion{3, 2};

// The root's version when it is a file root that knows its version, else 3.2.
TX3DVersion x3dSaveVersion(const TX3DNode* root);

// The header, the head section and the graph. A version below 3 written as XML, or with
// forceConvertingToX3D, converts the graph to X3D 3.0 first (the root must then be a
// TX3DFileRootNode). The stream is not owned.
void saveX3D(TX3DNode* root, TStream& stream, const std::string& generator, const std::string& source,
             TX3DVersion version, TX3DEncoding encoding, bool forceConvertingToX3D = false);
// Saves to a file named by url (or file: URL) in x3dSaveVersion(root). A gzipped name fails with
// "Gzipped" before the file is made.
void saveX3DFile(TX3DNode* root, const std::string& url, const std::string& generator, const std::string& source,
                 TX3DEncoding encoding, bool forceConvertingToX3D = false);
// The encoding by the name's MIME type: classic for "model/vrml" and "model/x3d+vrml", else XML.
void saveX3DByMime(TX3DNode* root, const std::string& url, const std::string& generator, const std::string& source);

}  // namespace vorx
