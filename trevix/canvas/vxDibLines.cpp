#include "trevix/canvas/vxDibLines.h"
#include "trevix/canvas/vxPenStyle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <system_error>
#include <thread>

#include "trevix/gdi/vxBlend.h"
#include "trevix/canvas/vxCanvasTables.h"
#include "trevix/canvas/vxPixelStamps.h"
#include "trevix/canvas/vxRestore.h"
#include "trevix/foundation/vxBesideThread.h"
#include "trevix/foundation/vxFpuMode.h"
#include "trevix/foundation/vxMath.h"
#include "trevix/foundation/vxMathVec.h"
#include "trevix/geometry/vxGeomLine.h"
#include "trevix/geometry/vxGeomTRect.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trevix {

namespace {

inline bool finite(double v) { return std::isfinite(v); }

inline double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// The nearest integer (halves to even) of a value that is not negative, as nearbyint gives it but
// without a library call: below 2^52 adding 2^52 leaves no fraction, so the sum is rounded as
// nearbyint rounds (in any rounding mode) and the difference is exact. Larger values and NaN come
// back unchanged.
inline double roundEvenNonNegative(double v) {
    constexpr double big = 4503599627370496.0;  // 2^52
    return v < big ? (v + big) - big : v;
}

// The ceiling and the floor of a value within the range of int32_t, without the library's
// handling of larger values: the conversion truncates toward 0, one step off where the value has
// a fraction on the far side.
inline int32_t ceilOfInt32(double v) {
    const int32_t i = int32_t(v);
    return i + (double(i) < v ? 1 : 0);
}
inline int32_t floorOfInt32(double v) {
    const int32_t i = int32_t(v);
    return i - (double(i) > v ? 1 : 0);
}

// A cell of the line-pixel matrix as the mark pen writes it: stamp, then rank, the pixel as it
// was and the mark coverage in the payload.
inline void setCell(TLinePixel& c, uint16_t stamp, uint16_t rank, Tcolor32 saved, uint8_t mark) {
    c.stamp = stamp;
    std::memcpy(c.payload, &rank, 2);
    std::memcpy(c.payload + 2, &saved, 4);
    c.payload[6] = mark;
}

// The rank of a pixel: twice its distance from the centre line, compressed above 60000.
inline uint16_t rankOf(double absD) {
    double r = roundEvenNonNegative(2 * absD);
    if (!(r < 4e9)) r = 4e9;
    uint32_t n = uint32_t(r);
    if (n > 60000) n = std::min<uint32_t>(n / 1000 + 60000, 65535);
    return uint16_t(n);
}

// Per unit of |dx| + |dy|, the reach within which the side of (dx, dy) from an approximate
// bisector may differ from its side from the bisector of the extended angles. The two directions
// differ by a few units of the last place (the extended angles are rounded to double, and so are
// their cosine and sine; the approximation rounds a few sums and square roots), the cross products
// by their own rounding: together below 1e-14, well inside this reach.
constexpr double cutReach = 1e-13;

// The unit vector of (x, y) by its length's reciprocal; false where the vector is not of a usual
// size. The unit vector of (-x, -y) is the negated one, to the bit.
[[gnu::always_inline]] inline bool unitVector(double x, double y, TcoP& unit) {
    const double l = std::sqrt(x * x + y * y);
    if (!(l > 1e-150 && l < 1e150)) return false;
    const double per = 1 / l;
    unit = {x * per, y * per};
    return true;
}

// The bisector of the turn from a to b counter-clockwise, as the extended angles give it to a few
// units of the last place, from the unit vectors of a and b (see unitVector): along the sum of the
// two unit vectors, or across their difference where that is the longer (the two are
// perpendicular, so one is at least sqrt 2 long), on the left of a. False where the turn lies near
// none or a whole turn (there the angles' rounding decides which way the bisector points).
bool approximateBisector(const TcoP& a, const TcoP& b, TcoP& dir) {
    const double pax = a.x, pay = a.y, pbx = b.x, pby = b.y;
    const double sx = pax + pbx, sy = pay + pby, tx = pbx - pax, ty = pby - pay;
    double cx = sx, cy = sy;
    const double ss = sx * sx + sy * sy, tt = tx * tx + ty * ty;
    if (ss < tt) cx = -ty, cy = tx;
    const double len = std::sqrt(std::max(ss, tt));
    if (!(len > 1)) return false;
    const double perLen = 1 / len;
    cx *= perLen;
    cy *= perLen;
    const double halfTurnSine = cross(pax, pay, cx, cy);
    if (!(std::fabs(halfTurnSine) > 1e-5)) return false;
    if (halfTurnSine < 0) cx = -cx, cy = -cy;
    dir = {cx, cy};
    return true;
}

}  // namespace

[[gnu::noinline]] void TdibLines::Tend::exactCut() const {
    if (cutExact) return;
    double half;
    bisector(cutDir, half, cutFrom.x, cutFrom.y, cutTo.x, cutTo.y);
    cutExact = true;
}

[[gnu::always_inline]] inline double TdibLines::Tend::side(double dx, double dy) const {
    const double s = cross(cutDir.x, cutDir.y, dx, dy);
    if (cutExact) return s * cutSide;
    if (const double size = std::fabs(dx) + std::fabs(dy);
        size > 1e-200 && size < 1e290 && std::fabs(s) > cutReach * size) [[likely]]
        return s * cutSide;  // the sign the extended bisector gives
    // The joint itself lies on every bisector through it (a frame whose corners lie on whole
    // pixels has one under each of its joints): it needs no extended bisector.
    if (dx == 0 && dy == 0) return s * cutSide;
    exactCut();
    return cross(cutDir.x, cutDir.y, dx, dy) * cutSide;
}

namespace {

// The reach of the approximate bisector's doubt for offsets of |dx| + |dy| up to size: within it
// side() may have to work out the extended bisector, beyond it the approximate sign stands. Past
// a size side() would not trust (see there), infinite: every offset then takes side().
inline double reachWithin(double size) { return size > 1e-150 && size < 1e290 ? cutReach * size : INFINITY; }

}  // namespace

// Where |s| passes the reach of the bound it passes that of the offset's own size, which is no
// larger (both products are rounded monotonically), and that size lies within the range side()
// trusts (|s| is at most about the size, and above 1e-163): side() would take the same sign.
[[gnu::always_inline]] inline double TdibLines::Tend::sideWithin(double dx, double dy, double reach) const {
    const double s = cross(cutDir.x, cutDir.y, dx, dy);
    if (cutExact || std::fabs(s) > reach) [[likely]]
        return s * cutSide;
    return side(dx, dy);
}

TdibLines::TdibLines(TlineHost& host) : host_(host) { ensureCanvasTables(); }

// ---------------------------------------------------------------------------------------------
// One-pixel lines

void TdibLines::plot(int32_t x, int32_t y, uint8_t coverage, Tcolor32 colour) {
    const TdibPixels& dib = host_.linePixels();
    const TRect& c = dib.clipRect;
    if (x < c.Left || x > c.Right || y < c.Top || y > c.Bottom || x < 0 || y < 0 || x >= dib.width || y >= dib.height ||
        !dib.pixels)
        return;
    if (plotPixel.code)
        plotPixel.code(plotPixel.data, x, y, coverage, colour);
    else
        blendPixelScaled(colour, dib.row(y)[x], coverage);
}

void TdibLines::plotRun(int32_t x, int32_t y, Tcolor32 colour) {
    if (plotPixel.code) {
        plot(x, y, 255, colour);
        return;
    }
    const TdibPixels& dib = host_.linePixels();
    const TRect& c = dib.clipRect;
    if (x < c.Left || x > c.Right || y < c.Top || y > c.Bottom || x < 0 || y < 0 || x >= dib.width || y >= dib.height ||
        !dib.pixels)
        return;
    blendPixel(colour, dib.row(y)[x]);
}

void TdibLines::resetThinEnds() {
    lastEndX_ = {INT32_MIN, INT32_MIN};
    lastEndY_ = {INT32_MIN, INT32_MIN};
}

// Against the pixels of the clip: a pixel x is trunc(x + 0.5).
bool TdibLines::clipThin(double& x0, double& y0, double& x1, double& y1) {
    const TRect& c = host_.linePixels().clipRect;
    const double l = c.Left - 0.5, r = c.Right + 0.5 - 1e-9, t = c.Top - 0.5, b = c.Bottom + 0.5 - 1e-9;
    if (l > r || t > b) return false;
    const double dx = x1 - x0, dy = y1 - y0;
    double u0, u1;
    if (!segmentParamsInBox(x0, y0, dx, dy, l, t, r, b, u0, u1)) return false;
    const double ax = x0 + u0 * dx, ay = y0 + u0 * dy;
    const double bx = x0 + u1 * dx, by = y0 + u1 * dy;
    x0 = ax;
    y0 = ay;
    x1 = bx;
    y1 = by;
    return true;
}

void TdibLines::drawThinSegment(Tcolor32 colour, bool drawEnd, double x0, double y0, double x1, double y1) {
    thinLast_ = {x1, y1};
    if (!finite(x0) || !finite(y0) || !finite(x1) || !finite(y1)) return;
    const double ox1 = x1, oy1 = y1;
    if (host_.clipLinesFlag() && !clipThin(x0, y0, x1, y1)) return;
    // Clipping moved the end away: the end that remains is a clip point, always drawn.
    if (x1 != ox1 || y1 != oy1) drawEnd = true;
    // Far outside the clip without clipping: nothing could land in the pixels.
    if (std::fabs(x0) > 1e9 || std::fabs(y0) > 1e9 || std::fabs(x1) > 1e9 || std::fabs(y1) > 1e9) return;
    const int32_t ex0 = int32_t(std::floor(x0 + 0.5)), ey0 = int32_t(std::floor(y0 + 0.5));
    const int32_t ex1 = int32_t(std::floor(x1 + 0.5)), ey1 = int32_t(std::floor(y1 + 0.5));
    const TRect& clip = host_.linePixels().clipRect;

    if (x0 == x1 || y0 == y1) {
        // A full-coverage run along a column or a row.
        const bool vertical = x0 == x1;
        const int32_t a = vertical ? ey0 : ex0, b = vertical ? ey1 : ex1;
        const int32_t step = b >= a ? 1 : -1;
        const int32_t lo = vertical ? clip.Top : clip.Left, hi = vertical ? clip.Bottom : clip.Right;
        if (a == b && !drawEnd) return;  // the pixel is the next segment's start
        int32_t last = drawEnd ? b : b - step;
        int32_t from = a;
        if (step > 0) {
            from = std::max(from, lo);
            last = std::min(last, hi);
            for (int32_t i = from; i <= last; ++i) vertical ? plotRun(ex0, i, colour) : plotRun(i, ey0, colour);
        } else {
            from = std::min(from, hi);
            last = std::max(last, lo);
            for (int32_t i = from; i >= last; --i) vertical ? plotRun(ex0, i, colour) : plotRun(i, ey0, colour);
        }
        return;
    }

    // A Wu line in 16.16 fixed point along the major axis.
    const bool yMajor = std::fabs(y1 - y0) >= std::fabs(x1 - x0);
    double ma0 = yMajor ? y0 : x0, mi0 = yMajor ? x0 : y0;  // major and minor coordinates
    double ma1 = yMajor ? y1 : x1, mi1 = yMajor ? x1 : y1;
    int32_t e0 = yMajor ? ey0 : ex0, e1 = yMajor ? ey1 : ex1;  // major end pixels
    bool firstIsStart = true;  // the scan begins at the segment's first point
    if (ma1 < ma0) {
        std::swap(ma0, ma1);
        std::swap(mi0, mi1);
        std::swap(e0, e1);
        firstIsStart = false;
    }
    const double slope = (mi1 - mi0) / (ma1 - ma0);
    int64_t pos = int64_t(std::trunc((mi0 + (e0 - ma0) * slope) * 65536.0));
    const int64_t step = int64_t(std::llround(slope * 65536.0));
    TPoint& lastEnd = yMajor ? lastEndY_ : lastEndX_;
    for (int32_t m = e0; m <= e1; ++m, pos += step) {
        const bool atFirst = m == e0, atLast = m == e1 && e1 != e0;
        const int32_t ip = int32_t(pos >> 16);
        if (atFirst || atLast) {
            // The segment's own end point (not its start) is left to the next segment.
            const bool isSegmentEnd = atFirst ? !firstIsStart : firstIsStart;
            if (isSegmentEnd && !drawEnd) continue;
            if (lastEnd.X == ip && lastEnd.Y == m) continue;
            lastEnd = {ip, m};
        }
        const uint8_t f = uint8_t((pos & 0xFFFF) >> 8);
        const uint8_t c0 = gammaTable[255 - f], c1 = gammaTable[f];
        if (yMajor) {
            plot(ip, m, c0, colour);
            plot(ip + 1, m, c1, colour);
        } else {
            plot(m, ip, c0, colour);
            plot(m, ip + 1, c1, colour);
        }
    }
}

void TdibLines::drawThinSegmentTo(Tcolor32 colour, double x, double y) {
    drawThinSegment(colour, false, thinLast_.x, thinLast_.y, x, y);
}

void TdibLines::drawThinPolyline(const TcoPointArray& points, Tcolor32 colour, bool closed) {
    const size_t n = points.size();
    if (n == 0) return;
    resetThinEnds();
    if (n == 1) {
        const double x = std::nearbyint(points[0].x), y = std::nearbyint(points[0].y);
        if (std::fabs(x) < 2e9 && std::fabs(y) < 2e9) {
            const TdibPixels& dib = host_.linePixels();
            const TRect& c = dib.clipRect;
            const int32_t ix = int32_t(x), iy = int32_t(y);
            if (ix >= c.Left && ix <= c.Right && iy >= c.Top && iy <= c.Bottom && ix >= 0 && iy >= 0 &&
                ix < dib.width && iy < dib.height && dib.pixels)
                blendPixel(colour, dib.row(iy)[ix]);
        }
    } else if (n == 2) {  // closed or not: one segment with its end pixel
        drawThinSegment(colour, true, points[0].x, points[0].y, points[1].x, points[1].y);
    } else {
        for (size_t i = 0; i + 1 < n; ++i)
            drawThinSegment(colour, false, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
        if (closed) drawThinSegment(colour, false, points[n - 1].x, points[n - 1].y, points[0].x, points[0].y);
    }
    host_.clipLinesFlag() = true;
}

// ---------------------------------------------------------------------------------------------
// Spans

void TdibLines::fillSpan(int32_t x1, int32_t x2, int32_t y, Tcolor32 colour) {
    TdibPixels& dib = host_.linePixels();
    TRect r;
    if (!dib.writableRect(r) || y < r.Top || y > r.Bottom) return;
    if (x1 > x2) std::swap(x1, x2);
    x1 = std::max(x1, r.Left);
    x2 = std::min(x2, r.Right);
    if (x1 > x2) return;
    colourBlendSink(colour)(dib.row(y) + x1, x1, y, x2 - x1 + 1, nullptr);
    if (host_.dirtyTracking()) host_.addDirtyRect(x1, y, x2, y);
}

// ---------------------------------------------------------------------------------------------
// Outline records

TsegmentOutlines buildSegmentOutlines(const TcoPointArray& world, const TcoPointArray& device, bool closed,
                                      double halfWidth, double coreWidth, float patternFactor,
                                      TworldToDevice& mapping) {
    const size_t n = std::min(world.size(), device.size());
    TsegmentOutlines out(n);
    if (n < 2) return out;
    const bool mirrors = mapping.mirrors();
    const size_t last = closed ? n : n - 1;
    for (size_t i = 0; i < last; ++i) {
        const size_t j = (i + 1) % n;
        double ux = world[j].x - world[i].x, uy = world[j].y - world[i].y;
        const double Lw = std::hypot(ux, uy);
        if (Lw > 0) {
            ux /= Lw;
            uy /= Lw;
        } else {
            ux = uy = 0;
        }
        if (mirrors) {
            ux = -ux;
            uy = -uy;
        }
        const TcoP o = mapping.toDevice({world[i].x + halfWidth * uy, world[i].y - halfWidth * ux});
        const double ox = o.x - device[i].x, oy = o.y - device[i].y;
        const double Dx = device[j].x - device[i].x, Dy = device[j].y - device[i].y;
        const double Ld = std::hypot(Dx, Dy);
        TsegmentOutline& r = out[i];
        if (Ld < 1e-7) {
            r.width = std::hypot(ox, oy);
            r.k = 0;
            r.period = 0;
            r.normal = {0, 0};
        } else {
            r.width = 2 * std::fabs(cross(ox, oy, Dx, Dy)) / Ld;
            r.k = (ox * Dx + oy * Dy) / Ld;
            r.period = Lw > 0 ? Ld * coreWidth * patternFactor / Lw : 0;
            r.normal = {uy, -ux};
        }
    }
    if (!closed) out[n - 1] = out[n - 2];
    return out;
}

// ---------------------------------------------------------------------------------------------
// Wide strokes

// Widths of one segment: from the pen in constant-width mode, from the record in outline mode.
void TdibLines::setupWidths(const TsegmentOutline* outline) {
    const double bevel = (pen.edgeOnly & 1) ? 0.9 : 0;
    if (outline) {
        W_ = std::max(outline->width, 0.89) + bevel;
        P_ = outline->period != 0 ? outline->period : 0.001;
        C_ = pen.coreRatio * W_;
        if (!(C_ > 0)) C_ = 0.001;
        stretch_ = P_ / (double(pen.patternFactor) * C_);
        if (!(stretch_ > 0) || !finite(stretch_)) stretch_ = 1;
    } else {
        W_ = std::max(pen.width, 0.89) + bevel;
        P_ = pen.isPatterned() ? std::max(pen.coreRatio * pen.width, 0.1) * pen.patternFactor : W_;
        C_ = pen.coreRatio * W_;
        stretch_ = 1;
    }
    if (!(P_ > 0) || !finite(P_)) P_ = 1;
    invP_ = 1 / P_;
    // No device is as wide as this: a wider stroke (a damaged doc) is drawn at this width.
    constexpr double widest = 1e5;
    if (!(W_ <= widest)) W_ = widest;
    if (!(C_ <= widest)) C_ = widest;
    E_ = (W_ + 1.4) / 2;
    We_ = pen.edge.present ? pen.edge.widthRatio * W_ : 0;
    profileLength_ = std::max(pen.profileRatio * W_, 1.0);
    widthsOfPen_ = outline == nullptr;
}

void TdibLines::setupStroke() {
    exact_ = host_.exactRendering();
    dirtyTracked_ = host_.dirtyTracking();
    crispLimit_ = host_.crispLineLimit();
    patternOffset_ = 0;
    setupWidths(nullptr);
    roundEnds_ = pen.cap == pcRound || (pen.cap == pcFlat && W_ < 1.6 && !pen.edge.present);
    selectPainter();
    // The blend routines may have been bound anew since the last stroke.
    haveLastBlend_ = false;
    vectorBlend_ = (sse2BlendRoutines() && blendPixel == sse2BlendRoutines()->blendPixel) ||
        (avx2BlendRoutines() && blendPixel == avx2BlendRoutines()->blendPixel);
    plainCoverage_ = !pen.edge.present && !(pen.profileKind >= ppFade && pen.profileKind <= ppCapPen);
    windowCount_ = pen.isPatterned() ? patternWindows(windows_) : 0;
    if (claims_) {
        const TdibPixels& dib = host_.linePixels();
        if (!(dib.pixels && dib.width > 0 && dib.height > 0)) {
            claims_ = false;
        } else if (painter_ == Tpainter::mark) {
            // Only the mark painter keeps its coverage in the canvas-sized cells; a new generation
            // of them is a stroke's clean sheet, and after every 65,530 strokes the whole sheet is
            // cleared, which other painters need not pay for.
            prepareLinePixels(dib.width, dib.height);
            stamp_ = linePixelGeneration;
        } else {
            stamp_ = 0;  // no marks of this stroke to ask for
        }
    }
}

// The claim of a pixel in a shared tile: the first segment with coverage there claims it, keeping
// the pixel as it was; a later one takes it over when its centre line is nearer (lower rank),
// starting again from the kept pixel. So the nearest segment decides each pixel.
inline bool TdibLines::claimPixel(int32_t x, int32_t y, double absD, bool hasCoverage, Tcolor32& pixel) {
    // A pixel without coverage is left alone, claimed or not.
    if (!hasCoverage) return false;
    const size_t tile = size_t(y >> tileShift) * size_t(tileColumns_) + size_t(uint32_t(x) >> tileShift);
    const size_t inTile = size_t((y & tileMask) << tileShift | (x & tileMask));
    Tclaim& cell = claimCells_[size_t(tileMarks_[tile] - sharedBase_) << (2 * tileShift) | inTile];
    const uint16_t rank = rankOf(absD);
    if (cell.claimed) {
        if (rank < cell.rank) {
            cell.rank = rank;
            pixel = cell.saved;
            return true;
        }
        return false;
    }
    cell = {pixel, rank, true};
    return true;
}

uint8_t TdibLines::markCoverage(int32_t x, int32_t y) const {
    if (y < 0 || x < 0 || size_t(y) >= linePixelMatrix.size() || size_t(x) >= linePixelMatrix[size_t(y)].size())
        return 0;
    const TLinePixel& cell = linePixelMatrix[size_t(y)][size_t(x)];
    return cell.stamp == stamp_ && stamp_ != 0 ? cell.payload[6] : 0;
}

// The scan region of a segment: the pixels with |d| <= E whose along position lies from -extent1
// to L + extent2, within the clip.
struct TdibLines::Tscan {
    double Eb, x1, y1, L, aLo, aHi;
    double perUx, perUy;  // 1 / ux and 1 / uy of the segment, 0 for a direction of (about) 0
    int32_t yFirst, yLast;
};

// What bodyOfRow needs of a segment (see there).
struct TdibLines::TbodyFrame {
    double margin;
    double loMargin, hiMargin;  // the margins of the along bounds
    double aLo, aHi;  // the side zone along the segment
    double perUx, perUy;  // 1 / ux and 1 / uy, 0 where atLeast takes the direction as none
    int32_t cuts;
    struct {
        double cx, cy, perCy, m;
        TcoP joint;
    } cut[2];
};

bool TdibLines::scanRegion(const Tsegment& g, const TRect& clip, Tscan& r) const {
    const double eps = 1e-6;
    r.Eb = E_ + eps;
    r.x1 = g.p1.x;
    r.y1 = g.p1.y;
    r.L = g.L;
    r.aLo = -g.e1.extent - eps;
    r.aHi = g.L + g.e2.extent + eps;
    r.perUx = std::fabs(g.ux) > 1e-12 ? 1 / g.ux : 0;
    r.perUy = std::fabs(g.uy) > 1e-12 ? 1 / g.uy : 0;
    double top, bottom;
    if (r.L == 0) {
        top = r.y1 - r.Eb;
        bottom = r.y1 + r.Eb;
    } else {
        const double nyAbs = std::fabs(g.ux) * r.Eb;  // |n.y| * E, n = (uy, -ux)
        top = std::min(r.y1 + g.uy * r.aLo, r.y1 + g.uy * r.aHi) - nyAbs;
        bottom = std::max(r.y1 + g.uy * r.aLo, r.y1 + g.uy * r.aHi) + nyAbs;
    }
    // Compared in doubles first: a huge pen or a far point gives rows beyond any integer.
    if (!(top <= bottom) || !(top <= clip.Bottom) || !(bottom >= clip.Top)) return false;
    // Each bound that is taken lies within the clip's rows.
    r.yFirst = top > clip.Top ? ceilOfInt32(top) : clip.Top;
    r.yLast = bottom < clip.Bottom ? floorOfInt32(bottom) : clip.Bottom;
    return r.yFirst <= r.yLast;
}

// The pixels of row y in the scan region; false when there are none.
[[gnu::always_inline]] inline bool TdibLines::scanRow(const Tsegment& g, const Tscan& r, const TRect& clip, int32_t y, int32_t& xFirst,
                               int32_t& xLast) const {
    const double dy = y - r.y1;
    double lo = -1e300, hi = 1e300;
    if (r.L == 0) {
        const double h = r.Eb * r.Eb - dy * dy;
        if (h < 0) return false;
        lo = r.x1 - std::sqrt(h);
        hi = r.x1 + std::sqrt(h);
    } else {
        // d = dx * uy - dy * ux within [-E, E]
        if (r.perUy != 0) {
            const double a = (dy * g.ux - r.Eb) * r.perUy, b = (dy * g.ux + r.Eb) * r.perUy;
            lo = std::max(lo, r.x1 + std::min(a, b));
            hi = std::min(hi, r.x1 + std::max(a, b));
        } else if (std::fabs(dy * g.ux) > r.Eb) {
            return false;
        }
        // along = dx * ux + dy * uy within [aLo, aHi]
        if (r.perUx != 0) {
            const double a = (r.aLo - dy * g.uy) * r.perUx, b = (r.aHi - dy * g.uy) * r.perUx;
            lo = std::max(lo, r.x1 + std::min(a, b));
            hi = std::min(hi, r.x1 + std::max(a, b));
        } else if (dy * g.uy < r.aLo || dy * g.uy > r.aHi) {
            return false;
        }
    }
    if (!(lo <= hi) || !(lo <= clip.Right) || !(hi >= clip.Left)) return false;
    // Each bound that is taken lies within the clip's columns.
    xFirst = lo > clip.Left ? ceilOfInt32(lo) : clip.Left;
    xLast = hi < clip.Right ? floorOfInt32(hi) : clip.Right;
    return xFirst <= xLast;
}

// ---------------------------------------------------------------------------------------------
// Shared tiles. The segments of a stroke overlap only where their scan regions meet (at the
// joints and where the line crosses itself), and only there can a pixel be claimed twice. Before
// a polyline is drawn, each segment marks the small square tiles its scan region touches; only
// the pixels of tiles that two segments reach are claimed, in cells kept together per tile, so
// the claims of a stroke take little memory wherever on the canvas it lies.

void TdibLines::startTiles(const TdibPixels& dib, size_t segments) {
    const int32_t columns = ((dib.width - 1) >> tileShift) + 1, rows = ((dib.height - 1) >> tileShift) + 1;
    const size_t tiles = size_t(columns) * size_t(rows);
    if (columns != tileColumns_ || rows != tileRows_ || segments + tiles >= UINT32_MAX - tileMarkBase_) {
        tileColumns_ = columns;
        tileRows_ = rows;
        tileMarks_.assign(tiles, 0);
        tileMarkBase_ = 0;
    }
    tileStrokeBase_ = tileMarkBase_ + 1;
    sharedBase_ = tileStrokeBase_ + uint32_t(segments);
    sharedTiles_ = 0;
}

// Each segment of the stroke marks with its own number, above those of all earlier strokes; a
// tile that a second segment reaches takes the next number above the segments', which is also
// the place of its claims. Every pixel a segment scans lies in a tile it marks, so the tiles
// that the scan finds shared (numbered from sharedBase_ up) are all this stroke's. The rows of
// one row of tiles are marked together: their ranges of tiles are joined where they meet, so
// that each tile is visited once for them.
void TdibLines::markTiles(const Tsegment& g, uint32_t segment) {
    TRect clip;
    Tscan r;
    if (!host_.linePixels().writableRect(clip) || !scanRegion(g, clip, r)) return;
    const uint32_t mark = tileStrokeBase_ + segment;
    auto markRange = [&](uint32_t* marks, int32_t from, int32_t to) {
        for (int32_t c = from; c <= to; ++c) {
            const uint32_t m = marks[c];
            if (m < tileStrokeBase_)
                marks[c] = mark;
            else if (m < sharedBase_ && m != mark)
                marks[c] = sharedBase_ + uint32_t(sharedTiles_++);
        }
    };
    for (int32_t y = r.yFirst; y <= r.yLast;) {
        const int32_t tileRow = y >> tileShift;
        const int32_t yEnd = std::min(r.yLast, tileRow << tileShift | tileMask);
        uint32_t* marks = tileMarks_.data() + size_t(tileRow) * size_t(tileColumns_);
        int32_t from = 0, to = -1;  // the tiles waiting to be marked
        for (; y <= yEnd; ++y) {
            int32_t xFirst, xLast;
            if (!scanRow(g, r, clip, y, xFirst, xLast)) continue;
            const int32_t a = xFirst >> tileShift, b = xLast >> tileShift;
            if (from <= to && a <= to + 1 && b >= from - 1) {
                from = std::min(from, a);
                to = std::max(to, b);
                continue;
            }
            markRange(marks, from, to);
            from = a;
            to = b;
        }
        // The tiles two rows on are far away in memory: ask for them while these are marked.
        if (from <= to && tileRow + 2 <= r.yLast >> tileShift)
            __builtin_prefetch(marks + 2 * size_t(tileColumns_) + from, 1);
        markRange(marks, from, to);
    }
}

// Where in a row of a dashed segment the pattern is certainly 0 or certainly 1, so that the gaps
// are passed over and patternAt is asked only near the ends of the dashes. The position along
// the pattern is linear in x; the windows keep a margin far above its rounding (and above the
// error of multiplying by the reciprocal slope).
bool TdibLines::knownPatternRuns(const TpatternLine& line, double dy, int32_t xFirst, int32_t xLast) {
    knownRuns_.clear();
    const double slope = line.slope, base = dy * line.perRow + line.base;
    const double pA = base + xFirst * slope, pB = base + xLast * slope;
    const double lo = std::min(pA, pB), hi = std::max(pA, pB);
    if (!(std::fabs(lo) < 1e6 && std::fabs(hi) < 1e6)) return false;
    if (hi - lo > 0.5 * (xLast - xFirst + 1)) return false;  // periods shorter than two pixels: nothing to pass over
    if (slope == 0) {
        const double pos = lo - std::floor(lo);
        for (int32_t w = 0; w < windowCount_; ++w)
            if (pos >= windows_[w].from && pos <= windows_[w].to)
                knownRuns_.push_back({xFirst, xLast, windows_[w].value});
        return !knownRuns_.empty();
    }
    for (double k = std::floor(lo); k <= hi; ++k) {
        for (int32_t w = 0; w < windowCount_; ++w) {
            const double pFrom = k + windows_[w].from, pTo = k + windows_[w].to;
            if (pTo < lo || pFrom > hi) continue;  // the window misses the row
            if (pFrom <= lo && pTo >= hi) {
                knownRuns_.push_back({xFirst, xLast, windows_[w].value});
                continue;
            }
            double xa = (pFrom - base) * line.perSlope, xb = (pTo - base) * line.perSlope;
            if (slope < 0) std::swap(xa, xb);
            const double fa = std::ceil(xa), fb = std::floor(xb);
            if (!(fa <= xLast) || !(fb >= xFirst)) continue;
            const int32_t from = fa > xFirst ? int32_t(fa) : xFirst;
            const int32_t to = fb < xLast ? int32_t(fb) : xLast;
            if (from <= to) knownRuns_.push_back({from, to, windows_[w].value});
        }
    }
    if (slope < 0) std::reverse(knownRuns_.begin(), knownRuns_.end());
    return !knownRuns_.empty();
}

// Scans the pixels that may lie in the segment's band and paints each that is covered.
namespace {

// The vector blend routines' arithmetic for a colour laid over a pixel with weight w below 255.
// Over an opaque pixel two channels a word: (f w + b (256 - w) + 128) >> 8 per channel, whose sums
// stay below 2^16, f's alpha taken as 255 (the pixel stays opaque); over any other pixel straight
// source-over.
[[gnu::always_inline]] inline Tcolor32 vectorBlended(Tcolor32 c, uint32_t w, Tcolor32 pixel) {
    if ((pixel >> 24) != 255) [[unlikely]]
        return overTranslucent(c, pixel, w);
    const uint32_t v = 256 - w;
    const uint32_t rb = (((c & 0x00FF00FFu) * w + (pixel & 0x00FF00FFu) * v + 0x00800080u) >> 8) & 0x00FF00FFu;
    const uint32_t ag = ((((c >> 8) & 0xFFu) | 0x00FF0000u) * w + ((pixel >> 8) & 0x00FF00FFu) * v + 0x00800080u) &
        0xFF00FF00u;
    return rb | ag;
}

// An opaque colour (its alpha ignored) laid with weight w (1 .. 254) over n pixels down a column,
// each as vectorBlended lays it. Four opaque pixels at a time take the same sums in 16-bit lanes:
// f w + b (256 - w) + 128 stays below 2^16 for every channel, alpha's too (f's alpha taken as 255).
void blendColumnRun(Tcolor32* pixel, ptrdiff_t stride, int32_t n, Tcolor32 colour, uint32_t w) {
    const Tcolor32 source = (colour & 0x00FFFFFFu) | w << 24;
#if defined(__SSE2__)
    if (n >= 4) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i rest = _mm_set1_epi16(int16_t(256 - w));
        // f w + 128 per channel, two pixels' worth.
        const __m128i front = _mm_add_epi16(
            _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_set1_epi32(int32_t(colour | 0xFF000000u)), zero),
                            _mm_set1_epi16(int16_t(w))),
            _mm_set1_epi16(128));
        const __m128i alpha = _mm_set1_epi32(int32_t(0xFF000000u));
        for (; n >= 4; n -= 4, pixel += 4 * stride) {
            Tcolor32* const p1 = pixel + stride;
            Tcolor32* const p2 = pixel + 2 * stride;
            Tcolor32* const p3 = pixel + 3 * stride;
            const __m128i was = _mm_unpacklo_epi64(
                _mm_unpacklo_epi32(_mm_cvtsi32_si128(int32_t(*pixel)), _mm_cvtsi32_si128(int32_t(*p1))),
                _mm_unpacklo_epi32(_mm_cvtsi32_si128(int32_t(*p2)), _mm_cvtsi32_si128(int32_t(*p3))));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(was, alpha), alpha)) != 0xFFFF) break;
            const __m128i low =
                _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(was, zero), rest), front), 8);
            const __m128i high =
                _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(was, zero), rest), front), 8);
            const __m128i now = _mm_packus_epi16(low, high);
            *pixel = Tcolor32(_mm_cvtsi128_si32(now));
            *p1 = Tcolor32(_mm_cvtsi128_si32(_mm_srli_si128(now, 4)));
            *p2 = Tcolor32(_mm_cvtsi128_si32(_mm_srli_si128(now, 8)));
            *p3 = Tcolor32(_mm_cvtsi128_si32(_mm_srli_si128(now, 12)));
        }
    }
#endif
    for (; n > 0; --n, pixel += stride) *pixel = vectorBlended(source, w, *pixel);
}

}  // namespace

// The box of the pixels a segment scans, which the dirty rectangle takes; kept only where the
// host keeps one. A band of a stroke drawn beside others (see strokeInBands) gathers its boxes in
// a box of its own, the sink, which the stroke reports to the host when every band is done.
struct TscannedBox {
    TscannedBox(bool tracked, TscannedBox* sink) : tracked(tracked), sink(sink) {}
    bool tracked;
    TscannedBox* sink;
    int32_t left = INT32_MAX, right = INT32_MIN, top = INT32_MAX, bottom = INT32_MIN;
    void add(int32_t xFirst, int32_t xLast, int32_t yFirst, int32_t yLast) {
        if (!tracked) return;
        left = std::min(left, xFirst);
        right = std::max(right, xLast);
        top = std::min(top, yFirst);
        bottom = std::max(bottom, yLast);
    }
    void report(TlineHost& host) const {
        if (!tracked || left > right) return;
        if (sink)
            sink->add(left, right, top, bottom);
        else
            host.addDirtyRect(left, top, right, bottom);
    }
};

namespace {

// The pixels of a crisp opaque line, box cut to the clip, painted in one colour; the box goes to
// the dirty rectangle as scanned reports it.
void fillCrispBox(TlineHost& host, const TdibPixels& dib, TRect box, const TRect& clip, Tcolor32 colour,
                  TscannedBox scanned) {
    if (!intersectTRect(box, box, clip)) return;
    const int32_t width = box.Right - box.Left + 1;
    Tcolor32* pixel = dib.row(box.Top) + box.Left;
    if (width == 1) {  // down a column: one store a row
        for (int32_t y = box.Top; y <= box.Bottom; ++y, pixel += dib.stride) *pixel = colour;
    } else {
        for (int32_t y = box.Top; y <= box.Bottom; ++y, pixel += dib.stride) {
            if (width <= 4)
                for (int32_t i = 0; i < width; ++i) pixel[i] = colour;
            else
                fillPixels(pixel, size_t(width), colour);
        }
    }
    scanned.add(box.Left, box.Right, box.Top, box.Bottom);
    scanned.report(host);
}

}  // namespace

void TdibLines::rasterSegment(const Tsegment& g) {
    TdibPixels& dib = segmentPixels();
    TRect clip;
    Tscan r;
    if (!segmentClip(dib, clip) || !scanRegion(g, clip, r)) return;
    const double x1 = r.x1, y1 = r.y1, L = r.L;
    // An opaque plain colour of constant width whose pixels no other segment claims and whose ends
    // are not flat: a pixel whose along position lies from 0 to L (t from 0 to 1) lies on the sides,
    // where the full rule gives it the coverage of its distance alone and paints it at once. The
    // other pixels go through the full rule. Off the axes such a segment (every segment of a dense
    // chart line) has a routine of its own, asked before anything else is set up.
    const bool plainSides = painter_ == Tpainter::colorOpaque && plainCoverage_ && !pen.isPatterned() &&
        !outlineMode_ && claimMode_ == Tclaims::none && L > 0 && g.e1.kind != Tend::flatCap &&
        g.e2.kind != Tend::flatCap;
    if (plainSides && g.ux != 0 && g.uy != 0) {
        rasterPlainSides(g, r, clip);
        return;
    }
    const double m = L > 0 ? 0.5 / L : 0;
    TscannedBox scanned(dirtyTracked_, dirtySink_);
    // Dashes of constant width: the pattern position along each row is worked out ahead.
    const bool usePattern = windowCount_ > 0 && L > 0 && !outlineMode_;
    const bool passGaps = painter_ == Tpainter::colorPattern;
    TpatternLine line;
    if (usePattern) {
        line.slope = g.ux * invP_;
        line.perSlope = line.slope != 0 ? 1 / line.slope : 0;
        line.perRow = g.uy * invP_;
        line.base = g.offset - g.p1.x * line.slope;
    }

    // A translucent plain colour fills the middle of its rows in runs. A plain colour along a row
    // or a column does more: there every side pixel of a row (or of a column) lies as far from
    // the centre line as the next, so one coverage serves the whole run.
    const bool plainColour = (painter_ == Tpainter::colorOpaque || painter_ == Tpainter::colorAlpha) &&
        plainCoverage_ && !pen.isPatterned() && !outlineMode_ && L > 0;
    const bool fullCoreRuns = plainColour && painter_ == Tpainter::colorAlpha && (alphaColours_[255] >> 24) != 0;
    const bool rowRuns = plainColour && g.uy == 0;
    const bool columnRuns = plainColour && g.ux == 0 && claimMode_ == Tclaims::none;
    // A crisp opaque line (the usual thin table or frame line) covers each pixel wholly or not at
    // all. Where no bisector cuts its ends, the pixels between its ends lie on its sides, clear of
    // any end's fade (a flat end fades over its own pixel): those rows (or columns) need no search
    // for their side pixels, and only the pixels around the ends go through the full rule.
    const bool crispRuns = (rowRuns || columnRuns) && painter_ == Tpainter::colorOpaque && !antiAlias_ &&
        pen.paint.colour >= 0xFF000000u && !g.e1.cut && !g.e2.cut;
    int32_t innerFirst = 0, innerLast = -1;
    if (crispRuns) {
        const double a = rowRuns ? g.p1.x : g.p1.y, b = rowRuns ? g.p2.x : g.p2.y;
        const Tend& low = a <= b ? g.e1 : g.e2;
        const Tend& high = a <= b ? g.e2 : g.e1;
        const double lo = std::min(a, b), hi = std::max(a, b);
        innerFirst = low.kind == Tend::flatCap ? int32_t(std::floor(lo)) + 1 : int32_t(std::ceil(lo));
        innerLast = high.kind == Tend::flatCap ? int32_t(std::ceil(hi)) - 1 : int32_t(std::floor(hi));
        // A thin line whose round ends cover nothing a pixel or more beyond them (an end cut at
        // the clip has no pixels in it beyond): it is a rectangle, the rows (or columns) it covers
        // by the pixels between its ends.
        if (low.kind != Tend::flatCap && high.kind != Tend::flatCap && plainCore(1 - 1e-6) == 0) {
            const double centre = rowRuns ? g.p1.y : g.p1.x, u = rowRuns ? g.ux : g.uy;
            auto bare = [&](int32_t v) { return plainCore(std::fabs((v - centre) * u)) == 0; };
            int32_t acrossFirst = int32_t(std::floor(centre - E_)) - 1, acrossLast = int32_t(std::ceil(centre + E_)) + 1;
            while (acrossFirst <= acrossLast && bare(acrossFirst)) ++acrossFirst;
            while (acrossLast >= acrossFirst && bare(acrossLast)) --acrossLast;
            fillCrispBox(host_, dib, rowRuns ? TRect{innerFirst, acrossFirst, innerLast, acrossLast}
                                        : TRect{acrossFirst, innerFirst, acrossLast, innerLast},
                         clip, pen.paint.colour, TscannedBox(dirtyTracked_, dirtySink_));
            return;
        }
    }
    TbodyFrame frame;
    if ((fullCoreRuns || rowRuns || columnRuns) && !crispRuns) bodyFrame(g, frame);
    // Along a column each column keeps its distance from the centre line, and no pixel of a column
    // is covered more than the column's side pixels are (ends only take coverage away): only the
    // columns whose side coverage is not 0 can take paint. They lie together about the centre.
    int32_t paintFirst = INT32_MIN, paintLast = INT32_MAX;
    if (columnRuns) {
        auto bare = [&](int32_t x) { return plainCore(std::fabs((x - g.p1.x) * g.uy)) == 0; };
        paintFirst = int32_t(std::floor(g.p1.x - E_)) - 1;
        paintLast = int32_t(std::ceil(g.p1.x + E_)) + 1;
        while (paintFirst <= paintLast && bare(paintFirst)) ++paintFirst;
        while (paintLast >= paintFirst && bare(paintLast)) --paintLast;
    }

    const Tcolor32 opaqueColour = pen.paint.colour;

    auto scanRowPixels = [&](int32_t y) {
        const double dy = y - y1;
        int32_t xFirst, xLast;
        if (!scanRow(g, r, clip, y, xFirst, xLast)) return;
        scanned.add(xFirst, xLast, y, y);
        // Along a row the same: a row whose side pixels take no coverage takes none at the ends.
        if (rowRuns && plainCore(std::fabs(dy * g.ux)) == 0) return;
        xFirst = std::max(xFirst, paintFirst);
        xLast = std::min(xLast, paintLast);
        if (xFirst > xLast) return;
        row_ = dib.row(y);
        // The next rows' pixels are far away in memory: ask for them while this row is painted.
        if (y + 2 <= r.yLast) {
            const Tcolor32* ahead = dib.row(y + 2);
            __builtin_prefetch(ahead + xFirst, 1);
            __builtin_prefetch(ahead + xLast, 1);
        }
        // The tile marks of the row when pixels are claimed: a tile is shared from sharedBase_ up.
        const uint32_t* marks = claimMode_ == Tclaims::sharedTiles
            ? tileMarks_.data() + size_t(y >> tileShift) * size_t(tileColumns_)
            : nullptr;
        if (marks && (y & tileMask) == 0 && y + 2 * tileMask + 2 <= r.yLast) {
            const uint32_t* ahead = marks + 2 * size_t(tileColumns_);
            __builtin_prefetch(ahead + (xFirst >> tileShift));
            __builtin_prefetch(ahead + (xLast >> tileShift));
        }
        const uint32_t sharedFrom = sharedBase_;
        auto shared = [&](int32_t x) __attribute__((always_inline)) {
            return marks && marks[uint32_t(x) >> tileShift] >= sharedFrom;
        };
        // Pixels beyond a joint's bisector belong to the neighbouring segment.
        auto cutAway = [&](int32_t x, double dx) __attribute__((always_inline)) {
            if (g.e1.cut) {
                const double side = g.e1.side(dx, dy);
                if (side < 0 || (side == 0 && !g.e1.ownsCutLine)) return true;
            }
            if (g.e2.cut) {
                const double side = g.e2.side(x - g.p2.x, y - g.p2.y);
                if (side < 0 || (side == 0 && !g.e2.ownsCutLine)) return true;
            }
            return false;
        };
        auto scanPixel = [&](int32_t x, double known) __attribute__((always_inline)) {
            const double dx = x - x1;
            if (plainSides) {
                // t = along / L lies from 0 to 1 exactly when along does from 0 to L: the division
                // is rounded correctly, and so is monotonic.
                if (const double along = dx * g.ux + dy * g.uy; along >= 0 && along <= L) {
                    if (cutAway(x, dx)) return;
                    const uint8_t core = plainCore(std::fabs(dx * g.uy - dy * g.ux));
                    Tcolor32& pixel = row_[x];
                    if (core == 255 && opaqueColour >= 0xFF000000u)
                        pixel = opaqueColour;
                    else if (core != 0)
                        pixel = blended(colourAtCoverage(opaqueColour, core), pixel);
                    return;
                }
            }
            const bool claim = shared(x);
            if (L == 0) {
                paintPixel(x, y, g, 0, 0, std::hypot(dx, dy), Tzone::dot, claim, known);
                return;
            }
            const double d = dx * g.uy - dy * g.ux;
            double t = (dx * g.ux + dy * g.uy) / L;
            if (outlineMode_) t += d * g.kk;
            if (cutAway(x, dx)) return;
            const Tzone zone = t < 0 ? Tzone::beyondFirst : t > 1 ? Tzone::beyondLast : Tzone::side;
            paintPixel(x, y, g, d, t, zone == Tzone::side ? m : 0, zone, claim, known);
        };
        Tbody body;
        auto rowBody = [&] {
            if (!crispRuns) return bodyOfRow(g, frame, dy, xFirst, xLast, body);
            body.sideFirst = std::max(xFirst, innerFirst);
            body.sideLast = std::min(xLast, innerLast);
            return body.sideFirst <= body.sideLast;
        };
        if (rowRuns && rowBody()) {
            // d = dx * uy - dy * ux with uy 0: the same distance all along the row.
            const uint8_t core = plainCore(std::fabs(dy * g.ux));
            int32_t x = xFirst;
            for (; x < body.sideFirst; ++x) scanPixel(x, -1);
            while (core != 0 && x <= body.sideLast) {
                int32_t end = body.sideLast;
                if (marks) {
                    if (shared(x)) {
                        // Claimed pixels go one by one.
                        scanPixel(x, -1);
                        ++x;
                        continue;
                    }
                    const uint32_t lastTile = uint32_t(end) >> tileShift;
                    uint32_t tile = (uint32_t(x) >> tileShift) + 1;
                    while (tile <= lastTile && marks[tile] < sharedFrom) ++tile;
                    end = std::min(end, int32_t(tile << tileShift) - 1);
                }
                paintRun(row_ + x, end - x + 1, core);
                x = end + 1;
            }
            for (x = std::max(x, body.sideLast + 1); x <= xLast; ++x) scanPixel(x, -1);
            return;
        }
        if (fullCoreRuns && bodyOfRow(g, frame, dy, xFirst, xLast, body)) {
            // On the sides the coverage follows from the distance alone.
            auto sidePixel = [&](int32_t x) __attribute__((always_inline)) {
                const double dx = x - x1;
                const double absD = std::fabs(dx * g.uy - dy * g.ux);
                uint8_t core = E_ - absD >= 1.5 ? 255 : edgeAlpha15(E_, absD);
                if (!antiAlias_) core = core >= 128 ? 255 : 0;
                Tcolor32& pixel = row_[x];
                if (shared(x)) {
                    if (!claimPixel(x, y, absD, core != 0, pixel)) return;
                } else if (core == 0) {
                    return;
                }
                blendAlpha(alphaColours_[core], pixel);
            };
            const Tcolor32 full = alphaColours_[255];
            int32_t x = xFirst;
            for (; x < body.sideFirst; ++x) scanPixel(x, -1);
            for (; x < body.fullFirst; ++x) sidePixel(x);
            while (x <= body.fullLast) {
                int32_t end = body.fullLast;
                if (marks) {
                    if (shared(x)) {
                        // A claim ranks the pixel by its distance from the centre line.
                        end = std::min(end, x | tileMask);
                        for (; x <= end; ++x) {
                            Tcolor32& pixel = row_[x];
                            const double dx = x - x1;
                            if (claimPixel(x, y, std::fabs(dx * g.uy - dy * g.ux), true, pixel))
                                blendAlpha(full, pixel);
                        }
                        continue;
                    }
                    // Up to the next shared tile nothing is claimed.
                    const uint32_t lastTile = uint32_t(end) >> tileShift;
                    uint32_t tile = (uint32_t(x) >> tileShift) + 1;
                    while (tile <= lastTile && marks[tile] < sharedFrom) ++tile;
                    end = std::min(end, int32_t(tile << tileShift) - 1);
                }
                blendColourRow(full, row_ + x, end - x + 1);
                x = end + 1;
            }
            for (; x <= body.sideLast; ++x) sidePixel(x);
            for (; x <= xLast; ++x) scanPixel(x, -1);
            return;
        }
        if (!(usePattern && xLast - xFirst >= 5 && knownPatternRuns(line, dy, xFirst, xLast))) {
            for (int32_t x = xFirst; x <= xLast; ++x) scanPixel(x, -1);
            return;
        }
        int32_t x = xFirst;
        for (const TknownRun& run : knownRuns_) {
            for (; x < run.from; ++x) scanPixel(x, -1);
            if (run.value == 0 && passGaps) {
                // Unclaimed pixels of a gap take no paint.
                if (marks)
                    for (; x <= run.to; ++x)
                        if (shared(x)) scanPixel(x, 0);
                x = std::max(x, run.to + 1);
            } else {
                for (; x <= run.to; ++x) scanPixel(x, run.value);
            }
        }
        for (; x <= xLast; ++x) scanPixel(x, -1);
    };

    if (!columnRuns) {
        for (int32_t y = r.yFirst; y <= r.yLast; ++y) scanRowPixels(y);
    } else {
        // Along a column the rows between the ends are alike: each takes the same pixels, all on
        // the sides. Those rows form one run (the side zone is convex); the rows above and below
        // it, near the caps and joints, are scanned pixel by pixel.
        int32_t xFirst = 0, xLast = -1;
        auto plainRow = [&](int32_t y) {
            int32_t a, b;
            Tbody body;
            if (!scanRow(g, r, clip, y, a, b) || !bodyOfRow(g, frame, y - y1, a, b, body) || body.sideFirst > a ||
                body.sideLast < b)
                return false;
            xFirst = a;
            xLast = b;
            return true;
        };
        int32_t top = r.yFirst, last = r.yLast;
        if (crispRuns) {
            // The inner rows take the columns that are covered at all.
            top = std::max(top, innerFirst);
            last = std::min(last, innerLast);
            if (top > last) {  // none: every row through the full rule
                top = r.yLast + 1;
                last = r.yLast;
            }
            for (int32_t y = r.yFirst; y < top && y <= r.yLast; ++y) scanRowPixels(y);
            xFirst = clip.Left;
            xLast = clip.Right;
        } else {
            while (top <= r.yLast && !plainRow(top)) scanRowPixels(top++);
            while (top <= r.yLast && last > top && !plainRow(last)) --last;
        }
        if (top <= r.yLast) {
            xFirst = std::max(xFirst, paintFirst);
            xLast = std::min(xLast, paintLast);
            paintColumns(g, top, last, xFirst, xLast);
            scanned.add(xFirst, xLast, top, last);
        }
        for (int32_t y = last + 1; y <= r.yLast; ++y) scanRowPixels(y);
    }
    scanned.report(host_);
}

// A segment of an opaque plain colour and constant width, along neither a row nor a column, whose
// pixels no other segment claims and whose ends are not flat: each pixel as the full rule paints
// it, without what this painter never asks for. On the sides (the along position from 0 to L, t
// from 0 to 1: the division is rounded correctly, so monotonic) the coverage follows from the
// distance alone; beyond an end from the distance to the end point or, at a miter, from the
// distance to the centre line.
void TdibLines::rasterPlainSides(const Tsegment& g, const Tscan& r, const TRect& clip) {
    const TdibPixels& dib = segmentPixels();
    const double x1 = r.x1, y1 = r.y1, L = r.L;
    const double ux = g.ux, uy = g.uy;
    const double E = E_;
    const bool antiAlias = antiAlias_;
    const Tcolor32 colour = pen.paint.colour;
    const bool opaque = colour >= 0xFF000000u;
    // An opaque colour at a coverage has that coverage for its alpha: (255 c + 127) / 255 is c.
    const Tcolor32 rgb = colour & 0x00FFFFFFu;
    auto coreOf = [E, antiAlias](double dist) __attribute__((always_inline)) {  // plainCore
        const uint8_t core = E - dist >= 1.5 ? 255 : edgeAlpha15(E, dist);
        return antiAlias ? core : core >= 128 ? 255 : 0;
    };
    auto paint = [&](Tcolor32& pixel, uint8_t core) __attribute__((always_inline)) {
        if (opaque) {
            if (core == 255)
                pixel = colour;
            else if (core != 0)
                pixel = blended(rgb | uint32_t(core) << 24, pixel);
        } else if (core != 0) {
            pixel = blended(colourAtCoverage(colour, core), pixel);
        }
    };
    // The reaches of both bisectors for the pixels of the clip, which hold every pixel painted:
    // the largest offset from each end lies at a corner (each offset is rounded monotonically).
    // Only pixels within about 1e-13 of the clip's size of a bisector ask side() itself.
    const double clipLeft = clip.Left, clipRight = clip.Right, clipTop = clip.Top, clipBottom = clip.Bottom;
    // The largest |dx| + |dy| of a pixel of the clip.
    const double span1 = std::max(std::fabs(clipLeft - x1), std::fabs(clipRight - x1)) +
        std::max(std::fabs(clipTop - y1), std::fabs(clipBottom - y1));
    double reach1 = INFINITY, reach2 = INFINITY;
    if (g.e1.cut) reach1 = reachWithin(span1);
    if (g.e2.cut)
        reach2 = reachWithin(std::max(std::fabs(clipLeft - g.p2.x), std::fabs(clipRight - g.p2.x)) +
                             std::max(std::fabs(clipTop - g.p2.y), std::fabs(clipBottom - g.p2.y)));
    // The tests of a pixel of the clip: which side of each bisector it lies on (above 0 the
    // body's), and its along position; dx and dy are its offsets from the first end.
    auto side1 = [&](double dx, double dy) __attribute__((always_inline)) { return g.e1.sideWithin(dx, dy, reach1); };
    auto side2 = [&](int32_t x, int32_t y) __attribute__((always_inline)) {
        return g.e2.sideWithin(x - g.p2.x, y - g.p2.y, reach2);
    };
    auto alongOf = [&](double dx, double dy) __attribute__((always_inline)) { return dx * ux + dy * uy; };
    const bool stretched = g.stretch != 1;
    // The full rule of a pixel; true, with nothing painted, for a pixel on the sides (on the body's
    // side of both bisectors, its along position from 0 to L), whose coverage is that of its
    // distance alone.
    auto offSides = [&](Tcolor32& pixel, int32_t x, int32_t y, double dx, double dy) __attribute__((always_inline)) {
        bool sides = true;
        // Pixels beyond a joint's bisector belong to the neighbouring segment.
        if (g.e1.cut) {
            const double side = g.e1.sideWithin(dx, dy, reach1);
            if (side < 0 || (side == 0 && !g.e1.ownsCutLine)) return false;
            sides = side > 0;
        }
        if (g.e2.cut) {
            const double side = g.e2.sideWithin(x - g.p2.x, y - g.p2.y, reach2);
            if (side < 0 || (side == 0 && !g.e2.ownsCutLine)) return false;
            sides = sides && side > 0;
        }
        const double along = alongOf(dx, dy);
        if (sides && along >= 0 && along <= L) return true;
        const double d = dx * uy - dy * ux;
        uint8_t core;
        if (along >= 0 && along <= L) {
            core = coreOf(std::fabs(d));
        } else {
            const double t = along / L;
            if (!(t < 0) && !(t > 1)) {
                core = coreOf(std::fabs(d));
            } else {
                const bool first = t < 0;
                const Tend& e = first ? g.e1 : g.e2;
                if (e.kind == Tend::miterJoin) {
                    core = coreOf(std::fabs(d));
                } else {  // round
                    const double beyond = first ? -t : t - 1;  // in units of L
                    // Without outline records the stretch is 1, and a division by 1 changes nothing.
                    const double a = stretched ? beyond * g.L / g.stretch : beyond * g.L;
                    core = coreOf(std::sqrt(a * a + d * d));
                }
            }
        }
        paint(pixel, core);
        return false;
    };

    // A steep segment with round ends goes down its columns. Every pixel the rule gives any
    // coverage lies well inside the scan region (the ramp gives nothing within 0.06 px of the
    // band's sides, and a round end's reach is the band's), so any set of pixels that holds the
    // region shows the same pixels, and each pixel takes one paint: the order is free. A column
    // of such a segment is a few rows long where a row is two or three pixels, and in each column
    // the pixels on the sides lie together (each test is monotonic down the column), so only the
    // pixels above and below them take the full rule. A miter's coverage reaches beyond its end
    // as far as the scan region lets it: such a segment keeps to rows. The dirty rectangle takes
    // the box of the columns scanned, which holds every pixel painted.
    const bool roundEnds = (g.e1.kind == Tend::roundJoin || g.e1.kind == Tend::roundCap) &&
        (g.e2.kind == Tend::roundJoin || g.e2.kind == Tend::roundCap);
    if (roundEnds && std::fabs(uy) > std::fabs(ux)) {
        const double reach = std::fabs(uy) * r.Eb;
        const double left = x1 + std::min(ux * r.aLo, ux * r.aHi) - reach;
        const double right = x1 + std::max(ux * r.aLo, ux * r.aHi) + reach;
        if (!(left <= clip.Right) || !(right >= clip.Left)) return;
        const int32_t xFirst = left > clip.Left ? ceilOfInt32(left) : clip.Left;
        const int32_t xLast = right < clip.Right ? floorOfInt32(right) : clip.Right;
        const double perUy = r.perUy;  // 1 / uy, as |uy| lies above 0.7
        // Where a joint's bisector crosses a column well away from the horizontal, the rows beyond
        // it lie together at one end of the column (the cross product is a chain of roundings, each
        // monotonic down the column), and those more than a margin beyond are the neighbour's for
        // certain: the computed cross there has the sign of the exact one, far above the reach in
        // which Tend::side would look again. The walks below start past them instead of testing
        // each. The crossing row is y = py + (x - px) cy / cx; the margin (two millionths of a row
        // per pixel of offset or of crossing, at the farthest column, and the reach) is far above
        // the rounding of that and of the cross. By the same margin the rows on the body's side
        // of the crossing take that bisector's test with its sign for certain.
        struct TcutRows {
            bool used = false;
            bool above = false;  // the neighbour's rows lie above the crossing (else below)
            double px = 0, py = 0, slope = 0;
            double margin = 0;  // in rows, with ten times the bisector's reach, as |cx| is at least 0.1
        } cutRows[2];
        // Rows certainly on the sides: along positions from a hair past 0 to a hair short of L, on
        // the body's side of each bisector by its margin. They pass the full rule's tests (as a
        // pixel on the sides, painted by its distance alone), so the walks stop there without
        // asking. The hair is far above the rounding of the along position and of its bounds for
        // any pixel of the clip.
        bool sure = L > 0;
        for (int i = 0; i < 2; ++i) {
            const Tend& e = i == 0 ? g.e1 : g.e2;
            const double sideReach = i == 0 ? reach1 : reach2;
            if (!e.cut) continue;
            if (!(std::fabs(e.cutDir.x) >= 0.1) || !(sideReach < 1e-3)) {
                sure = false;
                continue;
            }
            TcutRows& c = cutRows[i];
            c.used = true;
            c.above = e.cutDir.x * e.cutSide > 0;
            c.px = i == 0 ? x1 : g.p2.x;
            c.py = i == 0 ? y1 : g.p2.y;
            c.slope = e.cutDir.y / e.cutDir.x;
            const double offset = std::max(std::fabs(xFirst - c.px), std::fabs(xLast - c.px));
            c.margin = 2e-6 * (1 + offset + offset * std::fabs(c.slope)) + 10 * sideReach;
        }
        const double hair = 1e-9 * (1 + std::fabs(x1) + std::fabs(y1) + L + span1);
        if (!(L > 2 * hair)) sure = false;
        // An opaque colour blended as the vector routines do, without asking for them each time.
        const bool inlineBlend = opaque && vectorBlend_;
        const ptrdiff_t stride = dib.stride;
        // The first row on the sides from y on by step, before end (else end), each row before it
        // taking the full rule. Kept out of line: most columns need no walk, and the loop over the
        // columns keeps its values in registers.
        auto walk = [&](Tcolor32 * column, int32_t x, double dx, int32_t y, int32_t end, int32_t step, int32_t sureTop,
                        int32_t sureBottom) __attribute__((noinline)) {
            for (; y != end; y += step)
                if ((y >= sureTop && y <= sureBottom) || offSides(column[y * stride], x, y, dx, y - y1)) break;
            return y;
        };
        TscannedBox scanned(dirtyTracked_, dirtySink_);
        // The rows of a column follow from its place alone, and a column is a few rows: the
        // bounds of a batch of columns are worked out first, each column's apart from the
        // others' (their multiplications and roundings then overlap), and the pixels are
        // visited after.
        struct TcolumnRows {
            int32_t top, bottom;  // the scan's rows, top past bottom for none
            int32_t cutTop, cutBottom;  // the rows the bisectors leave to the segment
            double sureLo, sureHi;
        };
        constexpr int32_t batch = 32;
        TcolumnRows rows[batch];
        const double clipTopD = clip.Top, clipBottomD = clip.Bottom;
        for (int32_t from = xFirst; from <= xLast; from += batch) {
            const int32_t to = std::min(xLast, from + (batch - 1));
            for (int32_t x = from; x <= to; ++x) {
                TcolumnRows& c = rows[x - from];
                const double dx = x - x1;
                // along = dx * ux + dy * uy within [aLo, aHi]; d = dx * uy - dy * ux within [-E, E]
                double lo, hi;
                {
                    const double a = (r.aLo - dx * ux) * perUy, b = (r.aHi - dx * ux) * perUy;
                    lo = std::min(a, b);
                    hi = std::max(a, b);
                }
                if (r.perUx != 0) {
                    const double a = (dx * uy - r.Eb) * r.perUx, b = (dx * uy + r.Eb) * r.perUx;
                    lo = std::max(lo, std::min(a, b));
                    hi = std::min(hi, std::max(a, b));
                }
                lo += y1;
                hi += y1;
                if (!(lo <= hi) || !(lo <= clipBottomD) || !(hi >= clipTopD)) {
                    c.top = 1;
                    c.bottom = 0;
                    continue;
                }
                // Both bounds lie within the clip's rows here.
                c.top = lo > clipTopD ? ceilOfInt32(lo) : clip.Top;
                c.bottom = hi < clipBottomD ? floorOfInt32(hi) : clip.Bottom;
                // The rows certainly on the sides.
                double sureLo = INFINITY, sureHi = -INFINITY;
                if (sure) {
                    const double a = (hair - dx * ux) * perUy, b = (L - hair - dx * ux) * perUy;
                    sureLo = y1 + std::min(a, b);
                    sureHi = y1 + std::max(a, b);
                }
                int32_t cutTop = INT32_MIN, cutBottom = INT32_MAX;
                for (const TcutRows& cut : cutRows) {
                    if (!cut.used) continue;
                    const double crossing = cut.py + (x - cut.px) * cut.slope;
                    if (!(std::fabs(crossing) < 1e8)) {
                        sureLo = INFINITY;
                        continue;
                    }
                    if (cut.above) {
                        cutTop = std::max(cutTop, ceilOfInt32(crossing - cut.margin));
                        sureLo = std::max(sureLo, crossing + cut.margin);
                    } else {
                        cutBottom = std::min(cutBottom, floorOfInt32(crossing + cut.margin));
                        sureHi = std::min(sureHi, crossing - cut.margin);
                    }
                }
                c.cutTop = cutTop;
                c.cutBottom = cutBottom;
                c.sureLo = sureLo;
                c.sureHi = sureHi;
            }
            for (int32_t x = from; x <= to; ++x) {
                const TcolumnRows& c = rows[x - from];
                const double dx = x - x1;
                int32_t top = c.top, bottom = c.bottom;
                if (top > bottom) continue;
                scanned.add(x, x, top, bottom);
                Tcolor32* const column = dib.pixels + x;
                if (inlineBlend) {
                    // An opaque colour laid over a pixel of that colour leaves it as it is, at any
                    // coverage (f w + f (256 - w) + 128 >> 8 is f, and alpha stays 255), and a pixel
                    // the bisectors give away takes nothing: the rows at either end already in the
                    // pen's colour need no test. Where a dense line crosses a column again, often all
                    // of them are.
                    while (top <= bottom && column[top * stride] == colour) ++top;
                    while (bottom > top && column[bottom * stride] == colour) --bottom;
                    if (top > bottom) continue;
                }
                top = std::max(top, c.cutTop);
                bottom = std::min(bottom, c.cutBottom);
                const double sureLo = c.sureLo, sureHi = c.sureHi;
                if (top > bottom) continue;
                int32_t sureTop = INT32_MAX, sureBottom = INT32_MIN;
                if (sureLo <= sureHi && sureLo <= bottom && sureHi >= top) {
                    sureTop = sureLo > top ? ceilOfInt32(sureLo) : top;
                    sureBottom = sureHi < bottom ? floorOfInt32(sureHi) : bottom;
                }
                if (top <= bottom && (top < sureTop || top > sureBottom))
                    top = walk(column, x, dx, top, bottom + 1, 1, sureTop, sureBottom);
                if (bottom > top && (bottom < sureTop || bottom > sureBottom))
                    bottom = walk(column, x, dx, bottom, top, -1, sureTop, sureBottom);
                // From top to bottom all on the sides.
                const double across = dx * uy;
                Tcolor32* pixel = column + top * stride;
                if (top > bottom) continue;
                // The signed distance across - (y - y1) * ux is a chain of roundings, each monotonic in
                // y, and the coverage falls as the distance grows (the ramp rises): where the distance
                // keeps its sign down the run and both end pixels take the same coverage, every pixel
                // between takes it too. So does a run of a nearly vertical segment, but for one in a
                // few crossing a step of the ramp.
                if (const double sTop = across - (top - y1) * ux, sBottom = across - (bottom - y1) * ux;
                    (sTop >= 0) == (sBottom >= 0) && (sTop <= 0) == (sBottom <= 0)) {
                    const uint8_t core = coreOf(std::fabs(sTop));
                    if (core == coreOf(std::fabs(sBottom))) {
                        if (core == 0) continue;
                        if (!inlineBlend || core == 255) {
                            for (int32_t y = top; y <= bottom; ++y, pixel += stride) paint(*pixel, core);
                        } else {
                            blendColumnRun(pixel, stride, bottom - top + 1, colour, core);
                        }
                        continue;
                    }
                }
                if (!inlineBlend) {
                    for (int32_t y = top; y <= bottom; ++y, pixel += stride)
                        paint(*pixel, coreOf(std::fabs(across - (y - y1) * ux)));
                    continue;
                }
                for (int32_t y = top; y <= bottom; ++y, pixel += stride) {
                    const uint8_t core = coreOf(std::fabs(across - (y - y1) * ux));
                    if (core == 255)
                        *pixel = colour;
                    else if (core != 0)
                        *pixel = vectorBlended(rgb | uint32_t(core) << 24, core, *pixel);
                }
            }
        }
        scanned.report(host_);
        return;
    }

    // A segment along the rows: where a joint's bisector crosses a row well away from the
    // vertical, the pixels more than a margin beyond it are the neighbour's for certain, as down
    // a steep segment's columns (the crossing column is x = px + (y - py) cx / cy, |cy| at least
    // 0.1). Each row starts and ends past them instead of testing each; the scanned box keeps the
    // row's whole scan.
    struct TcutColumns {
        bool used = false;
        bool left = false;  // the neighbour's pixels lie left of the crossing (else right)
        double px = 0, py = 0, slope = 0, margin = 0;
    } cutColumns[2];
    for (int i = 0; i < 2; ++i) {
        const Tend& e = i == 0 ? g.e1 : g.e2;
        const double sideReach = i == 0 ? reach1 : reach2;
        if (!e.cut || !(std::fabs(e.cutDir.y) >= 0.1) || !(sideReach < 1e-3)) continue;
        TcutColumns& c = cutColumns[i];
        c.used = true;
        c.left = e.cutDir.y * e.cutSide < 0;
        c.px = i == 0 ? x1 : g.p2.x;
        c.py = i == 0 ? y1 : g.p2.y;
        c.slope = e.cutDir.x / e.cutDir.y;
        const double offset = std::max(std::fabs(r.yFirst - c.py), std::fabs(r.yLast - c.py));
        c.margin = 2e-6 * (1 + offset + offset * std::fabs(c.slope)) + 10 * sideReach;
    }
    TscannedBox scanned(dirtyTracked_, dirtySink_);
    // As down a steep segment's columns, the pixels of a batch of rows are found first, each
    // row's apart from the others', and painted after.
    struct TrowPixels {
        int32_t xFirst, xLast;  // past each other for none
    };
    constexpr int32_t batch = 32;
    TrowPixels rows[batch];
    for (int32_t from = r.yFirst; from <= r.yLast; from += batch) {
        const int32_t to = std::min(r.yLast, from + (batch - 1));
        for (int32_t y = from; y <= to; ++y) {
            TrowPixels& row = rows[y - from];
            int32_t xFirst, xLast;
            if (!scanRow(g, r, clip, y, xFirst, xLast)) {
                row = {1, 0};
                continue;
            }
            scanned.add(xFirst, xLast, y, y);
            for (const TcutColumns& c : cutColumns) {
                if (!c.used) continue;
                const double crossing = c.px + (y - c.py) * c.slope;
                if (!(std::fabs(crossing) < 1e8)) continue;
                if (c.left)
                    xFirst = std::max(xFirst, ceilOfInt32(crossing - c.margin));
                else
                    xLast = std::min(xLast, floorOfInt32(crossing + c.margin));
            }
            row = {xFirst, xLast};
        }
        for (int32_t y = from; y <= to; ++y) {
            const int32_t xFirst = rows[y - from].xFirst, xLast = rows[y - from].xLast;
            if (xFirst > xLast) continue;
            const double dy = y - y1;
            Tcolor32* row = dib.row(y);
            // Each test is a chain of roundings, each monotonic in x, so it is monotonic along the row:
            // where both end pixels of the row pass one, every pixel between does.
            const double dxFirst = xFirst - x1, dxLast = xLast - x1;
            const double alongFirst = alongOf(dxFirst, dy), alongLast = alongOf(dxLast, dy);
            if ((!g.e1.cut || (side1(dxFirst, dy) > 0 && side1(dxLast, dy) > 0)) &&
                (!g.e2.cut || (side2(xFirst, y) > 0 && side2(xLast, y) > 0)) && alongFirst >= 0 && alongFirst <= L &&
                alongLast >= 0 && alongLast <= L) {
                // All of the row on the sides. As down a steep segment's column, the signed distance
                // is a chain of roundings, each monotonic along the row, and the coverage falls as the
                // distance grows: where it keeps its sign and both end pixels take one coverage, so
                // does every pixel between (a nearly level segment's rows are runs of one coverage).
                const double sFirst = dxFirst * uy - dy * ux, sLast = dxLast * uy - dy * ux;
                if ((sFirst >= 0) == (sLast >= 0) && (sFirst <= 0) == (sLast <= 0)) {
                    const uint8_t core = coreOf(std::fabs(sFirst));
                    if (core == coreOf(std::fabs(sLast))) {
                        if (core == 0) continue;
                        if (core == 255 || !opaque || !vectorBlend_) {
                            for (int32_t x = xFirst; x <= xLast; ++x) paint(row[x], core);
                        } else {
                            blendColumnRun(row + xFirst, 1, xLast - xFirst + 1, colour, core);
                        }
                        continue;
                    }
                }
                for (int32_t x = xFirst; x <= xLast; ++x) paint(row[x], coreOf(std::fabs((x - x1) * uy - dy * ux)));
                continue;
            }
            for (int32_t x = xFirst; x <= xLast; ++x) {
                const double dx = x - x1;
                if (offSides(row[x], x, y, dx, dy)) paint(row[x], coreOf(std::fabs(dx * uy - dy * ux)));
            }
        }
    }
    scanned.report(host_);
}

// The core coverage of a plain band at a distance from its centre line, as paintPixel gives it
// on the sides of a segment.
inline uint8_t TdibLines::plainCore(double absD) const {
    const uint8_t core = E_ - absD >= 1.5 ? 255 : edgeAlpha15(E_, absD);
    return antiAlias_ ? core : core >= 128 ? 255 : 0;
}

// A run of side pixels of one core coverage in a plain colour, as the colour painters paint each.
void TdibLines::paintRun(Tcolor32* pixels, int32_t n, uint8_t core) {
    if (painter_ != Tpainter::colorOpaque) {
        blendColourRow(alphaColours_[core], pixels, n);
        return;
    }
    const Tcolor32 colour = pen.paint.colour;
    if (core == 255 && colour >= 0xFF000000u)
        fillPixels(pixels, size_t(n), colour);
    else
        blendColourRow(colourAtCoverage(colour, core), pixels, n);
}

// Rows top to last of a segment along a column, each from xFirst to xLast and all on its sides:
// every column keeps one coverage down the rows, and one blend result while it crosses equal
// pixels.
void TdibLines::paintColumns(const Tsegment& g, int32_t top, int32_t last, int32_t xFirst, int32_t xLast) {
    const TdibPixels& dib = segmentPixels();
    columns_.clear();
    for (int32_t x = xFirst; x <= xLast; ++x) {
        // d = dx * uy - dy * ux with ux 0: the same distance down the column.
        const uint8_t core = plainCore(std::fabs((x - g.p1.x) * g.uy));
        Tcolumn c;
        if (painter_ == Tpainter::colorOpaque) {
            const Tcolor32 colour = pen.paint.colour;
            c.colour = core == 255 && colour >= 0xFF000000u ? colour : colourAtCoverage(colour, core);
        } else {
            c.colour = alphaColours_[core];
        }
        if (core == 0 || (c.colour >> 24) == 0) c.colour = 0;  // left alone
        columns_.push_back(c);
    }
    const size_t n = columns_.size();
    if (std::all_of(columns_.begin(), columns_.end(), [](const Tcolumn& c) { return c.colour >= 0xFF000000u; })) {
        // Opaque columns, the usual thin line: the rows take the same pixels.
        for (int32_t y = top; y <= last; ++y) {
            Tcolor32* pixel = dib.row(y) + xFirst;
            for (size_t i = 0; i < n; ++i) pixel[i] = columns_[i].colour;
        }
        return;
    }
    for (int32_t y = top; y <= last; ++y) {
        Tcolor32* pixel = dib.row(y) + xFirst;
        for (size_t i = 0; i < n; ++i, ++pixel) {
            Tcolumn& c = columns_[i];
            if (c.colour >= 0xFF000000u) {
                *pixel = c.colour;  // an opaque colour is stored
            } else if (c.colour != 0) {
                if (!c.haveLast || *pixel != c.lastPixel) {
                    c.lastPixel = *pixel;
                    c.lastBlend = blended(c.colour, *pixel);
                    c.haveLast = true;
                }
                *pixel = c.lastBlend;
            }
        }
    }
}

// The translucent colour over a pixel; pixels equal to the last one take its result.
inline void TdibLines::blendAlpha(Tcolor32 c, Tcolor32& pixel) {
    if ((c >> 24) == 0) return;
    if (haveLastBlend_ && c == lastSource_ && pixel == lastPixel_) {
        pixel = lastBlend_;
        return;
    }
    lastSource_ = c;
    lastPixel_ = pixel;
    pixel = blended(c, pixel);
    lastBlend_ = pixel;
    haveLastBlend_ = true;
}

// A colour blended over a pixel as the bound blend routine does it.
inline Tcolor32 TdibLines::blended(Tcolor32 c, Tcolor32 pixel) const {
    const uint32_t w = c >> 24;
    if (vectorBlend_ && w != 255) return vectorBlended(c, w, pixel);
    blendPixel(c, pixel);
    return pixel;
}

// The pixels of row y, from xFirst to xLast, that certainly lie on the segment's sides: along
// its length, on the body's side of both bisectors and clear of flat caps' soft ends. Their
// coverage follows from the distance to the centre line alone. Of those, the ones certainly
// inside the band with full core coverage: a translucent plain stroke paints them without working
// out each one's distances (which would only confirm it). Each bound keeps a margin far above the
// rounding of the per-pixel sums, so every pixel is one the full rule paints the same way. False
// when no pixel lies on the sides; the full run may be empty (fullFirst past fullLast).
void TdibLines::bodyFrame(const Tsegment& g, TbodyFrame& f) const {
    const double x1 = g.p1.x;
    const double scale = 1 + std::fabs(x1) + std::fabs(g.p1.y) + std::fabs(g.p2.x) + std::fabs(g.p2.y) + g.L + E_;
    f.margin = 1e-9 * scale;
    // Along a column a row's along position is dy * uy and its difference from an end that is
    // not flat (0 or L) is exact to its sign: the per-pixel rule draws the same line there.
    f.loMargin = g.ux == 0 && g.e1.kind != Tend::flatCap ? 0 : f.margin;
    f.hiMargin = g.ux == 0 && g.e2.kind != Tend::flatCap ? 0 : f.margin;
    f.aLo = g.e1.kind == Tend::flatCap ? 0.5 : 0;
    f.aHi = g.e2.kind == Tend::flatCap ? g.L - 0.5 : g.L;
    f.perUx = std::fabs(g.ux) < 1e-12 ? 0 : 1 / g.ux;
    f.perUy = std::fabs(g.uy) < 1e-12 ? 0 : 1 / g.uy;
    f.cuts = 0;
    for (const Tend* e : {&g.e1, &g.e2}) {
        if (!e->cut) continue;
        auto& c = f.cut[f.cuts++];
        // An approximate bisector serves as well: it lies within 1e-14 of the extended one per unit
        // of distance from the joint, far inside the margin, so the pixels it finds on the body's
        // side are on that side of the extended one too.
        c.joint = e == &g.e1 ? g.p1 : g.p2;
        c.cx = e->cutDir.x * e->cutSide;
        c.cy = e->cutDir.y * e->cutSide;
        c.perCy = std::fabs(c.cy) < 1e-12 ? 0 : 1 / c.cy;
        c.m = f.margin * (std::fabs(c.cx) + std::fabs(c.cy));
    }
}

bool TdibLines::bodyOfRow(const Tsegment& g, const TbodyFrame& f, double dy, int32_t xFirst, int32_t xLast,
                          Tbody& body) const {
    const double x1 = g.p1.x, y = g.p1.y + dy;
    const double margin = f.margin;
    double lo = xFirst, hi = xLast;
    // a * x + b >= 0 with its margin, a the change along x and perA its reciprocal (0 for an a
    // too small to divide by).
    auto atLeast = [&](double perA, double b, double m) {
        if (perA == 0) return b >= m;
        const double at = (m - b) * perA;
        if (perA > 0)
            lo = std::max(lo, at);
        else
            hi = std::min(hi, at);
        return true;
    };
    // along = (x - x1) * ux + dy * uy within [tLo L, tHi L]: the side zone, away from flat caps' fades.
    if (!atLeast(f.perUx, dy * g.uy - x1 * g.ux - f.aLo, f.loMargin) ||
        !atLeast(-f.perUx, f.aHi + x1 * g.ux - dy * g.uy, f.hiMargin))
        return false;
    // On the body's side of the bisectors: cross(cutDir, p - joint) * cutSide > 0.
    for (int32_t i = 0; i < f.cuts; ++i) {
        const auto& c = f.cut[i];
        if (!(c.m > 0) || !atLeast(-c.perCy, c.cx * (y - c.joint.y) + c.cy * c.joint.x, c.m)) return false;
    }
    if (!(lo <= hi)) return false;
    body.sideFirst = int32_t(std::ceil(lo));
    body.sideLast = int32_t(std::floor(hi));
    if (body.sideFirst > body.sideLast) return false;
    body.fullFirst = body.sideLast + 1;
    body.fullLast = body.sideLast;
    // |d| <= E - 1.5: core 255; d = (x - x1) * uy - dy * ux.
    const double D = E_ - 1.5;
    if (!(D > margin) || !atLeast(f.perUy, D - x1 * g.uy - dy * g.ux, margin) ||
        !atLeast(-f.perUy, D + x1 * g.uy + dy * g.ux, margin) || !(lo <= hi))
        return true;
    const int32_t first = int32_t(std::ceil(lo)), last = int32_t(std::floor(hi));
    if (first <= last) {
        body.fullFirst = first;
        body.fullLast = last;
    }
    return true;
}

// The coverage routine, the plain one (a soft band of half width E) without a call.
inline void TdibLines::coverageAt(double x, double dSide, int ends, uint8_t& core, uint8_t& edge) const {
    if (plainCoverage_) {
        core = E_ - x >= 1.5 ? 255 : edgeAlpha15(E_, x);
        edge = 0;
    } else {
        coverages(x, dSide, ends, core, edge);
    }
}

// One pixel of a segment: its coverage by the side, cap or join rule, then the claim, then the
// painter. On the sides aux is half a pixel in t, on a dot the distance to it.
[[gnu::always_inline]] inline void TdibLines::paintPixel(int32_t x, int32_t y, const Tsegment& g, double d, double t,
                                                         double aux, Tzone zone, bool claim, double knownPattern) {
    // A pixel that no other segment can claim and that the dash pattern leaves off takes no paint
    // whatever its coverage.
    const bool patterned = pen.isPatterned();
    double pattern = 1;
    if (patterned && !claim && painter_ == Tpainter::colorPattern) {
        pattern = knownPattern >= 0 ? knownPattern : patternAt(t * g.L / P_ + g.offset);
        if (pattern == 0) return;
    }
    const double mHalf = aux;
    const double absD = std::fabs(d);
    uint8_t core = 0, edge = 0;
    uint8_t limit = 255;
    if (zone == Tzone::dot) {
        coverageAt(aux, 0, 1, core, edge);
    } else if (zone == Tzone::side) {
        coverageAt(absD, d, 0, core, edge);
        if (g.e1.kind == Tend::flatCap && t < mHalf) limit = std::min(limit, edgeAlpha1(0.5 + t * g.L, 0));
        if (g.e2.kind == Tend::flatCap && t > 1 - mHalf) limit = std::min(limit, edgeAlpha1(0.5 + (1 - t) * g.L, 0));
    } else {
        const bool first = zone == Tzone::beyondFirst;
        const Tend& e = first ? g.e1 : g.e2;
        const double beyond = first ? -t : t - 1;  // in units of L
        switch (e.kind) {
            case Tend::miterJoin: coverageAt(absD, d, 0, core, edge); break;
            case Tend::flatCap: {
                if (beyond > 0.5 / g.L) return;
                coverageAt(absD, d, 0, core, edge);
                limit = edgeAlpha1(0.5 - beyond * g.L, 0);
                // a segment shorter than a pixel fades at its other flat end too
                const Tend& o = first ? g.e2 : g.e1;
                if (o.kind == Tend::flatCap && g.L < 1)
                    limit = std::min(limit, edgeAlpha1(0.5 + (1 + beyond) * g.L, 0));
                break;
            }
            case Tend::roundJoin:
            case Tend::roundCap: {
                const double along = beyond * g.L / g.stretch;
                const double dist = std::sqrt(along * along + d * d);
                // Round joins keep the edge lines going round; round caps only where the edge pen asks.
                const bool ring = e.kind == Tend::roundJoin || (pen.edge.flags & e.edgeFlag) != 0;
                coverageAt(dist, d, ring ? 1 : 2, core, edge);
                break;
            }
        }
    }
    if (limit < 255) {
        core = std::min(core, limit);
        edge = std::min(edge, limit);
    }
    if (!antiAlias_) {
        core = core >= 128 ? 255 : 0;
        edge = edge >= 128 ? 255 : 0;
    }
    const bool hasCoverage = core != 0 || edge != 0 || (pen.profileKind >= ppFade && pen.profileKind <= ppHalfMinus);
    if (painter_ == Tpainter::mark) {
        const uint8_t cov = std::max(core, edge);
        if (cov == 0) return;
        TLinePixel& cell = linePixelMatrix[size_t(y)][size_t(x)];
        if (cell.stamp == stamp_)
            cell.payload[6] = std::max(cell.payload[6], cov);
        else
            setCell(cell, stamp_, rankOf(absD), row_[x], cov);
        return;
    }
    const double s = 1;  // the claim factor: below 1 only under a mark, which claims nothing
    Tcolor32& pixel = row_[x];
    if (claim) {
        if (!claimPixel(x, y, absD, hasCoverage, pixel)) return;
    } else if (!hasCoverage) {
        return;
    }
    if (patterned && (claim || painter_ != Tpainter::colorPattern))
        pattern = knownPattern >= 0 ? knownPattern : patternAt(t * g.L / P_ + g.offset);
    // The plain colour painters here, the others through paint; blendPixel copies a colour of
    // alpha 255.
    const TstrokePaint& p = pen.paint;
    switch (painter_) {
        case Tpainter::colorOpaque: paintOpaque(pixel, p.colour, core); return;
        case Tpainter::colorAlpha: blendAlpha(alphaColours_[core], pixel); return;
        case Tpainter::colorPattern: {
            const double a = pattern * core * p.alpha * s;
            if (a >= 255)
                pixel = p.colour | 0xFF000000u;
            else if (a >= 1)
                blendPixel((p.colour & 0x00FFFFFFu) | uint32_t(a) << 24, pixel);
            return;
        }
        default: paint(pixel, x, y, core, edge, pattern, s, d, g); return;
    }
}

// Builds one segment's ends and band and sets the stroke state up for it; advances the pattern
// offset. False when nothing of the segment is to be scanned.
bool TdibLines::prepareSegment(const TsegmentOutline* outline, const TcoP& a, const TcoP& b, const Tend& e1,
                               const Tend& e2, Tsegment& g) {
    if (!finite(a.x) || !finite(a.y) || !finite(b.x) || !finite(b.y) || !finite(pen.width)) return false;
    outlineMode_ = outline != nullptr;
    if (outline || !widthsOfPen_) setupWidths(outline);
    g.p1 = a;
    g.p2 = b;
    g.L = g.ux = g.uy = g.kk = 0;
    g.stretch = 1;
    g.offset = 0;
    g.bevelNormal = {};
    g.e1 = e1;
    g.e2 = e2;
    const bool horizontal = a.y == b.y, vertical = a.x == b.x;
    antiAlias_ = !(!exact_ && W_ + 1.4 <= crispLimit_ && pen.kind == pkSolid &&
                   !pen.paint.texels && (horizontal || vertical));
    if (!antiAlias_) {
        g.p1 = {double(roundHalfUp(a.x)), double(roundHalfUp(a.y))};
        g.p2 = {double(roundHalfUp(b.x)), double(roundHalfUp(b.y))};
        if (crispLimit_ > 4 && W_ > 1.5 && W_ < 2.5) {
            if (horizontal) {
                g.p1.y += 0.3;
                g.p2.y += 0.3;
            } else {
                g.p1.x += 0.3;
                g.p2.x += 0.3;
            }
        }
    }
    const double dx = g.p2.x - g.p1.x, dy = g.p2.y - g.p1.y;
    g.L = hypotInline(dx, dy);
    if (!finite(g.L)) return false;
    if (g.L > 0) {
        g.ux = dx / g.L;
        g.uy = dy / g.L;
    }
    double kAbs = 0;
    if (outline) {
        const double w = std::max(outline->width, 0.89);
        g.kk = g.L > 0 ? 2 * outline->k / (w * g.L) : 0;
        g.stretch = stretch_;
        kAbs = std::fabs(outline->k) * 2 * E_ / w;
    }
    const double endE = std::max(g.stretch, 1.0) * E_;
    g.e1.extent = (e1.kind == Tend::miterJoin ? e1.ratio * E_ : endE) + kAbs;
    g.e2.extent = (e2.kind == Tend::miterJoin ? e2.ratio * E_ : endE) + kAbs;
    g.offset = patternOffset_;
    if (painter_ == Tpainter::bevel) {
        TcoP n = outline ? outline->normal : TcoP{g.uy, -g.ux};
        if (outline ? sideFlag_ == 0 : sideFlag_ == 1) n = {-n.x, -n.y};
        g.bevelNormal = n;
    }
    const double length = g.L;
    const bool scan = cutToClip(g);
    if (pen.isPatterned()) patternOffset_ += length / P_;
    return scan;
}

void TdibLines::strokeOne(const TsegmentOutline* outline, const TcoP& a, const TcoP& b, const Tend& e1,
                          const Tend& e2) {
    if (prepareSegment(outline, a, b, e1, e2, segment_)) rasterSegment(segment_);
}

// Only the part of a segment near the clip can show: it is cut to the clip grown by its end
// extents, which keeps the arithmetic of far-away ends precise and the scan short. An end that is
// cut away becomes an open end. False when nothing of the segment comes near the clip.
bool TdibLines::cutToClip(Tsegment& g) const {
    if (g.L == 0) return true;
    const TRect& c = strokePixels_ ? strokePixels_->clipRect : host_.linePixels().clipRect;
    const double m = std::max(g.e1.extent, g.e2.extent) + 2;
    const double l = c.Left - m, r = c.Right + m, t = c.Top - m, b = c.Bottom + m;
    // Both ends in the box: clipping would give the whole segment (every distance to a side the
    // segment heads for is at least its step there, and rounding keeps that order).
    if (g.p1.x >= l && g.p2.x >= l && g.p1.x <= r && g.p2.x <= r && g.p1.y >= t && g.p2.y >= t && g.p1.y <= b &&
        g.p2.y <= b)
        return true;
    const double dx = g.p2.x - g.p1.x, dy = g.p2.y - g.p1.y;
    double u0, u1;
    if (!segmentParamsInBox(g.p1.x, g.p1.y, dx, dy, l, t, r, b, u0, u1)) return false;
    if (u0 == 0 && u1 == 1) return true;
    auto inBox = [&](double x, double y) { return TcoP{std::clamp(x, l, r), std::clamp(y, t, b)}; };
    const TcoP a = g.p1, e = g.p2;
    Tend open;
    open.kind = Tend::miterJoin;
    open.extent = E_;
    if (u0 > 0) {
        g.p1 = u0 < 0.5 ? inBox(a.x + u0 * dx, a.y + u0 * dy) : inBox(e.x - (1 - u0) * dx, e.y - (1 - u0) * dy);
        g.offset += u0 * g.L / P_;
        g.e1 = open;
        g.e1.ownsCutLine = true;
    }
    if (u1 < 1) {
        g.p2 = u1 < 0.5 ? inBox(a.x + u1 * dx, a.y + u1 * dy) : inBox(e.x - (1 - u1) * dx, e.y - (1 - u1) * dy);
        g.e2 = open;
    }
    const double L = hypotInline(g.p2.x - g.p1.x, g.p2.y - g.p1.y);
    if (!(L > 0)) return false;
    g.kk *= g.L / L;
    g.L = L;
    return true;
}

namespace {

// Sign of the side of the line through the origin along dir on which (x, y) lies; 0 when the
// point lies so close to the line's direction that the line cannot separate the two segments.
double sideOf(const TcoP& dir, double x, double y) {
    constexpr double limit = 1e-6;
    const double across = cross(dir.x, dir.y, x, y);
    // The length by sqrt lies within a few units of the last place of hypot's: where the test
    // against the limit keeps a margin far above that, it is decided without hypot's cost.
    if (const double s = x * x + y * y; s > 1e-280 && s < 1e280) {
        const double reach = limit * std::sqrt(s);
        if (std::fabs(across) < reach * (1 - 1e-12)) return 0;
        if (std::fabs(across) > reach * (1 + 1e-12)) return across > 0 ? 1 : -1;
    }
    const double len = std::hypot(x, y);
    if (!(len > 0)) return 0;
    const double c = across / len;
    if (std::fabs(c) < limit) return 0;
    return c > 0 ? 1 : -1;
}

}  // namespace

void TdibLines::strokeSegment(const TsegmentOutline* outline, double x1, double y1, double x2, double y2) {
    if (pen.kind == pkNone) return;
    setupStroke();
    sideFlag_ = (pen.profileKind == ppFadeFromMinus || pen.profileKind == ppHalfMinus) ? 0 : 1;
    if (painter_ == Tpainter::bevel) setupLighting(outline != nullptr);
    Tend e1, e2;
    e1.kind = e2.kind = roundEnds_ ? Tend::roundCap : Tend::flatCap;
    e1.edgeFlag = 4;
    e2.edgeFlag = 8;
    e1.ownsCutLine = true;
    // One segment scans each pixel once: it has nothing to claim against.
    claimMode_ = Tclaims::none;
    strokeOne(outline, {x1, y1}, {x2, y2}, e1, e2);
    if (pen.edge.present && pen.cap != pcRound) {
        const TcoPointArray pts = {{x1, y1}, {x2, y2}};
        TsegmentOutlines recs;
        if (outline) recs = {*outline, *outline};
        endLines(pts, recs);
    }
}

bool TdibLines::fillsCrispAxisSegments(double width, uint8_t cap, Tcolor32 colour) {
    // The same widths, crispness, end points and rows (or columns) as prepareSegment and
    // rasterSegment work out for such a segment.
    if (colour < 0xFF000000u || !finite(width) || host_.exactRendering()) return false;
    double W = std::max(width, 0.89);
    if (!(W <= 1e5)) W = 1e5;
    const double limit = host_.crispLineLimit();
    if (!(W + 1.4 <= limit)) return false;
    if (!(cap == pcRound || (cap == pcFlat && W < 1.6))) return false;
    TcrispSpan& span = crispSpan_;
    if (span.width != W || span.limit != limit) {
        span.width = W;
        span.limit = limit;
        const double E = (W + 1.4) / 2;
        auto covered = [E](double d) { return (E - d >= 1.5 ? 255 : edgeAlpha15(E, d)) >= 128; };
        span.usable = !covered(1 - 1e-6);  // else the round ends reach a pixel beyond them
        span.shift = limit > 4 && W > 1.5 && W < 2.5 ? 0.3 : 0;
        span.first = int32_t(std::floor(span.shift - E)) - 1;
        span.last = int32_t(std::ceil(span.shift + E)) + 1;
        while (span.first <= span.last && !covered(std::fabs(span.first - span.shift))) ++span.first;
        while (span.last >= span.first && !covered(std::fabs(span.last - span.shift))) --span.last;
    }
    return span.usable;
}

bool TdibLines::fillCrispAxisSegment(double width, uint8_t cap, Tcolor32 colour, double x1, double y1, double x2,
                                     double y2) {
    if (!finite(x1) || !finite(y1) || !finite(x2) || !finite(y2)) return false;
    const bool along = y1 == y2, down = x1 == x2;
    if (along == down || !fillsCrispAxisSegments(width, cap, colour)) return false;
    const TcrispSpan& span = crispSpan_;
    double a = roundHalfUp(along ? x1 : y1), b = roundHalfUp(along ? x2 : y2);
    const int32_t centre = roundHalfUp(along ? y1 : x1);
    if (a == b) return false;  // a dot
    if (a > b) std::swap(a, b);
    // Far centres give no pixels; they are kept off the integer range's ends.
    auto across = [centre](int32_t k) {
        return int32_t(std::clamp<int64_t>(int64_t(centre) + k, INT32_MIN / 2, INT32_MAX / 2));
    };
    const int32_t acrossFirst = across(span.first), acrossLast = across(span.last);
    const TdibPixels& dib = host_.linePixels();
    TRect clip;
    if (!dib.writableRect(clip)) return true;
    // Far ends are cut to the clip first: whole numbers beyond it.
    const double lo = std::max(a, double(along ? clip.Left : clip.Top) - 1);
    const double hi = std::min(b, double(along ? clip.Right : clip.Bottom) + 1);
    if (lo > hi) return true;
    fillCrispBox(host_, dib, along ? TRect{int32_t(lo), acrossFirst, int32_t(hi), acrossLast}
                                   : TRect{acrossFirst, int32_t(lo), acrossLast, int32_t(hi)},
                 clip, colour, TscannedBox(host_.dirtyTracking(), nullptr));
    return true;
}

// The unit vectors from vertex i to the one before and to the one after; the one before is the
// last one's (to the one after it) negated when that was worked out for the vertex before.
[[gnu::always_inline]] inline bool TdibLines::unitsOfJoint(TjointUnits* units, size_t before, size_t i, double ax, double ay, double bx, double by,
                             TcoP& unitA, TcoP& unitB) {
    bool haveA;
    if (units && units->from == before) {
        haveA = units->usable;
        unitA = {-units->unit.x, -units->unit.y};
    } else {
        haveA = unitVector(ax, ay, unitA);
    }
    const bool haveB = unitVector(bx, by, unitB);
    if (units) {
        units->from = i;
        units->usable = haveB;
        units->unit = unitB;
    }
    return haveA && haveB;
}

void TdibLines::bisectorsAhead(const TcoPointArray& pts, bool closed, std::vector<uint8_t>& bisected,
                               std::vector<TcoP>& bisectors) {
    const size_t n = pts.size();
    bisected.assign(n, 0);
    bisectors.resize(n);
    if (n < 2) return;
    // The unit vector of each segment, from vertex k to the next; the one into a vertex, seen from
    // it, is the negated one of the segment before (to the bit, see unitVector).
    thread_local std::vector<TcoP> units;
    thread_local std::vector<uint8_t> usable;
    units.resize(n);
    usable.resize(n);
    for (size_t k = 0; k < n; ++k) {
        const TcoP& from = pts[k];
        const TcoP& to = pts[k + 1 < n ? k + 1 : 0];
        usable[k] = unitVector(to.x - from.x, to.y - from.y, units[k]) ? 1 : 0;
    }
    for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
        const size_t before = i > 0 ? i - 1 : n - 1;
        if (!usable[before] || !usable[i]) continue;
        const TcoP unitA{-units[before].x, -units[before].y};
        bisected[i] = approximateBisector(unitA, units[i], bisectors[i]) ? 1 : 0;
    }
}

void TdibLines::jointAt(const TcoPointArray& pts, const TsegmentOutlines& recs, size_t i, bool closed, Tend& in,
                        Tend& out, TjointUnits* units) const {
    const size_t n = pts.size();
    in.reset();
    out.reset();
    out.ownsCutLine = true;
    const bool interior = closed || (i > 0 && i + 1 < n);
    if (!interior) {
        in.kind = out.kind = roundEnds_ ? Tend::roundCap : Tend::flatCap;
        in.edgeFlag = 8;
        out.edgeFlag = 4;
        return;
    }
    const size_t before = i > 0 ? i - 1 : n - 1, after = i + 1 < n ? i + 1 : 0;
    const TcoP& A = pts[before];
    const TcoP& P = pts[i];
    const TcoP& B = pts[after];
    const double ax = A.x - P.x, ay = A.y - P.y, bx = B.x - P.x, by = B.y - P.y;
    TcoP dir, unitA, unitB;
    double half = 0;
    bool fits = false;
    bool approximate = false;
    double ratio = 1;
    // The approximate bisector of a round joint, worked out ahead for the whole polyline or here.
    auto approximateTurn = [&] {
        if (units && units->bisected) {
            if (!units->bisected[i]) return false;
            dir = units->bisectors[i];
            return true;
        }
        return unitsOfJoint(units, before, i, ax, ay, bx, by, unitA, unitB) && approximateBisector(unitA, unitB, dir);
    };
    if (!recs.empty()) {
        const double wa = recs[before].width, wb = recs[i].width;
        weightedBisector(dir, half, ax, ay, wa, bx, by, wb);
        if (std::fabs(half - M_PI / 2) < 1e-7 && std::fabs(wa - wb) < 1e-7) fits = true;
    } else if (pen.join != pjMiter && approximateTurn() &&
               std::fabs(cross(dir.x, dir.y, ax, ay)) > 2e-6 * (std::fabs(ax) + std::fabs(ay)) &&
               std::fabs(cross(dir.x, dir.y, bx, by)) > 2e-6 * (std::fabs(bx) + std::fabs(by))) {
        // A round join asks only on which side of the bisector each pixel lies. Both neighbours lie
        // clear of the reach in which sideOf takes a side for none (1e-6 of their length), so
        // their sides are those sideOf gives for the extended bisector; the pixels ask Tend::side.
        approximate = true;
    } else {
        bisector(dir, half, ax, ay, bx, by);
    }
    if (!fits && pen.join == pjMiter) {
        const double sn = std::fabs(std::sin(half));
        ratio = sn == 0 ? 1e7 : 1 / sn;
        fits = ratio <= pen.miterLimit;
        if (!fits) ratio = 1;
    }
    in.kind = out.kind = fits ? Tend::miterJoin : Tend::roundJoin;
    in.ratio = out.ratio = ratio;
    const double sideA = approximate ? (cross(dir.x, dir.y, ax, ay) > 0 ? 1 : -1) : sideOf(dir, ax, ay);
    const double sideB = approximate ? (cross(dir.x, dir.y, bx, by) > 0 ? 1 : -1) : sideOf(dir, bx, by);
    if (sideA != 0 && sideB != 0 && sideA != sideB) {
        // Each end takes the values from where they were worked out, not from the other end's
        // fields just stored: a store read back at once in a wider word waits for the store.
        // So is the bisector, which was stored a coordinate at a time.
        const double cx = dir.x, cy = dir.y;
        in.cut = out.cut = true;
        in.cutDir.x = out.cutDir.x = cx;
        in.cutDir.y = out.cutDir.y = cy;
        in.cutExact = out.cutExact = !approximate;
        in.cutFrom.x = out.cutFrom.x = ax;
        in.cutFrom.y = out.cutFrom.y = ay;
        in.cutTo.x = out.cutTo.x = bx;
        in.cutTo.y = out.cutTo.y = by;
        in.cutSide = sideA;
        out.cutSide = sideB;
    } else if (fits) {
        // A line that cannot be cut there joins round.
        in.kind = out.kind = Tend::roundJoin;
    }
}

void TdibLines::strokePolyline(const TcoPointArray& input, const TsegmentOutlines& inputOutlines, bool closed) {
    if (input.empty() || pen.kind == pkNone) return;
    const bool outlined = !inputOutlines.empty();
    // Repeated points make no segment and no join. Without any the input serves as it is.
    bool repeats = closed && input.size() > 2 && input.front().x == input.back().x &&
        input.front().y == input.back().y;
    for (size_t i = 1; i < input.size() && !repeats; ++i)
        repeats = input[i].x == input[i - 1].x && input[i].y == input[i - 1].y;
    const bool ownOutlines = outlined && (repeats || inputOutlines.size() < input.size());
    TcoPointArray kept;
    TsegmentOutlines keptOutlines;
    if (repeats) {
        kept.reserve(input.size());
        if (ownOutlines) keptOutlines.reserve(input.size());
        for (size_t i = 0; i < input.size(); ++i) {
            if (!kept.empty() && kept.back().x == input[i].x && kept.back().y == input[i].y) continue;
            kept.push_back(input[i]);
            if (ownOutlines) keptOutlines.push_back(i < inputOutlines.size() ? inputOutlines[i] : inputOutlines.back());
        }
        if (closed && kept.size() > 2 && kept.front().x == kept.back().x && kept.front().y == kept.back().y) {
            kept.pop_back();
            if (ownOutlines) keptOutlines.pop_back();
        }
    } else if (ownOutlines) {
        keptOutlines.reserve(input.size());
        for (size_t i = 0; i < input.size(); ++i)
            keptOutlines.push_back(i < inputOutlines.size() ? inputOutlines[i] : inputOutlines.back());
    }
    const TcoPointArray& pts = repeats ? kept : input;
    const TsegmentOutlines& recs = ownOutlines ? keptOutlines : inputOutlines;
    const size_t n = pts.size();
    if (n == 1) {
        TdibPixels& dib = host_.linePixels();
        const double rx = std::nearbyint(pts[0].x), ry = std::nearbyint(pts[0].y);
        const TRect& c = dib.clipRect;
        if (std::fabs(rx) < 2e9 && std::fabs(ry) < 2e9) {
            const int32_t ix = int32_t(rx), iy = int32_t(ry);
            if (dib.pixels && ix >= c.Left && ix <= c.Right && iy >= c.Top && iy <= c.Bottom && ix >= 0 && iy >= 0 &&
                ix < dib.width && iy < dib.height)
                blendPixel(pen.paint.colour, dib.row(iy)[ix]);
        }
        host_.clipLinesFlag() = true;
        return;
    }
    if (n == 2) {
        strokeSegment(outlined ? &recs[0] : nullptr, pts[0].x, pts[0].y, pts[1].x, pts[1].y);
        host_.clipLinesFlag() = true;
        return;
    }

    setupStroke();
    bool replayed = false;
    TpixelStamps* stamps = outlined ? nullptr : stampsFor(pts, closed, replayed);
    if (replayed) {
        host_.clipLinesFlag() = true;
        return;
    }
    // The side of the one-sided profiles and of the lit bevel: the one the profile names, else the
    // polyline's turn (the other painters never look at it, and a long series' turn takes a pass
    // over all its points).
    if (pen.profileKind == ppFadeFromPlus || pen.profileKind == ppHalfPlus)
        sideFlag_ = 1;
    else if (pen.profileKind == ppFadeFromMinus || pen.profileKind == ppHalfMinus)
        sideFlag_ = 0;
    else if (painter_ == Tpainter::bevel || pen.profileKind == ppFade || pen.profileKind == ppHalf)
        sideFlag_ = polygonIsClockwise(std::span<const TcoP>(pts.data(), pts.size())) ? 1 : 0;
    if (painter_ == Tpainter::bevel) setupLighting(outlined);

    // The joint at every vertex: the end of one segment and the start of the next (at an open
    // end, the caps).
    const size_t segments = closed ? n : n - 1;
    claimMode_ = Tclaims::none;
    if (claims_ && painter_ != Tpainter::mark) {
        // The segments are set up twice: once to mark the tiles they touch, once to be drawn; the
        // joints are worked out once for both.
        std::vector<Tend> before(n), after(n);  // at vertex i: end of segment i-1, start of segment i
        for (size_t i = 0; i < n; ++i) jointAt(pts, recs, i, closed, before[i], after[i]);
        startTiles(host_.linePixels(), segments);
        const double offset = patternOffset_;
        for (size_t i = 0; i < segments; ++i) {
            const size_t j = (i + 1) % n;
            if (prepareSegment(outlined ? &recs[i] : nullptr, pts[i], pts[j], after[i], before[j], segment_))
                markTiles(segment_, uint32_t(i));
        }
        patternOffset_ = offset;
        tileMarkBase_ = sharedBase_ + uint32_t(sharedTiles_);
        claimCells_.assign(sharedTiles_ << (2 * tileShift), Tclaim{});
        claimMode_ = Tclaims::sharedTiles;
        for (size_t i = 0; i < segments; ++i) {
            const size_t j = (i + 1) % n;
            strokeOne(outlined ? &recs[i] : nullptr, pts[i], pts[j], after[i], before[j]);
        }
    } else {
        // Nothing a segment paints changes the host's pixels or clip: the segments share one look.
        Trestore<TdibPixels*> shared(strokePixels_, &host_.linePixels());
        strokeWritable_ = strokePixels_->writableRect(strokeClip_);
        if (const int32_t bands = bandsOf(segments, outlined, stamps != nullptr); bands > 1)
            strokeInBands(pts, closed, bands);
        else if (strokeBands == 0 && segments >= fewestBeside && splitsIntoBands(outlined, stamps != nullptr) &&
                 besideThreadFree())
            strokeSegments(pts, recs, closed, nullptr, besideSplitRow(pts));
        else
            strokeSegments(pts, recs, closed, nullptr);
    }
    if (!closed && pen.edge.present && pen.cap != pcRound) endLines(pts, recs);
    if (stamps) stamps->finish(host_.linePixels());
    host_.clipLinesFlag() = true;
}

// The rows of a band of a stroke, grown by the reach of every pixel a segment paints beyond the
// rows of its ends.
struct TdibLines::TbandRows {
    double top, bottom;
    // Whether the segment from a to b may paint a pixel of the band (false for ends that are not
    // numbers, which paint nothing).
    bool reaches(const TcoP& a, const TcoP& b) const {
        return std::max(a.y, b.y) >= top && std::min(a.y, b.y) <= bottom;
    }
};

void TdibLines::rasterPrepared(const TcoPointArray& pts, bool closed, const Tsegment* prepared, const uint8_t* drawn,
                               const TbandRows* band) {
    const size_t n = pts.size();
    const size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        if (!(drawn[i] & 1) || (band && !band->reaches(pts[i], pts[(i + 1) % n]))) continue;
        antiAlias_ = (drawn[i] & 2) != 0;
        rasterSegment(prepared[i]);
    }
}

void TdibLines::strokeSegments(const TcoPointArray& pts, const TsegmentOutlines& recs, bool closed,
                               const TbandRows* band, int32_t splitRow) {
    const size_t n = pts.size();
    const size_t segments = closed ? n : n - 1;
    const bool outlined = !recs.empty();
    if (!band) {
        // Every joint first, one after the other in the same order: the square roots and
        // divisions of one overlap the next one's, where between the segments' pixels each would
        // wait on its own. The segments take copies of their ends.
        thread_local std::vector<Tend> ins, outs;
        ins.resize(n);
        outs.resize(n);
        TjointUnits units;
        thread_local std::vector<uint8_t> bisected;
        thread_local std::vector<TcoP> bisectors;
        if (!outlined && pen.join != pjMiter) {
            bisectorsAhead(pts, closed, bisected, bisectors);
            units.bisected = bisected.data();
            units.bisectors = bisectors.data();
        }
        for (size_t i = 0; i < n; ++i) jointAt(pts, recs, i, closed, ins[i], outs[i], &units);
        if (outlined) {
            for (size_t i = 0; i < segments; ++i) {
                const size_t j = (i + 1) % n;
                strokeOne(&recs[i], pts[i], pts[j], outs[i], ins[j]);
            }
            return;
        }
        // So are the segments of a stroke of one width: their lengths' roots and divisions
        // overlap too. Each is drawn with the anti-aliasing its set-up chose.
        thread_local std::vector<Tsegment> prepared;
        thread_local std::vector<uint8_t> drawn;  // bit 0: the segment scans; bit 1: anti-aliased
        prepared.resize(segments);
        drawn.resize(segments);
        for (size_t i = 0; i < segments; ++i) {
            const size_t j = (i + 1) % n;
            const bool scan = prepareSegment(nullptr, pts[i], pts[j], outs[i], ins[j], prepared[i]);
            drawn[i] = uint8_t((scan ? 1 : 0) | (antiAlias_ ? 2 : 0));
        }
        if (splitRow != INT32_MIN)
            rasterBeside(pts, closed, prepared.data(), drawn.data(), splitRow);
        else
            rasterPrepared(pts, closed, prepared.data(), drawn.data(), nullptr);
        // As the last segment's set-up left it.
        if (segments > 0) antiAlias_ = (drawn[segments - 1] & 2) != 0;
        return;
    }
    // Each joint as its segments come to it: the start of segment i was worked out with the end of
    // the one before (the two records of starts take turns). A band passes over the segments that
    // paint none of its pixels, and works out the start of the next one it draws anew.
    Tend firstIn, end, unused, starts[2];
    Tend* start = &starts[0];
    Tend* nextStart = &starts[1];
    TjointUnits units;
    jointAt(pts, recs, 0, closed, firstIn, *start, &units);
    size_t startOf = 0;  // the vertex whose start *start holds
    for (size_t i = 0; i < segments; ++i) {
        const size_t j = (i + 1) % n;
        if (band && !band->reaches(pts[i], pts[j])) continue;
        if (startOf != i) jointAt(pts, recs, i, closed, unused, *start, &units);
        if (j == 0)
            end = firstIn;
        else
            jointAt(pts, recs, j, closed, end, *nextStart, &units);
        strokeOne(outlined ? &recs[i] : nullptr, pts[i], pts[j], *start, end);
        std::swap(start, nextStart);
        startOf = j;
    }
}

bool TdibLines::splitsIntoBands(bool outlined, bool stamped) const {
    // Only a stroke whose segments paint each pixel as the pixel alone and the segment give it: a
    // plain opaque colour without pattern, claims or records of the pixels it changed. Its bands of
    // rows are drawn apart, each pixel by the same segments in the same order.
    return !outlined && !stamped && strokeWritable_ && painter_ == Tpainter::colorOpaque && plainCoverage_ &&
        !pen.isPatterned() && claimMode_ == Tclaims::none && pen.miterLimit <= 100;
}

// How far beyond the rows of its ends a segment of the stroke set up may paint: its ends' extents
// (a miter's at most the miter limit's) and the band's half width, with a margin.
double TdibLines::bandReach() const {
    return E_ * (pen.join == pjMiter ? std::max(double(pen.miterLimit), 1.0) : 1.0) + E_ + 2;
}

int32_t TdibLines::bandsOf(size_t segments, bool outlined, bool stamped) const {
    if (!splitsIntoBands(outlined, stamped)) return 1;
    const int32_t rows = strokeClip_.Bottom - strokeClip_.Top + 1;
    if (rows < 2) return 1;
    if (strokeBands > 0) return std::min(strokeBands, rows);
    // Below this many segments a stroke is done in about the time threads take to start.
    constexpr size_t fewest = 16384;
    constexpr int32_t most = 8;
    if (segments < fewest) return 1;
    return std::clamp(std::min({usableProcessors(), most, int32_t(segments / (fewest / 2)), rows / 64}), 1, most);
}

// A copy for a band needs none of the claim buffers: a stroke drawn in bands claims nothing.
template <class Copy>
void TdibLines::withoutClaimBuffers(const Copy& copy) {
    std::vector<uint32_t> marks;
    std::vector<Tclaim> cells;
    std::swap(marks, tileMarks_);
    std::swap(cells, claimCells_);
    try {
        copy();
    } catch (...) {
        std::swap(marks, tileMarks_);
        std::swap(cells, claimCells_);
        throw;
    }
    std::swap(marks, tileMarks_);
    std::swap(cells, claimCells_);
}

void TdibLines::strokeInBands(const TcoPointArray& pts, bool closed, int32_t bands) {
    const size_t n = pts.size();
    const size_t segments = closed ? n : n - 1;
    const TRect clip = strokeClip_;
    const int32_t rows = clip.Bottom - clip.Top + 1;
    const double reach = bandReach();
    // The rows of the bands: each holds about as many of the segments' rows as the next, counted
    // over every eighth segment of a long stroke.
    std::vector<int64_t> work(size_t(rows) + 1, 0);
    const size_t step = segments >= 65536 ? 8 : 1;
    for (size_t i = 0; i < segments; i += step) {
        const TcoP& a = pts[i];
        const TcoP& b = pts[(i + 1) % n];
        const double lo = std::min(a.y, b.y) - reach, hi = std::max(a.y, b.y) + reach;
        if (!(hi >= clip.Top && lo <= clip.Bottom)) continue;
        const int32_t first = lo > clip.Top ? int32_t(std::floor(lo)) - clip.Top : 0;
        const int32_t last = hi < clip.Bottom ? int32_t(std::floor(hi)) - clip.Top : rows - 1;
        ++work[size_t(first)];
        --work[size_t(last) + 1];
    }
    int64_t total = 0, covering = 0;
    for (int32_t y = 0; y < rows; ++y) {
        covering += work[size_t(y)];
        work[size_t(y)] = covering;
        total += covering;
    }
    std::vector<int32_t> firstRow(size_t(bands) + 1, clip.Bottom + 1);
    firstRow[0] = clip.Top;
    int64_t done = 0;
    int32_t next = 1;
    for (int32_t y = 0; y < rows && next < bands; ++y) {
        done += work[size_t(y)];
        while (next < bands && done * bands >= total * next) firstRow[size_t(next++)] = clip.Top + y + 1;
    }

    // The bands beside this one draw with copies of this rasteriser.
    std::vector<TdibLines> others;
    others.reserve(size_t(bands) - 1);
    withoutClaimBuffers([&] {
        for (int32_t b = 1; b < bands; ++b) others.push_back(*this);
    });
    std::vector<TscannedBox> dirty(size_t(bands), TscannedBox(true, nullptr));
    std::vector<std::exception_ptr> failures(static_cast<size_t>(bands));
    std::vector<unsigned> raised(size_t(bands), 0);
    // The floating-point mode of this thread holds in every band (the precision and rounding of the
    // joints' angles among them); the exception flags the bands raise are raised here after.
    const TfpuThreadState fpu = currentFpuThreadState();
    auto draw = [&](TdibLines& lines, int32_t b) {
        const size_t k = size_t(b);
        const bool apart = &lines != this;
        try {
            if (apart) adoptFpuThreadState(fpu);
            lines.strokeClip_ = {clip.Left, firstRow[k], clip.Right, firstRow[k + 1] - 1};
            if (apart) lines.dirtySink_ = &dirty[k];
            const TbandRows rowsOf{firstRow[k] - reach, firstRow[k + 1] - 1 + reach};
            if (firstRow[k] < firstRow[k + 1]) lines.strokeSegments(pts, {}, closed, &rowsOf);
        } catch (...) {
            failures[k] = std::current_exception();
        }
        if (apart) raised[k] = raisedFpuFlags();
    };
    std::vector<std::thread> threads;
    threads.reserve(size_t(bands) - 1);
    int32_t started = 1;
    try {
        for (; started < bands; ++started) threads.emplace_back(draw, std::ref(others[size_t(started) - 1]), started);
    } catch (const std::system_error&) {
        // No thread to be had: this one draws the bands left.
    }
    draw(*this, 0);
    for (int32_t b = started; b < bands; ++b) draw(others[size_t(b) - 1], b);
    for (std::thread& t : threads) t.join();
    strokeClip_ = clip;
    unsigned flags = 0;
    for (int32_t b = 1; b < bands; ++b) {
        dirty[size_t(b)].report(host_);
        flags |= raised[size_t(b)];
    }
    if (flags) addRaisedFpuFlags(flags);
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

namespace {

// The rasteriser the second thread draws the lower rows of a polyline with: a copy of the
// caller's, made anew for each polyline, which keeps its own buffers from one to the next.
thread_local std::optional<TdibLines> besideLines;

}  // namespace

int32_t TdibLines::besideSplitRow(const TcoPointArray& pts) const {
    const TRect& clip = strokeClip_;
    const double reach = bandReach();
    // The rows the polyline may paint, split where both threads take about as long.
    double lo = INFINITY, hi = -INFINITY;
    for (const TcoP& p : pts) {
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
    }
    lo = std::max(lo - reach, double(clip.Top));
    hi = std::min(hi + reach, double(clip.Bottom));
    if (!(hi - lo + 1 >= 2 * fewestRowsBeside)) return INT32_MIN;
    return int32_t(std::floor(lo + (hi - lo) * upperShare)) + 1;
}

void TdibLines::rasterBeside(const TcoPointArray& pts, bool closed, const Tsegment* prepared, const uint8_t* drawn,
                             int32_t split) {
    const TRect clip = strokeClip_;
    const double reach = bandReach();
    // The copy keeps its own buffers of runs and columns from one polyline to the next.
    std::vector<Tcolumn> columns, otherColumns;
    std::vector<TknownRun> runs, otherRuns;
    if (besideLines) {
        std::swap(otherColumns, besideLines->columns_);
        std::swap(otherRuns, besideLines->knownRuns_);
    }
    std::swap(columns, columns_);
    std::swap(runs, knownRuns_);
    withoutClaimBuffers([&] { besideLines.emplace(*this); });  // copies no element: nothing to throw
    std::swap(columns, columns_);
    std::swap(runs, knownRuns_);
    TdibLines& lower = *besideLines;
    std::swap(otherColumns, lower.columns_);
    std::swap(otherRuns, lower.knownRuns_);

    TscannedBox lowerDirty(true, nullptr);
    lower.dirtySink_ = &lowerDirty;
    lower.strokeClip_ = {clip.Left, split, clip.Right, clip.Bottom};
    strokeClip_ = {clip.Left, clip.Top, clip.Right, split - 1};
    const TbandRows upperRows{clip.Top - reach, split - 1 + reach}, lowerRows{split - reach, clip.Bottom + reach};
    // The floating-point mode of this thread holds in the lower band; the flags it raised are
    // raised here after.
    const TfpuThreadState fpu = currentFpuThreadState();
    const std::thread::id caller = std::this_thread::get_id();
    unsigned raised = 0;
    std::exception_ptr upperFailure, lowerFailure;
    runBeside(
        [&] {
            const bool apart = std::this_thread::get_id() != caller;
            try {
                if (apart) {
                    takeRaisedFpuFlags();
                    adoptFpuThreadState(fpu);
                }
                lower.rasterPrepared(pts, closed, prepared, drawn, &lowerRows);
            } catch (...) {
                lowerFailure = std::current_exception();
            }
            if (apart) raised = takeRaisedFpuFlags();
        },
        [&] {
            try {
                rasterPrepared(pts, closed, prepared, drawn, &upperRows);
            } catch (...) {
                upperFailure = std::current_exception();
            }
        });
    strokeClip_ = clip;
    lowerDirty.report(host_);
    if (raised) addRaisedFpuFlags(raised);
    if (upperFailure) std::rethrow_exception(upperFailure);
    if (lowerFailure) std::rethrow_exception(lowerFailure);
}

// A polyline moved by whole pixels is drawn with the same pixels moved: every test of a pixel
// works on its offsets from the points and on the points' differences, and each such offset or
// difference is the same number, rounded the same way, when the points are moved exactly (an
// integer added to a point of the box's quarter of the plane, within 2^52, lands exactly). Its
// offsets from a pixel near its points, worked out exactly, tell it wherever it lies, so the
// stamp of an item's outline serves it again after a scroll; the clip, whose edges may stand
// anywhere from the outline, keeps such stamps to where it cuts nothing of it.
TpixelStamps* TdibLines::stampsFor(const TcoPointArray& pts, bool closed, bool& replayed) {
    replayed = false;
    TRect box;
    bool anywhere = false;
    int32_t anchorX = 0, anchorY = 0;
    TpixelStamps* stamps = stampKey(pts, closed, box, anywhere, anchorX, anchorY);
    if (!stamps) return nullptr;
    const TdibPixels& dib = host_.linePixels();
    if (anywhere ? stamps->replayMoved(dib, anchorX, anchorY, dib.clipRect) : stamps->replay(dib, box)) {
        replayed = true;
        return nullptr;
    }
    if (!stamps->seenBefore()) return nullptr;
    if (anywhere)
        stamps->recordAt(dib, box, anchorX, anchorY);
    else
        stamps->record(dib, box);
    return stamps;
}

bool TdibLines::strokeStampKey(size_t points, bool closed) {
    if (points < 3 || pen.kind == pkNone) return false;
    setupStroke();
    return penStampKey(points, closed) != nullptr;
}

namespace {

// The box of the points' coordinates (left, top, right, bottom); the points are not empty.
std::array<double, 4> pointsExtent(const TcoPointArray& pts) {
    double l = pts[0].x, r = l, t = pts[0].y, b = t;
    for (const TcoP& p : pts) {
        l = std::min(l, p.x);
        r = std::max(r, p.x);
        t = std::min(t, p.y);
        b = std::max(b, p.y);
    }
    return {l, t, r, b};
}

// How far past its points a stroke of the pen can change pixels, from the band's extent E: a
// fitting miter's length at a joint, and a crisp line's ends rounded to whole pixels.
double stampReach(const auto& pen, double extent) {
    return (pen.join == pjMiter ? std::max(1.0, double(pen.miterLimit)) : 1.0) * extent + 3;
}

}  // namespace

bool TdibLines::strokeStampBox(const TcoPointArray& pts, bool closed, TRect& box) {
    if (pts.size() < 3) return false;
    // The polyline as strokePolyline strokes it: without repeated points.
    if (closed && pts.front().x == pts.back().x && pts.front().y == pts.back().y) return false;
    for (size_t i = 1; i < pts.size(); ++i)
        if (pts[i].x == pts[i - 1].x && pts[i].y == pts[i - 1].y) return false;
    setupStroke();
    return stampBox(pts, box);
}

TpixelStamps* TdibLines::stampKey(const TcoPointArray& pts, bool closed, TRect& box, bool& anywhere,
                                  int32_t& anchorX, int32_t& anchorY) {
    anywhere = false;
    // The pen's cheap refusals come before the walk over the points for the box.
    TpixelStamps* stamps = penStamps(pts.size());
    if (!stamps) return nullptr;
    const TdibPixels& dib = host_.linePixels();
    TRect writable;
    dib.writableRect(writable);
    if (!pts.empty()) {
        const auto [l, t, r, b] = pointsExtent(pts);
        // As stampBox reaches, from the points' offsets; every point at least the reach right of
        // and below the bitmap's first pixel, so that its offset from the anchor is exact.
        const double reach = stampReach(pen, E_);
        const double limit = 1e7;
        if (l - reach >= 0 && t - reach >= 0 && r + reach < limit && b + reach < limit) {
            anchorX = int32_t(l);
            anchorY = int32_t(t);
            const double ax = anchorX, ay = anchorY;
            const TRect moved{int32_t(std::floor((l - ax) - reach)) + anchorX, int32_t(std::floor((t - ay) - reach)) + anchorY,
                              int32_t(std::ceil((r - ax) + reach)) + anchorX, int32_t(std::ceil((b - ay) + reach)) + anchorY};
            // The writable box lies within the bitmap.
            anywhere = moved.Left >= writable.Left && moved.Top >= writable.Top && moved.Right <= writable.Right &&
                moved.Bottom <= writable.Bottom && TpixelStamps::fits(moved);
            if (anywhere) box = moved;
        }
    }
    addPenKey(*stamps, closed, !anywhere);
    if (anywhere) {
        thread_local TcoPointArray offsets;
        offsets.resize(pts.size());
        for (size_t i = 0; i < pts.size(); ++i) offsets[i] = {pts[i].x - anchorX, pts[i].y - anchorY};
        stamps->addBytes(offsets.data(), offsets.size() * sizeof(TcoP));
        return stamps;
    }
    if (host_.stampsAnywhereOnly() || !stampBox(pts, box)) return nullptr;
    stamps->addBytes(pts.data(), pts.size() * sizeof(TcoP));
    return stamps;
}

bool TdibLines::stampBox(const TcoPointArray& pts, TRect& box) {
    const TdibPixels& dib = host_.linePixels();
    TRect writable;
    if (pts.empty() || !dib.writableRect(writable)) return false;
    // Every pixel a segment scans lies within its extents of its ends: half the band across, a
    // fitting miter's length at a joint, and a crisp line's ends rounded to whole pixels.
    const auto [l, t, r, b] = pointsExtent(pts);
    const double reach = stampReach(pen, E_);
    const double limit = 1e7;
    if (!(l - reach > -limit && r + reach < limit && t - reach > -limit && b + reach < limit)) return false;
    box = TRect{std::max(writable.Left, int32_t(std::floor(l - reach))), std::max(writable.Top, int32_t(std::floor(t - reach))),
                std::min(writable.Right, int32_t(std::ceil(r + reach))),
                std::min(writable.Bottom, int32_t(std::ceil(b + reach)))};
    return TpixelStamps::fits(box);
}

TpixelStamps* TdibLines::penStampKey(size_t points, bool closed) {
    TpixelStamps* stamps = penStamps(points);
    if (stamps) addPenKey(*stamps, closed, true);
    return stamps;
}

TpixelStamps* TdibLines::penStamps(size_t points) {
    TpixelStamps* stamps = host_.repaintStamps();
    // A plain colour painted or blended pixel by pixel: each pixel's result follows from its own
    // value and the stroke. A long line (a data series) is not looked at: its box is too large.
    if (!stamps || points > TpixelStamps::mostPoints || host_.dirtyTracking() || (painter_ != Tpainter::colorOpaque && painter_ != Tpainter::colorAlpha) ||
        pen.kind != pkSolid || pen.paint.texels || pen.edge.present || pen.edgeOnly != 0 || !plainCoverage_)
        return nullptr;
    TRect writable;
    return host_.linePixels().writableRect(writable) ? stamps : nullptr;
}

void TdibLines::addPenKey(TpixelStamps& stamps, bool closed, bool withClip) {
    const TdibPixels& dib = host_.linePixels();
    // A key without the clip holds the points as offsets from an anchor pixel.
    stamps.startKey(withClip ? 'S' : 'M');
    TkeyWriter key(stamps);
    key.add(closed);
    key.add(pen.kind);
    key.add(pen.width);
    key.add(pen.coreRatio);
    key.add(pen.patternFactor);
    key.add(pen.cap);
    key.add(pen.join);
    key.add(pen.miterLimit);
    key.add(pen.blendMode);
    key.add(pen.edgeMode);
    key.add(pen.profileKind);
    key.add(pen.profileRatio);
    key.add(pen.paint.colour);
    key.add(pen.paint.alpha);
    key.add(pen.paint.needsBlending);
    key.add(host_.crispLineLimit());
    key.add(host_.exactRendering());
    if (withClip) key.add(dib.clipRect);
    key.add(dib.width);
    key.add(dib.height);
    key.add(blendPixel);
}

// The edge pen's lines across the open ends of a stroke, drawn with the edge pen itself.
void TdibLines::endLines(const TcoPointArray& pts, const TsegmentOutlines& recs) {
    const size_t n = pts.size();
    if (n < 2) return;
    const TstrokePen main = pen;
    const uint8_t flags = main.edge.flags;
    struct Tline {
        TcoP a, b;
        double width;
    };
    std::vector<Tline> lines;
    for (int end = 0; end < 2; ++end) {
        if (!(flags & (end == 0 ? 4 : 8))) continue;
        const TcoP p = end == 0 ? pts[0] : pts[n - 1];
        const TcoP q = end == 0 ? pts[1] : pts[n - 2];
        const size_t ri = end == 0 ? 0 : n - 2;
        const TsegmentOutline* rec = recs.empty() ? nullptr : &recs[ri];
        setupWidths(rec);
        const double dx = p.x - q.x, dy = p.y - q.y;
        const double len = std::hypot(dx, dy);
        if (!(len > 0)) continue;
        const double h = std::max(W_ - 1, 0.0) / 2;
        const double nx = -dy / len * h, ny = dx / len * h;
        TcoP s1{p.x + nx, p.y + ny}, s2{p.x - nx, p.y - ny};
        if (rec) {
            // Follow the transformed world perpendicular: shift along the segment by the skew.
            const TcoP& from = pts[ri];
            const TcoP& to = pts[ri + 1];
            const double Lx = to.x - from.x, Ly = to.y - from.y, Ld = std::hypot(Lx, Ly);
            const double ux = Lx / Ld, uy = Ly / Ld;
            const double sgn = cross(Lx, Ly, s1.x - p.x, s1.y - p.y) > 0 ? 1 : -1;
            s1 = {s1.x + sgn * rec->k * ux, s1.y + sgn * rec->k * uy};
            s2 = {s2.x - sgn * rec->k * ux, s2.y - sgn * rec->k * uy};
        }
        lines.push_back({s1, s2, main.edge.widthRatio * W_});
    }
    if (lines.empty()) return;
    TstrokePen ep;
    ep.kind = main.edge.kind;
    ep.cap = main.edge.cap;
    ep.blendMode = main.edge.blendMode;
    ep.edgeMode = 0;
    ep.paint = main.edge.paint;
    pen = ep;
    for (const Tline& l : lines) {
        pen.width = l.width;
        strokeSegment(nullptr, l.a.x, l.a.y, l.b.x, l.b.y);
    }
    pen = main;
}

}  // namespace trevix
