#include "trevix/core/vxSvgShapes.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxLineEndTrim.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxWriterServices.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxTextEscape.h"
#include "trevix/gdi/enhMetafile.h"
#include "trevix/geometry/vxCurvePath.h"
#include "trevix/geometry/vxGeomLine.h"
#include "trevix/geometry/vxGeomRect.h"
#include "trevix/geometry/vxPointList.h"

namespace trevix {

TsvgShapes::TsvgShapes(TsvgWriterServices& writer) : writer_(writer) {}

TsvgShapes::~TsvgShapes() = default;

// ---- numbers and coordinates -------------------------------------------------------------

std::string TsvgShapes::number(double x) const { return writer_.numberText(x); }

double TsvgShapes::mapX(double x) const {
    TcoRect r{x, 0, x, 0, true}, out;
    writer_.mapRectOut(r, out);
    return out.left;
}

double TsvgShapes::mapY(double y) const {
    TcoRect r{0, y, 0, y, true}, out;
    writer_.mapRectOut(r, out);
    return out.top;
}

double TsvgShapes::length(double len) const { return len * writer_.scale(); }

bool TsvgShapes::flipsY() const { return mapY(1) < mapY(0); }

std::string TsvgShapes::pointText(const TcoP& p, bool trailingBlank) const {
    return number(mapX(p.x)) + "," + number(mapY(p.y)) + (trailingBlank ? " " : "");
}

std::string TsvgShapes::uprightGroup(const TcoRect& box) const {
    if (flipsY()) return {};
    return "<g transform=\"translate(0," + number(mapY(box.top) + mapY(box.bottom)) + ") scale(1,-1)\">";
}

bool TsvgShapes::writeMetafile(TvxFile& f, const TcoRect& box, const std::string& bytes) const {
    if (bytes.empty()) return false;
    const std::shared_ptr<const EnhMetafile> emf =
        EnhMetafile::fromBits(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return emf && writeMetafile(f, box, *emf);
}

bool TsvgShapes::writeMetafile(TvxFile& f, const TcoRect& box, const EnhMetafile& picture,
                               const std::string& outerGroup) const {
    // Converted aside first: nothing is written when the writer does not convert pictures.
    const std::unique_ptr<TvxFile> nested = TvxFile::createMemory();
    nested->lineEndMode = f.lineEndMode;
    if (!writer_.writeMetafile(*nested, picture, box)) return false;
    if (!outerGroup.empty()) f.writeNewLineText(outerGroup);
    const std::string upright = uprightGroup(box);
    if (!upright.empty()) f.writeNewLineText(upright);
    const TMemoryStream* m = nested->memoryStream();
    f.writeChars(std::string(reinterpret_cast<const char*>(m->memory()), static_cast<size_t>(m->byteCount())));
    if (!upright.empty()) f.writeNewLineText("</g>");
    if (!outerGroup.empty()) f.writeNewLineText("</g>");
    return true;
}

// ---- styles ------------------------------------------------------------------------------

// " stroke-dasharray:" with the dashes and gaps of a bar pattern; empty for other pens.
std::string svgDashArrayCss(const TsvgShapes& svg, const TpenStyle& pen) {
    // The bar patterns in twelfths, eighteenths and twenty-fourths of the pattern's length.
    std::vector<double> parts;
    double whole = 1;
    switch (pen.kind) {
        case pkBarsShort: parts = {2, 4}, whole = 6; break;
        case pkBarsLong: parts = {8, 4}, whole = 12; break;
        case pkBarsLongShort: parts = {8, 4, 2, 4}, whole = 18; break;
        case pkBarsLongShortShort: parts = {8, 4, 2, 4, 2, 4}, whole = 24; break;
        default: return "";
    }
    const double g = pen.width * pen.patternFactor;
    std::string css = " stroke-dasharray:";
    for (size_t i = 0; i < parts.size(); ++i) css += (i ? "," : "") + svg.number(svg.length(parts[i] * g / whole));
    return css + ";";
}


std::string TsvgShapes::strokeCss(const TpenStyle& pen) const {
    if (pen.kind == pkNone) return " stroke: none;";
    std::string paint = color32ToHtml(pen.color);
    // A pen that paints with a texture or gradient strokes with its paint server.
    if (pen.fill && (pen.fill->kind == fkTexture || pen.fill->isGradient())) {
        const std::string id = writer_.paintServerId(*pen.fill, true);
        if (!id.empty()) paint = "url(#" + id + ")";
    }
    std::string css = svgDashArrayCss(*this, pen) + " stroke: " + paint + ";";
    const uint8_t alpha = static_cast<uint8_t>(pen.color >> 24);
    if (alpha != 255 && pen.kind != pkUnitPattern) css += " stroke-opacity: " + number(alpha / 255.0) + ";";
    css += " stroke-width: " + number(length(pen.width)) + ";";
    if (pen.cap == 1) css += " stroke-linecap: round;";
    if (pen.join == 1) {
        if (pen.miterLimit != 4.0f) css += " stroke-miterlimit: " + number(pen.miterLimit) + ";";
    } else if (pen.join == 0) {
        css += " stroke-linejoin: round;";
    }
    return css;
}

std::string TsvgShapes::fillCss(const TfillStyle& fill) const {
    if (fill.kind == fkNone) return " fill: none;";
    std::string css;
    uint8_t alpha = 255;
    if (fill.kind == fkColor) {
        css = " fill: " + color32ToHtml(fill.color) + ";";
        alpha = static_cast<uint8_t>(fill.color >> 24);
    } else if (fill.kind == fkTexture || fill.isGradient()) {
        const std::string id = writer_.paintServerId(fill, false);
        if (id.empty()) return "";
        css = " fill: url(#" + id + ");";
        alpha = fill.kind == fkTexture ? (fill.texture ? fill.texture->opacity : 255)
                                       : (fill.gradient ? fill.gradient->opacity : 255);
    } else {
        return "";
    }
    if (alpha != 255) css += " fill-opacity: " + number(alpha / 255.0) + ";";
    if (fill.fillRule == 1) css += " fill-rule: evenodd;";
    return css;
}

std::string TsvgShapes::fontCss(const TvxFont& font) const {
    return font.cssFontFamily() + font.cssFontStyle() + font.cssFontWeight() + font.cssTextDecoration() +
        " fill: " + color32ToHtml(font.color) + ";" + " font-size: " + number(length(font.size)) + "px;";
}

std::string TsvgShapes::faceStyle(const TfaceStyle& face) const {
    const std::string css = strokeCss(*face.pen) + fillCss(*face.fill);
    const std::string cls = writer_.faceClass(face, css);
    return cls.empty() ? " style=\"" + css + "\"" : " class=\"" + cls + "\"";
}

std::string TsvgShapes::fontStyle(const TvxFont& font) const {
    const std::string cls = writer_.fontClass(font);
    return cls.empty() ? " style=\"" + fontCss(font) + "\"" : " class=\"" + cls + "\"";
}

// ---- elements ----------------------------------------------------------------------------

std::string TsvgShapes::lineElement(const TcoP& p1, const TcoP& p2, const TpenStyle& pen) const {
    const auto face = TfaceStyle::createPen(&pen);
    return "<line" + faceStyle(*face) + " x1=" + quoted(mapX(p1.x)) + " y1=" + quoted(mapY(p1.y)) +
        " x2=" + quoted(mapX(p2.x)) + " y2=" + quoted(mapY(p2.y)) + "/>";
}

std::string TsvgShapes::penLineExtra(const TpenStyle& pen, const TcoP& p1, const TcoP& p2) const {
    if (!pen.hasEdgePen()) return {};
    TpenEdgeOutline o;
    pen.edgeOutlineOfSegment(p1, p2, o);
    std::string d;
    const auto stripe = [&](const TcoP& a, const TcoP& b) {
        d += (d.empty() ? "M " : " M ") + pointText(a, true) + "L " + pointText(b, false);
    };
    const uint8_t flags = pen.edgeFlags;
    if (flags & TpenStyle::edgeLeft) stripe(o.leftFirst, o.leftLast);
    if (flags & TpenStyle::edgeRight) stripe(o.rightFirst, o.rightLast);
    if (flags & TpenStyle::edgeStart) stripe(o.leftFirst, o.rightFirst);
    if (flags & TpenStyle::edgeEnd) stripe(o.leftLast, o.rightLast);
    if (d.empty()) return {};
    std::unique_ptr<TpenStyle> edge = pen.edgePen();
    edge->width = pen.edgeWidth();
    return "<path style=\"" + strokeCss(*edge) + " fill: none;\" d=\"" + d + "\"/>";
}

std::string TsvgShapes::rectAttributes(const TcoRect& rect) const {
    const double top = mapY(rect.top), bottom = mapY(rect.bottom);
    return " x=" + quoted(mapX(rect.left)) + " y=" + quoted(std::min(top, bottom)) +
        " width=" + quoted(length(std::fabs(rect.right - rect.left))) +
        " height=" + quoted(length(std::fabs(rect.top - rect.bottom)));
}

std::string TsvgShapes::maskDefinition(const TcoRect& rect, const std::string& content, int32_t& n) const {
    if (content.empty()) return {};
    n = writer_.maskCount++;
    const std::string units = rect.valid ? " maskUnits=\"userSpaceOnUse\"" + rectAttributes(rect) : std::string();
    return "<defs><mask id=\"mask" + std::to_string(n) + "\"" + units +
        "><rect width=\"100%\" height=\"100%\" fill=\"white\"/>" + content + "</mask></defs>";
}

std::string TsvgShapes::maskReference(int32_t n) { return " mask=\"url(#mask" + std::to_string(n) + ")\""; }

std::string TsvgShapes::currentMaskReference() const {
    return writer_.currentMask < 0 ? std::string() : maskReference(writer_.currentMask);
}

std::string TsvgShapes::rectElement(const TcoRect& rect, const TfaceStyle& face, double rx) const {
    const double top = mapY(rect.top), bottom = mapY(rect.bottom);
    std::string text = "<rect" + faceStyle(face) + " x=" + quoted(mapX(rect.left)) +
        " y=" + quoted(std::min(top, bottom)) + " width=" + quoted(length(std::fabs(rect.right - rect.left))) +
        " height=" + quoted(length(std::fabs(rect.top - rect.bottom)));
    if (rx > 0) text += " rx=" + quoted(length(rx));
    return text + "/>";
}

std::string TsvgShapes::circleElement(const TfaceStyle& face, double cx, double cy, double r) const {
    return "<circle" + faceStyle(face) + " cx=" + quoted(mapX(cx)) + " cy=" + quoted(mapY(cy)) +
        " r=" + quoted(length(r)) + "/>";
}

std::string TsvgShapes::roundRectElement(const TcoRect& rect, const TfaceStyle& face, double rx, double ry) const {
    std::string text = rectElement(rect, face, rx);
    if (ry > 0 && ry != rx) text.insert(text.size() - 2, " ry=" + quoted(length(ry)));
    return text;
}

std::string TsvgShapes::ellipseElement(const TfaceStyle& face, double cx, double cy, double rx, double ry) const {
    return "<ellipse" + faceStyle(face) + " cx=" + quoted(mapX(cx)) + " cy=" + quoted(mapY(cy)) +
        " rx=" + quoted(length(rx)) + " ry=" + quoted(length(ry)) + "/>";
}

std::string TsvgShapes::ellipseInRectElement(const TcoRect& rect, const TfaceStyle& face) const {
    return ellipseElement(face, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2,
                          std::fabs(rect.right - rect.left) / 2, std::fabs(rect.top - rect.bottom) / 2);
}

std::string TsvgShapes::polylineElement(const TcoPointArray& points, const TfaceStyle& face, bool closed,
                                        bool leaveOpen) const {
    if (points.empty()) return {};
    std::string data = "M " + pointText(points[0], true);
    // "L" only before a point that moves: repeated points alone would leave it without one.
    bool lineWritten = false;
    TcoP previous = points[0];
    for (size_t i = 1; i < points.size(); ++i) {
        const TcoP& p = points[i];
        if (std::fabs(p.x - previous.x) < 1e-7 && std::fabs(p.y - previous.y) < 1e-7) continue;
        if (!lineWritten) data += "L ";
        lineWritten = true;
        data += pointText(p, true);
        previous = p;
    }
    if (closed) data += "Z";
    return "<path" + currentMaskReference() + faceStyle(face) + " d=\"" + data + (leaveOpen ? "\"" : "\"/>");
}

std::string TsvgShapes::curvePathData(const TcurvePath& path) const {
    std::string d;
    auto point = [&](const TcoP& p) { return pointText(p, true); };
    // An arc of the doc (y upward) keeps its sweep on a page that keeps the y axis and flips it on
    // one that turns the axis over.
    auto arcTo = [&](double rx, double ry, double rotation, bool large, bool sweep, const TcoP& to) {
        return "A " + number(length(rx)) + "," + number(length(ry)) + " " + number(flipsY() ? -rotation : rotation) +
            " " + (large ? "1," : "0,") + (sweep != flipsY() ? "1 " : "0 ") + point(to);
    };
    auto closedFigure = [&](const TcoPointArray& pts) {
        if (pts.empty()) return;
        d += "M " + point(pts[0]);
        if (pts.size() > 1) d += "L ";
        for (size_t i = 1; i < pts.size(); ++i) d += point(pts[i]);
        d += "Z ";
    };
    for (int32_t i = 0; i < path.count(); ++i) {
        const TcpSeg* seg = path.seg(i);
        switch (seg->kind) {
        case 0: {
            auto* s = static_cast<const TcpToPoint*>(seg);
            d += (s->startsFigure || d.empty() ? "M " : "L ") + point(s->p);
            if (s->closes) d += "Z ";
            break;
        }
        case 2: {
            auto* s = static_cast<const TcpToCubicBezier*>(seg);
            d += "C " + point(s->c1) + point(s->c2) + point(s->endPoint);
            if (s->closes) d += "Z ";
            break;
        }
        case 5: {
            auto* s = static_cast<const TcpToArc*>(seg);
            if (d.empty()) d += "M " + point(TcoP{s->arc.x1, s->arc.y1});
            d += arcTo(s->arc.rx, s->arc.ry, s->arc.rotation, s->arc.largeArc, s->arc.sweep, TcoP{s->arc.x2, s->arc.y2});
            if (s->closes) d += "Z ";
            break;
        }
        case 3: {
            const TcoRect& r = static_cast<const TcpRect*>(seg)->rect;
            closedFigure({{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}});
            break;
        }
        case 6: {
            const TcoRect& r = static_cast<const TcpEllipse*>(seg)->rect;
            double rx = std::fabs(r.right - r.left) / 2, ry = std::fabs(r.top - r.bottom) / 2;
            double cy = (r.top + r.bottom) / 2;
            TcoP a{r.left, cy}, b{r.right, cy};
            d += "M " + point(a) + arcTo(rx, ry, 0, true, true, b) + arcTo(rx, ry, 0, true, true, a) + "Z ";
            break;
        }
        case 1: {
            auto* s = static_cast<const TcpRectCorner*>(seg);
            d += cornerArcData(s->corner, s->point, s->rx, s->ry, s->reverse, d.empty());
            break;
        }
        case 4: {
            auto* s = static_cast<const TcpRoundedRect*>(seg);
            d += cornerRadiiPathData(s->rect, s->radii, s->reverse) + " ";
            break;
        }
        default: {
            // Anything else goes as its flattened outline.
            TcurvePath one;
            one.addSeg(seg->clone());
            std::unique_ptr<TPs> ps = one.toPs();
            TcoPointArray pts;
            if (ps)
                for (int32_t k = 0; k < ps->count(); ++k) {
                    TcoP q;
                    ps->getPoint(k, q);
                    pts.push_back(q);
                }
            closedFigure(pts);
            break;
        }
        }
    }
    if (path.state == TcurvePath::psClosed && !d.empty() && d.back() != ' ') d += " ";
    while (!d.empty() && d.back() == ' ') d.pop_back();
    return d;
}

std::string TsvgShapes::curvePathElement(const TcurvePath& path, const TfaceStyle& face) const {
    std::string d = curvePathData(path);
    return d.empty() ? std::string() : "<path" + currentMaskReference() + faceStyle(face) + " d=\"" + d + "\"/>";
}

std::string TsvgShapes::curvePathElementPen(const TcurvePath& path, const TpenStyle& pen) const {
    std::string d = curvePathData(path);
    if (d.empty()) return {};
    return "<path" + currentMaskReference() + faceStyle(*TfaceStyle::createPen(&pen)) + " d=\"" + d + "\"/>";
}

std::string TsvgShapes::curvePathElementFill(const TcurvePath& path, const TfillStyle& fill) const {
    std::string d = curvePathData(path);
    if (d.empty()) return {};
    return "<path" + currentMaskReference() + faceStyle(*TfaceStyle::createFill(&fill)) + " d=\"" + d + "\"/>";
}

std::string TsvgShapes::bezierElement(const TcoPointArray& points, const TfaceStyle& face, bool closed) const {
    if (points.size() < 4) return {};
    auto same = [](const TcoP& a, const TcoP& b) { return std::fabs(a.x - b.x) < 1e-7 && std::fabs(a.y - b.y) < 1e-7; };
    std::string data = "M " + pointText(points[0], true);
    const size_t pieces = (points.size() - 1) / 3;
    for (size_t i = 0; i < pieces; ++i) {
        const TcoP& from = points[3 * i];
        const TcoP& c1 = points[3 * i + 1];
        const TcoP& c2 = points[3 * i + 2];
        const TcoP& to = points[3 * i + 3];
        if (same(c1, from) && same(c2, to)) {
            if (!(closed && i + 1 == pieces)) data += "L " + pointText(to, true);
        } else {
            data += "C " + pointText(c1, true) + pointText(c2, true) + pointText(to, true);
        }
    }
    if (closed) data += "Z";
    return "<path" + currentMaskReference() + faceStyle(face) + " d=\"" + data + "\"/>";
}

std::string TsvgShapes::triangleElement(const TcoP& a, const TcoP& b, const TcoP& c, const TfaceStyle& face) const {
    return polylineElement({a, b, c}, face, true);
}

std::string TsvgShapes::arcElement(const TcoP& from, const TcoP& to, double r, bool ccw, bool largeArc,
                                   const TfaceStyle& face) const {
    // SVG sweeps clockwise on the page for flag 1; with the y axis kept, a counter-clockwise arc of
    // the doc is clockwise on the page.
    const bool sweep = ccw != flipsY();
    const std::string radius = number(length(r));
    const std::string data = "M " + pointText(from, true) + "A " + radius + "," + radius + " 0 " +
        (largeArc ? "1," : "0,") + (sweep ? "1 " : "0 ") + pointText(to, false);
    return "<path" + currentMaskReference() + faceStyle(face) + " d=\"" + data + "\"/>";
}

std::string TsvgShapes::textElement(const TvxFont& font, const std::u16string& text, char anchor, double x,
                                    double y) const {
    std::string element = "<text";
    if (anchor == 'M') element += " text-anchor=\"middle\"";
    if (anchor == 'R') element += " text-anchor=\"end\"";
    element += " x=" + quoted(mapX(x)) + " y=" + quoted(mapY(y)) + fontStyle(font) + ">";
    return element + htmlOfUnicodeChars(TUnicodeCharArray(text.begin(), text.end())) + "</text>";
}

std::string TsvgShapes::textSpan(const TvxFont& font, const std::u16string& text, double x, double y,
                                 double length) const {
    std::string outer;
    const TvxFont* shown = &font;
    std::unique_ptr<TvxFont> plain;
    if (font.hasUnderline() && font.hasUnderlineColor()) {
        outer = "<tspan style=\"fill: " + color32ToHtml(font.underlineColor) + "; text-decoration: underline;\">";
        plain = font.clone();
        plain->clearUnderline();
        shown = plain.get();
    }
    std::string span = outer + "<tspan";
    if (!std::isnan(x)) span += " x=" + quoted(mapX(x));
    if (!std::isnan(y)) span += " y=" + quoted(mapY(y));
    if (length > 0) span += " textLength=" + quoted(this->length(length));
    span += fontStyle(*shown) + ">" + htmlOfUnicodeChars(TUnicodeCharArray(text.begin(), text.end())) + "</tspan>";
    return outer.empty() ? span : span + "</tspan>";
}

// ---- corners and radii -------------------------------------------------------------------

std::string TsvgShapes::cornerArcData(int32_t corner, const TcoP& point, double rx, double ry, bool ccw,
                                      bool move) const {
    // The centre lies inward of the corner; the arc joins its projections on the two sides.
    TcoP centre;
    switch (corner) {
        case 4: centre = {point.x + rx, point.y - ry}; break;
        case 5: centre = {point.x - rx, point.y - ry}; break;
        case 6: centre = {point.x + rx, point.y + ry}; break;
        case 7: centre = {point.x - rx, point.y + ry}; break;
        default: return {};
    }
    // A square corner is its corner point.
    if (std::fabs(rx) <= 1e-12 && std::fabs(ry) <= 1e-12) return (move ? "M " : "L ") + pointText(point, true);
    const TcoP onHorizontal{centre.x, point.y}, onVertical{point.x, centre.y};
    // Counter-clockwise (y up) the arc turns left from its start to its end.
    const double turn = (onHorizontal.x - centre.x) * (onVertical.y - centre.y) -
        (onHorizontal.y - centre.y) * (onVertical.x - centre.x);
    const bool fromHorizontal = (turn > 0) == ccw;
    const TcoP& from = fromHorizontal ? onHorizontal : onVertical;
    const TcoP& to = fromHorizontal ? onVertical : onHorizontal;
    return (move ? "M " : "L ") + pointText(from, true) + "A " + number(length(std::fabs(rx))) + "," +
        number(length(std::fabs(ry))) + " 0 0," + (ccw != flipsY() ? "1 " : "0 ") + pointText(to, true);
}

std::string TsvgShapes::cornerRadiiPathData(const TcoRect& box, const TcornerRadii& radii, bool reverse) const {
    // The corners' radii stay in their corners whichever way the rectangle was stored.
    TcoRect rect = box;
    TcornerRadii r = radii;
    if (rect.top < rect.bottom) {
        std::swap(rect.top, rect.bottom);
        std::swap(r.r[0], r.r[3]);
        std::swap(r.r[1], r.r[2]);
    }
    if (rect.right < rect.left) {
        std::swap(rect.left, rect.right);
        std::swap(r.r[0], r.r[1]);
        std::swap(r.r[2], r.r[3]);
    }
    const double w = rect.right - rect.left, h = rect.top - rect.bottom;
    const auto zero = [](double v) { return std::fabs(v) <= 1e-12; };
    // A side whose two corners are square leaves nearly its whole length to the other side's.
    const double xLimit = ((zero(r.r[0].x) && zero(r.r[3].x)) || (zero(r.r[1].x) && zero(r.r[2].x)) ? 0.99 : 0.499) * w;
    const double yLimit = ((zero(r.r[0].y) && zero(r.r[1].y)) || (zero(r.r[3].y) && zero(r.r[2].y)) ? 0.99 : 0.499) * h;
    // Clockwise (y up) from the top-left corner: top-left, top-right, bottom-right, bottom-left.
    // Reversed (a hole), the other way round from the bottom-left corner.
    static constexpr int32_t corners[4] = {4, 5, 7, 6};
    const TcoP points[4] = {{rect.left, rect.top}, {rect.right, rect.top}, {rect.right, rect.bottom},
                            {rect.left, rect.bottom}};
    std::string d;
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t i = reverse ? 3 - k : k;
        d += cornerArcData(corners[i], points[i], std::min(std::fabs(r.r[i].x), xLimit),
                           std::min(std::fabs(r.r[i].y), yLimit), reverse, k == 0);
    }
    return d + "Z";
}

std::string TsvgShapes::rectRadiiElement(const TcoRect& rect, const TcornerRadii& radii, const TfaceStyle& face) const {
    std::unique_ptr<TfaceStyle> bounded = face.clone();
    bounded->setFillBounds(rect);
    return "<path" + currentMaskReference() + faceStyle(*bounded) + " d=\"" + cornerRadiiPathData(rect, radii) +
        "\"/>";
}

// ---- pen paths ---------------------------------------------------------------------------

std::string TsvgShapes::cornerPolylineData(const TcoPointArray& points, const TlineEndTrim& corners) const {
    if (points.empty()) return {};
    const bool rounds = std::fabs(corners.radius) > 1e-12;
    TcoPointArray pts = points;
    const size_t n = pts.size();
    trimPolylineEnds(pts, corners);
    std::string d = "M " + pointText(pts[0], true);
    if (!rounds) {
        TcoP previous = pts[0];
        for (size_t i = 1; i < n; ++i) {
            if (std::fabs(pts[i].x - previous.x) < 1e-7 && std::fabs(pts[i].y - previous.y) < 1e-7) continue;
            d += "L " + pointText(pts[i], true);
            previous = pts[i];
        }
        return d;
    }
    const auto towards = [](const TcoP& from, const TcoP& to, double distance) {
        const double len = std::hypot(to.x - from.x, to.y - from.y);
        return len > 0 ? TcoP{from.x + (to.x - from.x) * distance / len, from.y + (to.y - from.y) * distance / len}
                       : from;
    };
    for (size_t i = 1; i + 1 < n; ++i) {
        const TcoP &p0 = pts[i - 1], &p1 = pts[i], &p2 = pts[i + 1];
        const double r = orthoCornerRadius(p0, p1, p2, corners.radius);
        if (!(r > 0)) {
            d += "L " + pointText(p1, true);
            continue;
        }
        const TcoP a = towards(p1, p0, r), b = towards(p1, p2, r);
        d += "L " + pointText(a, true);
        if (corners.style != 0) {
            d += "L " + pointText(b, true);
        } else {
            // A left turn (y up) runs counter-clockwise round the corner.
            const bool ccw = (p1.x - p0.x) * (p2.y - p1.y) - (p1.y - p0.y) * (p2.x - p1.x) > 0;
            d += "A " + number(length(r)) + "," + number(length(r)) + " 0 0," + (ccw != flipsY() ? "1 " : "0 ") +
                pointText(b, true);
        }
    }
    if (n > 1) d += "L " + pointText(pts[n - 1], true);
    return d;
}

namespace {

// The points of a polyline with its corners rounded (quarter arcs in eight pieces) or cut as
// the corner options ask: the line that edge lines follow.
TcoPointArray cornerPolylinePoints(const TcoPointArray& points, const TlineEndTrim& corners) {
    if (std::fabs(corners.radius) <= 1e-12 || points.size() < 3) return points;
    TcoPointArray out{points.front()};
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        const TcoP &p0 = points[i - 1], &p1 = points[i], &p2 = points[i + 1];
        const double r = orthoCornerRadius(p0, p1, p2, corners.radius);
        const double l0 = std::hypot(p1.x - p0.x, p1.y - p0.y), l2 = std::hypot(p2.x - p1.x, p2.y - p1.y);
        if (!(r > 0) || !(l0 > 0) || !(l2 > 0)) {
            out.push_back(p1);
            continue;
        }
        const TcoP a{p1.x + (p0.x - p1.x) * r / l0, p1.y + (p0.y - p1.y) * r / l0};
        const TcoP b{p1.x + (p2.x - p1.x) * r / l2, p1.y + (p2.y - p1.y) * r / l2};
        if (corners.style != 0) {
            out.push_back(a);
            out.push_back(b);
            continue;
        }
        // The arc's centre lies a radius from both legs, on the inner side of the turn.
        const TcoP c{a.x + b.x - p1.x, a.y + b.y - p1.y};
        const double from = std::atan2(a.y - c.y, a.x - c.x);
        double span = std::atan2(b.y - c.y, b.x - c.x) - from;
        while (span > std::numbers::pi) span -= 2 * std::numbers::pi;
        while (span < -std::numbers::pi) span += 2 * std::numbers::pi;
        for (int k = 0; k <= 8; ++k) {
            const double t = from + span * k / 8;
            out.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t)});
        }
    }
    out.push_back(points.back());
    return out;
}

}  // namespace

std::string TsvgShapes::arrowMarkerRefs(const TLineArrow* startArrow, const TLineArrow* endArrow) {
    const TLineArrow* arrows[2] = {startArrow, endArrow};
    std::string refs;
    for (int32_t end = 0; end < 2; ++end)
        if (arrows[end] && arrows[end]->drawsHead() && writer_.markerIndex(*arrows[end], end) >= 0)
            refs += arrows[end]->writeSvg(*this, end, true);
    return refs;
}

std::string TsvgShapes::arrowHeadShapes(const TLineArrow* startArrow, const TLineArrow* endArrow, bool all) {
    const TLineArrow* arrows[2] = {startArrow, endArrow};
    std::string heads;
    for (int32_t end = 0; end < 2; ++end)
        if (arrows[end] && arrows[end]->drawsHead() && (all || writer_.markerIndex(*arrows[end], end) < 0))
            heads += arrows[end]->writeSvg(*this, end, false);
    return heads;
}

void TsvgShapes::writePenPath(TvxFile& f, const TcoPointArray& points, const TlineEndTrim& corners,
                              const TpenStyle& pen, const TLineArrow* startArrow, const TLineArrow* endArrow) {
    if (points.empty()) return;
    // Arrow heads become markers of the file where the writer shares them; else they follow the
    // line as their own shapes.
    const auto markers = [&] { return arrowMarkerRefs(startArrow, endArrow); };
    const auto ownHeads = [&](bool all) {
        for (const std::string& head :
             {arrowHeadShapes(startArrow, nullptr, all), arrowHeadShapes(nullptr, endArrow, all)})
            if (!head.empty()) f.writeNewLineText(head);
    };
    const auto stroke = [&](const TpenStyle& p, const TcoPointArray& pts, bool withMarkers) {
        auto face = TfaceStyle::createPen(&p);
        face->setFillBounds(coRectOfPointArray(pts));
        f.writeNewLineText("<path" + currentMaskReference() + faceStyle(*face) + " d=\"" +
                           cornerPolylineData(pts, corners) + "\"" + (withMarkers ? markers() : std::string()) + "/>");
    };
    if (!pen.hasEdgePen()) {
        stroke(pen, points, true);
        ownHeads(false);
        return;
    }
    const std::unique_ptr<TpenStyle> edge = pen.edgePen();
    if (pen.kind == pkSolid && pen.paintEqualsEdge()) {
        // The edge looks like the pen: the line alone, its flagged ends pulled back by half the
        // edge's width so that the ends keep their place.
        TcoPointArray pts = points;
        const double shift = pen.edgeWidth() / 2;
        const auto pullBack = [&](size_t at, size_t next) {
            const double len = std::hypot(pts[next].x - pts[at].x, pts[next].y - pts[at].y);
            if (len > shift) pts[at] = {pts[at].x + (pts[next].x - pts[at].x) * shift / len,
                                        pts[at].y + (pts[next].y - pts[at].y) * shift / len};
        };
        if (pts.size() > 1 && (pen.edgeFlags & TpenStyle::edgeStart)) pullBack(0, 1);
        if (pts.size() > 1 && (pen.edgeFlags & TpenStyle::edgeEnd)) pullBack(pts.size() - 1, pts.size() - 2);
        stroke(pen, pts, true);
        ownHeads(false);
        return;
    }
    if (pen.kind == pkSolid) {
        // The line, then the edge lines along its sides and around its flagged ends.
        stroke(pen, points, false);
        TpenEdgeOutline outline;
        pen.edgeOutline(cornerPolylinePoints(points, corners), false, outline);
        edge->width = pen.edgeWidth();
        const auto edgeFace = TfaceStyle::createPen(edge.get());
        if (!outline.caps.empty()) {
            f.writeNewLineText(polylineElement(outline.caps, *edgeFace, outline.closed != 0));
        } else {
            if (!outline.left.empty()) f.writeNewLineText(polylineElement(outline.left, *edgeFace, false));
            if (!outline.right.empty()) f.writeNewLineText(polylineElement(outline.right, *edgeFace, false));
        }
        ownHeads(true);
        return;
    }
    // A patterned pen: the edge pen at the full width under the narrower core, and a stroke of
    // the edge across each flagged end.
    stroke(*edge, points, false);
    stroke(*pen.corePen(), points, true);
    ownHeads(false);
    if (points.size() < 2) return;
    const double half = pen.width / 2;
    edge->width = pen.edgeWidth();
    for (int32_t end = 0; end < 2; ++end) {
        if (!(pen.edgeFlags & (end == 0 ? TpenStyle::edgeStart : TpenStyle::edgeEnd))) continue;
        const TcoP& p = end == 0 ? points.front() : points.back();
        const TcoP& q = end == 0 ? points[1] : points[points.size() - 2];
        const double len = std::hypot(p.x - q.x, p.y - q.y);
        if (!(len > 0)) continue;
        const TcoP across{-(p.y - q.y) / len * half, (p.x - q.x) / len * half};
        f.writeNewLineText(lineElement({p.x + across.x, p.y + across.y}, {p.x - across.x, p.y - across.y}, *edge));
    }
}

std::string TsvgShapes::rotateAttr(double radians, const TcoP& centre) const {
    double degrees = radians * 180 / std::numbers::pi;
    if (flipsY()) degrees = -degrees;
    return " transform=\" rotate(" + number(degrees) + "," + pointText(centre, true) + ")\"";
}

// ---- markers -----------------------------------------------------------------------------

int32_t TsvgShapes::markerNumber(const TLineArrow& arrow, int32_t end) {
    // The writer's own registry while it writes a file: its markers go into the file's <defs>.
    if (const int32_t shared = writer_.markerIndex(arrow, end); shared >= 0) return shared;
    return markerOfLook(markers_[end != 0 ? 1 : 0], arrow);
}

int32_t TsvgShapes::markerCount(int32_t end) const { return static_cast<int32_t>(markers_[end != 0 ? 1 : 0].size()); }

void TsvgShapes::writeMarkers(TvxFile& f) const {
    const double saved = writer_.scale();
    writer_.setScale(1 / TvxSysBase::unitsPerMm);
    try {
        for (int32_t end = 0; end < 2; ++end)
            for (size_t i = 0; i < markers_[end].size(); ++i)
                markers_[end][i]->writeSvgMarker(f, end, static_cast<int32_t>(i));
    } catch (...) {
        writer_.setScale(saved);
        throw;
    }
    writer_.setScale(saved);
}

void TsvgShapes::clearMarkers() {
    markers_[0].clear();
    markers_[1].clear();
}

}  // namespace trevix
