#include "trevix/canvas/vxLineJoins.h"
#include "trevix/foundation/vxMath.h"

#include <algorithm>
#include <cmath>

namespace trevix {

namespace {

constexpr double pi = 3.14159265358979323846;

// The point at distance r from c in the direction angle (y up), offsets in whole pixels.
TcoP polar(const TcoP& c, double angle, double r) {
    return TcoP{c.x + roundHalfEven(r * std::cos(angle)), c.y - roundHalfEven(r * std::sin(angle))};
}

float angleOf(const TcoP& from, const TcoP& to) { return float(std::atan2(from.y - to.y, to.x - from.x)); }

// The points of the circular arc around c from s to e: direction 0 turns with growing angle
// (counter-clockwise with y up), 1 against it. Steps keep the chord within 1/8 pixel of the circle.
void appendArc(TcoPointArray& out, const TcoP& c, const TcoP& s, const TcoP& e, double r, int direction) {
    const double a0 = std::atan2(c.y - s.y, s.x - c.x);
    const double a1 = std::atan2(c.y - e.y, e.x - c.x);
    double sweep = std::fmod(a1 - a0, 2 * pi);
    if (direction == 0 && sweep < 0) sweep += 2 * pi;
    if (direction != 0 && sweep > 0) sweep -= 2 * pi;
    out.push_back(s);
    const double tolerance = 0.125;
    const double step = r > tolerance ? 2 * std::acos(1 - tolerance / r) : pi / 2;
    const int n = std::min(256, int(std::ceil(std::fabs(sweep) / step)));
    for (int j = 1; j < n; ++j) {
        const double a = a0 + sweep * j / n;
        out.push_back(TcoP{c.x + r * std::cos(a), c.y - r * std::sin(a)});
    }
    out.push_back(e);
}

struct TpointF {
    float x, y;
};

// The point of segment u-v nearest to x, in single precision.
TpointF projectOnto(TpointF x, TpointF u, TpointF v) {
    if (u.x == v.x && u.y == v.y) return u;
    const float dx = v.x - u.x, dy = v.y - u.y;
    float t = ((x.x - u.x) * dx + (x.y - u.y) * dy) / (dx * dx + dy * dy);
    t = std::min(std::max(t, 0.0f), 1.0f);
    return TpointF{u.x + t * dx, u.y + t * dy};
}

TpointF toF(const TcoP& p) { return TpointF{float(p.x), float(p.y)}; }

double distanceToSegment(const TcoP& x, const TcoP& u, const TcoP& v) {
    const TpointF q = projectOnto(toF(x), toF(u), toF(v));
    const double dx = x.x - q.x, dy = x.y - q.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The direction from q to x (y up), 0 .. 2 pi.
double directionTo(const TpointF& q, const TcoP& x) {
    if (float(x.x) == q.x) return float(x.y) <= q.y ? pi / 2 : 3 * pi / 2;
    double a = std::atan2(q.y - x.y, x.x - q.x);
    if (a < 0) a += 2 * pi;
    return a;
}

}  // namespace

TLineJoins::TLineJoins() : TvxBaseList(int32_t(sizeof(TLineJoin)), 16) {}

void TLineJoins::setPoints(const TcoP* points, int32_t count) {
    clear();
    dirty = true;
    for (int32_t i = 0; i < count; ++i) {
        if (this->count() > 0) {
            const TcoP& last = items[size_t(this->count() - 1)].point;
            if (last.x == points[i].x && last.y == points[i].y) continue;
        }
        const int32_t k = addOne();
        items[size_t(k)] = TLineJoin{};
        items[size_t(k)].point = points[i];
    }
}

void TLineJoins::build() {
    dirty = false;
    totalLeft = totalRight = 0;
    const int32_t n = count();
    const double w = float(width);  // the width is kept in single precision
    const double h = w / 2;
    double H = h, m = 0;
    if (joinKind != jkRound) {
        const double lw = w * double(miterLimit);
        H = std::sqrt(h * h + lw * lw);
        m = std::atan(2 * double(miterLimit));
    }
    for (int32_t i = 0; i < n; ++i) {
        TLineJoin& it = items[size_t(i)];
        it.left.clear();
        it.right.clear();
        if (i == 0) {
            it.previous = items[size_t(n - 1)].point;
            it.next = items[1].point;
            it.incoming = angleOf(it.previous, it.point);
            it.outgoing = angleOf(it.point, it.next);
        } else if (i == n - 1) {
            it.previous = items[size_t(n - 2)].point;
            it.next = items[0].point;
            it.incoming = items[size_t(n - 2)].outgoing;
            it.outgoing = items[0].incoming;
        } else {
            it.previous = items[size_t(i - 1)].point;
            it.next = items[size_t(i + 1)].point;
            it.incoming = items[size_t(i - 1)].outgoing;
            it.outgoing = angleOf(it.point, it.next);
        }
        const bool end = i == 0 || i == n - 1;
        if (end && (endMode != closedPath || n == 2)) {
            const double theta = i == 0 ? it.outgoing : it.incoming;
            it.left.push_back(polar(it.point, theta + pi / 2, h));
            it.right.push_back(polar(it.point, theta - pi / 2, h));
        } else {
            buildJoin(i, h, H, m);
        }
        totalLeft += int32_t(it.left.size());
        totalRight += int32_t(it.right.size());
    }
}

void TLineJoins::buildJoin(int32_t i, double h, double H, double m) {
    TLineJoin& it = items[size_t(i)];
    const TcoP P = it.point, A = it.previous, B = it.next;
    if (it.incoming == 0 && std::fabs(P.x - A.x) < 1e-7 && std::fabs(P.y - A.y) < 1e-7)
        it.incoming = it.outgoing;  // a closing point on the first: take the way out
    const double in = it.incoming, out = it.outgoing;
    double t = out - in;
    if (t > pi)
        t -= 2 * pi;
    else if (t < -pi)
        t += 2 * pi;

    if (std::fabs(t) > pi - pi / 180) {  // the line turns back on itself
        if (joinKind == jkRound && float(width) > 3) {
            appendArc(it.left, P, polar(P, in + pi / 2, h), polar(P, in - pi / 2, h), h, 1);
            it.right.assign(it.left.rbegin(), it.left.rend());
        } else {
            const TcoP L = polar(P, in + pi / 2 - m, H), R = polar(P, in - pi / 2 + m, H);
            it.left = {L, R};
            it.right = {R, L};
        }
        return;
    }

    const double M = h / std::cos(t / 2);
    const double dA = (P.x - A.x) * (P.x - A.x) + (P.y - A.y) * (P.y - A.y);
    const double dB = (B.x - P.x) * (B.x - P.x) + (B.y - P.y) * (B.y - P.y);
    // A left turn has its outer side on the right.
    const bool leftTurn = t >= 0;
    if (!leftTurn) t = -t;
    TcoPointArray& outer = leftTurn ? it.right : it.left;
    TcoPointArray& inner = leftTurn ? it.left : it.right;
    const double so = leftTurn ? -1 : 1, si = -so;

    if (t < 0.02 + 2 * m || joinKind == jkMiter) {
        outer.push_back(polar(P, out + so * (pi / 2 + t / 2), M));
    } else if (joinKind == jkRound && float(width) > 3) {
        appendArc(outer, P, polar(P, in + so * pi / 2, h), polar(P, out + so * pi / 2, h), h, so > 0 ? 1 : 0);
    } else {
        outer.push_back(polar(P, in + so * (pi / 2 - m), H));
        outer.push_back(polar(P, out + so * (pi / 2 + m), H));
    }

    // The inner point: the miter, unless the shorter neighbour segment is too short to reach it.
    const bool nearA = dA < dB;
    const TcoP T = nearA ? polar(A, in + si * pi / 2, h) : polar(B, out + si * pi / 2, h);
    const double delta = nearA ? distanceToSegment(T, P, B) : distanceToSegment(T, P, A);
    if (i >= 1 && delta < h && t > pi / 2) {
        const TcoP far = nearA ? A : B;
        const TpointF Q = nearA ? projectOnto(toF(A), toF(P), toF(B)) : projectOnto(toF(B), toF(P), toF(A));
        inner.push_back(polar(TcoP{Q.x, Q.y}, directionTo(Q, far), h));
    } else {
        inner.push_back(polar(P, in + si * (pi / 2 + t / 2), M));
    }
}

void TLineJoins::leftOutline(bool reverse, TcoPointArray& out) {
    if (dirty && count() >= 2) build();
    out.clear();
    out.reserve(size_t(totalLeft));
    if (count() < 2) return;
    if (!reverse) {
        for (int32_t i = 0; i < count(); ++i)
            out.insert(out.end(), items[size_t(i)].left.begin(), items[size_t(i)].left.end());
    } else {
        for (int32_t i = count() - 1; i >= 0; --i)
            out.insert(out.end(), items[size_t(i)].left.rbegin(), items[size_t(i)].left.rend());
    }
}

void TLineJoins::rightOutline(TcoPointArray& out) {
    if (dirty && count() >= 2) build();
    out.clear();
    if (count() < 2) return;
    out.reserve(size_t(totalRight));
    for (int32_t i = 0; i < count(); ++i)
        out.insert(out.end(), items[size_t(i)].right.begin(), items[size_t(i)].right.end());
}

}  // namespace trevix
