// What the program asks of the running system about itself: its version, its memory and the
// execution state that keeps it from going to sleep.
#pragma once

#include <cstdint>

namespace platform {

// The version numbers in the form the program's version code is made from.
struct OsVersionNumbers {
    int32_t platformId = 0;
    uint32_t major = 0;
    uint32_t minor = 0;
};

// The running system counts as a current desktop system (platform 2, version 10.0), so every
// version-dependent branch of the program takes its modern path.
OsVersionNumbers osVersionNumbers();

// Memory figures in bytes.
struct MemoryFigures {
    uint64_t totalPhys = 0;
    uint64_t availPhys = 0;
    uint64_t totalVirtual = 0;  // address space of the process
    uint64_t availVirtual = 0;  // address space not yet in use
};

// False when the system gives no figures.
bool memoryFigures(MemoryFigures& figures);

// Execution-state flags as the power code of the program uses them.
inline constexpr uint32_t esSystemRequired = 0x00000001;
inline constexpr uint32_t esDisplayRequired = 0x00000002;
inline constexpr uint32_t esAwayModeRequired = 0x00000040;
inline constexpr uint32_t esContinuous = 0x80000000;

// Records the thread's execution state and returns the previous one; sleep is inhibited by the
// desktop session, not by the process.
uint32_t setExecutionState(uint32_t flags);

// The id of a started process; on Linux a process is known by its id already.
uint32_t processId(uint32_t process);
// Lets a process bring its window to the front. The window manager decides that on Linux, so
// this only answers whether the process exists.
bool allowSetForegroundWindow(uint32_t processId);

}  // namespace platform
