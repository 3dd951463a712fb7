#include "vorx/base/qorClassUtils.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "vorx/base/qorModule.h"

namespace vorx {

// ---- TTextReader -------------------------------------------------------------------------------

bool TTextReader::refill() {
    // Drop what was consumed before the buffer grows.
    if (start_ > 0) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    char chunk[100];
    const int64_t n = source()->read(chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<size_t>(n));
    return true;
}

std::string TTextReader::take(size_t n) {
    std::string result = buffer_.substr(start_, n);
    start_ += n;
    return result;
}

std::string TTextReader::readln() {
    size_t scanned = 0;
    for (;;) {
        while (scanned < buffered() && at(scanned) != '\r' && at(scanned) != '\n') ++scanned;
        if (scanned < buffered()) break;
        if (!refill()) return take(buffered());
    }
    const char ending = at(scanned);
    std::string line = take(scanned);
    ++start_;
    // A pair of different line-end characters is one line end.
    if (buffered() == 0) refill();
    if (buffered() > 0 && (at(0) == '\r' || at(0) == '\n') && at(0) != ending) ++start_;
    return line;
}

std::string TTextReader::read() {
    for (;;) {
        while (buffered() > 0 && whiteSpaces.contains(at(0))) ++start_;
        if (buffered() > 0) break;
        if (!refill()) return {};
    }
    size_t scanned = 0;
    for (;;) {
        while (scanned < buffered() && !whiteSpaces.contains(at(scanned))) ++scanned;
        if (scanned < buffered() || !refill()) break;
    }
    return take(scanned);
}

float TTextReader::readSingle() { return static_cast<float>(strToFloat(read())); }

TVector3Single TTextReader::readVector3Single() {
    TVector3Single v;
    for (int i = 0; i < 3; ++i) v[i] = readSingle();
    return v;
}

bool TTextReader::eof() { return buffered() == 0 && !refill(); }

// ---- TCharPeekStream ---------------------------------------------------------------------------

int64_t TCharPeekStream::write(const void*, int64_t) { throw EStreamNotImplementedWrite("pcsMethodMissing"); }

int64_t TCharPeekStream::seek(int64_t, TSeekOrigin) { throw EStreamNotImplementedSeek("pcsMethodMissing"); }

void TCharPeekStream::setSize(int64_t) { throw EStreamNotImplementedSetSize("pcsMethodMissing"); }

void TCharPeekStream::consumed(const uint8_t* bytes, int64_t n) {
    for (int64_t i = 0; i < n; ++i) consumed(bytes[i]);
}

std::string TCharPeekStream::readUpto(const TSetOfChars& endingChars) {
    std::string result;
    for (int32_t c; (c = peekChar()) != -1 && !endingChars.contains(static_cast<char>(c));) {
        result += static_cast<char>(c);
        readChar();
    }
    return result;
}

// ---- TBufferedCharStream -----------------------------------------------------------------------

TBufferedCharStream::TBufferedCharStream(TStream* source, bool ownsSource, int64_t bufferSize)
    : TCharPeekStream(source, ownsSource),
      buffer_(new uint8_t[static_cast<size_t>(std::max<int64_t>(1, bufferSize))]),
      bufferSize_(std::max<int64_t>(1, bufferSize)) {}

bool TBufferedCharStream::refill() {
    bufferPos_ = 0;
    bufferEnd_ = std::max<int64_t>(0, source()->read(buffer_.get(), bufferSize_));
    return bufferEnd_ > 0;
}

int32_t TBufferedCharStream::peekChar() {
    if (bufferPos_ >= bufferEnd_ && !refill()) return -1;
    return buffer_[static_cast<size_t>(bufferPos_)];
}

int32_t TBufferedCharStream::readChar() {
    const int32_t c = peekChar();
    if (c >= 0) {
        ++bufferPos_;
        consumed(static_cast<uint8_t>(c));
    }
    return c;
}

std::string TBufferedCharStream::readUpto(const TSetOfChars& endingChars) {
    std::string result;
    for (;;) {
        if (bufferPos_ >= bufferEnd_ && !refill()) return result;
        const uint8_t* run = buffer_.get() + bufferPos_;
        int64_t n = 0;
        while (bufferPos_ + n < bufferEnd_ && !endingChars.contains(static_cast<char>(run[n]))) ++n;
        result.append(reinterpret_cast<const char*>(run), static_cast<size_t>(n));
        consumed(run, n);
        bufferPos_ += n;
        if (bufferPos_ < bufferEnd_) return result;  // stopped at an ending byte
    }
}

int64_t TBufferedCharStream::read(void* buffer, int64_t count) {
    if (count <= 0) return 0;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    int64_t delivered = std::min(count, bufferEnd_ - bufferPos_);
    std::memcpy(out, buffer_.get() + bufferPos_, static_cast<size_t>(delivered));
    bufferPos_ += delivered;
    const int64_t rest = count - delivered;
    if (rest > 0) {
        if (rest < bufferSize_) {
            refill();
            const int64_t n = std::min(rest, bufferEnd_);
            std::memcpy(out + delivered, buffer_.get(), static_cast<size_t>(n));
            bufferPos_ = n;
            delivered += n;
        } else {
            delivered += std::max<int64_t>(0, source()->read(out + delivered, rest));
        }
    }
    consumed(out, delivered);
    return delivered;
}

// ---- byte stream helpers ------------------------------------------------------------------------

void writeStr(TStream& stream, std::string_view s) { stream.writeBuffer(s.data(), static_cast<int64_t>(s.size())); }

void writelnStr(TStream& stream, std::string_view s) {
    writeStr(stream, s);
    writeStr(stream, "\r\n");
}

char streamReadChar(TStream& stream) {
    char c;
    stream.readBuffer(&c, 1);
    return c;
}

std::string streamReadUpto_NotEOS(TStream& stream, const TSetOfChars& endingChars, bool backEndingChar,
                                  char& endingChar) {
    std::string result;
    for (;;) {
        const char c = streamReadChar(stream);
        if (endingChars.contains(c)) {
            endingChar = c;
            if (backEndingChar) stream.seek(-1, TSeekOrigin::soCurrent);
            return result;
        }
        result += c;
    }
}

std::string streamReadUpto_NotEOS(TStream& stream, const TSetOfChars& endingChars, bool backEndingChar) {
    char ending;
    return streamReadUpto_NotEOS(stream, endingChars, backEndingChar, ending);
}

std::string streamReadZeroEndString(TStream& stream) {
    return streamReadUpto_NotEOS(stream, TSetOfChars(std::string_view("\0", 1)));
}

namespace {
constexpr int64_t growingBlockSize = 10000;
}

void readGrowingStream(TStream& source, TStream& dest, bool resetDestPosition) {
    uint8_t block[growingBlockSize];
    for (int64_t n; (n = source.read(block, growingBlockSize)) > 0;) dest.writeBuffer(block, n);
    if (resetDestPosition) dest.setPosition(0);
}

std::string readGrowingStreamToString(TStream& source) {
    // Read straight into the string, which doubles as it fills: no block is copied twice.
    std::string result;
    size_t used = 0;
    for (;;) {
        if (result.size() - used < size_t(growingBlockSize))
            result.resize(std::max(2 * result.size(), used + size_t(growingBlockSize)));
        const int64_t n = source.read(result.data() + used, int64_t(result.size() - used));
        if (n <= 0) break;
        used += size_t(n);
    }
    result.resize(used);
    return result;
}

std::unique_ptr<TMemoryStream> memoryStreamLoadFromString(std::string_view s, bool rewind) {
    auto stream = std::make_unique<TMemoryStream>();
    writeStr(*stream, s);
    if (rewind) stream->setPosition(0);
    return stream;
}

void addStringsFromArray(std::initializer_list<std::string_view> array, TStringList& list) {
    for (std::string_view s : array) list.add(std::string(s));
}

// ---- standard streams ---------------------------------------------------------------------------

namespace {

std::unique_ptr<THandleStream> handleStreamIfOpen(int fd) {
    if (::fcntl(fd, F_GETFD) == -1) return nullptr;
    return std::make_unique<THandleStream>(fd);
}

}  // namespace

TStandardStreams::TStandardStreams()
    : input(handleStreamIfOpen(STDIN_FILENO)),
      output(handleStreamIfOpen(STDOUT_FILENO)),
      error(handleStreamIfOpen(STDERR_FILENO)),
      inputReader(input ? std::make_unique<TTextReader>(input.get(), false) : nullptr) {}

TStandardStreams::~TStandardStreams() = default;

THandleStream* stdInStream() { return moduleState().standardStreams().input.get(); }
THandleStream* stdOutStream() { return moduleState().standardStreams().output.get(); }
THandleStream* stdErrStream() { return moduleState().standardStreams().error.get(); }
TTextReader* stdInReader() { return moduleState().standardStreams().inputReader.get(); }

// ---- TNotifyEventList --------------------------------------------------------------------------

void TNotifyEventList::executeAll(TObject* sender) {
    const int32_t n = count();
    for (int32_t i = 0; i < n && i < count(); ++i) {
        const TNotifyEvent event = list()[i];
        if (event) event(sender);
    }
}

void TNotifyEventList::executeBackward(TObject* sender) {
    for (int32_t i = count() - 1; i >= 0; --i) {
        if (i >= count()) continue;
        const TNotifyEvent event = list()[i];
        if (event) event(sender);
    }
}

}  // namespace vorx
