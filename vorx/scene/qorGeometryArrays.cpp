#include "vorx/scene/qorGeometryArrays.h"

#include "vorx/base/qorFormat.h"

namespace vorx {

namespace {

constexpr const char* geometryAttribTypeNames[] = {"float", "vec2", "vec3", "vec4", "mat3", "mat4"};
constexpr int32_t geometryAttribTypeSizes[] = {4, 8, 12, 16, 36, 64};

const char* boolWord(bool value) { return value ? "True" : "False"; }

}  // namespace

std::string geometryAttribTypeName(uint8_t attributeType) {
    return attributeType < 6 ? geometryAttribTypeNames[attributeType] : "";
}

int32_t geometryAttribTypeSize(uint8_t attributeType) {
    return attributeType < 6 ? geometryAttribTypeSizes[attributeType] : 0;
}

void TGeometryArrays::addColor() {
    if (hasColor) return;
    colorOffset = attributeStride;
    attributeStride += 16;
    hasColor = true;
}

void TGeometryArrays::addFogCoordinate() {
    if (hasFogCoordinate) return;
    fogCoordinateOffset = attributeStride;
    attributeStride += 4;
    hasFogCoordinate = true;
}

void TGeometryArrays::addTexCoord(uint8_t generation, uint8_t dimensions, int32_t unit) {
    // Check before growing the slots, so a refused call leaves everything as it was.
    if (unit < int32_t(texCoordSlots.size()) && texCoordSlots[size_t(unit)]) {
        const TGeometryTexCoord& existing = *texCoordSlots[size_t(unit)];
        if (existing.dimensions != dimensions)
            throw Exception(format("TexUnit %d for dim %d: wrong dim %d", {unit, int(existing.dimensions), int(dimensions)}));
        if (existing.generation != generation) throw Exception(format("TexUnit %d: wrong gen", {unit}));
        return;
    }
    if (unit >= int32_t(texCoordSlots.size())) texCoordSlots.resize(size_t(unit) + 1);
    auto slot = std::make_unique<TGeometryTexCoord>();
    slot->generation = generation;
    slot->dimensions = dimensions;
    if (generation == tgExplicit) {
        slot->offset = attributeStride;
        attributeStride += 4 * dimensions;
    }
    texCoordSlots[size_t(unit)] = std::move(slot);
}

void TGeometryArrays::addTexCoordCopy(int32_t newUnit, int32_t existingUnit) {
    const TGeometryTexCoord& existing = *texCoordSlots.at(size_t(existingUnit));
    if (existing.generation != tgExplicit) {
        const TGeometryTexCoord copy = existing;
        addTexCoordGenerated(copy.generation, newUnit);
        TGeometryTexCoord& added = *texCoordSlots[size_t(newUnit)];
        for (int i = 0; i < 3; ++i) added.generationPlanes[i] = copy.generationPlanes[i];
        added.projectorMatrix = copy.projectorMatrix;
        return;
    }
    switch (existing.dimensions) {
        case 2: addTexCoord2D(newUnit); break;
        case 3: addTexCoord3D(newUnit); break;
        case 4: addTexCoord4D(newUnit); break;
        default: throw EInternalError("TexCoord.dimWrong");
    }
}

TGeometryAttrib* TGeometryArrays::findAttribute(const std::string& name) const {
    for (const auto& a : shaderAttributes)
        if (a->name == name) return a.get();
    return nullptr;
}

void TGeometryArrays::addShaderAttribute(uint8_t attributeType, const std::string& name, bool internal) {
    if (const TGeometryAttrib* existing = findAttribute(name)) {
        if (existing->attributeType != attributeType)
            throw Exception(format("Attr %s for type %s: wrong type %s",
                                   {name, geometryAttribTypeName(existing->attributeType),
                                    geometryAttribTypeName(attributeType)}));
        if (existing->internal != internal)
            throw Exception(
                format("Attr %s for iuse %s: wrong iuse %s", {name, boolWord(existing->internal), boolWord(internal)}));
        return;
    }
    auto a = std::make_unique<TGeometryAttrib>();
    a->name = name;
    a->internal = internal;
    a->attributeType = attributeType;
    a->offset = attributeStride;
    attributeStride += geometryAttribTypeSize(attributeType);
    shaderAttributes.push_back(std::move(a));
}

void TGeometryArrays::setCount(int32_t newCount) {
    // Blocks that always have an address, so the accessors of empty arrays stay plain arithmetic.
    coordinateArray_.reserve(1);
    attributeArray_.reserve(1);
    if (newCount != count) {
        count = newCount;
        coordinateArray_.resize(size_t(newCount) * coordinateStride);
        attributeArray_.resize(size_t(newCount) * size_t(attributeStride));
    }
    hasIndexes = indexes != nullptr;
    indexesCount = indexes ? indexes->count() : 0;
}

TVector4Single* TGeometryArrays::color(int32_t i) {
    if (!hasColor) return nullptr;
    return reinterpret_cast<TVector4Single*>(attributeArray_.data() + colorOffset + size_t(i) * size_t(attributeStride));
}

float* TGeometryArrays::fogCoordinate(int32_t i) {
    if (!hasFogCoordinate) return nullptr;
    return reinterpret_cast<float*>(attributeArray_.data() + fogCoordinateOffset + size_t(i) * size_t(attributeStride));
}

void* TGeometryArrays::texCoord(int32_t unit, int32_t i) {
    if (unit < 0 || unit >= int32_t(texCoordSlots.size()) || !texCoordSlots[size_t(unit)]) return nullptr;
    return attributeArray_.data() + texCoordSlots[size_t(unit)]->offset + size_t(i) * size_t(attributeStride);
}

void* TGeometryArrays::shaderAttribute(uint8_t attributeType, const std::string& name, int32_t i) {
    const TGeometryAttrib* a = findAttribute(name);
    if (!a) throw Exception(format("Attr %s missing", {name}));
    if (a->attributeType != attributeType)
        throw Exception(format("Attr %s for type %s: wrong type %s",
                               {name, geometryAttribTypeName(a->attributeType), geometryAttribTypeName(attributeType)}));
    return attributeArray_.data() + a->offset + size_t(i) * size_t(attributeStride);
}

const void* TGeometryArrays::indexAddress(int32_t i) const {
    if (dataReleased) return reinterpret_cast<const void*>(uintptr_t(i) * 4);
    return indexes ? indexes->list() + i : nullptr;
}

void TGeometryArrays::releaseData() {
    dataReleased = true;
    indexes.reset();
    coordinateArray_ = {};
    attributeArray_ = {};
    faceRanges.reset();
}

}  // namespace vorx
