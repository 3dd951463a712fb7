// Text on a device context: whether a font has a real glyph for a character, and drawing and
// measuring UTF-16 text in runs. A run of kind 0 goes through the device context's own text
// output; a run of kind 1 goes through the canvas's direct text path when the canvas offers one
// for the device context, else through the device context as well.
//
// The canvas plugs in two services: the splitting of a text into runs and its direct text path.
// Until it does, a text splits into no runs (one run of kind 1 while the underline flag is on)
// and the direct path is not available.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trevix/foundation/vxTypes.h"
#include "trevix/foundation/vxUnicode.h"

namespace trevix {

class DeviceContext;

// The input of textOutRuns.
struct TtextOutRec {
    const char16_t* text = nullptr;
    int32_t count = 0;
    double x = 0;  // device pixels; y is the baseline when `baseline` is set, else the top
    double y = 0;
    bool baseline = false;
    bool keepBrush = false;  // handed to the direct path: keep the background brush
    const TRect* clipRect = nullptr;  // device-context output is clipped to it when given
    const TRect* drawBounds = nullptr;  // bounds of the direct drawing; else the clip box
};

struct TtextSize {
    double width = 0;
    double height = 0;
};

// Run kinds.
inline constexpr uint8_t runKindPlain = 0;
inline constexpr uint8_t runKindDirect = 1;

// ---- services of the canvas ---------------------------------------------------------------------

// Splits a text into runs: ascending 16-bit start positions (the first 0) and a kind per run.
// With the underline flag one run of kind 1 covers the text.
using TsplitRunsProc = void (*)(bool underline, const char16_t* text, int32_t count, std::vector<uint16_t>& starts,
                                std::vector<uint8_t>& kinds);
void setSplitRunsHook(TsplitRunsProc proc);  // nullptr restores the default

// The canvas's direct text path, bound to one device context.
class Td2dTextPath {
public:
    virtual ~Td2dTextPath() = default;
    // Takes the device context's font and text colour.
    virtual void useDcFont(DeviceContext& dc) = 0;
    // Device pixels; false when the text cannot be measured.
    virtual bool textExtent(const char16_t* text, int32_t count, double& width, double& height) = 0;
    virtual void bindDcRect(DeviceContext& dc, const TRect& bounds) = 0;
    // False when drawing cannot start.
    virtual bool beginDraw() = 0;
    virtual void endDraw() = 0;
    virtual void setAntialias(bool on) = 0;
    // Whether y is the baseline (else the top of the text); set directly before drawing.
    virtual void setBaseline(bool on) = 0;
    // Draws and returns x plus the text's advance (x itself when the text cannot be laid out).
    virtual double drawText(const char16_t* text, int32_t count, float x, float y) = 0;
};
using Td2dCanvasForDcProc = Td2dTextPath* (*)(DeviceContext& dc);
void setD2dCanvasHook(Td2dCanvasForDcProc proc);  // nullptr: the path is not available
// The direct text path for a device context, or nullptr when there is none.
Td2dTextPath* d2dCanvasForDc(DeviceContext& dc);

// ---- glyph tests ----------------------------------------------------------------------------------

// True when the font selected into dc has a real glyph for the character. zeroWidthStrict: a
// character that the font maps to its blank glyph with zero width counts as missing, unless it
// is an invisible format character.
bool glyphPresent(DeviceContext& dc, bool zeroWidthStrict, const TwordPair& pair);
bool glyphPresentCp(DeviceContext& dc, uint32_t c);
// c2 := c when present, else 0.
void presentCodePoint(DeviceContext& dc, uint32_t c, uint32_t& c2);
void presentUnit(DeviceContext& dc, char16_t u, char16_t& u2);

// True when the installed font of that name has real glyphs for every code point of the array
// from 128 on (an empty array, or one of ASCII only, is true without looking at the font).
bool fontHasChars(const std::string& fontName, const TUnicodeCharArray& chars);
bool fontHasChar(const std::string& fontName, const TwordPair& pair);

// U+25CC when the selected font has it, else U+25CB when it has that, else 'o'.
char16_t dottedCircleChar(DeviceContext& dc);

// ---- text output ----------------------------------------------------------------------------------

// The global underline flag (off at start-up), read when text is split into runs.
DeviceContext& setTextUnderline(DeviceContext& dc, bool on);
void clearTextUnderline();
bool textUnderline();

// Sets the extra character spacing to 0 and splits the text into runs.
void splitIntoRuns(DeviceContext& dc, const char16_t* text, int32_t count, std::vector<uint16_t>& starts,
                   std::vector<uint8_t>& kinds);

void textExtentRun(uint8_t kind, DeviceContext& dc, const char16_t* text, int32_t count, TtextSize& size);
// The widths of the runs added, the largest height; zero for no text.
void textExtentRuns(DeviceContext& dc, const char16_t* text, int32_t count, TtextSize& size);
double textWidthOfString(DeviceContext& dc, const std::u16string& s);
double textWidthOfArray(DeviceContext& dc, const TUnicodeCharArray& a);
// Zero when the range does not lie inside the array.
TtextSize textExtentOfRange(DeviceContext& dc, const TUnicodeCharArray& a, int32_t from, int32_t n);

// One run to draw.
struct TtextRun {
    const char16_t* text = nullptr;
    int32_t count = 0;
    double x = 0;
    double y = 0;
    const TRect* clipRect = nullptr;
    uint32_t align = 0;  // the alignment in force (baseline flag)
    bool keepBrush = false;
    const TRect* drawBounds = nullptr;
    int32_t startX = 0;  // where the run starts while the device context updates its position
    int32_t startY = 0;
};
// Draws a run and returns its end x.
double drawRun(uint8_t kind, DeviceContext& dc, const TtextRun& run);

void textOutRuns(DeviceContext& dc, const TtextOutRec& rec, bool noSplit);
inline void textOutRec(DeviceContext& dc, const TtextOutRec& rec) { textOutRuns(dc, rec, true); }

}  // namespace trevix
