#include "vorx/scene/gl/qorGLShape.h"

#include "vorx/x3d/x3dNodesGeometry.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesShaders.h"
#include "vorx/x3d/x3dNodesTexturing.h"
#include "vorx/x3d/x3dTraverse.h"

namespace vorx {

namespace {

TAppearanceNode* glShapeAppearance(TShape& shape) {
    TAbstractShapeNode* node = shape.node();
    return node ? node->appearance() : nullptr;
}

}  // namespace

void TGLShape::changed(bool inactiveOnly, const TX3DChanges& changes) {
    TShape::changed(inactiveOnly, changes);

    if (cacheEntry) {
        if (changes.contains(shapeChangeCoordinates))
            cacheEntry->invalidateArrays(vboTypes({vtCoordinate}));
        else if (changes.contains(shapeChangeVrml1Property) || changes.contains(shapeChangeVrml1PropertyShape) ||
                 changes.contains(shapeChangeColorNode) || changes.contains(shapeChangeTexCoordNode) ||
                 changes.contains(shapeChangeGeometryNode) || changes.contains(shapeChangeVertexArrays) ||
                 changes.contains(shapeChangeShapeNode))
            cacheEntry->invalidateArrays(TVboTypes::all());
    }

    if (changes.contains(shapeChangeTextureData) || changes.contains(shapeChangeTextureSampling)) {
        if (TAppearanceNode* appearance = glShapeAppearance(*this))
            if (TAbstractTextureNode* main = appearance->mainTexture()) renderer().textureResources->unprepare(main);
        preparedForRenderer = false;
        usesBlendingValid = false;
        scheduleShapesResources();
    }

    if (changes.contains(shapeChangeBlendingCheck)) {
        usesBlendingValid = false;
        scheduleShapesResources();
    }
}

void TGLShape::prepareResources() {
    if (!preparedForRenderer) {
        TTextureResourceList& resources = *renderer().textureResources;
        TTraverseState& shapeState = *state(true);
        enumerateTextures([&](TShape&, TAbstractTextureNode* texture) -> void* {
            resources.prepare(shapeState, texture);
            return nullptr;
        });
        preparedForRenderer = true;
    }
    if (!usesBlendingValid) {
        usesBlending = blending();
        usesBlendingValid = true;
    }
}

void TGLShape::glContextClose() {
    preparedForRenderer = false;
    usesBlendingValid = false;
}

}  // namespace vorx
