#include "trevix/geometry/vxGeomTRect.h"

#include <algorithm>
#include <cmath>

namespace trevix {

bool intersectTRect(TRect& r, const TRect& a, const TRect& b) {
    r.Left = std::max(a.Left, b.Left);
    r.Top = std::max(a.Top, b.Top);
    r.Right = std::min(a.Right, b.Right);
    r.Bottom = std::min(a.Bottom, b.Bottom);
    return !(r.Right < r.Left || r.Bottom < r.Top);
}

bool mapClippedTRect(const TRect& s, const TRect& d, const TRect& c, TRect& m, TRect& i) {
    if (!intersectTRect(i, d, c)) return false;
    const double ws = double(s.Right) - s.Left + 1, hs = double(s.Bottom) - s.Top + 1;
    const double wd = double(d.Right) - d.Left + 1, hd = double(d.Bottom) - d.Top + 1;
    auto nearest = [](double v) { return static_cast<int32_t>(std::lrint(v)); };
    m.Left = nearest(ws * ((double(i.Left) - d.Left) / wd) + s.Left);
    m.Top = nearest(hs * ((double(i.Top) - d.Top) / hd) + s.Top);
    m.Right = nearest(ws * ((double(i.Right) - i.Left + 1) / wd)) + m.Left - 1;
    m.Bottom = nearest(hs * ((double(i.Bottom) - i.Top + 1) / hd)) + m.Top - 1;
    return true;
}

void tRectToExclusive(const TRect& r, TRect& e) { e = TRect{r.Left, r.Top, r.Right + 1, r.Bottom + 1}; }

void tRectAroundPoint(const TPoint& p, int32_t h, TRect& r) { r = TRect{p.X - h, p.Y - h, p.X + h, p.Y + h}; }

bool tRectInside(const TRect& inner, const TRect& outer) {
    return outer.Left <= inner.Left && inner.Right <= outer.Right && outer.Top <= inner.Top &&
        inner.Bottom <= outer.Bottom;
}

bool tRectsEqual(const TRect& a, const TRect& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

namespace {

enum : int { kBelow = 1, kAbove = 2, kLeftOf = 4, kRightOf = 8 };

int outCode(double x, double y, const TRect& r) {
    int code = 0;
    if (y > r.Bottom) code |= kBelow;
    if (y < r.Top) code |= kAbove;
    if (x < r.Left) code |= kLeftOf;
    if (x > r.Right) code |= kRightOf;
    return code;
}

}  // namespace

bool clipSegmentToTRect(double& x1, double& y1, double& x2, double& y2, const TRect& r) {
    int c1 = outCode(x1, y1, r), c2 = outCode(x2, y2, r);
    // Each endpoint needs at most two moves; rounding next to a corner could otherwise make an
    // endpoint hop between two sides for ever.
    for (int moves = 0;; ++moves) {
        if (moves > 16) return false;
        if ((c1 | c2) == 0) return true;
        if (c1 & c2) return false;
        const bool first = c1 != 0;
        const int code = first ? c1 : c2;
        double x, y;
        if (code & kBelow) {
            y = r.Bottom;
            x = x1 + (x2 - x1) * (y - y1) / (y2 - y1);
        } else if (code & kAbove) {
            y = r.Top;
            x = x1 + (x2 - x1) * (y - y1) / (y2 - y1);
        } else if (code & kRightOf) {
            x = r.Right;
            y = y1 + (y2 - y1) * (x - x1) / (x2 - x1);
        } else {
            x = r.Left;
            y = y1 + (y2 - y1) * (x - x1) / (x2 - x1);
        }
        if (first) {
            x1 = x, y1 = y;
            c1 = outCode(x1, y1, r);
        } else {
            x2 = x, y2 = y;
            c2 = outCode(x2, y2, r);
        }
    }
}

bool quadMayTouchTRect(const TPoint& p0, const TPoint& p1, const TPoint& p2, const TPoint& p3, const TRect& r) {
    const TPoint* p[] = {&p0, &p1, &p2, &p3};
    auto all = [&](auto test) { return std::all_of(std::begin(p), std::end(p), test); };
    if (all([&](const TPoint* q) { return q->X < r.Left; })) return false;
    if (all([&](const TPoint* q) { return q->X > r.Right; })) return false;
    if (all([&](const TPoint* q) { return q->Y < r.Top; })) return false;
    if (all([&](const TPoint* q) { return q->Y > r.Bottom; })) return false;
    return true;
}

bool isNotUprightTQuad(const TPoint& p0, const TPoint& p1, const TPoint&, const TPoint& p3) {
    const bool rowRight = p1.Y == p0.Y && p1.X >= p0.X;
    const bool columnDown = p3.X == p0.X && p3.Y >= p0.Y;
    return !(rowRight && columnDown);
}

}  // namespace trevix
