#include "trevix/svg/vxSvgText.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "trevix/canvas/vxicu.h"
#include "trevix/svg/vxSvgGlue.h"

namespace trevix {

namespace {

// The paints of underline and line-through: those of the element that declared the line, kept
// for the text drawn next (one pair for the process: text is drawn on one thread).
TDrawData& underlineData() {
    static TDrawData d;
    return d;
}

TDrawData& lineThroughData() {
    static TDrawData d;
    return d;
}

bool lineOn(uint8_t line) { return line > 1; }

bool isSpaceChar(char16_t c) {
    return c == 32 || c == 160 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}

void movePaths(TcoPointMatrix& paths, double dx, double dy) {
    for (TcoPointArray& path : paths)
        for (TcoP& p : path) p.x += dx, p.y += dy;
}

void scalePaths(TcoPointMatrix& paths, double s) {
    for (TcoPointArray& path : paths)
        for (TcoP& p : path) p.x *= s, p.y *= s;
}

// The decoration lines of an element as the outline service takes them.
uint32_t decorationCodes(uint8_t underline, uint8_t lineThrough) {
    return uint32_t(underline) << 8 | uint32_t(lineThrough) << 16;
}

bool sameFont(const TSVGFontInfo& a, const TSVGFontInfo& b) {
    auto same = [](const TValue& x, const TValue& y) {
        return (x.IsValid() == y.IsValid()) && (!x.IsValid() || (x.rawVal == y.rawVal && x.unitType == y.unitType));
    };
    return a.family == b.family && a.familyNames == b.familyNames && same(a.size, b.size) && same(a.spacing, b.spacing) &&
        a.italic == b.italic && a.variant == b.variant && a.weight == b.weight && a.align == b.align &&
        a.spacesInText == b.spacesInText && same(a.baseShift, b.baseShift) && a.writingMode == b.writingMode &&
        a.direction == b.direction && a.textOrientation == b.textOrientation && a.unicodeBidi == b.unicodeBidi &&
        a.dominantBaseline == b.dominantBaseline;
}

// Merges an element's decoration into the module's line paints and the lines in force.
void applyDecoration(const TtextDecoration& deco, const TDrawData& merged, uint8_t& underline, uint8_t& lineThrough) {
    // A decoration colour replaces the fill of its line.
    auto paintOf = [&](TDrawData& target, Tcolor32 colour) {
        target = merged;
        target.drawnRect = nullptr;
        if (colour != clInvalid) {
            target.fillColor = colour;
            target.fillRef.clear();
        }
    };
    if (lineOn(deco.underline)) {
        paintOf(underlineData(), deco.colour1);
        underline = deco.underline;
    }
    if (lineOn(deco.lineThrough)) {
        paintOf(lineThroughData(), deco.colour2);
        lineThrough = deco.lineThrough;
    }
}

// Clears the paths of every text piece below the element.
void clearTextPaths(TBaseElement& element) {
    for (int32_t i = 0; i < element.ChildCount(); ++i) {
        TBaseElement* child = element.Child(i);
        if (auto* shape = dynamic_cast<TShapeElement*>(child)) shape->ClearPaths();
        clearTextPaths(*child);
    }
}

// What a run needs to be shaped: the font chosen at device size and the factor from font units
// to user units.
struct TrunFont {
    double g = 0;
    bool ok = false;
};

TrunFont selectRunFont(TSvgReader* reader, const TDrawData& dd, uint8_t underline, uint8_t lineThrough) {
    TrunFont r;
    if (!reader || !screenDcHasDirectWrite()) return r;
    const double s = reader->EffectiveScale(dd);
    if (!(s > 0) || !std::isfinite(s)) return r;
    TSVGFontInfo font = dd.fontInfo;
    const double size = font.size.IsValid() ? font.size.GetValue(16, 16) : 16.0;
    font.size.SetValue(size * s);
    if (font.spacing.IsValid() && !font.spacing.IsPercent()) font.spacing.SetValue(font.spacing.GetValue(0, size) * s);
    ensureFontList();
    selectSvgFont(font, decorationCodes(underline, lineThrough));
    const double deviceSize = currentFontSize(), unit = currentFontHeight();
    if (!(deviceSize > 0) || !(unit > 0)) return r;
    r.g = deviceSize / s / unit;
    r.ok = std::isfinite(r.g) && r.g > 0;
    return r;
}

void layoutCodes(const TDrawData& dd, const TTextElement& text, uint8_t* codes) {
    const TSVGFontInfo& f = dd.fontInfo;
    codes[0] = f.writingMode ? f.writingMode : 1;
    codes[1] = text.direction;
    codes[2] = f.direction ? f.direction : 1;
    codes[3] = f.textOrientation ? f.textOrientation : 1;
    codes[4] = text.bidi;
}

int32_t countChars(const std::u16string& text) {
    if (text.empty()) return 0;
    return std::max<int32_t>(1, graphemeCount(text));
}

bool isBlank(const std::u16string& text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c <= 32 || c == 160; });
}

// The measure record of a run: its spacings in font units (a text length spreads its extra
// width over the gaps between characters).
TtextWParam measureOf(const std::u16string& text, const TDrawData& dd, TTextElement& textEl, TTSpanElement& run,
                      double g) {
    TtextWParam m;
    initMeasure(m);
    m.text = text;
    layoutCodes(dd, textEl, m.layout);
    if (dd.fontInfo.spacing.IsValid()) m.spacing = run.ResolveAlongText(dd.fontInfo.spacing, dd) / g;
    const double length = run.textLength.IsValid() ? run.ResolveAlongText(run.textLength, dd) : 0;
    if (length > 0) {
        m.textLength = length / g;
        TtextWParam natural = m;
        natural.spacing = 0;
        const double width = text.empty() ? 0 : textAdvance(natural);
        const int32_t n = countChars(text);
        m.spacing = n >= 3 ? (m.textLength - width) / (n - 1) : m.textLength - width;
    }
    return m;
}

// The width of a run's text in font units.
double runWidth(TtextWParam& m) {
    if (m.text.empty()) return 0;
    if (m.textLength > 0 && isBlank(m.text)) return m.textLength;
    return textAdvance(m);
}

// Lays out the children that their text or span draws; an only child without a text length of its
// own takes its parent's.
void layOutChildren(std::vector<std::unique_ptr<TBaseElement>>& childs, const TValue& textLength, const TDrawData& dd) {
    if (childs.size() == 1)
        if (auto* sub = dynamic_cast<TTextSubElement*>(childs[0].get()); sub && !sub->textLength.IsValid())
            sub->textLength = textLength;
    for (auto& child : childs)
        if (auto* shape = dynamic_cast<TShapeElement*>(child.get()); shape && shape->DrawnByParent())
            shape->GetPaths(shape->DerivedDrawData(dd, true), 1);
}

// The glyph run of a run's text as measured, going on from the state the text element carries.
TtextParam glyphRunOf(const std::u16string& text, const TtextWParam& measure, const TDrawData& dd,
                      const TTextElement& t, const std::vector<double>* rotate) {
    TtextParam run;
    initGlyphRun(run);
    run.text = text;
    std::copy(measure.layout, measure.layout + 5, run.layout);
    run.layout[5] = dd.fontInfo.dominantBaseline;
    run.carriedState = t.carriedState;
    run.textLength = measure.textLength;
    run.spacing = measure.spacing;
    if (rotate) run.rotate = *rotate;
    return run;
}

// A text or run keeps its cached glyph paths while the font and the decoration lines they were
// made with still hold.
template <class El>
void dropStalePaths(El& el, const TDrawData& dd) {
    const TtextCacheKey& key = el.cacheKey;
    if (key.valid && el.cachedMode > 0 &&
        (!sameFont(key.font, dd.fontInfo) || key.underline != el.decoration.underline ||
         key.lineThrough != el.decoration.lineThrough))
        el.ClearPaths();
}

template <class El>
void keyCachedPaths(El& el, const TDrawData& dd) {
    el.cacheKey = TtextCacheKey{dd.fontInfo, el.decoration.underline, el.decoration.lineThrough, true};
}

}  // namespace

// ---- attribute readers

bool ReadTextPositions(TBaseElement& element, const std::string& value, int which) {
    TcharInfos* infos = nullptr;
    TValue* single = nullptr;
    if (auto* text = dynamic_cast<TTextElement*>(&element)) {
        infos = &text->charInfos;
        single = which == 0 ? &element.elRectWH.left : which == 1 ? &element.elRectWH.top : which == 2 ? &text->dx
            : which == 3                                                                              ? &text->dy
                                                                                                      : nullptr;
    } else if (auto* span = dynamic_cast<TTSpanElement*>(&element)) {
        infos = &span->charInfos;
        single = which == 0 ? &element.elRectWH.left : which == 1 ? &element.elRectWH.top : which == 2 ? &span->dx
            : which == 3                                                                              ? &span->dy
                                                                                                      : nullptr;
    } else {
        return false;
    }
    if (which == 4) {
        TcoArray degrees;
        ParseNumberList(value, degrees);
        infos->rotate.clear();
        for (double d : degrees) infos->rotate.push_back(d * std::numbers::pi / 180);
        return true;
    }
    TarrayOfValue& list = which == 0 ? infos->x : which == 1 ? infos->y : which == 2 ? infos->dx : infos->dy;
    ParseLengthList(value, list);
    if (!list.empty()) *single = list.front();
    return true;
}

void SetTextPathReference(TBaseElement& element, const std::string& id) {
    if (auto* path = dynamic_cast<TTextPathElement*>(&element)) path->pathHref = id;
}

void ReadTextLength(TBaseElement& element, const std::string& value) {
    TValue v;
    const char* p = value.data();
    if (!ParseNextNumEx(p, p + value.size(), false, v)) return;
    if (auto* text = dynamic_cast<TTextElement*>(&element)) text->textLength = v;
    else if (auto* sub = dynamic_cast<TTextSubElement*>(&element)) sub->textLength = v;
}

void ReadStartOffset(TBaseElement& element, const std::string& value) {
    auto* path = dynamic_cast<TTextPathElement*>(&element);
    const char* p = value.data();
    if (path) ParseNextNumEx(p, p + value.size(), false, path->startOffset);
}

void ReadSide(TBaseElement& element, const std::string& value) {
    auto* path = dynamic_cast<TTextPathElement*>(&element);
    if (!path) return;
    const uint32_t h = GetHash(TrimBlanks(value));
    if (h == GetHash("left")) path->side = 0;
    else if (h == GetHash("right")) path->side = 1;
}

void ReadTextDecoration(TBaseElement& element, const std::string& value, int kind) {
    TtextDecoration* deco = nullptr;
    if (auto* text = dynamic_cast<TTextElement*>(&element)) deco = &text->decoration;
    else if (auto* sub = dynamic_cast<TTextSubElement*>(&element)) deco = &sub->decoration;
    if (!deco) return;
    const bool lines = kind == 0 || kind == 1, style = kind == 0 || kind == 2, colour = kind == 0 || kind == 3;
    if (lines) deco->underline = deco->lineThrough = 1;
    if (style) deco->style = 2;
    Tcolor32 c = clInvalid;
    std::string_view rest = value;
    while (!rest.empty()) {
        const size_t start = rest.find_first_not_of(" \t\r\n");
        if (start == std::string_view::npos) break;
        rest.remove_prefix(start);
        // A functional colour keeps its spaces.
        size_t end = rest.find_first_of(" \t\r\n");
        if (const size_t paren = rest.find('('); paren != std::string_view::npos && paren < end)
            end = rest.find(')') == std::string_view::npos ? rest.size() : rest.find(')') + 1;
        const std::string_view word = rest.substr(0, end);
        rest.remove_prefix(std::min(end, rest.size()));
        const uint32_t h = GetHash(word);
        if (lines && h == GetHash("underline")) deco->underline = 2;
        else if (lines && h == GetHash("line-through")) deco->lineThrough = 2;
        else if (lines && h == GetHash("none")) {
            deco->underline = deco->lineThrough = 1;
            break;
        } else if (style && h == GetHash("solid")) deco->style = 2;
        else if (style && h == GetHash("double")) deco->style = 3;
        else if (style && h == GetHash("dotted")) deco->style = 4;
        else if (style && h == GetHash("dashed")) deco->style = 5;
        else if (style && h == GetHash("wavy")) deco->style = 6;
        else if (colour) {
            Tcolor32 read;
            if (UTF8StringToColor32(word, read)) c = read;
        }
    }
    if (lines || style) {
        const uint8_t code = deco->style >= 3 && deco->style <= 6 ? deco->style : 2;
        if (lineOn(deco->underline)) deco->underline = code;
        if (lineOn(deco->lineThrough)) deco->lineThrough = code;
    }
    if (colour) deco->colour1 = deco->colour2 = c;
}

// ---- the text element

std::unique_ptr<TBaseElement> TTextElement::MakeTextChild(TSvgXmlEl* xmlEl) {
    return std::make_unique<TTSpanElement>(this, xmlEl);
}

void TTextElement::ApplyOwnStyle(TDrawData& dd, bool withMatrix) {
    TShapeElement::ApplyOwnStyle(dd, withMatrix);
    decoUnderline = decoLineThrough = 0;
    applyDecoration(decoration, dd, decoUnderline, decoLineThrough);
}

void TTextElement::ClearPaths() {
    TShapeElement::ClearPaths();
    clearTextPaths(*this);
    cachedBounds.left = -std::numeric_limits<double>::infinity();
}

void TTextElement::BeforePathsCheck(const TDrawData& dd) { dropStalePaths(*this, dd); }
void TTextElement::AfterPathsCheck(const TDrawData& dd) { keyCachedPaths(*this, dd); }

void TTextElement::ApplyAnchor() {
    if (!lastRun) return;
    TTSpanElement* head = lastRun->chunkHead;
    if (!head || head->IsOnPath() || head->anchorDone) return;
    head->anchorDone = true;
    const double offset = head->anchor == 2 ? -head->chunkAdvance / 2 : head->anchor == 3 ? -head->chunkAdvance : 0;
    if (offset == 0) return;
    const double dx = offset * advX, dy = offset * advY;
    for (TTSpanElement* r = lastRun; r && r->chunkHead == head; r = r->prevRun) {
        movePaths(r->closedPaths, dx, dy);
        movePaths(r->underlinePaths, dx, dy);
        movePaths(r->lineThroughPaths, dx, dy);
    }
}

void TTextElement::GetPaths(const TDrawData& dd, uint8_t) {
    if (PathsValid(dd, 2)) return;
    // The runs from the end up to the last one with a visible character end the text: their
    // trailing white space goes.
    bool done = false;
    std::function<void(TBaseElement&)> markLast = [&](TBaseElement& e) {
        for (int32_t i = e.ChildCount() - 1; i >= 0 && !done; --i) {
            TBaseElement* child = e.Child(i);
            if (auto* run = dynamic_cast<TTSpanElement*>(child); run && run->IsRun()) {
                run->isLastRun = true;
                const std::string& t = run->XmlEl()->text;
                if (std::any_of(t.begin(), t.end(), [](char c) { return uint8_t(c) > 32; })) done = true;
            } else {
                markLast(*child);
            }
        }
    };
    std::function<void(TBaseElement&)> unmark = [&](TBaseElement& e) {
        for (int32_t i = 0; i < e.ChildCount(); ++i) {
            if (auto* run = dynamic_cast<TTSpanElement*>(e.Child(i))) run->isLastRun = false;
            unmark(*e.Child(i));
        }
    };
    unmark(*this);
    markLast(*this);

    const TSVGFontInfo& f = dd.fontInfo;
    const bool rtl = f.direction == 2;
    if (f.writingMode <= 1) {
        advX = rtl ? -1 : 1, advY = 0, upX = 0, upY = 1;
    } else {
        advX = 0, advY = f.writingMode == 5 ? -1 : 1, upX = -1, upY = 0;
        if (rtl) advY = int8_t(-advY);
    }
    direction = f.direction ? f.direction : 1;
    bidi = std::max<uint8_t>(2, f.unicodeBidi);

    // A textPath before the first tspan places the text by itself.
    bool pathFirst = false;
    for (auto& child : childs_) {
        if (dynamic_cast<TTextPathElement*>(child.get())) {
            pathFirst = true;
            break;
        }
        if (auto* span = dynamic_cast<TTSpanElement*>(child.get()); span && !span->IsRun()) break;
    }
    cursor = TcoP{};
    if (elRectWH.left.IsValid() && (Horizontal() || !pathFirst)) cursor.x = ResolveX(elRectWH.left, dd);
    if (elRectWH.top.IsValid() && (!Horizontal() || !pathFirst)) cursor.y = ResolveY(elRectWH.top, dd);
    if (dx.IsValid()) cursor.x += ResolveX(dx, dd);
    if (dy.IsValid()) cursor.y += ResolveY(dy, dd);
    carriedState = 0;
    cachedBounds.left = -std::numeric_limits<double>::infinity();
    lastRun = nullptr;

    layOutChildren(childs_, textLength, dd);
    if (lastRun) ApplyAnchor();
}

void TTextElement::Draw(TImage32& image, const TDrawData& drawData) {
    TDrawData copy = drawData;
    ApplyOwnStyle(copy, true);
    if (copy.visibility == 2) return;
    GetPaths(copy, 2);
    drawingData = &copy;
    try {
        TShapeElement::Draw(image, drawData);
    } catch (...) {
        drawingData = nullptr;
        throw;
    }
    drawingData = nullptr;
}

TdRect TTextElement::CalcBounds(const TDrawData& dd) {
    if (std::isfinite(cachedBounds.left)) return cachedBounds;
    cachedBounds = TDrawObjElement::CalcBounds(dd);
    return cachedBounds;
}

TdRect TTextElement::GetBoundsInParent(const TDrawData& dd) {
    const TDrawData d = DerivedDrawData(dd, true);
    GetPaths(d, 2);
    TdRect r;
    for (auto& child : childs_)
        if (auto* o = dynamic_cast<TDrawObjElement*>(child.get()); o && o->drawable) r = UnionRect(r, o->GetBoundsInParent(d));
    return r;
}

// ---- sub-elements

std::unique_ptr<TBaseElement> TTextSubElement::MakeTextChild(TSvgXmlEl* xmlEl) {
    return std::make_unique<TTSpanElement>(this, xmlEl);
}

TTextElement* TTextSubElement::TextEl() {
    if (!textEl)
        for (TBaseElement* a = parent_; a && !textEl; a = a->Parent()) textEl = dynamic_cast<TTextElement*>(a);
    return textEl;
}

double TTextSubElement::ResolveAlongText(const TValue& value, const TDrawData& dd) {
    TTextElement* t = TextEl();
    return t && !t->Horizontal() ? ResolveY(value, dd) : ResolveX(value, dd);
}

void TTSpanElement::ApplyOwnStyle(TDrawData& dd, bool withMatrix) {
    if (IsRun()) {
        // The text element applies the group effects once, for all of its runs.
        dd.opacity = 1;
        dd.filterRef.clear();
        dd.maskRef.clear();
        dd.clipRef.clear();
        return;
    }
    TShapeElement::ApplyOwnStyle(dd, withMatrix);
    if (TTextElement* t = TextEl()) applyDecoration(decoration, dd, t->decoUnderline, t->decoLineThrough);
}

TDrawData TTSpanElement::DerivedDrawData(const TDrawData& dd, bool withMatrix) {
    return IsRun() ? dd : TShapeElement::DerivedDrawData(dd, withMatrix);
}

TDrawData TTSpanElement::DerivedFontDrawData(const TDrawData& dd, bool withMatrix) {
    return IsRun() ? dd : TShapeElement::DerivedFontDrawData(dd, withMatrix);
}

void TTSpanElement::ClearPaths() {
    TShapeElement::ClearPaths();
    underlinePaths.clear();
    lineThroughPaths.clear();
    anchorDone = false;
}

void TTSpanElement::BeforePathsCheck(const TDrawData& dd) { dropStalePaths(*this, dd); }
void TTSpanElement::AfterPathsCheck(const TDrawData& dd) { keyCachedPaths(*this, dd); }

double TTSpanElement::PathLength() { return onPath ? onPath->PathLength() : 0; }

double TTSpanElement::ResolveAlongText(const TValue& value, const TDrawData& dd) {
    return onPath ? onPath->ResolveAlongText(value, dd) : TTextSubElement::ResolveAlongText(value, dd);
}

void TTSpanElement::Register(bool resetAdvance) {
    TTextElement* t = TextEl();
    prevRun = t->lastRun;
    t->lastRun = this;
    const bool starts = !prevRun || (!IsRun() && (t->Horizontal() ? elRectWH.left.IsValid() : elRectWH.top.IsValid()));
    chunkHead = starts ? this : prevRun->chunkHead;
    if (resetAdvance) chunkAdvance = 0;
    anchorDone = false;
}

std::u16string TTSpanElement::RunText(const TDrawData& dd) {
    TTextElement* t = TextEl();
    std::u16string in = svgUtf8ToUtf16(xmlEl_->text);
    std::u16string out;
    out.reserve(in.size() + 1);
    if (dd.fontInfo.spacesInText == 2) {
        for (size_t i = 0; i < in.size(); ++i) {
            const char16_t c = in[i];
            if (c == u'\t' || c == u'\n') out += u' ';
            else if (c == u'\r') {
                if (i + 1 >= in.size() || in[i + 1] != u'\n') out += u' ';
            } else if (c >= 32) out += c;
        }
    } else {
        // Where the run's leading white space goes depends on what came before it in its chunk.
        bool keepLeading = false;
        for (TTSpanElement* r = prevRun; r && r->chunkHead == chunkHead; r = r->prevRun)
            if (r->IsRun() && !r->isEmpty) {
                keepLeading = !r->endsWithSpace;
                break;
            }
        for (size_t i = 0; i < in.size();) {
            if (in[i] <= 32) {
                while (i < in.size() && in[i] <= 32) ++i;
                if (!out.empty() || keepLeading) out += u' ';
            } else {
                out += in[i++];
            }
        }
        if (isLastRun && !out.empty() && out.back() == u' ') out.pop_back();
    }
    endsWithSpace = !out.empty() && out.back() == u' ';
    if (!out.empty() && !isLastRun && isSpaceChar(out.back()) && t &&
        (lineOn(t->decoUnderline) || lineOn(t->decoLineThrough)))
        out += char16_t(0x2060);  // the decoration runs on under the final space
    return out;
}

void TTSpanElement::GetPaths(const TDrawData& dd, uint8_t mode) {
    TTextElement* t = TextEl();
    if (!IsRun()) {
        if (!t || PathsValid(dd, mode)) return;
        const bool starts = !t->lastRun || (t->Horizontal() ? elRectWH.left.IsValid() : elRectWH.top.IsValid());
        if (starts && t->lastRun) t->ApplyAnchor();
        Register(true);
        anchor = dd.fontInfo.align ? dd.fontInfo.align : 1;
        if (elRectWH.left.IsValid()) t->cursor.x = ResolveX(elRectWH.left, dd);
        if (elRectWH.top.IsValid()) t->cursor.y = ResolveY(elRectWH.top, dd);
        const double ddx = dx.IsValid() ? ResolveX(dx, dd) : 0, ddy = dy.IsValid() ? ResolveY(dy, dd) : 0;
        t->cursor.x += ddx;
        t->cursor.y += ddy;
        if (chunkHead != this) chunkHead->chunkAdvance += t->Horizontal() ? ddx * t->advX : ddy * t->advY;
        const uint8_t keptUnderline = t->decoUnderline, keptLineThrough = t->decoLineThrough, keptBidi = t->bidi;
        if (decoration.underline) t->decoUnderline = decoration.underline;
        if (decoration.lineThrough) t->decoLineThrough = decoration.lineThrough;
        if (dd.fontInfo.unicodeBidi > 1) t->bidi = dd.fontInfo.unicodeBidi;
        layOutChildren(childs_, textLength, dd);
        t->decoUnderline = keptUnderline;
        t->decoLineThrough = keptLineThrough;
        t->bidi = keptBidi;
        return;
    }

    if (PathsValid(dd, mode)) return;
    if (!t) return;
    onPath = nullptr;
    Register(true);
    anchor = dd.fontInfo.align ? dd.fontInfo.align : 1;
    const std::u16string text = RunText(dd);
    const double length = textLength.IsValid() ? ResolveAlongText(textLength, dd) : 0;
    isEmpty = text.empty() && !(length > 0);
    if (text.empty() && length > 0) endsWithSpace = true;
    if (isEmpty) return;
    const TrunFont font = selectRunFont(reader_, dd, t->decoUnderline, t->decoLineThrough);
    if (!font.ok) return;
    const double g = font.g;
    TtextWParam measure = measureOf(text, dd, *t, *this, g);

    const std::vector<double>* rotate = nullptr;
    if (auto* span = dynamic_cast<TTSpanElement*>(parent_); span && !span->charInfos.rotate.empty())
        rotate = &span->charInfos.rotate;
    else if (!t->charInfos.rotate.empty())
        rotate = &t->charInfos.rotate;

    double advance;
    if (isBlank(text)) {
        advance = runWidth(measure);
    } else {
        TtextParam run = glyphRunOf(text, measure, dd, *t, rotate);
        if (!shapeGlyphRunCurrentFont(run)) return;
        closedPaths = std::move(run.glyphPaths);
        underlinePaths = std::move(run.underlinePaths);
        lineThroughPaths = std::move(run.lineThroughPaths);
        t->carriedState = run.newCarriedState;
        advance = run.advance;
        const double bs = dd.fontInfo.baseShift.IsValid() ? dd.fontInfo.baseShift.GetValue(FontSizeOf(dd), FontSizeOf(dd))
                                                          : 0;
        for (TcoPointMatrix* paths : {&closedPaths, &underlinePaths, &lineThroughPaths}) {
            scalePaths(*paths, g);
            movePaths(*paths, t->cursor.x - bs * t->upX, t->cursor.y - bs * t->upY);
        }
    }
    const double a = advance * g;
    chunkHead->chunkAdvance += a;
    if (t->advX != 0) t->cursor.x += a * t->advX;
    else t->cursor.y += a * t->advY;
}

void TTSpanElement::Draw(TImage32& image, const TDrawData& dd) {
    TTextElement* t = TextEl();
    if (!IsRun()) {
        const TDrawData keptUnderline = underlineData(), keptLineThrough = lineThroughData();
        const uint8_t u = t ? t->decoUnderline : 0, l = t ? t->decoLineThrough : 0;
        TShapeElement::Draw(image, dd);
        underlineData() = keptUnderline;
        lineThroughData() = keptLineThrough;
        if (t) t->decoUnderline = u, t->decoLineThrough = l;
        return;
    }
    // Underline below the glyphs, line-through above them, each in its declaring element's paint.
    auto drawLines = [&](TcoPointMatrix& lines, const TDrawData& paint) {
        if (lines.empty()) return;
        TDrawData d = paint;
        d.matrix = dd.matrix;
        d.drawnRect = dd.drawnRect;
        std::swap(closedPaths, lines);
        try {
            TShapeElement::Draw(image, d);
        } catch (...) {
            std::swap(closedPaths, lines);
            throw;
        }
        std::swap(closedPaths, lines);
    };
    drawLines(underlinePaths, underlineData());
    TShapeElement::Draw(image, dd);
    drawLines(lineThroughPaths, lineThroughData());
}

TdRect TTSpanElement::GetLocalBounds(const TDrawData& dd) {
    TTextElement* t = TextEl();
    if (t && t->drawingData) return t->GetLocalBounds(*t->drawingData);
    return CalcBounds(dd);
}

TdRect TTSpanElement::GetBoundsInParent(const TDrawData& dd) {
    if (IsRun()) return MatrixApply(dd.matrix, GetBoundsD(closedPaths));
    const TDrawData d = DerivedDrawData(dd, false);
    TdRect r;
    for (auto& child : childs_)
        if (auto* o = dynamic_cast<TDrawObjElement*>(child.get()); o && o->drawable) r = UnionRect(r, o->GetBoundsInParent(d));
    return r;
}

// ---- text on a path

double TTextPathElement::PathLength() {
    if (flatLength < 0) {
        flatLength = 0;
        for (const TcoPointArray& path : flatPaths)
            for (size_t i = 1; i < path.size(); ++i) flatLength += Distance(path[i - 1], path[i]);
    }
    return flatLength;
}

double TTextPathElement::ResolveAlongText(const TValue& value, const TDrawData& dd) {
    if (value.IsPercent()) return PathLength() * value.rawVal / 100;
    const double v = TTextSubElement::ResolveAlongText(value, dd);
    return pathEl ? v * pathEl->GetPathLengthRatio() : v;
}

TdRect TTextPathElement::GetBoundsInParent(const TDrawData& dd) {
    const TdRect r = TDrawObjElement::GetBoundsInParent(dd);
    return r.isEmpty() && parent_ ? parent_->fDrawData.bounds : r;
}

void TTextPathElement::GetPaths(const TDrawData& dd, uint8_t mode) {
    TTextElement* t = TextEl();
    if (!t) return;
    if (t->lastRun) t->ApplyAnchor();
    if (PathsValid(dd, mode)) return;
    pathEl = dynamic_cast<TPathElement*>(FindRefElement(pathHref, false));
    if (!pathEl || !reader_) return;
    flatLength = -1;
    const bool transformed = !IsIdentityMatrix(pathEl->fDrawData.matrix);
    const double scale = reader_->EffectiveScale(dd) * (transformed ? MatrixAverageScale(pathEl->fDrawData.matrix) : 1);
    flatPaths.clear();
    for (const TSvgSubPath& sub : pathEl->svgPath.subPaths) {
        if (sub.segs.empty()) continue;
        TcoPointArray path = sub.GetFlattenedPath(scale);
        if (sub.isClosed && !path.empty()) path.push_back(path.front());
        flatPaths.push_back(std::move(path));
    }
    if (side == 1) {
        std::reverse(flatPaths.begin(), flatPaths.end());
        for (TcoPointArray& path : flatPaths) std::reverse(path.begin(), path.end());
    }
    if (transformed) MatrixApply(pathEl->fDrawData.matrix, flatPaths);
    // Lengths scaled by the path's own path length measure the flattened outline.
    const double keptMeasured = pathEl->measuredPathLength;
    if (pathEl->authorPathLength >= 0) pathEl->measuredPathLength = PathLength();
    if (startOffset.IsValid()) {
        const double offset = ResolveAlongText(startOffset, dd);
        if (t->Horizontal()) t->cursor.x += offset;
        else t->cursor.y += offset;
    }
    startCursor = t->cursor;
    if (!childs_.empty()) {
        measured = false;
        layoutData = &dd;
        t->lastRun = nullptr;
        bool first = true;
        for (auto& child : childs_) {
            auto* span = dynamic_cast<TTSpanElement*>(child.get());
            if (!span || !span->DrawnByParent()) continue;
            if (span->IsRun()) span->LayoutOnPath(dd, *this, first);
            else span->LayoutAsTspanOnPath(dd, *this);
            first = false;
        }
        layoutData = nullptr;
    }
    pathEl->measuredPathLength = keptMeasured;
    flatPaths.clear();
}

namespace {

// The width in user units of every run below the element, added to each run's chunk head, with
// the tspans' shifts along the text (the measuring pass of anchors on a path).
void measureOnPath(TBaseElement& element, const TDrawData& dd, TTextElement& text) {
    for (int32_t i = 0; i < element.ChildCount(); ++i) {
        auto* span = dynamic_cast<TTSpanElement*>(element.Child(i));
        if (!span) continue;
        if (span->IsRun()) {
            const std::u16string s = span->RunText(dd);
            const TrunFont font = selectRunFont(span->Reader(), dd, text.decoUnderline, text.decoLineThrough);
            if (!font.ok || !span->chunkHead) continue;
            TtextWParam m = measureOf(s, dd, text, *span, font.g);
            span->chunkHead->chunkAdvance += runWidth(m) * font.g;
        } else {
            const TDrawData d = span->DerivedDrawData(dd, false);
            const TValue& along = text.Horizontal() ? span->dx : span->dy;
            if (along.IsValid() && span->chunkHead) span->chunkHead->chunkAdvance += span->ResolveAlongText(along, d);
            measureOnPath(*span, d, text);
        }
    }
}

void anchorPrePass(TTSpanElement& run, TTextPathElement& path, TTextElement& text) {
    if (run.chunkHead != &run || run.anchor < 2 || path.measured || !path.layoutData) return;
    path.measured = true;
    measureOnPath(path, *path.layoutData, text);
    const double offset = run.anchor == 2 ? -run.chunkAdvance / 2 : run.anchor == 3 ? -run.chunkAdvance : 0;
    if (text.Horizontal()) text.cursor.x += offset;
    else text.cursor.y += offset;
    run.anchorDone = true;
}

}  // namespace

TTextElement* TTSpanElement::StartOnPath(const TDrawData& pathData, TTextPathElement& path, TDrawData& dd) {
    TTextElement* t = TextEl();
    dd = DerivedDrawData(pathData, false);
    if (!t || PathsValid(dd, 1)) return nullptr;
    Register(!path.measured);
    anchor = dd.fontInfo.align ? dd.fontInfo.align : 1;
    onPath = &path;
    return t;
}

void TTSpanElement::LayoutOnPath(const TDrawData& pathData, TTextPathElement& path, bool passLength) {
    TDrawData dd;
    TTextElement* t = StartOnPath(pathData, path, dd);
    if (!t) return;
    if (passLength && !textLength.IsValid()) textLength = path.textLength;
    anchorPrePass(*this, path, *t);
    std::u16string text = RunText(dd);
    isEmpty = text.empty();
    if (isEmpty) return;
    const TrunFont font = selectRunFont(reader_, dd, t->decoUnderline, t->decoLineThrough);
    if (!font.ok) return;
    const double g = font.g;
    const TtextWParam measure = measureOf(text, dd, *t, *this, g);
    const std::vector<double>* rotate = !charInfos.rotate.empty() ? &charInfos.rotate : nullptr;
    if (auto* span = dynamic_cast<TTSpanElement*>(parent_); !rotate && span && !span->charInfos.rotate.empty())
        rotate = &span->charInfos.rotate;
    for (const TcoPointArray& sub : path.flatPaths) {
        TtextParam run = glyphRunOf(text, measure, dd, *t, rotate);
        run.pathToFollow = sub;
        for (TcoP& p : run.pathToFollow) p.x /= g, p.y /= g;
        run.singlePath = path.flatPaths.size() == 1;
        run.originX = t->cursor.x / g;
        run.originY = t->cursor.y / g;
        if (!shapeGlyphRunCurrentFont(run)) return;
        scalePaths(run.glyphPaths, g);
        closedPaths.insert(closedPaths.end(), run.glyphPaths.begin(), run.glyphPaths.end());
        if (t->Horizontal()) t->cursor.x = run.advance * g;
        else t->cursor.y = run.advance * g;
        t->carriedState = run.newCarriedState;
        if (run.charsPlaced >= int32_t(text.size())) return;
        // What does not fit goes on along the next sub-path.
        text.erase(0, size_t(std::max(0, run.charsPlaced)));
        t->cursor = TcoP{};
    }
}

void TTSpanElement::LayoutAsTspanOnPath(const TDrawData& pathData, TTextPathElement& path) {
    TDrawData dd;
    TTextElement* t = StartOnPath(pathData, path, dd);
    if (!t) return;
    if (chunkHead == this) {
        t->cursor = path.startCursor;
        const TValue& along = t->Horizontal() ? elRectWH.left : elRectWH.top;
        if (along.IsValid()) {
            if (t->Horizontal()) t->cursor.x += ResolveAlongText(along, dd);
            else t->cursor.y += ResolveAlongText(along, dd);
        }
    }
    anchorPrePass(*this, path, *t);
    if (dx.IsValid()) t->cursor.x += t->Horizontal() ? ResolveAlongText(dx, dd) : ResolveX(dx, dd);
    if (dy.IsValid()) t->cursor.y += t->Horizontal() ? ResolveY(dy, dd) : ResolveAlongText(dy, dd);
    bool first = true;
    for (auto& child : childs_) {
        auto* span = dynamic_cast<TTSpanElement*>(child.get());
        if (!span || !span->DrawnByParent()) continue;
        if (span->IsRun()) span->LayoutOnPath(dd, path, first);
        else span->LayoutAsTspanOnPath(dd, path);
        first = false;
    }
}

}  // namespace trevix
