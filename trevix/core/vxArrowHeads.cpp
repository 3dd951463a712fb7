// The shapes of the arrow head kinds: canvas drawing, hit test, bounds and SVG output.
#include <algorithm>
#include <cmath>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxMath.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxGeomHit.h"
#include "trevix/geometry/vxGeomRect.h"
#include "trevix/geometry/vxGeomVec.h"

namespace trevix {

namespace {

// The points of a head: W width, L length, p the own pen's width (0 without), h the half width;
// B base and P tip; P' (Pp) and B' (Bp) moved by half the own pen, so that the outline's stroke
// stays inside the head; n the side offset of length h; M the middle of B and P'.
struct Thead {
    double W = 0, L = 0, p = 0, h = 0;
    TcoP B, P, Pp, Bp, M, n;
    TcoP u;  // unit vector from B toward P
    bool valid = false;

    explicit Thead(const TLineArrow& a) {
        W = a.headWidth();
        L = a.headLength();
        p = a.ownPenWidth();
        h = a.halfWidth();
        B = a.base;
        P = a.tip;
        const double len = coPDistance(B, P);
        valid = len >= 1e-7 && std::isfinite(len) && std::isfinite(W);
        if (!valid) return;
        u = coPScale(coPSub(P, B), 1 / len);
        Pp = coPSub(P, coPScale(u, p / 2));
        Bp = coPSub(B, coPScale(u, p / 2));
        M = coPMidpoint(B, Pp);
        n = side(h);
    }
    // Perpendicular to the shaft (to the left of B -> P), of length len.
    TcoP side(double len) const { return coPScale(coPTurnLeft(u), len); }
    TcoP plus(const TcoP& q, const TcoP& v) const { return coPAdd(q, v); }
    TcoP minus(const TcoP& q, const TcoP& v) const { return coPSub(q, v); }

    TcoPointArray triangle() const { return {Pp, plus(B, n), minus(B, n)}; }
    TcoPointArray reversedTriangle() const { return {B, plus(Pp, n), minus(Pp, n)}; }
    TcoPointArray openV() const {
        const TcoP b3 = coPAdd(B, coPScale(u, W / 12)), p3 = coPSub(P, coPScale(u, W / 12));
        const TcoP n3 = side(std::max(0.0, (W - W / 6) / 2));
        return {plus(b3, n3), p3, minus(b3, n3)};
    }
    TcoPointArray notched() const {
        const TcoP q = coPAdd(B, coPScale(coPSub(Pp, B), 0.333));
        return {Pp, plus(B, n), q, minus(B, n)};
    }
    TcoPointArray diamond() const { return {Pp, plus(M, n), B, minus(M, n)}; }
    TcoPointArray rectangle() const { return {plus(Pp, n), plus(B, n), minus(B, n), minus(Pp, n)}; }
    // The bar across the shaft, drawn with width L.
    void bar(TcoP& a, TcoP& b) const {
        const TcoP c = coPSub(P, coPScale(u, L / 2));
        a = plus(c, side(W / 2));
        b = minus(c, side(W / 2));
    }
    // The open outline of a triangle, left open where a line of width g * 2 joins its base.
    TcoPointArray openTriangle(double g) const {
        const TcoP c1 = plus(B, n), c2 = minus(B, n);
        return {coPAdd(B, coPScale(coPNormalized(n), g)), c1, Pp, c2, coPSub(B, coPScale(coPNormalized(n), g))};
    }
    double arcRadius() const { return std::max(0.0, W / 2 - W / 20); }
    // The two ends of the half circle: to the left and to the right of the tip.
    void arcEnds(TcoP& left, TcoP& right) const {
        left = plus(P, side(arcRadius()));
        right = minus(P, side(arcRadius()));
    }
    // The triangle of the hit test and the bounds: P, B' + m, B' - m with m of length W / 2.
    TcoPointArray hitTriangle() const { return {P, plus(Bp, side(W / 2)), minus(Bp, side(W / 2))}; }
    TcoPointArray hitBox() const {
        const TcoP m = side(W / 2);
        return {plus(P, m), minus(P, m), minus(Bp, m), plus(Bp, m)};
    }
};

bool isFilledKind(uint8_t kind) {
    switch (kind) {
        case TLineArrow::kindTriangle:
        case TLineArrow::kindReversedTriangle:
        case TLineArrow::kindNotched:
        case TLineArrow::kindDiamond:
        case TLineArrow::kindRectangle: return true;
        default: return false;
    }
}

double lineAngle(const TcoP& centre, const TcoP& p) { return std::atan2(p.y - centre.y, p.x - centre.x); }

}  // namespace

// ---- canvas --------------------------------------------------------------------------------

void TLineArrow::draw(TvxCanvas& c) const {
    if (!drawsHead()) return;
    const Thead g(*this);
    if (!g.valid) return;
    const bool withPen = ownPenInUse();
    if (isFilledKind(kind)) {
        c.setFillColor(color);
        TcoPointArray outline;
        switch (kind) {
            case kindTriangle: outline = g.triangle(); break;
            case kindReversedTriangle: outline = g.reversedTriangle(); break;
            case kindNotched: outline = g.notched(); break;
            case kindDiamond: outline = g.diamond(); break;
            default: outline = g.rectangle(); break;
        }
        if (kind == kindTriangle || kind == kindReversedTriangle)
            c.fillTriangle(outline[0], outline[1], outline[2]);
        else
            c.fillPolygon(outline);
        if (!withPen) return;
        c.setPen(*ownPen);
        if (kind == kindRectangle)
            c.setPenJoin(1);
        else
            c.setPenJoin(0);
        if (penMode == penClosedOutline) {
            c.strokePolygon(outline);
        } else if (penMode == penOpenOutline && kind == kindTriangle) {
            c.setPenCap(edgeWidth > 0 ? 1 : 0);
            c.polyline(g.openTriangle((lineWidth - edgeWidth) / 2));
        }
        return;
    }
    switch (kind) {
        case kindOpenV:
            c.setPenColorWidth(color, g.W / 6);
            c.setPenCap(1);
            c.setPenJoin(0);
            c.polyline(g.openV());
            break;
        case kindBar: {
            TcoP a, b;
            g.bar(a, b);
            c.setPenColorWidth(color, g.L);
            c.setPenCap(1);
            c.line(a.x, a.y, b.x, b.y);
            break;
        }
        case kindDot:
        case kindDotCross:
            c.setFillColor(color);
            c.fillCircle(g.M.x, g.M.y, g.h);
            if (!withPen) break;
            c.setPen(*ownPen);
            if (penMode == penClosedOutline) c.strokeCircle(g.M.x, g.M.y, g.h);
            if (kind == kindDotCross) {
                const TcoP a = g.plus(g.M, g.n), b = g.minus(g.M, g.n);
                c.line(g.Pp.x, g.Pp.y, g.B.x, g.B.y);
                c.line(a.x, a.y, b.x, b.y);
            }
            break;
        case kindHalfCircle: {
            // The half circle on the side of the base, open away from the line, as the marker.
            TcoP left, right;
            g.arcEnds(left, right);
            c.setPenColorWidth(color, g.W / 10);
            c.strokeCircleArc(g.P, true, lineAngle(g.P, left), lineAngle(g.P, right), g.arcRadius());
            break;
        }
        default: break;
    }
}

// ---- hit test and bounds -------------------------------------------------------------------

bool TLineArrow::hitTest(double x, double y) const {
    if (kind == kindNone) return false;
    const Thead g(*this);
    if (!g.valid || !pointNearSegment(g.Bp, g.P, x, y, g.W / 2)) return false;
    if (kind != kindTriangle && kind != kindOpenV && kind != kindNotched) return true;
    const TcoPointArray t = g.hitTriangle();
    return pointInTriangle(t[0], t[1], t[2], x, y);
}

TcoRect TLineArrow::bounds() const {
    const Thead g(*this);
    if (!g.valid) return TcoRect{tip.x, tip.y, tip.x, tip.y, true};
    const TcoPointArray pts =
        kind == kindTriangle || kind == kindOpenV || kind == kindNotched ? g.hitTriangle() : g.hitBox();
    return coRectOfPointArray(pts);
}

// ---- SVG -----------------------------------------------------------------------------------

std::string TLineArrow::writeSvg(TsvgShapes& out, int32_t end, bool asMarker) const {
    if (asMarker) {
        const int32_t number = out.markerNumber(*this, end);
        return end == 0 ? " marker-start=\"url(#mas" + std::to_string(number) + ")\""
                        : " marker-end=\"url(#mae" + std::to_string(number) + ")\"";
    }
    if (!drawsHead() || kind > kindHalfCircle) return {};
    const Thead g(*this);
    if (!g.valid) return {};
    const bool withPen = ownPenInUse();

    // The face of the filled kinds: the head colour and a copy of the own pen.
    auto filledFace = [&](uint8_t join) {
        auto face = TfaceStyle::createFillColor(color);
        if (withPen) {
            face->pen = ownPen->clone();
            face->pen->join = join;
        }
        return face;
    };
    auto penFace = [&](double width, uint8_t cap, uint8_t join) {
        auto face = TfaceStyle::createPenColorWidth(color, width);
        face->pen->cap = cap;
        face->pen->join = join;
        return face;
    };

    switch (kind) {
        case kindTriangle: {
            auto face = filledFace(0);
            if (withPen && penMode == penOpenOutline) {
                face->pen->cap = edgeWidth > 0 ? 1 : 0;
                return out.polylineElement(g.openTriangle((lineWidth - edgeWidth) / 2), *face, false);
            }
            const TcoPointArray t = g.triangle();
            return out.triangleElement(t[0], t[1], t[2], *face);
        }
        case kindReversedTriangle: {
            const TcoPointArray t = g.reversedTriangle();
            return out.triangleElement(t[0], t[1], t[2], *filledFace(0));
        }
        case kindOpenV: return out.polylineElement(g.openV(), *penFace(g.W / 6, 1, 0), false);
        case kindNotched: return out.polylineElement(g.notched(), *filledFace(0), true);
        case kindDiamond: return out.polylineElement(g.diamond(), *filledFace(0), true);
        case kindBar: {
            TcoP a, b;
            g.bar(a, b);
            return out.polylineElement({a, b}, *penFace(g.L, 1, 0), false);
        }
        case kindRectangle: return out.polylineElement(g.rectangle(), *filledFace(1), true);
        case kindDot: return out.circleElement(*filledFace(0), g.M.x, g.M.y, g.h);
        case kindDotCross: {
            // The dot, and with an own pen the diagonals of the diamond, as the canvas draws them.
            std::string text = out.circleElement(*filledFace(0), g.M.x, g.M.y, g.h);
            if (withPen) {
                text += out.lineElement(g.Pp, g.B, *ownPen);
                text += out.lineElement(g.plus(g.M, g.n), g.minus(g.M, g.n), *ownPen);
            }
            return text;
        }
        case kindHalfCircle: {
            TcoP left, right;
            g.arcEnds(left, right);
            return out.arcElement(left, right, g.arcRadius(), true, false, *penFace(g.W / 10, 0, 0));
        }
        default: return {};
    }
}

namespace {

// Whole numbers of the marker definitions: rounded half to even.
std::string whole(double x) {
    if (!std::isfinite(x)) return "0";
    const double r = std::nearbyint(x);
    // Sizes from a damaged doc may lie beyond any integer type.
    if (std::fabs(r) >= 9e18) return floatToStrDot(r, 0);
    return std::to_string(static_cast<long long>(r));
}

std::string quotedWhole(double x) { return "\"" + whole(x) + "\""; }

// A colour attribute value: "#RRGGBB", or "none" for colour 0 or width 0.
std::string paintValue(Tcolor32 color, double width) {
    return color == 0 || width == 0 ? "none" : color32ToHtml(color);
}

std::string styleAttributes(Tcolor32 stroke, double width, bool roundJoin, bool roundCap, Tcolor32 fill) {
    std::string s = " stroke=\"" + paintValue(stroke, width) + "\"";
    if (width != 0) s += " stroke-width=" + quotedWhole(width);
    if (roundJoin) s += " stroke-linejoin=\"round\"";
    if (roundCap) s += " stroke-linecap=\"round\"";
    s += " fill=\"" + (fill == 0 ? std::string("none") : color32ToHtml(fill)) + "\"";
    return s;
}

// A path move: "M x y", " L x y".
std::string moveTo(double x, double y) { return "M " + whole(x) + " " + whole(y); }
std::string lineTo(double x, double y) { return " L " + whole(x) + " " + whole(y); }

}  // namespace

void TLineArrow::writeSvgMarker(TvxFile& f, int32_t end, int32_t number) const {
    const double W = headWidth(), L = headLength(), p = ownPenWidth();
    const double k = lineInset() + referenceShift, E = effectiveLength();
    const bool atEnd = end != 0;
    const double rx = atEnd ? E * k + p / 2 : E - E * k;

    std::string s = "<marker id=\"" + std::string(atEnd ? "mae" : "mas") + std::to_string(number) + "\"";
    s += " viewBox=\"0 0 " + whole(L) + " " + whole(W) + "\" ";
    s += "refX=" + quotedWhole(rx) + " refY=" + quotedWhole(W / 2);
    s += " markerUnits=\"userSpaceOnUse\" markerWidth=\"" + floatToStrDot(L / TvxSysBase::unitsPerMm, 4) +
        "\" markerHeight=\"" + floatToStrDot(W / TvxSysBase::unitsPerMm, 4) + "\"";
    s += " orient=\"auto\">";

    // The head in a box from 0 to L along the line and from 0 to W across it, pointing toward
    // larger x at the end of a line.
    double t = p / 2;
    if (kind == kindOpenV) t = W / 12;
    if (kind == kindBar) t = L / 2;
    if (kind == kindHalfCircle) t = W / 20;
    double X0 = std::nearbyint(t), X1 = std::nearbyint(L - t);
    const double Y0 = std::nearbyint(t), Y1 = std::nearbyint(W - t);
    const double Xh = std::nearbyint(L / 2), Yh = std::nearbyint(W / 2);
    if (!atEnd &&
        (kind == kindTriangle || kind == kindReversedTriangle || kind == kindOpenV || kind == kindBar ||
         kind == kindNotched))
        std::swap(X0, X1);

    const bool withPen = ownPenInUse();
    const Tcolor32 penColor = withPen ? ownPen->color : 0;
    const bool roundJoin =
        withPen && (kind == kindTriangle || kind == kindReversedTriangle || kind == kindNotched || kind == kindDiamond);
    const std::string filled = styleAttributes(penColor, p, roundJoin, false, color);
    auto path = [](const std::string& data, const std::string& style) {
        return "<path d=\"" + data + "\"" + style + "/>";
    };

    switch (kind) {
        case kindTriangle:
            if (withPen && penMode == penOpenOutline) {
                const double g = (lineWidth - edgeWidth) / 2;
                s += path(moveTo(X0, std::nearbyint(W / 2 - g)) + lineTo(X0, Y0) + lineTo(X1, Yh) + lineTo(X0, Y1) +
                              lineTo(X0, std::nearbyint(W / 2 + g)),
                          filled);
            } else {
                s += path(moveTo(X0, Y0) + lineTo(X1, Yh) + lineTo(X0, Y1) + " z", filled);
            }
            break;
        case kindReversedTriangle: s += path(moveTo(X1, Y0) + lineTo(X0, Yh) + lineTo(X1, Y1) + " z", filled); break;
        case kindOpenV:
            s += path(moveTo(X0, Y0) + lineTo(X1, Yh) + lineTo(X0, Y1), styleAttributes(color, W / 6, true, true, 0));
            break;
        case kindNotched:
            s += path(moveTo(std::nearbyint(L * (atEnd ? 0.333 : 0.666)), Yh) + lineTo(X0, Y0) + lineTo(X1, Yh) +
                          lineTo(X0, Y1) + " z",
                      filled);
            break;
        case kindDiamond:
            s += path(moveTo(X0, Yh) + lineTo(Xh, Y0) + lineTo(X1, Yh) + lineTo(Xh, Y1) + " z", filled);
            break;
        case kindBar:
            s += path(atEnd ? moveTo(X1, Y0) + lineTo(X1, Y1) : moveTo(X0, Y0) + lineTo(X0, Y1),
                      styleAttributes(color, L, false, true, 0));
            break;
        case kindRectangle:
            s += path(moveTo(X0, Y0) + lineTo(X1, Y0) + lineTo(X1, Y1) + lineTo(X0, Y1) + " z", filled);
            break;
        case kindDot:
        case kindDotCross: {
            const double R = withPen ? std::nearbyint((W - p) / 2) : Yh;
            s += "<circle cx=" + quotedWhole(Xh) + " cy=" + quotedWhole(Yh) + " r=" + quotedWhole(R) + filled + "/>";
            if (kind == kindDotCross) {
                s += "<line x1=" + quotedWhole(X0) + " y1=" + quotedWhole(Yh) + " x2=" + quotedWhole(X1) +
                    " y2=" + quotedWhole(Yh) + filled + "/>";
                s += "<line x1=" + quotedWhole(Xh) + " y1=" + quotedWhole(Y0) + " x2=" + quotedWhole(Xh) +
                    " y2=" + quotedWhole(Y1) + filled + "/>";
            }
            break;
        }
        case kindHalfCircle: {
            const std::string r = whole(std::max(0.0, W / 2 - W / 20));
            const std::string x = atEnd ? whole(L) : "0";
            s += path(
                "M " + x + " " + whole(Y0) + "A " + r + "," + r + " 0 0 " + (atEnd ? "0 " : "1 ") + x + "," + whole(Y1),
                styleAttributes(color, W / 10, false, false, 0));
            break;
        }
        default: break;
    }
    s += "</marker>";
    f.writeNewLineText(s);
}

}  // namespace trevix
