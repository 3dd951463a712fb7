// The scripting objects that tables and cells hand to user scripts are made by the scripting
// bridge, which installs its makers here; without it a table and its cells have none.
#pragma once

#include <cstdint>
#include <functional>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

struct TtableScripting {
    // The kinds of host object the bridge makes.
    static constexpr int32_t hostTable = 1;
    static constexpr int32_t hostCell = 2;
    static constexpr int32_t hostQuantity = 3;
    // Makes the scripting object of a kind for a host (a table or a cell).
    std::function<TObject*(TObject* host, int32_t kind)> makeHost;
    // Whether a scripting object is still alive; a dead one is dropped before it is reused.
    std::function<bool(TObject* ref)> alive;
    // Releases a reference that a host holds.
    std::function<void(TObject* ref)> release;
    // The stamp of the current script run.
    std::function<void(int32_t& a, int32_t& b)> runStamp;
};

TtableScripting& tableScripting();

}  // namespace trevix
