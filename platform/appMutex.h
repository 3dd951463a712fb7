// The single-instance lock of the program.
//
// A named lock that lives as long as the process holds it: an flock() on a lock file in the user's
// runtime folder ($XDG_RUNTIME_DIR, else the user's cache folder, else a folder of the user's own
// in the temp folder), so that one user's program never keeps another user's from starting. The
// system drops the lock when the process ends, however it ends, so a crashed instance never
// blocks the next start.
//
// Beside the lock the holder listens on a local socket of the same name plus ".front": a second
// start that finds the lock taken knocks there, and the holder brings its window to the front.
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

    // For the holder: a listening socket that a later start knocks on; -1 when none can be made.
    // The caller watches it and calls takeKnock() when it is readable.
    int listenForKnocks();
    // Accepts and drops one pending knock; true when there was one.
    bool takeKnock();
    // For a start that found the lock taken: knocks on the holder's socket. True when the holder
    // took the knock.
    static bool knock(const std::string& name);

private:
    int fd_ = -1;
    int listenFd_ = -1;
    std::string socketPath_;
};

}  // namespace platform
