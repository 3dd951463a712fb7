// Scheduling priority of the process while timed work (slide shows) runs: best effort, since an
// ordinary user may lower a nice value but not raise it.
#pragma once

namespace platform {

// high: the process's main thread gets nice -10 and the calling thread nice -5; otherwise both
// go back to 0. False when the system refused (the priority then stays as it was).
bool setTimedWorkPriority(bool high);

}  // namespace platform
