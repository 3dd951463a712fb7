#include "vorx/scene/gl/qorLineSplit.h"

#include <algorithm>
#include <cmath>

namespace vorx {

namespace {

// Corners with a smaller clip w are too close to the eye for the screen-space estimate.
constexpr float nearestW = 1e-3f;

// The change of the coordinate (times its frequency) per pixel, for the plane through the corners;
// infinite for a triangle without area on the screen.
float screenGradient(const TSplitCorner& a, const TSplitCorner& b, const TSplitCorner& c, float fa, float fb, float fc) {
    const float x1 = b.x - a.x, y1 = b.y - a.y, x2 = c.x - a.x, y2 = c.y - a.y;
    const float det = x1 * y2 - y1 * x2;
    if (!(std::fabs(det) > 1e-6f)) return INFINITY;
    const float d1 = fb - fa, d2 = fc - fa;
    const float gx = (d1 * y2 - d2 * y1) / det;
    const float gy = (d2 * x1 - d1 * x2) / det;
    return std::sqrt(gx * gx + gy * gy);
}

// Whether [lo - margin, hi + margin] holds a whole number.
bool rangeHoldsWholeNumber(float lo, float hi, float margin) {
    if (!std::isfinite(margin) || !std::isfinite(lo) || !std::isfinite(hi)) return true;
    return std::floor(hi + margin) >= std::ceil(lo - margin);
}

bool axisNeedsLines(float frequency, float a, float b, float c, float gradientScale, float penScale,
                    const TSplitCorner& ca, const TSplitCorner& cb, const TSplitCorner& cc) {
    // The line function draws nothing at a frequency of zero.
    if (!(frequency > 0)) return false;
    const float fa = a * frequency, fb = b * frequency, fc = c * frequency;
    const float g = screenGradient(ca, cb, cc, fa, fb, fc) * gradientScale;
    // The pen reaches (penScale + 1) times the derivative from a whole number (a quarter more for
    // the derivative's own error), and the centre of a multisampled edge pixel lies up to about
    // three quarters of a pixel outside the triangle.
    const float margin = ((std::max(penScale, 0.0f) + 1.0f) * 1.25f + 0.75f) * g;
    return rangeHoldsWholeNumber(std::min({fa, fb, fc}), std::max({fa, fb, fc}), margin);
}

}  // namespace

bool triangleNeedsLines(const TSplitCorner& a, const TSplitCorner& b, const TSplitCorner& c, const TSurfaceLines& lines) {
    if (!a.inFront || !b.inFront || !c.inFront) return true;
    // Under perspective the coordinates change faster at the far corners than the plane through
    // the corners says, by at most the square of the ratio of the corners' w.
    const float wMin = std::min({a.w, b.w, c.w}), wMax = std::max({a.w, b.w, c.w});
    const float ratio = wMax / wMin;
    const float gradientScale = ratio * ratio;
    return axisNeedsLines(lines.uFreq, a.u, b.u, c.u, gradientScale, lines.penScale, a, b, c) ||
           axisNeedsLines(lines.vFreq, a.v, b.v, c.v, gradientScale, lines.penScale, a, b, c);
}

TSurfaceLineSplit::TSurfaceLineSplit(std::vector<TVector3Single> positions, std::vector<TVector2Single> texCoords,
                                     std::vector<int32_t> indexes, const TSurfaceLines& lines)
    : positions_(std::move(positions)), texCoords_(std::move(texCoords)), indexes_(std::move(indexes)),
      lastLines_(lines) {
    indexes_.resize(indexes_.size() / 3 * 3);
}

void TSurfaceLineSplit::update(const TMatrix4Single& m, int32_t width, int32_t height, const TSurfaceLines& lines) {
    if (valid_ && m == lastMatrix_ && width == lastWidth_ && height == lastHeight_ && lines.uFreq == lastLines_.uFreq &&
        lines.vFreq == lastLines_.vFreq && lines.penScale == lastLines_.penScale)
        return;
    valid_ = true;
    lastMatrix_ = m;
    lastWidth_ = width;
    lastHeight_ = height;
    lastLines_ = lines;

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

    ordered_.resize(indexes_.size());
    // Plain triangles fill the list from the front, line triangles from the back; the line part is
    // then turned round so both keep the order of the mesh.
    size_t front = 0, back = indexes_.size();
    for (size_t t = 0; t < indexes_.size(); t += 3) {
        const int32_t i0 = indexes_[t], i1 = indexes_[t + 1], i2 = indexes_[t + 2];
        const bool known = i0 >= 0 && i1 >= 0 && i2 >= 0 && size_t(i0) < n && size_t(i1) < n && size_t(i2) < n;
        if (known && !triangleNeedsLines(corners_[size_t(i0)], corners_[size_t(i1)], corners_[size_t(i2)], lines)) {
            ordered_[front++] = i0;
            ordered_[front++] = i1;
            ordered_[front++] = i2;
        } else {
            ordered_[--back] = i2;
            ordered_[--back] = i1;
            ordered_[--back] = i0;
        }
    }
    // Triangles were pushed whole from the back, so reversing by triangles restores their order.
    for (size_t lo = back, hi = indexes_.size(); lo + 3 < hi; lo += 3, hi -= 3)
        std::swap_ranges(ordered_.begin() + ptrdiff_t(lo), ordered_.begin() + ptrdiff_t(lo + 3),
                         ordered_.begin() + ptrdiff_t(hi - 3));
    plainIndexes_ = int32_t(front);
}

}  // namespace vorx
