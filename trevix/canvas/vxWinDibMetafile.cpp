// Metafile pictures on the DIB canvas. The metafile's player draws into the canvas's device
// context; with enumeration the canvas takes the simple records (polygons, polylines, lines,
// arcs, solid rectangle blits) and draws them with its own renderer, which snaps thin bars to
// whole pixels, and hands everything else to the player. The canvas keeps whether the picture
// held anything it recognises, so that callers can frame a picture that drew nothing.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "trevix/gdi/deviceContext.h"
#include "trevix/gdi/enhMetafile.h"
#include "trevix/canvas/vxRestore.h"
#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/foundation/vxMath.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/geometry/vxGeomVec.h"

namespace trevix {

namespace {

// The points of a poly record (bounds, a count, then 16- or 32-bit points) mapped to device
// doubles; false for a record too short for its count.
bool recordPoints(const EmfRecord& r, bool small, const TM33& m, TcoPointArray& out) {
    const EmfFields f{r};
    if (!f.has(24, 4)) return false;
    const uint64_t count = f.u32(24), each = small ? 4 : 8;
    if (!f.has(28, count * each)) return false;
    out.clear();
    out.reserve(size_t(count));
    for (uint64_t k = 0; k < count; ++k) {
        const uint32_t o = uint32_t(28 + k * each);
        const double x = small ? f.i16(o) : f.i32(o), y = small ? f.i16(o + 2) : f.i32(o + 4);
        const TcoP d = m33Map(m, x, y);
        out.push_back({d.x, d.y});
    }
    return true;
}

TM33 inverseOf(const TM33& a, bool& ok) {
    const double det = m33Determinant(a);
    ok = std::isfinite(det) && det != 0;
    if (!ok) return {};
    TM33 r;
    r.m11 = a.m22 / det;
    r.m21 = -a.m21 / det;
    r.m12 = -a.m12 / det;
    r.m22 = a.m11 / det;
    r.m13 = -(a.m13 * r.m11 + a.m23 * r.m12);
    r.m23 = -(a.m13 * r.m21 + a.m23 * r.m22);
    return r;
}

// Pixel centres lie on whole device coordinates, their borders half-way between.
double nearestPixelBorder(double v) { return std::round(v - 0.5) + 0.5; }

// Thin bars of a polygon land on whole pixels with a whole-pixel thickness: of two parallel
// edges (horizontal, or vertical with vertical set) longer than two pixels that overlap and lie
// less than 3.3 pixels apart, the first moves to a pixel border and the second 1, 2 or 3 pixels
// from it. The pairs examined are bounded by the polygon's size, so that a polygon of many
// parallel edges cannot stall the drawing.
void snapThinBars(TcoPointArray& p, bool vertical) {
    const size_t n = p.size();
    auto along = [vertical](TcoP& q) -> double& { return vertical ? q.y : q.x; };
    auto across = [vertical](TcoP& q) -> double& { return vertical ? q.x : q.y; };
    auto isEdge = [&](size_t i) {
        TcoP &a = p[i], &b = p[(i + 1) % n];
        return std::fabs(across(a) - across(b)) < 1e-7 && std::fabs(along(a) - along(b)) > 2;
    };
    std::vector<size_t> edges;
    for (size_t i = 0; i < n; ++i)
        if (isEdge(i)) edges.push_back(i);
    int64_t budget = 16 * int64_t(n) + 65536;
    for (size_t k = 0; k < edges.size(); ++k) {
        const size_t i = edges[k];
        if (!isEdge(i)) continue;
        TcoP &a = p[i], &b = p[(i + 1) % n];
        for (size_t l = k + 1; l < edges.size(); ++l) {
            if (--budget < 0) return;
            const size_t j = edges[l];
            if (!isEdge(j)) continue;
            TcoP &c = p[j], &d = p[(j + 1) % n];
            if (!rangesOverlap(along(a), along(b), along(c), along(d))) continue;
            const double gap = across(c) - across(a);
            const double distance = std::fabs(gap);
            // Edges on one line are no bar.
            if (distance < 1e-7 || distance >= 3.3) continue;
            const double pixels = distance < 1.3 ? 1 : distance < 2.3 ? 2 : 3;
            const double first = nearestPixelBorder(across(a));
            across(a) = across(b) = first;
            across(c) = across(d) = first + (gap < 0 ? -pixels : pixels);
        }
    }
}

// A device length as whole pixels, within the range of an int32.
int32_t wholePixels(double v) { return roundHalfUp(std::clamp(v, -2e9, 2e9)); }

// While a record is redrawn, the canvas clips to the context's clip (the caller's and the
// metafile's own), when that is one rectangle; a clip of several rectangles is left to the
// player (simple is then false).
class TclipToContext {
public:
    TclipToContext(TwinDib& canvas, const DeviceContext& dc) : saved_(canvas.clipRect) {
        if (!dc.hasClip()) return;
        const std::vector<TRect>& rects = dc.clipRects();
        if (rects.size() > 1) {
            simple = false;
            return;
        }
        TRect& c = canvas.clipRect;
        if (rects.empty()) {
            c = TRect{0, 0, -1, -1};  // nothing shows
            return;
        }
        c.Left = std::max(c.Left, rects[0].Left);
        c.Top = std::max(c.Top, rects[0].Top);
        c.Right = std::min(c.Right, rects[0].Right - 1);
        c.Bottom = std::min(c.Bottom, rects[0].Bottom - 1);
    }

    bool simple = true;

private:
    Trestore<TRect> saved_;
};

// Redraws what it can of one enumerated record on the canvas, which draws in device pixels
// meanwhile; everything else the player plays.
class TmetafileRedraw {
public:
    explicit TmetafileRedraw(TwinDib& canvas) : canvas_(canvas) {}

    bool operator()(EmfPlayer& player, const EmfRecord& r) {
        DeviceContext& dc = player.dc();
        bool drawn = false;
        TclipToContext clip(canvas_, dc);
        // The canvas draws a record itself only where the player would draw it plainly: not into
        // a path, not through a raster mode or a curved clip.
        const bool own = clip.simple && player.drawsPlainly();
        // The records the canvas knows; those it can draw itself come with their drawer.
        bool (TmetafileRedraw::*draw)(DeviceContext&, const EmfRecord&) = nullptr;
        switch (r.type) {
            case emr::polyBezier:
            case emr::polyBezierTo:
            case emr::polyPolyline:
            case emr::polyPolygon:
            case emr::angleArc:
            case emr::ellipse:
            case emr::chord:
            case emr::arcTo:
            case emr::polyBezier16:
            case emr::polyBezierTo16:
            case emr::polyPolyline16:
            case emr::polyPolygon16: canvas_.metafileOk = true; break;
            case emr::polygon:
            case emr::polygon16: draw = &TmetafileRedraw::polygon; break;
            case emr::polyline:
            case emr::polyline16:
            case emr::polylineTo:
            case emr::polylineTo16: draw = &TmetafileRedraw::polyline; break;
            case emr::lineTo: draw = &TmetafileRedraw::lineTo; break;
            case emr::arc: draw = &TmetafileRedraw::arc; break;
            case emr::bitBlt: draw = &TmetafileRedraw::blit; break;
            case emr::extTextOutA:
            case emr::extTextOutW:
                canvas_.metafileOk = true;
                text(player, r);
                drawn = true;
                break;
            default: break;
        }
        if (draw) {
            canvas_.metafileOk = true;
            drawn = own && (this->*draw)(dc, r);
        }
        if (!drawn) player.playRecord(r);
        return true;
    }

private:
    // Whether the context's mapping is near-uniform and its brush and/or pen are plain enough
    // for the canvas; the canvas's fill and pen then become them.
    bool simpleStyle(DeviceContext& dc, bool withBrush, bool withPen) {
        canvas_.simpleStyle = false;
        // The world transform with the placement; the window and viewport (a y-up page) only convert
        // the points.
        const TM33 m = m33Then(m33OfXForm(dc.worldTransform()), dc.placement());
        if (!(std::fabs(m.m22) > 0.0001) || !(std::fabs(m.m11 / m.m22 - 1) < 0.1) || !(m33Determinant(m) > 0) ||
            !(std::fabs(m.m21 + m.m12) <= 0.01))
            return false;
        if (withBrush) {
            const Brush& b = dc.brush();
            if (b.style == brushNull)
                canvas_.setFillColor(0);
            else if (b.style == brushSolid)
                canvas_.setFillColor(b.color | 0xFF000000);
            else
                return false;
        }
        if (withPen) {
            const Pen& p = dc.pen();
            const uint32_t style = p.style & penStyleMask;
            penVisible_ = false;
            if (style == penNull) {
                canvas_.setPenColorWidth(0, 0);
            } else if (style == penSolid && (p.extended || !(p.style & (penEndcapMask | penJoinMask)))) {
                // A pen of width 0 (and every cosmetic pen) draws one pixel wide, as the player
                // draws it. A classic pen that asks for ends or joins of its own (as WMF pens
                // may) is left to the player, which draws them.
                const bool geometric = !p.extended || (p.style & penGeometric);
                // The width through the whole mapping, the page included.
                const double w = geometric && p.width > 0 ? deviceWidth(dc.logicalToDeviceMap(), p.width) : 1.0;
                canvas_.setPenColorWidth(p.color | 0xFF000000, w);
                const bool flat = p.extended && (p.style & penEndcapMask) == penEndcapFlat;
                canvas_.setPenCap(flat ? 0 : 1);
                penVisible_ = true;
            } else {
                return false;
            }
        }
        canvas_.simpleStyle = true;
        return true;
    }

    // A logical pen width in device pixels, at least one.
    static double deviceWidth(const TM33& m, double w) {
        const double dx = m.m11 * w + m.m12 * w, dy = m.m21 * w + m.m22 * w;
        const double d = std::hypot(dx, dy) / std::sqrt(2.0);
        return std::isfinite(d) ? std::max(d, 1.0) : 1.0;
    }

    bool polygon(DeviceContext& dc, const EmfRecord& r) {
        if (!simpleStyle(dc, true, true)) return false;
        TcoPointArray points;
        if (!recordPoints(r, r.type == emr::polygon16, dc.logicalToDeviceMap(), points)) return false;
        if (points.size() < 3) return false;
        snapThinBars(points, false);
        snapThinBars(points, true);
        canvas_.setFillRule(dc.polyFillMode() == fillWinding);
        canvas_.drawPolygon(points);
        return true;
    }

    bool polyline(DeviceContext& dc, const EmfRecord& r) {
        if (!simpleStyle(dc, false, true)) return false;
        const bool small = r.type == emr::polyline16 || r.type == emr::polylineTo16;
        const bool fromPosition = r.type == emr::polylineTo || r.type == emr::polylineTo16;
        const TM33 m = dc.logicalToDeviceMap();
        TcoPointArray points;
        if (!recordPoints(r, small, m, points)) return false;
        if (fromPosition) {
            if (points.empty()) return false;
            const TPoint c = dc.currentPosition();
            points.insert(points.begin(), m33Map(m, c.X, c.Y));
            // The last point becomes the current position, in logical units.
            const EmfFields f{r};
            const uint32_t last = uint32_t(28 + (points.size() - 2) * (small ? 4 : 8));
            dc.moveTo(small ? f.i16(last) : f.i32(last), small ? f.i16(last + 2) : f.i32(last + 4));
        }
        if (penVisible_ && points.size() >= 2) canvas_.polyline(points);
        return true;
    }

    bool lineTo(DeviceContext& dc, const EmfRecord& r) {
        const EmfFields f{r};
        if (!f.has(8, 8) || !simpleStyle(dc, false, true)) return false;
        const TM33 m = dc.logicalToDeviceMap();
        const TPoint from = dc.currentPosition();
        const int32_t x = f.i32(8), y = f.i32(12);
        dc.moveTo(x, y);
        if (penVisible_) {
            const TcoP a = m33Map(m, from.X, from.Y), b = m33Map(m, x, y);
            canvas_.line(a.x, a.y, b.x, b.y);
        }
        return true;
    }

    // The arc is flattened in logical units and each point mapped, so that it keeps its shape
    // under any near-uniform mapping, rotations included.
    bool arc(DeviceContext& dc, const EmfRecord& r) {
        const EmfFields f{r};
        if (!f.has(8, 32) || !simpleStyle(dc, false, true)) return false;
        if (!penVisible_) return true;
        const TM33 m = dc.logicalToDeviceMap();
        // The box as the context draws ellipses: right and bottom lie outside it.
        const double l = std::min(f.i32(8), f.i32(16)), right = std::max(f.i32(8), f.i32(16)) - 1.0;
        const double t = std::min(f.i32(12), f.i32(20)), b = std::max(f.i32(12), f.i32(20)) - 1.0;
        const double cx = (l + right) / 2, cy = (t + b) / 2, rx = (right - l) / 2, ry = (b - t) / 2;
        if (!(rx > 0) || !(ry > 0)) return true;
        // Angles as seen on the screen (y upward), counter-clockwise growing.
        auto angle = [&](double x, double y) { return std::atan2(-(y - cy) / ry, (x - cx) / rx); };
        const double a0 = angle(f.i32(24), f.i32(28)), a1 = angle(f.i32(32), f.i32(36));
        const bool clockwise = dc.arcDirection() == arcClockwise;
        double sweep = clockwise ? a0 - a1 : a1 - a0;
        while (sweep <= 1e-12) sweep += 2 * std::numbers::pi;
        // Pieces enough to stay within a quarter pixel of the curve.
        const double radius = std::max(rx, ry) * std::sqrt(std::fabs(m33Determinant(m)));
        const double step = radius > 0.5 ? 2 * std::acos(std::max(0.0, 1 - 0.25 / radius)) : std::numbers::pi / 4;
        const double pieces = std::ceil(sweep / std::max(step, 1e-3));
        const int32_t n = std::isfinite(pieces) ? int32_t(std::clamp(pieces, 4.0, 1024.0)) : 4;
        TcoPointArray points;
        points.reserve(size_t(n) + 1);
        for (int32_t i = 0; i <= n; ++i) {
            const double a = a0 + (clockwise ? -sweep : sweep) * i / n;
            const TcoP d = m33Map(m, cx + rx * std::cos(a), cy - ry * std::sin(a));
            points.push_back({d.x, d.y});
        }
        canvas_.polyline(points);
        return true;
    }

    // A blit without a picture that paints black, white or the brush.
    bool blit(DeviceContext& dc, const EmfRecord& r) {
        const EmfFields f{r};
        if (!f.has(0, 100)) return false;
        const int32_t x = f.i32(24), y = f.i32(28), cx = f.i32(32), cy = f.i32(36);
        const uint32_t rop = f.u32(40);
        if ((f.u32(88) != 0 && f.u32(96) != 0) || cy < 0) return false;
        if (rop != ropBlackness && rop != ropPatCopy && rop != ropWhiteness) return false;
        if (!simpleStyle(dc, true, false)) return false;
        Tcolor32 colour = 0xFF000000;
        if (rop == ropWhiteness)
            colour = 0xFFFFFFFF;
        else if (rop == ropPatCopy)
            colour = dc.brush().style == brushSolid ? (dc.brush().color | 0xFF000000) : 0;
        if (colour == 0) return true;
        // The corners, on pixel borders as the context fills rectangles.
        const TM33 m = dc.logicalToDeviceMap();
        TcoP c[4];
        const double xs[4] = {double(x), double(x) + cx, double(x) + cx, double(x)};
        const double ys[4] = {double(y), double(y), double(y) + cy, double(y) + cy};
        for (int k = 0; k < 4; ++k) {
            const TcoP d = m33Map(m, xs[k], ys[k]);
            c[k] = {d.x - 0.5, d.y - 0.5};
        }
        const double h = std::fabs(c[0].y - c[3].y);
        if (std::fabs(c[0].y - c[1].y) < 1e-7 && h < 2.2) {
            // A thin horizontal bar is a line on whole pixel rows.
            const double rows = std::max(1.0, std::round(h));
            const double top = nearestPixelBorder(std::min(c[0].y, c[3].y) + (h - rows) / 2);
            c[0].y = c[1].y = top;
            c[2].y = c[3].y = top + rows;
        }
        canvas_.setFillColor(colour);
        canvas_.fillQuad(c[0], c[1], c[2], c[3]);
        return true;
    }

    // Text is the player's; nearly even scales become even, and a clip rectangle grows a little
    // so that the glyphs' anti-aliased edges are not cut.
    void text(EmfPlayer& player, const EmfRecord& r) {
        DeviceContext& dc = player.dc();
        const TM33 savedPlacement = dc.placement();
        const TM33 m = dc.logicalToDeviceMap();
        if (dc.graphicsMode() == gmAdvanced && std::fabs(m.m22) > 0.0001 && std::fabs(m.m11 - m.m22) >= 1e-6 &&
            std::fabs(m.m11 / m.m22 - 1) <= 0.08) {
            // The placement that turns the context's own mapping into the even one.
            dc.setPlacement(TM33{});
            bool ok = false;
            const TM33 own = inverseOf(dc.logicalToDeviceMap(), ok);
            TM33 even = m;
            even.m22 = m.m11;
            dc.setPlacement(ok ? m33Then(own, even) : savedPlacement);
        }
        const EmfFields f{r};
        if (f.has(0, 76) && (f.u32(52) & textOutClipped)) {
            const TM33 now = dc.logicalToDeviceMap();
            const double ux = std::hypot(now.m11, now.m21), uy = std::hypot(now.m12, now.m22);
            const int64_t gx = ux > 1e-9 ? int64_t(std::min(std::ceil(1 / ux), 1e9)) : 0;
            const int64_t gy = uy > 1e-9 ? int64_t(std::min(std::ceil(2 / uy), 1e9)) : 0;
            std::vector<uint8_t> copy(r.data, r.data + r.size);
            auto field = [&](uint32_t o) { return int64_t(f.i32(o)); };
            auto put = [&](uint32_t o, int64_t v) {
                const int32_t c = int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
                writeLe32(copy.data() + o, uint32_t(c));
            };
            const int64_t left = field(56), top = field(60), right = field(64), bottom = field(68);
            const int64_t sx = left <= right ? 1 : -1, sy = top <= bottom ? 1 : -1;
            put(56, left - sx * gx);
            put(64, right + sx * gx);
            put(60, top - sy * gy);
            put(68, bottom + sy * gy);
            player.playRecord(EmfRecord{r.type, r.size, copy.data()});
        } else {
            player.playRecord(r);
        }
        dc.setPlacement(savedPlacement);
    }

    TwinDib& canvas_;
    bool penVisible_ = false;
};

}  // namespace

void TwinDib::drawMetafile(TObject& object, const TcoRect& rect, bool enumerate) {
    metafileOk = true;
    auto* metafile = dynamic_cast<TMetafile*>(&object);
    if (!metafile || metafile->empty() || !memoryDC || !pixels || !clipMayTouch(rect)) return;
    const std::shared_ptr<const EnhMetafile> emf = metafile->handle();
    DeviceContext& dc = *memoryDC;
    dibPixels();

    auto play = [&](const TRect& destination) {
        if (!enumerate) {
            playEnhMetafile(dc, *emf, destination);
            return;
        }
        // The records draw in device pixels; the transform is put back also when drawing fails.
        const Trestore<TM33> keptMatrix(transform->matrix);
        applyInverseDeviceAT();
        metafileOk = false;
        enumEnhMetafile(dc, *emf, destination, TmetafileRedraw(*this));
    };

    const double width = std::fabs(rect.right - rect.left), height = std::fabs(rect.top - rect.bottom);
    const int32_t level = dc.saveDC();
    dc.setClipRect(TRect{clipRect.Left, clipRect.Top, clipRect.Right + 1, clipRect.Bottom + 1});
    try {
        const TM33& t = transform->matrix;
        if (transform->isUniformScale()) {
            const TRect R = worldRectToDevice(rect);
            const double w = std::nearbyint(std::min(width * t.m11 * scaleX, 2e9));
            const double h = std::nearbyint(std::min(height * t.m11 * scaleY, 2e9));
            const TRect destination{R.Left, R.Top, int32_t(std::clamp(R.Left + w, -2e9, 2e9)),
                                    int32_t(std::clamp(R.Top + h, -2e9, 2e9))};
            play(destination);
            if (trackDirty) addDirtyRect(destination.Left, destination.Top, destination.Right, destination.Bottom);
        } else {
            // The canvas matrix becomes the context's world transform, in device pixels (y down)
            // about the middle of the rectangle's device image; the picture plays into its size
            // centred on the origin.
            double cx, cy;
            worldToDeviceF((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, cx, cy);
            const TxForm x{float(t.m11), float(-t.m21), float(-t.m12), float(t.m22), float(cx), float(cy)};
            dc.setGraphicsMode(gmAdvanced);
            if (dc.setWorldTransform(x)) {
                const int32_t w = wholePixels(width * scaleX), h = wholePixels(height * scaleY);
                const int32_t left = -(w / 2), top = -(h / 2);
                play(TRect{left, top, left + w, top + h});
                if (trackDirty) {
                    TPoint corners[4];
                    worldRectCornersToDevice(rect, corners);
                    addDirtyQuad(corners);
                }
            }
        }
    } catch (...) {
        dc.restoreDC(level);
        throw;
    }
    dc.restoreDC(level);
}

}  // namespace trevix
