#include "platform/osInfo.h"

#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace platform {

OsVersionNumbers osVersionNumbers() { return {2, 10, 0}; }

namespace {

// "MemAvailable" counts what can be had without swapping, page cache included; sysinfo's free
// figure would call a machine with a full cache short of memory.
bool readMemAvailable(uint64_t& bytes) {
    FILE* f = std::fopen("/proc/meminfo", "r");
    if (!f) return false;
    char line[256];
    bool found = false;
    while (std::fgets(line, sizeof line, f)) {
        unsigned long long kb = 0;
        if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) {
            bytes = static_cast<uint64_t>(kb) * 1024;
            found = true;
            break;
        }
    }
    std::fclose(f);
    return found;
}

uint64_t addressSpaceInUse() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long long pages = 0;
    const int n = std::fscanf(f, "%llu", &pages);
    std::fclose(f);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return n == 1 && pageSize > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) : 0;
}

}  // namespace

bool memoryFigures(MemoryFigures& figures) {
    figures = MemoryFigures{};
    struct sysinfo si;
    if (sysinfo(&si) != 0) return false;
    const uint64_t unit = si.mem_unit ? si.mem_unit : 1;
    figures.totalPhys = static_cast<uint64_t>(si.totalram) * unit;
    if (!readMemAvailable(figures.availPhys)) figures.availPhys = static_cast<uint64_t>(si.freeram) * unit;

    // The user half of the x86-64 address space, or less when a limit is set.
    uint64_t space = uint64_t(1) << 47;
    struct rlimit lim;
    if (getrlimit(RLIMIT_AS, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY && lim.rlim_cur < space) space = lim.rlim_cur;
    const uint64_t used = addressSpaceInUse();
    figures.totalVirtual = space;
    figures.availVirtual = used < space ? space - used : 0;
    return true;
}

namespace {
std::atomic<uint32_t> executionState{esContinuous};
}

uint32_t setExecutionState(uint32_t flags) { return executionState.exchange(flags); }

uint32_t processId(uint32_t process) { return process; }

bool allowSetForegroundWindow(uint32_t processId) {
    return processId != 0 && (::kill(pid_t(processId), 0) == 0 || errno == EPERM);
}

}  // namespace platform
