// Views as plain records: the view the module keeps and applies to a scene manager's camera, and
// the view of a whole picture that the model boxes follow.
#pragma once

#include <cstdint>

#include "vorx/base/qorVectors.h"
#include "vorx/scene/qorFrustum.h"

namespace vorx {

// A view as the module keeps and applies it.
struct TCameraViewCfg {
    bool reset = true;  // no view given: the camera takes its first view
    TVector3Single position{};
    TVector3Single direction{};
    TVector3Single up{};
    TVector3Single gravityUp{};  // zero: none
    float scale = 0;
    uint8_t reserved = 0;
    float fieldOfView = 0;  // radians
};

// The view that drawing hands to the model boxes: matrices, frustum and the picture's size.
struct TViewParams {
    TMatrix4Single modelview{};
    TMatrix4Single projection{};
    bool perspective = true;
    TFrustum frustum{};
    int32_t width = 0;
    int32_t height = 0;
    bool changed = false;
};

}  // namespace vorx
