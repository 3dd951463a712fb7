// What follows a change made to an object's stored state: by a dialog, or by a signal it takes.
#pragma once

#include "trevix/model/vx2obj.h"

namespace trevix {

// The object is marked changed and its view painted again.
inline void objectChanged(T2obj& obj) {
    obj.changed();
    obj.invalidateView();
}

}  // namespace trevix
