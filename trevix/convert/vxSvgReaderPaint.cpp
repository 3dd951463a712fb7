// The SVG reader's paint unit: fill and stroke into a face style, linear and radial gradients
// with their stops, fonts, and text elements with their tspan, tref and textPath children as
// paragraphs, lines and runs.
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxGradient.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxPixFaceList.h"
#include "trevix/convert/vxSvgReader.h"
#include "trevix/convert/vxSvgReaderNodes.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFontList.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxLcsOps.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/svg/vxSvgBase.h"

namespace trevix {

using namespace svgin;

struct TsvgTextState {
    TsvgNode text = nullptr;
    bool paraOpen = false;
    bool lineOpen = false;
    TcoP origin;
    TcoP pen;
    uint8_t align = TvxParaStyle::alignStart;
};

namespace {

constexpr Tcolor32 black = 0xFF000000;
constexpr Tcolor32 lightGrey = 0xFFC0C0C0;

uint8_t roundByte(double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

// The text of a run: trimmed, control characters as blanks.
std::u16string normalisedText(std::u16string_view t) {
    std::u16string s(trim(t));
    for (char16_t& c : s)
        if (c < 32) c = u' ';
    return s;
}

}  // namespace

// ---- colours and paint

Tcolor32 TvxSvgReader::colorProperty(TsvgNode element, std::u16string_view value) {
    // "currentColor" is the inherited "color", which may itself refer on to its parent's.
    for (int guard = 0; equalsAscii(trim(value), "currentColor") && guard < 1000; ++guard) {
        TihAttr color;
        if (!element || !lookupProperty(element, "color", true, color)) return black;
        if (!equalsAscii(trim(color.value), "currentColor")) {
            Tcolor32 c = 0;
            return trySvgColor(color.value, c) ? c : black;
        }
        element = plainParents ? domParent(color.owner) : parentOf(color.owner);
    }
    Tcolor32 c = 0;
    return trySvgColor(value, c) ? c : black;
}

bool TvxSvgReader::readGradientPaint(TsvgNode element, TsvgNode server, TfillStyle& fill, bool stroke) {
    const std::string name = nodeName(server);
    if (name != "linearGradient" && !(name == "radialGradient" && !stroke)) return false;
    const bool linear = name == "linearGradient";
    fill.kind = linear ? fkLinear : fkRadial;
    if (linear) fill.gradient = std::make_unique<TLinearGradient>();
    else fill.gradient = std::make_unique<TradialGradient>();
    TuseScope use(*this, element, server);
    try {
        if (linear) readLinearGradient(server, *fill.gradient);
        else readRadialGradient(server, *fill.gradient);
    } catch (const TvxException&) {
        const TgradientStops stops = fill.gradient->stops;
        if (stops.size() > 1) throw;
        fill.gradient.reset();
        if (stops.empty()) fill.setNone();
        else fill.setColor(stops[0].color);
    }
    return true;
}

void TvxSvgReader::readPaint(TsvgNode element, TfaceStyle& face) {
    TihAttr attr;
    double opacity = 1;
    if (lookupProperty(element, "opacity", false, attr)) {
        double v = 0;
        if (trySvgFloat(attr.value, v) && v == v) opacity = std::clamp(v, 0.0, 1.0);
    }

    TfillStyle& fill = *face.fill;
    const std::u16string fillText = lookupProperty(element, "fill", true, attr) ? attr.value : u"";
    TnodeSearchParam param;
    param.kind = 1;
    if (equalsAscii(fillText, "none")) {
        fill.setNone();
    } else if (equalsAscii(trim(fillText), "currentColor")) {
        fill.setColor(colorProperty(element, fillText));
    } else if (trySvgRef(u"url", fillText, param.id)) {
        const TsvgNode server = findById(element, param);
        if (!server || !readGradientPaint(element, server, fill, false)) fill.setColor(lightGrey);
    } else if (!fillText.empty()) {
        Tcolor32 c = 0;
        fill.setColor(trySvgColor(fillText, c) ? c : black);
    } else {
        fill.setColor(black);
    }
    if (fill.kind != fkNone) {
        uint8_t alpha = roundByte(opacity * 255);
        if (lookupProperty(element, "fill-opacity", true, attr)) {
            uint8_t b = 255;
            if (!trySvgOpacityByte(attr.value, b)) b = 255;
            alpha = roundByte(b * opacity);
        }
        fill.setAlpha(alpha);
    }
    fill.fillRule = lookupProperty(element, "fill-rule", true, attr) && equalsAscii(attr.value, "evenodd")
                        ? TpixFaceList::frAlternate
                        : TpixFaceList::frWinding;

    TpenStyle& pen = *face.pen;
    const std::u16string stroke = lookupProperty(element, "stroke", true, attr) ? attr.value : u"";
    if (stroke.empty() || equalsAscii(stroke, "none")) {
        pen.setNone();
        return;
    }
    pen.setColor(black);
    if (equalsAscii(trim(stroke), "currentColor")) {
        pen.setColor(colorProperty(element, stroke));
    } else if (trySvgRef(u"url", stroke, param.id)) {
        const TsvgNode server = findById(element, param);
        auto paint = TfillStyle::createColor(black);
        if (server && readGradientPaint(element, server, *paint, true)) {
            if (paint->kind == fkNone) {
                pen.setNone();
                return;
            }
            if (paint->kind == fkColor) {
                pen.setColor(paint->color);
            } else {
                pen.fill = std::move(paint);
                pen.paint = 1;
            }
        }
    } else {
        Tcolor32 c = 0;
        pen.setColor(trySvgColor(stroke, c) ? c : black);
    }
    double width = userScale;
    if (lookupProperty(element, "stroke-width", true, attr) && !attr.value.empty()) {
        TsvgLength l;
        parseLength(attr.value, TlengthRole::other, l);
        width = l.value;
    }
    uint8_t strokeOpacity = 255;
    if (lookupProperty(element, "stroke-opacity", true, attr) && !trySvgOpacityByte(attr.value, strokeOpacity))
        strokeOpacity = 255;
    const bool join = lookupProperty(element, "stroke-linejoin", true, attr);
    const bool roundJoin = join && (equalsAscii(attr.value, "round") || equalsAscii(attr.value, "bevel"));
    const bool cap = lookupProperty(element, "stroke-linecap", true, attr);
    const bool roundCap = cap && (equalsAscii(attr.value, "round") || equalsAscii(attr.value, "square"));
    double miter = 4.0;
    if (lookupProperty(element, "stroke-miterlimit", true, attr) && !trySvgFloat(attr.value, miter)) miter = 4.0;
    if (width != 0 && opacity != 0 && strokeOpacity != 0) {
        pen.setWidth(width);
        if (lookupProperty(element, "stroke-dasharray", true, attr)) readDashArray(attr.value, pen);
        pen.setAlpha(roundByte(strokeOpacity * opacity));
        pen.join = roundJoin ? pjRound : pjMiter;
        if (!roundJoin) pen.miterLimit = float(miter);
        pen.cap = roundCap ? pcRound : pcFlat;
    } else {
        pen.setNone();
    }
}

// A dash array becomes the bar pattern of its number of dashes, its period the array's length: one
// dash shorter than its gap the short bars, else the long ones; two dashes long and short bars;
// three or more long, short and short bars. "none", an empty array, one of length 0 and one that
// does not parse leave the pen solid.
void TvxSvgReader::readDashArray(std::u16string_view text, TpenStyle& pen) {
    if (equalsAscii(trim(text), "none")) return;
    std::vector<double> dashes;
    for (std::u16string_view item : splitBlanksCommas(text)) {
        TsvgLength l;
        try {
            parseLength(item, TlengthRole::other, l);
        } catch (const TvxException&) {
            return;
        }
        if (!(l.value >= 0) || !std::isfinite(l.value)) return;
        dashes.push_back(l.value);
    }
    // An odd list is repeated to give dash and gap pairs.
    if (dashes.size() % 2 != 0) dashes.insert(dashes.end(), dashes.begin(), dashes.end());
    double period = 0;
    for (double d : dashes) period += d;
    if (dashes.empty() || !(period > 0) || !std::isfinite(period) || !(pen.width > 0)) return;
    const size_t pairs = dashes.size() / 2;
    const TpenKind kind = pairs == 1 ? (dashes[0] < dashes[1] ? pkBarsShort : pkBarsLong)
        : pairs == 2                 ? pkBarsLongShort
                                     : pkBarsLongShortShort;
    pen.setBarsKind(kind, pen.width);
    pen.patternFactor = float(period / pen.width);
}

// ---- gradients

void TvxSvgReader::readGradientCommon(TsvgNode element, const TnodeAttrs& a, TbaseGradient& gradient) {
    const std::u16string* units = a.get("gradientUnits");
    bool userSpace = false;
    if (units && equalsAscii(*units, "userSpaceOnUse")) userSpace = true;
    else if (units && !equalsAscii(*units, "objectBoundingBox")) fail(nodeName(element));
    gradient.units = userSpace ? 1 : 0;
    // In user space the coordinates below are lengths in the element's coordinates; the shape
    // that paints the gradient turns them into fractions of its box.
    gradient.absoluteCoords = userSpace ? 1 : 0;
    if (!gradient.ops) gradient.ops = std::make_unique<TLcsOps>();
    if (const std::u16string* t = a.get("gradientTransform")) {
        bool parsed = false;
        {
            const TviewScope restore(*this);
            if (!userSpace) setUnitViewState();
            parsed = parseTransform(*t, *gradient.ops);
            if (!userSpace) gradient.ops->mirrorY(1);
        }
        if (!parsed) fail(u8(*t));
    }
    gradient.dropIneffectiveOps();

    gradient.stops.clear();
    TsvgNode source = element;
    if (!firstChildNamed(element, "stop")) {
        const std::u16string* href = a.get("xlink:href");
        if (!href) href = a.get("href");
        TnodeSearchParam param;
        param.kind = 1;
        if (href && trySvgRef(u"#", *href, param.id))
            if (TsvgNode other = findById(element, param)) source = other;
    }
    for (TsvgNode c = firstChild(source); c; c = nextSibling(c))
        if (isElement(c) && nodeName(c) == "stop") readStop(c, gradient);
    if (gradient.stops.size() < 2) fail(nodeName(element));
    gradient.completeStops();

    const std::u16string* spread = a.get("spreadMethod");
    gradient.spread = spread && equalsAscii(*spread, "reflect")  ? spreadReflect
                      : spread && equalsAscii(*spread, "repeat") ? spreadRepeat
                                                                 : spreadPad;
}

void TvxSvgReader::readStop(TsvgNode stop, TbaseGradient& gradient) {
    TnodeScope scope(*this, stop);
    const uint8_t oldPlain = plainParents;
    plainParents = 1;
    struct Trestore {
        uint8_t& flag;
        uint8_t value;
        ~Trestore() { flag = value; }
    } restore{plainParents, oldPlain};
    const TnodeAttrs& a = *scope.attrs;
    double offset = 0;
    if (const std::u16string* t = a.get("offset")) {
        if (!trySvgFraction(*t, offset)) fail(u8(*t));
        offset = std::clamp(offset, 0.0, 1.0);
    }
    TihAttr attr;
    Tcolor32 color = black;
    if (lookupProperty(stop, "stop-color", false, attr)) color = colorProperty(stop, attr.value);
    uint8_t alpha = 255;
    if (lookupProperty(stop, "stop-opacity", false, attr) && !trySvgOpacityByte(attr.value, alpha)) fail(u8(attr.value));
    gradient.appendStop(withAlpha(color, alpha), offset);
}

void TvxSvgReader::readLinearGradient(TsvgNode element, TbaseGradient& gradient) {
    TnodeScope scope(*this, element);
    const TnodeAttrs& a = *scope.attrs;
    readGradientCommon(element, a, gradient);
    auto& g = static_cast<TLinearGradient&>(gradient);
    const TviewScope restore(*this);
    if (gradient.units == 1) {
        g.x1 = 0, g.y1 = originY, g.x2 = viewport.right - viewport.left, g.y2 = originY;
        getX(a, "x1", g.x1);
        getY(a, "y1", g.y1);
        getX(a, "x2", g.x2);
        getY(a, "y2", g.y2);
    } else {
        setUnitViewState();
        g.x1 = 0, g.y1 = 0, g.x2 = 1, g.y2 = 0;
        getX(a, "x1", g.x1);
        getYBox(a, "y1", g.y1);
        getX(a, "x2", g.x2);
        getYBox(a, "y2", g.y2);
    }
}

void TvxSvgReader::readRadialGradient(TsvgNode element, TbaseGradient& gradient) {
    TnodeScope scope(*this, element);
    const TnodeAttrs& a = *scope.attrs;
    readGradientCommon(element, a, gradient);
    const TviewScope restore(*this);
    double cx, cy, r;
    if (gradient.units == 1) {
        const double W = viewport.right - viewport.left, H = viewport.top - viewport.bottom;
        cx = W / 2, cy = originY - H / 2, r = std::sqrt(W * W + H * H) / 1.4142135623730950488 * 0.5;
        getX(a, "cx", cx);
        getY(a, "cy", cy);
        getLength(a, "r", TlengthRole::other, r);
    } else {
        setUnitViewState();
        cx = 0.5, cy = 0.5, r = 0.5;
        getX(a, "cx", cx);
        getYBox(a, "cy", cy);
        getLength(a, "r", TlengthRole::horizontal, r);
    }
    double fx = cx, fy = cy;
    getX(a, "fx", fx);
    if (gradient.units == 1) getY(a, "fy", fy);
    else getYBox(a, "fy", fy);
    static_cast<TradialGradient&>(gradient).setGeometry(cx, cy, r, fx, fy);
}

// ---- fonts

std::string TvxSvgReader::pickFontFamily(std::u16string_view list, const std::string& current) {
    size_t b = 0;
    while (b <= list.size()) {
        size_t e = list.find(u',', b);
        if (e == std::u16string_view::npos) e = list.size();
        std::u16string_view item = trim(list.substr(b, e - b));
        b = e + 1;
        std::string name;
        if (equalsAsciiNoCase(item, "serif")) name = "Times New Roman";
        else if (equalsAsciiNoCase(item, "monospace")) name = "Courier New";
        else if (equalsAsciiNoCase(item, "sans-serif") || equalsAsciiNoCase(item, "Helvetica")) name = "Arial";
        else if (equalsAsciiNoCase(item, "cursive")) name = "Lucida Handwriting";
        else {
            if (item.size() >= 2 && (item.front() == u'\'' || item.front() == u'"') && item.back() == item.front())
                item = item.substr(1, item.size() - 2);
            name = u8(item);
        }
        if (!name.empty() && installedFonts && installedFonts->indexOf(name) >= 0) return name;
    }
    return current;
}

double TvxSvgReader::fontSizeOf(TsvgNode element) {
    const TvxFont* def = vxSys().defaultFont();
    const double defaultSize = (def && def->size > 0 ? def->size : 12 * TvxSysBase::unitsPerPt) * scale;
    double factor = 1;
    TsvgNode node = element;
    for (int guard = 0; node && guard < 10000; ++guard) {
        TihAttr attr;
        if (!lookupProperty(node, "font-size", true, attr)) return defaultSize * factor;
        TsvgLength l;
        try {
            parseLength(attr.value, TlengthRole::fontSize, l);
        } catch (const TvxException&) {
            return defaultSize * factor;
        }
        if (!l.relative) return l.value * factor;
        factor *= l.factor;
        node = parentOf(attr.owner);
    }
    return defaultSize * factor;
}

void TvxSvgReader::readFont(TsvgNode element, TvxFont& font) {
    TihAttr attr;
    if (lookupProperty(element, "font-family", true, attr)) font.setName(pickFontFamily(attr.value, font.name));
    if (lookupProperty(element, "font-weight", true, attr)) {
        int32_t weight = 0;
        if (equalsAscii(attr.value, "bold") || equalsAscii(attr.value, "bolder") ||
            (trySvgInt(attr.value, weight) && weight > 500))
            font.style |= TvxFont::styleBold;
    }
    if (lookupProperty(element, "font-style", true, attr) &&
        (equalsAscii(attr.value, "italic") || equalsAscii(attr.value, "oblique")))
        font.style |= TvxFont::styleItalic;
    if (lookupProperty(element, "text-decoration", false, attr)) {
        if (attr.value.find(u"underline") != std::u16string::npos) font.style |= TvxFont::styleUnderline;
        if (attr.value.find(u"overline") != std::u16string::npos) font.style |= TvxFont::styleOverline;
        if (attr.value.find(u"line-through") != std::u16string::npos) font.style |= TvxFont::styleLineThrough;
    }
    TfaceStyle face;
    readPaint(element, face);
    if (face.pen->kind == pkSolid && face.pen->paint == 0) font.color = face.pen->color;
    else if (face.fill->kind == fkColor) font.color = face.fill->color;
    else font.color = black;
    font.setSize(fontSizeOf(element));
}

// ---- text

std::unique_ptr<TLineSegSL> TvxSvgReader::plainRun(TsvgNode node) {
    TnodeScope scope(*this, node);
    auto run = std::make_unique<TLineSegSL>();
    if (isTextNode(node)) run->chars = normalisedText(u16(node->content));
    else if (isTextOnly(node)) run->chars = normalisedText(textContent(node));
    readFont(node, *run->font);
    return run;
}

std::unique_ptr<TLineSegSL> TvxSvgReader::spanRun(TsvgNode node) {
    std::unique_ptr<TLineSegSL> run = plainRun(node);
    TnodeScope scope(*this, node);
    const TnodeAttrs& a = *scope.attrs;
    std::vector<double> v;
    if (getList(a, "dx", false, v)) run->dx = v[0], run->dxIsOffset = 1;
    else if (getList(a, "x", false, v)) run->dx = v[0], run->dxIsOffset = 0;
    else run->dx = 0, run->dxIsOffset = 1;
    if (getList(a, "dy", false, v)) run->dy = v[0], run->dyIsOffset = 1;
    else if (getList(a, "y", true, v)) run->dy = v[0], run->dyIsOffset = 0;
    else run->dy = 0, run->dyIsOffset = 1;
    return run;
}

std::unique_ptr<TLineSegSL> TvxSvgReader::trefRun(TsvgNode node) {
    TnodeScope scope(*this, node);
    auto run = std::make_unique<TLineSegSL>();
    const std::u16string* href = scope.attrs->get("xlink:href");
    if (!href) href = scope.attrs->get("href");
    TnodeSearchParam param;
    const TsvgNode referenced = href && trySvgRef(u"#", *href, param.id) ? findById(node, param) : nullptr;
    if (!referenced) fail(nodeName(node));
    if (isTextOnly(referenced)) run->chars = normalisedText(textContent(referenced));
    readFont(node, *run->font);
    return run;
}

void TvxSvgReader::endLine(TsvgTextState& st) {
    if (!st.lineOpen) return;
    appendItem(std::make_unique<TLineEndSL>());
    st.lineOpen = false;
}

void TvxSvgReader::endParagraph(TsvgTextState& st) {
    endLine(st);
    if (!st.paraOpen) return;
    appendItem(std::make_unique<TparaEndSL>());
    st.paraOpen = false;
}

void TvxSvgReader::emitRun(TsvgTextState& st, std::unique_ptr<TLineSegSL> run, bool withTransform, bool advance) {
    if (!run || run->chars.empty()) return;
    if (!st.paraOpen) {
        auto para = TparaStartSL::createWithTransform();
        para->style.setAnchor(st.origin, st.align);
        para->markerFlag = 0;
        if (withTransform) readTransform(attrsOf(st.text), *para->transform);
        if (para->transform->count() == 0) para->transform.reset();
        appendItem(std::move(para));
        st.paraOpen = true;
    }
    if (!st.lineOpen) {
        appendItem(std::make_unique<TLineStartSL>());
        st.lineOpen = true;
    }
    if (advance) st.pen.x += 3.0;
    appendItem(std::move(run));
}

void TvxSvgReader::readText(TsvgNode element) {
    TnodeScope scope(*this, element);
    const TnodeAttrs& a = *scope.attrs;
    TsvgTextState st;
    st.text = element;
    // A list of positions places the text by its first.
    double x = 0, y = originY;
    std::vector<double> v;
    if (a.get("x") && getList(a, "x", false, v)) x = v[0] - viewport.left;
    if (a.get("y")) {
        TsvgLength l;
        parseLength(splitBlanksCommas(*a.get("y")).empty() ? *a.get("y") : splitBlanksCommas(*a.get("y"))[0],
                    TlengthRole::yCoord, l);
        y = originY - (l.value - viewport.bottom);
    }
    TihAttr anchor;
    if (lookupProperty(element, "text-anchor", true, anchor)) {
        if (equalsAscii(anchor.value, "middle")) st.align = TvxParaStyle::alignCentre;
        else if (equalsAscii(anchor.value, "end")) st.align = TvxParaStyle::alignEnd;
    }
    st.origin = st.pen = TcoP{x, y};
    if (isTextOnly(element)) {
        emitRun(st, plainRun(element), true, true);
        endParagraph(st);
        return;
    }
    for (TsvgNode c = firstChild(element); c; c = nextSibling(c)) {
        const std::string name = nodeName(c);
        if (name == "tspan") {
            std::vector<std::unique_ptr<TLineSegSL>> runs;
            if (isTextOnly(c)) {
                runs.push_back(spanRun(c));
            } else {
                for (TsvgNode s = firstChild(c); s; s = nextSibling(s)) {
                    if (isElement(s) && nodeName(s) == "tspan") runs.push_back(spanRun(s));
                    else if (isTextNode(s)) runs.push_back(plainRun(s));
                }
            }
            for (auto& run : runs) {
                const TcoP previous = st.pen;
                st.pen.x = run->dxIsOffset ? previous.x + run->dx : run->dx;
                st.pen.y = run->dyIsOffset ? previous.y - run->dy : run->dy;
                if (st.pen.y == previous.y) {
                    emitRun(st, std::move(run), true, true);
                } else if (st.pen.y > previous.y || st.pen.x != previous.x) {
                    endParagraph(st);
                    st.origin = st.pen;
                    emitRun(st, std::move(run), true, true);
                } else {
                    endLine(st);
                    emitRun(st, std::move(run), true, true);
                }
            }
        } else if (name == "tref") {
            emitRun(st, trefRun(c), true, true);
        } else if (name == "textPath") {
            endParagraph(st);
            readTextPath(st, c);
        } else if (isTextNode(c) || isTextOnly(c)) {
            emitRun(st, plainRun(c), true, true);
        }
    }
    endParagraph(st);
}

void TvxSvgReader::readTextPath(TsvgTextState& st, TsvgNode element) {
    TnodeScope scope(*this, element);
    const std::u16string* href = scope.attrs->get("xlink:href");
    if (!href) href = scope.attrs->get("href");
    TnodeSearchParam param;
    const TsvgNode referenced = href && trySvgRef(u"#", *href, param.id) ? findById(element, param) : nullptr;
    if (!referenced) fail(nodeName(element));
    std::vector<std::unique_ptr<TgeCurveSL>> path;
    {
        TuseScope use(*this, element, referenced);
        TnodeScope refScope(*this, referenced);
        parsePathData(*refScope.attrs, path);
    }
    if (path.empty() || path[0]->points->count() == 0) fail(nodeName(element));
    st.origin = st.pen = TcoP{path[0]->points->getX(0), path[0]->points->getY(0)};
    st.align = TvxParaStyle::alignStart;
    if (isTextOnly(element)) {
        emitRun(st, plainRun(element), false, false);
    } else {
        for (TsvgNode c = firstChild(element); c; c = nextSibling(c)) {
            const std::string name = nodeName(c);
            if (name == "tspan") emitRun(st, spanRun(c), false, false);
            else if (name == "tref") emitRun(st, trefRun(c), false, false);
            else if (isTextNode(c)) emitRun(st, plainRun(c), false, false);
        }
    }
    endParagraph(st);
}

}  // namespace trevix
