// The Wavefront OBJ reader with the MTL material files it names: one Appearance per material and
// one Shape per run of faces sharing material and index layout, all over one Coordinate, one
// TextureCoordinate and one Normal node.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorNonCopyable.h"
#include "vorx/base/qorValueLists.h"
#include "vorx/base/qorVectors.h"
#include "vorx/x3d/x3dFileRoot.h"

namespace vorx {

class TCoordinateNode;
class TTextureCoordinateNode;
class TNormalNode;

// Every fault of an OBJ or MTL file's content.
class EInvalidOBJ : public Exception {
public:
    using Exception::Exception;
};

struct TObjMaterial {
    std::string name;
    TVector3Single ambientColor{{0.2f, 0.2f, 0.2f}};
    TVector3Single diffuseColor{{0.8f, 0.8f, 0.8f}};
    TVector3Single specularColor{{0, 0, 0}};
    TVector3Single filterColor{{0, 0, 0}};
    int32_t illuminationModel = 2;
    float opacity = 1;
    float specularExponent = 1;
    float sharpness = 60;
    float indexOfRefraction = 1;
    std::string diffuseTextureFilename;
    std::string bumpTextureFilename;
};

// A face keeps its 0-based indices as spans of the model's three index lists (one list for all
// faces instead of three small ones per face). The texture-coordinate and normal spans mean
// something only while the flag says every vertex of the face gave that index.
struct TObjFace {
    int32_t vertexStart = 0, vertexCount = 0;
    int32_t texCoordStart = 0, texCoordCount = 0;
    int32_t normalStart = 0, normalCount = 0;
    bool hasTexCoords = true;
    bool hasNormals = true;
    const TObjMaterial* material = nullptr;
};

class TObjModel : private TNonCopyable {
public:
    // Reads the OBJ file and the MTL files it names; EInvalidOBJ or a conversion error on bad
    // content. An MTL file that cannot be opened is a warning.
    explicit TObjModel(const std::string& url);
    // Frees each of the three nodes unless a face set refers to it.
    ~TObjModel();

    // "ObjCoordinates", "ObjTextureCoordinates", "ObjNormals", without base URL; owned until a face
    // set takes them.
    TCoordinateNode* coordinate = nullptr;
    TTextureCoordinateNode* textureCoordinate = nullptr;
    TNormalNode* normal = nullptr;

    std::vector<TObjFace> faces;
    TLongIntList vertexIndices, texCoordIndices, normalIndices;
    std::vector<std::unique_ptr<TObjMaterial>> materials;

private:
    void freeNodes();
    void readObj(std::string_view text);
    void readMaterials(const std::string& url);
    void readObjFace(std::string_view value, const TObjMaterial* material);
    TObjMaterial* materialNamed(std::string_view name) const;

    std::string baseUrl_;
    // The first material of each name.
    std::unordered_map<std::string, TObjMaterial*> byName_;
};

// "Material_" followed by toX3DName(name).
std::string objMaterialNodeName(std::string_view name);

// A new root owned by the caller.
TX3DFileRootNode* loadOBJ(const std::string& url);

}  // namespace vorx
