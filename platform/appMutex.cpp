#include "platform/appMutex.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

TappMutex::~TappMutex() { close(); }

std::string TappMutex::lockFolder() {
    std::string dir;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        struct stat st {};
        if (::stat(run, &st) == 0 && S_ISDIR(st.st_mode)) dir = run;
    }
    if (dir.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        dir = (tmp && *tmp) ? tmp : "/tmp";
    }
    if (dir.back() != '/') dir += '/';
    return dir;
}

bool TappMutex::acquire(const std::string& name) {
    close();
    const std::string path = lockFolder() + name;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return true;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const bool busy = (errno == EWOULDBLOCK);
        ::close(fd);
        return !busy;
    }
    fd_ = fd;
    return true;
}

void TappMutex::close() {
    if (fd_ >= 0) {
        ::close(fd_);  // closing the last handle drops the flock
        fd_ = -1;
    }
}

}  // namespace platform
