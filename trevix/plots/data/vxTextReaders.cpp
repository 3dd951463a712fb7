#include "trevix/plots/data/vxTextReaders.h"

#include <algorithm>
#include <cstring>

#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxUnicode.h"

namespace trevix {

namespace {

// Whether none of the eight bytes at p has its high bit set.
inline bool eightAscii(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return (w & 0x8080808080808080ull) == 0;
}

// UTF-8 to UTF-16 units, or only checked when out is null. Runs of ASCII, most of any CSV file,
// are taken eight bytes at a time. cut: the bytes end inside a character.
bool decodeUtf8(const uint8_t* b, int64_t n, char16_t* out, int64_t& written, bool& cut) {
    int64_t i = 0, o = 0;
    cut = false;
    while (i < n) {
        while (i + 8 <= n && eightAscii(b + i)) {
            if (out)
                for (int k = 0; k < 8; ++k) out[o + k] = b[i + k];
            i += 8;
            o += 8;
        }
        if (i >= n) break;
        const uint8_t c = b[i];
        if (c < 0x80) {
            if (out) out[o] = c;
            ++o;
            ++i;
            continue;
        }
        int len;
        uint32_t cp, min;
        if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1F, min = 0x80;
        else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0F, min = 0x800;
        else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07, min = 0x10000;
        else {
            written = o;
            return false;
        }
        for (int k = 1; k < len; ++k) {
            if (i + k >= n) {
                cut = true;
                written = o;
                return true;
            }
            if ((b[i + k] & 0xC0) != 0x80) {
                written = o;
                return false;
            }
            cp = (cp << 6) | (b[i + k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            written = o;
            return false;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            if (out) {
                out[o] = char16_t(0xD800 + (cp >> 10));
                out[o + 1] = char16_t(0xDC00 + (cp & 0x3FF));
            }
            o += 2;
        } else {
            if (out) out[o] = char16_t(cp);
            ++o;
        }
        i += len;
    }
    written = o;
    return true;
}

}  // namespace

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
            // The output grows once by the byte count (an upper bound of the units) and is cut
            // back to what was written.
            const size_t base = out.size();
            out.resize(base + size_t(n));
            char16_t* const first = out.data() + base;
            int64_t written = 0;
            const bool valid = decodeUtf8(b, n, first, written, cut);
            out.resize(base + size_t(written));
            return valid;
        }
    }
    return false;
}

bool TvxEncoding::check(const uint8_t* b, int64_t n, size_t& units, bool& cut) const {
    if (kind == utf8) {
        int64_t written = 0;
        const bool valid = decodeUtf8(b, n, nullptr, written, cut);
        units = size_t(written);
        return valid;
    }
    std::u16string out;
    const bool valid = decode(b, n, out, cut);
    units = out.size();
    return valid;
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
        if (!fill(false)) {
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

bool TvxStreamReader::fill(bool keep) {
    // The file is read in blocks of at least 64 KB: the block size decides how often the stream is
    // asked, not what the text decodes to.
    const int32_t block = std::max(bufferSize, 65536);
    if (bytes.size() < size_t(block) + 4) bytes.resize(size_t(block) + 4);
    int64_t n = stream->read(bytes.data(), block);
    if (n < 0) n = 0;
    streamEnded = n < block;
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
    // A UTF-8 character cut by the block's end is completed from the stream before decoding.
    if (encoding->kind == TvxEncoding::utf8 && !streamEnded) {
        int64_t lead = n - 1;
        while (lead > start && n - lead < 4 && (bytes[size_t(lead)] & 0xC0) == 0x80) --lead;
        const uint8_t c = bytes[size_t(lead)];
        const int64_t len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        if (lead + len > n) {
            const int64_t got = stream->read(bytes.data() + n, lead + len - n);
            if (got > 0) n += got;
        }
    }
    const size_t base = buffer.size();
    size_t units = 0;
    for (;;) {
        bool cut = false;
        if (keep) {
            buffer.resize(base);
            if (!encoding->decode(bytes.data() + start, n - start, buffer, cut)) {
                buffer.resize(base);
                return false;
            }
            units = buffer.size() - base;
        } else if (!encoding->check(bytes.data() + start, n - start, units, cut)) {
            return false;
        }
        if (!cut) break;
        // A character still cut at the block's end: one more byte, and decode again.
        if (size_t(n) >= bytes.size()) bytes.resize(bytes.size() + 4);
        if (stream->read(bytes.data() + n, 1) != 1) {
            streamEnded = true;
            buffer.resize(base);
            return false;
        }
        ++n;
    }
    return units > 0;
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
