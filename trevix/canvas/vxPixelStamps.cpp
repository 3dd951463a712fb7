#include "trevix/canvas/vxPixelStamps.h"

#include <utility>

namespace trevix {

namespace {

int32_t boxWidth(const TRect& b) { return b.Right - b.Left + 1; }

}  // namespace

size_t TpixelStamps::TkeyHash::of(std::string_view key) {
    uint64_t h = 0x9E3779B97F4A7C15u ^ key.size();
    size_t i = 0;
    for (; i + 8 <= key.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, key.data() + i, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDu;
        h ^= h >> 32;
    }
    uint64_t tail = 0;
    std::memcpy(&tail, key.data() + i, key.size() - i);
    h = (h ^ tail) * 0xC4CEB9FE1A85EC53u;
    return size_t(h ^ (h >> 29));
}

TpixelStamps::TkeyProbe TpixelStamps::probe() {
    if (!hashed_) {
        hash_ = TkeyHash::of(key_);
        hashed_ = true;
    }
    return {key_, hash_};
}

bool TpixelStamps::replay(const TdibPixels& dib, const TRect& box) {
    const auto found = stamps_.find(probe());
    if (found == stamps_.end()) return false;
    const Tstamp& s = found->second;
    if (s.box != box) return false;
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

bool TpixelStamps::seenBefore() {
    if (seen_.empty()) seen_.assign(seenSlots, 0);
    const size_t h = probe().hash | 1;  // 0 marks an empty slot
    size_t& slot = seen_[(h >> 1) & (seenSlots - 1)];
    if (slot == h) return true;
    slot = h;
    return false;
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
    drop(stamps_, pendingKey_);
    makeRoom(s.bytes);
    stamps_.emplace(std::move(pendingKey_), std::move(s));
    pendingKey_.clear();
}

const TPolygonRenderer32::TkeptSpans* TpixelStamps::spansOf() {
    const auto found = spans_.find(probe());
    return found == spans_.end() ? nullptr : &found->second.kept;
}

void TpixelStamps::keepSpans(TPolygonRenderer32::TkeptSpans&& spans) {
    if (spans.overflowed) return;
    Tspans s;
    s.bytes = key_.size() + spans.spans.size() * sizeof(spans.spans[0]) + spans.cells.size() * sizeof(uint32_t) +
        spans.runs.size() * sizeof(spans.runs[0]);
    if (s.bytes > limit_) return;
    s.kept = std::move(spans);
    drop(spans_, key_);
    makeRoom(s.bytes);
    spans_.emplace(key_, std::move(s));
}

template <class Tmap>
void TpixelStamps::drop(Tmap& map, const std::string& key) {
    const auto old = map.find(key);
    if (old == map.end()) return;
    bytes_ -= old->second.bytes;
    map.erase(old);
}

void TpixelStamps::makeRoom(size_t bytes) {
    if (bytes_ + bytes > limit_) clear();
    bytes_ += bytes;
}

void TpixelStamps::clear() {
    stamps_.clear();
    spans_.clear();
    bytes_ = 0;
}

}  // namespace trevix
