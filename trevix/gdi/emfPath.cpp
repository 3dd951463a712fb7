#include "trevix/gdi/emfPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trevix {

namespace {


// Pieces of an arc of the given device radius over sweep radians that keep the chords within a
// quarter pixel of it.
int32_t piecesOfArc(double deviceRadius, double sweep) {
    const double turn = std::fabs(sweep);
    if (!std::isfinite(turn) || !std::isfinite(deviceRadius)) return 4;
    if (!(deviceRadius > 0.5)) return int32_t(std::clamp(std::ceil(turn / (std::numbers::pi / 4)), 2.0, 8.0));
    const double step = 2 * std::acos(std::max(0.0, 1 - 0.25 / deviceRadius));
    return int32_t(std::clamp(std::ceil(turn / std::max(step, 1e-3)), 4.0, 1024.0));
}

}  // namespace

void appendBezier(TcoP p0, TcoP c1, TcoP c2, TcoP p3, double tolerance, TcoPointArray& out) {
    // The second differences bound how far the chords stray from the curve: n pieces keep
    // within 3/4 * d / n^2 of it.
    const double ddx = std::max(std::fabs(p0.x - 2 * c1.x + c2.x), std::fabs(c1.x - 2 * c2.x + p3.x));
    const double ddy = std::max(std::fabs(p0.y - 2 * c1.y + c2.y), std::fabs(c1.y - 2 * c2.y + p3.y));
    const double d = std::hypot(ddx, ddy);
    double n = std::ceil(std::sqrt(0.75 * d / std::max(tolerance, 1e-3)));
    if (!std::isfinite(n)) n = 1;
    const int32_t pieces = int32_t(std::clamp(n, 1.0, 512.0));
    for (int32_t i = 1; i < pieces; ++i) {
        const double t = double(i) / pieces, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
        out.push_back({a * p0.x + b * c1.x + c * c2.x + e * p3.x, a * p0.y + b * c1.y + c * c2.y + e * p3.y});
    }
    out.push_back(p3);
}

// ---- the device path ---------------------------------------------------------------------------

void DevicePath::clear() {
    figures_.clear();
    open_ = false;
    points_ = 0;
}

DevicePath::Figure& DevicePath::current() {
    if (!open_) {
        figures_.push_back(Figure{{last_}, false});
        open_ = true;
        ++points_;
    }
    return figures_.back();
}

void DevicePath::moveTo(TcoP p) {
    if (open_ && figures_.back().points.size() < 2) {
        points_ -= figures_.back().points.size();
        figures_.pop_back();
    }
    open_ = false;
    last_ = p;
}

void DevicePath::lineTo(TcoP p) {
    if (points_ >= maxPoints) {
        cut_ = true;
        return;
    }
    current().points.push_back(p);
    ++points_;
    last_ = p;
}

void DevicePath::bezierTo(TcoP c1, TcoP c2, TcoP end) {
    if (points_ >= maxPoints) {
        cut_ = true;
        return;
    }
    TcoPointArray& pts = current().points;
    const size_t before = pts.size();
    appendBezier(last_, c1, c2, end, 0.2, pts);
    points_ += pts.size() - before;
    last_ = end;
}

void DevicePath::closeFigure() {
    if (!open_) return;
    Figure& f = figures_.back();
    f.closed = true;
    open_ = false;
    if (!f.points.empty()) last_ = f.points.front();
}

void DevicePath::addClosed(const TcoPointArray& points) {
    if (points.empty()) return;
    if (points_ >= maxPoints) {
        cut_ = true;
        return;
    }
    moveTo(points.front());
    figures_.push_back(Figure{points, true});
    points_ += points.size();
    open_ = false;
    last_ = points.front();
}

bool DevicePath::empty() const {
    for (const Figure& f : figures_)
        if (f.points.size() >= 2) return false;
    return true;
}

void DevicePath::polygons(std::vector<TcoPointArray>& out, std::vector<bool>& closed) const {
    out.clear();
    closed.clear();
    for (const Figure& f : figures_) {
        if (f.points.size() < 2) continue;
        out.push_back(f.points);
        closed.push_back(f.closed);
    }
}

// ---- shapes --------------------------------------------------------------------------------------

TcoPointArray rectangleOutline(double left, double top, double right, double bottom) {
    const double l = std::min(left, right), r = std::max(left, right) - 1;
    const double t = std::min(top, bottom), b = std::max(top, bottom) - 1;
    return {{l, t}, {r, t}, {r, b}, {l, b}};
}

namespace {

// A quarter of an ellipse about (cx, cy) from angle a0 (radians, counter-clockwise on the
// screen), appended without its first point.
void appendQuarter(TcoPointArray& p, double cx, double cy, double rx, double ry, double a0, int32_t n) {
    for (int32_t i = 1; i <= n; ++i) {
        const double a = a0 + std::numbers::pi / 2 * i / n;
        p.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
    }
}

}  // namespace

TcoPointArray roundRectOutline(double left, double top, double right, double bottom, double cornerWidth,
                               double cornerHeight, double scale) {
    const double l = std::min(left, right), r = std::max(left, right) - 1;
    const double t = std::min(top, bottom), b = std::max(top, bottom) - 1;
    const double rx = std::min(std::fabs(cornerWidth) / 2, (r - l) / 2);
    const double ry = std::min(std::fabs(cornerHeight) / 2, (b - t) / 2);
    if (!(rx > 0) || !(ry > 0)) return rectangleOutline(left, top, right, bottom);
    const int32_t n = piecesOfArc(std::max(rx, ry) * scale, std::numbers::pi / 2);
    TcoPointArray p{{r, t + ry}};
    p.reserve(size_t(4 * n + 4));
    appendQuarter(p, r - rx, t + ry, rx, ry, 0, n);
    p.push_back({l + rx, t});
    appendQuarter(p, l + rx, t + ry, rx, ry, std::numbers::pi / 2, n);
    p.push_back({l, b - ry});
    appendQuarter(p, l + rx, b - ry, rx, ry, std::numbers::pi, n);
    p.push_back({r - rx, b});
    appendQuarter(p, r - rx, b - ry, rx, ry, 3 * std::numbers::pi / 2, n);
    return p;
}

TcoPointArray ellipseOutline(double left, double top, double right, double bottom, double scale) {
    const double l = std::min(left, right), r = std::max(left, right) - 1;
    const double t = std::min(top, bottom), b = std::max(top, bottom) - 1;
    const double cx = (l + r) / 2, cy = (t + b) / 2, rx = std::fabs(r - l) / 2, ry = std::fabs(b - t) / 2;
    const int32_t n = piecesOfArc(std::max(rx, ry) * scale, 2 * std::numbers::pi);
    TcoPointArray p;
    p.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        p.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
    }
    return p;
}

TcoPointArray arcOutline(const TRect& box, TcoP start, TcoP end, bool clockwise, double scale) {
    const double l = std::min(box.Left, box.Right), r = std::max(box.Left, box.Right) - 1.0;
    const double t = std::min(box.Top, box.Bottom), b = std::max(box.Top, box.Bottom) - 1.0;
    const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
    TcoPointArray p;
    if (!(rx > 0) || !(ry > 0)) return p;
    auto angle = [&](TcoP q) { return std::atan2(-(q.y - cy) / ry, (q.x - cx) / rx); };
    const double a0 = angle(start), a1 = angle(end);
    double sweep = clockwise ? a0 - a1 : a1 - a0;
    while (sweep <= 1e-12) sweep += 2 * std::numbers::pi;
    const int32_t n = piecesOfArc(std::max(rx, ry) * scale, sweep);
    p.reserve(size_t(n) + 1);
    for (int32_t i = 0; i <= n; ++i) {
        const double a = a0 + (clockwise ? -sweep : sweep) * i / n;
        p.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
    }
    return p;
}

TcoPointArray angleArcOutline(TcoP centre, double radius, double startAngle, double sweepAngle, double scale) {
    TcoPointArray p;
    if (!std::isfinite(radius) || !std::isfinite(startAngle) || !std::isfinite(sweepAngle)) return p;
    // More than a few turns draw nothing new.
    const double sweep = std::clamp(sweepAngle, -1440.0, 1440.0) * std::numbers::pi / 180, a0 = std::fmod(startAngle, 360) * std::numbers::pi / 180;
    const int32_t n = piecesOfArc(std::fabs(radius) * scale, sweep);
    p.reserve(size_t(n) + 1);
    for (int32_t i = 0; i <= n; ++i) {
        const double a = a0 + sweep * i / n;
        p.push_back({centre.x + radius * std::cos(a), centre.y - radius * std::sin(a)});
    }
    return p;
}

}  // namespace trevix
