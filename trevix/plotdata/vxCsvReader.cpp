#include "trevix/plotdata/vxCsvReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "trevix/foundation/vxBaseList.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxNumText.h"
#include "trevix/plotdata/vxTextReaders.h"

namespace trevix {

namespace {
constexpr const char* csvErrorPrefix = "CSV file error: \r";
}  // namespace

TvxCsvReader::TvxCsvReader() = default;

TvxCsvReader::~TvxCsvReader() { reset(); }

void TvxCsvReader::raiseCsvError(const std::string& text) const { throw TvxException(csvErrorPrefix + text); }

void TvxCsvReader::raiseRowError(const std::string& text) const {
    raiseCsvError(text + "\rRow #" + std::to_string(int64_t(rowIndex) + 1) + "; Field #" +
                  std::to_string(int64_t(fieldIndex) + 1));
}

void TvxCsvReader::checkInactive(bool changes) const {
    if (changes && active) raiseCsvError("Change disallowed in active reader");
}

void TvxCsvReader::getText(int32_t col, TUnicodeCharArray& text) const {
    if (col < 0 || col >= colCount()) raiseListIndexError(col);
    // Emptied and filled: one copy, where assigning a longer text copies in two parts.
    const TvxCsvField& f = fields[size_t(col)];
    const char16_t* const from = rowUnits() + f.dataStart;
    text.clear();
    text.insert(text.end(), from, from + f.dataLength);
}

double TvxCsvReader::cellValue(int32_t col) {
    if (col < 0 || col >= colCount()) raiseListIndexError(col);
    const TvxCsvField& f = fields[size_t(col)];
    return unitsToDouble(rowUnits() + f.dataStart, size_t(f.dataLength));
}

const TUnicodeCharArray& TvxCsvReader::fieldName(int32_t col) const {
    if (col < 0 || col >= colCount()) raiseListIndexError(col);
    return fields[size_t(col)].name;
}

void TvxCsvReader::reset() {
    rowLength = 0;
    fieldStart = 0;
    lentRow = nullptr;
    plainRowsSkipped = 0;
    learningColumns = false;
    textReader.reset();
    for (TvxCsvField& f : fields) f = TvxCsvField();
    fieldIndex = -1;
    rowIndex = -1;
    atEnd_ = false;
    state = 0;
    readPos = readEnd = nullptr;
    sawNul = false;
}

void TvxCsvReader::setActive(bool on) {
    if (on == active) return;
    if (!on) {
        active = false;
        reset();
        return;
    }
    active = true;
    try {
        reset();
        classifyChars();
        textReader = createTextReader();
        atEnd_ = textReader->peek() < 0;
        if (autoColumns && !atEnd_) {
            learningColumns = true;
            fields.clear();
        }
        if (hasHeader && !atEnd_) {
            readingHeader = true;
            try {
                next();
            } catch (...) {
                readingHeader = false;
                throw;
            }
            readingHeader = false;
        }
        if (!atEnd_) next();
    } catch (...) {
        active = false;
        reset();
        throw;
    }
}

void TvxCsvReader::setHasHeader(bool on) {
    checkInactive(on != hasHeader);
    hasHeader = on;
}
void TvxCsvReader::setAutoColumns(bool on) {
    checkInactive(on != autoColumns);
    autoColumns = on;
}
void TvxCsvReader::setSeparator(char16_t c) {
    checkInactive(c != separator_);
    separator_ = c;
}
void TvxCsvReader::setQuoting(bool on) {
    checkInactive(on != quoting);
    quoting = on;
}
void TvxCsvReader::setQuote(char16_t c) {
    checkInactive(c != quote);
    quote = c;
}
void TvxCsvReader::setSkipEmptyLines(bool on) {
    checkInactive(on != skipEmptyLines);
    skipEmptyLines = on;
}
void TvxCsvReader::setAsciiOnly(bool on) {
    checkInactive(on != asciiOnly);
    asciiOnly = on;
}
void TvxCsvReader::setSkipInvalidChars(bool on) {
    checkInactive(on != skipInvalidChars);
    skipInvalidChars = on;
}
void TvxCsvReader::setImportLimit(int32_t limit) {
    checkInactive(limit != importLimit_);
    importLimit_ = limit;
}

void TvxCsvReader::setColCount(int32_t n) {
    if (n < 0 || n == colCount()) return;
    if (active && !learningColumns) raiseCsvError("Change disallowed in active reader");
    fields.resize(size_t(n));
}

void TvxCsvReader::fireColumnsKnown() {
    if (onColumnsKnown) onColumnsKnown(*this);
}

// ---- parsing -----------------------------------------------------------------------------------

namespace {

// The first unit from p on that a run of plain field characters stops at: the stop character,
// a control character (below 32) or, with high 126, anything past the printable ASCII range.
inline const char16_t* runEnd(const char16_t* p, const char16_t* end, char16_t stop, char16_t high) {
#if defined(__SSE2__)
    const __m128i stops = _mm_set1_epi16(short(stop));
    const __m128i space = _mm_set1_epi16(32);
    const __m128i highs = _mm_set1_epi16(short(high));
    const __m128i zero = _mm_setzero_si128();
    for (; end - p >= 8; p += 8) {
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Saturating differences: 32 - u is not 0 below 32, u - high not 0 above high.
        const __m128i outside = _mm_or_si128(_mm_subs_epu16(space, u), _mm_subs_epu16(u, highs));
        const __m128i plain = _mm_andnot_si128(_mm_cmpeq_epi16(u, stops), _mm_cmpeq_epi16(outside, zero));
        const unsigned stopped = ~unsigned(_mm_movemask_epi8(plain)) & 0xFFFFu;
        if (stopped) return p + (__builtin_ctz(stopped) >> 1);
    }
#endif
    while (p < end && *p >= 32 && *p <= high && *p != stop) ++p;
    return p;
}

#if defined(__SSE2__)
// Of 32 units from p on: the separators, and the units that stop a run of unquoted fields (a
// quote, a control character, a unit past high), each as a bit of its place.
inline void fieldMasks(const char16_t* p, char16_t separator, char16_t quote, char16_t high, uint32_t& separators,
                       uint32_t& stops) {
    const __m128i seps = _mm_set1_epi16(short(separator));
    const __m128i quotes = _mm_set1_epi16(short(quote));
    const __m128i space = _mm_set1_epi16(32);
    const __m128i highs = _mm_set1_epi16(short(high));
    const __m128i zero = _mm_setzero_si128();
    __m128i sep[4], plain[4];
    for (int j = 0; j < 4; ++j) {
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8 * j));
        const __m128i outside = _mm_or_si128(_mm_subs_epu16(space, u), _mm_subs_epu16(u, highs));
        sep[j] = _mm_cmpeq_epi16(u, seps);
        // A separator is never a stop, whatever its range.
        plain[j] = _mm_or_si128(_mm_andnot_si128(_mm_cmpeq_epi16(u, quotes), _mm_cmpeq_epi16(outside, zero)), sep[j]);
    }
    separators = unsigned(_mm_movemask_epi8(_mm_packs_epi16(sep[0], sep[1]))) |
                 unsigned(_mm_movemask_epi8(_mm_packs_epi16(sep[2], sep[3]))) << 16;
    stops = ~(unsigned(_mm_movemask_epi8(_mm_packs_epi16(plain[0], plain[1]))) |
              unsigned(_mm_movemask_epi8(_mm_packs_epi16(plain[2], plain[3]))) << 16);
}
#endif

}  // namespace

bool TvxCsvReader::refill() {
    if (sawNul || !textReader) return false;
    if (int32_t(readBuffer.size()) != readBufferSize) readBuffer.resize(size_t(std::max(readBufferSize, 1)));
    const char16_t* first = nullptr;
    const int32_t n = textReader->lendChars(first, readBuffer);
    if (n <= 0) return false;
    readPos = first;
    readEnd = first + n;
    return true;
}

void TvxCsvReader::classifyChars() {
    // Later assignments win: the order of the tests a character goes through, last test first.
    for (int c = 0; c < 128; ++c) charClass[c] = c >= 32 && (!asciiOnly || c <= 126) ? cPlain : cInvalid;
    if (quote < 128) charClass[quote] = cQuote;
    if (separator_ < 128) charClass[separator_] = cSeparator;
    charClass[10] = cLF;
    charClass[13] = cCR;
    charClass[0] = cEnd;
}

inline TvxCsvReader::Tclass TvxCsvReader::classOf(char16_t c) const {
    if (c < 128) return Tclass(charClass[c]);
    if (c == separator_) return cSeparator;
    if (c == quote) return cQuote;
    return asciiOnly ? cInvalid : cPlain;
}

void TvxCsvReader::reserveRow(int32_t more) {
    if (int64_t(rowLength) + more > csvRowCharLimit)
        raiseRowError("Row longer than " + std::to_string(csvRowCharLimit) + " characters");
    // Room for more units and a block of 8 beyond them; never more than the longest row takes.
    const size_t need = size_t(rowLength) + size_t(more) + 8;
    if (rowChars.size() < need)
        rowChars.resize(std::max(need, std::min(rowChars.size() * 2 + 256, size_t(csvRowCharLimit) + 8)));
}

void TvxCsvReader::append() {
    reserveRow(1);
    rowChars[size_t(rowLength++)] = currentChar;
}

inline void TvxCsvReader::endField() {
    // A field of a row whose columns are known, and no header: its place is all there is to keep.
    if (!learningColumns && !readingHeader && fieldIndex < colCount() - 1) {
        TvxCsvField& f = fields[size_t(++fieldIndex)];
        f.dataStart = fieldStart;
        f.dataLength = rowLength - fieldStart;
        fieldStart = rowLength;
        return;
    }
    endFieldSlow();
}

void TvxCsvReader::endFieldSlow() {
    if (learningColumns) {
        if (colCount() >= csvColumnLimit) raiseRowError("Row of more than " + std::to_string(csvColumnLimit) + " fields");
        fields.emplace_back();
    }
    if (fieldIndex < colCount() - 1) {
        ++fieldIndex;
        TvxCsvField& f = fields[size_t(fieldIndex)];
        if (readingHeader) {
            f.name.assign(rowChars.data() + fieldStart, rowChars.data() + rowLength);
        } else {
            f.dataStart = fieldStart;
            f.dataLength = rowLength - fieldStart;
        }
        fieldStart = rowLength;
    } else {
        raiseRowError("Row has different column-count");
    }
}

inline void TvxCsvReader::endRow() {
    if (colCount() != fieldIndex + 1) raiseRowError("Row has different column-count");
    fieldIndex = -1;
    ++rowIndex;
    rowDone = true;
    if (learningColumns) {
        learningColumns = false;
        fireColumnsKnown();
    }
}

void TvxCsvReader::lineEnd() {
    if (skipEmptyLines) return;
    endField();
    endRow();
}

void TvxCsvReader::dataEnd() {
    atEnd_ = true;
    textReader.reset();
    readPos = readEnd = nullptr;
    lentRow = nullptr;
    for (TvxCsvField& f : fields) f.dataStart = f.dataLength = 0;
    rowDone = true;
}

// A row that begins at p with a unit of its own (not a line end), holds only plain units and
// separators up to its CR or LF, has the known number of fields and ends within the units in hand
// is split where it lies: the state machine would reach the same fields and the same state after
// the line end. For any other row nothing is taken (short: the units in hand end first) and the
// machine then reads it.
TvxCsvReader::Tsplit TvxCsvReader::splitPlainRow(const char16_t*& p, const char16_t* end, char16_t high) {
#if defined(__SSE2__)
    const int32_t last = colCount() - 1;
    if (last < 0) return Tsplit::other;
    const char16_t* const row = p;
    const char16_t* from = row;
    const char16_t* q = row;
    int32_t n = 0;
    for (;; q += 32) {
        if (end - q < 32) return Tsplit::short_;
        uint32_t seps, stops;
        fieldMasks(q, separator_, quote, high, seps, stops);
        for (uint32_t s = stops ? seps & ((stops & (0u - stops)) - 1) : seps; s != 0; s &= s - 1) {
            if (n == last) return Tsplit::other;
            const char16_t* const at = q + __builtin_ctz(s);
            fields[size_t(n)].dataStart = int32_t(from - row);
            fields[size_t(n++)].dataLength = int32_t(at - from);
            from = at + 1;
        }
        if (stops) {
            q += __builtin_ctz(stops);
            break;
        }
    }
    if (n != last || q == row || (*q != 13 && *q != 10)) return Tsplit::other;
    fields[size_t(n)].dataStart = int32_t(from - row);
    fields[size_t(n)].dataLength = int32_t(q - from);
    lentRow = row;
    rowLength = int32_t(q - row);
    state = *q == 13 ? 5 : 0;
    p = q + 1;
    fieldIndex = -1;
    ++rowIndex;
    rowDone = true;
    return Tsplit::done;
#else
    (void)p, (void)end, (void)high;
    return Tsplit::other;
#endif
}

void TvxCsvReader::runParser() {
    // The units in hand are kept in locals here; every way out of the loop hands them back.
    const char16_t* p = readPos;
    const char16_t* end = readEnd;
    const char16_t high = asciiOnly ? 126 : 0xFFFF;
    if (plainRowsSkipped > 0) {
        --plainRowsSkipped;
    } else if ((state == 0 || state == 5) && !learningColumns && !readingHeader && classOf(separator_) == cSeparator) {
        // The LF of a CR LF (state 5) ends nothing: the row begins after it.
        if (state == 5 && p != end && *p == 10) ++p, state = 0;
        switch (splitPlainRow(p, end, high)) {
            case Tsplit::done: readPos = p; return;
            case Tsplit::short_: break;
            case Tsplit::other: plainRowsSkipped = 64; break;
        }
    }
    auto nextClass = [&]() __attribute__((always_inline)) -> Tclass {
        for (;;) {
            if (p == end) {
                readPos = p;
                const bool more = refill();
                p = readPos;
                end = readEnd;
                if (!more) return cEnd;
            }
            const char16_t c = *p++;
            currentChar = c;
            const Tclass k = classOf(c);
            if (k != cInvalid) {
                if (c == 0) {
                    // The character 0 ends the data for good.
                    sawNul = true;
                    p = end;
                }
                return k;
            }
            if (skipInvalidChars) continue;
            char code[16];
            std::snprintf(code, sizeof code, "0x%.8x", unsigned(c));
            raiseRowError(std::string("Invalid file-character: ") + code);
        }
    };
    // Inside a field, characters that neither end it nor need a look of their own (line breaks,
    // quotes, characters refused or skipped) go into the row straight from the lent units.
    auto appendRun = [&](char16_t stop) __attribute__((always_inline)) {
        const char16_t* const to = runEnd(p, end, stop, high);
        const int32_t n = int32_t(to - p);
        if (n == 0) return;
        if (rowChars.size() < size_t(rowLength) + size_t(n) + 8) reserveRow(n);
        char16_t* const out = rowChars.data() + rowLength;
#if defined(__SSE2__)
        // Most fields are short: one block of 8 units, read from the lent units when they reach so far.
        if (n <= 8 && end - p >= 8)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        else
#endif
            std::memcpy(out, p, size_t(n) * sizeof(char16_t));
        rowLength += n;
        p = to;
    };
    // A separator that is one (not a line end or the character 0).
    const bool plainSeparator = classOf(separator_) == cSeparator;
    const bool quoteIsQuote = classOf(quote) == cQuote;
    // Units from..to of the field being read go into the row.
    auto appendSpan = [&](const char16_t* from, const char16_t* to) __attribute__((always_inline)) {
        const int32_t n = int32_t(to - from);
        if (n == 0) return;
        if (rowChars.size() < size_t(rowLength) + size_t(n) + 8) reserveRow(n);
        char16_t* const out = rowChars.data() + rowLength;
#if defined(__SSE2__)
        if (n <= 8 && end - from >= 8)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
        else
#endif
            std::memcpy(out, from, size_t(n) * sizeof(char16_t));
        rowLength += n;
    };
    // Inside an unquoted field, blocks of 32 units are split at their separators in one look until
    // a unit comes that needs the state machine (a quote, a line end, a character refused, the
    // end of the units in hand). Afterwards the state is the one the machine would have reached.
    auto sprint = [&]() __attribute__((always_inline)) {
#if defined(__SSE2__)
        const char16_t* from = p;
        bool afterSeparator = false;
        while (end - p >= 32) {
            uint32_t seps, stops;
            fieldMasks(p, separator_, quote, high, seps, stops);
            for (uint32_t s = stops ? seps & ((stops & (0u - stops)) - 1) : seps; s != 0; s &= s - 1) {
                const char16_t* const at = p + __builtin_ctz(s);
                appendSpan(from, at);
                endField();
                from = at + 1;
                afterSeparator = true;
            }
            if (stops) {
                p += __builtin_ctz(stops);
                break;
            }
            p += 32;
        }
        if (from != p) {
            appendSpan(from, p);
            afterSeparator = false;
        }
        if (afterSeparator) state = 1;
#endif
    };
    while (!rowDone) {
        // A plain character where a field may begin starts a run (as its class would).
        if (state <= 1 || state == 5)
            if (p != end && classOf(*p) == cPlain) state = 2;
        if (state == 2) {
            if (plainSeparator) {
                sprint();
                if (state == 1) continue;
            }
            appendRun(separator_);
            // A separator right after the run ends the field, and a run right after it is the
            // next field: the common case goes round here without a look at each character.
            while (plainSeparator && p != end && *p == separator_) {
                ++p;
                endField();
                if (p != end && classOf(*p) == cPlain) {
                    appendRun(separator_);
                } else {
                    state = 1;
                    break;
                }
            }
            if (state == 1) continue;
        } else if (state == 3) {
            appendRun(quote);
            // Inside quotes a doubled quote is one: taken here without the round through state 4.
            while (quoteIsQuote && end - p >= 2 && p[0] == quote && p[1] == quote) {
                p += 2;
                currentChar = quote;
                append();
                appendRun(quote);
            }
            // A closing quote and a separator end the field.
            if (quoteIsQuote && plainSeparator && end - p >= 2 && p[0] == quote && p[1] == separator_) {
                p += 2;
                endField();
                state = 1;
                continue;
            }
        }
        const Tclass k = nextClass();
        switch (state) {
            case 0:
            case 5:
                switch (k) {
                    case cPlain: --p, state = 2; break;  // the run starting here is taken whole
                    case cQuote:
                        if (quoting) {
                            state = 3;
                        } else {
                            append();
                            state = 2;
                        }
                        break;
                    case cSeparator: endField(), state = 1; break;
                    case cCR: lineEnd(), state = 5; break;
                    case cLF:
                        if (state == 0) lineEnd();
                        state = 0;
                        break;
                    default: dataEnd(), p = end = nullptr, state = 0; break;
                }
                break;
            case 1:
            case 2:
                switch (k) {
                    case cPlain: --p, state = 2; break;
                    case cQuote:
                        if (state == 2 || !quoting) {
                            append();
                            state = 2;
                        } else {
                            state = 3;
                        }
                        break;
                    case cSeparator: endField(), state = 1; break;
                    case cCR: endField(), endRow(), state = 5; break;
                    default: endField(), endRow(), state = 0; break;  // LF or the end
                }
                break;
            case 3:
                if (k == cEnd) raiseRowError("Wrong field format");
                if (k == cQuote)
                    state = 4;
                else
                    append();
                break;
            case 4:
                switch (k) {
                    case cPlain: raiseRowError("Wrong field format");
                    case cQuote: append(), state = 3; break;
                    case cSeparator: endField(), state = 1; break;
                    case cCR: endField(), endRow(), state = 5; break;
                    default: endField(), endRow(), state = 0; break;  // LF or the end
                }
                break;
        }
    }
    readPos = p;
    readEnd = end;
}

void TvxCsvReader::next() {
    if (!active) raiseCsvError("Operation disallowed in inactive reader");
    if (atEnd_) return;
    try {
        // The row read last stays whole until the next one begins here.
        rowDone = false;
        rowLength = fieldStart = 0;
        lentRow = nullptr;
        runParser();
        if (rowIndex > importLimit_)
            throw TvxException("Import-limit (" + std::to_string(int64_t(importLimit_) + 1) + ") exceeded");
    } catch (const std::bad_alloc&) {
        setActive(false);
        std::vector<char16_t>().swap(rowChars);
        raiseCsvError("Not enough memory to read the file");
    } catch (...) {
        setActive(false);
        throw;
    }
}

// ---- the file reader ---------------------------------------------------------------------------

void TvxCsvFileReader::setFileName(const std::string& name) {
    checkInactive(name != fileName);
    fileName = name;
    sourceKind = 0;
}

void TvxCsvFileReader::setSource(bool detect) {
    checkInactive(true);
    detectEncoding = detect;
    sourceKind = 1;
}

void TvxCsvFileReader::setSource(int32_t bufferSize, bool detect, const TvxEncoding* e) {
    checkInactive(true);
    streamBufferSize = bufferSize;
    detectEncoding = detect;
    encoding = e;
    sourceKind = 2;
}

std::unique_ptr<TvxTextReader> TvxCsvFileReader::createTextReader() {
    try {
        switch (sourceKind) {
            case 1: return TvxStreamReader::createFromFile(fileName, detectEncoding);
            case 2: return TvxStreamReader::createFromFile(fileName, streamBufferSize, detectEncoding, encoding);
            default: return TvxStreamReader::createFromFile(fileName);
        }
    } catch (...) {
        return std::make_unique<TvxStringReader>(u"");
    }
}

std::unique_ptr<TvxCsvFileReader> newCsvFileReader(const std::string& fileName) {
    auto r = std::make_unique<TvxCsvFileReader>();
    r->setFileName(fileName);
    r->setAsciiOnly(false);
    r->setAutoColumns(true);
    r->setColCount(0);
    r->setQuoting(true);
    r->setQuote(34);
    r->setSeparator(44);
    r->setHasHeader(false);
    r->setSkipEmptyLines(false);
    r->setSkipInvalidChars(false);
    r->setImportLimit(0x7FFFFFFE);
    return r;
}

std::unique_ptr<TvxCsvFileReader> makeCsvReader(const TcsvImportSettings& settings) {
    auto r = newCsvFileReader(settings.fileName);
    r->setSeparator(settings.separator);
    if (settings.rowLimit >= 0) r->setImportLimit(settings.rowLimit);
    return r;
}

bool openCsvReader(const TcsvImportSettings& settings, std::unique_ptr<TvxCsvFileReader>& reader,
                   std::string* problem) {
    reader.reset();
    try {
        reader = makeCsvReader(settings);
        reader->open();
        return true;
    } catch (const std::bad_alloc&) {
        if (problem) *problem = "Not enough memory to read the file";
    } catch (const std::exception& e) {
        if (problem) *problem = e.what();
    } catch (...) {
        if (problem) *problem = "The file cannot be read";
    }
    reader.reset();
    return false;
}

int32_t probeCsvColCount(const TcsvImportSettings& settings) {
    std::string problem;
    return probeCsvColCount(settings, problem);
}

int32_t probeCsvColCount(const TcsvImportSettings& settings, std::string& problem) {
    problem.clear();
    std::unique_ptr<TvxCsvFileReader> r;
    std::string reason;
    const int32_t n = openCsvReader(settings, r, &reason) ? r->colCount() : 0;
    if (n == 0) problem = "The file holds no table." + (reason.empty() ? std::string() : "\r" + reason);
    return n;
}

}  // namespace trevix
