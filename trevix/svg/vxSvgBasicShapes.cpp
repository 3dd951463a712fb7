// The basic shapes: path, polyline and polygon, line, circle, ellipse and rect turned into open
// and closed paths, and into the vertices and directions at which markers stand.
#include <cmath>
#include <initializer_list>
#include <string>

#include "trevix/svg/vxSvgElements.h"

namespace trevix {

namespace {

// The vertices of one path and their directions, each new vertex skipped when it lies within
// the tolerance (a squared distance) of the last one.
class TmarkerVertices {
public:
    TmarkerVertices(TcoPointArray& points, TcoArray& angles, double tolerance)
        : points_(points), angles_(angles), tolerance_(tolerance) {}

    // The direction halfway between the one coming into v and the one leaving it.
    void bisector(const TcoP& p, const TcoP& v, const TcoP& n) {
        const TcoP u1 = GetUnitVector(p, v), u2 = GetUnitVector(v, n);
        add(v, GetAngle(TcoP{v.x - u1.x, v.y - u1.y}, TcoP{v.x + u2.x, v.y + u2.y}));
    }
    // The direction of the chord from the previous point to the next.
    void chord(const TcoP& p, const TcoP& v, const TcoP& n) { add(v, GetAngle(p, n)); }
    void add(const TcoP& v, double angle) {
        if (!points_.empty() && PointsNearEqual(points_.back(), v, tolerance_)) return;
        points_.push_back(v);
        angles_.push_back(angle);
    }

private:
    TcoPointArray& points_;
    TcoArray& angles_;
    double tolerance_;
};

// The first of the points that differs from the end point: a curve whose control point lies on
// its end leaves that end along the next control point, or along its chord.
TcoP apart(const TcoP& end, std::initializer_list<TcoP> points) {
    for (const TcoP& q : points)
        if (q.x != end.x || q.y != end.y) return q;
    return *points.begin();
}

double markerTolerance(TSvgReader* reader, const TDrawData& dd) {
    const double t = reader ? reader->UnscaledSquare(dd, 0.4) : 0.16;
    return std::isfinite(t) ? t : 0;
}

}  // namespace

// ---- path

void TPathElement::GetPaths(const TDrawData& dd, uint8_t mode) {
    if (PathsValid(dd, mode)) return;
    // Curves flattened as finely as the scale asks, unless that makes more points than any
    // drawing needs (huge arcs, many of them): then as their chords, which keeps the points in
    // proportion to the path's text.
    constexpr size_t maxPoints = 2000000;
    for (const double scale : {GetPrecisionScale(dd), 0.0}) {
        openPaths.clear();
        closedPaths.clear();
        size_t points = 0;
        for (const TSvgSubPath& sub : svgPath.subPaths) {
            if (sub.segs.empty()) continue;  // a lone move draws nothing
            TPathD path = sub.GetFlattenedPath(scale);
            points += path.size();
            if (points > maxPoints) break;
            (sub.isClosed ? closedPaths : openPaths).push_back(std::move(path));
        }
        if (points <= maxPoints) break;
        if (reader_)
            reader_->TellLimit(scale != 0 ? "paths of more than " + std::to_string(maxPoints) + " points draw their curves as chords"
                                          : "paths are cut at " + std::to_string(maxPoints) + " points");
    }
    if (mode == 1) ApplyOwnTransform();
}

void TPathElement::GetMarkerPaths(const TDrawData& dd, TcoPointMatrix& points, std::vector<TcoArray>& angles) {
    points.clear();
    angles.clear();
    const double scale = GetPrecisionScale(dd);
    const double tolerance = markerTolerance(reader_, dd);
    for (const TSvgSubPath& sub : svgPath.subPaths) {
        TcoPointArray& pts = points.emplace_back();
        TcoArray& angs = angles.emplace_back();
        TmarkerVertices v(pts, angs, tolerance);
        bool started = false;
        TcoP prev, c, s0, s1;
        const TSvgPathSeg* last = nullptr;
        for (const TSvgPathSeg& seg : sub.segs) {
            const TPathD flat = seg.GetFlattenedPath(scale);
            if (flat.size() < 2) continue;
            if (!started) {
                s0 = flat[0];
                s1 = flat[1];
                prev = s0;
                started = true;
            }
            c = flat[0];
            const TcoPointArray& k = seg.ctrlPts;
            switch (seg.segType) {
                case dsLine:
                    for (size_t i = 1; i < flat.size(); ++i) {
                        v.bisector(prev, c, flat[i]);
                        prev = c;
                        c = flat[i];
                    }
                    break;
                case dsArc:
                    v.bisector(prev, c, seg.ArcStartTangentPt());
                    prev = seg.ArcEndTangentPt();
                    c = seg.arc.end;
                    break;
                case dsQBez:
                    for (size_t i = 0; i + 1 < k.size(); i += 2) {
                        v.bisector(prev, c, apart(c, {k[i], k[i + 1]}));
                        prev = apart(k[i + 1], {k[i], c});
                        c = k[i + 1];
                    }
                    break;
                case dsCBez:
                    for (size_t i = 0; i + 2 < k.size(); i += 3) {
                        v.bisector(prev, c, apart(c, {k[i], k[i + 1], k[i + 2]}));
                        prev = apart(k[i + 2], {k[i + 1], k[i], c});
                        c = k[i + 2];
                    }
                    break;
                case dsQSpline:
                    for (const TcoP& end : k) {
                        const TcoP control = ReflectPoint(prev, c);
                        v.bisector(prev, c, control);
                        prev = control;
                        c = end;
                    }
                    break;
                case dsCSpline:
                    for (size_t i = 0; i + 1 < k.size(); i += 2) {
                        v.bisector(prev, c, ReflectPoint(prev, c));
                        prev = k[i];
                        c = k[i + 1];
                    }
                    break;
                default:
                    v.bisector(prev, c, flat[1]);
                    prev = flat[flat.size() - 2];
                    c = flat.back();
                    break;
            }
            last = &seg;
        }
        if (!last) continue;
        if (last->segType == dsClose) {
            // The start marker of a closed sub-path points along the closing bisector.
            v.bisector(prev, s0, s1);
            if (!angs.empty()) angs.front() = angs.back();
        } else {
            v.add(c, GetAngle(prev, c));
        }
    }
}

// ---- polyline and polygon

bool TPolyElement::IsPolygon() const { return NameHash() == GetHash("polygon"); }

void TPolyElement::ParsePoints(std::string_view text) {
    points.clear();
    const char* p = text.data();
    const char* end = p + text.size();
    TcoP q;
    while (ParseNextNum(p, end, !points.empty(), q.x) && ParseNextNum(p, end, true, q.y)) points.push_back(q);
    points.shrink_to_fit();
}

void TPolyElement::GetPaths(const TDrawData& dd, uint8_t mode) {
    if (PathsValid(dd, mode)) return;
    if (!points.empty()) (IsPolygon() ? closedPaths : openPaths).push_back(points);
    if (mode == 1) ApplyOwnTransform();
}

TdRect TPolyElement::GetRect(const TDrawData& dd, bool untransformed) {
    const TdRect r = GetBoundsD(points);
    return untransformed ? r : MatrixApply(dd.matrix, r);
}

void TPolyElement::GetMarkerPaths(const TDrawData& dd, TcoPointMatrix& paths, std::vector<TcoArray>& angles) {
    paths.assign(1, {});
    angles.assign(1, {});
    TmarkerVertices v(paths[0], angles[0], markerTolerance(reader_, dd));
    const size_t n = points.size();
    if (n == 0) return;
    if (n == 1) {
        v.add(points[0], 0);
        return;
    }
    if (IsPolygon()) {
        TcoP prev = points[n - 1];
        for (size_t i = 0; i + 1 < n; ++i) {
            v.chord(prev, points[i], points[i + 1]);
            prev = points[i];
        }
        v.chord(prev, points[n - 1], points[0]);
        // The closing vertex repeats the first point (the tolerance does not apply to it).
        paths[0].push_back(points[0]);
        angles[0].push_back(GetAngle(points[n - 1], points[1]));
    } else {
        TcoP prev = points[0];
        for (size_t i = 0; i + 1 < n; ++i) {
            v.chord(prev, points[i], points[i + 1]);
            prev = points[i];
        }
        v.add(points[n - 1], GetAngle(prev, points[n - 1]));
    }
}

// ---- line

void TLineElement::GetPaths(const TDrawData& dd, uint8_t mode) {
    if (PathsValid(dd, mode)) return;
    openPaths.push_back(TPathD{ResolvePoint(pt1, dd), ResolvePoint(pt2, dd)});
    if (mode == 1) ApplyOwnTransform();
}

TdRect TLineElement::GetRect(const TDrawData& dd, bool untransformed) {
    GetPaths(dd, 2);
    const TdRect r = GetBoundsD(openPaths);
    return untransformed ? r : MatrixApply(dd.matrix, r);
}

void TLineElement::GetMarkerPaths(const TDrawData& dd, TcoPointMatrix& points, std::vector<TcoArray>& angles) {
    const TcoP a = ResolvePoint(pt1, dd), b = ResolvePoint(pt2, dd);
    const double angle = GetAngle(a, b);
    points.assign(1, TcoPointArray{a, b});
    angles.assign(1, TcoArray{angle, angle});
}

// ---- circle and ellipse

void TEllipticElement::AddEllipse(const TDrawData& dd, uint8_t mode, const TcoP& r) {
    const TcoP c = ResolvePoint(centre, dd);
    ellipseRect = TdRect{c.x - r.x, c.y - r.y, c.x + r.x, c.y + r.y};
    TPathD path = Ellipse(ellipseRect, GetPrecisionScale(dd));
    if (!path.empty()) closedPaths.push_back(std::move(path));
    if (mode == 1) ApplyOwnTransform();
}

TdRect TEllipticElement::GetRect(const TDrawData& dd, bool untransformed) {
    GetPaths(dd, 2);
    return untransformed ? ellipseRect : MatrixApply(dd.matrix, ellipseRect);
}

void TCircleElement::GetPaths(const TDrawData& dd, uint8_t mode) {
    if (PathsValid(dd, mode)) return;
    if (!radius.IsValid()) return;
    const double r = ResolveDiagonal(radius, dd);
    AddEllipse(dd, mode, TcoP{r, r});
}

void TEllipseElement::GetPaths(const TDrawData& dd, uint8_t mode) {
    if (PathsValid(dd, mode)) return;
    if (!radii.X.IsValid() && !radii.Y.IsValid()) return;
    TValuePoint r = radii;
    if (!r.X.IsValid()) r.X = r.Y;
    if (!r.Y.IsValid()) r.Y = r.X;
    AddEllipse(dd, mode, ResolvePoint(r, dd));
}

// ---- rect

TRectElement::TRectElement(TBaseElement* parent, TSvgXmlEl* xmlEl) : TShapeElement(parent, xmlEl) {
    // A rect without width or height is empty, not the size of the viewport.
    elRectWH.left.SetValue(0);
    elRectWH.top.SetValue(0);
    elRectWH.width.SetValue(0);
    elRectWH.height.SetValue(0);
}

bool TRectElement::IsCurved() const {
    return (radii.X.IsValid() && radii.X.rawVal > 0) || (radii.Y.IsValid() && radii.Y.rawVal > 0);
}

namespace {

TdRect rectOf(const TBaseElement& e, const TDrawData& dd) {
    double x = 0, y = 0, w = 0, h = 0;
    e.GetX(dd, x);
    e.GetY(dd, y);
    e.GetWidth(dd, w);
    e.GetHeight(dd, h);
    return TdRect{x, y, x + w, y + h};
}

}  // namespace

void TRectElement::GetPaths(const TDrawData& dd, uint8_t mode) {
    if (PathsValid(dd, mode)) return;
    const TdRect r = rectOf(*this, dd);
    if (r.isEmpty()) return;
    double rx = radii.X.GetValue(r.width(), FontSizeOf(dd)), ry = radii.Y.GetValue(r.height(), FontSizeOf(dd));
    if (rx > 0 || ry > 0) {
        if (rx > 0 && !(ry > 0)) ry = rx;
        if (!(rx > 0)) rx = ry;
        closedPaths.push_back(RoundRect(r, rx, ry, GetPrecisionScale(dd)));
    } else {
        closedPaths.push_back(Rectangle(r));
    }
    if (mode == 1) ApplyOwnTransform();
}

void TRectElement::GetMarkerPaths(const TDrawData& dd, TcoPointMatrix& points, std::vector<TcoArray>& angles) {
    points.assign(1, {});
    angles.assign(1, {});
    const TdRect r = rectOf(*this, dd);
    if (r.isEmpty()) return;
    const TPathD corners = Rectangle(r);
    for (size_t i = 0; i < 4; ++i) {
        points[0].push_back(corners[i]);
        angles[0].push_back(GetAngle(corners[(i + 3) % 4], corners[(i + 1) % 4]));
    }
    points[0].push_back(corners[0]);
    angles[0].push_back(angles[0][0]);
}

}  // namespace trevix
