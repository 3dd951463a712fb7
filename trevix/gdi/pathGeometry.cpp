#include "trevix/gdi/pathGeometry.h"

#include <algorithm>
#include <cmath>

namespace trevix {

namespace {

TcoP mapped(const TxForm& m, TcoPB4 p) {
    return {p.x * double(m.m11) + p.y * double(m.m21) + m.dx, p.x * double(m.m12) + p.y * double(m.m22) + m.dy};
}

double distanceToChord(TcoP p, TcoP a, TcoP b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    if (len < 1e-12) return std::hypot(p.x - a.x, p.y - a.y);
    return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / len;
}

// Appends the cubic's points after p0 (p0 itself excluded), splitting it in halves until both
// control points lie within the tolerance of the chord.
void flattenCubic(TcoP p0, TcoP p1, TcoP p2, TcoP p3, double tolerance, int depth, std::vector<TcoP>& out) {
    if (depth >= 16 || (distanceToChord(p1, p0, p3) <= tolerance && distanceToChord(p2, p0, p3) <= tolerance)) {
        out.push_back(p3);
        return;
    }
    const TcoP a{(p0.x + p1.x) / 2, (p0.y + p1.y) / 2}, b{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2},
        c{(p2.x + p3.x) / 2, (p2.y + p3.y) / 2};
    const TcoP d{(a.x + b.x) / 2, (a.y + b.y) / 2}, e{(b.x + c.x) / 2, (b.y + c.y) / 2};
    const TcoP m{(d.x + e.x) / 2, (d.y + e.y) / 2};
    flattenCubic(p0, a, d, m, tolerance, depth + 1, out);
    flattenCubic(m, e, c, p3, tolerance, depth + 1, out);
}

}  // namespace

TcoPB4 transformPoint(const TxForm& m, TcoPB4 p) {
    return {p.x * m.m11 + p.y * m.m21 + m.dx, p.x * m.m12 + p.y * m.m22 + m.dy};
}

TxForm multiplyMatrix(const TxForm& a, const TxForm& b) {
    TxForm r;
    r.m11 = a.m11 * b.m11 + a.m12 * b.m21;
    r.m12 = a.m11 * b.m12 + a.m12 * b.m22;
    r.m21 = a.m21 * b.m11 + a.m22 * b.m21;
    r.m22 = a.m21 * b.m12 + a.m22 * b.m22;
    r.dx = a.dx * b.m11 + a.dy * b.m21 + b.dx;
    r.dy = a.dx * b.m12 + a.dy * b.m22 + b.dy;
    return r;
}

int32_t PathGeometry::open() {
    if (open_ || closedOnce_) return geometryWrongState;
    figures_.clear();
    open_ = true;
    inFigure_ = false;
    return 0;
}

int32_t PathGeometry::close() {
    if (!open_) return geometryWrongState;
    if (inFigure_) endFigure(false);
    open_ = false;
    closedOnce_ = true;
    return 0;
}

PathGeometry::Figure* PathGeometry::current() {
    return open_ && inFigure_ && !figures_.empty() ? &figures_.back() : nullptr;
}

void PathGeometry::beginFigure(TcoPB4 start, bool filled) {
    if (!open_) return;
    if (inFigure_) endFigure(false);
    Figure f;
    f.start = start;
    f.filled = filled;
    figures_.push_back(std::move(f));
    inFigure_ = true;
}

void PathGeometry::addLine(TcoPB4 p) {
    if (Figure* f = current()) {
        f->kinds.push_back(lineSegment);
        f->points.push_back(p);
    }
}

void PathGeometry::addLines(const TcoPB4* points, int32_t count) {
    for (int32_t i = 0; i < count; ++i) addLine(points[i]);
}

void PathGeometry::addBezier(TcoPB4 c1, TcoPB4 c2, TcoPB4 end) {
    if (Figure* f = current()) {
        f->kinds.push_back(cubicSegment);
        f->points.insert(f->points.end(), {c1, c2, end});
    }
}

void PathGeometry::addBeziers(const TcoPB4* points, int32_t count) {
    for (int32_t i = 0; i < count; ++i) addBezier(points[3 * i], points[3 * i + 1], points[3 * i + 2]);
}

void PathGeometry::addQuadraticBezier(TcoPB4 control, TcoPB4 end) {
    Figure* f = current();
    if (!f) return;
    const TcoPB4 from = f->points.empty() ? f->start : f->points.back();
    // The cubic that traces the same parabola.
    const TcoPB4 c1{from.x + 2.0f / 3.0f * (control.x - from.x), from.y + 2.0f / 3.0f * (control.y - from.y)};
    const TcoPB4 c2{end.x + 2.0f / 3.0f * (control.x - end.x), end.y + 2.0f / 3.0f * (control.y - end.y)};
    addBezier(c1, c2, end);
}

void PathGeometry::endFigure(bool closed) {
    if (Figure* f = current()) f->closed = closed;
    inFigure_ = false;
}

void PathGeometry::flatten(const TxForm& transform, float tolerance, TcoPointMatrix& out) const {
    const double tol = tolerance > 0 ? tolerance : 0.25;
    for (const Figure& f : figures_) {
        TcoPointArray pts;
        TcoP last = mapped(transform, f.start);
        pts.push_back(last);
        size_t k = 0;
        for (uint8_t kind : f.kinds) {
            if (kind == lineSegment) {
                last = mapped(transform, f.points[k++]);
                pts.push_back(last);
            } else {
                const TcoP c1 = mapped(transform, f.points[k]), c2 = mapped(transform, f.points[k + 1]),
                           e = mapped(transform, f.points[k + 2]);
                k += 3;
                flattenCubic(last, c1, c2, e, tol, 0, pts);
                last = e;
            }
        }
        out.push_back(std::move(pts));
    }
}

int32_t PathGeometry::simplifyToLines(const TxForm& transform, float tolerance, SimplifiedGeometrySink& sink) const {
    if (open_) return geometryWrongState;
    sink.setFillMode(fillMode_);
    TcoPointMatrix polys;
    flatten(transform, tolerance, polys);
    std::vector<TcoPB4> line;
    for (size_t i = 0; i < polys.size(); ++i) {
        const TcoPointArray& poly = polys[i];
        sink.beginFigure({static_cast<float>(poly[0].x), static_cast<float>(poly[0].y)}, figures_[i].filled);
        line.clear();
        for (size_t j = 1; j < poly.size(); ++j)
            line.push_back({static_cast<float>(poly[j].x), static_cast<float>(poly[j].y)});
        if (!line.empty()) sink.addLines(line.data(), static_cast<int32_t>(line.size()));
        sink.endFigure(figures_[i].closed);
    }
    return 0;
}

}  // namespace trevix
