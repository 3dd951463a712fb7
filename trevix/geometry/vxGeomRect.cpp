#include "trevix/geometry/vxGeomRect.h"

#include <algorithm>
#include <cmath>

#include "trevix/foundation/vxMath.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxGeomVec.h"

namespace trevix {

bool coRectUnion(TcoRect& r, const TcoRect& s) {
    if (!r.valid) {
        r = s;
        return true;
    }
    const TcoRect old = r;
    r.left = std::min(r.left, s.left);
    r.top = std::max(r.top, s.top);
    r.right = std::max(r.right, s.right);
    r.bottom = std::min(r.bottom, s.bottom);
    return r.left != old.left || r.top != old.top || r.right != old.right || r.bottom != old.bottom;
}

TcoRect coRectUnionOf(const TcoRect& a, const TcoRect& b) {
    return makeCoRect(std::min(a.left, b.left), std::max(a.top, b.top), std::max(a.right, b.right),
                      std::min(a.bottom, b.bottom));
}

void coRectAddPoint(TcoRect& r, const TcoP& p) {
    if (!r.valid) {
        r = makeCoRect(p.x, p.y, p.x, p.y);
        return;
    }
    r.left = std::min(r.left, p.x);
    r.right = std::max(r.right, p.x);
    r.bottom = std::min(r.bottom, p.y);
    r.top = std::max(r.top, p.y);
}

void coRectAddPoints(TcoRect& r, std::span<const TcoP> points) {
    for (const TcoP& p : points) coRectAddPoint(r, p);
}

bool coRectAddThickSegment(TcoRect& r, const TcoP& p1, const TcoP& p2, double w) {
    return coRectUnion(r, coRectOfThickSegment(p1, p2, w));
}

bool coRectIntersection(const TcoRect& a, const TcoRect& b, TcoRect& out) {
    out = makeCoRect(std::max(a.left, b.left), std::min(a.top, b.top), std::min(a.right, b.right),
                     std::max(a.bottom, b.bottom));
    return out.left <= out.right && out.bottom <= out.top;
}

bool coRectsOverlap(const TcoRect& a, const TcoRect& b) {
    return a.left <= b.right && b.left <= a.right && a.bottom <= b.top && b.bottom <= a.top;
}

int coRectEdgeOverlapCode(const TcoRect& a, const TcoRect& b) {
    if (!coRectsOverlap(a, b)) return 0;
    const bool L = isBetween(a.left, b.left, b.right);
    const bool R = isBetween(a.right, b.left, b.right);
    const bool T = isBetween(a.top, b.bottom, b.top);
    const bool B = isBetween(a.bottom, b.bottom, b.top);
    switch (int(L) + int(R) + int(T) + int(B)) {
        case 4: return 1;
        case 1: return L ? 2 : R ? 3 : T ? 4 : 5;
        case 2:
            if (L && R) return 6;
            if (T && B) return 7;
            if (T && L) return 8;
            if (B && L) return 10;
            if (T && R) return 9;
            return 11;
        case 3:
            if (!T) return 12;
            if (!L) return 13;
            if (!B) return 14;
            return 15;
        default: return 0;
    }
}

void coRectOffset(TcoRect& r, double dx, double dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

TcoRect coRectOffsetted(const TcoRect& r, double dx, double dy) {
    TcoRect out = r;
    coRectOffset(out, dx, dy);
    out.valid = true;
    return out;
}

void coRectInflate(TcoRect& r, double d) {
    const TcoRect old = r;
    r.left -= d;
    r.right += d;
    r.bottom -= d;
    r.top += d;
    if (r.left >= r.right || r.bottom >= r.top) r = old;
}

namespace {

// The span from lo to hi grown by d at both ends, unless that leaves it empty.
void inflateSpan(double& lo, double& hi, double d) {
    if (lo - d < hi + d) {
        lo -= d;
        hi += d;
    }
}

}  // namespace

TcoRect coRectInflatedX(const TcoRect& r, double d) {
    TcoRect out = r;
    out.valid = true;
    inflateSpan(out.left, out.right, d);
    return out;
}

TcoRect coRectInflatedY(const TcoRect& r, double d) {
    TcoRect out = r;
    out.valid = true;
    inflateSpan(out.bottom, out.top, d);
    return out;
}

TcoRect coRectInsetForPen(const TcoRect& r, double w) {
    const double m = std::min(w, 0.49999 * coRectMinSide(r));
    return coRectInflated(r, -m / 2);
}

TcoRect coRectWithMinHeight(const TcoRect& r, double h) {
    TcoRect out = r;
    out.valid = true;
    if (h > r.top - r.bottom) out.bottom = r.top - h;
    return out;
}

void coRectScaleAboutCenter(TcoRect& r, double k) {
    const TcoP c = coRectCenter(r);
    r.left = (r.left - c.x) * k + c.x;
    r.right = (r.right - c.x) * k + c.x;
    r.top = (r.top - c.y) * k + c.y;
    r.bottom = (r.bottom - c.y) * k + c.y;
}

TcoRect coRectScaledAboutCenter(const TcoRect& r, double k) {
    TcoRect out = r;
    coRectScaleAboutCenter(out, k);
    out.valid = true;
    return out;
}

TcoRect coRectScaled(const TcoRect& r, double k) {
    return makeCoRect(r.left * k, r.top * k, r.right * k, r.bottom * k);
}

TcoRect coRectScaledFromTopLeft(const TcoRect& r, double k) {
    return makeCoRect(r.left, r.top, r.left + k * coRectWidth(r), r.top - k * coRectHeight(r));
}

TcoRect coRectCenteredAt(const TcoRect& r, const TcoP& p) {
    const double w = coRectWidth(r), h = coRectHeight(r);
    const double left = p.x - w / 2, top = p.y + h / 2;
    return makeCoRect(left, top, left + w, top - h);
}

TcoRect coRectTurned(const TcoRect& r) {
    const TcoP c = coRectCenter(r);
    const double w = coRectWidth(r), h = coRectHeight(r);
    return makeCoRect(c.x - h / 2, c.y + w / 2, c.x + h / 2, c.y - w / 2);
}

TcoRect coRectAroundP(const TcoP& p, double r) { return coRectAround(p.x, p.y, r); }

void growSizePair(double& w, double& h, double d) {
    if (w == 0 || h == 0) return;
    const double f = w > h ? (w + d) / w : (h + d) / h;
    w *= f;
    h *= f;
}

void growSizePairBySign(double& w, double& h, char sign, double d) {
    if (sign == '+')
        growSizePair(w, h, d);
    else if (sign == '-')
        growSizePair(w, h, -d);
}

void coRectMapping(const TcoRect& from, const TcoRect& to, double& sx, double& sy, double& ox, double& oy) {
    // Computed without traps: a zero or non-finite mapping stands for the failed division.
    const double fw = coRectWidth(from), fh = coRectHeight(from);
    if (fw != 0 && fh != 0) {
        sx = coRectWidth(to) / fw;
        sy = coRectHeight(to) / fh;
        ox = to.left - sx * from.left;
        oy = to.top - sy * from.top;
        if (std::isfinite(sx) && std::isfinite(sy) && std::isfinite(ox) && std::isfinite(oy)) return;
    }
    sx = 1, sy = 1, ox = 0, oy = 0;
}

double coRectMinSide(const TcoRect& r) { return std::min(coRectHeight(r), coRectWidth(r)); }

double coRectAspect(const TcoRect& r, double dflt) {
    const double w = coRectWidth(r), h = coRectHeight(r);
    if (w == 0 || h == 0) return dflt;
    return w / h;
}

TcoRect coRectOfPoints(std::span<const TcoP> points) {
    TcoRect r;
    r.valid = false;
    coRectAddPoints(r, points);
    return r;
}

TcoRect coRectOfPointArray(const TcoPointArray& points) { return coRectOfPoints(points); }

TcoRect coRectOfPointArray(const TcoP* points, size_t count) {
    return coRectOfPoints(std::span<const TcoP>(points, count));
}

TcoRect coRectOfQuad(const TcoP& q0, const TcoP& q1, const TcoP& q2, const TcoP& q3) {
    const TcoP q[4] = {q0, q1, q2, q3};
    return coRectOfPoints(q);
}

void boundingCornerPoints(std::span<const TcoP> points, TcoP& tl, TcoP& tr, TcoP& br, TcoP& bl) {
    coRectCorners(coRectOfPoints(points), tl, tr, br, bl);
}

void segmentQuadLR(const TcoP& p1, const TcoP& p2, double a, double b, TcoQuad& q) {
    if (nearlyEqual(p1.y, p2.y)) {
        const double xs = std::min(p1.x, p2.x), xl = std::max(p1.x, p2.x), y = p1.y;
        const bool rightward = p1.x <= p2.x;
        const double up = rightward ? a : b, down = rightward ? b : a;
        q = {TcoP{xs, y + up}, TcoP{xl, y + up}, TcoP{xl, y - down}, TcoP{xs, y - down}};
    } else if (nearlyEqual(p1.x, p2.x)) {
        const double yl = std::min(p1.y, p2.y), yu = std::max(p1.y, p2.y), x = p1.x;
        const bool upward = p1.y <= p2.y;
        const double toLeft = upward ? a : b, toRight = upward ? b : a;
        q = {TcoP{x - toLeft, yu}, TcoP{x + toRight, yu}, TcoP{x + toRight, yl}, TcoP{x - toLeft, yl}};
    } else {
        const TcoP n = coPNormalLeft(coPSub(p2, p1));
        q = {coPAdd(p1, coPScale(n, a)), coPAdd(p2, coPScale(n, a)), coPSub(p2, coPScale(n, b)),
             coPSub(p1, coPScale(n, b))};
    }
}

void segmentQuad(const TcoP& p1, const TcoP& p2, double w, TcoQuad& q) { segmentQuadLR(p1, p2, w / 2, w / 2, q); }

TcoRect coRectOfThickSegment(const TcoP& p1, const TcoP& p2, double w) {
    TcoQuad q;
    segmentQuad(p1, p2, w, q);
    return coRectOfQuad(q[0], q[1], q[2], q[3]);
}

TcoRect coRectOfThickPolyline(const TcoPointArray& points, bool closed, double w) {
    const size_t n = points.size();
    if (closed) {
        // An empty closed outline keeps the valid flag off.
        const TcoRect bounds = coRectOfPointArray(points);
        return bounds.valid ? coRectInflated(bounds, w / 2) : bounds;
    }
    TcoRect r;
    r.valid = false;
    if (n == 1) return coRectAroundP(points[0], w / 2);
    if (n == 0) return r;
    coRectUnion(r, coRectOfThickSegment(points[0], points[1], w));
    for (size_t i = 1; i + 1 < n; ++i) coRectUnion(r, coRectAroundP(points[i], w / 2));
    coRectUnion(r, coRectOfThickSegment(points[n - 2], points[n - 1], w));
    return r;
}

TcoPointArray coRectCornerArray(const TcoRect& r) {
    return TcoPointArray{coRectTopLeft(r), coRectTopRight(r), coRectBottomRight(r), coRectBottomLeft(r)};
}

bool dragRectIsSquare(const TcoP& p0, const TcoP& p1, const TcoP& p3) {
    return nearlyEqual(std::fabs(p1.x - p0.x), std::fabs(p3.y - p0.y));
}

void dragRectCorners(TcoP& p0, TcoP& p1, TcoP& p2, TcoP& p3, bool square) {
    p3.x = p0.x;
    p2.x = p1.x;
    if (square && !dragRectIsSquare(p0, p1, p3)) {
        const double d = std::fabs(p1.x - p0.x);
        if (p0.y > p3.y)
            p3.y = p0.y - d;
        else
            p0.y = p3.y - d;
    }
    p1.y = p0.y;
    p2.y = p3.y;
}

TcoRect coRectOfDragCorners(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3) {
    if (p0.y > p3.y) return makeCoRect(p0.x, p0.y, p2.x, p2.y);
    return makeCoRect(p3.x, p3.y, p1.x, p1.y);
}

void coRectDiamondAngles(const TcoRect& r, double& a, double& b) {
    a = cornerAngle(coRectLeftMid(r), coRectTopMid(r), coRectBottomMid(r));
    b = 3.141592653589793 - a;
}

void unitSquareOrientation(double& u, double& v, int code) {
    const double x = u, y = v;
    switch (code) {
        case 1: u = y, v = 1 - x; break;
        case 2: u = 1 - x, v = 1 - y; break;
        case 3: u = 1 - y, v = x; break;
        case 4: u = 1 - x, v = y; break;
        case 5: u = y, v = x; break;
        case 6: u = x, v = 1 - y; break;
        case 7: u = 1 - y, v = 1 - x; break;
        default: break;
    }
}

void aspectFitSize(const TcoRect& r, double aspect, double& w, double& h) {
    const double w0 = r.right - r.left, h0 = r.top - r.bottom;
    if (!(w0 > 0 && h0 > 0)) {
        w = 0, h = 0;
        return;
    }
    if (!(aspect <= w0 / h0)) {  // also when unordered
        w = w0, h = w0 / aspect;
    } else {
        w = h0 * aspect, h = h0;
    }
}

void aspectFitSizeInt(int32_t width, int32_t height, double aspect, int32_t& w, int32_t& h) {
    double fw, fh;
    aspectFitSize(makeCoRect(0, height, width, 0), aspect, fw, fh);
    w = static_cast<int32_t>(std::lrint(fw));
    h = static_cast<int32_t>(std::lrint(fh));
}

TcoRect coRectFitAspect(const TcoRect& r, int code, double aspect) {
    double w, h;
    aspectFitSize(r, aspect, w, h);
    double left = r.left, top = r.top;
    if (isCentreAligned(code))
        left = r.left + (r.right - r.left) / 2 - w / 2;
    else if (isRightAligned(code))
        left = r.right - w;
    if (isMiddleAligned(code))
        top = r.top - (r.top - r.bottom) / 2 + h / 2;
    else if (isBottomAligned(code))
        top = r.bottom + h;
    return makeCoRect(left, top, left + w, top - h);
}

TcoRect coRectFitAspectInSize(int code, double w, double h, double aspect) {
    return coRectFitAspect(makeCoRect(0, h, w, 0), code, aspect);
}

TcoRect coRectFitAspectTopLeft(const TcoRect& r, int, double aspect) {
    double w, h;
    aspectFitSize(r, aspect, w, h);
    return makeCoRect(r.left, r.top, r.left + w, r.top - h);
}

namespace {

struct HandleLimits {
    double left, top, right, bottom;
};

TcoRect resizeByHandleLimits(const TcoRect& r, int handle, const TcoP& point, bool keepAspect,
                             const HandleLimits& lim) {
    TcoRect out = r;
    double ratio = 1;
    if (keepAspect) {
        const double w = coRectWidth(r), h = coRectHeight(r);
        if (nearlyZero(w) || nearlyZero(h)) return out;
        ratio = w / h;
    }
    const double x = point.x, y = point.y;
    const bool movesLeft = handle == 0 || handle == 4 || handle == 6;
    const bool movesRight = handle == 1 || handle == 5 || handle == 7;
    const bool movesTop = handle == 2 || handle == 4 || handle == 5;
    const bool movesBottom = handle == 3 || handle == 6 || handle == 7;
    if (movesLeft && x < lim.right) out.left = x;
    if (movesRight && lim.left < x) out.right = x;
    if (movesTop && lim.bottom < y) out.top = y;
    if (movesBottom && y < lim.top) out.bottom = y;
    if (!keepAspect) return out;

    switch (handle) {
        case 0:
        case 1:
        case 6:
        case 7: out.bottom = out.top - (out.right - out.left) / ratio; break;
        case 2:
        case 3: out.right = out.left + (out.top - out.bottom) * ratio; break;
        case 4:
        case 5: out.top = out.bottom + (out.right - out.left) / ratio; break;
        default: break;
    }
    if (nearlyZero(coRectWidth(out)) || nearlyZero(coRectHeight(out))) {
        out.right = out.left + TvxSysBase::stdLen2;
        out.bottom = out.top - (out.right - out.left) / ratio;
    }
    return out;
}

}  // namespace

TcoRect coRectResizeByHandle(const TcoRect& r, int handle, const TcoP& point, bool keepAspect) {
    return resizeByHandleLimits(r, handle, point, keepAspect, HandleLimits{r.left, r.top, r.right, r.bottom});
}

TcoRect coRectResizeByHandleAround(const TcoRect& r, const TcoRect& inner, int handle, const TcoP& point,
                                   bool keepAspect) {
    return resizeByHandleLimits(r, handle, point, keepAspect,
                                HandleLimits{inner.right, inner.bottom, inner.left, inner.top});
}

}  // namespace trevix
