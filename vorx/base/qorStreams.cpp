#include "vorx/base/qorStreams.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace vorx {

// ---- TStream -----------------------------------------------------------------------------------

int64_t TStream::size() {
    const int64_t here = position();
    const int64_t end = seek(0, TSeekOrigin::soEnd);
    seek(here, TSeekOrigin::soBeginning);
    return end;
}

void TStream::setSize(int64_t) { throw EStreamError("Stream size cannot be changed"); }

void TStream::readBuffer(void* buffer, int64_t count) {
    if (count > 0 && read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::writeBuffer(const void* buffer, int64_t count) {
    if (count > 0 && write(buffer, count) != count) throw EWriteError("Stream write error");
}

int64_t TStream::copyFrom(TStream& source, int64_t count) {
    if (count == 0) {
        source.setPosition(0);
        count = source.size();
    }
    constexpr int64_t blockSize = 65536;
    std::unique_ptr<uint8_t[]> block(new uint8_t[blockSize]);
    int64_t done = 0;
    while (done < count) {
        const int64_t n = std::min(blockSize, count - done);
        source.readBuffer(block.get(), n);
        writeBuffer(block.get(), n);
        done += n;
    }
    return done;
}

// ---- TMemoryStream -----------------------------------------------------------------------------

namespace {

// From this size on a block is mapped pages of its own.
constexpr size_t mappedBlockMin = size_t(1) << 20;

}  // namespace

TMemoryStream::~TMemoryStream() { release(); }

void TMemoryStream::release() noexcept {
    if (mapped_)
        ::munmap(data_, capacity_);
    else
        std::free(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
    mapped_ = false;
}

void TMemoryStream::reserve(size_t n) {
    if (n <= capacity_) return;
    // At least twice the room, as a growing file asks again and again.
    size_t room = std::max(n, capacity_ > SIZE_MAX / 2 ? SIZE_MAX : 2 * capacity_);
    if (room < mappedBlockMin) {
        void* grown = std::realloc(data_, room);
        if (!grown) throw std::bad_alloc();
        data_ = static_cast<uint8_t*>(grown);
        capacity_ = room;
        return;
    }
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    if (room > SIZE_MAX - page) throw std::bad_alloc();
    room = (room + page - 1) / page * page;
    void* grown = mapped_ ? ::mremap(data_, capacity_, room, MREMAP_MAYMOVE)
                          : ::mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (grown == MAP_FAILED) throw std::bad_alloc();
    // A large stream is written through once, front to back: its pages come in 2 MB at a time,
    // one fault for what would be 512. Where the system gives no huge pages, nothing changes.
    ::madvise(grown, room, MADV_HUGEPAGE);
    if (!mapped_) {
        if (size_ > 0) std::memcpy(grown, data_, size_);
        std::free(data_);
        mapped_ = true;
    }
    data_ = static_cast<uint8_t*>(grown);
    capacity_ = room;
}

void TMemoryStream::resize(size_t n) {
    if (n > size_) {
        reserve(n);
        std::memset(data_ + size_, 0, n - size_);
    }
    size_ = n;
}

int64_t TMemoryStream::read(void* buffer, int64_t count) {
    const int64_t n = std::max<int64_t>(0, std::min(count, size() - position_));
    if (n > 0) std::memcpy(buffer, data_ + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

int64_t TMemoryStream::write(const void* buffer, int64_t count) {
    if (count <= 0) return 0;
    if (position_ > INT64_MAX - count) throw std::bad_alloc();
    const int64_t end = position_ + count;
    if (position_ == size()) {
        // Appended: the bytes go in without the room being cleared first.
        reserve(static_cast<size_t>(end));
        size_ = static_cast<size_t>(end);
    } else if (end > size()) {
        resize(static_cast<size_t>(end));
    }
    std::memcpy(data_ + position_, buffer, static_cast<size_t>(count));
    position_ = end;
    return count;
}

int64_t TMemoryStream::seek(int64_t offset, TSeekOrigin origin) {
    int64_t target = offset;
    if (origin == TSeekOrigin::soCurrent) target += position_;
    if (origin == TSeekOrigin::soEnd) target += size();
    position_ = std::max<int64_t>(0, target);
    return position_;
}

void TMemoryStream::setSize(int64_t newSize) {
    resize(static_cast<size_t>(std::max<int64_t>(0, newSize)));
    position_ = std::min(position_, size());
}

void TMemoryStream::clear() {
    release();
    position_ = 0;
}

void TMemoryStream::loadFromStream(TStream& source) {
    source.setPosition(0);
    const int64_t n = source.size();
    size_ = 0;
    resize(static_cast<size_t>(std::max<int64_t>(0, n)));
    position_ = 0;
    if (n > 0) source.readBuffer(data_, n);
}

void TMemoryStream::saveToStream(TStream& target) const { target.writeBuffer(data_, static_cast<int64_t>(size_)); }

void TMemoryStream::loadFromFile(const std::string& fileName) {
    TFileStream file(fileName, fmOpenRead);
    loadFromStream(file);
}

void TMemoryStream::saveToFile(const std::string& fileName) const {
    TFileStream file(fileName, fmCreate);
    saveToStream(file);
}

// ---- THandleStream -----------------------------------------------------------------------------

int64_t THandleStream::read(void* buffer, int64_t count) {
    int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(handle_, static_cast<uint8_t*>(buffer) + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

int64_t THandleStream::write(const void* buffer, int64_t count) {
    int64_t done = 0;
    while (done < count) {
        const ssize_t n =
            ::write(handle_, static_cast<const uint8_t*>(buffer) + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

int64_t THandleStream::seek(int64_t offset, TSeekOrigin origin) {
    const int whence =
        origin == TSeekOrigin::soBeginning ? SEEK_SET : (origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END);
    return ::lseek(handle_, offset, whence);
}

void THandleStream::setSize(int64_t newSize) {
    if (::ftruncate(handle_, newSize) != 0) throw EStreamError(std::string("Stream size: ") + std::strerror(errno));
}

// ---- TFileStream -------------------------------------------------------------------------------

namespace {

// Only regular files open: a folder, and a pipe or device put where a file was expected (a
// FIFO's open would wait for a writer forever), are refused. The open itself does not wait.
int openFile(const std::string& fileName, uint16_t mode) {
    int flags = O_CLOEXEC | O_NONBLOCK;
    if (mode == fmCreate) {
        flags |= O_RDWR | O_CREAT | O_TRUNC;
    } else {
        switch (mode & 3) {
            case fmOpenWrite: flags |= O_WRONLY; break;
            case fmOpenReadWrite: flags |= O_RDWR; break;
            default: flags |= O_RDONLY; break;
        }
    }
    int fd;
    do {
        fd = ::open(fileName.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return fd;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int reason = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
        ::close(fd);
        errno = reason;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

TFileStream::TFileStream(const std::string& fileName, uint16_t mode)
    : THandleStream(openFile(fileName, mode)), fileName_(fileName) {
    if (handle_ < 0) {
        const std::string reason = std::strerror(errno);
        if (mode == fmCreate) throw EFCreateError("Unable to create file \"" + fileName + "\": " + reason);
        throw EFOpenError("Unable to open file \"" + fileName + "\": " + reason);
    }
}

TFileStream::~TFileStream() {
    if (handle_ >= 0) ::close(handle_);
}

}  // namespace vorx
