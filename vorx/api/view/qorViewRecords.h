// Views as plain records: the view the module keeps and applies to a scene manager's camera.
#pragma once

#include <cstdint>

#include "vorx/base/qorVectors.h"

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

}  // namespace vorx
