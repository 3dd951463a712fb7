#include "trevix/canvas/vxPixelStamps.h"

#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trevix {

namespace {

int32_t boxWidth(const TRect& b) { return b.Right - b.Left + 1; }

// Whether n pixels all hold one colour.
bool allOf(const Tcolor32* p, uint32_t n, Tcolor32 colour) {
    uint32_t i = 0;
#if defined(__SSE2__)
    const __m128i c = _mm_set1_epi32(int(colour));
    auto differs = [&](uint32_t at) { return _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)), c); };
    for (; i + 16 <= n; i += 16) {
        const __m128i d = _mm_or_si128(_mm_or_si128(differs(i), differs(i + 4)), _mm_or_si128(differs(i + 8), differs(i + 12)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(d, _mm_setzero_si128())) != 0xFFFF) return false;
    }
#endif
    for (; i < n; ++i)
        if (p[i] != colour) return false;
    return true;
}

// Whether n pixels are those of was; the few pixels between runs are compared in place.
bool samePixels(const Tcolor32* p, const Tcolor32* was, uint32_t n) {
    if (n >= 16) return std::memcmp(p, was, n * sizeof(Tcolor32)) == 0;
    for (uint32_t i = 0; i < n; ++i)
        if (p[i] != was[i]) return false;
    return true;
}

// Asks for the cache lines of n bytes from p on.
void prefetchBytes(const void* p, size_t n) {
    if (n == 0) return;
    const char* from = static_cast<const char*>(p);
    for (size_t at = 0; at < n; at += 64) __builtin_prefetch(from + at);
    __builtin_prefetch(from + n - 1);
}

// n pixels from from to to. Most runs a stamp copies are a few pixels of an outline or a face's
// edge, too short for a call.
void copyRun(Tcolor32* to, const Tcolor32* from, uint32_t n) {
#if defined(__SSE2__)
    if (n >= 4 && n <= 16) {
        // Four pixels a step, the last step ending at the run's end (overlapping the one before).
        auto four = [&](uint32_t at) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at)));
        };
        for (uint32_t at = 0; at + 4 < n; at += 4) four(at);
        four(n - 4);
        return;
    }
    if (n < 4) {
        if (n > 0) to[0] = from[0];
        if (n > 1) to[1] = from[1];
        if (n > 2) to[2] = from[2];
        return;
    }
#endif
    std::memcpy(to, from, size_t(n) * sizeof(Tcolor32));
}

// Runs of one colour shorter than this stay among the literal pixels.
constexpr int32_t shortestRun = 8;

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
    return found != stamps_.end() && found->second.box == box && replayStamp(found->second, dib);
}

bool TpixelStamps::replayKept(const TdibPixels& dib) {
    const auto found = stamps_.find(probe());
    if (found == stamps_.end()) return false;
    const TRect& box = found->second.box;
    // The key holds the bitmap's size; a box beyond the pixels would be a damaged stamp.
    if (box.Left < 0 || box.Top < 0 || box.Right >= dib.width || box.Bottom >= dib.height) return false;
    return replayStamp(found->second, dib);
}

bool TpixelStamps::replayStamp(const Tstamp& s, const TdibPixels& dib) {
    const TRect& box = s.box;
    const int32_t w = boxWidth(box);
    // The box's rows lie a row of the bitmap apart, each a few cache lines long, too short for the
    // memory's own look-ahead, and the stamp's parts lie elsewhere: all are asked for at once.
    for (int32_t y = box.Top; y <= box.Bottom; ++y) prefetchBytes(dib.row(y) + box.Left, size_t(w) * sizeof(Tcolor32));
    prefetchBytes(s.before.data(), s.before.size() * sizeof(Tpiece));
    prefetchBytes(s.literal.data(), s.literal.size() * sizeof(Tcolor32));
    prefetchBytes(s.runs.data(), s.runs.size() * sizeof(Trun));
    prefetchBytes(s.after.data(), s.after.size() * sizeof(Tcolor32));
    const Tpiece* piece = s.before.data();
    const Tcolor32* literal = s.literal.data();
    for (int32_t y = box.Top; y <= box.Bottom; ++y) {
        const Tcolor32* row = dib.row(y) + box.Left;
        for (int32_t x = 0; x < w; ++piece) {
            const uint32_t n = piece->count & ~Tpiece::run;
            if (piece->count & Tpiece::run) {
                if (!allOf(row + x, n, piece->colour)) return false;
            } else {
                if (!samePixels(row + x, literal, n)) return false;
                literal += n;
            }
            x += int32_t(n);
        }
    }
    const Tcolor32* after = s.after.data();
    for (const Trun& run : s.runs) {
        const int32_t y = box.Top + int32_t(run.offset / uint32_t(w)), x = box.Left + int32_t(run.offset % uint32_t(w));
        copyRun(dib.row(y) + x, after, run.count);
        after += run.count;
    }
    return true;
}

size_t& TpixelStamps::slotOf(std::vector<size_t>& table) {
    if (table.empty()) table.assign(seenSlots, 0);
    const size_t h = probe().hash | 1;  // 0 marks an empty slot
    return table[(h >> 1) & (seenSlots - 1)];
}

bool TpixelStamps::seenBefore() {
    const size_t h = probe().hash | 1;
    size_t& slot = slotOf(seen_);
    if (slot == h) return true;
    slot = h;
    return false;
}

bool TpixelStamps::tooLarge() { return !tooLarge_.empty() && slotOf(tooLarge_) == (probe().hash | 1); }

void TpixelStamps::record(const TdibPixels& dib, const TRect& box) {
    pendingKey_ = key_;
    pendingBox_ = box;
    const int32_t w = boxWidth(box);
    pendingBefore_.resize(size_t(w) * size_t(box.Bottom - box.Top + 1));
    Tcolor32* before = pendingBefore_.data();
    for (int32_t y = box.Top; y <= box.Bottom; ++y, before += w)
        std::memcpy(before, dib.row(y) + box.Left, size_t(w) * sizeof(Tcolor32));
    havePending_ = true;
}

void TpixelStamps::finish(const TdibPixels& dib) {
    if (!havePending_) return;
    havePending_ = false;
    Tstamp s;
    s.box = pendingBox_;
    const TRect& box = s.box;
    const int32_t w = boxWidth(box);
    const Tcolor32* before = pendingBefore_.data();
    for (int32_t y = box.Top; y <= box.Bottom; ++y, before += w) {
        const Tcolor32* row = dib.row(y) + box.Left;
        // The row as it was, in pieces.
        int32_t open = -1;  // the first pixel of the literal piece being gathered
        for (int32_t x = 0; x < w;) {
            int32_t end = x + 1;
            while (end < w && before[end] == before[x]) ++end;
            if (end - x >= shortestRun) {
                if (open >= 0) {
                    s.before.push_back({uint32_t(x - open), 0});
                    s.literal.insert(s.literal.end(), before + open, before + x);
                    open = -1;
                }
                s.before.push_back({uint32_t(end - x) | Tpiece::run, before[x]});
            } else if (open < 0) {
                open = x;
            }
            x = end;
        }
        if (open >= 0) {
            s.before.push_back({uint32_t(w - open), 0});
            s.literal.insert(s.literal.end(), before + open, before + w);
        }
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
    s.bytes = pendingKey_.size() + s.before.size() * sizeof(Tpiece) + (s.literal.size() + s.after.size()) * sizeof(Tcolor32) +
        s.runs.size() * sizeof(Trun);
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
    if (spans.overflowed) {
        slotOf(tooLarge_) = probe().hash | 1;
        return;
    }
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
