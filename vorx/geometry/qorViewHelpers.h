// Orientation and camera helpers shared by the model readers and the NURBS interpolators.
#pragma once

#include "vorx/base/qorBoxes.h"
#include "vorx/base/qorQuaternions.h"
#include "vorx/base/qorVectors.h"

namespace vorx {

// The rotation that turns the default view (direction (0, 0, -1), up (0, 1, 0)) into the given one;
// up is orthogonal to direction. The second form gives it as axis and angle (an SFRotation value).
TQuaternionSingle orientationFromDirectionUp(const TVector3Single& direction, const TVector3Single& up);
void orientationFromDirectionUp(const TVector3Single& direction, const TVector3Single& up, TVector3Single& axis,
                                float& angle);
TMatrix4Single orientationMatrixFromDirectionUp(const TVector3Single& direction, const TVector3Single& up);

// A camera looking at box along an axis (0 = X, 1 = Y, 2 = Z; negated when its flag is false),
// from two of the box's largest sizes before it; (0, 0, 10) for an empty box.
void cameraViewpointForBox(const TBox3D& box, int32_t directionAxis, int32_t upAxis, bool directionPositive,
                           bool upPositive, TVector3Single& position, TVector3Single& direction, TVector3Single& up,
                           TVector3Single& gravityUp);

}  // namespace vorx
