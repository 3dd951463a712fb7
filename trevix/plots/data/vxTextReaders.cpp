#include "trevix/plots/data/vxTextReaders.h"

#include <algorithm>

#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxUnicode.h"

namespace trevix {

// ---- encodings ---------------------------------------------------------------------------------

const TvxEncoding* TvxEncoding::UTF8() {
    static const TvxEncoding e(utf8);
    return &e;
}
const TvxEncoding* TvxEncoding::UTF16LE() {
    static const TvxEncoding e(utf16le);
    return &e;
}
const TvxEncoding* TvxEncoding::UTF16BE() {
    static const TvxEncoding e(utf16be);
    return &e;
}
const TvxEncoding* TvxEncoding::ANSI() {
    static const TvxEncoding e(ansi);
    return &e;
}

std::string TvxEncoding::preamble() const {
    switch (kind) {
        case utf8: return "\xEF\xBB\xBF";
        case utf16le: return "\xFF\xFE";
        case utf16be: return "\xFE\xFF";
        default: return {};
    }
}

bool TvxEncoding::decode(const uint8_t* b, int64_t n, std::u16string& out, bool& cut) const {
    cut = false;
    switch (kind) {
        case ansi: {
            // Windows-1252: one unit per byte.
            const TUnicodeCharArray units = utf8ToUnicodeChars(ansiBufToUtf8(b, n));
            out.append(units.begin(), units.end());
            return true;
        }
        case utf16le:
        case utf16be: {
            const int64_t whole = n & ~int64_t(1);
            for (int64_t i = 0; i < whole; i += 2)
                out.push_back(kind == utf16le ? char16_t(b[i] | (b[i + 1] << 8)) : char16_t((b[i] << 8) | b[i + 1]));
            cut = whole != n;
            return true;
        }
        case utf8: {
            int64_t i = 0;
            while (i < n) {
                const uint8_t c = b[i];
                if (c < 0x80) {
                    out.push_back(c);
                    ++i;
                    continue;
                }
                int len;
                uint32_t cp, min;
                if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1F, min = 0x80;
                else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0F, min = 0x800;
                else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07, min = 0x10000;
                else return false;
                for (int k = 1; k < len; ++k) {
                    if (i + k >= n) {
                        cut = true;
                        return true;
                    }
                    if ((b[i + k] & 0xC0) != 0x80) return false;
                    cp = (cp << 6) | (b[i + k] & 0x3F);
                }
                if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
                if (cp >= 0x10000) {
                    cp -= 0x10000;
                    out.push_back(char16_t(0xD800 + (cp >> 10)));
                    out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
                } else {
                    out.push_back(char16_t(cp));
                }
                i += len;
            }
            return true;
        }
    }
    return false;
}

// ---- string reader -----------------------------------------------------------------------------

void TvxStringReader::close() {
    text.clear();
    position = -1;
}

int32_t TvxStringReader::peek() { return atEnd() ? -1 : text[size_t(position - 1)]; }

int32_t TvxStringReader::read() {
    if (atEnd()) return -1;
    const int32_t c = text[size_t(position - 1)];
    ++position;
    if (position > length()) position = -1;
    return c;
}

int32_t TvxStringReader::readChars(std::vector<char16_t>& buffer, int32_t index, int32_t count) {
    if (atEnd()) return -1;
    if (index < 0 || count < 0 || int64_t(buffer.size()) < int64_t(index) + count)
        throw TvxException("Buffer to short to read requested data.");
    count = std::min(count, length() - position + 1);
    std::copy_n(text.begin() + (position - 1), count, buffer.begin() + index);
    position += count;
    if (position > length()) position = -1;
    return count;
}

std::u16string TvxStringReader::readLine() {
    if (atEnd()) return {};
    const size_t from = size_t(position - 1);
    size_t end = text.find_first_of(u"\r\n", from);
    if (end == std::u16string::npos) {
        position = -1;
        return text.substr(from);
    }
    std::u16string line = text.substr(from, end - from);
    size_t next = end + 1;
    if (text[end] == u'\r' && next < text.size() && text[next] == u'\n') ++next;
    position = next >= text.size() ? -1 : int32_t(next + 1);
    return line;
}

std::u16string TvxStringReader::readToEnd() {
    if (atEnd()) return {};
    std::u16string rest = text.substr(size_t(position - 1));
    position = -1;
    return rest;
}

// ---- stream reader -----------------------------------------------------------------------------

TvxStreamReader::TvxStreamReader(TStream* s, bool detect) : TvxStreamReader(s, 1024, detect, TvxEncoding::UTF8()) {}

TvxStreamReader::TvxStreamReader(TStream* s, int32_t size, bool detect, const TvxEncoding* e) {
    if (!s) throw EArgumentException("Nil Stream");
    if (!e) throw EArgumentException("Nil Encoding");
    stream = s;
    bufferSize = std::max(size, 128);
    detectEncoding = detect;
    skipPreamble = !detect;
    encoding = e;
    probeEncoding();
}

TvxStreamReader::~TvxStreamReader() { close(); }

std::unique_ptr<TvxStreamReader> TvxStreamReader::createFromFile(const std::string& fileName, bool detect) {
    return createFromFile(fileName, 1024, detect, TvxEncoding::UTF8());
}

std::unique_ptr<TvxStreamReader> TvxStreamReader::createFromFile(const std::string& fileName, int32_t size,
                                                                 bool detect, const TvxEncoding* e) {
    auto file = std::make_unique<TFileStream>(fileName, fmOpenRead | fmShareDenyWrite);
    auto r = std::make_unique<TvxStreamReader>(file.get(), size, detect, e);
    file.release();
    r->setOwnsStream();
    return r;
}

void TvxStreamReader::probeEncoding() {
    const bool detect = detectEncoding, skip = skipPreamble;
    stream->setPosition(0);
    streamEnded = false;
    preambleFound = false;
    bool failed = false;
    // The whole text is decoded once, so a file that is not UTF-8 is known before reading.
    while (!streamEnded && !preambleFound) {
        if (!fill()) {
            failed = true;
            break;
        }
        buffer.clear();
        head = 0;
    }
    buffer.clear();
    head = 0;
    stream->setPosition(0);
    streamEnded = false;
    detectEncoding = detect;
    skipPreamble = skip;
    if (failed && encoding == TvxEncoding::UTF8()) encoding = TvxEncoding::ANSI();
}

bool TvxStreamReader::fill() {
    std::vector<uint8_t> bytes(size_t(bufferSize) + 4);
    int64_t n = stream->read(bytes.data(), bufferSize);
    if (n < 0) n = 0;
    streamEnded = n < bufferSize;
    int64_t start = 0;
    auto startsWith = [&](const std::string& p) {
        return !p.empty() && n >= int64_t(p.size()) && std::equal(p.begin(), p.end(), bytes.begin(),
                                                                    [](char a, uint8_t b) { return uint8_t(a) == b; });
    };
    if (detectEncoding) {
        for (const TvxEncoding* e : {TvxEncoding::UTF16LE(), TvxEncoding::UTF16BE(), TvxEncoding::UTF8()})
            if (startsWith(e->preamble())) {
                encoding = e;
                start = int64_t(e->preamble().size());
                preambleFound = true;
                break;
            }
        detectEncoding = false;
    } else if (skipPreamble) {
        if (startsWith(encoding->preamble())) start = int64_t(encoding->preamble().size());
        skipPreamble = false;
    }
    if (n == start) return true;
    std::u16string decoded;
    for (;;) {
        decoded.clear();
        bool cut = false;
        if (!encoding->decode(bytes.data() + start, n - start, decoded, cut)) return false;
        if (!cut) break;
        // A character cut at the block's end: one more byte, and decode again.
        if (size_t(n) >= bytes.size()) bytes.resize(bytes.size() + 4);
        if (stream->read(bytes.data() + n, 1) != 1) {
            streamEnded = true;
            return false;
        }
        ++n;
    }
    if (decoded.empty()) return false;
    buffer.append(decoded);
    return true;
}

bool TvxStreamReader::atStreamEnd() {
    if (closed) return true;
    if (buffered() == 0 && !streamEnded) fill();
    return streamEnded && buffered() == 0;
}

int32_t TvxStreamReader::peek() {
    if (closed) return -1;
    while (buffered() == 0 && !streamEnded)
        if (!fill()) break;
    return buffered() > 0 ? buffer[head] : -1;
}

int32_t TvxStreamReader::read() {
    const int32_t c = peek();
    if (c >= 0) ++head;
    return c;
}

int32_t TvxStreamReader::readChars(std::vector<char16_t>& out, int32_t index, int32_t count) {
    if (closed || count < 0 || index < 0) return -1;
    while (buffered() < count && !streamEnded)
        if (!fill()) break;
    if (buffered() == 0) return -1;
    const int32_t n = std::min({count, buffered(), int32_t(out.size()) - index});
    if (n <= 0) return 0;
    std::copy_n(buffer.begin() + std::ptrdiff_t(head), n, out.begin() + index);
    head += size_t(n);
    // Delivered units are dropped now and then, so the buffer stays about one block long.
    if (head > 4096 && head * 2 > buffer.size()) {
        buffer.erase(0, head);
        head = 0;
    }
    return n;
}

std::u16string TvxStreamReader::readLine() {
    std::u16string line;
    for (;;) {
        const int32_t c = read();
        if (c < 0) return line;
        if (c == u'\n') return line;
        if (c == u'\r') {
            if (peek() == u'\n') read();
            return line;
        }
        line.push_back(char16_t(c));
    }
}

std::u16string TvxStreamReader::readToEnd() {
    while (!streamEnded)
        if (!fill()) break;
    std::u16string rest = buffer.substr(head);
    buffer.clear();
    head = 0;
    return rest;
}

void TvxStreamReader::close() {
    if (ownsStream) delete stream;
    stream = nullptr;
    ownsStream = false;
    buffer.clear();
    head = 0;
    closed = true;
}

}  // namespace trevix
