// What the system object's power section asks of the system's power manager, and the events it
// answers. The toolkit side serves them over the login manager of the system bus.
#pragma once

#include <cstdint>

namespace trevix {

class TvxAppFrame;

// The power changes of the system.
enum class TpowerEvent : int32_t {
    querySuspend = 0,  // may the system sleep? (granted only while idle)
    querySuspendFailed = 2,  // a granted sleep did not happen
    suspend = 4,  // the system goes to sleep now
    resumeCritical = 6,  // woken after a sleep that nobody was asked about
    resumeSuspend = 7,  // woken after a sleep
};

class TpowerManager {
public:
    virtual ~TpowerManager() = default;
    // true: the system must not sleep; false: it may again.
    virtual void keepAwake(bool on) = 0;
};

// The session ends: the program shuts down as at a normal end, then the process ends with exit
// code 0. Call it from the event loop, not from inside an object that the shut-down frees.
[[noreturn]] void logOffSession(TvxAppFrame& frame);

}  // namespace trevix
