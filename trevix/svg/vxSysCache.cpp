#include "trevix/svg/vxSysCache.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

namespace trevix {

namespace {

// Maps count bytes of the memory file fd with prot for use; false when the map fails.
template <class Use>
bool withView(int fd, int64_t count, int prot, Use&& use) {
    void* view = ::mmap(nullptr, size_t(count), prot, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED) return false;
    use(view);
    ::munmap(view, size_t(count));
    return true;
}

}  // namespace

TsysCache::~TsysCache() {
    if (fd_ >= 0) ::close(fd_);
}

void TsysCache::clear() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

bool TsysCache::store(const void* source, int64_t count) {
    if (count <= 0 || !source) {
        clear();
        return false;
    }
    if (count != size_ || fd_ < 0) {
        clear();
        fd_ = ::memfd_create("trevix-pixel-cache", MFD_CLOEXEC);
        if (fd_ < 0) return false;
        if (::ftruncate(fd_, count) != 0) {
            clear();
            return false;
        }
        size_ = count;
    }
    if (withView(fd_, count, PROT_WRITE, [&](void* view) { std::memcpy(view, source, size_t(count)); })) return true;
    clear();
    return false;
}

bool TsysCache::load(void* target, int64_t count) {
    if (count != size_ || count <= 0 || fd_ < 0 || !target) return false;
    if (withView(fd_, count, PROT_READ, [&](void* view) { std::memcpy(target, view, size_t(count)); })) return true;
    clear();
    return false;
}

void TsysCacheForMap32::clear() {
    TsysCache::clear();
    width = height = 0;
}

bool TsysCacheForMap32::storePixels(const Tcolor32* pixels, int32_t w, int32_t h) {
    if (w <= 0 || h <= 0 || !store(pixels, int64_t(w) * h * 4)) {
        clear();
        return false;
    }
    width = w;
    height = h;
    return true;
}

bool TsysCacheForMap32::loadPixels(Tcolor32* pixels, int32_t w, int32_t h) {
    if (w != width || h != height) return false;
    return load(pixels, int64_t(w) * h * 4);
}

}  // namespace trevix
