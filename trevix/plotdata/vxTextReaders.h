// Text readers: UTF-16 code units, one at a time or in blocks, from a string or from a byte stream.
// The stream reader looks for a byte-order mark and otherwise tries UTF-8, falling back to the
// system code page (Windows-1252) when the bytes are not UTF-8.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TStream;

class EArgumentException : public TvxException {
public:
    using TvxException::TvxException;
};

// A text encoding of the stream reader.
class TvxEncoding {
public:
    enum Tkind : uint8_t { utf8, utf16le, utf16be, ansi };
    explicit TvxEncoding(Tkind kind) : kind(kind) {}

    static const TvxEncoding* UTF8();
    static const TvxEncoding* UTF16LE();
    static const TvxEncoding* UTF16BE();
    // The system's ANSI code page.
    static const TvxEncoding* ANSI();

    std::string preamble() const;
    // Decodes n bytes into out, which has room for n units (every encoding gives at most one unit
    // per byte); a null out only counts them. units: the number decoded; cut: the bytes end inside
    // a character (more bytes would complete it). False when the bytes are not valid here.
    bool decode(const uint8_t* bytes, int64_t n, char16_t* out, size_t& units, bool& cut) const;

    Tkind kind;
};

class TvxTextReader {
public:
    virtual ~TvxTextReader() = default;
    virtual void close() = 0;
    // The next unit (0 .. 65535) or -1 when there is none.
    virtual int32_t peek() = 0;
    virtual int32_t read() = 0;
    // Up to count units into buffer from index on: the number read, or -1 at the end.
    virtual int32_t readChars(std::vector<char16_t>& buffer, int32_t index, int32_t count) = 0;
    virtual int32_t readBlock(std::vector<char16_t>& buffer, int32_t index, int32_t count) {
        return readChars(buffer, index, count);
    }
    // Up to spare.size() units without copying them where the reader keeps them decoded: first
    // points at them until the next call on the reader. The number, or -1 at the end. Readers
    // without such a store read them into spare.
    virtual int32_t lendChars(const char16_t*& first, std::vector<char16_t>& spare);
    // The text up to a line end (LF, CR or CR LF), without it.
    virtual std::u16string readLine() = 0;
    virtual std::u16string readToEnd() = 0;
};

class TvxStringReader : public TvxTextReader {
public:
    explicit TvxStringReader(std::u16string text) : text(std::move(text)) {}
    void close() override;
    int32_t peek() override;
    int32_t read() override;
    // Raises when the buffer cannot take count units from index on.
    int32_t readChars(std::vector<char16_t>& buffer, int32_t index, int32_t count) override;
    int32_t lendChars(const char16_t*& first, std::vector<char16_t>& spare) override;
    std::u16string readLine() override;
    std::u16string readToEnd() override;

    std::u16string text;
    int32_t position = 1;  // one-based; -1 at the end

private:
    int32_t length() const { return static_cast<int32_t>(text.size()); }
    bool atEnd() const { return position <= 0 || position > length(); }
};

class TvxStreamReader : public TvxTextReader {
public:
    explicit TvxStreamReader(TStream* stream, bool detect = true);
    // A null stream or encoding raises EArgumentException.
    TvxStreamReader(TStream* stream, int32_t bufferSize, bool detect, const TvxEncoding* encoding);
    // The reader owns the file's stream.
    static std::unique_ptr<TvxStreamReader> createFromFile(const std::string& fileName, bool detect = true);
    static std::unique_ptr<TvxStreamReader> createFromFile(const std::string& fileName, int32_t bufferSize,
                                                           bool detect, const TvxEncoding* encoding);
    ~TvxStreamReader() override;

    void close() override;
    int32_t peek() override;
    int32_t read() override;
    int32_t readChars(std::vector<char16_t>& buffer, int32_t index, int32_t count) override;
    int32_t lendChars(const char16_t*& first, std::vector<char16_t>& spare) override;
    std::u16string readLine() override;
    std::u16string readToEnd() override;
    bool atStreamEnd();

    const TvxEncoding* currentEncoding();
    bool foundPreamble() const { return preambleFound; }

private:
    void setOwnsStream() { ownsStream = true; }
    // Decodes one more block into the buffer (or, keep false, only checks it); false when its bytes
    // are not valid in the encoding or decode to nothing.
    bool fill(bool keep = true);
    void probeEncoding();
    // Checks the bytes from position at to the end, as the probe would have, and comes back there.
    void finishProbe(int64_t at);
    int32_t buffered() const { return static_cast<int32_t>(tail - head); }
    void dropBuffer() { head = tail = 0; }

    // Decoded units in [head, tail); those before head were delivered. The vector only grows, its
    // size is the store's capacity.
    std::vector<char16_t> buffer;
    std::vector<uint8_t> bytes;  // the block read last
    size_t head = 0;
    size_t tail = 0;
    int32_t bufferSize = 1024;
    bool detectEncoding = true;
    bool preambleFound = false;
    const TvxEncoding* encoding = nullptr;
    bool streamEnded = false;
    bool ownsStream = false;
    bool skipPreamble = false;
    bool closed = false;
    // The probe found a first block of plain ASCII, which reads the same in UTF-8 and the code
    // page, and left the rest of the text until a block that is not plain ASCII comes.
    bool probePending = false;
    bool plainFill = false;  // the last fill decoded UTF-8 bytes of plain ASCII only, no preamble
    TStream* stream = nullptr;
};

}  // namespace trevix
