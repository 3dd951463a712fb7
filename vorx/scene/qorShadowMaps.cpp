#include "vorx/scene/qorShadowMaps.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "vorx/base/qorBoxes.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorNonCopyable.h"
#include "vorx/geometry/x3dNodesText.h"
#include "vorx/scene/qorShape.h"
#include "vorx/x3d/x3dNodesExtensions.h"
#include "vorx/x3d/x3dNodesGeometry.h"
#include "vorx/x3d/x3dNodesLighting.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"
#include "vorx/x3d/x3dNodesTexturing.h"

namespace vorx {

namespace {

struct TShadowLightEntry {
    TAbstractLightNode* light;
    TGeneratedShadowMapNode* shadowMap;
    TProjectedTextureCoordinateNode* texGen;
    TBox3D receiversBox = emptyBox3D;
};

bool shadowMapsNameGenerated(const std::string& name) {
    if (name.size() < shadowMapsGeneratedSuffix.size()) return false;
    const std::string_view tail = std::string_view(name).substr(name.size() - shadowMapsGeneratedSuffix.size());
    return std::equal(tail.begin(), tail.end(), shadowMapsGeneratedSuffix.begin(),
                      [](char a, char b) { return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); });
}

// Takes the earlier run's nodes of the given class out of the list.
template <class NodeClass>
void shadowMapsRemoveGenerated(TMFNode& list) {
    for (int32_t i = list.count() - 1; i >= 0; --i)
        if (auto* node = dynamic_cast<NodeClass*>(list.item(i)); node && shadowMapsNameGenerated(node->name))
            list.deleteItem(i);
}

TAppearanceNode* shadowMapsAppearance(TShape& shape) {
    TAbstractShapeNode* node = shape.node();
    return node ? node->appearance() : nullptr;
}

void shadowMapsCleanShape(TShape& shape) {
    if (TAppearanceNode* appearance = shadowMapsAppearance(shape))
        if (auto* multi = dynamic_cast<TMultiTextureNode*>(appearance->fdTexture->value()))
            shadowMapsRemoveGenerated<TGeneratedShadowMapNode>(*multi->fdTexture);
    if (TSFNode* texCoord = shape.geometry(false)->texCoordField())
        if (auto* multi = dynamic_cast<TMultiTextureCoordinateNode*>(texCoord->value()))
            shadowMapsRemoveGenerated<TProjectedTextureCoordinateNode>(*multi->fdTexCoord);
}

class TLightList : private TNonCopyable {
public:
    explicit TLightList(int32_t defaultShadowMapSize) : defaultShadowMapSize_(defaultShadowMapSize) {}
    ~TLightList();

    TBox3D castersBox = emptyBox3D;
    std::vector<TAbstractLightNode*> castOnEverything;
    std::vector<TShadowLightEntry> entries;

    void handleShape(TShape& shape);
    void finish();

private:
    TShadowLightEntry& findLight(TAbstractLightNode* light);
    void handleLight(TShape& shape, TAppearanceNode& appearance, TSFNode& texCoordField, TAbstractLightNode* light);
    void fitDirectionalRectangle(TAbstractDirectionalLightNode& light);
    void fitNearFar(TShadowLightEntry& entry);

    int32_t defaultShadowMapSize_;
};

TShadowLightEntry& TLightList::findLight(TAbstractLightNode* light) {
    for (TShadowLightEntry& entry : entries)
        if (entry.light == light) return entry;
    std::string baseName = light->name;
    if (baseName.empty()) {
        std::random_device seed;
        baseName = "Light" + std::to_string(std::uniform_int_distribution<int32_t>(0, 999999)(seed));
    }
    auto* shadowMap = dynamic_cast<TGeneratedShadowMapNode*>(light->fdDefaultShadowMap->value());
    if (!shadowMap) {
        shadowMap = new TGeneratedShadowMapNode("", light->baseUrl);
        shadowMap->fdUpdate->setEnumValue(TSFTextureUpdate::upAlways);
        shadowMap->fdSize->setValue(defaultShadowMapSize_);
        light->fdDefaultShadowMap->setValue(shadowMap);
    }
    shadowMap->fdLight->setValue(light);
    shadowMap->name = baseName + "_ShadowMap" + std::string(shadowMapsGeneratedSuffix);
    auto* texGen = new TProjectedTextureCoordinateNode(baseName + "_TexGen" + std::string(shadowMapsGeneratedSuffix),
                                                       light->baseUrl);
    texGen->fdProjector->setValue(light);
    entries.push_back({light, shadowMap, texGen});
    return entries.back();
}

void TLightList::handleShape(TShape& shape) {
    TAbstractShapeNode* shapeNode = shape.node();
    if (!shapeNode) {
        castersBox.include(shape.boundingBox());
        return;
    }
    TAppearanceNode* appearance = shapeNode->appearance();
    if (!appearance && !castOnEverything.empty()) {
        shapeNode->fdAppearance->setValue(new TAppearanceNode("", shapeNode->baseUrl));
        appearance = shapeNode->appearance();
    }
    if (!appearance) {
        castersBox.include(shape.boundingBox());
        return;
    }
    if (appearance->fdShadowCaster->value()) castersBox.include(shape.boundingBox());
    if (appearance->fdReceiveShadows->count() == 0 && castOnEverything.empty()) return;
    TAbstractGeometryNode* geometry = shape.geometry(false);
    TSFNode* texCoordField = geometry->texCoordField();
    if (!texCoordField) {
        writelnWarning("X3d", geometry->nodeTypeName() + ": texCoord missing");
        return;
    }
    for (int32_t i = 0; i < appearance->fdReceiveShadows->count(); ++i)
        if (auto* light = dynamic_cast<TAbstractLightNode*>(appearance->fdReceiveShadows->item(i)))
            handleLight(shape, *appearance, *texCoordField, light);
    for (TAbstractLightNode* light : castOnEverything) handleLight(shape, *appearance, *texCoordField, light);
}

void TLightList::handleLight(TShape& shape, TAppearanceNode& appearance, TSFNode& texCoordField,
                             TAbstractLightNode* light) {
    TShadowLightEntry& entry = findLight(light);

    // The shadow map goes after the shape's textures (and after the glyphs of a text).
    auto* textures = dynamic_cast<TMultiTextureNode*>(appearance.fdTexture->value());
    if (!textures) {
        TX3DNode* old = appearance.fdTexture->value();
        textures = new TMultiTextureNode("", old ? old->baseUrl : appearance.baseUrl);
        if (old) textures->fdTexture->add(old);
    }
    int32_t textureIndex = textures->fdTexture->count() + (shape.originalGeometry()->fontTextureNode() ? 1 : 0);
    if (textures->fdTexture->items().indexOf(entry.shadowMap) >= 0)
        --textureIndex;
    else
        textures->fdTexture->add(entry.shadowMap);
    appearance.fdTexture->setValue(textures);

    // The projected coordinates at the same index, the places before it padded.
    auto* coordinates = dynamic_cast<TMultiTextureCoordinateNode*>(texCoordField.value());
    if (!coordinates) {
        TX3DNode* old = texCoordField.value();
        coordinates = new TMultiTextureCoordinateNode("", old ? old->baseUrl : shape.geometry(false)->baseUrl);
        if (old) coordinates->fdTexCoord->add(old);
    }
    TMFNode& list = *coordinates->fdTexCoord;
    if (list.items().indexOf(entry.texGen) < 0) {
        const int32_t kept = std::max(textureIndex, 0);
        if (list.count() > kept) list.setCount(kept);
        while (list.count() < kept) {
            auto* generator = new TTextureCoordinateGeneratorNode("", coordinates->baseUrl);
            generator->fdMode->setValue("BOUNDS");
            list.add(generator);
        }
        list.add(entry.texGen);
    }
    texCoordField.setValue(coordinates);
    TAbstractGeometryNode* original = shape.originalGeometry();
    if (original != shape.geometry(false) && !dynamic_cast<TTextNode*>(original) &&
        !dynamic_cast<TAsciiTextNode_1*>(original))
        if (TSFNode* originalField = original->texCoordField()) originalField->setValue(coordinates);

    if (auto* transform = dynamic_cast<TTextureTransformNode*>(appearance.fdTextureTransform->value())) {
        auto* multi = new TMultiTextureTransformNode("", transform->baseUrl);
        multi->fdTextureTransform->add(transform);
        appearance.fdTextureTransform->setValue(multi);
    }

    entry.receiversBox.include(shape.boundingBox());
}

void TLightList::fitDirectionalRectangle(TAbstractDirectionalLightNode& light) {
    const TVector4Single rectangle = light.fdProjectionRectangle->value();
    if (!(rectangle[0] == 0 && rectangle[1] == 0 && rectangle[2] == 0 && rectangle[3] == 0) || castersBox.isEmpty())
        return;
    TVector3Single position, direction, side, up;
    light.projectionVectors(position, direction, side, up);
    const std::array<TVector3Single, 8> corners = castersBox.corners();
    TVector3Single nearest = corners[0], farthest = corners[0];
    float nearestDot = vector3Dot(corners[0], direction), farthestDot = nearestDot;
    for (const TVector3Single& corner : corners) {
        const float d = vector3Dot(corner, direction);
        if (d < nearestDot) nearestDot = d, nearest = corner;
        if (d > farthestDot) farthestDot = d, farthest = corner;
    }
    const TVector3Single origin = nearest * 2.0f - farthest;
    const TFloatRectangle bounds = castersBox.projectedRectangle(origin, side, up);
    const TVector4Single fitted{{bounds.left, bounds.bottom, bounds.right(), bounds.top()}};
    light.fdProjectionRectangle->setValue(fitted);
    light.fdProjectionLocation->setValue(matrixMultPoint(light.invertedTransform(), origin));
    if (isLogEnabled())
        writelnLogFormat("Shadow Maps", "light %s, origin %s, bounds %s",
                         {light.niceName(), vectorToNiceStr(origin), vectorToNiceStr(fitted)});
}

void TLightList::fitNearFar(TShadowLightEntry& entry) {
    float zNear = 0.1f, zFar = 1;
    if (!castersBox.isEmpty()) {
        float castersNear, castersFar;
        entry.light->boxDistances(castersBox, castersNear, castersFar);
        zNear = std::max(castersNear, 0.0f);
        zFar = castersFar;
        // A light whose receivers have no extent is fitted to the casters alone.
        if (!entry.receiversBox.isEmpty()) {
            float receiversNear, receiversFar;
            entry.light->boxDistances(entry.receiversBox, receiversNear, receiversFar);
            zFar = std::min(zFar, receiversFar);
        }
        if (zNear > zFar) {
            zNear = 0.1f;
            zFar = 1;
        } else {
            if (zFar <= 0) zFar = 1;
            zFar *= 2;
            zNear *= 0.5f;
            zNear = std::max(zNear, zFar * 0.001f);
        }
    }
    if (isLogEnabled())
        writelnLogFormat("Shadow Maps", "light %s, zNear %f, zFar %f", {entry.light->niceName(), zNear, zFar});
    // Values given in the file win.
    if (entry.light->fdProjectionNear->value() == 0) entry.light->fdProjectionNear->setValue(zNear);
    if (entry.light->fdProjectionFar->value() == 0) entry.light->fdProjectionFar->setValue(zFar);
}

void TLightList::finish() {
    for (TShadowLightEntry& entry : entries) {
        if (auto* directional = dynamic_cast<TAbstractDirectionalLightNode*>(entry.light))
            fitDirectionalRectangle(*directional);
        fitNearFar(entry);
    }
}

TLightList::~TLightList() {
    // What no field took goes now; the shadow maps normally stay as their lights' default map.
    for (TShadowLightEntry& entry : entries) {
        TX3DNode* shadowMap = entry.shadowMap;
        TX3DNode* texGen = entry.texGen;
        freeIfUnusedAndNil(texGen);
        freeIfUnusedAndNil(shadowMap);
    }
}

}  // namespace

void processShadowMapsReceivers(TX3DNode* rootNode, TShapeTree& shapes, bool enable, int32_t defaultShadowMapSize) {
    if (!rootNode) return;
    shapes.traverse(shadowMapsCleanShape, false, false, false);
    if (!enable) return;

    TLightList lights(defaultShadowMapSize);
    rootNode->enumerateNodes(
        [&](TX3DNode* node) {
            auto* light = dynamic_cast<TAbstractLightNode*>(node);
            if (light && light->fdShadows->value() &&
                std::find(lights.castOnEverything.begin(), lights.castOnEverything.end(), light) ==
                    lights.castOnEverything.end())
                lights.castOnEverything.push_back(light);
        },
        false);
    shapes.traverse([&](TShape& shape) { lights.handleShape(shape); }, false, false, false);
    lights.finish();
}

}  // namespace vorx
