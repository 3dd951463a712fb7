// The viewing volume of a camera as six planes, used to skip what cannot be seen.
//
// A plane (a, b, c, d) holds a x + b y + c z + d; a point is inside it when the value is >= 0.
// Without a far plane (an infinitely far projection) the sixth plane holds nothing usable and every
// test uses the first five.
#pragma once
#include <cstdint>
#include "vorx/base/qorBoxes.h"
#include "vorx/base/qorVectors.h"

namespace vorx {

enum TFrustumPlane : int32_t { fpLeft = 0, fpRight, fpBottom, fpTop, fpNear, fpFar };

struct TFrustum {
    TVector4Single planes[6];  // left, right, bottom, top, near, far
    bool zFarInfinity;

    // From projection x modelview (by columns).
    void init(const TMatrix4Single& matrix);
    void init(const TMatrix4Single& projection, const TMatrix4Single& modelview);
    // The frustum translated by v, normalised again.
    void moved(const TVector3Single& v);
    // The frustum carried by m (not normalised); this one is left alone.
    TFrustum transformed(const TMatrix4Single& m) const;
    bool mayMeetSphere(const TVector3Single& center, float radiusSqr) const;
    // 0 outside, 1 partly inside, 2 wholly inside.
    uint8_t mayMeetBox(const TBox3D& box) const;
    bool mayMeetBoxQuick(const TBox3D& box) const;
    // The near corners (w = 1), then the far corners (w = 1), or without a far plane the directions
    // from the eye to the near corners (w = 0).
    void calculatePoints(TVector4Single (&points)[8]) const;

    int32_t usedPlanes() const { return zFarInfinity ? 5 : 6; }

private:
    void normalize();
};

}  // namespace vorx
