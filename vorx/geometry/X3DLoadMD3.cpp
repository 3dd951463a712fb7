#include "vorx/geometry/X3DLoadMD3.h"

#include <cstring>

#include "vorx/base/qorDownload.h"
#include "vorx/base/qorFormat.h"
#include "vorx/base/qorUriUtils.h"
#include "vorx/geometry/x3dLoadHelpers.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"
#include "vorx/x3d/x3dNodesTexturing.h"

namespace vorx {

namespace {

constexpr int64_t md3FrameSize = 56;
constexpr int64_t md3TagSize = 112;
constexpr int32_t md3Version = 15;

// Counts and offsets come from the file: a part that would reach beyond the stream's end (or
// before its start) is the stream's read error, found before anything is sized or sought.
void md3CheckRange(TStream& stream, int64_t start, int64_t count, int64_t itemSize) {
    const int64_t size = stream.size();
    if (start < 0 || count < 0 || start > size || (itemSize > 0 && count > (size - start) / itemSize))
        throw EReadError("Stream read error");
}

void md3CheckId(TStream& stream, const char* message) {
    char id[4];
    stream.readBuffer(id, 4);
    if (std::memcmp(id, "IDP3", 4) != 0) throw EInvalidMD3(format(message, {"IDP3"}));
}

std::string md3Name(TStream& stream) {
    char name[64];
    stream.readBuffer(name, 64);
    return std::string(name, strnlen(name, 64));
}

}  // namespace

void TMd3Surface::read(TStream& stream) {
    const int64_t start = stream.position();
    md3CheckId(stream, "MD3: surface id <> %s");
    name = md3Name(stream);
    readLEInt32(stream);  // flags
    framesCount = readLEInt32(stream);
    readLEInt32(stream);  // shaders
    frameVertexCount = readLEInt32(stream);
    const int32_t trianglesCount = readLEInt32(stream);
    const int32_t trianglesOffset = readLEInt32(stream);
    readLEInt32(stream);  // shaders offset
    const int32_t texCoordsOffset = readLEInt32(stream);
    const int32_t verticesOffset = readLEInt32(stream);
    const int32_t endOffset = readLEInt32(stream);

    if (trianglesCount > 0) {
        md3CheckRange(stream, start + trianglesOffset, trianglesCount, 12);
        stream.seek(start + trianglesOffset, TSeekOrigin::soBeginning);
        triangles.resize(size_t(trianglesCount));
        for (TMd3Triangle& t : triangles)
            for (int32_t& i : t.index) i = readLEInt32(stream);
    }
    if (framesCount < 0 || frameVertexCount < 0) throw EReadError("Stream read error");
    const int64_t vertexCount = int64_t(framesCount) * frameVertexCount;
    if (vertexCount > 0) {
        md3CheckRange(stream, start + verticesOffset, vertexCount, 8);
        stream.seek(start + verticesOffset, TSeekOrigin::soBeginning);
        vertexes.resize(size_t(vertexCount));
        for (TMd3Vertex& v : vertexes) {
            for (int16_t& p : v.position) p = int16_t(readLEUInt16(stream));
            v.normal = readLEUInt16(stream);
        }
    }
    if (frameVertexCount > 0) {
        md3CheckRange(stream, start + texCoordsOffset, frameVertexCount, 8);
        stream.seek(start + texCoordsOffset, TSeekOrigin::soBeginning);
        texCoords.setCount(frameVertexCount);
        for (int32_t i = 0; i < frameVertexCount; ++i) texCoords.list()[i] = readLEVector2Single(stream);
    }
    md3CheckRange(stream, start + endOffset, 0, 0);
    stream.seek(start + endOffset, TSeekOrigin::soBeginning);
}

TMd3Model::TMd3Model(const std::string& url) : textureUrl(md3TextureUrl(url)) {
    // Read from memory: the records are read a few bytes at a time.
    std::unique_ptr<TStream> stream = download(url, soForceMemoryStream);
    read(*stream);
}

TMd3Model::TMd3Model(TStream& stream, std::string textureUrl_) : textureUrl(std::move(textureUrl_)) { read(stream); }

void TMd3Model::read(TStream& stream) {
    md3CheckId(stream, "MD3: id <> %s");
    const int32_t version = readLEInt32(stream);
    if (version != md3Version) throw EInvalidMD3(format("MD3: version <> %d", {md3Version}));
    name = md3Name(stream);
    readLEInt32(stream);  // flags
    framesCount = readLEInt32(stream);
    const int32_t tagsCount = readLEInt32(stream);
    const int32_t surfacesCount = readLEInt32(stream);
    readLEInt32(stream);  // skins
    const int32_t framesOffset = readLEInt32(stream);
    const int32_t tagsOffset = readLEInt32(stream);
    const int32_t surfacesOffset = readLEInt32(stream);
    readLEInt32(stream);  // end offset

    if (framesCount > 0) {
        md3CheckRange(stream, framesOffset, framesCount, md3FrameSize);
        stream.seek(framesOffset + int64_t(framesCount) * md3FrameSize, TSeekOrigin::soBeginning);
    }
    if (tagsCount > 0) {
        md3CheckRange(stream, tagsOffset, tagsCount, md3TagSize);
        stream.seek(tagsOffset + int64_t(tagsCount) * md3TagSize, TSeekOrigin::soBeginning);
    }
    if (surfacesCount > 0) {
        md3CheckRange(stream, surfacesOffset, surfacesCount, 108);
        stream.seek(surfacesOffset, TSeekOrigin::soBeginning);
        // The surfaces of a sound file lie apart, so together they hold no more bytes than the
        // file. Surfaces whose offsets point back into each other would otherwise let a small
        // file claim its data many times over.
        int64_t bytesLeft = stream.size();
        for (int32_t i = 0; i < surfacesCount; ++i) {
            auto surface = std::make_unique<TMd3Surface>();
            surface->read(stream);
            bytesLeft -= 108 + int64_t(surface->triangles.size()) * 12 + int64_t(surface->vertexes.size()) * 8 +
                int64_t(surface->texCoords.count()) * 8;
            if (bytesLeft < 0) throw EReadError("Stream read error");
            const int32_t surfaceFrames = surface->framesCount;
            surfaces.push_back(std::move(surface));
            if (surfaceFrames != framesCount)
                throw EInvalidMD3(format("MD3: %d ModelFrames <> %d SurfaceFrames", {framesCount, surfaceFrames}));
        }
    }
}

std::string md3TextureUrl(const std::string& url) {
    const std::string skin = uriDropExt(url) + "_default.skin";
    const std::string folder = uriFolder(url);
    if (uriExists(skin)) {
        std::string mimeType;
        const std::string text = urlToString(skin, false, mimeType);
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find_first_of("\r\n", start);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(start, end - start);
            start = end + 1;
            const size_t comma = line.find(',');
            if (comma == std::string::npos) continue;
            std::string value = line.substr(comma + 1);
            while (!value.empty() && uint8_t(value.front()) <= ' ') value.erase(0, 1);
            while (!value.empty() && uint8_t(value.back()) <= ' ') value.pop_back();
            if (value.empty()) continue;
            const std::string fileName = uriLastSegment(fixSlashes(value));
            if (uriExists(folder + fileName)) return fileName;
            if (const std::string jpg = uriChangeExt(fileName, ".jpg"); uriExists(folder + jpg)) return jpg;
            if (const std::string tga = uriChangeExt(fileName, ".tga"); uriExists(folder + tga)) return tga;
            if (value == "null") continue;
            return value;
        }
        return {};
    }
    if (const std::string jpg = uriDropExt(url) + ".jpg"; uriExists(jpg)) return uriLastSegment(jpg);
    return {};
}

TX3DFileRootNode* loadMD3Frame(const TMd3Model& model, int32_t frameIndex, const std::string& baseUrl) {
    std::unique_ptr<TX3DFileRootNode> root(new TX3DFileRootNode(toX3DName(model.name), baseUrl));
    root->versionKnown = true;
    root->version = {3, 2};
    TBox3D box = emptyBox3D;
    // One texture for every shape of the frame; the shapes own it once they take it, and it goes
    // with the guard when none did.
    struct TextureGuard {
        TImageTextureNode* node = nullptr;
        ~TextureGuard() {
            if (node && node->parentFieldsCount() == 0) delete node;
        }
    } textureGuard;
    TImageTextureNode*& texture = textureGuard.node;
    if (!model.textureUrl.empty()) {
        texture = new TImageTextureNode("", baseUrl);
        texture->fdUrl->setItems({model.textureUrl});
    }
    for (const auto& surface : model.surfaces) {
        auto* shape = new TShapeNode(toX3DName(surface->name), baseUrl);
        root->fdChildren->add(shape);
        auto* faces = new TIndexedFaceSetNode("", baseUrl);
        shape->fdGeometry->setValue(faces);
        faces->fdCreaseAngle->setValue(0.5f);
        faces->fdSolid->setValue(false);
        for (const TMd3Triangle& t : surface->triangles) {
            faces->fdCoordIndex->items().addArray({t.index[0], t.index[1], t.index[2], -1});
            faces->fdTexCoordIndex->items().addArray({t.index[0], t.index[1], t.index[2], -1});
        }
        auto* coord = new TCoordinateNode("", baseUrl);
        faces->fdCoord->setValue(coord);
        TVector3SingleList& points = coord->fdPoint->items();
        const size_t first = size_t(frameIndex) * size_t(surface->frameVertexCount);
        for (int32_t i = 0; i < surface->frameVertexCount && first + size_t(i) < surface->vertexes.size(); ++i) {
            const TMd3Vertex& v = surface->vertexes[first + size_t(i)];
            const TVector3Single p = vector3(v.position[0] / 64.0f, v.position[1] / 64.0f, v.position[2] / 64.0f);
            points.add(p);
            box.includePoint(p);
        }
        auto* texCoord = new TTextureCoordinateNode("", baseUrl);
        faces->fdTexCoord->setValue(texCoord);
        for (int32_t i = 0; i < surface->texCoords.count(); ++i) {
            const TVector2Single st = surface->texCoords.list()[i];
            texCoord->fdPoint->items().add(vector2(st[0], 1 - st[1]));
        }
        shape->setMaterial(new TMaterialNode("", baseUrl));
        if (texture) shape->setTexture(texture);
    }
    root->fdChildren->add(makeCameraNodeForBox(cvVrml2_X3d, baseUrl, box, 0, 2, false, true));
    return root.release();
}

std::unique_ptr<TniAnimationList> loadMD3Animations(const std::string& url) {
    auto list = std::make_unique<TniAnimationList>();
    list->push_back(std::make_unique<TniAnimation>());
    TniAnimation& animation = *list->back();
    try {
        const std::string baseUrl = absoluteUri(url);
        const TMd3Model model(url);
        for (int32_t i = 0; i < model.framesCount; ++i) {
            animation.keyNodes.add(loadMD3Frame(model, i, baseUrl));
            animation.keyTimes.add(float(i) / 30);
        }
    } catch (...) {
        list->freeKeyNodes();
        throw;
    }
    animation.name = "animation";
    animation.scenesPerTime = 30;
    animation.equalityEpsilon = 0;
    animation.loop = false;
    animation.backwards = false;
    return list;
}

TX3DFileRootNode* loadMD3(const std::string& url) { return TNodeInterpolator::loadToX3D(loadMD3Animations(url)); }

}  // namespace vorx
