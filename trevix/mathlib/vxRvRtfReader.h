// Reading RTF with equations: math groups ({\mmath …} with the {\*\mmathPr …} before them) are
// captured as raw RTF and become RTF math controls; embedded OLE equation objects become OLE
// equation controls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "trevix/foundation/vxStream.h"
#include "trevix/mathlib/vxRtfHooks.h"

namespace trevix {

// ---- the math keywords
// The identifier of a math keyword: destinations 48 (macc) to 144 (mzeroWid), values 198
// (margSz) to 226 (mwrapRight); -1 for any other word.
int32_t rtfMathKeywordId(const std::string& word);
inline int32_t mathDestinationState(int32_t id) { return id >= 48 ? id - 14 : id; }
inline bool isMathDestination(int32_t id) { return id >= 48 && id <= 144; }
bool isMathTextDestination(int32_t state);
std::string mathPropertyDefault(int32_t id);

inline constexpr int32_t mmathState = 79;
inline constexpr int32_t mmathPrState = 81;

// An OLE1 object of an equation class ("EQUATION." prefix, "EQUATION", "DSEQUATION",
// "DSEQUATIONS", any case): true with the native data's size, the stream at the native data.
bool isEquationOleData(TStream& data, uint32_t& nativeSize);

// The math properties of the equations that follow.
class TvxRvRtfMathPr {
public:
    TvxRvRtfMathPr() { reset(); }
    void reset();
    std::string text() const;
    // The capture restarts with these bytes.
    void setText(const std::string& text);
    TMemoryStream stream;
    bool complete = false;
};

// One equation as read: its raw RTF from "{\mmath{" on.
class TvxRvRtfMath {
public:
    explicit TvxRvRtfMath(const TvxRvRtfMathPr* properties);

    std::string text() const;
    void setText(const std::string& text);
    // The stream's tail from its last backslash (searched from the second-to-last byte).
    std::string lastControlWord() const;
    void appendRunChar(char32_t c, bool controlWord);
    void appendRunControlWord() { appendRunChar(0, true); }
    // Input bytes from start to end of the stream join the pending run as they stand.
    void appendRunBytes(int32_t start, int32_t end);
    // The pending run becomes "{\mr …}" in place.
    void closeRun();
    // The first number in the last control word becomes n.
    void setLastNumber(int32_t n);

    const TvxRvRtfMathPr* properties;
    TMemoryStream stream;
    std::string runText;
    int32_t runPosition = 0;
    int32_t runEnd = -1;  // the end of a run of bytes as they stand, -1 for a run of its text
};

class TvxRVRTFReaderProperties;

// The math event: the properties, the equation, the in/out inserted flag, the position byte.
using TmathEvent = std::function<void(TrtfReaderHost& host, TvxRvRtfMath& math, bool& inserted, uint8_t position)>;
using TobjectEvent = std::function<bool(TrtfReaderHost& host, const TrtfObject& object)>;

class TvxRVRTFReader : public TrtfReaderHooks {
public:
    bool destinationKeyword(TrtfReaderHost& host, const std::string& word, int32_t& state) override;
    bool valueKeyword(TrtfReaderHost& host, const std::string& word, bool hasParam, int32_t param) override;
    bool character(TrtfReaderHost& host, char16_t c) override;
    void rawCharacter(char c) override;
    bool destinationEnd(TrtfReaderHost& host, int32_t state) override;
    bool embeddedObject(TrtfReaderHost& host, const TrtfObject& object) override;

    bool captureActive() const { return (mathPr && !mathPr->complete) || math; }

    TmathEvent onMath;
    TobjectEvent onObject;
    std::unique_ptr<TvxRvRtfMathPr> mathPr;
    std::unique_ptr<TvxRvRtfMath> math;
    // Set when a handler failed; the pack's error code 11.
    int32_t error = 0;
};

class TvxRVRTFReaderProperties {
public:
    // Wires the reader's events to the handlers unless they are ignored.
    void prepare(TvxRVRTFReader& reader);
    // A math document holding the equation becomes an RTF math control at the position.
    void insertRtfMath(TrtfReaderHost& host, TvxRvRtfMath& math, bool& inserted);
    // An embedded OLE1 equation object becomes an OLE equation control.
    bool insertOleEquation(TrtfReaderHost& host, const TrtfObject& object);

    uint8_t ignoreObjects = 0;
    uint8_t ignoreMath = 0;
};

// The head of an RTF math document, up to its font table.
inline constexpr const char* rtfMathHead = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1031"
                                           "{\\fonttbl{\\f0\\fnil\\fcharset0 Cambria Math;}}";
// The colour table group of these colours (COLORREFs); empty for none.
std::string rtfColorTable(const std::vector<uint32_t>& colors);
// The RTF math document of an equation in a document of these colours (COLORREFs).
std::string rtfMathDocument(const std::vector<uint32_t>& colors, const std::string& equation);

}  // namespace trevix
