// TvxFile: the typed reader and writer through which every persistent type stores itself.
//
// Every value is written as its little-endian in-memory image, unaligned and unpadded, so a
// record on disk is the concatenation of its values; the encodings here are the wire format of
// every stored file of the program.
//
// Reading trusts the data as far as it safely can: a fixed-size read that finds too few bytes
// moves what is there and leaves the rest of its target as it was; a read through a temporary
// value (compact word, tagged number, sized integer, compact text count) gives 0 when the stream
// ends inside it. A stored length or count that is larger than the data left raises TvxException
// with streamDamagedText before anything is allocated; a negative stored count reads as empty.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

// The text of the failure raised for a stored count that exceeds the data left.
inline constexpr const char* streamDamagedText = "Damaged data: a stored count exceeds the stream";

// How a file constructor opens its file.
enum class TvxFileOpen : uint8_t { createNewFile, createFile, openRead, openWrite, openReadWrite };

// The types that readFields and writeFields move: whole numbers and floats of a fixed width;
// bool reads any non-zero byte as true and long double has a 10-byte form, so they have their
// own calls.
template <class T>
inline constexpr bool fixedWidthField =
    std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, long double>;

class TvxFile : public TObject {
public:
    // Format version of the data being read; readers compare it to read older layouts.
    int32_t version = 0;
    // Set while a doc is read again in the layout of our earlier writer, which stored only the
    // side byte of a connector's curve record whatever version the file names.
    bool curveSideOnly = false;
    // Line end of writeLineEnd: 0 LF, 1 CR LF, anything else none.
    uint8_t lineEndMode = 0;

    // Takes over a stream; its position is unchanged.
    explicit TvxFile(TStream* stream);
    // Opens a file through the program's file stream (defined with the file streams). Fails
    // through the file-failure hooks; when they are not installed the TvxFile has no stream,
    // and then reads read nothing and writes write nothing.
    TvxFile(TvxFileOpen how, const std::string& fileName, int32_t retries = -1);
    ~TvxFile() override;
    TvxFile(const TvxFile&) = delete;
    TvxFile& operator=(const TvxFile&) = delete;

    static std::unique_ptr<TvxFile> createMemory();
    static std::unique_ptr<TvxFile> createNewFile(const std::string& fileName) {
        return std::make_unique<TvxFile>(TvxFileOpen::createNewFile, fileName, -1);
    }
    static std::unique_ptr<TvxFile> createFile(const std::string& fileName, int32_t retries = -1) {
        return std::make_unique<TvxFile>(TvxFileOpen::createFile, fileName, retries);
    }
    static std::unique_ptr<TvxFile> openRead(const std::string& fileName, int32_t retries = -1) {
        return std::make_unique<TvxFile>(TvxFileOpen::openRead, fileName, retries);
    }
    static std::unique_ptr<TvxFile> openWrite(const std::string& fileName, int32_t retries = -1) {
        return std::make_unique<TvxFile>(TvxFileOpen::openWrite, fileName, retries);
    }
    static std::unique_ptr<TvxFile> openReadWrite(const std::string& fileName, int32_t retries = -1) {
        return std::make_unique<TvxFile>(TvxFileOpen::openReadWrite, fileName, retries);
    }

    // The stream read and written (owned), or nullptr.
    TStream* stream() const { return stream_; }
    // Gives up the stream without freeing it, for a caller that only lent it; the TvxFile then
    // has none.
    TStream* releaseStream();
    // The stream when it is a memory stream, else nullptr.
    TMemoryStream* memoryStream() const { return stream_ ? stream_->asMemoryStream() : nullptr; }

    // Positioning.
    int64_t size() const;
    int64_t position() const;
    void rewind();
    void seekTo(int32_t pos);
    void seekEnd();
    void skip(int32_t delta);
    void clear();  // size 0
    void truncate();  // a file stream ends at the current position; other streams stay

    // Scalars: the fixed-width values move inline over a memory stream.
    void readByte(uint8_t& b) { readFixed(b); }
    void writeByte(uint8_t b) { writeFixed(&b, 1); }
    void readShortInt(int8_t& b) { readFixed(b); }
    void writeShortInt(int8_t b) { writeFixed(&b, 1); }
    void readBool(bool& b) {  // any non-zero byte reads as true
        uint8_t* const c = window_.cur;
        if (window_.dataEnd - c >= 1) [[likely]] {
            b = *c != 0;
            window_.cur = c + 1;
            return;
        }
        readBoolOutOfWindow(b);
    }
    void writeBool(bool b) {
        const uint8_t v = b ? 1 : 0;
        writeFixed(&v, 1);
    }
    void readWord(uint16_t& w) { readFixed(w); }
    void writeWord(uint16_t w) { writeFixed(&w, 2); }
    void readSmallInt(int16_t& i) { readFixed(i); }
    void writeSmallInt(int16_t i) { writeFixed(&i, 2); }
    void readInt32(int32_t& i) { readFixed(i); }
    void writeInt32(int32_t i) { writeFixed(&i, 4); }
    void readUInt32(uint32_t& u) { readFixed(u); }
    void writeUInt32(uint32_t u) { writeFixed(&u, 4); }
    void readColor(Tcolor32& c) { readFixed(c); }
    void writeColor(Tcolor32 c) { writeFixed(&c, 4); }
    void readInt64(int64_t& i) { readFixed(i); }
    void writeInt64(int64_t i) { writeFixed(&i, 8); }
    void readSingle(float& x) { readFixed(x); }
    void writeSingle(float x) { writeFixed(&x, 4); }
    void readDouble(double& x) { readFixed(x); }
    void writeDouble(double x) { writeFixed(&x, 8); }
    // The 10-byte x87 image; the bytes of x beyond it are padding.
    void readExtended(long double& x) { readFixed<extendedBytes>(x); }
    void writeExtended(long double x) { writeFixed(&x, extendedBytes); }
    long double readDoubleAsExtended();

    // Fixed-width fields one after the other, each in the bytes of its type (a uint8_t one, a
    // double eight): the record of fields as readByte, readWord, readDouble ... read it.
    template <class... T>
    void readFields(T&... fields) {
        static_assert((fixedWidthField<T> && ...), "a field of its own width");
        (readFixed(fields), ...);
    }
    template <class... T>
    void writeFields(const T&... fields) {
        static_assert((fixedWidthField<T> && ...), "a field of its own width");
        (writeFixed(&fields, sizeof fields), ...);
    }

    // 1 byte for 0..254, else 255 and the word.
    void readCompactWord(uint16_t& w) {
        uint8_t* const c = window_.cur;
        if (window_.dataEnd - c >= 3) [[likely]] {
            if (c[0] != 255) {
                w = c[0];
                window_.cur = c + 1;
            } else {
                std::memcpy(&w, c + 1, 2);
                window_.cur = c + 3;
            }
            return;
        }
        readCompactWordOutOfWindow(w);
    }
    void writeCompactWord(uint16_t w);
    // A tag byte (1, 2, 4 or 8) and the value in that many bytes; any other tag reads as 0.
    void readPackedInt64(int64_t& i) {
        uint8_t* const c = window_.cur;
        if (window_.dataEnd - c >= 9) [[likely]] {
            const uint8_t tag = c[0];
            uint64_t v;
            std::memcpy(&v, c + 1, 8);
            // The tag's bytes of the eight, zero-extended; a tag other than 1, 2, 4 and 8 has none.
            const bool known = tag == 1 || tag == 2 || tag == 4 || tag == 8;
            const unsigned used = known ? tag : 0;
            v = used == 8 ? v : v & ((uint64_t{1} << (8 * used)) - 1);
            i = static_cast<int64_t>(v);
            window_.cur = c + 1 + used;
            return;
        }
        readPackedInt64OutOfWindow(i);
    }
    void writePackedInt64(int64_t i);
    // An int32 in 1 (unsigned), 2 (signed) or 4 bytes; other sizes move nothing.
    void readIntOfSize(int32_t& i, int32_t size);
    void writeIntOfSize(int32_t i, int32_t size);

    // Seconds as the int32 kind 2 and an extended. legacy: the older form, a double of days.
    long double readTimeSpan(bool legacy);
    long double readTimeSpanRaw();
    void writeTimeSpan(long double seconds);

    // 8-bit strings.
    void readString(std::string& s) {  // int32 length, bytes
        int32_t n;
        if (const uint8_t* q = takeCountedInWindow(n, 1)) [[likely]] {
            s.resize(static_cast<size_t>(n));
            copyBytes(s.data(), q, static_cast<size_t>(n));
            return;
        }
        readStringOutOfWindow(s);
    }
    void writeString(const std::string& s);
    void readShortString(std::string& s);  // length byte, bytes
    void writeShortString(const std::string& s);  // longer strings are cut to 255 bytes
    void readChars(std::string& s, int32_t count);  // bytes without a prefix
    void writeChars(const std::string& s);
    void writeLineEnd();
    void writeNewLineText(const std::string& text);  // the line end, then the text

    // Raw bytes.
    int32_t readBuf(void* buffer, int32_t count);
    int32_t writeBuf(const void* buffer, int32_t count);
    void readSet(void* set, int32_t size);
    void writeSet(const void* set, int32_t size);
    void readBlock(void* block, int64_t count);
    void writeBlock(const void* block, int64_t count);
    void readArrayData(void* data, int64_t count);
    void writeArrayData(const void* data, int64_t count);
    // int32 count and the bytes; the target is sized to the count (its position is kept).
    void readMemStream(TMemoryStream& ms);
    void writeMemStream(const TMemoryStream* ms);  // nullptr writes the count 0

    // Records.
    void readDoubleRect(TcoRect& r);  // four doubles; sets valid
    void writeDoubleRect(const TcoRect& r);
    void readSingleRectRec(TformPlacement& p);  // 18 bytes
    void writeSingleRectRec(const TformPlacement& p);
    void readLabelPlacement(TlabelPlacement& p) {  // 1 to 23 bytes
        // The record is packed: its fields are set from aligned values.
        const uint8_t* const c = window_.cur;
        if (window_.dataEnd - c < static_cast<int64_t>(sizeof(TlabelPlacement))) [[unlikely]] {
            readLabelPlacementOutOfWindow(p);
            return;
        }
        // The window holds the longest record: read it in place.
        const uint8_t kind = c[0];
        p.kind = kind;
        if (kind == 16) {
            window_.cur += 1;
            return;
        }
        const uint8_t* q = c + 1;
        if (kind >= 12 && kind <= 15) {  // group 3
            int32_t segment;
            std::memcpy(&segment, q, 4);
            p.segment = segment;
            q += 4;
        }
        if (kind <= 15 && kind % 4 == 3) {  // variant 3
            double fraction;
            std::memcpy(&fraction, q, 8);
            p.fraction = fraction;
            q += 8;
        }
        p.side = q[0];
        const bool hasOffset = q[1] != 0;
        p.hasOffset = hasOffset;
        q += 2;
        double offset = 0;
        if (hasOffset) {
            std::memcpy(&offset, q, 8);
            q += 8;
        }
        p.offset = offset;
        window_.cur += q - c;
    }
    void writeLabelPlacement(const TlabelPlacement& p);

    // Arrays: an int32 count, then the elements. The writers write count elements (a count
    // beyond the array writes the array's length); the whole-array forms pass the length.
    void readIntArray(TintArray& a) { readCountedArray(a); }
    void writeIntArray(const TintArray& a, int32_t count);
    void writeIntArray(const TintArray& a);
    void readCoArray(TcoArray& a) { readCountedArray(a); }
    void writeCoArray(const TcoArray& a, int32_t count);
    void writeCoArray(const TcoArray& a);
    void readCoPointArray(TcoPointArray& a) { readCountedArray(a); }
    void writeCoPointArray(const TcoPointArray& a, int32_t count);
    void writeCoPointArray(const TcoPointArray& a);
    void readPinVectorArray(tpinVectorArray& a) { readCountedArray(a); }
    void writePinVectorArray(const tpinVectorArray& a, int32_t count);
    void writePinVectorArray(const tpinVectorArray& a);
    void readIRanges(TiRanges& r) { readCountedArray(r); }
    void writeIRanges(const TiRanges& r);
    void writeIRangesN(const TiRanges& r, int32_t n);

    // UTF-16 text.
    void readUnicodeChars(TUnicodeCharArray& a) { readCountedArray(a); }  // int32 count, 2-byte units
    void writeUnicodeChars(const TUnicodeCharArray& a, int32_t count);
    void writeUnicodeChars(const TUnicodeCharArray& a);
    // Compact form: an int16 -n and n bytes when every unit is below 256, else n and n units.
    // One compact text holds at most 32767 units; longer texts are cut there.
    void readCompactUnicodeChars(TUnicodeCharArray& a) {
        const uint8_t* const q = window_.cur;
        if (window_.dataEnd - q >= 2) [[likely]] {
            int16_t n;
            std::memcpy(&n, q, 2);
            const int64_t units = n >= 0 ? n : -static_cast<int64_t>(n);
            const int64_t bytes = n >= 0 ? units * 2 : units;
            if (window_.dataEnd - (q + 2) >= bytes) [[likely]] {
                window_.cur += 2 + bytes;
                a.resize(static_cast<size_t>(units));
                if (n > 0)  // an empty array has no storage to copy into
                    copyBytes(a.data(), q + 2, static_cast<size_t>(bytes));
                else if (n < 0)
                    widenBytes(a.data(), q + 2, units);
                return;
            }
        }
        readCompactUnicodeCharsOutOfWindow(a);
    }
    void writeCompactUnicodeChars(const TUnicodeCharArray& a);
    void writeCompactUnicodeN(const TUnicodeCharArray& units, int32_t count);
    void writeUnicodeCharsAs(const TUnicodeCharArray& units, int32_t count, uint8_t form);  // 1 bytes, 2 units
    void readUnicodeCharsN(TUnicodeCharArray& a, int32_t count);  // units without a count
    void writeUnicodeCharsRaw(const TUnicodeCharArray& a);

protected:
    // Called when a block write moved fewer bytes than asked; writes never raise.
    void onShortWrite() {}

private:
    static constexpr int64_t extendedBytes = 10;

    // Over a memory stream the bytes move through the window, else through the stream's virtual
    // read and write (and their rules for short transfers).
    int64_t readRaw(void* p, int64_t n);
    int64_t writeRaw(const void* p, int64_t n);
    // Opens the window when the stream is a memory stream that allows one.
    bool openWindow();
    // The fixed-size transfers that the window cannot take inline; they return the window's
    // position afterwards, which the inline paths store back, so that the position stays in a
    // register across a caller's loop of reads or writes.
    uint8_t* readOutOfWindow(void* p, int64_t n);
    // The general paths of the variable-length values, when the window does not hold a scalar's
    // longest form or a string's, array's or text's whole bytes.
    void readBoolOutOfWindow(bool& b);
    void readCompactWordOutOfWindow(uint16_t& w);
    void readPackedInt64OutOfWindow(int64_t& i);
    void readStringOutOfWindow(std::string& s);
    void readLabelPlacementOutOfWindow(TlabelPlacement& p);
    void readCompactUnicodeCharsOutOfWindow(TUnicodeCharArray& a);
    // An int32 count and count * elemSize bytes when the window holds both: the bytes after the
    // count, the position moved past them. Else nullptr and nothing moved, also for a count of 0
    // or below: the reader's general path takes those.
    const uint8_t* takeCountedInWindow(int32_t& count, int64_t elemSize) {
        uint8_t* const c = window_.cur;
        if (window_.dataEnd - c < 4) return nullptr;
        std::memcpy(&count, c, 4);
        if (count <= 0 || window_.dataEnd - (c + 4) < count * elemSize) return nullptr;
        window_.cur = c + 4 + count * elemSize;
        return c + 4;
    }
    // An array stored as an int32 count and its elements' images.
    template <class A>
    void readCountedArray(A& a) {
        constexpr int64_t elemSize = sizeof(typename A::value_type);
        int32_t n;
        if (const uint8_t* q = takeCountedInWindow(n, elemSize)) [[likely]] {
            a.resize(static_cast<size_t>(n));
            copyBytes(a.data(), q, static_cast<size_t>(n * elemSize));
            return;
        }
        readCountedArrayOutOfWindow(a);
    }
    template <class A>
    void readCountedArrayOutOfWindow(A& a);
    // Copies n bytes. The short copies of most stored arrays and texts move inline, 16 bytes at a
    // time: a call to memcpy costs about as much as the copy itself.
    static void copyBytes(void* to, const void* from, size_t n) {
        auto* d = static_cast<unsigned char*>(to);
        const auto* s = static_cast<const unsigned char*>(from);
#if defined(__SSE2__)
        if (n > 128) {
            std::memcpy(d, s, n);
        } else if (n >= 16) {  // whole pieces, then the last 16 bytes, overlapping the one before
            const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 16));
            for (size_t i = 0; i + 16 < n; i += 16)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 16), last);
        } else if (n >= 8) {
            copyEnds<uint64_t>(d, s, n);
        } else if (n >= 4) {
            copyEnds<uint32_t>(d, s, n);
        } else if (n > 0) {
            const unsigned char first = s[0], middle = s[n / 2], last = s[n - 1];
            d[0] = first;
            d[n / 2] = middle;
            d[n - 1] = last;
        }
#else
        std::memcpy(d, s, n);
#endif
    }
    // The first and the last sizeof(T) of n bytes, which together cover them all
    // (sizeof(T) <= n <= 2 * sizeof(T)).
    template <class T>
    static void copyEnds(unsigned char* d, const unsigned char* s, size_t n) {
        T head, tail;
        std::memcpy(&head, s, sizeof(T));
        std::memcpy(&tail, s + n - sizeof(T), sizeof(T));
        std::memcpy(d, &head, sizeof(T));
        std::memcpy(d + n - sizeof(T), &tail, sizeof(T));
    }
    // n bytes as n UTF-16 units (the compact text's one-byte form).
    static void widenBytes(char16_t* d, const uint8_t* s, int64_t n) {
        int64_t i = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        for (; i + 16 <= n; i += 16) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_unpacklo_epi8(b, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 8), _mm_unpackhi_epi8(b, zero));
        }
#endif
        for (; i < n; ++i) d[i] = s[i];
    }
    uint8_t* writeOutOfWindow(const void* p, int64_t n);
    // The first N bytes of x (all of them for N = 0): inline when the window holds them. A short
    // read goes through a copy of x, so that x itself never has its address taken here. Readers
    // often read into variables they have not set, and their bytes are only copied.
    //
    // The window test compares the position after the read with the end (as addresses, so that
    // it stays defined when the value would run past the block; a closed window's null end holds
    // nothing). In a caller's loop of reads that is one add and one compare against the end in
    // memory, with the new position kept in a register for the next read. The general path is
    // placed apart from that loop (a probability of 1, where [[likely]] gives 90 %): else the
    // compiler may make the window test the loop's back jump and the caller's own test a branch
    // out of the middle, and that loop ran about 15 % slower than one that goes straight
    // through. The other forms tried were slower still: dataEnd - cur >= n (load, subtract,
    // compare) by a third, and one compare with a limit kept n bytes before the end by an eighth.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
    template <int64_t N = 0, class T>
    [[gnu::always_inline]] void readFixed(T& x) {
        constexpr int64_t n = N ? N : static_cast<int64_t>(sizeof(T));
        static_assert(n <= static_cast<int64_t>(sizeof(T)));
        uint8_t* c = window_.cur;
        if (__builtin_expect_with_probability(reinterpret_cast<uintptr_t>(c) + static_cast<uintptr_t>(n) <= reinterpret_cast<uintptr_t>(window_.dataEnd), 1, 1.0)) {
            std::memcpy(&x, c, static_cast<size_t>(n));
            c += n;
        } else {
            unsigned char copy[sizeof(T)];
            std::memcpy(copy, &x, sizeof(T));
            c = readOutOfWindow(copy, n);
            std::memcpy(&x, copy, sizeof(T));
        }
        window_.cur = c;
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    void writeFixed(const void* p, int64_t n) {
        uint8_t* c = window_.cur;
        if (window_.blockEnd - c >= n) [[likely]] {
            std::memcpy(c, p, static_cast<size_t>(n));
            c += n;
        } else {
            c = writeOutOfWindow(p, n);
        }
        window_.cur = c;
    }
    // The element count of an array about to be read: raises when count * elemSize bytes are
    // not left in the stream; 0 for a negative count.
    int64_t checkedCount(int64_t count, int64_t elemSize) const;

    TStream* stream_ = nullptr;
    // Open while the TvxFile moves bytes of a memory stream directly (see TmemoryWindow).
    TmemoryWindow window_;
};

// Raises the damaged-data failure unless n more bytes can be read: a stored record that ends
// before its fields is damaged data, not a record of zeros.
void requireBytes(TvxFile& file, int64_t n);

}  // namespace trevix
