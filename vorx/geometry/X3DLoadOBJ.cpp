#include "vorx/geometry/X3DLoadOBJ.h"

#include <charconv>

#include "vorx/base/qorDownload.h"
#include "vorx/base/qorFormat.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorStringUtils.h"
#include "vorx/base/qorUriUtils.h"
#include "vorx/geometry/x3dLoadHelpers.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"

namespace vorx {

namespace {

constexpr bool isObjWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A line without its comment, split into keyword and value (trimmed of bytes below 33). False for a
// line without keyword.
bool splitObjLine(std::string_view line, std::string_view& keyword, std::string_view& value) {
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    size_t i = 0;
    while (i < line.size() && isObjWhite(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !isObjWhite(line[i])) ++i;
    if (i == start) return false;
    keyword = line.substr(start, i - start);
    value = line.substr(i);
    while (!value.empty() && uint8_t(value.front()) < 33) value.remove_prefix(1);
    while (!value.empty() && uint8_t(value.back()) < 33) value.remove_suffix(1);
    return true;
}

bool objKeywordIs(std::string_view keyword, std::string_view lowerName) {
    if (keyword.size() != lowerName.size()) return false;
    for (size_t i = 0; i < keyword.size(); ++i) {
        char c = keyword[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != lowerName[i]) return false;
    }
    return true;
}

// Calls handler with each line (ends: CR, LF or both).
template <class Handler>
void forEachObjLine(std::string_view text, Handler&& handler) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        handler(text.substr(start, end - start));
        start = end + 1;
    }
}

// The next run of non-white bytes from pos, which moves past it; empty at the end.
std::string_view nextObjWord(std::string_view s, size_t& pos) {
    while (pos < s.size() && isObjWhite(s[pos])) ++pos;
    const size_t start = pos;
    while (pos < s.size() && !isObjWhite(s[pos])) ++pos;
    return s.substr(start, pos - start);
}

// The common number forms are converted here; anything else goes through strToFloat, which takes
// the rarer forms ("+1") and raises the conversion error for bad text.
float objFloat(std::string_view word) {
    if (!word.empty()) {
        const char c = word[0] == '-' && word.size() > 1 ? word[1] : word[0];
        if ((c >= '0' && c <= '9') || c == '.') {
            float value;
            const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
            if (ec == std::errc() && end == word.data() + word.size()) return value;
        }
    }
    return float(strToFloat(word));
}

int32_t objInt(std::string_view word) {
    int32_t value;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (!word.empty() && ec == std::errc() && end == word.data() + word.size()) return value;
    return strToInt(word);
}

// Exactly three numbers, as vector3FromText reads them (which gives the errors).
TVector3Single objVector3(std::string_view value) {
    size_t pos = 0;
    TVector3Single v;
    for (int i = 0; i < 3; ++i) {
        const std::string_view w = nextObjWord(value, pos);
        if (w.empty()) return vector3FromText(value);
        v[i] = objFloat(w);
    }
    if (!nextObjWord(value, pos).empty()) return vector3FromText(value);
    return v;
}

TVector2Single objVector2(std::string_view value) {
    size_t pos = 0;
    const float u = objFloat(nextObjWord(value, pos));
    const float v = objFloat(nextObjWord(value, pos));
    return vector2(u, v);
}

// An index of a face vertex, 0-based; negative ones count back from the end of the list so far.
int32_t readObjIndex(std::string_view text, int32_t listCount) {
    const int32_t n = objInt(text);
    if (n > 0) return n - 1;
    if (n == 0) throw EInvalidOBJ("OBJ invalid: Index 0");
    const int32_t result = n + listCount;
    if (result < 0) throw EInvalidOBJ("OBJ invalid: IndexSum < 0");
    return result;
}

// Three numbers; when they do not read as such, the first two words and the number that starts
// the third, with a warning, as long as nothing else follows. Here every byte below 33 separates
// words, so numbers apart by other control characters still read.
TVector3Single vector3FromTextLoose(std::string_view value) {
    try {
        return vector3FromText(value);
    } catch (const EConvertError&) {
        size_t pos = 0;
        const auto isWhite = [&] { return pos < value.size() && uint8_t(value[pos]) < 33; };
        const auto word = [&] {
            while (isWhite()) ++pos;
            const size_t start = pos;
            while (pos < value.size() && !isWhite()) ++pos;
            return value.substr(start, pos - start);
        };
        TVector3Single v;
        v[0] = float(strToFloat(word()));
        v[1] = float(strToFloat(word()));
        while (isWhite()) ++pos;
        const size_t start = pos;
        while (pos < value.size() && std::string_view("0123456789+-.Ee").find(value[pos]) != std::string_view::npos)
            ++pos;
        v[2] = float(strToFloat(value.substr(start, pos - start)));
        while (isWhite()) ++pos;
        if (pos < value.size()) throw EConvertError("V3: text too long");
        writelnWarningDefault(format("V3: EConvert: %s", {std::string(value)}));
        return v;
    }
}

TVector3Single readMtlColor(std::string_view value) {
    size_t pos = 0;
    const std::string_view first = nextObjWord(value, pos);
    if (objKeywordIs(first, "xyz") || objKeywordIs(first, "spectral")) return vector3(1, 1, 1);
    return vector3FromTextLoose(value);
}

TObjMaterial& startedMaterial(std::vector<std::unique_ptr<TObjMaterial>>& materials, const char* description) {
    if (materials.empty()) throw EInvalidOBJ(format("EMaterial for %s", {description}));
    return *materials.back();
}

}  // namespace

std::string objMaterialNodeName(std::string_view name) { return "Material_" + toX3DName(name); }

TObjModel::TObjModel(const std::string& url) : baseUrl_(absoluteUri(url)) {
    coordinate = new TCoordinateNode("ObjCoordinates", "");
    textureCoordinate = new TTextureCoordinateNode("ObjTextureCoordinates", "");
    normal = new TNormalNode("ObjNormals", "");
    try {
        std::string mimeType;
        readObj(urlToString(url, false, mimeType));
    } catch (...) {
        freeNodes();  // no destructor runs for a model that failed to read
        throw;
    }
}

TObjModel::~TObjModel() { freeNodes(); }

void TObjModel::freeNodes() {
    TX3DNode* nodes[] = {coordinate, textureCoordinate, normal};
    for (TX3DNode*& node : nodes) freeIfUnusedAndNil(node);
    coordinate = nullptr;
    textureCoordinate = nullptr;
    normal = nullptr;
}

TObjMaterial* TObjModel::materialNamed(std::string_view name) const {
    const auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

void TObjModel::readObj(std::string_view text) {
    TVector3SingleList& vertices = coordinate->fdPoint->items();
    TVector2SingleList& texCoords = textureCoordinate->fdPoint->items();
    TVector3SingleList& normals = normal->fdVector->items();
    const TObjMaterial* current = nullptr;
    forEachObjLine(text, [&](std::string_view line) {
        std::string_view keyword, value;
        if (!splitObjLine(line, keyword, value)) return;
        if (objKeywordIs(keyword, "v")) {
            vertices.add(objVector3(value));
        } else if (objKeywordIs(keyword, "vt")) {
            texCoords.add(objVector2(value));
        } else if (objKeywordIs(keyword, "f")) {
            readObjFace(value, current);
        } else if (objKeywordIs(keyword, "vn")) {
            normals.add(objVector3(value));
        } else if (objKeywordIs(keyword, "mtllib")) {
            readMaterials(resolveUri(baseUrl_, value));
        } else if (objKeywordIs(keyword, "usemtl")) {
            if (value == "(null)") {
                current = nullptr;
            } else {
                current = materialNamed(value);
                if (!current) writelnWarning("OBJ", format("Material %s unknown", {std::string(value)}));
            }
        }
    });
}

void TObjModel::readObjFace(std::string_view value, const TObjMaterial* material) {
    TObjFace face;
    face.material = material;
    face.vertexStart = vertexIndices.count();
    face.texCoordStart = texCoordIndices.count();
    face.normalStart = normalIndices.count();
    const int32_t vertexCount = coordinate->fdPoint->count();
    const int32_t texCoordCount = textureCoordinate->fdPoint->count();
    const int32_t normalCount = normal->fdVector->count();
    size_t pos = 0;
    while (pos < value.size()) {
        const std::string_view vertex = nextObjWord(value, pos);
        if (vertex.empty()) throw EInvalidOBJ(format("OBJ: face %s incomplete", {std::string(value)}));
        while (pos < value.size() && isObjWhite(value[pos])) ++pos;

        // v, v/vt, v//vn or v/vt/vn
        const size_t slash1 = vertex.find('/');
        const std::string_view v = vertex.substr(0, slash1);
        std::string_view vt, vn;
        if (slash1 != std::string_view::npos) {
            const std::string_view rest = vertex.substr(slash1 + 1);
            const size_t slash2 = rest.find('/');
            vt = rest.substr(0, slash2);
            if (slash2 != std::string_view::npos) vn = rest.substr(slash2 + 1);
        }
        if (v.empty()) throw EInvalidOBJ(format("OBJ: VertIndices %s invalid", {std::string(vertex)}));
        vertexIndices.add(readObjIndex(v, vertexCount));
        if (vt.empty())
            face.hasTexCoords = false;
        else
            texCoordIndices.add(readObjIndex(vt, texCoordCount));
        if (vn.empty())
            face.hasNormals = false;
        else
            normalIndices.add(readObjIndex(vn, normalCount));
    }
    face.vertexCount = vertexIndices.count() - face.vertexStart;
    face.texCoordCount = texCoordIndices.count() - face.texCoordStart;
    face.normalCount = normalIndices.count() - face.normalStart;
    faces.push_back(face);
}

void TObjModel::readMaterials(const std::string& url) {
    std::string text;
    try {
        std::string mimeType;
        text = urlToString(url, false, mimeType);
    } catch (const Exception& e) {
        writelnWarningDefault("OBJ: EMaterial: " + e.message());
        return;
    }
    forEachObjLine(text, [&](std::string_view line) {
        std::string_view keyword, value;
        if (!splitObjLine(line, keyword, value)) return;
        if (objKeywordIs(keyword, "newmtl")) {
            auto material = std::make_unique<TObjMaterial>();
            material->name = std::string(value);
            byName_.emplace(material->name, material.get());  // an earlier one of the name stays
            materials.push_back(std::move(material));
        } else if (objKeywordIs(keyword, "ka")) {
            startedMaterial(materials, "ambient color (Ka)").ambientColor = readMtlColor(value);
        } else if (objKeywordIs(keyword, "kd")) {
            startedMaterial(materials, "diffuse color (Kd)").diffuseColor = readMtlColor(value);
        } else if (objKeywordIs(keyword, "ks")) {
            startedMaterial(materials, "specular color (Ks)").specularColor = readMtlColor(value);
        } else if (objKeywordIs(keyword, "tf")) {
            startedMaterial(materials, "transmission filter color (Tf)").filterColor = readMtlColor(value);
        } else if (objKeywordIs(keyword, "illum")) {
            startedMaterial(materials, "illumination model (illum)").illuminationModel = strToInt(value);
        } else if (objKeywordIs(keyword, "d")) {
            startedMaterial(materials, "dissolve (d)").opacity = float(strToFloat(value));
        } else if (objKeywordIs(keyword, "ns")) {
            startedMaterial(materials, "specular exponent (Ns)").specularExponent = float(strToFloat(value));
        } else if (objKeywordIs(keyword, "sharpness")) {
            startedMaterial(materials, "sharpness").sharpness = float(strToFloat(value));
        } else if (objKeywordIs(keyword, "ni")) {
            startedMaterial(materials, "index of refraction (Ni)").indexOfRefraction = float(strToFloat(value));
        } else if (objKeywordIs(keyword, "map_kd")) {
            startedMaterial(materials, "diffuse map (map_Kd)").diffuseTextureFilename = std::string(value);
        } else if (objKeywordIs(keyword, "map_bump") || objKeywordIs(keyword, "bump")) {
            startedMaterial(materials, "bump map (map_bump,bump)").bumpTextureFilename = std::string(value);
        }
    });
}

namespace {

TAppearanceNode* objMaterialToX3D(const TObjMaterial& material, const std::string& baseUrl) {
    std::unique_ptr<TAppearanceNode> appearance(new TAppearanceNode(objMaterialNodeName(material.name), baseUrl));
    auto* m = new TMaterialNode("", baseUrl);
    appearance->fdMaterial->setValue(m);
    m->fdAmbientIntensity->setValue(ambientIntensityFromColors(material.ambientColor, material.diffuseColor));
    m->fdDiffuseColor->setValue(material.diffuseColor);
    m->fdSpecularColor->setValue(material.specularColor);
    m->fdTransparency->setValue(1 - material.opacity);
    m->fdShininess->setValue(material.specularExponent / 128);
    if (!material.diffuseTextureFilename.empty()) {
        appearance->fdTexture->setValue(
            makeImageTextureNode(baseUrl, searchTextureFile(baseUrl, material.diffuseTextureFilename)));
        if (!material.bumpTextureFilename.empty())
            appearance->fdNormalMap->setValue(
                makeImageTextureNode(baseUrl, searchTextureFile(baseUrl, material.bumpTextureFilename)));
    }
    return appearance.release();
}

// Frees the appearances no shape took, also when building fails.
struct TObjAppearances {
    std::unique_ptr<TX3DNodeList> list = std::make_unique<TX3DNodeList>();
    ~TObjAppearances() { TX3DNodeList::freeUnusedAndNil(list); }
};

// Appends each face's span of source and -1 to target.
void addObjFaceIndices(TLongIntList& target, const TLongIntList& source, const TObjFace* faces, size_t count,
                       int32_t TObjFace::*start, int32_t TObjFace::*length) {
    int64_t total = 0;
    for (size_t i = 0; i < count; ++i) total += faces[i].*length + 1;
    const int32_t at = target.count();
    target.setCount(at + int32_t(total));
    int32_t* out = target.list() + at;
    const int32_t* in = source.list();
    for (size_t i = 0; i < count; ++i) {
        const TObjFace& f = faces[i];
        for (int32_t k = 0; k < f.*length; ++k) *out++ = in[f.*start + k];
        *out++ = -1;
    }
}

}  // namespace

TX3DFileRootNode* loadOBJ(const std::string& url) {
    const std::string baseUrl = absoluteUri(url);
    std::unique_ptr<TObjModel> model;
    std::unique_ptr<TX3DFileRootNode> root(new TX3DFileRootNode("", baseUrl));
    root->versionKnown = true;
    root->version = {3, 2};
    model = std::make_unique<TObjModel>(url);

    TObjAppearances appearances;
    for (const auto& material : model->materials) appearances.list->add(objMaterialToX3D(*material, baseUrl));

    const std::vector<TObjFace>& faces = model->faces;
    size_t runStart = 0;
    while (runStart < faces.size()) {
        const TObjFace& first = faces[runStart];
        size_t runEnd = runStart + 1;
        while (runEnd < faces.size() && faces[runEnd].hasTexCoords == first.hasTexCoords &&
               faces[runEnd].hasNormals == first.hasNormals && faces[runEnd].material == first.material)
            ++runEnd;

        auto* shape = new TShapeNode("", baseUrl);
        root->fdChildren->add(shape);
        if (first.material)
            shape->fdAppearance->setValue(appearances.list->findName(objMaterialNodeName(first.material->name)));
        else
            shape->setMaterial(new TMaterialNode("", baseUrl));

        auto* faceSet = new TIndexedFaceSetNode("", baseUrl);
        shape->fdGeometry->setValue(faceSet);
        faceSet->fdCreaseAngle->setValue(0.5f);
        faceSet->fdConvex->setValue(false);
        faceSet->fdSolid->setValue(false);
        faceSet->fdCoord->setValue(model->coordinate);
        const TObjFace* run = faces.data() + runStart;
        const size_t runCount = runEnd - runStart;
        addObjFaceIndices(faceSet->fdCoordIndex->items(), model->vertexIndices, run, runCount, &TObjFace::vertexStart,
                          &TObjFace::vertexCount);
        if (first.hasTexCoords) {
            faceSet->fdTexCoord->setValue(model->textureCoordinate);
            addObjFaceIndices(faceSet->fdTexCoordIndex->items(), model->texCoordIndices, run, runCount,
                              &TObjFace::texCoordStart, &TObjFace::texCoordCount);
        }
        if (first.hasNormals) {
            faceSet->fdNormal->setValue(model->normal);
            addObjFaceIndices(faceSet->fdNormalIndex->items(), model->normalIndices, run, runCount,
                              &TObjFace::normalStart, &TObjFace::normalCount);
        }
        runStart = runEnd;
    }
    // The model goes before the root is handed out; its nodes stay where face sets hold them.
    model.reset();
    return root.release();
}

}  // namespace vorx
