#include "vorx/geometry/x3dLoadHelpers.h"

#include <bit>
#include <cstring>

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorFilesUtils.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorUriUtils.h"
#include "vorx/geometry/qorViewHelpers.h"
#include "vorx/x3d/X3DFieldsMulti.h"
#include "vorx/x3d/x3dNodeFields.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesManager.h"
#include "vorx/x3d/x3dNodesNavigation.h"

namespace vorx {

namespace {

// The field of that name and class of a node made through the registry, or nullptr.
template <class Field>
Field* loadHelpersField(TX3DNode* node, std::string_view name) {
    const int32_t i = node->indexOfField(name);
    return i < 0 ? nullptr : dynamic_cast<Field*>(node->field(i));
}

TX3DNode* requireRegisteredNode(std::string_view typeName, const std::string& baseUrl, bool vrml1) {
    TX3DNode* node = createRegisteredNode(typeName, baseUrl, vrml1);
    if (!node) throw EInternalError(std::string(typeName) + " unregistered");
    return node;
}

TX3DNode* makeCameraNodeV1(const std::string& baseUrl, const TVector3Single& position,
                           const TVector4Single& orientation) {
    TX3DNode* camera = requireRegisteredNode("PerspectiveCamera", baseUrl, true);
    if (auto* f = loadHelpersField<TSFVec3f>(camera, "position")) f->setValue(position);
    if (auto* f = loadHelpersField<TSFRotation>(camera, "orientation")) f->setValue(orientation);
    return camera;
}

TViewpointNode* makeViewpointNode(const std::string& baseUrl, const TVector3Single& position,
                                  const TVector4Single& orientation) {
    auto* viewpoint = new TViewpointNode("", baseUrl);
    viewpoint->fdPosition->setValue(position);
    viewpoint->fdOrientation->setValue(orientation);
    return viewpoint;
}

TVector4Single cameraOrientationOf(const TVector3Single& direction, TVector3Single up) {
    // The orientation wants up at a right angle to direction; model formats do not always give it so.
    makeOrthogonalTo(up, direction);
    if (vector3IsZero(up)) up = anyOrthogonalVector(direction);
    TVector3Single axis;
    float angle = 0;
    orientationFromDirectionUp(direction, up, axis, angle);
    return vector4FromVector3(axis, angle);
}

}  // namespace

TX3DNode* makeCameraNode(TCameraVersion version, const std::string& baseUrl, const TVector3Single& position,
                         const TVector3Single& direction, const TVector3Single& up, const TVector3Single& gravityUp,
                         TX3DNode*& viewpoint) {
    if (version != cvVrml1_Inventor && version != cvVrml2_X3d) throw EInternalError("CameraVersion unknown");
    const TVector3Single axis = vector3Cross(defaultX3DCameraUp, gravityUp);
    if (vector3IsZero(axis)) {
        const TVector4Single orientation = cameraOrientationOf(direction, up);
        viewpoint = version == cvVrml1_Inventor ? makeCameraNodeV1(baseUrl, position, orientation)
                                                : makeViewpointNode(baseUrl, position, orientation);
        return viewpoint;
    }

    const float angle = angleRadBetweenVectors(defaultX3DCameraUp, gravityUp);
    const TVector4Single rotation = vector4FromVector3(axis, angle);
    const TVector4Single orientation =
        cameraOrientationOf(rotatePointAroundAxis(direction, axis, -angle), rotatePointAroundAxis(up, axis, -angle));
    if (version == cvVrml1_Inventor) {
        std::unique_ptr<TX3DNode> separator(requireRegisteredNode("Separator", baseUrl, true));
        TX3DNode* transform = requireRegisteredNode("Transform", baseUrl, true);
        separator->vrml1ChildAdd(transform);
        if (auto* f = loadHelpersField<TSFVec3f>(transform, "translation")) f->setValue(position);
        if (auto* f = loadHelpersField<TSFRotation>(transform, "rotation")) f->setValue(rotation);
        viewpoint = makeCameraNodeV1(baseUrl, vector3(0, 0, 0), orientation);
        separator->vrml1ChildAdd(viewpoint);
        return separator.release();
    }
    auto* transform = new TTransformNode("", baseUrl);
    transform->fdTranslation->setValue(position);
    transform->fdRotation->setValue(rotation);
    viewpoint = makeViewpointNode(baseUrl, vector3(0, 0, 0), orientation);
    transform->fdChildren->add(viewpoint);
    return transform;
}

TX3DNode* makeCameraNode(TCameraVersion version, const std::string& baseUrl, const TVector3Single& position,
                         const TVector3Single& direction, const TVector3Single& up, const TVector3Single& gravityUp) {
    TX3DNode* viewpoint = nullptr;
    return makeCameraNode(version, baseUrl, position, direction, up, gravityUp, viewpoint);
}

TX3DNode* makeCameraNodeForBox(TCameraVersion version, const std::string& baseUrl, const TBox3D& box,
                               int32_t directionAxis, int32_t upAxis, bool directionPositive, bool upPositive) {
    TVector3Single position, direction, up, gravityUp;
    cameraViewpointForBox(box, directionAxis, upAxis, directionPositive, upPositive, position, direction, up,
                          gravityUp);
    return makeCameraNode(version, baseUrl, position, direction, up, gravityUp);
}

std::string toX3DName(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!keep) c = '_';
    }
    return result;
}

float ambientIntensityFromColors(const TVector3Single& ambient, const TVector3Single& diffuse) {
    float sum = 0;
    for (int i = 0; i < 3; ++i)
        if (!singleIsZero(diffuse[i])) sum += ambient[i] / diffuse[i];
    return sum / 3;
}

float ambientIntensityFromColors(const TVector4Single& ambient, const TVector4Single& diffuse) {
    return ambientIntensityFromColors(vector3(ambient[0], ambient[1], ambient[2]),
                                      vector3(diffuse[0], diffuse[1], diffuse[2]));
}

std::string fixSlashes(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c == '\\') c = '/';
    return result;
}

namespace {

// name beside the model, or in its textures/ or Textures/ folder; the name to use when found.
bool searchTextureIn(const std::string& folder, const std::string& name, std::string& result) {
    static constexpr std::string_view subfolders[] = {"", "textures/", "Textures/"};
    for (std::string_view sub : subfolders) {
        std::string found;
        if (findFileIgnoringCase(folder + std::string(sub), name, found)) {
            result = std::string(sub) + found;
            return true;
        }
    }
    return false;
}

}  // namespace

std::string searchTextureFile(const std::string& baseUrl, const std::string& textureName) {
    const std::string folder = uriFolder(baseUrl);
    const std::string name = fixSlashes(textureName);
    std::string result;
    bool found = searchTextureIn(folder, name, result);
    if (!found) {
        const size_t slash = name.rfind('/');  // after fixSlashes every "\" is a "/"
        if (slash != std::string::npos) found = searchTextureIn(folder, name.substr(slash + 1), result);
    }
    if (!found) return name;
    if (result != name) writelnWarning("Texture", "URL " + name + " not found, using " + result);
    return result;
}

uint16_t readLEUInt16(TStream& stream) {
    uint8_t b[2];
    stream.readBuffer(b, 2);
    return uint16_t(b[0] | (b[1] << 8));
}

uint32_t readLEUInt32(TStream& stream) {
    uint8_t b[4];
    stream.readBuffer(b, 4);
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

int32_t readLEInt32(TStream& stream) { return int32_t(readLEUInt32(stream)); }

float readLESingle(TStream& stream) { return std::bit_cast<float>(readLEUInt32(stream)); }

TVector2Single readLEVector2Single(TStream& stream) {
    TVector2Single v;
    v[0] = readLESingle(stream);
    v[1] = readLESingle(stream);
    return v;
}

TVector3Single readLEVector3Single(TStream& stream) {
    TVector3Single v;
    for (int i = 0; i < 3; ++i) v[i] = readLESingle(stream);
    return v;
}

TX3DNode* createRegisteredNode(std::string_view typeName, const std::string& baseUrl, bool vrml1) {
    const TX3DNodeClass nodeClass =
        nodesManager().nodeTypeNameToClass(typeName, vrml1 ? TX3DVersion{1, 0} : TX3DVersion{3, 2});
    if (!nodeClass || !nodeClass->create) return nullptr;
    return nodeClass->create("", baseUrl);
}

TX3DNode* makeImageTextureNode(const std::string& baseUrl, const std::string& url) {
    TX3DNode* texture = createRegisteredNode("ImageTexture", baseUrl);
    if (!texture) return nullptr;
    if (auto* f = loadHelpersField<TMFString>(texture, "url")) f->setItems({url});
    return texture;
}

TX3DNode* makeTextureTransformNode(const std::string& baseUrl, const TVector2Single& scale) {
    TX3DNode* transform = createRegisteredNode("TextureTransform", baseUrl);
    if (!transform) return nullptr;
    if (auto* f = loadHelpersField<TSFVec2f>(transform, "scale")) f->setValue(scale);
    return transform;
}

}  // namespace vorx
