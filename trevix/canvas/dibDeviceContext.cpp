#include "trevix/canvas/dibDeviceContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "trevix/gdi/vxBlend.h"
#include "trevix/canvas/vxCanvasVpr.h"
#include "trevix/geometry/vxGeomTRect.h"

namespace trevix {

namespace {

// Signed area (positive: clockwise on the screen).
double areaOf(const TfloatPolygon& p) {
    double a = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += double(p[j].x) * p[i].y - double(p[i].x) * p[j].y;
    return a / 2;
}

void addOriented(TfloatPolyPolygon& out, TfloatPolygon p) {
    if (p.size() < 3) return;
    const double a = areaOf(p);
    if (!(std::fabs(a) > 1e-9)) return;
    if (a < 0) std::reverse(p.begin(), p.end());
    out.push_back(std::move(p));
}

TcoPB4 pt(double x, double y) { return TcoPB4{float(x + 0.5), float(y + 0.5)}; }

void addDisc(TfloatPolyPolygon& out, TcoP c, double r) {
    if (!std::isfinite(r)) return;
    const int32_t n = int32_t(std::clamp(std::ceil(r * 4), 8.0, 128.0));
    TfloatPolygon p;
    for (int32_t i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        p.push_back(pt(c.x + r * std::cos(a), c.y + r * std::sin(a)));
    }
    addOriented(out, std::move(p));
}

}  // namespace

TdibDeviceContext::TdibDeviceContext(TdibPixels& pixels) : pixels_(pixels) { updateTarget(); }

void TdibDeviceContext::updateTarget() { setTarget(pixels_); }

DeviceCaps TdibDeviceContext::deviceCaps() const { return DeviceContext::deviceCaps(); }

TfloatPolyPolygon TdibDeviceContext::strokeOutline(const TcoPointArray& input, bool closed, const DevicePen& pen) {
    TfloatPolyPolygon out;
    TcoPointArray line;
    for (const TcoP& p : input) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return out;
        if (line.empty() || p.x != line.back().x || p.y != line.back().y) line.push_back(p);
    }
    if (closed && line.size() > 2 && line.front().x == line.back().x && line.front().y == line.back().y)
        line.pop_back();
    const double h = std::max(pen.width, 1.0) / 2;
    if (line.size() == 1) {
        if (pen.endcap == penEndcapRound) addDisc(out, line[0], h);
        return out;
    }
    const size_t n = line.size();
    const size_t segments = closed && n > 2 ? n : n - 1;
    auto normal = [&](size_t i) {
        const TcoP a = line[i], b = line[(i + 1) % n];
        const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        return TcoP{-dy / len, dx / len};
    };
    for (size_t i = 0; i < segments; ++i) {
        TcoP a = line[i], b = line[(i + 1) % n];
        const TcoP m = normal(i);
        if (!closed && pen.endcap == penEndcapSquare) {
            const TcoP d{m.y, -m.x};  // along the segment
            if (i == 0) a = {a.x - d.x * h, a.y - d.y * h};
            if (i + 1 == segments) b = {b.x + d.x * h, b.y + d.y * h};
        }
        addOriented(out,
                    {pt(a.x + m.x * h, a.y + m.y * h), pt(b.x + m.x * h, b.y + m.y * h),
                     pt(b.x - m.x * h, b.y - m.y * h), pt(a.x - m.x * h, a.y - m.y * h)});
    }
    // Joins at the inner vertices (every vertex of a closed line).
    const size_t firstJoin = closed && n > 2 ? 0 : 1, lastJoin = closed && n > 2 ? n : n - 1;
    for (size_t k = firstJoin; k < lastJoin; ++k) {
        const TcoP v = line[k];
        if (pen.join == penJoinRound) {
            addDisc(out, v, h);
            continue;
        }
        const TcoP m1 = normal((k + n - 1) % n), m2 = normal(k);
        for (double side : {1.0, -1.0}) {
            const TcoP p1{v.x + side * m1.x * h, v.y + side * m1.y * h},
                p2{v.x + side * m2.x * h, v.y + side * m2.y * h};
            TfloatPolygon wedge{pt(v.x, v.y), pt(p1.x, p1.y)};
            if (pen.join == penJoinMiter) {
                // The miter point where the two outer edges meet, within the pen's miter limit.
                const TcoP bis{m1.x + m2.x, m1.y + m2.y};
                const double c = (bis.x * m1.x + bis.y * m1.y);
                if (c > 0.1) {
                    const double k2 = h / c;
                    const TcoP q{v.x + side * bis.x * k2, v.y + side * bis.y * k2};
                    if (std::hypot(q.x - v.x, q.y - v.y) <= pen.miterLimit * h) wedge.push_back(pt(q.x, q.y));
                }
            }
            wedge.push_back(pt(p2.x, p2.y));
            addOriented(out, std::move(wedge));
        }
    }
    if (!closed && pen.endcap == penEndcapRound) {
        addDisc(out, line.front(), h);
        addDisc(out, line.back(), h);
    }
    return out;
}

void TdibDeviceContext::render(const TfloatPolyPolygon& polygons, bool nonZero, uint32_t argb) {
    if (polygons.empty() || (argb >> 24) == 0 || !pixels_.pixels) return;
    std::vector<TRect> clips;
    if (!effectiveClip(clips)) clips.push_back({0, 0, pixels_.width, pixels_.height});
    const TRect saved = pixels_.clipRect;
    TPolygonRenderer32 renderer(pixels_);
    renderer.setFillMode(nonZero ? TPolygonRenderer32::fmNonZero : TPolygonRenderer32::fmEvenOdd);
    renderer.setColor(argb);
    for (const TRect& c : clips) {
        if (tRectIsEmpty(c)) continue;
        // The renderer's clip is inclusive.
        pixels_.clipRect = TRect{c.Left, c.Top, c.Right - 1, c.Bottom - 1};
        TRect writable;
        if (pixels_.writableRect(writable)) renderer.render(polygons);
    }
    pixels_.clipRect = saved;
}

void TdibDeviceContext::fillDevicePolygons(const TcoPointMatrix& polygons, bool winding, uint32_t argb) {
    TfloatPolyPolygon f;
    for (const TcoPointArray& p : polygons) {
        TfloatPolygon q;
        q.reserve(p.size());
        for (const TcoP& v : p) q.push_back(pt(v.x, v.y));
        if (q.size() >= 3) f.push_back(std::move(q));
    }
    render(f, winding, argb);
}

void TdibDeviceContext::strokeDevicePolylines(const TcoPointMatrix& lines, const std::vector<bool>& closed,
                                              const DevicePen& pen) {
    TfloatPolyPolygon all;
    for (size_t i = 0; i < lines.size(); ++i) {
        TfloatPolyPolygon o = strokeOutline(lines[i], i < closed.size() && closed[i], pen);
        for (TfloatPolygon& p : o) all.push_back(std::move(p));
    }
    render(all, true, pen.color);
}

void TdibDeviceContext::drawDeviceImage(const ArgbImage& image, const TRect& source, const TcoP c[3]) {
    if (!pixels_.pixels || tRectIsEmpty(source)) return;
    // Device -> source: invert the map of the source rectangle's unit square.
    const double ux = (c[1].x - c[0].x) / (source.Right - source.Left),
                 uy = (c[1].y - c[0].y) / (source.Right - source.Left);
    const double vx = (c[2].x - c[0].x) / (source.Bottom - source.Top),
                 vy = (c[2].y - c[0].y) / (source.Bottom - source.Top);
    const double det = ux * vy - uy * vx;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) return;
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(c[i].x) || !std::isfinite(c[i].y)) return;
    // The device bounding box, in pixel corners.
    const double x3 = c[1].x + c[2].x - c[0].x, y3 = c[1].y + c[2].y - c[0].y;
    const double minX = std::min({c[0].x, c[1].x, c[2].x, x3}) + 0.5,
                 maxX = std::max({c[0].x, c[1].x, c[2].x, x3}) + 0.5;
    const double minY = std::min({c[0].y, c[1].y, c[2].y, y3}) + 0.5,
                 maxY = std::max({c[0].y, c[1].y, c[2].y, y3}) + 0.5;
    std::vector<TRect> clips;
    if (!effectiveClip(clips)) clips.push_back({0, 0, pixels_.width, pixels_.height});
    for (const TRect& clip : clips) {
        const int32_t x0 = std::max<int32_t>(clip.Left, int32_t(std::clamp(std::floor(minX), -1e9, 1e9)));
        const int32_t x1 = std::min<int32_t>(clip.Right, int32_t(std::clamp(std::ceil(maxX), -1e9, 1e9)));
        const int32_t y0 = std::max<int32_t>(clip.Top, int32_t(std::clamp(std::floor(minY), -1e9, 1e9)));
        const int32_t y1 = std::min<int32_t>(clip.Bottom, int32_t(std::clamp(std::ceil(maxY), -1e9, 1e9)));
        for (int32_t y = std::max(y0, 0); y < std::min(y1, pixels_.height); ++y) {
            Tcolor32* row = pixels_.row(y);
            for (int32_t x = std::max(x0, 0); x < std::min(x1, pixels_.width); ++x) {
                // The pixel centre relative to the parallelogram's corner (centre coordinates).
                const double px = x - c[0].x, py = y - c[0].y;
                const double s = (px * vy - py * vx) / det, t = (py * ux - px * uy) / det;
                if (s < 0 || t < 0 || s >= source.Right - source.Left || t >= source.Bottom - source.Top) continue;
                const int32_t sx = source.Left + int32_t(s), sy = source.Top + int32_t(t);
                const Tcolor32 colour = image.pixels[ptrdiff_t(sy) * image.stride + sx];
                blendPixel(colour, row[x]);
            }
        }
    }
}

}  // namespace trevix
