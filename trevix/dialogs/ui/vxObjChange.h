// What follows every change a dialog makes to an object.
#pragma once

#include "trevix/model/vx2obj.h"

namespace trevix {

// The object is marked changed and its view painted again.
inline void objectChanged(T2obj& obj) {
    obj.changed();
    obj.invalidateView();
}

}  // namespace trevix
