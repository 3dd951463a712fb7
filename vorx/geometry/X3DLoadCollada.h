// The Collada reader (documents of versions 1.3, 1.4 and 1.5): visual scenes, nodes with their
// transformation levels, geometry, controller, camera, light and node instances, node libraries,
// meshes with their seven primitive kinds, images, effects and materials. Problems that leave the
// rest of the document usable are warnings under "Collada".
#pragma once

#include <string>

#include "vorx/x3d/x3dFileRoot.h"

namespace vorx {

// A new root owned by the caller. With allowExtensions the reflectivity of effects and materials
// goes into the Material's mirror field.
TX3DFileRootNode* loadCollada(const std::string& url, bool allowExtensions = false);

}  // namespace vorx
