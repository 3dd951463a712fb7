#include "vorx/geometry/x3dNodesExtrusion.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "vorx/base/qorLog.h"
#include "vorx/geometry/x3dGeometryFields.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"

namespace vorx {

namespace {

// v normalised, or unchanged when zero.
TVector3Single normalizedOrZero(const TVector3Single& v) {
    TVector3Single r = v;
    vector3NormalizeInPlace(r);
    return r;
}

// r mirrored at the plane through the origin perpendicular to d (dd = d · d, not 0).
TVector3Single mirrored(const TVector3Single& r, const TVector3Single& d, float dd) {
    return r - d * (2 / dd * vector3Dot(d, r));
}

}  // namespace

// ---- helper --------------------------------------------------------------------------------------

void TExtrusionHelper::setNode(TExtrusionNode* extrusion) {
    node = extrusion;
    const int32_t spineCount = node->fdSpine->count();
    high = -1;
    if (spineCount > 0) {
        if (node->fdScale->count() == 0 || node->fdOrientation->count() == 0) {
            writelnWarning("X3d", "Extrusion: scale/orientation missing");
        } else {
            high = spineCount - 1;
            if (node->fdScale->count() > 1 && node->fdScale->count() < spineCount)
                writelnWarning("X3d", "Extrusion: (1 < scale.count < spine.count)");
            if (node->fdOrientation->count() > 1 && node->fdOrientation->count() < spineCount)
                writelnWarning("X3d", "Extrusion: (1 < orientation.count < spine.count)");
        }
    }
    spineClosed = node->spineClosed();
    crossSectionClosed = node->crossSectionClosed();
    closedCount = crossSectionClosed ? 1 : 0;
    seamless = spineClosed && high >= 0 && vector2PerfectlyEquals(scaleAt(0), scaleAt(high)) &&
        vector4PerfectlyEquals(orientationAt(0), orientationAt(high));
}

namespace {

// v normalized; for a zero v, the first spine segment that is not zero, else (0, 1, 0).
TVector3Single directionOrFirstSegment(const TVector3Single& v, const TVector3Single* s, int32_t n) {
    if (!vector3IsZero(v)) return normalizedOrZero(v);
    for (int32_t k = 0; k < n; ++k)
        if (!vector3IsZero(s[k + 1] - s[k])) return normalizedOrZero(s[k + 1] - s[k]);
    return vector3(0, 1, 0);
}

// The axes of a spine of one point.
void upright(TVector3Single& y, TVector3Single& z) {
    y = vector3(0, 1, 0);
    z = vector3(0, 0, 1);
}

}  // namespace

TVector2Single TExtrusionHelper::scaleAt(int32_t i) const {
    const auto& list = node->fdScale->items();
    return list.list()[list.count() < node->fdSpine->count() ? 0 : i];
}

TVector4Single TExtrusionHelper::orientationAt(int32_t i) const {
    const auto& list = node->fdOrientation->items();
    return list.list()[list.count() < node->fdSpine->count() ? 0 : i];
}

void TExtrusionHelper::standardAxes(int32_t i, TVector3Single& y, TVector3Single& z, const TVector3Single& lastY,
                                    const TVector3Single& lastZ) const {
    const TVector3Single* s = node->fdSpine->items().list();
    const int32_t n = high;
    if (n == 0) return upright(y, z);
    auto firstZ = [&](TVector3Single& result) {
        for (int32_t k = 0; k + 2 <= n; ++k) {
            result = vector3Cross(s[k + 2] - s[k + 1], s[k] - s[k + 1]);
            if (!vector3IsZero(result)) return true;
        }
        return false;
    };
    // The Z that turns with (0, 1, 0) onto Y.
    auto straightZ = [&](const TVector3Single& yAxis) {
        const TVector3Single up = vector3(0, 1, 0);
        const TVector3Single axis = vector3Cross(up, yAxis);
        if (vector3IsZero(axis)) return vector3(0, 0, 1);
        const float a = angleRadBetweenVectors(up, yAxis);
        const float plus = pointsDistanceSqr(rotatePointAroundAxis(up, axis, a), yAxis);
        const float minus = pointsDistanceSqr(rotatePointAroundAxis(up, axis, -a), yAxis);
        return rotatePointAroundAxis(vector3(0, 0, 1), axis, minus < plus ? -a : a);
    };
    auto yOrFallback = [&](const TVector3Single& v) { return directionOrFirstSegment(v, s, n); };

    if (spineClosed && (i == 0 || i == n)) {
        y = yOrFallback(s[1] - s[n - 1]);
        z = vector3Cross(s[1] - s[0], s[n - 1] - s[0]);
        if (vector3IsZero(z) && !firstZ(z)) z = straightZ(y);
        z = normalizedOrZero(z);
    } else if (i == 0) {
        y = yOrFallback(s[1] - s[0]);
        z = firstZ(z) ? normalizedOrZero(z) : straightZ(y);
    } else if (i == n) {
        const TVector3Single d = s[n] - s[n - 1];
        y = vector3IsZero(d) ? lastY : normalizedOrZero(d);
        z = lastZ;
    } else {
        const TVector3Single d = s[i + 1] - s[i - 1];
        y = vector3IsZero(d) ? lastY : normalizedOrZero(d);
        z = vector3Cross(s[i + 1] - s[i], s[i - 1] - s[i]);
        z = vector3IsZero(z) ? lastZ : normalizedOrZero(z);
    }
    if (i > 0 && vector3Dot(z, lastZ) < 0) z = -z;
}

void TExtrusionHelper::minimizingAxes(int32_t i, TVector3Single& y, TVector3Single& z, const TVector3Single& lastY,
                                      const TVector3Single& lastZ) const {
    const TVector3Single* s = node->fdSpine->items().list();
    const int32_t n = high;
    if (n == 0) return upright(y, z);
    auto yOrFallback = [&](const TVector3Single& v) { return directionOrFirstSegment(v, s, n); };
    if (i == 0) {
        y = yOrFallback(spineClosed ? s[1] - s[n - 1] : s[1] - s[0]);
        const TVector3Single axes[3] = {vector3(1, 0, 0), vector3(0, 1, 0), vector3(0, 0, 1)};
        TVector3Single e = axes[2];
        for (int k = 0; k < 2; ++k)
            if (vector3LengthSqr(vector3Cross(axes[k], y)) >= 0.0001f * vector3LengthSqr(y)) {
                e = axes[k];
                break;
            }
        z = normalizedOrZero(vector3Cross(e, y));
        return;
    }
    const TVector3Single d1 = s[i] - s[i - 1];
    const float q1 = vector3Dot(d1, d1);
    if (q1 == 0) {
        // A segment of length 0 has no direction to turn the frame by: the frame carries on.
        y = lastY;
        z = lastZ;
        return;
    }
    const TVector3Single rL = mirrored(lastZ, d1, q1);
    const TVector3Single tL = mirrored(lastY, d1, q1);
    TVector3Single tangent;
    if (i < n)
        tangent = s[i + 1] - s[i - 1];
    else
        tangent = spineClosed ? yOrFallback(s[1] - s[n - 1]) : s[n] - s[n - 1];
    y = vector3IsZero(tangent) ? lastY : normalizedOrZero(tangent);
    const TVector3Single d2 = y - tL;
    const float q2 = vector3Dot(d2, d2);
    if (q2 == 0) {
        z = lastZ;
        return;
    }
    z = normalizedOrZero(mirrored(rL, d2, q2));
    if (vector3Dot(z, lastZ) < 0) z = -z;
}

TMatrix4Single TExtrusionHelper::spineFrame(int32_t i, TVector3Single& lastY, TVector3Single& lastZ) const {
    TVector3Single x, y, z;
    if (node->minimizeFrameRotation) {
        minimizingAxes(i, y, z, lastY, lastZ);
        x = high == 0 ? vector3(1, 0, 0) : normalizedOrZero(vector3Cross(y, z));
    } else {
        standardAxes(i, y, z, lastY, lastZ);
        x = vector3Cross(y, z);
    }
    lastY = y;
    lastZ = z;
    const TVector2Single scale = scaleAt(i);
    const TVector4Single orientation = orientationAt(i);
    TMatrix4Single rotation = identityMatrix4Single;
    if (orientation[3] != 0)
        rotation = rotationMatrixRad(orientation[3], vector3(orientation[0], orientation[1], orientation[2]));
    return transformToCoordsMatrix(node->fdSpine->items().list()[i], x, y, z) * rotation *
        scalingMatrix(vector3(scale[0], 1, scale[1]));
}

// ---- node ----------------------------------------------------------------------------------------

TExtrusionNode::TExtrusionNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGeometryNode(name, baseUrl),
      fdBeginCap(addFieldWith(new TSFBool(this, false, "beginCap", true), {xcGeometry})),
      fdCcw(addFieldWith(new TSFBool(this, false, "ccw", true), {xcGeometry})),
      fdConvex(addFieldWith(new TSFBool(this, false, "convex", true), {xcGeometry})),
      fdCreaseAngle(addFieldWith(new TSFFloat(this, false, "creaseAngle", 0), {xcGeometry})),
      fdCrossSection(
          addFieldWith(new TMFVec2f(this, false, "crossSection",
                                    {vector2(1, 1), vector2(1, -1), vector2(-1, -1), vector2(-1, 1), vector2(1, 1)}),
                       {xcGeometry})),
      fdEndCap(addFieldWith(new TSFBool(this, false, "endCap", true), {xcGeometry})),
      fdOrientation(addFieldWith(new TMFRotation(this, false, "orientation", {vector4(0, 0, 1, 0)}), {xcGeometry})),
      fdScale(addFieldWith(new TMFVec2f(this, false, "scale", {vector2(1, 1)}), {xcGeometry})),
      fdSolid(addFieldWith(new TSFBool(this, false, "solid", true), {xcGeometry})),
      fdSpine(addFieldWith(new TMFVec3f(this, false, "spine", {vector3(0, 0, 0), vector3(0, 1, 0)}), {xcGeometry})),
      fdTexCoord(addFieldWith(
          new TSFNode(this, true, "texCoord",
                      {nodeClassOf<TTextureCoordinateGeneratorNode>(), nodeClassOf<TProjectedTextureCoordinateNode>(),
                       nodeClassOf<TMultiTextureCoordinateNode>()}),
          {xcGeometry})) {
    fdCreaseAngle->angle = true;
    addEvent(eventSet_crossSection = newSetFieldEvent<TMFVec2fEvent>(this, fdCrossSection));
    addEvent(eventSet_orientation = newSetFieldEvent<TMFRotationEvent>(this, fdOrientation));
    addEvent(eventSet_scale = newSetFieldEvent<TMFVec2fEvent>(this, fdScale));
    addEvent(eventSet_spine = newSetFieldEvent<TMFVec3fEvent>(this, fdSpine));
}

bool TExtrusionNode::spineClosed() const {
    const auto& s = fdSpine->items();
    return s.count() > 0 && vector3PerfectlyEquals(s.list()[0], s.list()[s.count() - 1]);
}

bool TExtrusionNode::crossSectionClosed() const {
    const auto& c = fdCrossSection->items();
    return c.count() > 0 && vector2PerfectlyEquals(c.list()[0], c.list()[c.count() - 1]);
}

TVector3Single TExtrusionNode::crossSectionPoint(int32_t j) const {
    const TVector2Single p = fdCrossSection->items().list()[j];
    return vector3(p[0], 0, p[1]);
}

TX3DNode* TExtrusionNode::sharedTexCoord() const {
    return fdTexCoord->value() && fdTexCoord->currentChildAllowed() ? fdTexCoord->value() : nullptr;
}

bool TExtrusionNode::autoGenerate3DTexCoords() const { return sharedTexCoord() == nullptr; }

void* TExtrusionNode::directEnumerateActive(const TEnumerateChildrenFunction& handler) {
    if (void* r = TX3DNode::directEnumerateActive(handler)) return r;
    return fdTexCoord->value() ? handler(this, fdTexCoord->value()) : nullptr;
}

TBox3D TExtrusionNode::pointsBox(const TMatrix4Single* transformation) {
    TExtrusionHelper helper;
    helper.setNode(this);
    TBox3D box = emptyBox3D;
    TVector3Single lastY = vector3(0, 0, 0), lastZ = vector3(0, 0, 0);
    for (int32_t i = 0; i <= helper.high; ++i) {
        TMatrix4Single frame = helper.spineFrame(i, lastY, lastZ);
        if (transformation) frame = *transformation * frame;
        for (int32_t j = 0; j < fdCrossSection->count(); ++j)
            box.includePoint(matrixMultPoint(frame, crossSectionPoint(j)));
    }
    return box;
}

TBox3D TExtrusionNode::boundingBox(const TTraverseState& state, TAbstractGeometryNode*, const TTraverseState*) {
    return pointsBox(&state.transformation);
}

TBox3D TExtrusionNode::localBoundingBox(const TTraverseState&, TAbstractGeometryNode*, const TTraverseState*) {
    return pointsBox(nullptr);
}

int32_t TExtrusionNode::trianglesCount(const TTraverseState&, bool, TAbstractGeometryNode*, const TTraverseState*) {
    TExtrusionHelper helper;
    helper.setNode(this);
    if (helper.high == -1) return 0;
    const int32_t m = fdCrossSection->count();
    // An empty cross section has no sides (its m - 1 would count them negative).
    int32_t result = 2 * helper.high * std::max(m - 1, 0);
    if (m >= 2) {
        const int32_t cap = std::max(0, m - helper.closedCount - 2);
        if (fdBeginCap->value()) result += cap;
        if (fdEndCap->value()) result += cap;
    }
    return result;
}

TAbstractGeometryNode* TExtrusionNode::createProxy(TTraverseState*&, bool) {
    TExtrusionHelper helper;
    helper.setNode(this);
    const int32_t high = helper.high;
    const int32_t m = fdCrossSection->count();
    std::unique_ptr<TIndexedFaceSetNode> ifs(new TIndexedFaceSetNode(name, baseUrl));

    auto* coord = new TCoordinateNode("", baseUrl);
    ifs->fdCoord->setValue(coord);
    std::vector<TVector3Single> points;
    points.reserve(size_t(high + 1) * size_t(m));
    TVector3Single lastY = vector3(0, 0, 0), lastZ = vector3(0, 0, 0);
    for (int32_t i = 0; i <= high; ++i) {
        const TMatrix4Single frame = helper.spineFrame(i, lastY, lastZ);
        for (int32_t j = 0; j < m; ++j) points.push_back(matrixMultPoint(frame, crossSectionPoint(j)));
    }
    coord->fdPoint->setItems(std::span<const TVector3Single>(points));

    const bool caps = fdBeginCap->value() || fdEndCap->value();
    const bool generateTex = sharedTexCoord() == nullptr;
    if (!generateTex) {
        ifs->fdTexCoord->setValue(sharedTexCoord());
    } else {
        std::vector<TVector2Single> tex;
        for (int32_t i = 0; i <= high; ++i)
            for (int32_t j = 0; j < m; ++j)
                tex.push_back(vector2(m < 2 ? 0 : float(j) / float(m - 1), high <= 0 ? 0 : float(i) / float(high)));
        if (caps) {
            TVector2Single lo = vector2(0, 0), hi = vector2(0, 0);
            for (int32_t j = 0; j < m; ++j) {
                const TVector2Single p = fdCrossSection->items().list()[j];
                for (int k = 0; k < 2; ++k) {
                    lo[k] = j == 0 ? p[k] : std::min(lo[k], p[k]);
                    hi[k] = j == 0 ? p[k] : std::max(hi[k], p[k]);
                }
            }
            const int k = hi[1] - lo[1] > hi[0] - lo[0] ? 1 : 0;
            const float extent = hi[k] - lo[k];
            const bool flat = m == 0 || singleIsZero(extent);
            const float offset = flat ? 0 : -lo[k], factor = flat ? 1 : 1 / extent;
            for (int32_t j = 0; j < m; ++j) {
                const TVector2Single p = fdCrossSection->items().list()[j];
                tex.push_back(vector2((p[0] + offset) * factor, (p[1] + offset) * factor));
            }
        }
        auto* texCoord = new TTextureCoordinateNode("", baseUrl);
        ifs->fdTexCoord->setValue(texCoord);
        texCoord->fdPoint->setItems(std::span<const TVector2Single>(tex));
    }

    std::vector<int32_t> index, texIndex;
    auto put = [&](int32_t a, int32_t b) {
        const int32_t wa = a == high && helper.seamless ? 0 : a;
        const int32_t wb = b == m - 1 && helper.crossSectionClosed ? 0 : b;
        index.push_back(m * wa + wb);
        texIndex.push_back(m * a + b);
    };
    auto endFace = [&] {
        index.push_back(-1);
        texIndex.push_back(-1);
    };
    for (int32_t i = 1; i <= high; ++i)
        for (int32_t j = 1; j < m; ++j) {
            put(i - 1, j - 1);
            put(i - 1, j);
            put(i, j);
            put(i, j - 1);
            endFace();
        }
    const int32_t capTex = (high + 1) * m;
    if (high >= 0 && fdBeginCap->value()) {
        for (int32_t j = m - 1; j >= helper.closedCount; --j) {
            put(0, j);
            texIndex.back() = capTex + j;
        }
        endFace();
    }
    if (high >= 0 && fdEndCap->value()) {
        for (int32_t j = helper.closedCount; j < m; ++j) {
            put(high, j);
            texIndex.back() = capTex + j;
        }
        endFace();
    }
    ifs->fdCoordIndex->setItems(std::span<const int32_t>(index));
    if (generateTex) ifs->fdTexCoordIndex->setItems(std::span<const int32_t>(texIndex));

    ifs->fdSolid->setValue(fdSolid->value());
    ifs->fdCcw->setValue(fdCcw->value());
    ifs->fdCreaseAngle->setValue(fdCreaseAngle->value());
    ifs->fdConvex->setValue(fdConvex->value());
    return ifs.release();
}

void registerExtrusionNodes(TNodesManager& manager) { manager.registerClasses({nodeClassOf<TExtrusionNode>()}); }

}  // namespace vorx
