#include "trevix/canvas/vxPixelStamps.h"

#include <utility>

namespace trevix {

namespace {

int32_t boxWidth(const TRect& b) { return b.Right - b.Left + 1; }

bool sameBox(const TRect& a, const TRect& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

}  // namespace

bool TpixelStamps::replay(const TdibPixels& dib, const TRect& box) {
    const auto found = stamps_.find(key_);
    if (found == stamps_.end()) return false;
    const Tstamp& s = found->second;
    if (!sameBox(s.box, box)) return false;
    const int32_t w = boxWidth(box);
    const size_t rowBytes = size_t(w) * sizeof(Tcolor32);
    const Tcolor32* before = s.before.data();
    for (int32_t y = box.Top; y <= box.Bottom; ++y, before += w)
        if (std::memcmp(dib.row(y) + box.Left, before, rowBytes) != 0) return false;
    const Tcolor32* after = s.after.data();
    for (const Trun& run : s.runs) {
        const int32_t y = box.Top + int32_t(run.offset / uint32_t(w)), x = box.Left + int32_t(run.offset % uint32_t(w));
        std::memcpy(dib.row(y) + x, after, size_t(run.count) * sizeof(Tcolor32));
        after += run.count;
    }
    return true;
}

void TpixelStamps::record(const TdibPixels& dib, const TRect& box) {
    pendingKey_ = key_;
    pending_.box = box;
    const int32_t w = boxWidth(box);
    pending_.before.resize(size_t(w) * size_t(box.Bottom - box.Top + 1));
    Tcolor32* before = pending_.before.data();
    for (int32_t y = box.Top; y <= box.Bottom; ++y, before += w)
        std::memcpy(before, dib.row(y) + box.Left, size_t(w) * sizeof(Tcolor32));
    havePending_ = true;
}

void TpixelStamps::finish(const TdibPixels& dib) {
    if (!havePending_) return;
    havePending_ = false;
    Tstamp s;
    s.box = pending_.box;
    const TRect& box = s.box;
    const int32_t w = boxWidth(box);
    const Tcolor32* before = pending_.before.data();
    for (int32_t y = box.Top; y <= box.Bottom; ++y, before += w) {
        const Tcolor32* row = dib.row(y) + box.Left;
        for (int32_t x = 0; x < w;) {
            if (row[x] == before[x]) {
                ++x;
                continue;
            }
            const int32_t from = x;
            while (x < w && row[x] != before[x]) ++x;
            s.runs.push_back({uint32_t((y - box.Top) * w + from), uint32_t(x - from)});
            s.after.insert(s.after.end(), row + from, row + x);
        }
    }
    s.before = std::move(pending_.before);
    pending_.before = {};
    s.bytes = pendingKey_.size() + (s.before.size() + s.after.size()) * sizeof(Tcolor32) + s.runs.size() * sizeof(Trun);
    if (s.bytes > limit_) return;
    const auto old = stamps_.find(pendingKey_);
    if (old != stamps_.end()) {
        bytes_ -= old->second.bytes;
        stamps_.erase(old);
    }
    if (bytes_ + s.bytes > limit_) clear();
    bytes_ += s.bytes;
    stamps_.emplace(std::move(pendingKey_), std::move(s));
    pendingKey_.clear();
}

void TpixelStamps::clear() {
    stamps_.clear();
    bytes_ = 0;
}

}  // namespace trevix
