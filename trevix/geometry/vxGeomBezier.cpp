#include "trevix/geometry/vxGeomBezier.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "trevix/geometry/vxGeomHit.h"
#include "trevix/geometry/vxGeomLine.h"
#include "trevix/geometry/vxGeomRect.h"
#include "trevix/geometry/vxGeomVec.h"

namespace trevix {

TcubicCoefficients bezierPowerCoefficients(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3) {
    TcubicCoefficients k;
    k.c = TcoP{p3.x - 3 * p2.x + 3 * p1.x - p0.x, p3.y - 3 * p2.y + 3 * p1.y - p0.y};
    k.b = TcoP{3 * (p0.x - 2 * p1.x + p2.x), 3 * (p0.y - 2 * p1.y + p2.y)};
    k.a = TcoP{3 * (p1.x - p0.x), 3 * (p1.y - p0.y)};
    k.p0 = p0;
    return k;
}

TcoP evalCubicPoly(double t, const TcubicCoefficients& k) {
    const double t2 = t * t, t3 = t2 * t;
    return TcoP{k.c.x * t3 + k.b.x * t2 + k.a.x * t + k.p0.x, k.c.y * t3 + k.b.y * t2 + k.a.y * t + k.p0.y};
}

double bezierParamAtX(double x, const TcubicCoefficients& k) {
    double lo = 0, hi = 1, mid = 0;
    do {
        const double d0 = evalCubicPoly(lo, k).x - x;
        if (d0 == 0) return lo;
        mid = (lo + hi) / 2;
        const double d1 = evalCubicPoly(mid, k).x - x;
        if (d1 == 0) return mid;
        const double s = d0 * d1;
        if (s < 0)
            hi = mid;
        else if (s > 0)
            lo = mid;
        else
            break;  // NaN: the interval would never shrink
    } while (std::fabs(hi - lo) >= 0.001);
    return mid;
}

void splitBezierAt(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3, double t, TbezierPiece& left,
                   TbezierPiece& right) {
    const double s = 1 - t;
    auto mix3 = [](double a, const TcoP& p, double b, const TcoP& q, double c, const TcoP& r) {
        return TcoP{a * p.x + b * q.x + c * r.x, a * p.y + b * q.y + c * r.y};
    };
    const TcoP m{s * s * s * p0.x + 3 * t * s * s * p1.x + 3 * t * t * s * p2.x + t * t * t * p3.x,
                 s * s * s * p0.y + 3 * t * s * s * p1.y + 3 * t * t * s * p2.y + t * t * t * p3.y};
    left = {p0, TcoP{s * p0.x + t * p1.x, s * p0.y + t * p1.y}, mix3(s * s, p0, 2 * t * s, p1, t * t, p2), m};
    right = {m, mix3(s * s, p1, 2 * t * s, p2, t * t, p3), TcoP{s * p2.x + t * p3.x, s * p2.y + t * p3.y}, p3};
}

void bezierHalfInnerControls(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3, TcoP& q, TcoP& r) {
    q = TcoP{(p0.x + 2 * p1.x + p2.x) / 4, (p0.y + 2 * p1.y + p2.y) / 4};
    r = TcoP{(p1.x + 2 * p2.x + p3.x) / 4, (p1.y + 2 * p2.y + p3.y) / 4};
}

TbezierPiece quadToCubic(const TcoP& p0, const TcoP& c, const TcoP& p2) {
    return {p0, TcoP{(p0.x + 2 * c.x) / 3, (p0.y + 2 * c.y) / 3}, TcoP{(p2.x + 2 * c.x) / 3, (p2.y + 2 * c.y) / 3}, p2};
}

int32_t bezierAnchorCount(const TcoPointArray& a) { return (static_cast<int32_t>(a.size()) + 2) / 3; }
int32_t bezierSegmentCount(const TcoPointArray& a) { return bezierAnchorCount(a) - 1; }

int bezierPointKind(int32_t i) {
    switch (i % 3) {
        case 0: return 0;
        case 1: return 2;
        default: return 1;
    }
}

int32_t bezierAnchorIndexOf(int32_t i) {
    switch (i % 3) {
        case 0: return i;
        case 1: return i - 1;
        default: return i + 1;
    }
}

int32_t bezierAnchorNumberOf(int32_t i) { return bezierAnchorIndexOf(i) / 3; }
int32_t bezierIndexOfAnchor(int32_t j) { return 3 * j; }
int32_t alignIndexDown(int32_t a, int32_t b) { return b - ((b - a) % 3); }

namespace {

// A run of consecutive anchors (nodes) of a Bezier array, wrapping past the closing anchor of a
// closed curve.
struct NodeRange {
    int32_t k = 0;  // pieces in the array
    int32_t first = 0;  // anchor number of node 0
    int32_t n = 0;  // nodes in the run
    bool closed = false;
    bool whole = false;  // the whole closed curve, all round

    // Works out the run as the spline routines take it; false when they leave the array alone.
    bool setUp(const TcoPointArray& a, int32_t from, int32_t to, bool isClosed) {
        if (a.empty() || (a.size() - 1) % 3 != 0) return false;
        k = static_cast<int32_t>((a.size() - 1) / 3);
        closed = isClosed;
        whole = closed && from == -1 && to == -1;
        if (whole) from = 0, to = k;
        if (from < 0 || to < 0 || from > k || to > k) return false;
        if (whole) {
            n = k + 2;  // the closing anchor becomes an inner node, the run goes on with anchor 1
        } else if (from >= to) {
            if (!closed) return false;
            n = k + to - from + 1;
        } else {
            n = to - from + 1;
        }
        first = from;
        return n >= 3;
    }

    int32_t anchorNumber(int32_t node) const {
        const int32_t j = first + node;
        return closed && j > k ? j - k : j;
    }
    size_t anchorIndex(int32_t node) const { return size_t(3) * anchorNumber(node); }
    size_t afterIndex(int32_t node) const {
        const int32_t j = anchorNumber(node);
        return closed && j == k ? 1 : size_t(3) * j + 1;
    }
    size_t beforeIndex(int32_t node) const {
        const int32_t j = anchorNumber(node);
        return closed && j == 0 ? size_t(3) * k - 1 : size_t(3) * j - 1;
    }
};

// Sets anchor index i, keeping the repeated closing anchor of a closed curve in step.
void setAnchor(TcoPointArray& a, const NodeRange& r, size_t i, const TcoP& p) {
    a[i] = p;
    if (r.closed) {
        const size_t last = a.size() - 1;
        if (i == 0)
            a[last] = p;
        else if (i == last)
            a[0] = p;
    }
}

}  // namespace

void smoothBezierSpline(TcoPointArray& a, int32_t first, int32_t last, bool closed) {
    NodeRange r;
    if (!r.setUp(a, first, last, closed)) return;
    const int32_t n = r.n;
    const int passes = r.whole ? 30 : 1;
    std::vector<TcoP> gamma(n), delta(n), d(n);
    for (int pass = 0; pass < passes; ++pass) {
        auto A = [&](int32_t i) { return a[r.anchorIndex(i)]; };
        d[0] = coPSub(a[r.afterIndex(0)], A(0));
        d[n - 1] = coPSub(A(n - 1), a[r.beforeIndex(n - 1)]);
        gamma[1] = TcoP{-0.25, -0.25};
        delta[1] = TcoP{(A(2).x - A(0).x - d[0].x) / 4, (A(2).y - A(0).y - d[0].y) / 4};
        for (int32_t i = 1; i <= n - 3; ++i) {
            gamma[i + 1] = TcoP{-1 / (gamma[i].x + 4), -1 / (gamma[i].y + 4)};
            delta[i + 1] = TcoP{-(A(i + 2).x - A(i).x - delta[i].x) * gamma[i + 1].x,
                                -(A(i + 2).y - A(i).y - delta[i].y) * gamma[i + 1].y};
        }
        for (int32_t i = n - 2; i >= 1; --i) {
            d[i] = TcoP{gamma[i].x * d[i + 1].x + delta[i].x, gamma[i].y * d[i + 1].y + delta[i].y};
            const TcoP anchor = A(i);
            a[r.beforeIndex(i)] = coPSub(anchor, d[i]);
            a[r.afterIndex(i)] = coPAdd(anchor, d[i]);
        }
    }
}

void smoothBezierRing(TcoPointArray& a) {
    if (a.empty() || (a.size() - 1) % 3 != 0) return;
    const int32_t k = static_cast<int32_t>((a.size() - 1) / 3);
    if (k < 2) return;
    auto anchor = [&](int32_t j) { return a[size_t(3) * size_t((j % k + k) % k)]; };
    const size_t count = static_cast<size_t>(k);
    std::vector<TcoP> rhs(count), d(count, TcoP{0, 0});
    for (int32_t j = 0; j < k; ++j) rhs[size_t(j)] = coPSub(anchor(j + 1), anchor(j - 1));
    if (k > 2) {
        // The cyclic matrix (4 on the diagonal, 1 beside it and in both corners) is a tridiagonal
        // one plus a correction of rank one (Sherman and Morrison): two tridiagonal solves.
        const double gamma = -4;
        std::vector<double> diag(count, 4.0);
        diag[0] = 4 - gamma;
        diag[size_t(k - 1)] = 4 - 1 / gamma;
        std::vector<double> c(count);
        c[0] = 1 / diag[0];
        for (int32_t i = 1; i < k; ++i) c[size_t(i)] = 1 / (diag[size_t(i)] - c[size_t(i - 1)]);
        // Solves the tridiagonal system in place, by forward elimination and back substitution.
        auto solve = [&](auto& x, auto sub, auto scale) {
            x[0] = scale(x[0], c[0]);
            for (int32_t i = 1; i < k; ++i) x[size_t(i)] = scale(sub(x[size_t(i)], x[size_t(i - 1)]), c[size_t(i)]);
            for (int32_t i = k - 2; i >= 0; --i)
                x[size_t(i)] = sub(x[size_t(i)], scale(x[size_t(i + 1)], c[size_t(i)]));
        };
        std::vector<TcoP> y = rhs;
        solve(y, [](TcoP p, TcoP q) { return coPSub(p, q); }, [](TcoP p, double f) { return TcoP{p.x * f, p.y * f}; });
        std::vector<double> z(count, 0.0);
        z[0] = gamma;
        z[size_t(k - 1)] = 1;
        solve(z, [](double p, double q) { return p - q; }, [](double p, double f) { return p * f; });
        const double denom = 1 + z[0] + z[size_t(k - 1)] / gamma;
        const TcoP f{(y[0].x + y[size_t(k - 1)].x / gamma) / denom, (y[0].y + y[size_t(k - 1)].y / gamma) / denom};
        for (int32_t i = 0; i < k; ++i)
            d[size_t(i)] = TcoP{y[size_t(i)].x - f.x * z[size_t(i)], y[size_t(i)].y - f.y * z[size_t(i)]};
    }
    // Two pieces: each anchor's two neighbours are the other one, so the offsets vanish.
    for (int32_t j = 0; j < k; ++j) {
        const TcoP p = anchor(j);
        a[j == 0 ? size_t(3) * k - 1 : size_t(3) * j - 1] = coPSub(p, d[size_t(j)]);
        a[size_t(3) * j + 1] = coPAdd(p, d[size_t(j)]);
    }
}

void controlPolygonToBezier(TcoPointArray& a, int32_t first, int32_t last, bool closed, const TcoPointArray& polygon) {
    NodeRange r;
    if (!r.setUp(a, first, last, closed)) return;
    const int32_t n = r.n;
    const int32_t m = static_cast<int32_t>(polygon.size());
    if (n != m + 2) return;
    const std::vector<TcoP>& P = polygon;
    auto lerp3 = [](const TcoP& p, double wp, const TcoP& q, double wq) {
        return TcoP{(p.x * wp + q.x * wq) / 3, (p.y * wp + q.y * wq) / 3};
    };

    if (r.whole)
        a[r.beforeIndex(1)] = lerp3(P[m - 1], 1, P[0], 2);
    else
        a[r.beforeIndex(1)] = coPMidpoint(a[r.afterIndex(0)], P[0]);
    for (int32_t i = 0; i <= n - 4; ++i) {
        a[r.afterIndex(i + 1)] = lerp3(P[i], 2, P[i + 1], 1);
        a[r.beforeIndex(i + 2)] = lerp3(P[i], 1, P[i + 1], 2);
    }
    a[r.afterIndex(n - 2)] = coPMidpoint(a[r.beforeIndex(n - 1)], P[m - 1]);
    for (int32_t j = 1; j <= n - 2; ++j)
        setAnchor(a, r, r.anchorIndex(j), coPMidpoint(a[r.beforeIndex(j)], a[r.afterIndex(j)]));
}

void controlPolygonToBezierAll(TcoPointArray& a, const TcoPointArray& polygon, bool closed) {
    controlPolygonToBezier(a, 0, bezierSegmentCount(a), closed, polygon);
}

void bezierFatLineBounds(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3, double& left, double& right) {
    const double d1 = signedLineDistance(p1, p0, p3), d2 = signedLineDistance(p2, p0, p3);
    const double f = d1 * d2 > 0 ? 3.0 / 4 : 4.0 / 9;
    left = std::fabs(std::min({0.0, d1, d2})) * f;
    right = f * std::max({0.0, d1, d2});
}

void bezierFatLineQuad(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3, TcoQuad& q) {
    double left, right;
    bezierFatLineBounds(p0, p1, p2, p3, left, right);
    segmentQuadLR(p0, p3, left, right, q);
}

bool fatLineTouchesRect(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3, const TcoRect& r) {
    TcoQuad q;
    bezierFatLineQuad(p0, p1, p2, p3, q);
    if (quadCornerInCoRect(q[0], q[1], q[2], q[3], r) || coRectCornerInQuad(r, q)) return true;
    for (int i = 0; i < 4; ++i)
        if (segmentTouchesRect(r, q[i], q[(i + 1) % 4])) return true;
    return false;
}

bool bezierMayTouchRect(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3, const TcoRect& r) {
    const TcoP* p[] = {&p0, &p1, &p2, &p3};
    auto all = [&](auto test) { return std::all_of(std::begin(p), std::end(p), test); };
    if (all([&](const TcoP* q) { return q->x < r.left; })) return false;
    if (all([&](const TcoP* q) { return q->y < r.bottom; })) return false;
    if (all([&](const TcoP* q) { return q->x > r.right; })) return false;
    if (all([&](const TcoP* q) { return q->y > r.top; })) return false;
    // The band along the chord holds the piece only where its controls lie over the chord; a loop
    // or a control beyond an end leaves only the box test above.
    const double cx = p3.x - p0.x, cy = p3.y - p0.y, len2 = cx * cx + cy * cy;
    auto along = [&](const TcoP& q) { return ((q.x - p0.x) * cx + (q.y - p0.y) * cy) / len2; };
    if (!(len2 > 1e-14)) return true;
    const double a1 = along(p1), a2 = along(p2);
    if (!(a1 >= 0 && a1 <= 1 && a2 >= 0 && a2 <= 1)) return true;
    return fatLineTouchesRect(p0, p1, p2, p3, r);
}

}  // namespace trevix
