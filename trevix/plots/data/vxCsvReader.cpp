#include "trevix/plots/data/vxCsvReader.h"

#include <algorithm>
#include <cstdio>

#include "trevix/foundation/vxBaseList.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/plots/data/vxTextReaders.h"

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
    text = fields[size_t(col)].data;
}

const TUnicodeCharArray& TvxCsvReader::fieldName(int32_t col) const {
    if (col < 0 || col >= colCount()) raiseListIndexError(col);
    return fields[size_t(col)].name;
}

void TvxCsvReader::reset() {
    fieldChars.clear();
    fieldLength = 0;
    learningColumns = false;
    textReader.reset();
    for (TvxCsvField& f : fields) {
        f.data.clear();
        f.name.clear();
    }
    fieldIndex = -1;
    rowIndex = -1;
    atEnd_ = false;
    state = 0;
    readBufferFill = 0;
    readBufferPos = 0;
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

TvxCsvReader::Tclass TvxCsvReader::nextClass() {
    for (;;) {
        if (sawNul) return cEnd;
        if (readBufferPos >= readBufferFill) {
            if (!textReader) return cEnd;
            if (int32_t(readBuffer.size()) < readBufferSize) readBuffer.resize(size_t(readBufferSize));
            const int32_t n = textReader->readChars(readBuffer, 0, readBufferSize);
            readBufferPos = 0;
            readBufferFill = n > 0 ? n : 0;
            if (readBufferFill == 0) return cEnd;
        }
        const char16_t c = readBuffer[size_t(readBufferPos++)];
        currentChar = c;
        if (c == 0) {
            sawNul = true;
            return cEnd;
        }
        if (c == 13) return cCR;
        if (c == 10) return cLF;
        if (c == separator_) return cSeparator;
        if (c == quote) return cQuote;
        if (c >= 32 && (!asciiOnly || c <= 126)) return cPlain;
        if (skipInvalidChars) continue;
        char code[16];
        std::snprintf(code, sizeof code, "0x%.8x", unsigned(c));
        raiseRowError(std::string("Invalid file-character: ") + code);
    }
}

void TvxCsvReader::append() {
    if (fieldLength >= int32_t(fieldChars.size())) fieldChars.resize(fieldChars.size() * 2 + 128);
    fieldChars[size_t(fieldLength++)] = currentChar;
}

void TvxCsvReader::appendRun(bool quoted) {
    // Inside a field, characters that neither end it nor need a look of their own (line breaks,
    // quotes, characters refused or skipped) go into it straight from the buffer.
    const char16_t* const begin = readBuffer.data() + readBufferPos;
    const char16_t* const end = readBuffer.data() + readBufferFill;
    const char16_t high = asciiOnly ? 126 : 0xFFFF;
    const char16_t stop = quoted ? quote : separator_;
    const char16_t* p = begin;
    while (p < end && *p >= 32 && *p <= high && *p != stop) ++p;
    const int32_t n = int32_t(p - begin);
    if (n == 0) return;
    if (fieldLength + n > int32_t(fieldChars.size())) fieldChars.resize(fieldChars.size() * 2 + size_t(n) + 128);
    std::copy(begin, p, fieldChars.begin() + fieldLength);
    fieldLength += n;
    readBufferPos += n;
}

void TvxCsvReader::endField() {
    if (learningColumns) fields.emplace_back();
    if (fieldIndex < colCount() - 1) {
        ++fieldIndex;
        TvxCsvField& f = fields[size_t(fieldIndex)];
        (readingHeader ? f.name : f.data).assign(fieldChars.begin(), fieldChars.begin() + fieldLength);
        fieldLength = 0;
    } else {
        raiseRowError("Row has different column-count");
    }
}

void TvxCsvReader::endRow() {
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
    for (TvxCsvField& f : fields) f.data.clear();
    rowDone = true;
}

void TvxCsvReader::runParser() {
    while (!rowDone) {
        if (state == 2 || state == 3) appendRun(state == 3);
        const Tclass k = nextClass();
        switch (state) {
            case 0:
            case 5:
                switch (k) {
                    case cPlain: append(), state = 2; break;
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
                    case cEnd: dataEnd(), state = 0; break;
                }
                break;
            case 1:
            case 2:
                switch (k) {
                    case cPlain: append(), state = 2; break;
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
                    case cLF:
                    case cEnd: endField(), endRow(), state = 0; break;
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
                    case cLF:
                    case cEnd: endField(), endRow(), state = 0; break;
                }
                break;
        }
    }
}

void TvxCsvReader::next() {
    if (!active) raiseCsvError("Operation disallowed in inactive reader");
    if (atEnd_) return;
    try {
        rowDone = false;
        runParser();
        if (rowIndex > importLimit_)
            throw TvxException("Import-limit (" + std::to_string(int64_t(importLimit_) + 1) + ") exceeded");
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

bool openCsvReader(const TcsvImportSettings& settings, std::unique_ptr<TvxCsvFileReader>& reader) {
    reader = makeCsvReader(settings);
    try {
        reader->open();
        return true;
    } catch (...) {
        reader.reset();
        return false;
    }
}

int32_t probeCsvColCount(const TcsvImportSettings& settings) {
    std::unique_ptr<TvxCsvFileReader> r;
    return openCsvReader(settings, r) ? r->colCount() : 0;
}

}  // namespace trevix
