#include "platform/priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

// On Linux a nice value belongs to one thread; the process id names the main thread.
bool setNice(pid_t who, int value) { return setpriority(PRIO_PROCESS, static_cast<id_t>(who), value) == 0; }

}  // namespace

bool setTimedWorkPriority(bool high) {
    const pid_t self = static_cast<pid_t>(::syscall(SYS_gettid));
    bool ok = setNice(::getpid(), high ? -10 : 0);
    if (self != ::getpid()) ok = setNice(self, high ? -5 : 0) && ok;
    return ok;
}

}  // namespace platform
