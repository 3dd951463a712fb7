// Orientation and camera helpers shared by the model readers and the NURBS interpolators.
#pragma once

#include "vorx/base/qorBoxes.h"
#include "vorx/base/qorVectors.h"

namespace vorx {

// The rotation (axis in x, y, z, angle in w) that turns the default direction (0, 0, -1) onto
// direction and the default up (0, 1, 0) onto up. up is made orthogonal to direction first.
TVector4Single orientationFromDirectionUp(const TVector3Single& direction, const TVector3Single& up);

// A camera looking at box along an axis (0 = X, 1 = Y, 2 = Z; negated when its flag is false),
// from two of the box's largest sizes before it; (0, 0, 10) for an empty box.
void cameraViewpointForBox(const TBox3D& box, int32_t directionAxis, int32_t upAxis, bool directionPositive,
                           bool upPositive, TVector3Single& position, TVector3Single& direction, TVector3Single& up,
                           TVector3Single& gravityUp);

}  // namespace vorx
