#include "vorx/geometry/X3DLoad3DS.h"

#include <algorithm>

#include "vorx/base/qorClassUtils.h"
#include "vorx/base/qorDownload.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorUriUtils.h"
#include "vorx/geometry/x3dLoadHelpers.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/x3d/x3dNodesLighting.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"

namespace vorx {

namespace {

enum : uint16_t {
    chMain = 0x4D4D,
    chVersion = 0x0002,
    chEditor = 0x3D3D,
    chObject = 0x4000,
    chTrimesh = 0x4100,
    chLight = 0x4600,
    chCamera = 0x4700,
    chPointArray = 0x4110,
    chFaceArray = 0x4120,
    chMaterialGroup = 0x4130,
    chTexVerts = 0x4140,
    chMaterial = 0xAFFF,
    chMaterialName = 0xA000,
    chAmbient = 0xA010,
    chDiffuse = 0xA020,
    chSpecular = 0xA030,
    chShininess = 0xA040,
    chShininessStrength = 0xA041,
    chTransparency = 0xA050,
    chTransparencyFalloff = 0xA052,
    chReflectBlur = 0xA053,
    chTextureMap1 = 0xA200,
    chTextureMap2 = 0xA33A,
    chBumpMap = 0xA230,
    chMapFileName = 0xA300,
    chMapVScale = 0xA354,
    chMapUScale = 0xA356,
    chMapUOffset = 0xA358,
    chMapVOffset = 0xA35A,
    chColorFloat = 0x0010,
    chColorByte = 0x0011,
    chColorByteGamma = 0x0012,
    chColorFloatGamma = 0x0013,
    chPercentInt = 0x0030,
};

struct TChunk3DS {
    uint16_t id;
    int64_t end;
};

// A chunk header at the stream's position inside a chunk ending at enclosingEnd. A length below the
// header's own 6 bytes, or one reaching past the enclosing chunk, would make skipping loop in place
// or jump back and read chunks again: both are format errors.
TChunk3DS readChunkHeader(TStream& stream, int64_t enclosingEnd) {
    const int64_t start = stream.position();
    const uint16_t id = readLEUInt16(stream);
    const uint32_t length = readLEUInt32(stream);
    if (length < 6 || start + int64_t(length) > enclosingEnd) throw EInvalid3DS("Chunk length invalid");
    return {id, start + int64_t(length)};
}

// Calls handler(chunk) for each sub-chunk up to end; the stream then goes to the sub-chunk's end,
// whatever the handler read. The handler returns false to stop the walk.
template <class Handler>
void forEachChunk3DS(TStream& stream, int64_t end, Handler&& handler) {
    while (stream.position() < end) {
        const TChunk3DS chunk = readChunkHeader(stream, end);
        const bool goOn = handler(chunk);
        stream.setPosition(chunk.end);
        if (!goOn) return;
    }
}

// The first colour sub-chunk up to end, else value as it was; the stream ends at end.
void readColorChunk(TStream& stream, int64_t end, TVector3Single& value) {
    forEachChunk3DS(stream, end, [&](const TChunk3DS& chunk) {
        switch (chunk.id) {
            case chColorFloat:
            case chColorFloatGamma: value = readLEVector3Single(stream); return false;
            case chColorByte:
            case chColorByteGamma: {
                uint8_t rgb[3];
                stream.readBuffer(rgb, 3);
                value = vector3(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f);
                return false;
            }
            default: return true;
        }
    });
    stream.setPosition(end);
}

void readColor4Chunk(TStream& stream, int64_t end, TVector4Single& value) {
    TVector3Single rgb = vector3(value[0], value[1], value[2]);
    readColorChunk(stream, end, rgb);
    value = vector4FromVector3(rgb, 1);
}

// An integer percentage as a fraction up to 1; any other form leaves value as it was.
void readPercentageChunk(TStream& stream, int64_t end, float& value) {
    forEachChunk3DS(stream, end, [&](const TChunk3DS& chunk) {
        if (chunk.id != chPercentInt) return true;
        value = std::min(1.0f, readLEUInt16(stream) / 100.0f);
        return false;
    });
    stream.setPosition(end);
}

TMaterialMap3ds readMaterialMap(TStream& stream, int64_t end) {
    TMaterialMap3ds map;
    map.exists = true;
    forEachChunk3DS(stream, end, [&](const TChunk3DS& chunk) {
        switch (chunk.id) {
            case chMapFileName: map.mapName = streamReadZeroEndString(stream); break;
            case chMapVScale: map.vScale = readLESingle(stream); break;
            case chMapUScale: map.uScale = readLESingle(stream); break;
            case chMapUOffset: map.uOffset = readLESingle(stream); break;
            case chMapVOffset: map.vOffset = readLESingle(stream); break;
            default: break;
        }
        return true;
    });
    return map;
}

}  // namespace

// ---- objects ------------------------------------------------------------------------------------

T3DSTrimesh::T3DSTrimesh(std::string name, TStream& stream, int64_t chunkEnd, T3DSFile* owner)
    : T3DSObject(std::move(name), owner) {
    forEachChunk3DS(stream, chunkEnd, [&](const TChunk3DS& chunk) {
        switch (chunk.id) {
            case chPointArray:
                readVertsCount(stream);
                for (TVertex3DS& v : verts) v.pos = readLEVector3Single(stream);
                break;
            case chFaceArray: {
                if (facesCount != 0) throw EInvalid3DS("Duplicate facelist in object: " + this->name);
                facesCount = readLEUInt16(stream);
                faces.resize(facesCount);
                for (TFace3DS& f : faces) {
                    for (int32_t& v : f.verts) v = readLEUInt16(stream);
                    const uint16_t flags = readLEUInt16(stream);
                    f.edgeVisible = {(flags & 4) != 0, (flags & 2) != 0, (flags & 1) != 0};
                    f.wrap = {(flags & 8) != 0, (flags & 16) != 0};
                }
                forEachChunk3DS(stream, chunk.end, [&](const TChunk3DS& sub) {
                    if (sub.id != chMaterialGroup) return true;
                    const std::string materialName = streamReadZeroEndString(stream);
                    const int32_t index = owner->materials.materialIndex(materialName);
                    const uint16_t count = readLEUInt16(stream);
                    for (uint16_t i = 0; i < count; ++i) {
                        const uint16_t face = readLEUInt16(stream);
                        if (face >= facesCount) throw EInvalid3DS("FaceIndex invalid for material: " + materialName);
                        if (faces[face].materialIndex != -1) throw EInvalid3DS("Face: duplicate materialName");
                        faces[face].materialIndex = index;
                    }
                    return true;
                });
                break;
            }
            case chTexVerts:
                hasTexCoords = true;
                readVertsCount(stream);
                for (TVertex3DS& v : verts) v.texCoord = readLEVector2Single(stream);
                break;
            default: break;
        }
        return true;
    });
}

// The point array and the texture vertices may come in either order: the first sizes the vertices,
// the second must agree.
void T3DSTrimesh::readVertsCount(TStream& stream) {
    const uint16_t count = readLEUInt16(stream);
    if (vertsCount == 0) {
        vertsCount = count;
        verts.assign(count, TVertex3DS{});
    } else if (count != vertsCount) {
        throw EInvalid3DS("Wrong VertsCount in object: " + name);
    }
}

T3DSCamera::T3DSCamera(std::string name, TStream& stream, int64_t, T3DSFile* owner)
    : T3DSObject(std::move(name), owner) {
    position = readLEVector3Single(stream);
    target = readLEVector3Single(stream);
    bank = readLESingle(stream);
    lens = readLESingle(stream);
}

TVector3Single T3DSCamera::up() const {
    const TVector3Single direction = target - position;
    const TVector3Single start = vectorsParallel(direction, vector3(0, 0, 1)) ? vector3(0, 1, 0) : vector3(0, 0, 1);
    return rotatePointAroundAxisDeg(start, direction, bank);
}

T3DSLight::T3DSLight(std::string name, TStream& stream, int64_t chunkEnd, T3DSFile* owner)
    : T3DSObject(std::move(name), owner) {
    position = readLEVector3Single(stream);
    readColorChunk(stream, chunkEnd, color);
    enabled = true;
}

// ---- materials ----------------------------------------------------------------------------------

void T3DSMaterial::readFromStream(TStream& stream, int64_t chunkEnd) {
    forEachChunk3DS(stream, chunkEnd, [&](const TChunk3DS& chunk) {
        switch (chunk.id) {
            case chAmbient: readColor4Chunk(stream, chunk.end, ambient); break;
            case chDiffuse: readColor4Chunk(stream, chunk.end, diffuse); break;
            case chSpecular: readColor4Chunk(stream, chunk.end, specular); break;
            case chShininess: readPercentageChunk(stream, chunk.end, shininess); break;
            case chShininessStrength: readPercentageChunk(stream, chunk.end, shininessStrength); break;
            case chTransparency: readPercentageChunk(stream, chunk.end, transparency); break;
            case chTransparencyFalloff: readPercentageChunk(stream, chunk.end, transparencyFalloff); break;
            case chReflectBlur: readPercentageChunk(stream, chunk.end, reflectBlur); break;
            case chTextureMap1: textureMap1 = readMaterialMap(stream, chunk.end); break;
            case chTextureMap2: textureMap2 = readMaterialMap(stream, chunk.end); break;
            case chBumpMap: bumpMap = readMaterialMap(stream, chunk.end); break;
            default: break;
        }
        return true;
    });
    initialized = true;
}

int32_t T3DSMaterialList::materialIndex(const std::string& name) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->name == name) return int32_t(i);
    items.push_back(std::make_unique<T3DSMaterial>(name));
    return int32_t(items.size() - 1);
}

void T3DSMaterialList::checkAllInitialized() const {
    for (const auto& m : items)
        if (!m->initialized) throw EMissingMaterial3DS("Missing Material: " + m->name);
}

void T3DSMaterialList::readMaterial(TStream& stream, int64_t chunkEnd) {
    const int64_t start = stream.position();
    std::string name;
    forEachChunk3DS(stream, chunkEnd, [&](const TChunk3DS& chunk) {
        if (chunk.id != chMaterialName) return true;
        name = streamReadZeroEndString(stream);
        return false;
    });
    stream.setPosition(start);
    if (name.empty()) throw EInvalid3DS("Material nameless");
    T3DSMaterial& material = *items[size_t(materialIndex(name))];
    if (material.initialized) throw EInvalid3DS("Duplicate materialName: " + name);
    material.readFromStream(stream, chunkEnd);
}

// ---- the file -----------------------------------------------------------------------------------

T3DSFile::T3DSFile(const std::string& url) {
    std::unique_ptr<TStream> stream = download(url, soForceMemoryStream);
    read(*stream);
}

T3DSFile::T3DSFile(TStream& stream) { read(stream); }

void T3DSFile::read(TStream& stream) {
    const int64_t start = stream.position();
    if (readLEUInt16(stream) != chMain) throw EInvalid3DS("MainChunkID wrong");
    const uint32_t length = readLEUInt32(stream);
    if (length < 6) throw EInvalid3DS("Chunk length invalid");
    const int64_t mainEnd = start + int64_t(length);
    forEachChunk3DS(stream, mainEnd, [&](const TChunk3DS& chunk) {
        if (chunk.id == chVersion) {
            version = readLEInt32(stream);
        } else if (chunk.id == chEditor) {
            forEachChunk3DS(stream, chunk.end, [&](const TChunk3DS& sub) {
                if (sub.id == chObject)
                    createObject(stream, sub.end);
                else if (sub.id == chMaterial)
                    materials.readMaterial(stream, sub.end);
                return true;
            });
        }
        return true;
    });
    materials.checkAllInitialized();
}

void T3DSFile::createObject(TStream& stream, int64_t chunkEnd) {
    const std::string name = streamReadZeroEndString(stream);
    bool created = false;
    forEachChunk3DS(stream, chunkEnd, [&](const TChunk3DS& chunk) {
        switch (chunk.id) {
            case chTrimesh: trimeshes.push_back(std::make_unique<T3DSTrimesh>(name, stream, chunk.end, this)); break;
            case chLight: lights.push_back(std::make_unique<T3DSLight>(name, stream, chunk.end, this)); break;
            case chCamera: cameras.push_back(std::make_unique<T3DSCamera>(name, stream, chunk.end, this)); break;
            default: return true;
        }
        created = true;
        return false;
    });
    if (!created) throw EInvalid3DS("Missing object: " + name);
}

// ---- nodes --------------------------------------------------------------------------------------

std::string trimeshNodeName3DS(const std::string& name) { return "Trimesh_" + toX3DName(name); }
std::string materialNodeName3DS(const std::string& name) { return "Material_" + toX3DName(name); }
std::string lightNodeName3DS(const std::string& name) { return "Light_" + toX3DName(name); }
std::string cameraNodeName3DS(const std::string& name) { return "Camera_" + toX3DName(name); }

namespace {

TAppearanceNode* material3DSToX3D(const T3DSMaterial& material, const std::string& baseUrl) {
    std::unique_ptr<TAppearanceNode> appearance(new TAppearanceNode(materialNodeName3DS(material.name), baseUrl));
    auto* m = new TMaterialNode("", baseUrl);
    appearance->fdMaterial->setValue(m);
    const auto rgb = [](const TVector4Single& c) { return vector3(c[0], c[1], c[2]); };
    m->fdDiffuseColor->setValue(rgb(material.diffuse));
    m->fdAmbientIntensity->setValue(ambientIntensityFromColors(material.ambient, material.diffuse));
    m->fdSpecularColor->setValue(rgb(material.specular));
    m->fdShininess->setValue(material.shininess);
    m->fdTransparency->setValue(material.transparency);
    const TMaterialMap3ds& map1 = material.textureMap1;
    if (map1.exists) {
        appearance->fdTexture->setValue(makeImageTextureNode(baseUrl, searchTextureFile(baseUrl, map1.mapName)));
        appearance->fdTextureTransform->setValue(makeTextureTransformNode(baseUrl, vector2(map1.uScale, map1.vScale)));
        const TMaterialMap3ds& bump = material.bumpMap;
        if (bump.exists) {
            appearance->fdNormalMap->setValue(makeImageTextureNode(baseUrl, searchTextureFile(baseUrl, bump.mapName)));
            if (!floatsEqual(bump.uScale, map1.uScale) || !floatsEqual(bump.vScale, map1.vScale))
                writelnWarning("X3d", "TexScale support limited");
        }
    }
    return appearance.release();
}

// Frees the appearances no shape took, also when building fails.
struct T3DSAppearances {
    std::unique_ptr<TX3DNodeList> list = std::make_unique<TX3DNodeList>();
    ~T3DSAppearances() { TX3DNodeList::freeUnusedAndNil(list); }
};

void addTrimesh3DS(const T3DSTrimesh& trimesh, const TX3DNodeList& appearances, TX3DFileRootNode& root,
                   const std::string& baseUrl) {
    TX3DNode* coord = new TCoordinateNode("Coord_" + trimeshNodeName3DS(trimesh.name), baseUrl);
    TX3DNode* texCoord = nullptr;
    try {
        TVector3SingleList& points = static_cast<TCoordinateNode*>(coord)->fdPoint->items();
        points.setCount(int32_t(trimesh.verts.size()));
        for (size_t i = 0; i < trimesh.verts.size(); ++i) points.list()[i] = trimesh.verts[i].pos;
        if (trimesh.hasTexCoords) {
            auto* t = new TTextureCoordinateNode("TexCoord_" + trimeshNodeName3DS(trimesh.name), baseUrl);
            texCoord = t;
            TVector2SingleList& uv = t->fdPoint->items();
            uv.setCount(int32_t(trimesh.verts.size()));
            for (size_t i = 0; i < trimesh.verts.size(); ++i) uv.list()[i] = trimesh.verts[i].texCoord;
        }

        size_t runStart = 0;
        while (runStart < trimesh.faces.size()) {
            const int32_t materialIndex = trimesh.faces[runStart].materialIndex;
            size_t runEnd = runStart + 1;
            while (runEnd < trimesh.faces.size() && trimesh.faces[runEnd].materialIndex == materialIndex) ++runEnd;

            auto* faceSet = new TIndexedFaceSetNode("", baseUrl);
            auto* shape = new TShapeNode("", baseUrl);
            shape->fdGeometry->setValue(faceSet);
            root.fdChildren->add(shape);
            faceSet->fdTexCoord->setValue(texCoord);
            faceSet->fdCoord->setValue(coord);
            faceSet->fdCreaseAngle->setValue(0.5f);
            faceSet->fdSolid->setValue(false);
            TLongIntList& index = faceSet->fdCoordIndex->items();
            index.setCount(int32_t(4 * (runEnd - runStart)));
            int32_t* out = index.list();
            for (size_t f = runStart; f < runEnd; ++f) {
                for (int32_t v : trimesh.faces[f].verts) *out++ = v;
                *out++ = -1;
            }
            if (materialIndex != -1) shape->fdAppearance->setValue(appearances.items(materialIndex));
            runStart = runEnd;
        }
    } catch (...) {
        freeIfUnusedAndNil(coord);
        freeIfUnusedAndNil(texCoord);
        throw;
    }
    freeIfUnusedAndNil(coord);
    freeIfUnusedAndNil(texCoord);
}

}  // namespace

TX3DFileRootNode* load3DS(const std::string& url) {
    const std::string baseUrl = absoluteUri(url);
    const T3DSFile file(url);
    std::unique_ptr<TX3DFileRootNode> root(new TX3DFileRootNode("", baseUrl));
    root->versionKnown = true;
    root->version = {3, 2};

    for (const auto& camera : file.cameras) {
        const TVector3Single up = camera->up();
        TX3DNode* node =
            makeCameraNode(cvVrml2_X3d, baseUrl, camera->position, camera->target - camera->position, up, up);
        node->name = cameraNodeName3DS(camera->name);
        root->fdChildren->add(node);
    }
    for (const auto& light : file.lights) {
        auto* node = new TPointLightNode(lightNodeName3DS(light->name), baseUrl);
        root->fdChildren->add(node);
        node->fdOn->setValue(light->enabled);
        node->fdLocation->setValue(light->position);
        node->fdColor->setValue(light->color);
    }

    T3DSAppearances appearances;
    for (const auto& material : file.materials.items) appearances.list->add(material3DSToX3D(*material, baseUrl));
    for (const auto& trimesh : file.trimeshes) addTrimesh3DS(*trimesh, *appearances.list, *root, baseUrl);
    return root.release();
}

}  // namespace vorx
