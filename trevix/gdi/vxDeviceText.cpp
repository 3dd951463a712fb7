#include "trevix/gdi/vxDeviceText.h"

#include <cmath>

#include "trevix/gdi/deviceContext.h"
#include "trevix/foundation/vxCharClass.h"

namespace trevix {

namespace {

bool underlineFlag = false;

void defaultSplitRuns(bool underline, const char16_t*, int32_t, std::vector<uint16_t>& starts,
                      std::vector<uint8_t>& kinds) {
    starts.clear();
    kinds.clear();
    if (underline) {
        starts.push_back(0);
        kinds.push_back(runKindDirect);
    }
}

TsplitRunsProc splitRunsProc = defaultSplitRuns;
Td2dCanvasForDcProc d2dCanvasProc = nullptr;

// Rounding to the nearest integer, halves to the even neighbour; positions beyond the device's
// integer range are held at its edge.
int32_t roundEven(double x) {
    if (!(x > -2e9)) return -2000000000;
    if (!(x < 2e9)) return 2000000000;
    return static_cast<int32_t>(std::nearbyint(x));
}

// Positions come from mappings that a damaged doc can make singular or infinite; text that far
// away (or nowhere) is not drawn.
bool drawablePosition(double x, double y) { return std::fabs(x) < 2e9 && std::fabs(y) < 2e9; }

// The device context of the font tests: no pixels, one font at a time.
DeviceContext& measuringDc() {
    static DeviceContext dc;
    return dc;
}

}  // namespace

void setSplitRunsHook(TsplitRunsProc proc) { splitRunsProc = proc ? proc : defaultSplitRuns; }
void setD2dCanvasHook(Td2dCanvasForDcProc proc) { d2dCanvasProc = proc; }
Td2dTextPath* d2dCanvasForDc(DeviceContext& dc) { return d2dCanvasProc ? d2dCanvasProc(dc) : nullptr; }

// ---- glyph tests ----------------------------------------------------------------------------------

bool glyphPresent(DeviceContext& dc, bool zeroWidthStrict, const TwordPair& pair) {
    const bool isPair = pair.second != 0;
    if (!shapingEnabled()) {
        if (isPair) return true;
        uint16_t glyph = 0;
        if (dc.glyphIndices(&pair.first, 1, &glyph, true) != 1) return true;
        return glyph != 0xFFFF;
    }
    FontInstance* font = dc.fontInstance();
    if (!font) return true;  // nothing to look in: the test cannot tell
    const char16_t units[2] = {pair.first, pair.second};
    std::vector<ShapedGlyph> glyphs;
    if (!font->shape(units, isPair ? 2 : 1, glyphs)) return false;
    if (glyphs.empty()) return true;
    const uint32_t codePoint = codePointOfPair(pair);
    const uint32_t blank = font->blankGlyph();
    const bool blankCounts = !zeroWidthStrict || isInvisibleFormatPair(pair);
    for (const ShapedGlyph& g : glyphs) {
        if (g.glyph == 0) continue;  // the missing glyph
        if (g.glyph == 1 && codePoint > 31) continue;
        if (g.glyph == blank && g.advance == 0 && !blankCounts) continue;
        return true;
    }
    return false;
}

bool glyphPresentCp(DeviceContext& dc, uint32_t c) { return glyphPresent(dc, true, wordPairOfCodePoint(c)); }

void presentCodePoint(DeviceContext& dc, uint32_t c, uint32_t& c2) { c2 = glyphPresentCp(dc, c) ? c : 0; }

void presentUnit(DeviceContext& dc, char16_t u, char16_t& u2) { u2 = glyphPresentCp(dc, u) ? u : 0; }

bool fontHasChars(const std::string& fontName, const TUnicodeCharArray& chars) {
    bool anyAbove127 = false;
    for (char16_t u : chars) {
        if (u >= 128) {
            anyAbove127 = true;
            break;
        }
    }
    if (!anyAbove127) return true;
    DeviceContext& dc = measuringDc();
    LogFont font;
    font.height = -32;
    const TUnicodeCharArray name = utf8ToUnicodeChars(fontName);
    font.faceName.assign(name.begin(), name.end());
    dc.selectFont(font);
    for (int32_t i = 0; i < static_cast<int32_t>(chars.size());) {
        TwordPair pair;
        wordPairAt(chars, i, pair);
        i += pair.second != 0 ? 2 : 1;
        if (codePointOfPair(pair) < 128) continue;
        if (!glyphPresent(dc, true, pair)) return false;
    }
    return true;
}

bool fontHasChar(const std::string& fontName, const TwordPair& pair) {
    return fontHasChars(fontName, wordPairToUnicodeChars(pair));
}

char16_t dottedCircleChar(DeviceContext& dc) {
    if (glyphPresentCp(dc, 0x25CC)) return 0x25CC;
    if (glyphPresentCp(dc, 0x25CB)) return 0x25CB;
    return u'o';
}

// ---- text output ----------------------------------------------------------------------------------

DeviceContext& setTextUnderline(DeviceContext& dc, bool on) {
    underlineFlag = on;
    return dc;
}

void clearTextUnderline() { underlineFlag = false; }
bool textUnderline() { return underlineFlag; }

void splitIntoRuns(DeviceContext& dc, const char16_t* text, int32_t count, std::vector<uint16_t>& starts,
                   std::vector<uint8_t>& kinds) {
    dc.setCharExtra(0);
    splitRunsProc(underlineFlag, text, count, starts, kinds);
}

void textExtentRun(uint8_t kind, DeviceContext& dc, const char16_t* text, int32_t count, TtextSize& size) {
    if (kind == runKindDirect) {
        if (Td2dTextPath* path = d2dCanvasForDc(dc)) {
            path->useDcFont(dc);
            if (path->textExtent(text, count, size.width, size.height)) return;
        }
    }
    int32_t w = 0, h = 0;
    dc.textExtent(text, count, w, h);
    size.width = w;
    size.height = h;
}

void textExtentRuns(DeviceContext& dc, const char16_t* text, int32_t count, TtextSize& size) {
    size = TtextSize{};
    if (!text || count <= 0) return;
    std::vector<uint16_t> starts;
    std::vector<uint8_t> kinds;
    splitIntoRuns(dc, text, count, starts, kinds);
    if (starts.empty()) {
        textExtentRun(runKindPlain, dc, text, count, size);
        return;
    }
    for (size_t i = 0; i < starts.size(); ++i) {
        int32_t from = starts[i];
        int32_t to = i + 1 < starts.size() ? starts[i + 1] : count;
        if (from >= count || to <= from) continue;
        TtextSize part;
        textExtentRun(i < kinds.size() ? kinds[i] : runKindPlain, dc, text + from, to - from, part);
        size.width += part.width;
        if (part.height > size.height) size.height = part.height;
    }
}

double textWidthOfString(DeviceContext& dc, const std::u16string& s) {
    TtextSize size;
    textExtentRuns(dc, s.data(), static_cast<int32_t>(s.size()), size);
    return size.width;
}

double textWidthOfArray(DeviceContext& dc, const TUnicodeCharArray& a) {
    TtextSize size;
    textExtentRuns(dc, a.data(), static_cast<int32_t>(a.size()), size);
    return size.width;
}

TtextSize textExtentOfRange(DeviceContext& dc, const TUnicodeCharArray& a, int32_t from, int32_t n) {
    TtextSize size;
    if (from < 0 || n < 0 || static_cast<int64_t>(from) + n > static_cast<int64_t>(a.size())) return size;
    textExtentRuns(dc, a.data() + from, n, size);
    return size;
}

namespace {

// drawRun; without measure, a run drawn at a fixed position is not measured for its end, which
// is then given as its start.
double drawRunAt(uint8_t kind, DeviceContext& dc, const TtextRun& run, bool measure) {
    const bool updatesPosition = dc.updatesCurrentPosition();
    if (kind == runKindDirect) {
        Td2dTextPath* path = d2dCanvasForDc(dc);
        TRect bounds;
        bool haveBounds = false;
        if (run.drawBounds) {
            bounds = *run.drawBounds;
            haveBounds = true;
        } else {
            haveBounds = dc.clipBox(bounds);
        }
        if (path && haveBounds) {
            const double x = updatesPosition ? run.startX + run.x : run.x;
            const double y = updatesPosition ? run.startY + run.y : run.y;
            // The direct path paints no text background unless the caller keeps its brush.
            Brush previousBrush;
            if (!run.keepBrush) previousBrush = dc.selectBrush(stockNullBrush());
            path->useDcFont(dc);
            path->bindDcRect(dc, bounds);
            bool drawn = false;
            double endX = x;
            if (path->beginDraw()) {
                path->setAntialias(false);
                path->setBaseline((run.align & textAlignBaseline) == textAlignBaseline);
                endX = path->drawText(run.text, run.count, static_cast<float>(x), static_cast<float>(y));
                path->endDraw();
                drawn = true;
            }
            if (!run.keepBrush) dc.selectBrush(previousBrush);
            if (drawn) {
                if (updatesPosition) dc.moveTo(roundEven(endX), run.startY);
                return endX;
            }
        }
    }
    const uint32_t options = run.clipRect ? textOutClipped : 0;
    if (updatesPosition) {
        const int32_t startY = dc.currentPosition().Y;
        dc.textOut(0, 0, options, run.clipRect, run.text, run.count);
        const TPoint p = dc.currentPosition();
        if (p.Y != startY) dc.moveTo(p.X, startY);
        return p.X + run.x;
    }
    dc.textOut(roundEven(run.x), roundEven(run.y), options, run.clipRect, run.text, run.count);
    if (!measure) return run.x;
    int32_t w = 0, h = 0;
    dc.textExtent(run.text, run.count, w, h);
    return run.x + w;
}

}  // namespace

double drawRun(uint8_t kind, DeviceContext& dc, const TtextRun& run) { return drawRunAt(kind, dc, run, true); }

void textOutRuns(DeviceContext& dc, const TtextOutRec& rec, bool noSplit) {
    if (!rec.text || rec.count <= 0 || !drawablePosition(rec.x, rec.y)) return;
    const uint32_t align = rec.baseline ? textAlignBaseline : textAlignTop;
    std::vector<uint16_t> starts;
    std::vector<uint8_t> kinds;
    if (noSplit) {
        starts.push_back(0);
        kinds.push_back(runKindPlain);
    } else {
        splitIntoRuns(dc, rec.text, rec.count, starts, kinds);
    }
    TtextRun run;
    run.clipRect = rec.clipRect;
    run.keepBrush = rec.keepBrush;
    run.drawBounds = rec.drawBounds;
    run.align = align;
    if (starts.empty()) {
        const uint32_t previous = dc.setTextAlign(align);
        run.text = rec.text;
        run.count = rec.count;
        run.x = roundEven(rec.x);
        run.y = roundEven(rec.y);
        drawRunAt(runKindPlain, dc, run, false);
        dc.setTextAlign(previous);
        return;
    }
    const uint32_t previous = dc.setTextAlign(align | textAlignUpdateCP);
    run.align = align | textAlignUpdateCP;
    dc.moveTo(roundEven(rec.x), roundEven(rec.y));
    double currentX = rec.x;
    for (size_t i = 0; i < starts.size(); ++i) {
        const int32_t from = starts[i];
        const int32_t to = i + 1 < starts.size() ? starts[i + 1] : rec.count;
        if (from >= rec.count || to <= from) continue;
        if (!drawablePosition(currentX, rec.y)) break;
        run.text = rec.text + from;
        run.count = to - from;
        run.startX = roundEven(currentX);
        run.startY = roundEven(rec.y);
        run.x = currentX - run.startX;
        run.y = 0;
        currentX = drawRun(i < kinds.size() ? kinds[i] : runKindPlain, dc, run);
    }
    dc.setTextAlign(previous);
}

}  // namespace trevix
