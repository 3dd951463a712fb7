#include "platform/appMutex.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

bool isOwnFolder(const std::string& dir) {
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

// A folder of the user's own, made with owner-only rights when missing; false when there is none.
bool ownFolder(const std::string& dir) {
    if (dir.empty()) return false;
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return isOwnFolder(dir);
}

std::string envFolder(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : std::string();
}

bool socketAddress(const std::string& path, sockaddr_un& address) {
    if (path.size() >= sizeof(address.sun_path)) return false;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

std::string socketPathOf(const std::string& name) { return TappMutex::lockFolder() + name + ".front"; }

}  // namespace

TappMutex::~TappMutex() { close(); }

std::string TappMutex::lockFolder() {
    std::string dir = envFolder("XDG_RUNTIME_DIR");
    if (!dir.empty() && !isOwnFolder(dir)) dir.clear();
    if (dir.empty()) {
        std::string cache = envFolder("XDG_CACHE_HOME");
        if (cache.empty() && !envFolder("HOME").empty()) cache = envFolder("HOME") + "/.cache";
        if (!cache.empty() && ownFolder(cache)) dir = cache;
    }
    if (dir.empty()) {
        std::string tmp = envFolder("TMPDIR");
        if (tmp.empty()) tmp = "/tmp";
        if (tmp.back() == '/') tmp.pop_back();
        dir = tmp + "/trevix-" + std::to_string(::getuid());
        if (!ownFolder(dir)) dir = tmp;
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
    socketPath_ = socketPathOf(name);
    return true;
}

int TappMutex::listenForKnocks() {
    if (fd_ < 0 || socketPath_.empty()) return -1;
    if (listenFd_ >= 0) return listenFd_;
    sockaddr_un address;
    if (!socketAddress(socketPath_, address)) return -1;
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0) return -1;
    // A socket left by a holder that crashed: the lock is ours, so nobody listens there.
    ::unlink(socketPath_.c_str());
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(s, 4) != 0) {
        ::close(s);
        return -1;
    }
    listenFd_ = s;
    return s;
}

bool TappMutex::takeKnock() {
    if (listenFd_ < 0) return false;
    const int c = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) return false;
    ::close(c);
    return true;
}

bool TappMutex::knock(const std::string& name) {
    sockaddr_un address;
    if (!socketAddress(socketPathOf(name), address)) return false;
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    const bool taken = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return taken;
}

void TappMutex::close() {
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        ::unlink(socketPath_.c_str());
    }
    if (fd_ >= 0) {
        ::close(fd_);  // closing the last handle drops the flock
        fd_ = -1;
    }
}

}  // namespace platform
