// Reading a whole X3D file in the XML encoding into a file root node: the X3D element with its
// version and profile, the head (components, units, meta data) and the statements of the Scene.
// One statement that fails fails the whole file.
#pragma once

#include <string>

#include "vorx/base/qorXMLUtils.h"
#include "vorx/x3d/x3dFileRoot.h"

namespace vorx {

class TStream;

// The element children of sceneElement into a new file root; with topLevel the profile and head
// of x3dElement come first.
TX3DFileRootNode* parseStatementsXml(const TDOMElement* sceneElement, bool topLevel, const TDOMElement* x3dElement,
                                     TX3DReaderNames& reader);
// The X3D element (ECheckFailed "Root <X3D> missing" for another one); the caller owns the root.
// With releaseElements the caller hands over the tree below the element: each node's element is
// freed once its node is built (see TX3DReaderNames::releaseReadElements).
TX3DFileRootNode* parseX3DXmlElement(const TDOMElement* element, const std::string& baseUrl,
                                     bool releaseElements = false);
// The document on stream. Nothing is fetched from the network and no external entity is loaded.
TX3DFileRootNode* readX3DXml(TStream& stream, const std::string& baseUrl);
TX3DFileRootNode* loadX3DXml(const std::string& url, bool gzipped = false);

}  // namespace vorx
