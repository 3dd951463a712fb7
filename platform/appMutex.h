// The single-instance lock of the program.
//
// A named lock that lives as long as the process holds it: an flock() on a lock file in the user's
// runtime folder ($XDG_RUNTIME_DIR, else the temp folder). The system drops the lock when the
// process ends, however it ends, so a crashed instance never blocks the next start.
#pragma once

#include <string>

namespace platform {

class TappMutex {
public:
    TappMutex() = default;
    TappMutex(const TappMutex&) = delete;
    TappMutex& operator=(const TappMutex&) = delete;
    ~TappMutex();

    // Takes the lock named `name`. Returns false when another process holds it already.
    // When the lock file cannot be made at all the lock is not taken and true is returned:
    // a program that cannot tell whether it runs twice starts rather than refusing to.
    bool acquire(const std::string& name);
    // Releases the lock (closes the lock file's handle). Safe to call twice.
    void close();
    bool held() const { return fd_ >= 0; }

    // The folder that holds the lock files, with a trailing "/".
    static std::string lockFolder();

private:
    int fd_ = -1;
};

}  // namespace platform
