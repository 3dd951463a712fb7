#include "trevix/foundation/vxFile.h"

#include <cfloat>
#include <algorithm>
#include <cstring>

#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxStream.h"

namespace trevix {

static_assert(LDBL_MANT_DIG == 64, "extended values are stored as the 80-bit x87 format");
static_assert(sizeof(TcoP) == 16 && sizeof(TiRange) == 8 && sizeof(tpinVector) == 17);
static_assert(sizeof(Tcolor32) == 4 && sizeof(char16_t) == 2);

namespace {

// The count of elements a writer may take from an array of len elements.
int32_t writableCount(int32_t count, size_t len) {
    if (count < 0) return 0;
    return static_cast<size_t>(count) > len ? static_cast<int32_t>(len) : count;
}

}  // namespace

TvxFile::TvxFile(TStream* stream) : stream_(stream) {}

TvxFile::~TvxFile() { delete releaseStream(); }

TStream* TvxFile::releaseStream() {
    if (TMemoryStream* m = memoryStream()) m->settle();
    TStream* const s = stream_;
    stream_ = nullptr;
    return s;
}

std::unique_ptr<TvxFile> TvxFile::createMemory() { return std::make_unique<TvxFile>(new TMemoryStream()); }

bool TvxFile::openWindow() {
    TMemoryStream* const m = memoryStream();
    return m && m->openWindow(window_);
}

int64_t TvxFile::readRaw(void* p, int64_t n) {
    if (!stream_) return 0;
    if (window_.base || (n > 0 && openWindow())) {
        if (n <= 0) return 0;
        // What the memory stream's read does: what is there, up to n bytes.
        const int64_t left = window_.dataEnd - window_.cur;
        const int64_t k = left < n ? (left > 0 ? left : 0) : n;
        if (k > 0) std::memcpy(p, window_.cur, static_cast<size_t>(k));
        window_.cur += k;
        return k;
    }
    return stream_->read(p, n);
}

int64_t TvxFile::writeRaw(const void* p, int64_t n) {
    if (!stream_) return 0;
    if (window_.base || (n > 0 && openWindow())) {
        if (n <= 0) return 0;
        if (window_.blockEnd - window_.cur >= n) {
            std::memcpy(window_.cur, p, static_cast<size_t>(n));
            window_.cur += n;
            return n;
        }
    }
    // Growth and the other streams: the stream takes the window back first; a memory stream
    // then gets a new window over its new block.
    const int64_t k = stream_->write(p, n);
    if (k > 0) openWindow();
    return k;
}

uint8_t* TvxFile::readOutOfWindow(void* p, int64_t n) {
    readRaw(p, n);
    return window_.cur;
}

uint8_t* TvxFile::writeOutOfWindow(const void* p, int64_t n) {
    writeRaw(p, n);
    return window_.cur;
}

int64_t TvxFile::checkedCount(int64_t count, int64_t elemSize) const {
    if (count <= 0 || !stream_) return 0;
    const int64_t left = size() - position();
    if (left < 0 || count > left / elemSize) throw TvxException(streamDamagedText);
    return count;
}

void requireBytes(TvxFile& file, int64_t n) {
    if (file.size() - file.position() < n) throw TvxException(streamDamagedText);
}

// ---------------------------------------------------------------------------------------------
// Positioning

int64_t TvxFile::size() const {
    if (window_.base) return std::max(window_.dataEnd, window_.cur) - window_.base;
    return stream_ ? stream_->size() : 0;
}

int64_t TvxFile::position() const {
    if (window_.base) return window_.cur - window_.base;
    return stream_ ? stream_->position() : 0;
}

void TvxFile::rewind() {
    if (stream_) stream_->seek(0, TSeekOrigin::soBeginning);
}

void TvxFile::seekTo(int32_t pos) {
    if (stream_) stream_->seek(pos, TSeekOrigin::soBeginning);
}

void TvxFile::seekEnd() {
    if (stream_) stream_->seek(0, TSeekOrigin::soEnd);
}

void TvxFile::skip(int32_t delta) {
    if (stream_) stream_->seek(delta, TSeekOrigin::soCurrent);
}

void TvxFile::clear() {
    if (stream_) stream_->setSize(0);
}

void TvxFile::truncate() {
    if (auto* file = dynamic_cast<THandleStream*>(stream_)) file->setSize(file->position());
}

// ---------------------------------------------------------------------------------------------
// Scalars

void TvxFile::readBoolOutOfWindow(bool& b) {
    uint8_t v = 0;
    if (readRaw(&v, 1) == 1) b = v != 0;
}

long double TvxFile::readDoubleAsExtended() {
    double d = 0;
    readRaw(&d, 8);
    return d;
}

void TvxFile::readCompactWordOutOfWindow(uint16_t& w) {
    uint8_t b = 0;
    readRaw(&b, 1);
    if (b != 255) {
        w = b;
        return;
    }
    uint16_t v = 0;
    w = readRaw(&v, 2) == 2 ? v : 0;
}

void TvxFile::writeCompactWord(uint16_t w) {
    if (w <= 254) {
        const uint8_t b = static_cast<uint8_t>(w);
        writeRaw(&b, 1);
        return;
    }
    uint8_t bytes[3] = {255, static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8)};
    writeRaw(bytes, 3);
}

void TvxFile::readPackedInt64OutOfWindow(int64_t& i) {
    uint8_t tag = 0;
    readRaw(&tag, 1);
    uint64_t v = 0;  // 1, 2 and 4 bytes are zero-extended
    if ((tag == 1 || tag == 2 || tag == 4 || tag == 8) && readRaw(&v, tag) != tag) v = 0;
    i = static_cast<int64_t>(v);
}

void TvxFile::writePackedInt64(int64_t i) {
    const uint64_t v = static_cast<uint64_t>(i);
    uint8_t bytes[9];
    const uint8_t tag = v < 0x100 ? 1 : v < 0x10000 ? 2 : v < 0x100000000ull ? 4 : 8;
    bytes[0] = tag;
    std::memcpy(bytes + 1, &v, tag);
    writeRaw(bytes, 1 + tag);
}

void TvxFile::readIntOfSize(int32_t& i, int32_t size) {
    if (size == 1) {
        uint8_t b = 0;
        i = readRaw(&b, 1) == 1 ? b : 0;
    } else if (size == 2) {
        int16_t s = 0;
        i = readRaw(&s, 2) == 2 ? s : 0;
    } else if (size == 4) {
        int32_t v = 0;
        i = readRaw(&v, 4) == 4 ? v : 0;
    }
}

void TvxFile::writeIntOfSize(int32_t i, int32_t size) {
    if (size == 1) {
        const uint8_t b = static_cast<uint8_t>(i);
        writeRaw(&b, 1);
    } else if (size == 2) {
        const int16_t s = static_cast<int16_t>(i);
        writeRaw(&s, 2);
    } else if (size == 4) {
        writeRaw(&i, 4);
    }
}

// ---------------------------------------------------------------------------------------------
// Time lengths

long double TvxFile::readTimeSpan(bool legacy) {
    if (!legacy) return readTimeSpanRaw();
    double days = 0;
    readRaw(&days, 8);
    return static_cast<long double>(days) * 86400;
}

long double TvxFile::readTimeSpanRaw() {
    int32_t kind = 0;
    readRaw(&kind, 4);  // always 2 when written; not needed for reading
    long double seconds = 0;
    readRaw(&seconds, extendedBytes);
    return seconds;
}

void TvxFile::writeTimeSpan(long double seconds) {
    unsigned char bytes[4 + sizeof(long double)];
    const int32_t kind = 2;
    std::memcpy(bytes, &kind, 4);
    std::memcpy(bytes + 4, &seconds, sizeof(long double));
    writeRaw(bytes, 4 + extendedBytes);
}

// ---------------------------------------------------------------------------------------------
// 8-bit strings

void TvxFile::readStringOutOfWindow(std::string& s) {
    int32_t n = 0;
    readRaw(&n, 4);
    readChars(s, n);
}

void TvxFile::writeString(const std::string& s) {
    const int32_t n = static_cast<int32_t>(s.size());
    writeRaw(&n, 4);
    writeRaw(s.data(), n);
}

void TvxFile::readShortString(std::string& s) {
    uint8_t n = 0;
    readRaw(&n, 1);
    s.resize(n);
    readRaw(s.data(), n);
}

void TvxFile::writeShortString(const std::string& s) {
    const uint8_t n = static_cast<uint8_t>(s.size() > 255 ? 255 : s.size());
    writeRaw(&n, 1);
    writeRaw(s.data(), n);
}

void TvxFile::readChars(std::string& s, int32_t count) {
    const int64_t n = checkedCount(count, 1);
    s.resize(static_cast<size_t>(n));
    readRaw(s.data(), n);
}

void TvxFile::writeChars(const std::string& s) { writeRaw(s.data(), static_cast<int64_t>(s.size())); }

void TvxFile::writeLineEnd() {
    if (lineEndMode == 0)
        writeRaw("\n", 1);
    else if (lineEndMode == 1)
        writeRaw("\r\n", 2);
}

void TvxFile::writeNewLineText(const std::string& text) {
    writeLineEnd();
    writeChars(text);
}

// ---------------------------------------------------------------------------------------------
// Raw bytes

int32_t TvxFile::readBuf(void* buffer, int32_t count) {
    return count > 0 ? static_cast<int32_t>(readRaw(buffer, count)) : 0;
}

int32_t TvxFile::writeBuf(const void* buffer, int32_t count) {
    return count > 0 ? static_cast<int32_t>(writeRaw(buffer, count)) : 0;
}

void TvxFile::readSet(void* set, int32_t size) { readBuf(set, size); }
void TvxFile::writeSet(const void* set, int32_t size) { writeBuf(set, size); }

void TvxFile::readBlock(void* block, int64_t count) {
    if (count > 0) readRaw(block, count);
}

void TvxFile::writeBlock(const void* block, int64_t count) {
    if (count > 0 && writeRaw(block, count) != count) onShortWrite();
}

void TvxFile::readArrayData(void* data, int64_t count) { readBlock(data, count); }
void TvxFile::writeArrayData(const void* data, int64_t count) { writeBlock(data, count); }

void TvxFile::readMemStream(TMemoryStream& ms) {
    int32_t n = 0;
    readRaw(&n, 4);
    const int64_t count = checkedCount(n, 1);
    const int64_t pos = ms.position();
    ms.setSize(count);
    readRaw(ms.memory(), count);
    ms.setPosition(std::min(pos, count));  // a stream cut shorter keeps its position at its end
}

void TvxFile::writeMemStream(const TMemoryStream* ms) {
    const int32_t n = ms ? static_cast<int32_t>(ms->byteCount()) : 0;
    writeInt32(n);
    if (n > 0) writeBlock(ms->memory(), n);
}

// ---------------------------------------------------------------------------------------------
// Records

void TvxFile::readDoubleRect(TcoRect& r) {
    double v[4] = {r.left, r.top, r.right, r.bottom};  // a short read keeps the rest
    readRaw(v, sizeof v);
    r.left = v[0];
    r.top = v[1];
    r.right = v[2];
    r.bottom = v[3];
    r.valid = true;
}

void TvxFile::writeDoubleRect(const TcoRect& r) {
    const double v[4] = {r.left, r.top, r.right, r.bottom};
    writeRaw(v, sizeof v);
}

void TvxFile::readSingleRectRec(TformPlacement& p) {
    // Read through a byte image so that a short read keeps the rest and any stored non-zero
    // byte is a proper maximised flag.
    uint8_t bytes[18];
    float v[4] = {p.left, p.top, p.right, p.bottom};
    std::memcpy(bytes, v, 16);
    bytes[16] = p.reserved;
    bytes[17] = p.maximised ? 1 : 0;
    readRaw(bytes, sizeof bytes);
    std::memcpy(v, bytes, 16);
    p.left = v[0];
    p.top = v[1];
    p.right = v[2];
    p.bottom = v[3];
    p.reserved = bytes[16];
    p.maximised = bytes[17] != 0;
}

void TvxFile::writeSingleRectRec(const TformPlacement& p) {
    uint8_t bytes[18];
    const float v[4] = {p.left, p.top, p.right, p.bottom};
    std::memcpy(bytes, v, 16);
    bytes[16] = p.reserved;
    bytes[17] = p.maximised ? 1 : 0;
    writeRaw(bytes, sizeof bytes);
}

void TvxFile::readLabelPlacementOutOfWindow(TlabelPlacement& p) {
    uint8_t kind = p.kind;
    readByte(kind);
    p.kind = kind;
    if (kind == 16) return;
    if (kind >= 12 && kind <= 15) {  // group 3
        int32_t segment = p.segment;
        readInt32(segment);
        p.segment = segment;
    }
    if (kind <= 15 && kind % 4 == 3) {  // variant 3
        double fraction = p.fraction;
        readDouble(fraction);
        p.fraction = fraction;
    }
    uint8_t side = p.side;
    readByte(side);
    p.side = side;
    bool hasOffset = p.hasOffset;
    readBool(hasOffset);
    p.hasOffset = hasOffset;
    double offset = 0;
    if (hasOffset) {
        offset = p.offset;
        readDouble(offset);
    }
    p.offset = offset;
}

void TvxFile::writeLabelPlacement(const TlabelPlacement& p) {
    // Assembled first so that the record goes to the stream in one write.
    uint8_t bytes[sizeof(TlabelPlacement)];
    int n = 0;
    bytes[n++] = p.kind;
    if (p.kind != 16) {
        if (isGroup3(p.kind)) {
            const int32_t segment = p.segment;
            std::memcpy(bytes + n, &segment, 4);
            n += 4;
        }
        if (isVariant3(p.kind)) {
            const double fraction = p.fraction;
            std::memcpy(bytes + n, &fraction, 8);
            n += 8;
        }
        bytes[n++] = p.side;
        bytes[n++] = p.hasOffset ? 1 : 0;
        if (p.hasOffset) {
            const double offset = p.offset;
            std::memcpy(bytes + n, &offset, 8);
            n += 8;
        }
    }
    writeRaw(bytes, n);
}

// ---------------------------------------------------------------------------------------------
// Arrays

template <class A>
void TvxFile::readCountedArrayOutOfWindow(A& a) {
    constexpr int64_t elemSize = sizeof(typename A::value_type);
    int32_t n = 0;
    readRaw(&n, 4);
    const int64_t count = checkedCount(n, elemSize);
    a.resize(static_cast<size_t>(count));
    readRaw(a.data(), count * elemSize);
}

template void TvxFile::readCountedArrayOutOfWindow(TintArray&);
template void TvxFile::readCountedArrayOutOfWindow(TcoArray&);
template void TvxFile::readCountedArrayOutOfWindow(TcoPointArray&);
template void TvxFile::readCountedArrayOutOfWindow(tpinVectorArray&);
template void TvxFile::readCountedArrayOutOfWindow(TiRanges&);
template void TvxFile::readCountedArrayOutOfWindow(TUnicodeCharArray&);

#define TVX_ARRAY_WRITE(Write, ArrayType) \
    void TvxFile::Write(const ArrayType& a, int32_t count) { \
        const int32_t n = writableCount(count, a.size()); \
        writeRaw(&n, 4); \
        writeRaw(a.data(), n* static_cast<int64_t>(sizeof(ArrayType::value_type))); \
    } \
    void TvxFile::Write(const ArrayType& a) { Write(a, static_cast<int32_t>(a.size())); }

TVX_ARRAY_WRITE(writeIntArray, TintArray)
TVX_ARRAY_WRITE(writeCoArray, TcoArray)
TVX_ARRAY_WRITE(writeCoPointArray, TcoPointArray)
TVX_ARRAY_WRITE(writePinVectorArray, tpinVectorArray)
TVX_ARRAY_WRITE(writeUnicodeChars, TUnicodeCharArray)

#undef TVX_ARRAY_WRITE

void TvxFile::writeIRanges(const TiRanges& r) { writeIRangesN(r, static_cast<int32_t>(r.size())); }

void TvxFile::writeIRangesN(const TiRanges& r, int32_t n) {
    const int32_t count = writableCount(n, r.size());
    writeRaw(&count, 4);
    writeRaw(r.data(), count * static_cast<int64_t>(sizeof(TiRange)));
}

// ---------------------------------------------------------------------------------------------
// UTF-16 text

void TvxFile::readCompactUnicodeCharsOutOfWindow(TUnicodeCharArray& a) {
    int16_t n = 0;
    if (readRaw(&n, 2) != 2) n = 0;
    if (n >= 0) {
        readUnicodeCharsN(a, n);
        return;
    }
    const int64_t count = checkedCount(-static_cast<int64_t>(n), 1);
    uint8_t bytes[32768];
    readRaw(bytes, count);
    newUnicodeChars(static_cast<int32_t>(count), a);
    if (count > 0) widenBytes(a.data(), bytes, count);
}

void TvxFile::writeCompactUnicodeChars(const TUnicodeCharArray& a) {
    writeCompactUnicodeN(a, static_cast<int32_t>(a.size() > 32767 ? 32767 : a.size()));
}

void TvxFile::writeCompactUnicodeN(const TUnicodeCharArray& units, int32_t count) {
    const int32_t n = writableCount(count, units.size());
    uint8_t form = 1;
    for (int32_t i = 0; i < n; ++i) {
        if (units[static_cast<size_t>(i)] > 255) {
            form = 2;
            break;
        }
    }
    writeUnicodeCharsAs(units, n, form);
}

void TvxFile::writeUnicodeCharsAs(const TUnicodeCharArray& units, int32_t count, uint8_t form) {
    int32_t n = writableCount(count, units.size());
    if (n > 32767) n = 32767;  // the count is a signed 16-bit number
    if (form == 1) {
        const int16_t stored = static_cast<int16_t>(-n);
        uint8_t bytes[2 + 32767];
        std::memcpy(bytes, &stored, 2);
        for (int32_t i = 0; i < n; ++i) bytes[2 + i] = static_cast<uint8_t>(units[static_cast<size_t>(i)]);
        writeRaw(bytes, 2 + n);
    } else if (form == 2) {
        const int16_t stored = static_cast<int16_t>(n);
        writeRaw(&stored, 2);
        writeRaw(units.data(), n * 2);
    }
}

void TvxFile::readUnicodeCharsN(TUnicodeCharArray& a, int32_t count) {
    const int64_t n = checkedCount(count, 2);
    newUnicodeChars(static_cast<int32_t>(n), a);
    readRaw(a.data(), n * 2);
}

void TvxFile::writeUnicodeCharsRaw(const TUnicodeCharArray& a) {
    writeRaw(a.data(), static_cast<int64_t>(a.size()) * 2);
}

}  // namespace trevix
