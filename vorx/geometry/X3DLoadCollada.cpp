#include "vorx/geometry/X3DLoadCollada.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <vector>

#include "vorx/base/qorDownload.h"
#include "vorx/base/qorFormat.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorQuaternions.h"
#include "vorx/base/qorStringUtils.h"
#include "vorx/base/qorUriUtils.h"
#include "vorx/base/qorXMLUtils.h"
#include "vorx/geometry/x3dLoadHelpers.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/geometry/x3dNodesPointLineSets.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesLighting.h"
#include "vorx/x3d/x3dNodesNavigation.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"
#include "vorx/x3d/x3dNodesTexturing.h"

namespace vorx {

namespace {

constexpr std::string_view colladaCategory = "Collada";

void colladaWarning(std::string_view message) { writelnWarning(colladaCategory, message); }
void colladaWarning(std::string_view pattern, TFormatArgs args) {
    writelnWarningFormat(colladaCategory, pattern, args);
}

bool colladaStartsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

std::string colladaWithoutHash(std::string s) {
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    return s;
}

// The direct text of an element; a child element in it is an error of the document.
std::string colladaText(const TDOMElement* element) {
    std::string result;
    for (const xmlNode* child = element->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE) {
            if (child->content) result += reinterpret_cast<const char*>(child->content);
        } else if (child->type == XML_ELEMENT_NODE) {
            throw Exception(format("%s disallows child (%s)", {tagName(element), tagName(child)}));
        }
    }
    return result;
}

constexpr bool isColladaWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string colladaTrim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && isColladaWhite(s[a])) ++a;
    while (b > a && isColladaWhite(s[b - 1])) --b;
    return s.substr(a, b - a);
}

// The words of a text separated by space, tab, CR or LF, one after the other.
class TColladaWords {
public:
    explicit TColladaWords(std::string text) : text_(std::move(text)) {}
    bool next(std::string_view& word) {
        while (pos_ < text_.size() && isColladaWhite(text_[pos_])) ++pos_;
        if (pos_ >= text_.size()) return false;
        const size_t start = pos_;
        while (pos_ < text_.size() && !isColladaWhite(text_[pos_])) ++pos_;
        word = std::string_view(text_).substr(start, pos_ - start);
        return true;
    }
    size_t size() const { return text_.size(); }

private:
    std::string text_;
    size_t pos_ = 0;
};

// A number of the document; bad text raises the conversion error.
long double colladaFloat(std::string_view word) {
    double value;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec == std::errc() && end == word.data() + word.size()) return value;
    return strToFloat(word);
}

// Exactly count numbers; any other amount, or bad text, raises the conversion error.
std::vector<float> colladaNumbers(const std::string& text, size_t count) {
    TColladaWords words(text);
    std::vector<float> result;
    std::string_view w;
    while (words.next(w)) {
        if (result.size() == count)
            throw EConvertError(format("%d numbers expected in \"%s\"", {int32_t(count), text}));
        result.push_back(float(colladaFloat(w)));
    }
    if (result.size() != count)
        throw EConvertError(format("%d numbers expected in \"%s\"", {int32_t(count), text}));
    return result;
}

// An integer attribute (bad text raises the conversion error); false when absent.
bool colladaIntAttribute(const TDOMElement* element, std::string_view name, int32_t& value) {
    return attributeInteger(element, name, value);
}

std::string colladaId(const TDOMElement* element) { return attributeStringDefault(element, "id", ""); }

// Sixteen numbers row by row; fewer end with one warning, the rest of the matrix as the identity.
TMatrix4Single colladaMatrix(const TDOMElement* element) {
    TMatrix4Single m{};
    for (int i = 0; i < 4; ++i) m[i][i] = 1;
    TColladaWords words(colladaText(element));
    std::string_view w;
    for (int i = 0; i < 16; ++i) {
        if (!words.next(w)) {
            colladaWarning("Matrix incomplete");
            break;
        }
        m[i % 4][i / 4] = float(colladaFloat(w));
    }
    return m;
}

// A float child: absent or not a number counts as absent.
bool colladaFloatChild(const TDOMElement* element, std::string_view name, float& value) {
    const TDOMElement* child = childElement(element, name, false);
    if (!child) return false;
    try {
        value = float(strToFloat(colladaTrim(colladaText(child))));
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

bool colladaColorChild(const TDOMElement* element, std::string_view name, TVector3Single& value) {
    const TDOMElement* child = childElement(element, name, false);
    if (!child) return false;
    try {
        const std::vector<float> v = colladaNumbers(colladaText(child), 3);
        value = vector3(v[0], v[1], v[2]);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

// An element such as <diffuse>: a colour (RGBA) or the names of a texture.
struct TColladaColorOrTexture {
    TVector4Single color{{1, 1, 1, 1}};
    std::string texture, texCoord;
    TVector3Single rgb() const { return vector3(color[0], color[1], color[2]); }
};

TColladaColorOrTexture colladaColorOrTexture(const TDOMElement* element) {
    TColladaColorOrTexture result;
    if (const TDOMElement* color = childElement(element, "color", false)) {
        const std::vector<float> v = colladaNumbers(colladaText(color), 4);
        result.color = vector4(v[0], v[1], v[2], v[3]);
    } else if (const TDOMElement* texture = childElement(element, "texture", false)) {
        result.texture = attributeStringDefault(texture, "texture", "");
        result.texCoord = attributeStringDefault(texture, "texcoord", "");
    }
    return result;
}

float colladaFloatOrOne(const TDOMElement* element) {
    if (const TDOMElement* f = childElement(element, "float", false))
        return float(strToFloat(colladaTrim(colladaText(f))));
    return 1;
}

float colladaAverage(const TVector3Single& v) { return (v[0] + v[1] + v[2]) / 3; }

// The rotation, scale and translation of an affine matrix without shear.
void colladaDecompose(const TMatrix4Single& m, TVector3Single& translation, TVector4Single& rotation,
                      TVector3Single& scale) {
    translation = vector3(m[3][0], m[3][1], m[3][2]);
    float r[3][3];
    for (int c = 0; c < 3; ++c) {
        const float len = std::sqrt(m[c][0] * m[c][0] + m[c][1] * m[c][1] + m[c][2] * m[c][2]);
        scale[c] = len;
        for (int k = 0; k < 3; ++k) r[c][k] = len > 0 ? m[c][k] / len : (c == k ? 1.0f : 0.0f);
    }
    const float det = r[0][0] * (r[1][1] * r[2][2] - r[2][1] * r[1][2]) -
        r[1][0] * (r[0][1] * r[2][2] - r[2][1] * r[0][2]) + r[2][0] * (r[0][1] * r[1][2] - r[1][1] * r[0][2]);
    if (det < 0) {
        scale[0] = -scale[0];
        for (int k = 0; k < 3; ++k) r[0][k] = -r[0][k];
    }
    // r[column][row]; the quaternion of the rotation matrix.
    const auto at = [&](int row, int column) { return r[column][row]; };
    TQuaternionSingle q;
    const float trace = at(0, 0) + at(1, 1) + at(2, 2);
    if (trace > 0) {
        const float s = std::sqrt(trace + 1) * 2;
        q.realPart = s / 4;
        q.vectorPart = vector3((at(2, 1) - at(1, 2)) / s, (at(0, 2) - at(2, 0)) / s, (at(1, 0) - at(0, 1)) / s);
    } else if (at(0, 0) > at(1, 1) && at(0, 0) > at(2, 2)) {
        const float s = std::sqrt(1 + at(0, 0) - at(1, 1) - at(2, 2)) * 2;
        q.realPart = (at(2, 1) - at(1, 2)) / s;
        q.vectorPart = vector3(s / 4, (at(0, 1) + at(1, 0)) / s, (at(0, 2) + at(2, 0)) / s);
    } else if (at(1, 1) > at(2, 2)) {
        const float s = std::sqrt(1 + at(1, 1) - at(0, 0) - at(2, 2)) * 2;
        q.realPart = (at(0, 2) - at(2, 0)) / s;
        q.vectorPart = vector3((at(0, 1) + at(1, 0)) / s, s / 4, (at(1, 2) + at(2, 1)) / s);
    } else {
        const float s = std::sqrt(1 + at(2, 2) - at(0, 0) - at(1, 1)) * 2;
        q.realPart = (at(1, 0) - at(0, 1)) / s;
        q.vectorPart = vector3((at(0, 2) + at(2, 0)) / s, (at(1, 2) + at(2, 1)) / s, s / 4);
    }
    rotation = quatToAxisAngle(q);
}

// A transformation level holding a whole matrix: a MatrixTransform when that node class is
// registered, else a Transform carrying the matrix's translation, rotation and scale.
TX3DNode* colladaMatrixLevel(const std::string& baseUrl, const TMatrix4Single& matrix) {
    if (TX3DNode* node = createRegisteredNode("MatrixTransform", baseUrl)) {
        const int32_t i = node->indexOfField("matrix");
        if (auto* field = i < 0 ? nullptr : dynamic_cast<TSFMatrix4f*>(node->field(i))) {
            field->setValue(matrix);
            return node;
        }
        delete node;
    }
    auto* t = new TTransformNode("", baseUrl);
    TVector3Single translation, scale;
    TVector4Single rotation;
    colladaDecompose(matrix, translation, rotation, scale);
    t->fdTranslation->setValue(translation);
    t->fdRotation->setValue(rotation);
    t->fdScale->setValue(scale);
    return t;
}

TMFNode* colladaChildrenOf(TX3DNode* node) {
    if (auto* g = dynamic_cast<TAbstractGroupingNode*>(node)) return g->fdChildren;
    const int32_t i = node->indexOfField("children");
    return i < 0 ? nullptr : dynamic_cast<TMFNode*>(node->field(i));
}

TX3DNode* colladaFindChild(TMFNode* children, std::string_view name) {
    for (int32_t i = 0; i < children->count(); ++i)
        if (TX3DNode* n = children->item(i); n && n->name == name) return n;
    return nullptr;
}

constexpr int32_t colladaMaxOnDemandDepth = 1000;
// Offsets beyond this are damage: no input list is that long.
constexpr int32_t colladaMaxTupleSize = 1 << 16;

struct TColladaController {
    std::string id, source;
    TMatrix4Single bindShapeMatrix{};
    bool bindShapeIdentity = true;
};

struct TColladaPrimitive {
    std::string material;
    TX3DNode* geometryNode = nullptr;
    ~TColladaPrimitive() { freeIfUnusedAndNil(geometryNode); }
};

struct TColladaGeometry {
    std::string id;
    std::vector<std::unique_ptr<TColladaPrimitive>> primitives;
};

struct TColladaEffect {
    TAppearanceNode* appearance = nullptr;
    ~TColladaEffect() {
        TX3DNode* n = appearance;
        freeIfUnusedAndNil(n);
    }
};

struct TColladaSource {
    std::string id;
    std::vector<long double> floats;
    std::vector<std::string> params;
    int32_t count = 0, stride = 0, offset = 0;
};

// Integers of one element's text.
class TColladaIntegerReader {
public:
    explicit TColladaIntegerReader(const TDOMElement* element) : words_(colladaText(element)) {}
    bool ended = false;
    // False at the end of the text or at a word that is no integer (with its warning).
    bool next(int32_t& value) {
        if (ended) return false;
        std::string_view w;
        if (!words_.next(w)) {
            ended = true;
            return false;
        }
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
        if (ec == std::errc() && end == w.data() + w.size()) return true;
        try {
            value = strToInt(w);
            return true;
        } catch (const EConvertError& e) {
            colladaWarning("Integer invalid: " + e.message());
        }
        ended = true;
        return false;
    }

private:
    TColladaWords words_;
};

// One index tuple: the coordinate, texture-coordinate and normal index.
struct TColladaTuple {
    int32_t coord = 0, texCoord = 0, normal = 0;
};

class TColladaIndexes {
public:
    TColladaIndexes(TX3DNode* node, int32_t tupleSize, int32_t vertexOffset, int32_t texCoordOffset,
                    int32_t normalOffset)
        : tupleSize_(tupleSize), vertexOffset_(vertexOffset), texCoordOffset_(texCoordOffset),
          normalOffset_(normalOffset) {
        if (auto* faces = dynamic_cast<TIndexedFaceSetNode*>(node)) {
            coordIndex_ = &faces->fdCoordIndex->items();
            if (texCoordOffset >= 0) texCoordIndex_ = &faces->fdTexCoordIndex->items();
            if (normalOffset >= 0) normalIndex_ = &faces->fdNormalIndex->items();
        } else if (auto* lines = dynamic_cast<TIndexedLineSetNode*>(node)) {
            coordIndex_ = &lines->fdCoordIndex->items();
        }
    }

    void begin(const TDOMElement* p) { reader_ = std::make_unique<TColladaIntegerReader>(p); }

    // The next tuple of the current <p>; false at its end. A primitive without inputs has
    // tuples of no integers, so its <p> gives none at all.
    bool read(TColladaTuple& tuple) {
        if (!reader_ || tupleSize_ <= 0) return false;
        for (int32_t k = 0; k < tupleSize_; ++k) {
            int32_t v;
            if (!reader_->next(v)) {
                if (k > 0) colladaWarning("Vertex incomplete");
                return false;
            }
            if (k == vertexOffset_) tuple.coord = v;
            if (k == texCoordOffset_) tuple.texCoord = v;
            if (k == normalOffset_) tuple.normal = v;
        }
        return true;
    }

    void add(const TColladaTuple& t) {
        if (coordIndex_) coordIndex_->add(t.coord);
        if (texCoordIndex_) texCoordIndex_->add(t.texCoord);
        if (normalIndex_) normalIndex_->add(t.normal);
    }
    void end() { add({-1, -1, -1}); }

private:
    int32_t tupleSize_, vertexOffset_, texCoordOffset_, normalOffset_;
    TLongIntList* coordIndex_ = nullptr;
    TLongIntList* texCoordIndex_ = nullptr;
    TLongIntList* normalIndex_ = nullptr;
    std::unique_ptr<TColladaIntegerReader> reader_;
};

// What one <mesh> builds; the nodes no face set took go with it.
struct TColladaMesh {
    std::vector<std::unique_ptr<TColladaSource>> sources;
    TX3DNode* coordinate = nullptr;
    bool positionsComplete = false;
    TX3DNode* normalNode = nullptr;
    TX3DNode* texCoordNode = nullptr;
    ~TColladaMesh() {
        freeIfUnusedAndNil(coordinate);
        freeIfUnusedAndNil(normalNode);
        freeIfUnusedAndNil(texCoordNode);
    }
    TColladaSource* source(std::string_view id) const {
        for (const auto& s : sources)
            if (s->id == id) return s.get();
        return nullptr;
    }
};

// The first float of an item's component, or -1 for a component not in the accessor.
int32_t colladaParamIndex(const TColladaSource& source, std::string_view name) {
    for (size_t i = 0; i < source.params.size(); ++i)
        if (source.params[i] == name) return int32_t(i);
    return -1;
}

// The items of a source into n-component vectors. Items are only ever read from inside the
// float array: a source too short for its accessor is read as the floats it has, and items that
// would reach beyond them are left out.
template <int N, class List>
bool colladaReadVectorSource(const TColladaSource& source, const int32_t (&positions)[N], bool found, List& list) {
    using Item = std::remove_cvref_t<decltype(list.item(0))>;
    const int64_t floatCount = int64_t(source.floats.size());
    list.clear();
    if (!found) {
        // The components have no place in the array: zero items, no more than there are floats.
        const int64_t n = std::clamp<int64_t>(source.count, 0, floatCount);
        for (int64_t i = 0; i < n; ++i) list.add(Item{});
        return false;
    }
    int64_t stride = source.stride, offset = source.offset, count = source.count;
    int32_t pos[N];
    int32_t maxPos = 0;
    for (int k = 0; k < N; ++k) {
        pos[k] = positions[k];
        maxPos = std::max(maxPos, pos[k]);
    }
    bool result = true;
    const int64_t needed = count <= 0 ? 0 : (count - 1) * stride + offset + maxPos + 1;
    if (needed > floatCount || offset < 0 || stride < 0) {
        colladaWarning("<accessor>: (minCount %d > %d)", {needed, floatCount});
        stride = std::max<int64_t>(stride, 1);
        offset = std::max<int64_t>(offset, 0);
        maxPos = N - 1;
        for (int k = 0; k < N; ++k) pos[k] = k;
        count = floatCount > offset ? (floatCount - offset) / stride : 0;
        result = false;
    }
    for (int64_t i = 0; i < count; ++i) {
        const int64_t start = i * stride + offset;
        if (start + maxPos >= floatCount) break;
        Item v;
        for (int k = 0; k < N; ++k) v[k] = float(source.floats[size_t(start + pos[k])]);
        list.add(v);
    }
    return result;
}

bool readColladaVector3Source(const TColladaSource& source, TVector3SingleList& list) {
    int32_t positions[3];
    bool found = true;
    const char* names[3] = {"X", "Y", "Z"};
    for (int k = 0; k < 3; ++k) {
        positions[k] = colladaParamIndex(source, names[k]);
        if (positions[k] < 0 && found) {
            colladaWarning(format("V3.%s missing", {names[k]}));
            found = false;
        }
    }
    return colladaReadVectorSource(source, positions, found, list) && found;
}

bool readColladaVector2Source(const TColladaSource& source, TVector2SingleList& list) {
    int32_t positions[2];
    bool found = true;
    positions[0] = colladaParamIndex(source, "S");
    if (positions[0] < 0) positions[0] = colladaParamIndex(source, "U");
    if (positions[0] < 0) {
        colladaWarning("<source>: S/U missing");
        found = false;
    }
    positions[1] = colladaParamIndex(source, "T");
    if (positions[1] < 0) positions[1] = colladaParamIndex(source, "V");
    if (positions[1] < 0 && found) {
        colladaWarning("<source>: T/V missing");
        found = false;
    }
    return colladaReadVectorSource(source, positions, found, list) && found;
}

// The state of one document being read.
class TColladaReader {
public:
    TColladaReader(std::string url, bool allowExtensions) : url_(std::move(url)), allowExtensions_(allowExtensions) {}
    ~TColladaReader() {
        // The lists hold nodes that may belong to the graph; those that do not are freed here.
        TX3DNodeList::freeUnusedAndNil(images_);
        TX3DNodeList::freeUnusedAndNil(lights_);
        TX3DNodeList::freeUnusedAndNil(cameras_);
        TX3DNodeList::freeUnusedAndNil(visualScenes_);
        geometries_.clear();
        materials_.clear();
        effects_.clear();
    }

    void read(TX3DFileRootNode*& rootOut, std::unique_ptr<TX3DFileRootNode>& root);

private:
    std::string url_;
    bool allowExtensions_;
    TX3DFileRootNode* root_ = nullptr;
    std::string baseUrl_;
    bool version14_ = false;
    std::string versionText_;
    std::vector<std::unique_ptr<TColladaEffect>> effects_;
    std::map<std::string, TColladaEffect*> materials_;
    std::unique_ptr<TX3DNodeList> images_ = std::make_unique<TX3DNodeList>();
    std::vector<std::unique_ptr<TColladaGeometry>> geometries_;
    std::vector<std::unique_ptr<TColladaController>> controllers_;
    std::unique_ptr<TX3DNodeList> cameras_ = std::make_unique<TX3DNodeList>();
    std::unique_ptr<TX3DNodeList> lights_ = std::make_unique<TX3DNodeList>();
    std::unique_ptr<TX3DNodeList> visualScenes_ = std::make_unique<TX3DNodeList>();
    TSwitchNode* libraryNodesSwitch_ = nullptr;
    struct LibraryNodeEntry {
        const TDOMElement* element;
        bool read;
    };
    std::vector<LibraryNodeEntry>* libraryNodeEntries_ = nullptr;
    // The nodes whose elements are being read: instancing one of them in itself would make the
    // graph a cycle.
    std::set<const TX3DNode*> nodesBeingRead_;
    int32_t onDemandDepth_ = 0;

    void readLibraryMaterials(const TDOMElement* library);
    void readLibraryGeometries(const TDOMElement* library);
    void readLibraryNodes(const TDOMElement* library);
    void readVisualScenes(const TDOMElement* library);
    void readScene(const TDOMElement* scene);
    void readNode(TMFNode* parent, const TDOMElement* element);
    void readInstanceNode(TMFNode* container, const TDOMElement* element, const std::string& id);
    void readController(const TDOMElement* element);
    void readInstanceController(TMFNode* container, const TDOMElement* element, const std::string& id);

    void readGeometry(const TDOMElement* element);
    void readSource(TColladaMesh& mesh, const TDOMElement* element);
    void readVertices(TColladaMesh& mesh, const TDOMElement* element);
    void readPrimitive(TColladaGeometry& geometry, TColladaMesh& mesh, bool doubleSided, const TDOMElement* element);
    void addGeometryShapes(TMFNode* container, const TColladaGeometry& geometry, const TDOMElement* instance);

    void readImages(const TDOMElement* library);
    void readEffect(const TDOMElement* element);
    void readEffectTechnique(TColladaEffect& effect, const TDOMElement* technique,
                             const std::map<std::string, TX3DNode*>& samplers);
    void readMaterial(const TDOMElement* element);
    void readMaterial13(const TDOMElement* element);
    TAppearanceNode* instanceAppearance(const std::string& symbol, const TDOMElement* instance);
    void readCamera(const TDOMElement* element);
    void readLight(const TDOMElement* element);

    TX3DNode* imageNamed(std::string_view name) const { return images_->findName(name); }
    TColladaEffect* newEffect(const std::string& name) {
        auto effect = std::make_unique<TColladaEffect>();
        effect->appearance = new TAppearanceNode(name, baseUrl_);
        effect->appearance->fdMaterial->setValue(new TMaterialNode("", baseUrl_));
        effects_.push_back(std::move(effect));
        return effects_.back().get();
    }
};

TMaterialNode* colladaMaterialOf(const TColladaEffect& effect) {
    return dynamic_cast<TMaterialNode*>(effect.appearance->fdMaterial->value());
}

void TColladaReader::read(TX3DFileRootNode*& rootOut, std::unique_ptr<TX3DFileRootNode>& root) {
    std::string mimeType;
    const std::string text = urlToString(url_, false, mimeType);
    const TXMLDocument doc = readXMLDocument(text, url_);
    const TDOMElement* collada = documentElement(doc.get());
    if (!collada || tagName(collada) != "COLLADA") throw Exception("Root <COLLADA> missing");

    if (!attributeString(collada, "version", versionText_)) {
        colladaWarning("<COLLADA>: version missing");
        versionText_.clear();
        version14_ = false;
    } else {
        const std::string lower = lowerCaseAscii(versionText_);
        version14_ = colladaStartsWith(lower, "1.4.") || colladaStartsWith(lower, "1.5.");
    }
    std::string base;
    int32_t first = 0, colon = 0;
    if (attributeString(collada, "base", base) && uriSchemeRange(base, first, colon))
        baseUrl_ = base;
    else
        baseUrl_ = absoluteUri(url_);

    root.reset(new TX3DFileRootNode("", baseUrl_));
    root->versionKnown = true;
    root->version = {3, 2};
    root_ = root.get();
    rootOut = root_;

    if (const TDOMElement* images = childElement(collada, "library_images", false)) readImages(images);
    if (const TDOMElement* effects = childElement(collada, "library_effects", false))
        for (auto it = childrenIteratorNamed(effects, "effect"); it->getNext();) readEffect(it->current());

    for (auto it = childrenIterator(collada); it->getNext();) {
        const TDOMElement* child = it->current();
        const std::string tag = tagName(child);
        if (tag == "library") {
            const std::string type = attributeStringDefault(child, "type", "");
            if (type == "MATERIAL")
                readLibraryMaterials(child);
            else if (type == "GEOMETRY")
                readLibraryGeometries(child);
        } else if (tag == "library_materials") {
            readLibraryMaterials(child);
        } else if (tag == "library_geometries") {
            readLibraryGeometries(child);
        } else if (tag == "library_cameras") {
            for (auto c = childrenIteratorNamed(child, "camera"); c->getNext();) readCamera(c->current());
        } else if (tag == "library_lights") {
            for (auto c = childrenIteratorNamed(child, "light"); c->getNext();) readLight(c->current());
        } else if (tag == "library_controllers") {
            for (auto c = childrenIteratorNamed(child, "controller"); c->getNext();) readController(c->current());
        }
    }
    for (auto it = childrenIteratorNamed(collada, "library_nodes"); it->getNext();) readLibraryNodes(it->current());
    for (auto it = childrenIterator(collada); it->getNext();) {
        const std::string tag = tagName(it->current());
        if (tag == "library_visual_scenes")
            readVisualScenes(it->current());
        else if (tag == "scene")
            readScene(it->current());
    }
    root_->meta.put("source", uriLastSegment(url_));
    root_->meta.put("source-collada-version", versionText_);
}

void TColladaReader::readLibraryMaterials(const TDOMElement* library) {
    for (auto it = childrenIteratorNamed(library, "material"); it->getNext();) readMaterial(it->current());
}

void TColladaReader::readLibraryGeometries(const TDOMElement* library) {
    for (auto it = childrenIteratorNamed(library, "geometry"); it->getNext();) readGeometry(it->current());
}

void TColladaReader::readVisualScenes(const TDOMElement* library) {
    auto* sw = new TSwitchNode(colladaId(library), baseUrl_);
    root_->fdChildren->add(sw);
    for (auto it = childrenIteratorNamed(library, "visual_scene"); it->getNext();) {
        auto* group = new TGroupNode(colladaId(it->current()), baseUrl_);
        visualScenes_->add(group);
        sw->fdChildren->add(group);
        for (auto n = childrenIteratorNamed(it->current(), "node"); n->getNext();)
            readNode(group->fdChildren, n->current());
    }
}

void TColladaReader::readScene(const TDOMElement* scene) {
    if (version14_) {
        const TDOMElement* instance = childElement(scene, "instance_visual_scene", false);
        std::string ref;
        if (!instance || !attributeString(instance, "url", ref) || !colladaStartsWith(ref, "#")) return;
        const std::string id = ref.substr(1);
        if (TX3DNode* group = visualScenes_->findName(id))
            root_->fdChildren->add(group);
        else
            colladaWarning("<visual_scene> %s missing", {id});
    } else {
        auto* group = new TGroupNode(colladaId(scene), baseUrl_);
        root_->fdChildren->add(group);
        for (auto n = childrenIteratorNamed(scene, "node"); n->getNext();) readNode(group->fdChildren, n->current());
    }
}

void TColladaReader::readNode(TMFNode* parent, const TDOMElement* element) {
    auto* node = new TTransformNode(colladaId(element), baseUrl_);
    parent->add(node);
    nodesBeingRead_.insert(node);
    TX3DNode* container = node;
    const auto addLevel = [&](TX3DNode* level) {
        colladaChildrenOf(container)->add(level);
        container = level;
    };
    for (auto it = childrenIterator(element); it->getNext();) {
        const TDOMElement* child = it->current();
        const std::string tag = tagName(child);
        if (tag == "matrix") {
            addLevel(colladaMatrixLevel(baseUrl_, colladaMatrix(child)));
        } else if (tag == "rotate") {
            const std::vector<float> v = colladaNumbers(colladaText(child), 4);
            if (v[3] != 0) {
                auto* t = new TTransformNode("", baseUrl_);
                t->fdRotation->setValue(vector4(v[0], v[1], v[2], float(v[3] * std::numbers::pi / 180)));
                addLevel(t);
            }
        } else if (tag == "scale") {
            const std::vector<float> v = colladaNumbers(colladaText(child), 3);
            if (!(v[0] == 1 && v[1] == 1 && v[2] == 1)) {
                auto* t = new TTransformNode("", baseUrl_);
                t->fdScale->setValue(vector3(v[0], v[1], v[2]));
                addLevel(t);
            }
        } else if (tag == "translate") {
            const std::vector<float> v = colladaNumbers(colladaText(child), 3);
            if (!(v[0] == 0 && v[1] == 0 && v[2] == 0)) {
                auto* t = new TTransformNode("", baseUrl_);
                t->fdTranslation->setValue(vector3(v[0], v[1], v[2]));
                addLevel(t);
            }
        } else if (tag == "lookat") {
            TColladaWords words(colladaText(child));
            float v[9];
            std::string_view w;
            bool complete = true;
            for (float& f : v) {
                if (!words.next(w)) {
                    complete = false;
                    break;
                }
                f = float(colladaFloat(w));
            }
            TMatrix4Single m{};
            for (int i = 0; i < 4; ++i) m[i][i] = 1;
            if (complete)
                m = lookAtMatrix(vector3(v[0], v[1], v[2]), vector3(v[3], v[4], v[5]), vector3(v[6], v[7], v[8]));
            else
                colladaWarning("<lookat> incomplete");
            addLevel(colladaMatrixLevel(baseUrl_, m));
        }
    }
    TMFNode* children = colladaChildrenOf(container);
    for (auto it = childrenIterator(element); it->getNext();) {
        const TDOMElement* child = it->current();
        const std::string tag = tagName(child);
        const bool isInstance = tag == "instance" || tag == "instance_geometry" || tag == "instance_controller" ||
            tag == "instance_camera" || tag == "instance_light" || tag == "instance_node";
        if (tag == "node") {
            readNode(children, child);
            continue;
        }
        if (!isInstance) continue;
        std::string ref;
        if (!attributeString(child, "url", ref) || !colladaStartsWith(ref, "#")) {
            colladaWarning("Element %s: url missing", {tag});
            continue;
        }
        const std::string id = ref.substr(1);
        if (tag == "instance" || tag == "instance_geometry") {
            const TColladaGeometry* geometry = nullptr;
            for (const auto& g : geometries_)
                if (g->id == id) {
                    geometry = g.get();
                    break;
                }
            if (geometry)
                addGeometryShapes(children, *geometry, child);
            else
                colladaWarning("<geometry> %s missing", {id});
        } else if (tag == "instance_controller") {
            readInstanceController(children, child, id);
        } else if (tag == "instance_camera" || tag == "instance_light") {
            TX3DNode* found = (tag == "instance_camera" ? cameras_ : lights_)->findName(id);
            if (found)
                children->add(found);
            else
                colladaWarning("<node> %s missing", {id});
        } else {
            readInstanceNode(children, child, id);
        }
    }
    nodesBeingRead_.erase(node);
}

void TColladaReader::readInstanceNode(TMFNode* container, const TDOMElement*, const std::string& id) {
    TX3DNode* found = libraryNodesSwitch_ ? colladaFindChild(libraryNodesSwitch_->fdChildren, id) : nullptr;
    // Each node read on demand nests one reading in another; a chain longer than any model needs
    // ends here rather than at the end of the stack.
    if (!found && libraryNodesSwitch_ && libraryNodeEntries_ && onDemandDepth_ < colladaMaxOnDemandDepth) {
        for (LibraryNodeEntry& entry : *libraryNodeEntries_)
            if (!entry.read && colladaId(entry.element) == id) {
                entry.read = true;
                ++onDemandDepth_;
                try {
                    readNode(libraryNodesSwitch_->fdChildren, entry.element);
                } catch (...) {
                    --onDemandDepth_;
                    throw;
                }
                --onDemandDepth_;
                found = colladaFindChild(libraryNodesSwitch_->fdChildren, id);
                break;
            }
    }
    // A node whose element is still being read (the node itself, or one that instances the node
    // being read) would become its own descendant: it counts as missing.
    if (found && nodesBeingRead_.count(found) == 0)
        container->add(found);
    else
        colladaWarning("<node> %s missing", {id});
}

void TColladaReader::readLibraryNodes(const TDOMElement* library) {
    if (!libraryNodesSwitch_) {
        libraryNodesSwitch_ = new TSwitchNode("collada_library_nodes", baseUrl_);
        root_->fdChildren->add(libraryNodesSwitch_);
    }
    std::vector<LibraryNodeEntry> entries;
    for (auto it = childrenIteratorNamed(library, "node"); it->getNext();) entries.push_back({it->current(), false});
    libraryNodeEntries_ = &entries;
    try {
        for (size_t i = 0; i < entries.size(); ++i)
            if (!entries[i].read) {
                entries[i].read = true;
                readNode(libraryNodesSwitch_->fdChildren, entries[i].element);
            }
    } catch (...) {
        libraryNodeEntries_ = nullptr;
        throw;
    }
    libraryNodeEntries_ = nullptr;
}

void TColladaReader::readController(const TDOMElement* element) {
    controllers_.push_back(std::make_unique<TColladaController>());
    TColladaController& c = *controllers_.back();
    c.id = colladaId(element);
    for (int i = 0; i < 4; ++i) c.bindShapeMatrix[i][i] = 1;
    const TDOMElement* skin = childElement(element, "skin", false);
    if (!skin) return;
    c.source = colladaWithoutHash(attributeStringDefault(skin, "source", ""));
    if (const TDOMElement* m = childElement(skin, "bind_shape_matrix", false)) {
        c.bindShapeIdentity = false;
        c.bindShapeMatrix = colladaMatrix(m);
    }
}

void TColladaReader::readInstanceController(TMFNode* container, const TDOMElement* element, const std::string& id) {
    const TColladaController* controller = nullptr;
    for (const auto& c : controllers_)
        if (c->id == id) {
            controller = c.get();
            break;
        }
    if (!controller) {
        colladaWarning("<node>: controller %s missing", {id});
        return;
    }
    const TColladaGeometry* geometry = nullptr;
    for (const auto& g : geometries_)
        if (g->id == controller->source) {
            geometry = g.get();
            break;
        }
    if (!geometry) {
        colladaWarning("<controller>: geometry %s missing", {controller->source});
        return;
    }
    TX3DNode* group = controller->bindShapeIdentity ? new TGroupNode("", baseUrl_)
                                                    : colladaMatrixLevel(baseUrl_, controller->bindShapeMatrix);
    container->add(group);
    addGeometryShapes(colladaChildrenOf(group), *geometry, element);
}

// --- geometry ---

void TColladaReader::readGeometry(const TDOMElement* element) {
    bool doubleSided = false;
    if (const TDOMElement* extra = childElement(element, "extra", false))
        if (const TDOMElement* technique = childElement(extra, "technique", false))
            if (attributeStringDefault(technique, "profile", "") == "MAYA")
                if (const TDOMElement* ds = childElement(technique, "double_sided", false))
                    doubleSided = strToIntDef(colladaTrim(colladaText(ds)), 0) != 0;

    geometries_.push_back(std::make_unique<TColladaGeometry>());
    TColladaGeometry& geometry = *geometries_.back();
    geometry.id = colladaId(element);
    const TDOMElement* meshElement = childElement(element, "mesh", false);
    if (!meshElement) return;
    TColladaMesh mesh;
    for (auto it = childrenIterator(meshElement); it->getNext();) {
        const TDOMElement* child = it->current();
        const std::string tag = tagName(child);
        if (tag == "source")
            readSource(mesh, child);
        else if (tag == "vertices")
            readVertices(mesh, child);
        else if (tag == "polygons" || tag == "polylist" || tag == "triangles" || tag == "trifans" ||
                 tag == "tristrips" || tag == "lines" || tag == "linestrips")
            readPrimitive(geometry, mesh, doubleSided, child);
        else
            colladaWarning("<mesh>: <element> %s unsupported", {tag});
    }
}

void TColladaReader::readSource(TColladaMesh& mesh, const TDOMElement* element) {
    mesh.sources.push_back(std::make_unique<TColladaSource>());
    TColladaSource& source = *mesh.sources.back();
    source.id = colladaId(element);
    const TDOMElement* array = childElement(element, "float_array", false);
    if (!array) return;
    int32_t count = 0;
    if (!colladaIntAttribute(array, "count", count)) colladaWarning("<float_array>: count missing");
    TColladaWords words(colladaText(array));
    std::string_view w;
    while (int32_t(source.floats.size()) < count && words.next(w)) source.floats.push_back(colladaFloat(w));
    if (int32_t(source.floats.size()) < count) {
        colladaWarning("<float_array>: values incomplete");
        // The missing values are zeros, as long as the count is one the text could have held: a
        // damaged count does not make the list grow without bound.
        if (uint64_t(count) <= uint64_t(words.size()) + 1) source.floats.resize(size_t(count), 0);
    }

    const TDOMElement* technique = childElement(element, "technique_common", false);
    if (!technique) technique = childElement(element, "technique", false);
    if (!technique) return;
    const TDOMElement* accessor = childElement(technique, "accessor", false);
    if (!accessor) return;
    if (!colladaIntAttribute(accessor, "count", source.count)) {
        source.count = 0;
        colladaWarning("<accessor>: count missing");
    }
    if (!colladaIntAttribute(accessor, "stride", source.stride)) source.stride = 1;
    if (!colladaIntAttribute(accessor, "offset", source.offset)) source.offset = 0;
    std::string ref;
    if (!attributeString(accessor, "source", ref)) colladaWarning("<accessor>: source missing");
    if (ref != "#" + colladaId(array)) colladaWarning("<accessor>: source unsupported");
    for (auto it = childrenIteratorNamed(accessor, "param"); it->getNext();) {
        std::string name, type;
        if (!attributeString(it->current(), "name", name)) {
            colladaWarning("<param>: name missing");
            continue;
        }
        if (!attributeString(it->current(), "type", type)) {
            colladaWarning("<param>: type missing");
            continue;
        }
        if (type == "float")
            source.params.push_back(name);
        else
            colladaWarning("<param>: type %s unsupported", {type});
    }
}

void TColladaReader::readVertices(TColladaMesh& mesh, const TDOMElement* element) {
    if (mesh.coordinate) {
        colladaWarning("geometry: <vertices>: multiple use");
        freeIfUnusedAndNil(mesh.coordinate);
    }
    auto* coordinate = new TCoordinateNode(colladaId(element), baseUrl_);
    mesh.coordinate = coordinate;
    mesh.positionsComplete = true;
    for (auto it = childrenIteratorNamed(element, "input"); it->getNext();) {
        std::string semantic, ref;
        if (!attributeString(it->current(), "semantic", semantic) || semantic != "POSITION") continue;
        if (!attributeString(it->current(), "source", ref) || !colladaStartsWith(ref, "#")) continue;
        const TColladaSource* source = mesh.source(ref.substr(1));
        if (!source) {
            colladaWarning("inputSrc %s missing", {ref.substr(1)});
            continue;
        }
        mesh.positionsComplete = readColladaVector3Source(*source, coordinate->fdPoint->items());
        return;
    }
    colladaWarning("<vertices>: all positional inputSrcs missing");
}

void TColladaReader::readPrimitive(TColladaGeometry& geometry, TColladaMesh& mesh, bool doubleSided,
                                   const TDOMElement* element) {
    const std::string tag = tagName(element);
    geometry.primitives.push_back(std::make_unique<TColladaPrimitive>());
    TColladaPrimitive& primitive = *geometry.primitives.back();
    const std::string name =
        format("%s_collada_primitive_%d", {geometry.id, int32_t(geometry.primitives.size())});
    const bool lineSet = tag == "lines" || tag == "linestrips";
    TIndexedFaceSetNode* faces = nullptr;
    if (lineSet) {
        auto* lines = new TIndexedLineSetNode(name, baseUrl_);
        primitive.geometryNode = lines;
        lines->fdCoord->setValue(mesh.coordinate);
    } else {
        faces = new TIndexedFaceSetNode(name, baseUrl_);
        primitive.geometryNode = faces;
        faces->fdSolid->setValue(!doubleSided);
        faces->fdCreaseAngle->setValue(0.5f);
        faces->fdCoord->setValue(mesh.coordinate);
    }
    primitive.material = attributeStringDefault(element, "material", "");
    if (!version14_) primitive.material = colladaWithoutHash(primitive.material);

    // A tuple of <p> holds one index per distinct offset: inputs that share an offset share the
    // index (exporters commonly give VERTEX and NORMAL both offset 0). An input without an offset
    // takes a place of its own, as in documents that give none.
    int32_t tupleSize = 0, vertexOffset = 0, texCoordOffset = -1, normalOffset = -1;
    int32_t inputNumber = 0;
    for (auto it = childrenIteratorNamed(element, "input"); it->getNext(); ++inputNumber) {
        const TDOMElement* input = it->current();
        int32_t offset = -1;
        colladaIntAttribute(input, "offset", offset);
        const int32_t place = offset >= 0 && offset < colladaMaxTupleSize ? offset : inputNumber;
        tupleSize = std::max(tupleSize, std::min(place, colladaMaxTupleSize - 1) + 1);
        const std::string semantic = attributeStringDefault(input, "semantic", "");
        std::string ref;
        const bool hasSource = attributeString(input, "source", ref);
        if (semantic == "VERTEX") {
            colladaIntAttribute(input, "offset", vertexOffset);
            if (!hasSource || !mesh.coordinate || ref != "#" + mesh.coordinate->name)
                colladaWarning("Semantic VERTEX: <vertices> missing in same <mesh>");
        } else if (semantic == "NORMAL" || semantic == "TEXCOORD") {
            const bool normals = semantic == "NORMAL";
            colladaIntAttribute(input, "offset", normals ? normalOffset : texCoordOffset);
            if (!faces || !mesh.positionsComplete) continue;
            const char* what = normals ? "normals" : "texCoords";
            if (!hasSource) {
                colladaWarning(format("sourceId for %s missing", {what}));
                continue;
            }
            const std::string id = colladaWithoutHash(ref);
            TX3DNode*& shared = normals ? mesh.normalNode : mesh.texCoordNode;
            TSFNode* field = normals ? faces->fdNormal : faces->fdTexCoord;
            if (shared && shared->name == id) {
                field->setValue(shared);
                continue;
            }
            const TColladaSource* source = mesh.source(id);
            if (!source) {
                colladaWarning(format("<source> (id %s) for %s missing", {id, what}));
                continue;
            }
            freeIfUnusedAndNil(shared);
            if (normals) {
                auto* n = new TNormalNode(id, baseUrl_);
                shared = n;
                readColladaVector3Source(*source, n->fdVector->items());
            } else {
                auto* t = new TTextureCoordinateNode(id, baseUrl_);
                shared = t;
                readColladaVector2Source(*source, t->fdPoint->items());
            }
            field->setValue(shared);
        }
    }

    TColladaIndexes indexes(primitive.geometryNode, tupleSize, vertexOffset, texCoordOffset, normalOffset);
    TColladaTuple t;
    if (tag == "polygons" || tag == "linestrips") {
        for (auto it = childrenIteratorNamed(element, "p"); it->getNext();) {
            indexes.begin(it->current());
            while (indexes.read(t)) indexes.add(t);
            indexes.end();
        }
    } else if (tag == "triangles" || tag == "lines") {
        const int group = tag == "triangles" ? 3 : 2;
        if (const TDOMElement* p = childElement(element, "p", false)) {
            indexes.begin(p);
            int inGroup = 0;
            while (indexes.read(t)) {
                indexes.add(t);
                if (++inGroup == group) {
                    indexes.end();
                    inGroup = 0;
                }
            }
        }
    } else if (tag == "polylist") {
        const TDOMElement* vcount = childElement(element, "vcount", false);
        const TDOMElement* p = childElement(element, "p", false);
        if (vcount && p) {
            TColladaIntegerReader counts(vcount);
            indexes.begin(p);
            int32_t n;
            bool incomplete = false;
            while (!incomplete && counts.next(n)) {
                for (int32_t k = 0; k < n; ++k)
                    if (indexes.read(t)) {
                        indexes.add(t);
                    } else {
                        colladaWarning("<polylist>: incomplete");
                        incomplete = true;
                        break;
                    }
                if (!incomplete) indexes.end();
            }
        }
    } else {  // trifans, tristrips
        const bool fan = tag == "trifans";
        for (auto it = childrenIteratorNamed(element, "p"); it->getNext();) {
            indexes.begin(it->current());
            TColladaTuple a, b, c, d;
            if (!indexes.read(a) || !indexes.read(b) || !indexes.read(c)) continue;
            const auto face = [&](const TColladaTuple& x, const TColladaTuple& y, const TColladaTuple& z) {
                indexes.add(x);
                indexes.add(y);
                indexes.add(z);
                indexes.end();
            };
            face(a, b, c);
            TColladaTuple last = c;
            int further = 0;
            while (indexes.read(d)) {
                if (fan) {
                    face(a, last, d);
                    last = d;
                } else {
                    face(c, b, d);
                    if (++further % 2 == 1)
                        b = d;
                    else
                        c = d;
                }
            }
        }
    }
}

void TColladaReader::addGeometryShapes(TMFNode* container, const TColladaGeometry& geometry,
                                       const TDOMElement* instance) {
    for (const auto& primitive : geometry.primitives) {
        auto* shape = new TShapeNode("", baseUrl_);
        container->add(shape);
        shape->fdGeometry->setValue(primitive->geometryNode);
        shape->fdAppearance->setValue(instanceAppearance(primitive->material, instance));
    }
}

// --- images, effects, materials, cameras, lights ---

void TColladaReader::readImages(const TDOMElement* library) {
    for (auto it = childrenIteratorNamed(library, "image"); it->getNext();) {
        std::string id;
        if (!attributeString(it->current(), "id", id)) continue;
        auto* image = new TImageTextureNode(id, baseUrl_);
        images_->add(image);
        if (const TDOMElement* initFrom = childElement(it->current(), "init_from", false)) {
            const std::string file = colladaText(initFrom);
            if (!file.empty()) image->fdUrl->setItems({file});
        }
    }
}

void TColladaReader::readEffect(const TDOMElement* element) {
    TColladaEffect* effect = newEffect(colladaId(element));
    const TDOMElement* profile = childElement(element, "profile_COMMON", false);
    if (!profile) return;
    std::map<std::string, TX3DNode*> surfaces, samplers;
    for (auto it = childrenIterator(profile); it->getNext();) {
        const TDOMElement* child = it->current();
        const std::string tag = tagName(child);
        if (tag == "newparam") {
            std::string sid;
            if (!attributeString(child, "sid", sid)) continue;
            if (const TDOMElement* surface = childElement(child, "surface", false)) {
                std::string image;
                if (const TDOMElement* initFrom = childElement(surface, "init_from", false))
                    image = colladaText(initFrom);
                if (TX3DNode* node = imageNamed(image))
                    surfaces[sid] = node;
                else
                    colladaWarning("<surface>: image %s missing", {image});
            } else if (const TDOMElement* sampler = childElement(child, "sampler2D", false)) {
                std::string surface;
                if (const TDOMElement* source = childElement(sampler, "source", false)) surface = colladaText(source);
                if (const auto found = surfaces.find(surface); found != surfaces.end())
                    samplers[sid] = found->second;
                else
                    colladaWarning("<sampler2D>: surface %s missing", {surface});
            }
        } else if (tag == "technique") {
            readEffectTechnique(*effect, child, samplers);
        }
    }
}

void TColladaReader::readEffectTechnique(TColladaEffect& effect, const TDOMElement* technique,
                                         const std::map<std::string, TX3DNode*>& samplers) {
    const TDOMElement* shading = childElement(technique, "phong", false);
    if (!shading) shading = childElement(technique, "blinn", false);
    if (!shading) shading = childElement(technique, "lambert", false);
    if (!shading) return;
    TMaterialNode* material = colladaMaterialOf(effect);
    float factor = 1;
    bool seen = false;
    for (auto it = childrenIterator(shading); it->getNext();) {
        const TDOMElement* child = it->current();
        const std::string tag = tagName(child);
        if (tag == "emission") {
            material->fdEmissiveColor->setValue(colladaColorOrTexture(child).rgb());
        } else if (tag == "ambient") {
            material->fdAmbientIntensity->setValue(colladaAverage(colladaColorOrTexture(child).rgb()));
        } else if (tag == "diffuse") {
            const TColladaColorOrTexture value = colladaColorOrTexture(child);
            material->fdDiffuseColor->setValue(value.rgb());
            if (!value.texture.empty()) {
                if (const auto found = samplers.find(value.texture); found != samplers.end()) {
                    effect.appearance->fdTexture->setValue(found->second);
                } else if (TX3DNode* image = imageNamed(value.texture)) {
                    effect.appearance->fdTexture->setValue(image);
                    colladaWarning("<diffuse> tex: sampler2D %s missing", {value.texture});
                } else {
                    colladaWarning("<diffuse> tex: sampler2D %s, img missing", {value.texture});
                }
            }
        } else if (tag == "specular") {
            material->fdSpecularColor->setValue(colladaColorOrTexture(child).rgb());
        } else if (tag == "shininess") {
            material->fdShininess->setValue(colladaFloatOrOne(child) / 128);
        } else if (tag == "reflective") {
            colladaColorOrTexture(child);
        } else if (tag == "reflectivity") {
            const float value = colladaFloatOrOne(child);
            if (allowExtensions_) material->fdMirror->setValue(value);
        } else if (tag == "transparent") {
            const std::string mode = attributeStringDefault(child, "opaque", "A_ONE");
            const TColladaColorOrTexture value = colladaColorOrTexture(child);
            float transparent = 0;
            if (mode == "A_ONE")
                transparent = 1 - value.color[3];
            else if (mode == "RGB_ZERO")
                transparent = colladaAverage(value.rgb());
            else
                writelnWarningDefault(format("Collada: opaque mode %s unknown", {mode}));
            factor *= transparent;
            seen = true;
        } else if (tag == "transparency") {
            factor *= colladaFloatOrOne(child);
            seen = true;
        } else if (tag == "index_of_refraction") {
            colladaFloatOrOne(child);
        }
    }
    if (seen) material->fdTransparency->setValue(factor);
}

void TColladaReader::readMaterial(const TDOMElement* element) {
    if (!version14_) {
        readMaterial13(element);
        return;
    }
    std::string id;
    if (!attributeString(element, "id", id)) return;
    const TDOMElement* instance = childElement(element, "instance_effect", false);
    std::string ref;
    if (!instance || !attributeString(instance, "url", ref) || !colladaStartsWith(ref, "#")) return;
    const std::string effectId = ref.substr(1);
    for (const auto& effect : effects_)
        if (effect->appearance->name == effectId) {
            materials_.emplace(id, effect.get());
            return;
        }
    colladaWarning("Material %s: effect %s missing", {id, effectId});
}

void TColladaReader::readMaterial13(const TDOMElement* element) {
    const std::string id = colladaId(element);
    TColladaEffect* effect = newEffect(id);
    materials_.emplace(id, effect);
    TMaterialNode* material = colladaMaterialOf(*effect);
    const TDOMElement* e = childElement(element, "shader", false);
    for (const char* name : {"technique", "pass", "program"})
        if (e) e = childElement(e, name, false);
    if (!e) return;
    const auto readFloat = [](const TDOMElement* param) -> float {
        std::string type;
        if (!attributeString(param, "type", type)) {
            colladaWarning("<param>: type missing");
            return 0;
        }
        if (type != "float") {
            colladaWarning("<param>: float missing");
            return 0;
        }
        return float(strToFloat(colladaTrim(colladaText(param))));
    };
    const auto readFloat3 = [](const TDOMElement* param) -> TVector3Single {
        std::string type;
        if (!attributeString(param, "type", type)) {
            colladaWarning("<param>: type missing");
            return {};
        }
        if (type != "float3") {
            colladaWarning("<param>: float3 missing");
            return {};
        }
        const std::vector<float> v = colladaNumbers(colladaText(param), 3);
        return vector3(v[0], v[1], v[2]);
    };
    for (auto it = childrenIteratorNamed(e, "param"); it->getNext();) {
        const TDOMElement* param = it->current();
        std::string name;
        if (!attributeString(param, "name", name)) continue;
        if (name == "EMISSION") {
            material->fdEmissiveColor->setValue(readFloat3(param));
        } else if (name == "AMBIENT") {
            material->fdAmbientIntensity->setValue(colladaAverage(readFloat3(param)));
        } else if (name == "DIFFUSE") {
            material->fdDiffuseColor->setValue(readFloat3(param));
        } else if (name == "SPECULAR") {
            material->fdSpecularColor->setValue(readFloat3(param));
        } else if (name == "SHININESS") {
            material->fdShininess->setValue(readFloat(param) / 128);
        } else if (name == "REFLECTIVE") {
            readFloat3(param);
        } else if (name == "REFLECTIVITY") {
            const float value = readFloat(param);
            if (allowExtensions_) material->fdMirror->setValue(value);
        } else if (name == "TRANSPARENCY") {
            material->fdTransparency->setValue(readFloat(param));
        }
    }
}

TAppearanceNode* TColladaReader::instanceAppearance(const std::string& symbol, const TDOMElement* instance) {
    if (symbol.empty()) return nullptr;
    std::string id = symbol;
    if (const TDOMElement* bind = childElement(instance, "bind_material", false))
        if (const TDOMElement* common = childElement(bind, "technique_common", false))
            for (auto it = childrenIteratorNamed(common, "instance_material"); it->getNext();) {
                std::string target;
                if (attributeStringDefault(it->current(), "symbol", "") == symbol &&
                    attributeString(it->current(), "target", target))
                    id = colladaWithoutHash(target);
            }
    if (const auto found = materials_.find(id); found != materials_.end()) return found->second->appearance;
    colladaWarning("Material %s missing", {id});
    return nullptr;
}

void TColladaReader::readCamera(const TDOMElement* element) {
    std::string id;
    if (!attributeString(element, "id", id)) return;
    auto* group = new TGroupNode(id, baseUrl_);
    cameras_->add(group);
    const TDOMElement* optics = childElement(element, "optics", false);
    if (!optics) {
        colladaWarning("<camera>: optics missing");
        return;
    }
    const TDOMElement* technique = childElement(optics, "technique_common", false);
    if (!technique) {
        colladaWarning("<optics>: technique missing");
        return;
    }
    const TDOMElement* projection = childElement(technique, "perspective", false);
    if (projection) {
        auto* viewpoint = new TViewpointNode(id + "_viewpoint", baseUrl_);
        group->fdChildren->add(viewpoint);
        viewpoint->fdPosition->setValue(vector3(0, 0, 0));
        float yfov, xfov, aspect;
        if (colladaFloatChild(projection, "yfov", yfov))
            viewpoint->fdFieldOfView->setValue(float(yfov * std::numbers::pi / 180));
        else if (colladaFloatChild(projection, "xfov", xfov) &&
                 colladaFloatChild(projection, "aspect_ratio", aspect) && aspect > 1e-7f)
            viewpoint->fdFieldOfView->setValue(float(xfov * std::numbers::pi / 180 / aspect));
    } else if ((projection = childElement(technique, "orthographic", false))) {
        auto* viewpoint = new TOrthoViewpointNode(id + "_viewpoint", baseUrl_);
        group->fdChildren->add(viewpoint);
        viewpoint->fdPosition->setValue(vector3(0, 0, 0));
        TSingleList& fov = viewpoint->fdFieldOfView->items();
        if (fov.count() < 4) {
            const float defaults[4] = {-1, -1, 1, 1};
            for (int32_t i = fov.count(); i < 4; ++i) fov.add(defaults[i]);
        }
        float ymag, xmag, aspect;
        if (colladaFloatChild(projection, "ymag", ymag)) {
            fov.list()[1] = -ymag;
            fov.list()[3] = ymag;
        } else if (colladaFloatChild(projection, "xmag", xmag)) {
            if (colladaFloatChild(projection, "aspect_ratio", aspect) && aspect > 1e-7f) {
                fov.list()[1] = -xmag / aspect;
                fov.list()[3] = xmag / aspect;
            } else {
                fov.list()[0] = -xmag;
                fov.list()[2] = xmag;
            }
        }
    } else {
        colladaWarning("<technique_common>: camera missing");
        return;
    }
    auto* navigation = new TNavigationInfoNode(id + "_navigation_info", baseUrl_);
    group->fdChildren->add(navigation);
    float znear, zfar;
    if (colladaFloatChild(projection, "znear", znear)) {
        TSingleList& avatar = navigation->fdAvatarSize->items();
        if (avatar.count() == 0) avatar.add(0);
        avatar.list()[0] = 2 * znear;
    }
    if (colladaFloatChild(projection, "zfar", zfar)) navigation->fdVisibilityLimit->setValue(zfar);
}

void TColladaReader::readLight(const TDOMElement* element) {
    std::string id;
    if (!attributeString(element, "id", id)) return;
    const TDOMElement* technique = childElement(element, "technique_common", false);
    if (!technique) {
        colladaWarning("<light>: technique missing");
        return;
    }
    const auto attenuation = [](const TDOMElement* e) {
        TVector3Single a = vector3(1, 0, 0);
        const char* names[3] = {"constant_attenuation", "linear_attenuation", "quadratic_attenuation"};
        for (int k = 0; k < 3; ++k) colladaFloatChild(e, names[k], a[k]);
        return a;
    };
    TAbstractLightNode* light = nullptr;
    const TDOMElement* kind = nullptr;
    if ((kind = childElement(technique, "point", false))) {
        auto* point = new TPointLightNode(id, baseUrl_);
        point->fdAttenuation->setValue(attenuation(kind));
        light = point;
    } else if ((kind = childElement(technique, "directional", false))) {
        light = new TDirectionalLightNode(id, baseUrl_);
    } else if ((kind = childElement(technique, "spot", false))) {
        auto* spot = new TSpotLightNode(id, baseUrl_);
        spot->fdAttenuation->setValue(attenuation(kind));
        float falloff = 180;
        colladaFloatChild(kind, "falloff_angle", falloff);
        spot->fdCutOffAngle->setValue(float(falloff * std::numbers::pi / 180));
        light = spot;
    } else if ((kind = childElement(technique, "ambient", false))) {
        auto* point = new TPointLightNode(id, baseUrl_);
        point->fdIntensity->setValue(0);
        point->fdAmbientIntensity->setValue(1);
        light = point;
    } else {
        colladaWarning("<technique_common>: light missing");
        return;
    }
    lights_->add(light);
    light->fdGlobal->setValue(true);
    TVector3Single color;
    if (colladaColorChild(kind, "color", color)) light->fdColor->setValue(color);
    if (auto* positional = dynamic_cast<TAbstractPositionalLightNode*>(light)) {
        float radius = std::numeric_limits<float>::max();
        if (const TDOMElement* extra = childElement(element, "extra", false))
            if (const TDOMElement* t = childElement(extra, "technique", false))
                if (attributeStringDefault(t, "profile", "") == "blender") colladaFloatChild(t, "dist", radius);
        positional->fdRadius->setValue(radius);
    }
}

}  // namespace

TX3DFileRootNode* loadCollada(const std::string& url, bool allowExtensions) {
    // The root outlives the reader: the reader's lists free only the nodes the graph did not take.
    std::unique_ptr<TX3DFileRootNode> root;
    TX3DFileRootNode* result = nullptr;
    {
        TColladaReader reader(url, allowExtensions);
        reader.read(result, root);
    }
    return root.release();
}

}  // namespace vorx
