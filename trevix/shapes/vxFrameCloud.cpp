// The cloud frame: bump depths fitted to the content, the curve of bumps along the four sides,
// and its flattened outline cached for the rectangle and the canvas's resolution.
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxGeomBezier.h"
#include "trevix/geometry/vxGeomHit.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/shapes/vxFrameShared.h"
#include "trevix/shapes/vxFrames.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trevix {

namespace {

// One bump along a side: its chord, how far its end steps outward (tilt) and its depth.
struct Tbump {
    double chord = 0;
    double tilt = 0;
    double depth = 0;
};

// Side bump i of a side with n bumps (n >= 2), slant s and chord x; the bumps grow toward the
// middle of the side and their ends step out and back in by the tilt.
Tbump sideBump(int32_t i, int32_t n, double s, double x, double maxDepthPct) {
    const int32_t g = (n - 2) / 2;
    const bool odd = n % 2 != 0;
    const double lo = x - x / (5.0 * (odd ? 1 : 2));
    const double hi = x + x / 5;
    Tbump b;
    if (n < 4) {
        const double t = n > 2 ? double(i) / (n - 2) : 0;
        b.chord = hi + (lo - hi) * t;
    } else {
        const int32_t f = g - i >= 0 ? g - i : g - (n - 2 - i);
        b.chord = hi + (lo - hi) * f / g;
    }
    const double q = s / n;
    b.tilt = i < g ? q : i == g ? (odd ? q : 0) : -q;
    b.depth = s - g * q - (odd ? q / 2 : 0);
    if ((n == 3 && b.chord < x) || g > std::min(i, n - 2 - i)) b.depth -= q / 2;
    b.depth = std::min(b.depth, maxDepthPct / 100 * b.chord / 2);
    return b;
}

// The depth of a corner bump between sides of slants s1 and s2 and chords a and b.
double cornerDepth(double s1, double s2, double a, double b, double e) {
    const double d = std::hypot(a / 2, b / 2);
    const double limited = std::min(std::max(0.25 * d, std::min(s1, s2)), (s1 + s2) / 2);
    return std::min(0.3 * d, limited) + 0.3 * e;
}

// The three points of a bump from p0 to p1 on the half ellipse over the chord, outside the
// counter-clockwise walk.
void bumpPoints(const TcoP& p0, const TcoP& p1, double depth, TcoP out[3]) {
    const TcoP m = coPMidpoint(p0, p1);
    const double h = std::hypot(p0.x - m.x, p0.y - m.y);
    const double theta = std::atan2(p0.y - m.y, p0.x - m.x);
    const double c = std::cos(theta), s = std::sin(theta);
    constexpr double quarter = std::numbers::pi / 4;
    const double us[3] = {quarter, 2 * quarter, 3 * quarter};
    const double as[3] = {0.9 * depth, depth, 0.9 * depth};
    for (int k = 0; k < 3; ++k) {
        const double lx = h * std::cos(us[k]), ly = as[k] * std::sin(us[k]);
        out[k] = TcoP{m.x + lx * c - ly * s, m.y + lx * s + ly * c};
    }
}

}  // namespace

void TframeCloud::setThickness(double l, double t, double r, double b) {
    bumps[0].maxThickness = l;
    bumps[1].maxThickness = t;
    bumps[2].maxThickness = r;
    bumps[3].maxThickness = b;
    cacheRect = TcoRect{};
    ownerChanged();
}

void TframeCloud::setCloudStyle(int32_t style) {
    if (style >= 0 && style <= 2) {
        bumps[0].bumpCount = bumps[2].bumpCount = 3;
        bumps[1].bumpCount = bumps[3].bumpCount = static_cast<uint8_t>(style + 3);
    }
    cacheRect = TcoRect{};
    ownerChanged();
}

int32_t TframeCloud::cloudStyle() const { return bumps[0].bumpCount == 3 ? bumps[1].bumpCount - 3 : -1; }

bool TframeCloud::cloudStyleName(int32_t style, std::string& name) {
    if (style < 0 || style > 2) {
        name.clear();
        return false;
    }
    name = "St" + std::to_string(style + 2);
    return true;
}

TframePaddings TframeCloud::computePaddings(int32_t align, double w, double h) {
    TframePaddings out;
    resetSizeOutputs(out);
    double before[4];
    for (int i = 0; i < 4; ++i) {
        before[i] = sides[i].slant;
        sides[i].slant = bumps[i].maxThickness;
    }
    const double pw = penWidth();
    for (int pass = 0; pass < 7; ++pass) {
        bool changed = false;
        double radius[4];
        for (int i = 0; i < 4; ++i) {
            const double length = i % 2 == 0 ? h + vPadding : w + hPadding;
            radius[i] = length / (2.0 * std::max<int>(bumps[i].bumpCount, 1));
            const double lo = radius[i] * bumps[i].minDepthPct / 100;
            const double hi = radius[i] * bumps[i].maxDepthPct / 100;
            double& slant = sides[i].slant;
            if (slant < lo - 0.0001 || slant > hi + 0.0001) {
                slant = std::min(std::max(bumps[i].maxThickness, lo), hi);
                changed = true;
            }
        }
        const double hr = std::max(radius[1], radius[3]);
        const double vr = std::max(radius[0], radius[2]);
        const double c = hr < (pw + hPadding) / 2 || vr < (pw + vPadding) / 2 ? 0.0 : ellipticCornerInset(hr, vr);
        for (TframeSide& s : sides) s.slant += c;
        const TframePaddings p = TframeSideForms::computePaddings(align, w, h);
        for (TframeSide& s : sides) s.slant -= c;
        if (std::fabs(p.left - out.left) >= 0.0001 || std::fabs(p.right - out.right) >= 0.0001 ||
            std::fabs(p.top - out.top) >= 0.0001 || std::fabs(p.bottom - out.bottom) >= 0.0001)
            changed = true;
        out = p;
        if (!changed) break;
    }
    for (int i = 0; i < 4; ++i)
        if (sides[i].slant != before[i]) cacheRect = TcoRect{};
    return out;
}

TcoPointArray TframeCloud::cloudPath(const TcoRect& rect, bool marks) const {
    const double pw = penWidth();
    const TcoRect r = coRectInflated(rect, -pw / 2);
    const double e = marks ? pw / 2 : 0;
    const TcoRect C = coreRect(r);
    int32_t n[4];
    double s[4];
    for (int i = 0; i < 4; ++i) {
        n[i] = std::max<int32_t>(bumps[i].bumpCount, 1);
        s[i] = sides[i].slant;
    }
    const double cL = (C.top - C.bottom) / n[0], cT = (C.right - C.left) / n[1];
    const double cR = (C.top - C.bottom) / n[2], cB = (C.right - C.left) / n[3];

    int32_t total = 0;
    for (int32_t k : n) total += k;
    TcoPointArray out;
    out.reserve(size_t(total) * (marks ? 4 : 12) + 1);
    const TcoP start{C.left - e, C.top - cL / 2};
    out.push_back(start);
    TcoP last = start;

    // One bump from the last point to p1: its points once (marks), or four cubic pieces fitted
    // as a smooth spline whose ends keep the cusps between the bumps.
    auto bump = [&](const TcoP& p1, double depth) {
        TcoP mid[3];
        bumpPoints(last, p1, depth, mid);
        const TcoP anchors[5] = {last, mid[0], mid[1], mid[2], p1};
        if (marks) {
            out.insert(out.end(), anchors + 1, anchors + 5);
        } else {
            TcoPointArray piece;
            piece.reserve(13);
            piece.push_back(anchors[0]);
            for (int k = 1; k < 5; ++k) {
                piece.push_back(anchors[k - 1]);
                piece.push_back(anchors[k]);
                piece.push_back(anchors[k]);
            }
            smoothBezierSpline(piece, 0, 4, false);
            out.insert(out.end(), piece.begin() + 1, piece.end());
        }
        last = p1;
    };
    auto side = [&](int i, double chord, auto step) {
        for (int32_t k = 0; k <= n[i] - 2; ++k) {
            const Tbump b = sideBump(k, n[i], s[i], chord, bumps[i].maxDepthPct);
            bump(step(b), b.depth);
        }
    };
    side(0, cL, [&](const Tbump& b) { return TcoP{last.x - b.tilt, last.y - b.chord}; });
    bump({C.left + cB / 2, C.bottom - e}, cornerDepth(s[0], s[3], cB, cL, e));
    side(3, cB, [&](const Tbump& b) { return TcoP{last.x + b.chord, last.y - b.tilt}; });
    bump({C.right + e, C.bottom + cR / 2}, cornerDepth(s[3], s[2], cB, cR, e));
    side(2, cR, [&](const Tbump& b) { return TcoP{last.x + b.tilt, last.y + b.chord}; });
    bump({C.right - cT / 2, C.top + e}, cornerDepth(s[2], s[1], cR, cT, e));
    side(1, cT, [&](const Tbump& b) { return TcoP{last.x - b.chord, last.y + b.tilt}; });
    bump(start, cornerDepth(s[1], s[0], cT, cL, e));
    return out;
}

TcoPointArray TframeCloud::markPointsOf(const TcoRect& r) { return cloudPath(r, true); }

TcoPointArray TframeCloud::markPoints(const TcoRect& r) {
    const TcoPointArray all = cloudPath(r, true);
    TcoPointArray out;
    for (size_t i = 0; i < all.size(); i += 2) out.push_back(all[i]);
    return out;
}

TcoPointArray TframeCloud::outlineOf(const TcoRect& r) { return cloudPath(r, true); }

TcoPointArray TframeCloud::outlinePoints(const TcoRect& r, bool) {
    const double scale = currentPixelsPerUnit();
    if (cacheRect.valid && coRectsEqual(r, cacheRect) && std::fabs(scale - cacheScale) < 1e-10) return outlineCache;
    const TcoPointArray chain = cloudPath(r, false);
    TPs flat;
    flat.addBezierChain(chain, static_cast<int32_t>(chain.size()), std::max(37.5, penWidth()), scale, true);
    outlineCache.assign(flat.points.begin(), flat.points.begin() + flat.count());
    cacheRect = r;
    cacheRect.valid = true;
    cacheScale = scale;
    return outlineCache;
}

TcoPointArray TframeCloud::outlineForPen(const TcoRect& r, double) { return penOutlineOf(outlinePoints(r, true)); }

void TframeCloud::writeSvg(TvxFile& f, const TcoRect& outer) {
    writeSvgOutline(f, outer, [&](TsvgShapes& svg, const TfaceStyle& face) {
        return TsvgTexts{svg.bezierElement(cloudPath(outer, false), face, true)};
    });
}

}  // namespace trevix
