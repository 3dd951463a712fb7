#include "vorx/scene/gl/qorGLShape.h"

#include "vorx/x3d/x3dNodesGeometry.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesShaders.h"
#include "vorx/x3d/x3dNodesTexturing.h"
#include "vorx/x3d/x3dTraverse.h"

namespace vorx {

namespace {

constexpr float glShapeTransparencyEpsilon = 1e-7f;

TAppearanceNode* glShapeAppearance(TShape& shape) {
    TAbstractShapeNode* node = shape.node();
    return node ? node->appearance() : nullptr;
}

bool glShapeVisitTexture(TAbstractTextureNode* texture, const std::function<bool(TAbstractTextureNode*)>& callback) {
    if (!texture) return false;
    if (callback(texture)) return true;
    if (auto* multi = dynamic_cast<TMultiTextureNode*>(texture))
        for (int32_t i = 0; i < multi->fdTexture->count(); ++i)
            if (auto* child = dynamic_cast<TAbstractTextureNode*>(multi->fdTexture->item(i)))
                if (callback(child)) return true;
    return false;
}

}  // namespace

bool enumerateShapeTextures(TShape& shape, const std::function<bool(TAbstractTextureNode*)>& callback) {
    TAppearanceNode* appearance = glShapeAppearance(shape);
    if (!appearance) return false;
    if (glShapeVisitTexture(appearance->texture(), callback)) return true;
    if (glShapeVisitTexture(appearance->normalMap(), callback)) return true;
    TAbstractTextureNode* main = appearance->mainTexture();
    return main != appearance->texture() && glShapeVisitTexture(main, callback);
}

bool shapeNeedsBlending(TShape& shape) {
    if (TAbstractGeometryNode* geometry = shape.geometry(true))
        if (TMFColorRGBA* colors = geometry->colorRGBA(); colors && colors->count() > 0) return true;
    TAppearanceNode* appearance = glShapeAppearance(shape);
    if (!appearance) return false;
    if (TAbstractTextureNode* texture = appearance->mainTexture())
        if (texture->alphaChannelFinal() == TAutoAlphaChannel::acBlending) return true;
    if (TCommonSurfaceShaderNode* surface = appearance->commonSurfaceShader())
        return surface->transparency() > glShapeTransparencyEpsilon;
    if (auto* material = dynamic_cast<TMaterialNode*>(appearance->material()))
        return material->fdTransparency->value() > glShapeTransparencyEpsilon;
    return false;
}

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
        enumerateShapeTextures(*this, [&](TAbstractTextureNode* texture) {
            resources.prepare(shapeState, texture);
            return false;
        });
        preparedForRenderer = true;
    }
    if (!usesBlendingValid) {
        usesBlending = shapeNeedsBlending(*this);
        usesBlendingValid = true;
    }
}

void TGLShape::glContextClose() {
    preparedForRenderer = false;
    usesBlendingValid = false;
}

}  // namespace vorx
