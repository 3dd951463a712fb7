// The 3DS reader: a binary tree of little-endian chunks read into T3DSFile, then turned into
// viewpoints, point lights, appearances and one Shape per run of faces sharing a material.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorStreams.h"
#include "vorx/base/qorVectors.h"
#include "vorx/x3d/x3dFileRoot.h"

namespace vorx {

// Every fault of a 3DS file's structure.
class EInvalid3DS : public Exception {
public:
    using Exception::Exception;
};
// A material that faces name and no material chunk defines.
class EMissingMaterial3DS : public EInvalid3DS {
public:
    using EInvalid3DS::EInvalid3DS;
};

class T3DSFile;

class T3DSObject {
public:
    T3DSObject(std::string name, T3DSFile* owner) : name(std::move(name)), owner(owner) {}
    virtual ~T3DSObject() = default;
    std::string name;
    T3DSFile* owner;
};

struct TVertex3DS {
    TVector3Single pos;
    TVector2Single texCoord;
};

struct TFace3DS {
    std::array<int32_t, 3> verts{};
    std::array<bool, 3> edgeVisible{};  // AB, BC, CA
    std::array<bool, 2> wrap{};  // U, V
    int32_t materialIndex = -1;
};

class T3DSTrimesh : public T3DSObject {
public:
    // Reads the mesh chunk's sub-chunks up to chunkEnd.
    T3DSTrimesh(std::string name, TStream& stream, int64_t chunkEnd, T3DSFile* owner);
    uint16_t vertsCount = 0;
    uint16_t facesCount = 0;
    bool hasTexCoords = false;
    std::vector<TVertex3DS> verts;
    std::vector<TFace3DS> faces;

private:
    void readVertsCount(TStream& stream);
};

class T3DSCamera : public T3DSObject {
public:
    T3DSCamera(std::string name, TStream& stream, int64_t chunkEnd, T3DSFile* owner);
    TVector3Single position, target;
    float bank = 0;  // degrees
    float lens = 0;
    // +Z (or +Y when the camera looks along Z) turned around the view direction by the bank.
    TVector3Single up() const;
};

class T3DSLight : public T3DSObject {
public:
    T3DSLight(std::string name, TStream& stream, int64_t chunkEnd, T3DSFile* owner);
    TVector3Single position;
    TVector3Single color{};
    bool enabled = false;
};

struct TMaterialMap3ds {
    bool exists = false;
    std::string mapName;
    float uScale = 1, vScale = 1;
    float uOffset = 0, vOffset = 0;
};

class T3DSMaterial {
public:
    explicit T3DSMaterial(std::string name) : name(std::move(name)) {}
    // Applies the material chunk's sub-chunks up to chunkEnd and marks the material initialized.
    void readFromStream(TStream& stream, int64_t chunkEnd);

    std::string name;
    bool initialized = false;
    TVector4Single ambient{{0.2f, 0.2f, 0.2f, 1}};
    TVector4Single diffuse{{0.8f, 0.8f, 0.8f, 1}};
    TVector4Single specular{{0, 0, 0, 1}};
    TMaterialMap3ds textureMap1, textureMap2, bumpMap;
    float shininess = 0.2f;
    float shininessStrength = 0, transparency = 0, transparencyFalloff = 0, reflectBlur = 0;
};

class T3DSMaterialList {
public:
    // The index of the material of this name (case-sensitive), appending an uninitialized one when
    // there is none.
    int32_t materialIndex(const std::string& name);
    // EMissingMaterial3DS for the first material faces named that no chunk defined.
    void checkAllInitialized() const;
    void readMaterial(TStream& stream, int64_t chunkEnd);
    int32_t count() const { return int32_t(items.size()); }
    std::vector<std::unique_ptr<T3DSMaterial>> items;
};

class T3DSFile {
public:
    explicit T3DSFile(const std::string& url);
    // From a seekable stream at the main chunk.
    explicit T3DSFile(TStream& stream);

    int32_t version = 0;
    std::vector<std::unique_ptr<T3DSTrimesh>> trimeshes;
    std::vector<std::unique_ptr<T3DSCamera>> cameras;
    std::vector<std::unique_ptr<T3DSLight>> lights;
    T3DSMaterialList materials;

private:
    void read(TStream& stream);
    void createObject(TStream& stream, int64_t chunkEnd);
};

std::string trimeshNodeName3DS(const std::string& name);
std::string materialNodeName3DS(const std::string& name);
std::string lightNodeName3DS(const std::string& name);
std::string cameraNodeName3DS(const std::string& name);

// A new root owned by the caller.
TX3DFileRootNode* load3DS(const std::string& url);

}  // namespace vorx
