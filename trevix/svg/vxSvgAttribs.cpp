#include "trevix/svg/vxSvgAttribs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <unordered_map>

#include "trevix/svg/vxSvgBlendModes.h"
#include "trevix/svg/vxSvgElements.h"
#include "trevix/svg/vxSvgPaint.h"
#include "trevix/svg/vxSvgPicture.h"
#include "trevix/svg/vxSvgReader.h"
#include "trevix/svg/vxSvgStructure.h"
#include "trevix/svg/vxSvgText.h"

namespace trevix {

namespace {

constexpr uint32_t H(std::string_view s) { return GetHash(s); }

using Thandler = void (*)(TBaseElement&, const std::string&);

uint32_t keyword(std::string_view value) { return GetHash(TrimBlanks(value)); }

bool readNumber(const std::string& value, double& v) {
    const char* p = value.data();
    return ParseNextNum(p, p + value.size(), false, v);
}

bool readLength(const std::string& value, TValue& v) {
    const char* p = value.data();
    return ParseNextNumEx(p, p + value.size(), false, v);
}

// A colour with the two words the handlers know; false leaves colour unchanged.
bool readColour(const std::string& value, Tcolor32& colour) {
    switch (keyword(value)) {
        case H("currentColor"): colour = clCurrent; return true;
        case H("inherit"): colour = clInherit; return true;
        default: return UTF8StringToColor32(value, colour);
    }
}

float clampedUnit(double v) { return float(std::clamp(v, 0.0, 1.0)); }

TDrawData& dd(TBaseElement& e) { return e.fDrawData; }

bool startsWithUrl(std::string_view value) {
    value = TrimBlanks(value);
    return value.size() >= 4 && ToLowerAscii(value.substr(0, 4)) == "url(";
}

// ---- paint

void paint(const std::string& value, Tcolor32& colour, std::string& ref, Tcolor32& fallback) {
    if (startsWithUrl(value)) {
        ref = GetReference(value);
        if (ref.empty()) return;
        colour = clInvalid;
        // A colour (or none) after the reference paints where the reference cannot.
        fallback = clInvalid;
        const size_t close = value.find(')');
        Tcolor32 c;
        if (close != std::string::npos && readColour(value.substr(close + 1), c) && c != clInherit) fallback = c;
        return;
    }
    Tcolor32 c;
    if (!readColour(value, c)) return;
    colour = c == clInherit ? clInvalid : c;
    ref.clear();
}

void onFill(TBaseElement& e, const std::string& v) { paint(v, dd(e).fillColor, dd(e).fillRef, dd(e).fillFallback); }
void onStroke(TBaseElement& e, const std::string& v) {
    paint(v, dd(e).strokeColor, dd(e).strokeRef, dd(e).strokeFallback);
}

void onColor(TBaseElement& e, const std::string& v) {
    Tcolor32 c;
    if (!readColour(v, c)) return;
    dd(e).currentColor = c == clInherit || c == clCurrent ? clInvalid : c;
}

void onFillOpacity(TBaseElement& e, const std::string& v) {
    if (keyword(v) == H("inherit")) {
        dd(e).fillOpacity = floatUnset;
        return;
    }
    double x;
    if (readNumber(v, x)) dd(e).fillOpacity = clampedUnit(x);
}

void onStrokeOpacity(TBaseElement& e, const std::string& v) {
    if (keyword(v) == H("inherit")) {
        dd(e).strokeOpacity = floatUnset;
        return;
    }
    double x;
    if (readNumber(v, x)) dd(e).strokeOpacity = clampedUnit(x);
}

void onBlendMode(TBaseElement& e, const std::string& v) { dd(e).blendMode = BlendModeOf(v); }

void onOpacity(TBaseElement& e, const std::string& v) {
    if (keyword(v) == H("inherit")) {
        dd(e).opacity = floatInherit;
        return;
    }
    double x;
    if (readNumber(v, x)) dd(e).opacity = clampedUnit(x);
}

void onStopColor(TBaseElement& e, const std::string& v) {
    Tcolor32 c;
    if (readColour(v, c)) e.stopColor = c;
}

void onStopOpacity(TBaseElement& e, const std::string& v) {
    if (keyword(v) == H("inherit")) {
        e.stopOpacity = floatInherit;
        return;
    }
    double x;
    if (readNumber(v, x)) e.stopOpacity = clampedUnit(x);
}

// ---- strokes

void onStrokeWidth(TBaseElement& e, const std::string& v) {
    if (keyword(v) == H("inherit")) dd(e).strokeWidth.Init();
    else readLength(v, dd(e).strokeWidth);
}

void onLineCap(TBaseElement& e, const std::string& v) {
    switch (keyword(v)) {
        case H("butt"): dd(e).strokeCap = 1; break;
        case H("square"): dd(e).strokeCap = 2; break;
        case H("round"): dd(e).strokeCap = 3; break;
        default: break;
    }
}

void onLineJoin(TBaseElement& e, const std::string& v) {
    switch (keyword(v)) {
        case H("bevel"): dd(e).strokeJoin = 2; break;
        case H("miter"): dd(e).strokeJoin = 3; break;
        case H("round"): dd(e).strokeJoin = 4; break;
        default: break;
    }
}

void onMiterLimit(TBaseElement& e, const std::string& v) {
    if (keyword(v) == H("inherit")) {
        dd(e).strokeMitLim = -1;
        return;
    }
    double x;
    if (readNumber(v, x)) dd(e).strokeMitLim = float(std::max(0.0, x));
}

void onDashArray(TBaseElement& e, const std::string& v) {
    TcoArray& dashes = dd(e).dashArray;
    switch (keyword(v)) {
        case H("inherit"): dashes.clear(); return;
        case H("none"): dashes.assign(1, 0.0); return;
        default: break;
    }
    TcoArray list;
    ParseNumberList(v, list);
    double sum = 0;
    for (double d : list) {
        if (d < 0 || !std::isfinite(d)) {
            dashes.clear();
            return;
        }
        sum += d;
    }
    if (list.empty()) return;
    if (sum == 0) dashes.assign(1, 0.0);
    else dashes = std::move(list);
}

void onDashOffset(TBaseElement& e, const std::string& v) {
    if (keyword(v) == H("inherit")) {
        dd(e).dashOffset = floatUnset;
        return;
    }
    double x;
    if (readNumber(v, x)) dd(e).dashOffset = float(x);
}

// ---- rules, visibility, transforms, references

// A rule keyword into its field (1 evenodd, 2 nonzero); other words leave it as it is.
void readRule(const std::string& v, uint8_t& rule) {
    switch (keyword(v)) {
        case H("evenodd"): rule = 1; break;
        case H("nonzero"): rule = 2; break;
        default: break;
    }
}

// The fill rule paints shapes, the clip rule decides the outlines of a clip path; any element
// may carry either, since a shape outside a clip path may be used inside one.
void onFillRule(TBaseElement& e, const std::string& v) { readRule(v, dd(e).fillRule); }
void onClipRule(TBaseElement& e, const std::string& v) { readRule(v, dd(e).clipRule); }

void onVisibility(TBaseElement& e, const std::string& v) {
    switch (keyword(v)) {
        case H("visible"): dd(e).visibility = 1; break;
        case H("hidden"):
        case H("collapse"): dd(e).visibility = 2; break;
        default: break;
    }
}

void onDisplay(TBaseElement& e, const std::string& v) {
    auto* d = dynamic_cast<TDrawObjElement*>(&e);
    if (!d || TrimBlanks(v).empty() || keyword(v) == H("inherit")) return;
    // A later declaration (a style rule after the attribute) may show the element again.
    d->drawable = keyword(v) != H("none");
}

void onTransform(TBaseElement& e, const std::string& v) { ParseTransform(v, dd(e).matrix); }

void reference(const std::string& v, std::string& ref) {
    ref = keyword(v) == H("inherit") ? inheritMarker : GetReference(v);
}
void onClipPath(TBaseElement& e, const std::string& v) { reference(v, dd(e).clipRef); }
void onMask(TBaseElement& e, const std::string& v) { reference(v, dd(e).maskRef); }
// A list of filter references ("url(#a) url(#b)") keeps its ids separated by blanks, in order;
// anything else in the list (a filter function) leaves the whole value as one reference, which
// names no filter.
void onFilter(TBaseElement& e, const std::string& v) {
    reference(v, dd(e).filterRef);
    std::string_view rest = TrimBlanks(v);
    std::string ids;
    while (!rest.empty() && startsWithUrl(rest)) {
        const size_t close = rest.find(')');
        if (close == std::string_view::npos) return;
        const std::string id = GetReference(rest.substr(0, close + 1));
        if (id.empty()) return;
        ids += ids.empty() ? id : " " + id;
        rest = TrimBlanks(rest.substr(close + 1));
    }
    if (rest.empty() && ids.find(' ') != std::string::npos) dd(e).filterRef = ids;
}

void marker(const std::string& v, std::string& ref) { ref = keyword(v) == H("inherit") ? std::string() : GetReference(v); }
void onMarkerStart(TBaseElement& e, const std::string& v) { marker(v, dd(e).markerStart); }
void onMarkerMid(TBaseElement& e, const std::string& v) { marker(v, dd(e).markerMid); }
void onMarkerEnd(TBaseElement& e, const std::string& v) { marker(v, dd(e).markerEnd); }

// The words of a value, lower-cased.
std::vector<std::string> words(std::string_view v) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < v.size()) {
        while (i < v.size() && (uint8_t(v[i]) <= ' ' || v[i] == ',')) ++i;
        const size_t start = i;
        while (i < v.size() && uint8_t(v[i]) > ' ' && v[i] != ',') ++i;
        if (i > start) out.push_back(ToLowerAscii(v.substr(start, i - start)));
    }
    return out;
}

void onPaintOrder(TBaseElement& e, const std::string& v) {
    const std::vector<std::string> w = words(v);
    if (w.empty()) return;
    const std::string second = w.size() > 1 ? w[1] : std::string();
    uint8_t& order = dd(e).paintOrder;
    if (w[0] == "inherit") order = 0;
    else if (w[0] == "normal") order = 1;
    else if (w[0] == "fill") order = second == "markers" ? 2 : 1;
    else if (w[0] == "stroke") order = second == "markers" ? 4 : 3;
    else if (w[0] == "markers") order = second == "stroke" ? 6 : 5;
}

void onVectorEffect(TBaseElement& e, const std::string& v) {
    switch (keyword(v)) {
        case H("inherit"): dd(e).vectorEffect = 1; break;
        case H("non-scaling-stroke"): dd(e).vectorEffect = 3; break;
        default: dd(e).vectorEffect = 2; break;
    }
}

void onColorInterpolationFilters(TBaseElement& e, const std::string& v) {
    switch (keyword(v)) {
        case H("auto"): dd(e).colorInterpolationFilters = 1; break;
        case H("sRGB"): dd(e).colorInterpolationFilters = 2; break;
        case H("linearRGB"): dd(e).colorInterpolationFilters = 3; break;
        default: break;
    }
}

// ---- fonts

TSVGFontInfo& font(TBaseElement& e) { return dd(e).fontInfo; }

void onFontFamily(TBaseElement& e, const std::string& v) { ReadFontFamily(v, font(e)); }

void onFontSize(TBaseElement& e, const std::string& v) {
    if (keyword(v) == H("inherit")) font(e).size.Init();
    else readLength(v, font(e).size);
}

void onFontStyle(TBaseElement& e, const std::string& v) {
    switch (keyword(v)) {
        case H("inherit"): font(e).italic = 0; break;
        case H("italic"): font(e).italic = 2; break;
        default: font(e).italic = 1; break;
    }
}

void fontWeight(TSVGFontInfo& f, const std::string& v) {
    switch (keyword(v)) {
        case H("inherit"): f.weight = 0; return;
        case H("normal"): f.weight = 400; return;
        case H("bold"): f.weight = 700; return;
        case H("bolder"): f.weight = f.weight == 0 ? 700 : f.weight < 701 ? uint16_t(f.weight + 200) : 900; return;
        case H("lighter"): f.weight = f.weight == 0 ? 300 : f.weight > 199 ? uint16_t(f.weight - 200) : 0; return;
        default: break;
    }
    double x;
    if (readNumber(v, x)) f.weight = uint16_t(std::clamp(std::round(x), 0.0, 65535.0));
}
void onFontWeight(TBaseElement& e, const std::string& v) { fontWeight(font(e), v); }

// The variant code of a word; -1 for other words.
int variantCode(const std::string& w) {
    switch (GetHash(w)) {
        case H("inherit"): return 0;
        case H("normal"): return 1;
        case H("small-caps"): return 2;
        case H("all-small-caps"): return 3;
        case H("petite-caps"): return 4;
        case H("all-petite-caps"): return 5;
        case H("titling-caps"): return 6;
        case H("unicase"): return 7;
        default: return -1;
    }
}

void onFontVariant(TBaseElement& e, const std::string& v) {
    for (const std::string& w : words(v))
        if (const int code = variantCode(w); code >= 0) font(e).variant = uint8_t(code);
}

void onFontVariantCaps(TBaseElement& e, const std::string& v) {
    if (const int code = variantCode(ToLowerAscii(TrimBlanks(v))); code >= 0) font(e).variant = uint8_t(code);
}

void onFontVariantPosition(TBaseElement& e, const std::string& v) {
    TSVGFontInfo& f = font(e);
    switch (keyword(v)) {
        case H("sub"):
            f.baseShift.SetValue(-20, utPercent);
            f.size.SetValue(75, utPercent);
            break;
        case H("super"):
            f.baseShift.SetValue(30, utPercent);
            f.size.SetValue(75, utPercent);
            break;
        default: f.baseShift.SetValue(0); break;
    }
}

void onBaselineShift(TBaseElement& e, const std::string& v) {
    TValue& shift = font(e).baseShift;
    switch (keyword(v)) {
        case H("inherit"): shift.SetValue(4294967296.0); return;
        case H("sub"): shift.SetValue(-20, utPercent); return;
        case H("super"): shift.SetValue(33, utPercent); return;
        case H("baseline"): shift.SetValue(0); return;
        default: readLength(v, shift); return;
    }
}

void onLetterSpacing(TBaseElement& e, const std::string& v) {
    switch (keyword(v)) {
        case H("inherit"): font(e).spacing.Init(); return;
        case H("normal"): font(e).spacing.SetValue(0); return;
        default: readLength(v, font(e).spacing); return;
    }
}

void onXmlSpace(TBaseElement& e, const std::string& v) {
    switch (keyword(v)) {
        case H("inherit"): font(e).spacesInText = 0; break;
        case H("default"): font(e).spacesInText = 1; break;
        case H("preserve"): font(e).spacesInText = 2; break;
        default: break;
    }
}

void onWhiteSpace(TBaseElement& e, const std::string& v) {
    switch (keyword(v)) {
        case H("inherit"): font(e).spacesInText = 0; break;
        case H("normal"): font(e).spacesInText = 1; break;
        case H("pre"): font(e).spacesInText = 2; break;
        default: break;
    }
}

void onTextAnchor(TBaseElement& e, const std::string& v) {
    switch (keyword(v)) {
        case H("inherit"): font(e).align = 0; break;
        case H("middle"): font(e).align = 2; break;
        case H("end"): font(e).align = 3; break;
        case H("justify"): font(e).align = 4; break;
        default: font(e).align = 1; break;
    }
}

void onWritingMode(TBaseElement& e, const std::string& v) {
    switch (keyword(v)) {
        case H("inherit"): font(e).writingMode = 0; break;
        case H("tb-rl"):
        case H("vertical-rl"):
        case H("tb"): font(e).writingMode = 2; break;
        case H("vertical-lr"):
        case H("tb-lr"): font(e).writingMode = 3; break;
        case H("sideways-rl"): font(e).writingMode = 4; break;
        case H("sideways-lr"): font(e).writingMode = 5; break;
        default: font(e).writingMode = 1; break;
    }
}

void onDirection(TBaseElement& e, const std::string& v) {
    switch (keyword(v)) {
        case H("inherit"): font(e).direction = 0; break;
        case H("rtl"): font(e).direction = 2; break;
        default: font(e).direction = 1; break;
    }
}

void onTextOrientation(TBaseElement& e, const std::string& v) {
    switch (keyword(v)) {
        case H("inherit"): font(e).textOrientation = 0; break;
        case H("upright"): font(e).textOrientation = 2; break;
        case H("sideways"): font(e).textOrientation = 3; break;
        default: font(e).textOrientation = 1; break;
    }
}

void onUnicodeBidi(TBaseElement& e, const std::string& v) {
    switch (keyword(v)) {
        case H("inherit"): font(e).unicodeBidi = 1; break;
        case H("embed"): font(e).unicodeBidi = 3; break;
        case H("bidi-override"): font(e).unicodeBidi = 4; break;
        default: font(e).unicodeBidi = 2; break;
    }
}

void onDominantBaseline(TBaseElement& e, const std::string& v) {
    uint8_t& b = font(e).dominantBaseline;
    switch (keyword(v)) {
        case H("auto"): b = 1; break;
        case H("text-bottom"): b = 2; break;
        case H("alphabetic"): b = 3; break;
        case H("ideographic"): b = 4; break;
        case H("middle"):
        case H("central"): b = 5; break;
        case H("mathematical"): b = 6; break;
        case H("hanging"): b = 7; break;
        case H("text-top"): b = 8; break;
        default: b = 0; break;
    }
}

void onGlyphOrientationVertical(TBaseElement& e, const std::string& v) {
    if (keyword(v) == H("auto")) {
        font(e).textOrientation = 1;
        return;
    }
    TValue angle;
    if (!readLength(v, angle)) return;
    double degrees = angle.rawVal;
    if (angle.unitType == utRadian) degrees = angle.rawVal * 180 / std::numbers::pi;
    else if (angle.unitType == utGrad) degrees = angle.rawVal * 0.9;
    font(e).textOrientation = degrees == 0 ? 2 : degrees == 90 ? 3 : 1;
}

// The CSS font shorthand: [style] [variant] [weight] size[/line-height] family.
void onFont(TBaseElement& e, const std::string& v) {
    TSVGFontInfo& f = font(e);
    const char* p = v.data();
    const char* end = p + v.size();
    while (p < end) {
        SkipBlanks(p, end);
        if (p >= end) return;
        TValue size;
        const char* q = p;
        if (ParseNextNumEx(q, end, false, size) && (q == end || *q == '/' || uint8_t(*q) <= ' ')) {
            const bool isWeight = size.unitType == utNumber && (q == end || *q != '/') && size.rawVal >= 100 &&
                std::fmod(size.rawVal, 100) == 0;
            if (isWeight) {
                f.weight = uint16_t(std::clamp(size.rawVal, 0.0, 1000.0));
                p = q;
                continue;
            }
            f.size = size;
            if (q < end && *q == '/') {
                ++q;
                TValue lineHeight;
                ParseNextNumEx(q, end, false, lineHeight);
                while (q < end && uint8_t(*q) > ' ') ++q;
            }
            ReadFontFamily(std::string_view(q, size_t(end - q)), f);
            return;
        }
        const char* w = p;
        while (p < end && uint8_t(*p) > ' ') ++p;
        const std::string word = ToLowerAscii(std::string_view(w, size_t(p - w)));
        if (word == "italic" || word == "oblique") f.italic = word == "italic" ? 2 : 1;
        else if (word == "bold" || word == "bolder" || word == "lighter") fontWeight(f, word);
        else if (const int code = variantCode(word); code >= 2) f.variant = uint8_t(code);
    }
}

// ---- geometry

void onX(TBaseElement& e, const std::string& v) {
    if (auto* line = dynamic_cast<TLineElement*>(&e)) readLength(v, line->pt1.X);
    else if (auto* lin = dynamic_cast<TLinGradElement*>(&e)) readLength(v, lin->startPt.X);
    else if (!ReadTextPositions(e, v, 0)) readLength(v, e.elRectWH.left);
}

void onY(TBaseElement& e, const std::string& v) {
    if (auto* line = dynamic_cast<TLineElement*>(&e)) readLength(v, line->pt1.Y);
    else if (auto* lin = dynamic_cast<TLinGradElement*>(&e)) readLength(v, lin->startPt.Y);
    else if (!ReadTextPositions(e, v, 1)) readLength(v, e.elRectWH.top);
}

void onX2(TBaseElement& e, const std::string& v) {
    if (auto* line = dynamic_cast<TLineElement*>(&e)) readLength(v, line->pt2.X);
    else if (auto* lin = dynamic_cast<TLinGradElement*>(&e)) readLength(v, lin->endPt.X);
}

void onY2(TBaseElement& e, const std::string& v) {
    if (auto* line = dynamic_cast<TLineElement*>(&e)) readLength(v, line->pt2.Y);
    else if (auto* lin = dynamic_cast<TLinGradElement*>(&e)) readLength(v, lin->endPt.Y);
}

void onDx(TBaseElement& e, const std::string& v) { ReadTextPositions(e, v, 2); }
void onDy(TBaseElement& e, const std::string& v) { ReadTextPositions(e, v, 3); }
void onRotate(TBaseElement& e, const std::string& v) { ReadTextPositions(e, v, 4); }

void onWidth(TBaseElement& e, const std::string& v) {
    if (keyword(v) == H("auto")) {
        if (auto* image = dynamic_cast<TImageElement*>(&e)) image->autoSize |= 1;
        return;
    }
    readLength(v, e.elRectWH.width);
}

void onHeight(TBaseElement& e, const std::string& v) {
    if (keyword(v) == H("auto")) {
        if (auto* image = dynamic_cast<TImageElement*>(&e)) image->autoSize |= 2;
        return;
    }
    readLength(v, e.elRectWH.height);
}

void onCx(TBaseElement& e, const std::string& v) {
    if (auto* el = dynamic_cast<TEllipticElement*>(&e)) readLength(v, el->centre.X);
    else if (auto* g = dynamic_cast<TRadGradElement*>(&e)) readLength(v, g->centre.X);
}

void onCy(TBaseElement& e, const std::string& v) {
    if (auto* el = dynamic_cast<TEllipticElement*>(&e)) readLength(v, el->centre.Y);
    else if (auto* g = dynamic_cast<TRadGradElement*>(&e)) readLength(v, g->centre.Y);
}

void onRx(TBaseElement& e, const std::string& v) {
    if (auto* c = dynamic_cast<TCircleElement*>(&e)) readLength(v, c->radius);
    else if (auto* el = dynamic_cast<TEllipseElement*>(&e)) readLength(v, el->radii.X);
    else if (auto* r = dynamic_cast<TRectElement*>(&e)) readLength(v, r->radii.X);
    else if (auto* g = dynamic_cast<TRadGradElement*>(&e); g && readLength(v, g->radius.X)) g->radius.Y = g->radius.X;
    else if (auto* m = dynamic_cast<TMarkerElement*>(&e)) readLength(v, m->refX);
}

void onRy(TBaseElement& e, const std::string& v) {
    if (auto* el = dynamic_cast<TEllipseElement*>(&e)) readLength(v, el->radii.Y);
    else if (auto* r = dynamic_cast<TRectElement*>(&e)) readLength(v, r->radii.Y);
    else if (auto* m = dynamic_cast<TMarkerElement*>(&e)) readLength(v, m->refY);
}

void onFx(TBaseElement& e, const std::string& v) {
    if (auto* g = dynamic_cast<TRadGradElement*>(&e)) readLength(v, g->focal.X);
}

void onFy(TBaseElement& e, const std::string& v) {
    if (auto* g = dynamic_cast<TRadGradElement*>(&e)) readLength(v, g->focal.Y);
}

// The viewBox and the alignment of the elements that have them.
TdRect* viewBoxOf(TBaseElement& e) {
    if (auto* svg = dynamic_cast<TSvgElement*>(&e)) return &svg->viewboxWH;
    if (auto* p = dynamic_cast<TPatternElement*>(&e)) return &p->viewBox;
    if (auto* s = dynamic_cast<TSymbolElement*>(&e)) return &s->viewboxWH;
    if (auto* m = dynamic_cast<TMarkerElement*>(&e)) return &m->viewBox;
    return nullptr;
}

TviewBoxAlign* alignOf(TBaseElement& e) {
    if (auto* svg = dynamic_cast<TSvgElement*>(&e)) return &svg->preserveAspect;
    if (auto* p = dynamic_cast<TPatternElement*>(&e)) return &p->aspect;
    if (auto* s = dynamic_cast<TSymbolElement*>(&e)) return &s->preserveAspect;
    if (auto* m = dynamic_cast<TMarkerElement*>(&e)) return &m->aspect;
    if (auto* i = dynamic_cast<TImageElement*>(&e)) return &i->align;
    return nullptr;
}

// Four numbers, the first without and the others with an optional comma before them.
void onViewBox(TBaseElement& e, const std::string& v) {
    TdRect* box = viewBoxOf(e);
    if (!box) return;
    const char* p = v.data();
    const char* end = p + v.size();
    double n[4];
    for (int i = 0; i < 4; ++i)
        if (!ParseNextNum(p, end, i > 0, n[i])) {
            *box = TdRect{0, 0, -1, -1};
            return;
        }
    *box = TdRect{n[0], n[1], n[2], n[3]};
}

void onPreserveAspectRatio(TBaseElement& e, const std::string& v) {
    TviewBoxAlign* align = alignOf(e);
    if (!align) return;
    const std::string s = ToLowerAscii(v);
    TviewBoxAlign& a = *align;
    a.align = s.find("none") != std::string::npos ? 0 : s.find("slice") != std::string::npos ? 2 : 1;
    a.xAlign = s.find("xmin") != std::string::npos ? 0 : s.find("xmax") != std::string::npos ? 2 : 1;
    a.yAlign = s.find("ymin") != std::string::npos ? 0 : s.find("ymax") != std::string::npos ? 2 : 1;
}

void onOverflow(TBaseElement& e, const std::string& v) {
    if (auto* d = dynamic_cast<TDrawObjElement*>(&e)) {
        const std::string s = ToLowerAscii(std::string(TrimBlanks(v)));
        d->overflowShown = s == "visible" || s == "auto";
    }
}

void onD(TBaseElement& e, const std::string& v) {
    if (auto* path = dynamic_cast<TPathElement*>(&e)) {
        path->svgPath.Parse(v);
        path->ClearPaths();
    }
}

void onPoints(TBaseElement& e, const std::string& v) {
    if (auto* poly = dynamic_cast<TPolyElement*>(&e)) {
        poly->ParsePoints(v);
        poly->ClearPaths();
    }
}

void onPathLength(TBaseElement& e, const std::string& v) {
    double x;
    if (auto* shape = dynamic_cast<TShapeElement*>(&e); shape && readNumber(v, x)) shape->authorPathLength = x;
}

void onHref(TBaseElement& e, const std::string& v) {
    if (auto* use = dynamic_cast<TUseElement*>(&e)) {
        use->ref = GetReference(v);
        use->refEl = nullptr;
    } else if (auto* image = dynamic_cast<TImageElement*>(&e)) {
        image->SetReference(v);
    } else if (auto* fill = dynamic_cast<TFillElement*>(&e)) {
        fill->href = GetReference(v);
    } else {
        SetTextPathReference(e, GetReference(v));
    }
}

void onOffset(TBaseElement& e, const std::string& v) {
    auto* stop = dynamic_cast<TGradStopElement*>(&e);
    TValue value;
    if (stop && readLength(v, value)) stop->offset = float(std::clamp(value.GetValue(1, 16), 0.0, 1.0));
}

void onSpreadMethod(TBaseElement& e, const std::string& v) {
    auto* g = dynamic_cast<TGradientElement*>(&e);
    if (!g) return;
    switch (keyword(v)) {
        case H("pad"): g->spreadMethod = 0; break;
        case H("reflect"): g->spreadMethod = 1; break;
        case H("repeat"): g->spreadMethod = 2; break;
        default: break;
    }
}

void onUnits(TBaseElement& e, const std::string& v) {
    if (auto* f = dynamic_cast<TFillElement*>(&e)) f->units = keyword(v);
}

void onContentUnits(TBaseElement& e, const std::string& v) {
    if (auto* p = dynamic_cast<TPatternElement*>(&e)) p->contentUnits = keyword(v);
}

void onOrient(TBaseElement& e, const std::string& v) {
    auto* m = dynamic_cast<TMarkerElement*>(&e);
    if (!m) return;
    switch (keyword(v)) {
        case H("auto"): m->orientMode = 1; return;
        case H("auto-start-reverse"): m->orientMode = 2; return;
        default: break;
    }
    TValue angle;
    if (!readLength(v, angle)) return;
    m->orientMode = 0;
    m->orientAngle = angle.unitType == utRadian ? angle.rawVal
        : angle.unitType == utGrad              ? angle.rawVal * std::numbers::pi / 200
                                                : angle.rawVal * std::numbers::pi / 180;
}

// ---- conditional processing

// The features of SVG 1.1 that a still picture of ours draws; scripting, animation, events, the
// DOM, SVG fonts and colour profiles are not among them.
bool supportedFeature(std::string_view feature) {
    static constexpr std::string_view prefix = "http://www.w3.org/TR/SVG11/feature#";
    if (feature.substr(0, prefix.size()) != prefix) return false;
    static const std::unordered_map<std::string_view, bool> names{
        {"CoreAttribute", true},     {"Structure", true},         {"BasicStructure", true},
        {"ContainerAttribute", true}, {"ConditionalProcessing", true}, {"Image", true},
        {"Style", true},             {"ViewportAttribute", true}, {"Shape", true},
        {"Text", true},              {"BasicText", true},         {"PaintAttribute", true},
        {"BasicPaintAttribute", true}, {"OpacityAttribute", true}, {"GraphicsAttribute", true},
        {"BasicGraphicsAttribute", true}, {"Marker", true},       {"Gradient", true},
        {"Pattern", true},           {"Clip", true},              {"BasicClip", true},
        {"Mask", true},              {"Filter", true},            {"BasicFilter", true},
        {"XlinkAttribute", true},
    };
    return names.count(feature.substr(prefix.size())) != 0;
}

// Every feature named is one we draw; an empty list is false.
void onRequiredFeatures(TBaseElement& e, const std::string& v) {
    const std::vector<std::string> list = words(v);
    bool all = !list.empty();
    std::string_view rest = v;
    while (all && !rest.empty()) {
        const size_t start = rest.find_first_not_of(" \t\r\n");
        if (start == std::string_view::npos) break;
        rest.remove_prefix(start);
        const size_t stop = rest.find_first_of(" \t\r\n");
        all = supportedFeature(rest.substr(0, stop));
        rest = stop == std::string_view::npos ? std::string_view() : rest.substr(stop);
    }
    if (!all) e.conditionsHold = false;
}

// No language extensions are supported: any value, an empty one too, is false.
void onRequiredExtensions(TBaseElement& e, const std::string&) { e.conditionsHold = false; }

// True when one of the comma-separated language tags is the user's language or one of its
// regional forms ("en" and "en-US" for a user of English).
void onSystemLanguage(TBaseElement& e, const std::string& v) {
    const std::string& user = SvgUserLanguage();
    std::string_view rest = v;
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string tag = ToLowerAscii(TrimBlanks(rest.substr(0, comma)));
        if (tag == user || (tag.size() > user.size() && tag.compare(0, user.size(), user) == 0 && tag[user.size()] == '-'))
            return;
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    e.conditionsHold = false;
}

void onId(TBaseElement& e, const std::string& v) {
    if (!v.empty() && e.Reader()) e.Reader()->idMap.AddName(v, &e);
}

const std::unordered_map<uint32_t, Thandler>& handlers() {
    static const std::unordered_map<uint32_t, Thandler> table{
        {H("id"), onId},
        {H("requiredFeatures"), onRequiredFeatures},
        {H("requiredExtensions"), onRequiredExtensions},
        {H("systemLanguage"), onSystemLanguage},
        {H("color"), onColor},
        {H("fill"), onFill},
        {H("flood-color"), onFill},
        {H("fill-opacity"), onFillOpacity},
        {H("flood-opacity"), onFillOpacity},
        {H("stroke"), onStroke},
        {H("stroke-opacity"), onStrokeOpacity},
        {H("stroke-width"), onStrokeWidth},
        {H("stroke-linecap"), onLineCap},
        {H("stroke-linejoin"), onLineJoin},
        {H("stroke-miterlimit"), onMiterLimit},
        {H("stroke-dasharray"), onDashArray},
        {H("stroke-dashoffset"), onDashOffset},
        {H("opacity"), onOpacity},
        {H("mix-blend-mode"), onBlendMode},
        {H("stop-color"), onStopColor},
        {H("stop-opacity"), onStopOpacity},
        {H("fill-rule"), onFillRule},
        {H("clip-rule"), onClipRule},
        {H("visibility"), onVisibility},
        {H("display"), onDisplay},
        {H("transform"), onTransform},
        {H("gradientTransform"), onTransform},
        {H("patternTransform"), onTransform},
        {H("clip-path"), onClipPath},
        {H("mask"), onMask},
        {H("filter"), onFilter},
        {H("marker"), onMarkerStart},
        {H("marker-start"), onMarkerStart},
        {H("marker-mid"), onMarkerMid},
        {H("marker-end"), onMarkerEnd},
        {H("paint-order"), onPaintOrder},
        {H("vector-effect"), onVectorEffect},
        {H("color-interpolation-filters"), onColorInterpolationFilters},
        {H("font"), onFont},
        {H("font-family"), onFontFamily},
        {H("font-size"), onFontSize},
        {H("font-style"), onFontStyle},
        {H("font-weight"), onFontWeight},
        {H("font-variant"), onFontVariant},
        {H("font-variant-caps"), onFontVariantCaps},
        {H("font-variant-position"), onFontVariantPosition},
        {H("baseline-shift"), onBaselineShift},
        {H("vertical-align"), onBaselineShift},
        {H("letter-spacing"), onLetterSpacing},
        {H("xml:space"), onXmlSpace},
        {H("space"), onXmlSpace},
        {H("white-space"), onWhiteSpace},
        {H("text-anchor"), onTextAnchor},
        {H("writing-mode"), onWritingMode},
        {H("direction"), onDirection},
        {H("text-orientation"), onTextOrientation},
        {H("unicode-bidi"), onUnicodeBidi},
        {H("dominant-baseline"), onDominantBaseline},
        {H("glyph-orientation-vertical"), onGlyphOrientationVertical},
        {H("x"), onX},
        {H("x1"), onX},
        {H("y"), onY},
        {H("y1"), onY},
        {H("x2"), onX2},
        {H("y2"), onY2},
        {H("width"), onWidth},
        {H("markerWidth"), onWidth},
        {H("height"), onHeight},
        {H("markerHeight"), onHeight},
        {H("cx"), onCx},
        {H("cy"), onCy},
        {H("r"), onRx},
        {H("rx"), onRx},
        {H("refX"), onRx},
        {H("ry"), onRy},
        {H("refY"), onRy},
        {H("fx"), onFx},
        {H("fy"), onFy},
        {H("dx"), onDx},
        {H("dy"), onDy},
        {H("rotate"), onRotate},
        {H("href"), onHref},
        {H("xlink:href"), onHref},
        {H("offset"), onOffset},
        {H("spreadMethod"), onSpreadMethod},
        {H("gradientUnits"), onUnits},
        {H("patternUnits"), onUnits},
        {H("patternContentUnits"), onContentUnits},
        {H("orient"), onOrient},
        {H("textLength"), ReadTextLength},
        {H("startOffset"), ReadStartOffset},
        {H("side"), ReadSide},
        {H("text-decoration"), [](TBaseElement& e, const std::string& v) { ReadTextDecoration(e, v, 0); }},
        {H("text-decoration-line"), [](TBaseElement& e, const std::string& v) { ReadTextDecoration(e, v, 1); }},
        {H("text-decoration-style"), [](TBaseElement& e, const std::string& v) { ReadTextDecoration(e, v, 2); }},
        {H("text-decoration-color"), [](TBaseElement& e, const std::string& v) { ReadTextDecoration(e, v, 3); }},
        {H("viewBox"), onViewBox},
        {H("preserveAspectRatio"), onPreserveAspectRatio},
        {H("overflow"), onOverflow},
        {H("d"), onD},
        {H("points"), onPoints},
        {H("pathLength"), onPathLength},
    };
    return table;
}

}  // namespace

const std::string& SvgUserLanguage() {
    static const std::string language = [] {
        // The first of the user's languages, as the locale names it ("de_AT.UTF-8" is "de").
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(name);
            if (!value || !*value) continue;
            std::string v = ToLowerAscii(value);
            v = v.substr(0, v.find_first_of(":_.@-"));
            if (v.empty() || v == "c" || v == "posix") continue;
            return v;
        }
        return std::string("en");
    }();
    return language;
}

std::string GetReference(std::string_view value) {
    value = TrimBlanks(value);
    if (startsWithUrl(value)) value = value.substr(4);
    const size_t close = value.find(')');
    if (close != std::string_view::npos) value = value.substr(0, close);
    value = TrimBlanks(value);
    if (!value.empty() && value[0] == '#') value.remove_prefix(1);
    return std::string(value);
}

uint8_t FontFamilyKind(const std::string& name, bool* inherit) {
    uint8_t kind = 0;
    bool monospace = false, serif = false;
    const std::string lowered = ToLowerAscii(name);
    size_t i = 0;
    auto isWordChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':';
    };
    while (i < lowered.size()) {
        while (i < lowered.size() && !isWordChar(lowered[i])) ++i;
        const size_t s = i;
        while (i < lowered.size() && isWordChar(lowered[i])) ++i;
        const std::string word = lowered.substr(s, i - s);
        if (word.empty()) break;
        if (word == "verdana" || word == "tahoma" || word == "helvetica" || word == "arial") return 2;
        if (word == "times") return 1;
        if (word == "courier") return 3;
        if (word == "consolas") return 4;
        if (word == "math") return 5;
        if (word == "serif") kind = 1, serif = true;
        else if (word == "sans-serif" || word == "sans") kind = 2;
        else if (word == "monospace" || word == "mono") monospace = true;
        else if (word == "inherit" && inherit) *inherit = true;
    }
    if (monospace) kind = serif ? 3 : 4;
    return kind;
}

void ReadFontFamily(std::string_view value, TSVGFontInfo& f) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= value.size()) {
        const size_t comma = value.find(',', start);
        std::string_view name = TrimBlanks(value.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (name.size() >= 2 && (name.front() == '\'' || name.front() == '"') && name.back() == name.front())
            name = name.substr(1, name.size() - 2);
        if (!name.empty()) names.emplace_back(name);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    f.familyNames = names;
    f.family = 0;
    if (names.empty()) return;
    bool sawInherit = false;
    for (const std::string& name : names)
        if (const uint8_t kind = FontFamilyKind(name, &sawInherit)) {
            f.family = kind;
            return;
        }
    if (sawInherit) f.familyNames.clear();
    else f.family = 7;
}

void LoadAttribute(TBaseElement& element, const TSvgAttrib& attrib) {
    const auto& table = handlers();
    const auto it = table.find(attrib.hash);
    if (it != table.end()) it->second(element, attrib.value);
}

}  // namespace trevix
