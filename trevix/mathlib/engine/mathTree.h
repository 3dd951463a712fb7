// The equation tree of the math library: the Office Math structures (runs, fractions, scripts,
// radicals, n-ary operators, delimiters, functions, accents, bars, boxes, group characters,
// limits, equation arrays and matrices) with their arguments, and the texts it is read from and
// written to: the linear format, Office Math markup, MathML and RTF math groups.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace trevixmath {

enum class Tkind : uint8_t {
    row,        // args: the elements in order
    run,        // text; style: 0 plain, 1 upright ("p"), 2 bold, 3 bold italic
    frac,       // args: num, den; flag: 0 bar, 1 skewed, 2 linear, 3 no bar
    sSub,       // args: e, sub
    sSup,       // args: e, sup
    sSubSup,    // args: e, sub, sup
    sPre,       // args: sub, sup, e
    rad,        // args: deg, e; flag 1: degree hidden
    nary,       // chr; args: sub, sup, e; flag: 0 limits beside, 1 under and over; flag2: the digit written
    delim,      // chr begin, chr2 end (0: none); args: the elements
    func,       // args: fName, e
    acc,        // chr; args: e
    bar,        // args: e; flag 0 over, 1 under
    box,        // args: e
    borderBox,  // args: e
    groupChr,   // chr; args: e; flag 0 under, 1 over
    limLow,     // args: e, lim
    limUpp,     // args: e, lim
    eqArr,      // args: the rows
    matrix,     // args: the cells row by row; flag: the column count
};

struct Tnode {
    Tkind kind = Tkind::row;
    std::u32string text;
    char32_t chr = 0;
    char32_t chr2 = 0;
    int32_t flag = 0;
    int32_t flag2 = 0;
    int32_t style = 0;
    uint32_t color = 0;  // 0xAARRGGBB of a run; 0: the default
    std::vector<Tnode> args;

    static Tnode makeRow() { return Tnode{}; }
    static Tnode makeRun(std::u32string t, int32_t style = 0) {
        Tnode n;
        n.kind = Tkind::run;
        n.text = std::move(t);
        n.style = style;
        return n;
    }
    bool isEmptyRow() const { return kind == Tkind::row && args.empty(); }
};

// Text that the library refuses: too deep, too long or not of the format.
class TmathRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How deep structures may nest and how long a text may be; deeper or longer input is refused.
inline constexpr int32_t maxNesting = 48;
inline constexpr size_t maxTextUnits = 64 * 1024;
inline constexpr size_t maxNodes = 20000;

std::u32string toU32(const std::u16string& s);
std::u16string toU16(const std::u32string& s);
std::string toUtf8(const std::u32string& s);
std::u32string fromUtf8(const std::string& s);

// The linear format (UnicodeMath): `a^2`, `(a+b)/c`, `√(x)`, `∑_(i=1)^n▒x`, `■(a&b@c&d)`.
Tnode parseLinear(const std::u32string& text);
std::u32string writeLinear(const Tnode& root);

// Office Math markup: an oMath element (with or without its oMathPara) and back.
Tnode parseOmml(const std::string& xml);
std::string writeOmml(const Tnode& root);

// MathML presentation markup.
Tnode parseMathML(const std::string& xml);
std::string writeMathML(const Tnode& root);

// RTF with the equation as a math group, and back (the last math zone of the RTF).
std::string writeRtf(const Tnode& root);
Tnode parseRtf(const std::string& rtf);

// Counts the nodes and checks the nesting of a tree; refuses one beyond the bounds.
void checkBounds(const Tnode& root);

}  // namespace trevixmath
