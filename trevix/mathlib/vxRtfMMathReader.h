// Two readers of the math destinations of RTF that write something else out: the Office Math
// reader turns the last math zone into Office Math markup (OMML), optionally with colour marker
// runs; the math publisher copies the RTF of an equation and rewrites its math groups so that it
// stands alone or fits a document with another colour table. Both work through the RTF reader's
// hooks; the reader itself is installed by the program (rtfHookedReading).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/mathlib/vxRtfHooks.h"
#include "trevix/mathlib/vxRvRtfReader.h"

namespace trevix {

// Reads RTF, handing everything it does not know to the hooks; false when the bytes are no RTF.
using TrtfHookedReading = std::function<bool(const std::string& rtf, TrtfReaderHooks& hooks)>;
TrtfHookedReading& rtfHookedReading();

// One element of the XML being built.
class txmlTag {
public:
    virtual ~txmlTag() = default;
    virtual void init(txmlTag* parent, const std::string& name);
    virtual void writeTo(std::string& text) const;

    txmlTag* parent = nullptr;
    int32_t depth = 0;
    std::string name;        // without the "m:" prefix
    std::string attributes;  // " name=\"value\"" each
    std::string content;
    bool colourMarkers = false;
};

// An Office Math element with its run styles, colours and property value.
class tommlTag : public txmlTag {
public:
    void init(txmlTag* parent, const std::string& name) override;
    // A run of text of this element.
    void addRun(const std::u16string& text);
    bool isPropertyHolder() const;

    std::string value;
    std::string defaultValue;
    int32_t scriptStyle = -1;  // roman, script, fraktur, double-struck, sans-serif, monospace
    int32_t fontStyle = -1;    // p, b, i, bi
    int32_t backgroundIndex = -1;
    int32_t textIndex = -1;
    uint32_t background = 0;  // 0x00BBGGRR
    uint32_t textColour = 0;
    bool wrapInDelimiter = false;
};

class TvxRtfMMathReader : public TrtfReaderHooks {
public:
    TvxRtfMMathReader();
    ~TvxRtfMMathReader() override;

    bool destinationKeyword(TrtfReaderHost& host, const std::string& word, int32_t& state) override;
    bool valueKeyword(TrtfReaderHost& host, const std::string& word, bool hasParam, int32_t param) override;
    bool character(TrtfReaderHost& host, char16_t c) override;
    void beginReading(TrtfReaderHost& host) override;
    void groupStart(TrtfReaderHost& host) override;
    void groupEnd(TrtfReaderHost& host) override;

    bool mathMode = false;
    std::u16string pending;
    tommlTag* current = nullptr;
    bool colourMarkers = false;
    std::string output;  // the OMML of the last complete math zone

private:
    void flush();
    void openElement(const std::string& name);
    void closeElement();

    // Per open group: whether it opened an element.
    std::vector<uint8_t> groups_;
    std::vector<std::unique_ptr<tommlTag>> open_;
};

// The RTF's last math zone as OMML; false for empty RTF or when no reader is installed.
bool rtfToOmml(const std::string& rtf, bool colourMarkers, std::string& omml);

// Where a publisher embedding into a rich-text document finds the index of a colour there.
class TmathColorMap {
public:
    virtual ~TmathColorMap() = default;
    virtual void noteColor(uint32_t color) = 0;
    virtual int32_t colorIndex(uint32_t color) = 0;
};

class TvxRtfMathPublisher : public TrtfReaderHooks {
public:
    TvxRtfMathPublisher();
    ~TvxRtfMathPublisher() override;

    void rawCharacter(char c) override;
    bool destinationKeyword(TrtfReaderHost& host, const std::string& word, int32_t& state) override;
    bool valueKeyword(TrtfReaderHost& host, const std::string& word, bool hasParam, int32_t param) override;
    bool character(TrtfReaderHost& host, char16_t c) override;
    bool destinationEnd(TrtfReaderHost& host, int32_t state) override;
    void beginReading(TrtfReaderHost& host) override;
    void endReading(TrtfReaderHost& host) override;
    void groupStart(TrtfReaderHost& host) override;
    void groupEnd(TrtfReaderHost& host) override;

    const std::string& publishedText() const { return output; }
    // The math groups written out.
    int32_t published() const { return published_; }

    std::string raw;
    int64_t copyFrom = 0;
    int64_t copyTo = -1;
    std::unique_ptr<TvxRvRtfMathPr> mathPr;
    std::unique_ptr<TvxRvRtfMath> math;
    TmathColorMap* colorMap = nullptr;  // none: a document of its own
    std::string output;

private:
    void writeColorTable(TrtfReaderHost& host);
    bool colorTableWritten_ = false;
    int32_t published_ = 0;
};

// The RTF of an equation as a math document of its own (no map) or as math groups for a
// document whose colours the map gives; empty when the RTF has no math.
std::string publishRtfMath(const std::string& rtf, TmathColorMap* map);

}  // namespace trevix
