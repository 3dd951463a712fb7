#include "trevix/model/vxDocStream.h"

#include "trevix/foundation/vxExceptions.h"

#include <cstring>

namespace trevix {

TdocReadStream::TdocReadStream(const void* data, int64_t count) {
    const auto* p = static_cast<const uint8_t*>(data);
    if (count > 0) bytes_.assign(p, p + count);
}

int64_t TdocReadStream::read(void* buffer, int64_t count) {
    if (count <= 0) return 0;
    if (count > size() - position_) throw TvxException(streamReadErrorText);
    std::memcpy(buffer, bytes_.data() + position_, static_cast<size_t>(count));
    position_ += count;
    return count;
}

int64_t TdocReadStream::write(const void*, int64_t) { return 0; }

int64_t TdocReadStream::seek(int64_t offset, TSeekOrigin origin) {
    int64_t target = offset;
    if (origin == TSeekOrigin::soCurrent) target += position_;
    if (origin == TSeekOrigin::soEnd) target += size();
    if (target < 0 || target > size()) return -1;
    position_ = target;
    return position_;
}

void TdocReadStream::setSize(int64_t) {}

}  // namespace trevix
