#include "trevix/plotdata/vxTextReaders.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxUnicode.h"

namespace trevix {

namespace {

// The length of the run of ASCII bytes at the start of b (at most n), widened into out unless
// out is null. Most CSV files are ASCII all through.
int64_t asciiRun(const uint8_t* b, int64_t n, char16_t* out) {
    int64_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        if (_mm_movemask_epi8(v) != 0) break;
        if (out) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(v, zero));
        }
    }
#endif
    for (; i < n && b[i] < 0x80; ++i)
        if (out) out[i] = b[i];
    return i;
}

// UTF-8 to UTF-16 units, or only checked when out is null. cut: the bytes end inside a character.
bool decodeUtf8(const uint8_t* b, int64_t n, char16_t* out, int64_t& written, bool& cut) {
    int64_t i = 0, o = 0;
    cut = false;
    while (i < n) {
        const int64_t plain = asciiRun(b + i, n - i, out ? out + o : nullptr);
        i += plain;
        o += plain;
        if (i >= n) break;
        const uint8_t c = b[i];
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

// The one object of each encoding, in the order of the kinds.
const TvxEncoding* encodingOfKind(TvxEncoding::Tkind kind) {
    static const TvxEncoding all[] = {TvxEncoding(TvxEncoding::utf8), TvxEncoding(TvxEncoding::utf16le),
                                      TvxEncoding(TvxEncoding::utf16be), TvxEncoding(TvxEncoding::ansi)};
    return &all[kind];
}

}  // namespace

// ---- encodings ---------------------------------------------------------------------------------

const TvxEncoding* TvxEncoding::UTF8() { return encodingOfKind(utf8); }
const TvxEncoding* TvxEncoding::UTF16LE() { return encodingOfKind(utf16le); }
const TvxEncoding* TvxEncoding::UTF16BE() { return encodingOfKind(utf16be); }
const TvxEncoding* TvxEncoding::ANSI() { return encodingOfKind(ansi); }

std::string TvxEncoding::preamble() const {
    switch (kind) {
        case utf8: return "\xEF\xBB\xBF";
        case utf16le: return "\xFF\xFE";
        case utf16be: return "\xFE\xFF";
        default: return {};
    }
}

bool TvxEncoding::decode(const uint8_t* b, int64_t n, char16_t* out, size_t& units, bool& cut) const {
    cut = false;
    units = 0;
    switch (kind) {
        case ansi: {
            // Windows-1252: one unit per byte.
            const int64_t plain = asciiRun(b, n, out);
            units = size_t(plain);
            if (plain == n) return true;
            const TUnicodeCharArray rest = utf8ToUnicodeChars(ansiBufToUtf8(b + plain, n - plain));
            if (out) std::copy(rest.begin(), rest.end(), out + plain);
            units += rest.size();
            return true;
        }
        case utf16le:
        case utf16be: {
            const int64_t whole = n & ~int64_t(1);
            if (out)
                for (int64_t i = 0; i < whole; i += 2)
                    out[i / 2] = kind == utf16le ? char16_t(b[i] | (b[i + 1] << 8)) : char16_t((b[i] << 8) | b[i + 1]);
            units = size_t(whole / 2);
            cut = whole != n;
            return true;
        }
        case utf8: {
            int64_t written = 0;
            const bool valid = decodeUtf8(b, n, out, written, cut);
            units = size_t(written);
            return valid;
        }
    }
    return false;
}

int32_t TvxTextReader::lendChars(const char16_t*& first, std::vector<char16_t>& spare) {
    first = spare.data();
    return readChars(spare, 0, int32_t(spare.size()));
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

int32_t TvxStringReader::lendChars(const char16_t*& first, std::vector<char16_t>& spare) {
    if (atEnd()) return -1;
    const int32_t n = std::min(int32_t(spare.size()), length() - position + 1);
    first = text.data() + (position - 1);
    position += n;
    if (position > length()) position = -1;
    return n;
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
    probePending = false;
    bool failed = false;
    // The whole text is decoded once, so a file that is not UTF-8 is known before reading. Only
    // UTF-8 can turn out wrong; after a first block of plain ASCII the rest is checked when the
    // reading comes to its first block that is not (the blocks before read the same either way).
    for (bool first = true; !streamEnded && !preambleFound; first = false) {
        if (!fill(false)) {
            failed = true;
            break;
        }
        if (encoding != TvxEncoding::UTF8()) break;
        if (first && plainFill && !streamEnded && !preambleFound) {
            probePending = true;
            break;
        }
    }
    dropBuffer();
    stream->setPosition(0);
    streamEnded = false;
    detectEncoding = detect;
    skipPreamble = skip;
    if (failed && encoding == TvxEncoding::UTF8()) encoding = TvxEncoding::ANSI();
}

const TvxEncoding* TvxStreamReader::currentEncoding() {
    if (probePending) finishProbe(stream->position());
    return encoding;
}

void TvxStreamReader::finishProbe(int64_t at) {
    probePending = false;
    const bool detect = detectEncoding, skip = skipPreamble, found = preambleFound, ended = streamEnded;
    stream->setPosition(at);
    streamEnded = false;
    bool failed = false;
    while (!streamEnded)
        if (!fill(false)) {
            failed = true;
            break;
        }
    stream->setPosition(at);
    streamEnded = ended;
    detectEncoding = detect;
    skipPreamble = skip;
    preambleFound = found;
    if (failed && encoding == TvxEncoding::UTF8()) encoding = TvxEncoding::ANSI();
}

bool TvxStreamReader::fill(bool keep) {
    // The file is read in blocks of at least 64 KB: the block size decides how often the stream is
    // asked, not what the text decodes to.
    const int32_t block = std::max(bufferSize, 65536);
    if (bytes.size() < size_t(block) + 4) bytes.resize(size_t(block) + 4);
    const int64_t blockAt = keep && probePending ? stream->position() : 0;
    plainFill = false;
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
    // Units still to be delivered move to the front, and the store grows to take one unit per byte.
    if (keep && head > 0) {
        std::copy(buffer.begin() + std::ptrdiff_t(head), buffer.begin() + std::ptrdiff_t(tail), buffer.begin());
        tail -= head;
        head = 0;
    }
    size_t units = 0;
    bool valid = true;
    for (;;) {
        bool cut = false;
        char16_t* out = nullptr;
        if (keep) {
            const size_t room = tail + size_t(n - start) + 4;
            if (buffer.size() < room) buffer.resize(std::max(room, buffer.size() + buffer.size() / 2));
            out = buffer.data() + tail;
        }
        valid = encoding->decode(bytes.data() + start, n - start, out, units, cut);
        if (!valid || !cut) break;
        // A character still cut at the block's end: one more byte, and decode again.
        if (size_t(n) >= bytes.size()) bytes.resize(bytes.size() + 4);
        if (stream->read(bytes.data() + n, 1) != 1) {
            streamEnded = true;
            valid = false;
            break;
        }
        ++n;
    }
    // A skipped preamble is a UTF-8 one, which the code page would have kept as characters.
    plainFill = valid && encoding->kind == TvxEncoding::utf8 && start == 0 && units == size_t(n);
    if (keep && probePending && !plainFill) {
        // The first block that reads differently in UTF-8 and the code page: the rest of the text
        // decides the encoding now, and the block is read again in it.
        finishProbe(blockAt);
        return fill(keep);
    }
    if (!valid && keep) {
        // Bytes the encoding cannot read (a file marked as UTF-8 that is not, a character cut by
        // the end of the file) read as U+FFFD, so the block's text is kept and not skipped.
        char16_t* const out = buffer.data() + tail;
        const uint8_t* const b = bytes.data() + start;
        if (encoding->kind == TvxEncoding::utf8) {
            const TUnicodeCharArray text = utf8BufToUnicodeChars(b, n - start);
            std::copy(text.begin(), text.end(), out);
            units = text.size();
        } else {
            bool oddByte = false;
            encoding->decode(b, n - start, out, units, oddByte);
            if (oddByte) out[units++] = u'\uFFFD';
        }
        valid = true;
    }
    if (!valid) return false;
    tail += keep ? units : 0;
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
    return n;
}

int32_t TvxStreamReader::lendChars(const char16_t*& first, std::vector<char16_t>& spare) {
    if (closed) return -1;
    // Lent units stay in place until this call comes again, so a fill only follows an empty store.
    while (buffered() == 0 && !streamEnded) {
        dropBuffer();
        if (!fill()) break;
    }
    if (buffered() == 0) return -1;
    const int32_t n = std::min(buffered(), int32_t(spare.size()));
    first = buffer.data() + head;
    head += size_t(n);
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
    std::u16string rest(buffer.begin() + std::ptrdiff_t(head), buffer.begin() + std::ptrdiff_t(tail));
    dropBuffer();
    return rest;
}

void TvxStreamReader::close() {
    if (ownsStream) delete stream;
    stream = nullptr;
    ownsStream = false;
    buffer.clear();
    buffer.shrink_to_fit();
    dropBuffer();
    closed = true;
}

}  // namespace trevix
