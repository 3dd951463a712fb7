#include "vorx/scene/qorNormals.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "vorx/x3d/X3DFieldsMulti.h"
#include "vorx/x3d/x3dNodesGeometry.h"
#include "vorx/scene/qorTriangulator.h"

namespace vorx {

namespace {

// The faces of a coordinate index: runs of non-negative entries, each ended by a negative entry
// (two negative entries in a row make an empty face). Calls face(start, count).
template <class Handler>
void forEachIndexFace(const TLongIntList& coordIndex, Handler&& face) {
    const int32_t n = coordIndex.count();
    const int32_t* index = coordIndex.list();
    for (int32_t begin = 0; begin < n;) {
        int32_t end = begin;
        while (end < n && index[end] >= 0) ++end;
        face(begin, end - begin);
        begin = end + 1;
    }
}

}  // namespace

std::unique_ptr<TVector3SingleList> smoothNormals(TAbstractGeometryNode& geometry, const TTraverseState& state,
                                                  bool fromCcw) {
    const TMFVec3f* coordField = geometry.coordinates(state);
    if (!coordField) return nullptr;
    const TVector3SingleList& coords = coordField->items();
    const int32_t coordCount = coords.count();
    auto result = std::make_unique<TVector3SingleList>();
    result->setCount(coordCount);
    if (coordCount) std::memset(result->list(), 0, sizeof(TVector3Single) * size_t(coordCount));
    const TMFLong* indexField = geometry.coordIndexField();
    const bool convex = geometry.convex();
    std::vector<int32_t> numbers;
    geometry.coordPolygons(state, [&](const int32_t* positions, int32_t count) {
        numbers.resize(size_t(count));
        for (int32_t i = 0; i < count; ++i) {
            const int32_t pos = positions[i];
            if (!indexField)
                numbers[size_t(i)] = pos;
            else
                numbers[size_t(i)] = pos >= 0 && pos < indexField->count() ? indexField->items().list()[pos] : -1;
        }
        const TVector3Single normal =
            polygonNormal(numbers.data(), count, coords.list(), coordCount, convex, TVector3Single{});
        for (const int32_t v : numbers)
            if (v >= 0 && v < coordCount) result->list()[v] += normal;
    });
    result->normalize();
    if (!fromCcw) result->negate();
    return result;
}

std::unique_ptr<TVector3SingleList> flatNormals(const TLongIntList& coordIndex, const TVector3SingleList& coords,
                                                bool fromCcw, bool convex) {
    auto result = std::make_unique<TVector3SingleList>();
    forEachIndexFace(coordIndex, [&](int32_t start, int32_t count) {
        result->add(polygonNormal(coordIndex.list() + start, count, coords.list(), coords.count(), convex,
                                  TVector3Single{}));
    });
    if (!fromCcw) result->negate();
    return result;
}

std::unique_ptr<TVector3SingleList> creaseNormals(const TLongIntList& coordIndex, const TVector3SingleList& coords,
                                                  bool fromCcw, float creaseAngle, bool convex) {
    const float cosAngle = std::cos(creaseAngle);
    const int32_t coordCount = coords.count();
    const int32_t* index = coordIndex.list();
    TFaceList faces;
    forEachIndexFace(coordIndex, [&](int32_t start, int32_t count) {
        TFace* face = faces.addNew();
        face->startIndex = start;
        face->indicesCount = count;
        face->surfaceNormal =
            polygonNormal(index + start, count, coords.list(), coordCount, convex, vector3(0, 0, 1));
    });
    // For every coordinate, the faces that use it, each once, in face order: coordinate v's faces
    // are faceLists[firstFace[v] .. firstFace[v + 1]).
    std::vector<int32_t> firstFace(size_t(coordCount) + 1, 0), lastFace(size_t(coordCount), -1);
    const auto forEachCoordFace = [&](auto&& use) {
        std::fill(lastFace.begin(), lastFace.end(), -1);
        for (int32_t f = 0; f < faces.count(); ++f) {
            const TFace& face = faces.list()[f];
            for (int32_t j = face.startIndex; j < face.startIndex + face.indicesCount; ++j) {
                const int32_t v = index[j];
                if (v >= coordCount || lastFace[size_t(v)] == f) continue;
                lastFace[size_t(v)] = f;
                use(v, f);
            }
        }
    };
    forEachCoordFace([&](int32_t v, int32_t) { ++firstFace[size_t(v) + 1]; });
    for (size_t v = 0; v < size_t(coordCount); ++v) firstFace[v + 1] += firstFace[v];
    std::vector<int32_t> faceLists(size_t(firstFace.back()));
    std::vector<int32_t> nextSlot(firstFace.begin(), firstFace.end() - 1);
    forEachCoordFace([&](int32_t v, int32_t f) { faceLists[size_t(nextSlot[size_t(v)]++)] = f; });

    auto result = std::make_unique<TVector3SingleList>();
    result->setCount(coordIndex.count());
    if (coordIndex.count()) std::memset(result->list(), 0, sizeof(TVector3Single) * size_t(coordIndex.count()));
    const TFace* faceList = faces.list();
    for (int32_t f = 0; f < faces.count(); ++f) {
        const TFace& face = faceList[f];
        for (int32_t j = face.startIndex; j < face.startIndex + face.indicesCount; ++j) {
            const int32_t v = index[j];
            if (v >= coordCount) continue;
            TVector3Single n = face.surfaceNormal;
            for (int32_t k = firstFace[size_t(v)]; k < firstFace[size_t(v) + 1]; ++k) {
                const TFace& other = faceList[faceLists[size_t(k)]];
                if (&other != &face && vector3Dot(face.surfaceNormal, other.surfaceNormal) > cosAngle)
                    n += other.surfaceNormal;
            }
            if (!vector3IsPerfectlyZero(n)) vector3NormalizeInPlace(n);
            result->list()[j] = n;
        }
    }
    if (!fromCcw) result->negate();
    return result;
}

}  // namespace vorx
