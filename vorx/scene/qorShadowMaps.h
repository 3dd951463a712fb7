// Prepares a scene for shadow maps by rewriting its node graph before rendering: each light that
// casts shadows gets a GeneratedShadowMap and a ProjectedTextureCoordinate, each shape receiving
// its shadows gets the map among its textures and the projected coordinates among its texture
// coordinates, and the light's projection is fitted to the scene.
#pragma once
#include <cstdint>
#include <string_view>

namespace vorx {

class TX3DNode;
class TShapeTree;

// Ends the names of the nodes made here; a later run removes such nodes from the shapes first.
inline constexpr std::string_view shadowMapsGeneratedSuffix = "_generated_by_ProcessShadowMapsReceivers";

// Runs on every rebuild of the shape tree. With enable false it only takes away what an earlier
// run added. Nothing happens without a root node.
void processShadowMapsReceivers(TX3DNode* rootNode, TShapeTree& shapes, bool enable, int32_t defaultShadowMapSize);

}  // namespace vorx
