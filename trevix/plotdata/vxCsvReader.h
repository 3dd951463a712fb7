// CSV reading: a table reader whose character-driven state machine splits delimited text into rows
// of fields (separator and quote configurable, quoted fields may hold separators, quotes and line
// breaks), checks that every row has the first row's number of fields and stops at an import limit.
// The file reader binds it to a file read through the stream text reader.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxGdReader.h"

namespace trevix {

class TvxTextReader;
class TvxEncoding;

// A row may hold at most so many characters (its fields together) and so many fields: a file
// past either is refused while its row is read, before the row takes more memory.
inline constexpr int32_t csvRowCharLimit = 1 << 24;
inline constexpr int32_t csvColumnLimit = 1 << 16;

struct TvxCsvField {
    // The field of the current row: its place among the row's units (the reader's row characters,
    // or the units the text reader lent when the row lay wholly in them).
    int32_t dataStart = 0;
    int32_t dataLength = 0;
    TUnicodeCharArray name;  // the header text of the column
};

class TvxCsvReader : public TgdReader {
public:
    TvxCsvReader();
    ~TvxCsvReader() override;
    TvxCsvReader(const TvxCsvReader&) = delete;
    TvxCsvReader& operator=(const TvxCsvReader&) = delete;

    // ---- the table reader
    void open() override { setActive(true); }
    void close() override { setActive(false); }
    int32_t columnCount() override { return colCount(); }
    bool eof() override { return atEnd(); }
    // The next row; raises "Operation disallowed in inactive reader" when not open.
    void next() override;
    // Raises for a column outside the fields.
    void cellText(int32_t col, TUnicodeCharArray& text) override { getText(col, text); }
    // The number of the cell's text, read where the row keeps it.
    double cellValue(int32_t col) override;

    int32_t colCount() const { return static_cast<int32_t>(fields.size()); }
    bool atEnd() const { return atEnd_; }
    void getText(int32_t col, TUnicodeCharArray& text) const;
    const TUnicodeCharArray& fieldName(int32_t col) const;
    bool isActive() const { return active; }
    bool isLearningColumns() const { return learningColumns; }

    // Every setter raises "Change disallowed in active reader" while the reader is open (the column
    // count may change while the first row is being learned); the current value is always allowed.
    void setActive(bool on);
    void setHasHeader(bool on);
    void setAutoColumns(bool on);
    void setColCount(int32_t n);
    void setSeparator(char16_t c);
    void setQuoting(bool on);
    void setQuote(char16_t c);
    void setSkipEmptyLines(bool on);
    void setAsciiOnly(bool on);
    void setSkipInvalidChars(bool on);
    void setImportLimit(int32_t limit);
    int32_t importLimit() const { return importLimit_; }
    char16_t separator() const { return separator_; }

    // Called once the first row has fixed the column count.
    std::function<void(TvxCsvReader& reader)> onColumnsKnown;

protected:
    virtual std::unique_ptr<TvxTextReader> createTextReader() = 0;
    void endField();
    void endFieldSlow();
    void endRow();
    void fireColumnsKnown();
    [[noreturn]] void raiseCsvError(const std::string& text) const;
    [[noreturn]] void raiseRowError(const std::string& text) const;
    void checkInactive(bool changes) const;

private:
    enum Tclass : uint8_t { cPlain, cQuote, cSeparator, cCR, cLF, cEnd, cInvalid };
    void reset();
    void classifyChars();
    Tclass classOf(char16_t c) const;
    bool refill();
    void reserveRow(int32_t more);
    void append();
    void dataEnd();
    void lineEnd();
    enum class Tsplit : uint8_t { done, short_, other };
    Tsplit splitPlainRow(const char16_t*& p, const char16_t* end, char16_t high);
    void runParser();
    const char16_t* rowUnits() const { return lentRow ? lentRow : rowChars.data(); }

    bool active = false;
    std::vector<TvxCsvField> fields;
    std::unique_ptr<TvxTextReader> textReader;
    bool atEnd_ = false;
    bool hasHeader = false;
    bool readingHeader = false;
    bool rowDone = false;
    int32_t fieldIndex = -1;
    int32_t rowIndex = -1;
    // The characters of the row being read, field after field; fieldStart is where the field being
    // read begins. The vector only grows (its size is the capacity, with room to copy in blocks).
    std::vector<char16_t> rowChars;
    int32_t rowLength = 0;
    int32_t fieldStart = 0;
    // A row of plain fields that lay wholly in the lent units is not copied: its fields are
    // places from here on, valid until the next row is read.
    const char16_t* lentRow = nullptr;
    // After a row that was not plain (quotes, a wrong field count) so many rows are read by the
    // state machine without a try, so that files of quoted fields do not scan each row twice.
    int32_t plainRowsSkipped = 0;
    uint8_t state = 0;
    char16_t currentChar = 0;
    uint8_t charClass[128] = {};  // the class of each ASCII character under the reader's settings
    bool skipInvalidChars = false;
    bool quoting = true;
    bool skipEmptyLines = false;
    bool autoColumns = true;
    bool learningColumns = false;
    char16_t separator_ = 44;
    char16_t quote = 34;
    bool asciiOnly = false;
    int32_t importLimit_ = 0x7FFFFFFE;
    // The units the text reader lent (or read into readBuffer) that the parser has not yet taken.
    std::vector<char16_t> readBuffer;
    int32_t readBufferSize = 16384;
    const char16_t* readPos = nullptr;
    const char16_t* readEnd = nullptr;
    bool sawNul = false;  // the character 0 ends the data for good
};

class TvxCsvFileReader : public TvxCsvReader {
public:
    explicit TvxCsvFileReader(std::string fileName = {}) : fileName(std::move(fileName)) {}
    void setFileName(const std::string& name);
    // 1: with a given detection flag; 2: with buffer size, detection flag and encoding.
    void setSource(bool detect);
    void setSource(int32_t bufferSize, bool detect, const TvxEncoding* encoding);

protected:
    // A file that cannot be opened reads as empty text.
    std::unique_ptr<TvxTextReader> createTextReader() override;

private:
    std::string fileName;
    const TvxEncoding* encoding = nullptr;
    bool detectEncoding = true;
    int32_t streamBufferSize = 1024;
    uint8_t sourceKind = 0;
};

// What the import dialog asks of a CSV file.
struct TcsvImportSettings {
    std::string fileName;
    char16_t separator = 44;
    int32_t rowLimit = -1;  // negative: no limit of its own
};

std::unique_ptr<TvxCsvFileReader> newCsvFileReader(const std::string& fileName);
std::unique_ptr<TvxCsvFileReader> makeCsvReader(const TcsvImportSettings& settings);
// The reader opened, or false (and no reader) when opening failed, with the reason in problem
// when one is given.
bool openCsvReader(const TcsvImportSettings& settings, std::unique_ptr<TvxCsvFileReader>& reader,
                   std::string* problem = nullptr);
// The number of fields of the file's first row; 0 when it cannot be read as CSV.
int32_t probeCsvColCount(const TcsvImportSettings& settings);
// The same; with no fields, problem says that the file holds no table, and why when reading it
// failed. Empty when there are fields.
int32_t probeCsvColCount(const TcsvImportSettings& settings, std::string& problem);

}  // namespace trevix
