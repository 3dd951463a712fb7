#include "trevix/image32/img32Vector.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace trevix {

namespace {

constexpr double pi = std::numbers::pi;
// How far a chord may stray from its curve, in device pixels.
constexpr double flatness = 0.25;
// The most chords of a whole ellipse, and of one Bezier curve: enough for any visible size; more
// only costs memory when a damaged document asks for enormous curves.
constexpr double maxArcSteps = 2000;
constexpr double maxCurveSteps = 1000;
// The most points the round corners of one outline may take.
constexpr int64_t maxOutlinePoints = 4000000;

// The chords an arc of a radius (device pixels) and a sweep needs.
int32_t arcSteps(double radiusPx, double sweep) {
    if (!std::isfinite(radiusPx) || !std::isfinite(sweep) || !(radiusPx > 0)) return 1;
    const double step = radiusPx > flatness ? 2 * std::acos(1 - flatness / radiusPx) : pi / 2;
    const double limit = std::max(1.0, std::ceil(maxArcSteps * std::fabs(sweep) / (2 * pi)));
    return int32_t(std::clamp(std::ceil(std::fabs(sweep) / step), 1.0, limit));
}

// Chords of a curve whose second differences reach d (device pixels), after Wang's bound.
int32_t curveSteps(double d, double factor) {
    const double n = std::ceil(std::sqrt(factor * d / flatness));
    if (!std::isfinite(n)) return 1;
    return int32_t(std::clamp(n, 1.0, maxCurveSteps));
}

TcoP add(const TcoP& a, const TcoP& b) { return {a.x + b.x, a.y + b.y}; }
TcoP sub(const TcoP& a, const TcoP& b) { return {a.x - b.x, a.y - b.y}; }
TcoP mul(const TcoP& a, double f) { return {a.x * f, a.y * f}; }
double length(const TcoP& v) { return std::hypot(v.x, v.y); }
// The normal of a direction: the direction turned a quarter towards the y axis.
TcoP normal(const TcoP& d) { return {-d.y, d.x}; }

}  // namespace

// ---- rectangles

TdRect UnionRect(const TdRect& a, const TdRect& b) {
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return TdRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                  std::max(a.bottom, b.bottom)};
}

TdRect InflateRect(const TdRect& r, double dx, double dy) {
    return TdRect{r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
}

namespace {
// A coordinate as an integer that stays far from the limits of int32_t.
int32_t clampCoordinate(double v) {
    constexpr double limit = 1 << 28;
    if (std::isnan(v)) return 0;
    return int32_t(std::clamp(v, -limit, limit));
}
}  // namespace

TRect RectToOuterRect(const TdRect& r) {
    if (r.isEmpty() || !std::isfinite(r.left + r.top + r.right + r.bottom)) return TRect{};
    return TRect{clampCoordinate(std::floor(r.left)), clampCoordinate(std::floor(r.top)),
                 clampCoordinate(std::ceil(r.right)), clampCoordinate(std::ceil(r.bottom))};
}

TRect RectRound(const TdRect& r) {
    if (!std::isfinite(r.left + r.top + r.right + r.bottom)) return TRect{};
    return TRect{clampCoordinate(std::round(r.left)), clampCoordinate(std::round(r.top)),
                 clampCoordinate(std::round(r.right)), clampCoordinate(std::round(r.bottom))};
}

// ---- matrices

bool IsIdentityMatrix(const TdMatrix& m) { return m == IdentityMatrix; }

TdMatrix MatrixMultiply(const TdMatrix& a, const TdMatrix& b) {
    TdMatrix r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
}

void MatrixTranslate(TdMatrix& m, double dx, double dy) {
    m.m[2][0] += dx;
    m.m[2][1] += dy;
}

void MatrixScale(TdMatrix& m, double sx, double sy) {
    for (int i = 0; i < 3; ++i) {
        m.m[i][0] *= sx;
        m.m[i][1] *= sy;
    }
}

void MatrixRotate(TdMatrix& m, const TcoP& centre, double angle) {
    if (angle == 0) return;
    TdMatrix r;
    const double c = std::cos(angle), s = std::sin(angle);
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    MatrixTranslate(m, -centre.x, -centre.y);
    m = MatrixMultiply(m, r);
    MatrixTranslate(m, centre.x, centre.y);
}

void MatrixSkew(TdMatrix& m, double angleX, double angleY) {
    TdMatrix s;
    s.m[1][0] = std::tan(angleX);
    s.m[0][1] = std::tan(angleY);
    m = MatrixMultiply(m, s);
}

bool MatrixInvert(TdMatrix& m) {
    const double a = m.m[0][0], b = m.m[0][1], c = m.m[1][0], d = m.m[1][1], e = m.m[2][0], f = m.m[2][1];
    const double det = a * d - b * c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-300) return false;
    TdMatrix r;
    r.m[0][0] = d / det;
    r.m[0][1] = -b / det;
    r.m[1][0] = -c / det;
    r.m[1][1] = a / det;
    r.m[2][0] = (c * f - d * e) / det;
    r.m[2][1] = (b * e - a * f) / det;
    m = r;
    return true;
}

void MatrixExtractScale(const TdMatrix& m, double& sx, double& sy) {
    sx = std::hypot(m.m[0][0], m.m[0][1]);
    sy = std::hypot(m.m[1][0], m.m[1][1]);
}

double MatrixAverageScale(const TdMatrix& m) {
    double sx, sy;
    MatrixExtractScale(m, sx, sy);
    return (sx + sy) / 2;
}

TcoP MatrixApply(const TdMatrix& m, const TcoP& p) {
    return TcoP{p.x * m.m[0][0] + p.y * m.m[1][0] + m.m[2][0], p.x * m.m[0][1] + p.y * m.m[1][1] + m.m[2][1]};
}

void MatrixApply(const TdMatrix& m, TPathD& path) {
    if (IsIdentityMatrix(m)) return;
    for (TcoP& p : path) p = MatrixApply(m, p);
}

void MatrixApply(const TdMatrix& m, TPathsD& paths) {
    if (IsIdentityMatrix(m)) return;
    for (TPathD& path : paths) MatrixApply(m, path);
}

TdRect MatrixApply(const TdMatrix& m, const TdRect& r) {
    if (IsIdentityMatrix(m)) return r;
    TPathD corners{{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    MatrixApply(m, corners);
    return GetBoundsD(corners);
}

// ---- points and paths

double Distance(const TcoP& a, const TcoP& b) { return std::hypot(b.x - a.x, b.y - a.y); }

TcoP GetUnitVector(const TcoP& a, const TcoP& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    if (!(len >= 1e-6)) return TcoP{0, 0};
    return TcoP{dx / len, dy / len};
}

double GetAngle(const TcoP& a, const TcoP& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    if (dx == 0 && dy == 0) return 0;
    return std::atan2(dy, dx);
}

TcoP ReflectPoint(const TcoP& p, const TcoP& c) { return TcoP{2 * c.x - p.x, 2 * c.y - p.y}; }

bool PointsNearEqual(const TcoP& a, const TcoP& b, double distSquared) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy < distSquared;
}

namespace {

struct Tbounds {
    double l = std::numeric_limits<double>::infinity(), t = l, r = -l, b = -l;
    void add(const TPathD& path) {
        for (const TcoP& p : path) {
            l = std::min(l, p.x);
            t = std::min(t, p.y);
            r = std::max(r, p.x);
            b = std::max(b, p.y);
        }
    }
    TdRect rect() const { return l > r || t > b ? TdRect{} : TdRect{l, t, r, b}; }
};

}  // namespace

TdRect GetBoundsD(const TPathD& path) {
    Tbounds b;
    b.add(path);
    return b.rect();
}

TdRect GetBoundsD(const TPathsD& paths) {
    Tbounds b;
    for (const TPathD& path : paths) b.add(path);
    return b.rect();
}

TPathD Rectangle(const TdRect& r) {
    return TPathD{{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
}

void AppendArc(TPathD& path, const TcoP& centre, double rx, double ry, double phi, double a1, double sweep,
               double scale) {
    const int32_t n = arcSteps(std::max(std::fabs(rx), std::fabs(ry)) * scale, sweep);
    const double cp = std::cos(phi), sp = std::sin(phi);
    for (int32_t i = 0; i <= n; ++i) {
        const double a = a1 + sweep * i / n;
        const double x = rx * std::cos(a), y = ry * std::sin(a);
        path.push_back(TcoP{centre.x + x * cp - y * sp, centre.y + x * sp + y * cp});
    }
}

TPathD Ellipse(const TdRect& r, double scale) {
    TPathD path;
    if (r.isEmpty()) return path;
    AppendArc(path, r.midPoint(), r.width() / 2, r.height() / 2, 0, 0, 2 * pi, scale);
    path.pop_back();  // the end point repeats the start
    if (path.size() < 4)  // too small for chords at this scale: the four extreme points
        path = TPathD{{r.right, r.midPoint().y}, {r.midPoint().x, r.bottom}, {r.left, r.midPoint().y},
                      {r.midPoint().x, r.top}};
    return path;
}

TPathD RoundRect(const TdRect& r, double rx, double ry, double scale) {
    if (r.isEmpty()) return {};
    rx = std::min(std::fabs(rx), r.width() / 2);
    ry = std::min(std::fabs(ry), r.height() / 2);
    if (!(rx > 0) || !(ry > 0)) return Rectangle(r);
    TPathD path;
    AppendArc(path, {r.right - rx, r.top + ry}, rx, ry, 0, -pi / 2, pi / 2, scale);
    AppendArc(path, {r.right - rx, r.bottom - ry}, rx, ry, 0, 0, pi / 2, scale);
    AppendArc(path, {r.left + rx, r.bottom - ry}, rx, ry, 0, pi / 2, pi / 2, scale);
    AppendArc(path, {r.left + rx, r.top + ry}, rx, ry, 0, pi, pi / 2, scale);
    return path;
}

void AppendQBezier(TPathD& path, const TcoP& p0, const TcoP& c, const TcoP& p2, double scale) {
    const double d = length(add(sub(p0, mul(c, 2)), p2)) * scale;
    const int32_t n = curveSteps(d, 0.25);
    for (int32_t i = 1; i <= n; ++i) {
        const double t = double(i) / n, u = 1 - t;
        path.push_back(TcoP{u * u * p0.x + 2 * u * t * c.x + t * t * p2.x, u * u * p0.y + 2 * u * t * c.y + t * t * p2.y});
    }
}

void AppendCBezier(TPathD& path, const TcoP& p0, const TcoP& c1, const TcoP& c2, const TcoP& p3, double scale) {
    const double d = std::max(length(add(sub(p0, mul(c1, 2)), c2)), length(add(sub(c1, mul(c2, 2)), p3))) * scale;
    const int32_t n = curveSteps(d, 0.75);
    for (int32_t i = 1; i <= n; ++i) {
        const double t = double(i) / n, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, e = 3 * u * t * t, f = t * t * t;
        path.push_back(TcoP{a * p0.x + b * c1.x + e * c2.x + f * p3.x, a * p0.y + b * c1.y + e * c2.y + f * p3.y});
    }
}

// ---- stroking

namespace {

class Tstroker {
public:
    Tstroker(double width, TJoinStyle join, TEndStyle end, double miterLimit, double scale)
        : hw_(width / 2), join_(join), end_(end), limit_(miterLimit), scale_(scale) {}

    void stroke(const TPathD& path, TPathsD& out) {
        points_.clear();
        for (const TcoP& p : path) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
            if (points_.empty() || !PointsNearEqual(points_.back(), p, 1e-18)) points_.push_back(p);
        }
        if (end_ == esPolygon) {
            while (points_.size() > 1 && PointsNearEqual(points_.back(), points_.front(), 1e-18)) points_.pop_back();
            if (points_.size() >= 2) strokeClosed(out);
        } else if (points_.size() == 1) {
            strokeDot(out);
        } else if (points_.size() >= 2) {
            strokeOpen(out);
        }
    }

private:
    // The corner at p between the directions d1 and d2 on side s (+1 the normal's side, -1 the
    // other). The inner side runs through the vertex itself, which keeps the outline's winding
    // whole under the non-zero rule however sharp the turn.
    void addJoin(TPathD& out, const TcoP& p, const TcoP& d1, const TcoP& d2, double s) const {
        const TcoP n1 = normal(d1), n2 = normal(d2);
        const TcoP a = add(p, mul(n1, s * hw_)), b = add(p, mul(n2, s * hw_));
        const double dot = d1.x * d2.x + d1.y * d2.y, cross = d1.x * d2.y - d1.y * d2.x;
        if (dot > 1 - 1e-12) {
            out.push_back(a);
            return;
        }
        const double turn = std::atan2(cross, dot);
        if (s * turn > 0) {
            out.push_back(a);
            out.push_back(p);
            out.push_back(b);
            return;
        }
        switch (join_) {
            case jsRound:
                AppendArc(out, p, hw_, hw_, 0, std::atan2(s * n1.y, s * n1.x), turn, scale_);
                return;
            case jsMiter: {
                const double cosHalf = std::sqrt(std::max(0.0, (1 + dot) / 2));
                if (cosHalf > 1e-12 && 1 / cosHalf <= limit_) {
                    out.push_back(a);
                    out.push_back(add(p, mul(add(n1, n2), s * hw_ / (1 + dot))));
                    out.push_back(b);
                    return;
                }
                break;
            }
            default: break;
        }
        out.push_back(a);
        out.push_back(b);
    }

    void strokeOpen(TPathsD& out) const {
        const size_t n = points_.size();
        std::vector<TcoP> d(n - 1);
        for (size_t i = 0; i + 1 < n; ++i) d[i] = GetUnitVector(points_[i], points_[i + 1]);
        // Points closer than the unit vector's limit leave a zero direction: take a neighbour's.
        for (size_t i = 1; i < d.size(); ++i)
            if (d[i].x == 0 && d[i].y == 0) d[i] = d[i - 1];
        for (size_t i = d.size() - 1; i-- > 0;)
            if (d[i].x == 0 && d[i].y == 0) d[i] = d[i + 1];
        if (d[0].x == 0 && d[0].y == 0) {
            if (end_ == esButt) return;
            d.assign(d.size(), TcoP{1, 0});
        }
        TPathD left, right;
        left.push_back(add(points_[0], mul(normal(d[0]), hw_)));
        right.push_back(add(points_[0], mul(normal(d[0]), -hw_)));
        for (size_t i = 1; i + 1 < n; ++i) {
            addJoin(left, points_[i], d[i - 1], d[i], 1);
            addJoin(right, points_[i], d[i - 1], d[i], -1);
        }
        const TcoP& last = points_[n - 1];
        const TcoP& dl = d[n - 2];
        left.push_back(add(last, mul(normal(dl), hw_)));
        right.push_back(add(last, mul(normal(dl), -hw_)));

        TPathD poly = std::move(left);
        addCap(poly, last, dl);
        poly.insert(poly.end(), right.rbegin(), right.rend());
        addCap(poly, points_[0], mul(d[0], -1));
        out.push_back(std::move(poly));
    }

    // The cap at the end p of a path running in direction d, from its normal side to the other.
    void addCap(TPathD& poly, const TcoP& p, const TcoP& d) const {
        const TcoP n = normal(d);
        if (end_ == esSquare) {
            poly.push_back(add(p, add(mul(n, hw_), mul(d, hw_))));
            poly.push_back(add(p, add(mul(n, -hw_), mul(d, hw_))));
        } else if (end_ == esRound) {
            AppendArc(poly, p, hw_, hw_, 0, std::atan2(n.y, n.x), -pi, scale_);
        }
    }

    void strokeDot(TPathsD& out) const {
        const TcoP& p = points_[0];
        const TdRect box{p.x - hw_, p.y - hw_, p.x + hw_, p.y + hw_};
        if (end_ == esRound) out.push_back(Ellipse(box, scale_));
        else if (end_ == esSquare) out.push_back(Rectangle(box));
    }

    void strokeClosed(TPathsD& out) const {
        const size_t n = points_.size();
        std::vector<TcoP> d(n);
        for (size_t i = 0; i < n; ++i) d[i] = GetUnitVector(points_[i], points_[(i + 1) % n]);
        TPathD a, b;
        for (size_t i = 0; i < n; ++i) {
            const TcoP& din = d[(i + n - 1) % n];
            if (din.x == 0 && din.y == 0) continue;
            if (d[i].x == 0 && d[i].y == 0) continue;
            addJoin(a, points_[i], din, d[i], 1);
            addJoin(b, points_[i], din, d[i], -1);
        }
        if (a.size() < 2) return;
        std::reverse(b.begin(), b.end());
        out.push_back(std::move(a));
        out.push_back(std::move(b));
    }

    double hw_;
    TJoinStyle join_;
    TEndStyle end_;
    double limit_;
    double scale_;
    TPathD points_;
};

}  // namespace

TPathsD Outline(const TPathsD& paths, double width, TJoinStyle join, TEndStyle end, double miterLimit, double scale) {
    TPathsD out;
    if (!(width > 0) || !std::isfinite(width)) return out;
    // Round corners and caps as fine as the scale asks, unless so many of them would make the
    // outline huge (a wide pen at a great magnification on a long path): then as chords.
    if (join == jsRound || end == esRound) {
        double vertices = 0;
        for (const TPathD& path : paths) vertices += double(path.size());
        if (vertices * arcSteps(width / 2 * scale, 2 * pi) > double(maxOutlinePoints)) scale = 0;
    }
    Tstroker stroker(width, join, end, miterLimit, scale);
    for (const TPathD& path : paths) stroker.stroke(path, out);
    return out;
}

// ---- dashing

TcoArray ScaleDashArray(const TcoArray& dashes, double scale) {
    TcoArray out;
    double sum = 0;
    for (double d : dashes) {
        if (!std::isfinite(d) || d < 0) return {};
        sum += d;
    }
    if (!(sum > 0) || !std::isfinite(scale) || !(scale > 0)) return {};
    out.reserve(dashes.size() * 2);
    for (double d : dashes) out.push_back(d * scale);
    if (out.size() % 2 == 1)
        for (double d : dashes) out.push_back(d * scale);
    return out;
}

bool GetDashedPath(const TPathD& path, bool closed, const TcoArray& dashes, double& offset, TPathsD& out,
                   int64_t maxDashes) {
    if (dashes.empty() || path.size() < 2) return path.size() < 2;
    double period = 0;
    for (double d : dashes) period += d;
    if (!(period > 0) || !std::isfinite(period)) return false;
    double total = 0;
    const size_t n = path.size();
    const size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) total += Distance(path[i], path[(i + 1) % n]);
    if (!std::isfinite(total) || total / period * double(dashes.size()) > double(maxDashes)) return false;

    double phase = std::fmod(offset, period);
    if (phase < 0) phase += period;
    if (!std::isfinite(phase)) phase = 0;
    size_t index = 0;
    for (size_t guard = 0; phase >= dashes[index] && guard < 2 * dashes.size(); ++guard) {
        phase -= dashes[index];
        index = (index + 1) % dashes.size();
    }
    double left = dashes[index] - phase;  // what remains of the current dash
    auto isOn = [&] { return index % 2 == 0; };
    TPathD current;
    if (isOn()) current.push_back(path[0]);
    for (size_t i = 0; i < segments; ++i) {
        const TcoP a = path[i], b = path[(i + 1) % n];
        const double len = Distance(a, b);
        double along = 0;
        while (len - along > left) {
            along += left;
            const double t = along / len;
            const TcoP q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            if (isOn()) {
                current.push_back(q);
                out.push_back(std::move(current));
                current.clear();
            } else {
                current.push_back(q);
            }
            index = (index + 1) % dashes.size();
            left = dashes[index];
        }
        left -= len - along;
        if (isOn()) current.push_back(b);
    }
    if (isOn() && current.size() >= 1) {
        if (current.size() == 1) current.push_back(current[0]);
        out.push_back(std::move(current));
    }
    // Where the pattern stands now, as an offset into it.
    double standing = 0;
    for (size_t i = 0; i < index; ++i) standing += dashes[i];
    offset = standing + (dashes[index] - left);
    return true;
}

}  // namespace trevix
