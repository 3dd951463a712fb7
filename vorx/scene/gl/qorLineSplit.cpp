#include "vorx/scene/gl/qorLineSplit.h"

#include <algorithm>
#include <cmath>

namespace vorx {

namespace {

// Corners with a smaller clip w are too close to the eye for the screen-space estimate.
constexpr float nearestW = 1e-3f;

// A multisampled edge pixel is shaded when one of its samples lies in the triangle, and the
// samples lie in the pixel's square: its centre lies at most half a pixel outside the triangle
// along x and along y (a little more for corners snapped to the rasteriser's fixed point). The
// derivatives the line function takes reach one pixel further.
constexpr float pixelReach = 0.5f + 1.0f / 64;
constexpr float derivativeReach = pixelReach + 1;

// Whether [lo - margin, hi + margin] holds a whole number.
bool rangeHoldsWholeNumber(float lo, float hi, float margin) {
    if (!std::isfinite(margin) || !std::isfinite(lo) || !std::isfinite(hi)) return true;
    return std::floor(hi + margin) >= std::ceil(lo - margin);
}

// An affine function of the window position, from its values at the corners of a triangle.
struct TWindowPlane {
    float at[3];
    float gx, gy;
};

// The rasteriser interpolates a coordinate with perspective: c = q / h, where q = c / w and
// h = 1 / w are affine in window space. Both are known at the corners; the values of c anywhere
// in the triangle grown by reach pixels (each way along x and y) lie between its values at the
// corners of that grown region, as long as h stays positive there.
struct TPerspectiveCoordinate {
    TWindowPlane q, h;

    // The range of c and the least h over the grown region; false where h reaches zero.
    bool rangeWithin(float reach, float& lo, float& hi, float& hMin) const {
        lo = INFINITY, hi = -INFINITY, hMin = INFINITY;
        for (int k = 0; k < 3; ++k)
            for (float sx : {-reach, reach})
                for (float sy : {-reach, reach}) {
                    const float hv = h.at[k] + sx * h.gx + sy * h.gy;
                    if (!(hv > 0)) return false;
                    const float c = (q.at[k] + sx * q.gx + sy * q.gy) / hv;
                    lo = std::min(lo, c), hi = std::max(hi, c), hMin = std::min(hMin, hv);
                }
        return true;
    }
};

bool axisNeedsLines(float frequency, float a, float b, float c, float penScale, const TSplitCorner& ca,
                    const TSplitCorner& cb, const TSplitCorner& cc) {
    // The line function draws nothing at a frequency of zero.
    if (!(frequency > 0)) return false;
    const float x1 = cb.x - ca.x, y1 = cb.y - ca.y, x2 = cc.x - ca.x, y2 = cc.y - ca.y;
    const float det = x1 * y2 - y1 * x2;
    if (!(std::fabs(det) > 1e-6f)) return true;
    auto plane = [&](float va, float vb, float vc) {
        const float d1 = vb - va, d2 = vc - va;
        return TWindowPlane{{va, vb, vc}, (d1 * y2 - d2 * y1) / det, (d2 * x1 - d1 * x2) / det};
    };
    const float ha = 1 / ca.w, hb = 1 / cb.w, hc = 1 / cc.w;
    const TPerspectiveCoordinate coordinate{plane(a * frequency * ha, b * frequency * hb, c * frequency * hc),
                                            plane(ha, hb, hc)};
    // The values at the pixels that may show the triangle, and those the derivatives take.
    float lo, hi, hMin, lo2, hi2, hMin2;
    if (!coordinate.rangeWithin(pixelReach, lo, hi, hMin) || !coordinate.rangeWithin(derivativeReach, lo2, hi2, hMin2))
        return true;
    // dc/dx = (dq/dx - c dh/dx) / h, at its largest where c is at an end of its range.
    auto bound = [&](float qg, float hg) {
        return std::max(std::fabs(qg - lo2 * hg), std::fabs(qg - hi2 * hg)) / hMin2;
    };
    const float gx = bound(coordinate.q.gx, coordinate.h.gx), gy = bound(coordinate.q.gy, coordinate.h.gy);
    // The pen reaches (penScale + 1) times the length of the derivatives from a whole number; a
    // little more for rounding.
    const float margin = (std::max(penScale, 0.0f) + 1.0f) * std::sqrt(gx * gx + gy * gy) * 1.02f + 1e-5f;
    return rangeHoldsWholeNumber(lo, hi, margin);
}

}  // namespace

bool showsFront(const TSplitCorner& a, const TSplitCorner& b, const TSplitCorner& c, float frontSign) {
    const float x1 = b.x - a.x, y1 = b.y - a.y, x2 = c.x - a.x, y2 = c.y - a.y;
    // The rasteriser sees the corners snapped to a fraction of a pixel and transformed in its own
    // order of operations: the sign counts only when it holds against moves of a hundredth of a
    // pixel.
    const float doubt = 0.01f * (std::fabs(x1) + std::fabs(y1) + std::fabs(x2) + std::fabs(y2)) + 1e-4f;
    return (x1 * y2 - y1 * x2) * frontSign > doubt;
}

TLineAxes triangleLineAxes(const TSplitCorner& a, const TSplitCorner& b, const TSplitCorner& c,
                           const TSurfaceLines& lines) {
    if (!a.inFront || !b.inFront || !c.inFront) return laBoth;
    const bool u = axisNeedsLines(lines.uFreq, a.u, b.u, c.u, lines.penScale, a, b, c);
    const bool v = axisNeedsLines(lines.vFreq, a.v, b.v, c.v, lines.penScale, a, b, c);
    return TLineAxes((u ? laU : laNone) | (v ? laV : laNone));
}

TSurfaceLineSplit::TSurfaceLineSplit(std::vector<TVector3Single> positions, std::vector<TVector2Single> texCoords,
                                     std::vector<int32_t> indexes, const TSurfaceLines& lines)
    : positions_(std::move(positions)), texCoords_(std::move(texCoords)), indexes_(std::move(indexes)),
      lastLines_(lines) {
    indexes_.resize(indexes_.size() / 3 * 3);
}

void TSurfaceLineSplit::update(const TMatrix4Single& m, int32_t width, int32_t height, const TSurfaceLines& lines,
                               bool counterClockwiseFront) {
    if (valid_ && m == lastMatrix_ && width == lastWidth_ && height == lastHeight_ && lines.uFreq == lastLines_.uFreq &&
        lines.vFreq == lastLines_.vFreq && lines.penScale == lastLines_.penScale &&
        counterClockwiseFront == lastCounterClockwise_)
        return;
    valid_ = true;
    lastMatrix_ = m;
    lastWidth_ = width;
    lastHeight_ = height;
    lastLines_ = lines;
    lastCounterClockwise_ = counterClockwiseFront;

    const size_t n = positions_.size();
    corners_.resize(n);
    const float halfW = 0.5f * float(width), halfH = 0.5f * float(height);
    for (size_t i = 0; i < n; ++i) {
        const TVector3Single& p = positions_[i];
        TSplitCorner& c = corners_[i];
        const float x = m[0][0] * p[0] + m[1][0] * p[1] + m[2][0] * p[2] + m[3][0];
        const float y = m[0][1] * p[0] + m[1][1] * p[1] + m[2][1] * p[2] + m[3][1];
        const float w = m[0][3] * p[0] + m[1][3] * p[1] + m[2][3] * p[2] + m[3][3];
        c.w = w;
        c.inFront = w > nearestW && std::isfinite(w);
        if (c.inFront) {
            c.x = (x / w + 1) * halfW;
            c.y = (y / w + 1) * halfH;
        }
        if (i < texCoords_.size()) {
            c.u = texCoords_[i][0];
            c.v = texCoords_[i][1];
        }
    }

    // Each triangle's part, then the parts one after the other, each in the mesh's order.
    const size_t triangles = indexes_.size() / 3;
    parts_.resize(triangles);
    int32_t counts[parts] = {};
    const float frontSign = counterClockwiseFront ? 1.0f : -1.0f;
    for (size_t t = 0; t < triangles; ++t) {
        const int32_t i0 = indexes_[3 * t], i1 = indexes_[3 * t + 1], i2 = indexes_[3 * t + 2];
        const bool known = i0 >= 0 && i1 >= 0 && i2 >= 0 && size_t(i0) < n && size_t(i1) < n && size_t(i2) < n;
        uint8_t part = 2 * laBoth + 1;
        if (known) {
            const TSplitCorner &a = corners_[size_t(i0)], &b = corners_[size_t(i1)], &c = corners_[size_t(i2)];
            part = uint8_t(2 * triangleLineAxes(a, b, c, lines));
            if (!(a.inFront && b.inFront && c.inFront && showsFront(a, b, c, frontSign))) ++part;
        }
        parts_[t] = part;
        counts[part] += 3;
    }
    int32_t next[parts];
    groupStart_[0] = 0;
    for (int g = 0; g < parts; ++g) {
        next[g] = groupStart_[g];
        groupStart_[g + 1] = groupStart_[g] + counts[g];
    }
    ordered_.resize(indexes_.size());
    for (size_t t = 0; t < triangles; ++t) {
        int32_t& at = next[parts_[t]];
        std::copy_n(indexes_.begin() + ptrdiff_t(3 * t), 3, ordered_.begin() + at);
        at += 3;
    }
}

}  // namespace vorx
