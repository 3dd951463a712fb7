#include "vorx/geometry/X3DLoadSpine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <nlohmann/json.hpp>

#include "vorx/base/qorColor.h"
#include "vorx/base/qorDownload.h"
#include "vorx/base/qorFormat.h"
#include "vorx/base/qorImages.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorNonCopyable.h"
#include "vorx/base/qorStringUtils.h"
#include "vorx/base/qorUriUtils.h"
#include "vorx/geometry/x3dLoadHelpers.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/x3d/x3dNodesEventUtils.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesInterpolators.h"
#include "vorx/x3d/x3dNodesNavigation.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"
#include "vorx/x3d/x3dNodesTexturing.h"
#include "vorx/x3d/x3dNodesTime.h"
#include "vorx/x3d/x3dRoutes.h"

namespace vorx {

namespace {

using TSpineJson = nlohmann::ordered_json;

constexpr std::string_view spineCategory = "Spine";

void spineWarning(const std::string& message) { writelnWarning(spineCategory, message); }

// ---- text and JSON access ----------------------------------------------------------------------

std::string_view spineTrim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// A member of the expected kind, or nullptr: a value of another kind counts as missing.
const TSpineJson* spineMember(const TSpineJson& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::string spineString(const TSpineJson& object, const char* key, const std::string& defaultValue = {}) {
    const TSpineJson* v = spineMember(object, key);
    return v && v->is_string() ? v->get<std::string>() : defaultValue;
}

float spineNumberValue(const TSpineJson& v) { return float(v.get<double>()); }

// Out-of-range and non-finite numbers are clamped rather than left to undefined conversion.
int32_t spineIntegerValue(const TSpineJson& v) {
    if (v.is_number_integer()) {
        if (v.is_number_unsigned()) return int32_t(std::min<uint64_t>(v.get<uint64_t>(), INT32_MAX));
        return int32_t(std::clamp<int64_t>(v.get<int64_t>(), INT32_MIN, INT32_MAX));
    }
    if (!v.is_number()) return 0;
    const double d = v.get<double>();
    if (std::isnan(d)) return 0;
    return int32_t(std::clamp<double>(d, INT32_MIN, INT32_MAX));
}

float spineFloat(const TSpineJson& object, const char* key, float defaultValue) {
    const TSpineJson* v = spineMember(object, key);
    return v && v->is_number() ? spineNumberValue(*v) : defaultValue;
}

int32_t spineInt(const TSpineJson& object, const char* key, int32_t defaultValue) {
    const TSpineJson* v = spineMember(object, key);
    return v && v->is_number() ? spineIntegerValue(*v) : defaultValue;
}

bool spineBool(const TSpineJson& object, const char* key, bool defaultValue) {
    const TSpineJson* v = spineMember(object, key);
    return v && v->is_boolean() ? v->get<bool>() : defaultValue;
}

const TSpineJson* spineArray(const TSpineJson& object, const char* key) {
    const TSpineJson* v = spineMember(object, key);
    return v && v->is_array() ? v : nullptr;
}

const TSpineJson* spineObject(const TSpineJson& object, const char* key) {
    const TSpineJson* v = spineMember(object, key);
    return v && v->is_object() ? v : nullptr;
}

// Consecutive numbers as pairs; other elements are passed over.
std::vector<TVector2Single> spinePairs(const TSpineJson& array) {
    std::vector<TVector2Single> result;
    float first = 0;
    bool half = false;
    for (const TSpineJson& e : array) {
        if (!e.is_number()) continue;
        if (half)
            result.push_back(vector2(first, spineNumberValue(e)));
        else
            first = spineNumberValue(e);
        half = !half;
    }
    if (half) spineWarning("V2 incomplete");
    return result;
}

std::vector<int32_t> spineIntegers(const TSpineJson& array) {
    std::vector<int32_t> result;
    result.reserve(array.size());
    for (const TSpineJson& e : array) result.push_back(spineIntegerValue(e));
    return result;
}

// Empty text or text of only blanks and comments gives no value (false); a syntax error raises
// ESpineReadError.
bool spineParseJson(const std::string& text, TSpineJson& json) {
    try {
        json = TSpineJson::parse(text, nullptr, true, true);
        return true;
    } catch (const TSpineJson::exception& e) {
        const TSpineJson wrapped = TSpineJson::parse("[\n" + text + "\n]", nullptr, false, true);
        if (wrapped.is_array() && wrapped.empty()) return false;
        throw ESpineReadError(std::string("Spine: JSON: ") + e.what());
    }
}

TVector4Single spineColor(const std::string& hex) { return hexToColor(hex); }

float spineDegToRad(float degrees) { return degrees * std::numbers::pi_v<float> / 180; }

// ---- node helpers ------------------------------------------------------------------------------

// Frees a node that no graph took; a node put into a parent is only let go of.
void spineFreeLoose(TX3DNode* node, bool usedAsChild) {
    if (node && !usedAsChild) node->freeIfUnused();
}

void spineRoute(TX3DNode& owner, TX3DFieldOrEvent* source, TX3DFieldOrEvent* destination) {
    auto* route = new TX3DRoute();
    owner.addRoute(route);
    route->setSourceDirectly(source);
    route->setDestinationDirectly(destination);
}

template <class T>
void spineAddUnique(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <class T>
bool spineRemove(std::vector<T*>& list, T* item) {
    const auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// ---- skeleton model ----------------------------------------------------------------------------

struct TSpineBoneTransform {
    TVector2Single translation{};
    TVector2Single scale{{1, 1}};
    float rotation = 0;
    float m00 = 1, m01 = 0, m10 = 0, m11 = 1;
    float i00 = 1, i01 = 0, i10 = 0, i11 = 1;

    TVector2Single transformPoint(const TVector2Single& p) const {
        return vector2(m00 * p[0] + m01 * p[1] + translation[0], m10 * p[0] + m11 * p[1] + translation[1]);
    }
    TVector2Single inverseTransformPoint(const TVector2Single& p) const {
        const float qx = p[0] - translation[0], qy = p[1] - translation[1];
        return vector2(i00 * qx + i01 * qy, i10 * qx + i11 * qy);
    }
};

struct TSpineBone : TNonCopyable {
    TSpineBone() = default;
    ~TSpineBone() { spineFreeLoose(node, nodeUsedAsChild); }

    std::string name;
    TSpineBone* parent = nullptr;
    float length = 0, x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0;
    bool inheritScale = true, inheritRotation = true;
    TSpineBoneTransform worldTransform;
    TTransformNode* node = nullptr;
    bool nodeUsedAsChild = false;
    TX3DNode* resetTranslate = nullptr;
    TX3DNode* resetScale = nullptr;
    TX3DNode* resetRotate = nullptr;

    void computeWorldTransform();
};

void TSpineBone::computeWorldTransform() {
    TSpineBoneTransform& w = worldTransform;
    w.translation = vector2(x, y);
    w.scale = vector2(scaleX, scaleY);
    w.rotation = rotation;
    if (parent) {
        const TSpineBoneTransform& p = parent->worldTransform;
        w.translation = vector2(p.m00 * x + p.m01 * y + p.translation[0], p.m10 * x + p.m11 * y + p.translation[1]);
        if (inheritScale) w.scale = vector2(w.scale[0] * p.scale[0], w.scale[1] * p.scale[1]);
        if (inheritRotation) w.rotation += p.rotation;
    }
    const float a = spineDegToRad(w.rotation);
    const float c = std::cos(a), s = std::sin(a);
    w.m00 = w.scale[0] * c;
    w.m01 = -s * w.scale[1];
    w.m10 = w.scale[0] * s;
    w.m11 = w.scale[1] * c;
    w.i00 = c / w.scale[0];
    w.i01 = s / w.scale[0];
    w.i10 = -s / w.scale[1];
    w.i11 = c / w.scale[1];
}

using TSpineBoneList = std::vector<std::unique_ptr<TSpineBone>>;

TSpineBone* spineFindBone(const TSpineBoneList& bones, const std::string& name) {
    for (const auto& b : bones)
        if (b->name == name) return b.get();
    throw ESpineReadError(format("Bone: name %s missing", {name}));
}

struct TSpineSlot : TNonCopyable {
    TSpineSlot() = default;
    ~TSpineSlot() { spineFreeLoose(node, nodeUsedAsChild); }

    std::string name;
    TSpineBone* bone = nullptr;
    TVector4Single color{{1, 1, 1, 1}};
    int32_t drawOrder = 0;
    std::vector<std::string> attachmentNames;
    TTransformNode* node = nullptr;
    TSwitchNode* switchNode = nullptr;
    bool nodeUsedAsChild = false;
    TX3DNode* resetAttachment = nullptr;
    TX3DNode* resetDrawOrder = nullptr;
    std::vector<TX3DNode*> resetColors, resetAlphas;
    std::vector<TMaterialNode*> materials;
};

using TSpineSlotList = std::vector<std::unique_ptr<TSpineSlot>>;

TSpineSlot* spineFindSlot(const TSpineSlotList& slots, const std::string& name) {
    for (const auto& s : slots)
        if (s->name == name) return s.get();
    throw ESpineReadError(format("Spine: slotname %s missing", {name}));
}

struct TSpineBonesAnimated {
    std::vector<TSpineBone*> translate, scale, rotate;
};

struct TSpineSlotsAnimated {
    std::vector<TSpineSlot*> attachment, color, drawOrder;
};

// ---- attachments -------------------------------------------------------------------------------

class TSpineAttachment : private TNonCopyable {
public:
    TSpineAttachment() = default;
    virtual ~TSpineAttachment() { spineFreeLoose(node, nodeUsedAsChild); }

    std::string slotName, attachmentName, name;
    TTransformNode* node = nullptr;
    bool nodeUsedAsChild = false;
    TMaterialNode* material = nullptr;

    virtual void parse(const TSpineJson& json, const TSpineBoneList& bones) {
        (void)bones;
        name = spineString(json, "name", attachmentName);
    }
    virtual void buildNodes(const std::string& baseUrl, TSpineTextureLoader& textureLoader) = 0;
    virtual void transformToBoneSpace(const TSpineBone& bone) { (void)bone; }
};

class TSpineRegionAttachment : public TSpineAttachment {
public:
    float x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0;
    int32_t width = 0, height = 0;
    std::string path;

    void parse(const TSpineJson& json, const TSpineBoneList& bones) override;
    void buildNodes(const std::string& baseUrl, TSpineTextureLoader& textureLoader) override;
    virtual TX3DNode* buildGeometry(const std::string& baseUrl, const TSpineTexCoord& texCoord,
                                    const TSpineTexRect& texRect, bool texRotated);
};

void TSpineRegionAttachment::parse(const TSpineJson& json, const TSpineBoneList& bones) {
    TSpineAttachment::parse(json, bones);
    x = spineFloat(json, "x", 0);
    y = spineFloat(json, "y", 0);
    scaleX = spineFloat(json, "scaleX", 1);
    scaleY = spineFloat(json, "scaleY", 1);
    rotation = spineFloat(json, "rotation", 0);
    width = spineInt(json, "width", 0);
    height = spineInt(json, "height", 0);
    path = spineString(json, "path");
}

void TSpineRegionAttachment::buildNodes(const std::string& baseUrl, TSpineTextureLoader& textureLoader) {
    if (node) {
        spineWarning("Same node built multiple times");
        spineFreeLoose(node, nodeUsedAsChild);
        node = nullptr;
        nodeUsedAsChild = false;
    }
    node = new TTransformNode(format("Slot_%s_Attachment_%s", {toX3DName(slotName), toX3DName(name)}), baseUrl);
    node->fdTranslation->setValue(vector3(x, y, 0));
    node->fdScale->setValue(vector3(scaleX, scaleY, 1));
    node->fdRotation->setValue(vector4(0, 0, 1, spineDegToRad(rotation)));

    auto* shape = new TShapeNode("", baseUrl);
    node->fdChildren->add(shape);
    auto* appearance = new TAppearanceNode("", baseUrl);
    shape->fdAppearance->setValue(appearance);

    TSpineTexCoord texCoord{};
    TSpineTexRect texRect{};
    bool texRotated = false;
    TImageTextureNode* texture = textureLoader.useNode(path.empty() ? name : path, texCoord, texRect, texRotated);
    if (texture) {
        appearance->fdTexture->setValue(texture);
        shape->fdGeometry->setValue(buildGeometry(baseUrl, texCoord, texRect, texRotated));
    }

    material =
        new TMaterialNode(format("Material_Slot_%s_Attachment_%s", {toX3DName(slotName), toX3DName(name)}), baseUrl);
    appearance->fdMaterial->setValue(material);
    material->fdDiffuseColor->setValue(vector3(0, 0, 0));
    material->fdSpecularColor->setValue(vector3(0, 0, 0));
    material->fdAmbientIntensity->setValue(0);
    material->fdEmissiveColor->setValue(vector3(1, 1, 1));
}

TX3DNode* TSpineRegionAttachment::buildGeometry(const std::string& baseUrl, const TSpineTexCoord& texCoord,
                                                const TSpineTexRect& texRect, bool texRotated) {
    (void)texRotated;  // the atlas coordinates already turn a rotated picture
    auto* faceSet = new TIndexedFaceSetNode("", baseUrl);
    faceSet->fdCreaseAngle->setValue(0);
    faceSet->fdSolid->setValue(false);
    faceSet->fdCoordIndex->setItems({0, 1, 2, 3});

    const float w = float(width), h = float(height);
    const float x0 = -w / 2 + texRect[0][0] * w, x1 = -w / 2 + texRect[1][0] * w;
    const float y0 = -h / 2 + texRect[0][1] * h, y1 = -h / 2 + texRect[1][1] * h;
    auto* coord = new TCoordinateNode("", baseUrl);
    coord->fdPoint->setItems({vector3(x0, y0, 0), vector3(x1, y0, 0), vector3(x1, y1, 0), vector3(x0, y1, 0)});
    faceSet->fdCoord->setValue(coord);

    auto* uv = new TTextureCoordinateNode("", baseUrl);
    uv->fdPoint->setItems(std::span<const TVector2Single>(texCoord.data(), texCoord.size()));
    faceSet->fdTexCoord->setValue(uv);
    return faceSet;
}

class TSpineAbstractMeshAttachment : public TSpineRegionAttachment {
public:
    TCoordinateNode* coord = nullptr;
    std::vector<TVector2Single> uvs;
    std::vector<int32_t> triangles;
    std::vector<TVector2Single> vertices;
    std::vector<int32_t> edges;
    int32_t hull = 0;
    bool unusable = false;

    void parse(const TSpineJson& json, const TSpineBoneList& bones) override;
    TX3DNode* buildGeometry(const std::string& baseUrl, const TSpineTexCoord& texCoord, const TSpineTexRect& texRect,
                            bool texRotated) override;
};

void TSpineAbstractMeshAttachment::parse(const TSpineJson& json, const TSpineBoneList& bones) {
    TSpineRegionAttachment::parse(json, bones);
    if (const TSpineJson* a = spineArray(json, "uvs")) uvs = spinePairs(*a);
    if (const TSpineJson* a = spineArray(json, "triangles")) {
        triangles = spineIntegers(*a);
        if (triangles.size() % 3 != 0) spineWarning("Triangle incomplete");
        if (triangles.empty()) spineWarning("Triangles missing");
    }
    if (const TSpineJson* a = spineArray(json, "edges")) edges = spineIntegers(*a);
    hull = spineInt(json, "hull", 0);
}

TX3DNode* TSpineAbstractMeshAttachment::buildGeometry(const std::string& baseUrl, const TSpineTexCoord& texCoord,
                                                      const TSpineTexRect& texRect, bool texRotated) {
    (void)texRect;
    auto* triangleSet = new TIndexedTriangleSetNode("", baseUrl);
    if (unusable) return triangleSet;
    triangleSet->fdNormalPerVertex->setValue(false);
    triangleSet->fdSolid->setValue(false);
    triangleSet->fdIndex->setItems(triangles);

    coord = new TCoordinateNode("", baseUrl);
    std::vector<TVector3Single> points;
    points.reserve(vertices.size());
    for (const TVector2Single& v : vertices) points.push_back(vector3(v[0], v[1], 0));
    coord->fdPoint->setItems(points);
    triangleSet->fdCoord->setValue(coord);

    if (texRotated) spineWarning("Atlas region rotation unsupported");
    const float minX = std::min(texCoord[0][0], texCoord[2][0]), maxX = std::max(texCoord[0][0], texCoord[2][0]);
    const float minY = std::min(texCoord[0][1], texCoord[2][1]), maxY = std::max(texCoord[0][1], texCoord[2][1]);
    auto* uv = new TTextureCoordinateNode("", baseUrl);
    std::vector<TVector2Single> uvPoints;
    uvPoints.reserve(uvs.size());
    for (const TVector2Single& p : uvs)
        uvPoints.push_back(vector2(minX + p[0] * (maxX - minX), minY + (1 - p[1]) * (maxY - minY)));
    uv->fdPoint->setItems(uvPoints);
    triangleSet->fdTexCoord->setValue(uv);
    return triangleSet;
}

class TSpineMeshAttachment : public TSpineAbstractMeshAttachment {
public:
    void parse(const TSpineJson& json, const TSpineBoneList& bones) override;
};

void TSpineMeshAttachment::parse(const TSpineJson& json, const TSpineBoneList& bones) {
    TSpineAbstractMeshAttachment::parse(json, bones);
    if (const TSpineJson* a = spineArray(json, "vertices")) {
        vertices = spinePairs(*a);
        if (uvs.size() < vertices.size()) {
            spineWarning("Weighting (UVs < vertices) unsupported");
            unusable = true;
        } else if (uvs.size() != vertices.size()) {
            spineWarning(format("(%d UVs <> %d vertices) for attachment %s",
                                {int32_t(uvs.size()), int32_t(vertices.size()), name}));
            unusable = true;
        }
    }
}

struct TSpineSkinnedMeshVertex {
    TSpineBone* bone = nullptr;
    float x = 0, y = 0, weight = 0;
};

class TSpineSkinnedMeshAttachment : public TSpineAbstractMeshAttachment {
public:
    std::vector<std::vector<TSpineSkinnedMeshVertex>> weights;

    void parse(const TSpineJson& json, const TSpineBoneList& bones) override;
    void transformToBoneSpace(const TSpineBone& bone) override;

private:
    // A slot may name the mesh several times (a keyframe naming the setup attachment): the points
    // move into bone space once only.
    bool inBoneSpace_ = false;
};

void TSpineSkinnedMeshAttachment::parse(const TSpineJson& json, const TSpineBoneList& bones) {
    TSpineAbstractMeshAttachment::parse(json, bones);
    if (const TSpineJson* a = spineArray(json, "vertices")) {
        const TSpineJson& list = *a;
        const int64_t count = int64_t(list.size());
        int64_t position = 0;
        while (position < count) {
            const int64_t n = std::max<int32_t>(0, spineIntegerValue(list[size_t(position)]));
            if (position + 4 * n >= count) {
                spineWarning(format("SMV: vertices incomplete for %d bones", {n}));
                break;
            }
            if (n == 0) spineWarning("SMV: bones missing");
            std::vector<TSpineSkinnedMeshVertex> group;
            group.reserve(size_t(n));
            for (int64_t k = 0; k < n; ++k) {
                const size_t at = size_t(position + 1 + 4 * k);
                const int32_t boneIndex = spineIntegerValue(list[at]);
                if (boneIndex < 0 || boneIndex >= int32_t(bones.size()))
                    throw Exception(format("SMV: BoneIndex %d invalid", {boneIndex}));
                TSpineSkinnedMeshVertex v;
                v.bone = bones[size_t(boneIndex)].get();
                v.x = list[at + 1].is_number() ? spineNumberValue(list[at + 1]) : 0;
                v.y = list[at + 2].is_number() ? spineNumberValue(list[at + 2]) : 0;
                v.weight = list[at + 3].is_number() ? spineNumberValue(list[at + 3]) : 0;
                group.push_back(v);
            }
            weights.push_back(std::move(group));
            position += 4 * n + 1;
        }
    }
    if (uvs.size() == weights.size()) {
        vertices.clear();
        for (const auto& group : weights) {
            TVector2Single sum{};
            for (const TSpineSkinnedMeshVertex& v : group) {
                const TVector2Single p = v.bone->worldTransform.transformPoint(vector2(v.x, v.y));
                sum = vector2(sum[0] + v.weight * p[0], sum[1] + v.weight * p[1]);
            }
            vertices.push_back(sum);
        }
    } else {
        spineWarning(format("(%d UVs <> %d vertices) for attachment %s",
                            {int32_t(uvs.size()), int32_t(weights.size()), name}));
        vertices.clear();
        unusable = true;
    }
}

void TSpineSkinnedMeshAttachment::transformToBoneSpace(const TSpineBone& bone) {
    if (inBoneSpace_ || !coord) return;
    inBoneSpace_ = true;
    TVector3SingleList& points = coord->fdPoint->items();
    for (int32_t i = 0; i < points.count(); ++i) {
        TVector3Single& p = points.items(i);
        const TVector2Single q = bone.worldTransform.inverseTransformPoint(vector2(p[0], p[1]));
        p = vector3(q[0], q[1], p[2]);
    }
}

std::unique_ptr<TSpineAttachment> spineCreateAttachment(const TSpineJson& json, const std::string& slotName,
                                                        const std::string& attachmentName,
                                                        const TSpineBoneList& bones) {
    const std::string type = spineString(json, "type", "region");
    std::unique_ptr<TSpineAttachment> result;
    if (type == "region") {
        result = std::make_unique<TSpineRegionAttachment>();
    } else if (type == "regionsequence") {
        spineWarning("regionsequence unsupported");
        result = std::make_unique<TSpineRegionAttachment>();
    } else if (type == "mesh") {
        result = std::make_unique<TSpineMeshAttachment>();
    } else if (type == "skinnedmesh") {
        spineWarning(format("skinnedmesh for attachment %s unsupported", {attachmentName}));
        result = std::make_unique<TSpineSkinnedMeshAttachment>();
    } else {
        spineWarning(format("region type %s unsupported", {type}));
        return nullptr;
    }
    result->slotName = slotName;
    result->attachmentName = attachmentName;
    result->parse(json, bones);
    return result;
}

using TSpineAttachmentList = std::vector<std::unique_ptr<TSpineAttachment>>;

struct TSpineSkin {
    std::string name;
    TSpineAttachmentList attachments;
};

using TSpineSkinList = std::vector<std::unique_ptr<TSpineSkin>>;

// ---- timelines ---------------------------------------------------------------------------------

// Appends the key's time; times may repeat but not go back.
void spineReadKeyTime(const TSpineJson& key, std::vector<float>& time, float& maxTime) {
    const float t = spineFloat(key, "time", 0);
    if (!time.empty() && time.back() > t) throw ESpineReadError("ETimeline: upSort needed");
    time.push_back(t);
    maxTime = t;
}

// The key's Bezier control points, (0, 0, 1, 1) for a linear key.
TVector4Single spineReadCurve(const TSpineJson& key, bool& curve) {
    TVector4Single result{{0, 0, 1, 1}};
    if (const TSpineJson* c = spineArray(key, "curve")) {
        if (c->size() == 4) {
            for (size_t i = 0; i < 4; ++i) result[i] = (*c)[i].is_number() ? spineNumberValue((*c)[i]) : 0;
            curve = true;
        } else {
            spineWarning("4 cps needed");
        }
    }
    return result;
}

void spineSetKeys(TMFFloat* key, const std::vector<float>& time, float maxAnimationTime) {
    key->items().clear();
    for (float t : time) key->items().add(t / maxAnimationTime);
}

enum class TSpineBoneTimelineKind { translate, scale, rotate };

class TSpineBoneTimeline : private TNonCopyable {
public:
    TSpineBoneTimeline(TSpineBoneTimelineKind kind, TSpineBone* bone) : kind_(kind), bone_(bone) {}
    ~TSpineBoneTimeline() { spineFreeLoose(node, nodeUsedAsChild); }

    float maxTime = 0;
    std::vector<float> time;
    bool curve = false;
    std::vector<TVector4Single> curveControlPoints;
    TAbstractInterpolatorNode* node = nullptr;
    bool nodeUsedAsChild = false;

    TSpineBoneTimelineKind kind() const { return kind_; }
    TSpineBone* bone() const { return bone_; }
    void parse(const TSpineJson& keys);
    bool doingSomething() const;
    void buildNodes(const std::string& baseUrl, TX3DFileRootNode& root, TSpineBonesAnimated& bonesAnimated,
                    float maxAnimationTime);

private:
    TSpineBoneTimelineKind kind_;
    TSpineBone* bone_;
    std::vector<TVector2Single> values_;  // translate and scale
    std::vector<float> angles_;  // rotate, degrees
};

void TSpineBoneTimeline::parse(const TSpineJson& keys) {
    curve = false;
    for (const TSpineJson& key : keys) {
        if (!key.is_object()) continue;
        spineReadKeyTime(key, time, maxTime);
        curveControlPoints.push_back(spineReadCurve(key, curve));
        switch (kind_) {
            case TSpineBoneTimelineKind::translate:
                values_.push_back(vector2(spineFloat(key, "x", 0), spineFloat(key, "y", 0)));
                break;
            case TSpineBoneTimelineKind::scale:
                values_.push_back(vector2(spineFloat(key, "x", 1), spineFloat(key, "y", 1)));
                break;
            case TSpineBoneTimelineKind::rotate:
                angles_.push_back(spineFloat(key, "angle", 0));
                break;
        }
    }
}

bool TSpineBoneTimeline::doingSomething() const {
    switch (kind_) {
        case TSpineBoneTimelineKind::translate:
            return std::any_of(values_.begin(), values_.end(), [](const TVector2Single& v) { return v[0] != 0 || v[1] != 0; });
        case TSpineBoneTimelineKind::scale:
            return std::any_of(values_.begin(), values_.end(), [](const TVector2Single& v) { return v[0] != 1 || v[1] != 1; });
        case TSpineBoneTimelineKind::rotate:
            return std::any_of(angles_.begin(), angles_.end(), [](float a) { return a != 0; });
    }
    return false;
}

void TSpineBoneTimeline::buildNodes(const std::string& baseUrl, TX3DFileRootNode& root, TSpineBonesAnimated& bonesAnimated,
                                    float maxAnimationTime) {
    (void)baseUrl;  // timeline nodes carry no base URL
    TTransformNode* target = bone_->node;
    const TVector3Single t = target->fdTranslation->value();
    const TVector3Single s = target->fdScale->value();
    const float r = target->fdRotation->rotationRad();
    const std::string boneName = toX3DName(bone_->name);

    TX3DFieldOrEvent* valueChanged = nullptr;
    TX3DFieldOrEvent* destination = nullptr;
    const char* kindText = "";
    std::vector<std::string>* unused = nullptr;
    (void)unused;
    std::vector<TSpineBone*>* animatedList = nullptr;

    if (kind_ == TSpineBoneTimelineKind::rotate) {
        kindText = "rotation";
        animatedList = &bonesAnimated.rotate;
        destination = target->fdRotation;
        if (curve) {
            auto* n = new TCubicBezier2DOrientationInterpolatorNode("BoneTimeline_rotate_" + boneName, "");
            node = n;
            for (float a : angles_) n->fdKeyValue->items().add(r + spineDegToRad(a));
            n->fdAxis->setValue(vector3(0, 0, 1));
            n->fdControlPoints->setItems(curveControlPoints);
            n->optimize();
            valueChanged = n->eventValue_changed;
        } else {
            auto* n = new TOrientationInterpolatorNode("BoneTimeline_rotate_" + boneName, "");
            node = n;
            for (float a : angles_) n->fdKeyValue->items().add(vector4(0, 0, 1, r + spineDegToRad(a)));
            valueChanged = n->eventValue_changed;
        }
    } else {
        const bool translate = kind_ == TSpineBoneTimelineKind::translate;
        kindText = translate ? "translation" : "scale";
        animatedList = translate ? &bonesAnimated.translate : &bonesAnimated.scale;
        destination = translate ? target->fdTranslation : target->fdScale;
        std::vector<TVector3Single> keyValues;
        for (const TVector2Single& v : values_)
            keyValues.push_back(translate ? vector3(v[0] + t[0], v[1] + t[1], 0) : vector3(s[0] * v[0], s[1] * v[1], 1));
        const std::string nodeName = (translate ? "BoneTimeline_translate_" : "BoneTimeline_scale_") + boneName;
        if (curve) {
            auto* n = new TCubicBezierPositionInterpolatorNode(nodeName, "");
            node = n;
            n->fdKeyValue->setItems(keyValues);
            n->fdControlPoints->setItems(curveControlPoints);
            n->optimize();
            valueChanged = n->eventValue_changed;
        } else {
            auto* n = new TPositionInterpolatorNode(nodeName, "");
            node = n;
            n->fdKeyValue->setItems(keyValues);
            valueChanged = n->eventValue_changed;
        }
    }
    spineSetKeys(node->fdKey, time, maxAnimationTime);
    nodeUsedAsChild = true;
    root.fdChildren->add(node);
    spineRoute(root, valueChanged, destination);

    if (!spineRemove(*animatedList, bone_))
        spineWarning(format("%s %s: %s has multiple timelines", {"bone", bone_->name, kindText}));
    if (time.size() == 1) spineWarning(format("%s %s: %s has only 1 keyframe", {"bone", bone_->name, kindText}));
}

// One node that a slot timeline drives from the animation's fraction.
struct TSpineTimelineNode : TNonCopyable {
    TSpineTimelineNode() = default;
    ~TSpineTimelineNode() { spineFreeLoose(node, nodeUsedAsChild); }

    TX3DEvent* setFraction = nullptr;
    TMFFloat* key = nullptr;
    TX3DNode* node = nullptr;
    bool nodeUsedAsChild = false;

    void setKeys(TX3DFileRootNode& root, const std::vector<float>& time, float maxAnimationTime) {
        spineSetKeys(key, time, maxAnimationTime);
        nodeUsedAsChild = true;
        root.fdChildren->add(node);
    }
};

class TSpineSlotTimeline : private TNonCopyable {
public:
    explicit TSpineSlotTimeline(TSpineSlot* slot) : slot(slot) {}
    virtual ~TSpineSlotTimeline() = default;

    float maxTime = 0;
    TSpineSlot* slot;
    std::vector<float> time;
    TSpineTimelineNode first, second;
    bool hasSecond = false;

    void parse(const TSpineJson& keys) {
        for (const TSpineJson& key : keys) {
            if (!key.is_object()) continue;
            spineReadKeyTime(key, time, maxTime);
            parseSingleValue(key);
        }
    }
    virtual void parseSingleValue(const TSpineJson& key) = 0;
    virtual void buildNodes(TX3DFileRootNode& root, TSpineSlotsAnimated& slotsAnimated, float maxAnimationTime) = 0;

protected:
    void checkKeys(std::vector<TSpineSlot*>& animatedList, const char* kindText) {
        if (!spineRemove(animatedList, slot))
            spineWarning(format("%s %s: %s has multiple timelines", {"slot", slot->name, kindText}));
        if (time.size() == 1) spineWarning(format("%s %s: %s has only 1 keyframe", {"slot", slot->name, kindText}));
    }
};

class TSpineSlotTimelineAttachment : public TSpineSlotTimeline {
public:
    using TSpineSlotTimeline::TSpineSlotTimeline;
    std::vector<std::string> names;

    void parseSingleValue(const TSpineJson& key) override {
        const std::string n = spineString(key, "name");
        slot->attachmentNames.push_back(n);
        names.push_back(n);
    }

    void buildNodes(TX3DFileRootNode& root, TSpineSlotsAnimated& slotsAnimated, float maxAnimationTime) override {
        auto* n = new TIntegerSequencerNode("SlotTimeline_attachment_" + toX3DName(slot->name), "");
        first.node = n;
        first.setFraction = n->eventSet_fraction;
        first.key = n->fdKey;
        n->fdForceContinousValue_changed->setValue(true);
        for (const std::string& name : names) {
            const auto it = std::find(slot->attachmentNames.begin(), slot->attachmentNames.end(), name);
            n->fdKeyValue->items().add(int32_t(it - slot->attachmentNames.begin()));
        }
        first.setKeys(root, time, maxAnimationTime);
        spineRoute(root, n->eventValue_changed, slot->switchNode->fdWhichChoice);
        checkKeys(slotsAnimated.attachment, "attachment");
    }
};

class TSpineSlotTimelineColor : public TSpineSlotTimeline {
public:
    using TSpineSlotTimeline::TSpineSlotTimeline;
    std::vector<TVector4Single> colors;
    std::vector<TVector4Single> curveControlPoints;
    bool curve = false;

    void parseSingleValue(const TSpineJson& key) override {
        curveControlPoints.push_back(spineReadCurve(key, curve));
        colors.push_back(spineColor(spineString(key, "color", "ffffffff")));
    }

    void buildNodes(TX3DFileRootNode& root, TSpineSlotsAnimated& slotsAnimated, float maxAnimationTime) override {
        const std::string slotName = toX3DName(slot->name);
        auto* color = new TColorInterpolatorNode("SlotTimeline_color_" + slotName, "");
        first.node = color;
        first.setFraction = color->eventSet_fraction;
        first.key = color->fdKey;
        auto* alpha = new TScalarInterpolatorNode("SlotTimeline_alpha_" + slotName, "");
        second.node = alpha;
        second.setFraction = alpha->eventSet_fraction;
        second.key = alpha->fdKey;
        hasSecond = true;
        for (const TVector4Single& c : colors) {
            color->fdKeyValue->items().add(vector3(c[0], c[1], c[2]));
            alpha->fdKeyValue->items().add(1 - c[3]);
        }
        first.setKeys(root, time, maxAnimationTime);
        second.setKeys(root, time, maxAnimationTime);
        for (TMaterialNode* m : slot->materials) {
            spineRoute(root, color->eventValue_changed, m->fdEmissiveColor);
            spineRoute(root, alpha->eventValue_changed, m->fdTransparency);
        }
        checkKeys(slotsAnimated.color, "color");
    }
};

struct TSpineDrawOrderSlotTimeline : TNonCopyable {
    TSpineDrawOrderSlotTimeline() = default;
    ~TSpineDrawOrderSlotTimeline() { spineFreeLoose(node, nodeUsedAsChild); }

    TSpineSlot* slot = nullptr;
    std::vector<float> drawOrders;
    TPositionInterpolatorNode* node = nullptr;
    bool nodeUsedAsChild = false;

    void buildNodes(const std::vector<float>& times, TSpineSlotsAnimated& slotsAnimated, TX3DFileRootNode& root,
                    float maxAnimationTime);
};

void TSpineDrawOrderSlotTimeline::buildNodes(const std::vector<float>& times, TSpineSlotsAnimated& slotsAnimated,
                                             TX3DFileRootNode& root, float maxAnimationTime) {
    node = new TPositionInterpolatorNode("DrawOrderTimeline_" + toX3DName(slot->name), "");
    TSingleList& key = node->fdKey->items();
    TVector3SingleList& keyValue = node->fdKeyValue->items();
    const size_t count = std::min(times.size(), drawOrders.size());
    for (size_t i = 0; i < count; ++i) {
        const float f = times[i] / maxAnimationTime;
        if (times[i] != 0) {
            // The value before the key at the same fraction: the change is a step.
            key.add(f);
            keyValue.add(i == 0 ? slot->node->fdTranslation->value() : keyValue.last());
        }
        key.add(f);
        keyValue.add(vector3(0, 0, drawOrders[i] * 0.01f));
    }
    nodeUsedAsChild = true;
    root.fdChildren->add(node);
    spineRoute(root, node->eventValue_changed, slot->node->fdTranslation);
    if (!spineRemove(slotsAnimated.drawOrder, slot)) spineWarning("Multiple remove of slot " + slot->name);
}

struct TSpineDrawOrderTimeline {
    std::vector<std::unique_ptr<TSpineDrawOrderSlotTimeline>> items;
    float maxTime = 0;
    std::vector<float> time;

    TSpineDrawOrderSlotTimeline* itemOf(const TSpineSlot* slot) const {
        for (const auto& item : items)
            if (item->slot == slot) return item.get();
        return nullptr;
    }
    void parse(const TSpineJson& keys, const TSpineSlotList& slots, TSpineSlotsAnimated& slotsAnimated);
};

// The draw positions of one key: the moved slots at their new indices, spread evenly between the
// setup positions of the unmoved slots around them; unmoved slots keep their setup positions.
std::vector<std::pair<TSpineSlot*, float>> spineDrawPositions(const std::map<int32_t, TSpineSlot*>& byIndex,
                                                              const TSpineSlotList& slots) {
    const int32_t n = int32_t(slots.size());
    std::vector<TSpineSlot*> order(size_t(n), nullptr);
    std::vector<TSpineSlot*> remaining;
    for (const auto& s : slots) remaining.push_back(s.get());
    for (const auto& [index, slot] : byIndex) {
        order[size_t(index)] = slot;
        spineRemove(remaining, slot);
    }
    std::vector<std::pair<TSpineSlot*, float>> result;
    size_t cursor = 0;
    float previous = -1;
    int32_t k = 0;
    while (k < n) {
        if (!order[size_t(k)]) {
            if (cursor < remaining.size()) previous = float(remaining[cursor++]->drawOrder);
            ++k;
            continue;
        }
        const int32_t a = k;
        while (k < n && order[size_t(k)]) ++k;
        const int32_t b = k - 1;
        const float next = cursor < remaining.size() ? float(remaining[cursor]->drawOrder) : float(n);
        for (int32_t j = a; j <= b; ++j)
            result.emplace_back(order[size_t(j)], previous + float(j - a + 1) / float(b - a + 2) * (next - previous));
    }
    return result;
}

void TSpineDrawOrderTimeline::parse(const TSpineJson& keys, const TSpineSlotList& slots,
                                    TSpineSlotsAnimated& slotsAnimated) {
    for (const TSpineJson& key : keys) {
        if (!key.is_object()) continue;
        const TSpineJson* offsets = spineArray(key, "offsets");
        if (!offsets) continue;
        for (const TSpineJson& e : *offsets) {
            if (!e.is_object()) continue;
            TSpineSlot* slot = spineFindSlot(slots, spineString(e, "slot"));
            if (!itemOf(slot)) {
                items.push_back(std::make_unique<TSpineDrawOrderSlotTimeline>());
                items.back()->slot = slot;
            }
            spineAddUnique(slotsAnimated.drawOrder, slot);
        }
    }

    const int32_t n = int32_t(slots.size());
    for (const TSpineJson& key : keys) {
        if (!key.is_object()) continue;
        spineReadKeyTime(key, time, maxTime);
        std::map<int32_t, TSpineSlot*> byIndex;
        std::vector<std::pair<TSpineSlot*, float>> positions;
        if (const TSpineJson* offsets = spineArray(key, "offsets")) {
            for (const TSpineJson& e : *offsets) {
                if (!e.is_object()) continue;
                TSpineSlot* slot = spineFindSlot(slots, spineString(e, "slot"));
                const int64_t index = int64_t(spineInt(e, "offset", 0)) + slot->drawOrder;
                if (index < 0 || index >= n) {
                    spineWarning(format("Slot %s: wrong draw-offset %d", {slot->name, index}));
                    continue;
                }
                const auto it = byIndex.find(int32_t(index));
                if (it != byIndex.end())
                    spineWarning(format("Same draw-offset for %s and %s", {it->second->name, slot->name}));
                byIndex[int32_t(index)] = slot;
            }
            positions = spineDrawPositions(byIndex, slots);
            // A slot placed twice in one key takes its last place.
            std::map<TSpineSlot*, float> bySlot;
            std::vector<TSpineSlot*> slotOrder;
            for (const auto& [slot, position] : positions) {
                if (!bySlot.count(slot)) slotOrder.push_back(slot);
                bySlot[slot] = position;
            }
            positions.clear();
            for (TSpineSlot* slot : slotOrder) positions.emplace_back(slot, bySlot[slot]);
            for (const auto& [slot, position] : positions) {
                TSpineDrawOrderSlotTimeline* item = itemOf(slot);
                if (!item) continue;
                if (item->drawOrders.size() + 1 != time.size())
                    spineWarning("Timeline: draworder wrong in slot: " + slot->name);
                item->drawOrders.push_back(position);
            }
        }
        for (const auto& item : items) {
            const bool placed = std::any_of(positions.begin(), positions.end(),
                                            [&](const auto& p) { return p.first == item->slot; });
            if (!placed) item->drawOrders.push_back(float(item->slot->drawOrder));
        }
    }
}

// ---- animations --------------------------------------------------------------------------------

class TSpineAnimation : private TNonCopyable {
public:
    TSpineAnimation() = default;
    ~TSpineAnimation() {
        // Timeline nodes first: they may be routed from the sensor.
        boneTimelines.clear();
        slotTimelines.clear();
        drawOrderTimeline.items.clear();
        spineFreeLoose(timeSensor, nodeUsedAsChild);
    }

    std::string name;
    std::vector<std::unique_ptr<TSpineBoneTimeline>> boneTimelines;
    std::vector<std::unique_ptr<TSpineSlotTimeline>> slotTimelines;
    TSpineDrawOrderTimeline drawOrderTimeline;
    TTimeSensorNode* timeSensor = nullptr;
    bool nodeUsedAsChild = false;

    void parse(const TSpineJson& json, const TSpineBoneList& bones, TSpineSlotsAnimated& slotsAnimated,
               const TSpineSlotList& slots, TSpineBonesAnimated& bonesAnimated);
    void buildNodes(const std::string& baseUrl, TX3DFileRootNode& root, const TSpineBonesAnimated& bonesAnimated,
                    const TSpineSlotsAnimated& slotsAnimated);
};

void TSpineAnimation::parse(const TSpineJson& json, const TSpineBoneList& bones, TSpineSlotsAnimated& slotsAnimated,
                            const TSpineSlotList& slots, TSpineBonesAnimated& bonesAnimated) {
    if (const TSpineJson* boneMap = spineObject(json, "bones")) {
        for (const auto& [boneName, value] : boneMap->items()) {
            if (!value.is_object()) continue;
            TSpineBone* bone = spineFindBone(bones, boneName);
            struct Kind {
                const char* key;
                TSpineBoneTimelineKind kind;
                std::vector<TSpineBone*>* animated;
            };
            for (const Kind& k : {Kind{"translate", TSpineBoneTimelineKind::translate, &bonesAnimated.translate},
                                  Kind{"scale", TSpineBoneTimelineKind::scale, &bonesAnimated.scale},
                                  Kind{"rotate", TSpineBoneTimelineKind::rotate, &bonesAnimated.rotate}}) {
                const TSpineJson* keys = spineArray(value, k.key);
                if (!keys) continue;
                auto timeline = std::make_unique<TSpineBoneTimeline>(k.kind, bone);
                timeline->parse(*keys);
                if (!timeline->doingSomething()) continue;
                boneTimelines.push_back(std::move(timeline));
                spineAddUnique(*k.animated, bone);
            }
        }
    }
    if (const TSpineJson* slotMap = spineObject(json, "slots")) {
        for (const auto& [slotName, value] : slotMap->items()) {
            if (!value.is_object()) continue;
            TSpineSlot* slot = spineFindSlot(slots, slotName);
            if (const TSpineJson* keys = spineArray(value, "attachment")) {
                auto timeline = std::make_unique<TSpineSlotTimelineAttachment>(slot);
                timeline->parse(*keys);
                slotTimelines.push_back(std::move(timeline));
                spineAddUnique(slotsAnimated.attachment, slot);
            }
            if (const TSpineJson* keys = spineArray(value, "color")) {
                auto timeline = std::make_unique<TSpineSlotTimelineColor>(slot);
                timeline->parse(*keys);
                slotTimelines.push_back(std::move(timeline));
                spineAddUnique(slotsAnimated.color, slot);
            }
        }
    }
    if (const TSpineJson* keys = spineArray(json, "draworder")) drawOrderTimeline.parse(*keys, slots, slotsAnimated);
}

void TSpineAnimation::buildNodes(const std::string& baseUrl, TX3DFileRootNode& root, const TSpineBonesAnimated& bonesAnimated,
                                 const TSpineSlotsAnimated& slotsAnimated) {
    timeSensor = new TTimeSensorNode(toX3DName(name), baseUrl);
    float length = 0;
    for (const auto& t : boneTimelines) length = std::max(length, t->maxTime);
    for (const auto& t : slotTimelines) length = std::max(length, t->maxTime);
    length = std::max(length, drawOrderTimeline.maxTime);
    if (!(length > 0)) length = 1;
    timeSensor->fdCycleInterval->setValue(length);
    nodeUsedAsChild = true;
    root.fdChildren->add(timeSensor);
    TX3DEvent* fraction = timeSensor->eventFraction_changed;
    const std::string prefix = timeSensor->name + "_";

    TSpineBonesAnimated local = bonesAnimated;
    for (const auto& t : boneTimelines) {
        t->buildNodes(baseUrl, root, local, length);
        t->node->name = prefix + t->node->name;
        spineRoute(root, fraction, t->node->eventSet_fraction);
    }
    for (TSpineBone* b : local.translate) spineRoute(root, fraction, b->resetTranslate->anyEvent("set_fraction"));
    for (TSpineBone* b : local.scale) spineRoute(root, fraction, b->resetScale->anyEvent("set_fraction"));
    for (TSpineBone* b : local.rotate) spineRoute(root, fraction, b->resetRotate->anyEvent("set_fraction"));

    TSpineSlotsAnimated localSlots = slotsAnimated;
    for (const auto& t : slotTimelines) {
        t->buildNodes(root, localSlots, length);
        t->first.node->name = prefix + t->first.node->name;
        spineRoute(root, fraction, t->first.setFraction);
        if (t->hasSecond) {
            t->second.node->name = prefix + t->second.node->name;
            spineRoute(root, fraction, t->second.setFraction);
        }
    }
    for (const auto& item : drawOrderTimeline.items) {
        item->buildNodes(drawOrderTimeline.time, localSlots, root, length);
        item->node->name = prefix + item->node->name;
        spineRoute(root, fraction, item->node->eventSet_fraction);
    }
    for (TSpineSlot* s : localSlots.attachment)
        spineRoute(root, fraction, s->resetAttachment->anyEvent("set_fraction"));
    for (TSpineSlot* s : localSlots.color) {
        for (TX3DNode* n : s->resetColors) spineRoute(root, fraction, n->anyEvent("set_fraction"));
        for (TX3DNode* n : s->resetAlphas) spineRoute(root, fraction, n->anyEvent("set_fraction"));
    }
    for (TSpineSlot* s : localSlots.drawOrder)
        spineRoute(root, fraction, s->resetDrawOrder->anyEvent("set_fraction"));
}

// ---- resets ------------------------------------------------------------------------------------

// A reset node of class N: at key 0 it holds the one value, and it goes among parent's children.
template <class N, class V>
N* spineResetNode(const std::string& name, const V& value, TMFNode* parent) {
    auto* n = new N(name, "");
    n->fdKey->setItems({0.0f});
    n->fdKeyValue->setItems({value});
    parent->add(n);
    return n;
}

void spineBuildBoneResets(TSpineBone& bone, const TSpineBonesAnimated& animated) {
    TTransformNode* target = bone.node;
    const std::string name = toX3DName(bone.name);
    auto has = [&](const std::vector<TSpineBone*>& list) {
        return std::find(list.begin(), list.end(), &bone) != list.end();
    };
    if (has(animated.translate)) {
        auto* n = spineResetNode<TPositionInterpolatorNode>("BoneReset_translate_" + name,
                                                            target->fdTranslation->value(), target->fdChildren);
        bone.resetTranslate = n;
        spineRoute(*target, n->eventValue_changed, target->fdTranslation);
    }
    if (has(animated.scale)) {
        auto* n = spineResetNode<TPositionInterpolatorNode>("BoneReset_scale_" + name, target->fdScale->value(),
                                                            target->fdChildren);
        bone.resetScale = n;
        spineRoute(*target, n->eventValue_changed, target->fdScale);
    }
    if (has(animated.rotate)) {
        auto* n = spineResetNode<TCubicBezier2DOrientationInterpolatorNode>(
            "BoneReset_rotate_" + name, target->fdRotation->rotationRad(), target->fdChildren);
        bone.resetRotate = n;
        spineRoute(*target, n->eventValue_changed, target->fdRotation);
    }
}

void spineBuildSlotResets(TSpineSlot& slot, const TSpineSlotsAnimated& animated, TX3DFileRootNode& root) {
    TMFNode* rootChildren = root.fdChildren;
    const std::string name = toX3DName(slot.name);
    auto has = [&](const std::vector<TSpineSlot*>& list) {
        return std::find(list.begin(), list.end(), &slot) != list.end();
    };
    if (has(animated.attachment)) {
        auto* n = new TIntegerSequencerNode("SlotReset_attachment_" + name, "");
        n->fdForceContinousValue_changed->setValue(true);
        n->fdKey->setItems({0.0f});
        n->fdKeyValue->setItems({slot.switchNode->fdWhichChoice->value()});
        rootChildren->add(n);
        slot.resetAttachment = n;
        spineRoute(root, n->eventValue_changed, slot.switchNode->fdWhichChoice);
    }
    if (has(animated.color) && !slot.materials.empty()) {
        // One pair of reset nodes serves every material of the slot: they all go back to the one
        // slot colour, and nodes of one name each would not survive writing the routes.
        auto* c = spineResetNode<TColorInterpolatorNode>(
            "SlotReset_color_" + name, vector3(slot.color[0], slot.color[1], slot.color[2]), rootChildren);
        slot.resetColors.push_back(c);
        auto* a = spineResetNode<TScalarInterpolatorNode>("SlotReset_alpha_" + name, 1 - slot.color[3], rootChildren);
        slot.resetAlphas.push_back(a);
        for (TMaterialNode* m : slot.materials) {
            spineRoute(root, c->eventValue_changed, m->fdEmissiveColor);
            spineRoute(root, a->eventValue_changed, m->fdTransparency);
        }
    }
    if (has(animated.drawOrder)) {
        auto* n = spineResetNode<TPositionInterpolatorNode>("SlotReset_draworder_" + name,
                                                            slot.node->fdTranslation->value(), rootChildren);
        slot.resetDrawOrder = n;
        spineRoute(root, n->eventValue_changed, slot.node->fdTranslation);
    }
}

// ---- the skeleton ------------------------------------------------------------------------------

class TSpineSkeleton : private TNonCopyable {
public:
    TSpineSkeleton() = default;
    ~TSpineSkeleton() {
        // Records go before the records of nodes that may hold theirs: freeing a loose bone node
        // frees the slot and attachment nodes below it.
        animations.clear();
        skins.clear();
        slots.clear();
        bones.clear();
    }

    TSpineBone* root = nullptr;
    TSpineBoneList bones;
    TSpineSlotList slots;
    TSpineSkinList skins;
    std::vector<std::unique_ptr<TSpineAnimation>> animations;
    TSpineSkin* defaultSkin = nullptr;
    TSpineBonesAnimated bonesAnimated;
    TSpineSlotsAnimated slotsAnimated;

    void parse(const TSpineJson& json);
    void buildNodes(const std::string& baseUrl, TSpineTextureLoader& textureLoader, TX3DFileRootNode& rootNode,
                    const std::string& skinName);
    void exportNodes(TX3DFileRootNode& rootNode) {
        for (const auto& a : animations) rootNode.addExport(a->timeSensor);
    }

private:
    void parseBones(const TSpineJson& json);
    void parseSlots(const TSpineJson& json);
    void parseSkins(const TSpineJson& json);
    void buildSlotNodes(TSpineSlot& slot, const std::string& baseUrl, const TSpineAttachmentList* current,
                        const TSpineAttachmentList* defaults, TX3DFileRootNode& rootNode);
    TX3DNode* findAttachmentNode(TSpineSlot& slot, const std::string& attachmentName, const std::string& baseUrl,
                                 const TSpineAttachmentList* current, const TSpineAttachmentList* defaults);
};

void TSpineSkeleton::parse(const TSpineJson& json) {
    if (!json.is_object()) throw ESpineReadError("Spine: skeleton root missing");
    parseBones(json);
    parseSlots(json);
    parseSkins(json);
    if (const TSpineJson* animationMap = spineObject(json, "animations")) {
        for (const auto& [animationName, value] : animationMap->items()) {
            if (!value.is_object()) continue;
            animations.push_back(std::make_unique<TSpineAnimation>());
            animations.back()->name = animationName;
            animations.back()->parse(value, bones, slotsAnimated, slots, bonesAnimated);
        }
    }
}

void TSpineSkeleton::parseBones(const TSpineJson& json) {
    const TSpineJson* list = spineArray(json, "bones");
    if (!list) throw ESpineReadError("Spine: bones missing");
    for (const TSpineJson& e : *list) {
        if (!e.is_object()) continue;
        bones.push_back(std::make_unique<TSpineBone>());
        TSpineBone& bone = *bones.back();
        bone.name = spineString(e, "name");
        bone.length = spineFloat(e, "length", 0);
        bone.x = spineFloat(e, "x", 0);
        bone.y = spineFloat(e, "y", 0);
        bone.scaleX = spineFloat(e, "scaleX", 1);
        bone.scaleY = spineFloat(e, "scaleY", 1);
        bone.rotation = spineFloat(e, "rotation", 0);
        bone.inheritScale = spineBool(e, "inheritScale", true);
        bone.inheritRotation = spineBool(e, "inheritRotation", true);
        if (!bone.inheritScale || !bone.inheritRotation) spineWarning("bone: only scaledRotation supported");
        const std::string parentName = spineString(e, "parent");
        if (!parentName.empty()) bone.parent = spineFindBone(bones, parentName);
        if (!root) {
            root = &bone;
            if (bone.parent) throw ESpineReadError(format("bone %s: parent wrong", {bone.name}));
        } else if (!bone.parent || bone.parent == &bone) {
            // The bone is listed already, so a later bone naming itself finds itself: a cycle that
            // must not reach the node graph. It counts as having no parent.
            throw ESpineReadError(format("bone %s: parent missing", {bone.name}));
        }
        bone.computeWorldTransform();
    }
}

void TSpineSkeleton::parseSlots(const TSpineJson& json) {
    const TSpineJson* list = spineArray(json, "slots");
    if (!list) throw ESpineReadError("Spine: slots missing");
    for (const TSpineJson& e : *list) {
        if (!e.is_object()) continue;
        auto slot = std::make_unique<TSpineSlot>();
        slot->drawOrder = int32_t(slots.size());
        slots.push_back(std::move(slot));
        TSpineSlot& s = *slots.back();
        s.name = spineString(e, "name");
        s.bone = spineFindBone(bones, spineString(e, "bone"));
        s.attachmentNames.push_back(spineString(e, "attachment"));
        s.color = spineColor(spineString(e, "color", "ffffffff"));
    }
}

void TSpineSkeleton::parseSkins(const TSpineJson& json) {
    const TSpineJson* skinMap = spineObject(json, "skins");
    if (!skinMap) throw ESpineReadError("Spine: skins missing");
    for (const auto& [skinName, skinValue] : skinMap->items()) {
        if (!skinValue.is_object()) continue;
        skins.push_back(std::make_unique<TSpineSkin>());
        TSpineSkin& skin = *skins.back();
        skin.name = skinName;
        if (skinName == "default") defaultSkin = &skin;
        for (const auto& [slotName, slotValue] : skinValue.items()) {
            if (!slotValue.is_object()) continue;
            for (const auto& [attachmentName, value] : slotValue.items()) {
                if (!value.is_object()) continue;
                if (auto a = spineCreateAttachment(value, slotName, attachmentName, bones))
                    skin.attachments.push_back(std::move(a));
            }
        }
    }
    if (!defaultSkin) throw ESpineReadError("Spine: default skin missing");
}

void TSpineSkeleton::buildNodes(const std::string& baseUrl, TSpineTextureLoader& textureLoader,
                                TX3DFileRootNode& rootNode, const std::string& skinName) {
    auto* navigation = new TNavigationInfoNode("", baseUrl);
    navigation->fdBlendingSort->setEnumValue(TNavigationInfoNode::bs2D);
    rootNode.fdChildren->add(navigation);

    for (const auto& bone : bones) {
        TSpineBone& b = *bone;
        b.node = new TTransformNode("Bone_" + toX3DName(b.name), baseUrl);
        b.node->fdTranslation->setValue(vector3(b.x, b.y, 0));
        b.node->fdScale->setValue(vector3(b.scaleX, b.scaleY, 1));
        b.node->fdRotation->setValue(vector4(0, 0, 1, spineDegToRad(b.rotation)));
        if (b.parent) {
            b.nodeUsedAsChild = true;
            b.parent->node->fdChildren->add(b.node);
        }
        spineBuildBoneResets(b, bonesAnimated);
    }
    if (root) {
        root->nodeUsedAsChild = true;
        rootNode.fdChildren->add(root->node);
    }

    for (const auto& skin : skins)
        for (const auto& a : skin->attachments) a->buildNodes(baseUrl, textureLoader);

    TSpineSkin* current = nullptr;
    if (!skinName.empty()) {
        for (const auto& skin : skins)
            if (skin->name == skinName) {
                current = skin.get();
                break;
            }
        if (!current) spineWarning(format("Spine: skinname %s missing", {skinName}));
    }
    if (!current) current = skins.size() > 1 ? skins[1].get() : defaultSkin;

    if (isLogEnabled() && skins.size() != 1) {
        std::string text = format("%s: %d skins", {baseUrl, int32_t(skins.size())});
        for (size_t i = 0; i < skins.size(); ++i) text += "\r\n" + format(" skins[%d]: %s", {int32_t(i), skins[i]->name});
        text += "\r\n" + format("current skin %s", {current ? current->name : std::string()});
        writelnLog(spineCategory, text);
    }

    for (const auto& slot : slots)
        buildSlotNodes(*slot, baseUrl, current ? &current->attachments : nullptr,
                       defaultSkin ? &defaultSkin->attachments : nullptr, rootNode);

    for (const auto& animation : animations) animation->buildNodes(baseUrl, rootNode, bonesAnimated, slotsAnimated);
}

TX3DNode* TSpineSkeleton::findAttachmentNode(TSpineSlot& slot, const std::string& attachmentName,
                                             const std::string& baseUrl, const TSpineAttachmentList* current,
                                             const TSpineAttachmentList* defaults) {
    TSpineAttachment* found = nullptr;
    if (!attachmentName.empty()) {
        auto search = [&](const TSpineAttachmentList* list) -> TSpineAttachment* {
            if (!list) return nullptr;
            for (const auto& a : *list)
                if (a->slotName == slot.name && a->attachmentName == attachmentName) return a.get();
            return nullptr;
        };
        found = search(current);
        if (!found && defaults != current) found = search(defaults);
        if (!found)
            writelnLog(spineCategory, format("Slot %s: attachment name %s missing", {slot.name, attachmentName}));
    }
    if (found && found->node) {
        found->transformToBoneSpace(*slot.bone);
        found->nodeUsedAsChild = true;
        // An attachment the slot names again keeps its one place in the list, so that colour
        // routes reach each material once.
        if (found->material) spineAddUnique(slot.materials, found->material);
        return found->node;
    }
    return new TStaticGroupNode("SlotEmptyAttachment_" + toX3DName(slot.name), baseUrl);
}

void TSpineSkeleton::buildSlotNodes(TSpineSlot& slot, const std::string& baseUrl, const TSpineAttachmentList* current,
                                    const TSpineAttachmentList* defaults, TX3DFileRootNode& rootNode) {
    slot.node = new TTransformNode("SlotTransform_" + toX3DName(slot.name), baseUrl);
    slot.node->fdTranslation->setValue(vector3(0, 0, float(slot.drawOrder) * 0.01f));
    slot.bone->node->fdChildren->add(slot.node);
    slot.nodeUsedAsChild = true;

    slot.switchNode = new TSwitchNode("SlotSwitch_" + toX3DName(slot.name), baseUrl);
    slot.switchNode->fdWhichChoice->setValue(0);
    slot.node->fdChildren->add(slot.switchNode);

    slot.materials.clear();
    for (const std::string& attachmentName : slot.attachmentNames)
        slot.switchNode->fdChildren->add(findAttachmentNode(slot, attachmentName, baseUrl, current, defaults));

    spineBuildSlotResets(slot, slotsAnimated, rootNode);
}

// The anchor after the first "#" (or, with none, after the first "%23") names the skin; a data
// URI keeps its "#".
void spineSplitAnchor(std::string& url, std::string& anchor) {
    anchor.clear();
    if (uriHasScheme(url, "data")) return;
    size_t p = url.find('#');
    size_t skip = 1;
    if (p == std::string::npos) {
        p = url.find("%23");
        skip = 3;
    }
    if (p == std::string::npos) return;
    anchor = url.substr(p + skip);
    url.resize(p);
}

// The two integers of "a, b".
std::pair<int32_t, int32_t> spineAtlasPair(std::string_view value) {
    const size_t comma = value.find(',');
    const std::string_view a = comma == std::string_view::npos ? std::string_view() : spineTrim(value.substr(0, comma));
    if (comma == std::string_view::npos || a.empty())
        throw ESpineReadError(format("v2 %s split failed", {std::string(value)}));
    const std::string_view b = spineTrim(value.substr(comma + 1));
    try {
        return {strToInt(a), strToInt(b)};
    } catch (const Exception& e) {
        throw ESpineReadError(format("v2 %s invalid: %s", {std::string(value), e.message()}));
    }
}

int32_t spineAtlasInt(std::string_view value) {
    try {
        return strToInt(value);
    } catch (const Exception& e) {
        throw ESpineReadError(format("int %s invalid: %s", {std::string(value), e.message()}));
    }
}

}  // namespace

// ---- texture loaders ---------------------------------------------------------------------------

TImageTextureNode* TSpineSimpleTextureLoader::useNode(const std::string& name, TSpineTexCoord& texCoord,
                                                      TSpineTexRect& texRect, bool& texRotated) {
    TImageTextureNode*& node = nodes_[name];
    if (!node) {
        node = new TImageTextureNode("SimpleTexture_" + toX3DName(name), baseUrl_);
        node->fdUrl->setItems({"images/" + name + ".png"});
        node->fdRepeatS->setValue(false);
        node->fdRepeatT->setValue(false);
    }
    texCoord = {vector2(0, 0), vector2(1, 0), vector2(1, 1), vector2(0, 1)};
    texRect = {vector2(0, 0), vector2(1, 1)};
    texRotated = false;
    return node;
}

TSpineAtlasPage::~TSpineAtlasPage() {
    if (node && !nodeUsed) node->freeIfUnused();
}

void TSpineAtlas::parse(const std::string& atlasUrl) {
    std::string mimeType;
    parseText(urlToString(atlasUrl, false, mimeType));
}

void TSpineAtlas::parseText(std::string_view text) {
    TSpineAtlasPage* page = nullptr;
    TSpineAtlasRegion* region = nullptr;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view trimmed = spineTrim(line);

        if (!page) {
            if (trimmed.empty()) continue;
            pages.push_back(std::make_unique<TSpineAtlasPage>());
            page = pages.back().get();
            page->name = std::string(trimmed);
            region = nullptr;
            continue;
        }
        if (trimmed.empty()) {
            page = nullptr;
            region = nullptr;
            continue;
        }

        const size_t colon = line.find(':');
        const std::string_view key = colon == std::string_view::npos ? std::string_view() : spineTrim(line.substr(0, colon));
        const std::string_view value = colon == std::string_view::npos ? std::string_view() : spineTrim(line.substr(colon + 1));
        const auto unhandled = [&] { return ESpineReadError(format("kv %s unhandled", {std::string(line)})); };

        if (line.front() == ' ') {
            if (!region) throw ESpineReadError("Atlas: Line: RegionName missing");
            if (key == "rotate") {
                if (value == "true")
                    region->rotate = true;
                else if (value == "false")
                    region->rotate = false;
                else
                    throw ESpineReadError(format("bool %s invalid", {std::string(value)}));
            } else if (key == "xy") {
                std::tie(region->x, region->y) = spineAtlasPair(value);
            } else if (key == "size") {
                std::tie(region->width, region->height) = spineAtlasPair(value);
            } else if (key == "orig") {
                std::tie(region->origWidth, region->origHeight) = spineAtlasPair(value);
            } else if (key == "offset") {
                std::tie(region->offsetX, region->offsetY) = spineAtlasPair(value);
            } else if (key == "index") {
                region->index = spineAtlasInt(value);
            } else {
                throw unhandled();
            }
            continue;
        }

        region = nullptr;
        if (colon == std::string_view::npos) {
            page->regions.push_back(std::make_unique<TSpineAtlasRegion>());
            region = page->regions.back().get();
            region->name = std::string(line);
        } else if (key == "format") {
            page->format = std::string(value);
        } else if (key == "filter") {
            if (value == "Linear,Linear")
                page->filter = "AVG_PIXEL";
            else if (value == "Nearest,Nearest")
                page->filter = "NEAREST_PIXEL";
            else
                throw ESpineReadError(format("Filter %s unsupported", {std::string(value)}));
        } else if (key == "repeat") {
            if (value != "none") throw ESpineReadError(format("Repeat %s unsupported", {std::string(value)}));
            page->repeat = false;
        } else if (key == "size") {
            std::tie(page->width, page->height) = spineAtlasPair(value);
        } else {
            throw unhandled();
        }
    }
}

void TSpineAtlas::buildNodes(const std::string& baseUrl) {
    for (const auto& page : pages) {
        page->node = new TImageTextureNode("Page_" + toX3DName(page->name), baseUrl);
        page->node->fdUrl->setItems({page->name});
        page->node->fdRepeatS->setValue(page->repeat);
        page->node->fdRepeatT->setValue(page->repeat);

        int32_t w = page->width, h = page->height;
        if (w <= 0 || h <= 0) {
            w = h = 0;
            if (page->node->isTextureImage()) {
                w = page->node->textureImage()->width();
                h = page->node->textureImage()->height();
            }
        }
        if (w <= 0 || h <= 0) {
            spineWarning(format("ETexLoad: %s", {page->name}));
            continue;
        }
        const float fw = float(w), fh = float(h);
        for (const auto& r : page->regions) {
            // A region without "orig" is untrimmed: its own size.
            const float ow = float(r->origWidth > 0 ? r->origWidth : r->width);
            const float oh = float(r->origHeight > 0 ? r->origHeight : r->height);
            TVector2Single start = vector2(float(r->x) / fw, float(r->y) / fh);
            r->texRect[0] = vector2(float(r->offsetX) / ow, float(r->offsetY) / oh);
            r->texRect[1] = vector2(float(r->offsetX + r->width) / ow, float(r->offsetY + r->height) / oh);
            TSpineTexCoord corners;
            if (!r->rotate) {
                const TVector2Single size = vector2(float(r->width) / fw, float(r->height) / fh);
                start[1] = 1 - start[1] - size[1];
                corners = {vector2(0, 0), vector2(size[0], 0), vector2(size[0], size[1]), vector2(0, size[1])};
            } else {
                const TVector2Single size = vector2(float(r->width) / fh, float(r->height) / fw);
                start[1] = 1 - start[1] - size[0];
                corners = {vector2(size[1], 0), vector2(size[1], size[0]), vector2(0, size[0]), vector2(0, 0)};
            }
            for (size_t i = 0; i < 4; ++i) r->texCoord[i] = vector2(corners[i][0] + start[0], corners[i][1] + start[1]);
        }
    }
}

TImageTextureNode* TSpineAtlas::useNode(const std::string& name, TSpineTexCoord& texCoord, TSpineTexRect& texRect,
                                        bool& texRotated) {
    for (const auto& page : pages)
        for (const auto& r : page->regions)
            if (r->name == name) {
                page->nodeUsed = true;
                texCoord = r->texCoord;
                texRect = r->texRect;
                texRotated = r->rotate;
                return page->node;
            }
    spineWarning(format("Atlas: RegionName %s missing", {name}));
    return nullptr;
}

bool findSpineAtlas(const std::string& url, std::string& atlasUrl) {
    atlasUrl = uriChangeExt(url, ".atlas");
    if (uriExists(atlasUrl)) return true;
    const std::string base = uriDropExt(url);
    atlasUrl = base + "_tex.atlas";
    if (uriExists(atlasUrl)) return true;
    for (const char* suffix : {"-pro", "-ess"}) {
        if (isSuffix(suffix, base, true)) {
            atlasUrl = base.substr(0, base.size() - 4) + ".atlas";
            if (uriExists(atlasUrl)) return true;
        }
    }
    return false;
}

std::unique_ptr<TSpineTextureLoader> createSpineTextureLoader(const std::string& url) {
    const std::string candidate = uriChangeExt(url, ".atlas");
    std::string atlasUrl;
    if (findSpineAtlas(url, atlasUrl)) {
        auto atlas = std::make_unique<TSpineAtlas>();
        atlas->parse(atlasUrl);
        atlas->buildNodes(url);
        return atlas;
    }
    writelnLog(spineCategory, "ELoad: AtlasURL: " + candidate);
    return std::make_unique<TSpineSimpleTextureLoader>(url);
}

TX3DFileRootNode* loadSpine(const std::string& url) {
    std::string documentUrl = url, skinName;
    spineSplitAnchor(documentUrl, skinName);
    documentUrl = absoluteUri(documentUrl);

    // Destroyed in reverse: the skeleton's loose nodes, then the loader's unused textures, then
    // (on a failure) the root with everything attached to it.
    std::unique_ptr<TX3DFileRootNode> root;
    const std::unique_ptr<TSpineTextureLoader> textureLoader = createSpineTextureLoader(documentUrl);
    std::string mimeType;
    const std::string text = urlToString(documentUrl, false, mimeType);
    TSpineJson json;
    const bool hasValue = spineParseJson(text, json);

    root.reset(new TX3DFileRootNode("", documentUrl));
    root->versionKnown = true;
    root->version = {3, 2};
    if (hasValue) {
        TSpineSkeleton skeleton;
        skeleton.parse(json);
        skeleton.buildNodes(documentUrl, *textureLoader, *root, skinName);
        skeleton.exportNodes(*root);
    }
    return root.release();
}

}  // namespace vorx
