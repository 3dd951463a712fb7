// The geometry tests' check of a point against the coordinates it should have.
#pragma once

#include <gtest/gtest.h>

#include "trevix/foundation/vxTypes.h"

namespace trevix::testing {

inline void expectPoint(const TcoP& p, double x, double y, double tol = 1e-12) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

}  // namespace trevix::testing
