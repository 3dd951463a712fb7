// What a device context asks of the stamps of repeated drawing calls that the canvas above it
// keeps for its pixels (see the canvas's pixel stamps): a call is told by a key holding every
// input its pixels depend on; when the same call comes again over the very pixels it was drawn
// over, the stamp puts its result back instead of drawing it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "trevix/foundation/vxTypes.h"
#include "trevix/gdi/spanSink.h"

namespace trevix {

class TrunStamps {
public:
    // The largest box a call is stamped for, in pixels.
    static constexpr int64_t largestBox = int64_t(1) << 16;
    // Whether a box holds pixels and is small enough to be stamped.
    static bool fits(const TRect& box) {
        return box.Left <= box.Right && box.Top <= box.Bottom &&
            int64_t(box.Right - box.Left + 1) * int64_t(box.Bottom - box.Top + 1) <= largestBox;
    }

    // The key of the next call, built in pieces.
    virtual void startKey(char kind) = 0;
    virtual void addBytes(const void* data, size_t n) = 0;
    // The call of the key, whose box is the one its stamp was recorded with (the key fixes it):
    // true when the stamp fits the pixels there and they now hold its result.
    virtual bool replayKept(const TdibPixels& dib) = 0;
    // The call of a key that holds its place only as offsets from an anchor pixel, with no clip:
    // its stamp's box moved with the anchor, when it lies within `within`.
    virtual bool replayMoved(const TdibPixels& dib, int32_t anchorX, int32_t anchorY, const TRect& within) = 0;
    // Whether the call of the key came before: only a call seen twice is stamped.
    virtual bool seenBefore() = 0;
    // Keeps the box's pixels (within the bitmap) before the call draws, and its result after it.
    virtual void record(const TdibPixels& dib, const TRect& box) = 0;
    // The same for a key of offsets from the anchor pixel; the box is wholly within the clip.
    virtual void recordAt(const TdibPixels& dib, const TRect& box, int32_t anchorX, int32_t anchorY) = 0;
    virtual void finish(const TdibPixels& dib) = 0;

protected:
    ~TrunStamps() = default;
};

// Values of a stamp key gathered in place and added to the key at once: a key of many small
// values (a pen's, a mapping's) is built without a call for each. What is gathered goes to the
// key when the room is full and when the writer goes, so nothing else adds to the key meanwhile.
template <class Tstamps>
class TkeyWriter {
public:
    explicit TkeyWriter(Tstamps& stamps) : stamps_(stamps) {}
    ~TkeyWriter() { flush(); }
    TkeyWriter(const TkeyWriter&) = delete;
    TkeyWriter& operator=(const TkeyWriter&) = delete;
    template <class T>
    void add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= room);
        if (used_ + sizeof(T) > room) flush();
        std::memcpy(bytes_ + used_, &value, sizeof(T));
        used_ += sizeof(T);
    }
    void addBytes(const void* data, size_t n) {
        if (used_ + n > room) flush();
        if (n > room) {
            stamps_.addBytes(data, n);
            return;
        }
        if (n > 0) std::memcpy(bytes_ + used_, data, n);
        used_ += n;
    }
    void flush() {
        if (used_ > 0) stamps_.addBytes(bytes_, used_);
        used_ = 0;
    }

private:
    static constexpr size_t room = 256;
    Tstamps& stamps_;
    size_t used_ = 0;
    char bytes_[room];
};

}  // namespace trevix
