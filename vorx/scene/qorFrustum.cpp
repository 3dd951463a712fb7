#include "vorx/scene/qorFrustum.h"

#include "vorx/base/qorPlanes.h"

namespace vorx {

void TFrustum::normalize() {
    for (int32_t i = 0; i < usedPlanes(); ++i) planeNormalizeInPlace(planes[i]);
}

void TFrustum::init(const TMatrix4Single& matrix) {
    const TVector4Single r0 = matrixRow(matrix, 0), r1 = matrixRow(matrix, 1), r2 = matrixRow(matrix, 2),
                         r3 = matrixRow(matrix, 3);
    planes[fpLeft] = r3 + r0;
    planes[fpRight] = r3 - r0;
    planes[fpBottom] = r3 + r1;
    planes[fpTop] = r3 - r1;
    planes[fpNear] = r3 + r2;
    planes[fpFar] = r3 - r2;
    zFarInfinity = planes[fpFar][0] == 0 && planes[fpFar][1] == 0 && planes[fpFar][2] == 0;
    normalize();
}

void TFrustum::init(const TMatrix4Single& projection, const TMatrix4Single& modelview) {
    init(projection * modelview);
}

void TFrustum::moved(const TVector3Single& v) {
    for (int32_t i = 0; i < usedPlanes(); ++i) {
        TVector4Single& p = planes[i];
        p[3] = static_cast<float>(p[3] - (double(p[0]) * v[0] + double(p[1]) * v[1] + double(p[2]) * v[2]));
    }
    normalize();
}

TFrustum TFrustum::transformed(const TMatrix4Single& m) const {
    TFrustum result;
    result.zFarInfinity = zFarInfinity;
    for (int32_t i = 0; i < 6; ++i) {
        if (i == fpFar && zFarInfinity) {
            result.planes[i] = {{0, 0, 0, 0}};
            continue;
        }
        const TVector4Single& p = planes[i];
        const TVector3Single n{{p[0], p[1], p[2]}};
        const int32_t axis = maxAbsVectorCoord(n);
        TVector3Single point{{0, 0, 0}};
        point[axis] = -p[3] / n[axis];
        const TVector3Single newPoint = matrixMultPoint(m, point);
        // Through the 3x3 part only: a damaged (NaN) matrix gives unusable planes, not an exception.
        TVector3Single newNormal;
        for (int32_t r = 0; r < 3; ++r)
            newNormal[r] = static_cast<float>(double(m[0][r]) * n[0] + double(m[1][r]) * n[1] + double(m[2][r]) * n[2]);
        result.planes[i] = vector4FromVector3(newNormal, -vector3Dot(newNormal, newPoint));
    }
    return result;
}

bool TFrustum::mayMeetSphere(const TVector3Single& center, float radiusSqr) const {
    for (int32_t i = 0; i < usedPlanes(); ++i) {
        const TVector4Single& p = planes[i];
        const float s = p[0] * center[0] + p[1] * center[1] + p[2] * center[2] + p[3];
        if (s < 0 && s * s > radiusSqr) return false;
    }
    return true;
}

namespace {

// The plane's values at the box corners farthest along its normal (pos) and against it (neg).
inline void planeExtremes(const TVector4Single& p, const TBox3D& box, float& pos, float& neg) {
    TVector3Single hi, lo;
    for (int32_t a = 0; a < 3; ++a) {
        if (p[a] >= 0) {
            hi[a] = box[1][a];
            lo[a] = box[0][a];
        } else {
            hi[a] = box[0][a];
            lo[a] = box[1][a];
        }
    }
    pos = p[0] * hi[0] + p[1] * hi[1] + p[2] * hi[2] + p[3];
    neg = p[0] * lo[0] + p[1] * lo[1] + p[2] * lo[2] + p[3];
}

}  // namespace

uint8_t TFrustum::mayMeetBox(const TBox3D& box) const {
    if (box.isEmpty()) return 0;
    bool whollyInside = true;
    for (int32_t i = 0; i < usedPlanes(); ++i) {
        float pos, neg;
        planeExtremes(planes[i], box, pos, neg);
        if (pos < 0) return 0;
        if (neg < 0) whollyInside = false;
    }
    return whollyInside ? 2 : 1;
}

bool TFrustum::mayMeetBoxQuick(const TBox3D& box) const {
    if (box.isEmpty()) return false;
    for (int32_t i = 0; i < usedPlanes(); ++i) {
        float pos, neg;
        planeExtremes(planes[i], box, pos, neg);
        if (pos < 0) return false;
    }
    return true;
}

void TFrustum::calculatePoints(TVector4Single (&points)[8]) const {
    TVector4Double p[6];
    for (int32_t i = 0; i < 6; ++i) p[i] = vector4SingleToDouble(planes[i]);
    // Corners in order: left-bottom, right-bottom, right-top, left-top.
    const int32_t sides[4][2] = {{fpLeft, fpBottom}, {fpRight, fpBottom}, {fpRight, fpTop}, {fpLeft, fpTop}};
    TVector3Double nearCorners[4];
    for (int32_t i = 0; i < 4; ++i) {
        nearCorners[i] = threePlanesIntersectionPoint(p[fpNear], p[sides[i][0]], p[sides[i][1]]);
        points[i] = vector4FromVector3(vector3DoubleToSingle(nearCorners[i]), 1);
    }
    if (!zFarInfinity) {
        for (int32_t i = 0; i < 4; ++i)
            points[4 + i] = vector4FromVector3(
                vector3DoubleToSingle(threePlanesIntersectionPoint(p[fpFar], p[sides[i][0]], p[sides[i][1]])), 1);
        return;
    }
    const TVector3Double eye = threePlanesIntersectionPoint(p[fpLeft], p[fpRight], p[fpBottom]);
    for (int32_t i = 0; i < 4; ++i)
        points[4 + i] = vector4FromVector3(vector3DoubleToSingle(nearCorners[i] - eye), 0);
}

}  // namespace vorx
