// Streams for reading model files, byte-level stream helpers, the standard streams and the
// engine's object, string and notification lists.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vorx/base/qorLists.h"
#include "vorx/base/qorNonCopyable.h"
#include "vorx/base/qorStreams.h"
#include "vorx/base/qorStringUtils.h"
#include "vorx/base/qorVectors.h"

namespace vorx {

// ---- line and token reading ---------------------------------------------------------------------

// Holds a source stream, owned or not.
class TLineReaderBase : public TObject, private TNonCopyable {
public:
    TLineReaderBase(TStream* source, bool ownsSource) : source_(source), ownsSource_(ownsSource) {}
    ~TLineReaderBase() override {
        if (ownsSource_) delete source_;
    }
    TStream* source() const { return source_; }

private:
    TStream* source_;
    bool ownsSource_;
};

// Reads lines and whitespace-separated tokens of a text model format.
class TTextReader : public TLineReaderBase {
public:
    TTextReader(TStream* stream, bool ownsStream) : TLineReaderBase(stream, ownsStream) {}
    // Opens url with openUrlStream and owns the stream.
    explicit TTextReader(const std::string& url);

    // The text up to the next line end (CR, LF, CR LF or LF CR); at the end of the stream what is
    // left ("" when nothing is).
    std::string readln();
    // The next token: whitespace skipped, then the bytes up to the next whitespace, which stays
    // unread. "" at the end.
    std::string read();
    // read converted to a number (EConvertError when it is none).
    float readSingle();
    TVector3Single readVector3Single();
    // Nothing buffered and the source gives no more bytes.
    bool eof();

private:
    // Appends up to 100 bytes of the source to the buffer; false when none came.
    bool refill();
    size_t buffered() const { return buffer_.size() - start_; }
    char at(size_t i) const { return buffer_[start_ + i]; }
    std::string take(size_t n);

    std::string buffer_;
    size_t start_ = 0;  // the first unread byte of buffer_
};

// ---- character streams --------------------------------------------------------------------------

class EStreamNotImplemented : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EStreamNotImplementedWrite : public EStreamNotImplemented {
public:
    using EStreamNotImplemented::EStreamNotImplemented;
};
class EStreamNotImplementedSeek : public EStreamNotImplemented {
public:
    using EStreamNotImplemented::EStreamNotImplemented;
};
class EStreamNotImplementedSetSize : public EStreamNotImplemented {
public:
    using EStreamNotImplemented::EStreamNotImplemented;
};

// A read-only character stream with one character of look-ahead that counts lines and columns
// (both from 1). A line feed starts a new line; a carriage return only sets the column to 1, so
// CR LF counts one line.
class TCharPeekStream : public TStream {
public:
    TCharPeekStream(TStream* source, bool ownsSource) : source_(source), ownsSource_(ownsSource) {}
    ~TCharPeekStream() override {
        if (ownsSource_) delete source_;
    }

    int64_t write(const void* buffer, int64_t count) override;  // EStreamNotImplementedWrite
    int64_t seek(int64_t offset, TSeekOrigin origin) override;  // EStreamNotImplementedSeek
    void setSize(int64_t newSize) override;  // EStreamNotImplementedSetSize
    int64_t size() override { return source_->size(); }
    // The number of characters consumed.
    int64_t position() override { return position_; }

    // The next byte (0..255) without consuming it, or -1 at the end.
    virtual int32_t peekChar() = 0;
    // The next byte, consumed, or -1 at the end.
    virtual int32_t readChar() = 0;
    // The bytes up to, not including, the first one in endingChars (or the end); the ending byte
    // is not consumed.
    virtual std::string readUpto(const TSetOfChars& endingChars);

    int64_t line() const { return line_; }
    int64_t column() const { return column_; }
    TStream* source() const { return source_; }

protected:
    // Counts one consumed byte into line, column and position.
    void consumed(uint8_t c) {
        ++position_;
        if (c == '\n') {
            ++line_;
            column_ = 1;
        } else if (c == '\r') {
            column_ = 1;
        } else {
            ++column_;
        }
    }
    void consumed(const uint8_t* bytes, int64_t n);

private:
    TStream* source_;
    bool ownsSource_;
    int64_t line_ = 1;
    int64_t column_ = 1;
    int64_t position_ = 0;
};

// A TCharPeekStream that answers from a large buffer without calls into the source.
class TBufferedCharStream : public TCharPeekStream {
public:
    static constexpr int64_t defaultBufferSize = 1048576;

    TBufferedCharStream(TStream* source, bool ownsSource, int64_t bufferSize = defaultBufferSize);

    int64_t read(void* buffer, int64_t count) override;
    int32_t peekChar() override;
    int32_t readChar() override;
    std::string readUpto(const TSetOfChars& endingChars) override;

private:
    // Reads up to the buffer size from the source; false when nothing came.
    bool refill();

    std::unique_ptr<uint8_t[]> buffer_;
    int64_t bufferSize_;
    int64_t bufferPos_ = 0;
    int64_t bufferEnd_ = 0;
};

// ---- byte stream helpers ------------------------------------------------------------------------

void writeStr(TStream& stream, std::string_view s);
void writelnStr(TStream& stream, std::string_view s);  // s, then CR LF
// One byte; the end of the stream raises EReadError.
char streamReadChar(TStream& stream);
// Reads up to a byte in endingChars (the end of the stream raises EReadError); returns the bytes
// before it and gives the ending byte. With backEndingChar the stream moves back one byte so the
// ending byte will be read again.
std::string streamReadUpto_NotEOS(TStream& stream, const TSetOfChars& endingChars, bool backEndingChar,
                                  char& endingChar);
std::string streamReadUpto_NotEOS(TStream& stream, const TSetOfChars& endingChars, bool backEndingChar = false);
// A zero-terminated string.
std::string streamReadZeroEndString(TStream& stream);
// Copies the rest of source to dest in blocks; with resetDestPosition dest is rewound afterwards.
void readGrowingStream(TStream& source, TStream& dest, bool resetDestPosition);
std::string readGrowingStreamToString(TStream& source);
// A memory stream holding s, at position 0 with rewind, else at the end.
std::unique_ptr<TMemoryStream> memoryStreamLoadFromString(std::string_view s, bool rewind = true);
void addStringsFromArray(std::initializer_list<std::string_view> array, TStringList& list);
// The call-stack text added to logged exceptions; this module has none.
inline std::string exceptionStackText() { return {}; }

// The process's standard streams, created on first use; nullptr when the descriptor is missing.
THandleStream* stdInStream();
THandleStream* stdOutStream();
THandleStream* stdErrStream();
TTextReader* stdInReader();

// ---- lists --------------------------------------------------------------------------------------

// A string list with case-sensitive comparisons (the names of enumerated field values).
class TCaseSensitiveStringList : public TStringList {
public:
    TCaseSensitiveStringList() : TStringList(true) {}
};

// A list of pointers that keeps one in place and more on the heap: most lists of objects hold one
// or none, and a heap block for a single pointer would cost four times its size.
template <class P>
class TPointerVector {
public:
    TPointerVector() : one_(nullptr) {}
    TPointerVector(const TPointerVector& source) : TPointerVector() { *this = source; }
    TPointerVector& operator=(const TPointerVector& source) {
        if (&source == this) return *this;
        count_ = 0;
        reserve(source.count_);
        std::copy_n(source.data(), source.count_, data());
        count_ = source.count_;
        return *this;
    }
    ~TPointerVector() {
        if (capacity_ > 1) delete[] many_;
    }

    int32_t size() const { return count_; }
    P* data() { return capacity_ > 1 ? many_ : &one_; }
    const P* data() const { return capacity_ > 1 ? many_ : &one_; }
    P* begin() { return data(); }
    P* end() { return data() + count_; }
    const P* begin() const { return data(); }
    const P* end() const { return data() + count_; }
    P& operator[](size_t index) { return data()[index]; }
    const P& operator[](size_t index) const { return data()[index]; }

    void reserve(int32_t n) {
        if (n > capacity_) reallocate(n);
    }
    void shrinkToFit() {
        if (capacity_ > 1 && count_ < capacity_) reallocate(count_);
    }
    void insert(int32_t index, P value) {
        if (count_ == capacity_) reallocate(count_ < 4 ? count_ + 1 : count_ + count_ / 2);
        P* d = data();
        std::copy_backward(d + index, d + count_, d + count_ + 1);
        d[index] = value;
        ++count_;
    }
    void pushBack(P value) { insert(count_, value); }
    void erase(int32_t index) {
        P* d = data();
        std::copy(d + index + 1, d + count_, d + index);
        --count_;
    }
    // Removes every entry equal to value; how many.
    int32_t eraseAll(P value) {
        P* d = data();
        P* kept = std::remove(d, d + count_, value);
        const auto removed = int32_t(d + count_ - kept);
        count_ -= removed;
        return removed;
    }
    void swap(TPointerVector& other) noexcept {
        std::swap(one_, other.one_);
        std::swap(count_, other.count_);
        std::swap(capacity_, other.capacity_);
    }

private:
    // Room for n (at least count_) entries: in place for one or none.
    void reallocate(int32_t n) {
        if (n <= 1) {
            if (capacity_ <= 1) return;
            P* old = many_;
            one_ = count_ ? old[0] : nullptr;
            delete[] old;
            capacity_ = 1;
            return;
        }
        P* fresh = new P[size_t(n)];
        std::copy_n(data(), count_, fresh);
        if (capacity_ > 1) delete[] many_;
        many_ = fresh;
        capacity_ = n;
    }

    union {
        P one_;
        P* many_;
    };
    int32_t count_ = 0;
    // 1 while the entry is in place.
    int32_t capacity_ = 1;
};

// A list of objects that may own them: an owned object is freed when its entry is deleted.
template <class T = TObject>
class TqorObjectList : public TObject, private TNonCopyable {
public:
    explicit TqorObjectList(bool ownsObjects = true) : ownsObjects_(ownsObjects) {}
    ~TqorObjectList() override { clear(); }

    bool ownsObjects() const { return ownsObjects_; }
    int32_t count() const { return static_cast<int32_t>(items_.size()); }
    T* items(int32_t index) const { return items_[checked(index)]; }
    T* operator[](int32_t index) const { return items(index); }
    // Replaces the entry (an owned previous object is freed).
    void put(int32_t index, T* object) {
        T*& slot = items_[checked(index)];
        if (ownsObjects_ && slot != object) delete slot;
        slot = object;
    }
    int32_t add(T* object) {
        items_.pushBack(object);
        return count() - 1;
    }
    // Room for n entries, so that adding up to n takes no further allocation.
    void reserve(int32_t n) { items_.reserve(n); }
    // Gives back the room reserved beyond the entries.
    void shrinkToFit() { items_.shrinkToFit(); }
    void insert(int32_t index, T* object) {
        if (index < 0 || index > count()) throw EListError(format("List index (%d) out of bounds", {index}));
        items_.insert(index, object);
    }
    int32_t indexOf(const T* object) const {
        auto it = std::find(items_.begin(), items_.end(), object);
        return it == items_.end() ? -1 : static_cast<int32_t>(it - items_.begin());
    }
    void deleteItem(int32_t index) {
        T* object = items_[checked(index)];
        items_.erase(index);
        if (ownsObjects_) delete object;
    }
    // Deletes the first entry of object; its former index, or -1.
    int32_t remove(const T* object) {
        const int32_t index = indexOf(object);
        if (index >= 0) deleteItem(index);
        return index;
    }
    // Takes the object out without freeing it.
    T* extract(T* object) {
        const int32_t index = indexOf(object);
        if (index < 0) return nullptr;
        items_.erase(index);
        return object;
    }
    // Deletes every entry equal to object (an owned object is freed once); the number deleted.
    int32_t removeAll(const T* object) {
        const int32_t removed = items_.eraseAll(const_cast<T*>(object));
        if (removed && ownsObjects_) delete object;
        return removed;
    }
    // Frees the object at index and leaves an empty entry there.
    void freeAndNil(int32_t index) {
        T*& slot = items_[checked(index)];
        delete slot;
        slot = nullptr;
    }
    void clear() {
        TPointerVector<T*> old;
        old.swap(items_);
        if (ownsObjects_)
            for (T* object : old) delete object;
    }
    // Clears the list, then adds every object of source (not owned twice: use with a list that
    // does not own its objects).
    void assign(const TqorObjectList& source) {
        if (&source == this) return;
        clear();
        items_ = source.items_;
    }

private:
    size_t checked(int32_t index) const {
        if (index < 0 || index >= count()) throw EListError(format("List index (%d) out of bounds", {index}));
        return static_cast<size_t>(index);
    }

    TPointerVector<T*> items_;
    bool ownsObjects_;
};

// A handler of a notification: a function and the object it belongs to, compared as a pair.
struct TNotifyEvent {
    void (*code)(void* self, TObject* sender) = nullptr;
    void* self = nullptr;

    explicit operator bool() const { return code != nullptr; }
    void operator()(TObject* sender) const { code(self, sender); }
};

// The handler that calls object->Method(sender).
template <auto Method, class C>
TNotifyEvent notifyEvent(C* object) {
    return {[](void* self, TObject* sender) { (static_cast<C*>(self)->*Method)(sender); }, object};
}

// The list of handlers of one notification.
class TNotifyEventList : public TGenericStructList<TNotifyEvent> {
public:
    // Calls every handler with a code, first to last. The count is taken once: handlers must not
    // add or remove entries (a removal ends the run instead of reading beyond the list).
    void executeAll(TObject* sender);
    void executeForward(TObject* sender) { executeAll(sender); }
    // Last to first; a handler may remove its own entry or entries after it.
    void executeBackward(TObject* sender);
};

// ---- interfaces without reference counting ------------------------------------------------------

inline constexpr int32_t E_NOINTERFACE = static_cast<int32_t>(0x80004002u);

// A base for objects that implement interfaces while their owner manages their lifetime:
// adding or releasing a reference does nothing.
class TNonRefCountedInterfacedPersistent : public TObject {
public:
    int32_t addRef() { return -1; }
    int32_t release() { return -1; }
    // 0 and the interface when the object implements I, else E_NOINTERFACE.
    template <class I>
    int32_t queryInterface(I*& result) {
        result = dynamic_cast<I*>(this);
        return result ? 0 : E_NOINTERFACE;
    }
};

}  // namespace vorx
