// Stamps of drawing calls that repeat. A view drawn again whole (after an edit elsewhere in the
// doc, a change of marks, an uncovered window) paints most of its shapes where they were, with the
// same pens and fills, over the same pixels. A stamp keeps what one such call did to the pixels of
// its box: the box as it was before the call and the runs of pixels the call changed. The stamp is
// kept under a key that holds every input the call's pixels depend on (the shape's points, bit
// for bit, in the world with the canvas's mapping, or on the device, or what its outline is made
// from with the mapping; its paint, the clip and the bitmap's size); when the same call comes
// again and the
// box holds exactly the pixels it held before, the changed runs are the call's result and are
// copied instead of worked out. Any other pixel under the box, however small the difference, makes
// the call draw as ever (and stamp its new result).
//
// Only calls whose every pixel follows from its own earlier value and the key are stamped: plain
// colours painted or blended, nothing read from textures, other bitmaps or the neighbouring
// pixels.
//
// A colour fill needs no look at the pixels: its spans of weighed colour cells are kept under its
// key, and handed to the bitmap's colour sink again, which gives every pixel what the fill gives
// it over whatever the pixels hold.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "trevix/canvas/vxCanvasVpr.h"
#include "trevix/gdi/runStamps.h"
#include "trevix/gdi/spanSink.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

// The stamps of a canvas's pixels; its device context stamps its glyph runs here too. The
// largest box a call is stamped for (for a fill: its cells to blend) and its test come with the
// device context's side.
class TpixelStamps final : public TrunStamps {
public:
    // The pixels the stamps may keep together, their boxes and changed runs; past it all are
    // dropped and stamping starts again.
    explicit TpixelStamps(size_t byteLimit = size_t(24) << 20) : limit_(byteLimit) {}

    // The most points of a shape that is stamped: a longer one's key would be too long.
    static constexpr size_t mostPoints = 4096;

    // The key of the next call, built with add.
    void startKey(char kind) override {
        key_.clear();
        key_.push_back(kind);
        hashed_ = false;
    }
    template <class T>
    void add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        key_.append(reinterpret_cast<const char*>(&value), sizeof(T));
        hashed_ = false;
    }
    void addBytes(const void* data, size_t n) override {
        key_.append(static_cast<const char*>(data), n);
        hashed_ = false;
    }
    // Moves the key built so far out, to be a part of a longer one.
    void takeKey(std::string& out) {
        out.swap(key_);
        key_.clear();
        hashed_ = false;
    }

    // The call of the key, whose pixels all lie in box (within the bitmap): true when its stamp
    // fits the pixels there and they now hold its result. Else the call is to draw, with record
    // before it and finish after it.
    bool replay(const TdibPixels& dib, const TRect& box);
    // The same with the box the stamp was recorded with.
    bool replayKept(const TdibPixels& dib) override;
    // The call of a key that holds its place only as offsets from an anchor pixel: its stamp's box
    // moved with the anchor, when it lies within `within` (the clip: a stamp of a call that the
    // clip cut anywhere is never made).
    bool replayMoved(const TdibPixels& dib, int32_t anchorX, int32_t anchorY, const TRect& within) override;
    // Whether the call of the key came before: a call is stamped when it comes a second time, so
    // that a picture drawn once (a new place, a new zoom) pays for no stamps. The calls seen are
    // told by their keys' hashes, a few in each set of a table: a call that shares another's hash
    // is stamped at once, and one whose set filled up since is stamped a time later. A set holds
    // several, so that two calls of a paint whose hashes meet in one do not drive each other out
    // at every paint and never come to be stamped.
    bool seenBefore() override;
    // Keeps the box's pixels before the call.
    void record(const TdibPixels& dib, const TRect& box) override;
    // The same for a key of offsets from the anchor pixel (see replayMoved).
    void recordAt(const TdibPixels& dib, const TRect& box, int32_t anchorX, int32_t anchorY) override;
    // The call of the last record has drawn: its stamp is kept.
    void finish(const TdibPixels& dib) override;
    // The call of the last record did not finish drawing: nothing is kept of it.
    void cancel() { havePending_ = false; }

    // The spans kept for the fill of the key; null when none are.
    const TPolygonRenderer32::TkeptSpans* spansOf();
    // The spans the fill of the key handed its sink (none when they overflowed: the key is then
    // noted as too large, and later fills of it keep nothing).
    void keepSpans(TPolygonRenderer32::TkeptSpans&& spans);
    // Whether the call of the key was too large for a stamp when it was last drawn (a fill with
    // more cells than a stamp keeps, a box larger than one holds).
    bool tooLarge();
    void markTooLarge();

    // The mapping the stamps are made under: the scales from world to device and the bitmap's
    // size. A stamp of another zoom or size does not come again under this one. When the mapping
    // changes, its stamps and the calls seen under it are put aside, with those of the mapping
    // before it, and come back when the view returns there: a view zoomed in and out again, or
    // switched between two docs (each of its own scales), draws from the stamps it made there.
    // Under a mapping new to it nothing is stamped until a call comes a second time under it.
    // What lies aside counts against the limit, and is dropped first.
    void forMapping(double scaleX, double scaleY, int32_t width, int32_t height) {
        if (scaleX == mapping_.scaleX && scaleY == mapping_.scaleY && width == mapping_.width && height == mapping_.height)
            return;
        switchMapping({scaleX, scaleY, width, height});
    }
    // The mappings whose stamps are kept aside, beside the one in use.
    static constexpr size_t mappingsAside = 2;
    // A whole paint begins (the bitmap is cleared for it). The first paint under a mapping new to
    // the stamps (a zoom to a scale not shown lately: nothing painted, seen or stamped under it)
    // takes none: no call of it is stamped, and noting each call as seen would only slow down a
    // picture that may never come again. The next paint there notes the calls it makes, the one
    // after stamps them.
    void paintBegins() {
        resting_ = !painted_ && stampCount_ == 0 && spans_.empty() && seen_.empty();
        painted_ = true;
    }
    // The stamps take no call in this paint.
    bool resting() const { return resting_; }

    // The rows of the bitmap that stamps were put on or made in since the last takeRowsDrawn, and
    // those noted by noteRows (the boxes of the items a view drew): a whole view drawn again draws
    // there again, and its clear keeps those rows in the cache. Empty when none were, or when the
    // mapping changed since.
    const std::vector<uint8_t>& rowsDrawn() const { return rowsDrawn_; }
    void noteRows(const TRect& box) {
        if (rowsDrawn_.empty()) rowsDrawn_.assign(size_t(std::max(mapping_.height, int32_t(0))), 0);
        const int32_t top = std::max(box.Top, int32_t(0)), bottom = std::min(box.Bottom, int32_t(rowsDrawn_.size()) - 1);
        if (top <= bottom) std::memset(rowsDrawn_.data() + top, 1, size_t(bottom - top + 1));
    }
    void takeRowsDrawn(std::vector<uint8_t>& out) {
        out.swap(rowsDrawn_);
        rowsDrawn_.clear();
    }

    // Drops every stamp, those put aside with earlier mappings too.
    void clear();
    // Whether n pixels all hold one colour: the replay's check, eight a step where the processor
    // can.
    static bool allOfColour(const Tcolor32* pixels, uint32_t n, Tcolor32 colour);
    // The memory the stamps take: their blocks and the slots of their table, empty or not.
    size_t bytes() const { return bytes_ + stamps_.size() * sizeof(Tstamp) + asideBytes_; }
    // The stamps of the mapping in use.
    size_t count() const { return stampCount_ + spans_.size(); }

private:
    // A stamp in one block of words, so that a replay asks the memory for its parts at once: the
    // key (in whole words), the box's pixels before the call, row by row, in pieces (a count and
    // a colour each: a run of one colour, most of a box being the page or a face, or pixels as
    // they were, taken from the literal ones in turn), the literal pixels, the changed runs (the
    // column and row in the box, and the count) and their pixels, one run after the other.
    struct Tstamp {
        size_t hash = 0;  // 0 for an empty slot of the table
        TRect box{};
        int32_t anchorX = 0, anchorY = 0;  // the pixel the box moves with (replayMoved)
        uint32_t keyBytes = 0, pieces = 0, literals = 0, runs = 0;
        // The slot of the stamp that came after this one when it last came: a view drawn again
        // asks for its stamps in the order it asked before.
        uint32_t next = noSlot;
        std::vector<uint32_t> words;
        size_t bytes() const { return words.size() * sizeof(uint32_t); }
        // With the heap's own header of the block.
        size_t stored() const { return bytes() + heapHeader; }
        uint32_t keyWords() const { return (keyBytes + 3) / 4; }
        const uint32_t* pieceWords() const { return words.data() + keyWords(); }
        const uint32_t* literalWords() const { return pieceWords() + 2 * size_t(pieces); }
        const uint32_t* runWords() const { return literalWords() + literals; }
        const uint32_t* afterWords() const { return runWords() + 2 * size_t(runs); }
    };
    static constexpr uint32_t pieceOfOneColour = uint32_t(1) << 31;  // with a piece's count
    static constexpr uint32_t noSlot = UINT32_MAX;
    // What the heap keeps beside each block, about.
    static constexpr size_t heapHeader = 16;
    // The slots of a new table.
    static constexpr size_t firstSlots = 8;
    struct Tspans {
        TPolygonRenderer32::TkeptSpans kept;
        size_t bytes = 0;
    };
    // Puts the stamp's result back when the pixels under its box are those it was made over.
    // asked: its parts and pixels were asked for from memory already.
    static bool replayStamp(const Tstamp& s, const TRect& box, const TdibPixels& dib, bool asked);
    // The stamp of the key being built, or its free slot (hash 0); null while the table is empty.
    Tstamp* slotOfKey(std::string_view key, size_t hash);
    // The stamp of the key being built, or null; it becomes the one that came after the last
    // stamp found.
    const Tstamp* findStamp();
    // After a replay: the stamp that came after the last one is asked for from memory, with the
    // pixels under its box, while the caller works out the next call's key.
    void prefetchNext(const Tstamp& s, const TdibPixels& dib);
    void insertStamp(Tstamp&& s);
    // Drops an entry of the key from its table, if one is there.
    template <class Tmap>
    void drop(Tmap& map, const std::string& key);
    // Room for bytes more: all are dropped when they would pass the limit.
    void makeRoom(size_t bytes);
    // Keys are long (a shape's points): hashed eight bytes a step, and once a key: the key being
    // built is looked up with its hash worked out already.
    struct TkeyProbe {
        std::string_view bytes;
        size_t hash;
    };
    struct TkeyHash {
        using is_transparent = void;
        static size_t of(std::string_view key);
        size_t operator()(const std::string& key) const { return of(key); }
        size_t operator()(const TkeyProbe& key) const { return key.hash; }
    };
    struct TkeyEqual {
        using is_transparent = void;
        bool operator()(const std::string& a, const std::string& b) const { return a == b; }
        bool operator()(const TkeyProbe& a, const std::string& b) const { return a.bytes == b; }
        bool operator()(const std::string& a, const TkeyProbe& b) const { return a == b.bytes; }
    };
    // The key being built, with its hash.
    TkeyProbe probe();
    // The slot of the key's hash in a table of seenSlots hashes (0 for an empty slot).
    size_t& slotOf(std::vector<size_t>& table);
    struct Tmapping {
        double scaleX = 0, scaleY = 0;
        int32_t width = -1, height = -1;
    };
    Tmapping mapping_;
    // The stamps of a mapping put aside, and all that goes with them.
    struct Taside {
        Tmapping mapping;
        std::vector<Tstamp> stamps;
        size_t stampCount = 0;
        std::unordered_map<std::string, Tspans, TkeyHash, TkeyEqual> spans;
        std::vector<size_t> seen, tooLarge;
        size_t seenTurn = 0;
        size_t bytes = 0;  // the blocks and the table's slots, as bytes() counts them
        bool painted = false;  // a paint began under it, whose calls a paint after it notes
    };
    std::vector<Taside> aside_;  // the latest first
    size_t asideBytes_ = 0;
    void switchMapping(const Tmapping& mapping);
    // Drops the stamps of the mapping in use, and keeps those put aside.
    void clearInUse();
    void dropAside() {
        aside_.clear();
        asideBytes_ = 0;
    }
    // Open addressing, the hash's low bits first, at most half full.
    std::vector<Tstamp> stamps_;
    size_t stampCount_ = 0;
    uint32_t lastFound_ = noSlot;
    uint32_t asked_ = noSlot;  // the stamp whose parts and pixels were asked for last
    bool foundAsAsked_ = false;
    std::unordered_map<std::string, Tspans, TkeyHash, TkeyEqual> spans_;
    static constexpr size_t seenSlots = size_t(1) << 15, seenWays = 4;
    std::vector<size_t> seen_;
    size_t seenTurn_ = 0;  // the way the next new call in a full set takes
    std::vector<size_t> tooLarge_;
    std::string key_;
    size_t hash_ = 0;
    bool hashed_ = false;
    std::string pendingKey_;
    size_t pendingHash_ = 0;
    TRect pendingBox_{};
    int32_t pendingAnchorX_ = 0, pendingAnchorY_ = 0;
    std::vector<Tcolor32> pendingBefore_;
    bool havePending_ = false;
    bool resting_ = false;
    bool painted_ = false;  // a paint began under the mapping in use
    size_t bytes_ = 0;
    size_t limit_;
    std::vector<uint8_t> rowsDrawn_;
};

}  // namespace trevix
