#include "trevix/foundation/vxStream.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trevix {

namespace {

// Typed streams move mostly values of 1 to 10 bytes; fixed-size copies of those stay inline
// instead of going through the library's general copy.
inline void copyBytes(uint8_t* to, const uint8_t* from, int64_t n) {
    switch (n) {
        case 1: *to = *from; return;
        case 2: std::memcpy(to, from, 2); return;
        case 4: std::memcpy(to, from, 4); return;
        case 8: std::memcpy(to, from, 8); return;
        case 10: std::memcpy(to, from, 10); return;
        default: std::memcpy(to, from, static_cast<size_t>(n)); return;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TStream

int64_t TStream::size() {
    const int64_t pos = position();
    const int64_t end = seek(0, TSeekOrigin::soEnd);
    seek(pos, TSeekOrigin::soBeginning);
    return end;
}

void TStream::readBuffer(void* buffer, int64_t count) {
    if (count != 0 && read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::writeBuffer(const void* buffer, int64_t count) {
    if (count != 0 && write(buffer, count) != count) throw EWriteError("Stream write error");
}

int64_t TStream::copyFrom(TStream& source, int64_t count) {
    if (count == 0) {
        source.setPosition(0);
        count = source.size();
    }
    constexpr int64_t chunk = 64 * 1024;
    std::vector<uint8_t> buffer(static_cast<size_t>(count < chunk ? (count > 0 ? count : 1) : chunk));
    int64_t done = 0;
    while (done < count) {
        const int64_t n = count - done < chunk ? count - done : chunk;
        source.readBuffer(buffer.data(), n);
        writeBuffer(buffer.data(), n);
        done += n;
    }
    return done;
}

// ---------------------------------------------------------------------------------------------
// TMemoryStream

TMemoryStream::~TMemoryStream() {
    settle();
    std::free(memory_);
}

bool TMemoryStream::openWindow(TmemoryWindow& window) {
    settle();
    if (!memory_ || position_ < 0 || position_ > size_) return false;
    window.base = memory_;
    window.cur = memory_ + position_;
    window.dataEnd = memory_ + size_;
    window.blockEnd = memory_ + capacity_;
    window_ = &window;
    return true;
}

void TMemoryStream::closeWindow() const {
    TmemoryWindow& window = *window_;
    // The window opened at or before the end of the data and its writes are contiguous, so the
    // data now reach the position if they did not already.
    position_ = window.cur - window.base;
    if (position_ > size_) size_ = position_;
    window = TmemoryWindow{};
    window_ = nullptr;
}

void TMemoryStream::reserve(int64_t needed) {
    if (needed <= capacity_) return;
    // Grow by a quarter at least so that appending value by value stays linear.
    int64_t capacity = capacity_ + capacity_ / 4;
    if (capacity < needed) capacity = needed;
    if (capacity < 256) capacity = 256;
    capacity = (capacity + 255) & ~int64_t(255);
    void* p = std::realloc(memory_, static_cast<size_t>(capacity));
    if (!p) throw std::bad_alloc();
    memory_ = static_cast<uint8_t*>(p);
    capacity_ = capacity;
}

int64_t TMemoryStream::read(void* buffer, int64_t count) {
    settle();
    if (count <= 0 || position_ < 0 || position_ >= size_) return 0;
    const int64_t n = size_ - position_ < count ? size_ - position_ : count;
    copyBytes(static_cast<uint8_t*>(buffer), memory_ + position_, n);
    position_ += n;
    return n;
}

int64_t TMemoryStream::write(const void* buffer, int64_t count) {
    settle();
    if (count <= 0 || position_ < 0) return 0;
    const int64_t end = position_ + count;
    if (end > size_) {
        reserve(end);
        // A position set beyond the end leaves a gap; it reads as zeros.
        if (position_ > size_) std::memset(memory_ + size_, 0, static_cast<size_t>(position_ - size_));
        size_ = end;
    }
    copyBytes(memory_ + position_, static_cast<const uint8_t*>(buffer), count);
    position_ = end;
    return count;
}

int64_t TMemoryStream::seek(int64_t offset, TSeekOrigin origin) {
    settle();
    int64_t base = 0;
    if (origin == TSeekOrigin::soCurrent)
        base = position_;
    else if (origin == TSeekOrigin::soEnd)
        base = size_;
    // A position before the start is kept as such: reads and writes there move nothing.
    position_ = base + offset;
    return position_;
}

void TMemoryStream::setSize(int64_t newSize) {
    settle();
    if (newSize < 0) newSize = 0;
    reserve(newSize);
    size_ = newSize;
    if (position_ > size_) position_ = size_;
}

void TMemoryStream::clear() {
    settle();
    std::free(memory_);
    memory_ = nullptr;
    size_ = capacity_ = position_ = 0;
}

void TMemoryStream::loadFromStream(TStream& source) {
    settle();
    source.setPosition(0);
    const int64_t n = source.size();
    setSize(n);
    position_ = 0;
    source.readBuffer(memory_, n);
}

void TMemoryStream::saveToStream(TStream& target) const {
    settle();
    target.writeBuffer(memory_, size_);
}

// ---------------------------------------------------------------------------------------------
// THandleStream

namespace {

// Repeats a read or write of the rest until all of count is done, the descriptor reports an end
// or an error; a call broken by a signal is made again. Returns what was done.
template <class Transfer>
int64_t transferAll(int64_t count, Transfer transfer) {
    int64_t done = 0;
    while (done < count) {
        const ssize_t n = transfer(done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

}  // namespace

int64_t THandleStream::read(void* buffer, int64_t count) {
    auto* p = static_cast<uint8_t*>(buffer);
    return transferAll(count, [&](int64_t done, size_t n) { return ::read(handle_, p + done, n); });
}

int64_t THandleStream::write(const void* buffer, int64_t count) {
    const auto* p = static_cast<const uint8_t*>(buffer);
    return transferAll(count, [&](int64_t done, size_t n) { return ::write(handle_, p + done, n); });
}

int64_t THandleStream::seek(int64_t offset, TSeekOrigin origin) {
    const int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET
        : origin == TSeekOrigin::soCurrent                ? SEEK_CUR
                                                          : SEEK_END;
    return ::lseek(handle_, offset, whence);
}

int64_t THandleStream::size() {
    struct stat st {};
    if (::fstat(handle_, &st) != 0) return -1;
    return st.st_size;
}

void THandleStream::setSize(int64_t newSize) {
    if (newSize < 0) newSize = 0;
    const int64_t pos = position();
    if (::ftruncate(handle_, newSize) != 0) throw EStreamError(std::strerror(errno));
    if (pos > newSize) seek(newSize, TSeekOrigin::soBeginning);
}

// ---------------------------------------------------------------------------------------------
// TFileStream

int TFileStream::openFileHandle(const std::string& fileName, uint16_t mode, int& error) {
    error = 0;
    const bool create = mode == fmCreate;
    int flags = O_CLOEXEC;
    if (create) {
        flags |= O_RDWR | O_CREAT;
    } else {
        switch (mode & 3) {
            case 1: flags |= O_WRONLY; break;
            case 2: flags |= O_RDWR; break;
            default: flags |= O_RDONLY; break;
        }
    }
    // Opened without blocking, so a FIFO or a device cannot stall the open; then only a regular
    // file is kept: a FIFO would block every read, a device may never end.
    const int fd = ::open(fileName.c_str(), flags | O_NONBLOCK, 0666);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    int lock = 0;
    if (create) {
        lock = LOCK_EX;
    } else {
        switch (mode & 0xF0) {
            case fmShareExclusive:
            case fmShareDenyRead: lock = LOCK_EX; break;
            case fmShareDenyWrite: lock = LOCK_SH; break;
            default: break;
        }
    }
    if (lock != 0) {
        int r;
        do r = ::flock(fd, lock | LOCK_NB);
        while (r != 0 && errno == EINTR);
        if (r != 0) {
            error = errno == EWOULDBLOCK ? EWOULDBLOCK : errno;
            ::close(fd);
            return -1;
        }
    }
    if (create && ::ftruncate(fd, 0) != 0) {
        error = errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

void TFileStream::raiseOpenFailure(const std::string& fileName, uint16_t mode, int error) {
    const std::string text = std::strerror(error);
    if (mode == fmCreate) throw EFCreateError("Unable to create file \"" + fileName + "\": " + text, error);
    throw EFOpenError("Unable to open file \"" + fileName + "\": " + text, error);
}

TFileStream::TFileStream(const std::string& fileName, uint16_t mode) : THandleStream(-1), fileName_(fileName) {
    int error = 0;
    handle_ = openFileHandle(fileName, mode, error);
    if (handle_ < 0) raiseOpenFailure(fileName, mode, error);
}

TFileStream::~TFileStream() {
    if (handle_ >= 0) ::close(handle_);  // closing also releases the sharing lock
}

}  // namespace trevix
