// The geometry tests' check of a point against the coordinates it should have, and the signed
// area of a polygon (positive when it turns counter-clockwise, y up).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "trevix/foundation/vxTypes.h"

namespace trevix::testing {

inline void expectPoint(const TcoP& p, double x, double y, double tol = 1e-12) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

inline double signedArea(const TcoP* pts, size_t n) {
    double a = 0;
    for (size_t i = 0; i < n; ++i) {
        const TcoP& p = pts[i];
        const TcoP& q = pts[(i + 1) % n];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

inline double signedArea(const TcoPointArray& pts) { return signedArea(pts.data(), pts.size()); }

}  // namespace trevix::testing
