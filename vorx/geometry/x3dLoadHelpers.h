// Small services shared by the model readers: camera nodes made from a position and directions,
// names made safe for X3D, an ambient intensity from two colours, the search for a texture file
// that a model names, and little-endian reads of binary formats.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vorx/base/qorBoxes.h"
#include "vorx/base/qorStreams.h"
#include "vorx/base/qorVectors.h"
#include "vorx/x3d/x3dNodes.h"

namespace vorx {

// 0: the VRML 1.0 form (PerspectiveCamera, wrapped in a Separator with a VRML 1.0 Transform);
// 1: the VRML 2.0 / X3D form (Viewpoint, wrapped in a Transform).
enum TCameraVersion : int32_t { cvVrml1_Inventor = 0, cvVrml2_X3d = 1 };

inline constexpr TVector3Single defaultX3DCameraUp{{0, 1, 0}};

// The node to insert into a scene for a camera at position looking along direction with up. A
// gravity up other than ±Y puts the camera at the origin of a Transform rotated from +Y to it;
// viewpoint receives the camera node itself. A version other than 0 or 1 raises EInternalError
// "CameraVersion unknown". The nodes are unnamed and carry baseUrl.
TX3DNode* makeCameraNode(TCameraVersion version, const std::string& baseUrl, const TVector3Single& position,
                         const TVector3Single& direction, const TVector3Single& up, const TVector3Single& gravityUp,
                         TX3DNode*& viewpoint);
TX3DNode* makeCameraNode(TCameraVersion version, const std::string& baseUrl, const TVector3Single& position,
                         const TVector3Single& direction, const TVector3Single& up, const TVector3Single& gravityUp);
// A camera looking at box along an axis (see cameraViewpointForBox).
TX3DNode* makeCameraNodeForBox(TCameraVersion version, const std::string& baseUrl, const TBox3D& box,
                               int32_t directionAxis, int32_t upAxis, bool directionPositive, bool upPositive);

// Every byte that is not an ASCII letter or digit becomes "_".
std::string toX3DName(std::string_view text);

// The mean over the three channels of ambient / diffuse, where channels with a zero diffuse value
// add nothing (the divisor stays 3).
float ambientIntensityFromColors(const TVector3Single& ambient, const TVector3Single& diffuse);
float ambientIntensityFromColors(const TVector4Single& ambient, const TVector4Single& diffuse);

// Every "\" turned into "/".
std::string fixSlashes(std::string_view text);

// The name to put into a texture's url for a texture a model at baseUrl names: the file found,
// ignoring letter case, beside the model or in its "textures/" or "Textures/" folder, first under
// the whole name, then under the name's last part. A name that differs from the one given is
// reported with the warning "URL %s not found, using %s" (category "Texture"); when nothing is
// found the name is given back as it came (with "/" for "\").
std::string searchTextureFile(const std::string& baseUrl, const std::string& textureName);

// Little-endian values at the stream's position; a short read raises the stream's read error.
uint16_t readLEUInt16(TStream& stream);
int32_t readLEInt32(TStream& stream);
uint32_t readLEUInt32(TStream& stream);
float readLESingle(TStream& stream);
TVector2Single readLEVector2Single(TStream& stream);
TVector3Single readLEVector3Single(TStream& stream);

// A new node of the class registered for typeName in X3D 3.2 (or VRML 1.0 with vrml1), for the
// node classes that live in libraries the readers cannot name; nullptr when none is registered.
TX3DNode* createRegisteredNode(std::string_view typeName, const std::string& baseUrl, bool vrml1 = false);
// An ImageTexture whose url holds the one name, or nullptr while the class is not registered.
TX3DNode* makeImageTextureNode(const std::string& baseUrl, const std::string& url);
// A TextureTransform of the scale, or nullptr while the class is not registered.
TX3DNode* makeTextureTransformNode(const std::string& baseUrl, const TVector2Single& scale);

}  // namespace vorx
