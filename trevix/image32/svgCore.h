// The SVG core under the reader: name hashes, lengths with units (TValue), the readers of
// numbers, colours and transform lists, and the parse tree of an SVG document (TSvgParser), read
// with libxml2 without network access or external entities, whose elements keep their
// attributes with the style attribute and the class rules of style elements already expanded
// into ordinary attribute entries.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "trevix/foundation/vxTypes.h"
#include "trevix/image32/img32Vector.h"

namespace trevix {

class TStream;

// ---- names

// The 32-bit one-at-a-time hash of the bytes, A-Z folded to lower case when asked.
constexpr uint32_t OneAtATimeHash(std::string_view name, bool fold) {
    uint32_t h = 0;
    for (char ch : name) {
        uint32_t c = uint8_t(ch);
        if (fold && c >= 'A' && c <= 'Z') c += 32;
        h += c;
        h += h << 10;
        h ^= h >> 6;
    }
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    return h;
}
// Element, attribute and keyword names are compared by their folded hash.
constexpr uint32_t GetHash(std::string_view name) { return OneAtATimeHash(name, true); }
// Ids keep their case.
constexpr uint32_t GetHashCaseSensitive(std::string_view name) { return OneAtATimeHash(name, false); }

// ---- lengths

enum TUnitType : uint8_t {
    utNumber,  // no unit: user units (pixels)
    utPercent,
    utEm,
    utEx,
    utPixel,
    utCm,
    utMm,
    utInch,
    utPt,
    utPica,
    utDegree,
    utRadian,
    utGrad,
};

struct TValue {
    double rawVal = std::numeric_limits<double>::quiet_NaN();
    TUnitType unitType = utNumber;

    void Init() { *this = TValue{}; }
    void SetValue(double value, TUnitType unit = utNumber) {
        rawVal = value;
        unitType = unit;
    }
    bool IsValid() const { return rawVal == rawVal; }  // not NaN
    bool IsPercent() const { return unitType == utPercent; }
    bool HasFontUnits() const { return unitType == utEm || unitType == utEx; }
    bool HasAngleUnits() const { return unitType == utDegree || unitType == utRadian || unitType == utGrad; }
    // In user units: a percentage of relSize, em and ex of the font size, absolute units at 96
    // pixels to the inch; an invalid value gives 0.
    double GetValue(double relSize, double fontSize) const;
};

struct TValuePoint {
    TValue X;
    TValue Y;
};

struct TValueRecWH {
    TValue left;
    TValue top;
    TValue width;
    TValue height;
};

using TarrayOfValue = std::vector<TValue>;

// ---- number readers over a text (the position moves past what was read)

void SkipBlanks(const char*& p, const char* end);
// Blanks and at most one comma.
void SkipBlanksAndComma(const char*& p, const char* end);
// A decimal number: optional sign, digits with an optional fraction, optional exponent. Blanks
// (and a comma when asked) before it are skipped. False, the position unchanged, when none is
// there.
bool ParseNextNum(const char*& p, const char* end, bool skipComma, double& value);
// A number with an optional unit (px, %, em, ex, cm, mm, in, pt, pc, deg, rad, grad).
bool ParseNextNumEx(const char*& p, const char* end, bool skipComma, TValue& value);
// The whole text as one length (blanks around it allowed); false leaves value unchanged.
bool ParseLength(std::string_view text, TValue& value);
// Numbers separated by blanks or commas, up to the first that does not read.
void ParseNumberList(std::string_view text, TcoArray& out);
void ParseLengthList(std::string_view text, TarrayOfValue& out);

// ---- colours

// The colour keywords of SVG and CSS, hex forms (#rgb, #rgba, #rrggbb, #rrggbbaa) and the
// functional forms rgb(), rgba(), hsl() and hsla(). "none" and "transparent" give 0. Other
// words (currentColor, inherit) are the caller's. False leaves colour unchanged.
bool UTF8StringToColor32(std::string_view text, Tcolor32& colour);
// One of the colour keywords (any case), opaque.
bool ColourFromName(std::string_view name, Tcolor32& colour);

// ---- transform lists

// "matrix", "translate", "scale", "rotate" (with an optional centre), "skewX" and "skewY" in one
// matrix that applies them as SVG does (the rightmost acts first). False, matrix unchanged, when
// the list does not read.
bool ParseTransform(std::string_view text, TdMatrix& matrix);

// ---- text helpers

std::string_view TrimBlanks(std::string_view text);
std::string ToLowerAscii(std::string_view text);

// ---- the parse tree

struct TSvgAttrib {
    std::string name;  // with its namespace prefix ("xlink:href")
    uint32_t hash = 0;
    std::string value;
};

class TSvgXmlEl {
public:
    std::string name;  // the local name
    uint32_t hash = 0;  // 0 for text
    bool isText = false;  // character data between elements
    std::string text;  // of a text node
    std::vector<TSvgAttrib> attribs;
    std::vector<std::unique_ptr<TSvgXmlEl>> childs;
    TSvgXmlEl* parent = nullptr;

    const TSvgAttrib* FindAttrib(uint32_t hash) const;
    // The concatenated text of the direct text children.
    std::string Text() const;
};

// Where the SVG reader tells what one of its limits left out of a picture, as a line starting
// "SVG: "; by default on the standard error. Null restores the default.
using SvgLogSink = void (*)(const std::string& line);
void setSvgLogSink(SvgLogSink sink);

// What the limits of one picture cut: each is told the first time only, however often the
// picture is drawn.
class TsvgLimitNotes {
public:
    void Tell(const std::string& what);
    void Clear() { told_.clear(); }

private:
    std::vector<std::string> told_;
};

// The message of a document refused for holding more elements than TSvgParser::maxElements.
std::string SvgTooManyElementsText();

class TSvgParser {
public:
    // Elements nested deeper than this are left out with what they hold.
    static constexpr int32_t maxDepth = 200;
    // A document of more elements than this is refused whole (TvxException with
    // SvgTooManyElementsText, told in the notes as well): each element costs about a kilobyte
    // once read and drawn, and a small compressed file can hold millions of them.
    static constexpr int32_t maxElements = 1000000;

    // Reads the whole stream from its position; false when it is not well-formed XML.
    bool LoadFromStream(TStream& stream);
    bool LoadFromBuffer(const char* data, size_t size);
    void Clear() {
        svgTree.reset();
        notes.Clear();
    }

    // The document element, or none.
    std::unique_ptr<TSvgXmlEl> svgTree;
    // The cuts of the picture read last (the reader drawing it tells its own there too).
    TsvgLimitNotes notes;
};

}  // namespace trevix
