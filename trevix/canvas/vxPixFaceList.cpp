#include "trevix/canvas/vxPixFaceList.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "trevix/gdi/vxBlend.h"

namespace trevix {

namespace {

constexpr uint32_t upwardBit = 0x80000000u;  // the crossing's edge runs toward smaller y
constexpr uint32_t xMask = 0x7FFFFFFFu;

inline int32_t roundHalfUp(double x) { return int32_t(std::floor(x + 0.5)); }
inline int32_t signOf(int64_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Releases the canvas's filler for a fill when a fill call ends, however it ends.
class TfillerRelease {
public:
    TfillerRelease(TfaceListCanvas& canvas, const TfaceFill& fill) : canvas_(canvas), fill_(fill) {}
    ~TfillerRelease() {
        if (fill_.style && (fill_.kind == 3 || fill_.kind == 5 || fill_.kind == 6)) canvas_.releaseFiller(*fill_.style);
    }
    TfillerRelease(const TfillerRelease&) = delete;
    TfillerRelease& operator=(const TfillerRelease&) = delete;

private:
    TfaceListCanvas& canvas_;
    const TfaceFill& fill_;
};

}  // namespace

TpixFaceList::TpixFaceList(TfaceListCanvas& canvas) : canvas_(canvas) {}

void TpixFaceList::release() {
    world_.clear();
    device_.clear();
    coverage_.clear();
    closed_.clear();
    haveDevice_ = haveCoverage_ = false;
}

void TpixFaceList::setPolygon(const TcoPointArray& points, bool closed) {
    release();
    world_.push_back(points);
    closed_.assign(1, closed ? 1 : 0);
}

void TpixFaceList::setPolygons(const TcoPointMatrix& polygons, const TboolArray& flags) {
    release();
    world_ = polygons;
    closed_ = flags;
    closed_.resize(polygons.size(), 0);
}

bool TpixFaceList::hasOpenPolygon() const {
    return std::any_of(closed_.begin(), closed_.end(), [](uint8_t c) { return c == 0; });
}

const TcoPointMatrix& TpixFaceList::devicePolygons() {
    if (haveDevice_) return device_;
    device_.assign(world_.size(), {});
    for (size_t i = 0; i < world_.size(); ++i) {
        if (haveCoverage_) {
            device_[i].reserve(coverage_[i].size());
            for (const TcoPB4& p : coverage_[i]) device_[i].push_back(TcoP{double(p.x) - 0.5, double(p.y) - 0.5});
        } else {
            canvas_.worldPolyToDevice(world_[i], device_[i]);
        }
    }
    haveDevice_ = true;
    return device_;
}

const TcoPointMatrixB4& TpixFaceList::coveragePolygons() {
    if (haveCoverage_) return coverage_;
    const TcoPointMatrix& device = devicePolygons();
    coverage_.assign(device.size(), {});
    for (size_t i = 0; i < device.size(); ++i) {
        coverage_[i].reserve(device[i].size());
        for (const TcoP& p : device[i]) coverage_[i].push_back(TcoPB4{float(p.x + 0.5), float(p.y + 0.5)});
    }
    haveCoverage_ = true;
    return coverage_;
}

void TpixFaceList::markDirtyBounds(bool coverage) {
    if (!canvas_.dirtyTracking()) return;
    double l = std::numeric_limits<double>::infinity(), t = l, r = -l, b = -l;
    auto take = [&](double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        l = std::min(l, x);
        r = std::max(r, x);
        t = std::min(t, y);
        b = std::max(b, y);
    };
    if (coverage) {
        for (const auto& poly : coverage_)
            for (const TcoPB4& p : poly) take(p.x, p.y);
    } else {
        for (const auto& poly : device_)
            for (const TcoP& p : poly) take(p.x, p.y);
    }
    if (l > r) return;
    const TdibPixels& dib = canvas_.facePixels();
    auto clampInt = [](double v, int32_t lo, int32_t hi) {
        return int32_t(std::min<double>(std::max<double>(v, lo), hi));
    };
    const int32_t lim = std::max(dib.width, dib.height) + 1;
    canvas_.markDirty(TRect{clampInt(std::floor(l), -1, lim), clampInt(std::floor(t), -1, lim),
                            clampInt(std::ceil(r), -1, lim), clampInt(std::ceil(b), -1, lim)});
}

void TpixFaceList::fill(const TfaceFill& fill, uint8_t fillRule, bool smooth) {
    if (fill.kind == 1 || world_.empty()) return;
    TfillerRelease release(canvas_, fill);
    try {
        if (smooth || !crispRangeOk())
            fillSmooth(fill, fillRule);
        else
            fillCrisp(fill, fillRule);
    } catch (...) {
        // A failed fill leaves the picture as far as it got; the drawing call goes on.
    }
}

// The crisp filler works in 24.8 fixed point on int32 rows: coordinates far outside the canvas
// (or not finite) go the anti-aliased way, which clips them first.
bool TpixFaceList::crispRangeOk() {
    const TcoPointMatrix& device = devicePolygons();
    const TdibPixels& dib = canvas_.facePixels();
    const double lo = -65536.0, hi = 65536.0 + std::max(dib.width, dib.height);
    for (const auto& poly : device)
        for (const TcoP& p : poly)
            if (!(p.x >= lo && p.x <= hi && p.y >= lo && p.y <= hi)) return false;
    return true;
}

void TpixFaceList::fillCrisp(const TfaceFill& fill, uint8_t fillRule) {
    const TcoPointMatrix& device = devicePolygons();
    TdibPixels& dib = canvas_.facePixels();
    TRect clip;
    if (!dib.writableRect(clip)) return;

    int32_t first = std::numeric_limits<int32_t>::max(), last = std::numeric_limits<int32_t>::min();
    for (const auto& poly : device)
        for (const TcoP& p : poly) {
            first = std::min(first, roundHalfUp(p.y));
            last = std::max(last, roundHalfUp(p.y));
        }
    first = std::max(first, 0);
    last = std::min(last, dib.height - 1);
    if (first >= last) return;

    std::vector<std::vector<uint32_t>> rows(size_t(last - first + 1));
    const int64_t xLimit = int64_t(dib.width) * 256 - 1;
    auto addCrossing = [&](int64_t x, int32_t y, int32_t direction) {
        if (y < first || y > last) return;
        const int64_t xc = std::min(std::max<int64_t>(x, 0), xLimit);
        rows[size_t(y - first)].push_back(uint32_t(xc) | (direction < 0 ? upwardBit : 0));
    };

    std::vector<int64_t> X;
    std::vector<int32_t> Y;
    for (const auto& poly : device) {
        const size_t n = poly.size();
        if (n < 3) continue;
        X.resize(n);
        Y.resize(n);
        for (size_t i = 0; i < n; ++i) {
            X[i] = roundHalfUp(poly[i].x * 256);
            Y[i] = roundHalfUp(poly[i].y);
        }
        // The direction of the closing edge starts the turning-point test.
        int32_t previous = 0;
        for (size_t k = n - 1; k >= 1 && previous == 0; --k) previous = signOf(int64_t(Y[0]) - Y[k]);
        if (previous == 0) continue;
        for (size_t i = 0; i < n; ++i) {
            const size_t j = i + 1 < n ? i + 1 : 0;
            if (Y[i] == Y[j]) continue;
            const int32_t s = signOf(int64_t(Y[j]) - Y[i]);
            if (s != previous)  // a turning vertex closes the pair on its row
                addCrossing(X[i], Y[i], -s);
            previous = s;
            const int64_t m = std::abs(int64_t(Y[j]) - Y[i]);
            const int64_t a = std::abs(X[j] - X[i]);
            const int64_t sx = signOf(X[j] - X[i]);
            int64_t e = (a % m) / 2;
            int64_t x = X[i];
            for (int32_t y = Y[i]; y != Y[j]; y += s) {
                addCrossing(x, y, s);
                e += a;
                if (e > m) {
                    x += sx;
                    e -= m;
                    if (e > m) {
                        x += sx;
                        e -= m;
                        if (e > m) {
                            const int64_t k = (e + m - 1) / m;
                            x += k * sx;
                            e -= k * m;
                        }
                    }
                }
            }
        }
    }

    TrowFiller filler;
    const bool opaque = fill.colour >= 0xFF000000u;
    if (fill.kind == 3 || fill.kind == 5 || fill.kind == 6) {
        if (fill.style) filler = canvas_.fillerForFill(*fill.style);
        if (!filler) return;
    } else if (fill.kind != 2) {
        return;  // two-colour patterns do not come through here
    }
    auto writeSpan = [&](int32_t start, int32_t end, int32_t y) {
        Tcolor32* px = dib.row(y) + start;
        const int32_t n = end - start + 1;
        if (filler)
            filler(px, start, y, n, nullptr);
        else if (opaque)
            std::fill(px, px + n, fill.colour);
        else
            for (int32_t i = 0; i < n; ++i) blendPixel(fill.colour, px[i]);
    };
    auto spanStart = [&](uint32_t c) {
        const int32_t a = int32_t(c & xMask);
        int32_t start = a >= 40 ? (a - 40) >> 8 : a >> 8;
        if (start > clip.Left)
            ++start;
        else if (start < clip.Left)
            start = clip.Left;
        return start;
    };
    auto spanEnd = [&](uint32_t c) { return std::min((int32_t(c & xMask) + 40) >> 8, clip.Right); };

    for (int32_t y = first; y <= last; ++y) {
        if (y < clip.Top) continue;
        if (y > clip.Bottom) break;
        std::vector<uint32_t>& row = rows[size_t(y - first)];
        if (row.size() < 2) continue;
        std::sort(row.begin(), row.end(), [](uint32_t p, uint32_t q) { return (p & xMask) < (q & xMask); });
        if (fillRule == frAlternate) {
            int32_t previousEnd = std::numeric_limits<int32_t>::min();
            for (size_t k = 0; k + 1 < row.size(); k += 2) {
                if ((row[k] & xMask) > (row[k + 1] & xMask)) continue;
                int32_t start = spanStart(row[k]);
                const int32_t end = spanEnd(row[k + 1]);
                if (!(end > start)) continue;
                // Only the part after the previous span is written, down to a single pixel.
                if (start <= previousEnd) start = previousEnd + 1;
                if (start <= end && end >= clip.Left && start <= clip.Right) {
                    writeSpan(start, end, y);
                    previousEnd = end;
                }
            }
        } else {
            // Neighbouring spans meet at inner crossings; like the alternate rule, a span starts
            // after the previous one's end so that no pixel is blended twice.
            int32_t previousEnd = std::numeric_limits<int32_t>::min();
            int32_t count = row[0] & upwardBit ? 1 : -1;
            for (size_t k = 1; k < row.size(); ++k) {
                if (count != 0) {
                    int32_t start = spanStart(row[k - 1]);
                    const int32_t end = spanEnd(row[k]);
                    if (end > start) {
                        // Only the part after the previous span is written, down to a single pixel.
                        if (start <= previousEnd) start = previousEnd + 1;
                        if (start <= end && end >= clip.Left && start <= clip.Right) {
                            writeSpan(start, end, y);
                            previousEnd = end;
                        }
                    }
                }
                count += row[k] & upwardBit ? 1 : -1;
            }
        }
    }
    markDirtyBounds(false);
}

void TpixFaceList::fillSmooth(const TfaceFill& fill, uint8_t fillRule) {
    if (fill.kind != 2 && fill.kind != 3 && fill.kind != 5 && fill.kind != 6) return;
    const TcoPointMatrixB4& polygons = coveragePolygons();
    TPolygonRenderer32 renderer(canvas_.facePixels(), &canvas_);
    renderer.setFillMode(fillRule == frWinding ? TPolygonRenderer32::fmNonZero : TPolygonRenderer32::fmEvenOdd);
    if (fill.kind == 2) {
        renderer.setColor(fill.colour);
    } else {
        if (!fill.style) return;
        renderer.setFill(fill.style);
    }
    renderer.render(polygons);
    markDirtyBounds(true);
}

void TpixFaceList::stroke(const TfacePen& pen) {
    if (pen.kind == 0 || pen.width == 0 || pen.kind >= 7 || world_.empty()) return;
    const double w = canvas_.worldLenToDeviceF(pen.width);
    const TcoPointMatrix& device = devicePolygons();
    const bool outline = w > 1.1 && !canvas_.transformIsSimilarity() && !canvas_.directStroke();
    TcoPointMatrix outlines;
    for (size_t i = 0; i < device.size(); ++i) {
        outlines.clear();
        if (outline) canvas_.penStrokeOutline(world_[i], device[i], closed_[i] != 0, outlines);
        canvas_.fillStrokeOutline(device[i], outlines, closed_[i] != 0);
    }
}

}  // namespace trevix
