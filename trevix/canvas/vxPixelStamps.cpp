#include "trevix/canvas/vxPixelStamps.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "trevix/gdi/vxBlend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#define TREVIX_STAMPS_AVX2 1
#endif

namespace trevix {

namespace {

int32_t boxWidth(const TRect& b) { return b.Right - b.Left + 1; }

#ifdef TREVIX_STAMPS_AVX2
// A replay's check reads most of a box's pixels: eight a step where the processor has the
// instructions.
const bool wideChecks = hasAvx2();

// The xor of eight pixels with eight others (or one colour).
__attribute__((target("avx2"))) inline __m256i differs8(const Tcolor32* p, __m256i was) {
    return _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), was);
}
__attribute__((target("avx2"))) inline __m256i differs8(const Tcolor32* p, const Tcolor32* was) {
    return differs8(p, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(was)));
}

// allOf for n >= 8: the last step ends at the run's end (overlapping the one before).
__attribute__((target("avx2"))) bool allOf8(const Tcolor32* p, uint32_t n, Tcolor32 colour) {
    const __m256i c = _mm256_set1_epi32(int(colour));
    __m256i d = differs8(p + n - 8, c);
    uint32_t i = 0;
    for (; i + 32 <= n; i += 32) {
        d = _mm256_or_si256(_mm256_or_si256(d, _mm256_or_si256(differs8(p + i, c), differs8(p + i + 8, c))),
                            _mm256_or_si256(differs8(p + i + 16, c), differs8(p + i + 24, c)));
        if (!_mm256_testz_si256(d, d)) return false;
    }
    for (; i + 8 < n; i += 8) d = _mm256_or_si256(d, differs8(p + i, c));
    return _mm256_testz_si256(d, d) != 0;
}

// samePixels for 8 <= n <= 64.
__attribute__((target("avx2"))) bool samePixels8(const Tcolor32* p, const Tcolor32* was, uint32_t n) {
    __m256i d = differs8(p + n - 8, was + n - 8);
    for (uint32_t i = 0; i + 8 < n; i += 8) d = _mm256_or_si256(d, differs8(p + i, was + i));
    return _mm256_testz_si256(d, d) != 0;
}
#endif

// Whether n pixels all hold one colour.
bool allOf(const Tcolor32* p, uint32_t n, Tcolor32 colour) {
#ifdef TREVIX_STAMPS_AVX2
    if (n >= 8 && wideChecks) return allOf8(p, n, colour);
#endif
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
#ifdef TREVIX_STAMPS_AVX2
    if (n >= 8 && n <= 64 && wideChecks) return samePixels8(p, was, n);
#endif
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

// The first pixel from x on (or n) that is not colour, four a step over long runs.
int32_t sameFrom(const Tcolor32* p, int32_t x, int32_t n, Tcolor32 colour) {
#if defined(__SSE2__)
    const __m128i c = _mm_set1_epi32(int(colour));
    for (; x + 4 <= n; x += 4)
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x)), c)) != 0xFFFF)
            break;
#endif
    while (x < n && p[x] == colour) ++x;
    return x;
}

// The first pixel from x on (or n) where p differs from was, four a step over unchanged stretches.
int32_t unchangedFrom(const Tcolor32* p, const Tcolor32* was, int32_t x, int32_t n) {
#if defined(__SSE2__)
    for (; x + 4 <= n; x += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(was + x));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, b)) != 0xFFFF) break;
    }
#endif
    while (x < n && p[x] == was[x]) ++x;
    return x;
}

// Runs of one colour shorter than this stay among the literal pixels.
constexpr int32_t shortestRun = 8;

// Changed runs of a row at most this many unchanged pixels apart are kept as one.
constexpr int32_t mergedGap = 12;

}  // namespace

bool TpixelStamps::allOfColour(const Tcolor32* pixels, uint32_t n, Tcolor32 colour) {
    return allOf(pixels, n, colour);
}

size_t TpixelStamps::TkeyHash::of(std::string_view key) {
    auto word = [&](size_t at) {
        uint64_t w;
        std::memcpy(&w, key.data() + at, 8);
        return w;
    };
    auto mix = [](uint64_t h, uint64_t w) {
        h = (h ^ w) * 0xFF51AFD7ED558CCDu;
        return h ^ (h >> 32);
    };
    uint64_t h = 0x9E3779B97F4A7C15u ^ key.size();
    size_t i = 0;
    // Long keys (a shape's points) in four lanes, whose multiplications do not wait on each other.
    if (key.size() >= 64) {
        uint64_t b = 0xC2B2AE3D27D4EB4Fu, c = 0x165667B19E3779F9u, d = 0x27D4EB2F165667C5u;
        for (; i + 32 <= key.size(); i += 32) {
            h = mix(h, word(i));
            b = mix(b, word(i + 8));
            c = mix(c, word(i + 16));
            d = mix(d, word(i + 24));
        }
        h = mix(mix(mix(h, b), c), d);
    }
    for (; i + 8 <= key.size(); i += 8) h = mix(h, word(i));
    uint64_t tail = 0;
    if (i < key.size()) std::memcpy(&tail, key.data() + i, key.size() - i);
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

TpixelStamps::Tstamp* TpixelStamps::slotOfKey(std::string_view key, size_t hash) {
    if (stamps_.empty()) return nullptr;
    const size_t mask = stamps_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        Tstamp& s = stamps_[i];
        if (s.hash == 0) return &s;
        if (s.hash == hash && s.keyBytes == key.size() && std::memcmp(s.words.data(), key.data(), key.size()) == 0)
            return &s;
    }
}

const TpixelStamps::Tstamp* TpixelStamps::findStamp() {
    const TkeyProbe p = probe();
    Tstamp* s = slotOfKey(p.bytes, p.hash | 1);
    if (!s || s->hash == 0) return nullptr;
    const auto at = uint32_t(s - stamps_.data());
    if (lastFound_ < stamps_.size() && lastFound_ != at) stamps_[lastFound_].next = at;
    foundAsAsked_ = asked_ == at;
    lastFound_ = at;
    if (s->next < stamps_.size()) __builtin_prefetch(&stamps_[s->next]);
    return s;
}

void TpixelStamps::prefetchNext(const Tstamp& s, const TdibPixels& dib) {
    asked_ = noSlot;
    if (s.next >= stamps_.size()) return;
    const Tstamp& n = stamps_[s.next];
    const TRect& box = n.box;
    if (n.hash == 0 || box.Left < 0 || box.Top < 0 || box.Right >= dib.width || box.Bottom >= dib.height) return;
    asked_ = s.next;
    prefetchBytes(n.words.data(), n.bytes());
    for (int32_t y = box.Top; y <= box.Bottom; ++y)
        prefetchBytes(dib.row(y) + box.Left, size_t(boxWidth(box)) * sizeof(Tcolor32));
}

void TpixelStamps::insertStamp(Tstamp&& s) {
    const std::string_view key(reinterpret_cast<const char*>(s.words.data()), s.keyBytes);
    Tstamp* slot = slotOfKey(key, s.hash);
    const size_t replaced = slot && slot->hash != 0 ? slot->stored() : 0;
    bytes_ -= replaced;
    makeRoom(s.stored());
    if (stamps_.empty()) slot = nullptr;  // the room made dropped all
    if (slot && slot->hash != 0) {
        *slot = std::move(s);
        return;
    }
    if (2 * (stampCount_ + 1) > stamps_.size()) {
        size_t grown = std::max(firstSlots, 2 * stamps_.size());
        if (bytes_ + asideBytes_ + grown * sizeof(Tstamp) > limit_) dropAside();
        if (bytes_ + grown * sizeof(Tstamp) > limit_) {
            // A larger table would pass the limit: all are dropped, and the new stamp starts a
            // small one, if that has room.
            clear();
            grown = firstSlots;
            if (s.stored() + grown * sizeof(Tstamp) > limit_) return;
            bytes_ = s.stored();
        }
        std::vector<Tstamp> kept = std::move(stamps_);
        stamps_.clear();
        stamps_.resize(grown);
        for (Tstamp& k : kept)
            if (k.hash != 0) {
                k.next = noSlot;  // the slots have moved
                *slotOfKey({reinterpret_cast<const char*>(k.words.data()), k.keyBytes}, k.hash) = std::move(k);
            }
        lastFound_ = asked_ = noSlot;
    }
    slot = slotOfKey(key, s.hash);
    *slot = std::move(s);
    ++stampCount_;
}

bool TpixelStamps::replay(const TdibPixels& dib, const TRect& box) {
    const Tstamp* s = findStamp();
    if (!s) return false;
    const bool done = s->box == box && replayStamp(*s, box, dib, foundAsAsked_);
    if (done) noteRows(box);
    prefetchNext(*s, dib);
    return done;
}

bool TpixelStamps::replayKept(const TdibPixels& dib) {
    const Tstamp* s = findStamp();
    if (!s) return false;
    const TRect& box = s->box;
    // The key holds the bitmap's size; a box beyond the pixels would be a damaged stamp.
    const bool done = box.Left >= 0 && box.Top >= 0 && box.Right < dib.width && box.Bottom < dib.height &&
        replayStamp(*s, box, dib, foundAsAsked_);
    if (done) noteRows(box);
    prefetchNext(*s, dib);
    return done;
}

bool TpixelStamps::replayMoved(const TdibPixels& dib, int32_t anchorX, int32_t anchorY, const TRect& within) {
    const Tstamp* s = findStamp();
    if (!s) return false;
    // In 64 bits: an anchor far from the one recorded moves the box out of any bitmap.
    const int64_t dx = int64_t(anchorX) - s->anchorX, dy = int64_t(anchorY) - s->anchorY;
    const int64_t left = s->box.Left + dx, top = s->box.Top + dy, right = s->box.Right + dx, bottom = s->box.Bottom + dy;
    bool done = false;
    if (left >= std::max<int64_t>(0, within.Left) && top >= std::max<int64_t>(0, within.Top) &&
        right <= std::min<int64_t>(dib.width - 1, within.Right) && bottom <= std::min<int64_t>(dib.height - 1, within.Bottom)) {
        const TRect box{int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)};
        // The stamp's pixels were asked for at the box it was last put back at.
        done = replayStamp(*s, box, dib, foundAsAsked_ && dx == 0 && dy == 0);
        if (done) noteRows(box);
    }
    // The next stamp's pixels are asked for where it was recorded, which a moved one is not.
    if (dx == 0 && dy == 0) prefetchNext(*s, dib);
    else asked_ = noSlot;
    return done;
}

bool TpixelStamps::replayStamp(const Tstamp& s, const TRect& box, const TdibPixels& dib, bool asked) {
    const int32_t w = boxWidth(box);
    // The box's rows lie a row of the bitmap apart, each a few cache lines long, too short for the
    // memory's own look-ahead, and the stamp lies elsewhere: all are asked for at once, unless the
    // stamp before asked for them.
    if (!asked) {
        for (int32_t y = box.Top; y <= box.Bottom; ++y)
            prefetchBytes(dib.row(y) + box.Left, size_t(w) * sizeof(Tcolor32));
        prefetchBytes(s.pieceWords(), s.bytes() - s.keyWords() * sizeof(uint32_t));
    }
    const uint32_t* piece = s.pieceWords();
    const Tcolor32* literal = s.literalWords();
    for (int32_t y = box.Top; y <= box.Bottom; ++y) {
        const Tcolor32* row = dib.row(y) + box.Left;
        for (int32_t x = 0; x < w; piece += 2) {
            const uint32_t n = piece[0] & ~pieceOfOneColour;
            if (piece[0] & pieceOfOneColour) {
                if (!allOf(row + x, n, piece[1])) return false;
            } else {
                if (!samePixels(row + x, literal, n)) return false;
                literal += n;
            }
            x += int32_t(n);
        }
    }
    const uint32_t* run = s.runWords();
    const Tcolor32* after = s.afterWords();
    for (uint32_t i = 0; i < s.runs; ++i, run += 2) {
        copyRun(dib.row(box.Top + int32_t(run[0] >> 16)) + box.Left + int32_t(run[0] & 0xFFFF), after, run[1]);
        after += run[1];
    }
    return true;
}

size_t& TpixelStamps::slotOf(std::vector<size_t>& table) {
    if (table.empty()) table.assign(seenSlots, 0);
    const size_t h = probe().hash | 1;  // 0 marks an empty slot
    return table[(h >> 1) & (seenSlots - 1)];
}

bool TpixelStamps::seenBefore() {
    if (seen_.empty()) seen_.assign(seenSlots, 0);
    const size_t h = probe().hash | 1;
    size_t* set = &seen_[((h >> 1) & (seenSlots / seenWays - 1)) * seenWays];
    for (size_t i = 0; i < seenWays; ++i) {
        if (set[i] == h) return true;
        if (set[i] == 0) {
            set[i] = h;
            return false;
        }
    }
    set[seenTurn_++ % seenWays] = h;
    return false;
}

bool TpixelStamps::tooLarge() { return !tooLarge_.empty() && slotOf(tooLarge_) == (probe().hash | 1); }

void TpixelStamps::markTooLarge() { slotOf(tooLarge_) = probe().hash | 1; }

void TpixelStamps::recordAt(const TdibPixels& dib, const TRect& box, int32_t anchorX, int32_t anchorY) {
    record(dib, box);
    pendingAnchorX_ = anchorX;
    pendingAnchorY_ = anchorY;
}

void TpixelStamps::record(const TdibPixels& dib, const TRect& box) {
    pendingAnchorX_ = pendingAnchorY_ = 0;
    pendingKey_ = key_;
    pendingHash_ = probe().hash | 1;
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
    const TRect& box = pendingBox_;
    noteRows(box);
    const int32_t w = boxWidth(box);
    // The parts gathered apart, then laid one after the other.
    thread_local std::vector<uint32_t> pieces, literal, runs, after;
    pieces.clear();
    literal.clear();
    runs.clear();
    after.clear();
    const Tcolor32* before = pendingBefore_.data();
    for (int32_t y = box.Top; y <= box.Bottom; ++y, before += w) {
        const Tcolor32* row = dib.row(y) + box.Left;
        // The row as it was, in pieces.
        int32_t open = -1;  // the first pixel of the literal piece being gathered
        auto literalPiece = [&](int32_t to) {
            pieces.push_back(uint32_t(to - open));
            pieces.push_back(0);
            literal.insert(literal.end(), before + open, before + to);
            open = -1;
        };
        for (int32_t x = 0; x < w;) {
            const int32_t end = sameFrom(before, x + 1, w, before[x]);
            if (end - x >= shortestRun) {
                if (open >= 0) literalPiece(x);
                pieces.push_back(uint32_t(end - x) | pieceOfOneColour);
                pieces.push_back(before[x]);
            } else if (open < 0) {
                open = x;
            }
            x = end;
        }
        if (open >= 0) literalPiece(w);
        for (int32_t x = 0; x < w;) {
            x = unchangedFrom(row, before, x, w);
            if (x == w) break;
            const int32_t from = x;
            // Unchanged pixels a few apart go into the run, with their values: they are the
            // pixels the replay finds there, so one longer copy stands for many short ones.
            for (int32_t gap = 0; x < w && gap <= mergedGap; ++x) gap = row[x] != before[x] ? 0 : gap + 1;
            while (x > from && row[x - 1] == before[x - 1]) --x;
            // A box holds at most largestBox pixels: its columns and rows fit 16 bits each.
            runs.push_back(uint32_t(from) | uint32_t(y - box.Top) << 16);
            runs.push_back(uint32_t(x - from));
            after.insert(after.end(), row + from, row + x);
        }
    }
    Tstamp s;
    s.hash = pendingHash_;
    s.box = box;
    s.anchorX = pendingAnchorX_;
    s.anchorY = pendingAnchorY_;
    s.keyBytes = uint32_t(pendingKey_.size());
    s.pieces = uint32_t(pieces.size() / 2);
    s.literals = uint32_t(literal.size());
    s.runs = uint32_t(runs.size() / 2);
    s.words.resize(s.keyWords() + pieces.size() + literal.size() + runs.size() + after.size());
    // An empty part has no storage to copy from.
    if (!pendingKey_.empty()) std::memcpy(s.words.data(), pendingKey_.data(), pendingKey_.size());
    uint32_t* to = s.words.data() + s.keyWords();
    for (const std::vector<uint32_t>* part : {&pieces, &literal, &runs, &after}) {
        if (!part->empty()) std::memcpy(to, part->data(), part->size() * sizeof(uint32_t));
        to += part->size();
    }
    pendingKey_.clear();
    if (s.stored() > limit_) return;
    insertStamp(std::move(s));
}

const TPolygonRenderer32::TkeptSpans* TpixelStamps::spansOf() {
    const auto found = spans_.find(probe());
    return found == spans_.end() ? nullptr : &found->second.kept;
}

void TpixelStamps::keepSpans(TPolygonRenderer32::TkeptSpans&& spans) {
    if (spans.overflowed) {
        markTooLarge();
        return;
    }
    // The lists grew while they were made: kept, they hold no more than their items.
    spans.spans.shrink_to_fit();
    spans.cells.shrink_to_fit();
    spans.runs.shrink_to_fit();
    Tspans s;
    // The entry's node and the heap blocks of its key and lists, each with its header.
    s.bytes = sizeof(decltype(spans_)::value_type) + 2 * sizeof(void*) + key_.size() +
        spans.spans.capacity() * sizeof(spans.spans[0]) + spans.cells.capacity() * sizeof(uint32_t) +
        spans.runs.capacity() * sizeof(spans.runs[0]) + 5 * heapHeader;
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
    if (this->bytes() + bytes > limit_) dropAside();
    if (this->bytes() + bytes > limit_) clearInUse();
    bytes_ += bytes;
}

void TpixelStamps::clearInUse() {
    stamps_.clear();
    stampCount_ = 0;
    lastFound_ = asked_ = noSlot;
    spans_.clear();
    bytes_ = 0;
}

void TpixelStamps::clear() {
    clearInUse();
    dropAside();
}

void TpixelStamps::switchMapping(const Tmapping& mapping) {
    havePending_ = false;
    rowsDrawn_.clear();
    lastFound_ = asked_ = noSlot;
    Taside left;
    left.mapping = mapping_;
    left.bytes = bytes_ + stamps_.size() * sizeof(Tstamp);
    left.stampCount = stampCount_;
    left.seenTurn = seenTurn_;
    left.painted = painted_;
    left.stamps.swap(stamps_);
    left.spans.swap(spans_);
    left.seen.swap(seen_);
    left.tooLarge.swap(tooLarge_);
    stampCount_ = 0;
    bytes_ = 0;
    seenTurn_ = 0;
    mapping_ = mapping;
    resting_ = false;
    painted_ = false;
    // The stamps of the new mapping, when it was shown not long ago.
    for (auto it = aside_.begin(); it != aside_.end(); ++it) {
        const Tmapping& m = it->mapping;
        if (m.scaleX != mapping.scaleX || m.scaleY != mapping.scaleY || m.width != mapping.width ||
            m.height != mapping.height)
            continue;
        stamps_.swap(it->stamps);
        spans_.swap(it->spans);
        seen_.swap(it->seen);
        tooLarge_.swap(it->tooLarge);
        stampCount_ = it->stampCount;
        seenTurn_ = it->seenTurn;
        bytes_ = it->bytes - stamps_.size() * sizeof(Tstamp);
        painted_ = it->painted;
        asideBytes_ -= it->bytes;
        aside_.erase(it);
        break;
    }
    // The mapping left goes aside unless it kept nothing (the first one, a view never drawn); one
    // whose first paint took no stamps goes aside too, so that coming back its paint notes them.
    if (left.mapping.width >= 0 &&
        (left.stampCount > 0 || !left.spans.empty() || !left.seen.empty() || left.painted)) {
        asideBytes_ += left.bytes;
        aside_.insert(aside_.begin(), std::move(left));
    }
    while (aside_.size() > mappingsAside) {
        asideBytes_ -= aside_.back().bytes;
        aside_.pop_back();
    }
    if (bytes() > limit_) dropAside();
}

}  // namespace trevix
